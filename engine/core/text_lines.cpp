/*
 * Walks a text held elsewhere line by line, handing out views into it rather than copies. The
 * constructor drops a leading byte-order mark, Next moves a cursor and cuts each line by the
 * rules, and All drains what is left through Next, so both share one position and a finished
 * reader yields nothing more.
 */
#include "engine/core/text_lines.h"

#include <utility>

namespace engine {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}
} // namespace

TextLines::TextLines(std::string_view t, std::string s, LineRules r) : text(t), source(std::move(s)), rules(r)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
}

bool TextLines::Next(TextLine& out)
{
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the line feed. A last line without one has end at the text's size, so pos
        // lands one past it and the loop still stops.
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (rules.trim) line = Trimmed(line);
        if (rules.comment == LineRules::Comment::wholeLine && !line.empty() && line.front() == '#') {
            line = {};
        } else if (rules.comment == LineRules::Comment::tail) {
            if (size_t hash = line.find('#'); hash != std::string_view::npos) {
                line = line.substr(0, hash);
                // Cutting the comment bares the blanks before it: "a = 1  # x" leaves "a = 1  ",
                // hence a second trim.
                if (rules.trim) line = Trimmed(line);
            }
        }
        if (line.empty() && rules.skipBlank) continue;
        out = {number, line};
        return true;
    }
    return false;
}

std::vector<TextLine> TextLines::All()
{
    std::vector<TextLine> out;
    for (TextLine line; Next(line);) out.push_back(line);
    return out;
}

} // namespace engine
