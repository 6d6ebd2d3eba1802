// The clear celebration, the quiz replay entries and the clean title after either.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "quiz/quiz_replay.h"
#include "quiz_fixture.h"
#include "sound/option_manager.h"
#include "sound/sound_manager.h"
#include "title/main_title.h"

using quiztest::QuizGame;

namespace {

// Plays the clear celebration, whole quizzes and quiz replays, and checks the firework timing and
// that the title comes back with nothing left over. Celebration swaps the firework template for
// one that notes the launch time and then calls the original. CleanTitle adds an object count
// taken before a quiz opens, plus helpers to answer or escape, and Replay adds the way through the
// chapter select and the introduction. Tests that return to the title end in ExpectCleanTitle,
// which compares the scene with that count.
class Celebration : public QuizGame {
protected:
    void SetUp() override
    {
        QuizGame::SetUp();
        real = Q().fireworkYellowParticle;
        ASSERT_NE(real, nullptr);
        // The wrapper still builds the original firework, so positions and clone counts stay
        // meaningful. It is a member because the manager is given its address and uses it at later
        // launches.
        counting = [this](engine::SceneObject& root) {
            launches.push_back(engine::Time::Now());
            (*real)(root);
        };
        Q().fireworkYellowParticle = &counting;
    }

    // Plays one celebration as chapter one's end and returns the seconds until EndQuiz.
    double Celebrate(int fireCount, int fireRate)
    {
        // Set by hand because the task is started directly, with no quiz played before it.
        G().chapter = GameManager::Chapter::one;
        G().progress = GameManager::Progress::play;
        // Each call counts only its own launches: six runs in a row still end with 15, not 90.
        launches.clear();
        const double start = engine::Time::Now();
        Q().StartTask(Q().MakeClearParticle(fireCount, fireRate));
        // No frame has run yet, so the title must already be shown by StartTask itself. Otherwise
        // the wait below would be over at once and the measured time would be 0.
        EXPECT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
        EXPECT_TRUE(game.RunUntil([this] { return !Q().quiz.quizCompleteTitle_Obj->ActiveSelf(); }, 20));
        return engine::Time::Now() - start;
    }

    // Counts the clones that still exist, not the launches made; a finished firework drops out.
    size_t FireworksAlive() { return Q().fireworkLayer->ChildCount(); }

