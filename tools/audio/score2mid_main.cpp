// score2mid SCORE OUT.mid [PASSES]: writes the score as MIDI, the loop played PASSES times (2).
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/audio/midi_writer.h"
#include "tools/audio/read_text.h"
#include "tools/audio/score.h"

// Returns 2 for a bad argument count or pass count, 1 when loading or writing fails; the output
// file is not touched until the score and pass count are accepted.
int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: score2mid SCORE OUT.mid [PASSES]\n");
        return 2;
    }
    audio::ScoreResult result = audio::LoadScore(argv[1]);
    if (!result.score) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    // atoi gives 0 for text with no leading number, so "abc" fails the range check just as "0"
    // does.
    int passes = argc == 4 ? std::atoi(argv[3]) : 2;
    if (passes < 1 || passes > 4) {
        std::fprintf(stderr, "score2mid: passes must be 1-4\n");
        return 2;
    }
    std::vector<uint8_t> midi = audio::WriteMidi(*result.score, passes);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(midi.data()), std::streamsize(midi.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
