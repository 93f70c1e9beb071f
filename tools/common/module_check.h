// The music module a tool is given, checked before any work: the player
// would only say that it cannot load it.
#pragma once

#include <string>

// True when `path` can be read and starts as an XM module does; otherwise
// `error` says "the module PATH ..." and what is wrong.
bool check_module(const char* path, std::string* error);
