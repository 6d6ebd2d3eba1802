// SVG rasters kept on disk: read back exactly as made, never for other bytes or another size,
// and a damaged file is made again rather than shown.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/raster_cache.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/render/texture_cache.h"
#include "engine/platform/worker.h"
#include "tests/engine/temp_dir.h"

using namespace engine;

namespace {

// Every kind of run the coding has: long flat runs (more than one run op), colours seen before,
// small and larger steps, alpha changes, and rows padded past their pixels.
SDL_Surface* Varied(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            if (y % 4 == 0) {   // flat
                p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 255;
            } else if (y % 4 == 1) {   // a gradient: small and luma steps
                p[0] = uint8_t(x * (y % 7)), p[1] = uint8_t(x * 3), p[2] = uint8_t(x + y), p[3] = 255;
            } else if (y % 4 == 2) {   // alternating colours: seen before
                bool a = (x / 3) % 2 == 0;
                p[0] = a ? 200 : 1, p[1] = a ? 100 : 2, p[2] = a ? 50 : 3, p[3] = a ? 255 : 128;
            } else {   // noise with changing alpha
                uint32_t v = uint32_t(x * 2654435761u + y * 40503u);
                std::memcpy(p, &v, 4);
            }
        }
    }
    return s;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b)
{
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        size_t(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(RasterCache, CodingGivesBackEveryPixel)
{
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {200, 9}, {257, 16}}) {
        SDL_Surface* s = Varied(w, h);
        std::vector<uint8_t> bytes = RasterCache::Encode(static_cast<uint8_t*>(s->pixels), w, h, s->pitch, s->format->format);
        SDL_Surface* back = RasterCache::Decode(bytes);
        EXPECT_TRUE(SamePixels(s, back)) << w << "x" << h;
        SDL_FreeSurface(back);
        SDL_FreeSurface(s);
    }
}

TEST(RasterCache, DamagedBytesReadAsNothing)
{
    SDL_Surface* s = Varied(40, 8);
    std::vector<uint8_t> good = RasterCache::Encode(static_cast<uint8_t*>(s->pixels), 40, 8, s->pitch, s->format->format);
    SDL_FreeSurface(s);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"cut before its end mark", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"another magic", good},
        {"a pixel too few", good},
        {"a format of four bytes but no bits a pixel", good},
        {"a side far beyond what its bytes hold", good},
    };
    cases[3].bytes[0] = 'X';
    cases[4].bytes[8] = 41;   // claims one column more than the data holds
    // Its rows came out shorter than four bytes a pixel and were written past (fuzzing found it).
    const uint8_t noBits[4] = {0x04, 0x00, 0x36, 0x16};
    std::copy(noBits, noBits + 4, cases[5].bytes.begin() + 4);
    // 8000 rows from a few hundred bytes: refused before a surface of 320 MB is made.
    cases[6].bytes[12] = 0x40;
    cases[6].bytes[13] = 0x1f;
    for (const Case& c : cases) {
        SDL_Surface* back = RasterCache::Decode(c.bytes);
        EXPECT_EQ(back, nullptr) << c.name;
        SDL_FreeSurface(back);
    }
}

class RasterFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Time::Reset();
        cache.Clear();
        cache.SetRoots({{dir.File("art"), "art"}});
        cache.SetRasterDir(dir.File("rasters"));
        std::filesystem::create_directories(dir.File("art"));
        WritePicture("#ff0000");
    }
    void TearDown() override
    {
        cache.Clear();
        cache.SetRasterDir("");
        cache.SetAsyncFrom(0);
        cache.SetRoots({});
    }
    void WritePicture(const char* fill)
    {
        testutil::WriteFile(dir.File("art/pic.svg"),
                            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                                        "<rect width=\"20\" height=\"10\" fill=\"") + fill + "\"/></svg>");
    }
    // The first pixel of the picture at 40x20, as the cache gives it now.
    uint32_t FirstPixel()
    {
        Texture* t = cache.Get("pic.svg", 40, 20);
        if (!t || !t->Pixels()) return 0;
        uint32_t v;
        std::memcpy(&v, t->Pixels()->pixels, 4);
        return v;
    }
    std::vector<std::filesystem::path> Files() const
    {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.File("rasters"), ec)) out.push_back(e.path());
        return out;
    }
    testutil::TempDir dir;
    TextureCache& cache = TextureCache::Instance();
};

