// libFuzzer target for the kana review's stored state: a date as a play file gives it
// ("YYYY-MM-DD"), a 0x00 byte, then store records a line each, "<i|f|s> <key> <value>" (the
// store file's records without their checksums, which a fuzzer could not forge). Whatever the
// store holds under the kana keys, every record loads in range, answers and saves back, and a
// review draw gives four different kana with four different readings or nothing.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/calendar.h"
#include "engine/platform/prefs.h"
#include "fuzz/fuzz_input.h"
#include "game/kana_review.h"
#include "lessons/prologue.h"
#include "quiz/kana_draw.h"

namespace {

using game::KanaRecord;
namespace review = game::review;

bool InRange(const KanaRecord& r)
{
    return r.box >= 0 && r.box <= review::kBoxes && r.right >= 0 && r.wrong >= 0 && r.lastSeen >= 0;
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

void Store(const std::string& line)
{
    const size_t space = line.find(' ', 2);
    if (line.size() < 3 || line[1] != ' ' || space == std::string::npos) return;
    const std::string key = line.substr(2, space - 2), value = line.substr(space + 1);
    const char* end = value.data() + value.size();
    if (line[0] == 'i') {
        int i = 0;
        if (std::from_chars(value.data(), end, i).ec == std::errc()) engine::Prefs::SetInt(key, i);
    } else if (line[0] == 'f') {
        engine::Prefs::SetFloat(key, std::strtof(value.c_str(), nullptr));
    } else if (line[0] == 's') {
        engine::Prefs::SetString(key, value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = FuzzParts(data, size, 2);
    // The store keeps days from 1970 on (an earlier one reads as day 0), as the system's clock gives them.
    const int today = std::max(0, engine::Calendar::ParseDate(parts[0]).value_or(engine::Calendar::DayNumber(2026, 4, 1)));

    engine::Prefs::Open("");   // in memory
    for (size_t at = 0; at <= parts[1].size();) {
        size_t next = parts[1].find('\n', at);
        if (next == std::string::npos) next = parts[1].size();
        Store(parts[1].substr(at, next - at));
        at = next + 1;
    }

    static const Prologue::Aiueo tables;
    std::vector<std::string> hiragana(tables.hiragana_Char.begin(), tables.hiragana_Char.end());
    std::vector<std::string> readings(tables.yomigana_Char.begin(), tables.yomigana_Char.end());
    std::vector<KanaRecord> records;
    for (const std::string& kana : hiragana) {
        const KanaRecord r = review::Load(kana);
        Check(InRange(r));
        const int dots = review::Mastery(r);
        Check(dots >= 0 && dots <= 3);
        Check(review::DueDay(r, today) <= std::max(today, r.lastSeen + review::intervalDays.back()));
        (void)review::IsDue(r, today);
        for (bool right : {true, false}) {
            const KanaRecord after = review::Answer(r, right, today);
            Check(InRange(after) && after.lastSeen == today && after.box >= 1);
            Check(right ? after.right >= r.right : after.wrong >= r.wrong);
        }
        records.push_back(r);
    }
    (void)review::DueCount(hiragana, today);
    (void)review::AnySeen(hiragana);

    std::vector<int> skip;
    for (int round = 0; round < 12; ++round) {
        const std::vector<int> drawn = ReviewDraw({hiragana, readings, records}, today, skip);
        if (drawn.empty()) break;
        Check(drawn.size() == 4);
        std::vector<std::string> seen;
        for (int i : drawn) {
            Check(i >= 0 && size_t(i) < hiragana.size());
            Check(std::find(seen.begin(), seen.end(), readings[size_t(i)]) == seen.end());
            seen.push_back(readings[size_t(i)]);
        }
        skip.push_back(drawn.back());
    }

    // An answer stored and read back is the record the schedule gave.
    const KanaRecord r = review::Answer(review::Load(hiragana[0]), true, today);
    review::Save(hiragana[0], r);
    Check(review::Load(hiragana[0]) == r);
    engine::Prefs::Close();
    return 0;
}
