// Our rasteriser for turned pictures draws what SDL's software renderer draws: the same pixels
// covered, the same texels, the same blend, within a unit; and never outside its clip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/textured_triangles.h"

using namespace engine;

namespace {

// Canvases are square with this side and 32 bits a pixel, so their rows are packed. The pixel
// loops below count on that when they index y * kSize + x, or run over kSize * kSize * 4 bytes,
// without using the pitch.
constexpr int kSize = 160;

// RGBA32 names a byte order, red first and alpha last on either endianness, which is why the tests
// may fill and compare bytes p[0] to p[3] directly. The caller frees the surface.
SDL_Surface* Surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// Smooth ramps with alpha from clear to opaque, so a texel off by one shows as a small step.
SDL_Surface* Picture(int w, int h)
{
    SDL_Surface* s = Surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // Dividing by w - 1 makes the last column reach 255, so both sides must be at least 2.
            // At 70 wide a texel step in red is 255 / 69, between 3 and 4, well over the one unit
            // Compare lets pass.
            p[0] = Uint8(x * 255 / (w - 1));
            p[1] = Uint8(y * 255 / (h - 1));
            // For the 70 x 50 picture blue stays between 104 and 162, never 0. A copied texel is
            // therefore nonzero even where its alpha is low, and CornersPastTheCanvasAreCut counts
            // on this.
            p[2] = Uint8(128 + (x - y) / 2);
            // The first four columns are opaque whatever the row, giving a hard step beside the
            // ramp: in a 70 x 50 picture, row 0 falls from 255 at x = 3 to 4 * 255 / 118 = 8 at x
            // = 4.
            p[3] = Uint8(x < 4 ? 255 : (x + y) * 255 / (w + h - 2));
        }
    return s;
}

void Background(SDL_Surface* s)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // Red runs from 40 to 199 and green from 200 down to 41 on a 160 canvas, so neither
            // wraps; blue is masked and does wrap.
            p[0] = Uint8(40 + x);
            p[1] = Uint8(200 - y);
            p[2] = Uint8((x * y) & 0xff);
            // Odd columns are opaque and even ones part-clear, so blending is tried over both
            // kinds of destination alpha.
            p[3] = Uint8(x & 1 ? 255 : 160);
        }
    // A surface with an alpha channel blends by default. Blitted that way, the columns with alpha
    // 160 would be darkened against the empty canvases and no longer equal this background.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);   // copied as is into the canvases
}

// A picture's quad turned by degrees about its centre, corners truncated as the rig does.
std::vector<Vertex> TurnedQuad(float degrees, Color tint, Vec2 centre, float w, float h)
{
    float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    const Vec2 local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // The usual rotation, with y growing downwards, so a positive angle turns clockwise on the
        // screen.
        Vec2 at{centre.x + local[i].x * c - local[i].y * s, centre.y + local[i].x * s + local[i].y * c};
        // Truncation goes towards zero. With 4.6 degrees, centre 80.3, 79.6 and size 70 x 50, the
        // top left corner comes to about 47.42, 51.87 and is stored as 47, 51.
        v[i] = {{std::trunc(at.x), std::trunc(at.y)}, tint, uv[i]};
    }
    // Two triangles that share the diagonal from v[0] to v[2]. The corners go round from the top
    // left, so index 1 of the result is the top right one.
    return {v[0], v[1], v[2], v[2], v[3], v[0]};
}

struct Diff {
    int covered = 0;   // pixels either drew
    int off = 0;       // pixels more than a unit apart
    int worst = 0;
};

