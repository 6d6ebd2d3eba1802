#pragma once
// Base of every scene component. The scene calls, in this order over a component's life:
//   Awake      once, when its object is first active in the scene (after the builder has
//              filled its fields: builders and Instantiate flush Awake when they are done)
//   OnEnable   each time it becomes active (object active in hierarchy and enabled)
//   Start      once, at the start of the first frame it is active, before its first Update
//   Update     every frame while active, in creation order
//   OnDisable  each time it stops being active (also before destroy)
//   OnDestroy  once, when its object is reaped at the end of the frame
// Frame tasks started here (StartTask) belong to this component: they stop on StopAllTasks,
// on disable and on destroy. Its member coroutines stop then too wherever they were started:
// `other->StartTask(Fade())` ends when this component is disabled or destroyed.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/task.h"

namespace engine {

class SceneObject;
class Scene;

class Component : public TaskOwner {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // No change is due: the component changes only on input or on another's call.
    static constexpr double kNoWake = std::numeric_limits<double>::max();
    // Game time at which this component next changes what is seen or done by itself (the next
    // visible step of an animation, a timed state change), or kNoWake. The desktop loop asks
    // after a frame and sleeps until the earliest answer (or input), so anything that animates
    // from Update or Draw must answer here: Time::Now() for "the very next frame". Asked only
    // while active; answers need not be exact, only never later than the change.
    virtual double NextWake() const { return kNoWake; }

    SceneObject& Object() const { return *object; }
    Scene& GetScene() const;
    // Enabled flag of the component itself (its object may still be inactive).
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy: it receives Update.
    bool IsActive() const;

    // Starts a frame task on this component; its first step runs inside this call. Keep the
    // handle to stop this one task later; it is empty when the task ended in its first step.
    TaskHandle StartTask(Task task);
    // Stops every task started on this component (only those).
    void StopAllTasks();
    const TaskRunner& Tasks() const { return tasks; }

    bool TasksMayRun() const override { return IsActive(); }

    // Destroys this component alone at the end of the frame; its object stays.
    void DestroySelf();

    // What the draw walk looks for in every shown object each frame, set by the kinds'
    // constructors: a flag read instead of two dynamic_casts a component.
    enum DrawRole : uint8_t { kNoDrawRole = 0, kDraws = 1, kFades = 2 };
    DrawRole Role() const { return role; }

protected:
    void SetRole(DrawRole r) { role = r; }

private:
    // Its tasks end here and its member coroutines elsewhere: it is being disabled or destroyed.
    void EndTasks();

    friend class SceneObject;
    friend class Scene;
    SceneObject* object = nullptr;
    TaskRunner tasks;
    uint64_t order = 0;         // creation order across the scene
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool taskOwner = false;     // in the scene's taskOwners
    bool enabledCalled = false; // OnEnable ran and OnDisable has not
    bool destroyed = false;     // marked for removal
    DrawRole role = kNoDrawRole;
};

} // namespace engine
