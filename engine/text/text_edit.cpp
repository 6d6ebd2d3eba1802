/*
 * Edits a one-line string through a byte cursor that rests on codepoint boundaries. Incoming text
 * passes through Clean, which leaves whole valid sequences only; that lets Count, Prev and Next
 * look at nothing but continuation bytes. SetText goes through Insert, so cleaning and the limit
 * are applied to new text in one place.
 */
#include "engine/text/text_edit.h"

#include <cstdint>

#include "engine/text/utf8.h"

namespace engine {

namespace utf8 {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

size_t Count(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

size_t Prev(std::string_view s, size_t at)
{
    if (at == 0) return 0;
    // Backs up to a lead byte: from offset 4 in "a한" (1 + 3 bytes) it passes 3 and 2 and stops at
    // 1.
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

size_t Next(std::string_view s, size_t at)
{
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

std::string Clean(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8SequenceLength(s, i);
        if (n == 0) {
            ++i;   // a stray byte: drop it and resync on the next one
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Newline and tab fall here too, so pasted lines join into one.
        bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!control) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace utf8

void TextEdit::SetCharacterLimit(size_t l)
{
    limit = l;
    if (limit == 0 || Length() <= limit) return;
    // The text is longer than the limit here, so this walk ends inside it, on a boundary that also
    // suits the clamped cursor.
    size_t end = 0;
    for (size_t k = 0; k < limit; ++k) end = utf8::Next(text, end);
    text.resize(end);
    if (cursor > text.size()) cursor = text.size();
}

void TextEdit::SetText(std::string_view s)
{
    text.clear();
    cursor = 0;
    composition.clear();
    Insert(s);
}

size_t TextEdit::CursorIndex() const { return utf8::Count(std::string_view(text).substr(0, cursor)); }

size_t TextEdit::Length() const { return utf8::Count(text); }

bool TextEdit::Insert(std::string_view s)
{
    std::string add = utf8::Clean(s);
    if (limit > 0) {
        // Testing first keeps the unsigned subtraction from wrapping. With limit 5 and length 3,
        // room is 2, so inserting "한글字" keeps its first 6 bytes.
        size_t room = Length() >= limit ? 0 : limit - Length();
        size_t end = 0;
        for (size_t k = 0; k < room && end < add.size(); ++k) end = utf8::Next(add, end);
        add.resize(end);
    }
    if (add.empty()) return false;
    text.insert(cursor, add);
    cursor += add.size();
    return true;
}

bool TextEdit::Backspace()
{
    if (cursor == 0) return false;
    size_t from = utf8::Prev(text, cursor);
    text.erase(from, cursor - from);
    cursor = from;
    return true;
}

bool TextEdit::Delete()
{
    if (cursor >= text.size()) return false;
    text.erase(cursor, utf8::Next(text, cursor) - cursor);
    return true;
}

void TextEdit::Left() { cursor = utf8::Prev(text, cursor); }
void TextEdit::Right() { cursor = utf8::Next(text, cursor); }

void TextEdit::SetComposition(std::string_view s) { composition = utf8::Clean(s); }

std::string TextEdit::Displayed() const
{
    std::string out = text;
    out.insert(cursor, composition);
    return out;
}

} // namespace engine
