// Scene flow: a background cue cross-fades from the old picture while the story already holds
// the new one, and a character shown again fades in instead of popping.
#include "tests/story/story_fixture.h"

#include <cmath>
#include <cstdlib>

#include <map>
#include <set>

#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "story/background_fade.h"
#include "story/stage_presence.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

// How much of each picture the player sees: the fading copies from the top down over the
// background, each covering what is under it by its opacity.
std::map<std::string, float> Visible(const BackgroundFade& fade)
{
    std::vector<BackgroundFade::Layer> top{fade.older.rbegin(), fade.older.rend()};
    top.push_back({fade.previous, fade.group});
    std::map<std::string, float> seen;
    float left = 1;
    for (const BackgroundFade::Layer& l : top) {
        if (l.picture->picture.empty()) continue;
        seen[l.picture->picture] += left * l.group->alpha;
        left *= 1 - l.group->alpha;
    }
    seen[fade.background->picture] += left;
    return seen;
}

void ExpectSameMix(const std::map<std::string, float>& a, const std::map<std::string, float>& b, float slack,
                   const char* when)
{
    for (const auto& [picture, share] : a) {
        auto it = b.find(picture);
        EXPECT_NEAR(share, it == b.end() ? 0.0f : it->second, slack) << when << ": " << picture;
    }
    for (const auto& [picture, share] : b) {
        if (!a.count(picture)) {
            EXPECT_NEAR(share, 0.0f, slack) << when << ": " << picture << " appears";
        }
    }
}

} // namespace

TEST_F(StoryTest, BackgroundCueCrossFadesFromTheOldPicture)
{
    Script("t", kHeader + Line("", "a", ",,,,,,,,2") + "\n" + Line("", "b", ",,,,,,,,2") + "\n");
    Boot();
    BackgroundFade* fade = gm->backgroundFade;
    ASSERT_NE(fade, nullptr);
    const std::string first = gm->background->picture;
    ASSERT_EQ(first, gm->backgroundSprite[0]);
    Play("t");
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[2]) << "the story holds the new picture at once";
    EXPECT_EQ(fade->previous->picture, first) << "the old one lies over it";
    EXPECT_FLOAT_EQ(fade->group->alpha, 1.0f);

    game.RunSeconds(fade->seconds / 2);
    EXPECT_NEAR(fade->group->alpha, 0.5f, 0.05f) << "half-way, half of each";
    if (const char* dir = std::getenv("HOMESTAY_SHOTS")) game.Screenshot(std::string(dir) + "/crossfade_half.png");

    game.RunSeconds(fade->seconds / 2 + 0.05);
    EXPECT_FALSE(fade->Fading());
    EXPECT_TRUE(fade->previous->picture.empty()) << "a finished fade draws nothing";

    // The same picture again is no change: nothing fades.
    Touch();
    EXPECT_FALSE(fade->Fading());
}

TEST_F(StoryTest, TitleResetEndsARunningCrossFade)
{
    Script("t", kHeader + Line("", "a", ",,,,,,,,3") + "\n");
    Boot();
    Play("t");
    ASSERT_TRUE(gm->backgroundFade->Fading());
    gm->ResetForTitle();
    EXPECT_FALSE(gm->backgroundFade->Fading());
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[3]);
}

