#pragma once
// Marks along the way to the first frame and out of the process, for finding where a start's
// time goes: with HOMESTAY_TRACE_START set, each mark prints
// "trace <monotonic s> <what> [cpu <ms> ms]" to stderr (the same clock bench_window reads; the
// CPU time the marking thread has used so far, so waiting shows apart from working). Unset, a
// mark costs one load and a branch.
namespace engine {

class StartTrace {
public:
    static void Mark(const char* what);
};

} // namespace engine
