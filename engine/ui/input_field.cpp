/*
 * Applies each frame's typed text, composition and edit keys to a TextEdit, then mirrors the
 * result on a label, a placeholder and a caret image. Focus is asked of the EventSystem, and
 * OnFocus and OnBlur switch the `focused` flag that Update, ShowText and the caret's blinking
 * depend on. ShowText carries the edit state to the label and ends in PlaceCaret, which reads the
 * label's rebuilt glyph quads, so the text has to be set before the caret is placed. The marker
 * component lives on the label's object and works during the label's mesh rebuild.
 */
#include "engine/ui/input_field.h"

#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/render/font.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {

// Colours the composition's glyphs and draws a line under them, on the field's text label.
class CompositionMarker : public Component, public MeshModifier {
public:
    size_t begin = 0, count = 0;   // codepoints of the label's text
    Color color;

    void ModifyMesh(std::vector<Vertex>& quads) override
    {
        size_t n = quads.size() / 6;
        // Also guards the read of the first composed quad below: a range starting past the last
        // quad has nothing to mark.
        if (count == 0 || begin >= n) return;
        size_t end = std::min(n, begin + count);
        float left = quads[6 * begin].position.x, right = left, bottom = 0;
        for (size_t k = begin; k < end; ++k) {
            for (size_t v = 0; v < 6; ++v) {
                Vertex& q = quads[6 * k + v];
                // Only the RGB changes. Each glyph keeps its own alpha, while the underline takes
                // the alpha of `color`.
                q.color = {color.r, color.g, color.b, q.color.a};
                right = std::max(right, q.position.x);
                bottom = std::max(bottom, q.position.y);
            }
        }
        Vertex line[6];
        DrawList::QuadVertices({left, bottom + 2, right - left, 2}, {}, color, line);
        // The line goes at the end so that codepoint k stays at vertices 6k to 6k+5.
        quads.insert(quads.end(), line, line + 6);
    }
};

void InputField::Awake()
{
    Selectable::Awake();
    // Without a label the marker and caret stay null, which the methods using them check for.
    if (!textComponent) return;
    textComponent->richText = false;
    marker = textComponent->Object().AddComponent<CompositionMarker>();
    Scene::BuildScope build(GetScene());
    SceneObject* c = GetScene().CreateObject("Caret", &textComponent->Object());
    c->SetActive(false);
    caret = c->AddComponent<Image>();
    // Keeps the caret from taking presses meant for the field.
    caret->raycastTarget = false;
    ShowText();
}

// characterLimit is a public field that may change at any time, so it is copied into the edit
// before text is set or typed. Zero and negative values both become 0.
void InputField::ApplyLimit()
{
    size_t limit = characterLimit > 0 ? size_t(characterLimit) : 0;
    if (edit.CharacterLimit() != limit) edit.SetCharacterLimit(limit);
}

void InputField::SetTextWithoutNotify(const std::string& text)
{
    ApplyLimit();
    edit.SetText(text);
    ShowText();
}

void InputField::SetText(const std::string& text)
{
    // A copy, because Text() returns a reference to the string about to change. Comparing the
    // edit's text, not the argument, means listeners hear only of a real change.
    std::string before = edit.Text();
    SetTextWithoutNotify(text);
    if (edit.Text() != before) onValueChanged.Invoke(edit.Text());
}

void InputField::ActivateInputField()
{
    if (IsActive() && IsInteractable()) Events().SetFocus(this);
}

void InputField::DeactivateInputField()
{
    // Without this check, a field that is not being edited would take the focus from another
    // widget.
    if (focused) Events().SetFocus(nullptr);
}

void InputField::OnFocus()
{
    // Set before the calls below: RestartBlink starts nothing while this is false, and ShowText
    // would leave out the composition.
    focused = true;
    Input::RequestTextInput(true, Object().Transform().WorldRect());
    RestartBlink();
    ShowText();
}

void InputField::OnBlur()
{
    // A repeated call must not report the end of the same edit twice.
    if (!focused) return;
    focused = false;
    Input::RequestTextInput(false);
    // An unfinished composition is dropped, so it is not part of the text given to onEndEdit.
    edit.SetComposition("");
    // The blink loop stops before the caret is hidden, or it could switch the caret on again.
    StopAllTasks();
    if (caret) caret->Object().SetActive(false);
    ShowText();
    // A field being destroyed (its screen closing, the scene going away) reports nothing:
    // the listeners' owners may be going with it.
    if (!Object().Destroyed()) onEndEdit.Invoke(edit.Text());
}

void InputField::OnDisable()
{
    Selectable::OnDisable();   // takes focus away, which ends the edit
    // Covers the case where the base call did not lead to OnBlur.
    focused = false;
}

