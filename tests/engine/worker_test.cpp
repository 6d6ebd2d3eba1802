#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/worker.h"
#include "threadless_game.h"

using namespace engine;

namespace {

class WorkerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Worker::WaitForBackgroundWork();
        Worker::RunMainThreadQueue();
    }
};

TEST_F(WorkerTest, WorkRunsOffTheMainThreadAndWaitWaitsForIt)
{
    std::thread::id mainId = std::this_thread::get_id(), ranOn;
    bool done = false;
    Worker::RunInBackground([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ranOn = std::this_thread::get_id();
        done = true;
    });
    Worker::WaitForBackgroundWork();
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, mainId);
}

TEST_F(WorkerTest, ManyJobsFromManyThreadsAllRunIncludingJobsQueuedByJobs)
{
    std::atomic<int> count{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                Worker::RunInBackground([&count, i] {
                    ++count;
                    if (i % 10 == 0) Worker::RunInBackground([&count] { ++count; });
                });
        });
    for (std::thread& t : posters) t.join();
    Worker::WaitForBackgroundWork();
    // 1000 jobs and 100 queued by them, every one done before the wait returned.
    EXPECT_EQ(count, 1100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count, 1100);
}

TEST_F(WorkerTest, ResultsReachTheMainThreadOnlyThroughTheQueueInPostingOrder)
{
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> results;   // touched on the main thread only
    bool allOnMain = true;
    Worker::RunInBackground([&] {
        for (int i = 0; i < 100; ++i)
            Worker::PostToMainThread([&, i] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                results.push_back(i);
            });
    });
    Worker::WaitForBackgroundWork();
    EXPECT_TRUE(results.empty());
    Worker::RunMainThreadQueue();
    ASSERT_EQ(results.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(results[size_t(i)], i);
    EXPECT_TRUE(allOnMain);
}

TEST_F(WorkerTest, CallsPostedWhileTheQueueRunsWaitForTheNextFrame)
{
    int runs = 0;
    std::function<void()> again;
    again = [&] {
        ++runs;
        Worker::PostToMainThread(again);
    };
    Worker::PostToMainThread(again);
    Worker::RunMainThreadQueue();
    EXPECT_EQ(runs, 1);
    Worker::RunMainThreadQueue();
    EXPECT_EQ(runs, 2);
    // Drain the self-posting call so it does not outlive the test.
    again = [] {};
    Worker::RunMainThreadQueue();
}

TEST_F(WorkerTest, ThrowingWorkIsLoggedAndTheRestGoesOn)
{
    Log::Capture log;
    std::atomic<int> after{0};
    Worker::RunInBackground([] { throw std::runtime_error("picture decoder broke"); });
    Worker::RunInBackground([&] { ++after; });
    Worker::PostToMainThread([] { throw 42; });
    Worker::PostToMainThread([&] { ++after; });
    Worker::WaitForBackgroundWork();
    Worker::RunMainThreadQueue();
    EXPECT_EQ(after, 2);
    EXPECT_EQ(log.Count("background work threw: picture decoder broke"), 1u);
    EXPECT_EQ(log.Count("main-thread call threw an unknown exception"), 1u);
}

TEST_F(WorkerTest, WorkersStartAgainAfterAWait)
{
    std::atomic<int> count{0};
    for (int round = 0; round < 20; ++round) {
        Worker::RunInBackground([&] { ++count; });
        Worker::RunInBackground([&] { ++count; });
        Worker::WaitForBackgroundWork();
        EXPECT_EQ(count, 2 * (round + 1));
    }
    Worker::WaitForBackgroundWork();   // nothing queued: returns at once
}

TEST_F(WorkerTest, WaitFromSeveralThreadsAtOnceWhileWorkArrives)
{
    std::atomic<int> count{0};
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::thread feeder([&] {
        while (!stop) {
            Worker::RunInBackground([&] { ++count; });
            ++queued;
            std::this_thread::yield();
        }
    });
    // On a busy machine the feeder may not run before the waits: let it queue some work first.
    while (queued < 10) std::this_thread::yield();
    std::thread waiter([] {
        for (int i = 0; i < 50; ++i) Worker::WaitForBackgroundWork();
    });
    for (int i = 0; i < 50; ++i) Worker::WaitForBackgroundWork();
    waiter.join();
    stop = true;
    feeder.join();
    Worker::WaitForBackgroundWork();
    int settled = count;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(count, settled);   // nothing was left running after the last wait
    EXPECT_GT(settled, 0);
}

// ---- without threads (the browser) -------------------------------------------------------

TEST(WorkerWithoutThreads, JobsWaitForTheMainLoopAndRunThereInOrder)
{
    testutil::ThreadlessGame game;
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnMain = true;
    for (int i = 0; i < 5; ++i)
        Worker::RunInBackground([&, i] {
            allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            order.push_back(i);
            if (i == 0) Worker::PostToMainThread([&] { order.push_back(100); });
        });
    Worker::RunMainThreadQueue();   // a frame's start runs posted calls, not jobs
    EXPECT_TRUE(order.empty());     // queueing never runs a job inside the caller's frame
    Worker::RunQueuedJobs();        // the frame is drawn: now the jobs
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    Worker::RunMainThreadQueue();   // the result posted by a job comes at the next frame's start
    EXPECT_EQ(order.back(), 100);
    EXPECT_TRUE(allOnMain);
}

TEST(WorkerWithoutThreads, LongJobsSpreadOverFramesAndWaitRunsThemAll)
{
    testutil::ThreadlessGame game;
    int ran = 0;
    for (int i = 0; i < 10; ++i)
        Worker::RunInBackground([&] {
            ++ran;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    Worker::RunQueuedJobs();
    // Each job takes 5 ms and a frame gives them 8: at most two run before the frame goes on.
    EXPECT_GE(ran, 1);
    EXPECT_LE(ran, 2);
    Worker::RunInBackground([&] { Worker::RunInBackground([&] { ran += 100; }); });
    Worker::WaitForBackgroundWork();   // at exit: every job, and the ones they queue
    EXPECT_EQ(ran, 110);
}

TEST(WorkerWithoutThreads, AThrowingJobIsLoggedAndTheNextStillRuns)
{
    testutil::ThreadlessGame game;
    Log::Capture log;
    bool after = false;
    Worker::RunInBackground([] { throw std::runtime_error("bad picture"); });
    Worker::RunInBackground([&] { after = true; });
    Worker::WaitForBackgroundWork();
    EXPECT_TRUE(after);
    EXPECT_EQ(log.Count("background work threw: bad picture"), 1u);
}

} // namespace
