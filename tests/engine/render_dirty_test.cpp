// The redraw shortcuts stay exact: signatures see every vertex byte, an item that changed in
// place dirties only its changed triangles, flat quads filled as rectangles look as before, and
// the software triangle path survives many rotated textured quads (character rigs).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/dirty_region.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/text/utf8.h"
#include "render_helpers.h"

using namespace engine;

namespace {

// Reads a canvas area back as RGBA words.
std::vector<uint32_t> ReadArea(Renderer& r, SDL_Rect area)
{
    std::vector<uint32_t> pixels(size_t(area.w) * size_t(area.h));
    SDL_Renderer* native = r.Native();
    SDL_SetRenderTarget(native, nullptr);
    SDL_RenderSetClipRect(native, nullptr);
    EXPECT_EQ(SDL_RenderReadPixels(native, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4), 0);
    return pixels;
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

struct ByteCase { size_t vertex; size_t offset; const char* what; };

class SignatureSeesEveryByte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(SignatureSeesEveryByte, OneChangedByteChangesIt)
{
    // 9 vertices: 180 bytes, so the hash's four-word steps, single words and tail all get bytes.
    Vertex v[9];
    for (int i = 0; i < 9; ++i) v[i] = {{float(i * 10), float(i * 7)}, Color::Hex(0x336699), {0.1f * i, 0.2f}};
    DrawList a, b;
    a.AddTriangles(nullptr, v, 9);
    auto* bytes = reinterpret_cast<unsigned char*>(&v[GetParam().vertex]);
    bytes[GetParam().offset] ^= 1;
    b.AddTriangles(nullptr, v, 9);
    EXPECT_NE(a.items[0].signature, b.items[0].signature) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Bytes, SignatureSeesEveryByte, ::testing::Values(
    ByteCase{0, 0, "first byte"},
    ByteCase{0, 9, "first vertex, colour"},
    ByteCase{1, 3, "inside the first 32 bytes"},
    ByteCase{4, 17, "second 32-byte step"},
    ByteCase{7, 2, "single-word tail"},
    ByteCase{8, 19, "last byte"}));

// A label typing on a picture-less panel, one character a frame.
struct TypingPanel : ::testing::Test {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    Label* label = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(Fonts::Ready()) << Fonts::Problem();
        render_test::UseFixtures();
        renderer = Renderer::Headless();
        ASSERT_NE(renderer, nullptr);
        render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x9ED8F0));
        render_test::AddImage(scene, "Panel", {80, 700, 1760, 300}, Color::Hex(0xFFF8EE, 235));
        SceneObject* o = scene.CreateObject("Text");
        o->Transform().TopLeft(128, 740, 1664, 236);
        label = o->AddComponent<Label>();
        label->fontSize = 44;
        label->lineSpacing = 64;
        label->color = Color::Hex(0x3B3340);
        renderer->DrawScene(scene);
    }
    void TypeAndCompare();
};

TEST_F(TypingPanel, EachTypedCharacterRedrawsOnlyItsGlyphAndTheFrameMatchesAFullRedraw) { TypeAndCompare(); }

// A shadow is drawn as a run of its own before the glyphs: a typed character adds a quad to
// each run, and the glyphs between the two insertions stay where they were.
TEST_F(TypingPanel, WithAShadowEachTypedCharacterStillRedrawsOnlyItsGlyph)
{
    label->shadowColor = Color::Hex(0xFFFFFF, 200);
    TypeAndCompare();
}

