/*
 * Works out typing waits in frames and the auto-advance pause in seconds.
 */
#include "story/text_speed.h"

#include <algorithm>

int TypingPace::Next(TextSpeed speed)
{
    ++sinceWait;
    int frames = 0;
    switch (speed) {
    case TextSpeed::instant: frames = 0; break;
    // From a fresh start three calls return 0, 0, 1, so characters come in threes.
    case TextSpeed::fast: frames = sinceWait >= kFastCharactersPerFrame ? 1 : 0; break;
    case TextSpeed::normal: frames = 1; break;
    case TextSpeed::slow: frames = kSlowFramesPerCharacter; break;
    }
    if (frames > 0) sinceWait = 0;
    return frames;
}

float AutoAdvanceSeconds(size_t shownCharacters)
{
    // The cap takes over from 108 characters.
    return std::min(kAutoMaxSeconds, kAutoBaseSeconds + kAutoSecondsPerCharacter * float(shownCharacters));
}
