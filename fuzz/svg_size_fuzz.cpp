// libFuzzer target for reading an SVG's size (the texture cache and the rigs read it from
// every picture): any text gives a size or nothing, never a crash.
#include <cstdint>
#include <string_view>

#include "engine/anim/rig.h"
#include "engine/render/svg_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SvgNaturalSize(text);
    engine::SvgBox(text);
    return 0;
}
