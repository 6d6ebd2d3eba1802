// Chapter four as a player meets it: from the title through the first episode (its last line's
// code 401 opens the verb table), every page of the table with a cell explanation on each, the
// farewell episode and the final quiz answered in Korean and Japanese, back to a clean title
// with the chapter's end and the epilogue reported. Then the game is started again on the same
// store: the replay from the chapter select shows the stored answers and reports the replay.
// Screenshots go to shots/play_chapter4_*.png in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/game_scene.h"
#include "chapter4/chapter_four.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "story/game_manager.h"
#include "story/story_ruby.h"

using engine::testing::Harness;
using C = ChapterFour::Condition;

namespace {

// Slash-separated object names, looked up from the scene's top by Tap and Find. Playing and
// replaying are separate buttons under the same ChapterSelect, so both need the select opened
// first.
const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter4 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter4";
const char* const kReplay4 = "MainTitleManager/ChapterSelect/Replay/ChapterFourPanel";

// Drives one Harness for both tests below and holds the steps they share. The harness is kept by
// reference, so the test must declare it first and keep it alive as long as this object. Boot has
// to come before anything that reads gm or four; Shot and TapOk need only the harness.
class ChapterFourPlay {
public:
    explicit ChapterFourPlay(Harness& h) : game(h)
    {
        shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(shots);
    }
    void Boot()
    {
        // The scene is built first, and only then are the two singletons looked up; both are
        // checked here because later steps use them without a null check.
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        four = ChapterFour::ins;
        ASSERT_TRUE(gm && four);
    }
    void Shot(const std::string& name) { game.Screenshot(shots + "/play_chapter4_" + name + ".png"); }
    void TapOk(const std::string& path)
    {
        // ASSERT returns from this helper alone: after a failed tap the calling test carries on at
        // its next line, with the failure and the path's error already recorded.
        ASSERT_TRUE(game.Tap(path)) << game.LastError();
        game.RunFrames(1);
    }
    // The story's backlog, auto and skip buttons, which a lesson window covers.
    bool ReadingButtonsOff() const
    {
        // A missing panel or a missing bar counts as a failure, so renaming ReadingButtons cannot
        // make this pass by accident. The bar's own flag is asked, not the hierarchy's: a bar left
        // on inside a hidden panel still fails.
        for (engine::SceneObject* panel : gm->textPanelObj) {
            engine::SceneObject* bar = panel ? panel->FindPath("ReadingButtons") : nullptr;
            if (!bar || bar->ActiveSelf()) return false;
        }
        return true;
    }
    bool WaitTouchOpen() { return game.RunUntil([this] { return gm->isCanTouch; }, 10); }
    // Touches line after line while `going` holds; returns the touches made.
    template <class Going>
    int Read(Going going)
    {
        int touches = 0;
        // The condition is asked before each touch, so reading stops right after the touch that
        // ended it and the count includes that one. The limit of 90 touches, like the break when
        // touching never opens, ends the loop on a stuck story; the caller's next checks then
        // report where it stopped.
        while (going() && touches < 90) {
            if (!WaitTouchOpen()) break;
            game.Touch();
            // Two frames pass before the condition is asked again, so it sees the state after the
            // touch.
            game.RunFrames(2);
            ++touches;
        }
        return touches;
    }
    void OpenChapterFour()
    {
        // Goes from the title to the chapter select and no further: the caller then taps kChapter4
        // to play or kReplay4 to replay.
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
        TapOk(kStart);
        game.RunSeconds(1.2);
    }
    std::string Explain() const { return four->quizExplainObj->Child(0)->GetComponent<engine::Label>()->Text(); }
    // k counts from 0 here and in Path: Path(2, "Answer") gives
    // ChapterFour/FinalQuiz/Question2/Answer.
    std::string Question(int k) const { return four->finalQuestionText[size_t(k)]->Text(); }
    std::string Path(int k, const char* part) const { return "ChapterFour/FinalQuiz/Question" + std::to_string(k) + "/" + part; }
    void ExpectCleanTitle()
    {
        // EXPECT throughout, so one run lists everything left over. The windows are asked for
        // their own flag, since a hidden parent would mask one left on; the start button is asked
        // through the hierarchy, since its parents must be on too.
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
        EXPECT_EQ(gm->progress, GameManager::Progress::title);
        EXPECT_EQ(four->condition, C::none);
        EXPECT_FALSE(four->fiveVerbObj->ActiveSelf());
        EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
        EXPECT_FALSE(four->finalQuizObj->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[1]->ActiveSelf());
        EXPECT_TRUE(game.Find(kStart)->ActiveInHierarchy());
    }

