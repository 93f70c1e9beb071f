#include "length_fit.h"

#include <lzo1x.h>

#include <cstring>

#include "chunks.h"
#include "pictures.h"
#include "rng.h"

namespace {

alignas(16) std::uint8_t work_memory[LZO1X_1_MEM_COMPRESS];
std::uint8_t plain_picture[64000];
std::uint8_t grainy_picture[64000];
int grain_order[64000];
int grain_candidates = 0;

// The cockpit without and with its grain: the pixels where the two differ
// are the detail the fitting adds or leaves out.
void prepare_grain()
{
    draw_pic_a_with_grain(plain_picture, 0);
    draw_pic_a_with_grain(grainy_picture, 16);
    grain_candidates = 0;
    for (int i = 0; i < 64000; ++i)
        if (plain_picture[i] != grainy_picture[i]) grain_order[grain_candidates++] = i;
}

// A fixed shuffle of the grain pixels, so that any count of them spreads
// evenly over the picture.
void shuffle_grain(std::uint32_t seed)
{
    Rng rng{seed};
    for (int i = grain_candidates - 1; i > 0; --i) {
        const int j = random_below(rng, i + 1);
        const int t = grain_order[i];
        grain_order[i] = grain_order[j];
        grain_order[j] = t;
    }
}

int length_with_grain(std::uint8_t* out, int pixels)
{
    std::uint8_t* picture = chunk(11);
    std::memcpy(picture, plain_picture, sizeof plain_picture);
    for (int i = 0; i < pixels; ++i) picture[grain_order[i]] = grainy_picture[grain_order[i]];
    return compress_pack(out);
}

}  // namespace

int compress_pack(std::uint8_t* out)
{
    // Cleared each time so the dictionary never depends on earlier calls.
    std::memset(work_memory, 0, sizeof work_memory);
    lzo_uint length = compressed_capacity;
    if (lzo1x_1_compress(unpacked_pack, sizeof unpacked_pack, out, &length, work_memory) != LZO_E_OK)
        return -1;
    return static_cast<int>(length);
}

FitResult fit_pack_length(std::uint8_t* out, int target)
{
    FitResult result{false, 0, 0, 0};
    prepare_grain();
    // Each grain pixel adds a few bytes, so the length crosses the target
    // between two neighbouring counts and meets it exactly only sometimes;
    // each further shuffle of the grain is another chance.
    for (std::uint32_t seed = 0x5EED0001u; seed < 0x5EED0001u + 64; ++seed) {
        shuffle_grain(seed);
        int lo = 0, hi = grain_candidates;
        result.trials += 2;
        if (length_with_grain(out, lo) > target || length_with_grain(out, hi) < target) break;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            ++result.trials;
            if (length_with_grain(out, mid) < target)
                lo = mid;
            else
                hi = mid;
        }
        // The length is not strictly monotonic: look a little either side.
        for (int pixels = hi - 6; pixels <= hi + 6; ++pixels) {
            if (pixels < 0 || pixels > grain_candidates) continue;
            ++result.trials;
            if (length_with_grain(out, pixels) == target) {
                result.fitted = true;
                result.length = target;
                result.grain_pixels = pixels;
                return result;
            }
        }
    }
    result.length = length_with_grain(out, 0);
    return result;
}
