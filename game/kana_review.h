#pragma once
// What the learner knows of each kana, kept across runs: every answer to a kana reading
// question moves the kana through five Leitner boxes. A kana never asked is in no box (0).
// A right answer moves it up one box (a first right answer puts it in box 2, at most 5), a
// wrong one back to box 1; a kana in box b is due again intervalDays[b - 1] days after it was
// last asked. Days are Calendar day numbers, so tests fix the date.
//
// Store keys, one set per kana (the kana itself after the prefix), all 32-bit integers that
// read 0 when absent: "KanaBox_あ" (0-5), "KanaRight_あ", "KanaWrong_あ" (answers counted) and
// "KanaSeen_あ" (the day of the last answer). Nothing else is stored; a value out of range
// reads as the nearest one in range.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct KanaRecord {
    int box = 0;   // 0: never asked
    int right = 0;
    int wrong = 0;
    int lastSeen = 0;   // Calendar day of the last answer

    bool Seen() const { return box > 0; }
    bool operator==(const KanaRecord&) const = default;
};

namespace review {

inline constexpr std::array<int, 5> intervalDays{1, 2, 4, 8, 16};
inline constexpr int kBoxes = 5;

// The record after one answer given on `today`.
KanaRecord Answer(KanaRecord r, bool right, int today);
// The first day the kana is due again; today when it was last asked after today (a clock set
// back), so it never waits for a day years away.
int DueDay(const KanaRecord& r, int today);
bool IsDue(const KanaRecord& r, int today);
// The mark on the kana table: 0 (never right since the last miss) to 3 dots (box 5).
int Mastery(const KanaRecord& r);

// The store, through engine::Prefs.
KanaRecord Load(std::string_view kana);
void Save(std::string_view kana, const KanaRecord& r);
// Loads, answers on the calendar's today and saves.
void Record(std::string_view kana, bool right);
// How many of these kana are due on `today`.
int DueCount(const std::vector<std::string>& kana, int today);
// True when any of these kana has been asked.
bool AnySeen(const std::vector<std::string>& kana);

} // namespace review
} // namespace game
