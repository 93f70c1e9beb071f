// Inputs the ray-caster tests share: the reference sine table, a noise
// texture per seed, and a look at the grid a cast pass left.
#pragma once

#include <cstdint>
#include <vector>

#include "fx/grid_cell.h"
#include "fx/image.h"

const std::int32_t* reference_sine();
const std::vector<Pixel>& noise_texture(std::uint32_t seed);
GridPoint grid_point(int row, int column);
