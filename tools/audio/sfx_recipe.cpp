/*
 * Turns recipe text into a checked SfxRecipe, then mixes that recipe into interleaved stereo
 * samples. ParseRecipe reads line by line and hands voice lines to ReadVoice; the first fault
 * found in a value is thrown through Fail and comes back as the result's error text. RenderRecipe
 * adds each copy of each voice into two shared buffers, runs echo and then reverb over them, fades
 * the edges and scales to the peak level last. The renderer does not check its input again: it
 * relies on the ranges enforced while parsing, such as non-zero envelope times.
 */
#include "tools/audio/sfx_recipe.h"

#include "engine/core/text_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/audio/loop_cut.h"
#include "tools/audio/score.h"

namespace audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Thrown by Fail and caught by ParseRecipe, so the helpers in between need no error returns. It
// does not derive from std::exception, so a handler for that type would miss it.
struct RecipeError {
    int line;
    std::string message;
};

// The noreturn mark lets Frequency end on a call to this without a return statement.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw RecipeError{line, message};
}

// Takes the text only if strtod consumes it to the end, so "12ms" fails. Both limits are
// themselves allowed.
double Number(const std::string& key, const std::string& text, double low, double high, int line)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because strtod leaves end at the terminator and gives 0. NaN
    // has to be caught here too, since both range comparisons below are false for it.
    if (text.empty() || *end != '\0' || !std::isfinite(value)) Fail(line, key + " wants a number, not \"" + text + "\"");
    if (value < low || value > high) {
        std::ostringstream message;
        message << key << " " << text << " is outside " << low << " to " << high;
        Fail(line, message.str());
    }
    return value;
}

// "E6" or "880": a note name or a frequency in Hz.
double Frequency(const std::string& key, const std::string& text, int line)
{
    // Key 69 is 440 Hz and each semitone multiplies by 2^(1/12), so C4 (60) gives 440 * 2^(-9/12),
    // about 261.6 Hz. The 10 to 20000 limits apply only to plain numbers.
    std::optional<int> note = NoteKey(text);
    if (note) return 440.0 * std::pow(2.0, (*note - 69) / 12.0);
    if (!text.empty() && (std::isdigit((unsigned char)text[0]) || text[0] == '.')) return Number(key, text, 10, 20000, line);
    Fail(line, key + " wants a note such as E6 or a frequency in Hz, not \"" + text + "\"");
}

void Pair(const std::string& key, const std::string& text, double& a, double& b, double lowA, double highA,
          double lowB, double highB, int line)
{
    // Splits at the first colon, so "1:2:3" leaves "2:3" for the second number, which Number
    // rejects. A missing half is rejected there as empty text.
    size_t colon = text.find(':');
    if (colon == std::string::npos) Fail(line, key + " wants two numbers as A:B, not \"" + text + "\"");
    a = Number(key, text.substr(0, colon), lowA, highA, line);
    b = Number(key, text.substr(colon + 1), lowB, highB, line);
}

