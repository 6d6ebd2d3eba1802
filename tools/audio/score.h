#pragma once

// A music score as text (format in data/music/README.md), parsed into timed notes per part.
// The whole score is one loop: every part lasts exactly `bars` bars, so the rendered piece can
// repeat without a seam. Times are MIDI ticks, kTicksPerQuarter to the quarter note.

#include <optional>
#include <string>
#include <vector>

namespace audio {

constexpr int kTicksPerQuarter = 480;
constexpr int kDrumChannel = 9;
// FluidSynth's player starts events on 64-sample blocks of a whole-millisecond clock. A loop of
// a whole number of 0.64 s (28224 samples at 44.1 kHz: both whole milliseconds and blocks)
// starts every event of the second pass exactly one loop after the first.
constexpr long kLoopGrainMicros = 640000;
// How far the tempo may be nudged to reach that grain.
constexpr double kMaxTempoNudge = 0.025;

struct ScoreNote {
    int startTick = 0;
    int lengthTicks = 0;   // sounding length, gate already applied
    int key = 60;
    int velocity = 80;
};

struct ScorePart {
    std::string name;
    int line = 0;           // where the part is declared
    int program = 0;        // General MIDI program, 0-based
    bool drums = false;     // plays on channel 10 with a drum kit
    int channel = 0;
    int volume = 100;       // CC 7
    int pan = 64;           // CC 10, 64 is centre
    int reverb = 40;        // CC 91
    int chorus = 0;         // CC 93
    double gate = 0.92;     // fraction of the written length a note sounds
    int transpose = 0;      // semitones
    int humanize = 4;       // velocity spread, deterministic
    std::vector<ScoreNote> notes;
};

struct Score {
    std::string title;
    double tempo = 100;     // quarter notes a minute
    int beatsPerBar = 4;
    int beatUnit = 4;
    int bars = 0;
    double levelDb = 0;     // loudness offset from the house level
    std::vector<ScorePart> parts;

    int TicksPerBar() const { return beatsPerBar * kTicksPerQuarter * 4 / beatUnit; }
    int LoopTicks() const { return bars * TicksPerBar(); }
    // The MIDI tempo, nudged from `tempo` so the loop lasts a whole number of kLoopGrainMicros.
    long MicrosPerQuarter() const;
    double LoopSeconds() const { return double(MicrosPerQuarter()) * LoopTicks() / kTicksPerQuarter / 1e6; }
    long LoopSamples(int sampleRate) const;
};

struct ScoreResult {
    std::optional<Score> score;
    std::string error;      // "file:line: message" when score is empty
};

ScoreResult ParseScore(const std::string& text, const std::string& fileName);

// MIDI key of a note name such as "C4" (60), "F#3", "Bb5"; nullopt when it is not one.
std::optional<int> NoteKey(const std::string& name);

// General MIDI program of a friendly name ("flute") or a number ("73"); -1 when unknown.
int ProgramNumber(const std::string& name);

} // namespace audio
