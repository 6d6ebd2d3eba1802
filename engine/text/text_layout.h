#pragma once
// Lines and pen positions for a run of codepoints: explicit '\n', wrapping to a width and
// alignment in a rectangle. Pure: glyph sizes come through TextMetrics, so tests can use
// fake metrics. Korean and Latin wrap at spaces; Japanese (kana, kanji, CJK punctuation)
// may break between any two characters, except that closing marks, small kana and the
// long-vowel mark never start a line and opening brackets never end one (the character is
// pushed to the next line together with its neighbour). A word longer than the line breaks
// anywhere. Spaces at the end of a line take no width.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Pixel metrics of one face at one size.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Pen advance of a codepoint, in pixels.
    virtual float Advance(char32_t codepoint) = 0;
    // Distance from the top of a line of natural height down to the baseline.
    virtual float Ascent() = 0;
    // The font's natural line pitch.
    virtual float LineHeight() = 0;
};

// Codepoints [begin, end) of the text, its '\n' and trailing spaces included.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;   // without trailing spaces
};

struct LayoutOptions {
    Rect rect;                               // aligned in; its width is the wrap width
    bool wrap = true;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float linePitch = 0;                     // 0: the metrics' line height
};

struct TextLayoutResult {
    std::vector<TextLine> lines;   // at least one, even for empty text
    std::vector<Vec2> pens;        // per codepoint: pen x and baseline y (whole pixels)
    Vec2 size;                     // widest line by lines × pitch
    float pitch = 0;
};

// Line breaks alone (maxWidth ignored without wrap).
std::vector<TextLine> BreakLines(std::u32string_view text, TextMetrics& metrics, float maxWidth, bool wrap);
TextLayoutResult LayoutText(std::u32string_view text, TextMetrics& metrics, const LayoutOptions& options);

// Whether a line may break between these two characters (before `after`).
bool CanBreakBetween(char32_t before, char32_t after);

} // namespace engine
