/*
 * Reads an SVG's size from the text of its root tag, without a full XML parse. RootTag cuts out
 * the attributes, Attribute finds one by name, and Length and ViewBox turn its value into numbers
 * or nothing. SvgNaturalSize prefers width and height and fills gaps from the viewBox, while
 * SvgBox asks for the viewBox first.
 */
#include "engine/render/svg_size.h"

#include <cstdlib>
#include <string>

namespace engine {

namespace {
// Value of attribute `name` inside an element's text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name)
{
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The name must begin a word, so looking for "width" passes over "stroke-width".
        bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                     tag[at - 1] == '\r');
        size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\n' || tag[p] == '\r')) ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\n' || tag[p] == '\r')) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                size_t end = tag.find(tag[p], p + 1);
                if (end == std::string_view::npos) return {};
                return tag.substr(p + 1, end - p - 1);
            }
        }
        at = p;
    }
    return {};
}

// A length in pixels; nothing for percentages, junk and non-positive values.
std::optional<float> Length(std::string_view text)
{
    // strtof needs a terminated string, which a view does not promise.
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Written as a negation so that NaN is refused as well.
    if (end == s.c_str() || !(v > 0)) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    if (unit.empty() || unit == "px") return v;
    if (unit == "pt") return v * 96.0f / 72.0f;
    if (unit == "pc") return v * 16.0f;
    if (unit == "mm") return v * 96.0f / 25.4f;
    if (unit == "cm") return v * 96.0f / 2.54f;
    if (unit == "in") return v * 96.0f;
    // Relative units such as "50%" or "2em" end here, which lets the caller turn to the viewBox.
    return std::nullopt;
}
// The root element's attributes: the text between "<svg" and its ">"; nothing when missing.
std::optional<std::string_view> RootTag(std::string_view text)
{
    size_t start = text.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = text.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    // The tag name is followed by whitespace, so every attribute starts after a space.
    return text.substr(start + 4, end - start - 4);
}

// Exactly four numbers split by spaces or commas, with a positive width and height.
std::optional<Rect> ViewBox(std::string_view value)
{
    std::string s(value);
    // With separators made spaces, strtof skips them itself, and what is left after the fourth
    // number must be blank.
    for (char& c : s)
        if (c == ',' || c == '\t' || c == '\n' || c == '\r') c = ' ';
    const char* p = s.c_str();
    float v[4];
    for (float& x : v) {
        char* next = nullptr;
        x = std::strtof(p, &next);
        if (next == p) return std::nullopt;
        p = next;
    }
    while (*p == ' ') ++p;
    if (*p != '\0' || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return Rect{v[0], v[1], v[2], v[3]};
}
} // namespace

std::optional<Vec2> SvgNaturalSize(std::string_view text)
{
    std::optional<std::string_view> tag = RootTag(text);
    if (!tag) return std::nullopt;
    std::optional<float> w = Length(Attribute(*tag, "width"));
    std::optional<float> h = Length(Attribute(*tag, "height"));
    if (w && h) return Vec2{*w, *h};
    if (std::optional<Rect> box = ViewBox(Attribute(*tag, "viewBox"))) {
        // The missing side follows the viewBox's proportions: width 200 with a 100 by 50 box gives
        // height 100.
        if (w) return Vec2{*w, *w * box->h / box->w};
        if (h) return Vec2{*h * box->w / box->h, *h};
        return Vec2{box->w, box->h};
    }
    return std::nullopt;
}

std::optional<Rect> SvgBox(std::string_view text)
{
    std::optional<std::string_view> tag = RootTag(text);
    if (!tag) return std::nullopt;
    // A viewBox that is present but malformed gives nothing; width and height are not tried
    // instead.
    if (std::string_view box = Attribute(*tag, "viewBox"); !box.empty()) return ViewBox(box);
    std::optional<Vec2> size = SvgNaturalSize(text);
    if (!size) return std::nullopt;
    return Rect{0, 0, size->x, size->y};
}

} // namespace engine