    Harness& game;
    GameManager* gm = nullptr;
    ChapterFour* four = nullptr;
    std::string shots;
};

TEST(ChapterFourPlayThrough, FromTheTitleThroughTheTableAndTheFarewellToTheTitleAndTheReplay)
{
    // The process id keeps runs side by side from sharing the file. It sits outside the block
    // below because both harnesses use it: the first fills it, the second opens it.
    const std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                        ("homestay-chapter4-" + std::to_string(::getpid()) + ".txt");
    const std::string korean = "정말 즐거웠어요! 또 오고 싶어요.";
    const std::string japanese = "もちろん！ソウルを案内します。";
    {
        Harness game;
        ChapterFourPlay play(game);
        play.Boot();
        GameManager* gm = play.gm;
        ChapterFour* four = play.four;
        play.OpenChapterFour();
        play.TapOk(kChapter4);
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);
        ASSERT_EQ(gm->chapter, GameManager::Chapter::four);
        EXPECT_EQ(four->condition, C::story1);
        EXPECT_EQ(gm->ScriptName(), "008_Episode04-01");
        EXPECT_EQ(gm->background->picture, gm->backgroundSprite[8]) << "the kitchen";
        EXPECT_FALSE(game.Find("MainTitleManager/MainTitlePanel")->ActiveInHierarchy());
        play.Shot("01_kitchen");

        // The first episode: its last line carries 401 and opens the table beside Hiyori.
        const int lines1 = play.Read([&] { return four->condition == C::story1; });
        // The text ends in a line feed: its last line is the empty end mark, before it the 401 line.
        EXPECT_EQ(gm->scriptData.scriptLineNum, int(gm->scriptData.scriptString.size()) - 2) << "401 is on the last line";
        EXPECT_EQ(lines1, gm->scriptData.scriptLineNum - 1) << "one touch a line";
        ASSERT_EQ(four->condition, C::quiz);
        game.RunFrames(3);
        EXPECT_TRUE(four->fiveVerbObj->ActiveInHierarchy());
        EXPECT_TRUE(gm->textPanelObj[1]->ActiveSelf()) << "Hiyori's line beside the table";
        EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
        const int handOffs = gm->HandOffRuns();
        game.Touch();
        game.RunFrames(3);
        EXPECT_EQ(four->condition, C::quiz) << "the script's end adds nothing to the code";
        // The hand-off may or may not run again on this touch, so the count may stay or grow; what
        // must hold is that the condition above has not moved on.
        EXPECT_GE(gm->HandOffRuns(), handOffs);

        // Every page, one explanation on each.
        const std::pair<int, int> pressed[] = {{3, 1}, {4, 4}, {5, 8}, {6, 0}, {4, 1}};
        for (int page = 1; page <= 5; ++page) {
            EXPECT_EQ(four->fiveVerbPageText->Text(), std::to_string(page) + " / 5");
            auto [r, c] = pressed[page - 1];
            play.TapOk("ChapterFour/FiveVerb/Grid/Row" + std::to_string(r) + "/Cell" + std::to_string(c));
            // Turns a grid row into an index of the source table, which moves on four rows a page.
            // Page 1, row 3 is entry 3; page 4, row 6 is 6 + 3 * 4 = 18; page 5, row 4 is 4 + 4 *
            // 4 = 20.
            const size_t row = size_t(r + (page - 1) * 4);
            // The source entry may carry ruby marks, so the label is compared with the text left
            // after they are split off.
            EXPECT_EQ(play.Explain(), SplitStoryRuby(four->chapterFourAppSource[row].explains[size_t(c)]).text) << "page " << page;
            EXPECT_TRUE(play.ReadingButtonsOff()) << "the table and its explanation cover them";
            play.Shot("02_table_page" + std::to_string(page));
            play.TapOk("ChapterFour/FiveVerb/NextPageBtn");
        }
        // The loop presses the next-page button on page 5 as well, which wraps round to page 1.
        // The explanation is not replaced by the turn, so the next check still reads the cell
        // pressed on page 5.
        EXPECT_EQ(four->NowPage(), 1);
        EXPECT_NE(play.Explain().find("[<color=yellow>ない</color>]"), std::string::npos) << "ある's ない on page 5";

        // The farewell: the festival night, then the final quiz.
        play.TapOk("ChapterFour/FiveVerb/NextBtn");
        EXPECT_EQ(four->condition, C::story2);
        EXPECT_FALSE(four->fiveVerbObj->ActiveSelf());
        EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
        EXPECT_EQ(gm->ScriptName(), "008_Episode04-02");
        game.RunSeconds(1.2);
        EXPECT_EQ(gm->background->picture, gm->backgroundSprite[7]) << "the festival night";
        play.Shot("03_festival");
        // Stops on the quiz window rather than on the condition, because the window opens at the
        // end of this same episode.
        play.Read([&] { return !four->finalQuizObj->ActiveSelf(); });
        ASSERT_TRUE(four->finalQuizObj->ActiveInHierarchy());
        EXPECT_EQ(gm->chapter, GameManager::Chapter::final);
        EXPECT_TRUE(game.Logs().Contains("See Epilogue"));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(play.Question(k), four->QuestionJapanese(size_t(k)));
        EXPECT_TRUE(play.ReadingButtonsOff()) << "the window covers the reading buttons' place";
        play.Shot("04_final_quiz");

        play.TapOk(play.Path(0, "Answer"));
        game.Type(korean);
        play.TapOk(play.Path(0, "CheckBtn"));
        play.TapOk(play.Path(2, "Answer"));
        game.Type(japanese);
        play.TapOk(play.Path(2, "CheckBtn"));
        // Checking an answer turns its question from Japanese to Korean and stores the text under
        // finalAnswer plus the question's index. Only questions 0 and 2 are answered, so the
        // replay can show a blank field between two filled ones.
        EXPECT_EQ(play.Question(0), four->QuestionKorean(0));
        EXPECT_EQ(play.Question(2), four->QuestionKorean(2));
        EXPECT_EQ(engine::Prefs::GetString("finalAnswer0"), korean);
        EXPECT_EQ(engine::Prefs::GetString("finalAnswer2"), japanese);
        play.Shot("05_final_answered");
        play.TapOk("ChapterFour/FinalQuiz/FinishBtn");
        game.RunFrames(2);
        EXPECT_TRUE(game.Logs().Contains("Clear Chapter Four"));
        // The plain line is also the beginning of the replay's line, so the check above would pass
        // on either; this one rules the replay out.
        EXPECT_FALSE(game.Logs().Contains("Clear Chapter Four Replay"));
        play.ExpectCleanTitle();
        play.Shot("06_title");
        // Copied while the first harness is still alive, since it ends with this block.
        std::filesystem::copy_file(engine::Prefs::Store().Path(), saved, std::filesystem::copy_options::overwrite_existing);
    }

