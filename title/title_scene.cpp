#include "title/title_scene.h"

#include <string>

#include "effects/gradation_controller.h"
#include "effects/ruby_text.h"
#include "game/game_state.h"
#include "game/expect.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/hub.h"
#include "engine/ui/ui_builder.h"
#include "story/game_manager.h"
#include "title/btn_main_title_hiyori_script.h"
#include "title/main_title.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

// The title draws a plain stand-in when its artwork is gone; the game ships it, so say so.
bool HaveArt(const char* picture)
{
    if (!Resources::Locate(std::string("art/") + picture).empty()) return true;
    Log::Line(std::string("data/art/") + picture + ": not found, the title draws its plain stand-in");
    return false;
}

// A button over the whole object that takes the touch and shows nothing: no tint, no drop.
Button* AddTouchArea(SceneObject* o)
{
    o->Transform().Stretch();
    AddImage(o, "", Color::Clear());
    Button* button = o->AddComponent<Button>();
    button->pressedOffset = 0;
    button->transition = Transition::None;
    return button;
}

// The title's own background; flat sky and floor until the title artwork exists.
void BuildBackground(SceneObject* bg)
{
    bg->Transform().Stretch();
    if (HaveArt("title/title_bg.svg")) {
        AddImage(bg, "title/title_bg.svg")->raycastTarget = false;
        return;
    }
    AddImage(bg, "", kSky)->raycastTarget = false;
    SceneObject* floor = bg->AddChild("Floor");
    floor->Transform().TopLeft(0, 800, 1920, 280);
    AddImage(floor, "", kTatami)->raycastTarget = false;
    SceneObject* edge = bg->AddChild("FloorEdge");
    edge->Transform().TopLeft(0, 792, 1920, 8);
    AddImage(edge, "", Color::Hex(0xA9B57A))->raycastTarget = false;
}

void BuildLogo(SceneObject* logo)
{
    logo->Transform().TopLeft(80, 150, 920, 400);
    if (HaveArt("title/logo.svg")) {
        Image* img = AddImage(logo, "title/logo.svg");
        img->preserveAspect = true;
        img->raycastTarget = false;
        return;
    }
    SceneObject* card = logo->AddChild("Card");
    card->Transform().Stretch();
    AddSliced(card, "ui/panel_text.svg", 32)->raycastTarget = false;
    Label* jp = AddLabel(card, "Japanese", "ホームステイ", 120, kRose);
    jp->bold = true;
    jp->Object().Transform().TopLeft(0, 40, 920, 170);
    jp->shadowColor = Color::Hex(0xFBD8E0);
    Label* ko = AddLabel(card, "Korean", "일본어 홈스테이", 64, kInk);
    ko->bold = true;
    ko->Object().Transform().TopLeft(0, 210, 920, 90);
    Label* en = AddLabel(card, "Latin", "Homestay", 40, Color::Hex(0x8A7F8E));
    en->Object().Transform().TopLeft(0, 300, 920, 60);
}

// A chapter button of the select: a paper card with a rose number badge, the title and the
// success rate. The card sinks 4 px while pressed.
SceneObject* BuildChapterButton(SceneObject* list, int number, const char* title, Label*& rate)
{
    SceneObject* b = list->AddChild("Chapter" + std::to_string(number));
    b->Transform().TopLeft(0, 0, 950, 150);
    AddImage(b, "", Color::Clear());   // the whole cell takes the touch
    SceneObject* face = b->AddChild("Face");
    face->Transform().Stretch(0, 8, 0, 8);
    Image* faceImage = AddSliced(face, "ui/panel_text.svg", 32);
    faceImage->raycastTarget = false;
    Button* button = b->AddComponent<Button>();
    button->targetGraphic = faceImage;
    button->offsetTarget = face;

    SceneObject* badge = face->AddChild("Badge");
    badge->Transform().Place({0, 0.5f}, {28, 0}, {96, 96});
    badge->Transform().pivot = {0, 0.5f};
    AddSliced(badge, "ui/nameplate.svg", 30)->raycastTarget = false;
    Label* num = AddLabel(badge, "Number", std::to_string(number), 52, Color::White());
    num->bold = true;

    Label* name = AddLabel(face, "Title", title, 44, kInk, TextAnchor::MiddleLeft);
    name->bold = true;
    name->Object().Transform().Stretch(148, 0, 300, 0);
    rate = AddLabel(face, "Rate", "", 40, kInk, TextAnchor::MiddleRight);
    rate->Object().Transform().Stretch(640, 0, 36, 0);
    return b;
}

} // namespace

