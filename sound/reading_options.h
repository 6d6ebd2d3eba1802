#pragma once
// The option dialog's reading rows: text speed, auto-advance, skipping of read lines and text
// size, each a row of choice buttons whose chosen one stands in the rose face. They change the
// story engine's ReadingControls (which stores them); the looks follow the settings every
// frame the dialog is open, so a change made on the text panel's buttons shows here too.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class SceneObject;
} // namespace engine

class ReadingOptions : public engine::Component {
public:
    struct Choice {
        engine::Button* button = nullptr;
        int row = 0;     // 0 speed, 1 auto, 2 skip, 3 size
        int value = 0;   // TextSpeed, 0/1, 0/1, percent
    };
    std::vector<Choice> choices;

    void Update() override;
    // The row's current value in the story's settings (speed as its number, on/off as 1/0).
    static int Current(int row);
    static void Choose(int row, int value);
};

// Four rows of choices inside the option dialog's panel from y down, rowPitch apart.
ReadingOptions* BuildReadingOptionRows(engine::SceneObject* panel, float y, float rowPitch);