    // Started again on the same store: the replay shows the stored answers.
    Harness game;
    // Opened before Boot, so the scene is built with the stored answers already in place.
    engine::Prefs::Open(saved.string());
    ChapterFourPlay play(game);
    play.Boot();
    GameManager* gm = play.gm;
    ChapterFour* four = play.four;
    play.OpenChapterFour();
    play.TapOk(kReplay4);
    EXPECT_EQ(gm->ScriptName(), "QuizMain");
    play.Read([&] { return gm->progress == GameManager::Progress::play; });
    EXPECT_EQ(gm->progress, GameManager::Progress::quizReplay);
    ASSERT_TRUE(four->finalQuizObj->ActiveInHierarchy());
    EXPECT_EQ(four->finalAnswerInputField[0]->Text(), korean);
    EXPECT_EQ(four->finalAnswerInputField[1]->Text(), "");
    EXPECT_EQ(four->finalAnswerInputField[2]->Text(), japanese);
    EXPECT_EQ(play.Question(0), four->QuestionJapanese(0)) << "a new run starts in Japanese";
    play.Shot("07_replay");
    play.TapOk("ChapterFour/FinalQuiz/FinishBtn");
    game.RunFrames(2);
    EXPECT_TRUE(game.Logs().Contains("Clear Chapter Four Replay"));
    play.ExpectCleanTitle();
    // The store is closed before its file is removed.
    engine::Prefs::Close();
    std::filesystem::remove(saved);
}

