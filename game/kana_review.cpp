#include "game/kana_review.h"

#include <algorithm>
#include <limits>

#include "engine/core/calendar.h"
#include "engine/platform/prefs.h"

namespace game::review {

namespace {
std::string Key(const char* prefix, std::string_view kana) { return std::string(prefix) + std::string(kana); }

// A stored count may hold anything up to the largest int: it stays there rather than overflow.
int CountOneMore(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }
} // namespace

KanaRecord Answer(KanaRecord r, bool right, int today)
{
    if (right) {
        r.box = std::min(kBoxes, std::max(r.box, 1) + 1);
        r.right = CountOneMore(r.right);
    } else {
        r.box = 1;
        r.wrong = CountOneMore(r.wrong);
    }
    r.lastSeen = today;
    return r;
}

int DueDay(const KanaRecord& r, int today)
{
    // Asked "after" today: the clock was set back, and the review would wait for a day that
    // may be years away. It is due now instead.
    if (r.lastSeen > today) return today;
    // Box 0 has no interval of its own; it counts as box 1, which keeps the index within 0 to 4.
    // Box 3 last asked on day 100 is due on 100 + 4 = 104.
    const int box = std::clamp(r.box, 1, kBoxes);
    return r.lastSeen + intervalDays[size_t(box - 1)];
}

bool IsDue(const KanaRecord& r, int today) { return r.Seen() && today >= DueDay(r, today); }

int Mastery(const KanaRecord& r)
{
    // Indexed by box: 0 and 1 show no dots, 3 and 4 share two.
    static constexpr std::array<int, kBoxes + 1> kDots{0, 0, 1, 2, 2, 3};
    return kDots[size_t(std::clamp(r.box, 0, kBoxes))];
}

KanaRecord Load(std::string_view kana)
{
    KanaRecord r;
    r.box = std::clamp(engine::Prefs::GetInt(Key("KanaBox_", kana)), 0, kBoxes);
    r.right = std::max(0, engine::Prefs::GetInt(Key("KanaRight_", kana)));
    r.wrong = std::max(0, engine::Prefs::GetInt(Key("KanaWrong_", kana)));
    r.lastSeen = std::max(0, engine::Prefs::GetInt(Key("KanaSeen_", kana)));
    return r;
}

void Save(std::string_view kana, const KanaRecord& r)
{
    engine::Prefs::SetInt(Key("KanaBox_", kana), r.box);
    engine::Prefs::SetInt(Key("KanaRight_", kana), r.right);
    engine::Prefs::SetInt(Key("KanaWrong_", kana), r.wrong);
    engine::Prefs::SetInt(Key("KanaSeen_", kana), r.lastSeen);
}

void Record(std::string_view kana, bool right)
{
    Save(kana, Answer(Load(kana), right, engine::Calendar::Today()));
}

int DueCount(const std::vector<std::string>& kana, int today)
{
    int n = 0;
    for (const std::string& k : kana) n += IsDue(Load(k), today) ? 1 : 0;
    return n;
}

bool AnySeen(const std::vector<std::string>& kana)
{
    for (const std::string& k : kana)
        if (Load(k).Seen()) return true;
    return false;
}

} // namespace game::review