TEST_F(StoryTest, ACharacterShownAgainFadesIn)
{
    Boot();
    auto* group = gm->hiyori_Obj->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "on stage from the start without a fade";
    gm->hiyori_Obj->SetActive(false);
    game.RunSeconds(0.6);   // gone: her leave is over
    gm->hiyori_Obj->SetActive(true);
    game.RunFrames(1);
    EXPECT_LT(group->alpha, 0.5f);
    game.RunFrames(9);
    if (const char* dir = std::getenv("HOMESTAY_SHOTS")) game.Screenshot(std::string(dir) + "/enter_half.png");
    game.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// Shown again, she slides in from the side of the nearer edge as she fades, easing to a stop on
// her point; only the drawing moves, the object stays on the point all along.
TEST_F(StoryTest, ACharacterShownAgainSlidesInOntoHerPoint)
{
    struct Case {
        float x;      // where she is shown
        float side;   // the sign of where she comes from
        const char* shots;
    };
    for (const Case& c : {Case{1500, +1, "enter_right"}, Case{480, -1, "enter_left"}}) {
        Boot();
        engine::SceneObject* hiyori = gm->hiyori_Obj;
        auto* rig = hiyori->GetComponent<engine::RigRenderer>();
        auto* group = hiyori->GetComponent<engine::CanvasGroup>();
        auto* presence = hiyori->GetComponent<StagePresence>();
        hiyori->Transform().SetWorldPosition({c.x, 1040});
        game.RunFrames(1);
        const engine::Rect standing = rig->Bounds();
        hiyori->SetActive(false);
        game.RunSeconds(0.7);   // her leave is over
        hiyori->SetActive(true);
        game.RunFrames(1);
        EXPECT_GT(rig->offset.x * c.side, presence->enterSlide / 2) << c.x << ": starts off to the side";
        EXPECT_LT(group->alpha, 0.2f);
        float was = rig->offset.x, wasLeft = rig->Bounds().x;
        int frames = 1;
        while (group->alpha < 1 && frames < 60) {
            game.RunFrames(1);
            ++frames;
            EXPECT_EQ(hiyori->Transform().WorldPosition(), (engine::Vec2{c.x, 1040})) << "the object stays on the point";
            EXPECT_LE(std::fabs(rig->offset.x), std::fabs(was)) << c.x << ", frame " << frames << ": eases in, never back";
            EXPECT_EQ(rig->offset.y, 0.0f);
            const float left = rig->Bounds().x;
            EXPECT_LT(std::fabs(left - wasLeft), 6.0f) << c.x << ", frame " << frames << ": no jump";
            was = rig->offset.x;
            wasLeft = left;
            if (group->alpha < 1) {
                engine::DrawList drawn;
                rig->Draw(drawn, {group->alpha});
                EXPECT_EQ(drawn.items.size(), 1u) << "fading as one picture";
            }
            if (const char* dir = std::getenv("HOMESTAY_SHOTS"); dir && frames % 4 == 2)
                game.Screenshot(std::string(dir) + "/" + c.shots + "_" + std::to_string(frames) + ".png");
        }
        EXPECT_NEAR(frames, presence->enterSeconds * 60, 2) << "the move takes the fade's time";
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(rig->offset, engine::Vec2{}) << "ends on the point";
        EXPECT_NEAR(rig->Bounds().x, standing.x, 3) << c.x << ": drawn where she stood before";
    }
}

// A move cued while she slides in carries the object to the cue's point in the cue's second, as
// without an entrance; her drawing keeps easing onto the object, so nothing jumps.
TEST_F(StoryTest, AMoveCuedMidEntranceEndsOnTheCuesPoint)
{
    Script("t", kHeader + Line("", "a", "2,,,,,,,,") + "\n");
    Boot();
    engine::SceneObject* hiyori = gm->hiyori_Obj;
    auto* rig = hiyori->GetComponent<engine::RigRenderer>();
    hiyori->SetActive(false);
    game.RunSeconds(0.7);
    hiyori->SetActive(true);
    game.RunFrames(5);
    ASSERT_GT(rig->offset.x, 10.0f) << "still sliding in from the right";
    Play("t");
    float drawnOff = rig->Bounds().x - hiyori->Transform().WorldPosition().x;
    for (int f = 0; f < 30; ++f) {
        game.RunFrames(1);
        const float off = rig->Bounds().x - hiyori->Transform().WorldPosition().x;
        EXPECT_LT(std::fabs(off - drawnOff), 6.0f) << "frame " << f << ": the drawing stays with the object";
        drawnOff = off;
    }
    EXPECT_EQ(rig->offset, engine::Vec2{});
    game.RunSeconds(0.5 + 0.05);   // the move's second is over
    EXPECT_FLOAT_EQ(hiyori->Transform().WorldPosition().x, 720);
    EXPECT_FLOAT_EQ(hiyori->Transform().WorldPosition().y, 1040);
}

// Switched off while sliding in, her stand-in sets off from where she is drawn; shown again at
// her point meanwhile, she is the only one on stage.
TEST_F(StoryTest, ALeaveMidEntranceSetsOffFromWhereSheIsDrawn)
{
    Boot();
    engine::SceneObject* hiyori = gm->hiyori_Obj;
    auto* rig = hiyori->GetComponent<engine::RigRenderer>();
    auto* exit = game.Find("GameManager/HiyoriLeaving")->GetComponent<StageExit>();
    const engine::Vec2 at = hiyori->Transform().WorldPosition();
    hiyori->SetActive(false);
    game.RunSeconds(0.7);
    hiyori->SetActive(true);
    game.RunFrames(8);
    const float drawnX = at.x + rig->offset.x;
    ASSERT_GT(rig->offset.x, 1.0f);
    hiyori->SetActive(false);
    ASSERT_TRUE(exit->Leaving());
    EXPECT_FLOAT_EQ(exit->From().x, drawnX);
    EXPECT_EQ(rig->offset, engine::Vec2{}) << "the entrance is over";
    game.RunFrames(3);
    hiyori->SetActive(true);
    EXPECT_FALSE(exit->Leaving()) << "back on the point she left: no second copy";
}

// A talk cue moves the mouth while its line types, however long the line, and stops when the
// line is typed; a character not cued keeps what it does.
TEST_F(StoryTest, TalkLastsAsLongAsTheLineTypes)
{
    struct Case {
        int characters;   // typed one a frame
    };
    for (Case c : {Case{12}, Case{200}}) {   // well under and well over the clip's 2.4 s
        Script("t", kHeader + Line("", std::string(size_t(c.characters), 'a'), ",talk,,nod,,,,,") + "\n");
        Boot();
        Play("t");
        game.RunFrames(2);
        EXPECT_EQ(gm->animHiyori->CurrentState(), "talk");
        game.RunFrames(c.characters - 4);
        EXPECT_EQ(gm->animHiyori->CurrentState(), "talk") << c.characters << " characters: still typing";
        EXPECT_FALSE(gm->isCanTouch);
        game.RunFrames(6);
        EXPECT_TRUE(gm->isCanTouch);
        EXPECT_NE(gm->animHiyori->CurrentState(), "talk") << c.characters << " characters: the line is typed";
    }
}

// Cues that come while a fade runs: the frame of the cue shows what the frame before it did,
// (give or take the frame the touch takes) every cue's picture ends up shown, and the fading stops in the end. Rows: how many cues
// follow the first one and how long after each other.
TEST_F(StoryTest, ABackgroundCueDuringACrossFadeNeitherJumpsNorGetsLost)
{
    struct Case {
        std::vector<int> pictures;   // one line a cue
        double gap;                  // seconds between two cues
        float slack;                 // the two frames of a touch fade a little; more below
        int layers;                  // pictures fading over the background after the last cue (the first
                                     // cue fades in from the picture shown before the script)
    };
    int row = 0;
    for (const Case& c : {Case{{2, 3}, 0.3, 0.07f, 2},
                          // faster than the layers: the least visible picture is the one that goes
                          Case{{2, 3, 4, 5, 6}, 0.05, 0.12f, 3},
                          Case{{2, 0}, 0.2, 0.07f, 2}}) {
        std::string text = kHeader;
        for (int p : c.pictures) text += Line("", "a", ",,,,,,,," + std::to_string(p)) + "\n";
        const std::string name = "cues" + std::to_string(row++);   // loaded scripts are kept by name
        Script(name, text);
        Boot();
        BackgroundFade* fade = gm->backgroundFade;
        Play(name);
        for (size_t i = 1; i < c.pictures.size(); ++i) {
            game.RunSeconds(c.gap);
            ASSERT_TRUE(fade->Fading());
            const auto before = Visible(*fade);
            Touch();
            EXPECT_EQ(gm->background->picture, gm->backgroundSprite[size_t(c.pictures[i])]) << "cue " << i << " taken";
            ExpectSameMix(before, Visible(*fade), c.slack, "the cue's frame");
        }
        EXPECT_EQ(fade->FadingLayers(), c.layers);
        game.RunSeconds(fade->seconds + 0.1);
        EXPECT_FALSE(fade->Fading());
        EXPECT_NEAR(Visible(*fade)[gm->backgroundSprite[size_t(c.pictures.back())]], 1.0f, 1e-4f);
    }
}

TEST_F(StoryTest, ACharacterSwitchedOffWalksOffTowardTheNearerEdge)
{
    Boot();
    engine::SceneObject* hiyori = gm->hiyori_Obj;
    const engine::Vec2 at = hiyori->Transform().WorldPosition();   // point 6, right of centre
    auto* standIn = game.Find("GameManager/HiyoriLeaving");
    ASSERT_NE(standIn, nullptr);
    auto* exit = standIn->GetComponent<StageExit>();
    EXPECT_FALSE(standIn->ActiveSelf()) << "nobody is leaving at the start";

    game.RunSeconds(0.5);
    hiyori->SetActive(false);
    EXPECT_FALSE(hiyori->ActiveSelf()) << "the character itself is off at once";
    ASSERT_TRUE(standIn->ActiveSelf());
    EXPECT_EQ(exit->rig->rig, "hiyori");
    EXPECT_EQ(exit->rig->ClipName(), "walk");
    EXPECT_EQ(standIn->Transform().WorldPosition().x, at.x) << "sets off from where she stood";
    EXPECT_GT(exit->Target(), 1920) << "right of centre: off the right edge";

    game.RunSeconds(exit->seconds / 2);
    const float x = standIn->Transform().WorldPosition().x;
    EXPECT_GT(x, at.x + 20);
    EXPECT_LT(x, 1920) << "half-way out in time, still on screen: it sets off slowly";
    EXPECT_GT(exit->group->alpha, 0.2f);
    EXPECT_LT(exit->group->alpha, 1.0f) << "it fades as it goes";
    engine::DrawList drawn;
    exit->rig->Draw(drawn, {exit->group->alpha});
    EXPECT_EQ(drawn.items.size(), 1u) << "faded as one picture: no see-through parts";
    if (const char* dir = std::getenv("HOMESTAY_SHOTS")) game.Screenshot(std::string(dir) + "/leave_half.png");

    game.RunSeconds(exit->seconds / 2 + 0.05);
    EXPECT_FALSE(standIn->ActiveSelf()) << "gone once out";

    // From the left half of the stage the way out is the left edge.
    hiyori->Transform().SetWorldPosition({480, 1040});
    hiyori->SetActive(true);
    game.RunSeconds(0.5);
    hiyori->SetActive(false);
    EXPECT_LT(exit->Target(), 0);
}

// Shown again where its stand-in set off from: one character, fading in there; from another
// spot the stand-in goes on leaving.
TEST_F(StoryTest, ACharacterBackWhileLeavingReplacesItsStandIn)
{
    Boot();
    engine::SceneObject* hiyori = gm->hiyori_Obj;
    auto* group = hiyori->GetComponent<engine::CanvasGroup>();
    auto* exit = game.Find("GameManager/HiyoriLeaving")->GetComponent<StageExit>();

    hiyori->SetActive(false);
    game.RunSeconds(exit->seconds / 3);
    hiyori->SetActive(true);
    EXPECT_FALSE(exit->Leaving()) << "no second copy beside her";
    game.RunSeconds(0.4);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    // Back at another point: she fades in there while the stand-in finishes leaving.
    hiyori->SetActive(false);
    hiyori->Transform().SetWorldPosition({480, 1040});
    hiyori->SetActive(true);
    EXPECT_TRUE(exit->Leaving());
    game.RunSeconds(exit->seconds + 0.1);
    EXPECT_FALSE(exit->Leaving());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// Any line under a character's name moves that character's mouth while it types, cued or not,
// and the mouth stops the frame the typing ends; the other character and narration stay quiet.
TEST_F(StoryTest, AMouthMovesWhileALineOfThatSpeakerTypes)
{
    struct Case {
        const char* line;   // code,name,sub,text,...
        bool hiyori, hibiki;
    };
    const Case cases[] = {
        {"talk,히요리,ひより,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,,,,,,,,,", true, false},
        {"talk,히비키,ひびき,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,,,,,,,,,", false, true},
        {",,,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,,,,,,,,,", false, false},
        {"talk,어머니,おかあさん,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,,,,,,,,,", false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        const std::string name = "speaker" + std::to_string(row++);
        Script(name, kHeader + c.line + "\n");
        Boot();
        auto* hiyori = gm->hiyori_Obj->GetComponent<engine::RigRenderer>();
        auto* hibiki = gm->hibiki_Obj->GetComponent<engine::RigRenderer>();
        Play(name);
        std::set<std::string> mouthHiyori, mouthHibiki;
        for (int f = 0; f < 26; ++f) {
            game.RunFrames(1);
            ASSERT_TRUE(gm->LineTyping());
            mouthHiyori.insert(hiyori->PartPicture("mouth"));
            mouthHibiki.insert(hibiki->PartPicture("mouth"));
        }
        EXPECT_EQ(hiyori->talking, c.hiyori) << c.line;
        EXPECT_EQ(hibiki->talking, c.hibiki) << c.line;
        EXPECT_EQ(mouthHiyori.size() > 1, c.hiyori) << c.line << ": Hiyori's mouth shapes";
        EXPECT_EQ(mouthHibiki.size() > 1, c.hibiki) << c.line << ": Hibiki's mouth shapes";
        ASSERT_TRUE(game.RunUntil([&] { return !gm->LineTyping(); }, 2));
        game.RunFrames(1);
        EXPECT_FALSE(hiyori->talking || hibiki->talking) << c.line << ": typed, so quiet";
    }
}

// The typing cut short by the next line (a touch while the gate is open, a skip) hands the
// talking straight to the next line's speaker.
TEST_F(StoryTest, ALineCutShortHandsTheTalkingToTheNext)
{
    Script("t", kHeader + "talk,히요리,ひより," + std::string(90, 'a') + ",4,,,,,,,,\n" +
                    "talk,히비키,ひびき,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,,,,,,,,,\n");
    Boot();
    Play("t");
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 2)) << "the move opens the gate while typing";
    ASSERT_TRUE(gm->LineTyping());
    Touch();
    game.RunFrames(1);
    EXPECT_TRUE(gm->LineTyping());
    EXPECT_FALSE(gm->hiyori_Obj->GetComponent<engine::RigRenderer>()->talking);
    EXPECT_TRUE(gm->hibiki_Obj->GetComponent<engine::RigRenderer>()->talking);
}
