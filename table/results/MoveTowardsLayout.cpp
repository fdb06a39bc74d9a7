/*
 * Flies one icon into a target rectangle. StartMove makes the icon a child of the target, so its
 * anchored position is the way still to go and {0, 0} is the goal. After that either Update or the
 * MoveToTarget coroutine moves it, never both: Flight decides, and Update returns early for a
 * stepped flight. Both end in Arrive, which destroys the icon's object.
 */
#include "table/results/MoveTowardsLayout.h"

#include <cmath>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"

namespace Varnel::Games {

using platform::engine::Vector2;

namespace {
Vector2 Centre(const platform::ui::RectTransform& rect) {
    Vector2 c[4];
    rect.GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}
// World units per local unit of a rectangle (1 for an empty one).
float Scale(const platform::ui::RectTransform& rect) {
    // A rectangle 100 units wide that spans 2 world units gives 0.02; the width test below avoids
    // dividing by zero.
    Vector2 c[4];
    rect.GetWorldCorners(c);
    float w = rect.width();
    return w > 0 ? (c[2].x - c[0].x) / w : 1.0f;
}
}  // namespace

void MoveTowardsLayout::StartMove(platform::ui::Label* text, int newValue, platform::ui::RectTransform* end,
                                  std::shared_ptr<platform::render::Sprite> sprite, Sound sound, float speed,
                                  Flight flight) {
    text_ = text;
    end_ = end;
    value_ = newValue;
    sound_ = sound;
    speed_ = speed;
    wait_ = kWait;
    moving_ = true;
    flight_ = flight;
    auto* self = gameObject().GetComponent<platform::ui::RectTransform>();
    if (end && self) {
        float scale = Scale(*end);
        // Both centres are measured before the icon gets its new parent. Their world offset is
        // then turned into the target's units: 3 world units at a scale of 0.02 become 150.
        Vector2 from = Centre(*self), to = Centre(*end);
        gameObject().SetParent(&end->gameObject());
        self->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        self->setAnchoredPosition({(from.x - to.x) / scale, (from.y - to.y) / scale});
        gameObject().transform().setLocalScale({1, 1, 1});
    }
    if (auto* image = gameObject().GetComponent<platform::ui::Image>()) image->sprite = std::move(sprite);
    if (flight_ == Flight::Stepped) StartRoutine(MoveToTarget());
}

platform::engine::Routine MoveTowardsLayout::MoveToTarget() {
    co_await platform::engine::WaitForSeconds(kWait);
    for (int k = 1;; ++k) {
        auto* self = gameObject().GetComponent<platform::ui::RectTransform>();
        // A target that vanished in flight still leads to Arrive, so the sound and the counter
        // value are not lost with it.
        if (!end_ || !self) break;
        Vector2 p = self->anchoredPosition();
        const float distance = std::sqrt(p.x * p.x + p.y * p.y);
        const float step = (speed_ + 2.0f * static_cast<float>(k) + 1) * world().clock().deltaTime();
        // Snapping to zero prevents overshoot and keeps a zero distance out of the division below.
        if (distance <= step)
            p = {};
        else
            p = {p.x - p.x / distance * step, p.y - p.y / distance * step};
        self->setAnchoredPosition(p);
        if (std::sqrt(p.x * p.x + p.y * p.y) < kArrived) break;
        co_await platform::engine::WaitForSeconds(kStepPause);
    }
    Arrive();
}

void MoveTowardsLayout::Arrive() {
    moving_ = false;
    if (auto* sound = VNTools::Sound(); sound && sound_ != Sound::None) sound->Play(sound_);
    if (text_) text_->setText(std::to_string(value_));
    world().Destroy(&gameObject());
}

void MoveTowardsLayout::Update() {
    if (!moving_ || flight_ == Flight::Stepped) return;
    float dt = world().clock().deltaTime();
    if (wait_ > 0) {
        wait_ -= dt;
        return;
    }
    auto* self = gameObject().GetComponent<platform::ui::RectTransform>();
    Vector2 p = self ? self->anchoredPosition() : Vector2{};
    float distance = std::sqrt(p.x * p.x + p.y * p.y);
    // At speed 70 and a frame of 0.02 s this is 70 * 20 * 0.02 = 28 canvas units.
    float step = speed_ * kCanvasUnitsPerSpeed * dt;
    speed_ += 2 * dt;
    if (!end_ || !self || distance <= step || distance < kArrived) {
        Arrive();
        return;
    }
    self->setAnchoredPosition({p.x - p.x / distance * step, p.y - p.y / distance * step});
}

}  // namespace Varnel::Games
