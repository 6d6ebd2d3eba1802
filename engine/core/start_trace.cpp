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
    std::fprintf(stderr, "trace %.6f %s\n", double(t.tv_sec) + double(t.tv_nsec) * 1e-9, what);
}

} // namespace engine
