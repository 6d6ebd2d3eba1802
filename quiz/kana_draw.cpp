/*
 * Picks four table indexes for a reading question, using the learner's past answers. Blank entries
 * are filtered out first, then kana already asked, and the rest are sorted into due and weak
 * groups from which the asked kana is taken. The three wrong answers are then drawn at random from
 * all usable kana, each with a reading not yet used.
 */
#include "quiz/kana_draw.h"

#include <algorithm>
#include <tuple>

#include "engine/core/random.h"

namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// One of the indexes whose key is smallest, drawn among equals.
template <class KeyFn>
int PickLeast(const std::vector<int>& from, KeyFn key)
{
    // Holds the indexes tied for the smallest key so far. Keys 3, 1, 1, 2 leave the two 1s, and
    // one of them is drawn. `from` must not be empty, or there is nothing to index.
    std::vector<int> best;
    for (int i : from) {
        if (!best.empty() && key(best.front()) < key(i)) continue;
        if (!best.empty() && key(i) < key(best.front())) best.clear();
        best.push_back(i);
    }
    return best[size_t(engine::Random::Range(0, int(best.size())))];
}

} // namespace

std::vector<int> ReviewDraw(const KanaDrawTables& t, int today, const std::vector<int>& skip)
{
    std::vector<int> usable;
    for (size_t i = 0; i < t.hiragana.size() && i < t.readings.size(); ++i)
        if (!IsBlank(t.hiragana[i]) && !IsBlank(t.readings[i])) usable.push_back(int(i));
    auto record = [&t](int i) { return size_t(i) < t.records.size() ? t.records[size_t(i)] : game::KanaRecord{}; };

    std::vector<int> fresh;
    for (int i : usable)
        if (std::find(skip.begin(), skip.end(), i) == skip.end()) fresh.push_back(i);
    // Once everything usable has been asked, repeats are allowed again.
    if (fresh.empty()) fresh = usable;
    if (fresh.empty()) return {};

    std::vector<int> due, weak;
    for (int i : fresh) {
        const game::KanaRecord r = record(i);
        if (game::review::IsDue(r, today)) due.push_back(i);
        else if (r.Seen() && (r.box == 1 || r.wrong > r.right)) weak.push_back(i);
    }
    int asked;
    if (!due.empty()) {
        asked = PickLeast(due, [&](int i) { return game::review::DueDay(record(i), today); });
    } else if (!weak.empty()) {
        // Tuples compare from the left: lowest box first, then the worst balance of right over
        // wrong, then the longest unseen. In the same box, 1 right and 3 wrong (-2) comes before 2
        // and 2 (0).
        asked = PickLeast(weak, [&](int i) {
            const game::KanaRecord r = record(i);
            return std::make_tuple(r.box, r.right - r.wrong, r.lastSeen);
        });
    } else {
        asked = fresh[size_t(engine::Random::Range(0, int(fresh.size())))];
    }

    std::vector<int> out;
    std::vector<std::string> used{t.readings[size_t(asked)]};
    for (int slot = 0; slot < 3; ++slot) {
        std::vector<int> open;
        for (int i : usable)
            if (std::find(used.begin(), used.end(), t.readings[size_t(i)]) == used.end()) open.push_back(i);
        // An empty result makes the caller fall back to its plain draw.
        if (open.empty()) return {};
        const int c = open[size_t(engine::Random::Range(0, int(open.size())))];
        used.push_back(t.readings[size_t(c)]);
        out.push_back(c);
    }
    out.push_back(asked);
    return out;
}
