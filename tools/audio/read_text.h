#pragma once
// A whole file read for the build-time tools (the game reads through engine::Resources);
// nullopt when it cannot be opened.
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
