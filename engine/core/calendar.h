#pragma once
// The calendar date, for schedules counted in days (kana review). Days are numbered from
// 1970-01-01 (day 0) in the player's local time. Play reads the system's date; the headless
// harness fixes it (SetToday) so schedules are repeatable, and a test may move it on.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Calendar {
public:
    // Today's day number: the fixed day when one is set, else the local date.
    static int Today();
    // Fixes today for this game (tests, play files); nullopt goes back to the system's date.
    static void SetToday(std::optional<int> day);

    // Day number of a proleptic Gregorian date (month 1-12, day 1-31), and back.
    static int DayNumber(int year, int month, int day);
    static std::string DateText(int dayNumber);   // "YYYY-MM-DD"
    // "YYYY-MM-DD" to a day number; nullopt for anything else or a date that does not exist.
    static std::optional<int> ParseDate(std::string_view text);
};

} // namespace engine
