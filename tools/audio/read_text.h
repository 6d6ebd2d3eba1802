#pragma once
// Whole files read for the build-time tools (the game reads through engine::Resources), and a
// score loaded from its file. ReadText gives nullopt when the file cannot be opened.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/audio/score.h"

namespace audio {

inline std::optional<std::string> ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads and parses a score file; an unreadable file is an error like a bad line.
inline ScoreResult LoadScore(const std::string& path)
{
    std::optional<std::string> text = ReadText(path);
    if (!text) return {std::nullopt, path + ": cannot read"};
    return ParseScore(*text, path);
}

} // namespace audio
