#include "engine/core/time.h"

namespace engine {

void Time::BeginFrame(double newNow)
{
    delta = frame == 0 ? 0.0f : float(newNow - now);
    if (delta < 0) delta = 0;
    now = newNow;
    ++frame;
}

void Time::Reset()
{
    now = 0;
    delta = 0;
    frame = 0;
}

} // namespace engine
