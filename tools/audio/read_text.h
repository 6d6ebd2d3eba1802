#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace audio {

inline std::optional<std::string> ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace audio
