// Scene flow: a background cue cross-fades from the old picture while the story already holds
// the new one, and a character shown again fades in instead of popping.
#include "tests/story/story_fixture.h"

#include <cstdlib>

#include "engine/anim/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "story/background_fade.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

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
    game.RunFrames(2);
    gm->hiyori_Obj->SetActive(true);
    game.RunFrames(1);
    EXPECT_LT(group->alpha, 0.5f);
    game.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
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
