// libFuzzer target for rigs and their clips: the input is a rig file and a clip file cut at a
// 0x00 byte; every picture the rig names has a fixed size.
#include <cstdint>

#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    std::vector<std::string> parts = FuzzParts(data, size, 2);
    engine::PictureSizer sizer = [](const std::string& file) -> std::optional<engine::Rect> {
        if (file.empty() || file[0] == 'x') return std::nullopt;   // a missing picture
        return engine::Rect{0, 0, 120, 80};
    };
    std::vector<engine::RigClipRef> clips;
    std::unique_ptr<engine::Rig> rig = engine::ParseRig(parts[0], "fuzz.rig", sizer, &clips);
    if (rig) engine::ParseClip(parts[1], "fuzz.clip", "clip", *rig);
    return 0;
}
