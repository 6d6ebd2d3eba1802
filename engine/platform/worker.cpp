#include "engine/platform/worker.h"

#include <SDL.h>

#include <cassert>
#include <chrono>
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
    // Registered with the game's first queue, on the main thread: SDL hands out event types
    // without a lock.
    MainQueue() { Worker::WakeEvent(); }
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

MainQueue& Main() { return Context::Current().Get<MainQueue>(); }

// Per thread, not per game: a job on a worker must never wait for the pool it runs on.
thread_local bool onWorker = false;

#if defined(HOMESTAY_NO_THREADS)
constexpr bool kThreadsByDefault = false;
#else
constexpr bool kThreadsByDefault = true;
#endif
// Process-wide on purpose: it is read when a pool is made, before any context of it exists.
bool threadsWanted = kThreadsByDefault;

// How long the main loop spends on queued jobs between two frames when there are no threads.
constexpr auto kMainLoopBudget = std::chrono::milliseconds(8);

// Threads start on the first job and stop when drained by WaitForBackgroundWork, or when the
// game's context ends. Each thread sees the context that owns the pool. Without threads the same
// queue is worked through by the main loop, between frames.
struct Pool {
    Context* owner = &Context::Current();
    MainQueue& main = Main();   // made first, so it outlives the pool: draining jobs post to it
    bool threaded = threadsWanted;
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
        if (!threaded) return;
        while (int(threads.size()) < kPoolSize) threads.emplace_back([this] { Loop(); });
    }

    // Main loop only, without threads: runs the oldest job; false when none was queued.
    bool RunOneHere()
    {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex);
            if (jobs.empty()) return false;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        bool wasOnWorker = onWorker;
        onWorker = true;
        RunGuarded(job, "background work");
        onWorker = wasOnWorker;
        return true;
    }

    void Loop()
    {
        onWorker = true;
        Context::BindThread(owner);
        std::unique_lock lock(mutex);
        for (;;) {
            workReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) {   // stopping, and nothing left to do
                lock.unlock();
                // SDL keeps this thread's error text for it (a file a job could not open): not
                // past the thread, which SDL did not make and so would not clean up after.
                SDL_TLSCleanup();
                return;
            }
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
        if (!threaded) {
            while (RunOneHere()) {}
            return;
        }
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

} // namespace

void Worker::Prepare() { ThePool(); }

void Worker::UseThreads(bool on) { threadsWanted = on; }

bool Worker::HasThreads() { return ThePool().threaded; }

void Worker::RunInBackground(std::function<void()> work)
{
    if (!work) return;
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        pool.jobs.push_back(std::move(work));
        if (!pool.stopping) pool.StartLocked();
    }
    pool.workReady.notify_one();
    if (!pool.threaded) WakeMainThread();   // the main loop is the one to run it
}

void Worker::PostToMainThread(std::function<void()> call)
{
    if (!call) return;
    MainQueue& queue = Main();
    {
        std::lock_guard lock(queue.mutex);
        queue.calls.push_back(std::move(call));
    }
    WakeMainThread();
}

uint32_t Worker::WakeEvent()
{
    static const uint32_t type = [] {
        Uint32 t = SDL_RegisterEvents(1);
        return t == Uint32(-1) ? 0u : t;
    }();
    return type;
}

void Worker::WakeMainThread()
{
    const Uint32 type = WakeEvent();
    // Not before SDL is up or after it went: pushing would only leave an error text behind.
    if (type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // A wake not yet taken is enough: the frame that takes it sees everything done before it.
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, type, type) > 0) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

size_t Worker::RunMainThreadQueue()
{
    MainQueue& queue = Main();
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(queue.mutex);
        calls.swap(queue.calls);
    }
    for (const auto& call : calls) RunGuarded(call, "main-thread call");
    return calls.size();
}

void Worker::RunQueuedJobs()
{
    Pool& pool = ThePool();
    if (pool.threaded) return;
    // Jobs queued while these run wait for the next frame once the budget is spent.
    auto until = std::chrono::steady_clock::now() + kMainLoopBudget;
    while (pool.RunOneHere() && std::chrono::steady_clock::now() < until) {}
    bool left;
    {
        std::lock_guard lock(pool.mutex);
        left = !pool.jobs.empty();
    }
    if (left) WakeMainThread();   // the next frame goes on with them, asleep or not
}

void Worker::WaitForBackgroundWork()
{
    assert(!onWorker && "WaitForBackgroundWork from a background job would wait for itself");
    ThePool().Drain();
}

} // namespace engine
