// Chapter one's question generation and the answer check, on the real quiz window.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "chapter3/chapter_three.h"
#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/dropdown.h"
#include "quiz/btn_quiz_answer.h"
#include "quiz/quiz_entries.h"
#include "quiz_fixture.h"

using quiztest::QuizGame;

namespace {

// Looks a kana up in two parallel arrays: the kana at index i in hiragana_Char has its reading at
// index i in yomigana_Char. The first match wins, and a kana the table lacks gives "?", so a
// failed lookup shows up as a readable mismatch in the comparing test.
std::string ReadingOf(const std::string& kana)
{
    const Prologue::Aiueo& a = Prologue::ins->aiueo;
    for (size_t i = 0; i < a.hiragana_Char.size(); ++i)
        if (a.hiragana_Char[i] == kana) return a.yomigana_Char[i];
    return "?";
}

// Every kana the table reads so (お and を share 오).
std::vector<std::string> KanaReadAs(const std::string& reading)
{
    const Prologue::Aiueo& a = Prologue::ins->aiueo;
    std::vector<std::string> out;
    // Cells holding a single space are left out so that they are never named as kana. Results keep
    // table order, which matters because AnswerCheck joins them into the expected sentence.
    for (size_t i = 0; i < a.hiragana_Char.size(); ++i)
        if (a.yomigana_Char[i] == reading && a.hiragana_Char[i] != " ") out.push_back(a.hiragana_Char[i]);
    return out;
}

// Finds the text shown after a wrong pick by scanning (option, meaning) pairs. The right option
// need not have a pair: AnswerCheck calls this for right answers too and then throws the result
// away, so "?" does no harm there.
std::string MeaningOf(int story, const std::string& option)
{
    for (const auto& [o, meaning] : QuizManager::ins->quizStory[size_t(story)].optionMeaning)
        if (o == option) return meaning;
    return "?";
}

} // namespace

TEST_F(QuizGame, ReadingQuestionDrawsFourDifferentKanaWithFourDifferentNonBlankReadings)
{
    std::set<std::string> asked;
    // Each seed gives one repeatable draw, so a failure can be replayed from the number in its
    // message. The range must stay wide enough for the spread check after the loop.
    for (uint64_t seed = 0; seed < 300; ++seed) {
        engine::Random::Seed(seed);
        OpenChapterOneQuiz();
        // Sets drop duplicates, so a size of 4 after four inserts proves that all four values
        // differ. Readings and table indices are tracked apart because two different kana can
        // share one reading, as お and を do.
        std::set<std::string> readings;
        std::set<int> kana;
        for (int i = 0; i < 4; ++i) {
            const std::string r = Answer(i);
            // find_first_not_of gives npos for an empty string as well as for one made of spaces,
            // so both kinds of blank label fail here.
            EXPECT_NE(r.find_first_not_of(' '), std::string::npos) << "seed " << seed << ": blank label " << i;
            readings.insert(r);
            kana.insert(Q().quizHiragana[0].answerNumArray[size_t(i)]);
        }
        ASSERT_EQ(readings.size(), 4u) << "seed " << seed << ": two labels show the same reading";
        ASSERT_EQ(kana.size(), 4u) << "seed " << seed;
        // The asked kana's reading stands on label questionInt[3].
        const std::string& main = Q().quizHiragana[0].questionMain;
        EXPECT_EQ(Answer(Q().quiz.questionInt[3]), ReadingOf(main)) << "seed " << seed;
        // answerInt is an index into the whole kana table, while questionInt[3] is a label number
        // from 0 to 3. The two must point at the same kana.
        EXPECT_EQ(Prologue::ins->aiueo.hiragana_Char[size_t(Q().quiz.answerInt)], main);
        // Sorted as a copy: the live order still tells RightLabel which button is right.
        std::vector<int32_t> order = Q().quiz.questionInt;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3})) << "label order is a permutation";
        asked.insert(main);
    }
    // These two kana must not have been asked under any of the 300 seeds.
    EXPECT_EQ(asked.count("ゐ"), 0u);
    EXPECT_EQ(asked.count("ゑ"), 0u);
    EXPECT_GT(asked.size(), 35u) << "the asked kana should spread over the table";
}

