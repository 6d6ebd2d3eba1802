// The advance step, typing and the touch gate, segments and brackets, name plates, the
// end-of-script hand-off, loading at the title.
#include "tests/story/story_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

TEST_F(StoryTest, TypesOneCharacterAFrameAndOpensTheGateAFrameAfterTheLast)
{
    Script("t", kHeader + Line("", "가나다") + "\n" + Line("", "라마") + "\n");
    Boot();
    Play("t");
    // The first character appears inside the call that presents the line.
    EXPECT_EQ(Shown(), "가");
    EXPECT_FALSE(gm->isCanTouch);
    game.RunFrames(1);
    EXPECT_EQ(Shown(), "가나");
    game.RunFrames(1);
    EXPECT_EQ(Shown(), "가나다");
    EXPECT_FALSE(gm->isCanTouch) << "the gate opens one frame after the last character";
    game.RunFrames(1);
    EXPECT_EQ(Shown(), "가나다\n");
    EXPECT_TRUE(gm->isCanTouch);
    EXPECT_EQ(Shown(1), Shown(0)) << "both panels' labels receive the same text";
}

TEST_F(StoryTest, TouchesDuringTypingAreDroppedAndOneTouchAfterwardsAdvances)
{
    Script("t", kHeader + Line("", "하나둘셋넷다섯") + "\n" + Line("", "다음") + "\n");
    Boot();
    Play("t");
    Touch();   // frames 1 and 2: typing still runs
    Touch();   // frames 3 and 4
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_EQ(Shown(), "하나둘셋넷");
    game.RunFrames(3);   // last character, then the gate
    ASSERT_TRUE(gm->isCanTouch);
    EXPECT_EQ(Shown(), "하나둘셋넷다섯\n");
    Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    EXPECT_EQ(Shown().substr(0, 3), "다");
}

struct SegmentCase {
    const char* serifu;
    const char* tagged;   // the label's text once typed, tags included
    const char* shown;
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << '"' << c.serifu << '"'; }

class Segments : public StoryTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(Segments, EachSegmentEndsItsLineAndLightsItsBrackets)
{
    const SegmentCase& c = GetParam();
    Script("t", kHeader + Line("", c.serifu) + "\n");
    Boot();
    Play("t");
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 2));
    EXPECT_EQ(Tagged(), c.tagged);
    EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Story, Segments, ::testing::Values(
    SegmentCase{"a|b", "a\nb\n", "a\nb\n"},
    SegmentCase{"a||b", "a\n\nb\n", "a\n\nb\n"},             // two bars: an empty line between
    SegmentCase{"a|", "a\n\n", "a\n\n"},                     // a bar at the end: one more line
    SegmentCase{"", "\n", "\n"},
    SegmentCase{"[x]y", "[<color=yellow>x</color>]y\n", "[x]y\n"},
    // Earlier brackets take the tags again after every segment; the shown text is the same.
    SegmentCase{"[a]|[b]", "[<color=yellow><color=yellow>a</color></color>]\n[<color=yellow>b</color>]\n",
                "[a]\n[b]\n"}));

TEST_F(StoryTest, EmptyTextOpensTheGateAtOnce)
{
    Script("t", kHeader + Line("", "") + "\n");
    Boot();
    Play("t");
    EXPECT_TRUE(gm->isCanTouch);
    EXPECT_EQ(Tagged(), "\n");
}

TEST_F(StoryTest, BracketTurnsYellowOnlyWhenItsSegmentIsTyped)
{
    Script("t", kHeader + Line("", "[もも]だ|x") + "\n");
    Boot();
    Play("t");
    game.RunFrames(2);
    EXPECT_EQ(Tagged(), "[もも") << "no tag while the segment types";
    game.RunFrames(3);   // "]", "だ", then the segment ends and "x" follows in the same frame
    EXPECT_EQ(Tagged(), "[<color=yellow>もも</color>]だ\nx");

    // Glyph colours: the word is yellow, the brackets and the rest keep the label's colour.
    engine::Label* label = gm->scriptText[0];
    const std::vector<engine::Vertex>& quads = label->GlyphQuads();
    auto colourOf = [&](size_t codepoint) { return quads.at(codepoint * 6).color; };
    const engine::Color yellow = engine::Color::Hex(0xffff00);
    EXPECT_EQ(colourOf(1), yellow);
    EXPECT_EQ(colourOf(2), yellow);
    EXPECT_EQ(colourOf(0), label->color);
    EXPECT_EQ(colourOf(3), label->color);
    EXPECT_EQ(colourOf(4), label->color);
}

struct PlateCase {
    const char* code;
    bool shown;
};

