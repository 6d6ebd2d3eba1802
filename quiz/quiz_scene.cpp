#include "quiz/quiz_scene.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "quiz/btn_quiz_answer.h"
#include "quiz/quiz_entries.h"
#include "quiz/quiz_manager.h"
#include "quiz/quiz_replay.h"
#include "story/follows_text_size.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

constexpr Color kPaperShade = Color::Hex(0xF3EBDD);

// Both windows take the upper part of the screen, right of stage point 0, so the story's
// side panel below stays readable during the celebration.
// The bottom stays clear of the story panel's name plate (its top is at y 716).
constexpr float kWindowX = 400, kWindowY = 36, kWindowW = 1460, kWindowH = 672;

// The rose action button of the UI skin. An empty onClick leaves the listener to the caller.
Button* AddActionButton(SceneObject* parent, std::string name, const char* caption, int size,
                        std::function<void()> onClick)
{
    static const ButtonSkin rose{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};
    return AddSkinnedButton(parent, std::move(name), caption, size, rose, 16, std::move(onClick));
}

void BuildNormalQuiz(SceneObject* root, QuizManager* qm)
{
    SceneObject* w = root->AddChild("NormalQuiz");
    w->Transform().TopLeft(kWindowX, kWindowY, kWindowW, kWindowH);
    AddSliced(w, "ui/quiz_window.svg", 120, 140, 120, 40);
    qm->quiz.normalQuiz_Obj = w;

    Label* title = AddLabel(w, "Title", "", 48, Color::White());
    title->bold = true;
    title->wrap = false;
    title->Object().Transform().TopLeft(140, 0, kWindowW - 280, 120);
    qm->quiz.titleText = title;

    Label* question = AddLabel(w, "Question", "", 44, kInk, TextAnchor::UpperCenter);
    question->Object().Transform().TopLeft(80, 140, kWindowW - 160, 180);
    qm->quiz.questionText = question;

    // A reading question's kana, at the size lesson two shows kana in.
    Label* asked = AddLabel(w, "AskedKana", "", 112, kInk);
    asked->wrap = false;
    asked->Object().Transform().TopLeft(80, 196, kWindowW - 160, 130);
    asked->Object().SetActive(false);
    qm->askedKanaText = asked;
    // The question's words and the answers follow the text size; the kana stays as large.
    question->Object().AddComponent<FollowsTextSize>()->keepAbove = &asked->Object();

    const float bw = 620, bh = 124, gap = 60;
    const float left = (kWindowW - 2 * bw - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        Button* button = AddActionButton(w, "AnswerBtn" + std::to_string(i), "", 48, {});
        SceneObject* b = &button->Object();
        b->Transform().TopLeft(left + float(i % 2) * (bw + gap), 340 + float(i / 2) * (bh + 18), bw, bh);
        Btn_QuizAnswer* answer = b->AddComponent<Btn_QuizAnswer>();
        button->onClick.AddListener([answer] { answer->Btn_CheckAnswer(); });
        qm->quiz.answerText.push_back(answer->AnswerLabel());
        if (Label* caption = answer->AnswerLabel()) caption->Object().AddComponent<FollowsTextSize>();
    }

    Button* skip = AddActionButton(w, "SkipBtn", "건너뛰기", 32, [qm] { qm->Btn_SkipChapterTwoNormalQuiz(); });
    skip->Object().Transform().TopLeft(kWindowW - 260, 16, 220, 88);
    skip->Object().SetActive(false);
    qm->chapterTwoSkipBtn = &skip->Object();
    w->SetActive(false);
}

void BuildExplain(SceneObject* root, QuizManager* qm)
{
    SceneObject* w = root->AddChild("Explain");
    w->Transform().TopLeft(kWindowX, kWindowY, kWindowW, kWindowH);
    AddSliced(w, "ui/explain_window.svg", 96, 120, 40, 40);
    qm->quiz.explain_Obj = w;

    // Child order matters: child 3 carries the right or wrong picture.
    Label* heading = AddLabel(w, "Title", "해설", 44, kInk, TextAnchor::MiddleLeft);   // 0
    heading->bold = true;
    heading->Object().Transform().TopLeft(110, 0, 800, 100);

    Label* text = AddLabel(w, "Text", "", 34, kInk, TextAnchor::UpperLeft);   // 1
    text->Object().Transform().TopLeft(620, 130, kWindowW - 680, 430);
    qm->quiz.explainText = text;

    SceneObject* pic = w->AddChild("Picture");   // 2
    pic->Transform().TopLeft(60, 150, 520, 292);
    Image* picture = AddImage(pic, "", kPaperShade);
    picture->raycastTarget = false;
    qm->quiz.explainImage = picture;

    SceneObject* result = w->AddChild("Result");   // 3
    result->Transform().TopLeft(60 + 260 - 120, 150 + 146 - 120, 240, 240);
    AddImage(result, "ui/right_o.svg")->raycastTarget = false;
    qm->quiz.resultSprites = {"ui/wrong_x.svg", "ui/right_o.svg"};

    Button* next = AddActionButton(w, "NextBtn", "다음", 44, [qm] { qm->Btn_QuizNext(); });
    next->Object().Transform().TopLeft(kWindowW - 420, kWindowH - 150, 340, 104);
    // A larger text size grows the explanation as far as it stays over the next button.
    text->Object().AddComponent<FollowsTextSize>()->keepAbove = &next->Object();
    w->SetActive(false);
}