    const engine::Template* real = nullptr;
    engine::Template counting;
    std::vector<double> launches;
};

// The title as a fresh boot shows it: every quiz window closed, nothing left running.
void ExpectCleanTitle(QuizGame* /*unused*/, engine::testing::Harness& game, size_t titleObjects)
{
    QuizManager& q = *QuizManager::ins;
    GameManager& g = *GameManager::ins;
    EXPECT_EQ(g.progress, GameManager::Progress::title);
    EXPECT_EQ(g.chapter, GameManager::Chapter::zero);
    EXPECT_EQ(q.condition, QuizManager::Condition::none);
    EXPECT_FALSE(q.quiz.normalQuiz_Obj->ActiveSelf());
    EXPECT_FALSE(q.quiz.explain_Obj->ActiveSelf());
    EXPECT_FALSE(q.quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(q.fireworkLayer->ChildCount(), 0u) << "firework clones left behind";
    EXPECT_FALSE(q.duskGroup->Object().ActiveSelf()) << "the title stays dimmed";
    EXPECT_TRUE(q.Tasks().Empty()) << "a celebration task still runs";
    // This counter rests at 1, not 0, unlike the count of right answers below.
    EXPECT_EQ(q.quiz.questionCount[1], 1);
    EXPECT_EQ(q.quiz.correctCount[0], 0);
    EXPECT_FALSE(q.quiz.isReplay);
    // A replay entry moves the chapter select to x -1500, so the return has to bring it back.
    EXPECT_EQ(GameManager::ins->mainTitle->mainTitleController.chapterSelectObj->Transform().anchoredPosition.x, 0);
    SoundManager::SoundController& sc = SoundManager::ins->soundController;
    EXPECT_EQ(sc.bgm->clip, sc.bgmSource[14]) << "the title theme plays, not the quiz's music";
    // Catches leftovers outside the firework layer too. The caller's count must come from the
    // title before any quiz was opened.
    EXPECT_EQ(game.GetScene().ObjectCount(), titleObjects) << "objects created by the quiz are still in the scene";
    if (g.hiyori_Obj->ActiveSelf()) {
        EXPECT_TRUE(g.animHiyori->GetBool("isMainTitle")) << "Hiyori in the title pose again";
    }
    // Nothing started before the return may act later.
    game.RunSeconds(10);
    // The ten seconds outlast the longest celebration in the table, 9.5 s, so a task that survived
    // the return would have shown itself by now.
    EXPECT_EQ(g.progress, GameManager::Progress::title);
    EXPECT_FALSE(q.quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(q.fireworkLayer->ChildCount(), 0u);
}

} // namespace

// One row of the table. launched is fireCount × fireRate, at most 15; seconds is launched × 0.5 +
// 2, except that a row without fireworks takes 4.
struct FireCase {
    int fireCount, fireRate;
    int launched;
    double seconds;   // from the start to EndQuiz
};

// Only the parameter interface is added, since Celebration already brings the gtest fixture base;
// TestWithParam would bring a second one.
class FireworkTable : public Celebration, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireworkTable, LaunchesCappedCountEveryHalfSecondThenEnds)
{
    const FireCase& c = GetParam();
    // Checks the calculation alone first, then below that the running task launches the same
    // number.
    EXPECT_EQ(QuizManager::FireworkCount(c.fireCount, c.fireRate), c.launched);
    const double took = Celebrate(c.fireCount, c.fireRate);
    ASSERT_EQ(int(launches.size()), c.launched);
    // Starts at 1 because each launch is compared with the one before; with no launches or just
    // one there is no gap to check.
    for (size_t i = 1; i < launches.size(); ++i) EXPECT_NEAR(launches[i] - launches[i - 1], 0.5, 0.02) << i;
    EXPECT_NEAR(took, c.seconds, 0.05);
}

// The first two rows both last 4 s, so only the launch count tells them apart. 1 × 15 meets the
// cap exactly, while 9 × 4 = 36 goes far past it.
INSTANTIATE_TEST_SUITE_P(Counts, FireworkTable, ::testing::Values(
    FireCase{0, 4, 0, 4.0},      // no fireworks: a 2 s pause, then the 2 s close
    FireCase{1, 4, 4, 4.0},      // 4 × 0.5 s + 2 s
    FireCase{3, 4, 12, 8.0},
    FireCase{4, 4, 15, 9.5},     // 16 capped at 15: 7.5 s of fireworks
    FireCase{1, 15, 15, 9.5},
    FireCase{9, 4, 15, 9.5}));

TEST_F(Celebration, FireworksAlternateUpperRightAndLowerLeft)
{
    std::vector<engine::Vec2> at;
    Q().fireworkYellowParticle = &counting;
    G().chapter = GameManager::Chapter::one;
    Q().StartTask(Q().MakeClearParticle(4, 4));
    for (int i = 0; i < 15; ++i) {
        // Looks before time moves on, so the first pass relies on StartTask having launched the
        // first firework already.
        ASSERT_GE(FireworksAlive(), 1u);
        // The newest clone is the last child, and that holds even when older ones have gone.
        engine::SceneObject* newest = Q().fireworkLayer->Child(FireworksAlive() - 1);
        at.push_back(newest->Transform().WorldPosition());
        game.RunSeconds(0.5);
    }
    for (size_t i = 0; i < at.size(); ++i) {
        // Offsets from the centre of the 1920 × 1080 stage, with y growing downwards. A launch at
        // (1200, 300) gives dx 240 and dy -240, which is upper right and fits an even index.
        const float dx = at[i].x - 960, dy = at[i].y - 540;
        if (i % 2 == 0) {
            EXPECT_TRUE(dx >= 0 && dx <= 900 && dy <= 0 && dy >= -500) << i << ": " << dx << "," << dy;
        } else {
            EXPECT_TRUE(dx <= 0 && dx >= -900 && dy >= 0 && dy <= 500) << i << ": " << dx << "," << dy;
        }
    }
}

TEST_F(Celebration, ManyCelebrationsLeaveNoFireworksBehind)
{
    const size_t before = game.GetScene().ObjectCount();
    for (int run = 0; run < 6; ++run) Celebrate(4, 4);
    // The last bursts may outlive the end of the quiz, so they get time to fade before the counts.
    game.RunSeconds(2);
    EXPECT_EQ(launches.size(), 15u);
    EXPECT_EQ(FireworksAlive(), 0u);
    EXPECT_EQ(game.GetScene().ObjectCount(), before);
}

// ---- a whole quiz and the clean title ------------------------------------------------------

class CleanTitle : public Celebration {
protected:
    void SetUp() override
    {
        Celebration::SetUp();
        // Taken after the base setup and before any quiz or menu is opened; ExpectCleanTitle
        // depends on this order.
        titleObjects = game.GetScene().ObjectCount();
    }