// Settings not given keep the defaults of SfxVoice, and a key given twice takes its last value.
// The loop starts at 1 because words[0] is "voice" itself.
SfxVoice ReadVoice(const std::vector<std::string>& words, int line)
{
    SfxVoice voice;
    for (size_t i = 1; i < words.size(); i++) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) Fail(line, "voice setting \"" + words[i] + "\" wants key=value");
        std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        // The lower limits below matter to the renderer: Envelope divides by attack, decay and
        // release, so these must stay above 0. Frequencies and filter cutoffs cannot be entered as
        // 0 either, which leaves 0 free to mean "off" for toFreq, lowpass and highpass.
        if (key == "wave") {
            if (value == "sine") voice.wave = Wave::Sine;
            else if (value == "triangle") voice.wave = Wave::Triangle;
            else if (value == "square") voice.wave = Wave::Square;
            else if (value == "saw") voice.wave = Wave::Saw;
            else if (value == "noise") voice.wave = Wave::Noise;
            else Fail(line, "unknown wave \"" + value + "\" (sine, triangle, square, saw, noise)");
        } else if (key == "note" || key == "freq") voice.freq = Frequency(key, value, line);
        else if (key == "to") voice.toFreq = Frequency(key, value, line);
        else if (key == "sweep") voice.sweep = Number(key, value, 0.001, kMaxEffectSeconds, line);
        else if (key == "at") voice.at = Number(key, value, 0, kMaxEffectSeconds, line);
        else if (key == "hold") voice.hold = Number(key, value, 0, kMaxEffectSeconds, line);
        else if (key == "attack") voice.attack = Number(key, value, 0.0005, kMaxEffectSeconds, line);
        else if (key == "decay") voice.decay = Number(key, value, 0.001, kMaxEffectSeconds, line);
        else if (key == "sustain") voice.sustain = Number(key, value, 0, 1, line);
        else if (key == "release") voice.release = Number(key, value, 0.002, kMaxEffectSeconds, line);
        else if (key == "gain") voice.gainDb = Number(key, value, -60, 12, line);
        else if (key == "pan") voice.pan = Number(key, value, -1, 1, line);
        else if (key == "fm") Pair(key, value, voice.fmRatio, voice.fmIndex, 0.01, 32, 0, 50, line);
        else if (key == "lowpass") voice.lowpass = Number(key, value, 20, 20000, line);
        else if (key == "highpass") voice.highpass = Number(key, value, 20, 20000, line);
        else if (key == "q") voice.q = Number(key, value, 0.3, 20, line);
        else if (key == "vibrato") Pair(key, value, voice.vibratoRate, voice.vibratoDepth, 0.1, 30, 0, 12, line);
        else if (key == "repeat") {
            // Pair fills doubles, so the count goes through a local and is truncated: "3.7:0.1"
            // plays 3 copies. The minimum of 1 keeps the voice from vanishing.
            double count = 1;
            Pair(key, value, count, voice.interval, 1, 64, 0.005, kMaxEffectSeconds, line);
            voice.repeat = int(count);
        } else if (key == "step") voice.step = Number(key, value, -24, 24, line);
        else if (key == "fade") voice.fadeDb = Number(key, value, -40, 6, line);
        else if (key == "seed") voice.seed = unsigned(Number(key, value, 0, 1e9, line));
        else Fail(line, "unknown voice setting \"" + key + "\"");
    }
    return voice;
}

// Biquad low/high pass (RBJ cookbook), one per voice and channel-free: voices are mono.
struct Biquad {
    // The x values are the last two inputs and the y values the last two outputs. Until Set is
    // called, the coefficients pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(bool high, double cutoff, double q, double rate)
    {
        // The cutoff is held below half the sample rate, where sin(w) would turn negative and the
        // filter unstable. At 44100 Hz the ceiling is 19845 Hz.
        double w = 2 * kPi * std::min(cutoff, rate * 0.45) / rate;
        double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        // Everything is divided by a0 here, so Run needs no division per sample.
        b1 = (high ? -(1 + c) : 1 - c) / a0;
        b0 = b2 = (high ? (1 + c) / 2 : (1 - c) / 2) / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }

