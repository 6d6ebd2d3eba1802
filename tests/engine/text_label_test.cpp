/*
 * Checks a Label from its text to the vertices it draws, using real fonts. Tests look at two
 * stages: GlyphQuads() holds six vertices per displayed codepoint in text order, while Drawn()
 * gives the final list, after the shadow and group alpha are applied and empty quads dropped.
 * TopTint edits the mesh in between, and its call count shows when the label rebuilt it. No frame
 * is run: the label is asked directly, so a change must show at the next call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// The scene owns the object and the label; the two pointers are plain shortcuts and must not be
// used once the scene has let go of them.
struct LabelFixture : ::testing::Test {
    Scene scene;
    SceneObject* object = nullptr;
    Label* label = nullptr;

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so without fonts no test
        // runs into the null label.
        ASSERT_TRUE(Fonts::Ready()) << Fonts::Problem();
        object = scene.CreateObject("Text");
        object->Transform().TopLeft(100, 100, 1720, 200);
        label = object->AddComponent<Label>();
        label->color = Color::Hex(0x3b3340);
    }
    // A fresh list per call, so vertices never pile up between draws. The label itself keeps its
    // mesh, which the rebuild test depends on.
    DrawList Drawn(float alpha = 1.0f)
    {
        DrawList list;
        label->Draw(list, DrawContext{alpha});
        return list;
    }
};

// Vertices 0 and 2 are opposite corners of a quad, so equal positions mean it covers nothing.
bool ZeroSize(const Vertex* q) { return q[0].position == q[2].position; }

// Paints the top edge of every glyph: vertices 0, 1 and 5 of each quad.
struct TopTint : Component, MeshModifier {
    Color tint = Color::Hex(0x00ff00);
    // Goes up once per mesh build, not per draw.
    int calls = 0;
    void ModifyMesh(std::vector<Vertex>& quads) override
    {
        ++calls;
        for (size_t i = 0; i < quads.size(); ++i)
            if (i % 6 == 0 || i % 6 == 1 || i % 6 == 5) quads[i].color = tint;
    }
};

} // namespace

TEST_F(LabelFixture, GivesOneQuadPerDisplayedCodepoint)
{
    label->SetText("가 a\nこ<color=red>漢</color>");
    EXPECT_EQ(label->DisplayedText(), "가 a\nこ漢");
    const std::vector<Vertex>& q = label->GlyphQuads();
    // Six codepoints: 가, space, a, line feed, こ and 漢. The tags give no quads, but the space and
    // the line feed keep theirs, so quad k always belongs to codepoint k.
    ASSERT_EQ(q.size(), 6u * 6);
    const bool zero[] = {false, true, false, true, false, false};   // the space and the line feed
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(ZeroSize(&q[6 * k]), zero[k]) << "codepoint " << k;
    EXPECT_EQ(q[0].color, label->color);
    EXPECT_EQ(q[6 * 5].color, Color::Hex(0xff0000));
    // A margin of 40 px is less than the 64 px line pitch and more than the height differences
    // between glyphs of one line.
    EXPECT_GT(q[6 * 4].position.y, q[0].position.y + 40) << "こ is on the second line";
    // The line feed sits where the first line ends, the space between 가 and a.
    EXPECT_GE(q[6 * 3].position.x, q[6 * 2 + 1].position.x);
    EXPECT_GE(q[6 * 1].position.x, q[1].position.x);
}

TEST_F(LabelFixture, PlainModeShowsTagsAsText)
{
    label->richText = false;
    label->SetText("<color=red>x</color>");
    EXPECT_EQ(label->DisplayedText(), "<color=red>x</color>");
    // With tags shown as text there are 11 + 1 + 8 = 20 codepoints.
    EXPECT_EQ(label->GlyphQuads().size(), 6u * 20);
    EXPECT_EQ(label->Text(), "<color=red>x</color>");
}

TEST_F(LabelFixture, ModifierEditsShowInTheDrawnList)
{
    auto* tint = object->AddComponent<TopTint>();
    label->SetText("가 나");
    DrawList list = Drawn();
    // Two visible glyphs of six vertices. Whole quads are dropped, so i % 6 still names the same
    // corner in the loop below.
    ASSERT_EQ(list.vertices.size(), 12u) << "the space's empty quad is not drawn";
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        bool top = i % 6 == 0 || i % 6 == 1 || i % 6 == 5;
        EXPECT_EQ(list.vertices[i].color, top ? tint->tint : label->color) << "vertex " << i;
    }
    ASSERT_FALSE(list.items.empty());
    EXPECT_NE(list.items[0].texture, nullptr);

    tint->SetEnabled(false);
    EXPECT_EQ(Drawn().vertices[0].color, label->color) << "a disabled modifier is skipped";
}

TEST_F(LabelFixture, ShadowDrawsFirstOffsetAndFadesWithTheGlyph)
{
    label->SetText("<color=#ff000080>한</color>글");
    label->shadowColor = Color{0, 0, 0, 200};
    DrawList list = Drawn(0.5f);
    // Two glyphs × 6 vertices × 2 passes: 0 to 11 are the shadow, 12 to 23 the glyphs. The text
    // has no space, so the indexes match those of the glyph quads.
    ASSERT_EQ(list.vertices.size(), 24u);
    const std::vector<Vertex>& q = label->GlyphQuads();
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(list.vertices[i].position, q[i].position + label->shadowOffset);
        EXPECT_EQ(list.vertices[12 + i].position, q[i].position);
    }
    // Shadow alpha: 200 × glyph alpha (128 or 255) / 255 × group 0.5; glyphs: alpha × 0.5.
    EXPECT_EQ(list.vertices[0].color, (Color{0, 0, 0, 50}));
    // The second glyph has full alpha: 200 × 255 / 255 × 0.5 = 100. The first, at 128, comes to
    // 50.2 and is stored as 50.
    EXPECT_EQ(list.vertices[6].color, (Color{0, 0, 0, 100}));
    EXPECT_EQ(list.vertices[12].color, (Color{255, 0, 0, 64}));
    EXPECT_EQ(list.vertices[18].color, label->color.WithAlpha(0.5f));
}

TEST_F(LabelFixture, TagAlphaMultipliesTheBaseAlpha)
{
    label->color = Color{10, 20, 30, 128};
    label->SetText("<color=#00ff00>x</color>");
    // The tag replaces red, green and blue. Without alpha digits it counts as 255, and 255 × 128 /
    // 255 leaves the base 128.
    EXPECT_EQ(label->GlyphQuads()[0].color, (Color{0, 255, 0, 128}));
}

TEST_F(LabelFixture, RebuildsOnlyWhenAnInputChanged)
{
    auto* counter = object->AddComponent<TopTint>();
    label->SetText("변하지 않는 글");
    Drawn();
    ASSERT_EQ(counter->calls, 1);
    Drawn();
    Drawn(0.5f);   // group alpha is applied after the mesh
    // Setting an equal text must not count as a change.
    label->SetText("변하지 않는 글");
    EXPECT_EQ(counter->calls, 1) << "nothing the mesh depends on changed";

    struct Change { const char* what; std::function<void()> apply; };
    // The changes pile up on one label, so each has to differ from the state the earlier ones
    // left. Most are plain assignments that call nothing on the label; the next draw has to notice
    // them.
    const Change changes[] = {
        {"text", [&] { label->SetText("바뀐 글"); }},
        {"font size", [&] { label->fontSize = 40; }},
        {"bold", [&] { label->bold = true; }},
        {"colour", [&] { label->color = Color::Hex(0xd9587a); }},
        {"alignment", [&] { label->alignment = TextAnchor::MiddleCenter; }},
        {"line spacing", [&] { label->lineSpacing = 80; }},
        {"rich text", [&] { label->richText = false; }},
        {"position", [&] { object->Transform().anchoredPosition.x += 10; }},
        {"size", [&] { object->Transform().sizeDelta.x -= 10; }},
        {"wrap", [&] { label->wrap = false; }},
        {"vertices dirty", [&] { label->SetVerticesDirty(); }},
    };
    for (const Change& c : changes) {
        // The count is never reset, so each change is measured from here: the first draw adds one,
        // the second adds none.
        int before = counter->calls;
        c.apply();
        Drawn();
        EXPECT_EQ(counter->calls, before + 1) << c.what;
        Drawn();
        EXPECT_EQ(counter->calls, before + 1) << c.what << " then nothing";
    }
}

TEST_F(LabelFixture, FollowsModifiersAddedOrRemovedAndItsParentsPlace)
{
    label->SetText("가 나");
    Drawn();
    auto* tint = object->AddComponent<TopTint>();
    EXPECT_EQ(Drawn().vertices[0].color, tint->tint) << "a modifier added after a draw is applied";
    tint->DestroySelf();
    // Releases the destroyed component without running a frame; tint must not be used after this.
    scene.Reap();
    EXPECT_EQ(Drawn().vertices[0].color, label->color) << "a removed modifier is not";

    SceneObject* box = scene.CreateObject("Box");
    box->Transform().TopLeft(0, 0, 1920, 1080);
    object->SetParent(box);
    // Read after the reparenting, so the comparison below measures the box's move alone.
    const float x = Drawn().vertices[0].position.x;
    box->Transform().anchoredPosition.x += 30;
    EXPECT_EQ(Drawn().vertices[0].position.x, x + 30) << "the parent moved";
}

TEST_F(LabelFixture, WrapsToTheRectAndReportsPreferredSize)
{
    object->Transform().SetSize({400, 200});
    label->SetText("오늘은 날씨가 정말 좋네요. 今日はいい天気ですね。 같이 산책하러 갈까요?");
    size_t lines = label->LineCount();
    EXPECT_GE(lines, 3u);
    Vec2 preferred = label->PreferredSize();
    // The preferred width is that of the unwrapped text, so it may exceed the 400 px rect; the
    // height does count the wrapped lines.
    EXPECT_GT(preferred.x, 400);
    EXPECT_EQ(preferred.y, 64.0f * float(lines)) << "44 px Noto Sans CJK has a 64 px pitch";
    for (size_t i = 0; i < label->GlyphQuads().size(); ++i)
        EXPECT_LE(label->GlyphQuads()[i].position.x, object->Transform().WorldRect().Right() + 1) << i;

    label->wrap = false;
    EXPECT_EQ(label->LineCount(), 1u);
    // Turning wrap off leaves the preferred width as it was and brings the height down to a single
    // 64 px line.
    EXPECT_EQ(label->PreferredSize(), (Vec2{preferred.x, 64}));
}

TEST_F(LabelFixture, AlignsTheInkInTheRect)
{
    object->Transform().TopLeft(0, 0, 1000, 300);
    label->alignment = TextAnchor::LowerRight;
    label->SetText("끝");
    const std::vector<Vertex>& q = label->GlyphQuads();
    // Vertex 2 is the bottom right corner, compared with the rect's corner at (1000, 300). The
    // tolerances leave room for the space between the glyph's ink and the edges, more of it below
    // than at the side.
    EXPECT_NEAR(q[2].position.x, 1000, 6);
    EXPECT_NEAR(q[2].position.y, 300, 20);
    EXPECT_GT(q[0].position.y, 200);
}