    void AnswerAll(bool right)
    {
        for (int q = 1; q <= 4; ++q) {
            // The path is worked out anew for each question. A failed tap leaves only this helper,
            // not the calling test.
            ASSERT_TRUE(game.Tap(AnswerPath(right ? RightLabel() : WrongLabel()))) << game.LastError();
            game.RunFrames(1);
            // Each answer leads to the explanation, and its button moves on. After the fourth one
            // the celebration starts.
            ASSERT_TRUE(game.Tap("QuizManager/Explain/NextBtn")) << game.LastError();
            game.RunFrames(1);
        }
    }

    // Escape, then the option dialog's way back to the title.
    void EscapeToTitle()
    {
        game.PressEscape();
        game.RunFrames(2);
        OptionManager* om = OptionManager::ins;
        ASSERT_TRUE(om->option.mainObj->ActiveSelf());
        // Which buttons the dialog offers depends on where the game is, so this is checked before
        // the tap.
        ASSERT_TRUE(om->option.btn_backTitle->Object().ActiveInHierarchy()) << "no way back to the title here";
        ASSERT_TRUE(game.Tap(om->option.btn_backTitle->Object().Path())) << game.LastError();
        game.RunFrames(1);
        // The option dialog only asks; the return happens on the second dialog's button.
        ASSERT_TRUE(game.Tap(om->exit.btn_backTitle->Object().Path())) << game.LastError();
        game.RunFrames(2);
    }

    size_t titleObjects = 0;
};

TEST_F(CleanTitle, AfterAWholeQuiz)
{
    // Must exist before the quiz opens to hold the lines logged during it.
    engine::Log::Capture logs;
    OpenChapterOneQuiz();
    AnswerAll(true);
    EXPECT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 4);
    EXPECT_TRUE(logs.Contains("Clear Chapter One"));
    ASSERT_TRUE(game.RunUntil([this] { return G().progress == GameManager::Progress::title; }, 15));
    game.RunFrames(2);
    EXPECT_EQ(launches.size(), 15u);
    EXPECT_EQ(game.LabelText("MainTitleManager/ChapterSelect/Viewport/List/Chapter1/Face/Rate"),
              "4 / 4  <color=#ff0000>100%</color>");
    game.RunSeconds(2);   // the last fireworks fade out by themselves
    // Here the bursts had time to end by themselves; after an escape the same check runs at once,
    // so the return has to remove them.
    ExpectCleanTitle(this, game, titleObjects);
}

TEST_F(CleanTitle, EscapeInTheMiddleOfAQuiz)
{
    OpenChapterOneQuiz();
    ASSERT_TRUE(game.Tap(AnswerPath(RightLabel())));
    game.RunFrames(1);
    EscapeToTitle();
    ExpectCleanTitle(this, game, titleObjects);
    // The return resets the running count of right answers, but the stored one stays, although
    // three questions were never answered.
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 1) << "a right answer is stored at once";
}

TEST_F(CleanTitle, EscapeInTheMiddleOfTheCelebration)
{
    OpenChapterOneQuiz();
    AnswerAll(true);
    game.RunSeconds(1.2);
    // Makes sure the escape really falls into the celebration: by 1.2 s launches are due at 0, 0.5
    // and 1.0 s.
    ASSERT_GT(FireworksAlive(), 0u);
    EscapeToTitle();
    ExpectCleanTitle(this, game, titleObjects);
    // Checked after the ten seconds inside ExpectCleanTitle, long enough for a task still running
    // to reach all 15.
    EXPECT_LT(launches.size(), 15u) << "the celebration stopped at the return";
}

// ---- replay --------------------------------------------------------------------------------

namespace {
constexpr const char* kReplayOne = "MainTitleManager/ChapterSelect/Replay/ChapterOnePanel";
}

class Replay : public CleanTitle {
protected:
    void SetUp() override
    {
        CleanTitle::SetUp();
        // A missing script is a fault of the data, not a reason to test nothing.
        ASSERT_TRUE(engine::Resources::ReadText("story/QuizMain.txt")) << "data/story/QuizMain.txt is missing";
    }

