// The reading questions of a learner who has answered kana before: what is due first, then
// the weakest, then any, and always four different kana with four different readings.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/platform/prefs.h"
#include "game/kana_review.h"
#include "quiz/kana_draw.h"
#include "quiz_fixture.h"

using quiztest::QuizGame;
using game::KanaRecord;

namespace {

// The last test expects an answer stored through the game to carry this same day, so the game's
// calendar must stand on it when that test begins.
const int kToday = engine::Calendar::DayNumber(2026, 4, 1);

std::vector<std::string> Hiragana()
{
    const auto& t = Prologue::ins->aiueo.hiragana_Char;
    return {t.begin(), t.end()};
}
std::vector<std::string> Readings()
{
    const auto& t = Prologue::ins->aiueo.yomigana_Char;
    return {t.begin(), t.end()};
}

// A kana missing from the table gives the table's size, one past the last index. Callers index
// with the result unchecked, so each kana named in a case must be in the table.
int IndexOf(const std::string& kana)
{
    const std::vector<std::string> h = Hiragana();
    return int(std::find(h.begin(), h.end(), kana) - h.begin());
}

// One record for each place in the kana table, in its order, so that an index means the same in
// all three lists given to ReviewDraw. Kana not named keep a default record.
std::vector<KanaRecord> Records(const std::vector<std::pair<std::string, KanaRecord>>& set)
{
    std::vector<KanaRecord> out(Hiragana().size());
    for (const auto& [kana, r] : set) out[size_t(IndexOf(kana))] = r;
    return out;
}

// The fields run box, right answers, wrong answers, day answered. DueSince(5) was answered on
// kToday - 7, fell due on kToday - 5 and is five days overdue; DueSince(0) falls due today.
KanaRecord DueSince(int days) { return KanaRecord{2, 1, 0, kToday - 2 - days}; }   // box 2: due 2 days on
// Answered today and so not due yet: only its misses can get it picked. The arguments come wrong
// first but are stored right first, so Missed(3, 1) is {1, 1, 3, kToday}.
KanaRecord Missed(int wrong, int right) { return KanaRecord{1, right, wrong, kToday}; }
KanaRecord Known() { return KanaRecord{3, 2, 0, kToday}; }

} // namespace

TEST_F(QuizGame, ReviewDrawKeepsFourDifferentKanaAndReadingsOverManySeeds)
{
    const std::vector<std::string> h = Hiragana(), y = Readings();
    // お due and を missed: they share a reading, so at most one of them may stand.
    const std::vector<KanaRecord> records =
        Records({{"お", DueSince(0)}, {"を", Missed(3, 0)}, {"あ", Missed(1, 0)}, {"き", Known()}});
    for (uint64_t seed = 0; seed < 2000; ++seed) {
        engine::Random::Seed(seed);
        // Even seeds leave お free, and being due it must be asked. Odd seeds skip it, which leaves
        // を, missed three times, ahead of あ, missed once.
        const std::vector<int> skip = seed % 2 ? std::vector<int>{IndexOf("お")} : std::vector<int>{};
        const std::vector<int> drawn = ReviewDraw({h, y, records}, kToday, skip);
        ASSERT_EQ(drawn.size(), 4u) << "seed " << seed;
        std::set<int> kana(drawn.begin(), drawn.end());
        std::set<std::string> readings;
        for (int i : drawn) {
            ASSERT_NE(y[size_t(i)].find_first_not_of(' '), std::string::npos) << "seed " << seed << ": blank " << i;
            readings.insert(y[size_t(i)]);
        }
        ASSERT_EQ(kana.size(), 4u) << "seed " << seed;
        ASSERT_EQ(readings.size(), 4u) << "seed " << seed;
        // The last of the four is the kana asked; the other three only fill the options.
        EXPECT_EQ(h[size_t(drawn[3])], seed % 2 ? "を" : "お") << "seed " << seed;
    }
}

struct PickCase {
    const char* name;
    std::vector<std::pair<std::string, KanaRecord>> records;
    std::vector<std::string> skip;
    std::vector<std::string> asked;   // any of these
};