    // Must be called once per sample, in order. The older value of each pair is shifted before the
    // newer one is overwritten.
    double Run(double x)
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Level of the voice t seconds after its start: a linear attack to 1, an exponential decay towards
// sustain, then the release from whatever level was reached at hold. With the default times, the
// level at 0.05 s is 0.6 + 0.4 * exp(-2.35), about 0.64, and the release falls from there to 0 at
// 0.13 s.
double Envelope(const SfxVoice& v, double t)
{
    if (t < 0) return 0;
    auto gated = [&](double u) {
        // If hold is shorter than attack, the release starts from the partial rise, so there is no
        // jump up to 1.
        if (u < v.attack) return u / v.attack;
        double d = u - v.attack;
        return v.sustain + (1 - v.sustain) * std::exp(-5.0 * d / v.decay);
    };
    if (t < v.hold) return gated(t);
    double r = t - v.hold;
    if (r >= v.release) return 0;
    // Exponential fall that still reaches exactly zero at the end of the release.
    return gated(v.hold) * std::exp(-4.0 * r / v.release) * (1 - r / v.release);
}

// Band-limited step correction for square and saw edges.
double PolyBlep(double phase, double inc)
{
    // Phase must be in 0..1, and inc is the phase step per sample. Only the samples within one
    // step of the wrap are changed: the result is -1 at phase 0, approaches 1 just before the
    // wrap, and is 0 one step away on either side.
    if (phase < inc) {
        double t = phase / inc;
        return t + t - t * t - 1;
    }
    if (phase > 1 - inc) {
        double t = (phase - 1) / inc;
        return t * t + t + t + 1;
    }
    return 0;
}

// Adds one copy of a voice to both buffers, which must be the same size. Copy 0 is the voice as
// written; later copies accumulate interval, step and fade. With step 2 and fade -3, copy 2 sounds
// 4 semitones higher and 6 dB quieter.
void RenderVoice(const SfxVoice& v, int copy, int rate, std::vector<double>& left, std::vector<double>& right)
{
    double start = v.at + copy * v.interval;
    double ratio = std::pow(2.0, v.step * copy / 12.0);
    double gain = std::pow(10.0, (v.gainDb + v.fadeDb * copy) / 20.0);
    double length = v.hold + v.release;
    double sweep = v.sweep > 0 ? v.sweep : length;
    long first = long(start * rate), frames = long(length * rate) + 1;
    // The filters are local to the call, so each copy starts with an empty history.
    Biquad low, high;
    if (v.lowpass > 0) low.Set(false, v.lowpass, v.q, rate);
    if (v.highpass > 0) high.Set(true, v.highpass, v.q, rate);
    double panAngle = (v.pan + 1) * kPi / 4;
    // Equal-power panning: the squares of the two gains add up to the same total at every
    // position. The factor sqrt(2) makes a centred voice play at exactly its gain on both sides,
    // and a hard-panned one at 1.41 times that on one side.
    double gainL = std::cos(panAngle) * gain * std::sqrt(2.0), gainR = std::sin(panAngle) * gain * std::sqrt(2.0);
    double phase = 0, modPhase = 0;
    // The start value depends only on seed and copy, so a recipe renders the same noise every time
    // while its copies differ from one another.
    unsigned noise = v.seed * 2654435761u + unsigned(copy) * 40503u + 12345u;
    // Whatever runs past the end of the buffer is cut off, and a voice starting after it adds
    // nothing.
    for (long i = 0; i < frames && first + i < long(left.size()); i++) {
        double t = double(i) / rate;
        double freq = v.freq * ratio;
        // The glide is even in pitch, not in Hz: from 440 to 880 it passes 622 halfway. The copy's
        // ratio is already in freq, so the target shifts with it, and min holds the target once
        // the sweep is over.
        if (v.toFreq > 0) freq *= std::pow(v.toFreq / v.freq, std::min(t / sweep, 1.0));
        if (v.vibratoDepth > 0) freq *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(2 * kPi * v.vibratoRate * t));
        double env = Envelope(v, t);
        // Cycles per sample. Adding this up, rather than computing phase from t, keeps the wave
        // continuous while the frequency moves.
        double inc = freq / rate;
        if (v.fmIndex > 0) {
            modPhase += freq * v.fmRatio / rate;
            modPhase -= std::floor(modPhase);
        }
        // Phase modulation: the modulator's depth follows the envelope, so bells mellow as they ring.
        double shifted = phase;
        // The index is in radians and phase in cycles, hence the division by 2 pi. An index of 2
        // at full envelope moves the phase by up to 0.32 cycles.
        if (v.fmIndex > 0) shifted += v.fmIndex * env * std::sin(2 * kPi * modPhase) / (2 * kPi);
        // Modulation can push the phase below 0 or past 1; floor brings both back, for example
        // -0.2 to 0.8, as the wave formulas and PolyBlep expect.
        shifted -= std::floor(shifted);
        double s = 0;
        switch (v.wave) {
        case Wave::Sine: s = std::sin(2 * kPi * shifted); break;
        case Wave::Triangle: s = 1 - 4 * std::fabs(shifted - 0.5); break;
        // A square has two edges per cycle, so the second correction is taken half a cycle away,
        // with the opposite sign.
        case Wave::Square: s = (shifted < 0.5 ? 1 : -1) + PolyBlep(shifted, inc) - PolyBlep(std::fmod(shifted + 0.5, 1.0), inc); break;
        case Wave::Saw: s = 2 * shifted - 1 - PolyBlep(shifted, inc); break;
        case Wave::Noise:
            // The generator relies on unsigned wrap-around. Its low bits repeat quickly, so only
            // the top 24 are used, mapped to -1 up to just under 1. Pitch settings have no effect
            // on this wave.
            noise = noise * 1664525u + 1013904223u;
            s = (noise >> 8) / double(1 << 23) - 1;
            break;
        }
        phase += inc;
        phase -= std::floor(phase);
        // Filtering comes before the envelope, so any ringing of the filter also dies away with
        // the release.
        if (v.lowpass > 0) s = low.Run(s);
        if (v.highpass > 0) s = high.Run(s);
        s *= env;
        left[size_t(first + i)] += s * gainL;
        right[size_t(first + i)] += s * gainR;
    }
}