void BuildTitleScene(Scene& scene)
{
    SceneObject* root = scene.CreateObject("MainTitleManager");
    root->Transform().Stretch();
    MainTitle* title = root->AddComponent<MainTitle>();
    MainTitle::MainTitleController& c = title->mainTitleController;
    // Chapter one's quiz has 4 questions, the crossword 14 clues, chapter three's sentence
    // quiz 5 questions; chapter four's answers are free text and get no rate.
    title->questionTotals.assign(game::quizTotals.begin(), game::quizTotals.begin() + 4);

    SceneObject* bg = root->AddChild("MainTitleBackground");
    BuildBackground(bg);
    c.mainTitleBackground = bg;

    SceneObject* panel = root->AddChild("MainTitlePanel");
    panel->Transform().Stretch();
    c.mainTitlePanel = panel;

    SceneObject* logo = panel->AddChild("TitleImage");
    BuildLogo(logo);
    c.mainTlteImageObj = logo;

    // The whole screen starts the game; the bubble and the option button sit above it.
    SceneObject* start = panel->AddChild("StartBtn");
    Button* startButton = AddTouchArea(start);
    startButton->onClick.AddListener([title] { title->Btn_StartGame(); });
    SceneObject* promptObj = start->AddChild("Prompt");
    promptObj->Transform().TopLeft(90, 790, 900, 90);   // centred under the logo
    promptObj->AddComponent<CanvasGroup>();
    Label* prompt = promptObj->AddComponent<Label>();
    prompt->fontSize = 56;
    prompt->bold = true;
    prompt->color = kInk;
    prompt->shadowColor = Color::Hex(0xFFFFFF, 200);
    prompt->alignment = TextAnchor::MiddleCenter;
    prompt->raycastTarget = false;
    prompt->SetText(MainTitle::kStartPrompt);
    c.startBtn = start;
    // Arrow keys ring the prompt, not the whole screen the touch area covers.
    startButton->focusArea = promptObj;

    // The kana due for review today, under the prompt (MainTitle::ShowReviewCount).
    SceneObject* review = panel->AddChild("ReviewCount");
    review->Transform().TopLeft(90, 884, 900, 110);
    Label* reviewLabel = review->AddComponent<Label>();
    reviewLabel->fontSize = 34;
    reviewLabel->bold = true;
    reviewLabel->color = kInk;
    reviewLabel->shadowColor = Color::Hex(0xFFFFFF, 200);
    reviewLabel->alignment = TextAnchor::MiddleCenter;
    reviewLabel->raycastTarget = false;
    review->SetActive(false);
    title->reviewCountText = reviewLabel;

    SceneObject* notice = panel->AddChild("ProjectNotice");
    notice->Transform().TopLeft(40, 1010, 1100, 50);
    Label* noticeLabel = notice->AddComponent<Label>();
    noticeLabel->fontSize = 26;
    noticeLabel->color = Color::Hex(0x5B5360);
    noticeLabel->alignment = TextAnchor::MiddleLeft;
    noticeLabel->raycastTarget = false;
    noticeLabel->SetText("한국어 사용자를 위한 일본어 학습 게임입니다. 화면을 터치해 진행해 주세요.");
    c.projectNoticeText = notice;

    // Hiyori's greeting: the bubble's tail points down-right at her face at stage point 6. The
    // bubble is the picture's 640x300 at 15/16, so its text area is 19..581 x 13..212: wide
    // enough for the longest line in one row, with room above it for the readings.
    SceneObject* bubble = panel->AddChild("SpeechBubble");
    bubble->Transform().TopLeft(866, 30, 600, 281);
    AddImage(bubble, "ui/bubble.svg")->raycastTarget = false;
    for (const char* name : {"Japanese", "Korean"}) {
        Label* line = AddLabel(bubble, name, "", 34, kInk);
        line->Object().Transform().TopLeft(30, 34, 540, 180);   // a little low: the readings sit above
        line->lineSpacing = 64;   // a second row keeps the band for its readings
    }
    // Readings over the kanji of her Japanese lines (the talk sets them with SetRubyText).
    bubble->Child(0)->AddComponent<ruby_text>();
    SceneObject* toggle = bubble->AddChild("Toggle");
    Button* toggleButton = AddTouchArea(toggle);
    auto* langToggle = toggle->AddComponent<Btn_MainTitleHiyoriScript>();
    toggleButton->onClick.AddListener([langToggle] { langToggle->Btn_HiyoriChangeJpnKor(); });
    c.btn_speechBubble = bubble;

    // The option dialog from the title without a back key.
    SceneObject* optionBtn = panel->AddChild("OptionBtn");
    optionBtn->Transform().TopLeft(1792, 32, 96, 96);
    AddImage(optionBtn, "ui/icon_option.svg");
    optionBtn->AddComponent<Button>()->onClick.AddListener([&scene] { game::Hub::Of(scene).toggleOptionDialog(); });

    // The chapter select: heading, then the list (child 0 / child 0) of four chapters.
    SceneObject* select = root->AddChild("ChapterSelect");
    select->Transform().Stretch();
    select->AddComponent<CanvasGroup>();
    c.chapterSelectObj = select;
    SceneObject* viewport = select->AddChild("Viewport");
    viewport->Transform().TopLeft(40, 300, 950, 600);
    SceneObject* list = viewport->AddChild("List");
    list->Transform().TopLeft(0, 0, 950, 600);
    GridLayout* grid = list->AddComponent<GridLayout>();
    grid->cellSize = {950, 150};
    const char* chapters[] = {"도착, 그리고 오십음도", "상점가 십자말풀이", "학교와 공원, 문장 만들기",
                              "동사 활용과 여름 축제"};
    using Handler = void (MainTitle::*)();
    const Handler handlers[] = {&MainTitle::Btn_ChapterOneStart, &MainTitle::Btn_ChapterTwoStart,
                                &MainTitle::Btn_ChapterThreeStart, &MainTitle::Btn_ChapterFourStart};
    for (int i = 0; i < 4; ++i) {
        Label* rate = nullptr;
        SceneObject* b = BuildChapterButton(list, i + 1, chapters[i], rate);
        Handler h = handlers[i];
        b->GetComponent<Button>()->onClick.AddListener([title, h] { (title->*h)(); });
        c.chapterBtn.push_back(b);
        c.quizCounterText.push_back(rate);
    }
    // The last rate label is never filled: chapter four's final quiz is answered freely.
    c.quizCounterText.back()->SetText("자유 답변");

    SceneObject* heading = select->AddChild("ChapterTitlePanel");
    heading->Transform().TopLeft(40, 170, 600, 100);
    AddSliced(heading, "ui/nameplate.svg", 30)->raycastTarget = false;
    Label* headingLabel = AddLabel(heading, "Label", "챕터 선택", 48, Color::White());
    headingLabel->bold = true;
    // White into pale sakura, top to bottom: the heading reads as lit from above.
    GradationController* headingGradient = headingLabel->Object().AddComponent<GradationController>();
    headingGradient->colorBottom = {1.0f, 0.84f, 0.88f, 1.0f};
    c.chapterTitlePanel = heading;

    // The way back to the title on screen, as the back key does.
    static const ButtonSkin rose{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};
    Button* back = AddSkinnedButton(select, "BackBtn", "◀ 돌아가기", 40, rose, 0, [title] { title->Btn_CloseChapterSelect(); });
    back->Object().Transform().TopLeft(680, 170, 280, 100);
}

