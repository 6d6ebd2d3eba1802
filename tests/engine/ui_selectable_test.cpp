/*
 * Checks how a Selectable shows its state through tint, picture swap and pressed offset, and that
 * it puts back what it changed. OneButton supplies a rose button that has already run one frame,
 * so its target graphic is known and its base colour is set. Presses and releases go through the
 * real EventSystem; state changed directly on the button shows after the next frame. Several tests
 * change the colour, position or target in mid-state, because restoring must not overwrite what
 * others did meanwhile.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {
constexpr Color kRose = Color::Hex(0xD9587A);

// Member order matters: clicks must exist before its address goes to AddButton.
struct OneButton : UiScene {
    int clicks = 0;
    Button* button = AddButton("Btn", {100, 100, 200, 100}, &clicks);
    Graphic* face = button->targetGraphic;   // null until Awake; read after the first frame
    OneButton()
    {
        // Set before the first frame, so the button starts out with rose as its base colour.
        button->Object().GetComponent<Graphic>()->color = kRose;
        Frame();
        face = button->targetGraphic;
    }
};
} // namespace

TEST(Selectable, TargetIsTheGraphicOnItsObjectByDefault)
{
    OneButton s;
    EXPECT_EQ(s.face, s.button->Object().GetComponent<Graphic>());
}

TEST(Selectable, ColourTintFollowsTheState)
{
    OneButton s;
    s.button->pressedColor = {128, 128, 128, 255};
    EXPECT_EQ(s.face->color, kRose);
    s.Down({150, 150});
    EXPECT_EQ(s.button->State(), SelectionState::Pressed);
    // 217, 88 and 122 times 128/255 give 108.9, 44.2 and 61.2, rounded to the nearest whole
    // number.
    EXPECT_EQ(s.face->color, (Color{109, 44, 61, 255}));   // rose * 128/255
    s.Up({150, 150});
    EXPECT_EQ(s.face->color, kRose);
    s.button->interactable = false;
    s.Frame();
    EXPECT_EQ(s.button->State(), SelectionState::Disabled);
    EXPECT_EQ(s.face->color, kRose.WithAlpha(115 / 255.0f));   // 45 % opacity
    s.button->interactable = true;
    s.Frame();
    EXPECT_EQ(s.face->color, kRose);
}

TEST(Selectable, DisabledLookFollowsACanvasGroupToo)
{
    OneButton s;
    auto* group = s.button->Object().AddComponent<CanvasGroup>();
    // The button's own interactable stays true; the group alone has to bring the disabled look.
    group->interactable = false;
    s.Frame();
    EXPECT_EQ(s.face->color.a, 115);
}

// A colour that differs from the last tinted one counts as a new base. The tint is then applied to
// it, and enabling the button gives back the new colour at full opacity rather than the old rose.
TEST(Selectable, ColourSetByTheGameWhileTintedBecomesTheNewBase)
{
    OneButton s;
    s.button->interactable = false;
    s.Frame();
    s.face->color = Color::Hex(0x9ED8F0);   // the game recolours a disabled button
    s.Frame();
    EXPECT_EQ(s.face->color, Color::Hex(0x9ED8F0).WithAlpha(115 / 255.0f));
    s.button->interactable = true;
    s.Frame();
    EXPECT_EQ(s.face->color, Color::Hex(0x9ED8F0));
}

TEST(Selectable, NoneTransitionLeavesTheColourAlone)
{
    OneButton s;
    s.button->transition = Transition::None;
    s.button->interactable = false;
    s.Frame();
    EXPECT_EQ(s.face->color, kRose);
}

// The offset has to be added and later subtracted, not restored from a saved position; otherwise
// the 10 px sideways move would be lost on release.
TEST(Selectable, PressedOffsetMovesDownWhilePressedAndKeepsOtherMoves)
{
    OneButton s;
    s.button->pressedOffset = 4;
    RectTransform& t = s.button->Object().Transform();
    const Vec2 rest = t.WorldPosition();
    s.Down({150, 150});
    EXPECT_EQ(t.WorldPosition(), rest + Vec2(0, 4));
    t.anchoredPosition.x += 10;   // something else moves it while pressed
    s.Up({150, 150});
    EXPECT_EQ(t.WorldPosition(), rest + Vec2(10, 0));
    EXPECT_EQ(s.clicks, 1);

    s.Down({150, 150});
    // No frame follows, so hiding itself has to take the offset back.
    s.button->Object().SetActive(false);   // hidden while pressed: not left 4 px low
    EXPECT_EQ(t.WorldPosition(), rest + Vec2(10, 0));
}

TEST(Selectable, ButtonsSinkByDefaultAndATapOnTheTopEdgeStillClicks)
{
    OneButton s;
    EXPECT_EQ(s.button->pressedOffset, 4);
    // The button spans y 100 to 200 at rest and 104 to 204 when sunk, so 101 is inside only before
    // the press. The release must still count as being on the button.
    s.Down({150, 101});   // the top edge: the sunk button no longer covers this point
    EXPECT_EQ(s.button->Object().Transform().WorldRect().y, 104);
    s.Up({150, 101});
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.button->Object().Transform().WorldRect().y, 100);
}

TEST(Selectable, PressedOffsetCanMoveAChildOnly)
{
    OneButton s;
    SceneObject* caption = s.AddBox("Caption", {10, 10, 50, 20}, &s.button->Object());
    s.button->pressedOffset = 4;
    s.button->offsetTarget = caption;
    const Vec2 rest = caption->Transform().WorldPosition();
    const Vec2 frame = s.button->Object().Transform().WorldPosition();
    s.Down({150, 150});
    EXPECT_EQ(caption->Transform().WorldPosition(), rest + Vec2(0, 4));
    EXPECT_EQ(s.button->Object().Transform().WorldPosition(), frame);
    // On release there is no caption left to move back; the button has to notice that and still
    // deliver the click.
    s.scene.Destroy(caption);   // the target goes away while pressed
    s.Frame();
    s.Up({150, 150});
    EXPECT_EQ(s.clicks, 1);
}

TEST(Selectable, PictureSwapShowsTheStatePictureOnAnImage)
{
    UiScene s;
    SceneObject* o = s.scene.CreateObject("Btn");
    o->Transform().TopLeft(0, 0, 200, 100);
    auto* image = o->AddComponent<Image>();
    image->picture = "ui/button.svg";
    auto* b = o->AddComponent<Button>();
    // The swap keeps the picture set on the Image as the normal one and returns to it whenever the
    // state has no picture of its own.
    b->transition = Transition::PictureSwap;
    b->pressedPicture = "ui/button_down.svg";
    b->disabledPicture = "";   // empty: keep the normal picture
    s.Frame();
    EXPECT_EQ(image->picture, "ui/button.svg");
    s.Down({50, 50});
    EXPECT_EQ(image->picture, "ui/button_down.svg");
    EXPECT_EQ(image->color, Color::White()) << "no tint with PictureSwap alone";
    s.Up({50, 50});
    EXPECT_EQ(image->picture, "ui/button.svg");
    b->interactable = false;
    s.Frame();
    EXPECT_EQ(image->picture, "ui/button.svg");
    // The button is already disabled here, so a new transition or picture has to show on the next
    // frame even without a change of state.
    b->transition = Transition::ColorTintAndPictureSwap;
    b->disabledPicture = "ui/button_off.svg";
    s.Frame();
    EXPECT_EQ(image->picture, "ui/button_off.svg");
    EXPECT_EQ(image->color.a, 115);
}
