#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Component.h"

namespace platform::anim {

struct AnimatorStateInfo {
    std::string name;          // empty without a controller
    float length = 0;          // seconds of the state's clip at the state's own speed
    float normalizedTime = 0;  // 1 per pass through the clip; keeps growing past the end
    bool IsName(const std::string& state) const { return !name.empty() && name == state; }
};

// Plays a controller (a state machine as data) on its object. It advances once per frame in
// FramePhase::Animate, on game time.
// - A trigger takes effect at the next animator update, never inside SetTrigger; it stays set
//   until a transition uses it (or ResetTrigger).
// - At most one transition per update, and a state entered in a frame (by a transition or Play)
//   is not left before the next frame's update, so code that waits for a state always sees it.
// - A disabled animator freezes; deactivating its object sends it back to the default state.
class Animator : public engine::Component {
  public:
    // Null clears the controller (the pose stays as it is). Setting a controller starts its
    // default state with the parameters at their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const { return triggers_.count(trigger) > 0; }
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;

    // Jumps to `state` at once (at a normalised time); an unknown state is logged and ignored.
    void Play(const std::string& state, float normalizedTime = 0);
    // Back to the default state at time 0, parameters at their defaults.
    void Rebind();

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    // The current state of `layer` (only layer 0 exists).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;

    // One animator update of `dt` seconds; the animation system calls it.
    void Tick(float dt);

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    void Enter(int state, float clipTime);
    float NormalizedTime() const;
    const AnimatorState* State() const;

    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0;         // clip time in the current state, not wrapped
    bool fromStart_ = true;  // the next update also fires events at the state's start time
    bool updatedInState_ = false;
    std::int64_t enteredFrame_ = -1;
    float speed_ = 1;
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
    bool registered_ = false;
};

}  // namespace platform::anim
