#include "title/main_title.h"

#include <cmath>
#include <string>

#include "chapter3/chapter_three.h"
#include "chapter4/chapter_four.h"
#include "crossword/chapter_two.h"
#include "effects/ruby_text.h"
#include "engine/anim/animator.h"
#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/kana_review.h"
#include "game/shown.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"

using game::OnScreen;
using game::SetShown;

namespace {

constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildTitleScene";
constexpr float kTalkSeconds = 4.0f;
// The prompt's wave is sampled this many times a second: smooth to the eye, and between two
// samples nothing changes, so the idle loop sleeps instead of redrawing 60 times a second.
constexpr double kBlinkSteps = 15.0;

// The greeting lines with readings over their kanji, for a bubble label that carries ruby_text.
// A line not listed here is shown as it is.
struct Reading {
    const char* line;
    const char* markup;
};
constexpr Reading kGreetingReadings[] = {
    {"今日も頑張って勉強しましょう", "[今日:きょう]も[頑張:がんば]って[勉強:べんきょう]しましょう"},
    {"何かわからないことがあったら…", "[何:なに]かわからないことがあったら…"},
};

void SetGreeting(engine::Label* label, const std::string& line)
{
    auto* ruby = label->Object().GetComponent<ruby_text>();
    if (!ruby) {
        label->SetText(line);
        return;
    }
    for (const Reading& r : kGreetingReadings) {
        if (line == r.line) {
            ruby->SetRubyText(r.markup);
            return;
        }
    }
    ruby->SetRubyText(line);
}

engine::Label* LabelOf(engine::SceneObject* o) { return o ? o->GetComponent<engine::Label>() : nullptr; }

void SetFadeFlag(engine::SceneObject* overlay, bool close)
{
    if (!overlay) return;
    if (auto* anim = overlay->GetComponent<engine::Animator>()) anim->SetBool("isFadeOutClose", close);
}

// A later chapter's first story, when its manager is in the scene.
template <class ChapterManager>
bool StartFirstStory(ChapterManager* chapter)
{
    if (!chapter) return false;
    chapter->Btn_FirstStory();
    return true;
}

// Triangle wave between 0 and 1 with period 2 (Mathf.PingPong(t, 1)).
float PingPong(double t)
{
    double x = std::fmod(t, 2.0);
    if (x < 0) x += 2.0;
    return float(x <= 1.0 ? x : 2.0 - x);
}

} // namespace

engine::Label* MainTitle::PromptLabel() const
{
    engine::SceneObject* btn = mainTitleController.startBtn;
    return btn ? LabelOf(btn->Child(0)) : nullptr;
}

void MainTitle::Start()
{
    engine::SceneObject* select = mainTitleController.chapterSelectObj;
    if (select) {
        if (auto* group = select->GetComponent<engine::CanvasGroup>()) {
            GetScene().System<engine::Tweens>().Kill(select);
            group->alpha = 0;
        }
        select->SetActive(false);
        engine::SceneObject* list = select->Child(0) ? select->Child(0)->Child(0) : nullptr;
        if (list) list->Transform().SetSize({950, 150.0f * float(list->ChildCount())});
    }
    First_Script();
}

void MainTitle::Update()
{
    engine::SceneObject* btn = mainTitleController.startBtn;
    engine::SceneObject* prompt = btn ? btn->Child(0) : nullptr;
    if (!OnScreen(prompt)) return;
    if (auto* group = prompt->GetComponent<engine::CanvasGroup>())
        group->alpha = PingPong(0.75 * std::floor(engine::Time::Now() * kBlinkSteps) / kBlinkSteps);
}

double MainTitle::NextWake() const
{
    // The prompt's next sample, on the same 15 Hz grid as the characters' steps, so they change
    // in the same frames; nothing while the prompt is hidden or empty (the chapter select).
    const engine::Label* prompt = PromptLabel();
    if (!prompt || !OnScreen(&prompt->Object()) || prompt->Text().empty()) return kNoWake;
    return (std::floor(engine::Time::Now() * kBlinkSteps) + 1) / kBlinkSteps;
}

void MainTitle::Btn_StartGame() { StartTask(StartGame_Support(true, 1, 1.0f)); }

void MainTitle::Btn_CloseChapterSelect()
{
    if (isMoveing) return;
    StartTask(StartGame_Support(false, 0, 1.0f));
}

