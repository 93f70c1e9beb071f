// The schedule over the reference scenes, each range written out.
#pragma once

#include <cstdint>

void render_scenes_reference(std::int32_t now);
