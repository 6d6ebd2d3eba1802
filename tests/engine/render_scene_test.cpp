/*
 * Draws small scenes through a headless renderer and checks the pixels, the draw list and the
 * rectangles reported as redrawn. Each test starts from a red image the size of the canvas, adds
 * its own objects and calls DrawScene, which returns true when it drew and false when nothing had
 * changed. The redraw tests then edit the scene and draw again, so the order matters: first frame,
 * mark or edit, second frame. The last two tests write the canvas to a PNG, once to a good path
 * and once to one that cannot be opened.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "render_helpers.h"

using namespace engine;
using render_test::AddImage;

namespace {

const Color kRed = Color::Hex(0xff0000), kBlue = Color::Hex(0x0000ff), kGreen = Color::Hex(0x00ff00);
// Magenta is kept for what must not show up in a normal frame: hidden images, and the pixel that
// Mark paints with the same 255, 0, 255.
const Color kYellow = Color::Hex(0xffff00), kMagenta = Color::Hex(0xff00ff);

class RenderScene : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use the renderer without
    // checking it again.
    void SetUp() override
    {
        render_test::UseFixtures();
        renderer = Renderer::Headless();
        ASSERT_NE(renderer, nullptr);
        // Counts as the first item in the draw lists below, so the expected item counts are one
        // more than the images a test shows.
        AddImage(scene, "Background", {0, 0, 1920, 1080}, kRed);
    }
    // Paints one canvas pixel behind the renderer's back: if a later frame leaves it alone, that
    // frame did not redraw there.
    void Mark(int x, int y)
    {
        SDL_Renderer* r = renderer->Native();
        SDL_SetRenderTarget(r, nullptr);
        // A clip rectangle left over from a partial redraw would swallow a point outside it.
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_RenderDrawPoint(r, x, y);
        // SDL may hold draw calls in a queue; flushing puts the point on the canvas before the
        // next frame is drawn.
        SDL_RenderFlush(r);
    }

    Scene scene;
    // Declared after the scene, so it is destroyed first.
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderScene, DrawsNestedObjectsInOrderWithLaterSiblingsOnTop)
{
    Image* panel = AddImage(scene, "Panel", {100, 100, 400, 200}, kBlue);
    // The probe at 200,200 expects green, so a child's rectangle is given in canvas coordinates:
    // counted from the panel's corner it would start at 250,250 and the probe would find blue.
    AddImage(scene, "Inner", {150, 150, 100, 100}, kGreen, &panel->Object());
    AddImage(scene, "Over", {400, 100, 200, 200}, kYellow);   // overlaps the panel's right part
    AddImage(scene, "Hidden", {1000, 500, 100, 100}, kMagenta)->Object().SetActive(false);
    Image* off = AddImage(scene, "Disabled", {1200, 500, 100, 100}, kMagenta);
    off->SetEnabled(false);

    ASSERT_TRUE(renderer->DrawScene(scene));
    struct Probe { int x, y; Color expected; const char* what; };
    const Probe probes[] = {
        {10, 10, kRed, "background"},
        {120, 120, kBlue, "parent"},
        {200, 200, kGreen, "child drawn after its parent"},
        {450, 150, kYellow, "later sibling over the panel"},
        {550, 250, kYellow, "later sibling past the panel"},
        {1050, 550, kRed, "inactive object not drawn"},
        {1250, 550, kRed, "disabled image not drawn"},
        {499, 299, kYellow, "last pixel inside"},
        {600, 300, kRed, "first pixel outside (right/bottom edges exclusive)"},
    };
    // Over covers x 400 to 599 and y 100 to 299, so the probe at y 299 is on its last row and
    // 600,300 is just past both edges.
    for (const Probe& p : probes) EXPECT_COLOR_NEAR(renderer->PixelAt(p.x, p.y), p.expected) << p.what;
    // Six images were added; the inactive object and the disabled image must leave no item at all,
    // not merely an unseen one.
    EXPECT_EQ(renderer->LastList().items.size(), 4u);   // background, panel, inner, over
}

TEST_F(RenderScene, CanvasGroupAlphaBlendsAndZeroSkipsTheSubtree)
{
    SceneObject* half = scene.CreateObject("Half");
    half->Transform().TopLeft(0, 0, 1920, 1080);
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(scene, "White", {100, 100, 100, 100}, Color::White(), half);
    // Nested groups multiply: 0.5 * 0.5 of white over red.
    SceneObject* quarter = scene.CreateObject("Quarter", half);
    quarter->Transform().TopLeft(0, 0, 1920, 1080);
    quarter->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(scene, "White2", {300, 100, 100, 100}, Color::White(), quarter);
    SceneObject* gone = scene.CreateObject("Gone");
    gone->Transform().TopLeft(0, 0, 1920, 1080);
    gone->AddComponent<CanvasGroup>()->alpha = 0.0f;
    AddImage(scene, "Invisible", {500, 100, 100, 100}, kBlue, gone);

    ASSERT_TRUE(renderer->DrawScene(scene));
    // White at half alpha over red keeps red at 255 and lifts the other channels to 255 * 0.5,
    // about 0x80. Under both groups the alpha is 0.25, which gives about 0x40.
    EXPECT_COLOR_NEAR(renderer->PixelAt(150, 150), Color::Hex(0xff8080));
    EXPECT_COLOR_NEAR(renderer->PixelAt(350, 150), Color::Hex(0xff4040));
    EXPECT_COLOR_NEAR(renderer->PixelAt(550, 150), kRed);
    EXPECT_EQ(renderer->LastList().items.size(), 3u) << "a group at alpha 0 adds nothing";
}

TEST_F(RenderScene, FirstFrameIsFullAndAnUnchangedFrameDrawsNothing)
{
    AddImage(scene, "Panel", {100, 100, 400, 200}, kBlue);
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(renderer->LastDirty(), (Rect{0, 0, 1920, 1080}));
    // Held by value, so the later frames cannot change the counts compared against.
    RenderStats before = renderer->Stats();

    Mark(10, 10);
    EXPECT_FALSE(renderer->DrawScene(scene));
    EXPECT_TRUE(renderer->LastDirty().Empty());
    EXPECT_EQ(renderer->Stats().presents, before.presents);
    EXPECT_EQ(renderer->Stats().batches, before.batches);
    // The mark is still there, which shows that the canvas itself was left alone and not just the
    // counters.
    EXPECT_COLOR_NEAR(renderer->PixelAt(10, 10), kMagenta);

    // The scene is still the same, so the redraw can only come from Invalidate; it covers the
    // whole canvas and paints over the mark.
    renderer->Invalidate();
    EXPECT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(renderer->LastDirty(), (Rect{0, 0, 1920, 1080}));
    EXPECT_COLOR_NEAR(renderer->PixelAt(10, 10), kRed);
}

TEST_F(RenderScene, ChangingOneColourRedrawsOnlyItsRectangle)
{
    Image* panel = AddImage(scene, "Panel", {100.5f, 100, 400, 200}, kBlue);
    AddImage(scene, "Other", {1000, 600, 200, 200}, kGreen);
    ASSERT_TRUE(renderer->DrawScene(scene));
    // Marks have to come after the first frame, which redraws everything and would wipe them out.
    Mark(1100, 700);   // on the other image
    Mark(50, 50);      // on the background

    panel->color = kYellow;
    ASSERT_TRUE(renderer->DrawScene(scene));
    Rect dirty = renderer->LastDirty();
    // The panel starts and ends on half pixels, 100.5 and 500.5; the tolerance of one leaves room
    // for rounding the dirty area to whole pixels.
    EXPECT_NEAR(dirty.x, 100.5f, 1);
    EXPECT_NEAR(dirty.y, 100, 1);
    EXPECT_NEAR(dirty.Right(), 500.5f, 1);
    EXPECT_NEAR(dirty.Bottom(), 300, 1);
    EXPECT_COLOR_NEAR(renderer->PixelAt(300, 200), kYellow);
    EXPECT_COLOR_NEAR(renderer->PixelAt(1100, 700), kMagenta);
    EXPECT_COLOR_NEAR(renderer->PixelAt(50, 50), kMagenta);
    // Only the background and the panel meet the dirty area.
    EXPECT_EQ(renderer->LastList().items.size(), 3u);
}

TEST_F(RenderScene, MovingAndHidingRedrawWhatWasUncovered)
{
    Image* box = AddImage(scene, "Box", {100, 100, 100, 100}, kBlue);
    ASSERT_TRUE(renderer->DrawScene(scene));

    // Far away: two separate dirty pieces, the old place shows the background again.
    box->Object().Transform().TopLeft(1500, 800, 100, 100);
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(renderer->LastDirtyRects().size(), 2u);
    EXPECT_COLOR_NEAR(renderer->PixelAt(150, 150), kRed);
    EXPECT_COLOR_NEAR(renderer->PixelAt(1550, 850), kBlue);
    // The bound is the full first frame plus the old and new places of the box, with 1000 pixels
    // to spare. One rectangle around both places would be 1500x800, or 1,200,000 pixels, and fail.
    EXPECT_LT(renderer->Stats().pixelsRedrawn, 1920u * 1080u + 2u * 100u * 100u + 1000u);

    // A small step: the two areas overlap and become one.
    box->Object().Transform().TopLeft(1510, 800, 100, 100);
    ASSERT_TRUE(renderer->DrawScene(scene));
    ASSERT_EQ(renderer->LastDirtyRects().size(), 1u);
    // The old place spans x 1500 to 1600 and the new one 1510 to 1610, so their union is 110 wide.
    EXPECT_EQ(renderer->LastDirty(), (Rect{1500, 800, 110, 100}));

    // Hiding leaves no new place to draw, so the old rectangle alone has to be repainted with the
    // background.
    box->Object().SetActive(false);
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_COLOR_NEAR(renderer->PixelAt(1550, 850), kRed);
}

// Draws a texture it owns, as the glyph atlas does.
struct Swatch : Graphic {
    Texture texture{4, 4};
    // Changes the pixels only. Once the texture has been drawn, the caller must also call
    // MarkChanged, or the renderer is not told of the edit.
    void Fill(Color c)
    {
        SDL_Surface* s = texture.Pixels();
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    void Draw(DrawList& out, const DrawContext&) override
    {
        // The quad is the same in every frame: same texture pointer, rectangle and white tint. New
        // pixels can therefore be noticed only through the texture's version.
        out.AddQuad(&texture, Object().Transform().WorldRect(), {0, 0, 1, 1}, Color::White());
    }
};

TEST_F(RenderScene, EditedTexturePixelsShowAfterMarkChanged)
{
    SceneObject* o = scene.CreateObject("Swatch");
    o->Transform().TopLeft(200, 200, 40, 40);
    auto* swatch = o->AddComponent<Swatch>();
    // Filled before the texture is first drawn, so no MarkChanged is needed yet.
    swatch->Fill(kGreen);
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_COLOR_NEAR(renderer->PixelAt(220, 220), kGreen);

    swatch->Fill(kBlue);
    swatch->texture.MarkChanged();
    ASSERT_TRUE(renderer->DrawScene(scene)) << "a new texture version is a change";
    EXPECT_EQ(renderer->LastDirty(), (Rect{200, 200, 40, 40}));
    EXPECT_COLOR_NEAR(renderer->PixelAt(220, 220), kBlue);
}

TEST_F(RenderScene, ScreenshotIsAFullCanvasPngSdlImageReadsBack)
{
    AddImage(scene, "Panel", {100, 100, 400, 200}, kBlue);
    ASSERT_TRUE(renderer->DrawScene(scene));
    std::string dir = HOMESTAY_BINARY_DIR "/test-output";
    // The folder must exist before saving; the next test shows that a missing one makes
    // SaveScreenshot fail.
    std::filesystem::create_directories(dir);
    std::string path = dir + "/render_screenshot.png";
    // Removes the picture of an earlier run, which would otherwise load and hide a save that wrote
    // nothing.
    std::remove(path.c_str());
    ASSERT_TRUE(renderer->SaveScreenshot(path));

    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order r, g, b, a on any machine, which the lookup below relies
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(back);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1920);
    EXPECT_EQ(rgba->h, 1080);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color{p[0], p[1], p[2], p[3]};
    };
    EXPECT_COLOR_NEAR(at(10, 10), kRed);
    EXPECT_COLOR_NEAR(at(300, 200), kBlue);
    SDL_FreeSurface(rgba);
}

TEST_F(RenderScene, ScreenshotToAnUnwritablePlaceLogsOnceAndFails)
{
    ASSERT_TRUE(renderer->DrawScene(scene));
    // Capturing starts after the frame is drawn, so the single expected line belongs to the save.
    Log::Capture log;
    std::string path = HOMESTAY_BINARY_DIR "/no-such-folder/x/shot.png";
    EXPECT_FALSE(renderer->SaveScreenshot(path));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(path));
}

} // namespace