// The generator is reseeded right before each build, so both builds draw from the same starting
// state. Any draw slipped in between seeding and building would shift the results.
TEST_F(QuizGame, SameSeedBuildsTheSameQuestion)
{
    engine::Random::Seed(42);
    OpenChapterOneQuiz();
    // The texts are copied out because the second build writes into the same four labels.
    std::vector<std::string> first;
    for (int i = 0; i < 4; ++i) first.push_back(Answer(i));
    const std::string main = Q().quizHiragana[0].questionMain;
    engine::Random::Seed(42);
    OpenChapterOneQuiz();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Answer(i), first[size_t(i)]);
    EXPECT_EQ(Q().quizHiragana[0].questionMain, main);
}

// One call of Quiz_RandomScript: the two flags and arrayNum go in as arguments, current is the
// question counter beforehand, and the rest is the state expected afterwards.
struct BuildCase {
    bool hiragana, normal;
    int arrayNum, current;
    const char* title;            // expected title; null: unchanged
    QuizManager::Condition condition;
    int currentAfter;
};

class QuestionBuild : public QuizGame, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(QuestionBuild, WritesTitleConditionAndCounter)
{
    const BuildCase& c = GetParam();
    // Title and condition start from known values so that a combination which must leave them
    // alone can be told from one that writes them. "old" matches no title in the table.
    Q().quiz.titleText->SetText("old");
    Q().condition = QuizManager::Condition::none;
    Q().quiz.questionCount[0] = 4;
    Q().quiz.questionCount[1] = c.current;
    Q().Quiz_RandomScript(c.hiragana, c.normal, c.arrayNum);
    EXPECT_TRUE(Q().quiz.normalQuiz_Obj->ActiveSelf()) << "the window shows for every combination";
    EXPECT_EQ(Q().quiz.titleText->Text(), c.title ? c.title : "old");
    EXPECT_EQ(Q().condition, c.condition);
    EXPECT_EQ(Q().quiz.questionCount[1], c.currentAfter);
}

// Exactly one flag has to be set for a title to be written; with both or neither, title, condition
// and counter stay put. A counter of 0 is treated differently by kind: the reading question raises
// it to 1 and shows "1 / 4", the story question keeps it and shows "0 / 4".
INSTANTIATE_TEST_SUITE_P(Titles, QuestionBuild, ::testing::Values(
    BuildCase{true, false, 0, 1, "제 1 강 [ 글자 발음 맞추기 ] 1 / 4", QuizManager::Condition::hiragana, 1},
    BuildCase{true, false, 1, 2, "제 1 강 [ 글자 발음 맞추기 ] 2 / 4", QuizManager::Condition::hiragana, 2},
    BuildCase{true, false, 0, 0, "제 1 강 [ 글자 발음 맞추기 ] 1 / 4", QuizManager::Condition::hiragana, 1},  // 0 reads as 1
    BuildCase{false, true, 0, 3, "제 1 강 [ 스토리 이해 문제 ] 3 / 4", QuizManager::Condition::story, 3},
    BuildCase{false, true, 1, 4, "제 1 강 [ 스토리 이해 문제 ] 4 / 4", QuizManager::Condition::story, 4},
    BuildCase{false, true, 0, 0, "제 1 강 [ 스토리 이해 문제 ] 0 / 4", QuizManager::Condition::story, 0},  // no correction
    BuildCase{true, true, 0, 2, nullptr, QuizManager::Condition::none, 2},
    BuildCase{false, false, 0, 2, nullptr, QuizManager::Condition::none, 2}));

