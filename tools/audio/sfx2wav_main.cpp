// sfx2wav RECIPE OUT.wav: renders a sound-effect recipe to a 44.1 kHz 16-bit stereo WAVE.
#include <cstdio>

#include "tools/audio/loop_cut.h"
#include "tools/audio/read_text.h"
#include "tools/audio/sfx_recipe.h"

// Reads, parses, renders and writes in turn, stopping with 1 at the first stage that fails; a
// wrong argument count returns 2.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfx2wav RECIPE OUT.wav\n");
        return 2;
    }
    std::optional<std::string> text = audio::ReadText(argv[1]);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    audio::RecipeResult result = audio::ParseRecipe(*text, argv[1]);
    if (!result.recipe) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    audio::Sound sound = audio::RenderRecipe(*result.recipe, 44100);
    std::string error = audio::WriteWav16(argv[2], sound);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    audio::Levels levels = audio::MeasureLevels(sound);
    // The divisor must match the rate given to RenderRecipe, or the printed length is wrong: 66150
    // frames show as 1.50 s. The levels come from the sound in memory, not the written file.
    std::printf("%s: %.2f s, peak %.1f dBFS, rms %.1f dBFS\n", argv[1], sound.Frames() / 44100.0, levels.peakDb,
                levels.rmsDb);
    return 0;
}
