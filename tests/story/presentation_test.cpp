// Moves and the panel choice, backgrounds and the withoutScript overlay, WaitClick, and
// the script faults that are logged and skipped.
#include "tests/story/story_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/rect_transform.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "story/story_script.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

// Fields 4 to 12 of a line with a Hiyori and a Hibiki point.
std::string Points(const std::string& hiyori, const std::string& hibiki)
{
    // Points("1", "7") gives "1,,7,,,,,,": eight commas make nine fields, with the points in
    // fields 4 and 6 and the triggers, sound and background left empty.
    return hiyori + ",," + hibiki + ",,,,,,";
}

// `alternative` is true when textPanelObj[1] should be the one left showing, false for
// textPanelObj[0].
struct PanelCase {
    const char* hiyori;
    const char* hibiki;
    bool alternative;
};

// GoogleTest finds this overload by argument type and names a failing case by its two points
// instead of dumping the struct's bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << '"' << c.hiyori << "\", \"" << c.hibiki << '"'; }

class PanelChoice : public StoryTest, public ::testing::WithParamInterface<PanelCase> {};

// The choice looks at both characters: one of them moving to "0" is enough, even when the other
// goes elsewhere, as in the "3", "0" case.
TEST_P(PanelChoice, AMoveToPointZeroPicksTheAlternativePanel)
{
    const PanelCase& c = GetParam();
    Script("t", kHeader + Line("", "abc", Points(c.hiyori, c.hibiki)) + "\n");
    Boot();
    // Both panels start active, so whichever one is chosen, the other has to be switched off for
    // the checks to pass.
    gm->textPanelObj[0]->SetActive(true);
    gm->textPanelObj[1]->SetActive(true);
    Play("t");
    // The panel is picked 0.2 s into the one-second move.
    game.RunSeconds(0.25);
    EXPECT_EQ(gm->textPanelObj[1]->ActiveSelf(), c.alternative);
    EXPECT_EQ(gm->textPanelObj[0]->ActiveSelf(), !c.alternative);
}

INSTANTIATE_TEST_SUITE_P(Story, PanelChoice, ::testing::Values(
    PanelCase{"0", "", true},
    PanelCase{"", "0", true},
    PanelCase{"3", "0", true},
    PanelCase{"3", "", false},
    PanelCase{"", "7", false},
    PanelCase{" 0", "", false}));   // compared as written; the move itself still goes to 0

// Typing adds one character a frame, so 90 characters at 60 frames a second take 1.5 s. The move's
// end is therefore the only thing that can open the gate at about 1 s.
TEST_F(StoryTest, MoveTakesOneSecondAndOpensTheGateWhileTypingRuns)
{
    // 90 characters type for 1.5 s; the move ends at 1 s and opens the gate first.
    Script("t", kHeader + Line("", std::string(90, 'a'), Points("1", "7")) + "\n" + Line("", "next") + "\n");
    Boot();
    Play("t");
    EXPECT_FALSE(gm->isCanTouch);
    // 0.9 s is just short of the move's end, and the next 0.15 s reaches 1.05 s, past the move but
    // well before the typing is done.
    game.RunSeconds(0.9);
    EXPECT_FALSE(gm->isCanTouch);
    game.RunSeconds(0.15);
    EXPECT_TRUE(gm->isCanTouch);
    // 480 and 1700 are the x positions of points 1 and 7 in the table that
    // SceneListsMatchTheLinter checks; both points share y 1040.
    EXPECT_FLOAT_EQ(gm->hiyori_Obj->Transform().WorldPosition().x, 480);
    EXPECT_FLOAT_EQ(gm->hiyori_Obj->Transform().WorldPosition().y, 1040);
    EXPECT_FLOAT_EQ(gm->hibiki_Obj->Transform().WorldPosition().x, 1700);
    EXPECT_LT(Shown().size(), 90u) << "typing still runs";
    Touch();   // the next line cuts the typing short
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    // Two characters are there already: the first appears in the call that presents the line, and
    // the touch runs a further frame for its release.
    EXPECT_EQ(Shown().substr(0, 2), "ne");
}

// Point "0" would pick the alternative panel during play. At the title the character still moves
// and the gate still opens, but the panel choice is left out.
TEST_F(StoryTest, MoveAtTheTitleKeepsThePanels)
{
    Boot();
    gm->progress = GameManager::Progress::title;
    // With both panels off, a choice made by mistake would show up as one of them turning active.
    gm->textPanelObj[0]->SetActive(false);
    gm->textPanelObj[1]->SetActive(false);
    gm->StartTask(gm->MoveHiyori("0", "", 0));
    EXPECT_FALSE(gm->isCanTouch);
    game.RunFrames(1);
    EXPECT_FALSE(gm->isCanTouch) << "the gate opens a frame after the panel choice";
    game.RunFrames(1);
    EXPECT_TRUE(gm->isCanTouch);
    EXPECT_FLOAT_EQ(gm->hiyori_Obj->Transform().WorldPosition().x, 230);
    EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
    EXPECT_FALSE(gm->textPanelObj[1]->ActiveSelf());
}

