#pragma once
// Work off the main thread: decoding pictures, rasterising SVG, reading big files, so a frame
// never waits for them. A small pool of worker threads starts RunInBackground jobs in the order
// given (two run at a time at most); results come back to the game through PostToMainThread, whose
// calls the frame loop runs once a frame with RunMainThreadQueue; a post wakes a loop that sleeps
// waiting for events, so a result never waits for a timer. Everything here may be called
// from any thread. Where the platform has no threads (a web build without pthreads) the same
// queue is worked through on the main loop: RunQueuedJobs, after a frame is drawn, runs queued
// jobs for a few milliseconds, and WaitForBackgroundWork runs all of them.
//
// The pool and the queue belong to the current Context: a game's jobs end with its context.
// A job that throws is logged and dropped: no exception leaves a worker or the queue.
#include <cstdint>
#include <functional>

namespace engine {

class Worker {
public:
    static void RunInBackground(std::function<void()> work);
    // Makes this game's pool now (no thread yet): a part of the context that queues jobs calls
    // it first, so the pool outlives it and its jobs can be waited for when it ends.
    static void Prepare();
    // Whether pools made from now on use threads (the platform's default: yes, except in a
    // browser). Tests turn them off to run the browser's way on the desktop.
    static void UseThreads(bool on);
    // Whether this game's jobs run on threads of their own (else on the main loop, between frames).
    static bool HasThreads();
    // Queues `call` for the main thread's next RunMainThreadQueue, and wakes the loop.
    static void PostToMainThread(std::function<void()> call);
    // Wakes the frame loop if it sleeps in its event wait: the next frame comes at once. One wake
    // still waiting to be taken covers the next ones. Does nothing before SDL's events are up.
    static void WakeMainThread();
    // The SDL event type a wake arrives as (0 if SDL had none left to give).
    static uint32_t WakeEvent();
    // For the frame loop: runs the calls queued so far, in order. Calls posted while it runs
    // wait for the next frame, so a call that posts itself cannot stall the frame.
    // How many calls ran.
    static size_t RunMainThreadQueue();
    // For the frame loop, after the frame is drawn: without threads, runs queued background
    // jobs for a few milliseconds (at least one); with threads, nothing. Jobs queued or left
    // over wake the loop, as a post does.
    static void RunQueuedJobs();
    // Waits until no background work is queued or running (jobs queued by jobs included), then
    // stops the worker threads; the next RunInBackground starts them again. Called at shutdown
    // and by tests. Not from a background job (it would wait for itself).
    static void WaitForBackgroundWork();
};

} // namespace engine
