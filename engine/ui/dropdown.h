#pragma once
// A drop-down choice over a list of option strings (Korean, Japanese, colour tags allowed):
// `Value()` is the chosen index, shown in captionText. A click opens the list; a click on a
// row chooses it and closes the list; a click anywhere else closes it and reaches nothing
// below (a full-canvas catcher takes it).
//
// The list is built when it opens and destroyed when it closes. It goes under the dropdown's
// top-level object (its screen), as the last children there, so it draws above the rest of
// the screen and fades and hides with it:
//   <screen>/Dropdown Blocker               catches clicks outside the list
//   <screen>/Dropdown List                  panel Image below the dropdown, or above it when
//   <screen>/Dropdown List/Item 2           there is no room below; one row a option: an
//   <screen>/Dropdown List/Item 2/Label     Image and a Button, the chosen row coloured
// Game code that changes `options` calls RefreshShownValue() (the caption is not watched).
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Label;

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Label* captionText = nullptr;
    // Called with the new index when the player (or SetValue) changes it.
    UiEvent<int> onValueChanged;

    // Looks of the open list.
    Color panelColor = Color::Hex(0xFFF8EE);   // paper
    std::string panelPicture;                   // empty: a flat panel in panelColor
    Color rowColor = Color::Hex(0xFFF8EE);
    Color chosenRowColor = Color::Hex(0x9ED8F0);   // sky
    Color textColor = Color::Hex(0x3B3340);        // ink
    float rowHeight = 64;
    int fontSize = 40;
    float listPadding = 8;     // around the rows, inside the panel
    float textInset = 24;      // text from a row's left edge

    int Value() const { return value; }
    // Clamped to the options; notifies when it changed, and updates the caption.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // Writes the chosen option into captionText.
    void RefreshShownValue();

    bool IsOpen() const { return list != nullptr; }
    void Show();
    void Hide();
    SceneObject* List() const { return list; }

    void Start() override;
    void OnDisable() override;

protected:
    void OnClick() override;

private:
    int Clamped(int index) const;
    void Set(int index, bool notify);
    void Pick(int index);

    int value = 0;
    SceneObject* list = nullptr;
    SceneObject* blocker = nullptr;
};

} // namespace engine
