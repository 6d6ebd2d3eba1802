#pragma once
// Sound files for tests: a 16-bit stereo 44.1 kHz WAV written sample by sample.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace test_support {

// Writes `frames` frames to `path`; sample(i) is frame i on both channels.
inline void WriteWav(const std::string& path, uint32_t frames, const std::function<int16_t(uint32_t)>& sample)
{
    auto le = [](std::ofstream& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    const uint32_t dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    le(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    le(out, 16, 4);
    le(out, 1, 2);   // PCM
    le(out, 2, 2);   // stereo
    le(out, 44100, 4);
    le(out, 44100 * 4, 4);
    le(out, 4, 2);
    le(out, 16, 2);
    out.write("data", 4);
    le(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint16_t s = uint16_t(sample(i));
        le(out, s, 2);
        le(out, s, 2);
    }
}

} // namespace test_support
