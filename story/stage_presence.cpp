#include "story/stage_presence.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/rig_renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace {
// Share of the leave walked at full opacity before the fade starts.
constexpr float kFadeFrom = 0.3f;
} // namespace

void StageExit::Leave(const engine::RigRenderer& who, engine::Vec2 at, float alpha)
{
    if (!rig || !group) return;
    rig->rig = who.rig;
    rig->scale = who.scale;
    rig->flipX = who.flipX;
    rig->clip = "walk";
    from = at;
    startAlpha = alpha;
    startTime = engine::Time::Now();
    Object().SetActive(true);
    Apply();
}

bool StageExit::Leaving() const { return Object().ActiveSelf(); }

float StageExit::Progress() const
{
    if (!Leaving() || seconds <= 0) return 1;
    return std::clamp(float(engine::Time::Now() - startTime) / seconds, 0.0f, 1.0f);
}

void StageExit::Stop() { Object().SetActive(false); }

float StageExit::Target() const { return from.x < kScreenWidth / 2 ? -margin : kScreenWidth + margin; }

void StageExit::Apply()
{
    const float p = Progress();
    // Sets off slowly and is at full speed as it leaves the screen.
    const float out = 1 - std::cos(p * 1.5707963f);
    Object().Transform().SetWorldPosition({from.x + (Target() - from.x) * out, from.y});
    // Fades as it goes (drawn as one picture, so no part shows through another), gone before
    // the edge hides it all: a leave reads as a leave wherever the way out is short.
    const float fade = std::clamp((p - kFadeFrom) / (1 - kFadeFrom), 0.0f, 1.0f);
    group->alpha = startAlpha * (1 - fade * fade * (3 - 2 * fade));
    rig->holdAt = float(engine::Time::Now() - startTime);
}

void StageExit::Update()
{
    if (!rig || !group) return;
    Apply();
    if (Progress() >= 1) Object().SetActive(false);
    GetScene().KeepAwake();
}

engine::RigRenderer* StagePresence::Rig() { return Object().GetComponent<engine::RigRenderer>(); }

void StagePresence::EndEntrance()
{
    entering = false;
    if (engine::RigRenderer* rig = Rig()) rig->offset = {};
}

void StagePresence::OnEnable()
{
    if (!group) return;
    if (!built) {
        built = true;
        group->alpha = 1;
        return;
    }
    const engine::Vec2 at = Object().Transform().WorldPosition();
    // Back where its stand-in set off from: one of them is enough.
    if (leaving && leaving->Leaving()) {
        const engine::Vec2 d = leftFrom - at;
        if (std::fabs(d.x) < 1 && std::fabs(d.y) < 1) leaving->Stop();
    }
    group->alpha = 0;
    entering = true;
    // From the side of the nearer edge, as a leave goes out toward it.
    slideFrom = at.x < StageExit::kScreenWidth / 2 ? -enterSlide : enterSlide;
    if (engine::RigRenderer* rig = Rig()) rig->offset = {slideFrom, 0};
}

void StagePresence::Update()
{
    if (!entering || !group) return;
    group->alpha = enterSeconds > 0 ? std::min(1.0f, group->alpha + engine::Time::Delta() / enterSeconds) : 1.0f;
    if (group->alpha >= 1) {
        EndEntrance();
        return;
    }
    // Eased out: quick while she is still faint, settling gently as she shows.
    if (engine::RigRenderer* rig = Rig()) rig->offset = {slideFrom * (1 - std::sin(group->alpha * 1.5707963f)), 0};
    GetScene().KeepAwake();
}

void StagePresence::OnDisable()
{
    // Only the character's own switch-off is a leave; a scene closing or a parent hidden is not.
    engine::RigRenderer* rig = Rig();
    const engine::Vec2 drawnAt = Object().Transform().WorldPosition() + (rig ? rig->offset : engine::Vec2{});
    if (entering) EndEntrance();
    if (!leaving || Object().ActiveSelf() || Object().Destroyed()) return;
    const engine::SceneObject* parent = Object().Parent();
    if (!parent || !parent->ActiveInHierarchy()) return;
    if (!rig) return;
    const float alpha = group ? group->alpha * 1.0f : 1.0f;
    if (alpha <= 0) return;
    // Leaves from where she is drawn, mid-entrance too, so the stand-in takes over in place.
    leftFrom = Object().Transform().WorldPosition();
    leaving->Leave(*rig, drawnAt, alpha);
}
