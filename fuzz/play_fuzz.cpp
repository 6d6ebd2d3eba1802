// libFuzzer target for play files: every line read into a step or refused with the file and
// line named, and nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/testing/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::testing::PlayScript script = engine::testing::ParsePlayText("fuzz.play", text);
    if (!script.ok && (script.message.rfind("fuzz.play:", 0) != 0 || !script.steps.empty())) std::abort();
    int last = 0;
    for (const auto& step : script.steps) {
        if (step.line <= last) std::abort();
        last = step.line;
    }
    return 0;
}