// A night veil over the scene while fireworks go off, so their light reads on a day scene too;
// the quiz-complete title and the story panels stay bright above it.
void BuildDusk(SceneObject* root, QuizManager* qm)
{
    SceneObject* dusk = root->AddChild("Dusk");
    dusk->Transform().Stretch();
    Image* veil = dusk->AddComponent<Image>();
    veil->color = Color::Hex(0x2E3A66);
    veil->raycastTarget = false;
    CanvasGroup* group = dusk->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    dusk->SetActive(false);
    qm->duskGroup = group;
}

void BuildCompleteTitle(SceneObject* root, QuizManager* qm)
{
    SceneObject* t = root->AddChild("QuizCompleteTitle");
    // Centred over the windows' width: x is 400 + (1460 - 1000) / 2 = 630.
    t->Transform().TopLeft(kWindowX + (kWindowW - 1000) / 2, 200, 1000, 340);
    AddSliced(t, "ui/nameplate.svg", 30)->raycastTarget = false;
    Label* main = AddLabel(t, "Label", "퀴즈 완료!", 88, Color::White());
    main->bold = true;
    main->Object().Transform().TopLeft(0, 30, 1000, 130);
    Label* sub = AddLabel(t, "Sub", "クイズクリア！", 44, Color::White());
    sub->Object().Transform().TopLeft(0, 160, 1000, 70);
    Label* score = AddLabel(t, "Score", "", 52, Color::White());
    score->bold = true;
    score->Object().Transform().TopLeft(0, 236, 1000, 80);
    qm->scoreText = score;
    qm->quiz.quizCompleteTitle_Obj = t;
}

// One replay entry per chapter, beside its chapter card on the select.
void BuildReplayEntries(Scene& scene)
{
    // The title is built first; its select is found by path (the quiz sits below the title).
    SceneObject* select = scene.FindPath("MainTitleManager/ChapterSelect");
    // Without the select only the replay entries are left out; the windows and the manager are
    // already built by then.
    if (!select) {
        Log::Line("BuildQuizScene: no chapter select for the quiz replay entries");
        return;
    }
    SceneObject* column = select->AddChild("Replay");
    column->Transform().TopLeft(1010, 300, 330, 600);
    // QuizReplay compares its object's name with these exact strings to choose the quiz, so a
    // rename has to be made in both places.
    const char* names[] = {"ChapterOnePanel", "ChapterTwoPanel", "ChapterThreePanel", "ChapterFourPanel"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* entry = column->AddChild(names[i]);
        QuizReplay* replay = entry->AddComponent<QuizReplay>();
        AddSliced(entry, "ui/button.svg", 32);
        Label* text = AddLabel(entry, "Caption", "퀴즈 다시 풀기", 36, Color::White());
        text->bold = true;
        text->Object().Transform().Stretch(12, 0, 12, 12);
        // A step of 150 with a height of 122 leaves gaps of 28; the last entry runs from 464 to
        // 586, within the column's 600.
        entry->Transform().TopLeft(0, float(i) * 150 + 14, 330, 122);
        // QuizReplay::Update looks this button up every frame and sets its interactable flag, so
        // an entry shows the disabled picture while its chapter's quiz is unavailable.
        Button* b = entry->AddComponent<Button>();
        b->transition = Transition::PictureSwap;
        b->normalPicture = "ui/button.svg";
        b->pressedPicture = "ui/button_pressed.svg";
        b->disabledPicture = "ui/button_disabled.svg";
        b->offsetTarget = &text->Object();
        b->onClick.AddListener([replay] { replay->Btn_QuizReplay(); });
    }
}

} // namespace

void BuildQuizScene(Scene& scene)
{
    Scene::BuildScope scope(scene);
    SceneObject* root = scene.CreateObject("QuizManager");
    root->Transform().Stretch();
    QuizManager* qm = root->AddComponent<QuizManager>();

    qm->fireworkYellowParticle = Scene::FindTemplate("fireworkYellowParticle");
    if (!qm->fireworkYellowParticle) Log::Line("BuildQuizScene: no \"fireworkYellowParticle\" template");

    BuildNormalQuiz(root, qm);
    BuildExplain(root, qm);
    BuildDusk(root, qm);
    BuildCompleteTitle(root, qm);
    SceneObject* fireworks = root->AddChild("Fireworks");
    fireworks->Transform().Stretch();
    qm->fireworkLayer = fireworks;

    // The question counts and totals come from game::quizTotals (QuizManager::Quiz).

    QuizEntries entries = LoadQuizEntries("chapter_one");
    qm->quizHiragana = entries.hiragana;
    qm->quizStory = entries.story;

    BuildReplayEntries(scene);
}
