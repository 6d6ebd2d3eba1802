#pragma once
// The editing logic of a one-line text field, with no fonts (in the manner of stb_textedit):
// UTF-8 text, a cursor between codepoints, and the IME's composition preview. Every step
// moves by whole codepoints (a Hangul syllable or a kana is one), so a UTF-8 sequence is
// never split. Bad UTF-8 and control characters in typed text are dropped.
//
// The composition is the text the IME is still composing (a Hangul syllable being built):
// shown at the cursor, not part of Text() until the IME commits it through Insert().
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class TextEdit {
public:
    // Codepoints the text may hold; 0 is no limit. Lowering it cuts the text.
    void SetCharacterLimit(size_t limit);
    size_t CharacterLimit() const { return limit; }

    const std::string& Text() const { return text; }
    // Replaces the text (cut to the limit, cleaned like typed text); the cursor goes to the end.
    void SetText(std::string_view utf8);
    // Byte offset of the cursor in Text(), always on a codepoint boundary.
    size_t Cursor() const { return cursor; }
    // The cursor as a count of codepoints before it.
    size_t CursorIndex() const;
    size_t Length() const;   // in codepoints

    // Inserts at the cursor as much as the limit allows; true when the text changed.
    bool Insert(std::string_view utf8);
    bool Backspace();        // removes the codepoint before the cursor
    bool Delete();           // removes the codepoint after the cursor
    void Left();
    void Right();
    void Home() { cursor = 0; }
    void End() { cursor = text.size(); }

    void SetComposition(std::string_view utf8);
    const std::string& Composition() const { return composition; }
    // Text with the composition shown at the cursor: it takes the bytes
    // [Cursor(), Cursor() + Composition().size()) of the result.
    std::string Displayed() const;

private:
    std::string text, composition;
    size_t cursor = 0;
    size_t limit = 0;
};

// Helpers for walking UTF-8 by codepoint (used by the field and by tests).
namespace utf8 {
// Number of codepoints in a valid UTF-8 string.
size_t Count(std::string_view s);
// Byte offset of the codepoint boundary before / after a boundary offset.
size_t Prev(std::string_view s, size_t at);
size_t Next(std::string_view s, size_t at);
// Keeps whole, valid codepoints only, dropping control characters.
std::string Clean(std::string_view s);
} // namespace utf8

} // namespace engine
