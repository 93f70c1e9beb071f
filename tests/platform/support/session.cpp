// The end-to-end tests' driver of the real program in a pseudo-terminal
// under Xvfb, shared with tests/core.
#include "tests/core/support/session.cpp"
