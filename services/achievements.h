#pragma once
// The game's achievements: the identifier table (the values are the services project's
// deployment settings), their Korean names for the achievements screen, and the rules that
// say which moment of play earns which achievement. Quiz, chapter and story code report
// through the functions below; none of them checks the sign-in first: the outcome only
// reaches the log, through the rule's callback text, whether the report succeeded or not.
#include <string_view>
#include <vector>

#include "engine/platform/game_services.h"

struct AchievementIds {
    static constexpr const char* achievement_start_app = "hs_start_app";
    static constexpr const char* achievement_chapter1_end = "hs_chapter1_end";
    static constexpr const char* achievement_chapter1_quiz_replay = "hs_chapter1_quiz_replay";
    static constexpr const char* achievement_chapter2_end = "hs_chapter2_end";
    static constexpr const char* achievement_chapter2_quiz_replay = "hs_chapter2_quiz_replay";
    static constexpr const char* achievement_chapter3_end = "hs_chapter3_end";
    static constexpr const char* achievement_chapter3_quiz_replay = "hs_chapter3_quiz_replay";
    static constexpr const char* achievement_chapter4_end = "hs_chapter4_end";
    static constexpr const char* achievement_chapter4_quiz_replay = "hs_chapter4_quiz_replay";
    static constexpr const char* achievement_see_epilogue = "hs_see_epilogue";
    static constexpr const char* achievement_all_complete = "hs_all_complete";
};

// When an achievement is earned. `replay` below means the story engine's progress is
// quizReplay at that moment (the title's quiz replay is running).
//
// | moment                                    | replay | achievement                      | log text                   |
// |-------------------------------------------|--------|----------------------------------|----------------------------|
// | AppStart: ID token arrived, identity      | any    | achievement_start_app            | "App Start!"               |
// |   sign-in started                         |        |                                  |                            |
// | ChapterOneQuizEnd: last question answered | no     | achievement_chapter1_end         | "Clear Chapter One"        |
// |                                           | yes    | achievement_chapter1_quiz_replay | "Clear Chapter Replay"     |
// | ChapterTwoNormalQuizEnd (1)               | any    | achievement_chapter2_end         | "Clear Chapter Two"        |
// | ChapterTwoCrosswordEnd (2)                | no     | —                                | —                          |
// |                                           | yes    | achievement_chapter2_quiz_replay | "Clear Chapter Two Replay" |
// | ChapterThreeQuizEnd: sentence quiz closes | no     | achievement_chapter3_end         | "Chapter3 Complete"        |
// |                                           | yes    | achievement_chapter3_quiz_replay | "Chapter3 Replay Complete" |
// | FinalQuizEnd: finish button, chapter      | no     | achievement_chapter4_end         | "Clear Chapter Four"       |
// |   `four` or `final`, however it was left  | yes    | achievement_chapter4_quiz_replay | "Clear Chapter Four Replay"|
// | EpilogueEnd: last line of                 | any    | achievement_see_epilogue         | "See Epilogue"             |
// |   "008_Episode04-02" played               |        |                                  |                            |
// | AllChapterEnds: the four *_end unlocked,  | any    | achievement_all_complete         | "All Chapters Complete"    |
// |   checked after every report above        |        |                                  |                            |
//
// (1) The normal quiz sets quizReplay itself before its end and no replay opens it, so the
//     flag says nothing there. (2) The crossword is chapter two's replay; in the story it
//     earns nothing.
// The replay is told by progress, not by `chapter` (a chapter-one replay sets `chapter` to
// `one`) nor by `quiz.isReplay` (not set on every way into chapter three's end).
enum class AchievementMoment {
    AppStart,
    ChapterOneQuizEnd,
    ChapterTwoNormalQuizEnd,
    ChapterTwoCrosswordEnd,
    ChapterThreeQuizEnd,
    FinalQuizEnd,
    EpilogueEnd,
    AllChapterEnds,
};

struct AchievementRule {
    const char* id;
    const char* logText;
};

// The row of the table above; null when the moment earns nothing.
const AchievementRule* AchievementRuleFor(AchievementMoment moment, bool replay);

// The script whose end is the epilogue.
inline constexpr std::string_view kEpilogueScript = "008_Episode04-02";

// Reports what a quiz's end earns (ChapterOneQuizEnd … FinalQuizEnd), then the
// all-complete check. Called where the quiz ends, e.g. ReportChapterEnd(
// AchievementMoment::FinalQuizEnd, GameManager::ins->progress == Progress::quizReplay).
void ReportChapterEnd(AchievementMoment moment, bool replay);
// The story engine calls this when any script has been played to its last line.
void ReportStoryScriptEnd(std::string_view scriptName);
// The sign-in task's report.
void ReportAppStart();
// Reports achievement_all_complete once the four chapter ends are unlocked.
void CheckAllComplete();
bool AllChapterEndsUnlocked(const std::vector<engine::AchievementState>& states);

// Names, descriptions and icons for the local achievements screen, in display order.
const std::vector<engine::AchievementInfo>& AchievementCatalog();
