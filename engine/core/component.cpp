/*
 * Switches a component on and off and ties its frame tasks to that state. The scene shares the
 * flags used here: enabledCalled pairs OnEnable with OnDisable, and taskOwner stops a second
 * listing among the scene's task owners.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

Scene& Component::GetScene() const { return object->GetScene(); }

bool Component::IsActive() const
{
    return enabled && !destroyed && object && object->ActiveInHierarchy();
}

void Component::SetEnabled(bool on)
{
    if (enabled == on) return;
    enabled = on;
    if (on && object) object->GetScene().startPending = true;
    // Before Awake only the flag changes; Scene::Wake reads it later and calls OnEnable itself.
    if (!awoken || destroyed || !object->ActiveInHierarchy()) return;
    if (on && !enabledCalled) {
        enabledCalled = true;
        OnEnable();
    } else if (!on && enabledCalled) {
        // Cleared before the callbacks, so an OnDisable that hides its own object does not run
        // twice.
        enabledCalled = false;
        EndTasks();
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task)
{
    if (destroyed || !object->ActiveInHierarchy()) {
        // As a real engine does: a task cannot run on a hidden object, it would never be stepped.
        Log::Line("task not started: object \"" + object->Path() + "\" is inactive");
        return {};
    }
    if (!taskOwner) {
        taskOwner = true;
        GetScene().NoteTaskOwner(this);
    }
    return tasks.Start(std::move(task));
}

void Component::StopAllTasks() { tasks.StopAll(); }

void Component::EndTasks()
{
    tasks.StopAll();
    EndMemberTasks();
}

void Component::DestroySelf() { GetScene().DestroyComponent(this); }

} // namespace engine
