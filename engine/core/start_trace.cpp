#include "engine/core/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {
// Process-wide on purpose: the environment is the process's, read once.
const bool kTracing = std::getenv("HOMESTAY_TRACE_START") != nullptr;
} // namespace

void StartTrace::Mark(const char* what)
{
    if (!kTracing) return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    timespec c;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
    std::fprintf(stderr, "trace %.6f %s [cpu %.2f ms]\n", double(t.tv_sec) + double(t.tv_nsec) * 1e-9, what,
                 (double(c.tv_sec) + double(c.tv_nsec) * 1e-9) * 1000);
}

} // namespace engine
