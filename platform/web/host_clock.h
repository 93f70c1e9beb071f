// The page's clock and IRQ 0, beside the host's clock (web_clock).
#pragma once

#include <cstdint>

// The page's clock, in nanoseconds since the page began, standing still
// while the tab is hidden.
std::int64_t page_now_ns();
// IRQ 0, if one is due; from the page's turns.
void run_due_timer_interrupt();