void TypingPanel::TypeAndCompare()
{
    // Rare kanji among kana and hangul: most of them are new to the atlas, so each one is also a
    // partial page upload.
    const std::u32string text = U"히요리: 鬱蒼と茂る森の奥に、齟齬を来した鼈甲の簪がある。나무 사이로 驫麤靐が見える。";
    std::string shown;
    for (char32_t c : text) {
        AppendUtf8(shown, c);
        label->SetText(shown);
        if (!renderer->DrawScene(scene)) continue;   // a space may draw nothing
        Rect dirty = renderer->LastDirty();
        EXPECT_LE(dirty.w, 2.0f * 44) << "after " << shown;
        EXPECT_LE(dirty.h, 2.0f * 64) << "after " << shown;
    }
    ASSERT_GE(label->LineCount(), 2u) << "the text should wrap onto a second line";
    const SDL_Rect area{80, 700, 1760, 300};
    std::vector<uint32_t> typed = ReadArea(*renderer, area);

    renderer->Invalidate();
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(Differing(typed, ReadArea(*renderer, area)), 0u) << "pixels the partial redraws got wrong";

    // Every page sent again whole: the partial uploads must have left the same pixels.
    for (size_t i = 0; i < Fonts::Atlas().PageCount(); ++i) Fonts::Atlas().Page(i)->MarkChanged();
    renderer->Invalidate();
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(Differing(typed, ReadArea(*renderer, area)), 0u) << "pixels the partial uploads got wrong";

    // The renderer alone holds the glyph pages once it has them (the software renderer).
    for (size_t i = 0; i < Fonts::Atlas().PageCount(); ++i) EXPECT_EQ(Fonts::Atlas().Page(i)->Pixels(), nullptr);
    // A new renderer: the pages went with the old one, so every glyph is made again into fresh
    // pages sent whole; the glyphs sent one by one must have left the same pixels.
    renderer = Renderer::Headless();
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(Differing(typed, ReadArea(*renderer, area)), 0u) << "pixels the glyphs sent one by one got wrong";
}

TEST(DirtyRects, ItemsChangedInPlaceDirtyOnlyTheirChangedTriangles)
{
    auto quads = [](std::initializer_list<Rect> rects, Color c) {
        std::vector<Vertex> v;
        for (const Rect& r : rects) {
            Vertex q[6];
            DrawList::QuadVertices(r, {0, 0, 1, 1}, c, q);
            v.insert(v.end(), q, q + 6);
        }
        return v;
    };
    auto cat = [](std::vector<Vertex> x, const std::vector<Vertex>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    const Color ink = Color::Hex(0x3B3340), shade = Color::Hex(0xFFFFFF, 200);
    const Rect a{100, 100, 20, 30}, b{130, 100, 20, 30}, c{160, 100, 20, 30};
    // Glyphs well apart from their shadows: two boxes.
    auto up = [](const Rect& r) { return Rect{r.x, r.y + 200, r.w, r.h}; };
    struct Case {
        std::vector<Vertex> before, after;
        std::vector<Rect> dirty;
        const char* what;
    };
    const Case cases[] = {
        {quads({a, b}, ink), quads({a, b, c}, ink), {c}, "one quad appended"},
        {quads({a, b, c}, ink), quads({a, b}, ink), {c}, "one quad removed from the end"},
        {quads({a, b, c}, ink), quads({a, c}, ink), {b}, "the middle one removed, the others stay"},
        {quads({a, b, c}, ink), quads({a, b, c}, Color::White()), {{100, 100, 80, 30}}, "every colour changed"},
        {quads({a, b, c}, ink), quads({a, {130, 140, 20, 30}, c}, ink), {b, {130, 140, 20, 30}}, "one moved"},
        {cat(quads({a, b}, shade), quads({up(a), up(b)}, ink)),
         cat(quads({a, b, c}, shade), quads({up(a), up(b), up(c)}, ink)),
         {c, up(c)}, "a shadow run and a glyph run, each one quad longer"},
    };
    for (const Case& k : cases) {
        DrawList before, after;
        before.AddRect({0, 0, 1920, 1080}, Color::Black());
        after.AddRect({0, 0, 1920, 1080}, Color::Black());
        before.AddTriangles(nullptr, k.before.data(), k.before.size());
        after.AddTriangles(nullptr, k.after.data(), k.after.size());
        std::vector<Rect> got = DirtyRects(before, after);
        EXPECT_EQ(got, k.dirty) << k.what;
    }
}

// A change under a cover drawn after it in both frames shows only when the cover lets it through.
TEST(DirtyRects, AChangeUnderAnUnchangedOpaqueCoverDirtiesNothing)
{
    struct Case {
        Rect cover;
        Color colour;
        bool coverMoves;
        size_t dirtyPieces;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, Color::Hex(0x3B3340), false, 0, "an opaque curtain over everything"},
        {{0, 0, 1920, 1080}, Color::Hex(0x3B3340, 200), false, 1, "a translucent curtain"},
        {{0, 0, 120, 1080}, Color::Hex(0x3B3340), false, 1, "a cover beside the change"},
        {{0, 0, 1920, 1080}, Color::Hex(0x3B3340), true, 1, "the cover itself changed"},
    };
    for (const Case& k : cases) {
        DrawList before, after;
        for (DrawList* l : {&before, &after}) l->AddRect({0, 0, 1920, 1080}, Color::Black());
        before.AddRect({200, 200, 50, 50}, Color::White());
        after.AddRect({210, 200, 50, 50}, Color::White());   // the part that moved
        before.AddRect(k.cover, k.colour);
        after.AddRect(k.coverMoves ? Rect{0, 0, 1920, 1079} : k.cover, k.colour);
        EXPECT_EQ(DirtyRects(before, after).size(), k.dirtyPieces) << k.what;
    }
}

