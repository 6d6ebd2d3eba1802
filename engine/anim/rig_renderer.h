#pragma once
// Draws a character rig on its object: the object's pivot (RectTransform world position) is the
// feet centre, and every part is a textured quad through its pose's affine transform, so parts
// turn about their pivots without gaps. The clip and its time come from an Animator on the same
// object (current state's clip, StateTime()); without an animator, or when the state's clip is
// not in the rig, it plays "idle" on game time. Pictures come from the texture cache at the size
// a part has at this scale (animated scale never re-rasterises).
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/rig.h"
#include "engine/render/graphic.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace engine {

class RigRenderer : public Graphic {
public:
    std::string rig;        // "hiyori": data/rigs/hiyori.rig
    float scale = 1;        // 1: about 900 px tall for Hiyori
    bool flipX = false;     // mirror (faces the other way)
    // When set, plays this clip on game time and ignores the Animator (galleries, tools).
    std::string clip;
    // With `clip`: a time in that clip to hold instead of playing it (a still of one face).
    float holdAt = -1;
    // While set, the mouth speaks (the rig's talk clip's mouth shapes from the moment it was
    // set) over whatever the body plays; the story sets it while this character's line types.
    bool talking = false;
    // Canvas px the drawing stands off the object's point (an entrance's move): where cues put
    // the object, and what asks where it is, stays the same; bounds and pivots follow the drawing.
    Vec2 offset;

    RigRenderer() { raycastTarget = false; }

    void Update() override;
    void Draw(DrawList& out, const DrawContext& ctx) override;
    // The first 60 Hz frame time at which the drawn quads differ from now (the loop sleeps
    // until then); a held still never changes by itself.
    double NextWake() const override;
    bool HitTest(Vec2 canvasPoint) const override;

    // The clip and time the next Draw shows (after Update): what tests and tools check.
    std::string ClipName() const;
    float ClipTime() const;
    // The loaded rig (null when it failed to load); loads on first use.
    const Rig* Loaded() const;
    // Canvas bounds of the current pose (empty when nothing is drawn).
    Rect Bounds() const;
    // Where a part's pivot is on the canvas now (tests: feet on the baseline, joints in place).
    std::optional<Vec2> PartPivot(std::string_view part) const;
    // The picture key a part shows now, blink and speech included ("" when there is none).
    std::string PartPicture(std::string_view part) const;

private:
    const RigClip* CurrentClip(float& seconds) const;
    Affine Placement() const;
    // stepped: the pose as drawn (see kDrawSteps); otherwise exact (bounds, pivots).
    void Evaluate(bool stepped) const;
    // The pose at clip time t and game time now, blink and speech included.
    void PoseAt(const Rig& r, const RigClip* c, float t, double now, bool stepped, std::vector<PartPose>& out) const;
    Affine DrawPlacement() const;
    // Picture index and whole-pixel corners of every drawn part at clip time t.
    void DrawnShape(const Rig& r, const RigClip* c, float t, double now, const Affine& place,
                    std::vector<float>& out) const;
    bool Held() const { return !clip.empty() && holdAt >= 0; }
    // Draws the parts into one picture and that at the fading alpha, so no part shows through
    // another; false when a part's pixels are not at hand (then each part fades on its own).
    bool DrawAsOne(DrawList& out, const std::vector<std::pair<Texture*, std::array<Vertex, 6>>>& parts,
                   uint8_t alpha);
    // Seconds behind `now` each track of the clip is sampled as drawn: the last step of its
    // grid (see kMotionPeriods); all 0 for a one-shot, which moves every frame.
    void TrackLags(const Rig& r, const RigClip* c, double now, std::vector<float>& out) const;

    // A clip change eases the body over from the pose it had (see kBlendSeconds).
    void FollowClip(const RigClip* c, float t) const;
    float BlendWeight(double now) const;

    double talkStart = -1;   // game time `talking` was last set; -1 while not talking
    mutable const RigClip* seenClip = nullptr;   // the clip and time last shown, and when
    mutable float seenTime = 0;
    mutable double seenAt = -1;
    mutable std::vector<PartLocal> blendFrom;    // the pose the last clip change left
    mutable double blendStart = -1;              // -1: no blend running
    mutable std::vector<PartLocal> locals;
    // The picture a fading rig is drawn into (only while it fades), and what it holds.
    std::unique_ptr<Texture> layer;
    Rect layerArea{};
    std::vector<std::pair<uint64_t, std::array<Vertex, 6>>> layerHolds;
    mutable std::shared_ptr<const Rig> loaded;
    mutable std::string loadedName;
    mutable std::vector<PartPose> pose;
    mutable std::vector<PartPose> probe;
    // Per clip, each track's fastest corner (px a frame at scale 1), found once.
    mutable std::vector<std::pair<const RigClip*, std::vector<float>>> trackSpeeds;
    mutable std::vector<float> trackLags;
    // NextWake's last answer and what it was worked out from. The drawn shape is a function of
    // game time for a given rig, clip, clip-time offset, placement, speech start and blend: while
    // those hold, every frame up to a step before the wake was looked at and drew the same.
    struct WakeMemo {
        const Rig* rig = nullptr;
        const RigClip* clip = nullptr;
        Affine place;
        double talkStart = -1, blendStart = -1;
        double at = -1;        // game time it was worked out at
        float clipTime = 0;    // the clip's time then
        double wake = -1;      // < 0: none kept
    };
    mutable WakeMemo wakeMemo;
    mutable std::vector<float> shapeNow, shapeLater;
    // Every part picture's last lookup in the texture cache: a part's pictures start at
    // pictureBase[part] (laid out for handlesFor; reset whenever another rig is loaded).
    mutable const Rig* handlesFor = nullptr;
    std::vector<size_t> pictureBase;
    std::vector<TextureHandle> pictureHandles;
};

} // namespace engine
