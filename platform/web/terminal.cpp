// The text-mode keyboard in the page: the page's own keys (there is no
// terminal to put back as found).
#include "platform/private/terminal.h"

#include "platform/private/keyboard.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_turn.h"

// The page's keys arrive in its turns. A poll that holds the keyboard comes
// from the show's loop, whose display_service has just given the page its
// turn for the frame; another would halve the frame rate.
void terminal_poll_keys(bool hold)
{
    page_keys_start();
    if (!hold) page_turn();
    take_host_keys();
}

// The page gives a turn to the browser while it waits, 100 ms at a time at most.
bool terminal_wait_key(int timeout_ms, bool)
{
    page_keys_start();
    const std::int64_t before = page_keys_seen();
    for (int waited = 0; page_keys_seen() == before; waited += 100) {
        if (timeout_ms >= 0 && waited >= timeout_ms) return false;
        page_wait(timeout_ms >= 0 && timeout_ms - waited < 100 ? timeout_ms - waited : 100);
    }
    take_host_keys();
    return true;
}

// The page's keys never end.
bool terminal_can_give_keys()
{
    return true;
}

void terminal_restore() {}

int terminal_suspend()
{
    return 0;
}

void terminal_resume(int) {}