TEST_F(QuizGame, ReadingQuestionShowsTheKanaLargeBelowTheQuestion)
{
    OpenChapterOneQuiz();
    const QuizManager::QuizHiragana& h = Q().quizHiragana[0];
    EXPECT_EQ(Q().quiz.questionText->Text(), "다음 글자는 어떻게 읽을까요?");
    ASSERT_TRUE(Q().askedKanaText->Object().ActiveInHierarchy());
    EXPECT_EQ(Q().askedKanaText->Text(), "「" + h.questionMain + "」");
    EXPECT_GE(Q().askedKanaText->fontSize, 2 * Q().quiz.questionText->fontSize) << "the largest thing in the window";
    // Its ink lies between the question and the answers.
    const auto& q = Q().askedKanaText->GlyphQuads();
    // The text is three characters, 「, the kana and 」, at six vertices per glyph. The kana's
    // vertices therefore start at index 6, and 12 entries are the least that covers the first two
    // glyphs.
    ASSERT_GE(q.size(), 12u);
    // Vertex 6 gives the kana's upper edge and vertex 8 its lower one. The y axis grows downwards,
    // so a larger y is lower in the window.
    const float kanaTop = q[6].position.y, kanaBottom = q[8].position.y;
    EXPECT_GT(kanaTop, Q().quiz.questionText->Object().Transform().WorldRect().y + 50);
    EXPECT_LT(kanaBottom, Q().quiz.answerText[0]->Object().Transform().WorldRect().y);

    // A story question has no kana to show.
    Q().Quiz_RandomScript(false, true, 0);
    // The reading question built first left the kana visible, so this proves that the story build
    // hides it.
    EXPECT_FALSE(Q().askedKanaText->Object().ActiveInHierarchy());
}

// Four options have 4 * 3 * 2 * 1 = 24 orders. The 600 seeds give about 25 draws per order on
// average, enough for all of them to turn up if the shuffle is even.
TEST_F(QuizGame, StoryOptionsCoverEveryOrderAndEachAppearsOnce)
{
    for (int k = 0; k < 2; ++k) {
        const QuizManager::QuizStory& s = Q().quizStory[size_t(k)];
        std::set<std::vector<std::string>> orders;
        for (uint64_t seed = 0; seed < 600; ++seed) {
            engine::Random::Seed(seed);
            Q().Quiz_RandomScript(false, true, k);
            std::vector<std::string> shown;
            for (int i = 0; i < 4; ++i) shown.push_back(Answer(i));
            // Both lists are sorted as copies and compared whole, which catches a missing,
            // repeated or foreign option at once. The unsorted list is kept for counting orders.
            std::vector<std::string> sorted = shown, options = s.question;
            std::sort(sorted.begin(), sorted.end());
            std::sort(options.begin(), options.end());
            ASSERT_EQ(sorted, options) << "story " << k << " seed " << seed;
            orders.insert(shown);
        }
        EXPECT_EQ(orders.size(), 24u) << "story " << k << ": every order of four options appears";
        // Checked once after the loop, on the last build: the question text does not depend on the
        // seed. Two spaces join its halves.
        EXPECT_EQ(Q().quiz.questionText->Text(), s.questionFront + "  " + s.questionFinish);
    }
}

// The explanation texts name their answers and readings outright, so the data file has to keep
// these exact answers, in this order, or the explanations would speak of something else.
TEST(QuizEntries, ShippedEntriesFitTheFixedExplanations)
{
    QuizEntries e = LoadQuizEntries("chapter_one");
    EXPECT_EQ(e.faults, 0);
    ASSERT_EQ(e.hiragana.size(), 1u);
    ASSERT_EQ(e.story.size(), 2u);
    EXPECT_EQ(e.story[0].answer, "畳");       // read たたみ, [타타미]
    EXPECT_EQ(e.story[1].answer, "優しい");   // read やさしい, 야사시이
    for (const auto& s : e.story) EXPECT_EQ(s.question.size(), 4u);
    // The explanation of question 1 warns about 易しい: it must be one of the options.
    EXPECT_NE(std::find(e.story[1].question.begin(), e.story[1].question.end(), "易しい"), e.story[1].question.end());
}

