// The final quiz on the real scene: it opens in Japanese with empty fields on a fresh install,
// each question's button stores the answer and switches the language, a composition still
// open is never stored, answers of spaces are stored empty and long ones are cut, nasty answers
// (and any bytes in the store) come back exactly after a restart without touching other keys,
// the title reset stores nothing
// half-typed, and the finish button reports what the achievements' rules say.
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "game/hub.h"
#include "quiz/quiz_manager.h"
#include "tests/chapter4/chapter4_fixture.h"

namespace {

// The steps a player takes go through taps and typing on the real widgets, so focus and the end of
// an edit are tested along with the storing. FinishButton below builds on the same helpers.
class FinalQuizScene : public ChapterFourScene {
protected:
    void Open()
    {
        four->FinalQuiz();
        game.RunFrames(1);
    }
    void TypeAnswer(int k, const std::string& text)
    {
        // The tap gives the field the focus, since Type names no target. Typing goes on after the
        // text already there, so two calls on one question build one longer answer.
        TapOk(QuestionPath(k) + "/Answer");
        game.Type(text);
    }
    void Check(int k) { TapOk(QuestionPath(k) + "/CheckBtn"); }
    // For reading an answer back. Tests that must tell a missing key from an empty answer ask
    // HasKey instead.
    static std::string Stored(int k) { return engine::Prefs::GetString(ChapterFour::AnswerKey(k)); }
};

TEST_F(FinalQuizScene, AFreshInstallOpensInJapaneseWithEmptyFields)
{
    Open();
    EXPECT_TRUE(four->finalQuizObj->ActiveInHierarchy());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(QuestionText(k), four->QuestionJapanese(size_t(k)));
        EXPECT_EQ(Field(k)->Text(), "");
        // Opening the quiz must not write anything, not even an empty answer.
        EXPECT_FALSE(engine::Prefs::HasKey(ChapterFour::AnswerKey(k)));
    }
    // The loop compares the label with QuestionJapanese, so a wrong text there would pass it; the
    // literals pin the wording of the first question in both languages.
    EXPECT_EQ(QuestionText(0), "  <color=yellow>1</color>. 日本はどうでしたか？");
    EXPECT_EQ(four->QuestionKorean(0), "  <color=yellow>1</color>. 일본은 어땠어요?");
}

TEST_F(FinalQuizScene, TheButtonStoresTheAnswerAndSwitchesTheLanguage)
{
    Open();
    TypeAnswer(2, "もちろん");
    Check(2);
    EXPECT_EQ(QuestionText(2), four->QuestionKorean(2));
    EXPECT_EQ(Stored(2), "もちろん");
    // The first press left the field filled, so this text is added to もちろん and the second press
    // stores the two as one answer.
    TypeAnswer(2, "！서울 안내할게요");
    Check(2);
    EXPECT_EQ(QuestionText(2), four->QuestionJapanese(2));
    EXPECT_EQ(Stored(2), "もちろん！서울 안내할게요");
    EXPECT_EQ(QuestionText(1), four->QuestionJapanese(1)) << "the other questions keep their language";
    EXPECT_FALSE(engine::Prefs::HasKey(ChapterFour::AnswerKey(1)));
}

TEST_F(FinalQuizScene, ACompositionStillOpenIsNotStored)
{
    Open();
    TypeAnswer(0, "즐거웠");
    game.Compose("어");   // the IME has not committed this syllable yet
    // The field's text holds the committed syllables; the open one is kept apart as the editor's
    // composition.
    EXPECT_EQ(Field(0)->Text(), "즐거웠");
    Check(0);
    EXPECT_EQ(Stored(0), "즐거웠");
    EXPECT_EQ(Field(0)->Editor().Composition(), "") << "the press ended the edit";
}

// Owns its strings because several cases are built at run time with Repeat. The unnamed namespace
// keeps it apart from the AnswerCase of the sentence quiz tests.
struct AnswerCase {
    std::string typed, stored;
};

class StoredAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(StoredAnswer, KeepsTheAnswerTrimmedOnlyWhenItIsAllSpaces)
{
    // StoredAnswer is called without an object, so these cases need no booted scene.
    EXPECT_EQ(ChapterFour::StoredAnswer(GetParam().typed), GetParam().stored);
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The limit counts characters: 600 times あ is 1800 bytes and 1500 remain, while a cut at byte 500
// would split a character, as each takes 3. 499 letters leave room for one more, so 한 stays and 글
// goes, and the four-byte emoji stays whole while the mark after it goes. Two stray bytes use up
// two places, which leaves 498 for the x.
INSTANTIATE_TEST_SUITE_P(Answers, StoredAnswer, ::testing::Values(
    AnswerCase{"", ""},
    AnswerCase{"   ", ""},
    AnswerCase{"\u3000 \t\n", ""},                                  // full-width space, tab, line break
    AnswerCase{"  네  ", "  네  "},                                 // text with spaces around stays as typed
    AnswerCase{Repeat("あ", 600), Repeat("あ", 500)},               // cut at 500 characters, not bytes
    AnswerCase{Repeat("a", 499) + "한글", Repeat("a", 499) + "한"},
    AnswerCase{Repeat("a", 499) + "\xF0\x9F\x8E\x89!", Repeat("a", 499) + "\xF0\x9F\x8E\x89"},
    AnswerCase{"\xFF\xFE" + Repeat("x", 600), "\xFF\xFE" + Repeat("x", 498)}));   // a stray byte is one character

// Plain TEST, not the scene fixture, because the test needs two harnesses one after the other,
// with the store file carried between them.
TEST(FinalAnswers, NastyAnswersComeBackExactlyAfterARestart)
{
    // Line breaks, commas, bars, markup, backslashes, broken UTF-8 and text that looks like a key:
    // things that would upset a store splitting its file at any of them.
    const std::vector<std::string> nasty = {
        "첫 줄\n둘째 줄",  "a,b,,c,",           "|막대|기호|",          "<color=red>빨강</color>",
        "\\n 글자 그대로", "끝에 역슬래시\\",    "\xFF\xC3( 깨진 바이트", "탭\t끝",
        "finalAnswer1",    "end 3\n00000000 s finalAnswer2 x", "🎉 축제!",   "\r\n",
    };
    // The copy gets a name of its own in the temp directory, with the process id in it so that
    // test runs side by side do not overwrite each other's file.
    const std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                        ("homestay-final-answers-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> shown;   // what each field held when its answer was stored
    {
        engine::testing::Harness first;
        // A key that has nothing to do with the final quiz, set before boot and checked at the end
        // to show that no answer spilled into it.
        first.Store().SetInt("ChapterOneQuiz", 3);
        first.Boot(BuildGameScene);
        ChapterFour* four = ChapterFour::ins;
        four->FinalQuiz();
        for (size_t i = 0; i < nasty.size(); ++i) {
            // Twelve answers go round the four questions, so each button is pressed three times
            // and its question ends up in Korean. That gives the check for Japanese after the
            // restart something to prove.
            const int k = int(i % 4);
            four->finalAnswerInputField[size_t(k)]->SetText(nasty[i]);
            // Keeps the last four, i = 8 to 11, which belong to questions 0 to 3 in that order.
            // The list of answers must stay a multiple of four long, or shown would no longer be
            // indexed by question. The text is read from the field, as that is what the button
            // stores.
            if (i + 4 >= nasty.size()) shown.push_back(four->finalAnswerInputField[size_t(k)]->Text());
            ASSERT_TRUE(first.Tap("ChapterFour/FinalQuiz/Question" + std::to_string(k) + "/CheckBtn")) << first.LastError();
        }
        // Every answer also straight into the store, as typed, under keys of its own.
        for (size_t i = 0; i < nasty.size(); ++i) engine::Prefs::SetString("raw" + std::to_string(i), nasty[i]);
        engine::Prefs::Flush();   // the store writes in the background
        std::filesystem::copy_file(engine::Prefs::Store().Path(), saved, std::filesystem::copy_options::overwrite_existing);
    }
    engine::testing::Harness second;
    // Replaces the harness's store with the saved copy. It must come before Boot, so that the
    // scene starts on the old answers as after a real restart.
    engine::Prefs::Open(saved.string());
    second.Boot(BuildGameScene);
    ChapterFour* four = ChapterFour::ins;
    four->FinalQuiz();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(four->finalAnswerInputField[size_t(k)]->Text(), ChapterFour::StoredAnswer(shown[size_t(k)])) << k;
        EXPECT_EQ(engine::Prefs::GetString(ChapterFour::AnswerKey(k)), ChapterFour::StoredAnswer(shown[size_t(k)])) << k;
        EXPECT_EQ(four->finalQuestionText[size_t(k)]->Text(), four->QuestionJapanese(size_t(k))) << "a restart starts in Japanese";
    }
    for (size_t i = 0; i < nasty.size(); ++i)
        EXPECT_EQ(engine::Prefs::GetString("raw" + std::to_string(i)), nasty[i]) << "byte for byte: " << i;
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3) << "no answer reaches another key";
    EXPECT_FALSE(engine::Prefs::HasKey("finalAnswer4"));
    // The store lets go of the file before it is removed.
    engine::Prefs::Close();
    std::filesystem::remove(saved);
}

