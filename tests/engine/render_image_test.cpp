#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "render_helpers.h"

using namespace engine;
using render_test::AddImage;

namespace {

const Color kRed = Color::Hex(0xff0000), kGreen = Color::Hex(0x00ff00), kBlue = Color::Hex(0x0000ff);

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        render_test::UseFixtures();
        renderer = Renderer::Headless();
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override { TextureCache::Instance().Clear(); }
    Image* Picture(Rect r, const char* name)
    {
        Image* image = AddImage(scene, name, r, Color::White());
        image->picture = name;
        return image;
    }
    Scene scene;
    std::unique_ptr<Renderer> renderer;
};

struct Probe { int x, y; Color expected; const char* what; };

void ExpectPixels(Renderer& r, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_COLOR_NEAR(r.PixelAt(p.x, p.y), p.expected) << p.what << " at " << p.x << "," << p.y;
}

void ExpectNinePanel(Renderer& renderer)
{
    ExpectPixels(renderer, {
        {103, 103, kRed, "top-left corner"},
        {107, 107, kRed, "top-left corner, inner side"},
        {496, 103, kRed, "top-right corner"},
        {103, 296, kRed, "bottom-left corner"},
        {496, 296, kRed, "bottom-right corner"},
        {114, 104, kGreen, "top edge just past the corner"},
        {300, 104, kGreen, "top edge, middle"},
        {104, 200, kGreen, "left edge"},
        {300, 295, kGreen, "bottom edge"},
        {114, 114, kBlue, "centre just past the corners"},
        {300, 200, kBlue, "centre"},
        {485, 285, kBlue, "centre near the far corner"},
    });
}

TEST_F(ImageTest, SlicedPanelKeepsItsCornersAtBorderSize)
{
    // nine.svg is 30x30 with 10 px red corners; drawn at 400x200 the corners stay 10 px.
    Image* panel = Picture({100, 100, 400, 200}, "nine.svg");
    panel->type = Image::Type::Sliced;
    for (float& b : panel->border) b = 10;
    ASSERT_TRUE(renderer->DrawScene(scene));
    ExpectNinePanel(*renderer);
    // Holding its size, the panel is one texture composed at 400x200, drawn as one quad.
    ASSERT_EQ(renderer->LastList().items.size(), 1u);
    EXPECT_EQ(renderer->LastList().items[0].count, 6u);
    Texture* composed = renderer->LastList().items[0].texture;
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->Width(), 400);
    EXPECT_EQ(composed->Height(), 200);
}

// Frame by frame: a size that changes draws nine stretched parts, a size that holds draws the
// composed texture; the two must look the same, so switching between them never shows.
TEST_F(ImageTest, SlicedPanelLooksTheSameComposedAndInNineParts)
{
    Image* panel = Picture({100, 100, 380, 200}, "nine.svg");
    panel->type = Image::Type::Sliced;
    for (float& b : panel->border) b = 10;
    ASSERT_TRUE(renderer->DrawScene(scene));
    panel->Object().Transform().TopLeft(100, 100, 400, 200);   // one frame of a resize
    ASSERT_TRUE(renderer->DrawScene(scene));
    ASSERT_EQ(renderer->LastList().items.size(), 1u);
    EXPECT_EQ(renderer->LastList().items[0].count, 54u) << "while resizing: nine parts in one item";
    ExpectNinePanel(*renderer);
    std::vector<Color> nineParts;
    for (int y = 96; y < 306; y += 3)
        for (int x = 96; x < 506; x += 3) nineParts.push_back(renderer->PixelAt(x, y));

    renderer->DrawScene(scene);   // the size held: composed
    EXPECT_EQ(renderer->LastList().items[0].count, 6u);
    ExpectNinePanel(*renderer);
    size_t i = 0, differing = 0;
    for (int y = 96; y < 306; y += 3)
        for (int x = 96; x < 506; x += 3)
            if (!render_test::Near(renderer->PixelAt(x, y), nineParts[i++])) ++differing;
    EXPECT_EQ(differing, 0u) << "pixels that differ between the composed and the nine-part panel";
    EXPECT_EQ(TextureCache::Instance().Stats().rasterised, 1u) << "composed from the one raster";
}

