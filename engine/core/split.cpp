/*
 * Copies the pieces of a text into strings in one pass from left to right.
 */
#include "engine/core/split.h"

namespace engine {

std::vector<std::string> Split(std::string_view text, char at)
{
    std::vector<std::string> out;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(at, begin);
        if (end == std::string_view::npos) {
            // After a trailing separator begin equals text.size(), which substr accepts, giving
            // the final empty piece.
            out.emplace_back(text.substr(begin));
            return out;
        }
        out.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

} // namespace engine
