/*
 * Fires the click listeners; from code, only when active and interactable.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::Press()
{
    if (!IsActive() || !IsInteractable()) return false;
    OnClick();
    return true;
}

void Button::OnClick() { onClick.Invoke(); }

} // namespace engine
