#include "story/story_scene.h"

#include <iterator>
#include <string>

#include "effects/ruby_text.h"
#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "story/background_fade.h"
#include "story/continue_mark.h"
#include "story/fade_overlay.h"
#include "story/game_manager.h"
#include "story/passage_tint.h"
#include "story/reading_scene.h"
#include "story/stage_presence.h"
#include "story/stage_talk.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

// Feet x of the stage points; the feet stand on y = 1040.
constexpr float kStageX[] = {230, 480, 720, 900, 1080, 1260, 1500, 1700, 2300};
constexpr float kStageY = 1040;

// Background pictures by script number, under data/art/.
const char* const kBackgrounds[] = {
    "bg/bg00_station_plaza.svg",  "bg/bg01_residential_street.svg", "bg/bg02_living_room.svg",
    "bg/bg03_hiyori_room.svg",    "bg/bg04_shopping_street.svg",    "bg/bg05_classroom.svg",
    "bg/bg06_riverside_park.svg", "bg/bg07_festival_night.svg",     "bg/bg08_kitchen.svg",
};

// An image touches pass through: a flat colour until a picture is set.
Image* AddFill(SceneObject* o, Color color)
{
    Image* image = AddImage(o, "", color);
    image->raycastTarget = false;
    return image;
}

// The stand-in a character leaves through: hidden until the character is switched off.
StageExit* AddStandIn(SceneObject* parent, const std::string& name)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().Place({0, 0}, {0, kStageY}, {10, 10});
    auto* exit = o->AddComponent<StageExit>();
    exit->rig = o->AddComponent<RigRenderer>();
    exit->group = o->AddComponent<CanvasGroup>();
    exit->group->blocksRaycasts = false;
    o->SetActive(false);
    return exit;
}

SceneObject* AddCharacter(GameManager* gm, SceneObject* parent, const char* name, const char* rig, const char* plate,
                          float x, Animator*& anim, StageExit* leaving)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().Place({0, 0}, {x, kStageY}, {10, 10});
    anim = o->AddComponent<Animator>();
    anim->controller = LoadAnimatorController(std::string("rigs/") + rig + ".controller");
    auto* renderer = o->AddComponent<RigRenderer>();
    renderer->rig = rig;
    auto* talk = o->AddComponent<StageTalk>();
    talk->story = gm;
    talk->animator = anim;
    talk->rig = renderer;
    talk->speaker = plate;
    auto* presence = o->AddComponent<StagePresence>();
    presence->group = o->AddComponent<CanvasGroup>();
    presence->leaving = leaving;
    return o;
}

// An overlay that fades closed and open on its Animator flag "isFadeOutClose".
SceneObject* AddOverlay(SceneObject* parent, const char* name, Color color)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().Stretch();
    Image* cover = o->AddComponent<Image>();
    cover->color = color;
    auto* group = o->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    auto* anim = o->AddComponent<Animator>();
    anim->controller = FadeOverlay::Controller();
    auto* fade = o->AddComponent<FadeOverlay>();
    fade->animator = anim;
    fade->group = group;
    return o;
}

// A text panel: the line's label, then a name plate whose label holds the second name.
SceneObject* AddTextPanel(SceneObject* parent, const char* name, const char* picture, Vec2 anchor, Vec2 pos,
                          Vec2 size, Label*& text, SceneObject*& plate)
{
    SceneObject* panel = parent->AddChild(name);
    panel->Transform().Place(anchor, pos, size);
    AddSliced(panel, picture, 32)->raycastTarget = false;
    panel->SetActive(false);

    SceneObject* textArea = panel->AddChild("Text");
    textArea->Transform().Stretch(56, 58, 56, 24);
    text = textArea->AddComponent<Label>();
    text->fontSize = 44;
    text->lineSpacing = 64;
    text->color = kInk;
    // A soft ink shadow keeps the yellow passages readable on the paper.
    text->shadowColor = Color::Hex(0x3B3340, 120);
    text->shadowOffset = {1.5f, 2};
    text->raycastTarget = false;
    text->Object().AddComponent<PassageTint>();
    // [base:reading] in a line (the typing sets them), growing with the text size.
    text->Object().AddComponent<ruby_text>()->baseFontSize = text->fontSize;

    // The blinking ▼ after a finished line.
    Label* markLabel = AddLabel(panel, "ContinueMark", "▼", 30, Color::Hex(0xC8557A), TextAnchor::MiddleCenter);
    markLabel->raycastTarget = false;
    markLabel->wrap = false;
    SceneObject* markObj = &markLabel->Object();
    markObj->Transform().Place({0, 0}, {0, 0}, {40, 40});
    markObj->Transform().pivot = {0.5f, 0.5f};
    auto* continueMark = panel->AddComponent<ContinueMark>();
    continueMark->text = text;
    continueMark->mark = markLabel;
    continueMark->group = markObj->AddComponent<CanvasGroup>();

    plate = panel->AddChild("NamePlate");
    plate->Transform().Place({0, 0}, {40, -36}, {420, 72});
    AddSliced(plate, "ui/nameplate.svg", 30)->raycastTarget = false;
    Label* charaName = AddLabel(plate, "Name", "", 40, Color::White(), TextAnchor::MiddleLeft);
    charaName->bold = true;
    charaName->wrap = false;
    charaName->Object().Transform().Stretch(30, 0, 30, 0);
    Label* sub = AddLabel(&charaName->Object(), "Sub", "", 30, kPaper, TextAnchor::MiddleRight);
    sub->wrap = false;
    return panel;
}

} // namespace

void BuildStoryScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("GameManager");
    root->Transform().Stretch();
    GameManager* gm = root->AddComponent<GameManager>();

    // Under the picture: two calm bands, so a picture not yet drawn leaves a tidy stage.
    SceneObject* sky = root->AddChild("Backdrop");
    sky->Transform().Stretch();
    AddFill(sky, kSky);
    SceneObject* ground = sky->AddChild("Ground");
    ground->Transform().TopLeft(0, 780, 1920, 300);
    AddFill(ground, kLeaf);

    SceneObject* bg = root->AddChild("Background");
    bg->Transform().Stretch();
    gm->background = AddFill(bg, Color::White());
    for (const char* picture : kBackgrounds) gm->backgroundSprite.push_back(picture);
    gm->background->picture = gm->backgroundSprite[0];

    // The old picture over the new one while a background change cross-fades.
    SceneObject* fadeObj = root->AddChild("BackgroundFade");
    fadeObj->Transform().Stretch();
    gm->backgroundFade = fadeObj->AddComponent<BackgroundFade>();
    gm->backgroundFade->background = gm->background;
    gm->backgroundFade->previous = AddFill(fadeObj, Color::White());
    gm->backgroundFade->group = fadeObj->AddComponent<CanvasGroup>();
    gm->backgroundFade->group->alpha = 0;
    gm->backgroundFade->group->blocksRaycasts = false;
    // Older pictures still fading when another cue comes, above the one replaced last.
    for (int i = 1; i <= 2; ++i) {
        SceneObject* olderObj = root->AddChild("BackgroundFade" + std::to_string(i));
        olderObj->Transform().Stretch();
        BackgroundFade::Layer layer{AddFill(olderObj, Color::White()), olderObj->AddComponent<CanvasGroup>()};
        layer.group->alpha = 0;
        layer.group->blocksRaycasts = false;
        gm->backgroundFade->older.push_back(layer);
    }

    SceneObject* points = root->AddChild("StagePoints");
    points->Transform().Stretch();
    for (size_t i = 0; i < std::size(kStageX); ++i) {
        SceneObject* p = points->AddChild("Point" + std::to_string(i));
        p->Transform().Place({0, 0}, {kStageX[i], kStageY}, {0, 0});
        gm->hiyoriPoint.push_back(&p->Transform());
    }

    // Behind both characters: one leaving stays behind whoever is still on stage.
    StageExit* hibikiLeaving = AddStandIn(root, "HibikiLeaving");
    StageExit* hiyoriLeaving = AddStandIn(root, "HiyoriLeaving");
    // The plate names are the scripts' (field 1): a line under that name moves that mouth.
    gm->hibiki_Obj = AddCharacter(gm, root, "Hibiki", "hibiki", "히비키", kStageX[8], gm->animHibiki, hibikiLeaving);
    gm->hiyori_Obj = AddCharacter(gm, root, "Hiyori", "hiyori", "히요리", kStageX[6], gm->animHiyori, hiyoriLeaving);

    SceneObject* fifthTitle = root->AddChild("FifthAlphabetTitle");
    fifthTitle->Transform().Place({0.5f, 0}, {0, 36}, {1200, 80});
    gm->fifthAlphabetTitleText = fifthTitle->AddComponent<Label>();
    gm->fifthAlphabetTitleText->fontSize = 48;
    gm->fifthAlphabetTitleText->color = kInk;
    gm->fifthAlphabetTitleText->alignment = TextAnchor::MiddleCenter;
    gm->fifthAlphabetTitleText->raycastTarget = false;

    // Covers the stage but leaves the text panels (built after it) on top.
    SceneObject* without = AddOverlay(root, "FadeOutWithoutScript", Color::Hex(0x2E3A66, 200));
    Label* hint = AddLabel(without, "Hint", "화면을 터치해 주세요", 36, kPaper, TextAnchor::LowerCenter);
    hint->Object().Transform().Stretch(0, 0, 0, 360);
    hint->Object().SetActive(false);
    Label* message = AddLabel(without, "Message", "", 56, kPaper, TextAnchor::MiddleCenter);
    message->Object().Transform().Stretch(0, 0, 0, 300);
    message->Object().SetActive(false);
    gm->fadeout.withoutScript = without;

    Label* text0 = nullptr;
    Label* text1 = nullptr;
    SceneObject* plate0 = nullptr;
    SceneObject* plate1 = nullptr;
    // Normal panel across the bottom; the alternative one leaves the left free for a
    // character at stage point 0 beside a lesson panel.
    gm->textPanelObj.push_back(
        AddTextPanel(root, "TextPanel0", "ui/panel_text.svg", {0.5f, 1}, {0, -28}, {1760, 300}, text0, plate0));
    gm->textPanelObj.push_back(
        AddTextPanel(root, "TextPanel1", "ui/panel_text_alt.svg", {1, 1}, {-60, -28}, {1300, 300}, text1, plate1));
    gm->scriptText = {text0, text1};
    gm->charaNameObj = {plate0, plate1};
    BuildReadingControls(*gm, *root);
}

void BuildStoryCurtain(Scene& scene)
{
    SceneObject* curtain = AddOverlay(&scene.Root(), "FadeOutFullScreen", Color::Hex(0x3B3340));
    // The text is MainTitle::kTouchToBegin; the title sets it again.
    Label* message = AddLabel(curtain, "Message", "화면을 터치하면 시작합니다", 56, kPaper);
    message->Object().SetActive(false);
    if (SceneObject* root = scene.FindPath("GameManager"))
        if (GameManager* gm = root->GetComponent<GameManager>()) gm->fadeout.fullScreen = curtain;
}
