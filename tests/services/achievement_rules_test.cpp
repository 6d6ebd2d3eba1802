/*
 * Checks which achievement each moment of the game earns and which text it logs. Reports go
 * through the game's reporting functions to the local client, whose callbacks wait in the
 * main-thread queue, so a test reports, calls Settle and only then reads the unlocked state and
 * the captured log. Most rules are tables of cases run by one parameterized test each. The fixture
 * starts every case signed in with nothing earned, and a case that needs earlier unlocks reports
 * them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "services/achievements.h"
#include "services_fixture.h"

using engine::GameServices;
using Moment = AchievementMoment;
using Ids = AchievementIds;

namespace {

// The local client signed in, over a store kept in memory, with the game's achievements.
class Rules : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        engine::Prefs::Open("");
        Local().Define(AchievementCatalog());
        GameServices::InitializeInstance(engine::GameServicesConfiguration::Builder().RequestIdToken().Build());
        GameServices::Activate();
        GameServices::Authenticate(nullptr);
        // Runs what signing in has queued, so that the test bodies start with a signed-in player.
        engine::Worker::RunMainThreadQueue();
    }
    // The store stays open until the base fixture has finished its own teardown.
    void TearDown() override
    {
        ServicesTest::TearDown();
        engine::Prefs::Close();
    }
    // The ids come in catalogue order, not in the order they were earned, and an achievement with
    // only part of its progress is left out.
    std::vector<std::string> Unlocked()
    {
        std::vector<std::string> ids;
        for (const engine::AchievementInfo& a : AchievementCatalog())
            if (Local().State(a.id).completed) ids.push_back(a.id);
        return ids;
    }
    // Runs the queued callbacks, and the reports they queue in turn.
    static void Settle()
    {
        // One pass may queue work for the next: a chapter end can lead to the report that all
        // chapters are complete. The number of passes is fixed, so a longer chain of callbacks
        // would need more of them.
        for (int i = 0; i < 4; ++i) engine::Worker::RunMainThreadQueue();
    }
};

struct RuleCase {
    Moment moment;
    bool replay;
    const char* id;    // null: nothing earned
    // Null means that not one line may be logged.
    const char* log;
};

class RuleTable : public Rules, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTable, EachQuizEndEarnsItsOneAchievementAndLogsItsText)
{
    const RuleCase& c = GetParam();
    engine::Log::Capture logs;
    // The app start has its own entry point without a replay flag; the flag in its row only serves
    // the rule lookup further down.
    if (c.moment == Moment::AppStart) ReportAppStart();
    else ReportChapterEnd(c.moment, c.replay);
    Settle();

    std::vector<std::string> expected;
    if (c.id) expected.push_back(c.id);
    EXPECT_EQ(Unlocked(), expected);
    std::vector<std::string> lines;
    if (c.log) lines.push_back(c.log);
    // The whole log is compared, so an extra line fails the case just as a missing one does.
    EXPECT_EQ(logs.Lines(), lines);

    // The lookup is also checked by itself, without the service. No rule and a null id both become
    // an empty string, so they compare equal.
    const AchievementRule* rule = AchievementRuleFor(c.moment, c.replay);
    EXPECT_EQ(rule ? std::string(rule->id) : "", c.id ? c.id : "");
}

// Chapter two ends in two quizzes. On a first run the normal quiz earns the chapter's end and the
// crossword nothing; on a replay the crossword earns the replay achievement. Each row starts with
// nothing unlocked, so the end of chapter four logs its own text here and not the one for all
// chapters.
INSTANTIATE_TEST_SUITE_P(Table, RuleTable, ::testing::Values(
    RuleCase{Moment::AppStart, false, Ids::achievement_start_app, "App Start!"},
    RuleCase{Moment::ChapterOneQuizEnd, false, Ids::achievement_chapter1_end, "Clear Chapter One"},
    // the replay sets chapter to one: only progress tells it apart
    RuleCase{Moment::ChapterOneQuizEnd, true, Ids::achievement_chapter1_quiz_replay, "Clear Chapter Replay"},
    RuleCase{Moment::ChapterTwoNormalQuizEnd, false, Ids::achievement_chapter2_end, "Clear Chapter Two"},
    // the normal quiz switches to quizReplay itself before it ends
    RuleCase{Moment::ChapterTwoNormalQuizEnd, true, Ids::achievement_chapter2_end, "Clear Chapter Two"},
    RuleCase{Moment::ChapterTwoCrosswordEnd, false, nullptr, nullptr},
    RuleCase{Moment::ChapterTwoCrosswordEnd, true, Ids::achievement_chapter2_quiz_replay, "Clear Chapter Two Replay"},
    RuleCase{Moment::ChapterThreeQuizEnd, false, Ids::achievement_chapter3_end, "Chapter3 Complete"},
    RuleCase{Moment::ChapterThreeQuizEnd, true, Ids::achievement_chapter3_quiz_replay, "Chapter3 Replay Complete"},
    // chapter `final` or `four`, the finish button counts
    RuleCase{Moment::FinalQuizEnd, false, Ids::achievement_chapter4_end, "Clear Chapter Four"},
    RuleCase{Moment::FinalQuizEnd, true, Ids::achievement_chapter4_quiz_replay, "Clear Chapter Four Replay"}));

struct ScriptCase {
    const char* script;
    bool epilogue;
};

class EpilogueRule : public Rules, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(EpilogueRule, OnlyChapterFoursLastScriptIsTheEpilogue)
{
    engine::Log::Capture logs;
    ReportStoryScriptEnd(GetParam().script);
    Settle();
    EXPECT_EQ(Local().State(Ids::achievement_see_epilogue).completed, GetParam().epilogue) << GetParam().script;
    EXPECT_EQ(logs.Count("See Epilogue"), GetParam().epilogue ? 1u : 0u);
}

// The name must match in full: the row with a trailing space differs from the epilogue's script by
// that one character and must earn nothing.
INSTANTIATE_TEST_SUITE_P(Scripts, EpilogueRule, ::testing::Values(
    ScriptCase{"008_Episode04-02", true},
    ScriptCase{"007_Episode04-01", false},
    ScriptCase{"QuizMain", false},
    ScriptCase{"008_Episode04-02 ", false},
    ScriptCase{"", false}));

// Which chapter ends were unlocked before the last one is reported.
struct AllCompleteCase {
    std::vector<const char*> before;
    Moment last;
    bool replay;
    bool allComplete;
    const char* what;
};

class AllCompleteRule : public Rules, public ::testing::WithParamInterface<AllCompleteCase> {};

TEST_P(AllCompleteRule, FollowsTheFourChapterEnds)
{
    const AllCompleteCase& c = GetParam();
    // These go straight to the service and not through ReportChapterEnd, so the game's rule for
    // the full set does not run on them. That is how a case can begin with all four ends unlocked
    // and the final achievement still open.
    for (const char* id : c.before) GameServices::ReportProgress(id, 100.0, nullptr);
    engine::Log::Capture logs;
    ReportChapterEnd(c.last, c.replay);
    Settle();
    EXPECT_EQ(Local().State(Ids::achievement_all_complete).completed, c.allComplete) << c.what;
    EXPECT_EQ(logs.Count("All Chapters Complete"), c.allComplete ? 1u : 0u) << c.what;
}

// In the third case the last report adds chapter four to chapters one and two, three of the four
// ends, so the set stays open. In the fourth the crossword's end earns nothing of its own, yet
// reporting it is enough to have the full set noticed.
INSTANTIATE_TEST_SUITE_P(Cases, AllCompleteRule, ::testing::Values(
    AllCompleteCase{{Ids::achievement_chapter1_end, Ids::achievement_chapter2_end, Ids::achievement_chapter3_end},
                    Moment::FinalQuizEnd, false, true, "the fourth end completes the set"},
    AllCompleteCase{{Ids::achievement_chapter1_end, Ids::achievement_chapter2_end, Ids::achievement_chapter3_end},
                    Moment::FinalQuizEnd, true, false, "a replay is not the chapter's end"},
    AllCompleteCase{{Ids::achievement_chapter1_end, Ids::achievement_chapter2_end},
                    Moment::FinalQuizEnd, false, false, "one end still missing"},
    AllCompleteCase{{Ids::achievement_chapter1_end, Ids::achievement_chapter2_end, Ids::achievement_chapter3_end,
                     Ids::achievement_chapter4_end},
                    Moment::ChapterTwoCrosswordEnd, false, true, "a set completed while signed out is caught up"},
    AllCompleteCase{{Ids::achievement_chapter1_quiz_replay, Ids::achievement_chapter2_quiz_replay,
                     Ids::achievement_chapter3_quiz_replay},
                    Moment::FinalQuizEnd, true, false, "replays do not count"}));

TEST_F(Rules, AllCompleteIsReportedOnlyOnce)
{
    for (const char* id : {Ids::achievement_chapter1_end, Ids::achievement_chapter2_end, Ids::achievement_chapter3_end})
        GameServices::ReportProgress(id, 100.0, nullptr);
    engine::Log::Capture logs;
    ReportChapterEnd(Moment::FinalQuizEnd, false);
    Settle();
    // The set is still complete at this second report, so a check without memory would announce it
    // again. The count for chapter one's text shows that the report itself did go through.
    ReportChapterEnd(Moment::ChapterOneQuizEnd, false);
    Settle();
    EXPECT_EQ(logs.Count("All Chapters Complete"), 1u);
    EXPECT_EQ(logs.Count("Clear Chapter One"), 1u);
}

TEST_F(Rules, ReportsWhileSignedOutStillLogTheirTextButKeepNothing)
{
    GameServices::Reset();   // offline start: nothing activated
    // Defined again after the reset, so that Unlocked() asks the local client about achievements
    // it knows.
    Local().Define(AchievementCatalog());
    engine::Log::Capture logs;
    ReportChapterEnd(Moment::ChapterOneQuizEnd, false);
    Settle();
    EXPECT_EQ(logs.Count("Clear Chapter One"), 1u);
    EXPECT_TRUE(Unlocked().empty());
}

TEST_F(Rules, EveryIdentifierIsDistinctAndInTheCatalog)
{
    const char* ids[] = {Ids::achievement_start_app, Ids::achievement_chapter1_end,
                         Ids::achievement_chapter1_quiz_replay, Ids::achievement_chapter2_end,
                         Ids::achievement_chapter2_quiz_replay, Ids::achievement_chapter3_end,
                         Ids::achievement_chapter3_quiz_replay, Ids::achievement_chapter4_end,
                         Ids::achievement_chapter4_quiz_replay, Ids::achievement_see_epilogue,
                         Ids::achievement_all_complete};
    const auto& catalog = AchievementCatalog();
    // Equal sizes, each id found exactly once and no two ids alike together mean that the
    // catalogue holds these achievements and no others.
    ASSERT_EQ(catalog.size(), std::size(ids));
    for (size_t i = 0; i < std::size(ids); ++i) {
        int found = 0;
        for (const engine::AchievementInfo& a : catalog) {
            if (a.id != ids[i]) continue;
            ++found;
            EXPECT_FALSE(a.title.empty() || a.description.empty() || a.iconGlyph.empty()) << ids[i];
        }
        EXPECT_EQ(found, 1) << ids[i];
        // Compares the text, not the pointers, and only with earlier entries, so each pair is
        // checked once.
        for (size_t j = 0; j < i; ++j) EXPECT_STRNE(ids[i], ids[j]);
    }
}

} // namespace
