// The shipped pictures: every SVG under data/art rasterises with the loader the game uses, draws
// something, and stays inside what that loader can draw; backgrounds are opaque 1920x1080 and
// numbered without gaps; data/art/README.md lists every background, title and UI file with the
// size and 9-slice border the engine relies on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/svg_size.h"

namespace fs = std::filesystem;

namespace {

const fs::path kArt = fs::path(HOMESTAY_DATA_DIR) / "art";
// Folders whose every file must be described in the README (the characters document their rigs).
const char* const kListedFolders[] = {"bg", "title", "ui", "lesson"};
const int kBackgrounds = 9;   // the background table in ART.md

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Relative(const fs::path& p) { return fs::relative(p, kArt).generic_string(); }

std::vector<fs::path> AllSvgs()
{
    std::vector<fs::path> out;
    if (!fs::is_directory(kArt)) return out;
    for (auto& e : fs::recursive_directory_iterator(kArt))
        if (e.is_regular_file() && e.path().extension() == ".svg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// RGBA32 copy of the file rasterised at w x h; null when the loader refuses it.
SDL_Surface* Rasterise(const fs::path& p, int w, int h)
{
    std::string bytes = ReadFile(p);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

Uint8 AlphaAt(SDL_Surface* s, int x, int y)
{
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3];
}

struct Listed {
    std::string file;
    int w = 0, h = 0;
    bool sliced = false;
    int border[4] = {0, 0, 0, 0};
};

// README lines of the form "- `ui/panel_text.svg` 1760x300, border 32 32 32 32 — what it shows".
std::vector<Listed> ReadmeList()
{
    std::vector<Listed> out;
    std::istringstream in(ReadFile(kArt / "README.md"));
    std::regex line(R"(^- `([^`]+\.svg)` (\d+)x(\d+)(, border (\d+) (\d+) (\d+) (\d+))?)");
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        Listed l;
        l.file = m[1];
        l.w = std::stoi(m[2]);
        l.h = std::stoi(m[3]);
        if (m[4].matched) {
            l.sliced = true;
            for (int i = 0; i < 4; ++i) l.border[i] = std::stoi(m[5 + i]);
        }
        out.push_back(l);
    }
    return out;
}

bool IsBackground(const fs::path& p) { return Relative(p).rfind("bg/", 0) == 0; }
bool IsFullScreen(const fs::path& p) { return IsBackground(p) || Relative(p) == "title/title_bg.svg"; }

} // namespace

TEST(ArtAssets, EveryPictureRasterisesAtItsOwnSizeAndDrawsSomething)
{
    std::vector<fs::path> files = AllSvgs();
    ASSERT_FALSE(files.empty()) << "no SVG under " << kArt;
    for (const fs::path& p : files) {
        SCOPED_TRACE(Relative(p));
        std::optional<engine::Vec2> size = engine::SvgNaturalSize(ReadFile(p));
        ASSERT_TRUE(size) << "no width/height or viewBox on <svg>";
        int w = int(std::lround(size->x)), h = int(std::lround(size->y));
        SDL_Surface* s = Rasterise(p, w, h);
        ASSERT_TRUE(s) << SDL_GetError();
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        int drawn = 0;
        for (int y = 0; y < s->h; y += 2)
            for (int x = 0; x < s->w; x += 2) drawn += AlphaAt(s, x, y) > 0;
        EXPECT_GT(drawn, 0) << "fully transparent";
        SDL_FreeSurface(s);
    }
}

TEST(ArtAssets, BackgroundsAreOpaqueAt1920x1080)
{
    int seen = 0;
    for (const fs::path& p : AllSvgs()) {
        if (!IsFullScreen(p)) continue;
        seen += IsBackground(p);
        SCOPED_TRACE(Relative(p));
        SDL_Surface* s = Rasterise(p, 1920, 1080);
        ASSERT_TRUE(s) << SDL_GetError();
        ASSERT_EQ(s->w, 1920);
        ASSERT_EQ(s->h, 1080);
        // A grid of 24 px plus the last row and column, where an unpainted edge would show.
        int holes = 0, firstX = -1, firstY = -1;
        auto probe = [&](int x, int y) {
            if (AlphaAt(s, x, y) == 255) return;
            if (holes++ == 0) firstX = x, firstY = y;
        };
        for (int y = 0; y < 1080; y += 24)
            for (int x = 0; x < 1920; x += 24) probe(x, y);
        for (int x = 0; x < 1920; x += 7) probe(x, 1079);
        for (int y = 0; y < 1080; y += 7) probe(1919, y);
        EXPECT_EQ(holes, 0) << "first see-through pixel at " << firstX << "," << firstY;
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(seen, kBackgrounds);
}

TEST(ArtAssets, BackgroundsAreNumberedLikeTheSceneList)
{
    std::map<int, std::vector<std::string>> byIndex;
    std::regex name(R"(bg(\d\d)_[a-z0-9_]+\.svg)");
    for (const fs::path& p : AllSvgs()) {
        if (!IsBackground(p)) continue;
        std::smatch m;
        std::string file = p.filename().string();
        ASSERT_TRUE(std::regex_match(file, m, name)) << file << " is not named bgNN_<what>.svg";
        byIndex[std::stoi(m[1])].push_back(file);
    }
    for (int i = 0; i < kBackgrounds; ++i) {
        EXPECT_EQ(byIndex[i].size(), 1u) << "background index " << i;
    }
    EXPECT_EQ(byIndex.size(), size_t(kBackgrounds)) << "an index past the table";
}

// The loader drops these silently, so a picture using them looks different in the game.
TEST(ArtAssets, UsesOnlyWhatTheLoaderDraws)
{
    struct Banned { const char* pattern; const char* why; };
    const Banned banned[] = {
        {R"(<text\b)", "text is not drawn: draw letters as paths"},
        {R"(<use\b)", "<use> is not drawn: repeat the shapes"},
        {R"(\bfilter\s*=|<filter\b)", "filters are not drawn"},
        {R"(\bmask\s*=|<mask\b)", "masks are not drawn"},
        {R"(\bclip-path\s*=|<clipPath\b)", "clip paths are not applied"},
        {R"(<pattern\b)", "patterns are not drawn"},
        {R"(<image\b)", "embedded images are not drawn"},
    };
    // Gradient coordinates without a unit are read as pixels unless the gradient says so.
    std::regex gradient(R"(<linearGradient\b[^>]*>)");
    std::regex unitless(R"(\b[xy][12]\s*=\s*"\s*-?[0-9.]+\s*")");
    for (const fs::path& p : AllSvgs()) {
        std::string text = ReadFile(p);
        for (const Banned& b : banned)
            EXPECT_FALSE(std::regex_search(text, std::regex(b.pattern))) << Relative(p) << ": " << b.why;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), gradient); it != std::sregex_iterator(); ++it) {
            std::string tag = it->str();
            if (tag.find("userSpaceOnUse") != std::string::npos) continue;
            EXPECT_FALSE(std::regex_search(tag, unitless)) << Relative(p) << ": unitless gradient coordinate in " << tag;
        }
    }
}