class ReviewPick : public QuizGame, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ReviewPick, AsksWhatIsDueThenTheWeakestThenAny)
{
    const PickCase& c = GetParam();
    std::vector<int> skip;
    for (const std::string& k : c.skip) skip.push_back(IndexOf(k));
    for (uint64_t seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(seed);
        const std::vector<int> drawn = ReviewDraw({Hiragana(), Readings(), Records(c.records)}, kToday, skip);
        ASSERT_EQ(drawn.size(), 4u);
        const std::string asked = Hiragana()[size_t(drawn[3])];
        if (c.asked.empty()) {
            EXPECT_NE(asked, "な") << "seed " << seed;   // only one kana known, none due or missed: any but it
        } else {
            EXPECT_NE(std::find(c.asked.begin(), c.asked.end(), asked), c.asked.end()) << "seed " << seed << " asked " << asked;
        }
    }
}

// Among the missed kana, ち has three wrong to one right, against one to none for た and two to one
// for つ, so it leads. ね in box 2 was answered today and is not due for two days, yet its three
// misses to one right make it weak.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewPick, ::testing::Values(
    PickCase{"MostOverdueFirst", {{"か", DueSince(1)}, {"さ", DueSince(5)}, {"た", Missed(4, 0)}}, {}, {"さ"}},
    PickCase{"EquallyDueDrawnAmong", {{"か", DueSince(2)}, {"さ", DueSince(2)}, {"な", Known()}}, {}, {"か", "さ"}},
    PickCase{"DueBeatsMissed", {{"か", DueSince(0)}, {"た", Missed(9, 0)}}, {}, {"か"}},
    PickCase{"MissedMostWhenNothingIsDue", {{"た", Missed(1, 0)}, {"ち", Missed(3, 1)}, {"つ", Missed(2, 1)}}, {}, {"ち"}},
    PickCase{"MissedMoreThanRightIsWeakInAHigherBox", {{"ね", KanaRecord{2, 1, 3, kToday}}, {"な", Known()}}, {}, {"ね"}},
    PickCase{"AlreadyAskedWaits", {{"か", DueSince(3)}, {"さ", DueSince(1)}}, {"か"}, {"さ"}},
    PickCase{"ANeverMissedKanaIsNotWeak", {{"な", Known()}}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuizGame, NothingDueOrMissedDrawsAtRandomOverTheTable)
{
    const std::vector<KanaRecord> records = Records({{"な", Known()}});
    std::set<std::string> asked;
    for (uint64_t seed = 0; seed < 300; ++seed) {
        engine::Random::Seed(seed);
        asked.insert(Hiragana()[size_t(ReviewDraw({Hiragana(), Readings(), records}, kToday, {})[3])]);
    }
    // The bound is loose because the draw is random, but a draw stuck on a few kana would stay
    // well below it.
    EXPECT_GT(asked.size(), 35u);
    EXPECT_EQ(asked.count("ゐ") + asked.count("ゑ"), 0u);
}

TEST_F(QuizGame, ANewLearnersQuizDrawsAsBeforeAndOneWhoAnsweredBeforeReviews)
{
    // Nothing stored: the plain draw, the same kana for the same seed as ever.
    engine::Random::Seed(42);
    OpenChapterOneQuiz();
    const std::string plain = Q().quizHiragana[0].questionMain;
    EXPECT_EQ(plain, "は") << "the draw a new learner has always had for seed 42";
    // The answer is stored at once.
    ASSERT_TRUE(game.Tap(AnswerPath(WrongLabel()))) << game.LastError();
    EXPECT_EQ(game::review::Load(plain), (KanaRecord{1, 0, 1, kToday}));

    // A later attempt (the replay, the chapter again) starts from what is due: the missed kana
    // the next day.
    engine::Calendar::SetToday(kToday + 1);
    // No question is answered inside the loop, so the stored miss stays due and decides the
    // question whatever the seed.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        OpenChapterOneQuiz();
        EXPECT_EQ(Q().quizHiragana[0].questionMain, plain) << "seed " << seed;
        EXPECT_EQ(Answer(Q().quiz.questionInt[3]), Readings()[size_t(IndexOf(plain))]);
    }
}
