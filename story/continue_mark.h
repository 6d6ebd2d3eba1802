#pragma once
// The "tap to continue" mark of a story text panel: a small ▼ after the last character of a
// finished line, blinking at the title prompt's pace, while the story waits for a touch.
// One on each text panel; the story scene's builder adds it with the mark label it moves.
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace engine {
class CanvasGroup;
class Label;
} // namespace engine

class ContinueMark : public engine::Component {
public:
    engine::Label* text = nullptr;    // the panel's line
    engine::Label* mark = nullptr;    // "▼", with a CanvasGroup on its object
    engine::CanvasGroup* group = nullptr;

    void Start() override;
    void Update() override;
    // The next blink sample while the mark is up (the prompt's 15 Hz grid), else nothing.
    double NextWake() const override;

    // True when a finished line waits for the touch that moves the story on.
    static bool Waiting(const engine::Label& line);

private:
    bool shown = false;
};