// Flat quads, opaque (filled as rectangles), blended and at fractional places: what shows is
// SDL's rectangle fill and blend.
TEST(FlatQuads, FillAndBlendLikeSdlRectangles)
{
    auto renderer = Renderer::Headless();
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x204060));
    render_test::AddImage(scene, "Opaque", {100, 100, 300, 200}, Color::Hex(0xD9587A));
    render_test::AddImage(scene, "Half", {300, 200, 300, 200}, Color::Hex(0xFFFFFF, 128));
    render_test::AddImage(scene, "Fractional", {700.5f, 100.25f, 50.5f, 40.5f}, Color::Hex(0x00FF00));
    ASSERT_TRUE(renderer->DrawScene(scene));
    struct Probe { int x, y; Color expected; const char* what; };
    const Probe probes[] = {
        {99, 99, Color::Hex(0x204060), "outside"},
        {100, 100, Color::Hex(0xD9587A), "first pixel of the opaque quad"},
        {299, 299, Color::Hex(0xD9587A), "opaque, left of the half one"},
        {399, 299, Color{236, 172, 189, 255}, "half white over the opaque one"},
        {500, 350, Color{144, 160, 176, 255}, "half white over the background"},
        {600, 350, Color::Hex(0x204060), "right of the half one"},
        {720, 120, Color::Hex(0x00FF00), "inside the fractional quad"},
        {700, 120, Color::Hex(0x00FF00), "first column: its centre is inside"},
        {752, 120, Color::Hex(0x204060), "past the fractional quad"},
        {720, 99, Color::Hex(0x204060), "above the fractional quad"},
    };
    for (const Probe& p : probes)
        EXPECT_COLOR_NEAR(renderer->PixelAt(p.x, p.y), p.expected) << p.what;
}

