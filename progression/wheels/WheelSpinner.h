#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "progression/wheels/WheelRules.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class RectTransform;
}

// The turning part of a fortune wheel. Its slots sit on a circle around the wheel's centre; slot k
// is under the pointer (at the top) while the wheel's angle is in [k, k + 1) x 360 / n, so the slot
// a turn stops on is WheelRules::SlotIndex of its start angle and target. The caller draws the
// target (so it can pay before the wheel turns) and Spin only animates it, ticking the rotation
// sound on its budget of degrees, then calls `onStopped` with the slot, grows that slot to
// itemScaleAmount over itemScaleDuration and calls `onFinished`.
class WheelSpinner : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> lanterns;
    // The title's animator, restarted each time a slot edge passes the pointer; may be absent.
    platform::engine::Ref<platform::anim::Animator> spinTitle;
    // The slots in angle order, children of the wheel; each may carry an animator for its appear.
    std::vector<platform::engine::Ref<platform::ui::RectTransform>> items;
    float minAngle = WheelRules::kMinAngle;
    float maxAngle = WheelRules::kMaxAngle;
    float rotationSpeed = WheelRules::kRotationSpeed;
    float appearDelay = 0.25f;
    float itemShowDelay = 0.1f;
    float itemScaleAmount = 1.1f;
    float itemScaleDuration = 0.25f;
    float angleToProduceSound = WheelRules::kBonusTickAngle;
    // Canvas units from the wheel's centre to a slot's.
    float radius = 300;
    Sound rotationSound = Sound::Game_timer_ticks;
    // True: a spin starts from angle 0 (the daily wheel); false: from where the last one stopped.
    bool resetRotation = false;
    // True: the appear scales every slot to zero and back one by one (the bonus wheel).
    bool scaleOnAppear = true;
    // A pause after the chosen slot has grown, before onFinished.
    float finishDelay = 0;

    std::function<void(int slot)> onStopped;
    std::function<void(int slot)> onFinished;

    // The slot a turn of `angle` degrees from the next spin's start stops on (-1 without slots).
    int SlotFor(float angle) const;
    // Draws a target angle from `stream`.
    float DrawAngle(platform::engine::Random& stream) const;
    // Starts the turn; false while one runs or without slots.
    bool Spin(float angle);
    bool spinning() const { return spinning_; }
    float rotation() const { return rotation_; }
    void SetRotation(float degrees);
    // Places the slots for the wheel's angle.
    void LaySlots();
    // The slot the last turn stopped on; -1 while a turn runs or before the first.
    int stoppedOn() const { return stoppedOn_; }
    int ticks() const { return ticks_; }
    int titleHits() const { return titleHits_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::engine::Routine Appear();
    platform::engine::Routine Turning(WheelRules::Turn turn, int slot);
    void Lanterns(const char* state);
    void Scale(int slot, float s);
    void PlaySound();

    float rotation_ = 0;
    bool spinning_ = false;
    int stoppedOn_ = -1;
    int ticks_ = 0;
    int titleHits_ = 0;
};

// The daily wheel's spinner: every spin starts from 0; the title marks each slot passing.
class FortuneWheelReward : public WheelSpinner {
  public:
    FortuneWheelReward();
};

// The trophy-bonus wheel's spinner: a spin starts where the last one stopped.
class FortuneWheel : public WheelSpinner {
  public:
    FortuneWheel();
};
