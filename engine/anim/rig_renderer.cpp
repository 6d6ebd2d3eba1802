#include "engine/anim/rig_renderer.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/texture_cache.h"

namespace engine {

const Rig* RigRenderer::Loaded() const
{
    if (loadedName != rig) {
        loadedName = rig;
        loaded = rig.empty() ? nullptr : LoadRig(rig);
    }
    return loaded.get();
}

const RigClip* RigRenderer::CurrentClip(float& seconds) const
{
    const Rig* r = Loaded();
    if (!r) return nullptr;
    if (!clip.empty()) {
        seconds = holdAt >= 0 ? holdAt : float(Time::Now());
        if (const RigClip* c = r->FindClip(clip)) return c;
        return r->FindClip("idle");
    }
    if (const Animator* animator = Object().GetComponent<Animator>()) {
        if (const AnimatorState* state = animator->CurrentStateInfo()) {
            if (const RigClip* clip = r->FindClip(state->clip)) {
                seconds = animator->StateTime();
                return clip;
            }
        }
    }
    seconds = float(Time::Now());
    return r->FindClip("idle");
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
    return Affine::Translate(tr.WorldPosition()) * Affine::Scale({flipX ? -s : s, s});
}

namespace {
// About a pixel at the far end of a part (a 300 px lock of hair turns 1 px in 0.2 degrees):
// below what the eye follows at 60 frames a second, and between two steps nothing is redrawn.
constexpr PoseSteps kDrawSteps{1.0f, 0.2f, 1.0f / 256.0f};
} // namespace

void RigRenderer::Evaluate(bool stepped) const
{
    float t = 0;
    const RigClip* c = CurrentClip(t);
    const Rig* r = Loaded();
    if (!r) {
        pose.clear();
        return;
    }
    EvaluatePose(*r, c, t, pose, stepped ? kDrawSteps : PoseSteps{});
    // A held still (a gallery face, a stand-in) shows exactly its clip.
    if (!clip.empty() && holdAt >= 0) return;
    const float talkSeconds = talking && talkStart >= 0 ? float(Time::Now() - talkStart) : -1.0f;
    ApplyOverlays(*r, c, Time::Now(), talkSeconds, pose);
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

void RigRenderer::Update()
{
    if (!talking) talkStart = -1;
    else if (talkStart < 0) talkStart = Time::Now();
    // A standing character still breathes and blinks: keep frames coming while it is shown.
    GetScene().KeepAwake();
}

void RigRenderer::Draw(DrawList& out, const DrawContext& ctx)
{
    const Rig* r = Loaded();
    if (!r) return;
    Color tint = color.WithAlpha(ctx.alpha);
    if (tint.a == 0) return;
    Evaluate(true);
    // The character stands on a whole pixel, so a still one keeps exactly the same quads.
    Affine place = Placement();
    place.tx = std::round(place.tx);
    place.ty = std::round(place.ty);
    float s = std::fabs(place.a) > 0 ? std::fabs(place.a) : 1.0f;
    TextureCache& cache = TextureCache::Instance();
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int index : r->drawOrder) {
        const RigPart& part = r->parts[size_t(index)];
        const PartPose& p = pose[size_t(index)];
        if (size_t(p.picture) >= part.pictures.size()) continue;
        const RigPicture& pic = part.pictures[size_t(p.picture)];
        if (pic.box.Empty()) continue;
        Texture* texture = cache.Get(pic.file, int(std::lround(pic.box.w * s)), int(std::lround(pic.box.h * s)));
        if (!texture) continue;
        // Turned parts are drawn from the CPU pixels (small pictures, held twice).
        texture->KeepPixels();
        Vec2 corners[4];
        PartCorners(part, p, corners);
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            // SDL's software triangles start from the corners truncated to whole pixels; doing it
            // here draws the same pixels, lets an unturned part go through the blit path, and
            // keeps the signature of a part that has not moved a whole pixel unchanged.
            Vec2 at = place.Apply(corners[i]);
            v[i] = {{std::trunc(at.x), std::trunc(at.y)}, tint, uv[i]};
        }
        const Vertex quad[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
        out.AddTriangles(texture, quad, 6);
    }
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