// The three surfaces must have the same size and packed rows, since one byte offset serves them
// all. A pixel painted with the value it already had does not count as covered; only a changed one
// can be seen.
Diff Compare(const SDL_Surface* a, const SDL_Surface* b, const SDL_Surface* before)
{
    Diff d;
    for (int i = 0; i < a->w * a->h * 4; i += 4) {
        auto* pa = static_cast<const Uint8*>(a->pixels) + i;
        auto* pb = static_cast<const Uint8*>(b->pixels) + i;
        auto* p0 = static_cast<const Uint8*>(before->pixels) + i;
        int most = 0;
        bool touched = false;
        for (int k = 0; k < 4; ++k) {
            most = std::max(most, std::abs(pa[k] - pb[k]));
            touched = touched || pa[k] != p0[k] || pb[k] != p0[k];
        }
        d.covered += touched;
        // A gap of one is let through as rounding; the pixel counts once however many of its
        // channels are further apart.
        d.off += most > 1;
        d.worst = std::max(d.worst, most);
    }
    return d;
}

struct TurnCase {
    float degrees;
    Color tint;
    bool blend;
    const char* what;
};
// GoogleTest finds this by argument lookup and prints the case's text in failures in place of its
// raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.what; }

class TurnedPicture : public ::testing::TestWithParam<TurnCase> {};

// SDL and our rasteriser each draw the same vertices over their own copy of one background. The
// untouched third copy tells which pixels were drawn.
TEST_P(TurnedPicture, DrawsWhatSdlDraws)
{
    const TurnCase& c = GetParam();
    SDL_Surface* picture = Picture(70, 50);
    SDL_Surface *bySdl = Surface(kSize, kSize), *byUs = Surface(kSize, kSize), *before = Surface(kSize, kSize);
    Background(before);
    SDL_BlitSurface(before, nullptr, bySdl, nullptr);
    SDL_BlitSurface(before, nullptr, byUs, nullptr);
    std::vector<Vertex> quad = TurnedQuad(c.degrees, c.tint, {80.3f, 79.6f}, 70, 50);

    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    // Set in both cases, because a texture made from a surface with alpha would otherwise start
    // out blending and the copy case would not be a copy.
    SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The cast needs Vertex to be laid out as SDL_Vertex is: position, colour, texture coordinate,
    // with nothing between them.
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(quad.data()), int(quad.size()),
                       nullptr, 0);
    // SDL queues render commands. Without the flush bySdl could still hold the bare background
    // when it is compared.
    SDL_RenderFlush(renderer);
    SDL_Rect all{0, 0, kSize, kSize};
    ASSERT_TRUE(DrawTexturedTriangles(byUs, all, picture, quad.data(), quad.size(), c.blend));

    Diff d = Compare(bySdl, byUs, before);
    // The quad has about 3500 pixels and more than 3150 must have changed. Without this, two
    // rasterisers that both drew nothing would agree perfectly.
    EXPECT_GT(d.covered, 70 * 50 * 9 / 10) << "the picture is drawn";
    // Texels picked a hair apart along the edges and the diagonal: half a percent at most.
    EXPECT_LE(d.off, d.covered / 200) << "pixels more than a unit from SDL's, of " << d.covered
                                     << " covered; worst " << d.worst;
    // The texture goes before its renderer, as destroying the renderer frees the textures still
    // attached to it; bySdl goes after, as the renderer draws into it.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    for (SDL_Surface* s : {picture, bySdl, byUs, before}) SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnedPicture, ::testing::Values(
    TurnCase{4.6f, Color::White(), true, "head tilt, blended"},
    TurnCase{-5.4f, Color::White(), true, "the other way"},
    TurnCase{33.0f, Color::White(), true, "steep"},
    TurnCase{90.4f, Color::White(), true, "about a quarter turn"},
    TurnCase{4.6f, Color{255, 255, 255, 128}, true, "faded"},
    TurnCase{-12.0f, Color{200, 120, 255, 255}, true, "tinted"},
    TurnCase{7.0f, Color::White(), false, "opaque copy"}));