TEST_F(FinalQuizScene, TheTitleResetStoresNothingHalfTyped)
{
    Open();
    TypeAnswer(0, "저장된 답");
    Check(0);
    TypeAnswer(0, " 그리고 더");
    TypeAnswer(1, "아직");
    // At this point question 0 has a stored answer with more typed behind it, and question 1 has
    // typed text plus an open syllable, none of it stored.
    game.Compose("저");
    game::Hub::Of(game.GetScene()).backToTitle();
    game.RunFrames(2);
    EXPECT_EQ(engine::Prefs::GetString(ChapterFour::AnswerKey(0)), "저장된 답");
    EXPECT_FALSE(engine::Prefs::HasKey(ChapterFour::AnswerKey(1)));
    EXPECT_FALSE(four->finalQuizObj->ActiveSelf());
    EXPECT_FALSE(four->fiveVerbObj->ActiveSelf());
    EXPECT_FALSE(four->quizExplainObj->ActiveSelf());
    EXPECT_FALSE(Field(1)->IsFocused());
    EXPECT_TRUE(gm->textPanelObj[1]->Child(1)->ActiveSelf()) << "the side panel keeps its name plate";
    // The field goes back to the stored answer: the unsaved addition is gone from the screen as
    // well as from the store.
    EXPECT_EQ(Field(0)->Text(), "저장된 답");
    EXPECT_EQ(Field(1)->Text(), "");
    EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
    EXPECT_TRUE(game.Find("MainTitleManager/MainTitlePanel")->ActiveInHierarchy());
    Open();
    EXPECT_EQ(Field(0)->Text(), "저장된 답");
}

struct FinishCase {
    const char* what;
    GameManager::Chapter chapter;
    GameManager::Progress progress;
    const char* reported;   // the report's log line, or null for none
};
// GoogleTest finds this by argument lookup and prints the label in a case's name and failures, in
// place of the raw bytes of the struct.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.what; }

// The scene fixture is already a Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FinishButton : public FinalQuizScene, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishButton, ReportsByTheRulesAndGoesToTheTitle)
{
    const FinishCase& c = GetParam();
    Open();
    // Set after the quiz is open, so the finish button sees exactly the case's chapter and
    // progress.
    gm->chapter = c.chapter;
    gm->progress = c.progress;
    game.Logs();
    TapOk("ChapterFour/FinalQuiz/FinishBtn");
    game.RunFrames(2);
    // The replay line begins with the whole of the other line, so the two counts must be of full
    // lines: in the replay case this one has to be zero.
    const bool end = game.Logs().Count("Clear Chapter Four") > 0;
    const bool replay = game.Logs().Count("Clear Chapter Four Replay") > 0;
    // The null test comes first because a std::string must not be built from null. With null, both
    // lines are expected to be absent.
    EXPECT_EQ(end, c.reported && std::string(c.reported) == "Clear Chapter Four");
    EXPECT_EQ(replay, c.reported && std::string(c.reported) == "Clear Chapter Four Replay");
    EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
    EXPECT_EQ(gm->progress, GameManager::Progress::title);
    EXPECT_FALSE(four->finalQuizObj->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Rules, FinishButton, ::testing::Values(
    FinishCase{"after the story", GameManager::Chapter::final, GameManager::Progress::play, "Clear Chapter Four"},
    FinishCase{"in chapter four", GameManager::Chapter::four, GameManager::Progress::play, "Clear Chapter Four"},
    FinishCase{"from the replay", GameManager::Chapter::zero, GameManager::Progress::quizReplay, "Clear Chapter Four Replay"},
    FinishCase{"from nowhere", GameManager::Chapter::zero, GameManager::Progress::play, nullptr}));

// The final quiz shows beside a story line: its window ends above both panels' name plates,
// and each answer field lies below its question's line and above the next question's readings.
TEST_F(FinalQuizScene, TheWindowLeavesTheNamePlatesAndItsRowsApart)
{
    Open();
    auto rect = [](engine::SceneObject* o) { return o->Transform().WorldRect(); };
    const engine::Rect window = rect(four->finalQuizObj);
    for (engine::SceneObject* plate : gm->charaNameObj)
        EXPECT_LE(window.y + window.h, rect(plate).y) << plate->Path();
    for (size_t k = 0; k < four->finalQuestionText.size(); ++k) {
        const engine::Rect field = rect(&four->finalAnswerInputField[k]->Object());
        EXPECT_LE(field.y + field.h, window.y + window.h) << k;
        if (k + 1 < four->finalQuestionText.size()) {
            EXPECT_LE(field.y + field.h, rect(&four->finalQuestionText[k + 1]->Object()).y) << k;
        }
    }
}

} // namespace
