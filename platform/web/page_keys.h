// The page's keyboard, handed on to the stand-in's (platform/pc/keyboard.h).
#pragma once

#include <cstdint>

void page_keys_start();         // listens to the page's keyboard from now on
std::int64_t page_keys_seen();  // keys handed over so far
