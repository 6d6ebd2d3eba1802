/*
 * Splits text with colour tags into plain text and coloured spans. Parse() first cuts the source
 * into text and tag tokens, then pairs the tags, then emits the text while a stack holds the
 * colours in force. Tags without a partner, and tags whose colour cannot be read, stay in the text
 * as written. Spans count codepoints of the output, not bytes. Colour names are looked up in a
 * table of the current Context, so changing a name affects later parses.
 */
#include "engine/text/rich_text.h"

#include <map>

#include "engine/core/context.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 sequences pass through
// untouched.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The keys have to be in lower case, because lookups lower the name they are given first.
std::map<std::string, Color> DefaultNames()
{
    return {
        {"aqua", Color::Hex(0x00ffff)},      {"black", Color::Hex(0x000000)},
        {"blue", Color::Hex(0x0000ff)},      {"brown", Color::Hex(0xa52a2a)},
        {"cyan", Color::Hex(0x00ffff)},      {"darkblue", Color::Hex(0x0000a0)},
        {"fuchsia", Color::Hex(0xff00ff)},   {"green", Color::Hex(0x008000)},
        {"grey", Color::Hex(0x808080)},      {"gray", Color::Hex(0x808080)},
        {"lightblue", Color::Hex(0xadd8e6)}, {"lime", Color::Hex(0x00ff00)},
        {"magenta", Color::Hex(0xff00ff)},   {"maroon", Color::Hex(0x800000)},
        {"navy", Color::Hex(0x000080)},      {"olive", Color::Hex(0x808000)},
        {"orange", Color::Hex(0xffa500)},    {"purple", Color::Hex(0x800080)},
        {"red", Color::Hex(0xff0000)},       {"silver", Color::Hex(0xc0c0c0)},
        {"teal", Color::Hex(0x008080)},      {"white", Color::Hex(0xffffff)},
        {"yellow", Color::Hex(0xffff00)},
    };
}

// The names colour tags may use, a part of the running game's Context: a name one game (or
// test) gives never reaches the next.
struct NamedColors {
    std::map<std::string, Color> names = DefaultNames();
};

std::map<std::string, Color>& Names() { return Context::Current().Get<NamedColors>().names; }

// Returns -1 for anything that is not a hex digit, which ParseColor() tests for before using the
// value.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One piece of the source: text bytes, or a tag that may turn out to be unbalanced.
struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    // A view into the string given to Parse(), not a copy, so tokens must not outlive that string.
    std::string_view source;   // the bytes as written
    Color color;               // Open only
    bool matched = false;      // Open/Close: part of a balanced pair
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// The prefix must be in lower case, as only the source side is lowered. The position must not
// exceed the size, or the unsigned subtraction would wrap round.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix)
{
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[at + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// No byte is lost: the tokens' sources, joined in order, give back the input. textStart marks the
// first byte not yet put in a token.
std::vector<Token> Tokenize(std::string_view s)
{
    std::vector<Token> tokens;
    size_t textStart = 0;
    // Skips empty stretches, so two tags side by side have no text token between them.
    auto flushText = [&](size_t end) {
        if (end > textStart) tokens.push_back({Token::Text, s.substr(textStart, end - textStart), {}, false});
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        if (StartsWithNoCase(s, i, kClose)) {
            flushText(i);
            tokens.push_back({Token::Close, s.substr(i, kClose.size()), {}, false});
            i += kClose.size();
            textStart = i;
            continue;
        }
        if (StartsWithNoCase(s, i, kOpen)) {
            // The value runs to '>'; another '<' or the end first means this is not a tag.
            size_t v = i + kOpen.size(), e = v;
            while (e < s.size() && s[e] != '>' && s[e] != '<') ++e;
            if (e < s.size() && s[e] == '>') {
                // Quotes come off only when both ends carry the same one; the size test keeps a
                // lone quote from counting as both ends.
                std::string_view value = s.substr(v, e - v);
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                    value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                // An unreadable colour makes no token, so its closing tag is free to pair with an
                // earlier one: in "<color=red>a<color=?>b</color>" the close ends the red.
                if (auto color = RichText::ParseColor(value)) {
                    flushText(i);
                    tokens.push_back({Token::Open, s.substr(i, e + 1 - i), *color, false});
                    i = e + 1;
                    textStart = i;
                    continue;
                }
            }
        }
        // Moves on by one byte only, so a real tag that starts inside a broken one is still found.
        ++i;
    }
    flushText(s.size());
    return tokens;
}

} // namespace

std::optional<Color> RichText::NamedColor(std::string_view name)
{
    auto it = Names().find(Lower(name));
    if (it == Names().end()) return std::nullopt;
    return it->second;
}

// Adds a new name or replaces an existing one, whatever the case it is written in.
void RichText::SetNamedColor(std::string_view name, Color color) { Names()[Lower(name)] = color; }

void RichText::ResetNamedColors() { Names() = DefaultNames(); }

// Takes a name, #rrggbb or #rrggbbaa. The short form #fff is refused, and empty input returns
// before front(), which needs at least one character.
std::optional<Color> RichText::ParseColor(std::string_view value)
{
    if (value.empty()) return std::nullopt;
    if (value.front() != '#') return NamedColor(value);
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255 and stays so with six digits: "#ff8000" gives 255, 128, 0, 255.
    uint8_t channel[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[k] = uint8_t(hi * 16 + lo);
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

RichTextResult RichText::Parse(std::string_view source)
{
    std::vector<Token> tokens = Tokenize(source);

    // Pair tags like brackets; whatever stays unpaired is shown as written.
    std::vector<size_t> open;
    // A close takes the latest open still waiting. In "<color=red>a<color=blue>b</color>" that is
    // the blue one; the red tag stays unpaired, so the text becomes "<color=red>ab" with only b
    // coloured.
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind == Token::Open) {
            open.push_back(t);
        } else if (tokens[t].kind == Token::Close && !open.empty()) {
            tokens[open.back()].matched = true;
            tokens[t].matched = true;
            open.pop_back();
        }
    }

    RichTextResult out;
    out.text.reserve(source.size());
    std::vector<Color> stack;
    size_t count = 0;   // codepoints emitted so far
    for (const Token& tok : tokens) {
        // Only paired tags touch the stack. Each paired close follows its own open in nested
        // order, so pop_back() never meets an empty stack.
        if (tok.matched && tok.kind == Token::Open) {
            stack.push_back(tok.color);
            continue;
        }
        if (tok.matched && tok.kind == Token::Close) {
            stack.pop_back();
            continue;
        }
        // Re-encoded so bad bytes become U+FFFD here already: a tag between the halves of a
        // broken sequence must not glue them into a codepoint the spans did not count.
        std::u32string cps = DecodeUtf8(tok.source);
        size_t n = cps.size();
        for (char32_t c : cps) AppendUtf8(out.text, c);
        if (!stack.empty() && n > 0) {
            // The innermost colour wins; when its tag closes, the one around it applies again.
            Color c = stack.back();
            // Extends the last span when this text follows it directly in the same colour, so a
            // red "a" and a red "b" in separate tags give one span from 0 to 2.
            if (!out.spans.empty() && out.spans.back().end == count && out.spans.back().color == c)
                out.spans.back().end += n;
            else
                out.spans.push_back({count, count + n, c});
        }
        // Uncoloured text counts too, because span positions refer to the whole output.
        count += n;
    }
    return out;
}

} // namespace engine