TEST(TurnedPictureClip, DrawsNothingOutsideTheClip)
{
    SDL_Surface* picture = Picture(70, 50);
    SDL_Surface *canvas = Surface(kSize, kSize), *before = Surface(kSize, kSize);
    Background(before);
    SDL_BlitSurface(before, nullptr, canvas, nullptr);
    std::vector<Vertex> quad = TurnedQuad(20, Color::White(), {70, 75}, 70, 50);
    // Covers x 60 to 89 and y 50 to 89, both ends half-open as in the test of each pixel below.
    const SDL_Rect clip{60, 50, 30, 40};
    ASSERT_TRUE(DrawTexturedTriangles(canvas, clip, picture, quad.data(), quad.size(), false));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Compares whole pixels as 32-bit words, so a change in alpha alone counts too.
            bool changed = static_cast<const Uint32*>(canvas->pixels)[y * kSize + x] !=
                           static_cast<const Uint32*>(before->pixels)[y * kSize + x];
            bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
            (in ? inside : outside) += changed;
        }
    EXPECT_EQ(outside, 0) << "pixels changed outside the clip";
    // Only half of the 1200 pixels is asked for because the turned picture misses the clip's top
    // right corner: pixel 89, 50 lies about 30 above the centre in the picture's own axes, and its
    // half height is 25.
    EXPECT_GT(inside, clip.w * clip.h / 2) << "the clipped part is drawn";
    for (SDL_Surface* s : {picture, canvas, before}) SDL_FreeSurface(s);
}

TEST(TurnedPictureClip, CornersPastTheCanvasAreCut)
{
    SDL_Surface* picture = Picture(70, 50);
    SDL_Surface* canvas = Surface(kSize, kSize);
    // Starts from all zero bytes, so that any nonzero word found later was drawn.
    SDL_FillRect(canvas, nullptr, 0);
    // Reaches past every edge; must neither crash (ASan) nor wrap around rows.
    std::vector<Vertex> quad = TurnedQuad(30, Color::White(), {80, 80}, 300, 260);
    // A clip larger than the surface on all sides: the rasteriser has to cut it to the surface
    // itself rather than take the caller's rectangle as the bounds.
    const SDL_Rect beyond{-50, -50, kSize + 100, kSize + 100};
    ASSERT_TRUE(DrawTexturedTriangles(canvas, beyond, picture, quad.data(), quad.size(), false));
    int drawn = 0;
    for (int i = 0; i < kSize * kSize; ++i) drawn += static_cast<const Uint32*>(canvas->pixels)[i] != 0;
    // In the quad's own axes a canvas corner lies at most 80 * (0.866 + 0.5), about 109, from the
    // centre, inside the half sizes of 150 and 130.
    EXPECT_EQ(drawn, kSize * kSize) << "the whole canvas lies inside the quad";
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
}

TEST(TurnedPictureClip, ShadedCornersAreLeftToSdl)
{
    SDL_Surface* picture = Picture(8, 8);
    SDL_Surface* canvas = Surface(16, 16);
    std::vector<Vertex> quad = TurnedQuad(10, Color::White(), {8, 8}, 8, 8);
    // One corner of a different colour is enough for the refusal, which is the false result. What
    // the canvas holds afterwards is not checked.
    quad[1].color = Color{255, 0, 0, 255};
    EXPECT_FALSE(DrawTexturedTriangles(canvas, {0, 0, 16, 16}, picture, quad.data(), quad.size(), true));
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
}

} // namespace

