#pragma once
// Tweens: move an object's pivot to a canvas point, or take a CanvasGroup's alpha to a value,
// over seconds of game time (engine::Time, the one clock). One per scene:
// scene.System<Tweens>(), stepped after the frame tasks.
//
// A tween starts from the value the object has when it is asked for, at Time::Now(); each
// Step sets value = Lerp(start, target, ease((now - startTime) / seconds)). So a tween asked for
// in this frame's Update shows its start value this frame and reaches the target on the step
// where `seconds` have passed; 0 seconds (or less) sets the target on the next step.
// One move per object and one fade per group: a second MoveTo on the same object replaces the
// first, going on from where the object is now (the same for FadeTo). Tweens keep running on
// hidden objects; a tween whose object (or group) is destroyed is dropped.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/tween/ease.h"

namespace engine {

class CanvasGroup;

class Tweens : public SceneSystem {
public:
    explicit Tweens(Scene& scene);

    // Moves the object's pivot to worldTarget (canvas coordinates).
    void MoveTo(SceneObject* object, Vec2 worldTarget, float seconds, Ease ease = Ease::OutQuad);
    void FadeTo(CanvasGroup* group, float alpha, float seconds, Ease ease = Ease::OutQuad);
    // Stops the move of this object and the fades of its groups where they are now.
    void Kill(SceneObject* object);
    bool IsMoving(const SceneObject* object) const;
    bool IsFading(const CanvasGroup* group) const;
    size_t Count() const { return tweens.size(); }

    void Step() override;
    void OnObjectDestroyed(SceneObject& object) override;
    bool Busy() const override { return !tweens.empty(); }

private:
    struct Tween {
        SceneObject* object = nullptr;
        CanvasGroup* group = nullptr;   // a fade when set
        Vec2 from, to;                  // a fade uses x
        double startTime = 0;
        float seconds = 0;
        Ease ease = Ease::OutQuad;
    };
    void Add(Tween t);
    bool Apply(Tween& t);   // false when the tween is done

    std::vector<Tween> tweens;
};

// The same, on the object's own scene; a null object or group is logged and ignored.
void MoveTo(SceneObject* object, Vec2 worldTarget, float seconds, Ease ease = Ease::OutQuad);
void FadeTo(CanvasGroup* group, float alpha, float seconds, Ease ease = Ease::OutQuad);

} // namespace engine
