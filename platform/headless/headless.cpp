/*
 * Thin calls that pass keys, time and video memory queries on to the emulated PC, keeping no state
 * here but the host table.
 */
#include "platform/headless.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_host.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/lifecycle.h"
#include "platform/pc/show_clock.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_card.h"

void platform_select_headless()
{
    // Built once, on the first call; only its sound output comes from the build's own host.
    static const Host headless = headless_host(build_host().sound);
    platform_start_on(headless);
}

const std::uint8_t* video_memory()
{
    return card_memory;
}
int video_memory_size()
{
    return video_memory_bytes;
}
int current_video_mode()
{
    return video_mode();
}

void headless_push_key(int code)
{
    key_buffer_put(code);
}

void headless_advance_timer(std::int64_t counts)
{
    headless_clock_advance(counts);
}
std::int64_t headless_timer()
{
    // Unlike the PC timer, this includes counts fed before the first reading: 1,000 before and 500
    // after give 1,500 here, 500 there.
    return headless_clock_fed();
}
void headless_restart_timer()
{
    headless_clock_restart();
    show_clock_forget();
}
