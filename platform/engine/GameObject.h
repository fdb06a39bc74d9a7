/*
 * Defines the scene node that owns its components and child objects and answers lookups over them.
 * Components enter through AddComponent, which creates them, notes how to inject them and passes
 * them to Attach for registering and waking. Searches down the tree run on VisitWhile, a
 * depth-first walk that its callback can stop, while upward searches follow parent_. Returned
 * pointers are borrowed: the object keeps ownership.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

class World;

// A named node of a scene: active flag, parent and ordered children, a transform, a layer, components.
class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    // Creates an object in the current world (under `parent` when given).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    int sceneHandle() const { return sceneHandle_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Moves the object under `parent` (null: a root of its scene) as the last child.
    void SetParent(GameObject* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    // -1 is out of range, which SetSiblingIndex takes as the last place.
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(-1)); }
    GameObject* FindChild(const std::string& name) const;
    // Depth-first pre-order over the object and everything under it.
    template <class F>
    void Visit(F&& fn);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // Must be filled in before Attach, which may wake the component or queue it for the
        // injector at once.
        if (auto* info = ConstructorOf<T>()) {
            raw->constructor_ = info;
            // The injector's Invoke casts the void* straight back to T*, so the pointer has to be
            // converted to T* first; with several base classes the Component part may lie at
            // another address.
            raw->self_ = [](Component* c) -> void* { return static_cast<T*>(c); };
        }
        Attach(std::move(component));
        return raw;
    }
    // Returns the first match in the order of adding. The dynamic_cast lets T be a base class or
    // an interface, and components being destroyed are passed over.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    // Depth-first pre-order, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        // The callback returns true to go on and false to stop, so the walk ends at the first
        // match.
        VisitWhile([&](GameObject& go) {
            if (!includeInactive && !go.activeInHierarchy()) return true;
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitWhile([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy())
                for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // The search starts at this object itself, and active flags play no part.
        for (auto* go = this; go; go = go->parent_)
            if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroying() const { return destroying_; }

  private:
    friend class World;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    template <class F>
    bool VisitWhile(F&& fn);
    void RefreshHierarchy(bool parentActive);

    // A reference cannot be reseated, so an object stays in one world for life.
    World& world_;
    std::string name_;
    int layer_ = 0;
    // SetParent copies the new parent's handle to the whole subtree; an object moved to the root
    // keeps the one it had.
    int sceneHandle_ = 0;
    bool activeSelf_ = true;
    // The effective state: activeSelf_ and that of all ancestors. It starts false, so the first
    // refresh of an active object under an active parent counts as a change and wakes its
    // components.
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    // Not owning; null for a root.
    GameObject* parent_ = nullptr;
    // The order is the sibling order that GetChild and SetSiblingIndex work with.
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

template <class F>
void GameObject::Visit(F&& fn) {
    VisitWhile([&](GameObject& go) {
        fn(go);
        return true;
    });
}

// Visits this object before its children and returns false as soon as fn does, which ends the walk
// at every level above. The loop uses an index and reads the size anew each time, so children that
// fn appends are visited too and a reallocation does no harm.
template <class F>
bool GameObject::VisitWhile(F&& fn) {
    if (!fn(*this)) return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->VisitWhile(fn)) return false;
    return true;
}

// Defined here because it needs the complete GameObject. It relies on owner_, which Attach sets
// only after the component is built, so a component's C++ constructor cannot use it.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace platform::engine
