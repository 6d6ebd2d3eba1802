/*
 * Keeps the clock of the current Context: BeginFrame samples the time, and the getters return that
 * sample until the next BeginFrame or Reset.
 */
#include "engine/core/time.h"

#include "engine/core/context.h"

namespace engine {

struct Time::Clock {
    double now = 0;
    float delta = 0;
    uint64_t frame = 0;
};

Time::Clock& Time::C() { return Context::Current().Get<Clock>(); }

double Time::Now() { return C().now; }
float Time::Delta() { return C().delta; }
uint64_t Time::Frame() { return C().frame; }

void Time::BeginFrame(double newNow)
{
    Clock& c = C();
    // The first frame has no predecessor, so its delta is 0, not newNow.
    c.delta = c.frame == 0 ? 0.0f : float(newNow - c.now);
    if (c.delta < 0) c.delta = 0;
    c.now = newNow;
    ++c.frame;
}

void Time::Reset() { C() = Clock{}; }

} // namespace engine
