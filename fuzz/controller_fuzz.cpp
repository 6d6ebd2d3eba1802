// libFuzzer target for animator controllers (data/rigs/*.controller).
#include <cstdint>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    // The input has no terminating NUL, so the view takes its length from size.
    auto controller = engine::ParseAnimatorController(std::string_view(reinterpret_cast<const char*>(data), size),
                                                      "fuzz.controller");
    // Refused input is a normal outcome; a parsed controller also gets a lookup by name.
    if (controller) controller->FindState("Idle");
    return 0;
}
