/*
 * Reads the remote banner switch once, when the scene starts, and asks the hub's banner service
 * for a bottom banner if it is on.
 */
#include "framework/monetisation/GameAdsController.h"

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IRemoteValues.h"
#include "framework/hub/VNTools.h"
#include "framework/services/VNRemoteConfig.h"

// A missing remote service counts as no banner.
bool GameAdsController::BannerWanted(const IRemoteValues* remote) {
    return remote && VNRemoteConfig::ReadBool(remote->GetSingleEvent(RemoteConfigEnum::Banner_Game));
}

void GameAdsController::Start() {
    if (!BannerWanted(VNTools::Get<IRemoteValues>())) return;
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);
}
