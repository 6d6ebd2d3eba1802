// The sound half through the harness: restoring and storing the volumes, the step buttons,
// muting, the effect slider, and the option and exit dialogs with the back key.
#include <gtest/gtest.h>

#include <optional>

#include "../support/shell_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "sound/option_manager.h"
#include "sound/sound_manager.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

// Both percentage labels sit in the option dialog's panel. The restore, step and mute tests read
// them, so renaming a node in that tree breaks them all at once.
constexpr const char* kMusicValue = "OptionManager/OptionDialog/Panel/Music/Value";
constexpr const char* kEffectsValue = "OptionManager/OptionDialog/Panel/Effects/Value";

SoundManager& Sound() { return *SoundManager::ins; }
OptionManager& Options() { return *OptionManager::ins; }
// True only while the object and all its parents are on, so a button inside a closed dialog counts
// as not shown. Tests that need a button's own switch, whatever its dialog does, ask ActiveSelf
// instead.
bool Shown(engine::SceneObject* o) { return o->ActiveInHierarchy(); }
bool Shown(engine::Button* b) { return b->Object().ActiveInHierarchy(); }

void OpenOptions(Harness& game)
{
    // The argument picks the dialog: false opens the options, true the quit question, as the exit
    // dialog test uses it. The frame that follows gives the opened panel an update before a test
    // reads a label or taps a button.
    Options().Btn_Option(false);
    game.RunFrames(1);
}

} // namespace

// ---- restoring the volumes ------------------------------------------------------------------

struct RestoreCase {
    // Becomes the test's suffix through the name generator, so it has to be unique in its suite
    // and made of letters, digits and underscores, as gtest requires.
    const char* name;
    std::optional<float> stored;   // nullopt: the key is absent
    // Expected slider position from 0 to 1; the label shows the same value in percent, so 0.7
    // reads "70".
    float slider;
    const char* label;
};

class VolumeRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(VolumeRestore, BothChannelsComeBackAsStored)
{
    const RestoreCase& c = GetParam();
    Harness game;
    // The stored values must be in place before Boot: the sliders are checked straight after it,
    // with no frame in between, so restoring has to be finished by the time Boot returns. With
    // nullopt neither key is written, which is how a first start looks.
    if (c.stored) {
        game.Store().SetFloat("bgmVolume", *c.stored);
        game.Store().SetFloat("seVolume", *c.stored);
    }
    game.Boot(shell::BuildShellScene);
    EXPECT_FLOAT_EQ(Sound().option.bgmSlider->Value(), c.slider);
    EXPECT_FLOAT_EQ(Sound().option.seSlider->Value(), c.slider);
    OpenOptions(game);
    EXPECT_EQ(game.LabelText(kMusicValue), c.label);
    EXPECT_EQ(game.LabelText(kEffectsValue), c.label);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeRestore, ::testing::Values(
    RestoreCase{"Absent", std::nullopt, 0.3f, "30"},
    RestoreCase{"StoredZeroStaysZero", 0.0f, 0.0f, "0"},   // not 0.3: zero is a choice
    RestoreCase{"Stored", 0.7f, 0.7f, "70"},
    RestoreCase{"Full", 1.0f, 1.0f, "100"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- step buttons ---------------------------------------------------------------------------

struct StepCase {
    const char* name;
    float start;
    bool muted;
    bool left;
    int presses;
    // Slider value after the last press. The label beside it is rounded to a whole percent, so the
    // two can seem to disagree near a boundary.
    float expected;
    const char* label;
};

class VolumeStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(VolumeStep, FollowsTheStepRules)
{
    const StepCase& c = GetParam();
    // Music and effects must obey the same step rules, so each row runs twice, each time on a
    // newly booted scene that carries nothing over from the other channel.
    for (bool effects : {false, true}) {
        Harness game;
        game.Boot(shell::BuildShellScene);
        SoundManager& s = Sound();
        engine::Slider* slider = effects ? s.option.seSlider : s.option.bgmSlider;
        slider->SetValue(c.start);
        // The start value is set before muting, because a muted slider is pinned to the value it
        // had when the mute began; set afterwards, the change would be undone. The argument true
        // means effects, false music.
        if (c.muted) s.Btn_Mute_Icon(effects);
        OpenOptions(game);
        const std::string row = effects ? "Effects" : "Music";
        // The presses go through real taps, so a muted row still needs its buttons to accept the
        // tap; what must not happen is a change of value.
        for (int i = 0; i < c.presses; ++i)
            ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/" + row + (c.left ? "/Down" : "/Up")))
                << game.LastError();
        // Steps of 0.01 add up float rounding, for example five of them from 0.5 to 0.45, hence a
        // tolerance instead of an exact comparison.
        EXPECT_NEAR(slider->Value(), c.expected, 1e-6) << row;
        EXPECT_EQ(game.LabelText(effects ? kEffectsValue : kMusicValue), c.label) << row;
    }
}

// A press moves the slider by 0.01. The upper stop looks at the value before the step: 0.99 stays
// where it is, while 0.985 may still step to 0.995, which the label rounds to "100". At the lower
// end 0.004 would become -0.006 and ends at 0.
INSTANTIATE_TEST_SUITE_P(Steps, VolumeStep, ::testing::Values(
    StepCase{"LeftFiveFromHalf", 0.5f, false, true, 5, 0.45f, "45"},
    StepCase{"LeftAtZero", 0.0f, false, true, 1, 0.0f, "0"},
    StepCase{"LeftBelowOneStep", 0.004f, false, true, 1, 0.0f, "0"},   // the slider clamps at 0
    StepCase{"RightFromDefault", 0.3f, false, false, 2, 0.32f, "32"},
    StepCase{"RightAt099", 0.99f, false, false, 1, 0.99f, "99"},        // stops short of 1.0
    StepCase{"RightJustBelow099", 0.985f, false, false, 1, 0.995f, "100"},
    StepCase{"MutedIgnoresLeft", 0.5f, true, true, 3, 0.5f, "50"},
    StepCase{"MutedIgnoresRight", 0.5f, true, false, 3, 0.5f, "50"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- muting ---------------------------------------------------------------------------------

TEST(Mute, MusicMuteStopsTheTrackAndPinsTheSlider)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    // A value other than the 0.3 default, so the snap back to 0.6 further down can't be mistaken
    // for a reset.
    s.option.bgmSlider->SetValue(0.6f);
    OpenOptions(game);
    ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/Music/MuteIcon")) << game.LastError();
    EXPECT_TRUE(s.option.isBGM_Mute);
    // Muting switches the source's whole object off; it does not just turn the volume down.
    EXPECT_FALSE(s.soundController.bgm->Object().ActiveSelf());
    auto* icon = s.option.bgmMutePanel->GetComponent<engine::Image>();
    EXPECT_EQ(icon->color, s.option.color[1]);
    EXPECT_EQ(icon->picture, "ui/icon_music_mute.svg");

    s.option.bgmSlider->SetValue(0.1f);   // a drag while muted snaps back
    // The pinning is done by the per-frame update, so the dragged 0.1 stands until a frame has
    // run.
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(s.option.bgmSlider->Value(), 0.6f);
    EXPECT_EQ(game.LabelText(kMusicValue), "60");

    // Time passes while muted so that the last check means something: a play clock that had kept
    // running would read about 2 seconds here, not under 0.1.
    game.RunSeconds(2.0);
    ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/Music/MuteIcon")) << game.LastError();
    EXPECT_FALSE(s.option.isBGM_Mute);
    EXPECT_EQ(icon->color, s.option.color[0]);
    EXPECT_TRUE(s.soundController.bgm->IsPlaying());
    EXPECT_LT(s.soundController.bgm->PlayTime(), 0.1) << "unmuting restarts the track";
}

TEST(Mute, EffectsMuteClearsTheClipSoUnmutingIsSilent)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    // Gives the source a clip first; without one, finding it null after the mute would prove
    // nothing.
    s.SoundEffectPlay(3);
    s.Btn_Mute_Icon(true);
    EXPECT_TRUE(s.option.isSE_Mute);
    EXPECT_FALSE(s.soundController.se->Object().ActiveSelf());
    EXPECT_EQ(s.soundController.se->clip, nullptr);
    // The second call unmutes and switches the object back on. With the clip gone, the old effect
    // 3 has no way to sound again.
    s.Btn_Mute_Icon(true);
    EXPECT_TRUE(s.soundController.se->Object().ActiveSelf());
    EXPECT_EQ(s.soundController.se->PlayingClip(), nullptr) << "nothing to play until the next effect";
}

TEST(Mute, PlayingAnEffectWhileMutedPlaysNothingAndKeepsTheFlag)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    // Here the mute comes before the play call, the reverse of the test above: playing must
    // neither switch the object back on nor clear the flag.
    s.Btn_Mute_Icon(true);
    s.SoundEffectPlay(1);
    EXPECT_FALSE(s.soundController.se->Object().ActiveSelf());
    EXPECT_FALSE(s.soundController.se->IsPlaying());
    EXPECT_TRUE(s.option.isSE_Mute);
}

// ---- the sliders drive the sources ----------------------------------------------------------

TEST(Volume, EachSliderDrivesItsSourceEveryFrame)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    s.option.bgmSlider->SetValue(0.25f);
    s.option.seSlider->SetValue(0.4f);
    // The option dialog is never opened in this test, so the volumes have to reach the sources
    // from an update that doesn't depend on the panel.
    game.RunFrames(1);   // panel closed: still applied
    EXPECT_FLOAT_EQ(s.soundController.bgm->volume, 0.25f);
    EXPECT_FLOAT_EQ(s.soundController.se->volume, 0.4f);
}

TEST(Volume, PlayByNumberOutsideTheListLogsAndKeepsPlaying)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    // The lists are indexed from 0, so 16 tracks end at 15 and 12 effects at 11. 99 tries the
    // upper bound and -1 the lower; both calls must log and return without disturbing the title
    // theme, track 14.
    s.BackGroundMusicPlay(99);
    s.SoundEffectPlay(-1);
    game.RunFrames(1);
    EXPECT_TRUE(game.Logs().Contains("music track 99 is not in the list of 16"));
    EXPECT_TRUE(game.Logs().Contains("effect -1 is not in the list of 12"));
    EXPECT_EQ(s.soundController.bgm->PlayingClip()->Name(), "music/bgm14.ogg");
    EXPECT_TRUE(s.soundController.bgm->IsPlaying());
}

// ---- music turned down to nothing ---------------------------------------------------------

TEST(Volume, MusicAtZeroIsNotDecodedAndComesBackWhereItWouldBe)
{
    // The mixer is opened explicitly because this test asks it what it is decoding, besides asking
    // the source what it is playing. It comes before Boot so that the title theme starts with the
    // device already there.
    ASSERT_TRUE(engine::AudioMixer::Open()) << "the dummy driver opens a silent device";
    Harness game;
    game.Store().SetFloat("bgmVolume", 0.0f);
    game.Boot(shell::BuildShellScene);
    game.RunFrames(1);
    SoundManager& s = Sound();
    engine::AudioSource& bgm = *s.soundController.bgm;
    // Two separate states: the source goes on counting play time for the track, while the mixer
    // does no decoding as long as the volume is 0.
    ASSERT_TRUE(bgm.IsPlaying()) << "the title theme is on, only unheard";
    EXPECT_FALSE(engine::AudioMixer::MusicDecoding()) << "a stored 0 decodes nothing";

    // A track change at zero starts the new track held.
    s.BackGroundMusicPlay(3);
    // A full second at zero separates the two outcomes checked later: a track that resumes in
    // place stands past 1 second, one started afresh near 0.
    game.RunSeconds(1.0);
    EXPECT_EQ(bgm.PlayingClip()->Name(), "music/bgm03.ogg");
    EXPECT_FALSE(engine::AudioMixer::MusicDecoding());

    OpenOptions(game);
    // One press lifts the volume from 0 to 0.01, which is already enough to start decoding.
    ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/Music/Up")) << game.LastError();
    game.RunFrames(1);
    EXPECT_TRUE(engine::AudioMixer::MusicDecoding());
    // Comparing the lengths shows that the mixer opened the current track, number 3, and not the
    // title theme it was booted with.
    EXPECT_NEAR(engine::AudioMixer::MusicDuration(), bgm.PlayingClip()->Length(), 0.01);
    EXPECT_NEAR(engine::AudioMixer::MusicPosition(), bgm.PlayTime(), 0.15) << "not from its start";
    EXPECT_GT(bgm.PlayTime(), 1.0);

    ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/Music/Down")) << game.LastError();
    game.RunFrames(1);
    EXPECT_FALSE(engine::AudioMixer::MusicDecoding()) << "down to zero again holds it";
    EXPECT_TRUE(bgm.IsPlaying());
    // The mixer is reached through static calls and outlives the harness, so it is closed here to
    // keep the open device out of later tests.
    engine::AudioMixer::Close();
}

// ---- storing the volumes --------------------------------------------------------------------

TEST(VolumeStore, QuitThroughTheDialogStoresBothAndQuits)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    SoundManager& s = Sound();
    s.option.bgmSlider->SetValue(0.7f);
    s.option.seSlider->SetValue(0.0f);
    OpenOptions(game);
    s.Btn_Mute_Icon(false);                // muted at 0.7: 0.7 is what gets stored
    s.option.bgmSlider->SetValue(0.2f);    // snaps back while the panel is open
    game.RunFrames(1);
    // This Confirm belongs to the option dialog and just raises the quit question. Nothing may be
    // stored yet, since the player can still cancel; the Confirm of the exit dialog stores and
    // quits.
    ASSERT_TRUE(game.Tap("OptionManager/OptionDialog/Panel/Buttons/Confirm")) << game.LastError();
    EXPECT_EQ(game.LabelText("OptionManager/ExitDialog/Panel/Message"), "정말로 종료하시겠습니까?");
    EXPECT_FALSE(engine::Prefs::HasKey("bgmVolume"));
    ASSERT_TRUE(game.Tap("OptionManager/ExitDialog/Panel/Buttons/Confirm")) << game.LastError();
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("bgmVolume"), 0.7f);
    // A volume of 0 is a valid choice, and reading 0 back would not by itself prove a write, so
    // the key's presence is checked first.
    ASSERT_TRUE(engine::Prefs::HasKey("seVolume"));
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("seVolume"), 0.0f);
}