TEST(QuizEntries, EveryWrongStoryOptionSaysWhatItMeans)
{
    QuizEntries e = LoadQuizEntries("chapter_one");
    for (const auto& s : e.story)
        for (const std::string& option : s.question) {
            // The right option is exempt, since a meaning is added to the explanation only after a
            // wrong pick.
            if (option == s.answer) continue;
            auto it = std::find_if(s.optionMeaning.begin(), s.optionMeaning.end(),
                                   [&](const auto& m) { return m.first == option; });
            ASSERT_NE(it, s.optionMeaning.end()) << option;
            // rfind with position 0 can match only at the very start, so this is a prefix test:
            // the meaning has to begin by naming the option it belongs to.
            EXPECT_EQ(it->second.rfind("고른 " + option, 0), 0u) << it->second;
        }
}

TEST(QuizEntries, AMeaningBelongsToAnOptionOfTheStoryAbove)
{
    // The capture has to exist before parsing starts, or the messages checked below would be
    // missed.
    engine::Log::Capture logs;
    QuizEntries e = ParseQuizEntries("meaning|A|first\nstory|n|f|g|B|A|B|C|D\nmeaning|A|a is\nmeaning|Z|no\nmeaning|C\n",
                                     "data/quiz/test.txt");
    EXPECT_EQ(e.faults, 3);
    ASSERT_EQ(e.story.size(), 1u);
    ASSERT_EQ(e.story[0].optionMeaning.size(), 1u);
    EXPECT_EQ(e.story[0].optionMeaning[0].second, "a is");
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:1: meaning of \"A\": not an option of the story entry above"));
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:4: meaning of \"Z\""));
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:5: a meaning entry needs 3 fields"));
}

TEST(QuizEntries, BadLinesAreLoggedWithFileAndLineAndSkipped)
{
    engine::Log::Capture logs;
    QuizEntries e = ParseQuizEntries("# note\nstory|a|b|c|X|A|B|C|D\nhiragana|only|three\nriddle|x\n"
                                     "story|n|f|g|B|A|B|C|D\n",
                                     "data/quiz/test.txt");
    EXPECT_EQ(e.faults, 3);
    EXPECT_EQ(e.story.size(), 1u);
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:2:"));
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:3:"));
    EXPECT_TRUE(logs.Contains("data/quiz/test.txt:4:"));
}

// ---- answer check --------------------------------------------------------------------------

struct CheckCase {
    int question;      // 1, 2 reading; 3, 4 story
    bool right;
    int counted;       // correctCount[0] and the stored key after the answer
};

class AnswerCheck : public QuizGame, public ::testing::WithParamInterface<CheckCase> {};

