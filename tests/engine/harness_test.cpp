/*
 * Drives the engine without a player: a Harness boots a scene, feeds it taps, keys and wheel
 * steps, and moves the clock in fixed frames, while RunPlayText plays a text script on such a
 * harness. Tests that need a scene hand Boot a function that builds it, then send input, run
 * frames and read the result from shown text, a counting component, the error string or files on
 * disk. Time, Input, Prefs and Application are reached through static calls, so a test keeps one
 * harness alive at a time. The play file tests check both what a script does and the exact
 * message, with its line number, when it fails.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/app/app.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "temp_dir.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::PlayResult;
using engine::testing::RunPlayText;

namespace {

// Two buttons, the second half under an overlay, and a hidden one.
void BuildButtons(Scene& scene)
{
    SceneObject* root = scene.CreateObject("UI");
    root->Transform().Stretch();
    for (const char* name : {"Open", "Covered", "Hidden"}) {
        SceneObject* b = root->AddChild(name);
        b->AddComponent<Image>()->color = Color::Hex(0xD9587A);
        b->AddComponent<Button>();
        SceneObject* text = b->AddChild("Text");
        text->Transform().Stretch();
        Label* l = text->AddComponent<Label>();
        // The label is stretched over its whole button, so it is kept out of hit testing and a tap
        // lands on the button's own image.
        l->raycastTarget = false;
        l->SetText(std::string(name) + " 버튼");
    }
    root->FindPath("Open")->Transform().TopLeft(100, 100, 300, 100);
    root->FindPath("Covered")->Transform().TopLeft(100, 300, 300, 100);
    root->FindPath("Hidden")->Transform().TopLeft(100, 500, 300, 100);
    root->FindPath("Hidden")->SetActive(false);
    // The overlay spans y 280 to 480, which takes in Covered at 300 to 400 but misses Open, ending
    // at 200, and Hidden, starting at 500. It is added after the buttons so that it lies above
    // them, and it needs no Button: a plain Image is enough to block a tap.
    SceneObject* overlay = root->AddChild("Overlay");
    overlay->Transform().TopLeft(0, 280, 1920, 200);
    overlay->AddComponent<Image>()->color = Color::Hex(0x000000, 80);

    Label* clicks = root->FindPath("Open/Text")->GetComponent<Label>();
    // The changed text is the visible proof that a click arrived; the tap test and the "until"
    // step in the play cases both look for it.
    root->FindPath("Open")->GetComponent<Button>()->onClick.AddListener([clicks] { clicks->SetText("눌렸다 押された"); });
}

} // namespace

TEST(Harness, TapGoesThroughTheRealHitTest)
{
    Harness game;
    ASSERT_TRUE(game.Ok());
    game.Boot(BuildButtons);
    EXPECT_TRUE(game.Tap("UI/Open")) << game.LastError();
    // No frames are run here between the tap and this check, so the click has to be fully handled
    // by the time Tap returns.
    EXPECT_EQ(game.ShownText("UI/Open/Text"), "눌렸다 押された");

    // Each refusal has its own reason: Covered is active but something else lies on top, Hidden is
    // found although inactive, and the last path matches no object.
    EXPECT_FALSE(game.Tap("UI/Covered"));
    EXPECT_EQ(game.LastError(), "tap: \"UI/Covered\" is covered by \"UI/Overlay\"");
    EXPECT_FALSE(game.Tap("UI/Hidden"));
    EXPECT_EQ(game.LastError(), "tap: \"UI/Hidden\" is not shown");
    EXPECT_FALSE(game.Tap("UI/Nothing"));
    EXPECT_EQ(game.LastError(), "tap: no object \"UI/Nothing\"");
}

TEST(Harness, FramesAreExactlyOneSixtiethOfASecond)
{
    Harness game;
    game.Boot(nullptr);
    // The start is read after Boot, so time spent booting does not count. One second is then 60
    // steps of 1/60, and the sum may differ from 1.0 only by a few units in the last place.
    double start = Time::Now();
    game.RunSeconds(1.0);
    EXPECT_DOUBLE_EQ(Time::Now() - start, 1.0);
    EXPECT_FLOAT_EQ(Time::Delta(), 1.0f / 60.0f);
}

TEST(Harness, InputBelongsToExactlyOneFrame)
{
    struct Watcher : Component {
        int escapes = 0, downs = 0;
        void Update() override
        {
            // The bool adds 0 or 1, so the total is the number of frames in which the press was
            // seen.
            escapes += Input::EscapeDown();
            downs += Input::PointerDown();
        }
    };
    Harness game;
    Watcher* w = nullptr;
    game.Boot([&](Scene& s) { w = s.CreateObject("W")->AddComponent<Watcher>(); });
    game.PressEscape();
    game.Touch();
    // Running on after the input is what gives the test its force: a flag that stayed up would be
    // counted again, and one cleared before Update would leave 0.
    game.RunFrames(3);
    EXPECT_EQ(w->escapes, 1);
    EXPECT_EQ(w->downs, 1);
}

TEST(Harness, KeysAndWheelBelongToOneFrameWhileHeldKeysStayHeld)
{
    struct Watcher : Component {
        int enters = 0, ctrlFrames = 0;
        float wheel = 0;
        void Update() override
        {
            enters += Input::KeyDown(Key::Enter);
            ctrlFrames += Input::KeyHeld(Key::Ctrl);
            wheel += Input::WheelY();
        }
    };
    Harness game;
    Watcher* w = nullptr;
    game.Boot([&](Scene& s) { w = s.CreateObject("W")->AddComponent<Watcher>(); });
    game.PressKey(Key::Enter);
    game.Wheel(2);
    game.HoldKey(Key::Ctrl);
    game.RunFrames(4);
    // Were the key still held after this, the three frames that follow would raise ctrlFrames from
    // 5 to at least 8.
    game.ReleaseKey(Key::Ctrl);
    game.RunFrames(3);
    EXPECT_EQ(w->enters, 1);
    EXPECT_EQ(w->ctrlFrames, 5);   // the frame it went down and four more
    EXPECT_FLOAT_EQ(w->wheel, 2);
    EXPECT_FALSE(Input::KeyHeld(Key::Enter));   // pressed and released within its frame
}

TEST(Harness, EachHarnessHasAFreshStore)
{
    {
        Harness first;
        // Written through the harness but read back through Prefs, which shows that Prefs uses
        // this harness's store while it lives. The inner scope destroys the first harness before
        // the second is made.
        first.Store().SetInt("ChapterOneQuiz", 4);
        EXPECT_EQ(Prefs::GetInt("ChapterOneQuiz"), 4);
    }
    Harness second;
    EXPECT_FALSE(second.Store().HasKey("ChapterOneQuiz"));
}

TEST(Harness, QuitRequestEndsTheLoopAndTellsTheListeners)
{
    Harness game;
    game.Boot(nullptr);
    int quitting = 0;
    int id = Application::AddLifecycleListener([&](Lifecycle l) { quitting += l == Lifecycle::Quitting; });
    Application::Quit();
    EXPECT_FALSE(game.GetApp().Frame());
    // The second call shows that the loop stays ended and that the listener is not told again, so
    // quitting remains 1.
    EXPECT_FALSE(game.GetApp().Frame());
    EXPECT_EQ(quitting, 1);
    // The listener refers to a local counter and was registered through a static call, so it must
    // go before the counter does. The quit request is cleared for the same reason: it was not made
    // on this harness.
    Application::RemoveLifecycleListener(id);
    Application::ResetQuit();
}

struct PlayCase {
    const char* text;
    bool ok;
    const char* message;   // expected failure message (play file named "t.play")
};

// The cases run under the suite name Lines/PlayFiles, so the plain TEST(PlayFiles, ...) tests
// below form a separate suite and may share the name.
class PlayFiles : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayFiles, RunOrFailNamingTheLine)
{
    Harness game;
    game.Boot(BuildButtons);
    testutil::TempDir dir;
    // "t.play" only labels the messages, since the script itself is passed as text. A new harness
    // per case keeps one script's taps from reaching the next.
    PlayResult r = RunPlayText(game, "t.play", GetParam().text, dir.Str());
    EXPECT_EQ(r.ok, GetParam().ok) << r.message;
    EXPECT_EQ(r.message, GetParam().message);
}

// Several cases sit on a boundary. "until" matches part of a label, here the second half of the
// text that the tap sets. "key" accepts escape and back, "hold" does not. 2026-02-30 has the right
// shape but is no calendar day, "nan" is refused although number parsers commonly accept it, and
// 1e300 fits a double but is no usable coordinate. A shot name may not contain a path, so it
// cannot leave the output directory.
INSTANTIATE_TEST_SUITE_P(Lines, PlayFiles, ::testing::Values(
    PlayCase{"# comment\n\ntap UI/Open\nuntil 押された\nwait 0.5\ntouch 10 10\nkey escape\ntype 안녕\n", true, ""},
    PlayCase{"tap UI/Open\nfly away\n", false, "t.play:2: unknown command \"fly\""},
    PlayCase{"tap UI/Covered\n", false, "t.play:1: tap: \"UI/Covered\" is covered by \"UI/Overlay\""},
    PlayCase{"until never shown\n", false, "t.play:1: no shown label contains \"never shown\" after 60 s"},
    PlayCase{"wait soon\n", false, "t.play:1: wait needs seconds, got \"soon\""},
    PlayCase{"touch 10\n", false, "t.play:1: touch takes no argument or two numbers, got \"10\""},
    PlayCase{"key space\nhold ctrl\nrelease ctrl\nwheel 2\ndrag 10 10 200 200\n", true, ""},
    PlayCase{"key spacebar\n", false,
             "t.play:1: unknown key \"spacebar\" (known: escape, back, enter, space, pageup, pagedown, up, down, "
             "left, right, home, end, tab, ctrl, 1-4)"},
    PlayCase{"hold escape\n", false,
             "t.play:1: unknown key \"escape\" (known: enter, space, pageup, pagedown, up, down, left, right, "
             "home, end, tab, ctrl, 1-4)"},
    PlayCase{"wheel up\n", false, "t.play:1: wheel needs steps (positive up), got \"up\""},
    PlayCase{"drag 1 2 3\n", false, "t.play:1: drag takes four numbers (from x y, to x y), got \"1 2 3\""},
    PlayCase{"key up\nkey 4\ndate 2026-12-31\n", true, ""},
    PlayCase{"date 2026-02-30\n", false, "t.play:1: date needs YYYY-MM-DD, got \"2026-02-30\""},
    PlayCase{"focused UI/Open\n", false, "t.play:1: the key focus is on nothing (ring hidden), not \"UI/Open\""},
    PlayCase{"focused UI/Nowhere\n", false, "t.play:1: no object \"UI/Nowhere\""},
    PlayCase{"shot ../outside\n", false, "t.play:1: shot needs a plain file name, got \"../outside\""},
    PlayCase{"shot\n", false, "t.play:1: shot needs a plain file name, got \"\""},
    PlayCase{"wait nan\n", false, "t.play:1: wait needs seconds, got \"nan\""},
    PlayCase{"wheel nan\n", false, "t.play:1: wheel needs steps (positive up), got \"nan\""},
    PlayCase{"touch 1e300 5\n", false, "t.play:1: touch takes no argument or two numbers, got \"1e300 5\""},
    PlayCase{"tap UI/Open\nwait 1\nshown\n", false, "t.play:3: shown needs a scene path"},
    PlayCase{"wait 1\nclip UI/Open\n", false, "t.play:2: clip needs a scene path and a clip name, got \"UI/Open\""},
    PlayCase{"clip UI/Open idle\n", false, "t.play:1: \"UI/Open\" has no rig"},
    PlayCase{"clip UI/Nowhere idle\n", false, "t.play:1: no object \"UI/Nowhere\""}));

// A clip step reads what the character shows now: the clip its rig plays, only while shown.
TEST(PlayFiles, AClipStepChecksTheClipARigShows)
{
    struct Case {
        const char* text;
        const char* message;   // "" when the file passes
    };
    const Case cases[] = {
        {"clip Stage/Hiyori wave\nwait 0.5\nclip Stage/Hiyori wave\n", ""},
        {"clip Stage/Hiyori happy\n", "t.play:1: \"Stage/Hiyori\" shows \"wave\", not \"happy\""},
        {"clip Stage/Hidden wave\n", "t.play:1: \"Stage/Hidden\" is hidden"},
    };
    for (const Case& c : cases) {
        Harness game;
        game.Boot([](Scene& scene) {
            SceneObject* root = scene.CreateObject("Stage");
            root->Transform().Stretch();
            for (const char* name : {"Hiyori", "Hidden"}) {
                SceneObject* o = root->AddChild(name);
                o->Transform().Place({0, 0}, {900, 1040}, {10, 10});
                auto* rig = o->AddComponent<RigRenderer>();
                rig->rig = "hiyori";
                rig->clip = "wave";
            }
            // Both objects carry the same rig and clip, so being inactive is the only difference
            // that can produce the "is hidden" message.
            root->FindPath("Hidden")->SetActive(false);
        });
        testutil::TempDir dir;
        PlayResult r = RunPlayText(game, "t.play", c.text, dir.Str());
        EXPECT_EQ(r.ok, *c.message == 0) << c.text << r.message;
        EXPECT_EQ(r.message, c.message);
    }
}

// A line that is no step fails the file before its first step runs: no half-played file.
TEST(PlayFiles, ABadLineFailsBeforeAnythingRuns)
{
    Harness game;
    game.Boot(BuildButtons);
    testutil::TempDir dir;
    PlayResult r = RunPlayText(game, "t.play", "shot first\ntap UI/Open\nfly away\n", dir.Str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "t.play:3: unknown command \"fly\"");
    EXPECT_EQ(r.shots, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Str() + "/first.png"));
}

TEST(PlayFiles, ShotWritesAFullSizePng)
{
    Harness game;
    game.Boot(BuildButtons);
    testutil::TempDir dir;
    PlayResult r = RunPlayText(game, "t.play", "shot first\ntap UI/Open\nshot second\n", dir.Str());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.shots, 2);
    // The step gives a bare name and the file gets ".png" added inside the directory passed in.
    // The loaded surface belongs to the test, which frees it after reading its size.
    SDL_Surface* png = IMG_Load((dir.Str() + "/second.png").c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 1080);
    SDL_FreeSurface(png);
}
