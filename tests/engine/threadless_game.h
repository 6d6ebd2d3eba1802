#pragma once
// A game context whose worker pool has no threads, the way a browser runs it: background jobs
// wait for the main loop's RunMainThreadQueue (or a WaitForBackgroundWork).
#include "engine/core/context.h"
#include "engine/platform/worker.h"

namespace testutil {

struct ThreadlessGame {
    ThreadlessGame() { engine::Worker::Prepare(); }
    ~ThreadlessGame() { engine::Worker::WaitForBackgroundWork(); }

    struct NoThreads {
        NoThreads() { engine::Worker::UseThreads(false); }
        ~NoThreads() { engine::Worker::UseThreads(true); }
    };
    NoThreads noThreads;   // before the context, so its pool is made without threads
    engine::Context context;
};

} // namespace testutil
