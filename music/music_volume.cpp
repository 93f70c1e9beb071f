/*
 * Defines the shared volume percentage, which starts at full volume.
 */
#include "music/music_volume.h"

std::atomic<std::uint8_t> music_volume{100};
