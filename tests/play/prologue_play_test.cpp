// Chapter one as a player meets it: from launch through the three prologue scripts, both kana
// lessons and the quiz (seeded, answered right, wrong, right, right) to the title with the
// stored rate, then the quiz replay from the title. Screenshots of every screen go to
// shots/play_prologue_*.png in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

using engine::testing::Harness;
using P = Prologue::Progress;

namespace {

const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1";
const char* const kRate1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1/Face/Rate";

// Each test plays one game of its own. Helpers that tap or read end in Frames(), so `phases`
// collects the lesson phases along the way. `gm`, `p` and `q` point at the booted scene's managers
// and are not owned here.
class ProloguePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(shots);
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        p = Prologue::ins;
        q = QuizManager::ins;
        // The managers are read after Boot has built the scene. A null one fails SetUp, and then
        // the test body does not run.
        ASSERT_TRUE(gm && p && q);
    }

    void Shot(const std::string& name) { game.Screenshot(shots + "/play_prologue_" + name + ".png"); }

    // Records every phase change while running frames.
    void Frames(int n)
    {
        // Steps one frame at a time so that a phase lasting a single frame is still seen. Repeats
        // are folded, so story1 held for 500 frames is one entry. Frames run through RunSeconds or
        // RunUntil are not sampled.
        for (int i = 0; i < n; ++i) {
            game.RunFrames(1);
            if (phases.empty() || phases.back() != p->progress) phases.push_back(p->progress);
        }
    }
    bool WaitTouchOpen()
    {
        // At 60 frames a second this gives up after 10 s of game time. When touch is already open
        // it returns without running a frame.
        for (int i = 0; i < 600; ++i) {
            if (gm->isCanTouch) return true;
            Frames(1);
        }
        return false;
    }
    // Touches through the loaded script until the phase leaves `during`; returns lines read.
    int ReadScriptUntilPhaseChanges(P during, const std::string& shotPrefix)
    {
        int lines = 0;
        // The cap of 80 ends the loop if the phase never changes, so callers assert the new phase
        // afterwards. The count is of touches, including the one that ends the script.
        while (p->progress == during && lines < 80) {
            if (!WaitTouchOpen()) break;
            // Counted from zero, so these shots are named _line3 and _line21.
            if (lines == 2 || lines == 20) Shot(shotPrefix + "_line" + std::to_string(lines + 1));
            game.Touch();
            Frames(2);
            ++lines;
        }
        return lines;
    }
    std::string StoryText() const { return gm->scriptText[0]->Text(); }
    void TapOk(const std::string& path)
    {
        // A failed ASSERT in a helper leaves only the helper; the test body goes on to its next
        // step.
        ASSERT_TRUE(game.Tap(path)) << game.LastError();
        Frames(1);
    }
    void TapKana(engine::SceneObject* cell)
    {
        ASSERT_TRUE(WaitTouchOpen());
        Frames(1);   // the kana buttons come back on the frame after touch does
        TapOk(cell->Path());
        // Touch opens again once the tap has been dealt with, so callers can read StoryText()
        // straight after.
        ASSERT_TRUE(WaitTouchOpen());
    }

    // The answer button showing `text`, or one that does not when `right` is false.
    std::string AnswerPath(const std::string& text, bool right) const
    {
        for (size_t i = 0; i < q->quiz.answerText.size(); ++i)
            if ((q->quiz.answerText[i]->Text() == text) == right)
                return "QuizManager/NormalQuiz/AnswerBtn" + std::to_string(i);
        return "";
    }
    std::string ReadingAsked() const
    {
        // Entry 0 has to be the kana question on screen, for the first question and the second
        // alike. Its kana is looked up in hiragana_Char, and the same index in yomigana_Char gives
        // the reading, so the two lists must stay parallel.
        const std::string& kana = q->quizHiragana[0].questionMain;
        for (size_t i = 0; i < p->aiueo.hiragana_Char.size(); ++i)
            if (p->aiueo.hiragana_Char[i] == kana) return p->aiueo.yomigana_Char[i];
        return "";
    }
    std::string ExplainText() const { return q->quiz.explainText->Text(); }
    // Answers the question on screen and goes on from its explanation.
    void Answer(const std::string& rightText, bool right, const std::string& shotName)
    {
        // Leaves the explanation open so the caller can check its text and picture;
        // NextFromExplain() must follow before the next question.
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        game.RunSeconds(0.5);
        Shot(shotName);
        const std::string path = AnswerPath(rightText, right);
        ASSERT_FALSE(path.empty()) << "no answer label for " << rightText;
        TapOk(path);
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.explain_Obj->ActiveInHierarchy(); }, 5));
        game.RunSeconds(0.5);
        Shot(shotName + "_explain");
    }
    void NextFromExplain() { TapOk("QuizManager/Explain/NextBtn"); }

    // The fixed seed and frame rate make the drawn questions and the timings below the same on
    // each run.
    Harness game{engine::testing::HarnessOptions{.framesPerSecond = 60, .seed = 7}};
    GameManager* gm = nullptr;
    Prologue* p = nullptr;
    QuizManager* q = nullptr;
    std::vector<P> phases;
    std::string shots;
};