// Goes through a real tap, then compares the window, the running count, the stored value and the
// full explanation text, so a change to any wording in the game must be made here too.
TEST_P(AnswerCheck, JudgesExplainsCountsAndStoresAtOnce)
{
    const CheckCase& c = GetParam();
    OpenChapterOneQuiz();
    // Walk to the question without answering: the next step builds it.
    for (int q = 1; q < c.question; ++q) Q().QuizNext_Support_ChapterOne();
    ASSERT_EQ(Q().quiz.questionCount[1], c.question);
    // The label, its text and the asked kana are read before the tap, while the question is still
    // as the player sees it.
    const int label = c.right ? RightLabel() : WrongLabel();
    const std::string shown = Answer(label);
    const std::string main = Q().quizHiragana[0].questionMain;
    ASSERT_TRUE(game.Tap(AnswerPath(label))) << game.LastError();
    game.RunFrames(1);

    EXPECT_TRUE(Q().quiz.explain_Obj->ActiveSelf());
    EXPECT_EQ(ResultPicture(), c.right ? "ui/right_o.svg" : "ui/wrong_x.svg");
    EXPECT_EQ(Q().quiz.correctCount[0], c.counted);
    // The stored value is read while the explanation is still open, so the count must be saved
    // with the verdict and not on moving to the next question.
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), c.counted);
    const std::string text = Q().quiz.explainText->Text();
    const std::string picture = Q().quiz.explainImage->picture;
    // A wrong answer's explanation goes on to say what the chosen option is.
    auto chosen = [&](const std::string& said) { return c.right ? std::string() : "\n" + said; };
    if (c.question <= 2) {
        // Joins all kana sharing the chosen reading: picking 오 gives "お・を", while a reading with a
        // single kana gives just that one, without a separator.
        std::string which;
        for (const std::string& k : KanaReadAs(shown)) which += (which.empty() ? "" : "・") + k;
        // 응 (ん) is the one reading with a final consonant.
        const std::string asked = main == "ん" ? "ん 글자는 표에서 [응]으로 적지만, 앞 글자에 받침처럼 붙어 [ㄴ]·[ㅁ]·[ㅇ] 소리로 읽습니다."
                                               : main + " 글자는 [" + ReadingOf(main) + "]라고 읽습니다.";
        // The Korean particle depends on the last sound: 응 ends in a consonant and takes 은, the
        // other readings take 는.
        EXPECT_EQ(text, asked + chosen("고른 [" + shown + (shown == "응" ? "]은 " : "]는 ") + which +
                                       " 글자의 읽는 법입니다."));
        EXPECT_EQ(picture, "");
    } else if (c.question == 3) {
        EXPECT_EQ(text, "한자 능력을 알아보는 문제.\n지금은 모르는 게 당연한 것이니 틀려도 안심해주세요.\n정답은 畳이고, "
                        "일본어로는 [타타미]라고 읽습니다. 우리말로는 다다미라고 합니다.\n주인공이 처음 히요리집의 거실로 "
                        "들어왔을 때 언급된 내용입니다" + chosen(MeaningOf(0, shown)));
        // Story questions show the background of the scene they ask about, a different one for
        // each; reading questions leave the picture empty.
        EXPECT_EQ(picture, G().backgroundSprite[2]);
    } else {
        EXPECT_EQ(text, "정답은 優しい(야사시이)입니다. '상냥하다'라는 뜻입니다.\n이 골목에서 있었던 이야기 기억나시나요?\n"
                        "주인공이 처음 홈스테이하는 집으로 이동하는 도중에 생긴 에피소드입니다.\n발음이 같은 易しい는 "
                        "'쉽다'라는 뜻이니 주의하세요!" + chosen(MeaningOf(1, shown)));
        EXPECT_EQ(picture, G().backgroundSprite[1]);
    }
}

// Earlier questions are walked past unanswered, so even question 4 counts 1 when right and 0 when
// wrong.
INSTANTIATE_TEST_SUITE_P(ChapterOne, AnswerCheck, ::testing::Values(
    CheckCase{1, true, 1}, CheckCase{1, false, 0}, CheckCase{2, true, 1},
    CheckCase{3, true, 1}, CheckCase{3, false, 0}, CheckCase{4, true, 1}, CheckCase{4, false, 0}));

TEST_F(QuizGame, ReadingOShowsTheSameAnswerForBothKana)
{
    // お and を share 오: the explanation names 오 for either.
    OpenChapterOneQuiz();
    for (const char* kana : {"お", "を"}) {
        // Asked kana and first label are overwritten by hand, because a random draw would rarely
        // bring up this pair. Explanation and verdict then have to follow from the texts now in
        // place.
        Q().quizHiragana[0].questionMain = kana;
        Q().quiz.answerText[0]->SetText("오");
        // The first pass leaves the explanation open, so it is closed again and each kana starts
        // from a window without one.
        Q().quiz.explain_Obj->SetActive(false);
        auto* btn = Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn0")->GetComponent<Btn_QuizAnswer>();
        btn->Btn_CheckAnswer();
        EXPECT_TRUE(btn->isCorrect) << kana;
        EXPECT_EQ(Q().quiz.explainText->Text(), std::string(kana) + " 글자는 [오]라고 읽습니다.");
    }
}

