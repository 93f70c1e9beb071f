// The definition, one byte per step in memory order: the left and upper taps
// are read after they were written.
#include "fx/blur_reference.h"

void blur_reference(std::uint8_t* image, int n, int stride, bool without_left)
{
    const int m = n - 2 * stride;
    for (int i = 0; i < m; ++i) {
        const int q = i + stride;
        const int first = without_left ? image[i] : image[q - 4];
        const int sum = first + image[q + 4] + image[i] + image[q + stride];
        image[q] = static_cast<std::uint8_t>(sum >> 2);
    }
}

void blur_320_reference(std::uint8_t* image, int n)
{
    blur_reference(image, n, 1280, false);
}
void blur_20_reference(std::uint8_t* image, int n)
{
    blur_reference(image, n, 80, false);
}
void blur_256_reference(std::uint8_t* image, int n)
{
    blur_reference(image, n, 1024, false);
}
void blur_46_reference(std::uint8_t* image, int n)
{
    blur_reference(image, n, 184, true);
}