// Rotated textured quads, as a character rig draws its parts: many at once (sizes from nothing
// to larger than the canvas, some off it), or one known quad.
struct Spinner : Graphic {
    Texture texture{16, 16};
    bool many = true;
    float turn = 0;
    Spinner()
    {
        SDL_Surface* s = texture.Pixels();
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    }
    void Quad(DrawList& out, Vec2 c, float w, float h, float angle)
    {
        Vec2 dx{std::cos(angle) * w * 0.5f, std::sin(angle) * w * 0.5f};
        Vec2 dy{-std::sin(angle) * h * 0.5f, std::cos(angle) * h * 0.5f};
        Vec2 p[4] = {c - dx - dy, c + dx - dy, c + dx + dy, c - dx + dy};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = {p[k], Color::White(), uv[k]};
        const Vertex quad[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
        out.AddTriangles(&texture, quad, 6);
    }
    void Draw(DrawList& out, const DrawContext&) override
    {
        if (!many) {
            Quad(out, {960, 540}, 200, 120, turn);
            return;
        }
        for (int i = 0; i < 300; ++i) {
            float size = i % 17 == 0 ? 0.0f : float(1 + (i * 37) % 300) * (i % 23 == 0 ? 20.0f : 1.0f);
            Vec2 c{float((i * 131) % 2200) - 140, float((i * 71) % 1300) - 110};
            Quad(out, c, size, size * (i % 5 == 0 ? 0.01f : 0.6f), turn + float(i) * 0.37f);
        }
    }
};

TEST(RotatedQuads, ManyTexturedTurningQuadsDrawWithoutFaults)
{
    auto renderer = Renderer::Headless();
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Black());
    SceneObject* o = scene.CreateObject("Rig");
    o->Transform().Stretch();
    Spinner* spinner = o->AddComponent<Spinner>();
    // Six frames: every quad already turns by its own angle, so more frames add time, not cases.
    for (int frame = 0; frame < 6; ++frame) {
        spinner->turn = float(frame) * 1.13f;
        ASSERT_TRUE(renderer->DrawScene(scene)) << "frame " << frame;
    }
    spinner->many = false;
    spinner->turn = 0.5236f;   // 30 degrees
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_COLOR_NEAR(renderer->PixelAt(960, 540), Color::Hex(0xFF0000));
    EXPECT_COLOR_NEAR(renderer->PixelAt(1030, 580), Color::Hex(0xFF0000)) << "along the turned long side";
    EXPECT_COLOR_NEAR(renderer->PixelAt(1110, 540), Color::Black()) << "past the turned corner";
    EXPECT_COLOR_NEAR(renderer->PixelAt(200, 200), Color::Black()) << "the many quads are gone";
}

// A small dirty area takes only the quads that reach into it to SDL. A diamond's left and right
// corners lie level with its middle, so only its top corner says it reaches a change above the
// middle; the frame must match a full redraw.
struct Diamond : Graphic {
    Vec2 mark{490, 420};
    void Draw(DrawList& out, const DrawContext&) override
    {
        const Color red = Color::Hex(0xD9587A);
        Vertex v[4] = {{{400, 500}, red, {}}, {{500, 400}, red, {}}, {{600, 500}, red, {}}, {{500, 600}, red, {}}};
        const Vertex quad[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
        out.AddTriangles(nullptr, quad, 6);
        // Far away quads in the same run, wholly outside the change.
        for (int i = 0; i < 8; ++i) {
            Vertex w[4] = {{{float(1000 + 60 * i), 800}, red, {}}, {{float(1040 + 60 * i), 780}, red, {}},
                           {{float(1060 + 60 * i), 820}, red, {}}, {{float(1020 + 60 * i), 840}, red, {}}};
            const Vertex q[6] = {w[0], w[1], w[2], w[2], w[3], w[0]};
            out.AddTriangles(nullptr, q, 6);
        }
        out.AddRect({mark.x, mark.y, 20, 20}, Color::White());
    }
};

TEST(PartialRedraw, QuadsReachingIntoTheAreaByOneCornerAreDrawn)
{
    auto renderer = Renderer::Headless();
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x204060));
    SceneObject* o = scene.CreateObject("Diamond");
    o->Transform().Stretch();
    Diamond* d = o->AddComponent<Diamond>();
    ASSERT_TRUE(renderer->DrawScene(scene));
    d->mark = {500, 430};
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_LE(renderer->LastDirty().w, 40.0f) << "only the mark's old and new places";
    const SDL_Rect area{380, 380, 240, 240};
    std::vector<uint32_t> partial = ReadArea(*renderer, area);
    renderer->Invalidate();
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(Differing(partial, ReadArea(*renderer, area)), 0u) << "pixels the partial redraw got wrong";
    EXPECT_COLOR_NEAR(renderer->PixelAt(492, 425), Color::Hex(0xD9587A)) << "the diamond where the mark was";
}

} // namespace
