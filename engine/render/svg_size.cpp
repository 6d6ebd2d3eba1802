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
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || !(v > 0)) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    if (unit.empty() || unit == "px") return v;
    if (unit == "pt") return v * 96.0f / 72.0f;
    if (unit == "pc") return v * 16.0f;
    if (unit == "mm") return v * 96.0f / 25.4f;
    if (unit == "cm") return v * 96.0f / 2.54f;
    if (unit == "in") return v * 96.0f;
    return std::nullopt;
}
} // namespace

std::optional<Vec2> SvgNaturalSize(std::string_view text)
{
    size_t start = text.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = text.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    // Keep the leading space rule of Attribute simple: the tag name is followed by whitespace.
    std::string_view tag = text.substr(start + 4, end - start - 4);

    std::optional<float> w = Length(Attribute(tag, "width"));
    std::optional<float> h = Length(Attribute(tag, "height"));
    std::optional<Vec2> box;
    if (std::string_view vb = Attribute(tag, "viewBox"); !vb.empty()) {
        std::string s(vb);
        for (char& c : s)
            if (c == ',') c = ' ';
        const char* p = s.c_str();
        float v[4];
        int n = 0;
        for (; n < 4; ++n) {
            char* next = nullptr;
            v[n] = std::strtof(p, &next);
            if (next == p) break;
            p = next;
        }
        if (n == 4 && v[2] > 0 && v[3] > 0) box = Vec2{v[2], v[3]};
    }
    if (w && h) return Vec2{*w, *h};
    if (box) {
        if (w) return Vec2{*w, *w * box->y / box->x};
        if (h) return Vec2{*h * box->x / box->y, *h};
        return box;
    }
    return std::nullopt;
}

} // namespace engine