TEST_F(RasterFiles, ANextRunDecodesWhatTheFirstRasterised)
{
    uint32_t made = FirstPixel();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(cache.Stats().rasterised, 1u);
    ASSERT_EQ(Files().size(), 1u);
    cache.Clear();   // as a new run
    EXPECT_EQ(FirstPixel(), made);
    EXPECT_EQ(cache.Stats().rasterised, 0u);
    EXPECT_EQ(cache.Stats().decoded, 1u);
    // Another size is another raster.
    ASSERT_NE(cache.Get("pic.svg", 80, 40), nullptr);
    EXPECT_EQ(cache.Stats().rasterised, 1u);
}

TEST_F(RasterFiles, AnEditedPictureIsRasterisedAnew)
{
    uint32_t red = FirstPixel();
    ASSERT_NE(red, 0u);
    cache.Clear();
    WritePicture("#0000ff");   // another data folder, or the artist's change: same name, other bytes
    uint32_t blue = FirstPixel();
    EXPECT_NE(blue, red);
    EXPECT_EQ(cache.Stats().rasterised, 1u);
}

TEST_F(RasterFiles, ADamagedFileIsRasterisedAnew)
{
    uint32_t made = FirstPixel();
    ASSERT_EQ(Files().size(), 1u);
    std::filesystem::resize_file(Files()[0], 20);
    cache.Clear();
    EXPECT_EQ(FirstPixel(), made);
    EXPECT_EQ(cache.Stats().rasterised, 1u);
}

TEST_F(RasterFiles, ABigPictureOnFileIsDecodedAtOnceNotQueued)
{
    cache.SetAsyncFrom(1);
    EXPECT_EQ(cache.Get("pic.svg", 40, 20), nullptr) << "not on file: made on the worker";
    cache.WaitIdle();
    ASSERT_NE(cache.Get("pic.svg", 40, 20), nullptr);
    cache.Clear();
    EXPECT_NE(cache.Get("pic.svg", 40, 20), nullptr) << "on file: decoded in this call";
}

TEST_F(RasterFiles, ABigRasterOnFileStaysCodedUntilDrawnAndDrawsTheSame)
{
    testutil::WriteFile(dir.File("art/big.svg"),
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">"
                        "<rect width=\"1920\" height=\"1080\" fill=\"#2040a0\"/>"
                        "<circle cx=\"600\" cy=\"500\" r=\"300\" fill=\"#f0c020\"/></svg>");
    Scene scene;
    SceneObject* o = scene.CreateObject("Back");
    o->Transform().TopLeft(0, 0, 1920, 1080);
    o->AddComponent<Image>()->picture = "big.svg";
    const int probes[][2] = {{10, 10}, {600, 500}, {899, 500}, {1500, 900}};
    auto draw = [&](std::vector<Color>& seen) {
        auto renderer = Renderer::Headless();
        ASSERT_TRUE(renderer->DrawScene(scene));
        seen.clear();
        for (auto [x, y] : probes) seen.push_back(renderer->PixelAt(x, y));
    };
    std::vector<Color> plain, made, decoded, again;
    cache.SetRasterDir("");   // drawn from its pixels as made, nothing kept
    draw(plain);
    cache.Clear();
    cache.SetRasterDir(dir.File("rasters"));
    draw(made);   // made, filed, and drawn from what was filed
    EXPECT_EQ(cache.Stats().rasterised, 1u);
    EXPECT_EQ(made, plain);

    cache.Clear();   // as a new run
    Texture* coded = cache.Get("big.svg", 1920, 1080);
    ASSERT_NE(coded, nullptr);
    EXPECT_EQ(cache.Stats().decoded, 1u);
    EXPECT_EQ(coded->Pixels(), nullptr) << "kept coded, not decoded beside the renderer's copy";
    EXPECT_TRUE(coded->Opaque());
    EXPECT_LT(coded->Bytes(), size_t(1920 * 1080));
    draw(decoded);
    EXPECT_EQ(decoded, made);
    // That renderer is gone: the next one decodes it again from what is kept.
    EXPECT_FALSE(coded->Lost());
    draw(again);
    EXPECT_EQ(again, made);
    EXPECT_EQ(cache.Get("big.svg", 1920, 1080), coded);

    // A byte changed on disk: the file reads as missing and the picture is made anew.
    std::filesystem::path file;
    for (const auto& f : Files())
        if (std::filesystem::file_size(f) > 1000) file = f;
    ASSERT_FALSE(file.empty());
    std::string bytes = testutil::ReadFile(file.string());
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
    testutil::WriteFile(file.string(), bytes);
    cache.Clear();
    draw(again);
    EXPECT_EQ(again, made);
    EXPECT_EQ(cache.Stats().rasterised, 1u);
}

