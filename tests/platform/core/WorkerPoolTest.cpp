// The worker pool: every item of a job runs once, on a lane the pool has, and the caller gets
// control back only when all of them are done; job after job on the same threads.
#include "platform/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace rf {
namespace {

struct JobCase {
    const char* name;
    size_t lanes;
    size_t count;
    size_t chunk;
    friend std::ostream& operator<<(std::ostream& os, const JobCase& c) { return os << c.name; }
};

class PoolJob : public ::testing::TestWithParam<JobCase> {};

TEST_P(PoolJob, RunsEveryItemOnceOnALaneItHas) {
    const JobCase& c = GetParam();
    WorkerPool pool(c.lanes);
    // Three jobs in a row: the threads of the first serve the others.
    for (int job = 0; job < 3; ++job) {
        SCOPED_TRACE(job);
        std::vector<std::atomic<int>> runs(c.count);
        std::atomic<bool> badChunk{false};
        std::atomic<bool> badLane{false};
        auto work = [&](size_t begin, size_t end, size_t lane) {
            if (end <= begin || end - begin > std::max<size_t>(c.chunk, 1) || end > c.count)
                badChunk = true;
            if (lane >= pool.lanes()) badLane = true;
            for (size_t i = begin; i < end; ++i) runs[i].fetch_add(1);
        };
        pool.run(c.count, c.chunk, work);
        EXPECT_FALSE(badChunk);
        EXPECT_FALSE(badLane);
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Core, PoolJob,
    ::testing::Values(JobCase{"Empty", 4, 0, 8}, JobCase{"FewerItemsThanLanes", 4, 2, 1},
                      JobCase{"OneChunk", 4, 8, 8}, JobCase{"ChunksNotFillingTheLast", 3, 1001, 16},
                      JobCase{"ZeroChunkMeansOne", 2, 50, 0}, JobCase{"CallerAlone", 1, 500, 7},
                      JobCase{"ManyLanes", 16, 4000, 3}),
    [](const ::testing::TestParamInfo<JobCase>& p) { return std::string(p.param.name); });

// A lane's scratch is its own: no two chunks run on one lane at the same time. Lane 0 is the
// caller's thread, and with one lane everything runs there.
TEST(WorkerPool, ALaneRunsOneChunkAtATimeAndLaneZeroIsTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    WorkerPool pool(4);
    std::vector<std::atomic<int>> inside(pool.lanes());
    std::atomic<bool> overlapped{false};
    std::atomic<bool> misplaced{false};
    auto work = [&](size_t, size_t, size_t lane) {
        if (inside[lane].fetch_add(1) != 0) overlapped = true;
        if ((lane == 0) != (std::this_thread::get_id() == caller)) misplaced = true;
        std::this_thread::yield();
        inside[lane].fetch_sub(1);
    };
    pool.run(2000, 4, work);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(misplaced);

    WorkerPool alone(1);
    bool elsewhere = false;
    auto onCaller = [&](size_t, size_t, size_t lane) {
        elsewhere = elsewhere || lane != 0 || std::this_thread::get_id() != caller;
    };
    alone.run(100, 10, onCaller);
    EXPECT_FALSE(elsewhere);
}

TEST(WorkerPool, TheMachinesLanesAreAtLeastOneAndCapped) {
    EXPECT_GE(WorkerPool::machineLanes(), 1u);
    EXPECT_LE(WorkerPool::machineLanes(), WorkerPool::kMaxMachineLanes);
}

}  // namespace
}  // namespace rf
