/*
 * Builds the bytes of a MIDI file in memory. Each track starts as a list of events at absolute
 * ticks in any order; PutTrack sorts them, turns the ticks into the deltas the format wants and
 * adds the length and end mark. WriteMidi supplies one tempo track and one track per part,
 * repeating the notes with an offset for each pass, and all tracks get the same end tick.
 */
#include "tools/audio/midi_writer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

struct MidiEvent {
    long tick;
    int order;                  // at one tick: setup, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
};

// Writes seven bits a byte, highest group first, with the top bit set on all but the last byte.
// The loop collects groups lowest first, hence the reversed output: 480 is 3 * 128 + 96 and
// becomes 0x83 0x60.
void PutVarLen(std::vector<uint8_t>& out, unsigned long value)
{
    uint8_t buffer[5];
    int count = 0;
    do {
        buffer[count++] = uint8_t(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(uint8_t(buffer[--count] | 0x80));
    out.push_back(buffer[0]);
}

void PutBig(std::vector<uint8_t>& out, unsigned long value, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--) out.push_back(uint8_t((value >> (8 * i)) & 0xff));
}

void PutTrack(std::vector<uint8_t>& out, std::vector<MidiEvent> events, long endTick)
{
    // The sort must be stable: setup events share tick and order, and bank select has to stay
    // before the program change. Note-offs precede note-ons, or a repeated key would be silenced
    // as it starts.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    long now = 0;
    for (const MidiEvent& event : events) {
        PutVarLen(body, static_cast<unsigned long>(event.tick - now));
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    PutVarLen(body, static_cast<unsigned long>(std::max(0L, endTick - now)));
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The length comes before the data in the file, so the body is built first.
    PutBig(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::vector<uint8_t> WriteMidi(const Score& score, int passes)
{
    long loop = score.LoopTicks();
    // A beat of silence after the last pass so the renderer never stops short of the cut.
    long endTick = loop * passes + kTicksPerQuarter;

    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBig(out, score.parts.size() + 1, 2);
    PutBig(out, kTicksPerQuarter, 2);

    unsigned long microsPerQuarter = static_cast<unsigned long>(score.MicrosPerQuarter());
    // The format stores the beat unit as a power of two: 2, 4 and 8 become 1, 2 and 3.
    int unitPower = score.beatUnit == 2 ? 1 : score.beatUnit == 4 ? 2 : 3;
    std::vector<MidiEvent> tempoTrack = {
        {0, 0, {0xff, 0x51, 0x03, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)}},
        {0, 0, {0xff, 0x58, 0x04, uint8_t(score.beatsPerBar), uint8_t(unitPower), 24, 8}},
    };
    PutTrack(out, tempoTrack, endTick);

    for (const ScorePart& part : score.parts) {
        uint8_t ch = uint8_t(part.channel);
        // Channel 10 takes its kit from the program alone; melodic parts ask for bank 0.
        std::vector<MidiEvent> events;
        if (!part.drums) {
            events.push_back({0, 0, {uint8_t(0xb0 | ch), 0, 0}});
            events.push_back({0, 0, {uint8_t(0xb0 | ch), 32, 0}});
        }
        std::vector<MidiEvent> setup = {
            {0, 0, {uint8_t(0xc0 | ch), uint8_t(part.program)}},
            {0, 0, {uint8_t(0xb0 | ch), 7, uint8_t(part.volume)}},
            {0, 0, {uint8_t(0xb0 | ch), 10, uint8_t(part.pan > 127 ? 127 : part.pan)}},
            {0, 0, {uint8_t(0xb0 | ch), 91, uint8_t(part.reverb)}},
            {0, 0, {uint8_t(0xb0 | ch), 93, uint8_t(part.chorus)}},
        };
        events.insert(events.end(), setup.begin(), setup.end());
        for (int pass = 0; pass < passes; pass++) {
            long offset = loop * pass;
            for (const ScoreNote& note : part.notes) {
                events.push_back({offset + note.startTick, 2, {uint8_t(0x90 | ch), uint8_t(note.key), uint8_t(note.velocity)}});
                events.push_back({offset + note.startTick + note.lengthTicks, 1, {uint8_t(0x80 | ch), uint8_t(note.key), 0}});
            }
        }
        PutTrack(out, events, endTick);
    }
    return out;
}

} // namespace audio
