/*
 * Requests pass through a ring that drops its oldest entry when full, and the display's state sits
 * beside it under the same lock. viewer_queue_give fills the ring and raises an atomic flag, which
 * viewer_queue_take tests before it touches the lock. Requests are kept only between
 * viewer_queue_accept(true) and viewer_queue_accept(false). Each change to the display state
 * raises its serial, so a reader can compare serials instead of contents.
 */
#include "platform/pc/viewer_queue.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/pc/keyboard.h"

namespace {

// More than anybody gives between two frames; a drag's seeks are merged.
constexpr int inbox_size = 64;

std::mutex lock;
ViewerRequest inbox[inbox_size];
int inbox_head = 0;
int inbox_count = 0;
bool accepting = false;
OsdState state{};
// Mirrors for the program's thread, read without the lock on every frame.
std::atomic<bool> waiting{false};
std::atomic<int> refresh_hz{0};

// Call with the lock held: the serial is a plain field.
void changed()
{
    ++state.serial;
}

void copy_text(char (&to)[osd_text_bytes], const char* text)
{
    std::snprintf(to, sizeof to, "%s", text != nullptr ? text : "");
}

}  // namespace

void viewer_queue_give(ViewerRequest request)
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (!accepting) return;
        ++state.attention;
        changed();
        if (!request.seek && request.command == ViewerCommand::toggle_osd) {
            state.pinned = !state.pinned;
            return;
        }
        // With head 60 and 10 waiting, the newest sits at (60 + 9) % 64 = 5 and the next goes to
        // 6. Only the newest is merged, so a seek never jumps ahead of a command given before it.
        ViewerRequest* last = inbox_count > 0 ? &inbox[(inbox_head + inbox_count - 1) % inbox_size] : nullptr;
        if (request.seek && last != nullptr && last->seek) {
            *last = request;
        } else {
            if (inbox_count == inbox_size) {
                inbox_head = (inbox_head + 1) % inbox_size;
                --inbox_count;
            }
            inbox[(inbox_head + inbox_count) % inbox_size] = request;
            ++inbox_count;
        }
        waiting.store(true, std::memory_order_release);
    }
    // Called after the lock is released, so a thread it wakes need not wait for this one.
    host_attention();
}

void viewer_queue_message(const char* text)
{
    const std::lock_guard<std::mutex> held(lock);
    copy_text(state.message, text);
    ++state.message_serial;
    changed();
}

void viewer_queue_refresh(int hz)
{
    refresh_hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
}

int viewer_queue_refresh_hz()
{
    return refresh_hz.load(std::memory_order_relaxed);
}

OsdState viewer_queue_osd()
{
    const std::lock_guard<std::mutex> held(lock);
    return state;
}

void viewer_queue_accept(bool on)
{
    const std::lock_guard<std::mutex> held(lock);
    accepting = on;
    if (!on) {
        inbox_count = 0;
        waiting.store(false, std::memory_order_release);
    }
    if (state.running != on) {
        state.running = on;
        changed();
    }
}

bool viewer_queue_take(ViewerRequest* request)
{
    if (!waiting.load(std::memory_order_acquire)) return false;
    const std::lock_guard<std::mutex> held(lock);
    // The flag was read without the lock, and viewer_queue_accept(false) may have emptied the ring
    // since.
    if (inbox_count == 0) return false;
    *request = inbox[inbox_head];
    inbox_head = (inbox_head + 1) % inbox_size;
    --inbox_count;
    waiting.store(inbox_count > 0, std::memory_order_release);
    return true;
}

void viewer_queue_show(const OsdState& show)
{
    const std::lock_guard<std::mutex> held(lock);
    OsdState next = show;
    // The caller's values for these fields are ignored, or a show built from an older state would
    // undo a message or toggle given meanwhile.
    next.serial = state.serial + 1;
    next.attention = state.attention;
    next.pinned = state.pinned;
    next.running = state.running;
    next.message_serial = state.message_serial;
    copy_text(next.message, state.message);
    state = next;
}

void viewer_queue_forget()
{
    const std::lock_guard<std::mutex> held(lock);
    inbox_head = inbox_count = 0;
    accepting = false;
    waiting.store(false, std::memory_order_release);
    // The serial goes on rising across the reset, so a reader holding an old one still sees a
    // change.
    const std::uint64_t serial = state.serial;
    state = OsdState{};
    state.serial = serial + 1;
}
