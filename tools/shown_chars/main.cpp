// shown_chars OUT PATH...: every character the game may draw, for the browser's font subset.
// Reads each file (folders: their .txt, .cpp and .h files, recursively) as UTF-8 and writes the sorted code
// points found, one "U+XXXX" a line, with printable ASCII always in. A byte that is not UTF-8
// stops it with the file and line, so a broken text never silently drops its glyphs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/text/utf8.h"

namespace fs = std::filesystem;

namespace {

bool Collect(const fs::path& file, std::set<char32_t>& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "shown_chars: cannot read %s\n", file.string().c_str());
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string raw = bytes.str();
    bool hasReplacement = raw.find("\xEF\xBF\xBD") != std::string::npos;
    std::u32string text = engine::DecodeUtf8(raw);
    int line = 1;
    for (char32_t c : text) {
        if (c == U'\n') ++line;
        if (c == engine::kReplacementChar && !hasReplacement) {
            std::fprintf(stderr, "%s:%d: not UTF-8\n", file.string().c_str(), line);
            return false;
        }
        if (c >= 0x80) out.insert(c);
    }
    return true;
}

bool IsText(const fs::path& file)
{
    std::string ext = file.extension().string();
    return ext == ".txt" || ext == ".cpp" || ext == ".h";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: shown_chars OUT PATH...\n", stderr);
        return 2;
    }
    std::set<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
    for (int i = 2; i < argc; ++i) {
        fs::path root = argv[i];
        std::error_code error;
        if (fs::is_regular_file(root, error)) {
            if (!Collect(root, chars)) return 1;
            continue;
        }
        if (!fs::is_directory(root, error)) {
            std::fprintf(stderr, "shown_chars: no such file or folder: %s\n", root.string().c_str());
            return 1;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && IsText(entry.path()) && !Collect(entry.path(), chars)) return 1;
    }
    std::string text;
    char line[16];
    for (char32_t c : chars) {
        std::snprintf(line, sizeof line, "U+%04X\n", unsigned(c));
        text += line;
    }
    // Written only when it changed, so the font subset is not remade for every source edit.
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream oldText;
    if (old) oldText << old.rdbuf();
    if (old && oldText.str() == text) return 0;
    old.close();
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "shown_chars: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
