/*
 * Keeps the object tree consistent while objects are created, moved, switched on or off and
 * destroyed. Each attached object is owned by one list, its parent's children_ or the world's
 * roots_, and parent_ only points back. SetActive and SetParent both end in RefreshHierarchy,
 * which carries the effective active state down the subtree and wakes or deactivates components
 * through the world.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace platform::engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

// Clears explicitly to fix the order: children go first, then components, while transform_ still
// exists. Left to the language, transform_ would go first and children_ last.
GameObject::~GameObject() {
    MarkDead();
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World* world = parent ? &parent->world() : World::Current();
    return world ? world->CreateGameObject(std::move(name), parent) : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    world_.Register(c);
    // An object being destroyed still owns and registers the component, but never wakes it.
    if (destroying_) return;
    // While a build defers waking, every new component is handed to the injector, active or not,
    // so one that wakes later on activation is injected too.
    if (world_.deferring_ > 0)
        world_.pendingWake_.emplace_back(c);
    else if (activeInHierarchy_)
        world_.Wake(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Stopping here is enough for the whole subtree, since children depend on this object only
    // through activeInHierarchy_.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    // Works on a copy of weak references, so the loop stays valid if a component is added or
    // destroyed while others are being woken or deactivated.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        if (now) {
            world_.Wake(c);
        } else {
            world_.Deactivate(c);
            world_.routines().StopAll(c);
        }
    }
    if (!self) return;
    std::vector<Ref<GameObject>> kids;
    for (auto& child : children_) kids.emplace_back(child.get());
    // A child that was moved elsewhere meanwhile is skipped, as SetParent has refreshed it. The
    // current flag is passed on, not `now`, in case a nested call changed it.
    for (auto& kid : kids)
        if (kid && kid->parent_ == this) kid->RefreshHierarchy(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // From here until the push_back below, `owned` alone keeps the object alive.
    auto owned = world_.Detach(this);
    if (!owned) return;
    parent_ = parent;
    if (parent) {
        // The subtree now belongs to the parent's scene (a child moved under a surviving object survives).
        int handle = parent->sceneHandle_;
        Visit([handle](GameObject& go) { go.sceneHandle_ = handle; });
        parent->children_.push_back(std::move(owned));
    } else {
        world_.roots_.push_back(std::move(owned));
    }
    RefreshHierarchy(parent ? parent->activeInHierarchy_ : true);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index].get();
}

int GameObject::siblingIndex() const {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    int current = siblingIndex();
    if (current < 0) return;
    auto owned = std::move(list[current]);
    list.erase(list.begin() + current);
    // The index counts after the removal: in A, B, C, moving A to 2 inserts it behind B and C. A
    // negative or too large index means last.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(owned));
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

}  // namespace platform::engine
