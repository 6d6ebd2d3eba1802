// Ruby in story lines: [base:reading] is typed as its base with the reading over it once the
// base is shown, [passage] stays a yellow passage, the pitch of the panel's lines does not change,
// and the linter names each malformed markup.
#include "tests/story/story_fixture.h"

#include "effects/effects_scene.h"
#include "effects/ruby_text.h"
#include "engine/ui/canvas_group.h"
#include "story/story_ruby.h"
#include "story/story_script.h"

namespace {

// The thirteen column names fill the first row of every script here, so the first story line sits
// at index 1 of the file's rows, the one Play presents.
const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

// One split to check: the input, the text left once ruby markup is gone, and the readings in
// order. num1 and num2 are the first and last base character in that text, counted from 0 in
// codepoints with both ends included.
struct SplitCase {
    const char* line;
    const char* text;
    std::vector<ruby_data> readings;
};

// GoogleTest finds this overload through the parameter's namespace, so a failing case is listed by
// its script line instead of a dump of its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }

class StoryRubySplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StoryRubySplit, KeepsBasesAndPassagesAndCountsCodepoints)
{
    const SplitCase& c = GetParam();
    StoryRuby r = SplitStoryRuby(c.line);
    EXPECT_EQ(r.text, c.text);
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected count.
    ASSERT_EQ(r.readings.size(), c.readings.size());
    for (size_t i = 0; i < c.readings.size(); ++i) {
        EXPECT_EQ(r.readings[i].num1, c.readings[i].num1) << i;
        EXPECT_EQ(r.readings[i].num2, c.readings[i].num2) << i;
        EXPECT_EQ(r.readings[i].txt, c.readings[i].txt) << i;
    }
}

// Positions count what stays in the text, passage brackets included. In "[ようこそ]！日本語" the brackets
// and their word take 0 to 5 and ！ takes 6, so 日本語 is 7 to 9.
INSTANTIATE_TEST_SUITE_P(Story, StoryRubySplit, ::testing::Values(
    SplitCase{"[本:ほん]", "本", {{0, 0, "ほん"}}},
    SplitCase{"「[こんにちは]！」", "「[こんにちは]！」", {}},   // no colon: a passage
    SplitCase{"「この[子:こ]は [優:やさ]しい」|이 아이", "「この子は 優しい」|이 아이", {{3, 3, "こ"}, {6, 6, "やさ"}}},
    SplitCase{"[ようこそ]！[日本語:にほんご]", "[ようこそ]！日本語", {{7, 9, "にほんご"}}},
    SplitCase{"a|[畳:たたみ]", "a|畳", {{2, 2, "たたみ"}}},   // the bar is one character, as its line break
    SplitCase{"[[優:やさ]しい]", "[優しい]", {{1, 1, "やさ"}}},    // a passage holding a ruby
    SplitCase{"[本:]と[:ほん]", "本と", {}},                   // malformed: no reading to place
    SplitCase{"[a|b:c]", "[a|b:c]", {}}));                      // a bracket never spans a bar

struct FaultCase {
    const char* serifu;
    // Expected messages in the order they are found; an empty list means the line is well formed.
    std::vector<std::string> faults;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.serifu; }

class StoryRubyShape : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StoryRubyShape, NamesEachFault)
{
    EXPECT_EQ(StoryRubyFaults(GetParam().serifu), GetParam().faults);
}

// Character positions in the messages count from 1 and include the markup: in "本:ほん]" the stray
// bracket is the fifth character. In "[a[b]]" the inner "[" is reported and then closed by the "]"
// at 5, which leaves the one at 6 without a partner.
INSTANTIATE_TEST_SUITE_P(Story, StoryRubyShape, ::testing::Values(
    FaultCase{"「この[子:こ]は [ようこそ]」|[畳:たたみ]と[日本:ニッポン]ー[今日:きょう]", {}},
    FaultCase{"[本:]", {"ruby \"[本:]\" has no reading after \":\""}},
    FaultCase{"[:ほん]", {"ruby \"[:ほん]\" has no base before \":\""}},
    FaultCase{"[本:hon]", {"ruby \"[本:hon]\": the reading holds \"h\"; a reading is kana only"}},
    FaultCase{"[本:본]", {"ruby \"[本:본]\": the reading holds \"본\"; a reading is kana only"}},
    FaultCase{"[예: 가]", {"ruby \"[예: 가]\": the reading holds \" \"; a reading is kana only"}},
    FaultCase{"[本:ほん", {"\"[本:ほん\": \"[\" is never closed"}},
    FaultCase{"本:ほん]", {"\"]\" at character 5 closes no \"[\""}},
    FaultCase{"[[優:やさ]しい]と[a [本:ほん] b]", {}},   // a ruby inside a passage
    FaultCase{"[a[b]]", {"\"[a[\": \"[\" inside a bracket (brackets do not nest)",
                         "\"]\" at character 6 closes no \"[\""}},
    FaultCase{"[본|:ほん]", {"\"[본|\": bracket not closed before the line break \"|\"",
                             "\"]\" at character 7 closes no \"[\""}}));