namespace {

// Glyph-like quads from a picture at texel rectangles: x, y on the canvas (fractions truncate
// as SDL truncates them), the texel rectangle, the tint, blended or copied, and the clip.
struct TintCase {
    // Also becomes part of the test's name through the generator at the instantiation, so it may
    // hold only letters, digits and underscores.
    const char* name;
    float x, y;
    // The texel rectangle in a 64 x 48 picture; w and h are the size on the canvas as well, which
    // keeps the copy one to one.
    int u, v, w, h;
    Color tint;
    bool blend;
    SDL_Rect clip;
};
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

class TintedQuads : public ::testing::TestWithParam<TintCase> {};

TEST_P(TintedQuads, CopyWhatSdlCopies)
{
    const TintCase& c = GetParam();
    SDL_Surface* picture = Picture(64, 48);
    SDL_Surface* before = Surface(kSize, kSize);
    SDL_Surface* sdl = Surface(kSize, kSize);
    SDL_Surface* ours = Surface(kSize, kSize);
    Background(before);
    SDL_BlitSurface(before, nullptr, sdl, nullptr);
    SDL_BlitSurface(before, nullptr, ours, nullptr);

    // Two quads side by side, as a label's glyph run.
    std::vector<Vertex> quads;
    for (int k = 0; k < 2; ++k) {
        // The second quad starts 3 pixels after the first ends. In the Clipped case they start at
        // 5 and 48 and the clip ends at 50, so only two columns of the second show.
        const float x = c.x + float(k * (c.w + 3));
        // The divisors are the size given to Picture above and must change with it, or the quads
        // are no longer one texel to a pixel.
        const Vec2 uv0{float(c.u) / 64, float(c.v) / 48}, uv1{float(c.u + c.w) / 64, float(c.v + c.h) / 48};
        const Vertex tl{{x, c.y}, c.tint, uv0}, tr{{x + float(c.w), c.y}, c.tint, {uv1.x, uv0.y}};
        const Vertex br{{x + float(c.w), c.y + float(c.h)}, c.tint, uv1}, bl{{x, c.y + float(c.h)}, c.tint, {uv0.x, uv1.y}};
        quads.insert(quads.end(), {tl, tr, br, br, bl, tl});
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, picture);
    SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r, &c.clip);
    // Vertices 3 and 5 of each six repeat 2 and 0, so the list names the shared corners by one
    // index and leaves the repeats unused.
    const int indices[] = {0, 1, 2, 2, 4, 0, 6, 7, 8, 8, 10, 6};
    SDL_RenderGeometry(r, texture, reinterpret_cast<const SDL_Vertex*>(quads.data()), int(quads.size()), indices, 12);
    SDL_RenderFlush(r);

    ASSERT_TRUE(DrawTintedQuads(ours, c.clip, {picture->pixels, picture->w, picture->h, picture->pitch}, quads.data(),
                                quads.size(), c.blend));
    int differ = 0, changed = 0;
    for (int i = 0; i < kSize * kSize * 4; ++i) {
        differ += static_cast<Uint8*>(sdl->pixels)[i] != static_cast<Uint8*>(ours->pixels)[i];
        changed += static_cast<Uint8*>(sdl->pixels)[i] != static_cast<Uint8*>(before->pixels)[i];
    }
    // Exact to the byte, unlike the turned pictures, which are allowed a unit and a few stray
    // pixels.
    EXPECT_EQ(differ, 0) << "bytes unlike SDL's";
    EXPECT_GT(changed, 0) << "the case draws something";
    // Takes the texture with it, so the texture needs no call of its own.
    SDL_DestroyRenderer(r);
    for (SDL_Surface* s : {picture, before, sdl, ours}) SDL_FreeSurface(s);
}

const SDL_Rect kWhole{0, 0, kSize, kSize};
INSTANTIATE_TEST_SUITE_P(
    Cases, TintedQuads,
    ::testing::Values(TintCase{"InkOnWholePixels", 10, 12, 0, 0, 30, 20, Color{60, 50, 70, 255}, true, kWhole},
                      TintCase{"FadingWhite", 10, 12, 8, 4, 30, 20, Color{255, 255, 255, 120}, true, kWhole},
                      TintCase{"FadingInk", 20.75f, 30.5f, 16, 10, 24, 30, Color{60, 50, 70, 33}, true, kWhole},
                      TintCase{"Clipped", 5, 5, 0, 0, 40, 40, Color{200, 20, 90, 200}, true, SDL_Rect{20, 18, 30, 25}},
                      TintCase{"PastTheEdge", -7.5f, 140, 0, 0, 40, 40, Color{90, 200, 90, 230}, true, kWhole},
                      TintCase{"CopiedTinted", 30, 40, 4, 4, 20, 20, Color{100, 150, 200, 255}, false, kWhole},
                      TintCase{"CopiedFaded", 30, 40, 4, 4, 20, 20, Color{255, 255, 255, 90}, false, kWhole}),
    [](const ::testing::TestParamInfo<TintCase>& i) { return std::string(i.param.name); });

} // namespace

