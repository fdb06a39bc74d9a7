/*
 * Plays the fly-in as a single coroutine that creates the icons one by one, hands each its
 * intermediate total, then polls until they are gone or the time limit passes.
 */
#include "table/results/MoveTowardController.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "table/results/MoveTowardsLayout.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::ui::RectTransform;

void MoveTowardController::InstantiateTrophy(int value, int currentValue, RectTransform* start, Sound sound) {
    // A flight stopped here does not reach its end, so OnFinishToward is not raised for it.
    StopRoutine(fly_);
    fly_ = StartRoutine(Fly(value, currentValue, start, sound));
}

// start is held as a Ref because the object can vanish while the coroutine is suspended; the loop
// then stops early, but the total and the finish still follow.
Routine MoveTowardController::Fly(int value, int currentValue, Ref<RectTransform> start, Sound sound) {
    if (_textValue) _textValue->setText(std::to_string(currentValue));
    const int icons = std::clamp(value, 0, kMaxIcons);
    std::vector<Ref<GameObject>> flying;
    // With value 100 and currentValue 50, the 30 icons carry 53 first, 100 at the fifteenth and
    // 150 last. A value of zero or less creates none, which also avoids dividing by zero.
    for (int k = 1; k <= icons; ++k) {
        co_await WaitForSeconds(kIconPause);
        if (!start) break;
        auto* icon = GameObject::Create("Icon", &start->gameObject());
        icon->AddComponent<RectTransform>()->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                                                       {55, 45});
        icon->AddComponent<platform::ui::Image>()->raycastTarget = false;
        // Each icon adds its share, so the last one lands on the total.
        int share = currentValue + static_cast<int>(static_cast<long long>(value) * k / icons);
        icon->AddComponent<MoveTowardsLayout>()->StartMove(_textValue.Get(), share, endPos.Get(), itemSprite,
                                                           sound, kSpeed);
        flying.emplace_back(icon);
    }
    float waited = 0;
    // An icon counts as landed once its Ref is empty.
    while (waited < kLandingLimit &&
           std::any_of(flying.begin(), flying.end(), [](const Ref<GameObject>& r) { return bool(r); })) {
        co_await WaitForSeconds(0.1f);
        waited += 0.1f;
    }
    for (auto& icon : flying)
        if (icon) world().Destroy(icon.Get());
    if (_textValue) _textValue->setText(std::to_string(currentValue + value));
    OnFinishToward.Invoke();
}

}  // namespace Varnel::Games
