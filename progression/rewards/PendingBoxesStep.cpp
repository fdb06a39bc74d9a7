#include "progression/rewards/PendingBoxesStep.h"

#include "framework/hub/VNTools.h"
#include "platform/engine/Ref.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/VNRewards.h"

bool PendingBoxesStep::StartIfDue(IMenuController& chain) {
    // Once a scene: a box that cannot be opened now must not hold the menu in a loop.
    if (checked_) return false;
    checked_ = true;
    auto* service = VNRewards::Service();
    auto* panel = VNTools::Get<IRewardsPanel>();
    if (!service || !panel || panel->IsOpen() || service->listBox().empty()) return false;
    // The chain may go with the scene before the panel closes.
    auto* component = dynamic_cast<platform::engine::Component*>(&chain);
    platform::engine::Ref<platform::engine::Component> owner(component);
    IMenuController* menu = &chain;
    panel->OnOpen(RewardTexts::kRewardsTitle, true, HeaderAlign::Center, false, [component, owner, menu] {
        if (!component || owner) menu->CheckPoints();
    });
    return true;
}
