// Story text's yellow passages are drawn in the golden yellow that reads on the paper panel;
// every other glyph keeps its colour.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "story/passage_tint.h"

namespace {

TEST(PassageTint, DrawsTaggedYellowInGoldAndLeavesTheRest)
{
    engine::testing::Harness game;
    engine::Label* label = nullptr;
    game.Boot([&](engine::Scene& s) {
        engine::SceneObject* o = s.CreateObject("Line");
        o->Transform().TopLeft(100, 100, 1200, 200);
        label = o->AddComponent<engine::Label>();
        label->color = engine::Color::Hex(0x3B3340);
        o->AddComponent<PassageTint>();
    });
    // "[" ink, "本" yellow at half opacity, "]" ink, "<color=red>" stays red.
    label->SetText("[<color=#ffff0080>本</color>]<color=red>x</color>");
    const std::vector<engine::Vertex>& quads = label->GlyphQuads();
    ASSERT_EQ(quads.size(), 4u * 6u);
    const engine::Color ink = engine::Color::Hex(0x3B3340);
    const engine::Color gold = engine::Color::Hex(0xB98500, 128);
    for (size_t v = 0; v < 6; ++v) {
        EXPECT_EQ(quads[v].color, ink) << "bracket, vertex " << v;
        EXPECT_EQ(quads[6 + v].color, gold) << "passage, vertex " << v;
        EXPECT_EQ(quads[12 + v].color, ink) << "bracket, vertex " << v;
        EXPECT_NE(quads[18 + v].color, gold) << "other tags keep their colour";
    }
}

} // namespace
