/*
 * Checks that a gradient overwrites the vertex colours of a label's glyph quads, corner by corner.
 * The fixture boots a scene with a four-glyph label that has one tagged character, sets two
 * colours on the controller beside it, and ExpectCorners reads the quads back. Boot has to come
 * first, since it fills the pointers the other steps use. The last test calls Gradation directly
 * on a list of vertices, with no label or scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/gradation_controller.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// Colours are compared as text so that a failed check prints the four channels, such as
// 255,0,0,255 for opaque red.
std::string Rgba(Color c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

struct GradientScene : ::testing::Test {
    engine::testing::Harness game;
    Label* label = nullptr;
    GradationController* gradient = nullptr;

    void Boot(GradationColor top, GradationColor bottom)
    {
        game.Boot([&](Scene& s) {
            SceneObject* o = s.CreateObject("Title");
            o->Transform().TopLeft(100, 100, 1200, 200);
            label = o->AddComponent<Label>();
            label->fontSize = 96;
            label->color = Color::Hex(0x3B3340);
            label->SetText("홈<color=#00ff00>ス</color>テイ");
            gradient = o->AddComponent<GradationController>();
            gradient->colorTop = top;
            gradient->colorBottom = bottom;
        });
    }
    // Every vertex against the colour its corner should have.
    void ExpectCorners(Color top, Color bottom)
    {
        const std::vector<Vertex>& q = label->GlyphQuads();
        // Four displayed characters with six vertices each; the colour tag itself gets no quads.
        ASSERT_EQ(q.size(), 4u * 6);
        for (size_t i = 0; i < q.size(); ++i) {
            size_t m = i % 6;
            // The six vertices form two triangles: 0, 1 and 5 lie on the top edge of the glyph, 2,
            // 3 and 4 on the bottom edge.
            Color want = (m == 0 || m == 1 || m == 5) ? top : bottom;
            EXPECT_EQ(Rgba(q[i].color), Rgba(want)) << "vertex " << i << " (corner " << m << ")";
        }
    }
};

} // namespace

TEST_F(GradientScene, TopCornersTakeTopColourAndBottomCornersBottomColour)
{
    // Gold to evening orange, with a see-through bottom to show alpha is written too.
    Boot({1.0f, 0.84f, 0.29f, 1.0f}, {0.96f, 0.70f, 0.42f, 0.5f});
    ExpectCorners(Color::FromFloat(1.0f, 0.84f, 0.29f, 1.0f), Color::FromFloat(0.96f, 0.70f, 0.42f, 0.5f));
}

TEST_F(GradientScene, DefaultColoursDrawTheLabelWhite)
{
    Boot({}, {});
    // The label is dark ink with one green character, so white everywhere shows that the gradient
    // replaces the colours; multiplying by white would have left them as they were.
    ExpectCorners(Color::White(), Color::White());
}

TEST_F(GradientScene, DisabledControllerLeavesTheLabelsColours)
{
    Boot({1, 0, 0, 1}, {0, 0, 1, 1});
    gradient->SetEnabled(false);
    // No frame runs after SetEnabled, so the very next read of the quads must already be without
    // the gradient.
    const std::vector<Vertex>& q = label->GlyphQuads();
    EXPECT_EQ(Rgba(q[0].color), Rgba(label->color));
    // Vertex 6 is the first one of the second glyph, ス, which the tag colours green.
    EXPECT_EQ(Rgba(q[6].color), Rgba(Color::Hex(0x00ff00))) << "the tag's colour is back";
}

TEST_F(GradientScene, ColourChangedAtRunTimeShowsNextFrame)
{
    Boot({1, 1, 1, 1}, {1, 1, 1, 1});
    ExpectCorners(Color::White(), Color::White());
    // A plain field write with no setter to announce it, so the change has to be picked up by the
    // frame that follows.
    gradient->colorBottom = {0, 0, 0, 1};
    game.RunFrames(1);
    ExpectCorners(Color::White(), Color::Black());
}

TEST(Gradation, RecoloursAnyListByCornerAndKeepsTheRest)
{
    GradationController g;
    g.colorTop = {1, 0, 0, 1};
    g.colorBottom = {0, 0, 1, 1};
    // Eight vertices: one whole quad and the start of another; positions and uv stay.
    std::vector<Vertex> v(8);
    for (size_t i = 0; i < v.size(); ++i) v[i] = {{float(i), 2.0f * float(i)}, Color::Clear(), {0.5f, float(i)}};
    g.Gradation(v);
    // Vertices 6 and 7 are corners 0 and 1 of the unfinished second quad, so they take the top
    // colour.
    const bool top[] = {true, true, false, false, false, true, true, true};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(Rgba(v[i].color), Rgba(top[i] ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255})) << i;
        EXPECT_EQ(v[i].position, (Vec2{float(i), 2.0f * float(i)})) << i;
        EXPECT_EQ(v[i].uv, (Vec2{0.5f, float(i)})) << i;
    }
}
