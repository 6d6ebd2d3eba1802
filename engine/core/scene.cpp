#include "engine/core/scene.h"

#include <algorithm>
#include <limits>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// This game's scene and templates: a part of the current Context, so one game's templates
// and scene are never another's.
struct SceneState {
    Scene* current = nullptr;
    // The transparent std::less<> lets FindTemplate look up a string_view without building a
    // std::string.
    std::map<std::string, Template, std::less<>> templates;
};
SceneState& State() { return Context::Current().Get<SceneState>(); }

std::map<std::string, Template, std::less<>>& TemplateRegistry() { return State().templates; }

template <class Fn>
void ForEachIn(SceneObject& o, const Fn& fn)
{
    fn(o);
    // Index loop: callbacks may add children.
    for (size_t i = 0; i < o.ChildCount(); ++i) ForEachIn(*o.Child(i), fn);
}
} // namespace

Scene::Scene() : root(std::make_unique<SceneObject>(*this, ""))
{
    // The root's rect is the whole canvas, so top-level objects anchor to the screen.
    root->Transform().Stretch();
}

// Objects go through a normal Reap here, so their components still get OnDisable and OnDestroy
// while the scene's members exist.
Scene::~Scene()
{
    if (State().current == this) State().current = nullptr;
    // Destroy only marks, so the child count stays the same during this loop.
    for (size_t i = 0; i < root->ChildCount(); ++i) Destroy(root->Child(i));
    Reap();
    // Systems must outlive the Reap above, because ReapObject calls OnObjectDestroyed on them.
    systems.clear();
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent)
{
    return (parent ? parent : root.get())->AddChild(std::move(name));
}

SceneObject* Scene::FindPath(std::string_view path) const
{
    // SceneObject::FindPath returns its starting object for an empty path, which would hand out
    // the root here.
    if (path.empty()) return nullptr;
    return root->FindPath(path);
}

// A name is compared before its children are searched, and a skipped object hides its whole
// subtree. With top-level objects A and X, where A also has a child X, the result is A's child,
// because A is searched to the bottom first.
SceneObject* Scene::Find(std::string_view name, bool activeOnly) const
{
    SceneObject* found = nullptr;
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& c : o.Children()) {
            if (c->Destroyed()) continue;
            if (activeOnly && !c->ActiveSelf()) continue;
            if (c->Name() == name) {
                found = c.get();
                return true;
            }
            if (walk(*c)) return true;
        }
        return false;
    };
    walk(*root);
    return found;
}

// The search goes on below a match, so a tagged parent and its tagged child are both returned,
// parent first.
std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag, bool activeOnly) const
{
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& c : o.Children()) {
            if (c->Destroyed()) continue;
            if (activeOnly && !c->ActiveSelf()) continue;
            if (c->HasTag(tag)) out.push_back(c.get());
            walk(*c);
        }
    };
    walk(*root);
    return out;
}

// Starts at the root's children, so the root itself is not passed. Inactive objects and those
// marked destroyed but not yet reaped are passed too, which also makes ObjectCount include them.
void Scene::ForEach(const std::function<void(SceneObject&)>& fn) const
{
    for (size_t i = 0; i < root->ChildCount(); ++i) ForEachIn(*root->Child(i), fn);
}

SceneObject* Scene::Instantiate(const Template& templ, SceneObject* parent, std::string name)
{
    // The scope closes after the template has filled the object, so Awake sees finished fields and
    // children. A template that instantiates another raises buildDepth from 1 to 2 and back, and
    // only the drop to 0 wakes the components.
    BuildScope scope(*this);
    SceneObject* o = CreateObject(std::move(name), parent);
    if (templ) templ(*o);
    return o;
}

SceneObject* Scene::Instantiate(std::string_view templateName, SceneObject* parent)
{
    const Template* t = FindTemplate(templateName);
    if (!t) {
        Log::Line("template \"" + std::string(templateName) + "\" not found");
        return nullptr;
    }
    return Instantiate(*t, parent, std::string(templateName));
}

// A second registration under the same name replaces the first.
void Scene::RegisterTemplate(std::string name, Template templ)
{
    TemplateRegistry()[std::move(name)] = std::move(templ);
}

