#pragma once
// A push button: pressed and released over the same button (EventSystem), it calls its
// onClick listeners. Press() does the same from code, with the same rules: only an active,
// interactable button clicks. Like every button of the game's look, it sinks 4 px while
// pressed (pressedOffset; 0 turns that off).
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    Button() { pressedOffset = 4; }

    // Clicks from code (scripts, tests). False, and nothing called, when hidden or not interactable.
    bool Press();

protected:
    void OnClick() override;
};

} // namespace engine
