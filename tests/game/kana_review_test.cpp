// The kana review's Leitner schedule, its store keys and the calendar it counts days on.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "game/kana_review.h"

using engine::Calendar;
using game::KanaRecord;
namespace review = game::review;

namespace {

// The same day the harness sets as today, so records written through the store can be checked
// against it.
const int kDay0 = Calendar::DayNumber(2026, 4, 1);

// A right answer moves a kana up one box, as far as five, and a first one lands in box 2; a miss
// sends it to box 1. Boxes 1 to 5 wait 1, 2, 4, 8 and 16 days.
struct ScheduleCase {
    const char* name;
    std::vector<std::pair<int, bool>> answers;   // (day after day 0, right)
    int box, right, wrong;
    // Counted from day 0, not from the last answer: a miss on day 30 puts it at 30 + 1.
    int dueAfter;   // days after day 0 on which it is first due
    int dots;
};

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

// Answer returns the new record, so the history is played by feeding each result into the next
// call. Checking the day before as well as the day itself pins the wait exactly.
TEST_P(Schedule, BoxesCountsAndDueDayFollowTheAnswers)
{
    const ScheduleCase& c = GetParam();
    KanaRecord r;
    for (const auto& [day, right] : c.answers) r = review::Answer(r, right, kDay0 + day);
    EXPECT_EQ(r.box, c.box);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.wrong, c.wrong);
    EXPECT_EQ(review::Mastery(r), c.dots);
    const int last = c.answers.empty() ? 0 : c.answers.back().first;
    EXPECT_FALSE(review::IsDue(r, kDay0 + c.dueAfter - 1)) << "a day early";
    EXPECT_TRUE(review::IsDue(r, kDay0 + c.dueAfter)) << "on the day";
    EXPECT_TRUE(review::IsDue(r, kDay0 + c.dueAfter + 30)) << "and after it, however late";
    EXPECT_EQ(r.lastSeen, kDay0 + last);
}