struct ConditionCase {
    QuizManager::Condition condition;
    bool correct;
    int slot;           // -1: nothing counted
    const char* key;
};

class ExplainCount : public QuizGame, public ::testing::WithParamInterface<ConditionCase> {};

// Calls ExplainWindow directly, with no question or button involved, so the condition alone
// decides where a right answer is counted.
TEST_P(ExplainCount, CountsByConditionAndShowsThePicture)
{
    const ConditionCase& c = GetParam();
    Q().condition = c.condition;
    Q().ExplainWindow(c.correct);
    // All three slots are checked, not just the expected one, so a count landing in the wrong
    // chapter fails. For crossword the expected counts are 0, 1, 0; with slot -1 no index matches
    // and all must be 0.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Q().quiz.correctCount[size_t(s)], s == c.slot ? 1 : 0) << "slot " << s;
        EXPECT_EQ(engine::Prefs::GetInt(G().saveQuizCorrectCount[size_t(s)]), s == c.slot ? 1 : 0) << "slot " << s;
    }
    EXPECT_EQ(ResultPicture(), c.correct ? "ui/right_o.svg" : "ui/wrong_x.svg");
    EXPECT_TRUE(Q().quiz.explain_Obj->ActiveSelf());
}

// The hiragana and story kinds share the chapter one slot. A right answer under none or katakana
// still gets its picture but is counted nowhere, and a wrong answer never counts.
INSTANTIATE_TEST_SUITE_P(Conditions, ExplainCount, ::testing::Values(
    ConditionCase{QuizManager::Condition::hiragana, true, 0, "ChapterOneQuiz"},
    ConditionCase{QuizManager::Condition::story, true, 0, "ChapterOneQuiz"},
    ConditionCase{QuizManager::Condition::crossword, true, 1, "ChapterTwoQuiz"},
    ConditionCase{QuizManager::Condition::sentence, true, 2, "ChapterThreeQuiz"},
    ConditionCase{QuizManager::Condition::none, true, -1, ""},
    ConditionCase{QuizManager::Condition::katakana, true, -1, ""},
    ConditionCase{QuizManager::Condition::hiragana, false, -1, ""},
    ConditionCase{QuizManager::Condition::none, false, -1, ""}));

TEST_F(QuizGame, AnswerTappedTwiceIsJudgedOnce)
{
    OpenChapterOneQuiz();
    engine::Button* right = AnswerButton(RightLabel());
    // Twice in one frame, then again on the next frame (the explanation covers the buttons,
    // so the later presses come from code, as a fast double tap would).
    EXPECT_TRUE(right->Press());
    right->Press();
    game.RunFrames(1);
    right->Press();
    // Pressing a wrong button after the verdict checks that the lock covers all the answers and
    // not just the button already used.
    AnswerButton(WrongLabel())->Press();
    game.RunFrames(1);
    EXPECT_EQ(Q().quiz.correctCount[0], 1);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 1);
    EXPECT_EQ(ResultPicture(), "ui/right_o.svg") << "a later tap must not change the verdict";
    // The next question takes answers again.
    ASSERT_TRUE(game.Tap("QuizManager/Explain/NextBtn")) << game.LastError();
    game.RunFrames(1);
    EXPECT_EQ(Q().quiz.questionCount[1], 2);
    EXPECT_TRUE(AnswerButton(RightLabel())->Press());
    // The count reaches 2 because it runs on across questions; a new question lifts the lock but
    // does not reset it.
    EXPECT_EQ(Q().quiz.correctCount[0], 2);
}

