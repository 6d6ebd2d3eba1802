#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters Japanese text breaks between: kana, kanji, CJK and fullwidth punctuation.
bool IsJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) ||   // CJK punctuation, hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||   // small katakana extension
           (c >= 0x3400 && c <= 0x4DBF) ||   // kanji extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // kanji
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility kanji
           (c >= 0xFF01 && c <= 0xFF9F) ||   // fullwidth forms, halfwidth katakana
           (c >= 0x20000 && c <= 0x3FFFF) || // kanji extensions B and beyond
           c == 0x2025 || c == 0x2026 || c == 0x2014 || c == 0x2015;
}

// Never at a line's start: closing marks, stops, small kana, iteration and length marks.
bool NoStart(char32_t c)
{
    static constexpr std::u32string_view set =
        U"。、，．：；！？」』）】〉》〕］｝〙〗〟’”・ーｰ゠〜～…‥‐–"
        U"っゃゅょゎぁぃぅぇぉゕゖッャュョヮァィゥェォヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        U"ゝゞヽヾ々〻％℃°′″｡､｣･ｧｨｩｪｫｯｬｭｮ";
    return set.find(c) != std::u32string_view::npos;
}

// Never at a line's end: opening brackets.
bool NoEnd(char32_t c)
{
    static constexpr std::u32string_view set = U"「『（【〈《〔［｛〘〖〝‘“｢";
    return set.find(c) != std::u32string_view::npos;
}

float Factor(TextAnchor a, bool horizontal)
{
    int i = static_cast<int>(a);
    int step = horizontal ? i % 3 : i / 3;
    return step * 0.5f;
}

} // namespace

bool CanBreakBetween(char32_t before, char32_t after)
{
    if (IsSpace(after)) return false;   // spaces hang at the end of the line
    if (NoStart(after) || NoEnd(before)) return false;
    if (IsSpace(before) || NoEnd(after)) return true;   // an opening bracket may always start a line
    return IsJapanese(before) && IsJapanese(after);
}

namespace {

std::vector<TextLine> Break(std::u32string_view text, TextMetrics& metrics, float maxWidth, bool wrap,
                            std::vector<float>& advance)
{
    const size_t n = text.size();
    advance.resize(n);
    for (size_t i = 0; i < n; ++i) advance[i] = text[i] == U'\n' ? 0.0f : metrics.Advance(text[i]);

    std::vector<TextLine> lines;
    auto push = [&](size_t begin, size_t end) {
        float w = 0, wNoTrail = 0;
        for (size_t k = begin; k < end; ++k) {
            w += advance[k];
            if (!IsSpace(text[k]) && text[k] != U'\n') wNoTrail = w;
        }
        lines.push_back({begin, end, wNoTrail});
    };

    constexpr size_t none = size_t(-1);
    const float limit = maxWidth + 0.001f;   // an exact fit is a fit
    size_t start = 0, lastBreak = none, i = 0;
    float x = 0;
    while (i < n) {
        char32_t c = text[i];
        if (c == U'\n') {
            push(start, i + 1);
            start = ++i;
            x = 0;
            lastBreak = none;
            continue;
        }
        if (i > start && CanBreakBetween(text[i - 1], c)) lastBreak = i;
        if (wrap && !IsSpace(c) && i > start && x + advance[i] > limit) {
            size_t at = lastBreak != none ? lastBreak : i;   // no chance in this line: break here
            push(start, at);
            start = i = at;
            x = 0;
            lastBreak = none;
            continue;
        }
        x += advance[i];
        ++i;
    }
    push(start, n);
    return lines;
}

} // namespace

std::vector<TextLine> BreakLines(std::u32string_view text, TextMetrics& metrics, float maxWidth, bool wrap)
{
    std::vector<float> advance;
    return Break(text, metrics, maxWidth, wrap, advance);
}

TextLayoutResult LayoutText(std::u32string_view text, TextMetrics& metrics, const LayoutOptions& o)
{
    TextLayoutResult out;
    std::vector<float> advance;
    out.lines = Break(text, metrics, o.rect.w, o.wrap, advance);
    const float natural = metrics.LineHeight();
    out.pitch = o.linePitch > 0 ? o.linePitch : natural;

    float widest = 0;
    for (const TextLine& l : out.lines) widest = std::max(widest, l.width);
    out.size = {widest, out.pitch * float(out.lines.size())};

    const float fx = Factor(o.anchor, true), fy = Factor(o.anchor, false);
    const float top = o.rect.y + (o.rect.h - out.size.y) * fy;
    // The font's natural line sits in the middle of each pitch-high line box.
    const float baselineInBox = (out.pitch - natural) * 0.5f + metrics.Ascent();

    out.pens.resize(text.size());
    for (size_t li = 0; li < out.lines.size(); ++li) {
        const TextLine& l = out.lines[li];
        float x = std::round(o.rect.x + (o.rect.w - l.width) * fx);
        float baseline = std::round(top + out.pitch * float(li) + baselineInBox);
        for (size_t k = l.begin; k < l.end; ++k) {
            out.pens[k] = {x, baseline};
            x += advance[k];
        }
    }
    return out;
}

} // namespace engine
