// The helper threads run every part of every job exactly once, with that
// job's description, before run_parts returns.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "fx/worker_pool.h"

namespace {

constexpr int most_parts = 40;

struct CountedJob {
    int id;
    std::atomic<int> runs[most_parts];
    std::atomic<int> strangers;  // parts that saw another job's description
};

struct JobCall {
    CountedJob* job;
    int id;
};

void count_part(const void* description, int k)
{
    const JobCall& call = *static_cast<const JobCall*>(description);
    if (call.job->id != call.id) call.job->strangers.fetch_add(1);
    call.job->runs[k].fetch_add(1);
}

// Jobs of many sizes back to back, the way a frame's jobs follow one
// another: a helper still on one job must never run a part of the next.
TEST(WorkerPool, EveryPartOfEveryJobRunsOnce)
{
    constexpr int jobs = 4000;
    std::vector<CountedJob> done(jobs);
    const int sizes[] = {20, 8, 2, 33, 1, 8, 40, 3};
    for (int j = 0; j < jobs; ++j) {
        CountedJob& job = done[static_cast<std::size_t>(j)];
        job.id = j;
        const int parts = sizes[j % 8];
        const JobCall call{&job, j};
        run_parts(count_part, &call, parts);
        for (int k = 0; k < most_parts; ++k)
            ASSERT_EQ(job.runs[k].load(), k < parts ? 1 : 0) << "job " << j << " part " << k;
    }
    // Nothing came late either.
    for (int j = 0; j < jobs; ++j) {
        const CountedJob& job = done[static_cast<std::size_t>(j)];
        ASSERT_EQ(job.strangers.load(), 0) << j;
        for (int k = 0; k < most_parts; ++k) ASSERT_EQ(job.runs[k].load(), k < sizes[j % 8] ? 1 : 0) << j;
    }
}

TEST(WorkerPool, WithoutHelpersTheCallerRunsThePartsInOrder)
{
    limit_worker_threads(0);
    std::vector<int> order;
    const auto record = [](const void* list, int k) {
        static_cast<std::vector<int>*>(const_cast<void*>(list))->push_back(k);
    };
    run_parts(record, &order, 5);
    limit_worker_threads(worker_threads_available());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
