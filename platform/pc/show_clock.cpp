// Frame k of the clock (frame_clock.h) is exact: after a jump, a step or a
// restart the screen shows frame k as a straight run of the clock draws it
// after frames 0..k-1, and playing on is the live show from there. The
// ShowMachine restores "after frames 0..k-1"; frame k is then drawn either
// by the program (the held read returns C_k) or, while paused, here.
#include "platform/pc/show_clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/pc/frame_clock.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/pc_time.h"
#include "platform/pc/sound_card_playback.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_card.h"
#include "platform/pc/viewer_queue.h"
#include "platform/pc/viewer_targets.h"
#include "platform/pc_timer.h"
#include "platform/show_machine.h"
#include "platform/show_options.h"

namespace {

constexpr int default_frames_per_second = 60;
constexpr int hold_look_ms = 20;          // how often a pause looks at the terminal's keys
constexpr int longest_pace_wait_ms = 20;  // a paced wait comes back this often for commands
constexpr int publish_per_second = 100;   // the display's time while playing freely
constexpr int progress_look_ms = 500;
constexpr int slowest_divisor = 8;

enum class Stage { before, starting, playing, ended };

std::atomic<bool> enabled{false};
std::atomic<std::uint64_t> presented{0};
std::thread::id program_thread;  // the one that enabled the viewer
int reads = 0;
Stage stage = Stage::before;
const ShowMachine* machine = nullptr;
FrameClock frame_clock{0, default_frames_per_second, 0};
std::int64_t frame_count = 0;
bool paced = false;

ClockReading last{0, -1};   // what the last per-frame read returned: the program draws it next
ClockReading shown{0, -1};  // the picture on the screen
// The program's state is "after frames 0..exact_through" of the clock (-1:
// before frame 0), or unknown (no_state).
constexpr std::int64_t no_state = -2;
std::int64_t exact_through = no_state;
std::int64_t next_frame = 0;  // paced: the frame the next read waits for

bool paused = false;
int divisor = 1;
std::int64_t frozen_count = 0;  // PC time where a pause stopped it
std::int64_t jump_to = -1;      // a jump asked for while playing
bool tape_on = false;
int escapes_at_start = 0;

std::int64_t published_count = 0;
std::int64_t progress_looked = 0;
char note[osd_text_bytes] = "";
char no_sound[osd_text_bytes] = "";

std::int64_t count_of(std::int64_t k)
{
    return count_of_frame(frame_clock, k);
}
std::int64_t end_count()
{
    return std::int64_t{machine->show_end} * machine->counts_per_tick;
}

void look_at_progress()
{
    const ShowMachineProgress p = machine->progress();
    if (p.stopped)
        std::snprintf(note, sizeof note, "seeking catches up from earlier: %s", p.why);
    else
        note[0] = 0;
}

void publish()
{
    OsdState s{};
    s.paused = paused;
    s.speed_divisor = divisor;
    s.frames_per_second = frame_clock.frames_per_second;
    s.frame = shown.frame;
    s.frame_count = frame_count;
    s.t = static_cast<std::int32_t>(shown.count / machine->counts_per_tick);
    s.seconds =
        static_cast<double>(shown.count - machine->first_frame_count) / static_cast<double>(pc_timer_hz);
    const int scene = scene_at(*machine, s.t);
    s.scene = scene + 1;
    s.scene_name = machine->scene_names[scene];
    s.scene_count = std::min(machine->scene_count, osd_scene_max);
    for (int i = 0; i < s.scene_count; ++i) s.scene_starts[i] = machine->scene_starts[i];
    s.timeline_start = static_cast<std::int32_t>(machine->first_frame_count / machine->counts_per_tick);
    s.timeline_end = machine->show_end;
    s.position = std::clamp(
        static_cast<double>(s.t - s.timeline_start) / static_cast<double>(s.timeline_end - s.timeline_start),
        0.0, 1.0);
    std::snprintf(s.note, sizeof s.note, "%s", note);
    viewer_queue_show(s);
    published_count = shown.count;
}

// While playing freely the display's time moves on a hundred times a second.
void publish_now_and_then()
{
    if (paced || std::llabs(shown.count - published_count) >= pc_timer_hz / publish_per_second) publish();
    if (std::llabs(shown.count - progress_looked) >= pc_timer_hz * progress_look_ms / 1000) {
        progress_looked = shown.count;
        look_at_progress();
    }
}

void end_show()
{
    stage = Stage::ended;
    viewer_queue_accept(false);
}

// Before the reference run has got to frame k, the seek draws the frames
// from its last snapshot, or from the first frame, itself: the same frame,
// later. The display says so meanwhile.
bool restore_before(std::int64_t k)
{
    const ShowMachineProgress p = machine->progress();
    if (p.frames_ready < k) {
        std::snprintf(note, sizeof note, "catching up to frame %lld: the reference run is at %lld",
                      static_cast<long long>(k), static_cast<long long>(p.frames_ready));
        publish();
    }
    const bool restored = machine->restore_before_frame(k);
    look_at_progress();
    return restored;
}

int bits_per_pixel()
{
    const CardMode* mode = find_card_mode(video_mode());
    return mode != nullptr ? mode->bits_per_pixel : 0;
}

// Paused: frame k drawn and presented here, from the state after frames
// 0..k-1 (restored, unless it is the state already).
void draw_paused(std::int64_t k)
{
    if (bits_per_pixel() == 0) return;
    if (exact_through != k - 1 && !restore_before(k)) return;
    machine->draw_frame(static_cast<std::int32_t>(count_of(k) / machine->counts_per_tick), bits_per_pixel());
    exact_through = k;
    shown = {count_of(k), k};
    presented.fetch_add(1, std::memory_order_relaxed);
    publish();
}

// A jump asked for before the pause, in the same frame, is drawn paused.
void pause()
{
    paused = true;
    pc_time_set_pace(0);
    card_set_pace(0);
    frozen_count = pc_time_now();
    if (jump_to >= 0) draw_paused(jump_to);
    jump_to = -1;
}

// From here PC time runs on from `count` at the chosen speed, and the tape
// (once a jump has made it the card's) from the matching sample.
void run_on_from(ClockReading from, std::int64_t sample)
{
    pc_time_set_pace(divisor);
    pc_time_set(from.count);
    card_set_pace(divisor);
    if (tape_on) card_play_tape(sample, from.count);
    last = from;
    next_frame = from.frame >= 0 ? from.frame + 1 : frame_at_or_after(frame_clock, from.count + 1);
}

// A resume returns C_(k+1) after a paused clock frame k, so the first frame
// after it is the clock's next; after a picture between clock frames, PC
// time goes on from where it stopped.
std::int64_t resume()
{
    paused = false;
    if (shown.frame >= 0) {
        const std::int64_t k = shown.frame + 1;
        run_on_from({count_of(k), k}, tape_sample_of_frame(frame_clock, k));
    } else {
        run_on_from({frozen_count, -1}, tape_sample_of_count(frame_clock, frozen_count));
    }
    publish();
    return last.count;
}

// Playing: the program draws frame k itself, from the state after 0..k-1.
std::int64_t jump_while_playing(std::int64_t k)
{
    if (!restore_before(k)) return -1;
    exact_through = k - 1;
    tape_on = true;
    run_on_from({count_of(k), k}, tape_sample_of_frame(frame_clock, k));
    return last.count;
}

void set_speed(int new_divisor)
{
    const int before = divisor;
    divisor = std::clamp(new_divisor, 1, slowest_divisor);
    if (paused || divisor == before) return;
    pc_time_set_pace(divisor);
    card_set_pace(divisor);
    if (divisor == 1 && tape_on) {
        const std::int64_t now = pc_time_now();
        card_play_tape(tape_sample_of_count(frame_clock, now), now);
    }
}

// From the picture on the screen, or the jump already asked for in this frame.
std::int64_t target_of(const ViewerRequest& r)
{
    const ClockReading here = jump_to >= 0 ? ClockReading{count_of(jump_to), jump_to} : shown;
    return command_target(r, here, frame_clock, *machine, frame_count);
}

void apply(const ViewerRequest& r)
{
    if (!r.seek) {
        switch (r.command) {
            case ViewerCommand::toggle_pause:
                if (paused)
                    resume();
                else
                    pause();
                publish();
                return;
            case ViewerCommand::slower:
                set_speed(divisor * 2);
                publish();
                return;
            case ViewerCommand::faster:
                set_speed(divisor / 2);
                publish();
                return;
            case ViewerCommand::normal_speed:
                set_speed(1);
                publish();
                return;
            case ViewerCommand::step_forward:
            case ViewerCommand::step_back:
                if (!paused) pause();
                break;
            default:
                break;
        }
    }
    const std::int64_t k = target_of(r);
    if (k < 0) return;
    if (paused)
        draw_paused(k);
    else
        jump_to = k;
}

bool show_ending()
{
    return escapes_read() != escapes_at_start || host_close_was_requested();
}

// Paused, inside the per-frame read: commands are done here, the keys and
// the close are watched, and the program goes on at a resume. Escape or
// the close resumes at once, so the program sees them and ends.
std::int64_t hold()
{
    publish();
    for (;;) {
        host().terminal->poll_keys(true);
        take_host_keys();
        if (key_buffer_holds(key::escape) || host_close_was_requested()) return resume();
        ViewerRequest r;
        while (paused && viewer_queue_take(&r)) apply(r);
        if (!paused) return last.count;
        host().display->wait(hold_look_ms);
    }
}

// Paced: waits for the next frame time of the clock, in short sleeps so a
// command is taken soon; returns its count, or -1 to look at commands. A
// machine that fell behind skips to the newest frame due.
std::int64_t paced_reading()
{
    const std::int64_t now = pc_time_now();
    const std::int64_t due = count_of(next_frame);
    const std::int64_t wait_ms = (due - now) * divisor * 1000 / pc_timer_hz;
    if (wait_ms > 0) {
        host().clock->delay_milliseconds(
            static_cast<int>(std::min<std::int64_t>(wait_ms, longest_pace_wait_ms)));
        return -1;
    }
    const std::int64_t k = std::max(next_frame, frame_at_or_after(frame_clock, now + 1) - 1);
    last = {count_of(k), k};
    next_frame = k + 1;
    return last.count;
}

// The reading the show goes on with: a jump, the pace's, or PC time itself.
std::int64_t playing_reading()
{
    for (;;) {
        ViewerRequest r;
        while (!paused && viewer_queue_take(&r)) apply(r);
        if (paused) return hold();
        if (jump_to >= 0) {
            const std::int64_t k = jump_to;
            jump_to = -1;
            const std::int64_t count = jump_while_playing(k);
            if (count >= 0) return count;
        }
        if (!paced) {
            last = reading_of(frame_clock, pc_time_now());
            return last.count;
        }
        const std::int64_t count = paced_reading();
        if (count >= 0) return count;
    }
}

// --loop: the read that would reach the end jumps to frame 0 instead.
std::int64_t past_the_end(std::int64_t count)
{
    if (count < end_count()) return count;
    if (show_options().loop) {
        const std::int64_t first = jump_while_playing(0);
        if (first >= 0) return first;
    }
    end_show();
    return count;
}

std::int64_t first_read()
{
    const std::int64_t count = pc_time_now();  // 0: the timer starts now
    machine = show_machine();
    if (machine == nullptr) {
        stage = Stage::ended;
        return count;
    }
    const ShowOptions& options = show_options();
    paced = options.pace != Pace::free;
    const int refresh = viewer_queue_refresh_hz();
    const int fps = options.pace == Pace::frames ? options.pace_frames_per_second
                    : refresh > 0                ? refresh
                                                 : default_frames_per_second;
    frame_clock = {machine->first_frame_count, fps, machine->mix_frequency};
    machine->show_starting(fps);
    frame_count = frame_at_or_after(frame_clock, end_count());
    exact_through = -1;
    escapes_at_start = escapes_read();
    stage = Stage::starting;
    viewer_queue_accept(true);
    if (no_sound[0] != 0) viewer_queue_message(no_sound);
    look_at_progress();
    publish();
    return count;
}

// clock_start's second reading: paced, exactly frame 0's count, from which
// PC time runs on (the reference run's start may have taken a while).
std::int64_t start_read()
{
    stage = Stage::playing;
    if (!paced) {
        last = reading_of(frame_clock, pc_time_now());
        return last.count;
    }
    next_frame = 0;
    while (pc_time_now() < count_of(0)) paced_reading();
    run_on_from({count_of(0), 0}, 0);
    return last.count;
}

std::int64_t frame_read()
{
    // The program has drawn and presented the picture of the last reading.
    shown = last;
    exact_through = last.frame >= 0 && last.frame == exact_through + 1 ? last.frame : no_state;
    if (show_ending()) {
        end_show();
        return pc_time_now();
    }
    const std::int64_t count = past_the_end(playing_reading());
    if (stage == Stage::playing) publish_now_and_then();
    return count;
}

}  // namespace