// This is the same call as at the title, but in play. The choice comes one frame after the start
// even with no move time, so code that starts the move can't rely on the panels straight away.
TEST_F(StoryTest, ZeroTimeMoveInPlayChoosesThePanelAFrameLater)
{
    Boot();
    gm->progress = GameManager::Progress::play;
    // The panels start the opposite way round from the expected result, so the test sees a real
    // swap and not a leftover state.
    gm->textPanelObj[0]->SetActive(true);
    gm->textPanelObj[1]->SetActive(false);
    gm->StartTask(gm->MoveHiyori("0", "", 0));
    EXPECT_TRUE(gm->textPanelObj[0]->ActiveSelf());
    game.RunFrames(1);
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveSelf());
    EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
}

// Field 12 has three outcomes: a picture number sets the background and opens the overlay, 999
// closes the overlay over the old picture, and an empty field keeps the picture but opens the
// overlay again.
TEST_F(StoryTest, BackgroundAndOverlayFollowFieldTwelve)
{
    Script("t", kHeader + Line("", "a", ",,,,,,,,1") + "\n" + Line("", "b", ",,,,,,,,999") + "\n" +
                    Line("", "c", ",,,,,,,,") + "\n");
    Boot();
    engine::Animator* overlay = gm->fadeout.withoutScript->GetComponent<engine::Animator>();
    Play("t");
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[1]);
    EXPECT_FALSE(overlay->GetBool("isFadeOutClose"));
    // A one-character line is typed at once and its gate opens a frame later, so three frames are
    // enough for the touch to count.
    game.RunFrames(3);
    Touch();
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[1]) << "999 keeps the picture";
    EXPECT_TRUE(overlay->GetBool("isFadeOutClose"));
    game.RunFrames(3);
    Touch();
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[1]);
    EXPECT_FALSE(overlay->GetBool("isFadeOutClose")) << "every other line opens it";
}

// The rest string puts "wave" in field 5 and "nod" in field 7, with both points empty, so the
// triggers work without a move.
TEST_F(StoryTest, AnimationTriggersFireOnBothCharacters)
{
    Script("t", kHeader + Line("", "a", ",wave,,nod,,,,,") + "\n");
    Boot();
    Play("t");
    // The states are read after a frame has run, which lets the animators act on the triggers.
    game.RunFrames(1);
    EXPECT_EQ(gm->animHiyori->CurrentState(), "wave");
    EXPECT_EQ(gm->animHibiki->CurrentState(), "nod");
}

TEST_F(StoryTest, WaitClickSaysWhatItWaitsForAndTakesItsTouchForItself)
{
    Script("t", kHeader + Line("", "a") + "\n" + Line("", "b") + "\n" + Line("", "c") + "\n");
    Boot();
    Play("t");
    engine::SceneObject* overlay = gm->fadeout.withoutScript;
    engine::Animator* anim = overlay->GetComponent<engine::Animator>();
    gm->StartTask(gm->WaitClick(0.5f));
    EXPECT_TRUE(anim->GetBool("isFadeOutClose"));
    EXPECT_TRUE(overlay->Child(0)->ActiveSelf()) << "the touch hint is shown while it waits";
    // Thirty frames type the single character and open the gate. The touch that follows would
    // advance the story if the wait did not take it.
    game.RunFrames(30);
    ASSERT_TRUE(gm->isCanTouch) << "line 1 typed";
    EXPECT_TRUE(anim->GetBool("isFadeOutClose")) << "still waiting for a touch";
    Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1) << "the touch that ends the wait does not also advance";
    EXPECT_FALSE(overlay->Child(0)->ActiveSelf()) << "the hint goes with the touch";
    EXPECT_EQ(overlay->Child(1)->GetComponent<engine::Label>()->Text(), "")
        << "no chapter-start message between two scripts";
    // The overlay opens only some time after the touch, not in the same frame. Once it is open,
    // touches go to the story again.
    game.RunSeconds(0.5);
    EXPECT_FALSE(anim->GetBool("isFadeOutClose"));
    Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2) << "the next touch is the story's";
}