    void OpenSelect()
    {
        ASSERT_TRUE(game.Tap("MainTitleManager/MainTitlePanel/StartBtn")) << game.LastError();
        // Outlasts the fade-in of the chapter select.
        game.RunSeconds(1.2);
    }
    // Touches through "QuizMain" until the replay switches the game to quizReplay.
    void ReadIntroduction()
    {
        // Watches the progress instead of counting lines, so a touch dropped while text is typing
        // does no harm. The limit of 200 turns a stuck script into a failure below instead of an
        // endless loop.
        for (int i = 0; i < 200 && G().progress != GameManager::Progress::quizReplay; ++i) {
            game.Touch();
            game.RunSeconds(0.6);
        }
        ASSERT_EQ(G().progress, GameManager::Progress::quizReplay);
    }
};

TEST_F(Replay, EntryPressedPlaysTheIntroductionFromTheTitle)
{
    OpenSelect();
    ASSERT_TRUE(game.Tap(kReplayOne)) << game.LastError();
    game.RunFrames(1);
    MainTitle::MainTitleController& c = G().mainTitle->mainTitleController;
    EXPECT_EQ(c.quizReplaySelectString, "ChapterOnePanel");
    EXPECT_FALSE(c.projectNoticeText->ActiveSelf());
    EXPECT_FALSE(c.startBtn->ActiveSelf());
    EXPECT_TRUE(G().textPanelObj[1]->ActiveSelf());
    EXPECT_TRUE(c.chapterSelectObj->ActiveSelf()) << "moved aside, still shown";
    EXPECT_EQ(c.chapterSelectObj->Transform().anchoredPosition.x, -1500);
    EXPECT_EQ(G().ScriptName(), "QuizMain");
    // The chapter stays zero during the introduction and changes only when the quiz opens.
    EXPECT_EQ(G().chapter, GameManager::Chapter::zero);
    EXPECT_TRUE(G().isCanTouch);
}

TEST_F(Replay, ChapterOneReplayRunsTheQuizAndReturnsToACleanTitle)
{
    engine::Log::Capture logs;
    OpenSelect();
    ASSERT_TRUE(game.Tap(kReplayOne)) << game.LastError();
    game.RunFrames(1);
    ReadIntroduction();
    EXPECT_EQ(G().chapter, GameManager::Chapter::one);
    EXPECT_EQ(Prologue::ins->progress, Prologue::Progress::quiz);
    EXPECT_TRUE(Q().quiz.normalQuiz_Obj->ActiveSelf());
    EXPECT_EQ(Q().quiz.titleText->Text(), "제 1 강 [ 글자 발음 맞추기 ] 1 / 4");
    EXPECT_EQ(logs.Lines().size() > 0, true);
    EXPECT_TRUE(logs.Contains("ChapterOnePanel"));
    EXPECT_FALSE(G().animHiyori->GetBool("isMainTitle")) << "beside the quiz she stands as in the chapter";
    AnswerAll(false);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 0) << "the end stores the count again, even 0";
    EXPECT_TRUE(logs.Contains("Clear Chapter Replay"));
    ASSERT_TRUE(game.RunUntil([this] { return G().progress == GameManager::Progress::title; }, 15));
    // Without fireworks the celebration is just the 2 s pause and the 2 s close, well within the
    // wait above.
    EXPECT_TRUE(launches.empty()) << "no right answer, no fireworks";
    game.RunFrames(2);
    ExpectCleanTitle(this, game, titleObjects);
}

TEST_F(Replay, EscapeDuringTheIntroductionGivesACleanTitle)
{
    OpenSelect();
    ASSERT_TRUE(game.Tap(kReplayOne)) << game.LastError();
    game.RunFrames(1);
    EscapeToTitle();
    ExpectCleanTitle(this, game, titleObjects);
}

TEST_F(Replay, EscapeDuringTheReplayedQuizGivesACleanTitle)
{
    OpenSelect();
    ASSERT_TRUE(game.Tap(kReplayOne)) << game.LastError();
    game.RunFrames(1);
    ReadIntroduction();
    ASSERT_TRUE(game.Tap(AnswerPath(RightLabel())));
    game.RunFrames(1);
    EscapeToTitle();
    ExpectCleanTitle(this, game, titleObjects);
}

TEST_F(Replay, EntryWithAnotherNameOpensNoQuiz)
{
    engine::SceneObject* column = game.Find("MainTitleManager/ChapterSelect/Replay");
    engine::SceneObject* odd = nullptr;
    {
        // The scope covers only the building of the extra entry and ends before the game runs on.
        engine::Scene::BuildScope scope(game.GetScene());
        odd = column->AddChild("ChapterNinePanel");
        odd->AddComponent<QuizReplay>();
    }
    OpenSelect();
    // Called directly because this entry was given no button to tap.
    odd->GetComponent<QuizReplay>()->Btn_QuizReplay();
    // Even an unknown name gets through the introduction to quizReplay; what must not follow is a
    // quiz.
    ReadIntroduction();
    game.RunFrames(2);
    EXPECT_EQ(G().chapter, GameManager::Chapter::zero);
    EXPECT_FALSE(Q().quiz.normalQuiz_Obj->ActiveSelf());
}

