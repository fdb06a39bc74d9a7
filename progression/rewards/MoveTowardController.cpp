/*
 * Runs a counter's fly-in as one routine: each public entry records a start value and a point
 * count, then Restart hands over to InstantiateItem, which spawns the icons, clears them away and
 * raises the finish event. The currency entry also credits through the service and remembers
 * currency and profile, so FinalValue reads the closing number from the live balance. The other
 * entries leave both as they were, so after a currency run they too end on that balance.
 */
#include "progression/rewards/MoveTowardController.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"
#include "table/results/MoveTowardsLayout.h"

namespace progression {

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::ui::RectTransform;
using Varnel::Games::MoveTowardsLayout;

namespace {
bool HasBalance(CurrenciesEnum c) {
    return c == CurrenciesEnum::Coins || c == CurrenciesEnum::Beans || c == CurrenciesEnum::TokensDouble;
}
}  // namespace

void MoveTowardController::Awake() {
    random_ = world().random().Derive(kCosmeticStream);
}

bool MoveTowardController::Instantiate(RewardService& rewards, int value, CurrenciesEnum currency,
                                       RectTransform* startPos, Sound sound) {
    if (!rewards.collecting()) {
        platform::engine::Log::Error("fly-in: {} {} credited outside a collect; refused", value,
                                     platform::engine::EnumToString(currency));
        return false;
    }
    auto* balances = rewards.profile().Currencies();
    // Read before Credit, which raises the balance at once: with 20 coins and 100 credited, the
    // count starts at 20, not 120.
    const int before = HasBalance(currency) && balances ? balances->GetValue(currency) : currentValue;
    // A refused credit returns before any field changes, so a running animation goes on
    // undisturbed.
    if (HasBalance(currency) && !rewards.Credit(currency, value, false)) return false;
    auxCurrency = currency;
    balances_ = &rewards.profile();
    currentValue = before;
    points = value;
    WriteCounter(currentValue);
    Restart(startPos, sound);
    return true;
}

void MoveTowardController::InstantiateTrophy(int value, int current, RectTransform* startPos, Sound sound) {
    currentValue = current;
    points = value;
    WriteCounter(currentValue);
    Restart(startPos, sound);
}

void MoveTowardController::InstantiatePuzzles(RectTransform* startPos, Sound sound,
                                              std::shared_ptr<platform::render::Sprite> sprite, int value) {
    itemSprite = std::move(sprite);
    points = value;
    Restart(startPos, sound);
}

void MoveTowardController::Restart(RectTransform* startPos, Sound sound) {
    // A new animation replaces a running one; icons already flying finish their own flight.
    if (runing) {
        // The stopped run never reaches its clean-up or its finish event; its icons stay in `objs`
        // until the next run's clean-up destroys them.
        StopRoutine(routine_);
        runing = false;
        WriteCounter(currentValue);
    }
    routine_ = StartRoutine(InstantiateItem(startPos, sound));
}

void MoveTowardController::WriteCounter(int value) {
    if (auto* text = _textValue.Get()) text->setText(std::to_string(value));
}

int MoveTowardController::FinalValue() const {
    if (HasBalance(auxCurrency) && balances_)
        if (auto* c = balances_->Currencies()) return c->GetValue(auxCurrency);
    return currentValue + points;
}

Routine MoveTowardController::InstantiateItem(Ref<RectTransform> startPos, Sound sound) {
    runing = true;
    // 100 points give 30 steps of 3, so from 20 the last icon carries 110 and the final write adds
    // the remaining 10. Zero points skip the division and still spawn one icon; negative points
    // spawn none.
    const int steps = std::min(points, kMaxSteps);
    const int perStep = steps > 0 ? points / steps : 0;
    for (int i = 0; i <= steps; ++i) {
        co_await WaitForSeconds(kSpawnPause);
        // Checked again after each wait, since the paying element may be destroyed meanwhile;
        // icons then hang under this object.
        GameObject* parent = startPos ? &startPos->gameObject() : &gameObject();
        auto* icon = GameObject::Create("Icon", parent);
        icon->AddComponent<RectTransform>()->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                       {static_cast<float>(random_.Range(0, kOffsetRange)),
                                                        static_cast<float>(random_.Range(0, kOffsetRange))},
                                                       {kIconWidth, kIconHeight});
        icon->AddComponent<platform::ui::Image>()->raycastTarget = false;
        icon->AddComponent<MoveTowardsLayout>()->StartMove(_textValue.Get(), currentValue + perStep * i,
                                                           endPos.Get(), itemSprite, sound, kSpeed,
                                                           MoveTowardsLayout::Flight::Stepped);
        objs.emplace_back(icon);
    }
    co_await WaitForSeconds(kCleanUpPause);
    for (auto& icon : objs)
        if (icon) world().Destroy(icon.Get());
    objs.clear();
    co_await WaitForSeconds(kCleanUpPause);
    WriteCounter(FinalValue());
    // Cleared before the event, so a listener that starts another fly-in does not make Restart
    // stop the routine it is called from.
    runing = false;
    OnFinishToward.Invoke();
}

}  // namespace progression
