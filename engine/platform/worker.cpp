#include "engine/platform/worker.h"

#include <cassert>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define HOMESTAY_NO_THREADS 1
#endif

namespace engine {

namespace {

constexpr int kPoolSize = 2;

void RunGuarded(const std::function<void()>& work, const char* where)
{
    try {
        work();
    } catch (const std::exception& e) {
        Log::Line(std::string(where) + " threw: " + e.what());
    } catch (...) {
        Log::Line(std::string(where) + " threw an unknown exception");
    }
}

struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

MainQueue& Main() { return Context::Current().Get<MainQueue>(); }

#if !defined(HOMESTAY_NO_THREADS)
thread_local bool onWorker = false;

// Threads start on the first job and stop when drained by WaitForBackgroundWork, or when the
// game's context ends. Each thread sees the context that owns the pool.
struct Pool {
    Context* owner = &Context::Current();
    MainQueue& main = Main();   // made first, so it outlives the pool: draining jobs post to it
    std::mutex drainMutex;   // one drain at a time: two would join each other's threads
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    int running = 0;
    bool stopping = false;

    ~Pool() { Drain(); }

    void StartLocked()
    {
        while (int(threads.size()) < kPoolSize) threads.emplace_back([this] { Loop(); });
    }

    void Loop()
    {
        onWorker = true;
        Context::BindThread(owner);
        std::unique_lock lock(mutex);
        for (;;) {
            workReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;   // stopping, and nothing left to do
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            ++running;
            lock.unlock();
            RunGuarded(job, "background work");
            job = nullptr;   // captured state dies on the worker, before the job counts as done
            lock.lock();
            --running;
            if (jobs.empty() && running == 0) idle.notify_all();
        }
    }

    void Drain()
    {
        std::lock_guard drainLock(drainMutex);
        for (;;) {
            std::vector<std::thread> stopped;
            {
                std::unique_lock lock(mutex);
                idle.wait(lock, [this] { return jobs.empty() && running == 0; });
                stopping = true;
                stopped.swap(threads);
            }
            workReady.notify_all();
            for (std::thread& t : stopped) t.join();
            std::lock_guard lock(mutex);
            stopping = false;
            // A job queued from another thread while the workers were stopping starts them again.
            if (jobs.empty()) return;
            StartLocked();
        }
    }
};

Pool& ThePool() { return Context::Current().Get<Pool>(); }
#endif

} // namespace

void Worker::Prepare()
{
#if !defined(HOMESTAY_NO_THREADS)
    ThePool();
#endif
}

void Worker::RunInBackground(std::function<void()> work)
{
    if (!work) return;
#if defined(HOMESTAY_NO_THREADS)
    RunGuarded(work, "background work");
#else
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        pool.jobs.push_back(std::move(work));
        if (!pool.stopping) pool.StartLocked();
    }
    pool.workReady.notify_one();
#endif
}

void Worker::PostToMainThread(std::function<void()> call)
{
    if (!call) return;
    MainQueue& queue = Main();
    std::lock_guard lock(queue.mutex);
    queue.calls.push_back(std::move(call));
}

void Worker::RunMainThreadQueue()
{
    MainQueue& queue = Main();
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(queue.mutex);
        calls.swap(queue.calls);
    }
    for (const auto& call : calls) RunGuarded(call, "main-thread call");
}

void Worker::WaitForBackgroundWork()
{
#if !defined(HOMESTAY_NO_THREADS)
    assert(!onWorker && "WaitForBackgroundWork from a background job would wait for itself");
    ThePool().Drain();
#endif
}

} // namespace engine