// FourRightReachBoxFive climbs through boxes 2, 3, 4 and 5, each answer given on its due day, and
// is next due on day 14 + 16 = 30. An early or same-day answer climbs too, and the wait restarts
// from that day. Dots by box are 0, 1, 2, 2, 3.
INSTANTIATE_TEST_SUITE_P(Histories, Schedule, ::testing::Values(
    ScheduleCase{"FirstRight", {{0, true}}, 2, 1, 0, 2, 1},
    ScheduleCase{"FirstWrong", {{0, false}}, 1, 0, 1, 1, 0},
    ScheduleCase{"TwoRight", {{0, true}, {2, true}}, 3, 2, 0, 2 + 4, 2},
    ScheduleCase{"ThreeRight", {{0, true}, {2, true}, {6, true}}, 4, 3, 0, 6 + 8, 2},
    ScheduleCase{"FourRightReachBoxFive", {{0, true}, {2, true}, {6, true}, {14, true}}, 5, 4, 0, 14 + 16, 3},
    ScheduleCase{"BoxFiveStays", {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}}, 5, 5, 0, 4 + 16, 3},
    ScheduleCase{"MissFromBoxFiveBackToOne", {{0, true}, {1, true}, {2, true}, {3, true}, {30, false}}, 1, 4, 1,
                 30 + 1, 0},
    ScheduleCase{"RightAfterAMiss", {{0, false}, {1, true}}, 2, 1, 1, 1 + 2, 1},
    ScheduleCase{"SameDayTwice", {{0, true}, {0, true}}, 3, 2, 0, 4, 2},
    ScheduleCase{"EarlyReviewCountsFromItsDay", {{0, true}, {1, true}}, 3, 2, 0, 1 + 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Schedule, NeverAskedIsNeitherDueNorMarked)
{
    const KanaRecord never;
    EXPECT_FALSE(review::IsDue(never, kDay0 + 1000));
    EXPECT_EQ(review::Mastery(never), 0);
}

// A last answer later than today counts as due. On day 401 the record reads normally again: box 2
// waits until 400 + 2 = 402.
TEST(Schedule, AClockSetBackMakesTheReviewDueRatherThanYearsAway)
{
    const KanaRecord r = review::Answer({}, true, kDay0 + 400);   // box 2, answered "in the future"
    EXPECT_TRUE(review::IsDue(r, kDay0 + 1));
    EXPECT_FALSE(review::IsDue(r, kDay0 + 401)) << "and on the clock's own terms once it catches up";
}

// Parsing wants the exact zero-padded form with nothing after it, and a day that exists in that
// month and year; anything else gives nullopt.
TEST(Calendar, DayNumbersRoundTripAndRejectWhatIsNoDate)
{
    EXPECT_EQ(Calendar::DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(Calendar::DayNumber(2000, 3, 1) - Calendar::DayNumber(2000, 2, 28), 2) << "2000 is a leap year";
    EXPECT_EQ(Calendar::DayNumber(2100, 3, 1) - Calendar::DayNumber(2100, 2, 28), 1) << "2100 is not";
    // -1 is the day before 1970-01-01, so negative day numbers must survive the trip as well.
    for (int d : {0, kDay0, kDay0 + 365 * 30, -1})
        EXPECT_EQ(Calendar::ParseDate(Calendar::DateText(d)), d) << Calendar::DateText(d);
    EXPECT_EQ(Calendar::ParseDate("2026-04-01"), kDay0);
    for (const char* bad : {"", "2026-4-1", "2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "20x6-04-01",
                            "2026/04/01", "2026-04-01 "})
        EXPECT_EQ(Calendar::ParseDate(bad), std::nullopt) << bad;
}

TEST(Calendar, TheHarnessFixesTodayAndATestMayMoveIt)
{
    engine::testing::Harness game;
    EXPECT_EQ(Calendar::Today(), kDay0);
    Calendar::SetToday(kDay0 + 3);
    EXPECT_EQ(Calendar::Today(), kDay0 + 3);
}

// か climbs to box 3 with two right answers, then the miss on day 5 drops it to box 1 but keeps
// both counts. The inner scope ends the first harness before the second starts, which stands for
// the restart.
TEST(KanaStore, RecordWritesOnlyTheFourKeysOfItsKanaAndSurvivesARestart)
{
    // The process id keeps test processes running at the same time from sharing this file.
    const std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                        ("homestay-kana-review-" + std::to_string(::getpid()) + ".txt");
    {
        engine::testing::Harness first;
        engine::Prefs::SetInt("ChapterOneQuiz", 3);
        review::Record("か", true);
        review::Record("か", true);
        Calendar::SetToday(kDay0 + 5);
        review::Record("か", false);
        review::Record("ん", true);
        EXPECT_EQ(engine::Prefs::GetInt("KanaBox_か"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("KanaRight_か"), 2);
        EXPECT_EQ(engine::Prefs::GetInt("KanaWrong_か"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("KanaSeen_か"), kDay0 + 5);
        // Values must be on disk before the file is copied.
        engine::Prefs::Flush();
        std::filesystem::copy_file(engine::Prefs::Store().Path(), saved,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    engine::testing::Harness second;
    engine::Prefs::Open(saved.string());
    EXPECT_EQ(review::Load("か"), (KanaRecord{1, 2, 1, kDay0 + 5}));
    EXPECT_EQ(review::Load("ん"), (KanaRecord{2, 1, 0, kDay0 + 5}));
    EXPECT_EQ(review::Load("あ"), KanaRecord{}) << "a kana never asked reads as new";
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3) << "the old keys read as before";
    // か in box 1 is due on day 5 + 1, ん in box 2 on day 5 + 2; あ has no record and does not count.
    EXPECT_EQ(review::DueCount({"か", "ん", "あ"}, kDay0 + 6), 1);
    EXPECT_EQ(review::DueCount({"か", "ん", "あ"}, kDay0 + 7), 2);
    std::filesystem::remove(saved);
}

// Load clamps each field by itself: box 9 becomes 5, while a negative count or day becomes 0.
TEST(KanaStore, ValuesOutOfRangeReadAsTheNearestInRange)
{
    engine::testing::Harness game;
    engine::Prefs::SetInt("KanaBox_さ", 9);
    engine::Prefs::SetInt("KanaRight_さ", -4);
    engine::Prefs::SetInt("KanaWrong_さ", 2);
    engine::Prefs::SetInt("KanaSeen_さ", -100);
    engine::Prefs::SetString("KanaBox_し", "many");   // another type reads 0: never asked
    EXPECT_EQ(review::Load("さ"), (KanaRecord{5, 0, 2, 0}));
    EXPECT_EQ(review::Load("し"), KanaRecord{});
    // Day 0 is in 1970, so even box 5's wait of 16 days is long over.
    EXPECT_TRUE(review::IsDue(review::Load("さ"), kDay0));
}

// Adding one to the largest int would overflow, which is undefined for signed numbers, so the
// counts hold there. The box still moves, from 2 to 3 and then back to 1.
TEST(KanaStore, CountsAtTheLargestIntStayThereOnTheNextAnswer)
{
    engine::testing::Harness game;
    const int most = std::numeric_limits<int>::max();
    engine::Prefs::SetInt("KanaRight_す", most);
    engine::Prefs::SetInt("KanaWrong_す", most);
    engine::Prefs::SetInt("KanaBox_す", 2);
    review::Record("す", true);
    review::Record("す", false);
    EXPECT_EQ(review::Load("す"), (KanaRecord{1, most, most, kDay0}));
}

} // namespace
