/*
 * Drives an InputField with taps, committed text, IME compositions and edit keys, and checks the
 * stored text, the label, the caret and the events. FieldScene builds the field with its label and
 * placeholder, and records what onValueChanged and onEndEdit report. Input is fed first and a
 * frame then delivers it. A tap has to focus the field before typed text reaches it, while SetText
 * and ActivateInputField act at once, without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

struct FieldScene : UiScene {
    InputField* field;
    Label* text;
    Label* hint;
    int otherClicks = 0;
    std::vector<std::string> changes, ends;

    // The build scope stays open to the end of the constructor, so the label, placeholder and
    // listeners are in place before it closes. The listeners capture this, so a FieldScene must
    // not be copied or moved.
    FieldScene()
    {
        Scene::BuildScope build(scene);
        SceneObject* f = scene.CreateObject("Answer");
        f->Transform().TopLeft(200, 200, 800, 90);
        f->AddComponent<Image>();
        SceneObject* t = scene.CreateObject("Text", f);
        t->Transform().Stretch(20, 0, 20, 0);
        text = t->AddComponent<Label>();
        text->alignment = TextAnchor::MiddleLeft;
        text->wrap = false;
        SceneObject* p = scene.CreateObject("Placeholder", f);
        p->Transform().Stretch(20, 0, 20, 0);
        hint = p->AddComponent<Label>();
        hint->SetText("답을 입력하세요");
        field = f->AddComponent<InputField>();
        field->textComponent = text;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
        field->onEndEdit.AddListener([this](const std::string& v) { ends.push_back(v); });
        AddButton("Other", {200, 600, 300, 80}, &otherClicks);
    }
    // Feeding comes before the frame because Frame() ends with Input::BeginFrame(), which starts
    // the next input snapshot.
    void Type(const std::string& s) { Input::FeedText(s); Frame(); }
    void Compose(const std::string& s) { Input::FeedComposition(s); Frame(); }
    void Key(EditKey k) { Input::FeedEditKey(k); Frame(); }
    SceneObject* Caret() { return text->Object().FindPath("Caret"); }
};

} // namespace

TEST(InputField, ClickFocusesAndAsksForTextInput)
{
    ASSERT_TRUE(Fonts::Ready()) << Fonts::Problem();
    FieldScene s;
    s.Frame();
    EXPECT_TRUE(s.hint->Object().ActiveSelf());
    EXPECT_FALSE(Input::TextInputWanted());
    s.Tap({400, 240});
    EXPECT_TRUE(s.field->IsFocused());
    EXPECT_TRUE(Input::TextInputWanted());
    // The area is the whole field, not the text rectangle inset by 20 px on each side.
    EXPECT_EQ(Input::TextInputArea(), (Rect{200, 200, 800, 90}));
    ASSERT_NE(s.Caret(), nullptr);
    EXPECT_TRUE(s.Caret()->ActiveSelf());
}

TEST(InputField, TypedTextGoesInAndHidesThePlaceholder)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("はい、");
    s.Type("좋아요");
    EXPECT_EQ(s.field->Text(), "はい、좋아요");
    EXPECT_EQ(s.text->Text(), "はい、좋아요");
    EXPECT_FALSE(s.hint->Object().ActiveSelf());
    // Backspace removes one whole character, which here is three bytes of UTF-8.
    s.Key(EditKey::Backspace);
    EXPECT_EQ(s.field->Text(), "はい、좋아");
    EXPECT_EQ(s.changes, (std::vector<std::string>{"はい、", "はい、좋아요", "はい、좋아"}));
}

// A composition shows in the label only: Text() and onValueChanged stay as they were until the
// text is committed.
TEST(InputField, KoreanImeCompositionIsPreviewedThenCommitted)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("가");
    for (const char* step : {"ㅎ", "하", "한"}) {
        s.Compose(step);
        EXPECT_EQ(s.field->Text(), "가") << "a preview is not text yet";
        EXPECT_EQ(s.text->Text(), std::string("가") + step);
    }
    // The preview glyph is drawn in the composition colour, with an underline quad after the glyphs.
    const std::vector<Vertex>& quads = s.text->GlyphQuads();
    // Two glyphs and the underline, six vertices each: 0 to 5 are the committed glyph, 6 to 11 the
    // preview, 12 to 17 the underline. The assert also guards the indexing below.
    ASSERT_EQ(quads.size(), 3u * 6);
    EXPECT_EQ(quads[6].color.r, s.field->compositionColor.r);
    EXPECT_NE(quads[0].color.r, s.field->compositionColor.r);
    s.Type("한");   // committed: the composition ends with it
    EXPECT_EQ(s.field->Text(), "가한");
    EXPECT_EQ(s.text->Text(), "가한");
    EXPECT_EQ(s.text->GlyphQuads().size(), 2u * 6);
    EXPECT_EQ(s.changes, (std::vector<std::string>{"가", "가한"}));
}

TEST(InputField, CaretFollowsTheCursor)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    auto caretX = [&] { return s.Caret()->Transform().WorldRect().x; };
    float empty = caretX();
    EXPECT_NEAR(empty, 220, 3);   // the text rect's left edge
    s.Type("日本語");
    float end = caretX();
    // The glyphs add up to about 132 px; the loose bound of 80 leaves room for font metrics.
    EXPECT_GT(end, empty + 80);   // three 44 px glyphs
    s.Key(EditKey::Left);
    float before = caretX();
    EXPECT_LT(before, end);
    EXPECT_GT(before, empty);
    s.Key(EditKey::Home);
    EXPECT_NEAR(caretX(), empty, 1);
    // The cursor is at the start after Home, so the space goes in before the first glyph and its
    // width alone has to move the caret.
    s.Type(" ");
    EXPECT_GT(caretX(), empty) << "a space moves the caret too";
}

TEST(InputField, PressElsewhereEndsTheEdit)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("さようなら");
    s.Compose("ㅇ");
    s.Tap({300, 640});   // the other button: it still gets its click
    EXPECT_FALSE(s.field->IsFocused());
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_EQ(s.otherClicks, 1);
    // onEndEdit fires once and carries the committed text, without the pending jamo.
    EXPECT_EQ(s.ends, std::vector<std::string>{"さようなら"});
    EXPECT_EQ(s.text->Text(), "さようなら") << "an unfinished composition is dropped";
    EXPECT_FALSE(s.Caret()->ActiveSelf());
    Input::FeedComposition("");
    s.Type("x");   // typing after the edit ended changes nothing
    EXPECT_EQ(s.field->Text(), "さようなら");
}

// Both endings report the text, even though the second edit changed nothing. Hiding has to end the
// edit inside SetActive, since no frame runs before the checks.
TEST(InputField, EnterAndHidingEndTheEdit)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("a");
    s.Key(EditKey::Enter);
    EXPECT_FALSE(s.field->IsFocused());
    s.field->ActivateInputField();
    EXPECT_TRUE(s.field->IsFocused());
    s.field->Object().SetActive(false);
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_EQ(s.ends, (std::vector<std::string>{"a", "a"}));
}

TEST(InputField, CharacterLimitAndSetText)
{
    FieldScene s;
    s.field->characterLimit = 4;
    s.Frame();
    // The limit counts characters, not bytes: five kana are cut to four, which still take 12
    // bytes.
    s.field->SetText("ありがとう");
    EXPECT_EQ(s.field->Text(), "ありがと");
    EXPECT_EQ(s.text->Text(), "ありがと");
    s.Tap({400, 240});
    s.Type("!");
    EXPECT_EQ(s.field->Text(), "ありがと");
    s.field->SetTextWithoutNotify("");
    EXPECT_TRUE(s.hint->Object().ActiveSelf());
    // One entry only: the refused "!" changed nothing, and SetTextWithoutNotify is silent although
    // it does bring the placeholder back.
    EXPECT_EQ(s.changes, std::vector<std::string>{"ありがと"});
}

TEST(InputField, NotInteractableCannotBeFocused)
{
    FieldScene s;
    s.field->interactable = false;
    s.Frame();
    s.Tap({400, 240});
    EXPECT_FALSE(s.field->IsFocused());
    // Focusing from code has to respect interactable just as a tap does.
    s.field->ActivateInputField();
    EXPECT_FALSE(s.field->IsFocused());
}

// What a player types must not be read as markup; a tag taken as one would be missing from the
// displayed text.
TEST(InputField, TypedLessThanStaysText)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("<color=red>x");
    EXPECT_EQ(s.text->DisplayedText(), "<color=red>x");
}

TEST(InputField, CaretBlinksAndStaysSolidWhileTyping)
{
    FieldScene s;
    s.field->caretBlinkSeconds = 0.5f;
    s.Frame();
    s.Tap({400, 240});
    EXPECT_TRUE(s.Caret()->ActiveSelf());
    // 31 frames are about 0.517 s, just past the 0.5 s half-period and well short of the next
    // switch at 1 s.
    s.Frames(31);
    EXPECT_FALSE(s.Caret()->ActiveSelf());
    s.Type("a");   // typing shows it again at once
    EXPECT_TRUE(s.Caret()->ActiveSelf());
    // The scene has to schedule the next blink itself, within 0.5 s plus a small margin, or a loop
    // that sleeps until NextTaskWake() would freeze the caret.
    EXPECT_LT(s.scene.NextTaskWake(), Time::Now() + 0.51) << "the blink wakes a sleeping loop";
}

TEST(InputField, DestroyedWhileFocusedStopsTextInputQuietly)
{
    FieldScene s;
    s.Frame();
    s.Tap({400, 240});
    s.Type("x");
    // Unlike hiding, destroying ends the edit without onEndEdit. The EventSystem must also drop
    // its pointer to the field, so later input does not reach a dead object.
    s.scene.Destroy(&s.field->Object());
    s.Frame();
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_TRUE(s.ends.empty());
    EXPECT_EQ(s.scene.System<EventSystem>().Focused(), nullptr);
}
