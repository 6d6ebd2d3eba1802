#pragma once

// Turns a render of a loop played twice into one seamless loop: the second pass is cut out,
// so the notes still ringing from the first pass are already sounding at its start, exactly
// as they will be when the game wraps from the end back to the start.

#include <string>

#include "tools/audio/wav_file.h"

namespace audio {

struct Levels {
    double peakDb = -200;
    double rmsDb = -200;
};

struct Seam {
    double step = 0;       // largest jump between the last and first frame, over channels
    double localStep = 0;  // largest jump between neighbours within a few ms of either end
    bool Smooth() const { return step <= localStep * 1.5 + 1.0 / 32768; }
};

// The house level every track is brought to, before its own "level" offset.
constexpr double kMusicRmsDb = -19.0;
constexpr double kMusicPeakCeilingDb = -1.5;

// Empty error on success.
std::string CutLoop(const Sound& render, long startFrame, long frames, Sound& out);
Levels MeasureLevels(const Sound& sound);
// Scales to the RMS target, or less when the peak would pass the ceiling; returns the gain in dB.
double Normalise(Sound& sound, double rmsDb, double peakCeilingDb);
Seam MeasureSeam(const Sound& sound);

} // namespace audio