void ArrangeTitleLayers(Scene& scene)
{
    SceneObject* top = scene.FindPath("MainTitleManager");
    MainTitle* title = top ? top->GetComponent<MainTitle>() : nullptr;
    GameManager* gm = nullptr;
    scene.ForEach([&gm](SceneObject& o) {
        if (!gm) gm = o.GetComponent<GameManager>();
    });
    HS_EXPECT(title, "no MainTitle: BuildTitleScene must run before ArrangeTitleLayers");
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before ArrangeTitleLayers");

    auto topLevel = [&scene](SceneObject* o) {
        while (o && o->Parent() && o->Parent() != &scene.Root()) o = o->Parent();
        return o;
    };
    SceneObject* bg = title->mainTitleController.mainTitleBackground;
    SceneObject* stageBg = gm->background ? &gm->background->Object() : nullptr;
    if (bg && stageBg && stageBg->Parent()) {
        bg->SetParent(stageBg->Parent());
        bg->SetSiblingIndex(stageBg->SiblingIndex() + 1);
    }
    // The panel goes above the characters' tree and below the overlays' tree when those differ.
    SceneObject* stage = topLevel(gm->hiyori_Obj ? gm->hiyori_Obj : stageBg);
    SceneObject* overlays = topLevel(gm->fadeout.fullScreen);
    if (stage && stage != top && stage != overlays) {
        size_t at = stage->SiblingIndex();
        top->SetSiblingIndex(top->SiblingIndex() < at ? at : at + 1);
    }
    if (overlays && overlays != top && overlays != stage && overlays->SiblingIndex() < top->SiblingIndex())
        top->SetSiblingIndex(overlays->SiblingIndex());
}
