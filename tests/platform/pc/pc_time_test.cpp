// PC time as the viewer runs it, over the headless stand-in's fed time: the
// host's reading until first touched, then stopped, slowed and set, with
// IRQ 0 coming once for every 65,536 counts of the time it has run.
#include <gtest/gtest.h>

#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/pc_time.h"
#include "platform/pc_timer.h"

namespace {

int interrupts_seen = 0;
void counting_handler()
{
    ++interrupts_seen;
}

class PcTime : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        headless_restart_timer();
        get_interrupt_vector(8, &found);
        chain_interrupt_vector(8, InterruptVector{program_code_selector(), counting_handler});
        interrupts_seen = 0;
        read_pc_timer();  // the timer starts at 0
    }
    void TearDown() override
    {
        set_interrupt_vector(8, found);
        headless_restart_timer();
    }
    InterruptVector found{};
};

TEST_F(PcTime, IsTheHostsTimeUntilTheViewerTouchesIt)
{
    headless_advance_timer(12345);
    EXPECT_EQ(pc_time_now(), 12345);
    EXPECT_EQ(read_pc_timer(), 12345);
    headless_advance_timer(3 * timer_interrupt_counts);
    EXPECT_EQ(interrupts_seen, 3);
}

TEST_F(PcTime, RunsAtItsPaceFromWhereItWasSet)
{
    const struct {
        int divisor;
        std::int64_t fed, run;
    } cases[] = {{1, 8000, 8000}, {2, 8000, 4000}, {4, 8001, 2000}, {8, 8000, 1000}, {0, 8000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("1/" + std::to_string(c.divisor));
        pc_time_set_pace(c.divisor);
        const std::int64_t before = pc_time_now();
        headless_advance_timer(c.fed);
        EXPECT_EQ(pc_time_now() - before, c.run);
        pc_time_set(500000);
        EXPECT_EQ(pc_time_now(), 500000);
        headless_advance_timer(c.fed);
        EXPECT_EQ(read_pc_timer(), 500000 + c.run) << "the PC timer reads PC time";
        pc_time_set(100);  // back, as a restart goes
        EXPECT_EQ(pc_time_now(), 100);
    }
}

// Sixteen of the host's periods give one interrupt for every period of PC
// time run; jumps neither add one nor take one away.
TEST_F(PcTime, TheTimerInterruptFollowsTheTimeRun)
{
    const struct {
        int divisor;
        int interrupts;
    } cases[] = {{1, 16}, {2, 8}, {4, 4}, {8, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("1/" + std::to_string(c.divisor));
        pc_time_set_pace(c.divisor);
        interrupts_seen = 0;
        for (int period = 0; period < 16; ++period) {
            headless_advance_timer(timer_interrupt_counts);
            pc_time_set(period % 2 == 0 ? 40 * timer_interrupt_counts : 3);
        }
        EXPECT_EQ(interrupts_seen, c.interrupts);
    }
}

}  // namespace
