// The PC timer, as the host keeps it (platform/host/host_clock.h).
#include "platform/pc_timer.h"

#include "platform/pc/lifecycle.h"

std::int64_t read_pc_timer()
{
    return host().clock->read_timer();
}

void delay_milliseconds(int milliseconds)
{
    if (milliseconds <= 0) return;
    host().clock->delay_milliseconds(milliseconds);
}