void MainTitle::Btn_ChapterOneStart() { ChapterStart_Support(GameManager::Chapter::one); }
void MainTitle::Btn_ChapterTwoStart() { ChapterStart_Support(GameManager::Chapter::two); }
void MainTitle::Btn_ChapterThreeStart() { ChapterStart_Support(GameManager::Chapter::three); }
void MainTitle::Btn_ChapterFourStart() { ChapterStart_Support(GameManager::Chapter::four); }

void MainTitle::ChapterStart_Support(GameManager::Chapter _chapter)
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->chapter = _chapter;
    StartTask(GameStartBtn_Support());
}

engine::Task MainTitle::StartGame_Support(bool chapterSelecterActive, int canvasAlphaValue, float waitTime)
{
    MainTitleController& c = mainTitleController;
    isMoveing = true;
    if (c.chapterSelectObj)
        engine::FadeTo(c.chapterSelectObj->GetComponent<engine::CanvasGroup>(), float(canvasAlphaValue), waitTime);
    if (chapterSelecterActive) {
        SetShown(c.chapterSelectObj, true);
        for (engine::SceneObject* b : c.chapterBtn) SetShown(b, true);
        SetShown(c.mainTlteImageObj, false);
        if (engine::Label* prompt = PromptLabel()) prompt->SetText("");
    }
    co_await engine::WaitSeconds(waitTime);
    if (!chapterSelecterActive) {
        SetShown(c.chapterSelectObj, false);
        if (engine::Label* prompt = PromptLabel()) prompt->SetText(kStartPrompt);
        SetShown(c.mainTlteImageObj, true);
    }
    isMoveing = false;
}

engine::Task MainTitle::GameStartBtn_Support()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_CO(gm, kNoStory);
    game::Hub::Of(GetScene()).playEffect(game::Effect::chapterStart);
    SetShown(mainTitleController.chapterSelectObj, false);
    engine::SceneObject* overlay = gm->fadeout.fullScreen;
    engine::SceneObject* message = overlay ? overlay->Child(0) : nullptr;
    SetFadeFlag(overlay, true);
    SetShown(message, true);

    // The press that chose the chapter was in an earlier frame: this waits for a new one.
    // Enter or Space as well, for keys and pads.
    co_await engine::WaitUntil([] {
        using engine::Input;
        return Input::FreeTouch() || Input::FreeKey(engine::Key::Enter) || Input::FreeKey(engine::Key::Space);
    });
    engine::Label* label = message ? message->GetComponentInChildren<engine::Label>() : nullptr;
    if (label) label->SetText(kChapterStarting);
    co_await engine::WaitSeconds(1.0f);
    SetShown(message, false);
    // Hidden now: the next chapter start shows the touch hint again, not the old message.
    if (label) label->SetText(kTouchToBegin);
    SetFadeFlag(overlay, false);

    StartTask(gm->MoveHiyori("4", "", 0));
    // A chapter whose manager is not in the scene says so and goes back to the title.
    bool started = true;
    switch (gm->chapter) {
    case GameManager::Chapter::one: {
        Prologue* p = Prologue::ins;
        HS_EXPECT_CO(p, "no Prologue: BuildLessonsScene must run before the title starts chapter one");
        p->progress = Prologue::Progress::story1;
        p->CheckProgress();
        break;
    }
    case GameManager::Chapter::two: started = StartFirstStory(ChapterTwo::ins); break;
    case GameManager::Chapter::three: started = StartFirstStory(ChapterThree::ins); break;
    case GameManager::Chapter::four: started = StartFirstStory(ChapterFour::ins); break;
    default: started = false; break;
    }
    if (!started) {
        engine::Log::Line("MainTitle: chapter " + std::to_string(int(gm->chapter)) +
                          " has no story yet; back to the title");
        First_Script();
    }
}

void MainTitle::First_Script()
{
    MainTitleController& c = mainTitleController;
    // Every manager's own part first (story, lessons, quiz, chapters, dialogs; see
    // app/game_hub_wiring.cpp), then the title shows itself.
    game::Hub& hub = game::Hub::Of(GetScene());
    hub.ResetForTitle();
    SetShown(c.projectNoticeText, true);
    if (c.chapterSelectObj) c.chapterSelectObj->Transform().anchoredPosition = {0, 0};
    for (engine::SceneObject* b : c.chapterBtn) SetShown(b, true);
    SetShown(c.chapterTitlePanel, true);
    SetShown(c.startBtn, true);
    SetShown(c.chapterSelectObj, false);
    SetShown(c.mainTitleBackground, true);
    SetShown(c.mainTitlePanel, true);
    SetShown(c.projectNoticeText, true);
    // The select is closed, so the title image belongs on screen again (a chapter's start
    // left it hidden).
    SetShown(c.mainTlteImageObj, true);
    ShowStartPrompt();
    hub.playMusic(game::Music::title);
    QuizRateCalculate();
    ShowReviewCount();

    // One talk at a time.
    talk.Stop();
    talk = StartTask(MainTitleHiyoriScript());
}

