/*
 * Converts between UTF-8 bytes and codepoints. Utf8SequenceLength is the single judge of validity:
 * decoding, cutting into pieces and finding the last codepoint all ask it first, and CodepointAt
 * then reads the bits without checking again. The callers that walk forward turn its 0 into a step
 * of one byte, so bad input cannot stall them.
 */
#include "engine/text/utf8.h"

#include <algorithm>

namespace engine {

size_t Utf8SequenceLength(std::string_view s, size_t at)
{
    if (at >= s.size()) return 0;
    const unsigned char b = static_cast<unsigned char>(s[at]);
    if (b < 0x80) return 1;
    size_t extra;
    char32_t cp, minimum;
    // The minimum is the smallest value that needs this length. C0 80 decodes to 0, below 0x80,
    // and is refused later as overlong.
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; minimum = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; minimum = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; minimum = 0x10000; }
    else return 0;
    // Guards the reads below: the last continuation byte sits at at + extra, which must lie inside
    // the string.
    if (s.size() - at <= extra) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[at + k]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: ED 95 9C goes 0xD, 0x355, 0xD55C.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;   // overlong, too big, surrogate
    return extra + 1;
}

namespace {
// The codepoint of the valid sequence of `n` bytes at s[at].
char32_t CodepointAt(std::string_view s, size_t at, size_t n)
{
    // Indexed by sequence length, 1 to 4; n must come from a successful length check.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[at]) & kLeadMask[n];
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    return cp;
}
} // namespace

std::u32string DecodeUtf8(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        // One replacement per bad byte; the next byte gets its own chance.
        out.push_back(n ? CodepointAt(s, i, n) : kReplacementChar);
        i += n ? n : 1;
    }
    return out;
}

std::vector<std::string_view> Utf8Pieces(std::string_view s)
{
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::max<size_t>(1, Utf8SequenceLength(s, i));
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::optional<char32_t> LastCodepoint(std::string_view s)
{
    // A sequence is at most four bytes: look for its lead among the last four.
    for (size_t n = 1; n <= 4 && n <= s.size(); ++n) {
        const size_t at = s.size() - n;
        if ((static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) continue;
        // The sequence must end exactly at the end of the string. For a cut-off E3 81 the lead is
        // found at n = 2 but the length is 0, so there is no last codepoint.
        if (Utf8SequenceLength(s, at) != n) return std::nullopt;
        return CodepointAt(s, at, n);
    }
    // Reached for empty text, or when the bytes looked at are all continuations.
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Replacing these first keeps the output valid UTF-8 for whatever value comes in.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view cps)
{
    std::string out;
    out.reserve(cps.size() * 3);
    for (char32_t c : cps) AppendUtf8(out, c);
    return out;
}

} // namespace engine
