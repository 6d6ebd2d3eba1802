#pragma once
// The single scene: owns every object, keeps components in creation order and runs the
// frame stages in the order the loop needs them:
//   FlushAwake → Start of new components → systems' PreUpdate (UI events) → Update
//   → frame tasks → systems' Step (tweens, …) → reap.
// Destroy() only marks; objects are reaped at the end of the frame, so a component may
// destroy itself (or its object) in the middle of its own Update.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

// A template: a builder that fills a fresh object (its components, fields and children).
using Template = std::function<void(SceneObject& root)>;

// Per-frame machinery that is not a component. PreUpdate runs after Start of new components
// and before Update (pointer events for buttons); Step runs after the frame tasks (tweens).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void PreUpdate() {}
    virtual void Step() {}
    // The object is about to be reaped: drop every pointer into it.
    virtual void OnObjectDestroyed(SceneObject&) {}
    // True while the system has work that needs frames (an animation under way).
    virtual bool Busy() const { return false; }
    // Like Component::NextWake: game time of the system's next change by itself.
    virtual double NextWake() const { return std::numeric_limits<double>::max(); }
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The invisible root; top-level objects are its children. Paths start below it.
    SceneObject& Root() { return *root; }
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    // Finds by path from the top level ("MainTitleManager/StartBtn"), inactive objects included.
    SceneObject* FindPath(std::string_view path) const;
    // First object with this name, depth-first; activeOnly as the engine's Find does.
    SceneObject* Find(std::string_view name, bool activeOnly = true) const;
    std::vector<SceneObject*> FindWithTag(std::string_view tag, bool activeOnly = true) const;
    // Every object depth-first in draw order (parents before children, children in order).
    void ForEach(const std::function<void(SceneObject&)>& fn) const;

    // Clones a template under parent (the root when null) and wakes it before returning.
    SceneObject* Instantiate(const Template& templ, SceneObject* parent = nullptr, std::string name = "");
    // Same, by the name a template was registered under; logs and returns null when unknown.
    SceneObject* Instantiate(std::string_view templateName, SceneObject* parent = nullptr);
    static void RegisterTemplate(std::string name, Template templ);
    static const Template* FindTemplate(std::string_view name);

    // Marks an object (and its subtree) for removal at the end of the frame.
    void Destroy(SceneObject* object);
    void DestroyComponent(Component* component);

    // While a build scope is open, new components wait to be woken until it closes.
    class BuildScope {
    public:
        explicit BuildScope(Scene& s) : scene(s) { ++scene.buildDepth; }
        ~BuildScope()
        {
            if (--scene.buildDepth == 0) scene.FlushAwake();
        }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene;
    };

    // The frame stages, in order. The frame loop calls RunFrame(); tests may call stages.
    void RunFrame();
    void FlushAwake();
    void StartNew();
    void PreUpdateSystems();
    void UpdateAll();
    void StepTasks();
    void StepSystems();
    void Reap();

    // Systems are created on first use and live as long as the scene.
    template <class T>
    T& System()
    {
        auto key = std::type_index(typeid(T));
        auto it = systemIndex.find(key);
        if (it != systemIndex.end()) return static_cast<T&>(*systems[it->second]);
        systems.push_back(std::make_unique<T>(*this));
        systemIndex[key] = systems.size() - 1;
        return static_cast<T&>(*systems.back());
    }
    // A component that animates from Update (a fade) calls this each frame it needs the next
    // one; one whose change is due later answers Component::NextWake instead.
    void KeepAwake() { keepAwake = true; }
    // True when something must run next frame: a system is busy, a task's condition holds,
    // a new component waits for its Start, or a component asked to be kept awake during the
    // last frame. A condition that does not hold (a wait for a touch) keeps nothing awake.
    bool Busy() const;
    // Frame tasks that went on in the last frame (a task may change what another component
    // shows only after that one's Update).
    size_t TasksResumed() const { return tasksResumed; }
    // Earliest game time at which a task waiting for seconds resumes.
    double NextTaskWake() const;
    // Earliest game time at which anything changes by itself: the tasks' wakes and every active
    // component's and system's NextWake. The loop may sleep until then when nothing is Busy.
    double NextWake() const;
    size_t ObjectCount() const;
    size_t ComponentCount() const { return components.size(); }

    // The scene the running frame loop plays (null outside one). Set by the App and harness.
    static Scene* Current();
    static void SetCurrent(Scene* s);

private:
    friend class SceneObject;
    friend class Component;
    void Register(Component* c);
    void Wake(Component* c);
    void Activate(SceneObject& object);     // subtree became active
    void Deactivate(SceneObject& object);   // subtree became inactive
    void ReapObject(SceneObject& object);
    void Forget(Component* c);               // a reaped component leaves the frame's lists
    void NoteTaskOwner(Component* c);        // a task is being started on it
    void InsertTaskOwner(Component* c);

    // Bumped by every change that can turn an object's activity in the hierarchy (shown, hidden,
    // moved, destroyed): objects keep their last answer while it stands. Before `root`, so it
    // outlives the objects.
    uint64_t activityVersion = 1;
    std::unique_ptr<SceneObject> root;
    std::vector<Component*> components;     // creation order; null where reaped
    std::vector<Component*> running;        // the started ones, creation order (Update walks these)
    // Those a task has been started on and may still have one, creation order (StepTasks walks
    // these); ones that become owners while it walks wait in `newTaskOwners` until it is done.
    std::vector<Component*> taskOwners, newTaskOwners;
    bool steppingTasks = false;
    std::vector<SceneObject*> pendingDestroy;
    std::vector<Component*> pendingComponentDestroy;
    std::vector<std::unique_ptr<SceneSystem>> systems;
    std::map<std::type_index, size_t> systemIndex;
    uint64_t nextOrder = 0;
    int buildDepth = 0;
    bool reaping = false;
    bool keepAwake = false, keptAwake = false;
    size_t tasksResumed = 0;
    bool awakePending = false;   // a component may wait for its Awake: FlushAwake must look
    bool startPending = false;   // a component may have become ready for its Start: StartNew must look
};

// The single-instance rule of the managers: the first one registers in its static `ins`;
// a newcomer destroys its own object and returns false. The static never outlives its game:
// OnDestroy clears it (UnregisterInstance), and a process runs one game scene at a time.
template <class T>
bool RegisterInstance(T*& ins, T* self)
{
    if (ins != nullptr && ins != self) {
        self->GetScene().Destroy(&self->Object());
        return false;
    }
    ins = self;
    return true;
}

// The sound manager's variant: a newcomer destroys only its own component, not its object.
template <class T>
bool RegisterInstanceComponentOnly(T*& ins, T* self)
{
    if (ins != nullptr && ins != self) {
        self->DestroySelf();
        return false;
    }
    ins = self;
    return true;
}

// Clears `ins` when the registered instance goes away (call from OnDestroy).
template <class T>
void UnregisterInstance(T*& ins, T* self)
{
    if (ins == self) ins = nullptr;
}

} // namespace engine