TEST_F(Replay, EntriesStartNothingWhileAChapterPlays)
{
    G().chapter = GameManager::Chapter::one;
    G().progress = GameManager::Progress::play;
    // The state a pressed entry leaves behind, but during play: the stored name alone must not
    // start a replay.
    G().mainTitle->mainTitleController.quizReplaySelectString = "ChapterOnePanel";
    game.RunFrames(3);
    EXPECT_EQ(G().progress, GameManager::Progress::play);
    EXPECT_FALSE(Q().quiz.normalQuiz_Obj->ActiveSelf());
}

TEST_F(Replay, EntriesOfChaptersNotBuiltAreDisabled)
{
    OpenSelect();
    auto interactable = [this](const char* name) {
        return game.Find(std::string("MainTitleManager/ChapterSelect/Replay/") + name)
            ->GetComponent<engine::Button>()
            ->interactable;
    };
    EXPECT_TRUE(interactable("ChapterOnePanel"));
    // The expected value follows whether the chapter's quiz function is set, so the test holds
    // both with and without it.
    EXPECT_EQ(interactable("ChapterTwoPanel"), bool(Q().chapterTwo.OpenCrossWordQuiz));
    EXPECT_EQ(interactable("ChapterFourPanel"), bool(Q().chapterFour.FinalQuiz));
}

TEST_F(Celebration, FullScoreFillsTheSky)
{
    G().chapter = GameManager::Chapter::one;
    G().progress = GameManager::Progress::play;
    // Started directly, since Celebrate would run to the end before a picture could be taken.
    Q().StartTask(Q().MakeClearParticle(4, 4));
    game.RunSeconds(3.2);
    std::filesystem::create_directories(HOMESTAY_BINARY_DIR "/shots");
    ASSERT_TRUE(game.Screenshot(HOMESTAY_BINARY_DIR "/shots/fireworks_full_score.png"));
    // With launches 0.5 s apart, three alive means that a burst lasts longer than a second.
    EXPECT_GE(FireworksAlive(), 3u) << "bursts overlap: the sky is never empty";
    // The scene dims behind them so their light reads, but never goes dark.
    ASSERT_TRUE(Q().duskGroup->Object().ActiveInHierarchy());
    EXPECT_GT(Q().duskGroup->alpha, 0.3f);
    EXPECT_LT(Q().duskGroup->alpha, 0.6f);
    EXPECT_TRUE(game.RunUntil([this] { return !Q().quiz.quizCompleteTitle_Obj->ActiveSelf(); }, 20));
    EXPECT_EQ(launches.size(), 15u);
    EXPECT_FALSE(Q().duskGroup->Object().ActiveSelf()) << "day again after the celebration";
}

// A full score's sky half-way through its launches, for looking at (HOMESTAY_SHOTS); the
// count of bursts alive shows the launches overlap instead of going off one by one.
TEST_F(Celebration, AFullScoreKeepsSeveralBurstsInTheSky)
{
    G().chapter = GameManager::Chapter::one;
    G().progress = GameManager::Progress::play;
    const double start = engine::Time::Now();
    Q().StartTask(Q().MakeClearParticle(4, 4));
    // Without the variable no pictures are written, but the count is still checked.
    const char* dir = std::getenv("HOMESTAY_SHOTS");
    // A shell on its way up, a burst opening, then the sky half-way through.
    for (double at : {1.45, 1.9, 3.4}) {
        // Runs up to a moment measured from the start, so frame rounding in one step does not add
        // to the next: about 1.45 s, then 0.45 s, then 1.5 s.
        game.RunSeconds(start + at - engine::Time::Now());
        if (dir) game.Screenshot(std::string(dir) + "/fireworks_full_" + std::to_string(int(at * 100)) + ".png");
    }
    game.RunSeconds(start + 5.0 - engine::Time::Now());
    // Launches are still going at this point; the fifteenth is due at 14 × 0.5 = 7 s.
    EXPECT_GE(FireworksAlive(), 3u);
    if (dir) game.Screenshot(std::string(dir) + "/fireworks_full.png");
}
