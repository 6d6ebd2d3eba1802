/*
 * Checks the generated music and effect files, and the audio tools that parse scores and recipes,
 * write MIDI and measure levels and loop seams. The asset tests build a path from a number, open
 * the mixer, decode the file to float samples and pass those to the measuring functions; for
 * music, the expected length and level come from parsing the matching score. The format tests feed
 * short texts to the parsers and compare notes, samples or error messages. The mixer is shared by
 * the whole process and must be open before a file is decoded.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/audio/loop_cut.h"
#include "tools/audio/midi_writer.h"
#include "tools/audio/read_text.h"
#include "tools/audio/score.h"
#include "tools/audio/sfx_recipe.h"

namespace {

// Pads the index to two digits, so ("bgm", 3) gives "bgm03". The result serves both as a file stem
// and as a test name, so it must stay unique and keep to letters, digits and underscores. snprintf
// cuts anything beyond 15 characters.
std::string Numbered(const char* prefix, int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, index);
    return name;
}

// Decodes any file SDL_mixer can load as a chunk (WAV or OGG) at the device format.
bool Decode(const std::string& path, audio::Sound& out)
{
    // Mix_LoadWAV converts to the format the mixer was opened with, so OpenAudioOnce has to run
    // first. The rate and channel count stored below repeat the values given to Mix_OpenAudio and
    // are not read from the file; change them together.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return false;
    const int16_t* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    out.sampleRate = 44100;
    out.channels = 2;
    // alen counts bytes and a sample takes two, so this is the number of samples over both
    // channels, left and right alternating.
    out.samples.resize(chunk->alen / 2);
    // Maps the 16-bit range to -1.0 up to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
    for (size_t i = 0; i < out.samples.size(); i++) out.samples[i] = pcm[i] / 32768.0f;
    Mix_FreeChunk(chunk);
    return true;
}

// Returns the larger absolute value of the two channels in the first or last frame. It expects
// interleaved stereo with at least one frame: with 22050 frames the last is 22049, held in samples
// 44098 and 44099.
double EdgeLevel(const audio::Sound& sound, bool start)
{
    long frame = start ? 0 : sound.Frames() - 1;
    return std::max(std::fabs(sound.samples[size_t(frame * 2)]), std::fabs(sound.samples[size_t(frame * 2 + 1)]));
}

// Opens the mixer once for this process, on the dummy driver: decoding needs no sound card.
void OpenAudioOnce()
{
    // The local static runs the lambda on the first call and keeps its result, so after a failed
    // open each later call fails its assertion as well.
    static bool open = [] {
        // The driver has to be chosen before the audio subsystem starts. The final 0 means do not
        // overwrite, so a driver already set in the environment wins.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG);
        return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }();
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on to its
    // own load check.
    ASSERT_TRUE(open) << "cannot open the mixer: " << Mix_GetError();
}

class MusicTrack : public ::testing::TestWithParam<int> {};

TEST_P(MusicTrack, DecodesAsASeamlessLoopOfTheScoresLengthAtTheHouseLevel)
{
    std::string name = Numbered("bgm", GetParam());
    std::string path = std::string(HOMESTAY_GENERATED_DIR) + "/music/" + name + ".ogg";
    std::string scorePath = std::string(HOMESTAY_DATA_DIR) + "/music/" + name + ".score";

    std::optional<std::string> text = audio::ReadText(scorePath);
    ASSERT_TRUE(text) << scorePath;
    // The parsed score supplies the loop length and the level offset used further down. The fatal
    // assertions around it guard the dereferences that follow.
    audio::ScoreResult score = audio::ParseScore(*text, scorePath);
    ASSERT_TRUE(score.score) << score.error;

    OpenAudioOnce();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
    // Mix_MusicDuration answers in seconds, or with a negative number on error, which the lower
    // bound of 30 rejects as well.
    double duration = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    EXPECT_GE(duration, 30.0);
    EXPECT_LE(duration, 90.0);

    audio::Sound sound;
    ASSERT_TRUE(Decode(path, sound)) << path << ": " << Mix_GetError();
    // Both sides count frames at 44100 Hz and must be equal, so a single extra or lost frame
    // fails.
    EXPECT_EQ(sound.Frames(), score.score->LoopSamples(44100)) << "the file is not exactly one loop";

    audio::Levels levels = audio::MeasureLevels(sound);
    EXPECT_LT(levels.peakDb, -0.1) << "clipping";
    // The accepted band moves with the score's own offset: a levelDb of -2 accepts from 5 dB below
    // kMusicRmsDb to 1 dB above it.
    EXPECT_NEAR(levels.rmsDb, audio::kMusicRmsDb + score.score->levelDb, 3.0) << "far from the house level";

    audio::Seam seam = audio::MeasureSeam(sound);
    EXPECT_TRUE(seam.Smooth()) << "seam step " << seam.step << " against " << seam.localStep << " around it";
}

// Range leaves out its end, so this covers bgm00 to bgm15. A new track is checked only once the
// bound is raised.
INSTANTIATE_TEST_SUITE_P(Bgm, MusicTrack, ::testing::Range(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return Numbered("bgm", info.param); });

class SoundEffect : public ::testing::TestWithParam<int> {};

TEST_P(SoundEffect, IsAShortCleanWaveNearMinusThreeDb)
{
    OpenAudioOnce();
    std::string path = std::string(HOMESTAY_GENERATED_DIR) + "/sfx/" + Numbered("se", GetParam()) + ".wav";
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL_LoadWAV reports the format stored in the file. Decode would convert a file of another
    // rate without complaint, so the rate and sample format have to be checked here.
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &bytes), nullptr) << path << ": " << SDL_GetError();
    EXPECT_EQ(format.freq, 44100);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    SDL_FreeWAV(buffer);

    audio::Sound sound;
    ASSERT_TRUE(Decode(path, sound));
    double seconds = sound.Frames() / 44100.0;
    // These bounds are tighter at the short end than the recipe parser's: it takes lengths from
    // 0.02 to 2.9 seconds, so a recipe of 0.03 would parse and still fail here.
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 3.0);
    audio::Levels levels = audio::MeasureLevels(sound);
    // As fractions of full scale, -6.5 dB is about 0.47 and -1 dB about 0.89.
    EXPECT_GT(levels.peakDb, -6.5);
    EXPECT_LT(levels.peakDb, -1.0);
    EXPECT_GT(levels.rmsDb, -40.0) << "nearly silent";
    // 0.002 of full scale is about 65 steps of a 16-bit sample.
    EXPECT_LT(EdgeLevel(sound, true), 0.002) << "starts with a click";
    EXPECT_LT(EdgeLevel(sound, false), 0.002) << "stops with a click";
}

INSTANTIATE_TEST_SUITE_P(Se, SoundEffect, ::testing::Range(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return Numbered("se", info.param); });

// --- the score format -----------------------------------------------------------------------

const char* kHeader = "tempo 125\ntime 4/4\nbars 2\npart tune program=flute gate=1 humanize=0\n";

TEST(ScoreFormat, ReadsDurationsTiesTripletsRepeatsAndPatterns)
{
    // The first tune line fills one bar and the second fills the other by playing two quarters
    // twice, which matches "bars 2" in the header. The pattern is declared here but not used, so
    // it must add no notes.
    std::string text = std::string(kHeader) +
                       "pattern up = 1/8 2 [1 3]/4\n"
                       "tune: C4/8. D4/16 E4/4~ E4/8 F4/8t G4 A4 B4/8 |\n"
                       "tune: |: C5/4 D5 :| \n";
    audio::ScoreResult result = audio::ParseScore(text, "t.score");
    ASSERT_TRUE(result.score) << result.error;
    const std::vector<audio::ScoreNote>& notes = result.score->parts[0].notes;
    std::vector<int> starts, keys, lengths;
    for (const audio::ScoreNote& n : notes) {
        starts.push_back(n.startTick);
        keys.push_back(n.key);
        lengths.push_back(n.lengthTicks);
    }
    // A quarter is 480 ticks. The dotted eighth C4 lasts 240 + 120 = 360, the sixteenth D4 takes
    // 120 and ends at 480, the tied E4 lasts 480 + 240 = 720 and ends at 1200, and each triplet
    // eighth takes 160. B4 ends at 1920, exactly one bar.
    EXPECT_EQ(starts, (std::vector<int>{0, 360, 480, 1200, 1360, 1520, 1680, 1920, 2400, 2880, 3360}));
    EXPECT_EQ(keys, (std::vector<int>{60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 74}));
    EXPECT_EQ(lengths[2], 720) << "a tied note sounds for both lengths";

    // The numbers in a pattern pick tones of the chord, counted from 1. On [C4 E4 G4] this gives
    // C4, E4, then C4 and G4 together, which is 60, 64, 60, 67. One run lasts 240 + 240 + 480 =
    // 960 ticks, so *2 fills a bar and the rest fills the second.
    std::string withPattern = std::string(kHeader) + "pattern up = 1/8 2 [1 3]/4\n"
                                                     "tune: up[C4 E4 G4]*2 r/1 |\n";
    result = audio::ParseScore(withPattern, "p.score");
    ASSERT_TRUE(result.score) << result.error;
    keys.clear();
    for (const audio::ScoreNote& n : result.score->parts[0].notes) keys.push_back(n.key);
    EXPECT_EQ(keys, (std::vector<int>{60, 64, 60, 67, 60, 64, 60, 67}));
}

TEST(ScoreFormat, NudgesTheTempoSoTheLoopIsAWholeNumberOfBlocks)
{
    audio::Score score;
    score.bars = 16;
    score.tempo = 120;
    EXPECT_EQ(score.LoopSamples(44100), 1411200);   // 32 s: already on the grain
    score.tempo = 76;
    // At tempo 76 a quarter lasts 789473.7 microseconds, and 64 of them make 50.53 s, or 78.95
    // blocks of 0.64 s. Rounding to 79 blocks gives 50.56 s, and divided by 64 that is 790000.
    EXPECT_EQ(score.MicrosPerQuarter(), 790000);
    // 28224 samples are 0.64 s at 44100 Hz, so a remainder of 0 means whole blocks; this loop has
    // 79.
    EXPECT_EQ(score.LoopSamples(44100) % 28224, 0);
}

// One bad input and the message it must produce, shared by the score and the recipe error tests.
// For recipes, music holds the complete text and no header goes in front.
struct ErrorCase {
    const char* music;     // lines after the header
    const char* expected;  // the whole message
};

// GoogleTest finds this by argument-dependent lookup and prints the message for a failing case in
// place of the raw bytes of the struct. It has to stay in the namespace of ErrorCase.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.expected;
}

// The parameterised cases register as "Cases/ScoreErrors", so the plain tests named ScoreErrors
// further down form a separate suite.
class ScoreErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScoreErrors, NameTheFileAndLine)
{
    audio::ScoreResult result = audio::ParseScore(std::string(kHeader) + GetParam().music, "bgm03.score");
    EXPECT_FALSE(result.score);
    EXPECT_EQ(result.error, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreErrors, ::testing::Values(
    ErrorCase{"tune: C4/1 |\ntune: H4/1 |\n", "bgm03.score:6: unknown note \"H4\""},
    ErrorCase{"tune: C4/3 r/1\n", "bgm03.score:5: bad duration \"/3\": use 1, 2, 4, 8, 16, 32 or 64"},
    ErrorCase{"tune: C4/2 D4/4 | r/1\n", "bgm03.score:5: bar check: part \"tune\" is 3 beats into bar 1"},
    ErrorCase{"tune: C4/1 | r/2\n", "bgm03.score:5: part \"tune\" lasts 1 bars and 2 beats; the loop is 2 bars"},
    ErrorCase{"bass: C2/1\n", "bgm03.score:5: unknown part \"bass\" (declare it with a part line)"},
    ErrorCase{"part bass program=tuba2\n", "bgm03.score:5: unknown program \"tuba2\""},
    ErrorCase{"tune: C4/2~ D4/2 r/1\n", "bgm03.score:5: a tie is not followed by the same note (\"D4/2\")"},
    ErrorCase{"tune: r/1 r/2 C4/2~\n", "bgm03.score:5: a tie at the end of part \"tune\" leads nowhere"},
    ErrorCase{"tune: [C4 E4/1\n", "bgm03.score:5: chord \"[C4 E4/1\" is not closed with \"]\""},
    ErrorCase{"tune: @verse\n", "bgm03.score:5: unknown def \"verse\""},
    ErrorCase{"pattern p = 1/2 4\ntune: p[C4 E4 G4]*2\n",
              "bgm03.score:6: pattern \"p\" uses tone 4 but the chord has 3 notes"},
    ErrorCase{"tune: C4/1 :| r/1\n", "bgm03.score:5: \":|\" without \"|:\""},
    // Nested repeats, defs calling defs and a long pattern each ask for billions of notes: refused
    // at once (the fuzzer's input took 3 s and 1.3 GB before).
    ErrorCase{"tune: |: |: |: |: |: C4/1 :|64 :|64 :|64 :|64 :|64\n",
              "bgm03.score:5: the repeats, defs or patterns here unroll to more than 65536 notes and marks"},
    ErrorCase{"def a = C4/64 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4\n"
              "def b = @a @a @a @a @a @a @a @a @a @a @a @a @a @a @a @a\n"
              "def c = @b @b @b @b @b @b @b @b @b @b @b @b @b @b @b @b\n"
              "def d = @c @c @c @c @c @c @c @c @c @c @c @c @c @c @c @c\n"
              "def e = @d @d @d @d @d @d @d @d @d @d @d @d @d @d @d @d\n"
              "tune: @e @e @e @e @e @e @e @e\n",
              "bgm03.score:5: the repeats, defs or patterns here unroll to more than 65536 notes and marks"},
    ErrorCase{"pattern p = 1/64 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
              "tune: |: |: p[C4]*64 :|64 :|64\n",
              "bgm03.score:6: the repeats, defs or patterns here unroll to more than 65536 notes and marks"},
    ErrorCase{"tune: C4/1 r/1\nbars 3\ntime 3/4\ntempo 100\n",
              "bgm03.score:8: tempo 100 with 3 bars of 3/4 cannot make a loop of whole 0.64 s (nearest tempo "
              "93.75); try another tempo or a bar count divisible by 4"}));

// The fuzzer's find: lines of "|: ... :|7" opened and closed in a heap of mangled text.
TEST(ScoreErrors, TheFuzzersNestedRepeatsAreRefusedBeforeTheyUnroll)
{
    std::ifstream in(HOMESTAY_TEST_DIR "/assets/fixtures/unrolls_too_far.score", std::ios::binary);
    ASSERT_TRUE(in);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audio::ScoreResult result = audio::ParseScore(text, "fuzz.score");
    EXPECT_FALSE(result.score);
    // Only the fixed part of the message is searched for, so the test does not depend on which
    // line of the fixture is reported.
    EXPECT_NE(result.error.find("unroll to more than 65536 notes and marks"), std::string::npos) << result.error;
}

TEST(ScoreErrors, MissingHeaderLinesAreNamed)
{
    EXPECT_EQ(audio::ParseScore("time 4/4\nbars 1\n", "a.score").error, "a.score:1: missing \"tempo\" line");
    EXPECT_EQ(audio::ParseScore("tempo 75\ntime 4/4\nbars 1\npart x program=harp\n", "b.score").error,
              "b.score:4: part \"x\" has no music");
}

// Files saved by a Windows editor: a byte-order mark and CRLF line ends read as the plain file,
// and an error keeps its line number.
std::string AsWindowsFile(const std::string& text)
{
    // These three bytes are the UTF-8 byte-order mark.
    std::string out = "\xEF\xBB\xBF";
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST(TextFormats, AByteOrderMarkAndCrlfReadAsThePlainFile)
{
    const std::string score = std::string(kHeader) + "tune: C4/8. D4/16 E4/4~ E4/8 F4/8t G4 A4 B4/8 |\n"
                                                     "# F#4 stays a note, a word of # is a comment\n"
                                                     "tune: |: C5/4 D5 :| # one bar twice\n";
    audio::ScoreResult plain = audio::ParseScore(score, "a.score");
    audio::ScoreResult windows = audio::ParseScore(AsWindowsFile(score), "a.score");
    ASSERT_TRUE(plain.score) << plain.error;
    ASSERT_TRUE(windows.score) << windows.error;
    // Flattens each note to start, key and length, so that two parsed scores can be compared with
    // ==.
    auto notes = [](const audio::Score& s) {
        std::vector<std::vector<int>> out;
        for (const audio::ScoreNote& n : s.parts[0].notes) out.push_back({n.startTick, n.key, n.lengthTicks});
        return out;
    };
    EXPECT_EQ(notes(*windows.score), notes(*plain.score));
    EXPECT_EQ(audio::ParseScore(AsWindowsFile(std::string(kHeader) + "tune: C4/1 |\ntune: H4/1 |\n"), "b.score").error,
              "b.score:6: unknown note \"H4\"");

    // The first line already ends in CRLF and the others in LF. AsWindowsFile then turns that
    // first ending into two carriage returns and a line feed, which has to read as one line end
    // too.
    const std::string recipe = "length 0.5\r\npeak -6\n\nvoice wave=square note=A4 hold=0.4 # the tone\n";
    audio::RecipeResult plainRecipe = audio::ParseRecipe(recipe, "s.sfx");
    audio::RecipeResult windowsRecipe = audio::ParseRecipe(AsWindowsFile(recipe), "s.sfx");
    ASSERT_TRUE(plainRecipe.recipe) << plainRecipe.error;
    ASSERT_TRUE(windowsRecipe.recipe) << windowsRecipe.error;
    EXPECT_EQ(windowsRecipe.recipe->length, 0.5);
    EXPECT_EQ(windowsRecipe.recipe->peakDb, -6);
    ASSERT_EQ(windowsRecipe.recipe->voices.size(), 1u);
    // The samples are compared exactly, so rendering the same recipe twice must give identical
    // values.
    EXPECT_EQ(audio::RenderRecipe(*windowsRecipe.recipe, 44100).samples,
              audio::RenderRecipe(*plainRecipe.recipe, 44100).samples);
    EXPECT_EQ(audio::ParseRecipe(AsWindowsFile("length 1\n\nvoice note=H4\n"), "se04.sfx").error,
              "se04.sfx:3: note wants a note such as E6 or a frequency in Hz, not \"H4\"");
}

// --- MIDI: the loop is written twice, the second pass one loop later ------------------------

struct MidiNoteOn {
    // Absolute time within the track, summed from the deltas.
    long tick;
    // The channel is the low half of the status byte and counts from 0, so what musicians call
    // channel 10 is 9 here.
    int channel, key;
};

// Walks each track chunk of a MIDI file and returns its note-ons, track after track and not merged
// by time. microsPerQuarter takes the last tempo event met and stays untouched if there is none.
// The walk expects a status byte on every event, without running status, and well-formed chunks.
std::vector<MidiNoteOn> NoteOns(const std::vector<uint8_t>& midi, long& microsPerQuarter)
{
    std::vector<MidiNoteOn> ons;
    // Skips the header chunk: 4 bytes of name, 4 of length and 6 of data.
    size_t at = 14;
    while (at + 8 <= midi.size()) {
        // A chunk opens with a 4-byte name and a 4-byte length, highest byte first.
        size_t size = size_t(midi[at + 4]) << 24 | size_t(midi[at + 5]) << 16 | size_t(midi[at + 6]) << 8 | midi[at + 7];
        size_t i = at + 8, end = i + size;
        long tick = 0;
        while (i < end) {
            // A delta holds seven bits a byte, and a set top bit means another byte follows. 0x8F
            // 0x00 gives 15, then 15 * 128 + 0 = 1920 ticks.
            long delta = 0;
            while (midi[i] & 0x80) delta = (delta << 7) | (midi[i++] & 0x7f);
            delta = (delta << 7) | midi[i++];
            tick += delta;
            uint8_t status = midi[i];
            if (status == 0xff) {
                // The tempo event carries three bytes, highest first: 0C 35 00 is 800000.
                if (midi[i + 1] == 0x51) microsPerQuarter = long(midi[i + 3]) << 16 | long(midi[i + 4]) << 8 | midi[i + 5];
                // Status, type and length take three bytes, then the data. The length is read as
                // one byte, so it must be below 128.
                i += 3 + midi[i + 2];
            } else if ((status & 0xf0) == 0xc0) {
                // A program change has one data byte, unlike the three-byte events below.
                i += 2;
            } else {
                // A note-on with velocity 0 means note-off, so it is not counted.
                if ((status & 0xf0) == 0x90 && midi[i + 2] > 0) ons.push_back({tick, status & 0x0f, midi[i + 1]});
                i += 3;
            }
        }
        at = end;
    }
    return ons;
}

TEST(MidiWriter, WritesEachNoteOncePerPassOneLoopApart)
{
    std::string text = "tempo 76\ntime 4/4\nbars 1\n"
                       "part tune program=flute\npart beat program=brushes\n"
                       "tune: C5/2 E5/4 G5/4 |\nbeat: kick/4 snare kick snare |\n";
    audio::ScoreResult result = audio::ParseScore(text, "m.score");
    ASSERT_TRUE(result.score) << result.error;
    long micros = 0;
    std::vector<MidiNoteOn> ons = NoteOns(audio::WriteMidi(*result.score, 2), micros);
    EXPECT_EQ(micros, result.score->MicrosPerQuarter());
    // The tune has 3 notes and the drums 4, and two passes make 14.
    ASSERT_EQ(ons.size(), 14u);
    long loop = result.score->LoopTicks();
    int drums = 0;
    // The tune's track comes first, so entries 0 to 2 are its first pass and 3 to 5 its second.
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(ons[i + 3].tick, ons[i].tick + loop);
        EXPECT_EQ(ons[i + 3].key, ons[i].key);
    }
    for (const MidiNoteOn& on : ons) drums += on.channel == audio::kDrumChannel;
    EXPECT_EQ(drums, 8) << "the drum part plays on channel 10";
}

// --- the loop seam measure catches a cut in mid-wave ----------------------------------------

audio::Sound Sine(double hz, long frames)
{
    audio::Sound sound;
    sound.channels = 2;
    for (long i = 0; i < frames; i++) {
        // Both channels get the same wave at half of full scale, starting from phase 0.
        float s = float(0.5 * std::sin(2 * 3.14159265358979 * hz * i / 44100.0));
        sound.samples.push_back(s);
        sound.samples.push_back(s);
    }
    return sound;
}

TEST(LoopSeam, AWholeNumberOfCyclesIsSmoothAndACutMidCycleIsNot)
{
    // At 441 Hz a cycle takes 100 frames, so 44100 frames hold 441 whole cycles and the last
    // sample leads smoothly into the first.
    EXPECT_TRUE(audio::MeasureSeam(Sine(441, 44100)).Smooth());
    // 44063 frames stop 63 frames into a cycle, so the wave jumps from about -0.34 to 0, while a
    // normal step is at most about 0.03.
    EXPECT_FALSE(audio::MeasureSeam(Sine(441, 44100 - 37)).Smooth());
}

// --- the effect recipe format ---------------------------------------------------------------

TEST(RecipeFormat, RendersToThePeakWithSilentEdges)
{
    audio::RecipeResult result = audio::ParseRecipe(
        "length 0.5\npeak -6\nvoice wave=square note=A4 hold=0.4 attack=0.0005 release=0.05\n", "s.sfx");
    ASSERT_TRUE(result.recipe) << result.error;
    audio::Sound sound = audio::RenderRecipe(*result.recipe, 44100);
    // 0.5 s at 44100 Hz; the length line sets the frame count.
    EXPECT_EQ(sound.Frames(), 22050);
    EXPECT_NEAR(audio::MeasureLevels(sound).peakDb, -6.0, 0.01);
    EXPECT_EQ(EdgeLevel(sound, true), 0.0);
    EXPECT_LT(EdgeLevel(sound, false), 0.001) << "a voice still sounding at the end is faded out";
}

class RecipeErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RecipeErrors, NameTheFileAndLine)
{
    audio::RecipeResult result = audio::ParseRecipe(GetParam().music, "se04.sfx");
    EXPECT_FALSE(result.recipe);
    EXPECT_EQ(result.error, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecipeErrors, ::testing::Values(
    ErrorCase{"length 1\nvoice wave=sine atack=0.1\n", "se04.sfx:2: unknown voice setting \"atack\""},
    ErrorCase{"length 1\nvoice wave=pulse\n", "se04.sfx:2: unknown wave \"pulse\" (sine, triangle, square, saw, noise)"},
    ErrorCase{"length 1\n\nvoice note=H4\n", "se04.sfx:3: note wants a note such as E6 or a frequency in Hz, not \"H4\""},
    ErrorCase{"length 1\nvoice hold=0.1s\n", "se04.sfx:2: hold wants a number, not \"0.1s\""},
    ErrorCase{"length 4\n", "se04.sfx:1: length 4 is outside 0.02 to 2.9"},
    ErrorCase{"voice wave=sine\n", "se04.sfx:1: missing \"length\" line"},
    ErrorCase{"length 1\n# only a comment\n", "se04.sfx:2: the recipe has no voice"},
    ErrorCase{"length 1\nvoice fm=3\n", "se04.sfx:2: fm wants two numbers as A:B, not \"3\""},
    ErrorCase{"length 1\nchorus 0.2\n", "se04.sfx:2: unknown line \"chorus\" (length, peak, reverb, echo or voice)"}));

} // namespace