namespace fs = std::filesystem;

// A file in the folder last used `age` ago.
void Aged(const fs::path& path, std::chrono::seconds age, size_t bytes = 100)
{
    testutil::WriteFile(path.string(), std::string(bytes, 'x'));
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

constexpr std::chrono::hours kDay{24};
const char* const kRaster = "0123456789abcdef-1884-1920x1080.hsr";

TEST(RasterCache, KnowsItsOwnNames)
{
    struct Case { const char* name; bool own, temporary; };
    const Case cases[] = {
        {"0123456789abcdef-1884-1920x1080.hsr", true, false},
        {"0123456789abcdef-1884-1920x1080.hsr.tmp-41-7", true, true},
        {"0123456789abcdef-1884-1920x1080.hsr.tmp-41", false, false},
        {"0123456789abcdef-1884-1920x1080.png", false, false},
        {"0123456789ABCDEF-1884-1920x1080.hsr", false, false},
        {"0123456789abcde-1884-1920x1080.hsr", false, false},
        {"0123456789abcdef-1884-1920.hsr", false, false},
        {"notes.txt", false, false},
        {".hsr", false, false},
    };
    for (const Case& c : cases) {
        bool temporary = !c.temporary;
        EXPECT_EQ(RasterCache::IsOwnName(c.name, temporary), c.own) << c.name;
        if (c.own) {
            EXPECT_EQ(temporary, c.temporary) << c.name;
        }
    }
}

TEST(RasterCache, PruneDropsOnlyItsOwnOldFiles)
{
    testutil::TempDir dir;
    const fs::path rasters = dir.path / "rasters";
    fs::create_directories(rasters);
    Aged(rasters / kRaster, 40 * kDay);
    Aged(rasters / "1111111111111111-10-20x10.hsr", kDay);
    Aged(rasters / "2222222222222222-10-20x10.hsr.tmp-5-6", std::chrono::hours(2));
    Aged(rasters / "3333333333333333-10-20x10.hsr.tmp-5-6", std::chrono::seconds(5));   // being written
    Aged(rasters / "notes.txt", 400 * kDay);
    // A link and a folder with a raster's name, both old: neither they nor what they lead to go.
    Aged(dir.path / "outside.hsr", 400 * kDay);
    fs::create_symlink(dir.path / "outside.hsr", rasters / "4444444444444444-10-20x10.hsr");
    fs::create_directory(rasters / "5555555555555555-10-20x10.hsr");
    fs::last_write_time(rasters / "5555555555555555-10-20x10.hsr", fs::file_time_type::clock::now() - 400 * kDay);

    RasterCache cache;
    cache.SetDir(rasters.string());
    RasterCache::Pruned pruned = cache.Prune();
    EXPECT_EQ(pruned.removed, 2u);
    EXPECT_EQ(pruned.keptBytes, 100u);
    EXPECT_FALSE(fs::exists(rasters / kRaster)) << "unused for 40 days";
    EXPECT_FALSE(fs::exists(rasters / "2222222222222222-10-20x10.hsr.tmp-5-6")) << "left by a stopped run";
    for (const char* kept : {"1111111111111111-10-20x10.hsr", "3333333333333333-10-20x10.hsr.tmp-5-6", "notes.txt",
                             "4444444444444444-10-20x10.hsr", "5555555555555555-10-20x10.hsr"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(rasters / kept))) << kept;
    EXPECT_TRUE(fs::exists(dir.path / "outside.hsr"));

    RasterCache off;
    EXPECT_EQ(off.Prune().removed, 0u) << "no folder: nothing to do";
}

TEST(RasterCache, PruneKeepsTheMostRecentlyUsedWithinTheBytes)
{
    testutil::TempDir dir;
    RasterCache cache;
    cache.SetDir(dir.Str());
    const char* const byAge[] = {"aaaaaaaaaaaaaaaa-1-1x1.hsr", "bbbbbbbbbbbbbbbb-1-1x1.hsr", "cccccccccccccccc-1-1x1.hsr",
                                 "dddddddddddddddd-1-1x1.hsr"};
    for (int i = 0; i < 4; ++i) Aged(dir.path / byAge[i], std::chrono::hours(i + 1), i == 1 ? 10 : 100);
    // The newest two fit; the third would not, so it and everything older go (strictly by use).
    RasterCache::Pruned pruned = cache.Prune(205);
    EXPECT_EQ(pruned.keptBytes, 110u);
    EXPECT_TRUE(fs::exists(dir.path / byAge[0]));
    EXPECT_TRUE(fs::exists(dir.path / byAge[1]));
    EXPECT_FALSE(fs::exists(dir.path / byAge[2]));
    EXPECT_FALSE(fs::exists(dir.path / byAge[3]));
}

TEST_F(RasterFiles, ReadingARasterBackCountsAsUsingIt)
{
    ASSERT_NE(FirstPixel(), 0u);
    ASSERT_EQ(Files().size(), 1u);
    fs::last_write_time(Files()[0], fs::file_time_type::clock::now() - 40 * kDay);
    cache.Clear();
    ASSERT_NE(FirstPixel(), 0u);
    EXPECT_EQ(cache.Stats().decoded, 1u);
    RasterCache folder;
    folder.SetDir(dir.File("rasters"));
    EXPECT_EQ(folder.Prune().removed, 0u);
    EXPECT_EQ(Files().size(), 1u);
}

// The start of a window game: the last run's first frame is listed beside the rasters and made
// on the workers before this run's first frame asks.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(RasterFiles, TheFirstFramesPicturesAreMadeAheadOnTheNextStart)
{
    testutil::WriteFile(dir.File("art/b.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\">"
                                                "<circle cx=\"15\" cy=\"15\" r=\"9\" fill=\"#00ff00\"/></svg>");
    const std::string list = dir.File("rasters/first-frame.txt");
    cache.PrefetchFirstFrame();   // nothing listed yet: this run's first frame gets listed
    uint32_t made = FirstPixel();
    ASSERT_NE(made, 0u);
    ASSERT_NE(cache.Get("b.svg", 30, 30), nullptr);
    cache.Trim(0);
    ASSERT_NE(cache.Get("b.svg", 60, 60), nullptr);   // a later frame's picture is not listed
    cache.Trim(0);
    Worker::WaitForBackgroundWork();
    EXPECT_EQ(ReadText(list), "40 20 pic.svg\n30 30 b.svg\n");

    cache.Clear();   // as a new run
    cache.PrefetchFirstFrame();
    EXPECT_EQ(FirstPixel(), made) << "the Get waits for the picture made ahead";
    cache.WaitIdle();
    TextureCacheStats s = cache.Stats();
    EXPECT_EQ(s.textures, 2u);
    EXPECT_EQ(s.decoded, 2u) << "each decoded once, ahead";
    EXPECT_EQ(s.rasterised, 0u);

    // The same first frame again: the list is not written again.
    std::filesystem::remove(list);
    ASSERT_NE(cache.Get("b.svg", 30, 30), nullptr);
    cache.Trim(0);
    Worker::WaitForBackgroundWork();
    EXPECT_FALSE(std::filesystem::exists(list));
}

TEST_F(RasterFiles, ADamagedOrHostileListMakesOnlyItsGoodLinesAheadAndSaysNothing)
{
    testutil::WriteFile(dir.File("secret.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    std::filesystem::create_directories(dir.File("rasters"));
    testutil::WriteFile(dir.File("rasters/first-frame.txt"),
                        "40 20 pic.svg\n"
                        "garbage\n"
                        "-1 5 pic.svg\n"
                        "99999 1 pic.svg\n"
                        "10 10 ../secret.svg\n"
                        "10 10 /etc/passwd\n"
                        "10 10\n"
                        "10 10 missing.svg\n"
                        "12 12 pic.svg");   // cut short: no end of line
    Log::Capture log;
    cache.PrefetchFirstFrame();
    cache.WaitIdle();
    TextureCacheStats s = cache.Stats();
    EXPECT_EQ(s.textures, 1u);
    EXPECT_EQ(s.pending, 0u);
    EXPECT_EQ(s.failed, 0u) << "a listed picture that is gone is left to its own Get";
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(cache.Get("missing.svg", 10, 10), nullptr);
    EXPECT_EQ(log.Count("art/missing.svg: cannot load picture: file not found"), 1u);
}

TEST_F(RasterFiles, ABigPictureNotOnFileIsNotRasterisedAhead)
{
    cache.SetAsyncFrom(1);
    std::filesystem::create_directories(dir.File("rasters"));
    testutil::WriteFile(dir.File("rasters/first-frame.txt"), "40 20 pic.svg\n");
    cache.PrefetchFirstFrame();
    cache.WaitIdle();
    EXPECT_EQ(cache.Stats().rasterised, 0u);
    EXPECT_EQ(cache.Get("pic.svg", 40, 20), nullptr) << "made on the worker, as without a list";
    cache.WaitIdle();
    EXPECT_NE(cache.Get("pic.svg", 40, 20), nullptr);
}

} // namespace
