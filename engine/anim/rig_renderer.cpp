#include "engine/anim/rig_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/letterbox.h"
#include "engine/render/texture_cache.h"
#include "engine/render/textured_triangles.h"

namespace engine {

const Rig* RigRenderer::Loaded() const
{
    if (loadedName != rig) {
        loadedName = rig;
        trackSpeeds.clear();
        loaded = rig.empty() ? nullptr : LoadRig(rig);
        handlesFor = nullptr;
        seenClip = nullptr;   // another rig's clips are not blended from
        blendStart = -1;
    }
    return loaded.get();
}

namespace {
// How long a clip change takes to ease the body from the old clip's pose into the new one's: long
// enough that no joint jumps, short enough that a reaction still starts on its beat.
constexpr float kBlendSeconds = 0.25f;
// A pose last seen longer ago than this (the character was hidden) is not blended from.
constexpr double kStaleSeconds = 0.25;
} // namespace

const RigClip* RigRenderer::CurrentClip(float& seconds) const
{
    const Rig* r = Loaded();
    if (!r) return nullptr;
    const RigClip* c = nullptr;
    if (!clip.empty()) {
        seconds = holdAt >= 0 ? holdAt : float(Time::Now());
        c = r->FindClip(clip);
        if (!c) c = r->FindClip("idle");
    } else {
        if (const Animator* animator = Object().GetComponent<Animator>())
            if (const AnimatorState* state = animator->CurrentStateInfo())
                if ((c = r->FindClip(state->clip))) seconds = animator->StateTime();
        if (!c) {
            seconds = float(Time::Now());
            c = r->FindClip("idle");
        }
    }
    FollowClip(c, seconds);
    return c;
}

std::string RigRenderer::ClipName() const
{
    float t;
    const RigClip* c = CurrentClip(t);
    return c ? c->name : std::string();
}

float RigRenderer::ClipTime() const
{
    float t = 0;
    CurrentClip(t);
    return t;
}

Affine RigRenderer::Placement() const
{
    const RectTransform& tr = Object().Transform();
    // The object's world scale, read back from its rectangle (scale of the parents included).
    Vec2 size = tr.Size();
    Rect world = tr.WorldRect();
    float objScale = size.y != 0 ? world.h / size.y : 1.0f;
    if (!std::isfinite(objScale) || objScale <= 0) objScale = 1;
    float s = scale * objScale;
    return Affine::Translate(tr.WorldPosition() + offset) * Affine::Scale({flipX ? -s : s, s});
}

namespace {
// About a pixel at the far end of a part (a 300 px lock of hair turns 1 px in 0.2 degrees):
// below what the eye follows at 60 frames a second, and between two steps nothing is redrawn.
constexpr PoseSteps kDrawSteps{1.0f, 0.2f, 1.0f / 256.0f};
// Looping clips (standing, breathing, talking, walking) move on a grid of game time, each track
// at the rate its own motion needs: every 4, 8, 16 or 32 frames of 60 Hz, the longest step in
// which no part that track moves goes more than kStepPixels. The grids are those of the
// blinking prompts (15 Hz) and its halves, so both characters and the prompt change in the same
// frames; a slow breath steps a few times a second while a waving hand goes on at 15 Hz, and
// each step redraws only the parts its track moves. One-shots (a wave, a nod) move every frame;
// picture swaps (blinks, mouths) are always on time.
constexpr int kMotionPeriods[] = {32, 16, 8, 4};
constexpr float kStepPixels = 2.0f;

// Seconds behind `now` the last step of a grid of `period` 60 Hz frames lies.
float GridLag(double now, int period)
{
    if (period <= 1) return 0;
    const double rate = 60.0 / double(period);
    return float(now - std::floor(now * rate + 1e-6) / rate);
}

// For each track of the clip, the largest distance any part's corner moves between two 60 Hz
// frames when that track alone moves on, at scale 1 (0 for picture tracks: a swap is on time).
std::vector<float> TrackSpeeds(const Rig& r, const RigClip& c)
{
    const size_t n = c.tracks.size();
    std::vector<float> fastest(n, 0), lags(n, 0);
    std::vector<PartLocal> locals;
    std::vector<PartPose> a, b;
    const int frames = std::max(1, int(std::ceil(c.length * 60.0f)));
    for (int f = 0; f < frames; ++f) {
        const float t = float(f) / 60.0f;
        EvaluateLocals(r, &c, t, locals, lags);
        ComposePose(r, locals, a);
        for (size_t k = 0; k < n; ++k) {
            if (c.tracks[k].channel == Channel::Picture) continue;
            lags[k] = -1.0f / 60.0f;   // this track a frame on, the others where they were
            EvaluateLocals(r, &c, t, locals, lags);
            lags[k] = 0;
            ComposePose(r, locals, b);
            for (size_t i = 0; i < r.parts.size(); ++i) {
                if (a[i].picture != b[i].picture) continue;
                Vec2 p[4], q[4];
                PartCorners(r.parts[i], a[i], p);
                PartCorners(r.parts[i], b[i], q);
                for (int m = 0; m < 4; ++m)
                    fastest[k] = std::max(fastest[k], std::hypot(q[m].x - p[m].x, q[m].y - p[m].y));
            }
        }
    }
    return fastest;
}
} // namespace

void RigRenderer::FollowClip(const RigClip* c, float t) const
{
    const double now = Time::Now();
    if (Held()) {
        seenClip = nullptr;
        blendStart = -1;
        return;
    }
    if (c != seenClip) {
        const Rig* r = loaded.get();
        const bool recent = seenClip && r && seenAt >= 0 && now >= seenAt && now - seenAt <= kStaleSeconds;
        if (recent) {
            // The pose as it was last shown, itself part-way out of an earlier change maybe.
            std::vector<PartLocal> was;
            std::vector<float> lags;
            TrackLags(*r, seenClip, seenAt, lags);
            EvaluateLocals(*r, seenClip, seenTime, was, lags);
            BlendLocals(blendFrom, BlendWeight(seenAt), was);
            blendFrom = std::move(was);
            blendStart = now;
        } else {
            blendStart = -1;
        }
    }
    seenClip = c;
    seenTime = t;
    seenAt = now;
}

float RigRenderer::BlendWeight(double now) const
{
    if (blendStart < 0 || now < blendStart) return blendStart < 0 ? 0.0f : 1.0f;
    const float p = float(now - blendStart) / kBlendSeconds;
    if (p >= 1) return 0;
    // Eased at both ends: the old pose lets go gently and the new one settles in.
    return 1 - p * p * (3 - 2 * p);
}

void RigRenderer::Evaluate(bool stepped) const
{
    float t = 0;
    const RigClip* c = CurrentClip(t);
    const Rig* r = Loaded();
    if (!r) {
        pose.clear();
        return;
    }
    PoseAt(*r, c, t, Time::Now(), stepped, pose);
}

void RigRenderer::PoseAt(const Rig& r, const RigClip* c, float t, double now, bool stepped,
                         std::vector<PartPose>& out) const
{
    const PoseSteps steps = stepped ? kDrawSteps : PoseSteps{};
    trackLags.clear();
    if (stepped && !Held()) TrackLags(r, c, now, trackLags);
    if (c) trackLags.resize(c->tracks.size(), 0.0f);
    EvaluateLocals(r, c, t, locals, trackLags);
    if (!Held()) BlendLocals(blendFrom, BlendWeight(now), locals);
    ComposePose(r, locals, out, steps);
    // A held still (a gallery face, a stand-in) shows exactly its clip.
    if (Held()) return;
    const float talkSeconds = talking && talkStart >= 0 ? float(now - talkStart) : -1.0f;
    ApplyOverlays(r, c, now, talkSeconds, out);
}

std::string RigRenderer::PartPicture(std::string_view partName) const
{
    const Rig* r = Loaded();
    const int i = r ? r->FindPart(partName) : -1;
    if (i < 0) return {};
    Evaluate(false);
    const RigPart& part = r->parts[size_t(i)];
    const int pic = pose[size_t(i)].picture;
    return size_t(pic) < part.pictures.size() ? part.pictures[size_t(pic)].key : std::string();
}

namespace {
// How far ahead NextWake looks for the next drawn change, in steps of a 60 Hz frame; a pose
// still for longer is looked at again then.
constexpr int kLookAheadFrames = 30;

// A part's corners on the canvas as Draw puts them: on whole pixels (see Draw).
void DrawnCorners(const RigPart& part, const PartPose& p, const Affine& place, Vec2 out[4])
{
    Vec2 corners[4];
    PartCorners(part, p, corners);
    for (int i = 0; i < 4; ++i) {
        Vec2 at = place.Apply(corners[i]);
        out[i] = {std::trunc(at.x), std::trunc(at.y)};
    }
}
} // namespace

void RigRenderer::TrackLags(const Rig& r, const RigClip* c, double now, std::vector<float>& out) const
{
    out.clear();
    if (!c) return;
    out.resize(c->tracks.size(), 0.0f);
    if (!c->loop) return;
    const std::vector<float>* speeds = nullptr;
    for (const auto& [clip, perTrack] : trackSpeeds)
        if (clip == c) speeds = &perTrack;
    if (!speeds) speeds = &trackSpeeds.emplace_back(c, TrackSpeeds(r, *c)).second;
    const float s = std::fabs(DrawPlacement().a);
    for (size_t k = 0; k < out.size() && k < speeds->size(); ++k) {
        int period = kMotionPeriods[std::size(kMotionPeriods) - 1];
        for (int p : kMotionPeriods)
            if ((*speeds)[k] * s * float(p) <= kStepPixels) {
                period = p;
                break;
            }
        out[k] = GridLag(now, period);
    }
}

Affine RigRenderer::DrawPlacement() const
{
    // The character stands on a whole pixel, so a still one keeps exactly the same quads.
    Affine place = Placement();
    place.tx = std::round(place.tx);
    place.ty = std::round(place.ty);
    return place;
}

void RigRenderer::DrawnShape(const Rig& r, const RigClip* c, float t, double now, const Affine& place,
                             std::vector<float>& out) const
{
    out.clear();
    PoseAt(r, c, t, now, true, probe);
    for (int index : r.drawOrder) {
        const RigPart& part = r.parts[size_t(index)];
        const PartPose& p = probe[size_t(index)];
        if (size_t(p.picture) >= part.pictures.size() || part.pictures[size_t(p.picture)].box.Empty()) continue;
        Vec2 v[4];
        DrawnCorners(part, p, place, v);
        out.push_back(float(p.picture));
        for (const Vec2& q : v) out.insert(out.end(), {q.x, q.y});
    }
}

void RigRenderer::Update()
{
    if (!talking) talkStart = -1;
    else if (talkStart < 0) talkStart = Time::Now();
}

double RigRenderer::NextWake() const
{
    // A standing character breathes and blinks, but its drawn quads change only when a part has
    // moved a whole step: wake for the first frame that draws something else.
    const Rig* r = Loaded();
    if (!r || Held() || Covered()) return kNoWake;
    // The mouth starts or stops with the next Update.
    if (talking != (talkStart >= 0)) return Time::Now();
    float t = 0;
    const RigClip* c = CurrentClip(t);
    if (!c) return kNoWake;
    const Affine place = DrawPlacement();
    const double now = Time::Now();
    const double frame = 1.0 / 60.0;
    const WakeMemo& m = wakeMemo;
    // The clip went on with game time (a restarted or changed state moves its time elsewhere).
    const bool sameClock = std::fabs(double(t - m.clipTime) - (now - m.at)) < 1e-3;
    if (m.wake >= 0 && m.rig == r && m.clip == c && m.place == place && m.talkStart == talkStart &&
        m.blendStart == blendStart && now >= m.at && now <= m.wake - frame + 1e-9 && sameClock)
        return m.wake;

    double wake = now + double(kLookAheadFrames) / 60.0;
    DrawnShape(*r, c, t, now, place, shapeNow);
    for (int k = 1; k <= kLookAheadFrames; ++k) {
        const double ahead = double(k) / 60.0;
        DrawnShape(*r, c, t + float(ahead), now + ahead, place, shapeLater);
        if (shapeLater != shapeNow) {
            wake = now + ahead;
            break;
        }
    }
    wakeMemo = {r, c, place, talkStart, blendStart, now, t, wake};
    return wake;
}

void RigRenderer::Draw(DrawList& out, const DrawContext& ctx)
{
    const Rig* r = Loaded();
    if (!r) return;
    Color tint = color.WithAlpha(ctx.alpha);
    if (tint.a == 0) return;
    Evaluate(true);
    const Affine place = DrawPlacement();
    float s = std::fabs(place.a) > 0 ? std::fabs(place.a) : 1.0f;
    TextureCache& cache = TextureCache::Instance();
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const bool fading = tint.a < 255;
    const Color partTint = fading ? Color{tint.r, tint.g, tint.b, 255} : tint;
    std::vector<std::pair<Texture*, std::array<Vertex, 6>>> parts;
    if (handlesFor != r) {
        handlesFor = r;
        pictureBase.clear();
        size_t n = 0;
        for (const RigPart& part : r->parts) {
            pictureBase.push_back(n);
            n += part.pictures.size();
        }
        pictureHandles.assign(n, TextureHandle());
    }
    for (int index : r->drawOrder) {
        const RigPart& part = r->parts[size_t(index)];
        const PartPose& p = pose[size_t(index)];
        if (size_t(p.picture) >= part.pictures.size()) continue;
        const RigPicture& pic = part.pictures[size_t(p.picture)];
        if (pic.box.Empty()) continue;
        Texture* texture = cache.Get(pictureHandles[pictureBase[size_t(index)] + size_t(p.picture)], pic.file,
                                     int(std::lround(pic.box.w * s)), int(std::lround(pic.box.h * s)));
        // The part's other pictures (eyes half and closed, mouths) come back every few seconds:
        // the ones already made stay while the part is shown.
        for (size_t q = 0; q < part.pictures.size(); ++q) {
            const RigPicture& other = part.pictures[q];
            if (q == size_t(p.picture) || other.box.Empty()) continue;
            cache.Keep(pictureHandles[pictureBase[size_t(index)] + q], other.file, int(std::lround(other.box.w * s)),
                       int(std::lround(other.box.h * s)));
        }
        if (!texture) continue;
        // Turned parts are drawn from the CPU pixels (small pictures, held twice).
        texture->KeepPixels();
        // SDL's software triangles start from the corners truncated to whole pixels; doing it
        // here draws the same pixels, lets an unturned part go through the blit path, and
        // keeps the signature of a part that has not moved a whole pixel unchanged.
        Vec2 at[4];
        DrawnCorners(part, p, place, at);
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {at[i], partTint, uv[i]};
        parts.push_back({texture, {v[0], v[1], v[2], v[2], v[3], v[0]}});
    }
    if (fading && DrawAsOne(out, parts, tint.a)) return;
    if (!fading) {
        // Faded in: the picture is not needed until the next fade.
        layer.reset();
        layerHolds.clear();
    }
    for (auto& [texture, quad] : parts) {
        if (fading)
            for (Vertex& v : quad) v.color = tint;
        out.AddTriangles(texture, quad.data(), quad.size());
    }
}

bool RigRenderer::DrawAsOne(DrawList& out, const std::vector<std::pair<Texture*, std::array<Vertex, 6>>>& parts,
                            uint8_t alpha)
{
    if (parts.empty()) return true;
    float l = 1e9f, t = 1e9f, rr = -1e9f, b = -1e9f;
    for (const auto& [texture, quad] : parts) {
        if (!texture->Pixels()) return false;
        for (const Vertex& v : quad) {
            l = std::min(l, v.position.x);
            rr = std::max(rr, v.position.x);
            t = std::min(t, v.position.y);
            b = std::max(b, v.position.y);
        }
    }
    // Only what can show: a character walking in from past the edge needs no picture out there.
    const float left = std::max(std::floor(l), 0.0f), top = std::max(std::floor(t), 0.0f);
    const float right = std::min(std::ceil(rr), float(kCanvasWidth));
    const float bottom = std::min(std::ceil(b), float(kCanvasHeight));
    if (right <= left || bottom <= top) return true;
    const Rect area{left, top, right - left, bottom - top};

    // The same parts at the same places in the same pictures: the picture already holds them.
    // Places are taken from the picture's corner, so a rig that only slides (an entrance) keeps
    // its picture and the picture moves.
    std::vector<std::pair<uint64_t, std::array<Vertex, 6>>> holds;
    holds.reserve(parts.size());
    for (const auto& [texture, quad] : parts) {
        std::array<Vertex, 6> moved = quad;
        for (Vertex& v : moved) v.position -= Vec2{area.x, area.y};
        holds.push_back({texture->Id() * 1000003u + texture->Version(), moved});
    }
    const bool same = layer && layerArea.w == area.w && layerArea.h == area.h && holds.size() == layerHolds.size() &&
                      std::equal(holds.begin(), holds.end(), layerHolds.begin(), [](const auto& x, const auto& y) {
                          return x.first == y.first &&
                                 std::memcmp(x.second.data(), y.second.data(), sizeof(x.second)) == 0;
                      });
    if (!same) {
        const int w = int(area.w), h = int(area.h);
        if (!layer || layer->Width() != w || layer->Height() != h) layer = std::make_unique<Texture>(w, h);
        SDL_Surface* target = layer->Pixels();
        if (!target) return false;
        SDL_FillRect(target, nullptr, 0);
        const SDL_Rect clip{0, 0, w, h};
        for (size_t i = 0; i < parts.size(); ++i)
            DrawTexturedTriangles(target, clip, parts[i].first->Pixels(), holds[i].second.data(), holds[i].second.size(),
                                  true);
        // The blend leaves colour premultiplied by coverage; the canvas blends straight alpha.
        if (SDL_LockSurface(target) == 0) {
            for (int y = 0; y < h; ++y) {
                auto* p = static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch);
                for (int x = 0; x < w; ++x, p += 4) {
                    const int a = p[3];
                    if (a == 0 || a == 255) continue;
                    p[0] = uint8_t(std::min(255, (p[0] * 255 + a / 2) / a));
                    p[1] = uint8_t(std::min(255, (p[1] * 255 + a / 2) / a));
                    p[2] = uint8_t(std::min(255, (p[2] * 255 + a / 2) / a));
                }
            }
            SDL_UnlockSurface(target);
        }
        layer->MarkChanged();
        layerHolds = std::move(holds);
    }
    layerArea = area;
    out.AddQuad(layer.get(), area, {0, 0, 1, 1}, Color{255, 255, 255, alpha});
    return true;
}

