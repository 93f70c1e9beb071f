// The terminal as a keyboard: character mode without echo while keys are
// waited for or polled, or held so for the show, and put back afterwards;
// every end of the process puts it back as found, a SIGKILL or a crash
// included (terminal_guard.h).
#include "platform/native/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/native/native_host.h"
#include "platform/native/terminal_guard.h"
#include "platform/native/terminal_keys.h"
#include "platform/pc/keyboard.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr int input = STDIN_FILENO;
// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int sequence_gap_ms = 40;
// Polls come with every frame of the show; nobody types faster than this.
constexpr auto poll_interval = std::chrono::milliseconds(1);

termios found_settings;
termios character_settings;
volatile sig_atomic_t in_character_mode = 0;
bool input_ended = false;
steady::time_point last_poll{};
steady::time_point last_arrival{};

unsigned char pending[64];
int pending_count = 0;

void enter_character_mode()
{
    if (in_character_mode || !isatty(input)) return;
    termios t;
    if (tcgetattr(input, &t) != 0) return;
    terminal_guard_start();
    found_settings = t;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    character_settings = t;
    // Announced before the change, so a signal or a kill in between restores too.
    terminal_guard_arm(found_settings);
    in_character_mode = 1;
    tcsetattr(input, TCSANOW, &t);
}

int ms_since(steady::time_point then)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - then).count());
}

// Waits up to timeout_ms (-1: for ever) for bytes and appends what is there.
// False when nothing came in time or the input has ended.
bool read_more(int timeout_ms)
{
    if (input_ended || pending_count == static_cast<int>(sizeof pending)) return false;
    pollfd p{input, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        input_ended = true;  // standard input closed
        return false;
    }
    if (ready == 0) return false;
    ssize_t n;
    do n = read(input, pending + pending_count, sizeof pending - static_cast<std::size_t>(pending_count));
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        input_ended = true;  // end of file, hang-up or a closed descriptor
        return false;
    }
    pending_count += static_cast<int>(n);
    last_arrival = steady::now();
    return true;
}

// Turns the pending bytes into keys for the keyboard. A sequence that has
// begun may take sequence_gap_ms after its last byte for the rest: waited
// for here when `may_wait`, else finished by a later call.
int decode_pending(bool may_wait)
{
    int keys = 0;
    while (pending_count > 0) {
        int used = 0;
        int code = decode_terminal_key(pending, pending_count, input_ended, &used);
        if (code == terminal_needs_more) {
            const int left = sequence_gap_ms - ms_since(last_arrival);
            if (left > 0) {
                if (!may_wait) break;
                if (read_more(left)) continue;
            }
            code = decode_terminal_key(pending, pending_count, true, &used);
        }
        if (code >= 0) {
            host_key_pressed(code);
            ++keys;
        }
        if (used <= 0) used = 1;
        std::memmove(pending, pending + used, static_cast<std::size_t>(pending_count - used));
        pending_count -= used;
    }
    return keys;
}

bool can_give_keys()
{
    return !input_ended || pending_count > 0;
}

void poll_keys(bool hold)
{
    const steady::time_point now = steady::now();
    if (can_give_keys() && now - last_poll >= poll_interval) {
        last_poll = now;
        enter_character_mode();
        while (read_more(0)) decode_pending(false);
        decode_pending(false);
    }
    if (!hold) terminal_restore();
}

bool wait_key(int timeout_ms, bool hold)
{
    enter_character_mode();
    const steady::time_point start = steady::now();
    bool got = decode_pending(false) > 0;
    while (!got) {
        const int left = timeout_ms < 0 ? -1 : timeout_ms - ms_since(start);
        if (timeout_ms >= 0 && left <= 0) break;
        if (pending_count == 0 && !read_more(left)) {
            if (input_ended || timeout_ms >= 0) break;
            continue;
        }
        got = decode_pending(true) > 0;
    }
    if (!hold) terminal_restore();
    return got;
}

}  // namespace

void terminal_restore()
{
    if (in_character_mode) {
        tcsetattr(input, TCSANOW, &found_settings);
        in_character_mode = 0;
    }
    terminal_guard_disarm();
}

int terminal_suspend()
{
    const int was = in_character_mode;
    terminal_restore();
    return was;
}

void terminal_resume(int was_in_character_mode)
{
    if (!was_in_character_mode) return;
    terminal_guard_arm(found_settings);
    in_character_mode = 1;
    tcsetattr(input, TCSANOW, &character_settings);
}

constinit const Terminal native_terminal = {
    .poll_keys = poll_keys,
    .wait_key = wait_key,
    .can_give_keys = can_give_keys,
    .restore = terminal_restore,
};