void MainTitle::ShowTitleScreen(bool panel, bool background)
{
    SetShown(mainTitleController.mainTitlePanel, panel);
    SetShown(mainTitleController.mainTitleBackground, background);
}

void MainTitle::HideChapterSelect() { SetShown(mainTitleController.chapterSelectObj, false); }

void MainTitle::ShowStartPrompt()
{
    if (engine::Label* prompt = PromptLabel()) prompt->SetText(kStartPrompt);
}

void MainTitle::OpenQuizReplay(std::string entry)
{
    MainTitleController& c = mainTitleController;
    c.quizReplaySelectString = entry;
    SetShown(c.projectNoticeText, false);
    SetShown(c.startBtn, false);
    // The replay plays in its own room: no title picture, bubble or title buttons over it,
    // and no greetings going on behind it (the title reset brings them back).
    SetShown(c.mainTitlePanel, false);
    SetShown(c.mainTitleBackground, false);
    talk.Stop();
    // Off screen but still shown, so the entries keep running each frame.
    if (c.chapterSelectObj) c.chapterSelectObj->Transform().anchoredPosition = {-1500, 0};
}

std::string MainTitle::ReviewCountText(int due)
{
    return "오늘 복습할 글자가 " + std::to_string(due) + "개 있어요\n1장 '퀴즈 다시 풀기'에서 복습할 수 있어요";
}

void MainTitle::ShowReviewCount()
{
    if (!reviewCountText) return;
    std::vector<std::string> hiragana, readings;
    QuizManager::ReadKanaTables(hiragana, readings);
    const int due = game::review::DueCount(hiragana, engine::Calendar::Today());
    reviewCountText->SetText(due > 0 ? ReviewCountText(due) : "");
    SetShown(&reviewCountText->Object(), due > 0);
}

std::string MainTitle::QuizRateText(int32_t s, int32_t t)
{
    if (s == 0) return " 0 / " + std::to_string(t) + "  <color=#ff0000>0 %</color>";
    int32_t rate = t == 0 ? 0 : int32_t(int64_t(s) * 100 / t);
    return std::to_string(s) + " / " + std::to_string(t) + "  <color=#ff0000>" + std::to_string(rate) +
           "%</color>";
}

void MainTitle::QuizRateCalculate()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    const std::vector<engine::Label*>& labels = mainTitleController.quizCounterText;
    const std::vector<int32_t>& totals = questionTotals;
    for (size_t i = 0; i + 1 < labels.size(); ++i) {
        if (i >= gm->saveQuizCorrectCount.size() || i >= totals.size()) {
            engine::Log::Line("MainTitle: no quiz key or total for rate label " + std::to_string(i));
            continue;
        }
        if (!labels[i]) continue;
        labels[i]->SetText(QuizRateText(engine::Prefs::GetInt(gm->saveQuizCorrectCount[i]), totals[i]));
    }
}

engine::Task MainTitle::MainTitleHiyoriScript()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_CO(gm, kNoStory);
    if (!gm->hiyori_Obj || !gm->hiyori_Obj->ActiveSelf()) co_return;
    StartTask(gm->MoveHiyori("6", "", 0));
    if (gm->animHiyori) gm->animHiyori->SetBool("isMainTitle", true);
    MainTitleController& c = mainTitleController;
    c.scriptNum = 0;
    while (true) {
        if (!gm->hiyori_Obj->ActiveSelf() || gm->chapter != GameManager::Chapter::zero) co_return;
        engine::SceneObject* bubble = c.btn_speechBubble;
        size_t n = size_t(c.scriptNum);
        if (bubble && n < c.jpnHiyoriString.size()) {
            if (engine::Label* jp = LabelOf(bubble->Child(0))) SetGreeting(jp, c.jpnHiyoriString[n]);
            if (engine::Label* ko = LabelOf(bubble->Child(1))) ko->SetText(c.korHiyoriString[n]);
        }
        co_await engine::WaitSeconds(kTalkSeconds);
        ++c.scriptNum;
        if (c.scriptNum >= int32_t(c.jpnHiyoriString.size())) c.scriptNum = 0;
    }
}
