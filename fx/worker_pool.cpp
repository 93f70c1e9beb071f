// The helpers wait for a job by spinning a little (the frame's jobs follow
// one another closely), then sleep on the job word. A job's parts are
// claimed from one 64-bit word: its upper half names the job, then 6 bits
// give its number of parts and 26 mark the parts taken. A claim succeeds
// only while the word names the job and has parts left, so the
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
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <thread>
#endif

namespace {

constexpr int most_helpers = 5;

std::atomic<JobPart> job_part{nullptr};
std::atomic<const void*> job_description{nullptr};
std::atomic<std::uint64_t> claims{0};
constexpr int most_parts = 26;
constexpr std::uint64_t taken_bits = (std::uint64_t{1} << most_parts) - 1;
std::atomic<int> parts_done{0};
std::uint32_t last_job = 0;  // the caller's own count

int count_helpers()
{
#if BRONDAVO_HAS_THREADS
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > most_helpers ? most_helpers : cores > 1 ? cores - 1 : 0;
#else
    return 0;
#endif
}

const int helpers_available = count_helpers();
std::atomic<int> helper_limit{helpers_available};

std::uint64_t job_word(std::uint32_t job, int parts)
{
    return static_cast<std::uint64_t>(job) << 32 | static_cast<std::uint64_t>(parts) << most_parts;
}

// The parts that fall to seat (of seats) first: seat, seat + seats, ...
std::uint64_t own_parts(int seat, int seats)
{
    std::uint64_t bits = 0;
    for (int k = seat; k < most_parts; k += seats) bits |= std::uint64_t{1} << k;
    return bits;
}

// A part of job not yet taken, if one is left while the word still names
// job: one of its own first, so that from frame to frame the same rows fall
// to the same thread and stay in its cache, then any other.
bool claim(std::uint32_t job, std::uint64_t own, int& k)
{
    std::uint64_t word = claims.load(std::memory_order_acquire);
    while (static_cast<std::uint32_t>(word >> 32) == job) {
        const int parts = static_cast<int>((word >> most_parts) & 0x3F);
        const std::uint64_t free = ~word & taken_bits & ((std::uint64_t{1} << parts) - 1);
        if (free == 0) return false;
        const int pick = __builtin_ctzll((free & own) != 0 ? free & own : free);
        if (claims.compare_exchange_weak(word, word | std::uint64_t{1} << pick, std::memory_order_acq_rel)) {
            k = pick;
            return true;
        }
    }
    return false;
}

void run_claimed_parts(std::uint32_t job, int seat, JobPart part, const void* description)
{
    const int helpers = helper_limit.load(std::memory_order_relaxed);
    const std::uint64_t own =
        own_parts(seat, (helpers < helpers_available ? helpers : helpers_available) + 1);
    int k = 0;
    while (claim(job, own, k)) {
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
        run_claimed_parts(seen, helper + 1, job_part.load(std::memory_order_acquire),
                          job_description.load(std::memory_order_acquire));
    }
}

// The helpers take no signals: Ctrl+C and the like reach the program's
// thread, whose handlers put the terminal back.
int start_helpers()
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (int h = 0; h < helpers_available; ++h) std::thread(help, h).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return helpers_available;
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
        run_claimed_parts(id, 0, part, job);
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
    return helpers_available;
}
