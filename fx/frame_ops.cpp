// Frame-buffer operations. The per-pixel ones work on four pixels at a time
// with SSE2 (part of every x86-64), in 16-bit lanes so that each colour byte
// keeps its own product; the results equal the byte-by-byte definitions in
// frame_ops_reference.cpp.
#include "fx/frame_ops.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fx/pixel_math.h"
#include "fx/pixel_simd.h"

namespace {

// dst[k] = src[k] wherever mask[k] is not 0, for count pixels.
void copy_where_set(Pixel* dst, const Pixel* mask, const Pixel* src, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i clear = _mm_cmpeq_epi32(load_pixels(mask + k), zero);
        store_pixels(dst + k, select(clear, load_pixels(dst + k), load_pixels(src + k)));
    }
    for (; k < count; ++k)
        if (mask[k] != 0) dst[k] = src[k];
}

}  // namespace

void clear_buffer(void* dst, int value, int count)
{
    if (count > 0) std::memset(dst, value & 0xFF, static_cast<std::size_t>(count));
}

void cross_fade(Pixel* dst, const Pixel* a, const Pixel* b, int w)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    const PixelWeights wb = same_weight(static_cast<int>(w8));
    const PixelWeights wa = same_weight(static_cast<int>(255u - w8));
    // 64,000 is a multiple of 4, and every pixel is read before it is written.
    for (int p = 0; p < picture_pixels; p += 4) {
        // The two quotients are floored separately; their sum stays below 255.
        const WideBytes from_b = weigh_wide(load_pixels(b + p), wb);
        const WideBytes from_a = weigh_wide(load_pixels(a + p), wa);
        const __m128i sum =
            _mm_packus_epi16(_mm_add_epi16(from_b.lo, from_a.lo), _mm_add_epi16(from_b.hi, from_a.hi));
        store_pixels(dst + p, with_fourth_bytes(sum, load_pixels(dst + p)));
    }
}

void fade_rect(Pixel* dst, const Pixel* src, int factor, int x0, int y0, int x1, int y1)
{
    if (x1 <= x0 || y1 <= y0) return;
    const unsigned f = static_cast<unsigned>(factor) & 0xFFu;
    const PixelWeights f16 = same_weight(static_cast<int>(f));
    const int width = x1 - x0;
    // Pixels are independent, so rows in place of columns give the same bytes.
    for (int y = y0; y < y1; ++y) {
        Pixel* d = dst + y * screen_width + x0;
        const Pixel* s = src + y * screen_width + x0;
        int k = 0;
        for (; k + 4 <= width; k += 4)
            store_pixels(d + k, with_fourth_bytes(weigh(load_pixels(s + k), f16), load_pixels(d + k)));
        for (; k < width; ++k) d[k] = (d[k] & ~colour_bytes) | scale_colours(s[k], f);
    }
}

void smear_rows(Pixel* image, int count, int w)
{
    const unsigned w8 = static_cast<unsigned>(w) & 0xFFu;
    // Each output feeds the next: one serial chain, kept in registers.
    unsigned p = 0;
    unsigned c = image[0] & 0xFFu;
    for (int k = 0; k < count; ++k) {
        const unsigned n = image[k + 1] & 0xFFu;
        const unsigned s = (p * w8 + c + 3u * n) & 0xFFFFu;
        const unsigned o = s >= 4800u ? 150u : s >> 5;
        image[k] = (image[k] & 0xFF000000u) | (o * 0x010101u);
        p = o;
        c = n;
    }
}

void copy_opaque_rect(Pixel* dst, const Pixel* src, int x0, int y0, int x1, int y1)
{
    if (x1 < x0) return;
    for (int y = y0; y <= y1; ++y) {
        const int i = y * screen_width + x0;
        copy_where_set(dst + i, src + i, src + i, x1 - x0 + 1);
    }
}

void copy_frame(Pixel* dst, const Pixel* src)
{
    std::memmove(dst, src, picture_bytes);
}

void copy_masked_scrolled(Pixel* dst, const Pixel* mask, const Pixel* src, int x0, int y0, int x1, int y1,
                          int offset)
{
    if (x1 < x0) return;
    for (int y = y0; y <= y1; ++y) {
        const int i = y * screen_width + x0;
        // Formed in 64 bits so that no offset can index outside the ring.
        long long j = (static_cast<long long>(offset) + i) % picture_pixels;
        if (j < 0) j += picture_pixels;
        int done = 0;
        const int width = x1 - x0 + 1;
        while (done < width) {
            const int run_length = std::min(width - done, picture_pixels - static_cast<int>(j));
            copy_where_set(dst + i + done, mask + i + done, src + j, run_length);
            done += run_length;
            j = 0;
        }
    }
}
