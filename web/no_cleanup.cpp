// The tools' library's clean-up (tools/common/cleanup.cpp), which removes a
// tool's unfinished outputs, in the web build: the page writes no files, so
// there is never anything to remove. The frame clock's times
// (tools/common/show_times.cpp) reach it only through the usage errors of
// the tools' option parsing, which the page never runs.
#include "tools/common/cleanup.h"

void cleanup_now() {}
