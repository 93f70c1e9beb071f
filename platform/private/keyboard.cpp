/*
 * Carries key codes from the host's threads to the program's thread through a locked ring, with a
 * condition variable to wake a waiting reader. take_host_keys empties it into the BIOS's ring;
 * waiting and asking leave the keys where they are.
 */
#include "platform/private/keyboard.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/private/key_codes.h"
#include "platform/private/keyboard_bios.h"

namespace {

// Keys handed over and not yet taken: a ring of its own, so the hand-off
// never touches the BIOS's ring from another thread.
constexpr int pending_size = 256;
std::mutex pending_lock;
std::condition_variable pending_arrived;
int pending[pending_size];
int pending_head = 0;
int pending_count = 0;
bool close_requested = false;

void hand_over(int code)
{
    {
        const std::lock_guard<std::mutex> held(pending_lock);
        if (pending_count == pending_size) return;  // more than the ring could ever take
        pending[(pending_head + pending_count) % pending_size] = code;
        ++pending_count;
    }
    pending_arrived.notify_one();
}

}  // namespace

void host_key_pressed(int pc_key)
{
    hand_over(pc_key);
}

void host_close_requested()
{
    {
        const std::lock_guard<std::mutex> held(pending_lock);
        // Set before the Escape goes in, so whoever takes that key finds the flag already up; it
        // stays up even if a full ring drops the key. hand_over takes the same lock, so this one
        // must be released first.
        close_requested = true;
    }
    hand_over(key::escape);
}

void take_host_keys()
{
    const std::lock_guard<std::mutex> held(pending_lock);
    for (; pending_count > 0; --pending_count) {
        key_buffer_put(pending[pending_head]);
        pending_head = (pending_head + 1) % pending_size;
    }
}

void wait_for_host_key(int milliseconds)
{
    std::unique_lock<std::mutex> held(pending_lock);
    // The test returns at once for a key handed over earlier and ignores a wake-up that brings
    // none.
    pending_arrived.wait_for(held, std::chrono::milliseconds(milliseconds), [] { return pending_count > 0; });
}

bool host_key_waiting()
{
    const std::lock_guard<std::mutex> held(pending_lock);
    return pending_count > 0;
}

bool host_close_was_requested()
{
    const std::lock_guard<std::mutex> held(pending_lock);
    return close_requested;
}