// StageLists holds the counts used to check scripts apart from the scene. If a stage point or
// background is added to one side only, a number can pass the check and fail in play, or the
// reverse.
TEST_F(StoryTest, SceneListsMatchTheLinter)
{
    Boot();
    const StageLists lists;
    EXPECT_EQ(gm->hiyoriPoint.size(), lists.stagePoints);
    EXPECT_EQ(gm->backgroundSprite.size(), lists.backgrounds);
    // Points 0 to 8, left to right. Nine entries make "9" the first number out of range, which is
    // the value ScriptFaults uses.
    const float xs[] = {230, 480, 720, 900, 1080, 1260, 1500, 1700, 2300};
    for (size_t i = 0; i < gm->hiyoriPoint.size(); ++i) {
        EXPECT_FLOAT_EQ(gm->hiyoriPoint[i]->WorldPosition().x, xs[i]) << "point " << i;
        EXPECT_FLOAT_EQ(gm->hiyoriPoint[i]->WorldPosition().y, 1040) << "point " << i;
    }
    EXPECT_EQ(gm->saveSting[0], "bgmVolume");
    EXPECT_EQ(gm->saveSting[1], "seVolume");
    EXPECT_EQ(gm->saveQuizCorrectCount[3], "ChapterFourQuiz");
}

// Each bad field: one log line naming script, line and field; the rest of the line plays.
struct FaultCase {
    // Each string carries eight commas, so the line keeps its 13 fields and fails on the bad field
    // alone, not on its length.
    const char* rest;      // fields 4..12
    const char* message;   // the whole log line
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.message; }

class ScriptFaults : public StoryTest, public ::testing::WithParamInterface<FaultCase> {};

// A bad field costs only that field: the text is still typed and the story still advances. Compare
// AShortLineIsLoggedAndShowsNothing, where the whole line is dropped.
TEST_P(ScriptFaults, LogOneLineAndIgnoreTheField)
{
    const FaultCase& c = GetParam();
    // The bad line is the second one, file line 3.
    Script("bad", kHeader + Line("", "first") + "\n" + Line("talk", "둘", c.rest) + "\n");
    Boot();
    Play("bad");
    // "first" needs five characters and one more frame for the gate, so ten frames leave room
    // before the touch.
    game.RunFrames(10);
    Touch();
    game.RunFrames(5);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    EXPECT_EQ(Shown(), "둘\n") << "the line still plays";
    EXPECT_EQ(game.Logs().Count(c.message), 1u) << "log:\n" << ::testing::PrintToString(game.Logs().Lines());
    // Counting by script path as well as by whole message catches a second, differently worded
    // complaint about the same line.
    EXPECT_EQ(LogCount("data/story/bad.txt"), 1);
    // No line here names a valid background, so the picture must still be the starting one, also
    // in the cases where field 12 itself is bad.
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[0]);
}

// The number cases cover text, one past the end, a negative, a value too large for 32 bits and
// trailing characters: "2x" must not be read as 2. A leading space is accepted, as PanelChoice
// shows with " 0". Background 999 is no fault, since it stands for the overlay.
INSTANTIATE_TEST_SUITE_P(Story, ScriptFaults, ::testing::Values(
    FaultCase{"x,,,,,,,,", "data/story/bad.txt:3: field 4 \"x\" is not a stage point"},
    FaultCase{"9,,,,,,,,", "data/story/bad.txt:3: field 4 \"9\" is not a stage point"},
    FaultCase{"-1,,,,,,,,", "data/story/bad.txt:3: field 4 \"-1\" is not a stage point"},
    FaultCase{"99999999999,,,,,,,,", "data/story/bad.txt:3: field 4 \"99999999999\" is not a stage point"},
    FaultCase{",,2x,,,,,,", "data/story/bad.txt:3: field 6 \"2x\" is not a stage point"},
    FaultCase{",dance,,,,,,,", "data/story/bad.txt:3: field 5 \"dance\" is not an animation trigger"},
    FaultCase{",,,jump,,,,,", "data/story/bad.txt:3: field 7 \"jump\" is not an animation trigger"},
    FaultCase{",,,,on,16,,,", "data/story/bad.txt:3: field 9 \"16\" is not a music track"},
    FaultCase{",,,,,,on,x,", "data/story/bad.txt:3: field 11 \"x\" is not a sound effect"},
    FaultCase{",,,,,,,,9", "data/story/bad.txt:3: field 12 \"9\" is not a background"},
    FaultCase{",,,,,,,,night", "data/story/bad.txt:3: field 12 \"night\" is not a background"}));

