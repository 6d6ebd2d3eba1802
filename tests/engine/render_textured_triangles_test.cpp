// Our rasteriser for turned pictures draws what SDL's software renderer draws: the same pixels
// covered, the same texels, the same blend, within a unit; and never outside its clip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/textured_triangles.h"

using namespace engine;

namespace {

// At 160 a 70x50 picture, whose half diagonal is 43, stays on the canvas at every angle when
// centred near 80,80.
constexpr int kSize = 160;

// RGBA32 puts red, green, blue and alpha in that byte order in memory on every platform, which the
// p[0] to p[3] writes below rely on. The caller frees the surface.
SDL_Surface* Surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// Smooth ramps with alpha from clear to opaque, so a texel off by one shows as a small step.
SDL_Surface* Picture(int w, int h)
{
    // Both sides must be at least 2, as the ramps divide by w - 1 and h - 1.
    SDL_Surface* s = Surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 255 / (w - 1));
            p[1] = Uint8(y * 255 / (h - 1));
            p[2] = Uint8(128 + (x - y) / 2);
            // The first four columns are opaque at full height; from there alpha climbs towards
            // the bottom right corner. At 70x50 the texel 4,0 gets 4 * 255 / 118 = 8 and the texel
            // 69,49 gets 255.
            p[3] = Uint8(x < 4 ? 255 : (x + y) * 255 / (w + h - 2));
        }
    return s;
}

void Background(SDL_Surface* s)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(40 + x);
            p[1] = Uint8(200 - y);
            p[2] = Uint8((x * y) & 0xff);
            p[3] = Uint8(x & 1 ? 255 : 160);
        }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);   // copied as is into the canvases
}

// A picture's quad turned by degrees about its centre, corners truncated as the rig does.
std::vector<Vertex> TurnedQuad(float degrees, Color tint, Vec2 centre, float w, float h)
{
    // With y growing downwards, a positive angle turns the quad clockwise on screen.
    float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    const Vec2 local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 at{centre.x + local[i].x * c - local[i].y * s, centre.y + local[i].x * s + local[i].y * c};
        // Truncation puts the corners on whole pixels, so the quad is no longer an exact
        // rectangle. With 4.6 degrees about 80.3,79.6 the top left corner of a 70x50 picture falls
        // at 47.4,51.9 and becomes 47,51.
        v[i] = {{std::trunc(at.x), std::trunc(at.y)}, tint, uv[i]};
    }
    return {v[0], v[1], v[2], v[2], v[3], v[0]};
}

struct Diff {
    int covered = 0;   // pixels either drew
    int off = 0;       // pixels more than a unit apart
    int worst = 0;
};

// Walks the three surfaces as one flat run of bytes, so they must have equal size and no padding
// between rows, which holds for the 32-bit surfaces from Surface.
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
            // A pixel drawn with exactly the colour it already had does not count as covered.
            touched = touched || pa[k] != p0[k] || pb[k] != p0[k];
        }
        d.covered += touched;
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
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.what; }

class TurnedPicture : public ::testing::TestWithParam<TurnCase> {};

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
    SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The cast works only while Vertex has SDL_Vertex's layout: position, four colour bytes, then
    // texture coordinates.
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(quad.data()), int(quad.size()),
                       nullptr, 0);
    // SDL may queue draw commands; the flush makes sure the pixels are in bySdl before Compare
    // reads them.
    SDL_RenderFlush(renderer);
    SDL_Rect all{0, 0, kSize, kSize};
    ASSERT_TRUE(DrawTexturedTriangles(byUs, all, picture, quad.data(), quad.size(), c.blend));

    Diff d = Compare(bySdl, byUs, before);
    EXPECT_GT(d.covered, 70 * 50 * 9 / 10) << "the picture is drawn";
    // Texels picked a hair apart along the edges and the diagonal: half a percent at most.
    EXPECT_LE(d.off, d.covered / 200) << "pixels more than a unit from SDL's, of " << d.covered
                                     << " covered; worst " << d.worst;
    // The texture belongs to the renderer and the renderer draws into bySdl, so they go in this
    // order, ahead of the surfaces.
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
    const SDL_Rect clip{60, 50, 30, 40};
    ASSERT_TRUE(DrawTexturedTriangles(canvas, clip, picture, quad.data(), quad.size(), false));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool changed = static_cast<const Uint32*>(canvas->pixels)[y * kSize + x] !=
                           static_cast<const Uint32*>(before->pixels)[y * kSize + x];
            bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
            (in ? inside : outside) += changed;
        }
    EXPECT_EQ(outside, 0) << "pixels changed outside the clip";
    // The clip's top right corner lies outside the turned quad, so fewer than its 1200 pixels
    // change; more than 600 must.
    EXPECT_GT(inside, clip.w * clip.h / 2) << "the clipped part is drawn";
    for (SDL_Surface* s : {picture, canvas, before}) SDL_FreeSurface(s);
}

TEST(TurnedPictureClip, CornersPastTheCanvasAreCut)
{
    SDL_Surface* picture = Picture(70, 50);
    SDL_Surface* canvas = Surface(kSize, kSize);
    SDL_FillRect(canvas, nullptr, 0);
    // Reaches past every edge; must neither crash (ASan) nor wrap around rows.
    std::vector<Vertex> quad = TurnedQuad(30, Color::White(), {80, 80}, 300, 260);
    // The clip runs from -50 to 209 on both axes, so the call has to cut it to the surface itself.
    // Measured along the turned quad's sides, a canvas corner is at most 109.3 from the centre,
    // within the half sizes of 150 and 130.
    const SDL_Rect beyond{-50, -50, kSize + 100, kSize + 100};
    ASSERT_TRUE(DrawTexturedTriangles(canvas, beyond, picture, quad.data(), quad.size(), false));
    int drawn = 0;
    // Zero means untouched: the picture's blue is never below 104, and without blending it is
    // copied whatever the alpha.
    for (int i = 0; i < kSize * kSize; ++i) drawn += static_cast<const Uint32*>(canvas->pixels)[i] != 0;
    EXPECT_EQ(drawn, kSize * kSize) << "the whole canvas lies inside the quad";
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
}

TEST(TurnedPictureClip, ShadedCornersAreLeftToSdl)
{
    SDL_Surface* picture = Picture(8, 8);
    SDL_Surface* canvas = Surface(16, 16);
    std::vector<Vertex> quad = TurnedQuad(10, Color::White(), {8, 8}, 8, 8);
    // One corner of another colour would need a tint that varies across the triangle; the call
    // must answer false for it.
    quad[1].color = Color{255, 0, 0, 255};
    EXPECT_FALSE(DrawTexturedTriangles(canvas, {0, 0, 16, 16}, picture, quad.data(), quad.size(), true));
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
}

} // namespace
