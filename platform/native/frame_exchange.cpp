#include "platform/native/frame_exchange.h"

#include <atomic>

namespace {

FrameSlot slots[3];
// Index of the middle slot, with fresh_bit set while it holds a frame the
// display has not taken.
constexpr int fresh_bit = 4;
std::atomic<int> middle{1};
int filling = 0;  // the program's slot
int showing = 2;  // the display's slot
std::atomic<bool> wanted{true};
std::uint64_t next_serial = 1;

}  // namespace

FrameSlot* frame_to_fill()
{
    return &slots[filling];
}

void publish_frame()
{
    slots[filling].serial = next_serial++;
    filling = middle.exchange(filling | fresh_bit, std::memory_order_acq_rel) & ~fresh_bit;
    wanted.store(false, std::memory_order_relaxed);
}

bool frame_wanted()
{
    return wanted.load(std::memory_order_relaxed);
}

void want_frame()
{
    wanted.store(true, std::memory_order_relaxed);
}

const FrameSlot* take_newest_frame()
{
    if ((middle.load(std::memory_order_relaxed) & fresh_bit) == 0) return nullptr;
    showing = middle.exchange(showing, std::memory_order_acq_rel) & ~fresh_bit;
    return &slots[showing];
}
