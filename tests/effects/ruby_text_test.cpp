/*
 * Tests the bracket markup for readings in two stages. First cut_ruby alone turns source text into
 * cleaned text and a list of ranges with readings, driven by a table of cases. Then RubyScene puts
 * a ruby_text beside a real Label and measures glyph quads to see where readings land, when they
 * show and when their objects go. Character positions link the two: a range counts characters of
 * the cleaned text, and the tests use the same kind of count to find a base's quads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/effects_scene.h"
#include "effects/ruby_text.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// One expected annotation: num1 and num2 are the first and last character of the base, both
// inclusive, and txt is the reading above them.
struct Ann {
    int num1, num2;
    std::string txt;
};

struct RubyCase {
    const char* name;
    std::string source;
    std::string cleaned;
    std::vector<Ann> annotations;
};

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Expected result for n one-character bases in a row: the i-th covers just character i, so num1
// equals num2.
std::vector<Ann> Singles(int n)
{
    std::vector<Ann> out;
    for (int i = 0; i < n; ++i) out.push_back({i, i, "じ"});
    return out;
}

// Has to stand above kCases, which uses it: globals in one source file are initialised in the
// order they are written.
const std::string kLong = Repeat("가", 250);

// Positions count characters, not bytes. In 今日は天気です the base 天気 is characters 3 and 4, after 今, 日
// and は, although each of these takes three bytes in UTF-8. An empty base has no last character,
// so its num2 is one less than num1: x[:よみ]y gives 1 and 0. Markup that is not complete stays in
// the text as written and records nothing.
const RubyCase kCases[] = {
    {"Plain", "こんにちは、세계", "こんにちは、세계", {}},
    {"Empty", "", "", {}},
    {"One", "[本:ほん]", "本", {{0, 0, "ほん"}}},
    {"InSentence", "今日は[天気:てんき]です", "今日は天気です", {{3, 4, "てんき"}}},
    // Indices count into the text as cleaned so far.
    {"Several", "[日本:にほん]の[畳:たたみ]と[布団:ふとん]", "日本の畳と布団",
     {{0, 1, "にほん"}, {3, 3, "たたみ"}, {5, 6, "ふとん"}}},
    {"Adjacent", "[今日:きょう][天気:てんき]", "今日天気", {{0, 1, "きょう"}, {2, 3, "てんき"}}},
    {"MoreThanTen", Repeat("[字:じ]", 13), Repeat("字", 13), Singles(13)},
    {"PastTwoHundredChars", kLong + "[本:ほん]", kLong + "本", {{250, 250, "ほん"}}},
    // A colon before the markup is text: the colon is looked for after the bracket.
    {"StrayColonFirst", "시간: [今:いま]", "시간: 今", {{4, 4, "いま"}}},
    {"StrayBracketFirst", "]x[本:ほん]", "]x本", {{2, 2, "ほん"}}},
    {"ColonAndBracketFirst", "a:b]c[本:ほん]", "a:b]c本", {{5, 5, "ほん"}}},
    {"Unclosed", "[本:ほん です", "[本:ほん です", {}},
    {"NoColon", "[本] です", "[本] です", {}},
    {"ClosedBeforeColon", "[本]:ほん", "[本]:ほん", {}},
    {"SecondUnclosed", "[本:ほん]と[机:つくえ", "本と[机:つくえ", {{0, 0, "ほん"}}},
    {"EmptyReading", "[本:]です", "本です", {{0, 0, ""}}},
    {"EmptyBase", "x[:よみ]y", "xy", {{1, 0, "よみ"}}},
    {"KoreanAndKanji", "저는 [日本語:にほんご]를 공부해요", "저는 日本語를 공부해요", {{3, 5, "にほんご"}}},
};

class RubyMarkup : public ::testing::TestWithParam<RubyCase> {};

TEST_P(RubyMarkup, StripsMarkupAndRecordsReadings)
{
    const RubyCase& c = GetParam();
    // Built on the stack with no scene or label, so cut_ruby has to work on the string alone.
    ruby_text ruby;
    EXPECT_EQ(ruby.cut_ruby(c.source), c.cleaned);
    ASSERT_EQ(ruby.ruby_alot, int(c.annotations.size()));
    // ruby_alot is the number of annotations in use; the two lists may be longer than that, which
    // is why they are checked with GE. As ASSERTs these also stop the loop below from reading past
    // their ends.
    ASSERT_GE(ruby.ruby_d.size(), c.annotations.size());
    ASSERT_GE(ruby.ruby_txt.size(), c.annotations.size());
    for (size_t i = 0; i < c.annotations.size(); ++i) {
        EXPECT_EQ(ruby.ruby_d[i].num1, c.annotations[i].num1) << "annotation " << i;
        EXPECT_EQ(ruby.ruby_d[i].num2, c.annotations[i].num2) << "annotation " << i;
        EXPECT_EQ(ruby.ruby_d[i].txt, c.annotations[i].txt) << "annotation " << i;
    }
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RubyMarkup, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A label with ruby on a 64 px pitch, as the story panel sets it.
struct RubyScene : ::testing::Test {
    engine::testing::Harness game;
    SceneObject* object = nullptr;
    Label* label = nullptr;
    ruby_text* ruby = nullptr;

    void Boot(const std::string& text, Rect rect = {100, 200, 1600, 300})
    {
        game.Boot([&](Scene& s) {
            BuildEffectsScene(s);
            object = s.CreateObject("Line");
            object->Transform().TopLeft(rect.x, rect.y, rect.w, rect.h);
            label = object->AddComponent<Label>();
            label->fontSize = 44;
            label->lineSpacing = 64;
            label->color = Color::Hex(0x3B3340);
            // Set before ruby_text is added, so the component finds the markup in the label when
            // it starts. Tests that call SetText later pass text that is already cleaned.
            label->SetText(text);
            ruby = object->AddComponent<ruby_text>();
        });
    }
    // Label of the i-th reading, or null if its object is gone or has no label; i must be within
    // ruby_txt.
    Label* Reading(int i) const
    {
        SceneObject* o = ruby->ruby_txt[size_t(i)];
        return o ? o->GetComponent<Label>() : nullptr;
    }
    // A reading that is waiting for its base keeps its object and is hidden through the group's
    // alpha, so alpha is tested and not existence. The object at i must not be null.
    bool Shown(int i) const
    {
        auto* g = ruby->ruby_txt[size_t(i)]->GetComponent<CanvasGroup>();
        return g && g->alpha > 0;
    }
};

// Box around the quads of characters first to last, both inclusive, from the top left vertex 0 and
// the bottom right vertex 2 of each. The loop also ends where the quads run out. If no quad is
// visited, the start values remain and the width and height come out negative.
Rect InkOf(const std::vector<Vertex>& q, size_t first, size_t last)
{
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (size_t k = first; k <= last && 6 * k + 5 < q.size(); ++k) {
        l = std::min(l, q[6 * k].position.x);
        t = std::min(t, q[6 * k].position.y);
        r = std::max(r, q[6 * k + 2].position.x);
        b = std::max(b, q[6 * k + 2].position.y);
    }
    return {l, t, r - l, b - t};
}

// Covers the whole label. For an empty text the subtraction wraps to the largest size_t, and the
// check against the quad count then ends the loop at once.
Rect InkOf(Label& l) { return InkOf(l.GlyphQuads(), 0, l.DisplayedCodepoints().size() - 1); }

} // namespace

TEST_F(RubyScene, ReadingSitsCentredAboveItsKanjiWithoutTouchingTheLineAbove)
{
    Boot("오늘은 날씨가 좋네요.\n오늘은 [畳:たたみ] 방에서 [日本語:にほんご]를 배워요.");
    EXPECT_EQ(label->Text(), "오늘은 날씨가 좋네요.\n오늘은 畳 방에서 日本語를 배워요.");
    ASSERT_EQ(ruby->ruby_alot, 2);
    ASSERT_NE(Reading(0), nullptr);
    EXPECT_EQ(Reading(0)->Text(), "たたみ");
    EXPECT_EQ(Reading(1)->Text(), "にほんご");
    EXPECT_EQ(Reading(0)->color, label->color) << "readings take the base text's colour";

    const std::vector<Vertex>& q = label->GlyphQuads();
    // Spaces and the line break take a position too. The first line is characters 0 to 11 and the
    // break is 12, so the second line starts at 13, which puts 畳 at 17 and 日本語 at 23 to 25.
    Rect lineAbove = InkOf(q, 0, 11);
    struct Span { int reading; size_t first, last; };
    for (Span s : {Span{0, 17, 17}, Span{1, 23, 25}}) {
        Rect base = InkOf(q, s.first, s.last);
        Rect reading = InkOf(*Reading(s.reading));
        EXPECT_TRUE(Shown(s.reading));
        // Ink is not symmetric (a dakuten, a narrow 日): centred within a couple of pixels.
        EXPECT_NEAR(reading.x + reading.w / 2, base.x + base.w / 2, 2.5f) << "reading " << s.reading;
        // y grows downwards, so the reading's bottom edge must have the smaller value to be clear
        // of the kanji.
        EXPECT_LE(reading.Bottom(), base.y) << "reading " << s.reading << " overlaps its kanji";
        EXPECT_GE(reading.y, lineAbove.Bottom()) << "reading " << s.reading << " overlaps the line above";
        // Keeps the gap under 12 units; without this, a reading anywhere between the two lines
        // would pass.
        EXPECT_LT(base.y - reading.Bottom(), 12.0f) << "reading " << s.reading << " floats away";
    }
}

TEST_F(RubyScene, ReadingsFollowWhenTheLabelMoves)
{
    Boot("[本:ほん]");
    float before = InkOf(*Reading(0)).x;
    object->Transform().anchoredPosition += Vec2{300, 0};
    // The move changes just the label's transform, so the reading is measured after a frame has
    // run.
    game.RunFrames(1);
    EXPECT_NEAR(InkOf(*Reading(0)).x, before + 300, 0.5f);
}

TEST_F(RubyScene, ColourTagsDoNotShiftTheReading)
{
    Boot("<color=#D9587A>今日は</color>[天気:てんき]です");
    EXPECT_EQ(label->DisplayedText(), "今日は天気です");
    const std::vector<Vertex>& q = label->GlyphQuads();
    // The tags are not displayed and have no quads, so 天気 is still characters 3 and 4. An index
    // counted with the tag text included would put the reading far to the right.
    Rect base = InkOf(q, 3, 4);
    Rect reading = InkOf(*Reading(0));
    EXPECT_NEAR(reading.x + reading.w / 2, base.x + base.w / 2, 1.5f);
}

TEST_F(RubyScene, ReadingWaitsUntilItsBaseIsTyped)
{
    Boot("今日は[天気:てんき]です");
    ASSERT_TRUE(Shown(0));
    // A typing task shows the cleaned text a character at a time.
    label->SetText("今日は天");
    game.RunFrames(1);
    EXPECT_FALSE(Shown(0)) << "half of 天気 is not a place for てんき";
    label->SetText("今日は天気");
    game.RunFrames(1);
    EXPECT_TRUE(Shown(0));
}

TEST_F(RubyScene, ManyReadingsAndLongTextAllGetPlaces)
{
    // Past both old limits: 12 readings, the last ones after character 200 of a wrapped label.
    std::string text = Repeat("가나다라 ", 45);
    for (int i = 0; i < 12; ++i) text += "[字:じ]";
    Boot(text, {100, 100, 1700, 900});
    ASSERT_EQ(ruby->ruby_alot, 12);
    const std::vector<Vertex>& q = label->GlyphQuads();
    for (int i = 0; i < 12; ++i) {
        Rect base = InkOf(q, 225 + size_t(i), 225 + size_t(i));
        Rect reading = InkOf(*Reading(i));
        EXPECT_TRUE(Shown(i)) << i;
        EXPECT_NEAR(reading.x + reading.w / 2, base.x + base.w / 2, 1.5f) << i;
        EXPECT_LE(reading.Bottom(), base.y) << i;
    }
    // The last base is character 236, so positions for at least 237 characters are needed.
    EXPECT_GE(ruby->mojipos.size(), 237u);
}

TEST_F(RubyScene, DisablingRemovesReadingsAndReEnablingFindsNoMarkup)
{
    Boot("[本:ほん]と[机:つくえ]");
    size_t withReadings = game.GetScene().ObjectCount();
    ruby->SetEnabled(false);
    // The count drops to zero at once, but the objects are counted after a frame, when their
    // removal has taken effect.
    EXPECT_EQ(ruby->ruby_alot, 0);
    game.RunFrames(1);
    // One scene object for each of the two readings.
    EXPECT_EQ(game.GetScene().ObjectCount(), withReadings - 2);
    ruby->SetEnabled(true);
    EXPECT_EQ(ruby->ruby_alot, 0) << "the text was cleaned by the first pass";
    EXPECT_EQ(label->Text(), "本と机");
}

TEST_F(RubyScene, SetRubyTextReplacesTheReadings)
{
    Boot("[本:ほん]と[机:つくえ]");
    size_t withTwo = game.GetScene().ObjectCount();
    ruby->SetRubyText("[畳:たたみ]");
    game.RunFrames(1);
    EXPECT_EQ(label->Text(), "畳");
    ASSERT_EQ(ruby->ruby_alot, 1);
    EXPECT_EQ(Reading(0)->Text(), "たたみ");
    // Two readings went and one came, so the total is one lower; a reading left over from the
    // first text would make it higher.
    EXPECT_EQ(game.GetScene().ObjectCount(), withTwo - 1);
}

TEST_F(RubyScene, DestroyingTheLabelLeavesNoReadingsBehind)
{
    Boot("[本:ほん]");
    size_t before = game.GetScene().ObjectCount();
    game.GetScene().Destroy(object);
    game.RunFrames(2);
    // Two objects go: the label's own and that of its single reading.
    EXPECT_EQ(game.GetScene().ObjectCount(), before - 2);
}

TEST(RubyText, TextWithoutMarkupMakesNoReadings)
{
    // Each text gets a new harness, so nothing from the empty text can carry over to the plain
    // sentence.
    for (const char* text : {"", "そのままの文です"}) {
        engine::testing::Harness game;
        ruby_text* ruby = nullptr;
        game.Boot([&](Scene& s) {
            BuildEffectsScene(s);
            SceneObject* o = s.CreateObject("Line");
            o->AddComponent<Label>()->SetText(text);
            ruby = o->AddComponent<ruby_text>();
        });
        EXPECT_EQ(ruby->ruby_alot, 0) << text;
        EXPECT_EQ(game.GetScene().Find("Line")->ChildCount(), 0u) << text;
    }
}

TEST(RubyText, WithoutALabelLogsOnceAndDoesNothing)
{
    engine::testing::Harness game;
    game.Boot([&](Scene& s) { s.CreateObject("Bare")->AddComponent<ruby_text>(); });
    game.RunFrames(2);
    EXPECT_TRUE(game.Logs().Contains("ruby_text on \"Bare\" has no Label"));
}
