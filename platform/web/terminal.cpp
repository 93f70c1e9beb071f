// The text-mode keyboard in the page: the page's own keys (there is no
// terminal to put back as found).
#include <emscripten.h>

#include "platform/pc/keyboard.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_turn.h"
#include "platform/web/web_host.h"

namespace {

// The page's keys arrive in its turns. A poll that holds the keyboard comes
// from the show's loop, whose display service has just given the page its
// turn for the frame; another would halve the frame rate.
void poll_keys(bool hold)
{
    page_keys_start();
    if (!hold) page_turn();
    take_host_keys();
}

// The page is told while the program waits, so that it can offer its
// on-screen keys.
EM_JS(void, page_key_wait, (int waiting), {
    if (Module.brondavoKeyWait) Module.brondavoKeyWait(waiting);
});

// The page gives a turn to the browser while it waits, 100 ms at a time at most.
bool wait_key(int timeout_ms, bool)
{
    page_keys_start();
    page_key_wait(1);
    const std::int64_t before = page_keys_seen();
    for (int waited = 0; page_keys_seen() == before; waited += 100) {
        if (timeout_ms >= 0 && waited >= timeout_ms) {
            page_key_wait(0);
            return false;
        }
        page_wait(timeout_ms >= 0 && timeout_ms - waited < 100 ? timeout_ms - waited : 100);
    }
    page_key_wait(0);
    take_host_keys();
    return true;
}

}  // namespace

constinit const Terminal web_terminal = {
    .poll_keys = poll_keys,
    .wait_key = wait_key,
    .can_give_keys = [] { return true; },  // the page's keys never end
    .restore = [] {},
};
