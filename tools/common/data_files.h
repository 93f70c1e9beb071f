// The show's data files for a tool that is not told where they are: found
// as the program finds them (the current directory first, then the data
// search path), but a miss is the tool's own one-line message.
#pragma once

#include <string>

// The path of `name` (brondavo.dat, brondavo.xm), or "" with `error`
// saying where it was looked for.
std::string find_data_file(const char* name, std::string* error);
