#pragma once
// The process's CPU clock for the frame benchmarks: what a frame costs in CPU, whatever the
// machine's other load does to wall time.
#include <time.h>

// Seconds of CPU used by this process (every thread) so far.
inline double CpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
