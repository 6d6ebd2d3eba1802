/*
 * Plays real clips through AudioSource components in a scene and compares what each source says
 * about itself with what AudioMixer reports. Two clocks run side by side: game time moves 1/60 s
 * with each call of Frame, while the mixer consumes sound in real time on its own thread, so tests
 * step the first and wait for the second. The mixer and the game clock are shared by the whole
 * process, which is why the fixture resets and opens them before each test and closes the mixer
 * after it. Clips are written into a scratch folder or read from a fixture 3 s long. The
 * parameterised tests put music and effects through the same checks, since music has a single
 * stream and each effect has a channel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/resources.h"
#include "tests/support/wav_file.h"

using namespace engine;

namespace {

const std::string kOgg = HOMESTAY_TEST_DIR "/engine/fixtures/tone3s.ogg";   // 3.0 s, mono

// Creating a folder that already exists is no error, so each helper can call this without
// checking.
std::string ScratchDir()
{
    std::string dir = HOMESTAY_BINARY_DIR "/test-audio";
    std::filesystem::create_directories(dir);
    return dir;
}

// Tests run as parallel processes sharing the scratch folder: write aside, then rename.
std::string Publish(const std::string& tmp, const std::string& name)
{
    // A rename within one folder replaces the old file in one step, so another process opens
    // either the complete old file or the complete new one.
    std::string path = ScratchDir() + "/" + name;
    std::filesystem::rename(tmp, path);
    return path;
}

// The process id keeps two test processes that make the same clip from writing into one temporary
// file.
std::string TempPath(const std::string& name)
{
    return ScratchDir() + "/" + name + ".tmp" + std::to_string(::getpid());
}

// A 16-bit stereo 44.1 kHz sine of the given length.
std::string MakeWav(const std::string& name, double seconds)
{
    std::string tmp = TempPath(name);
    // The length is given in sample frames: 0.5 s becomes 22050.
    test_support::WriteWav(tmp, uint32_t(seconds * 44100),
                           [](uint32_t i) { return int16_t(3000 * std::sin(2 * M_PI * 440 * i / 44100.0)); });
    return Publish(tmp, name);
}

std::string MakeGarbage(const std::string& name)
{
    std::string tmp = TempPath(name);
    {
        // The inner block closes the stream, so the text is fully written before the file is
        // renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "this is not a sound file, only some text long enough to look like a header";
    }
    return Publish(tmp, name);
}

// Moves game time on by a fixed step from its own last value, so 60 calls are one second of play
// however quickly they run. The mixer's position doesn't follow these steps.
void Frame(Scene& s)
{
    Time::BeginFrame(Time::Now() + 1.0 / 60);
    s.RunFrame();
}

// Makes a source that is already playing on return, without a frame having run. Kind, clip and
// loop are therefore set while the build scope is open: once it closes, the source starts with
// whatever they hold.
AudioSource* AddSource(Scene& s, const char* name, AudioSource::Kind kind, AudioClip* clip, bool loop)
{
    Scene::BuildScope build(s);
    auto* src = s.CreateObject(name)->AddComponent<AudioSource>();
    src->kind = kind;
    src->clip = clip;
    src->loop = loop;
    return src;
}

// Asks the mixer and not the source, so a test can tell a source that believes it plays from one
// that is heard.
bool MixerPlaying(const AudioSource& src)
{
    return src.kind == AudioSource::Kind::Music ? AudioMixer::MusicPlaying()
                                                : AudioMixer::ChannelPlaying(src.Channel());
}

// On the mixer's scale of 0 to 128, not the source's 0 to 1.
int MixerVolume(const AudioSource& src)
{
    return src.kind == AudioSource::Kind::Music ? AudioMixer::MusicVolume()
                                                : AudioMixer::ChannelVolume(src.Channel());
}

// The dummy driver consumes sound in real time on its own thread.
template <class Pred>
bool WaitWall(Pred pred, int ms)
{
    // Returns as soon as the condition holds, so a generous limit costs time just when something
    // fails. The limit adds up the sleeps alone, and the last look after the loop catches a change
    // during the final one.
    for (int waited = 0; waited < ms; waited += 10) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override
    {
        Time::Reset();
        ASSERT_TRUE(AudioMixer::Open()) << "the dummy driver opens a silent device";
    }
    // Runs after the test body has ended, so the body's scene and its sources are gone before the
    // device closes.
    void TearDown() override { AudioMixer::Close(); }
};

struct KindCase {
    AudioSource::Kind kind;
    bool ogg;
    const char* what;
};

const char* KindName(AudioSource::Kind k) { return k == AudioSource::Kind::Music ? "music" : "effect"; }

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class AudioKinds : public Audio, public ::testing::WithParamInterface<KindCase> {
protected:
    // Both clips last 2 s or more, so within the few frames of a test they don't run out by
    // themselves.
    AudioClip* Clip() const { return AudioClip::Load(GetParam().ogg ? kOgg : MakeWav("kinds.wav", 2.0)); }
};

} // namespace

TEST_P(AudioKinds, ActivatingPlaysAndDeactivatingStops)
{
    Scene s;
    AudioSource* src = AddSource(s, "Src", GetParam().kind, Clip(), true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(MixerPlaying(*src));
    // No frame runs between the switch and the checks: stopping, and starting again below, must
    // happen inside SetActive.
    src->Object().SetActive(false);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_FALSE(MixerPlaying(*src));
    Frame(s);
    EXPECT_FALSE(MixerPlaying(*src)) << "a stopped source stays stopped";
    src->Object().SetActive(true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(MixerPlaying(*src));
}

TEST_P(AudioKinds, PlayOnEnableOffWaitsForPlay)
{
    Scene s;
    AudioSource* src;
    {
        // Built by hand because AddSource has no argument for playOnEnable, and the flag must be
        // off before the scope closes.
        Scene::BuildScope build(s);
        src = s.CreateObject("Src")->AddComponent<AudioSource>();
        src->kind = GetParam().kind;
        src->clip = Clip();
        src->playOnEnable = false;
    }
    Frame(s);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_FALSE(MixerPlaying(*src));
    src->Play();
    EXPECT_TRUE(MixerPlaying(*src));
}

TEST_P(AudioKinds, OneShotEndsWhenTheMixerIsDone)
{
    Scene s;
    AudioClip* shortClip = AudioClip::Load(MakeWav("short.wav", 0.05));
    AudioSource* src = AddSource(s, "Src", GetParam().kind, shortClip, false);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(WaitWall([&] { return !MixerPlaying(*src); }, 3000));
    // Just 1/60 s of game time passes here, less than the clip's 0.05 s, so the source has to
    // learn of the end from the mixer and not from its own play time.
    Frame(s);
    EXPECT_FALSE(src->IsPlaying());
}

TEST_P(AudioKinds, LoopKeepsPlayingPastTheClipEnd)
{
    Scene s;
    AudioClip* shortClip = AudioClip::Load(MakeWav("short.wav", 0.05));
    AudioSource* src = AddSource(s, "Src", GetParam().kind, shortClip, true);
    // A one-shot effect of the same clip, started after it, has ended: the mixer is past the
    // clip's end, where a source that did not loop would have stopped too.
    AudioSource* once = AddSource(s, "Once", AudioSource::Kind::Effect, shortClip, false);
    // This one is an effect in every case, so it gets a channel of its own and can't take the
    // music stream from the looping source.
    ASSERT_TRUE(MixerPlaying(*once));
    ASSERT_TRUE(WaitWall([&] { return !MixerPlaying(*once); }, 3000));
    Frame(s);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(MixerPlaying(*src));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AudioKinds, ::testing::Values(
    KindCase{AudioSource::Kind::Music, true, "MusicOgg"},
    KindCase{AudioSource::Kind::Music, false, "MusicWav"},
    KindCase{AudioSource::Kind::Effect, false, "EffectWav"},
    KindCase{AudioSource::Kind::Effect, true, "EffectOgg"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Audio, ReactivationRestartsMusicFromTheStart)
{
    Scene s;
    AudioSource* src = AddSource(s, "Bgm", AudioSource::Kind::Music, AudioClip::Load(kOgg), true);
    // The real position must be well past 0.2 s, or the comparison with the restarted position
    // below would prove nothing.
    ASSERT_TRUE(WaitWall([] { return AudioMixer::MusicPosition() > 0.3; }, 3000));
    for (int i = 0; i < 30; ++i) Frame(s);
    // Play time counts game time: 30 frames of 1/60 s, whatever position the mixer has reached by
    // then.
    EXPECT_NEAR(src->PlayTime(), 0.5, 1e-6);
    double before = AudioMixer::MusicPosition();
    src->Object().SetActive(false);
    src->Object().SetActive(true);
    double after = AudioMixer::MusicPosition();
    // A negative position would pass the next check too, so it is ruled out first.
    EXPECT_GE(after, 0);
    EXPECT_LT(after, before - 0.2) << "re-activation plays from the start";
    EXPECT_EQ(src->PlayTime(), 0);
}

TEST_F(Audio, ClipChangedWhileActivePlaysAfterReactivation)
{
    Scene s;
    AudioClip* first = AudioClip::Load(kOgg);
    AudioClip* second = AudioClip::Load(MakeWav("second.wav", 1.0));
    AudioSource* src = AddSource(s, "Bgm", AudioSource::Kind::Music, first, true);
    // The two clips are told apart by length, 3 s against 1 s, which shows what the mixer itself
    // has loaded.
    EXPECT_NEAR(AudioMixer::MusicDuration(), 3.0, 0.05);
    src->clip = second;
    Frame(s);
    EXPECT_EQ(src->PlayingClip(), first) << "a new clip waits for the next activation";
    src->Object().SetActive(false);
    src->Object().SetActive(true);
    EXPECT_EQ(src->PlayingClip(), second);
    EXPECT_TRUE(AudioMixer::MusicPlaying());
    EXPECT_NEAR(AudioMixer::MusicDuration(), 1.0, 0.05);
}

struct VolumeCase {
    AudioSource::Kind kind;
    float volume;
    bool mute;
    int mixer;   // 0..128
};

void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << KindName(c.kind) << " volume " << c.volume << (c.mute ? " muted" : "") << " -> " << c.mixer;
}

class AudioVolume : public Audio, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolume, FieldAppliesNextUpdateSetterAtOnce)
{
    const VolumeCase& c = GetParam();
    Scene s;
    AudioSource* src = AddSource(s, "Src", c.kind, AudioClip::Load(MakeWav("volume.wav", 2.0)), true);
    ASSERT_EQ(MixerVolume(*src), 128);
    // Plain fields are picked up by the source's next update, so a frame has to run before the
    // mixer shows them.
    src->volume = c.volume;
    src->mute = c.mute;
    Frame(s);
    EXPECT_EQ(MixerVolume(*src), c.mixer);

    // Goes back to full first, so that the checks after the setters can't pass on a level left
    // over from the fields. No frame runs from here on: the setters must reach the mixer
    // themselves.
    src->SetVolume(1);
    src->SetMute(false);
    EXPECT_EQ(MixerVolume(*src), 128);
    src->SetVolume(c.volume);
    src->SetMute(c.mute);
    EXPECT_EQ(MixerVolume(*src), c.mixer);
    // The volume survives a restart.
    src->Object().SetActive(false);
    src->Object().SetActive(true);
    EXPECT_EQ(MixerVolume(*src), c.mixer);
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioVolume, ::testing::Values(
    VolumeCase{AudioSource::Kind::Music, 0.5f, false, 64},
    VolumeCase{AudioSource::Kind::Music, 0.0f, false, 0},
    VolumeCase{AudioSource::Kind::Music, 1.0f, true, 0},
    VolumeCase{AudioSource::Kind::Music, 1.7f, false, 128},    // clamped
    VolumeCase{AudioSource::Kind::Effect, 0.25f, false, 32},
    VolumeCase{AudioSource::Kind::Effect, -0.3f, false, 0},    // clamped
    VolumeCase{AudioSource::Kind::Effect, 0.8f, true, 0}),
    [](const auto& info) {
        // Test names allow no dots or minus signs, so the row number stands in for the volume, as
        // in MusicRow2Muted.
        const VolumeCase& c = info.param;
        return std::string(c.kind == AudioSource::Kind::Music ? "Music" : "Effect") + "Row" +
               std::to_string(info.index) + (c.mute ? "Muted" : "");
    });

struct BadFileCase {
    AudioSource::Kind kind;
    const char* file;      // under the scratch folder
    bool create;           // false: the file does not exist
    const char* line;      // part of the one log line
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << KindName(c.kind) << " " << c.file; }

class AudioBadFile : public Audio, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(AudioBadFile, LogsOnceAndPlaysSilence)
{
    const BadFileCase& c = GetParam();
    // Clips are cached for the run: a fresh name each time keeps repeated runs meaningful.
    static int run = 0;
    // The original name stays at the end, as in 1234_1_garbage_music.ogg, so the log line can
    // still be searched for it.
    std::string file = std::to_string(::getpid()) + "_" + std::to_string(++run) + "_" + c.file;
    std::string path = ScratchDir() + "/" + file;
    if (c.create) MakeGarbage(file);
    // Capturing starts before the first load, so a complaint from loading and one from playing
    // would both be counted.
    Log::Capture log;
    Scene s;
    AudioSource* src = AddSource(s, "Src", c.kind, AudioClip::Load(path), true);
    EXPECT_EQ(AudioClip::Load(path), src->clip) << "clips are cached by name";
    // With the first activation this makes four starts of the same bad clip, and they may log one
    // line between them.
    for (int i = 0; i < 3; ++i) {
        src->Object().SetActive(false);
        src->Object().SetActive(true);
        Frame(s);
    }
    EXPECT_TRUE(src->IsPlaying()) << "state is kept while silent";
    EXPECT_FALSE(MixerPlaying(*src));
    EXPECT_FALSE(src->clip->Usable());
    // Stops the test here if there is no line, because the next checks read the first one.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.file), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    // Removing a file that was not created is no error, so the missing-file cases need no special
    // handling.
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioBadFile, ::testing::Values(
    BadFileCase{AudioSource::Kind::Music, "missing_music.ogg", false, "cannot find"},
    BadFileCase{AudioSource::Kind::Effect, "missing_effect.wav", false, "cannot find"},
    BadFileCase{AudioSource::Kind::Music, "garbage_music.ogg", true, "cannot decode"},
    BadFileCase{AudioSource::Kind::Effect, "garbage_effect.wav", true, "cannot decode"}),
    [](const auto& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST_F(Audio, SilentTrackStillEndsThePreviousOne)
{
    Scene s;
    AudioSource* src = AddSource(s, "Bgm", AudioSource::Kind::Music, AudioClip::Load(kOgg), true);
    ASSERT_TRUE(AudioMixer::MusicPlaying());
    Log::Capture quiet;
    // Assigning the clip leaves the old track sounding. The restart below must end it even though
    // the new clip has nothing to put in its place.
    src->clip = AudioClip::Load("music/no_such_track.ogg");
    src->Object().SetActive(false);
    src->Object().SetActive(true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_FALSE(AudioMixer::MusicPlaying());
}

TEST_F(Audio, TwoEffectSourcesHaveTheirOwnChannels)
{
    Scene s;
    AudioClip* clip = AudioClip::Load(MakeWav("two.wav", 2.0));
    AudioSource* a = AddSource(s, "SeA", AudioSource::Kind::Effect, clip, true);
    AudioSource* b = AddSource(s, "SeB", AudioSource::Kind::Effect, clip, true);
    // Fatal, because with a shared channel the checks on volume and stopping would say nothing.
    ASSERT_NE(a->Channel(), b->Channel());
    a->SetVolume(0.5f);
    EXPECT_EQ(AudioMixer::ChannelVolume(b->Channel()), 128);
    a->Object().SetActive(false);
    EXPECT_FALSE(AudioMixer::ChannelPlaying(a->Channel()));
    EXPECT_TRUE(AudioMixer::ChannelPlaying(b->Channel())) << "stopping one effect leaves the other";
    // A destroyed source gives its channel back for the next one.
    int freed = a->Channel();
    // The channel number was copied beforehand, since the source must not be read once its object
    // is destroyed.
    s.Destroy(&a->Object());
    Frame(s);
    AudioSource* c = AddSource(s, "SeC", AudioSource::Kind::Effect, clip, true);
    EXPECT_EQ(c->Channel(), freed);
}

TEST_F(Audio, SecondMusicSourceTakesTheStreamOver)
{
    Scene s;
    AudioSource* a = AddSource(s, "BgmA", AudioSource::Kind::Music, AudioClip::Load(kOgg), true);
    // Loads are cached by name, so both sources hold the same clip. Who owns the stream has to be
    // decided by source, not by clip.
    AudioSource* b = AddSource(s, "BgmB", AudioSource::Kind::Music, AudioClip::Load(kOgg), true);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    a->Object().SetActive(false);
    EXPECT_TRUE(AudioMixer::MusicPlaying()) << "a source that lost the stream does not stop it";
}

// Uses no fixture, because the fixture insists that the device opens. The clock is therefore reset
// and the mixer closed by hand.
TEST(AudioNoDevice, EverythingKeepsWorkingSilently)
{
    Time::Reset();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer be valid after setenv.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::Capture log;
    EXPECT_FALSE(AudioMixer::Open());
    // Restored right after the attempt, before any check can leave the test, and unset again if it
    // was unset before.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.Lines().size(), 1u);
    // A search from position 0 that returns 0 means the line starts with this text.
    EXPECT_EQ(log.Lines()[0].rfind("audio: no output device (", 0), 0u) << log.Lines()[0];
    EXPECT_FALSE(AudioMixer::Available());

    Scene s;
    AudioSource* bgm = AddSource(s, "Bgm", AudioSource::Kind::Music, AudioClip::Load(kOgg), true);
    AudioSource* se = AddSource(s, "Se", AudioSource::Kind::Effect, AudioClip::Load(MakeWav("nodev.wav", 0.1)), false);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_TRUE(se->IsPlaying());
    for (int i = 0; i < 60; ++i) Frame(s);
    // With no mixer to ask, the source keeps its own time from the frames: 60 of 1/60 s make one
    // second.
    EXPECT_NEAR(bgm->PlayTime(), 1.0, 1e-6);
    bgm->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(bgm->volume, 0.3f);
    bgm->Object().SetActive(false);
    EXPECT_FALSE(bgm->IsPlaying());
    bgm->Object().SetActive(true);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_EQ(bgm->PlayTime(), 0);
    se->Stop();
    EXPECT_FALSE(se->IsPlaying());
    EXPECT_EQ(log.Lines().size(), 1u) << "a missing device is reported once, not per sound";
    AudioMixer::Close();
}

TEST_F(Audio, RelativeNameIsFoundInTheGeneratedFolder)
{
    // Rendered music and effects live in the build's generated folder, not in data/.
    Resources::SetGeneratedDir(ScratchDir());
    MakeWav("generated_se.wav", 0.5);
    Log::Capture log;
    AudioClip* clip = AudioClip::Load("generated_se.wav");
    // Set back before the source plays, so the clip must have found its file during Load. The
    // setting is shared by the process and would otherwise reach later tests.
    Resources::SetGeneratedDir("");
    Scene s;
    AudioSource* src = AddSource(s, "Se", AudioSource::Kind::Effect, clip, false);
    EXPECT_TRUE(clip->Usable());
    EXPECT_TRUE(AudioMixer::ChannelPlaying(src->Channel()));
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- music at no volume is held, not decoded ------------------------------------------------

struct HoldCase {
    const char* name;
    bool loop;
    int heldFrames;        // game time passed at volume 0, in 1/60 s frames
    bool endsUnheard;      // a one-shot that ran out while held
    double ahead;          // seconds past the held position it comes back at
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class MusicHeld : public Audio, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(MusicHeld, AtNoVolumeNothingDecodesAndItComesBackWhereItWouldBe)
{
    const HoldCase& c = GetParam();
    Scene s;
    AudioSource* src = AddSource(s, "Bgm", AudioSource::Kind::Music, AudioClip::Load(kOgg), c.loop);
    ASSERT_TRUE(WaitWall([] { return AudioMixer::MusicPosition() > 0.3; }, 3000));
    src->volume = 0;
    // This frame hands the zero volume to the mixer and is itself the first of the held frames,
    // which is why the loop below starts at 1.
    Frame(s);
    EXPECT_FALSE(AudioMixer::MusicDecoding());
    double held = AudioMixer::MusicPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Compared exactly: after 150 ms of real time even one decoded buffer would have moved the
    // position.
    EXPECT_EQ(AudioMixer::MusicPosition(), held) << "the audio thread decoded a held track";

    for (int i = 1; i < c.heldFrames; ++i) Frame(s);
    EXPECT_EQ(src->IsPlaying(), !c.endsUnheard);
    src->volume = 0.5f;
    Frame(s);
    // A one-shot held at about 0.3 s for 240 frames would be at 4.3 s of a 3 s clip, so turning
    // the volume up must not bring it back.
    if (c.endsUnheard) {
        EXPECT_FALSE(src->IsPlaying());
        EXPECT_FALSE(AudioMixer::MusicPlaying());
        return;
    }
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(AudioMixer::MusicDecoding());
    EXPECT_EQ(AudioMixer::MusicVolume(), 64);
    // Held time is added to the position and wrapped at the clip's end: 0.3 + 4.0 = 4.3 s becomes
    // 1.3 s, again 1.0 past where it was held. The tolerance takes in the extra frame that applies
    // the volume.
    EXPECT_NEAR(AudioMixer::MusicPosition(), held + c.ahead, 0.1);
}

// The clip is 3 s long; the track is held about 0.3 s in.
INSTANTIATE_TEST_SUITE_P(Holds, MusicHeld, ::testing::Values(
    HoldCase{"LoopGoesOn", true, 60, false, 1.0},
    HoldCase{"LoopWrapsPastItsEnd", true, 240, false, 1.0},
    HoldCase{"OneShotGoesOn", false, 60, false, 1.0},
    HoldCase{"OneShotThatRanOutStaysEnded", false, 240, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Audio, TrackStartedAtNoVolumeWaitsUndecodedAndPlaysFromWhereItWouldBe)
{
    Scene s;
    AudioSource* src = AddSource(s, "Bgm", AudioSource::Kind::Music, AudioClip::Load(MakeWav("held_before.wav", 2.0)), true);
    src->SetVolume(0);
    // The first track is now held at no volume. Restarting with another clip must drop it without
    // starting the new one in the mixer.
    src->clip = AudioClip::Load(kOgg);
    src->Object().SetActive(false);
    src->Object().SetActive(true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_FALSE(AudioMixer::MusicPlaying()) << "the track before it still sounds, or this one was started";
    for (int i = 0; i < 30; ++i) Frame(s);
    EXPECT_FALSE(AudioMixer::MusicDecoding());
    src->SetVolume(1);
    // The setter has to start the track at once, as no frame runs in between.
    EXPECT_TRUE(AudioMixer::MusicDecoding());
    // 3 s is the new clip's length; the track before it lasts 2 s.
    EXPECT_NEAR(AudioMixer::MusicDuration(), 3.0, 0.05);
    // The 30 silent frames count as played, so it comes in at 0.5 s and not at its beginning.
    EXPECT_NEAR(AudioMixer::MusicPosition(), 0.5, 0.1);
    // Held again and stopped: nothing is left in the mixer to resume.
    src->SetVolume(0);
    src->Object().SetActive(false);
    src->SetVolume(1);
    EXPECT_FALSE(AudioMixer::MusicPlaying());
}
