/*
 * Builds the daily wheel first, since the menu button takes it as an argument, then the bonus
 * wheel, which needs the chain.
 */
#include "scenes/MenuWheels.h"

#include "platform/engine/Ref.h"
#include "progression/menu/MenuChain.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/MenuFreeRewardButton.h"
#include "progression/wheels/WheelLayouts.h"

void BuildMenuWheels(platform::engine::World& world, platform::engine::GameObject& content,
                     MenuChain& chain) {
    const auto& slots = WheelSlots::Shipped();
    auto& button =
        WheelLayouts::BuildMenuButton(world, content, WheelLayouts::BuildDailyWheel(world, content, slots));
    // Closing the daily wheel makes the button check its rewards again; the Ref turns this into
    // nothing once the button is destroyed.
    if (auto* daily = button.dailyFortuneWheelView.Get())
        daily->onClosed = [ref = platform::engine::Ref<MenuFreeRewardButton>(&button)] {
            if (auto* b = ref.Get()) b->CheckRewards();
        };
    auto& bonus = WheelLayouts::BuildBonusWheel(world, content, slots);
    bonus.menuChain = &chain;
    chain.AddFirst(bonus);
}
