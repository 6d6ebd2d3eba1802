#include "app/game_scene.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

using namespace engine;

namespace {

constexpr Color kPaper = Color::Hex(0xFFF8EE, 235);
constexpr Color kInk = Color::Hex(0x3B3340);
constexpr Color kRose = Color::Hex(0xD9587A);
constexpr Color kSky = Color::Hex(0x9ED8F0);
constexpr Color kSakura = Color::Hex(0xF4A7B9);

Label* AddLabel(SceneObject* parent, const char* name, std::string text, int size, Color color)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().Stretch();
    Label* l = o->AddComponent<Label>();
    l->fontSize = size;
    l->color = color;
    l->raycastTarget = false;
    l->SetText(std::move(text));
    return l;
}

} // namespace

void BuildDemoScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("Demo");
    root->Transform().Stretch();

    // Sky gradient stand-in: two flat bands until the backgrounds exist.
    SceneObject* sky = root->AddChild("Sky");
    sky->Transform().Stretch();
    sky->AddComponent<Image>()->color = kSky;
    SceneObject* ground = root->AddChild("Ground");
    ground->Transform().TopLeft(0, 760, 1920, 320);
    ground->AddComponent<Image>()->color = kSakura;

    // The story text panel as it will sit: 1760x300 near the bottom.
    SceneObject* panel = root->AddChild("TextPanel");
    panel->Transform().Place({0.5f, 1.0f}, {0, -40}, {1760, 300});
    Image* panelImage = panel->AddComponent<Image>();
    panelImage->color = kPaper;
    panelImage->raycastTarget = false;

    SceneObject* plate = panel->AddChild("NamePlate");
    plate->Transform().Place({0, 0}, {40, -52}, {360, 72});
    plate->AddComponent<Image>()->color = kRose;
    Label* name = AddLabel(plate, "Name", "히요리  ひより", 40, Color::White());
    name->bold = true;
    name->alignment = TextAnchor::MiddleCenter;

    SceneObject* textArea = panel->AddChild("Text");
    textArea->Transform().Stretch(48, 56, 48, 24);
    Label* text = textArea->AddComponent<Label>();
    text->fontSize = 44;
    text->lineSpacing = 64;
    text->color = kInk;
    text->raycastTarget = false;
    text->SetText("어서 와! 여기가 우리 집이야. 「いらっしゃい！ここが私の家です。」\n"
                  "거실 바닥은 <color=#D9587A>[畳(たたみ)]</color>라고 해. 신발은 현관에서 벗어 줘.");

    // A button and a slider, the widgets every dialog is made of.
    SceneObject* button = root->AddChild("StartButton");
    button->Transform().Place({0.5f, 0}, {0, 220}, {420, 110});
    Image* buttonImage = button->AddComponent<Image>();
    buttonImage->color = kRose;
    Button* b = button->AddComponent<Button>();
    Label* caption = AddLabel(button, "Caption", "시작하기  はじめる", 44, Color::White());
    caption->alignment = TextAnchor::MiddleCenter;
    b->onClick.AddListener([caption] { caption->SetText("눌렀어요!  おした！"); });

    SceneObject* slider = root->AddChild("VolumeSlider");
    slider->Transform().Place({0.5f, 0}, {0, 400}, {600, 40});
    Image* track = slider->AddComponent<Image>();
    track->color = Color::Hex(0xFFFFFF, 200);
    SceneObject* fill = slider->AddChild("Fill");
    fill->Transform().TopLeft(0, 0, 180, 40);
    fill->AddComponent<Image>()->color = kRose;
    SceneObject* handle = slider->AddChild("Handle");
    handle->Transform().Place({0, 0.5f}, {180, 0}, {56, 56});
    handle->AddComponent<Image>()->color = kInk;
    Slider* s = slider->AddComponent<Slider>();
    s->fillRect = fill;
    s->handleRect = handle;
    s->SetValueWithoutNotify(0.3f);
    Label* volume = AddLabel(root, "VolumeLabel", "음악 30", 40, kInk);
    volume->Object().Transform().Place({0.5f, 0}, {0, 460}, {600, 60});
    volume->alignment = TextAnchor::MiddleCenter;
    s->onValueChanged.AddListener([volume](float v) { volume->SetText("음악 " + std::to_string(int(v * 100 + 0.5f))); });
}