// With 4 fields in place of 13 nothing of the line is used, so the label keeps the text of the
// line before it.
TEST_F(StoryTest, AShortLineIsLoggedAndShowsNothing)
{
    Script("bad", kHeader + Line("", "first") + "\n" + "talk,a,b,짧은 줄\n");
    Boot();
    Play("bad");
    game.RunFrames(10);
    Touch();
    EXPECT_EQ(Shown(), "first\n");
    EXPECT_EQ(game.Logs().Count("data/story/bad.txt:3: 4 fields, a story line needs 13"), 1u);
}

// With no script there is nothing to type or touch, so the hand-off comes within two frames. The
// count is a lower bound because the hand-off repeats on later frames while nothing changes the
// state.
TEST_F(StoryTest, AMissingScriptIsOneLogLineAndHandsOver)
{
    Boot();
    Play("no_such_script");
    EXPECT_EQ(LogCount("no_such_script"), 1);
    game.RunFrames(2);
    EXPECT_GE(gm->HandOffRuns(), 1) << "play goes on to what follows the script";
}

class NoLineOne : public StoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoLineOne, IsOneLogLineAndShowsNothing)
{
    Script("empty", GetParam());
    Boot();
    Play("empty");
    game.RunFrames(2);
    EXPECT_EQ(game.Logs().Count("data/story/empty.txt: no line 1 (a header, then one story line a line)"), 1u);
    EXPECT_EQ(Shown(), "");
}

INSTANTIATE_TEST_SUITE_P(Story, NoLineOne, ::testing::Values("only a header", "only a header\n"));

TEST_F(StoryTest, AFinishedLineShowsABlinkingMarkAfterItsLastCharacter)
{
    Script("t", kHeader + Line("", "안녕하세요 반가워요") + "\n" + Line("", "둘째 줄") + "\n");
    Boot();
    // ActiveInHierarchy also needs every parent active, so with the panel off the mark could never
    // count as shown.
    gm->textPanelObj[0]->SetActive(true);   // as a chapter's first step shows it
    Play("t");
    engine::SceneObject* mark = game.Find("GameManager/TextPanel0/ContinueMark");
    ASSERT_NE(mark, nullptr);
    // The line has ten characters, so two frames leave it in the middle of typing.
    game.RunFrames(2);
    EXPECT_FALSE(mark->ActiveInHierarchy()) << "not while the line types";
    ASSERT_TRUE(game.RunUntil([this] { return gm->isCanTouch; }, 5));
    // The mark appears on the frame after the gate opens, not together with it.
    game.RunFrames(1);
    ASSERT_TRUE(mark->ActiveInHierarchy());
    // Right of the typed text, on its line.
    const engine::Rect text = gm->scriptText[0]->Object().Transform().WorldRect();
    const engine::Vec2 at = mark->Transform().WorldPosition();
    EXPECT_GT(at.x, text.x + 200);
    EXPECT_LT(at.y, text.y + 80);
    // It blinks: the prompt's wave, sampled 15 times a second; a loop sleeping until the next
    // wake never misses a sample.
    auto* group = mark->GetComponent<engine::CanvasGroup>();
    // `low` and `high` start at the opposite ends, so the checks after the loop pass only if the
    // alpha really swings almost the whole way between 0 and 1.
    float low = 1, high = 0, before = group->alpha;
    for (int i = 0; i < 180; ++i) {
        // The wake time is read before the frame runs. If the alpha then changes, that time must
        // already have been reached; otherwise a loop sleeping until then would have drawn the
        // change late.
        const double wake = game.GetScene().NextWake();
        game.RunFrames(1);
        low = std::min(low, group->alpha);
        high = std::max(high, group->alpha);
        if (group->alpha != before) {
            ASSERT_LE(wake, engine::Time::Now()) << "slept past a blink sample";
        }
        before = group->alpha;
    }
    EXPECT_LT(low, 0.1f);
    EXPECT_GT(high, 0.9f);
    Touch();
    EXPECT_FALSE(mark->ActiveInHierarchy()) << "the next line types";
}

class ContinueMark : public StoryTest {
protected:
    // Plays `first` with a line after it; the ▼ mark once `first` has typed out, or null (a
    // failure said) when it never shows.
    engine::SceneObject* MarkAfter(const std::string& first)
    {
        Script("t", kHeader + Line("", first) + "\n" + Line("", "둘째 줄") + "\n");
        Boot();
        gm->textPanelObj[0]->SetActive(true);
        Play("t");
        if (!game.RunUntil([this] { return gm->isCanTouch; }, 5)) {
            ADD_FAILURE() << "the line never finished typing: " << first;
            return nullptr;
        }
        // The mark follows the gate by a frame, so looking for it at once would fail.
        game.RunFrames(1);
        engine::SceneObject* mark = game.Find("GameManager/TextPanel0/ContinueMark");
        if (!mark || !mark->ActiveInHierarchy()) {
            ADD_FAILURE() << "no mark shown after: " << first;
            return nullptr;
        }
        return mark;
    }
};

