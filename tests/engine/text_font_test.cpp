/*
 * Checks font lookup, glyph rendering and atlas packing. A face renders a glyph when it is first
 * asked for, stores the pixels on an atlas page and returns the page with its uv area; the tests
 * read those pixels, the page versions and the quads a label builds from them. The search folders
 * and cached faces behind Fonts are shared by the whole process, so a test that changes the
 * folders must put the defaults back before it ends, or later ones would find no font. GlyphAtlas
 * is also tested alone, on 64-pixel pages.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// Largest alpha inside a glyph's atlas area.
int InkIn(const Texture& page, Rect uv)
{
    SDL_Surface* s = page.Pixels();
    // Scaling uv back to pixels can land a hair off a whole number; adding a half turns 36.9999
    // into 37, where plain truncation would give 36 and read a neighbouring column.
    int x0 = int(uv.x * s->w + 0.5f), y0 = int(uv.y * s->h + 0.5f);
    int x1 = int(uv.Right() * s->w + 0.5f), y1 = int(uv.Bottom() * s->h + 0.5f);
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Uint8 r, g, b, a;
            // The cast needs a format of four bytes per pixel. Rows are stepped by pitch, which is
            // in bytes and may be larger than the width, hence the division by 4.
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b, &a);
            best = std::max(best, int(a));
        }
    return best;
}

} // namespace

TEST(Fonts, MixedScriptsGetInkedGlyphsInTheirOwnAtlasAreas)
{
    ASSERT_TRUE(Fonts::Ready()) << Fonts::Problem();
    Scene scene;
    SceneObject* o = scene.CreateObject("Text");
    o->Transform().TopLeft(0, 0, 1720, 300);
    Label* label = o->AddComponent<Label>();
    // 한 appears twice, which is what exercises the stored-once check below.
    label->SetText("한국어 ひらがな カタカナ 漢字 한");
    const std::u32string& cps = label->DisplayedCodepoints();
    const std::vector<Vertex>& q = label->GlyphQuads();
    // Two triangles for each codepoint, spaces included, so codepoint k starts at vertex 6 * k.
    ASSERT_EQ(q.size(), cps.size() * 6);

    std::map<char32_t, std::tuple<float, float, float, float>> areas;
    FontFace* face = Fonts::Face(44, false);
    for (size_t k = 0; k < cps.size(); ++k) {
        if (cps[k] == U' ') continue;
        // Vertices 0 and 2 are opposite corners, top left and bottom right, and so give both the
        // size and the uv area.
        const Vertex* v = &q[6 * k];
        EXPECT_GT(v[2].position.x - v[0].position.x, 5) << "codepoint " << k;
        EXPECT_GT(v[2].position.y - v[0].position.y, 5) << "codepoint " << k;
        auto area = std::make_tuple(v[0].uv.x, v[0].uv.y, v[2].uv.x, v[2].uv.y);
        // emplace leaves an existing entry alone, so for a repeated character it->second is still
        // the area seen first.
        auto [it, fresh] = areas.emplace(cps[k], area);
        if (!fresh) {
            EXPECT_EQ(it->second, area) << "the same glyph is stored once";
        }
        const Glyph& g = face->GetGlyph(cps[k]);
        ASSERT_NE(g.page, nullptr);
        EXPECT_GT(InkIn(*g.page, g.uv), 200) << "codepoint " << k;
    }
    std::set<std::tuple<float, float, float, float>> distinct;
    for (auto& [cp, area] : areas) distinct.insert(area);
    // As many areas as different characters: no two characters share one.
    EXPECT_EQ(distinct.size(), areas.size());
}

TEST(Fonts, FacesAreCachedPerSizeAndWeight)
{
    ASSERT_TRUE(Fonts::Ready());
    FontFace* story = Fonts::Face(44, false);
    EXPECT_EQ(Fonts::Face(44, false), story);
    FontFace* plate = Fonts::Face(40, true);
    ASSERT_NE(plate, nullptr);
    EXPECT_NE(plate, Fonts::Face(40, false));
    EXPECT_EQ(story->LineHeight(), 64);
    // Bold strokes are wider: more ink for the same glyph.
    auto inkArea = [](FontFace* f) { const Glyph& g = f->GetGlyph(U'漢'); return g.box.w * g.box.h; };
    // Compares bounding boxes and not inked pixels, so a tie is allowed.
    EXPECT_GE(inkArea(plate), inkArea(Fonts::Face(40, false)));
    EXPECT_NE(plate->GetGlyph(U'漢').uv, Fonts::Face(40, false)->GetGlyph(U'漢').uv);
}

// The faces of one weight share one opened font switched between sizes: each glyph must still
// come out at its own face's size, whichever face rendered last.
TEST(Fonts, FacesOfOneWeightKeepTheirSizeWhenUsedInTurn)
{
    ASSERT_TRUE(Fonts::Ready());
    FontFace* small = Fonts::Face(20, false);
    FontFace* big = Fonts::Face(80, false);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->LineHeight(), 3 * small->LineHeight());
    EXPECT_GT(big->Ascent(), 3 * small->Ascent());
    bool bigFirst = false;
    for (char32_t cp : {U'鬱', U'龍', U'驚', U'麗'}) {
        // The comma expression renders the big glyph first and throws it away, so the order of
        // sizes alternates from one character to the next. Each round takes a new character, since
        // a stored glyph would not be rendered again. The glyphs are copied, so gs does not depend
        // on what the next request does to the face's storage.
        const Glyph gs = bigFirst ? (big->GetGlyph(cp), small->GetGlyph(cp)) : small->GetGlyph(cp);
        const Glyph gb = big->GetGlyph(cp);
        bigFirst = !bigFirst;
        // These characters are one em wide, so the advance equals the pixel size, give or take
        // rounding.
        EXPECT_NEAR(gs.advance, 20, 1) << "codepoint " << uint32_t(cp);
        EXPECT_NEAR(gb.advance, 80, 1) << "codepoint " << uint32_t(cp);
        // The sizes differ by a factor of 4; asking for more than 3 leaves room for rounding of
        // the small box.
        EXPECT_GT(gb.box.h, 3 * gs.box.h) << "codepoint " << uint32_t(cp);
        EXPECT_GT(gb.box.w, 3 * gs.box.w) << "codepoint " << uint32_t(cp);
    }
    // A bold face between them switches its own font, not the regular one.
    FontFace* bold = Fonts::Face(60, true);
    ASSERT_NE(bold, nullptr);
    EXPECT_NEAR(bold->GetGlyph(U'鬱').advance, 60, 1);
    // A character not yet used here, so the small face has to render again after the bold one did.
    EXPECT_NEAR(small->GetGlyph(U'鷹').advance, 20, 1);
}

TEST(Fonts, OnlyANewGlyphTouchesTheAtlas)
{
    ASSERT_TRUE(Fonts::Ready());
    FontFace* face = Fonts::Face(44, false);
    // Held by reference across the requests below, so the face must not move its stored glyphs
    // when it adds one.
    const Glyph& known = face->GetGlyph(U'가');
    ASSERT_NE(known.page, nullptr);
    uint64_t version = known.page->Version();
    face->GetGlyph(U'가');
    EXPECT_EQ(known.page->Version(), version);
    const Glyph& fresh = face->GetGlyph(U'踊');
    // On the same page the version must have passed the one noted; on another page any version
    // above 0 will do. This relies on a character that has not been drawn at this size before.
    EXPECT_GT(fresh.page->Version(), fresh.page == known.page ? version : 0);
    EXPECT_EQ(face->GetGlyph(U' ').page, nullptr) << "a space has no ink to store";
}

namespace {

// One setup of the search folders and what should come of it.
struct SearchCase {
    const char* name;
    bool withBadFile;    // a folder holding a file of the font's name that is not a font
    bool withRealFont;   // Debian's folder after it
    bool ready;
    const char* logged;  // in the one line logged
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase; it makes failures show the case name.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class FontSearch : public ::testing::TestWithParam<SearchCase> {};

// Creates the folder if needed but does not empty it, so files from an earlier run can still be
// there.
std::string Folder(const char* name)
{
    std::string dir = std::string(HOMESTAY_BINARY_DIR) + "/test-fonts-" + name;
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST_P(FontSearch, LogsOneLineAndLabelsCarryOn)
{
    const SearchCase& c = GetParam();
    std::string dir = Folder(c.name);
    std::string bad = dir + "/NotoSansCJK-Regular.ttc";
    if (c.withBadFile) {
        FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a font", f);
        std::fclose(f);
    } else {
        // Clears what an earlier run may have left; a file that is not there is no error.
        std::filesystem::remove(bad);
    }
    std::vector<std::string> dirs = {dir};
    if (c.withRealFont) dirs.push_back("/usr/share/fonts/opentype/noto");

    // Starts before the folders change, so the line is caught whichever of the following calls
    // logs it.
    Log::Capture log;
    Fonts::SetSearchDirs(dirs);
    bool ready = Fonts::Ready();
    Fonts::Ready();   // asking again logs nothing more
    {
        Scene scene;
        Label* label = scene.CreateObject("Text")->AddComponent<Label>();
        // The tags must be parsed away even when there is no font to draw with.
        label->SetText("글꼴 <color=red>확인</color>");
        DrawList list;
        label->Draw(list, {});
        EXPECT_EQ(list.items.empty(), !c.ready);
        EXPECT_EQ(label->DisplayedText(), "글꼴 확인");
    }
    // Taken before the folders are restored, so nothing logged by that can enter the count.
    std::vector<std::string> lines = log.Lines();
    // Comes before the checks because a failed ASSERT_EQ leaves the test at once and would leave
    // the wrong folders set for the tests after it.
    Fonts::SetSearchDirs(Fonts::DefaultSearchDirs());

    EXPECT_EQ(ready, c.ready);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    // A broken file is named by its full path; with no file at all, the line names the folder
    // searched.
    EXPECT_NE(lines[0].find(c.withBadFile ? bad : dir), std::string::npos) << lines[0];
    EXPECT_TRUE(Fonts::Ready()) << "back on the real font";
}

// In the last case the bad file is still reported, but the search goes on to the next folder and
// ends ready. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FontSearch, ::testing::Values(
    SearchCase{"empty", false, false, false, "NotoSansCJK-Regular.ttc"},
    SearchCase{"broken", true, false, false, "is not a usable font"},
    SearchCase{"broken_then_real", true, true, true, "is not a usable font"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fonts, MissingFontLeavesFacesNullAndSizesZero)
{
    // The same folder as the "empty" case, which never puts a font file there.
    Fonts::SetSearchDirs({Folder("empty")});
    Log::Capture quiet;
    EXPECT_EQ(Fonts::Face(44, false), nullptr);
    EXPECT_FALSE(Fonts::Problem().empty());
    Scene scene;
    Label* label = scene.CreateObject("Text")->AddComponent<Label>();
    label->SetText("글꼴 없음");
    EXPECT_EQ(label->PreferredSize(), Vec2());
    EXPECT_EQ(label->LineCount(), 0u);
    Fonts::SetSearchDirs(Fonts::DefaultSearchDirs());
    // The null for this size must not have been cached: after the restore the same request finds a
    // face.
    EXPECT_NE(Fonts::Face(44, false), nullptr);
}

TEST(GlyphAtlas, PacksWithoutOverlapAndOpensPagesWhenFull)
{
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(src, nullptr);
    // Opaque white, so that the alpha of 255 read at the end can only come from a copied pixel.
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 255, 255, 255, 255));
    GlyphAtlas atlas(64);
    std::vector<AtlasSlot> slots;
    // All fit in the 30x30 source. Together they cover 2885 of a page's 4096 pixels, so the second
    // page comes from how they fit side by side and not from their total area.
    const int sizes[][2] = {{20, 20}, {20, 18}, {20, 20}, {10, 30}, {20, 20}, {20, 20}, {25, 25}};
    for (auto& s : sizes) slots.push_back(atlas.Insert(src, 0, 0, s[0], s[1]));
    EXPECT_EQ(atlas.Insert(src, 0, 0, 64, 10).page, nullptr) << "wider than a page";
    EXPECT_EQ(atlas.Insert(src, 0, 0, 0, 10).page, nullptr);
    // Freed before any slot is looked at: Insert has to copy the pixels, not keep the surface.
    SDL_FreeSurface(src);

    EXPECT_GE(atlas.PageCount(), 2u);
    for (size_t i = 0; i < slots.size(); ++i) {
        const AtlasSlot& a = slots[i];
        ASSERT_NE(a.page, nullptr) << i;
        EXPECT_LE(a.x + a.w, 64);
        EXPECT_LE(a.y + a.h, 64);
        for (size_t j = 0; j < i; ++j) {
            const AtlasSlot& b = slots[j];
            if (a.page != b.page) continue;
            // Two boxes are apart if one lies wholly left of, right of, above or below the other;
            // touching edges count as apart.
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "slots " << j << " and " << i;
        }
    }
    // Pixels arrived and the page knows it changed.
    Uint8 r, g, b, a;
    SDL_Surface* page = slots[0].page->Pixels();
    SDL_GetRGBA(static_cast<Uint32*>(page->pixels)[slots[0].y * (page->pitch / 4) + slots[0].x], page->format, &r,
                &g, &b, &a);
    EXPECT_EQ(a, 255);
    EXPECT_GT(slots[0].page->Version(), 1u);
}

TEST(GlyphAtlas, FillsRoomLeftOnAnEarlierPageBeforeOpeningAnother)
{
    // Left unfilled, as only the placement matters here.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 60, 60, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(src, nullptr);
    GlyphAtlas atlas(64);
    // A short shelf on the first page with room to its right, then a glyph too tall for what
    // is left of that page's height.
    AtlasSlot shortOne = atlas.Insert(src, 0, 0, 10, 10);
    // With 10 of 64 rows taken, at most 54 are left, too few for 60.
    AtlasSlot tall = atlas.Insert(src, 0, 0, 20, 60);
    ASSERT_NE(shortOne.page, nullptr);
    ASSERT_NE(tall.page, nullptr);
    EXPECT_NE(tall.page, shortOne.page);
    // Another glyph of the short shelf's height fits beside the first: on the first page.
    AtlasSlot again = atlas.Insert(src, 0, 0, 10, 10);
    SDL_FreeSurface(src);
    EXPECT_EQ(again.page, shortOne.page);
    EXPECT_EQ(atlas.PageCount(), 2u);
}
