// The helpers wait for a job by spinning a little (the frame's jobs follow
// one another closely), then sleep on the job word. A job's parts are
// claimed from one 64-bit word: its upper half names the job, then 16 bits
// give its number of parts and 16 count the parts handed out. A claim
// succeeds only while the word names the job and has parts left, so the
// job cannot have ended, nor the next one been described, before a helper
// that read the description runs the part. The caller claims parts too, so
// a job never waits for a helper that is slow to wake, and helpers that
// never come (no threads, or after a fork) only cost their share of the
// speed.
#include "fx/worker_pool.h"

#include <atomic>
#include <cstdint>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BRONDAVO_HAS_THREADS 0
#else
#define BRONDAVO_HAS_THREADS 1
#include <emmintrin.h>

#include <chrono>
#include <thread>
#endif

namespace {

constexpr int most_helpers = 3;

std::atomic<JobPart> job_part{nullptr};
std::atomic<const void*> job_description{nullptr};
std::atomic<std::uint64_t> claims{0};
constexpr int most_parts = 0xFFFF;
std::atomic<int> parts_done{0};
std::uint32_t last_job = 0;  // the caller's own count

int helpers_available()
{
#if BRONDAVO_HAS_THREADS
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > most_helpers ? most_helpers : cores > 1 ? cores - 1 : 0;
#else
    return 0;
#endif
}

std::atomic<int> helper_limit{helpers_available()};

std::uint64_t job_word(std::uint32_t job, int parts)
{
    return static_cast<std::uint64_t>(job) << 32 | static_cast<std::uint64_t>(parts) << 16;
}

// Part k of job, if one is left: the word still names job and has parts to hand out.
bool claim(std::uint32_t job, int& k)
{
    std::uint64_t word = claims.load(std::memory_order_acquire);
    while (static_cast<std::uint32_t>(word >> 32) == job && (word & 0xFFFFu) < ((word >> 16) & 0xFFFFu)) {
        if (claims.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel)) {
            k = static_cast<int>(word & 0xFFFFu);
            return true;
        }
    }
    return false;
}

void run_claimed_parts(std::uint32_t job, JobPart part, const void* description)
{
    int k = 0;
    while (claim(job, k)) {
        part(description, k);
        parts_done.fetch_add(1, std::memory_order_release);
    }
}

#if BRONDAVO_HAS_THREADS

// Long enough to see the next job of the same frame, short beside a frame.
constexpr std::chrono::microseconds spin_time{50};

[[noreturn]] void help(int helper)
{
    std::uint32_t seen = 0;
    for (;;) {
        std::uint64_t word = claims.load(std::memory_order_acquire);
        auto sleep_at = std::chrono::steady_clock::now() + spin_time;
        for (unsigned spins = 1; static_cast<std::uint32_t>(word >> 32) == seen; ++spins) {
            _mm_pause();
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > sleep_at) {
                claims.wait(word, std::memory_order_acquire);
                sleep_at = std::chrono::steady_clock::now() + spin_time;
            }
            word = claims.load(std::memory_order_acquire);
        }
        seen = static_cast<std::uint32_t>(word >> 32);
        if (helper >= helper_limit.load(std::memory_order_relaxed)) continue;
        run_claimed_parts(seen, job_part.load(std::memory_order_acquire),
                          job_description.load(std::memory_order_acquire));
    }
}

int start_helpers()
{
    const int count = helpers_available();
    for (int h = 0; h < count; ++h) std::thread(help, h).detach();
    return count;
}

#endif

}  // namespace

void run_parts(JobPart part, const void* job, int parts)
{
    if (parts > 1 && parts <= most_parts && helper_limit.load(std::memory_order_relaxed) > 0) {
#if BRONDAVO_HAS_THREADS
        static const int started = start_helpers();
        (void)started;
        job_part.store(part, std::memory_order_relaxed);
        job_description.store(job, std::memory_order_relaxed);
        parts_done.store(0, std::memory_order_relaxed);
        const std::uint32_t id = ++last_job;
        claims.store(job_word(id, parts), std::memory_order_release);
        claims.notify_all();
        run_claimed_parts(id, part, job);
        while (parts_done.load(std::memory_order_acquire) < parts) _mm_pause();
        return;
#endif
    }
    for (int k = 0; k < parts; ++k) part(job, k);
}

void limit_worker_threads(int count)
{
    helper_limit.store(count < 0 ? 0 : count, std::memory_order_relaxed);
}

int worker_threads_available()
{
    return helpers_available();
}