namespace {

std::int64_t reading()
{
    if (!enabled.load(std::memory_order_acquire) || std::this_thread::get_id() != program_thread)
        return pc_time_now();
    ++reads;
    if (reads == 1) return first_read();
    if (stage == Stage::ended) return pc_time_now();
    if (reads == 2) return start_read();
    return frame_read();
}

// The program's own readings, as it was given them (after a jump, not the
// host's time).
thread_local std::int64_t given_last = 0;
thread_local std::int64_t given_before = 0;

}  // namespace

std::int64_t show_clock_read()
{
    presented.fetch_add(1, std::memory_order_relaxed);
    given_before = given_last;
    given_last = reading();
    return given_last;
}

std::int64_t show_clock_reading_before_last()
{
    return given_before;
}

void show_clock_enable()
{
    program_thread = std::this_thread::get_id();
    enabled.store(true, std::memory_order_release);
}

std::uint64_t pictures_presented()
{
    return presented.load(std::memory_order_relaxed);
}

void show_clock_no_sound(const char* why)
{
    if (!enabled.load(std::memory_order_acquire) || no_sound[0] != 0) return;
    std::fprintf(stderr, "brondavo: no sound: %s\n", why != nullptr && *why != 0 ? why : "no sound device");
    std::snprintf(no_sound, sizeof no_sound, "no sound: %s", why != nullptr && *why != 0 ? why : "no device");
    if (stage != Stage::before && stage != Stage::ended) viewer_queue_message(no_sound);
}

void show_clock_forget()
{
    reads = 0;
    stage = Stage::before;
    machine = nullptr;
    frame_clock = {0, default_frames_per_second, 0};
    frame_count = 0;
    paced = false;
    last = shown = {0, -1};
    exact_through = no_state;
    next_frame = 0;
    paused = false;
    divisor = 1;
    frozen_count = 0;
    jump_to = -1;
    tape_on = false;
    published_count = progress_looked = 0;
    note[0] = no_sound[0] = 0;
    pc_time_forget();
    card_playback_forget();
    viewer_queue_forget();
}
