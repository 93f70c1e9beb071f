// Mode switching and presenting frame through the 64 KiB window at 0xA0000.
#include "video/present.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

#include "platform/dos_extender.h"

namespace {

constexpr std::uint32_t window_a = 0xA0000;
constexpr int window_bytes = 65536;

RealModeRegisters video_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t dx)
{
    RealModeRegisters r{};
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    return real_mode_interrupt(0x10, r);
}

std::uint8_t* window()
{
    return far_pointer(conventional_selector, window_a);
}

// Source offsets run over blue, green, red and skip the 4th byte of each pixel.
int next_source(int s)
{
    return (s & 3) == 2 ? s + 2 : s + 1;
}

// Four pixels (16 bytes) to their twelve colour bytes in the low 12 bytes.
inline __m128i pack_four(__m128i v)
{
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i low_pixel = _mm_set1_epi64x(0x0000000000FFFFFF);
    const __m128i high_pixel = _mm_set1_epi64x(0x0000FFFFFF000000);
    const __m128i low_lane = _mm_set_epi64x(0, -1);
    v = _mm_and_si128(v, colour);
    // In each 64-bit lane the second pixel moves down next to the first: 6 bytes a lane.
    v = _mm_or_si128(_mm_and_si128(v, low_pixel), _mm_and_si128(_mm_srli_epi64(v, 8), high_pixel));
    // The upper lane's 6 bytes move down next to the lower lane's.
    return _mm_or_si128(_mm_and_si128(v, low_lane), _mm_srli_si128(_mm_andnot_si128(low_lane, v), 2));
}

}  // namespace

void set_video_mode(int mode_number)
{
    const RealModeRegisters r = video_call(0x4F02, static_cast<std::uint16_t>(mode_number), 0);
    if ((r.ax >> 8) == 1) {
        std::printf("vesaerror");
        std::exit(1);
    }
}

void restore_text_mode()
{
    video_call(0x0003, 0, 0);
}

void set_bank(int window_position)
{
    video_call(0x4F05, 0, static_cast<std::uint16_t>(window_position));
}

// Equal, byte for byte, to writing screen byte i = frame byte s and stepping
// s with next_source: the whole pixels in between go sixteen at a time, their
// 48 colour bytes packed into three 16-byte words.
int copy_bank_24(const Pixel* frame_pixels, int window_position, int source_offset, int count)
{
    set_bank(window_position);
    std::uint8_t* out = window();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame_pixels);
    int s = source_offset;
    int k = 0;
    while (k < count && (s & 3) != 0) {
        out[k++] = bytes[s];
        s = next_source(s);
    }
    for (; count - k >= 48; k += 48, s += 64) {
        const auto* in = reinterpret_cast<const __m128i*>(bytes + s);
        const __m128i a = pack_four(_mm_loadu_si128(in));
        const __m128i b = pack_four(_mm_loadu_si128(in + 1));
        const __m128i c = pack_four(_mm_loadu_si128(in + 2));
        const __m128i d = pack_four(_mm_loadu_si128(in + 3));
        auto* to = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(to, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    while (k < count) {
        out[k++] = bytes[s];
        s = next_source(s);
    }
    return s;
}

void present_frame(Pixel* frame_pixels, int bits_per_pixel)
{
    if (bits_per_pixel == 32) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame_pixels);
        for (int n = 0; n < 4; ++n) {
            set_bank(n);
            std::memcpy(window(), bytes + n * window_bytes, window_bytes);
        }
    } else if (bits_per_pixel == 24) {
        for (int y = 0; y < 200; ++y) frame_pixels[y * 320] = 0;
        const int s1 = copy_bank_24(frame_pixels, 0, 4, 65536);
        const int s2 = copy_bank_24(frame_pixels, 1, s1, 65536);
        copy_bank_24(frame_pixels, 2, s2, 60928);
    }
}
