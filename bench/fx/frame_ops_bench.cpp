// The frame-buffer operations over whole pictures, beside their byte-by-byte
// forms and the 256,000-byte copy floor.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fx/frame_ops.h"
#include "fx/frame_ops_reference.h"

namespace {

// Times whole-picture operations on four shared 320x200 buffers. Where an operation has a
// reference form, the benchmark is a template over the function, so both forms go through the same
// loop with the same arguments. fill_images restores the same contents before those loops, which
// keeps the two results comparable.
alignas(64) FrameBuffer dst, a, b, mask;

void fill_images()
{
    // A fixed seed gives the same pixels on every call.
    std::uint32_t x = 777;
    for (int i = 0; i < picture_pixels; ++i) {
        x = x * 1103515245u + 12345u;
        a[i] = x;
        b[i] = x * 2654435761u;
        dst[i] = x ^ 0x5555u;
        // The top four bits run from 0 to 15, so about half the pixels become white and half zero,
        // in an irregular pattern.
        mask[i] = (x >> 28) < 8 ? 0x00FFFFFFu : 0;
    }
}

void set_picture_bytes(benchmark::State& state)
{
    // Counts one picture for each iteration, however many buffers the operation reads, so the rate
    // can be set directly against the copy floor.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * picture_bytes);
}

void BM_clear_buffer(benchmark::State& state)
{
    for (auto _ : state) {
        clear_buffer(dst, 0, picture_bytes);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

void BM_copy_frame(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        copy_frame(dst, a);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

template <void (*fade)(Pixel*, const Pixel*, const Pixel*, int)>
void BM_cross_fade(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        fade(dst, a, b, 100);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

template <void (*fade)(Pixel*, const Pixel*, int, int, int, int, int)>
void BM_fade_rect(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        fade(dst, a, 180, 0, 0, 320, 200);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

template <void (*smear)(Pixel*, int, int)>
void BM_smear_rows(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        // The smear has dst as its only picture, so from the second iteration on it works on
        // pixels that are already smeared.
        smear(dst, picture_pixels, 28);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

template <void (*copy)(Pixel*, const Pixel*, int, int, int, int)>
void BM_copy_opaque_rect(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        // The whole picture is given here by its last column and row, 319 and 199, where fade_rect
        // takes 320 and 200. Using mask as the source supplies both zero and white pixels; the
        // random picture a would hold hardly any zeros.
        copy(dst, mask, 0, 0, 319, 199);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

template <void (*copy)(Pixel*, const Pixel*, const Pixel*, int, int, int, int, int)>
void BM_copy_masked_scrolled(benchmark::State& state)
{
    fill_images();
    for (auto _ : state) {
        copy(dst, mask, a, 0, 0, 319, 199, 12345);
        benchmark::ClobberMemory();
    }
    set_picture_bytes(state);
}

}  // namespace

BENCHMARK(BM_clear_buffer);
BENCHMARK(BM_copy_frame);
// Benchmarks run in the order they are registered, so each fast form is reported directly above
// its reference.
BENCHMARK(BM_cross_fade<cross_fade>);
BENCHMARK(BM_cross_fade<cross_fade_reference>);
BENCHMARK(BM_fade_rect<fade_rect>);
BENCHMARK(BM_fade_rect<fade_rect_reference>);
BENCHMARK(BM_smear_rows<smear_rows>);
BENCHMARK(BM_smear_rows<smear_rows_reference>);
BENCHMARK(BM_copy_opaque_rect<copy_opaque_rect>);
BENCHMARK(BM_copy_opaque_rect<copy_opaque_rect_reference>);
BENCHMARK(BM_copy_masked_scrolled<copy_masked_scrolled>);
BENCHMARK(BM_copy_masked_scrolled<copy_masked_scrolled_reference>);
