#pragma once
// The label's colour markup: <color=NAME>, <color=#rrggbb>, <color=#rrggbbaa> and </color>,
// nested (the innermost wins). Names are Unity's rich-text names; the game may give a name
// another colour (pure yellow is unreadable on the paper panels). Pure: no fonts, no scene.
// A tag that is not well formed or not balanced — unknown name, bad hex, no '>', a closing
// tag with nothing open, an opening tag never closed — is kept as plain text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Codepoints [begin, end) of the displayed text drawn in this colour.
struct ColorSpan {
    size_t begin = 0, end = 0;
    Color color;
    bool operator==(const ColorSpan&) const = default;
};

struct RichTextResult {
    std::string text;                // displayed text, tags removed (UTF-8)
    std::vector<ColorSpan> spans;    // in order, not overlapping; the rest uses the base colour
};

class RichText {
public:
    static RichTextResult Parse(std::string_view source);
    // A tag's value: a name (any case) or #rrggbb / #rrggbbaa. Empty when not a colour.
    static std::optional<Color> ParseColor(std::string_view value);
    static std::optional<Color> NamedColor(std::string_view name);
    // Gives a name (new or existing, any case) the colour tags with that name draw in.
    static void SetNamedColor(std::string_view name, Color color);
    // Back to Unity's table (tests).
    static void ResetNamedColors();
};

} // namespace engine
