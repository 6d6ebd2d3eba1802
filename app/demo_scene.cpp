/*
 * Builds a fixed screen by hand: a room, an animated character, a text panel with inline markup,
 * and a card behind a button and a slider. The parts hang under one stretched root, and later
 * siblings draw over earlier ones, so the order of the blocks is also the layering. Two listeners
 * make it respond: the button changes its own caption and sets the character's "wave" trigger, and
 * the slider rewrites the number shown under it.
 */
#include "app/game_scene.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {
}

void BuildDemoScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("Demo");
    root->Transform().Stretch();

    SceneObject* background = root->AddChild("Background");
    background->Transform().Stretch();
    // Decoration is taken out of raycasts, so a full-screen picture like this one cannot catch a
    // click meant for a widget.
    AddImage(background, "bg/bg02_living_room.svg")->raycastTarget = false;

    // Hiyori at the title pose's stage point, feet on the baseline.
    SceneObject* hiyori = root->AddChild("Hiyori");
    hiyori->Transform().Place({0, 0}, {1500, 1040}, {10, 10});
    RigRenderer* rig = hiyori->AddComponent<RigRenderer>();
    rig->rig = "hiyori";
    rig->raycastTarget = false;
    Animator* anim = hiyori->AddComponent<Animator>();
    anim->controller = LoadAnimatorController("rigs/hiyori.controller");

    // The story text panel as it sits in play: 1760x300 near the bottom.
    SceneObject* panel = root->AddChild("TextPanel");
    panel->Transform().Place({0.5f, 1.0f}, {0, -40}, {1760, 300});
    AddSliced(panel, "ui/panel_text.svg", 32)->raycastTarget = false;
    SceneObject* plate = panel->AddChild("NamePlate");
    plate->Transform().Place({0, 0}, {40, -52}, {360, 72});
    AddSliced(plate, "ui/nameplate.svg", 30);
    AddLabel(plate, "Name", "히요리  ひより", 40, Color::White())->bold = true;

    SceneObject* textArea = panel->AddChild("Text");
    textArea->Transform().Stretch(48, 56, 48, 24);
    Label* text = textArea->AddComponent<Label>();
    text->fontSize = 44;
    text->lineSpacing = 64;
    text->color = kInk;
    text->raycastTarget = false;
    text->SetText("어서 와! 여기가 우리 집이야. 「いらっしゃい！ここが私の家です。」\n"
                  "거실 바닥은 <color=#D9587A>[畳(たたみ)]</color>라고 해. 신발은 현관에서 벗어 줘.");

    // A button and a slider, the widgets every dialog is made of, on a card of their own.
    SceneObject* card = root->AddChild("Card");
    card->Transform().TopLeft(120, 170, 680, 380);
    AddSliced(card, "ui/panel_text.svg", 32)->raycastTarget = false;

    SceneObject* button = root->AddChild("StartButton");
    button->Transform().Place({0, 0}, {260, 200}, {400, 112});
    AddSliced(button, "ui/button.svg", 32);
    Button* b = button->AddComponent<Button>();
    b->transition = Transition::PictureSwap;
    b->normalPicture = "ui/button.svg";
    b->pressedPicture = "ui/button_pressed.svg";
    b->disabledPicture = "ui/button_disabled.svg";
    SceneObject* face = button->AddChild("Face");
    face->Transform().Stretch(0, 0, 0, 12);
    Label* caption = AddLabel(face, "Caption", "시작하기  はじめる", 44, Color::White());
    // The pointers are captured by value because these locals are gone when a click comes. The
    // label and the animator must live as long as the button.
    b->onClick.AddListener([caption, anim] {
        caption->SetText("눌렀어요!  おした！");
        anim->SetTrigger("wave");
    });

    SceneObject* slider = root->AddChild("VolumeSlider");
    slider->Transform().Place({0, 0}, {160, 400}, {600, 28});
    AddSliced(slider, "ui/slider_track.svg", 14);
    SceneObject* fill = slider->AddChild("Fill");
    // 180 is 0.3 of the 600-wide track, which matches the handle's offset and the value set below.
    fill->Transform().TopLeft(0, 0, 180, 28);
    AddSliced(fill, "ui/slider_fill.svg", 14);
    SceneObject* handle = slider->AddChild("Handle");
    handle->Transform().Place({0, 0.5f}, {180, 0}, {64, 64});
    AddImage(handle, "ui/slider_handle.svg");
    Slider* s = slider->AddComponent<Slider>();
    s->fillRect = fill;
    s->handleRect = handle;
    // Listeners are not told of this value, so the label below is created with the matching text,
    // 30.
    s->SetValueWithoutNotify(0.3f);
    SceneObject* volumeArea = root->AddChild("Volume");
    volumeArea->Transform().Place({0, 0}, {160, 450}, {600, 60});
    Label* volume = AddLabel(volumeArea, "Label", "음악 30", 40, kInk);
    // Adding 0.5 before the cast rounds to the nearest whole number: 0.299 becomes 30.4 and then
    // 30, where a bare cast would give 29.
    s->onValueChanged.AddListener([volume](float v) { volume->SetText("음악 " + std::to_string(int(v * 100 + 0.5f))); });
}
