/*
 * Draws scenes 1 and 2 into the shared frame for time now.
 */
#pragma once

#include <cstdint>

void draw_plasma_intro(std::int32_t now);   // scene 1
void draw_plasma_reveal(std::int32_t now);  // scene 2
