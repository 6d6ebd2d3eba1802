#pragma once
// The one game clock, sampled once a frame. In play it follows real time; the headless
// harness steps it by exactly 1/60 s a frame, so scripted runs are deterministic. Each
// running game (its Context) has a clock of its own.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time since start, as sampled at the start of this frame.
    static double Now();
    // Seconds between the previous frame and this one.
    static float Delta();
    // Frames begun since start; the first frame is 1.
    static uint64_t Frame();
    // Running time of the application in seconds (same clock as Now()).
    static double RealtimeSinceStartup() { return Now(); }

    // Called by the frame loop only.
    static void BeginFrame(double newNow);
    static void Reset();

private:
    struct Clock;   // a part of the current Context
    static Clock& C();
};

} // namespace engine
