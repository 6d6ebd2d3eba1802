#pragma once
// The one game clock, sampled once a frame. In play it follows real time; the headless
// harness steps it by exactly 1/60 s a frame, so scripted runs are deterministic.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time since start, as sampled at the start of this frame.
    static double Now() { return now; }
    // Seconds between the previous frame and this one.
    static float Delta() { return delta; }
    // Frames begun since start; the first frame is 1.
    static uint64_t Frame() { return frame; }
    // Running time of the application in seconds (same clock as Now()).
    static double RealtimeSinceStartup() { return now; }

    // Called by the frame loop only.
    static void BeginFrame(double newNow);
    static void Reset();

private:
    static inline double now = 0;
    static inline float delta = 0;
    static inline uint64_t frame = 0;
};

} // namespace engine