// One continuous playthrough: every step starts from the screen and stored values the one before
// left, so steps can't be reordered or dropped alone.
TEST_F(ProloguePlay, FromLaunchThroughChapterOneToTheTitleAndTheReplay)
{
    ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    Shot("00_title");
    TapOk(kStart);
    game.RunSeconds(1.2);
    Shot("01_chapter_select");
    TapOk(kChapter1);
    game.RunSeconds(0.5);
    game.Touch();
    game.RunSeconds(1.5);   // the curtain opens on the first line
    ASSERT_EQ(p->progress, P::story1);
    EXPECT_EQ(gm->ScriptName(), "001_Prologue");
    EXPECT_FALSE(game.Find("MainTitleManager/MainTitlePanel")->ActiveInHierarchy());
    Shot("02_arrival");

    // 001_Prologue, every line, then lesson one.
    const int lines1 = ReadScriptUntilPhaseChanges(P::story1, "03_story1");
    // Checked while scriptData still holds 001_Prologue. A script of 40 entries would take 38
    // touches; one of more than 82 would run into the helper's cap of 80.
    EXPECT_EQ(lines1, int(gm->scriptData.scriptString.size()) - 2) << "one touch a line, the last one ends it";
    ASSERT_EQ(p->progress, P::study1);
    game.RunSeconds(1);
    EXPECT_TRUE(p->FifthyUmObj->ActiveInHierarchy());
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[1]);
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveSelf()) << "Hiyori beside the lesson panel";
    Shot("04_lesson1");

    TapKana(p->alphabet.hiragana_Obj[0]);
    EXPECT_EQ(StoryText(),
              "읽는 법이 궁금한 문자를 터치해보세요\n\nあ 문자는 [<color=yellow>아</color>]라고 읽습니다.\n");
    Shot("05_lesson1_a");
    // Cells run five to a row: 0 is あ or ア, so 5 starts the next row with カ.
    TapKana(p->alphabet.katakana_Obj[5]);
    EXPECT_NE(StoryText().find("カ 문자는 [<color=yellow>카</color>]"), std::string::npos) << StoryText();
    // 36 is 7 × 5 + 1, the second cell of the や row, where the table has no kana. Press() is
    // called on the button itself, so the refusal is the button's own.
    EXPECT_FALSE(p->alphabet.hiragana_Obj[36]->GetComponent<engine::Button>()->Press()) << "a gap refuses taps";
    const size_t lessonLines = gm->scriptData.scriptString.size();

    // On to 002_Prologue_Study behind the touch-to-continue overlay.
    TapOk("Lessons/FifthyUmObj/NextBtn");
    EXPECT_EQ(p->progress, P::story2);
    EXPECT_EQ(gm->ScriptName(), "002_Prologue_Study");
    // The two scripts differ in length, so a changed count shows that the new one was really
    // loaded, not just named.
    EXPECT_NE(gm->scriptData.scriptString.size(), lessonLines);
    EXPECT_FALSE(p->FifthyUmObj->ActiveSelf());
    game.RunSeconds(0.6);
    Shot("06_wait_click");
    const int lines2 = ReadScriptUntilPhaseChanges(P::story2, "07_story2");
    EXPECT_GE(lines2, 29);
    ASSERT_EQ(p->progress, P::study2);

    // Lesson two: the あ row fades in, then the navigation.
    EXPECT_FALSE(gm->hiyori_Obj->ActiveSelf());
    game.RunSeconds(2.6);
    EXPECT_EQ(gm->fifthAlphabetTitleText->Text(), "あ행");
    EXPECT_EQ(p->FifthUm(), 5);
    Shot("08_lesson2_a_row");
    TapOk("Lessons/FifthUm_MainObj/NextRowBtn");
    game.RunSeconds(1.3);
    EXPECT_EQ(gm->fifthAlphabetTitleText->Text(), "か행");
    // Lesson two reuses the same cells for each row: cell 1 is き while the か row shows, and cell 0
    // becomes ん on the last row.
    TapKana(p->aiueo.aiueo_Obj[1]);
    EXPECT_NE(StoryText().find("き 문자는 [<color=yellow>키</color>]"), std::string::npos) << StoryText();
    Shot("09_lesson2_ki");
    TapOk("Lessons/FifthUm_MainObj/PreviousBtn");
    game.RunSeconds(1.3);
    EXPECT_EQ(gm->fifthAlphabetTitleText->Text(), "あ행");
    // Going back from the first row wraps round to the last one.
    TapOk("Lessons/FifthUm_MainObj/PreviousBtn");
    game.RunSeconds(1.3);
    EXPECT_EQ(gm->fifthAlphabetTitleText->Text(), "그 외");
    EXPECT_EQ(p->aiueo.aiueo_Obj[0]->Child(0)->GetComponent<engine::Label>()->Text(), "ん");
    Shot("10_lesson2_last_row");

    // On to 003_Prologue_Quiz; the quiz opens at its end.
    TapOk("Lessons/FifthUm_MainObj/NextBtn");
    EXPECT_EQ(gm->ScriptName(), "003_Prologue_Quiz");
    EXPECT_TRUE(p->hasNextEpisode);
    // The phase stays study2 while the third script is read, which is why the reading below waits
    // for study2 to end.
    EXPECT_EQ(p->progress, P::study2);
    EXPECT_TRUE(gm->hiyori_Obj->ActiveSelf());
    // Back from the lesson she comes in with a move, onto the chapter's centre point.
    const auto* rig = gm->hiyori_Obj->GetComponent<engine::RigRenderer>();
    const auto* group = gm->hiyori_Obj->GetComponent<engine::CanvasGroup>();
    // Nine frames are 0.15 s, still inside her entrance; the 20 after them bring it to about half
    // a second, when fade and slide must both be over.
    Frames(9);
    EXPECT_LT(group->alpha, 0.8f);
    EXPECT_NE(rig->offset.x, 0.0f) << "sliding in as she fades";
    Shot("10_hiyori_enters");
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(rig->offset, engine::Vec2{});
    EXPECT_FLOAT_EQ(gm->hiyori_Obj->Transform().WorldPosition().x, 1080);
    const int lines3 = ReadScriptUntilPhaseChanges(P::study2, "11_story3");
    EXPECT_GE(lines3, 29);
    ASSERT_EQ(p->progress, P::quiz);
    EXPECT_EQ(q->quiz.questionCount[0], 4);

    // Compared before the quiz, as the celebration below runs its frames without recording phases.
    const std::vector<P> expected{P::none, P::story1, P::study1, P::story2, P::study2, P::quiz};
    EXPECT_EQ(phases, expected);

    // The quiz: right, wrong, right, right.
    Answer(ReadingAsked(), true, "12_quiz1");
    // rfind from position 0 tests that the text starts with the kana.
    EXPECT_EQ(ExplainText().rfind(q->quizHiragana[0].questionMain + " 글자는 [", 0), 0u) << ExplainText();
    EXPECT_EQ(ExplainText().find('\n'), std::string::npos) << "a right answer needs no second line: " << ExplainText();
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 1);
    NextFromExplain();
    // The argument is worked out before Answer() waits for the panel, so entry 0 must already hold
    // the second question one frame after NextBtn.
    Answer(ReadingAsked(), false, "13_quiz2");
    NextFromExplain();
    Answer(q->quizStory[0].answer, true, "14_quiz3");
    EXPECT_NE(ExplainText().find("정답은 " + q->quizStory[0].answer + "이고, 일본어로는 [타타미]라고 읽습니다."),
              std::string::npos)
        << ExplainText();
    EXPECT_EQ(q->quiz.explainImage->picture, gm->backgroundSprite[2]);
    NextFromExplain();
    Answer(q->quizStory[1].answer, true, "15_quiz4");
    EXPECT_NE(ExplainText().find("발음이 같은 易しい는 '쉽다'라는 뜻이니 주의하세요!"), std::string::npos) << ExplainText();
    EXPECT_EQ(q->quiz.explainImage->picture, gm->backgroundSprite[1]);

    // The celebration: 3 right × 4, then the title with the stored rate.
    const engine::Template* real = q->fireworkYellowParticle;
    ASSERT_NE(real, nullptr);
    int launched = 0;
    // Stands in for the firework template, counting each launch and then building the real one.
    const engine::Template counting = [&launched, real](engine::SceneObject& root) {
        ++launched;
        (*real)(root);
    };
    // The field now points at a local, so it must be put back before this function returns: no
    // ASSERT may stand in the body between here and the restore.
    q->fireworkYellowParticle = &counting;
    const size_t before = game.GetScene().ObjectCount();
    NextFromExplain();
    // Waits at most 20 s for the return to the title; the shot is taken 1.5 s in.
    for (int i = 0; i < 60 * 20 && gm->chapter != GameManager::Chapter::zero; ++i) {
        game.RunFrames(1);
        if (i == 90) Shot("16_fireworks");
    }
    q->fireworkYellowParticle = real;
    EXPECT_EQ(launched, 12) << "three right answers, four fireworks each";
    // The stored score rises only with right answers: 1, 1, 2, 3 over the four questions.
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3);
    ASSERT_EQ(gm->chapter, GameManager::Chapter::zero);
    game.RunSeconds(5);
    EXPECT_EQ(q->fireworkLayer->ChildCount(), 0u) << "fireworks removed themselves";
    // `before` was counted ahead of the first launch, so any leftover from the celebration would
    // show here.
    EXPECT_LE(game.GetScene().ObjectCount(), before);
    EXPECT_EQ(p->progress, P::none);
    EXPECT_FALSE(p->hasNextEpisode);
    TapOk(kStart);
    game.RunSeconds(1.2);
    // Three of four is 75%; the label's text is compared with its colour markup.
    EXPECT_EQ(game.LabelText(kRate1), "3 / 4  <color=#ff0000>75%</color>");
    Shot("17_title_rate");

    // The replay: QuizMain, then chapter one's quiz again.
    TapOk("MainTitleManager/ChapterSelect/Replay/ChapterOnePanel");
    EXPECT_EQ(gm->ScriptName(), "QuizMain");
    game.RunSeconds(1);
    Shot("18_replay_intro");
    int replayLines = 0;
    // The intro is followed by the game manager's progress, not the lesson phase: it leaves play
    // for quizReplay when the last line is touched away.
    while (gm->progress == GameManager::Progress::play && replayLines < 80) {
        if (!WaitTouchOpen()) break;
        game.Touch();
        Frames(2);
        ++replayLines;
    }
    EXPECT_GE(replayLines, 29);
    EXPECT_EQ(gm->progress, GameManager::Progress::quizReplay);
    EXPECT_EQ(p->progress, P::quiz);
    ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
    game.RunSeconds(0.5);
    Shot("19_replay_quiz");
}

} // namespace
