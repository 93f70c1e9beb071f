// The window's tests run the real program as the end-to-end tests do, with
// the same helpers: their one home is tests/core/support.
#include "tests/core/support/session.cpp"
