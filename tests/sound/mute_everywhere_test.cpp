// Mute holds for every play call on the real game scene: a muted channel starts nothing, whoever
// asks (the quiz's verdict sounds, the celebration's fanfare, fireworks and clear music, the
// chapter chime, the title theme at a title reset, story cues), and unmuting music plays the
// track that should be playing by then.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"
#include "game/hub.h"
#include "quiz/quiz_manager.h"
#include "sound/sound_manager.h"
#include "story/game_manager.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

SoundManager& Sound() { return *SoundManager::ins; }

// Sets a channel's mute as the option dialog's icon does.
void SetMute(bool music, bool muted)
{
    bool& flag = music ? Sound().option.isBGM_Mute : Sound().option.isSE_Mute;
    if (flag != muted) Sound().Btn_Mute_Icon(!music);
}

engine::AudioSource& Source(bool music)
{
    return music ? *Sound().soundController.bgm : *Sound().soundController.se;
}

// The clip a source plays now, "" when it is silent.
std::string Playing(bool music)
{
    engine::AudioSource& s = Source(music);
    if (!s.Object().ActiveInHierarchy() || !s.IsPlaying() || !s.PlayingClip()) return "";
    return s.PlayingClip()->Name();
}

struct PlayCase {
    const char* name;
    bool music;          // the channel the call plays on
    const char* clip;    // what it plays when that channel is on
    std::function<void(Harness&)> play;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

QuizManager& Quiz() { return *QuizManager::ins; }

const PlayCase kPlays[] = {
    {"QuizRight", false, "sfx/se03.wav", [](Harness&) { Quiz().ExplainWindow(true); }},
    {"QuizWrong", false, "sfx/se04.wav", [](Harness&) { Quiz().ExplainWindow(false); }},
    {"QuizComplete", false, "sfx/se09.wav", [](Harness&) { Quiz().StartTask(Quiz().MakeClearParticle(0, 4)); }},
    {"Firework", false, "sfx/se05.wav",
     [](Harness& g) {
         Quiz().StartTask(Quiz().MakeClearParticle(2, 4));
         g.RunSeconds(0.6);   // the fanfare is over, the second burst has just gone up
     }},
    {"ChapterChime", false, "sfx/se01.wav", [](Harness&) { GameManager::ins->mainTitle->Btn_ChapterOneStart(); }},
    {"ClearMusic", true, "music/bgm05.ogg", [](Harness&) { Quiz().StartTask(Quiz().MakeClearParticle(0, 4)); }},
    {"TitleThemeAtTitleReset", true, "music/bgm14.ogg", [](Harness&) { GameManager::ins->mainTitle->First_Script(); }},
    {"StoryMusicCue", true, "music/bgm03.ogg",
     [](Harness& g) { game::Hub::Of(g.GetScene()).scriptCue(game::Channel::music, 3); }},
    {"StoryEffectCue", false, "sfx/se07.wav",
     [](Harness& g) { game::Hub::Of(g.GetScene()).scriptCue(game::Channel::effect, 7); }},
    {"EveryEffectByName", false, "sfx/se11.wav",
     [](Harness& g) {
         for (int e = 0; e <= int(game::Effect::crosswordLetter); ++e)
             game::Hub::Of(g.GetScene()).playEffect(game::Effect(e));
     }},
    {"EveryTrackByName", true, "music/bgm15.ogg",
     [](Harness& g) {
         for (int m = 0; m <= int(game::Music::ending); ++m) game::Hub::Of(g.GetScene()).playMusic(game::Music(m));
     }},
};

struct MuteCase {
    const char* name;
    bool musicMuted, effectsMuted;
};

class MuteHolds : public ::testing::TestWithParam<std::tuple<PlayCase, MuteCase>> {};

TEST_P(MuteHolds, AMutedChannelStartsNothingAndTheOtherPlays)
{
    const PlayCase& p = std::get<0>(GetParam());
    const MuteCase& m = std::get<1>(GetParam());
    Harness game;
    game.Boot(BuildGameScene);
    game.RunFrames(2);
    // Silence on both channels before the call, so whatever sounds after it was started by it.
    Source(true).Object().SetActive(false);
    Source(false).Object().SetActive(false);
    SetMute(true, m.musicMuted);
    SetMute(false, m.effectsMuted);
    Source(true).Object().SetActive(false);
    Source(false).Object().SetActive(false);

    p.play(game);
    game.RunFrames(1);
    const bool muted = p.music ? m.musicMuted : m.effectsMuted;
    EXPECT_EQ(Playing(p.music), muted ? "" : p.clip);
    if (muted) { EXPECT_FALSE(Source(p.music).Object().ActiveSelf()) << "a muted source stays off"; }
}

INSTANTIATE_TEST_SUITE_P(
    Sound, MuteHolds,
    ::testing::Combine(::testing::ValuesIn(kPlays),
                       ::testing::Values(MuteCase{"NothingMuted", false, false}, MuteCase{"MusicMuted", true, false},
                                         MuteCase{"EffectsMuted", false, true}, MuteCase{"BothMuted", true, true})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

struct UnmuteCase {
    const char* name;
    std::function<void(Harness&)> whileMuted;
    const char* expected;   // "" for silence
};

void PrintTo(const UnmuteCase& c, std::ostream* os) { *os << c.name; }

class UnmuteMusic : public ::testing::TestWithParam<UnmuteCase> {};

TEST_P(UnmuteMusic, PlaysTheTrackThatShouldBePlayingNow)
{
    Harness game;
    game.Boot(BuildGameScene);
    game.RunFrames(2);
    ASSERT_EQ(Playing(true), "music/bgm14.ogg") << "the title theme";
    SetMute(true, true);
    GetParam().whileMuted(game);
    game.RunFrames(1);
    EXPECT_EQ(Playing(true), "");
    SetMute(true, false);
    game.RunFrames(1);
    EXPECT_EQ(Playing(true), GetParam().expected);
    if (*GetParam().expected) { EXPECT_LT(Source(true).PlayTime(), 0.1) << "from its start"; }
}

INSTANTIATE_TEST_SUITE_P(Sound, UnmuteMusic, ::testing::Values(
    UnmuteCase{"NothingChanged", [](Harness&) {}, "music/bgm14.ogg"},
    UnmuteCase{"StoryCue", [](Harness& g) { game::Hub::Of(g.GetScene()).scriptCue(game::Channel::music, 0); },
               "music/bgm00.ogg"},
    UnmuteCase{"StoryStop", [](Harness& g) { game::Hub::Of(g.GetScene()).scriptCue(game::Channel::music, std::nullopt); },
               ""},
    UnmuteCase{"QuizEnd", [](Harness&) { Quiz().StartTask(Quiz().MakeClearParticle(0, 4)); }, "music/bgm05.ogg"},
    UnmuteCase{"BackToTitle",
               [](Harness& g) {
                   game::Hub::Of(g.GetScene()).scriptCue(game::Channel::music, 2);
                   GameManager::ins->mainTitle->First_Script();
               },
               "music/bgm14.ogg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Chapter one started with the music muted at the title: unmuted during the story, the player
// hears the arrival's track, not the title theme.
TEST(UnmuteMusic, InChapterOneAfterMutingAtTheTitleGivesTheStorysTrack)
{
    Harness game;
    game.Boot(BuildGameScene);
    game.RunFrames(2);
    SetMute(true, true);
    ASSERT_TRUE(game.Tap("MainTitleManager/MainTitlePanel/StartBtn")) << game.LastError();
    game.RunSeconds(1.2);
    ASSERT_TRUE(game.Tap("MainTitleManager/ChapterSelect/Viewport/List/Chapter1")) << game.LastError();
    game.RunSeconds(0.5);
    game.Touch();
    game.RunSeconds(1.5);
    ASSERT_EQ(GameManager::ins->ScriptName(), "001_Prologue");
    EXPECT_EQ(Playing(true), "");
    SetMute(true, false);
    game.RunFrames(1);
    EXPECT_EQ(Playing(true), "music/bgm00.ogg");
}

} // namespace
