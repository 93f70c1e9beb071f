// Vector 8's get, set and chain services and the BIOS tick count, driven by
// the headless stand-in's timer, which runs IRQ 0 once per 65,536 counts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dos_extender.h"
#include "platform/headless.h"
#include "platform/pc_timer.h"

namespace {

std::uint32_t bios_ticks()
{
    std::uint32_t t = 0;
    // The BIOS keeps its 32-bit tick count at 0040:006C, which is linear address 0x46C.
    copy_from_conventional(0x46C, 4, &t);
    return t;
}

// Each entry is the tick count times 10 plus the handler's number, so one value tells who ran and
// when: the second handler at tick 123 leaves 1232.
std::vector<int> events;
void first_handler()
{
    events.push_back(static_cast<int>(bios_ticks()) * 10 + 1);
}
void second_handler()
{
    events.push_back(static_cast<int>(bios_ticks()) * 10 + 2);
}

bool same(InterruptVector a, InterruptVector b)
{
    return a.selector == b.selector && a.offset == b.offset;
}

class TimerInterrupt : public testing::Test {
protected:
    // events outlives each test and must be emptied. The vector is read only after the headless
    // platform is selected, so that found is that platform's own.
    void SetUp() override
    {
        platform_select_headless();
        events.clear();
        get_interrupt_vector(8, &found);
    }
    // Without this a handler chained by one test would still run in the next.
    void TearDown() override { set_interrupt_vector(8, found); }
    InterruptVector found{};
};

TEST_F(TimerInterrupt, BiosCountsOneTickPer65536Counts)
{
    const std::uint32_t before = bios_ticks();
    // Counts left until the next interrupt: with the timer at 100,000 it is 65536 - 34464 = 31072.
    // Exactly on a boundary it is a full 65536.
    const std::int64_t to_boundary = 65536 - headless_timer() % 65536;
    headless_advance_timer(to_boundary - 1);
    EXPECT_EQ(bios_ticks(), before);
    headless_advance_timer(1);
    EXPECT_EQ(bios_ticks(), before + 1);
    // From a boundary this crosses three more and stops one count short of the next.
    headless_advance_timer(3 * 65536 + 65535);
    EXPECT_EQ(bios_ticks(), before + 4);
    delay_milliseconds(100);  // 119,318 counts: one or two boundaries from here
    // The delay starts 65535 counts into a period, so (65535 + 119318) / 65536 = 2 more ticks are
    // due.
    EXPECT_EQ(bios_ticks(), before + 4 + (65535 + 119318) / 65536);
}

TEST_F(TimerInterrupt, ChainedHandlerRunsFirstThenThePreviousOne)
{
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), first_handler});
    const std::uint32_t t = bios_ticks();
    headless_advance_timer(65536);
    headless_advance_timer(65536);
    // Each run saw the count before the BIOS handler behind it raised it.
    EXPECT_EQ(events, (std::vector<int>{static_cast<int>(t) * 10 + 1, static_cast<int>(t + 1) * 10 + 1}));
    // Two ticks in two periods: chaining must neither lose the BIOS handler nor run it twice.
    EXPECT_EQ(bios_ticks(), t + 2);
}

TEST_F(TimerInterrupt, TwoChainsRunNewestFirst)
{
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), first_handler});
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), second_handler});
    const int t = static_cast<int>(bios_ticks());
    headless_advance_timer(65536);
    // Both entries hold the same t, since the BIOS handler that raises the count comes last in the
    // chain.
    EXPECT_EQ(events, (std::vector<int>{t * 10 + 2, t * 10 + 1}));
}

TEST_F(TimerInterrupt, SetPutsBackExactlyTheVectorFound)
{
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), first_handler});
    InterruptVector chained{};
    get_interrupt_vector(8, &chained);
    EXPECT_FALSE(same(chained, found));
    // Only the selector is compared with the handler's; the offset read back is not checked
    // against it.
    EXPECT_EQ(chained.selector, program_code_selector());
    set_interrupt_vector(8, found);
    InterruptVector back{};
    get_interrupt_vector(8, &back);
    EXPECT_TRUE(same(back, found));
    const std::uint32_t t = bios_ticks();
    headless_advance_timer(65536);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(bios_ticks(), t + 1);  // the BIOS's own handler still counts
}

TEST_F(TimerInterrupt, HookingAndUnhookingManyTimesKeepsWorking)
{
    // If any of the 100 hooks stayed behind, the single period below would record more than one
    // event.
    for (int i = 0; i < 100; ++i) {
        chain_interrupt_vector(8, InterruptVector{program_code_selector(), first_handler});
        set_interrupt_vector(8, found);
    }
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), first_handler});
    headless_advance_timer(65536);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TimerInterrupt, BadArgumentsChangeNothing)
{
    // Three refusals: a null handler to chain, a null vector to set, and vector 300, past the
    // processor's last, 255. Vector 8 must still read as it was found.
    chain_interrupt_vector(8, InterruptVector{program_code_selector(), nullptr});
    set_interrupt_vector(8, InterruptVector{0, nullptr});
    chain_interrupt_vector(300, InterruptVector{program_code_selector(), first_handler});
    InterruptVector v{};
    get_interrupt_vector(8, &v);
    EXPECT_TRUE(same(v, found));
}

}  // namespace