TEST(ArtAssets, ReadmeListsEveryFileWithItsSizeAndBorders)
{
    std::vector<Listed> listed = ReadmeList();
    ASSERT_FALSE(listed.empty()) << "no file lines in data/art/README.md";
    std::set<std::string> names;
    for (const Listed& l : listed) {
        SCOPED_TRACE(l.file);
        EXPECT_TRUE(names.insert(l.file).second) << "listed twice";
        fs::path p = kArt / l.file;
        if (!fs::exists(p)) {
            ADD_FAILURE() << "listed but missing";
            continue;
        }
        std::optional<engine::Vec2> size = engine::SvgNaturalSize(ReadFile(p));
        ASSERT_TRUE(size);
        EXPECT_EQ(int(std::lround(size->x)), l.w) << "width in README differs from the file";
        EXPECT_EQ(int(std::lround(size->y)), l.h) << "height in README differs from the file";
        if (l.sliced) {
            // Corners may fill an axis that is never stretched (a slider's height), but some
            // middle must be left to stretch.
            EXPECT_LE(l.border[0] + l.border[2], l.w);
            EXPECT_LE(l.border[1] + l.border[3], l.h);
            EXPECT_TRUE(l.border[0] + l.border[2] < l.w || l.border[1] + l.border[3] < l.h);
        }
    }
    for (const char* folder : kListedFolders) {
        for (const fs::path& p : AllSvgs()) {
            std::string rel = Relative(p);
            if (rel.rfind(std::string(folder) + "/", 0) == 0) {
                EXPECT_TRUE(names.count(rel)) << rel << " is not described in data/art/README.md";
            }
        }
    }
}
