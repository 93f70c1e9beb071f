// The headless stand-in as the host the PC runs on: its timer is only what
// the caller feeds, even when the build's own host had started the PC first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "platform/pc_timer.h"

namespace {

int interrupts_seen = 0;
void counting_handler()
{
    ++interrupts_seen;
}

TEST(HeadlessHost, ChosenAfterTheNativeHostStartedOnlyTheCallersTimeRunsIrq0)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    InterruptVector found{};
    get_interrupt_vector(8, &found);  // the PC starts on the native host: IRQ 0 on its own thread
    platform_select_headless();
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), counting_handler});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // more than four of the thread's periods
    EXPECT_EQ(interrupts_seen, 0) << "the native host's IRQ 0 still runs";
    headless_advance_timer(2 * 65536);
    EXPECT_EQ(interrupts_seen, 2);
    set_interrupt_vector(8, found);
}

TEST(HeadlessHost, ThePcTimerReadsTheCountsFedSinceItsFirstReading)
{
    platform_select_headless();
    headless_restart_timer();
    headless_advance_timer(1000);  // before the first reading: not part of the PC timer's time
    EXPECT_EQ(read_pc_timer(), 0);
    headless_advance_timer(5);
    EXPECT_EQ(read_pc_timer(), 5);
    delay_milliseconds(1);  // its exact count, 1,193,180 / 1,000
    EXPECT_EQ(read_pc_timer(), 5 + 1193);
    EXPECT_EQ(headless_timer(), 1000 + 5 + 1193);
    headless_restart_timer();
    EXPECT_EQ(read_pc_timer(), 0);
}

}  // namespace