TEST_F(QuizGame, ChapterTwoNormalQuizJudgesFromItsListsAndKeepsChapterOneResult)
{
    // A value no single answer could produce, so an overwrite by this quiz would be noticed at the
    // end.
    engine::Prefs::SetInt("ChapterOneQuiz", 3);
    // The hook below captures this variable by reference and the link holds pointers to the other
    // locals, so all of them must outlive the presses.
    int32_t chapterCondition = QuizManager::kChapterConditionNormalQuiz;
    std::vector<std::string> mainQuestion{"Q1", "Q2", "Q3", "Q4"};
    // Each entry holds four options joined by commas, so the first question puts "b" on label 1,
    // which is also its answer.
    std::vector<std::string> options{"a,b,c,d", "e,f,g,h", "i,j,k,l", "m,n,o,p"};
    std::vector<std::string> answers{"b", "e", "k", "p"};
    std::vector<std::string> explains{"x1", "x2", "x3", "x4"};
    int32_t counter = 0;
    Q().chapterTwo.condition = [&] { return chapterCondition; };
    Q().chapterTwo.MainQuestion = &mainQuestion;
    Q().chapterTwo.question = &options;
    Q().chapterTwo.answer = &answers;
    Q().chapterTwo.explain = &explains;
    Q().chapterTwo.questionAnswerCounter = &counter;
    G().chapter = GameManager::Chapter::two;
    // Story is the condition that counts into chapter one's slot. Setting it here shows that
    // chapter two's verdict does not fall through to that counting.
    Q().condition = QuizManager::Condition::story;
    Q().quiz.normalQuiz_Obj->SetActive(true);
    Q().Btn_QuizNext();
    EXPECT_EQ(Q().quiz.titleText->Text(), "제2장 문제 1 / 4");
    EXPECT_EQ(Answer(1), "b");
    game.RunFrames(1);
    EXPECT_TRUE(Q().chapterTwoSkipBtn->ActiveSelf());
    AnswerButton(1)->Press();
    AnswerButton(1)->Press();   // judged once: the counter moves on once
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(ResultPicture(), "ui/right_o.svg");
    EXPECT_EQ(Q().quiz.explainText->Text(), "x1");
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3) << "the normal quiz must not overwrite chapter one";
    // Emptying the link drops its pointers to this test's locals before they go out of scope, so
    // later code cannot follow them.
    Q().chapterTwo = {};
}

TEST_F(QuizGame, SentenceQuizComparesBothDropDownCaptions)
{
    // The verdict and the explanation come from chapter three's side of the link.
    ChapterThree* c3 = ChapterThree::ins;
    ASSERT_NE(c3, nullptr);
    c3->condition = ChapterThree::Condition::quiz;
    // The expected answer is both captions joined by a comma, in dropdown order, and the player's
    // choice is joined the same way for the comparison.
    c3->quizPlaceAnswerString = "ここ,本";
    Q().condition = QuizManager::Condition::sentence;
    Q().quizChapterThree.firstDropdown->captionText->SetText("ここ");
    auto* check = Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn0")->GetComponent<Btn_QuizAnswer>();
    for (const char* second : {"本", "机"}) {
        // Closed before each check so that the wrong pair is judged afresh and not taken for a
        // second press on the first.
        Q().quiz.explain_Obj->SetActive(false);
        Q().quizChapterThree.secondDropdown->captionText->SetText(second);
        check->Btn_CheckAnswer();
        EXPECT_EQ(check->isCorrect, std::string(second) == "本") << second;
        EXPECT_EQ(c3->quizPlaceQuestionString, std::string("ここ,") + second);
        EXPECT_NE(Q().quiz.explainText->Text().find("<color=red>ここ = 여기</color>"), std::string::npos);
    }
    // One right and one wrong pair were judged, so the total is 1, in chapter three's slot.
    EXPECT_EQ(Q().quiz.correctCount[2], 1);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterThreeQuiz"), 1);
    // Puts back the value that would otherwise leave chapter three believing its quiz is still
    // running.
    c3->condition = ChapterThree::Condition::none;
}