Rect RigRenderer::Bounds() const
{
    const Rig* r = Loaded();
    if (!r) return {};
    Evaluate(false);
    Affine place = Placement();
    Rect bounds{};
    for (size_t i = 0; i < r->parts.size(); ++i) {
        const RigPart& part = r->parts[i];
        if (size_t(pose[i].picture) >= part.pictures.size() || part.pictures[size_t(pose[i].picture)].box.Empty())
            continue;
        Vec2 c[4];
        PartCorners(part, pose[i], c);
        float l = 1e9f, t = 1e9f, rr = -1e9f, b = -1e9f;
        for (Vec2 p : c) {
            p = place.Apply(p);
            l = std::min(l, p.x);
            rr = std::max(rr, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
        bounds = bounds.Union({l, t, rr - l, b - t});
    }
    return bounds;
}

std::optional<Vec2> RigRenderer::PartPivot(std::string_view partName) const
{
    const Rig* r = Loaded();
    if (!r) return std::nullopt;
    int i = r->FindPart(partName);
    if (i < 0) return std::nullopt;
    Evaluate(false);
    return Placement().Apply(pose[size_t(i)].world.Apply({0, 0}));
}

bool RigRenderer::HitTest(Vec2 p) const { return Bounds().Contains(p); }

} // namespace engine
