/*
 * Runs the show's main loop on a second thread while the test's thread sends it keys and polls the
 * display state. One thread object and one atomic flag describe the run, so a show must be ended
 * with end_live_show before another is started. The digest functions hash rendered and shown
 * frames in the same way, so their values can be compared directly.
 */
#include "tests/viewer/support/live_show.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/demo_clock.h"
#include "core/program_flow.h"
#include "platform/command_line.h"
#include "platform/data_path.h"
#include "platform/headless.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/keyboard.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/common/headless_show.h"
#include "tools/viewer/program_machine.h"

namespace {

std::thread show_thread;
std::atomic<bool> over{false};

std::uint64_t digest_of(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

}  // namespace

void start_live_show(const std::vector<std::string>& options, bool paused)
{
    headless_restart_timer();  // the timer's first reading and the viewer as at power-on
    host_keys_forget();
    over.store(false);
    // The options are captured by copy because the thread goes on after this call has returned.
    show_thread = std::thread([options, paused] {
        std::vector<std::string> words{"brondavo"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // argv points into the strings held by words, so words must not change from here on; the
        // closing null is left out of the argument count.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        host_command_line(static_cast<int>(words.size()), argv.data());
        DemoClock clock{};
        clock = clock_start(clock, demo_clock_period);
        if (paused) viewer_command(ViewerCommand::toggle_pause);  // taken at the first frame's read
        run_show(clock, 32);
        over.store(true);
    });
}

bool live_show_over()
{
    return over.load();
}

bool end_live_show()
{
    if (!show_thread.joinable()) return true;
    host_key_pressed(key::escape);
    const bool ended = eventually([] { return over.load(); });
    if (ended) show_thread.join();
    // Assigning to or destroying a std::thread that is still joinable terminates the process, so a
    // show that did not end in time is let go.
    if (!ended) show_thread.detach();
    host_keys_forget();
    return ended;
}

OsdState wait_for_osd(const std::function<bool(const OsdState&)>& condition)
{
    OsdState s{};
    // The end of the show also stops the wait, so the state returned may not meet the condition; a
    // timeout is marked by running = false.
    if (!eventually([&] { return condition(s = viewer_osd()) || over.load(); })) s.running = false;
    return s;
}

OsdState paused_on(std::int64_t k)
{
    return wait_for_osd([k](const OsdState& s) { return s.running && s.paused && s.frame == k; });
}

std::vector<std::uint64_t> render_digests(int frames_per_second)
{
    const std::string command = std::string(BRONDAVO_BINARY_DIR "/brondavo-render --pack ") + built_pack() +
                                " --fps " + std::to_string(frames_per_second) + " --raw -";
    std::vector<std::uint64_t> digests;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return digests;
    std::vector<std::uint8_t> frame(rgb_frame_bytes);
    while (std::fread(frame.data(), 1, frame.size(), pipe) == frame.size())
        digests.push_back(digest_of(frame.data(), frame.size()));
    // A failed render gives an empty list, so the frames it wrote before failing cannot pass for a
    // whole show.
    if (pclose(pipe) != 0) digests.clear();
    return digests;
}

std::uint64_t screen_digest()
{
    const std::vector<std::uint8_t> rgb = screen_picture();
    return digest_of(rgb.data(), rgb.size());
}
