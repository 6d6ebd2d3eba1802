// libFuzzer target for rigs and their clips: the input is a rig file and a clip file cut at a
// 0x00 byte; every picture the rig names has a fixed size. What parses is also played: poses
// along the clip (trailing parts, a motion lag), the blink and speech overlays, and the
// blink's schedule, whose next change always lies ahead and names a picture the part has.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "fuzz_input.h"

namespace {

void Play(engine::Rig& rig)
{
    std::vector<engine::PartPose> pose;
    const engine::RigClip* clip = rig.clips.empty() ? nullptr : &rig.clips.front();
    const float length = clip ? clip->length : 1.0f;
    for (float t : {0.0f, length * 0.37f, length, length * 2.5f, -1.0f}) {
        engine::EvaluatePose(rig, clip, t, pose, {.offset = 0.5f, .rotation = 0.25f, .scale = 0.01f, .motionLag = 0.1f});
        engine::ApplyOverlays(rig, clip, double(t), t, pose);
        if (pose.size() != rig.parts.size()) std::abort();
        for (size_t i = 0; i < pose.size(); ++i)
            if (pose[i].picture < 0 || size_t(pose[i].picture) >= std::max<size_t>(1, rig.parts[i].pictures.size()))
                std::abort();
    }
    const engine::RigBlink& blink = rig.blink;
    if (blink.part < 0) return;
    const size_t pictures = rig.parts[size_t(blink.part)].pictures.size();
    double now = 0;
    for (int step = 0; step < 64; ++step) {
        const int picture = blink.PictureAt(now);
        if (picture >= int(pictures)) std::abort();
        const double next = blink.NextChange(now);
        if (!(next > now)) std::abort();   // a schedule that never moves on would wake every frame
        now = next;
    }
}

} // namespace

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
    if (!rig) return 0;
    if (std::optional<engine::RigClip> clip = engine::ParseClip(parts[1], "fuzz.clip", "clip", *rig))
        rig->clips.push_back(std::move(*clip));
    Play(*rig);
    return 0;
}
