/*
 * Builds the shared test inputs on first use and keeps them for the rest of the run, and reads
 * single points out of ray_grid.
 */
#include "tests/fx/support/ray_fixtures.h"

#include <map>

#include "assets/lookup_tables_reference.h"
#include "fx/ray_grid.h"
#include "tests/common/noise.h"

const std::int32_t* reference_sine()
{
    static std::vector<std::int32_t> table = [] {
        std::vector<std::int32_t> t(98304);
        build_sine_table_reference(t.data());
        return t;
    }();
    return table.data();
}

const std::vector<Pixel>& noise_texture(std::uint32_t seed)
{
    static std::map<std::uint32_t, std::vector<Pixel>> textures;
    // Indexing creates an empty entry for a new seed; map references stay valid when other seeds
    // are added later.
    std::vector<Pixel>& tex = textures[seed];
    if (tex.empty()) {
        tex.resize(texture_pixels);
        for (int i = 0; i < texture_pixels; ++i) tex[i] = mix(static_cast<std::uint32_t>(i) + seed);
    }
    return tex;
}

GridPoint grid_point(int row, int column)
{
    return ray_grid[row * grid_columns + column];
}