void PrintTo(const PlateCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class NamePlates : public StoryTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(NamePlates, FieldZeroShowsOrHidesThePlates)
{
    const PlateCase& c = GetParam();
    Script("t", kHeader + std::string(c.code) + ",히요리,ひより,안녕,,,,,,,,,\n");
    Boot();
    for (engine::SceneObject* plate : gm->charaNameObj) plate->SetActive(!c.shown);
    Play("t");
    for (size_t i = 0; i < gm->charaNameObj.size(); ++i) {
        engine::SceneObject* plate = gm->charaNameObj[i];
        EXPECT_EQ(plate->ActiveSelf(), c.shown) << "plate " << i;
        if (!c.shown) continue;
        EXPECT_EQ(plate->Child(0)->GetComponent<engine::Label>()->Text(), "히요리");
        EXPECT_EQ(plate->Child(0)->Child(0)->GetComponent<engine::Label>()->Text(), "ひより");
    }
}

INSTANTIATE_TEST_SUITE_P(Story, NamePlates, ::testing::Values(
    PlateCase{"", false},
    PlateCase{"talk", true},
    PlateCase{"310", true}));   // a routing code shows the plates too

TEST_F(StoryTest, LoadingAtTheTitlePresentsNothingUntilPrintScript)
{
    Script("t", kHeader + Line("talk", "처음") + "\n");
    Boot();
    gm->scriptText[0]->SetText("");
    gm->ScriptSeparate("t");   // chapter zero, progress title
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    ASSERT_EQ(gm->scriptData.scriptLine.size(), 13u);
    EXPECT_EQ(gm->scriptData.scriptLine[3], "처음");
    gm->PrintScript();
    EXPECT_EQ(Shown(), "처");
}

// The hand-off follows once the last line is reached and the gate is open.
TEST_F(StoryTest, WithoutFinalLineFeedTheHandOffFollowsTheLastLinesTyping)
{
    Script("t", kHeader + Line("", "ab"));   // one line, no line feed after it
    Boot();
    Play("t");
    game.RunFrames(1);   // "ab"
    EXPECT_EQ(gm->HandOffRuns(), 0);
    game.RunFrames(1);   // the gate opens after the frame's update
    EXPECT_EQ(gm->HandOffRuns(), 0);
    game.RunFrames(1);
    EXPECT_EQ(gm->HandOffRuns(), 1) << "no touch is needed";
}

TEST_F(StoryTest, WithFinalLineFeedOneMoreTouchShowsNothingThenTheHandOffFollows)
{
    Script("t", kHeader + Line("", "ab") + "\n");
    Boot();
    Play("t");
    game.RunFrames(5);
    EXPECT_EQ(gm->HandOffRuns(), 0) << "the empty last line is still ahead";
    game.PointerDown({960, 540});
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    EXPECT_EQ(Shown(), "ab\n") << "the touch that reaches the empty line presents nothing";
    EXPECT_EQ(gm->HandOffRuns(), 0);
    game.PointerUp({960, 540});
    EXPECT_EQ(gm->HandOffRuns(), 1) << "one frame after that touch";
    // No chapter component changes state here, so it runs again on every later frame.
    game.RunFrames(2);
    EXPECT_EQ(gm->HandOffRuns(), 3);
}

TEST_F(StoryTest, NothingAdvancesOutsidePlay)
{
    Script("t", kHeader + Line("", "a") + "\n" + Line("", "b") + "\n");
    Boot();
    Play("t");
    game.RunFrames(2);
    gm->progress = GameManager::Progress::quiz;
    Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_EQ(gm->HandOffRuns(), 0);
}

TEST_F(StoryTest, BackTitleStopsTheTyping)
{
    Script("t", kHeader + Line("", "abcdef") + "\n");
    Boot();
    Play("t");
    game.RunFrames(1);
    gm->BackTitle();
    game.RunFrames(5);
    EXPECT_EQ(Shown(), "ab");
}

struct ProgressCase {
    GameManager::Chapter chapter;
    GameManager::Progress progress;
    bool titleFlag;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << "chapter " << int(c.chapter); }

class Progresses : public StoryTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progresses, ProgressControlFollowsTheChapter)
{
    const ProgressCase& c = GetParam();
    Boot();
    gm->chapter = c.chapter;
    gm->animHiyori->SetBool("isMainTitle", !c.titleFlag);
    gm->animHibiki->SetBool("isMainTitle", !c.titleFlag);
    gm->hibiki_Obj->SetActive(false);   // a hidden character keeps its flag
    gm->ProgressControl();
    EXPECT_EQ(gm->progress, c.progress);
    EXPECT_EQ(gm->animHiyori->GetBool("isMainTitle"), c.titleFlag);
    EXPECT_EQ(gm->animHibiki->GetBool("isMainTitle"), !c.titleFlag);
}

INSTANTIATE_TEST_SUITE_P(Story, Progresses, ::testing::Values(
    ProgressCase{GameManager::Chapter::zero, GameManager::Progress::title, true},
    ProgressCase{GameManager::Chapter::one, GameManager::Progress::play, false},
    ProgressCase{GameManager::Chapter::four, GameManager::Progress::play, false}));

} // namespace

namespace {

const std::string kHeader999 = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

// "999" needs no chapter component: the title reset runs inside the line, and the line's
// own background still applies on top of the title's state.
TEST_F(StoryTest, Code999ReturnsToTheTitleAndTheLinesOwnCuesStillApply)
{
    Script("t", kHeader999 + Line("", "a") + "\n" + Line("999", "안녕히", ",,,,,,,,2") + "\n" + Line("", "c") + "\n");
    BootGame();
    Play("t");
    game.RunSeconds(0.3);   // the title's start area has just left the spot
    Touch();
    EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
    EXPECT_EQ(gm->progress, GameManager::Progress::title);
    EXPECT_EQ(gm->ScriptName(), "001_Prologue") << "the reset preloads the prologue";
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[2]);
    EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
    game.RunFrames(5);
    Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1) << "nothing advances at the title";
}

} // namespace
