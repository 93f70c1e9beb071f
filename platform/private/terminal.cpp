// The terminal as the text-mode keyboard: character mode without echo only
// while a key is waited for or polled, and put back at once afterwards.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/private/terminal.h"

#include "platform/private/keyboard_bios.h"
#include "platform/private/terminal_keys.h"

namespace {

constexpr int input = STDIN_FILENO;
// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int sequence_gap_ms = 40;

termios found_settings;
termios character_settings;
volatile sig_atomic_t in_character_mode = 0;
bool input_ended = false;

unsigned char pending[64];
int pending_count = 0;

void enter_character_mode()
{
    if (in_character_mode || !isatty(input)) return;
    termios t;
    if (tcgetattr(input, &t) != 0) return;
    found_settings = t;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    character_settings = t;
    // The flag goes up before the change, so a signal in between restores too.
    in_character_mode = 1;
    tcsetattr(input, TCSANOW, &t);
}

void leave_character_mode()
{
    terminal_restore();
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
    if (ready < 0 && errno != EINTR) {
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
    return true;
}

// Turns the pending bytes into keys, waiting briefly for the rest of a
// sequence that has begun. Returns the number of keys put in the buffer.
int decode_pending()
{
    int keys = 0;
    while (pending_count > 0) {
        int used = 0;
        int code = decode_terminal_key(pending, pending_count, input_ended, &used);
        if (code == terminal_needs_more) {
            if (read_more(sequence_gap_ms)) continue;
            code = decode_terminal_key(pending, pending_count, true, &used);
        }
        if (code >= 0 && key_buffer_put(code)) ++keys;
        if (used <= 0) used = 1;
        std::memmove(pending, pending + used, static_cast<std::size_t>(pending_count - used));
        pending_count -= used;
    }
    return keys;
}

}  // namespace

void terminal_poll_keys()
{
    enter_character_mode();
    while (read_more(0)) {}
    decode_pending();
    leave_character_mode();
}

bool terminal_wait_key()
{
    enter_character_mode();
    bool got = false;
    while (!got) {
        if (pending_count == 0 && !read_more(-1)) break;
        got = decode_pending() > 0;
    }
    leave_character_mode();
    return got;
}

int terminal_wait_key_while(bool (*keep_waiting)())
{
    constexpr int check_ms = 20;
    enter_character_mode();
    int result = 0;
    while (result == 0 && keep_waiting()) {
        if (pending_count == 0 && !read_more(check_ms)) {
            if (input_ended) result = -1;
            continue;
        }
        if (decode_pending() > 0) result = 1;
    }
    leave_character_mode();
    return result;
}

void terminal_restore()
{
    if (!in_character_mode) return;
    tcsetattr(input, TCSANOW, &found_settings);
    in_character_mode = 0;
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
    in_character_mode = 1;
    tcsetattr(input, TCSANOW, &character_settings);
}
