/*
 * Copies a range of frames out of a rendered sound, measures peak and RMS in decibels, scales a
 * sound by one gain, and compares the jump across the wrap with those beside it. The two level
 * measurements drive the gain. Silence reads as -200 dB, so no logarithm of zero is taken.
 */
#include "tools/audio/loop_cut.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

double ToDb(double linear)
{
    return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0;
}

} // namespace

std::string CutLoop(const Sound& render, long startFrame, long frames, Sound& out)
{
    if (startFrame < 0 || frames <= 0) return "empty loop";
    if (render.Frames() < startFrame + frames) {
        return "render has " + std::to_string(render.Frames()) + " frames, the cut needs " +
               std::to_string(startFrame + frames);
    }
    out.sampleRate = render.sampleRate;
    out.channels = render.channels;
    // Samples are interleaved, so frame positions are multiplied by the channel count: stereo
    // frame 10 begins at sample 20.
    auto first = render.samples.begin() + startFrame * render.channels;
    out.samples.assign(first, first + frames * render.channels);
    return "";
}

Levels MeasureLevels(const Sound& sound)
{
    double peak = 0, sum = 0;
    for (float s : sound.samples) {
        peak = std::max(peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    Levels levels;
    levels.peakDb = ToDb(peak);
    levels.rmsDb = sound.samples.empty() ? -200 : ToDb(std::sqrt(sum / sound.samples.size()));
    return levels;
}

double Normalise(Sound& sound, double rmsDb, double peakCeilingDb)
{
    Levels levels = MeasureLevels(sound);
    if (levels.peakDb <= -199) return 0;
    // The smaller gain wins. At RMS -25 and peak -4, targets of -19 and -1.5 allow 6 and 2.5 dB,
    // so 2.5 is applied.
    double gainDb = std::min(rmsDb - levels.rmsDb, peakCeilingDb - levels.peakDb);
    float gain = float(std::pow(10.0, gainDb / 20.0));
    for (float& s : sound.samples) s *= gain;
    return gainDb;
}

Seam MeasureSeam(const Sound& sound)
{
    Seam seam;
    long frames = sound.Frames();
    int channels = sound.channels;
    // A sound this short keeps zero steps and counts as smooth.
    if (frames < 4) return seam;
    long window = std::min(frames / 2, long(sound.sampleRate / 200));  // 5 ms each side
    for (int c = 0; c < channels; c++) {
        auto at = [&](long frame) { return double(sound.samples[size_t(frame * channels + c)]); };
        seam.step = std::max(seam.step, std::fabs(at(0) - at(frames - 1)));
        for (long i = 0; i + 1 < window; i++) {
            seam.localStep = std::max(seam.localStep, std::fabs(at(i + 1) - at(i)));
            seam.localStep = std::max(seam.localStep, std::fabs(at(frames - 1 - i) - at(frames - 2 - i)));
        }
    }
    return seam;
}

} // namespace audio