const Template* Scene::FindTemplate(std::string_view name)
{
    auto& r = TemplateRegistry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

void Scene::Destroy(SceneObject* object)
{
    if (!object || object == root.get() || object->destroyed) return;
    object->destroyed = true;
    ++activityVersion;
    pendingDestroy.push_back(object);
}

void Scene::DestroyComponent(Component* c)
{
    if (!c || c->destroyed) return;
    c->destroyed = true;
    pendingComponentDestroy.push_back(c);
}

void Scene::Register(Component* c)
{
    c->order = nextOrder++;
    components.push_back(c);
    awakePending = true;
    startPending = true;
}

void Scene::Wake(Component* c)
{
    c->awoken = true;
    startPending = true;
    c->Awake();
    if (c->enabled && !c->destroyed && !c->enabledCalled && c->object->ActiveInHierarchy()) {
        c->enabledCalled = true;
        c->OnEnable();
    }
}

void Scene::FlushAwake()
{
    // Only new components and objects shown inside a build scope can be waiting: a frame
    // without either does not walk every component's parents.
    if (!awakePending) return;
    // Cleared before the loop, so a component registered by an Awake below sets it again. The loop
    // reads the size on each pass and therefore also reaches components appended meanwhile. Those
    // on inactive objects stay unawoken until Activate finds them.
    awakePending = false;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c && !c->awoken && !c->destroyed && c->object->ActiveInHierarchy()) Wake(c);
    }
}

void Scene::Activate(SceneObject& object)
{
    startPending = true;
    std::vector<Component*> list;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.activeSelf || o.destroyed) return;
        for (auto& c : o.components) list.push_back(c.get());
        for (auto& ch : o.children) collect(*ch);
    };
    collect(object);
    for (Component* c : list) {
        if (c->destroyed || !c->object->ActiveInHierarchy()) continue;
        if (!c->awoken) {
            if (buildDepth == 0)
                Wake(c);
            else
                awakePending = true;
        } else if (c->enabled && !c->enabledCalled) {
            c->enabledCalled = true;
            c->OnEnable();
        }
    }
}

void Scene::Deactivate(SceneObject& object)
{
    std::vector<Component*> list;
    std::function<void(SceneObject&, bool)> collect = [&](SceneObject& o, bool top) {
        // The top object is exempt because SetActive has already cleared its activeSelf. Deeper
        // objects with the flag off were hidden before and need no second OnDisable.
        if (!top && !o.activeSelf) return;   // was inactive already
        for (auto& c : o.components) list.push_back(c.get());
        for (auto& ch : o.children) collect(*ch, false);
    };
    collect(object, true);
    for (Component* c : list) {
        c->EndTasks();
        // enabledCalled pairs the callbacks: OnDisable runs only after an OnEnable, and clearing
        // the flag first keeps a nested call from repeating it.
        if (c->enabledCalled) {
            c->enabledCalled = false;
            c->OnDisable();
        }
    }
}

Scene* Scene::Current() { return State().current; }
void Scene::SetCurrent(Scene* s) { State().current = s; }

void Scene::RunFrame()
{
    State().current = this;
    keepAwake = false;
    tasksResumed = 0;
    FlushAwake();
    StartNew();
    PreUpdateSystems();
    UpdateAll();
    StepTasks();
    StepSystems();
    Reap();
    keptAwake = keepAwake;
}

void Scene::StartNew()
{
    // A component becomes ready for its Start only by being made, woken, shown or enabled: a
    // frame after none of those does not walk the (mostly hidden) components that wait.
    if (!startPending) return;
    startPending = false;
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && c->awoken && !c->started && c->IsActive()) {
            c->started = true;
            auto at = std::upper_bound(running.begin(), running.end(), c->order,
                                       [](uint64_t order, const Component* r) { return order < r->order; });
            running.insert(at, c);
            c->Start();
        }
    }
}

void Scene::UpdateAll()
{
    // By index and size: nothing leaves `running` before the frame's reap.
    size_t n = running.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = running[i];
        if (c->IsActive()) c->Update();
    }
}

void Scene::Forget(Component* c)
{
    auto it = std::find(components.begin(), components.end(), c);
    if (it != components.end()) *it = nullptr;
    if (c->taskOwner) {
        c->taskOwner = false;
        taskOwners.erase(std::remove(taskOwners.begin(), taskOwners.end(), c), taskOwners.end());
        newTaskOwners.erase(std::remove(newTaskOwners.begin(), newTaskOwners.end(), c), newTaskOwners.end());
    }
    if (!c->started) return;
    auto r = std::lower_bound(running.begin(), running.end(), c->order,
                              [](const Component* x, uint64_t order) { return x->order < order; });
    if (r != running.end() && *r == c) running.erase(r);
}

void Scene::InsertTaskOwner(Component* c)
{
    auto at = std::upper_bound(taskOwners.begin(), taskOwners.end(), c->order,
                               [](uint64_t order, const Component* r) { return order < r->order; });
    taskOwners.insert(at, c);
}

void Scene::NoteTaskOwner(Component* c)
{
    if (steppingTasks)
        newTaskOwners.push_back(c);
    else
        InsertTaskOwner(c);
}

