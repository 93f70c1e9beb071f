// IRQ 0 on its own thread, with the real PC timer: handlers and the main
// thread share data under the interrupt flag only (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/dos_extender.h"
#include "platform/pc/interrupts.h"
#include "platform/pc_timer.h"

namespace {

int interrupts_seen = 0;  // written by the handler, read with interrupts off
std::int64_t last_seen_at = 0;

void counting_handler()
{
    ++interrupts_seen;
    last_seen_at = read_pc_timer();
}

int seen()
{
    disable_interrupts();
    const int n = interrupts_seen;
    enable_interrupts();
    return n;
}

std::uint32_t bios_ticks()
{
    std::uint32_t t = 0;
    copy_from_conventional(0x46C, 4, &t);
    return t;
}

TEST(IrqThread, TimerReadsZeroFirstAndTheDelayLastsItsTime)
{
    const std::int64_t first = read_pc_timer();
    EXPECT_LT(first, 1193);  // the first reading starts it (well within a millisecond)
    delay_milliseconds(100);
    const std::int64_t after = read_pc_timer();
    EXPECT_GE(after - first, 119318);
    EXPECT_LT(after - first, 119318 * 20);
}

TEST(IrqThread, ChainedHandlerRunsAtEighteenPointTwoHertzUntilUnhooked)
{
    InterruptVector found{};
    get_interrupt_vector(8, &found);
    const std::uint32_t ticks_before = bios_ticks();
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), counting_handler});
    const auto start = std::chrono::steady_clock::now();
    while (seen() < 11 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    set_interrupt_vector(8, found);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const int n = seen();
    ASSERT_GE(n, 11);
    // Ten intervals of 65,536 / 1,193,180 s (54.9 ms) cannot pass in less than about half a second.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
    EXPECT_GE(bios_ticks() - ticks_before,
              static_cast<std::uint32_t>(n));  // the BIOS handler ran behind ours
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(seen(), n);  // unhooked: it runs no more
}

void slow_handler()
{
    usleep(20000);
}

TEST(IrqThread, ExitWhileAHandlerIsHookedEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            chain_interrupt_vector(8, InterruptVector{program_code_selector(), slow_handler});
            usleep(120000);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
