/*
 * Converts between dates and day numbers, and tells today's number. DayNumber and DateText are
 * inverses that count years from 1 March, which puts the leap day at the end of the year.
 * ParseDate checks its text before using DayNumber, and Today prefers the day stored in the
 * current Context over the system clock.
 */
#include "engine/core/calendar.h"

#include <cstdio>
#include <ctime>

#include "engine/core/context.h"

namespace engine {

namespace {
// This game's fixed day, when it has one: a part of the current Context.
struct FixedDay {
    std::optional<int> day;
};

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Month must be 1 to 12, as it indexes the table; ParseDate tests that before calling.
int DaysIn(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}
} // namespace

int Calendar::DayNumber(int year, int month, int day)
{
    // Days from civil (H. Hinnant's algorithm): exact for every Gregorian date.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days. The adjustment makes the division round down for
    // negative years.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 the year becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080, which gives 0.
    return era * 146097 + doe - 719468;
}

std::string Calendar::DateText(int dayNumber)
{
    const int z = dayNumber + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Takes the leap days out before dividing by 365: doe 135080 gives 134991 / 365 = 369.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so 10 and 11 are January and February of the next calendar
    // year.
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::optional<int> Calendar::ParseDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&text](size_t from, size_t count, int& out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, m, d;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return std::nullopt;
    return DayNumber(y, m, d);
}

int Calendar::Today()
{
    if (const std::optional<int>& fixed = Context::Current().Get<FixedDay>().day) return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // If the local time cannot be had, the UTC day is used.
    if (!localtime_r(&now, &parts)) return int(now / 86400);
    return DayNumber(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

void Calendar::SetToday(std::optional<int> day) { Context::Current().Get<FixedDay>().day = day; }

} // namespace engine
