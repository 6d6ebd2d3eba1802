#pragma once

// Reads and writes RIFF WAVE files: 16-bit PCM and 32-bit float in, 16-bit PCM out.
// Samples are kept as interleaved floats in -1..1.

#include <string>
#include <vector>

namespace audio {

struct Sound {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<float> samples;  // interleaved

    long Frames() const { return channels ? long(samples.size()) / channels : 0; }
};

// Empty error on success; otherwise a message naming the file.
std::string ReadWav(const std::string& path, Sound& out);
std::string WriteWav16(const std::string& path, const Sound& sound);

} // namespace audio
