// The PC timer: the host's time (platform/host/host_clock.h) as PC time
// runs it (platform/pc/pc_time.h), held by the show's viewer
// (platform/pc/show_clock.h).
#include "platform/pc_timer.h"

#include "platform/pc/lifecycle.h"
#include "platform/pc/show_clock.h"

std::int64_t read_pc_timer()
{
    return show_clock_read();
}

void delay_milliseconds(int milliseconds)
{
    if (milliseconds <= 0) return;
    host().clock->delay_milliseconds(milliseconds);
}
