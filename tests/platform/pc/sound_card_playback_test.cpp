// What the card plays, period by period, as the host's audio thread takes
// it: the buffer at PC time's pace, the tape after a jump, and a 5 ms fade
// from what would have followed into what is heard now at every change.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "platform/pc/pc_time.h"
#include "platform/pc/sound_card_buffer.h"
#include "platform/pc/sound_card_playback.h"
#include "platform/pc_timer.h"
#include "platform/show_machine.h"

namespace {

constexpr int frequency = 44100;
constexpr int fade = frequency * card_fade_ms / 1000;
constexpr int period = 1024;
using Samples = std::vector<std::int16_t>;

// The live player's sound and the tape: ramps that never meet.
std::int16_t live_sample(std::int64_t i)
{
    return static_cast<std::int16_t>(i % 20000);
}
std::int16_t tape_sample(std::int64_t i)
{
    return static_cast<std::int16_t>(-1 - i % 20000);
}

constexpr std::int64_t tape_frames = 200000;
std::int16_t tape[tape_frames * 2];
std::int64_t tape_ready = tape_frames;

ShowMachine fake_machine()
{
    ShowMachine m{};
    m.mix_frequency = frequency;
    m.tape_samples = [](const std::int16_t** samples) {
        *samples = tape;
        return tape_ready;
    };
    return m;
}
const ShowMachine machine = fake_machine();

class CardPlayback : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_headless();
        headless_restart_timer();
        read_pc_timer();
        register_show_machine(&machine);
        for (std::int64_t i = 0; i < tape_frames * 2; ++i) tape[i] = tape_sample(i);
        tape_ready = tape_frames;
        sound_buffer_reset(sound_buffer_max_bytes);
        for (SoundRun run = sound_buffer_next_run(); run.count > 0; run = sound_buffer_next_run()) {
            auto* samples = reinterpret_cast<std::int16_t*>(run.bytes);
            for (int i = 0; i < run.count / 2; ++i) samples[i] = live_sample(live_written + i);
            live_written += run.count / 2;
            sound_buffer_commit(run.count);
        }
    }
    void TearDown() override
    {
        register_show_machine(nullptr);
        headless_restart_timer();
    }
    Samples play(int frames = period)
    {
        Samples out(static_cast<std::size_t>(frames) * 2);
        sound_card_play(reinterpret_cast<std::uint8_t*>(out.data()), frames * 4);
        return out;
    }
    int drained_since(int free_before) { return (sound_buffer_free_bytes() - free_before) / 4; }
    std::int64_t live_written = 0;
};

// Sample frame f of a period that fades from `from` into `to` (both given
// as functions of the sample index i = f * 2 + channel).
template <typename From, typename To>
int faded(int i, From from, To to)
{
    const int f = i / 2;
    return f < fade ? (from(i) * (fade - f) + to(i) * f) / fade : to(i);
}

TEST_F(CardPlayback, UntouchedIsTheBufferAsTheDeviceTakesIt)
{
    const int free_before = sound_buffer_free_bytes();
    const Samples heard = play();
    EXPECT_EQ(drained_since(free_before), period);
    for (int i = 0; i < period * 2; ++i) ASSERT_EQ(heard[i], live_sample(i)) << i;
}

// A pause fades out what would have come next and leaves it in the buffer;
// the resume fades the same sound in again: nothing lost, no click.
TEST_F(CardPlayback, APauseFadesOutAndTheResumeGoesOnWithNothingLost)
{
    card_set_pace(1);
    play();
    card_set_pace(0);
    int free_before = sound_buffer_free_bytes();
    const Samples stopped = play();
    EXPECT_EQ(drained_since(free_before), 0);
    for (int i = 0; i < period * 2; ++i)
        ASSERT_EQ(stopped[i],
                  faded(
                      i, [](int j) { return live_sample(period * 2 + j); }, [](int) { return 0; }))
            << i;
    EXPECT_EQ(play(), Samples(period * 2, 0)) << "still paused";
    card_set_pace(1);
    free_before = sound_buffer_free_bytes();
    const Samples resumed = play();
    EXPECT_EQ(drained_since(free_before), period);
    for (int i = 0; i < period * 2; ++i)
        ASSERT_EQ(resumed[i],
                  faded(
                      i, [](int) { return 0; }, [](int j) { return live_sample(period * 2 + j); }))
            << i;
}

// Slow motion drains the buffer at the slowed rate, heard as silence.
TEST_F(CardPlayback, SlowMotionDrainsAtItsRateMuted)
{
    for (const int divisor : {2, 4, 8}) {
        SCOPED_TRACE("1/" + std::to_string(divisor));
        card_set_pace(divisor);
        play();  // the fade out
        const int free_before = sound_buffer_free_bytes();
        for (int k = 0; k < divisor; ++k) EXPECT_EQ(play(), Samples(period * 2, 0));
        EXPECT_EQ(drained_since(free_before), period);
    }
}

// After a jump the tape is heard from its sample, moved on by the PC time
// run since it was asked for, while the buffer drains unheard; a second
// jump fades from where the tape was into where it goes; what the reference
// run has not mixed yet is silence.
TEST_F(CardPlayback, AfterAJumpTheTapeFromItsSampleAndTheBufferDrainsUnheard)
{
    pc_time_set_pace(1);
    card_play_tape(5000, pc_time_now());
    headless_advance_timer(pc_timer_hz / 10);  // a tenth of a second before the device's next period
    const std::int64_t from = 5000 + frequency / 10;
    int free_before = sound_buffer_free_bytes();
    Samples heard = play();
    EXPECT_EQ(drained_since(free_before), period);
    for (int i = 0; i < period * 2; ++i)
        ASSERT_EQ(heard[i], faded(
                                i, [](int j) { return live_sample(j); },
                                [&](int j) { return tape_sample(from * 2 + j); }))
            << i;
    heard = play();
    for (int i = 0; i < period * 2; ++i) ASSERT_EQ(heard[i], tape_sample((from + period) * 2 + i)) << i;

    card_play_tape(90000, pc_time_now());
    heard = play();
    for (int i = 0; i < period * 2; ++i)
        ASSERT_EQ(heard[i], faded(
                                i, [&](int j) { return tape_sample((from + 2 * period) * 2 + j); },
                                [](int j) { return tape_sample(90000 * 2 + j); }))
            << i;
    tape_ready = 90000 + period + period / 2;
    heard = play();
    for (int i = 0; i < period * 2; ++i)
        ASSERT_EQ(heard[i], i < period ? tape_sample((90000 + period) * 2 + i) : 0) << i;
}

TEST_F(CardPlayback, TheTapeIsHeardOnlyAtTheFrequencyItWasMixedAt)
{
    card_set_frequency(48000);
    card_play_tape(5000, pc_time_now());
    play();
    const Samples heard = play();
    for (int i = 0; i < period * 2; ++i) ASSERT_EQ(heard[i], live_sample(period * 2 + i)) << i;
}

}  // namespace
