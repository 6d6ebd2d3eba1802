/*
 * Converts between WAVE bytes and float samples. ReadWav loads the whole file, walks its chunks
 * until it has seen the format and then the data, and returns at the first data chunk. WriteWav16
 * builds a header and 16-bit samples in memory before it opens the output file. Both go through
 * small helpers that fix the byte order as little-endian whatever the machine.
 */
#include "tools/audio/wav_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace audio {

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

// A failed read may already have changed the channels and rate in out.
std::string ReadWav(const std::string& path, Sound& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot open";
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return path + ": not a WAVE file";
    }
    int format = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    // A chunk needs its 8-byte header, an id and a size; fewer bytes left end the search.
    while (at + 8 <= data.size()) {
        uint32_t size = Le32(&data[at + 4]);
        const uint8_t* body = &data[at + 8];
        size_t available = data.size() - at - 8;
        // Chunks of other kinds, and a fmt too short to hold the fields, are skipped.
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            format = Le16(body);
            out.channels = Le16(body + 2);
            out.sampleRate = int(Le32(body + 4));
            bits = Le16(body + 14);
            if (format == 0xfffe && size >= 26 && available >= 26) format = Le16(body + 24);  // extensible: sub-format
            haveFormat = true;
        } else if (std::memcmp(&data[at], "data", 4) == 0) {
            // The samples cannot be decoded without the format, so the order of chunks matters.
            if (!haveFormat) return path + ": data before fmt";
            if (out.channels < 1 || out.channels > 8) return path + ": bad channel count";
            size_t bytes = size > available ? available : size;  // some writers leave the size unset
            out.samples.clear();
            if (format == 1 && bits == 16) {
                // Dividing by 32768 maps -32768 to exactly -1.
                for (size_t i = 0; i + 1 < bytes; i += 2) out.samples.push_back(int16_t(Le16(body + i)) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (size_t i = 0; i + 3 < bytes; i += 4) {
                    uint32_t word = Le32(body + i);
                    float value;
                    std::memcpy(&value, &word, 4);
                    out.samples.push_back(value);
                }
            } else {
                return path + ": only 16-bit PCM and 32-bit float WAVE are read";
            }
            // Drops an incomplete last frame: five stereo samples become four.
            out.samples.resize(out.samples.size() / out.channels * out.channels);
            return "";
        }
        // Chunks are padded to an even length, so a size of 5 moves on by 14 bytes.
        at += 8 + size + (size & 1);
    }
    return path + ": no data chunk";
}

std::string WriteWav16(const std::string& path, const Sound& sound)
{
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for fmt and 8 for the data header make
    // 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(sound.channels));
    Put32(out, uint32_t(sound.sampleRate));
    Put32(out, uint32_t(sound.sampleRate * sound.channels * 2));
    Put16(out, uint16_t(sound.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (float s : sound.samples) {
        // Without the clamp, a sample above 1 would not fit in 16 bits.
        float clamped = s > 1.0f ? 1.0f : s < -1.0f ? -1.0f : s;
        Put16(out, uint16_t(int16_t(std::lround(clamped * 32767.0f))));
    }
    std::ofstream file(path, std::ios::binary);
    if (!file) return path + ": cannot write";
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return file ? "" : path + ": write failed";
}

} // namespace audio
