/*
 * Connects one component to the object that owns it and to the world that runs it. Transform, name
 * and world are looked up through the owner, so they need a component already attached to a
 * GameObject. Changes of the enabled flag become wake or deactivate requests, and routines and
 * delayed calls are registered with the world's routine store under this component as their key.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace platform::engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake, while dying or under an inactive object only the flag changes; the world is
    // not told.
    if (!awoken_ || destroying_ || !owner_->activeInHierarchy()) return;
    if (value)
        owner_->world().Wake(this);
    else
        owner_->world().Deactivate(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // An inactive or dying component cannot run routines, as a deactivated object stops them.
    if (destroying_ || !owner_->activeInHierarchy()) return {};
    World::Scope scope(world());
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    world().routines().Stop(handle);
}
void Component::StopAllRoutines() {
    world().routines().StopAll(this);
}

void Component::RunConstructor(void* const* arguments) {
    if (!constructor_ || injected_) return;
    // Set before the call, so a constructor that leads back here does not run a second time.
    injected_ = true;
    constructor_->invoke(self_(this), arguments);
}

// A dying component takes no new delayed calls: they would outlive it.
std::uint64_t Component::Invoke(std::function<void()> fn, float seconds) {
    if (destroying_) return 0;
    return world().routines().Invoke(this, std::move(fn), seconds);
}
std::uint64_t Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float interval) {
    if (destroying_) return 0;
    // A negative interval counts as 0: -1 is passed on as 0, while 0.5 stays 0.5.
    return world().routines().Invoke(this, std::move(fn), firstDelay, interval < 0 ? 0 : interval);
}
void Component::CancelInvoke() {
    world().routines().CancelInvokes(this);
}
void Component::CancelInvoke(std::uint64_t id) {
    world().routines().CancelInvoke(id);
}
bool Component::IsInvoking() const {
    return world().routines().IsInvoking(const_cast<Component*>(this));
}

}  // namespace platform::engine
