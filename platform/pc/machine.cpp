/*
 * Holds the PC's low memory, zeroed at start, indexed by linear address: 0040:006C is 0x46C.
 */
#include "platform/pc/machine.h"

alignas(64) std::uint8_t conventional_memory[conventional_size];