void InputField::Update()
{
    if (!focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    ApplyLimit();
    // One comparison after all input decides what to report. A letter typed at the end and removed
    // by Backspace in the same frame leaves the text equal, so no event is sent.
    std::string before = edit.Text();
    size_t cursorBefore = edit.Cursor();
    std::string compositionBefore = edit.Composition();

    // Committed text goes in before the new composition, and the edit keys then act on the result.
    edit.Insert(Input::TextTyped());
    edit.SetComposition(Input::Composition());
    if (Input::EditKeyDown(EditKey::Backspace)) edit.Backspace();
    if (Input::EditKeyDown(EditKey::Delete)) edit.Delete();
    if (Input::EditKeyDown(EditKey::Left)) edit.Left();
    if (Input::EditKeyDown(EditKey::Right)) edit.Right();
    if (Input::EditKeyDown(EditKey::Home)) edit.Home();
    if (Input::EditKeyDown(EditKey::End)) edit.End();

    bool changed = edit.Text() != before;
    if (changed || edit.Cursor() != cursorBefore || edit.Composition() != compositionBefore) {
        ShowText();
        RestartBlink();   // solid while typing
    }
    // Called after ShowText, so a listener finds the label current, and before Enter ends the
    // edit.
    if (changed) onValueChanged.Invoke(edit.Text());
    if (Input::EditKeyDown(EditKey::Enter)) DeactivateInputField();
    else PlaceCaret();   // the label may have moved or been laid out again
}

void InputField::ShowText()
{
    std::string shown = focused ? edit.Displayed() : edit.Text();
    if (textComponent && textComponent->Text() != shown) textComponent->SetText(shown);
    if (marker) {
        size_t begin = focused ? edit.CursorIndex() : 0;
        size_t count = focused ? utf8::Count(edit.Composition()) : 0;
        // The label's mesh key holds the modifier's address, not its fields, so a change here
        // needs SetVerticesDirty to be seen.
        if (begin != marker->begin || count != marker->count || !(marker->color == compositionColor)) {
            marker->begin = begin;
            marker->count = count;
            marker->color = compositionColor;
            textComponent->SetVerticesDirty();
        }
    }
    // Tests the shown string, not Text(), so a first syllable still being composed already hides
    // the placeholder.
    if (placeholder && placeholder->Object().ActiveSelf() != shown.empty())
        placeholder->Object().SetActive(shown.empty());
    PlaceCaret();
}

void InputField::PlaceCaret()
{
    if (!caret || !textComponent) return;
    Rect area = textComponent->Object().Transform().WorldRect();
    float height = float(textComponent->fontSize) * 1.25f;
    TextAnchor a = textComponent->alignment;
    // Anchors count three columns to a row: value 5 gives column 2 and row 1, the right edge at
    // middle height.
    int column = int(a) % 3, row = int(a) / 3;
    float x = column == 0 ? area.x : column == 1 ? area.x + area.w / 2 : area.Right();
    float y = row == 0 ? area.y : row == 1 ? area.y + (area.h - height) / 2 : area.Bottom() - height;

    // The caret goes after the composition, at the pen of the codepoint there.
    size_t at = edit.CursorIndex() + (focused ? utf8::Count(edit.Composition()) : 0);
    const std::vector<Vertex>& quads = textComponent->GlyphQuads();
    const std::u32string& cps = textComponent->DisplayedCodepoints();
    FontFace* face = Fonts::Face(textComponent->fontSize, textComponent->bold);
    // Leaves out quads a modifier appended, such as the underline, and gives 0 when the label has
    // no font and so no quads.
    size_t n = std::min(cps.size(), quads.size() / 6);
    auto penX = [&](size_t k) {
        const Glyph& g = face->GetGlyph(cps[k]);
        // Recovers the pen by taking off the glyph's left bearing: a quad at 103 with box.x 3 has
        // its pen at 100. A glyph without a page already sits at its pen.
        return quads[6 * k].position.x - (g.page ? g.box.x : 0);
    };
    // Past the last glyph, the caret stands one advance after that glyph's pen. With no glyphs, x
    // keeps the anchor position from above.
    if (face && n > 0) x = at < n ? penX(at) : penX(n - 1) + face->Advance(cps[n - 1]);

    RectTransform& t = caret->Object().Transform();
    t.TopLeft(0, 0, caretWidth, height);
    t.SetWorldPosition({x - caretWidth / 2, y});
    caret->color = caretColor;
}

void InputField::RestartBlink()
{
    if (!caret) return;
    // Ends the old loop first, so that two loops never switch the same caret. The new one begins
    // with the caret on.
    StopAllTasks();
    if (focused && IsActive()) StartTask(Blink(caretBlinkSeconds));
}

// Has no exit of its own and runs until StopAllTasks. The period is fixed at the start, so a new
// caretBlinkSeconds counts from the next restart.
Task InputField::Blink(float halfPeriod)
{
    SceneObject& c = caret->Object();
    for (;;) {
        c.SetActive(true);
        co_await WaitSeconds(halfPeriod);
        c.SetActive(false);
        co_await WaitSeconds(halfPeriod);
    }
}

} // namespace engine