struct LifecycleCase {
    const char* name;
    engine::Lifecycle event;
    bool stores;
};

class VolumeStoreOnLifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(VolumeStoreOnLifecycle, StoresWhenTheGameMayEnd)
{
    const LifecycleCase& c = GetParam();
    Harness game;
    game.Boot(shell::BuildShellScene);
    Sound().option.bgmSlider->SetValue(0.55f);
    Sound().option.seSlider->SetValue(0.15f);
    // No frame runs between the event and the checks: the volumes must be written inside the
    // notification itself, as the process may not get another update after it.
    engine::Application::Notify(c.event);
    EXPECT_EQ(engine::Prefs::HasKey("bgmVolume"), c.stores);
    if (c.stores) {
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("bgmVolume"), 0.55f);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("seVolume"), 0.15f);
    }
}

// Going to the background counts as a possible end because a mobile system may kill a suspended
// app without telling it again. Returning to the foreground ends nothing, so it must leave the
// keys absent.
INSTANTIATE_TEST_SUITE_P(Events, VolumeStoreOnLifecycle, ::testing::Values(
    LifecycleCase{"WindowClosedOrSdlQuit", engine::Lifecycle::Quitting, true},
    LifecycleCase{"SentToBackground", engine::Lifecycle::Background, true},
    LifecycleCase{"BackToForeground", engine::Lifecycle::Foreground, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the exit dialog ------------------------------------------------------------------------

TEST(ExitDialog, ShowsOneConfirmButtonMatchingItsQuestion)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    OptionManager& o = Options();
    EXPECT_FALSE(Shown(o.exit.mainObj)) << "hidden on the first frame";
    // One dialog serves two questions. true opens it with the quit question and its confirm
    // button; the call further down turns the open dialog into the return question, which must
    // swap both the text and the button.
    o.Btn_Option(true);
    EXPECT_TRUE(Shown(o.exit.mainObj));
    EXPECT_EQ(o.exit.exitMainText->Text(), "정말로 종료하시겠습니까?");
    EXPECT_TRUE(Shown(o.exit.btn_comfirm));
    EXPECT_FALSE(Shown(o.exit.btn_backTitle));
    o.Btn_InGameBackTitleComfirm();
    EXPECT_EQ(o.exit.exitMainText->Text(), "메인화면으로 돌아가시겠습니까?");
    EXPECT_FALSE(Shown(o.exit.btn_comfirm));
    EXPECT_TRUE(Shown(o.exit.btn_backTitle));
    game.RunFrames(1);
    ASSERT_TRUE(game.Tap("OptionManager/ExitDialog/Panel/Buttons/Cancel")) << game.LastError();
    EXPECT_FALSE(Shown(o.exit.mainObj));
    // Cancel closes the dialog and must leave no quit request behind.
    EXPECT_FALSE(engine::Application::QuitRequested());
}

// ---- the back key ---------------------------------------------------------------------------

struct EscapeCase {
    const char* name;
    GameManager::Progress progress;
    // The dialogs' state before the key press; the pair below is the state expected after it.
    bool optionOpen, exitOpen;
    // after one press
    bool optionAfter, exitAfter;
    // the option dialog's buttons after the press: back to title, cancel, confirm
    bool backTitle, cancel, confirm;
};

class EscapeKey : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeKey, ClosesTheInnermostLayerOrTogglesOptions)
{
    const EscapeCase& c = GetParam();
    Harness game;
    game.Boot(shell::BuildShellScene);
    OptionManager& o = Options();
    GameManager::ins->progress = c.progress;
    // Switched on directly and not through Btn_Option, so the button states checked at the end
    // come from the key press and not from the way the dialog was opened.
    o.option.mainObj->SetActive(c.optionOpen);
    // Opens the exit dialog with its return button on, which gives the check that the key hides
    // that button something to find.
    if (c.exitOpen) o.Btn_InGameBackTitleComfirm();
    game.PressEscape();
    EXPECT_EQ(Shown(o.option.mainObj), c.optionAfter);
    EXPECT_EQ(Shown(o.exit.mainObj), c.exitAfter);
    EXPECT_FALSE(o.exit.btn_backTitle->Object().ActiveSelf()) << "the key always hides the return button";
    // ActiveSelf and not Shown: in PlaySecondPressCloses the dialog ends up closed, yet its
    // buttons are still expected to be set for play.
    EXPECT_EQ(o.option.btn_backTitle->Object().ActiveSelf(), c.backTitle);
    EXPECT_EQ(o.option.btn_cancel->Object().ActiveSelf(), c.cancel);
    EXPECT_EQ(o.option.btn_comfirm->Object().ActiveSelf(), c.confirm);
}

using P = GameManager::Progress;
// The exit dialog closes only when the options are open beneath it; in the other rows the key
// toggles the options, so an exit dialog standing alone stays up. The buttons follow progress:
// play and quiz offer the way back to the title and no quit, the title the reverse, and cancel is
// on in every row.
INSTANTIATE_TEST_SUITE_P(States, EscapeKey, ::testing::Values(
    EscapeCase{"PlayOpensWithBackToTitle", P::play, false, false, true, false, true, true, false},
    EscapeCase{"PlaySecondPressCloses", P::play, true, false, false, false, true, true, false},
    EscapeCase{"TitleOpensWithoutBackToTitle", P::title, false, false, true, false, false, true, true},
    EscapeCase{"BothOpenClosesExitOnly", P::play, true, true, true, false, true, true, false},
    EscapeCase{"ExitAloneOpensOptionsToo", P::title, false, true, true, true, false, true, true},
    // A chapter's quiz (progress quiz) is left for the title like a story.
    EscapeCase{"QuizOpensWithBackToTitle", P::quiz, false, false, true, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeKeyTitle, WhileATransitionRunsOnlyTheButtonsChange)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    OptionManager& o = Options();
    GameManager::ins->progress = P::play;
    // Stands in for a running title transition. Without it the key would open the options next to
    // a lone exit dialog, as the ExitAlone row shows; with it both dialogs stay as they are, and
    // just the return and back-to-title buttons are updated.
    GameManager::ins->mainTitle->isMoveing = true;
    o.Btn_InGameBackTitleComfirm();
    game.PressEscape();
    EXPECT_FALSE(Shown(o.option.mainObj));
    EXPECT_TRUE(Shown(o.exit.mainObj));
    EXPECT_FALSE(o.exit.btn_backTitle->Object().ActiveSelf());
    EXPECT_TRUE(o.option.btn_backTitle->Object().ActiveSelf());
}

TEST(EscapeKeyTitle, OutsideTheTitleAnOpenSelectIgnoresTheKey)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    // The chapter select is forced on while progress says quiz. The key must then neither start
    // the select's closing transition, which would set isMoveing, nor open the options, though the
    // quiz row above opens them when no select is up.
    GameManager::ins->mainTitle->mainTitleController.chapterSelectObj->SetActive(true);
    GameManager::ins->progress = P::quiz;
    game.PressEscape();
    EXPECT_FALSE(GameManager::ins->mainTitle->isMoveing);
    EXPECT_FALSE(Shown(Options().option.mainObj));
}