void Scene::StepTasks()
{
    // Only the components a task was started on, in creation order: most never run one. A task
    // started during the walk has run its first step and waits for a later frame anyway.
    steppingTasks = true;
    size_t kept = 0;
    for (size_t i = 0; i < taskOwners.size(); ++i) {
        Component* c = taskOwners[i];
        if (!c->tasks.Empty() && !c->destroyed && c->object->ActiveInHierarchy())
            tasksResumed += c->tasks.Step();
        if (c->tasks.Empty()) {
            c->taskOwner = false;   // the next task started on it notes it again
            continue;
        }
        taskOwners[kept++] = c;
    }
    taskOwners.resize(kept);
    steppingTasks = false;
    for (Component* c : newTaskOwners)
        if (c->taskOwner) InsertTaskOwner(c);
    newTaskOwners.clear();
}

void Scene::PreUpdateSystems()
{
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->PreUpdate();
}

void Scene::StepSystems()
{
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->Step();
}

void Scene::ReapObject(SceneObject& object)
{
    std::vector<SceneObject*> objects;
    ForEachIn(object, [&](SceneObject& o) { objects.push_back(&o); });
    // Mark the whole subtree first: an OnDisable below may Destroy() an object further down
    // (a dropdown closing its list), which must then be a no-op, not a second reap.
    for (SceneObject* o : objects) {
        o->destroyed = true;
        for (auto& c : o->components) c->destroyed = true;
    }
    ++activityVersion;
    for (SceneObject* o : objects) {
        for (auto& c : o->components) {
            c->EndTasks();
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
        }
    }
    for (SceneObject* o : objects)
        for (auto& c : o->components)
            if (c->awoken) c->OnDestroy();
    for (SceneObject* o : objects)
        for (auto& s : systems) s->OnObjectDestroyed(*o);
    for (SceneObject* o : objects)
        for (auto& c : o->components) Forget(c.get());
    SceneObject* parent = object.parent;
    auto& siblings = parent->children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; }),
                   siblings.end());
}

void Scene::Reap()
{
    // Most frames destroy nothing: the walk over every component below is for those that did.
    if (reaping || (pendingDestroy.empty() && pendingComponentDestroy.empty())) return;
    reaping = true;
    // OnDestroy may destroy more: loop until nothing is pending.
    while (!pendingDestroy.empty() || !pendingComponentDestroy.empty()) {
        auto comps = std::move(pendingComponentDestroy);
        pendingComponentDestroy.clear();
        for (Component* c : comps) {
            if (!c->object || c->object->destroyed) continue;   // goes with its object
            c->EndTasks();
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
            if (c->awoken) c->OnDestroy();
            Forget(c);
            SceneObject* owner = c->object;
            auto& owned = owner->components;
            owned.erase(std::remove_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == c; }),
                        owned.end());
            ++owner->componentsVersion;
        }
        auto objects = std::move(pendingDestroy);
        pendingDestroy.clear();
        // Reap outermost first; an object whose ancestor is also pending goes with it.
        for (SceneObject* o : objects) {
            bool ancestorPending = false;
            for (SceneObject* p = o->parent; p; p = p->parent)
                if (std::find(objects.begin(), objects.end(), p) != objects.end()) ancestorPending = true;
            if (!ancestorPending) ReapObject(*o);
        }
    }
    components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
    reaping = false;
}

bool Scene::Busy() const
{
    if (keptAwake) return true;
    for (auto& s : systems)
        if (s->Busy()) return true;
    // A component waits for its Start only after one was made, woken, shown or enabled since
    // the last Start pass, and only those a task was started on can have a task: the loop asks
    // after every frame, and walking all 1300 components of the story scene cost it more than
    // the frame's own scene work.
    if (startPending)
        for (Component* c : components)
            if (c && c->awoken && !c->started && c->IsActive()) return true;
    for (const auto* owners : {&taskOwners, &newTaskOwners})
        for (Component* c : *owners)
            if (c->IsActive() && c->tasks.ConditionHolds()) return true;
    return false;
}

double Scene::NextWake() const
{
    double best = NextTaskWake();
    for (auto& s : systems) best = std::min(best, s->NextWake());
    // With no Awake or Start pending, every active component has started, so the started ones
    // hold every component that can answer.
    for (Component* c : awakePending || startPending ? components : running)
        if (c && c->IsActive()) best = std::min(best, c->NextWake());
    return best;
}

double Scene::NextTaskWake() const
{
    double best = std::numeric_limits<double>::max();
    for (const auto* owners : {&taskOwners, &newTaskOwners})
        for (Component* c : *owners)
            if (c->IsActive()) best = std::min(best, c->tasks.NextWake());
    return best;
}

size_t Scene::ObjectCount() const
{
    size_t n = 0;
    ForEach([&](SceneObject&) { ++n; });
    return n;
}

} // namespace engine
