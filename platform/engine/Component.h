#pragma once
#include <functional>
#include <string>

#include "platform/engine/Injection.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::engine {

class GameObject;
class Transform;
class World;

// A behaviour attached to a GameObject. Lifecycle: injection (Constructor) -> Awake -> OnEnable ->
// Start (before its first Update) -> Update/LateUpdate -> OnDisable -> OnDestroy.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const { return enabledCalled_; }

    // Defined in GameObject.h, which this header includes at its end.
    template <class T>
    T* GetComponent() const;

    // Routines belong to this component: they stop when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls stop when the component is destroyed, not when its object is deactivated.
    std::uint64_t Invoke(std::function<void()> fn, float seconds);
    std::uint64_t InvokeRepeating(std::function<void()> fn, float firstDelay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::uint64_t id);
    bool IsInvoking() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // The Constructor member the component's type declares (null: none), for the injector.
    const ConstructorInfo* constructorInfo() const { return constructor_; }
    bool injected() const { return injected_; }
    // Calls Constructor with the resolved arguments (one per constructorInfo() parameter). Runs
    // once: a component reached by two injectors is injected by the first.
    void RunConstructor(void* const* arguments);

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    const ConstructorInfo* constructor_ = nullptr;
    void* (*self_)(Component*) = nullptr;
    bool injected_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    int registryIndex_ = -1;
};

}  // namespace platform::engine

// GetComponent needs the whole GameObject, which needs the whole Component: it comes in last, so
// every file that sees the declaration also sees the definition.
#include "platform/engine/GameObject.h"