// Schroeder reverb: four combs into two all-passes, slightly different lengths for each side.
void Reverb(std::vector<double>& signal, double mix, double decay, int rate, int side)
{
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    const double allMs[] = {5.0, 1.7};
    std::vector<double> wet(signal.size(), 0.0);
    for (double ms : combMs) {
        // Side 1 gets longer delays: at 44.1 kHz the first comb is 1309 samples on side 0 and 1367
        // on side 1.
        size_t delay = size_t((ms + side * 1.3) * rate / 1000);
        // Chosen so that a comb falls by 60 dB in decay seconds. For 29.7 ms and a decay of 0.8
        // the gain is about 0.774 per pass, and some 27 passes fit into 0.8 s. It stays below 1,
        // so the loop cannot grow.
        double g = std::pow(10.0, -3.0 * (delay / double(rate)) / decay);
        std::vector<double> line(delay, 0.0);
        size_t at = 0;
        for (size_t i = 0; i < signal.size(); i++) {
            // The slot is read before it is overwritten, so it holds the value from exactly delay
            // samples ago.
            double out = line[at];
            line[at] = signal[i] + out * g;
            at = (at + 1) % delay;
            wet[i] += out * 0.25;
        }
    }
    for (double ms : allMs) {
        size_t delay = size_t((ms + side * 0.3) * rate / 1000);
        std::vector<double> line(delay, 0.0);
        size_t at = 0;
        // Works in place on the comb sum, so x must be read into in before it is replaced.
        for (double& x : wet) {
            double buffered = line[at];
            double in = x + buffered * 0.5;
            line[at] = in;
            x = buffered - in * 0.5;
            at = (at + 1) % delay;
        }
    }
    // The dry signal only drops to half even at full mix: a mix of 0.4 gives 0.8 dry and 0.4 wet.
    // The tail ends with the buffer.
    for (size_t i = 0; i < signal.size(); i++) signal[i] = signal[i] * (1 - mix * 0.5) + wet[i] * mix;
}

// Repeats come back at mix, then mix * feedback, and so on: feedback 0.5 and mix 0.4 give 0.4,
// 0.2, 0.1. The parser's limit of 0.9 on feedback makes them die away.
void Echo(std::vector<double>& signal, double delaySeconds, double feedback, double mix, int rate)
{
    size_t delay = size_t(delaySeconds * rate);
    // A zero delay would index an empty line and take a remainder by zero.
    if (delay == 0) return;
    std::vector<double> line(delay, 0.0);
    size_t at = 0;
    for (double& x : signal) {
        double out = line[at];
        // Stored before the echo is mixed into x; otherwise mix would also feed the loop and
        // change how fast it decays.
        line[at] = x + out * feedback;
        at = (at + 1) % delay;
        x += out * mix;
    }
}

} // namespace