// Left half-typed through the back key's dialog, then played again: nothing unsaved was stored,
// the title is clean, and the chapter starts over and opens its table again.
TEST(ChapterFourPlayThrough, LeftFromTheFinalQuizThroughTheBackKeyThenPlayedAgain)
{
    Harness game;
    ChapterFourPlay play(game);
    play.Boot();
    GameManager* gm = play.gm;
    ChapterFour* four = play.four;
    // Runs from the title to the open verb table. It is called twice, the second time from the
    // title the back key led to, so it relies on nothing but a clean title.
    auto start = [&] {
        play.OpenChapterFour();
        play.TapOk(kChapter4);
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);
        play.Read([&] { return four->condition == C::story1; });
        game.RunSeconds(0.5);
    };
    start();
    ASSERT_TRUE(four->fiveVerbObj->ActiveInHierarchy());
    // Leaves the table on page 2, which the last checks expect to find again after the restart.
    play.TapOk("ChapterFour/FiveVerb/NextPageBtn");
    play.TapOk("ChapterFour/FiveVerb/NextBtn");
    play.Read([&] { return !four->finalQuizObj->ActiveSelf(); });
    ASSERT_TRUE(four->finalQuizObj->ActiveInHierarchy());
    game.RunSeconds(0.5);
    play.TapOk(play.Path(1, "Answer"));
    game.Type("아직 쓰는 중");
    // Leaves a syllable still being composed when Escape comes, on top of typed text whose
    // CheckBtn was never pressed.
    game.Compose("이");
    game.PressEscape();
    game.RunSeconds(0.5);
    // Two dialogs in a row: BackTitle in the options leads to the exit dialog, and its own
    // BackTitle does the leaving.
    play.TapOk("OptionManager/OptionDialog/Panel/Buttons/BackTitle");
    game.RunSeconds(0.5);
    play.TapOk("OptionManager/ExitDialog/Panel/Buttons/BackTitle");
    game.RunFrames(2);
    play.ExpectCleanTitle();
    EXPECT_FALSE(engine::Prefs::HasKey("finalAnswer1"));
    // Being the start of both lines, this text rules out the replay's report as well.
    EXPECT_FALSE(game.Logs().Contains("Clear Chapter Four"));

    start();
    EXPECT_EQ(four->condition, C::quiz);
    EXPECT_TRUE(four->fiveVerbObj->ActiveInHierarchy());
    EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
    EXPECT_EQ(four->NowPage(), 2) << "the table opens on the page it was left on";
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveSelf());
    EXPECT_TRUE(gm->textPanelObj[1]->Child(1)->ActiveInHierarchy()) << "Hiyori's name plate";
}

} // namespace
