// Screens to look at: ruby over kanji in a story panel, a gradient title, a firework mid-burst.
// They also check a few pixels, so a blank or misplaced effect fails without anyone looking.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "effects/effects_scene.h"
#include "effects/gradation_controller.h"
#include "effects/ruby_text.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/app/app.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// Returns the full path for a screenshot and makes sure its directory exists first, so the first
// run in a new build tree has somewhere to write. create_directories does nothing when the
// directory is already there.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(HOMESTAY_BINARY_DIR "/shots");
    return std::string(HOMESTAY_BINARY_DIR "/shots/") + name;
}

Label* AddText(SceneObject* parent, const char* name, Rect r, int size, std::string text)
{
    SceneObject* o = parent->AddChild(name);
    o->Transform().TopLeft(r.x, r.y, r.w, r.h);
    Label* l = o->AddComponent<Label>();
    l->fontSize = size;
    l->raycastTarget = false;
    l->SetText(std::move(text));
    return l;
}

} // namespace

TEST(EffectsScreenshot, RubyStoryPanelAndGradientTitle)
{
    engine::testing::Harness game;
    Label* story = nullptr;
    game.Boot([&](Scene& s) {
        BuildEffectsScene(s);
        SceneObject* root = s.CreateObject("Screen");
        root->Transform().Stretch();
        root->AddComponent<Image>()->color = Color::Hex(0x9ED8F0);

        Label* title = AddText(root, "Title", {160, 120, 1600, 200}, 120, "ホームステイ 홈스테이");
        title->bold = true;
        title->alignment = TextAnchor::MiddleCenter;
        title->shadowColor = Color::Hex(0xD9587A, 160);
        title->shadowOffset = {4, 6};
        auto* g = title->Object().AddComponent<GradationController>();
        g->colorTop = {1.0f, 0.97f, 0.93f, 1.0f};   // paper
        g->colorBottom = {0.96f, 0.65f, 0.73f, 1.0f};   // sakura

        SceneObject* panel = root->AddChild("TextPanel");
        panel->Transform().TopLeft(80, 640, 1760, 340);
        panel->AddComponent<Image>()->color = Color::Hex(0xFFF8EE, 235);
        story = AddText(panel, "Text", {60, 50, 1640, 260}, 44,
                        "오늘은 [畳:たたみ] 방에서 [日本語:にほんご]를 공부해요.\n"
                        "[今日:きょう]は[天気:てんき]がいいですね。[散歩:さんぽ]に[行:い]きましょう！\n"
                        "[布団:ふとん]は[押入:おしい]れの[中:なか]にあります。");
        story->color = Color::Hex(0x3B3340);
        // At font size 44 a pitch of 64 leaves 20 units between rows, which is the room the
        // readings have.
        story->lineSpacing = 64;
        // Added after AddText has set the text, so the markup is already in the label when the
        // component starts.
        story->Object().AddComponent<ruby_text>();
    });
    game.RunFrames(2);
    ASSERT_TRUE(game.Screenshot(Shot("effects_ruby_gradient.png")));
    // Two line breaks make three lines; a fourth would mean a row no longer fits the 1640 wide
    // label and wrapped.
    EXPECT_EQ(story->LineCount(), 3u);

    // The reading over 畳 is drawn: ink-coloured pixels in the band above it.
    Renderer& r = game.GetApp().GetRenderer();
    auto* ruby = story->Object().GetComponent<ruby_text>();
    // ruby_txt[0] belongs to 畳, the first annotation in the text, and may be read once this has
    // shown that there is one.
    ASSERT_GE(ruby->ruby_alot, 1);
    Label* reading = ruby->ruby_txt[0]->GetComponent<Label>();
    const auto& q = reading->GlyphQuads();
    bool inked = false;
    // A glyph has six vertices, with 0 at its top left and 2 at its bottom right. The boxes are
    // scanned pixel by pixel until one dark pixel ends all three loops. The ink's red is 0x3B,
    // which is 59, while the panel blended over the sky has about 247, so 150 separates them
    // clearly.
    for (size_t k = 0; k < q.size() / 6 && !inked; ++k)
        for (float y = q[6 * k].position.y; y < q[6 * k + 2].position.y && !inked; ++y)
            for (float x = q[6 * k].position.x; x < q[6 * k + 2].position.x && !inked; ++x)
                inked = r.PixelAt(int(x), int(y)).r < 150;
    EXPECT_TRUE(inked) << "the reading たたみ is not drawn";
}
