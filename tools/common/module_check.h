// The music module a tool is given, checked before any work: the player
// would only say that it cannot load it.
#pragma once

#include <string>

// True when `path` is a regular file that can be read and starts as an XM
// module does; otherwise `error` says "the module PATH ..." and what is
// wrong. A pipe or a FIFO is refused: the player reads the file by its name.
bool check_module(const char* path, std::string* error);
