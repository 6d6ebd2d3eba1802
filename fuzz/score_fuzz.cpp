// libFuzzer target for the audio tools' inputs: music scores (data/music/*.score) and effect
// recipes (data/sfx/*.sfx); the first byte picks which.
#include <cstdint>
#include <string>

#include "tools/audio/score.h"
#include "tools/audio/sfx_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        audio::ParseRecipe(text, "fuzz.sfx");
    else
        audio::ParseScore(text, "fuzz.score");
    return 0;
}
