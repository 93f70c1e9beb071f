#include "platform/pc/keyboard.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/pc/keyboard_bios.h"

namespace {

// Keys handed over and not yet taken: a ring of its own, so the hand-off
// never touches the BIOS's ring from another thread. Room for more keys than
// anybody types while the program stalls; only past that is a key dropped.
constexpr int pending_size = 65536;
std::mutex pending_lock;
std::condition_variable pending_arrived;
std::uint16_t pending[pending_size];
int pending_head = 0;
int pending_count = 0;
// Mirrors of pending_count and the close, so that the program's thread looks
// at the keyboard on every frame without taking the lock.
std::atomic<int> waiting{0};
std::atomic<bool> closed{false};
bool attention = false;  // under pending_lock

}  // namespace

void host_key_pressed(int pc_key)
{
    {
        const std::lock_guard<std::mutex> held(pending_lock);
        if (pending_count == pending_size) return;
        pending[(pending_head + pending_count) % pending_size] = static_cast<std::uint16_t>(pc_key);
        ++pending_count;
        waiting.store(pending_count, std::memory_order_release);
    }
    pending_arrived.notify_one();
}

void host_close_requested()
{
    {
        const std::lock_guard<std::mutex> held(pending_lock);
        closed.store(true, std::memory_order_release);
    }
    pending_arrived.notify_one();
}

void take_host_keys()
{
    if (waiting.load(std::memory_order_acquire) == 0) return;
    const std::lock_guard<std::mutex> held(pending_lock);
    if (closed.load(std::memory_order_relaxed)) pending_count = 0;
    for (; pending_count > 0; --pending_count) {
        if (!key_buffer_put(pending[pending_head])) break;
        pending_head = (pending_head + 1) % pending_size;
    }
    waiting.store(pending_count, std::memory_order_release);
}

void wait_for_host_key(int milliseconds)
{
    std::unique_lock<std::mutex> held(pending_lock);
    pending_arrived.wait_for(held, std::chrono::milliseconds(milliseconds), [] {
        return pending_count > 0 || attention || closed.load(std::memory_order_relaxed);
    });
    attention = false;
}

void host_attention()
{
    {
        const std::lock_guard<std::mutex> held(pending_lock);
        attention = true;
    }
    pending_arrived.notify_one();
}

bool host_close_was_requested()
{
    return closed.load(std::memory_order_acquire);
}

int host_keys_waiting()
{
    return waiting.load(std::memory_order_acquire);
}

void host_keys_forget()
{
    const std::lock_guard<std::mutex> held(pending_lock);
    pending_head = 0;
    pending_count = 0;
    attention = false;
    waiting.store(0, std::memory_order_release);
    closed.store(false, std::memory_order_release);
}
