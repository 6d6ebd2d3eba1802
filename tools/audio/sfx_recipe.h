#pragma once

// A sound-effect recipe (format in data/sfx/README.md): layered voices of simple oscillators
// with envelopes, pitch sweeps, FM and filters, then a shared reverb/echo. Rendered by our own
// small synthesiser to a short stereo sound with faded edges, brought to a peak level.

#include <optional>
#include <string>
#include <vector>

#include "tools/audio/wav_file.h"

namespace audio {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct SfxVoice {
    Wave wave = Wave::Sine;
    double freq = 440, toFreq = 0;        // toFreq 0: no sweep
    double sweep = 0;                     // seconds of the glide, 0: the whole voice
    double at = 0, hold = 0.05;           // start and gate time, seconds
    double attack = 0.003, decay = 0.1, sustain = 0.6, release = 0.08;
    double gainDb = 0, pan = 0;
    double fmRatio = 0, fmIndex = 0;      // a sine modulator; its depth follows the envelope
    double lowpass = 0, highpass = 0, q = 0.707;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    int repeat = 1;
    double interval = 0.1, step = 0, fadeDb = 0;
    unsigned seed = 1;
};

struct SfxRecipe {
    double length = 0;
    double peakDb = -3;
    double reverbMix = 0, reverbDecay = 0.8;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<SfxVoice> voices;
};

struct RecipeResult {
    std::optional<SfxRecipe> recipe;
    std::string error;  // "file:line: message" when recipe is empty
};

constexpr double kMaxEffectSeconds = 2.9;

RecipeResult ParseRecipe(const std::string& text, const std::string& fileName);
Sound RenderRecipe(const SfxRecipe& recipe, int sampleRate);

} // namespace audio
