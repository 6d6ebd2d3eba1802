#pragma once
// A node of the scene graph: name, tags, active flag, parent, ordered children and
// components, and a RectTransform. The scene owns objects, objects own their components and
// children; everyone else holds plain pointers that stay valid until the object is reaped.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/rect_transform.h"

namespace engine {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    bool HasTag(std::string_view tag) const;
    void AddTag(std::string tag);
    const std::vector<std::string>& Tags() const { return tags; }

    // Shown flag of this object alone.
    bool ActiveSelf() const { return activeSelf; }
    // Shown: this object and all its ancestors are active, and it is not being destroyed.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    SceneObject* Parent() const { return parent; }
    size_t ChildCount() const { return children.size(); }
    // Child by index; nullptr when out of range.
    SceneObject* Child(size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children; }
    size_t SiblingIndex() const;
    // Moves this object under another parent (at the end), keeping its world position when asked.
    void SetParent(SceneObject* newParent, bool keepWorldPosition = false);
    void SetSiblingIndex(size_t index);
    // Creates a child object at the end of the children list.
    SceneObject* AddChild(std::string childName);

    // Finds a descendant by relative path "A/B/C" (names of children, step by step).
    SceneObject* FindPath(std::string_view path) const;
    // Depth-first search of the descendants (not this object) by name.
    SceneObject* FindDescendant(std::string_view name) const;
    // Path from the root, "A/B/C".
    std::string Path() const;

    RectTransform& Transform() { return transform; }
    const RectTransform& Transform() const { return transform; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs an engine::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object first, then its descendants depth-first (inactive ones included).
    template <class T>
    T* GetComponentInChildren() const
    {
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (T* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const SceneObject* o = this; o; o = o->parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Changes whenever a component is added or removed: holders of a list of them refresh it.
    uint64_t ComponentsVersion() const { return componentsVersion; }

    Scene& GetScene() const { return *scene; }
    bool Destroyed() const { return destroyed; }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);

    Scene* scene;
    std::string name;
    std::vector<std::string> tags;
    bool activeSelf = true;
    bool destroyed = false;
    // ActiveInHierarchy's last answer and the scene's activity version it was taken at: the
    // frame loop asks it for every component several times a frame.
    mutable bool activeCached = false;
    mutable uint64_t activeVersion = 0;
    SceneObject* parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    uint64_t componentsVersion = 0;
    RectTransform transform;
};

} // namespace engine