// The mark sits after the last glyph of the bottom line, whatever that glyph is: a full stop's box
// ends higher than a Hangul syllable's, which once put the mark over the line's last syllable.
class ContinueMarkPlace : public ContinueMark, public ::testing::WithParamInterface<const char*> {};

// The expected place is worked out from the label's own glyph quads, six vertices each, and not
// from fixed numbers, so it holds for each text whatever its width or number of lines.
TEST_P(ContinueMarkPlace, StandsRightOfTheBottomLinesLastGlyph)
{
    engine::SceneObject* mark = MarkAfter(GetParam());
    ASSERT_NE(mark, nullptr);
    const std::vector<engine::Vertex>& quads = gm->scriptText[0]->GlyphQuads();
    ASSERT_FALSE(quads.empty());
    // y grows downwards, so the largest y is the bottom edge of the lowest glyph.
    float lowest = -1e9f;
    for (const engine::Vertex& v : quads) lowest = std::max(lowest, v.position.y);
    float lastRight = 0;
    for (size_t i = 0; i + 5 < quads.size(); i += 6) {
        float bottom = -1e9f, right = 0;
        for (size_t k = i; k < i + 6; ++k) {
            bottom = std::max(bottom, quads[k].position.y);
            right = std::max(right, quads[k].position.x);
        }
        // Glyphs on one line end at different heights. A bottom edge within 32 of the lowest still
        // counts as the bottom line, which takes in a full stop but leaves out the line above.
        if (bottom > lowest - 32) lastRight = std::max(lastRight, right);   // on the bottom line
    }
    const engine::Rect at = mark->Transform().WorldRect();
    EXPECT_GE(at.x, lastRight) << GetParam();
    EXPECT_GT(at.y + at.h, lowest - 64) << "on the bottom line: " << GetParam();
}

// The texts end in a full stop, an exclamation mark, a plain syllable and a closing quote. The one
// with a bar types as two lines, so its mark must follow the second and ignore the width of the
// first.
INSTANTIATE_TEST_SUITE_P(Story, ContinueMarkPlace, ::testing::Values(
    "먼저 이 그림을 봐 주세요.",
    "「まず この 絵を 見て ください。」|먼저 이 그림을 봐 주세요.",
    "그래!",
    "둘째 줄",
    "「はい、どうぞ。」"));

// The text is set on the label directly, without a new script line, so the mark must take its
// place from the current glyphs and not keep the one it had when it first appeared.
TEST_F(ContinueMark, FollowsTheTextWhenItChangesWhileShown)
{
    engine::SceneObject* mark = MarkAfter("짧은 줄");
    ASSERT_NE(mark, nullptr);
    const float before = mark->Transform().WorldPosition().x;
    gm->scriptText[0]->SetText("짧은 줄이 훨씬 길어졌습니다");
    game.RunFrames(1);
    EXPECT_GT(mark->Transform().WorldPosition().x, before + 100);
}

// A move shorter than the typing opens the touch gate while the line still types; the mark waits
// for the last character (it once stood over the glyph just typed, a frame behind the typing).
TEST_F(StoryTest, TheMarkWaitsForTypingWhenAMoveOpensTheGateFirst)
{
    Script("t", kHeader + Line("", std::string(90, 'a'), Points("1", "7")) + "\n" + Line("", "next") + "\n");
    Boot();
    gm->textPanelObj[0]->SetActive(true);
    Play("t");
    engine::SceneObject* mark = game.Find("GameManager/TextPanel0/ContinueMark");
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(game.RunUntil([this] { return gm->isCanTouch; }, 5));
    // If the move or typing speed changed so that typing ended first, the checks below would prove
    // nothing; this stops the test instead.
    ASSERT_TRUE(gm->LineTyping()) << "the fixture needs the gate open before the typing ends";
    // Two frames are one more than the mark normally needs after the gate opens, so a mark tied to
    // the gate alone would be visible by now.
    game.RunFrames(2);
    EXPECT_FALSE(mark->ActiveInHierarchy()) << "shown while the line types";
    ASSERT_TRUE(game.RunUntil([this] { return !gm->LineTyping(); }, 5));
    game.RunFrames(1);
    EXPECT_TRUE(mark->ActiveInHierarchy());
}

} // namespace
