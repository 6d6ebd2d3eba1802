/*
 * Turns moments of play into achievement reports. A caller names a moment, a switch picks the
 * matching constant rule, and Report sends its id to the game services and logs its text when the
 * answer comes. The entry points for a quiz's end, the epilogue and the app start then run the
 * all-complete check, which loads the achievement states and reports the last achievement once the
 * four chapter ends are unlocked. No progress is stored here: the loaded states decide. The
 * catalogue at the end supplies the texts and icons shown to the player.
 */
#include "services/achievements.h"

#include <string>

#include "engine/core/log.h"

namespace {

using Ids = AchievementIds;

const AchievementRule kStartApp{Ids::achievement_start_app, "App Start!"};
const AchievementRule kChapter1End{Ids::achievement_chapter1_end, "Clear Chapter One"};
const AchievementRule kChapter1Replay{Ids::achievement_chapter1_quiz_replay, "Clear Chapter Replay"};
const AchievementRule kChapter2End{Ids::achievement_chapter2_end, "Clear Chapter Two"};
const AchievementRule kChapter2Replay{Ids::achievement_chapter2_quiz_replay, "Clear Chapter Two Replay"};
const AchievementRule kChapter3End{Ids::achievement_chapter3_end, "Chapter3 Complete"};
const AchievementRule kChapter3Replay{Ids::achievement_chapter3_quiz_replay, "Chapter3 Replay Complete"};
const AchievementRule kChapter4End{Ids::achievement_chapter4_end, "Clear Chapter Four"};
const AchievementRule kChapter4Replay{Ids::achievement_chapter4_quiz_replay, "Clear Chapter Four Replay"};
const AchievementRule kEpilogue{Ids::achievement_see_epilogue, "See Epilogue"};
const AchievementRule kAllComplete{Ids::achievement_all_complete, "All Chapters Complete"};

// Only the chapter ends count towards all-complete; replays, the epilogue and the app start are
// left out.
const char* const kChapterEnds[] = {Ids::achievement_chapter1_end, Ids::achievement_chapter2_end,
                                    Ids::achievement_chapter3_end, Ids::achievement_chapter4_end};

void Report(const AchievementRule& rule)
{
    // The callback owns a copy of the text, so it needs nothing from the rule reference by the
    // time it runs.
    std::string text = rule.logText;
    // The outcome is not the game's business: the same line either way.
    engine::GameServices::ReportProgress(rule.id, 100.0, [text](bool) { engine::Log::Line(text); });
}

} // namespace

const AchievementRule* AchievementRuleFor(AchievementMoment moment, bool replay)
{
    // The switch has no default, so a compiler can warn when a new moment is added without a case.
    switch (moment) {
    case AchievementMoment::AppStart: return &kStartApp;
    case AchievementMoment::ChapterOneQuizEnd: return replay ? &kChapter1Replay : &kChapter1End;
    case AchievementMoment::ChapterTwoNormalQuizEnd: return &kChapter2End;
    case AchievementMoment::ChapterTwoCrosswordEnd: return replay ? &kChapter2Replay : nullptr;
    case AchievementMoment::ChapterThreeQuizEnd: return replay ? &kChapter3Replay : &kChapter3End;
    case AchievementMoment::FinalQuizEnd: return replay ? &kChapter4Replay : &kChapter4End;
    case AchievementMoment::EpilogueEnd: return &kEpilogue;
    case AchievementMoment::AllChapterEnds: return &kAllComplete;
    }
    return nullptr;
}

// An id absent from the list counts as locked, so an empty list gives false. With chapters one to
// three completed and chapter four missing, the first three passes succeed and the fourth returns
// false.
bool AllChapterEndsUnlocked(const std::vector<engine::AchievementState>& states)
{
    for (const char* id : kChapterEnds) {
        bool unlocked = false;
        for (const engine::AchievementState& s : states)
            if (s.id == id && s.completed) unlocked = true;
        if (!unlocked) return false;
    }
    return true;
}

