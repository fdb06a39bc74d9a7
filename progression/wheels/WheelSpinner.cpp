/*
 * Animates a wheel with two routines, Appear for showing the slots and Turning for a spin;
 * starting either one stops what was running. Spin fixes the slot from the target angle before
 * anything moves, and Turning only carries that number to the callbacks. Both share the slots'
 * scales, while rotation_ determines where the slots are laid out. spinning_ holds off a second
 * Spin until the growth and the finish delay are over.
 */
#include "progression/wheels/WheelSpinner.h"

#include <cmath>
#include <numbers>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using engine::NextFrame;
using engine::WaitForSeconds;

FortuneWheelReward::FortuneWheelReward() {
    angleToProduceSound = WheelRules::kDailyTickAngle;
    resetRotation = true;
    scaleOnAppear = false;
    finishDelay = 1;
}

FortuneWheel::FortuneWheel() {
    angleToProduceSound = WheelRules::kBonusTickAngle;
}

int WheelSpinner::SlotFor(float angle) const {
    // Must use the same start angle as Spin, so that a caller asking beforehand gets the slot the
    // turn will stop on.
    return WheelRules::SlotIndex(resetRotation ? 0 : WheelRules::Normalise(rotation_), angle,
                                 static_cast<int>(items.size()));
}

float WheelSpinner::DrawAngle(engine::Random& stream) const {
    return WheelRules::DrawAngle(stream, minAngle, maxAngle);
}

void WheelSpinner::SetRotation(float degrees) {
    rotation_ = degrees;
    LaySlots();
}

void WheelSpinner::LaySlots() {
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    const double width = 360.0 / n;
    for (int k = 0; k < n; ++k) {
        auto* rect = items[k].Get();
        // A missing slot still counts in n, so the others keep their places.
        if (!rect) continue;
        // Counter-clockwise from the top, as the wheel turns.
        const double a = (rotation_ - (k + 0.5) * width) * std::numbers::pi / 180.0;
        // With eight slots and radius 300, slot 0 lies near (115, 277) at angle 0 and at (0, 300)
        // at 22.5, the middle of its range.
        rect->setAnchoredPosition(
            {static_cast<float>(-radius * std::sin(a)), static_cast<float>(radius * std::cos(a))});
    }
}

bool WheelSpinner::Spin(float angle) {
    if (spinning_ || items.empty()) return false;
    const int slot = SlotFor(angle);
    if (resetRotation) rotation_ = 0;
    spinning_ = true;
    stoppedOn_ = -1;
    // Ends an appear still under way, which would otherwise go on scaling slots during the turn.
    StopAllRoutines();
    StartRoutine(Turning(WheelRules::Turn(WheelRules::Normalise(rotation_), angle, rotationSpeed), slot));
    return true;
}

void WheelSpinner::OnEnable() {
    LaySlots();
    StopAllRoutines();
    // A stopped Turning never reaches its own reset of this flag, and Spin would refuse from then
    // on.
    spinning_ = false;
    StartRoutine(Appear());
}

void WheelSpinner::OnDisable() {
    spinning_ = false;
    for (int k = 0; k < static_cast<int>(items.size()); ++k) Scale(k, 1);
}

engine::Routine WheelSpinner::Appear() {
    Lanterns("Idle");
    if (scaleOnAppear)
        for (int k = 0; k < static_cast<int>(items.size()); ++k) Scale(k, 0);
    // With the default delays a scaled appear takes 0.35 s a slot, 2.8 s for eight.
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
        if (scaleOnAppear) {
            if (auto* rect = items[k].Get())
                if (auto* fx = rect->gameObject().GetComponent<anim::Animator>())
                    fx->Play("Highlight appear");
            co_await WaitForSeconds{itemShowDelay};
            Scale(k, 1);
        }
        co_await WaitForSeconds{appearDelay};
    }
}

engine::Routine WheelSpinner::Turning(WheelRules::Turn turn, int slot) {
    Lanterns("Idle");
    // Brings back slots left at zero by an interrupted appear and shrinks the one grown by the
    // last turn.
    for (int k = 0; k < static_cast<int>(items.size()); ++k) Scale(k, 1);
    WheelRules::TickBudget budget(angleToProduceSound);
    const int n = static_cast<int>(items.size());
    float before = turn.Angle();
    while (turn.Step(world().clock().deltaTime())) {
        SetRotation(turn.Angle());
        // During the turn rotation_ runs on past 360 unwrapped, so this difference has no jump at
        // a full circle.
        if (budget.Spend(rotation_ - before)) PlaySound();
        if (WheelRules::CrossesEdge(before, rotation_, n)) {
            ++titleHits_;
            if (auto* title = spinTitle.Get()) {
                title->Play("SpinTitle_IDLE");
                title->Play("SpinTitle_RUNNING");
            }
        }
        before = rotation_;
        co_await NextFrame{};
    }
    // The wheel rests exactly on its target, so the slot shown is the slot paid.
    SetRotation(WheelRules::Normalise(turn.Angle()));
    Lanterns("Win");
    stoppedOn_ = slot;
    // spinning_ is still true here, so a Spin called from this callback is refused.
    if (onStopped) onStopped(slot);
    for (float t = 0; t < itemScaleDuration;) {
        t += world().clock().deltaTime();
        // Capped at 1, so a long frame cannot grow the slot too far; halfway to 1.1 it is 1.05. A
        // duration of zero skips the loop and with it the division.
        Scale(slot, 1 + (itemScaleAmount - 1) * std::fmin(t / itemScaleDuration, 1.0f));
        co_await NextFrame{};
    }
    if (finishDelay > 0) co_await WaitForSeconds{finishDelay};
    // Cleared before the callback, so its handler already sees the wheel as idle.
    spinning_ = false;
    if (onFinished) onFinished(slot);
}

void WheelSpinner::Lanterns(const char* state) {
    if (auto* a = lanterns.Get()) a->Play(state);
}

void WheelSpinner::Scale(int slot, float s) {
    if (slot < 0 || slot >= static_cast<int>(items.size())) return;
    if (auto* rect = items[slot].Get()) rect->gameObject().transform().setLocalScale({s, s, 1});
}

void WheelSpinner::PlaySound() {
    ++ticks_;
    if (auto* sound = VNTools::Sound()) sound->Play(rotationSound);
}
