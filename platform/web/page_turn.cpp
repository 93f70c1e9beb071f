// The page's turns. The program never returns to the browser on its own
// (its main loop and its key waits block), so every wait and every frame
// sleeps through Asyncify: the browser runs its events, timers and drawing,
// then the program goes on where it stopped. IRQ 0 and the sound card's
// output run in these turns too: without cross-origin isolation a page has
// no threads and no memory shared with its audio thread.
//
// A frame's turn lasts until the page's next one (page.js, brondavoNextTurn):
// the next animation frame, so that the show presents one frame per display
// refresh as a period machine with vsync did, or, with ?pace=free in the
// page's address, the loop that never waits, yielding through a message to
// itself (a timer of 0 ms is clamped to 4 ms once nested). While the tab is
// hidden the turn waits until it is shown again, and the page's clock
// (host_clock.h) stands still meanwhile: picture and sound stop together and
// go on in step.
#include "platform/web/page_turn.h"

#include <emscripten.h>

#include "platform/web/host_clock.h"
#include "platform/web/page_keys.h"
#include "platform/web/sound_card_output.h"

namespace {

// Woken as emscripten_sleep wakes the program, through callUserCallback,
// so that a program that ends after a turn exits as it would after a sleep
// (web/page.cmake lists it among the imports that sleep).
EM_JS(void, page_next_turn, (), {
    Asyncify.handleSleep(
        function(wake) { Module.brondavoNextTurn().then(function() { callUserCallback(wake); }); });
});

// The program's own time between turns, for the page's figures: how fast
// the show would run if the page never waited for the browser.
double turn_ended_ms = 0;
double busy_ms = 0;

void before_turn()
{
    const double now = emscripten_get_now();
    if (turn_ended_ms > 0) busy_ms += now - turn_ended_ms;
    EM_ASM(
        {
            if (typeof window != "undefined" && window.brondavo) window.brondavo.busyMs = $0;
        },
        busy_ms);
}

void after_turn()
{
    turn_ended_ms = emscripten_get_now();
    run_due_timer_interrupt();
    feed_sound_output();
}

}  // namespace

void page_turn()
{
    before_turn();
    page_next_turn();
    after_turn();
}

void page_wait(int milliseconds)
{
    const std::int64_t due = page_now_ns() + static_cast<std::int64_t>(milliseconds) * 1000000;
    const std::int64_t keys = page_keys_seen();
    do {
        // Short sleeps, so IRQ 0 and the sound go on during long waits.
        const std::int64_t left_ms = (due - page_now_ns()) / 1000000;
        before_turn();
        emscripten_sleep(static_cast<unsigned>(left_ms < 1 ? 0 : left_ms > 10 ? 10 : left_ms));
        after_turn();
    } while (page_now_ns() < due && page_keys_seen() == keys);
}
