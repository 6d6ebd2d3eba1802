#pragma once
// A character rig: SVG part pictures in a parent/child hierarchy, each turning about its own
// pivot, plus keyframed clips that move, turn, scale and swap those parts. Loading reads
// data/rigs/<name>.rig and the clips it lists from data/rigs/<name>/<clip>.clip (formats in
// data/rigs/README.md); bad lines are logged as "file:line: message" and skipped. Evaluating a
// pose is pure arithmetic, so it is tested without any rendering. Rig coordinates are canvas
// pixels at scale 1, y downwards, origin at the feet centre.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/svg_size.h"   // SvgBox: the box a part's units lie in

namespace engine {

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Degrees, clockwise on screen (y grows downwards).
    static Affine Rotate(float degrees);
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o).Apply(p) == this->Apply(o.Apply(p)).
    Affine operator*(const Affine& o) const;
    bool operator==(const Affine&) const = default;
};

struct RigPicture {
    std::string key;    // swap key ("open", "closed"); "" for a part with one picture
    std::string file;   // relative to data/art/
    Rect box;           // the SVG's viewBox: pixels at scale 1; empty when it could not be read
};

struct RigPart {
    std::string name;
    int parent = -1;    // index into Rig::parts, always before this part
    Vec2 pivot;         // in the picture's own (viewBox) coordinates
    Vec2 rest;          // pivot position relative to the parent's pivot (in the parent's frame)
    int z = 0;          // draw order: lower first
    // Follow-through: > 0 makes the part trail its parent's turns by this many seconds of clip
    // time (hair, a ribbon), on top of its own tracks.
    float lag = 0;
    std::vector<RigPicture> pictures;   // the first one is shown unless a clip swaps it

    int FindPicture(std::string_view key) const;
};

enum class Channel { X, Y, Rotation, ScaleX, ScaleY, Picture };
enum class Ease { Linear, Smooth, Step };

struct Keyframe {
    float time = 0;
    float value = 0;    // for Channel::Picture, the picture index
};

struct ClipTrack {
    int part = 0;
    Channel channel = Channel::X;
    Ease ease = Ease::Linear;
    std::vector<Keyframe> keys;   // sorted by time, at least one
};

struct RigClip {
    std::string name;
    float length = 1;   // seconds
    bool loop = true;
    std::vector<ClipTrack> tracks;
};

// A blink on the game clock, whatever clip plays: while a clip shows `part` with its `open`
// picture, the pictures of `frames` follow one another every `frameSeconds`, after each gap
// of `gaps` in turn (seconds, repeating). Two characters with different gaps never blink in
// step, and a clip that shows other eyes (happy, closed, wide) is never interrupted.
struct RigBlink {
    int part = -1;
    int open = 0;
    std::vector<int> frames;
    float frameSeconds = 0.05f;
    std::vector<float> gaps;
    float phase = 0;   // seconds into the schedule at game time 0

    // The picture the blink shows at a game time, or -1 between blinks.
    int PictureAt(double seconds) const;
    // The next game time after `seconds` at which PictureAt changes.
    double NextChange(double seconds) const;
};

struct Rig {
    std::string name;
    std::vector<RigPart> parts;     // parents before children
    std::vector<int> drawOrder;     // part indexes sorted by z (stable)
    std::vector<RigClip> clips;
    RigBlink blink;                 // part -1: the clips blink on their own

    int FindPart(std::string_view partName) const;
    const RigClip* FindClip(std::string_view clipName) const;
};

struct PartPose {
    Affine world;       // picture point p (viewBox units) lands at world.Apply(p - part.pivot)
    int picture = 0;
};

// Steps every part's own offset, rotation and scale is rounded to before the hierarchy is
// composed (zero: exact). Drawing uses them so a slow breath changes a part's quad only when it
// has moved about a pixel, and a part moving with its parent changes in the same frame as it.
struct PoseSteps {
    float offset = 0;     // pixels
    float rotation = 0;   // degrees
    float scale = 0;
    // Seconds the moving channels are sampled behind the pose's time (never before the clip's
    // start); picture swaps (a blink, a mouth) stay on time.
    float motionLag = 0;
};

// The pose of every part (same indexes as Rig::parts) at a time of a clip; a null clip is the
// rest pose. Looping clips wrap the time (the last key eases back into the first); others hold
// their first and last keys.
void EvaluatePose(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartPose>& out,
                  const PoseSteps& steps = {});

// A part's own offset, turn, scale and picture at a time of a clip, before the hierarchy is
// composed: what two clips are blended in.
struct PartLocal {
    Vec2 offset{0, 0};
    float rotation = 0;
    Vec2 scale{1, 1};
    int picture = 0;
};
// EvaluatePose in two steps: the parts' own values (moving channels sampled `motionLag` seconds
// behind), then the hierarchy composed from them on the steps' grid.
void EvaluateLocals(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartLocal>& out,
                    float motionLag = 0);
// The same with each track of the clip sampled its own trackLags[k] seconds behind (one per
// track of the clip): a slow breath can hold for longer steps than a waving hand.
void EvaluateLocals(const Rig& rig, const RigClip* clip, float seconds, std::vector<PartLocal>& out,
                    const std::vector<float>& trackLags);
void ComposePose(const Rig& rig, const std::vector<PartLocal>& local, std::vector<PartPose>& out,
                 const PoseSteps& steps = {});
// Moves `to` toward `from` by weight (0: to as it is, 1: all of from); pictures stay to's, so a
// new face shows at once while the body eases over.
void BlendLocals(const std::vector<PartLocal>& from, float weight, std::vector<PartLocal>& to);

// Blinks and speech over whatever clip plays: the blink's picture (at game time `now`) where
// the pose shows the open eyes; while `talkSeconds` >= 0, the mouth pictures of the rig's
// "talk" clip at that time (since the line began typing) replace the clip's own mouth.
void ApplyOverlays(const Rig& rig, const RigClip* clip, double now, float talkSeconds, std::vector<PartPose>& pose);

// Value of one track at a clip time (exposed for tests and tools).
float SampleTrack(const ClipTrack& track, float seconds, float length, bool loop);

// The four corners of a part's picture in rig coordinates: top-left, top-right,
// bottom-right, bottom-left.
void PartCorners(const RigPart& part, const PartPose& pose, Vec2 out[4]);

// The viewBox of a picture by its data/art-relative name; nullopt when it cannot be read.
using PictureSizer = std::function<std::optional<Rect>(const std::string& file)>;

// A "clip NAME" line of a rig file, for the caller to load.
struct RigClipRef {
    std::string name;
    int line = 0;
};

// Parses rig text; fileName only labels log lines. Returns null when nothing usable is left.
std::unique_ptr<Rig> ParseRig(std::string_view text, std::string_view fileName,
                              const PictureSizer& sizer, std::vector<RigClipRef>* clips = nullptr);
// Parses one clip against a rig's parts; bad tracks are logged and left out.
std::optional<RigClip> ParseClip(std::string_view text, std::string_view fileName,
                                 std::string clipName, const Rig& rig);

// Loads data/rigs/<name>.rig and its clips once and keeps them; null (and a log line) when the
// rig file is missing or unusable. Missing clip files are logged, the rest of the rig works.
std::shared_ptr<const Rig> LoadRig(std::string_view name);
// Forgets loaded rigs (tests, asset reload).
void ClearRigCache();

} // namespace engine
