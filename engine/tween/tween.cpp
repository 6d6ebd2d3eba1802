/*
 * Runs timed moves and fades held in one list, where a null group marks a move. MoveTo and FadeTo
 * record the current value as the start, and Add stamps the time and replaces a tween of the same
 * object and group. Each Step applies the tweens and erases the finished ones. The free functions
 * at the end forward to the Tweens system of the object's scene.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace engine {

namespace {
// The group may have been destroyed on its own, its object staying: check it is still there.
bool GroupAlive(const SceneObject* object, const CanvasGroup* group)
{
    // Compares addresses only, so a group pointer that is no longer valid is never dereferenced.
    for (auto& c : object->Components())
        if (c.get() == group) return true;
    return false;
}
} // namespace

Tweens::Tweens(Scene&) {}

void Tweens::Add(Tween t)
{
    if (!(t.seconds > 0)) t.seconds = 0;   // negative and NaN too
    t.startTime = Time::Now();
    // A move and a fade of the same object differ in group, so they run side by side.
    for (Tween& old : tweens)
        if (old.object == t.object && old.group == t.group) {
            old = t;
            return;
        }
    tweens.push_back(t);
}

void Tweens::MoveTo(SceneObject* object, Vec2 target, float seconds, Ease ease)
{
    if (!object || object->Destroyed()) return;
    Tween t;
    t.object = object;
    t.from = object->Transform().WorldPosition();
    t.to = target;
    t.seconds = seconds;
    t.ease = ease;
    Add(t);
}

void Tweens::FadeTo(CanvasGroup* group, float alpha, float seconds, Ease ease)
{
    if (!group || group->Object().Destroyed()) return;
    Tween t;
    // Keeping the owner lets Kill find fades by object and lets Apply check the group through it.
    t.object = &group->Object();
    t.group = group;
    t.from = {group->alpha, 0};
    t.to = {alpha, 0};
    t.seconds = seconds;
    t.ease = ease;
    Add(t);
}

void Tweens::Kill(SceneObject* object)
{
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [&](const Tween& t) { return t.object == object; }),
                 tweens.end());
}

bool Tweens::IsMoving(const SceneObject* object) const
{
    return std::any_of(tweens.begin(), tweens.end(), [&](const Tween& t) { return !t.group && t.object == object; });
}

bool Tweens::IsFading(const CanvasGroup* group) const
{
    return std::any_of(tweens.begin(), tweens.end(), [&](const Tween& t) { return t.group == group; });
}

bool Tweens::Apply(Tween& t)
{
    // Zero seconds counts as finished at once, which also avoids dividing by zero.
    float progress = t.seconds > 0 ? float((Time::Now() - t.startTime) / t.seconds) : 1.0f;
    progress = std::clamp(progress, 0.0f, 1.0f);
    // The end value exactly, whatever the curve's rounding.
    float e = progress >= 1.0f ? 1.0f : Evaluate(t.ease, progress);
    if (t.group) {
        if (!GroupAlive(t.object, t.group)) return false;
        // Halfway through an OutQuad fade from 1 to 0, e is 0.5 * (2 - 0.5) = 0.75 and alpha
        // becomes 0.25.
        t.group->alpha = progress >= 1.0f ? t.to.x : Lerp(t.from.x, t.to.x, e);
    } else {
        t.object->Transform().SetWorldPosition(progress >= 1.0f ? t.to : Lerp(t.from, t.to, e));
    }
    // The target has already been written when this turns false, so erasing the tween loses
    // nothing.
    return progress < 1.0f;
}

void Tweens::Step()
{
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [this](Tween& t) { return !Apply(t); }), tweens.end());
}

void Tweens::OnObjectDestroyed(SceneObject& object)
{
    // Apply uses the object pointer unchecked, so its tweens must go before the object does.
    Kill(&object);
}

void MoveTo(SceneObject* object, Vec2 worldTarget, float seconds, Ease ease)
{
    if (!object) {
        Log::Line("MoveTo: no object to move");
        return;
    }
    object->GetScene().System<Tweens>().MoveTo(object, worldTarget, seconds, ease);
}

void FadeTo(CanvasGroup* group, float alpha, float seconds, Ease ease)
{
    if (!group) {
        Log::Line("FadeTo: no canvas group to fade");
        return;
    }
    group->GetScene().System<Tweens>().FadeTo(group, alpha, seconds, ease);
}

} // namespace engine
