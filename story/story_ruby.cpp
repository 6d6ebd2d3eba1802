#include "story/story_ruby.h"

#include "engine/text/utf8.h"

namespace {

// One bracketed group of a line, in codepoints: '[' at open, ']' at close, ':' at colon (npos
// when it has none).
struct Group {
    size_t open, close, colon;
};

// The well-formed groups of a line: a '[' whose next bracket or bar is its ']'. Anything else is
// left as text (and reported by StoryRubyFaults).
std::vector<Group> Groups(const std::u32string& s)
{
    std::vector<Group> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != U'[') continue;
        size_t j = s.find_first_of(U"[]|", i + 1);
        if (j == std::u32string::npos || s[j] != U']') continue;
        size_t colon = s.find(U':', i + 1);
        out.push_back({i, j, colon < j ? colon : std::u32string::npos});
        i = j;
    }
    return out;
}

} // namespace

bool IsReadingKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E ||   // ぁ..ゖ ゝ ゞ
           (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || c == 0x30FD || c == 0x30FE;   // ァ..ヺ ー ヽ ヾ
}

StoryRuby SplitStoryRuby(const std::string& line)
{
    std::u32string s = engine::DecodeUtf8(line);
    StoryRuby out;
    std::u32string text;
    size_t from = 0;
    for (const Group& g : Groups(s)) {
        if (g.colon == std::u32string::npos) continue;
        text += s.substr(from, g.open - from);
        std::u32string base = s.substr(g.open + 1, g.colon - g.open - 1);
        ruby_data d;
        d.num1 = int(text.size());
        d.num2 = int(text.size() + base.size()) - 1;
        d.txt = engine::EncodeUtf8(s.substr(g.colon + 1, g.close - g.colon - 1));
        text += base;
        if (!base.empty() && !d.txt.empty()) out.readings.push_back(std::move(d));
        from = g.close + 1;
    }
    text += s.substr(from);
    out.text = engine::EncodeUtf8(text);
    return out;
}

std::vector<std::string> StoryRubyFaults(const std::string& serifu)
{
    std::vector<std::string> out;
    std::u32string s = engine::DecodeUtf8(serifu);
    auto quote = [&](size_t a, size_t b) { return "\"" + engine::EncodeUtf8(s.substr(a, b - a + 1)) + "\""; };

    // Ruby first; what is left (a ruby counts as its base) must be balanced passages, so a
    // passage may hold a ruby: [[優:やさ]しい].
    std::u32string rest;
    std::vector<size_t> origin;   // index in s of each character of rest
    size_t from = 0;
    for (const Group& g : Groups(s)) {
        if (g.colon == std::u32string::npos) continue;
        const std::string where = "ruby " + quote(g.open, g.close);
        if (g.colon == g.open + 1) out.push_back(where + " has no base before \":\"");
        std::u32string reading = s.substr(g.colon + 1, g.close - g.colon - 1);
        if (reading.empty()) out.push_back(where + " has no reading after \":\"");
        for (char32_t c : reading) {
            if (IsReadingKana(c)) continue;
            out.push_back(where + ": the reading holds \"" + engine::EncodeUtf8(std::u32string(1, c)) +
                          "\"; a reading is kana only");
            break;
        }
        for (size_t i = from; i < g.open; ++i) rest += s[i], origin.push_back(i);
        for (size_t i = g.open + 1; i < g.colon; ++i) rest += s[i], origin.push_back(i);
        from = g.close + 1;
    }
    for (size_t i = from; i < s.size(); ++i) rest += s[i], origin.push_back(i);

    const size_t none = std::u32string::npos;
    size_t open = none;
    for (size_t k = 0; k < rest.size(); ++k) {
        const size_t i = origin[k];
        if (rest[k] == U'[') {
            if (open != none) out.push_back(quote(open, i) + ": \"[\" inside a bracket (brackets do not nest)");
            open = i;
        } else if (rest[k] == U'|' && open != none) {
            out.push_back(quote(open, i) + ": bracket not closed before the line break \"|\"");
            open = none;
        } else if (rest[k] == U']') {
            if (open == none) out.push_back("\"]\" at character " + std::to_string(i + 1) + " closes no \"[\"");
            open = none;
        }
    }
    if (open != none) out.push_back(quote(open, s.size() - 1) + ": \"[\" is never closed");
    return out;
}
