#pragma once
// A one-line text field. A click focuses it: the platform is asked for text input
// (Input::RequestTextInput, which starts SDL text input and the IME over the field's
// rectangle), and each frame while focused the field applies this frame's committed text
// (Input::TextTyped), the IME's composition (Input::Composition) and the edit keys. A press
// anywhere else, Enter, or hiding the field ends the edit: text input stops and onEndEdit is
// called with the text.
//
// Shown in textComponent (rich text off, so typed "<" stays text): the text with the
// composition at the cursor, drawn in compositionColor and underlined, not yet part of
// Text(). The placeholder label is shown while nothing is typed. The caret is a thin Image
// child of the text label ("Caret"), blinking while focused. Korean typed through the IME
// arrives as composition updates (ㅎ, 하, 한) and then the committed syllable.
#include <string>

#include "engine/core/task.h"
#include "engine/ui/selectable.h"
#include "engine/text/text_edit.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Label;
class Image;
class CompositionMarker;

class InputField : public Selectable {
public:
    Label* textComponent = nullptr;
    Label* placeholder = nullptr;
    int characterLimit = 0;   // codepoints; 0 is no limit
    Color compositionColor = Color::Hex(0x8A8190);
    Color caretColor = Color::Hex(0x3B3340);
    float caretWidth = 3;
    float caretBlinkSeconds = 0.5f;   // on for this long, then off as long
    // Every change of the text, with the new text.
    UiEvent<const std::string&> onValueChanged;
    // The edit ended (focus lost, Enter), with the text.
    UiEvent<const std::string&> onEndEdit;

    const std::string& Text() const { return edit.Text(); }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool IsFocused() const { return focused; }
    // Focus from code, as a click does; Deactivate ends the edit.
    void ActivateInputField();
    void DeactivateInputField();
    // The editing state (cursor, composition), for tests and tools.
    const TextEdit& Editor() const { return edit; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

protected:
    bool WantsFocus() const override { return true; }
    void OnFocus() override;
    void OnBlur() override;

private:
    void ApplyLimit();
    void ShowText();
    void PlaceCaret();
    void RestartBlink();
    Task Blink(float halfPeriod);

    TextEdit edit;
    bool focused = false;
    Image* caret = nullptr;
    CompositionMarker* marker = nullptr;
};

} // namespace engine
