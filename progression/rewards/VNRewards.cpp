#include "progression/rewards/VNRewards.h"

#include "framework/hub/VNTools.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "playerdata/catalogue/DefinitionsController.h"

RewardService* VNRewards::Service() { return VNTools::Get<RewardService>(); }

// In Start, not Awake: the records and the catalogue are the hub's components that wake with it.
void VNRewards::Start() {
    auto* profile = VNTools::Profile();
    auto* catalogue = DefinitionsController::Instance();
    if (!profile || !catalogue) {
        platform::engine::Log::Error("rewards: no records or catalogue in the hub");
        return;
    }
    service_ = std::make_unique<RewardService>(*profile, *catalogue, world().random());
    VNTools::Register<RewardService>(service_.get());
}

void VNRewards::OnDestroy() {
    if (service_) VNTools::Unregister<RewardService>(service_.get());
}
