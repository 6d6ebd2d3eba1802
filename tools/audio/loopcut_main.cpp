// loopcut SCORE RENDER.wav OUT.wav: cuts the second pass of a two-pass render as one seamless
// loop, brings it to the house level and prints its figures.
#include <cstdio>

#include "tools/audio/loop_cut.h"
#include "tools/audio/read_text.h"
#include "tools/audio/score.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: loopcut SCORE RENDER.wav OUT.wav\n");
        return 2;
    }
    audio::ScoreResult result = audio::LoadScore(argv[1]);
    if (!result.score) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    audio::Sound render;
    std::string error = audio::ReadWav(argv[2], render);
    // The loop length below is computed at 44100 Hz, so a render at another rate would be cut in
    // the wrong place.
    if (error.empty() && render.sampleRate != 44100) error = std::string(argv[2]) + ": expected 44100 Hz";
    audio::Sound loop;
    long frames = result.score->LoopSamples(44100);
    if (error.empty()) {
        // The same number is start and length: the cut skips the first pass and takes the second,
        // so the render must hold at least twice the loop's frames.
        error = audio::CutLoop(render, frames, frames, loop);
        if (!error.empty()) error = std::string(argv[2]) + ": " + error;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The score's level moves the RMS target only; the peak ceiling stays, so a raised track may
    // gain less than asked.
    double gain = audio::Normalise(loop, audio::kMusicRmsDb + result.score->levelDb, audio::kMusicPeakCeilingDb);
    audio::Levels levels = audio::MeasureLevels(loop);
    audio::Seam seam = audio::MeasureSeam(loop);
    // Written before the seam is judged, so a loop that fails that test still leaves its file,
    // with exit code 1.
    error = audio::WriteWav16(argv[3], loop);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %.2f s, gain %+.1f dB, peak %.1f dBFS, rms %.1f dBFS, seam step %.4f (local %.4f)\n", argv[1],
                frames / 44100.0, gain, levels.peakDb, levels.rmsDb, seam.step, seam.localStep);
    if (!seam.Smooth()) {
        std::fprintf(stderr, "%s:1: the loop seam jumps by %.4f, more than the music around it\n", argv[1], seam.step);
        return 1;
    }
    return 0;
}
