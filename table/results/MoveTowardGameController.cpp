/*
 * Runs a coroutine that spawns one icon per point, a short pause apart, and hands it to a
 * MoveTowardsLayout, which flies it to endPos and writes its number into _textValue. The coroutine
 * reads currentValue and pointsToReceive while it runs, so Instantiate stops the old run before
 * changing them. The references in icons_ go null when an icon destroys itself on landing, which
 * leaves Stop just those still flying.
 */
#include "table/results/MoveTowardGameController.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "table/results/MoveTowardsLayout.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::ui::RectTransform;

void MoveTowardGameController::Instantiate(int _value, int _currentValue, RectTransform* startPos,
                                           Sound auxSound) {
    StopRoutine(fly_);
    currentValue = _currentValue;
    pointsToReceive = _value;
    fly_ = StartRoutine(Fly(startPos, auxSound));
}

void MoveTowardGameController::Stop() {
    StopRoutine(fly_);
    for (auto& ref : icons_)
        if (auto* icon = ref.Get()) world().Destroy(icon);
    icons_.clear();
}

void MoveTowardGameController::Write(int value) {
    if (_textValue) _textValue->setText(std::to_string(value));
}

Routine MoveTowardGameController::Fly(platform::engine::Ref<RectTransform> startPos, Sound sound) {
    auto& random = world().random();
    // Icons of an earlier fly-in that have landed are gone; those still in the air fly on.
    std::erase_if(icons_, [](const platform::engine::Ref<GameObject>& ref) { return !ref; });
    // k starts at 1 because an icon carries the value reached once it lands: from 10 with 3 points
    // they carry 11, 12 and 13.
    for (int k = 1; k <= pointsToReceive; ++k) {
        co_await WaitForSeconds(kIconPause);
        // The start rectangle may have been destroyed during the wait; leaving the loop still runs
        // the final writes below.
        if (!startPos) break;
        auto* icon = GameObject::Create("Icon", &startPos->gameObject());
        auto* rect = icon->AddComponent<RectTransform>();
        rect->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {static_cast<float>(random.Range(0, kSpread + 1)),
                         static_cast<float>(random.Range(0, kSpread + 1))},
                        {kIconWidth, kIconHeight});
        auto* image = icon->AddComponent<platform::ui::Image>();
        image->raycastTarget = false;
        if (auto* copy = itemLayout.Get())
            if (auto* look = copy->GetComponent<platform::ui::Image>()) image->color = look->color;
        icons_.emplace_back(icon);
        icon->AddComponent<MoveTowardsLayout>()->StartMove(_textValue.Get(), currentValue + k, endPos.Get(),
                                                           itemSprite, sound, kSpeed);
    }
    co_await WaitForSeconds(kFinalWait);
    Write(currentValue + pointsToReceive);
    // The second write replaces whatever icons landing during this last wait have put in the
    // counter.
    co_await WaitForSeconds(kFinalWait);
    Write(currentValue + pointsToReceive);
}

}  // namespace Varnel::Games