TEST(TintedQuadsOnly, UntintedScaledOrTurnedQuadsAreLeftToSdl)
{
    SDL_Surface* picture = Picture(64, 48);
    SDL_Surface* canvas = Surface(kSize, kSize);
    // Built on the picture's own pixel pointer, so the picture is freed only after the last draw.
    const PixelsView view{picture->pixels, picture->w, picture->h, picture->pitch};
    // Builds an upright quad in the vertex order used above. With half the texture on 32 x 24
    // pixels it is one to one, so the white quad differs from an accepted one only by its tint; on
    // 64 x 48 each texel would cover two pixels a side.
    auto quad = [](Rect d, Rect uv, Color c) {
        const Vertex tl{{d.x, d.y}, c, {uv.x, uv.y}}, tr{{d.Right(), d.y}, c, {uv.Right(), uv.y}};
        const Vertex br{{d.Right(), d.Bottom()}, c, {uv.Right(), uv.Bottom()}}, bl{{d.x, d.Bottom()}, c, {uv.x, uv.Bottom()}};
        return std::vector<Vertex>{tl, tr, br, br, bl, tl};
    };
    const Color ink{60, 50, 70, 255};
    // Untinted: SDL's fast blend rounds its own way. Scaled: not a 1:1 copy.
    EXPECT_FALSE(DrawTintedQuads(canvas, kWhole, view, quad({0, 0, 32, 24}, {0, 0, 0.5f, 0.5f}, Color::White()).data(), 6, true));
    EXPECT_FALSE(DrawTintedQuads(canvas, kWhole, view, quad({0, 0, 64, 48}, {0, 0, 0.5f, 0.5f}, ink).data(), 6, true));
    std::vector<Vertex> turned = TurnedQuad(10, ink, {50, 50}, 32, 24);
    EXPECT_FALSE(DrawTintedQuads(canvas, kWhole, view, turned.data(), turned.size(), true));
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
}

namespace {

// Noise, so a texel taken from anywhere else shows, in bands of clear, opaque and part-clear
// texels (each band takes its own shortcut through the blend).
SDL_Surface* NoisePicture(int w, int h)
{
    SDL_Surface* s = Surface(w, h);
    // A fixed start gives the same picture on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            for (int k = 0; k < 3; ++k) {
                seed = seed * 1664525u + 1013904223u;
                // Takes the top byte, as the low bits of such a generator repeat after short
                // periods.
                p[k] = Uint8(seed >> 24);
            }
            // Blocks of 9 x 7 texels in diagonal bands: texel 0, 0 gives 0 and is clear, 9, 0
            // gives 1 and is opaque, and 10, 8 gives 1 + 1 = 2 and takes its alpha from the noise.
            const int band = (x / 9 + y / 7) % 3;
            p[3] = band == 0 ? 0 : band == 1 ? 255 : Uint8(seed >> 16);
        }
    return s;
}

// A w x h quad of the whole picture turned about its centre, corners left as floats.
std::vector<Vertex> Placed(float degrees, Color tint, Vec2 centre, float w, float h)
{
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    const Vec2 local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{centre.x + local[i].x * c - local[i].y * s, centre.y + local[i].x * s + local[i].y * c}, tint, uv[i]};
    return {v[0], v[1], v[2], v[2], v[3], v[0]};
}

