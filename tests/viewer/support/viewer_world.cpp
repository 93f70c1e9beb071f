/*
 * Starts the real show in the test's process and produces the reference pictures, sound and stores
 * that the viewer's results are compared with. start_real_show comes first: it fills first_state,
 * which filled_store hands to the reference run and tests hand to the seek. Drawing works on the
 * program's global state, so the straight runs go through the frames in order from 0. Results are
 * then read back either from video memory, as presented, or from the frame buffer itself.
 */
#include "tests/viewer/support/viewer_world.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/data_path.h"
#include "platform/headless.h"
#include "scenes/frame.h"
#include "scenes/schedule.h"
#include "tools/common/headless_show.h"
#include "tools/common/screen_rgb.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/program_machine.h"
#include "tools/viewer/reference_run.h"

namespace {

// Written once, by the first successful start_real_show; until then it holds zeros, not a state of
// the show.
alignas(64) std::uint8_t first_state[carried_state_bytes];

}  // namespace

const char* built_pack()
{
    return BRONDAVO_BINARY_DIR "/brondavo.dat";
}

const char* built_module()
{
    return BRONDAVO_BINARY_DIR "/brondavo.xm";
}

bool start_real_show()
{
    // Only a process's first start sees the state before frame 0; later
    // tests in the same process are put back into it.
    static bool started = false;
    if (started) {
        restore_carried_state(first_state);
        return true;
    }
    if (!std::filesystem::exists(built_pack()) || !std::filesystem::exists(built_module())) return false;
    std::string error;
    // A failed start leaves started false, so a later call tries again from the beginning.
    if (!start_headless_show(built_pack(), 32, &error)) return false;
    save_carried_state(first_state);
    started = true;
    return true;
}

bool start_as_the_program()
{
    if (!start_real_show()) return false;
    data_file_override("brondavo.dat", built_pack());
    data_file_override("brondavo.xm", built_module());
    set_reference_executable(BRONDAVO_BINARY_DIR "/brondavo");
    return true;
}

bool eventually(const std::function<bool()>& done)
{
    // The steady clock keeps the deadline right even if the system's time is set during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::int16_t> captured_sound(const char* from, const char* to)
{
    // A name of this process's own: other tests, and other builds' runs,
    // capture the same stretch at the same time.
    const std::string dir = testing::TempDir() + "viewer_capture_" + from + "_" + std::to_string(getpid());
    // Clears what an earlier process with the same id may have left, so that an old audio.wav
    // cannot be read as this capture.
    std::filesystem::remove_all(dir);
    const std::string command = std::string(BRONDAVO_BINARY_DIR "/brondavo-capture --no-ffmpeg --fps 60 ") +
                                "--from " + from + " --to " + to + " --size 320x200 --pack " + built_pack() +
                                " --module " + built_module() + " --frames " + dir + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream file(dir + "/audio.wav", std::ios::binary);
    const std::vector<char> wav{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove_all(dir);
    constexpr std::size_t wav_header = 44;
    if (wav.size() <= wav_header) return {};
    // Two bytes a sample, left and right interleaved: a file of 176444 bytes gives (176444 - 44) /
    // 2 = 88200 values, or 44100 stereo pairs.
    std::vector<std::int16_t> samples((wav.size() - wav_header) / 2);
    std::memcpy(samples.data(), wav.data() + wav_header, samples.size() * 2);
    return samples;
}

const std::uint8_t* state_before_first_frame()
{
    return first_state;
}

std::int64_t frame_at(int frames_per_second, std::int32_t t)
{
    // The range is one T long and only its first frame is used.
    return frame_range(frames_per_second, t, t + 1).first;
}

Pictures straight_run(int frames_per_second, const std::vector<std::int64_t>& wanted)
{
    Pictures pictures;
    std::int64_t last = 0;
    for (std::int64_t k : wanted) last = k > last ? k : last;
    std::vector<std::uint8_t> rgb(rgb_frame_bytes);
    // Frames nobody asked for are drawn as well, since a frame can build on what earlier ones left
    // in memory. Repeated entries in wanted are harmless, and an empty list still draws frame 0.
    for (std::int64_t k = 0; k <= last; ++k) {
        render_frame_rgb(frame_time(k, frames_per_second), 32, rgb.data());
        for (std::int64_t w : wanted)
            if (w == k) pictures[k] = rgb;
    }
    return pictures;
}

void straight_run_frames(int frames_per_second, const std::function<void(std::int64_t k)>& each)
{
    const std::int64_t count = clock_frame_count(frames_per_second);
    for (std::int64_t k = 0; k < count; ++k) {
        render_scenes(frame_time(k, frames_per_second));
        // Called before the next frame is drawn, so the callback can read this frame's buffer in
        // place; it must copy or hash what it wants to keep.
        each(k);
    }
}

ShowStore empty_store(int frames_per_second)
{
    const std::int64_t bytes = store_bytes(frames_per_second);
    // The mapping is anonymous, so it starts as zeros, and it outlives this call, so the returned
    // store can be copied freely as a handle to the same memory.
    void* memory = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    return store_init(memory, frames_per_second);
}

ShowStore filled_store(int frames_per_second)
{
    const ShowStore store = empty_store(frames_per_second);
    // Needs first_state filled, so start_real_show must have succeeded. A failed run aborts the
    // test process instead of handing back a partly filled store.
    if (!run_reference(store, first_state, built_module())) std::abort();
    return store;
}

std::vector<std::uint8_t> screen_picture()
{
    std::vector<std::uint8_t> rgb(rgb_frame_bytes);
    screen_to_rgb(video_memory(), 32, rgb.data());
    return rgb;
}

std::uint64_t frame_digest()
{
    // FNV-1a over 64-bit words: any changed byte changes it.
    std::uint64_t digest = 14695981039346656037ull;
    const std::uint64_t* words = reinterpret_cast<const std::uint64_t*>(frame);
    // For a given word, the xor and the multiplication by an odd number are both reversible in 64
    // bits, so two buffers that differ in a single word get different digests.
    for (int i = 0; i < frame_storage_bytes / 8; ++i) digest = (digest ^ words[i]) * 1099511628211ull;
    return digest;
}