void CheckAllComplete()
{
    engine::GameServices::LoadAchievements([](std::vector<engine::AchievementState> states) {
        if (!AllChapterEndsUnlocked(states)) return;
        // Stops a repeated report, since this check runs again after later quiz ends and at app
        // starts.
        for (const engine::AchievementState& s : states)
            if (s.id == Ids::achievement_all_complete && s.completed) return;   // earned before
        Report(kAllComplete);
    });
}

void ReportChapterEnd(AchievementMoment moment, bool replay)
{
    // These moments have their own entry points. A call with one of them only writes the log line:
    // nothing is reported and the all-complete check is skipped too.
    if (moment == AchievementMoment::AppStart || moment == AchievementMoment::EpilogueEnd ||
        moment == AchievementMoment::AllChapterEnds) {
        engine::Log::Line("ReportChapterEnd: not a quiz's end; use ReportAppStart or ReportStoryScriptEnd");
        return;
    }
    // A null rule skips the report but not the check below, as when the crossword ends in the
    // story with replay false.
    if (const AchievementRule* rule = AchievementRuleFor(moment, replay)) Report(*rule);
    CheckAllComplete();
}

void ReportStoryScriptEnd(std::string_view scriptName)
{
    // Called for every script, so all but the epilogue's leave here without a report or a check.
    if (scriptName != kEpilogueScript) return;
    Report(kEpilogue);
    CheckAllComplete();
}

void ReportAppStart()
{
    Report(kStartApp);
    // Catches up an all-complete that could not be sent while nobody was signed in.
    CheckAllComplete();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Entry order is screen order: inserting a single entry in the middle would break the
// pairing of each chapter's end with its replay.
const std::vector<engine::AchievementInfo>& AchievementCatalog()
{
    using engine::Color;
    const Color night = Color::Hex(0x2E3A66), rose = Color::Hex(0xD9587A), wood = Color::Hex(0xA8774A);
    const Color evening = Color::Hex(0xE0883A), leaf = Color::Hex(0x5E9E4E);
    // Two columns: each chapter's end beside its replay.
    static const std::vector<engine::AchievementInfo> catalog = {
        {Ids::achievement_start_app, "홈스테이 시작", "처음으로 게임 서비스에 로그인했어요.", "始", night, ""},
        {Ids::achievement_see_epilogue, "에필로그", "제4강의 마지막 이야기를 끝까지 봤어요.", "結", evening, ""},
        {Ids::achievement_chapter1_end, "제1강 완료", "제1강 퀴즈를 끝까지 풀었어요.", "一", rose, ""},
        {Ids::achievement_chapter1_quiz_replay, "제1강 복습", "다시 풀기로 제1강 퀴즈를 마쳤어요.", "再", wood, ""},
        {Ids::achievement_chapter2_end, "제2강 완료", "제2강의 문제를 모두 풀었어요.", "二", rose, ""},
        {Ids::achievement_chapter2_quiz_replay, "제2강 복습", "다시 풀기로 십자말풀이를 마쳤어요.", "再", wood, ""},
        {Ids::achievement_chapter3_end, "제3강 완료", "문장 맞추기 퀴즈를 끝까지 풀었어요.", "三", rose, ""},
        {Ids::achievement_chapter3_quiz_replay, "제3강 복습", "다시 풀기로 문장 맞추기를 마쳤어요.", "再", wood, ""},
        {Ids::achievement_chapter4_end, "제4강 완료", "마지막 질문에 모두 답했어요.", "四", rose, ""},
        {Ids::achievement_chapter4_quiz_replay, "제4강 복습", "다시 풀기로 마지막 질문을 마쳤어요.", "再", wood, ""},
        {Ids::achievement_all_complete, "홈스테이 수료", "제1강부터 제4강까지 모두 완료했어요.", "★", leaf, ""},
    };
    return catalog;
}