TEST(StoryRubyLint, FaultsAreReportedWithTheirLineAndField)
{
    StageLists lists;
    const std::string text = kHeader + ",,,ok [子:こ],,,,,,,,,\n" + ",,,[本:hon],,,,,,,,,\n";
    EXPECT_EQ(StoryScript::CheckScript("s.txt", text, lists),
              std::vector<std::string>{"s.txt:3: field 3 ruby \"[本:hon]\": the reading holds \"h\"; a reading is kana only"});
}

// The story scene with the reading template.
class StoryRubyTest : public StoryTest {
protected:
    void BootWithRuby()
    {
        game.Boot([](engine::Scene& s) {
            BuildEffectsScene(s);
            BuildStoryScene(s);
            BuildStoryCurtain(s);
        });
        gm = GameManager::ins;
        ASSERT_NE(gm, nullptr);
        // ReadingShown needs the reading active in the hierarchy, so the normal panel is switched
        // on before a script plays.
        gm->textPanelObj[0]->SetActive(true);
    }
    ruby_text* Ruby(int panel = 0) { return gm->scriptText[panel]->Object().GetComponent<ruby_text>(); }
    engine::Label* Reading(int i, int panel = 0)
    {
        // An empty slot gives null, but the index itself is not checked; i has to lie within
        // ruby_txt.
        engine::SceneObject* o = Ruby(panel)->ruby_txt[size_t(i)];
        return o ? o->GetComponent<engine::Label>() : nullptr;
    }
    // As the frame's draw sees it: the draw rebuilds the line's mesh, which places the readings.
    bool ReadingShown(int i, int panel = 0)
    {
        gm->scriptText[panel]->GlyphQuads();
        engine::SceneObject* o = Ruby(panel)->ruby_txt[size_t(i)];
        auto* g = o ? o->GetComponent<engine::CanvasGroup>() : nullptr;
        // An existing label is not enough: a reading is created with its line and stays hidden
        // until its base is typed, so activity and opacity are both checked.
        return o && o->ActiveInHierarchy() && g && g->alpha > 0;
    }
    // Ink rectangle of displayed characters first..last of a label.
    static engine::Rect Ink(engine::Label& l, size_t first, size_t last)
    {
        // Each character owns six vertices, of which number 0 is the top left corner and number 2
        // the bottom right. The loop stops at the end of the mesh; if no character was in range,
        // the result has a negative size.
        const std::vector<engine::Vertex>& q = l.GlyphQuads();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t k = first; k <= last && 6 * k + 2 < q.size(); ++k) {
            x0 = std::min(x0, q[6 * k].position.x);
            y0 = std::min(y0, q[6 * k].position.y);
            x1 = std::max(x1, q[6 * k + 2].position.x);
            y1 = std::max(y1, q[6 * k + 2].position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(StoryRubyTest, ReadingAppearsOverItsBaseOnceTheBaseIsTyped)
{
    Script("t", kHeader + Line("talk", "「この[子:こ]は [やさしい]ね」") + "\n");
    BootWithRuby();
    Play("t");
    // Only 子 counts; the passage [やさしい] has no colon and so adds no reading.
    ASSERT_EQ(Ruby()->ruby_alot, 1);
    ASSERT_NE(Reading(0), nullptr);
    EXPECT_EQ(Reading(0)->Text(), "こ");
    // 「 こ の are typed in the first three frames; 子 is the fourth character.
    game.RunFrames(2);
    // Play has already typed the first character, so two more frames make three.
    EXPECT_EQ(Shown(), "「この");
    EXPECT_FALSE(ReadingShown(0)) << "the reading waits for 子";
    game.RunFrames(1);
    EXPECT_EQ(Shown(), "「この子");
    EXPECT_TRUE(ReadingShown(0));
    game.RunSeconds(1);
    EXPECT_EQ(Shown(), "「この子は [やさしい]ね」\n") << "the markup is gone, the passage keeps its brackets";
    // Tagged gives the label's raw text with its colour tags, while Shown gives only what the
    // player reads.
    EXPECT_NE(Tagged().find("[<color=yellow>やさしい</color>]"), std::string::npos) << Tagged();
    EXPECT_EQ(Tagged().find(':'), std::string::npos) << Tagged();

    engine::Label& line = *gm->scriptText[0];
    engine::Rect base = Ink(line, 3, 3);
    engine::Rect reading = Ink(*Reading(0), 0, 0);
    // Centres are compared, since base and reading differ in width; the slack allows for uneven
    // ink within the glyphs.
    EXPECT_NEAR(reading.x + reading.w / 2, base.x + base.w / 2, 2.5f);
    // y grows downwards, so the reading's bottom edge must not pass the top edge of its base.
    EXPECT_LE(reading.y + reading.h, base.y) << "the reading sits above 子";
}

TEST_F(StoryRubyTest, NextLineTakesTheReadingsAway)
{
    Script("t", kHeader + Line("talk", "[子:こ]") + "\n" + Line("talk", "[ようこそ]") + "\n");
    BootWithRuby();
    Play("t");
    game.RunSeconds(0.5);
    // Without a reading on screen first, the checks after the touch would pass without proving
    // anything.
    ASSERT_TRUE(ReadingShown(0));
    Touch();
    game.RunSeconds(0.5);
    EXPECT_EQ(Ruby()->ruby_alot, 0);
    EXPECT_EQ(gm->scriptText[0]->Object().ChildCount(), 0u) << "no reading label left over the new line";
}

TEST_F(StoryRubyTest, ReadingsSurviveASwitchOfPanel)
{
    // Both panels get the line; the one shown later still has its reading.
    Script("t", kHeader + Line("talk", "[畳:たたみ]") + "\n");
    BootWithRuby();
    Play("t");
    game.RunSeconds(0.5);
    // A move to "0" brings up the alternative panel, index 1, and the move to "3" below returns to
    // the normal one, index 0.
    gm->MoveHiyori_Suppoter("0", "");
    game.RunFrames(1);
    EXPECT_TRUE(ReadingShown(0, 1)) << "the alternative panel shows たたみ";
    gm->MoveHiyori_Suppoter("3", "");
    game.RunFrames(1);
    EXPECT_TRUE(ReadingShown(0, 0)) << "and so does the normal one when it comes back";
}

TEST_F(StoryRubyTest, LinesKeepTheirPitchWithOrWithoutRuby)
{
    // Both lines break at the same place and differ on screen only in their first character, 子
    // against こ.
    Script("t", kHeader + Line("talk", "[子:こ]ども|つぎ") + "\n" + Line("talk", "こども|つぎ") + "\n");
    BootWithRuby();
    Play("t");
    game.RunSeconds(0.5);
    engine::Label& line = *gm->scriptText[0];
    // The line feed takes index 3, so 1 to 2 is ども and 4 to 5 is つぎ. Character 0 is left out
    // because 子 and こ have different ink. The rectangles are copies, taken before the touch
    // because the same label then shows the next line.
    engine::Rect withRuby1 = Ink(line, 1, 2), withRuby2 = Ink(line, 4, 5);
    Touch();
    game.RunSeconds(0.5);
    // The indices below hold only if exactly this text is shown, so anything else ends the test
    // here.
    ASSERT_EQ(Shown(), "こども\nつぎ\n");
    engine::Rect plain1 = Ink(line, 1, 2), plain2 = Ink(line, 4, 5);
    EXPECT_FLOAT_EQ(withRuby1.y, plain1.y) << "the first line does not move down for its reading";
    EXPECT_FLOAT_EQ(withRuby2.y, plain2.y) << "nor does the next";
}

} // namespace
