/*
 * Keeps the scene tree consistent: each parent owns its children, while the links back up are
 * plain pointers. Visibility is computed on demand through the ancestors and cached against a
 * version counter held by the scene. Changes to the active flag or parent therefore bump that
 * counter, compare visibility before and after, and tell the scene only when the result really
 * flipped. Attached components are owned here but also registered with the scene, which runs them.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& s, std::string n) : scene(&s), name(std::move(n))
{
    transform.owner = this;
}

SceneObject::~SceneObject()
{
    // Children first, then components, so a component outlives the objects below it.
    children.clear();
    components.clear();
}

bool SceneObject::HasTag(std::string_view tag) const
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void SceneObject::AddTag(std::string tag)
{
    if (!HasTag(tag)) tags.push_back(std::move(tag));
}

bool SceneObject::ActiveInHierarchy() const
{
    // The scene's counter starts at 1 and activeVersion at 0, so the first call always computes.
    // The recursion refreshes stale ancestors too, so siblings asked later stop at their parent's
    // cached answer.
    const uint64_t version = scene->activityVersion;
    if (activeVersion != version) {
        activeCached = activeSelf && !destroyed && (!parent || parent->ActiveInHierarchy());
        activeVersion = version;
    }
    return activeCached;
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf == active) return;
    bool was = ActiveInHierarchy();
    activeSelf = active;
    // Must come between the two queries, or the second would return the cached first answer.
    // Showing a child of a hidden parent gives false both times, so the scene is not told.
    ++scene->activityVersion;
    bool now = ActiveInHierarchy();
    if (was == now) return;
    if (now)
        scene->Activate(*this);
    else
        scene->Deactivate(*this);
}

SceneObject* SceneObject::Child(size_t index) const
{
    return index < children.size() ? children[index].get() : nullptr;
}

size_t SceneObject::SiblingIndex() const
{
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return i;
    return 0;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition)
{
    if (!newParent) newParent = &scene->Root();
    if (newParent == parent || newParent == this) return;
    for (SceneObject* p = newParent; p; p = p->parent)
        if (p == this) return;   // would make a cycle
    // Read before unlinking, while the old parent still determines the position.
    Vec2 world = transform.WorldPosition();
    bool was = ActiveInHierarchy();
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase; erasing the slot while it still held the pointer
    // would delete this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent = newParent;
    ++scene->activityVersion;
    newParent->children.push_back(std::move(self));
    if (keepWorldPosition) transform.SetWorldPosition(world);
    bool now = ActiveInHierarchy();
    if (was != now) {
        if (now)
            scene->Activate(*this);
        else
            scene->Deactivate(*this);
    }
}

void SceneObject::SetSiblingIndex(size_t index)
{
    if (!parent) return;
    auto& s = parent->children;
    size_t from = SiblingIndex();
    index = std::min(index, s.size() - 1);
    if (from == index) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + long(from));
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    s.insert(s.begin() + long(index), std::move(self));
}

SceneObject* SceneObject::AddChild(std::string childName)
{
    auto child = std::make_unique<SceneObject>(*scene, std::move(childName));
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

SceneObject* SceneObject::FindPath(std::string_view path) const
{
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped, so "/A//B" equals "A/B", and an empty path returns this object.
        if (step.empty()) continue;
        const SceneObject* next = nullptr;
        for (auto& c : at->children)
            if (!c->destroyed && c->name == step) {
                // The first live match is final: a later sibling of the same name is not tried if
                // the rest of the path fails.
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::FindDescendant(std::string_view n) const
{
    for (auto& c : children) {
        if (c->destroyed) continue;
        if (c->name == n) return c.get();
        if (SceneObject* d = c->FindDescendant(n)) return d;
    }
    return nullptr;
}

std::string SceneObject::Path() const
{
    // The root contributes no name, so a top-level object's path is just its own name.
    if (!parent) return "";
    std::string up = parent->Path();
    return up.empty() ? name : up + "/" + name;
}

void SceneObject::Attach(std::unique_ptr<Component> c)
{
    c->object = this;
    Component* raw = c.get();
    components.push_back(std::move(c));
    ++componentsVersion;
    scene->Register(raw);
}

} // namespace engine
