#pragma once
// How fast a line is typed and how long auto-advance lets it stand. Normal speed is one
// character a frame, as the story has always typed; the others are the player's choice.
#include <cstddef>

enum class TextSpeed : int { instant = 0, fast = 1, normal = 2, slow = 3 };

// Paces a typewriter: after each character it is told about, Next says how many frames to
// wait before the next one (0: the next one joins it in this frame).
class TypingPace {
public:
    // Speed may change between characters (Ctrl held down turns the rest of a line instant).
    int Next(TextSpeed speed);
    // Characters shown since the last wait: the caller waits one more frame before it calls
    // the line typed, so a line is never done in the frame its last character appears.
    bool Owed() const { return sinceWait > 0; }

private:
    int sinceWait = 0;
};

// Characters shown together in one frame, and frames each character stands alone.
constexpr int kFastCharactersPerFrame = 3;
constexpr int kSlowFramesPerCharacter = 2;

// Seconds a typed line stands before auto-advance moves on: a learner reads the Japanese and
// then the Korean, so the pause grows with the line's shown characters.
float AutoAdvanceSeconds(size_t shownCharacters);
constexpr float kAutoBaseSeconds = 1.5f;
constexpr float kAutoSecondsPerCharacter = 0.07f;
constexpr float kAutoMaxSeconds = 9.0f;