struct PieceCase {
    const char* name;
    float degrees;
    float w, h;   // drawn size
    Color tint;
    bool blend;
    SDL_Rect clip;
    // The usual picture and place, so a case can end at its clip; only UprightSixteenthsApart sets
    // its own.
    int pictureW = 90, pictureH = 70;
    Vec2 centre{80.3f, 79.6f};
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class RowPieces : public ::testing::TestWithParam<PieceCase> {};

// Runs taken in pieces from the picture's rows give every byte the texel-by-texel way gives.
TEST_P(RowPieces, MatchTexelByTexel)
{
    const PieceCase& c = GetParam();
    SDL_Surface* picture = NoisePicture(c.pictureW, c.pictureH);
    SDL_Surface *fast = Surface(kSize, kSize), *slow = Surface(kSize, kSize), *before = Surface(kSize, kSize);
    Background(before);
    SDL_BlitSurface(before, nullptr, fast, nullptr);
    SDL_BlitSurface(before, nullptr, slow, nullptr);
    std::vector<Vertex> quad = Placed(c.degrees, c.tint, c.centre, c.w, c.h);
    ASSERT_TRUE(DrawTexturedTriangles(fast, c.clip, picture, quad.data(), quad.size(), c.blend));
    // The reference for the line above, given the same arguments. Both are our code, so a mistake
    // they share would not show here; the comparison with SDL is in TurnedPicture.
    ASSERT_TRUE(DrawTexturedTrianglesByTexel(slow, c.clip, picture, quad.data(), quad.size(), c.blend));
    int differ = 0, changed = 0;
    for (int i = 0; i < kSize * kSize * 4; ++i) {
        differ += static_cast<Uint8*>(fast->pixels)[i] != static_cast<Uint8*>(slow->pixels)[i];
        changed += static_cast<Uint8*>(slow->pixels)[i] != static_cast<Uint8*>(before->pixels)[i];
    }
    EXPECT_EQ(differ, 0) << "bytes unlike the texel-by-texel way's";
    // Counts bytes, not pixels, and asks for few, since the clear bands leave the background alone
    // and one case is clipped: 90 x 70 needs more than 1575 changed bytes.
    EXPECT_GT(changed, int(c.w * c.h) / 4) << "the case draws something";
    for (SDL_Surface* s : {picture, fast, slow, before}) SDL_FreeSurface(s);
}

const SDL_Rect kAll{0, 0, kSize, kSize};
// The cases vary how far a pixel steps through the texels: 89 / 91 is just under one, 89 / 86 just
// over. In UprightSixteenthsApart both ways step 1.0625, 68 / 64 across and 51 / 48 down, from
// 80.5 - 32 = 48.5 and 80.5 - 24 = 56.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowPieces,
    ::testing::Values(
        // 89 pixels for 90 texels: one texel a pixel exactly (SDL maps 0..1 onto 0..size-1).
        PieceCase{"UprightOneToOne", 0, 89, 69, Color::White(), true, kAll},
        PieceCase{"UprightSlightlySmaller", 0, 91, 71, Color::White(), true, kAll},
        PieceCase{"UprightSlightlyLarger", 0, 86, 66, Color::White(), true, kAll},
        // 68 texels over 64 pixels from an edge on a pixel centre: steps of exactly a sixteenth
        // from a whole texel, so a piece ends exactly where the next texel starts.
        PieceCase{"UprightSixteenthsApart", 0, 64, 48, Color::White(), true, kAll, 69, 52, {80.5f, 80.5f}},
        PieceCase{"SwayingRight", 1.2f, 90, 70, Color::White(), true, kAll},
        PieceCase{"SwayingLeft", -2.7f, 89.5f, 70, Color::White(), true, kAll},
        PieceCase{"SwayingFaded", 0.6f, 90, 70, Color{255, 255, 255, 140}, true, kAll},
        PieceCase{"SwayingTinted", -1.5f, 90, 70, Color{200, 120, 255, 230}, true, kAll},
        PieceCase{"SwayingCopied", 2.0f, 90, 70, Color::White(), false, kAll},
        PieceCase{"SwayingCopiedTinted", -0.8f, 90, 70, Color{90, 200, 160, 255}, false, kAll},
        PieceCase{"SwayingClipped", 1.7f, 90, 70, Color::White(), true, SDL_Rect{61, 50, 37, 41}},
        PieceCase{"AtTheLimitOfPieces", 3.5f, 84, 66, Color::White(), true, kAll},
        PieceCase{"TurnedTooFar", 12.0f, 90, 70, Color::White(), true, kAll},
        PieceCase{"MirroredEdge", 180.0f, 90, 70, Color::White(), true, kAll}),
    [](const ::testing::TestParamInfo<PieceCase>& i) { return std::string(i.param.name); });

} // namespace
