#pragma once
// A push button: pressed and released over the same button (EventSystem), it calls its
// onClick listeners. Press() does the same from code, with the same rules: only an active,
// interactable button clicks.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Clicks from code (scripts, tests). False, and nothing called, when hidden or not interactable.
    bool Press();

protected:
    void OnClick() override;
};

} // namespace engine