TEST_F(ImageTest, SlicedPanelIsComposedOncePerSizeAndTint)
{
    Image* panel = Picture({100, 100, 400, 200}, "nine.svg");
    panel->type = Image::Type::Sliced;
    for (float& b : panel->border) b = 10;
    renderer->DrawScene(scene);
    Texture* first = renderer->LastList().items[0].texture;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(renderer->DrawScene(scene)) << "nothing changed";
    EXPECT_EQ(renderer->LastList().items[0].texture, first) << "the same composed texture every frame";

    // The tint is baked in (drawn untinted): half-transparent grey over black.
    panel->color = Color::Hex(0x808080, 128);
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(renderer->LastList().vertices[0].color, Color::White());
    EXPECT_COLOR_NEAR(renderer->PixelAt(103, 103), (Color{64, 0, 0, 255}));
    EXPECT_COLOR_NEAR(renderer->PixelAt(300, 200), (Color{0, 0, 64, 255}));
}

TEST_F(ImageTest, SlicedBordersShrinkTogetherInATooSmallRectangle)
{
    Image* panel = Picture({100, 100, 10, 40}, "nine.svg");
    panel->type = Image::Type::Sliced;
    for (float& b : panel->border) b = 10;
    ASSERT_TRUE(renderer->DrawScene(scene));
    // 10 wide for 20 of border: each side becomes 5; the height still has its full borders.
    ExpectPixels(*renderer, {
        {101, 103, kRed, "left half of the top corners"},
        {108, 103, kRed, "right half of the top corners"},
        {101, 120, kGreen, "left edge"},
        {110, 120, Color::Black(), "nothing past the rectangle"},
    });
}

TEST_F(ImageTest, SimplePictureStretchesOrKeepsItsAspect)
{
    Image* stretched = Picture({0, 0, 400, 100}, "tiny.svg");
    Image* fitted = Picture({0, 200, 400, 400}, "tiny.svg");   // 20x10 in 400x400: 400x200, centred
    fitted->preserveAspect = true;
    ASSERT_TRUE(renderer->DrawScene(scene));
    (void)stretched;
    ExpectPixels(*renderer, {
        {5, 5, kRed, "stretched fills its rectangle"},
        {395, 95, kRed, "stretched fills its rectangle"},
        {200, 250, Color::Black(), "band above the fitted picture"},
        {200, 310, kRed, "fitted picture"},
        {200, 490, kRed, "fitted picture"},
        {200, 550, Color::Black(), "band below the fitted picture"},
    });
    EXPECT_EQ(renderer->LastList().items[1].bounds, (Rect{0, 300, 400, 200}));
}

TEST_F(ImageTest, UvRectShowsPartOfThePictureAtFullResolution)
{
    Image* left = Picture({100, 100, 15, 30}, "nine.svg");   // the left half of the panel
    left->uvRect = {0, 0, 0.5f, 1};
    ASSERT_TRUE(renderer->DrawScene(scene));
    ExpectPixels(*renderer, {
        {103, 103, kRed, "corner"},
        {112, 103, kGreen, "top edge"},
        {112, 115, kBlue, "centre"},
    });
    // Rasterised as the whole picture would be on screen: 30x30, not 15x30.
    Texture* t = renderer->LastList().items[0].texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 30);
}

TEST_F(ImageTest, PictureReachingPastTheCanvasShowsTheRightPartOfIt)
{
    // 30x30 stretched to 400x200 with its top-left 100x50 px off the canvas, and one hanging
    // off the bottom-right corner: the cut at the edge keeps each point on the same picture spot.
    Picture({-100, -50, 400, 200}, "nine.svg");
    Picture({1720, 980, 400, 200}, "nine.svg");
    ASSERT_TRUE(renderer->DrawScene(scene));
    ExpectPixels(*renderer, {
        {2, 2, kRed, "top-left corner part, first visible pixels"},
        {150, 60, kBlue, "centre"},
        {200, 20, kGreen, "top edge"},
        {280, 140, kRed, "bottom-right corner part"},
        {310, 100, Color::Black(), "past the picture"},
        {1780, 1040, kRed, "second picture's top-left corner"},
        {1900, 1070, kBlue, "second picture's centre"},
    });
}

TEST_F(ImageTest, TintMultipliesThePictureAndTheGroupAlpha)
{
    SceneObject* group = scene.CreateObject("Group");
    group->Transform().Stretch();
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* tinted = AddImage(scene, "Tinted", {100, 100, 40, 20}, Color::Hex(0x808080), group);
    tinted->picture = "tiny.svg";
    ASSERT_TRUE(renderer->DrawScene(scene));
    // Red * grey, half over black.
    EXPECT_COLOR_NEAR(renderer->PixelAt(120, 110), (Color{64, 0, 0, 255}));
    EXPECT_EQ(renderer->LastList().vertices[0].color, (Color{128, 128, 128, 128}));
}

} // namespace
