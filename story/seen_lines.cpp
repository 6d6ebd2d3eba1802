/*
 * Keeps each script's read line numbers as a set in memory, backed by one preference string. Seen
 * and Mark both go through Lines, which decodes the string on first use and answers from the map
 * afterwards. Mark rewrites the whole string after adding a number, so Encode must only produce
 * text that Decode accepts.
 */
#include "story/seen_lines.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/game_state.h"

namespace {

// Caps the decoded set: "1-10000" loads, "1-10001" is refused.
constexpr int kMostLines = 10000;   // a script holds a few hundred

std::optional<int> Number(const std::string& text)
{
    // Nine digits at most fit an int, so atoi cannot overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int n = std::atoi(text.c_str());
    if (n <= 0) return std::nullopt;
    return n;
}

} // namespace

std::string SeenLines::Key(const std::string& script) { return std::string(game::keys::seenLinesPrefix) + script; }

std::string SeenLines::Encode(const std::set<int>& lines)
{
    std::string out;
    // The inner loop advances the iterator past each run: {1,2,3,5} gives "1-3,5".
    for (auto it = lines.begin(); it != lines.end();) {
        const int first = *it;
        int last = first;
        for (++it; it != lines.end() && *it == last + 1; ++it) last = *it;
        if (!out.empty()) out += ',';
        out += std::to_string(first);
        if (last != first) out += "-" + std::to_string(last);
    }
    return out;
}

std::optional<std::set<int>> SeenLines::Decode(const std::string& text)
{
    std::set<int> lines;
    if (text.empty()) return lines;
    int previous = 0;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        const std::string range = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const size_t dash = range.find('-');
        std::optional<int> first = Number(range.substr(0, dash));
        std::optional<int> last = dash == std::string::npos ? first : Number(range.substr(dash + 1));
        // Ranges must ascend without overlap: "1-5,5" fails because 5 is not above previous. One
        // bad range rejects the whole text, as does a trailing comma, which leaves an empty range.
        if (!first || !last || *first > *last || *first <= previous) return std::nullopt;
        // More lines than any script holds is damage, not lines read (and would fill memory).
        if (*last - *first >= kMostLines - int(lines.size())) return std::nullopt;
        for (int n = *first; n <= *last; ++n) lines.insert(n);
        previous = *last;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return lines;
}

std::set<int>& SeenLines::Lines(const std::string& script)
{
    auto it = scripts.find(script);
    if (it != scripts.end()) return it->second;
    const std::string key = Key(script);
    std::optional<std::set<int>> stored = Decode(engine::Prefs::GetString(key));
    if (!stored) {
        engine::Log::Line("seen lines: stored \"" + key + "\" is not a list of line ranges; read as none");
        stored.emplace();
    }
    // Caching the empty set too keeps a damaged value from being decoded and logged again.
    return scripts.emplace(script, std::move(*stored)).first->second;
}

bool SeenLines::Seen(const std::string& script, int line) { return Lines(script).count(line) > 0; }

void SeenLines::Mark(const std::string& script, int line)
{
    // Decode refuses numbers below 1, so storing one would make the script's whole list
    // unreadable.
    if (line <= 0) return;
    std::set<int>& lines = Lines(script);
    if (!lines.insert(line).second) return;
    engine::Prefs::SetString(Key(script), Encode(lines));
}