// Reports only the first fault. The recipe is set after every check has passed, so a result
// carries either a recipe or an error.
RecipeResult ParseRecipe(const std::string& text, const std::string& fileName)
{
    RecipeResult result;
    try {
        SfxRecipe recipe;
        // A comment starts a word ("# ..."), so it is cut with the words below.
        engine::TextLines lines(text, fileName, {false, engine::LineRules::Comment::none, false});
        int line = 0;   // after the loop: the last line, where a missing voice is reported
        for (engine::TextLine l; lines.Next(l);) {
            line = l.number;
            std::istringstream words{std::string(l.text)};
            // A # inside a word is kept, so "note=F#3 # bell" yields just the note.
            std::vector<std::string> tokens;
            std::string word;
            while (words >> word && word[0] != '#') tokens.push_back(word);
            if (tokens.empty()) continue;
            const std::string& head = tokens[0];
            // Counts the words after the head, so extra words are refused as well as missing ones.
            auto want = [&](size_t count) {
                if (tokens.size() != count + 1) Fail(line, head + " wants " + std::to_string(count) + " number(s)");
            };
            if (head == "length") {
                want(1);
                recipe.length = Number("length", tokens[1], 0.02, kMaxEffectSeconds, line);
            } else if (head == "peak") {
                want(1);
                recipe.peakDb = Number("peak", tokens[1], -24, -0.5, line);
            } else if (head == "reverb") {
                want(2);
                recipe.reverbMix = Number("reverb mix", tokens[1], 0, 1, line);
                recipe.reverbDecay = Number("reverb decay", tokens[2], 0.05, 5, line);
            } else if (head == "echo") {
                want(3);
                recipe.echoDelay = Number("echo delay", tokens[1], 0.01, 1, line);
                recipe.echoFeedback = Number("echo feedback", tokens[2], 0, 0.9, line);
                recipe.echoMix = Number("echo mix", tokens[3], 0, 1, line);
            } else if (head == "voice") {
                recipe.voices.push_back(ReadVoice(tokens, line));
            } else {
                Fail(line, "unknown line \"" + head + "\" (length, peak, reverb, echo or voice)");
            }
        }
        if (recipe.length <= 0) Fail(1, "missing \"length\" line");
        if (recipe.voices.empty()) Fail(line, "the recipe has no voice");
        result.recipe = recipe;
    } catch (const RecipeError& error) {
        result.error = fileName + ":" + std::to_string(error.line) + ": " + error.message;
    }
    return result;
}

// Expects a recipe that satisfies the parser's ranges. Echo runs before reverb, so the repeats are
// reverberated too.
Sound RenderRecipe(const SfxRecipe& recipe, int sampleRate)
{
    size_t frames = size_t(recipe.length * sampleRate);
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    for (const SfxVoice& voice : recipe.voices) {
        for (int copy = 0; copy < voice.repeat; copy++) RenderVoice(voice, copy, sampleRate, left, right);
    }
    if (recipe.echoMix > 0) {
        Echo(left, recipe.echoDelay, recipe.echoFeedback, recipe.echoMix, sampleRate);
        // The right side repeats 7% later, 0.214 s against 0.2 s, which spreads the echoes across
        // the stereo image.
        Echo(right, recipe.echoDelay * 1.07, recipe.echoFeedback, recipe.echoMix, sampleRate);
    }
    if (recipe.reverbMix > 0) {
        Reverb(left, recipe.reverbMix, recipe.reverbDecay, sampleRate, 0);
        Reverb(right, recipe.reverbMix, recipe.reverbDecay, sampleRate, 1);
    }
    // Edges always fade, so an effect can never start or stop with a click.
    size_t fadeIn = std::min(frames, size_t(sampleRate / 1000)), fadeOut = std::min(frames, size_t(sampleRate * 0.02));
    // At 44.1 kHz this ramps over 44 frames and the fade-out below over 882. In the shortest
    // recipe the two overlap and both gains apply.
    for (size_t i = 0; i < fadeIn; i++) {
        left[i] *= double(i) / fadeIn;
        right[i] *= double(i) / fadeIn;
    }
    // Counts back from the last frame, which is multiplied by 0.
    for (size_t i = 0; i < fadeOut; i++) {
        double g = double(i) / fadeOut;
        left[frames - 1 - i] *= g;
        right[frames - 1 - i] *= g;
    }
    Sound sound;
    sound.sampleRate = sampleRate;
    sound.channels = 2;
    sound.samples.resize(frames * 2);
    // Measured after the fades, so the loudest remaining sample lands on peakDb; -3 gives about
    // 0.708. Both channels share one gain to preserve the panning, and voice gains therefore only
    // set the balance between voices. A silent mix gets gain 0 instead of a division by zero.
    double peak = 0;
    for (size_t i = 0; i < frames; i++) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    double gain = peak > 0 ? std::pow(10.0, recipe.peakDb / 20.0) / peak : 0;
    for (size_t i = 0; i < frames; i++) {
        sound.samples[2 * i] = float(left[i] * gain);
        sound.samples[2 * i + 1] = float(right[i] * gain);
    }
    return sound;
}

} // namespace audio
