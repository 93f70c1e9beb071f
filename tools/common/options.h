// The tools' command line: the stand-in's parser (platform/options.h), with
// what only the tools have.
#pragma once

#include "platform/options.h"

// --depth: the program presents in 32 or 24 bits per pixel.
int depth_value(const ToolUsage& usage);
