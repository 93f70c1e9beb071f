/*
 * Advances one shared 32-bit state, returning its bits 16 to 30.
 */
#include "scenes/sparkle_random.h"

std::uint32_t sparkle_random_next = 1;

int sparkle_random()
{
    // State 1 becomes 1103527590, which returns 16838.
    sparkle_random_next = sparkle_random_next * 1103515245u + 12345u;
    return static_cast<int>(sparkle_random_next / 65536u % 32768u);
}