// The verdict is acted out by the characters on stage and by nobody off it; the quiz's own
// window and counts are those of the table above.
TEST_F(QuizGame, CharactersOnStageReactToTheVerdict)
{
    struct Case {
        bool correct;
        const char* state;
    };
    for (Case c : {Case{true, "happy"}, Case{false, "comfort"}}) {
        G().hiyori_Obj->SetActive(true);
        G().hiyori_Obj->Transform().SetWorldPosition({230, 1040});   // beside the quiz window
        G().hibiki_Obj->Transform().SetWorldPosition({2300, 1040});   // off stage right
        // Both characters start each pass from idle, so a reaction left over from the previous
        // verdict cannot pass for a new one. The frames that follow let the triggers take effect.
        G().animHiyori->SetTrigger("idle");
        G().animHibiki->SetTrigger("idle");
        game.RunFrames(2);
        // Recorded instead of assumed: what matters is that the state does not change, whichever
        // standing state it is.
        const std::string hibikiBefore = G().animHibiki->CurrentState();
        Q().condition = QuizManager::Condition::hiragana;
        Q().ExplainWindow(c.correct);
        game.RunFrames(2);
        EXPECT_EQ(G().animHiyori->CurrentState(), c.state);
        EXPECT_EQ(G().animHibiki->CurrentState(), hibikiBefore) << "off stage, no reaction";
        EXPECT_EQ(ResultPicture(), c.correct ? "ui/right_o.svg" : "ui/wrong_x.svg");
        // Waits until the reaction is well under way, so the optional screenshot shows the pose
        // and not its first frames. Pictures are written only when the environment variable names
        // a folder.
        game.RunSeconds(0.6);
        if (const char* dir = std::getenv("HOMESTAY_SHOTS"))
            game.Screenshot(std::string(dir) + (c.correct ? "/react_right.png" : "/react_wrong.png"));
        // With the 0.6 seconds before, the reaction has about 2.2 seconds to finish and return by
        // itself.
        game.RunSeconds(1.6);
        EXPECT_NE(G().animHiyori->CurrentState(), c.state) << "a one-shot: back to standing";
    }
}

// Standing where the quiz puts her, Hiyori acts out either verdict and goes back to standing in
// front of the window's edge: the comfort clip's open hand, held out to the side, went under the
// explanation window and showed an arm cut off.
TEST_F(QuizGame, AReactionStaysClearOfTheQuizWindow)
{
    // World x of the explanation window's left edge, the line the figure must not cross.
    const float windowLeft = Q().quiz.explain_Obj->Transform().WorldRect().x;
    G().animHiyori->SetBool("isMainTitle", false);   // as in a chapter's quiz and its replay
    for (bool correct : {true, false}) {
        SCOPED_TRACE(correct ? "right" : "wrong");
        G().hiyori_Obj->SetActive(true);
        G().hiyori_Obj->Transform().SetWorldPosition(G().hiyoriPoint[0]->WorldPosition());
        G().animHiyori->SetTrigger("idle");
        game.RunSeconds(0.5);
        Q().condition = QuizManager::Condition::hiragana;
        Q().ExplainWindow(correct);
        auto* rig = G().hiyori_Obj->GetComponent<engine::RigRenderer>();
        ASSERT_NE(rig, nullptr);
        // Keeps the furthest right edge over 150 frames, since an arm may swing out and back in
        // the middle of a clip and a look at the final pose alone would miss it.
        float right = 0;
        for (int f = 0; f < 150; ++f) {
            game.RunFrames(1);
            right = std::max(right, rig->Bounds().x + rig->Bounds().w);
        }
        // An overlap of less than 8 units is tolerated. With an edge at 500, a reach of 507 passes
        // and 508 fails.
        EXPECT_LT(right, windowLeft + 8) << "a part reaches under the window";
    }
}
