/*
 * Passes calls from the record and sign-in interfaces on to the services found in the hub. The
 * adapters hold no fields, so separate instances of one adapter act on the same service. Commands
 * do nothing when their service is missing, and queries return a neutral value: 0, false or -1.
 * The two functions at the end bundle the adapters for the records and for the sign-in.
 */
#include "playerdata/hub/HubServices.h"

#include <memory>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/VNPopup.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/time/VNOnlineTime.h"
#include "platform/assets/Loader.h"
#include "platform/engine/World.h"
#include "playerdata/catalogue/CatalogueRecordAdapter.h"
#include "playerdata/records/RecordWriter.h"

std::int64_t HubRecordClock::GetTime() const {
    auto* time = VNTools::Get<IOnlineTime>();
    if (!time) return 0;
    // Ticks become whole seconds by integer division, so a part of a second is dropped.
    const std::int64_t seconds = time->GetTime().Ticks() / DateTime::kTicksPerSecond;
    // Moves the count to the Unix epoch. A time at or before the epoch gives 0 instead of a
    // negative number; one 5 seconds after it gives 5.
    return seconds > RecordWriter::kUnixEpochSeconds ? seconds - RecordWriter::kUnixEpochSeconds : 0;
}

void HubPopupQueue::SendPopup(const PopupData& popup) {
    auto* queue = VNTools::Popup();
    // Checked before the icon is loaded, so a popup that cannot be shown costs no asset load.
    if (!queue) return;
    std::shared_ptr<platform::render::Sprite> icon;
    // An absent path and an empty one both leave the icon null, and the popup is still sent.
    if (popup.icon && !popup.icon->empty()) icon = platform::assets::SpriteLoader().Load(*popup.icon);
    queue->SendPopup(VNPopup::PopupData(std::move(icon), popup.name, popup.extraSeconds));
}

void HubActionEvents::UpdateCurrencies() {
    if (auto* events = VNTools::ActionEvents()) events->UpdateCurrencies();
}

void HubRecordAnalytics::SetAnalyticsLevelUp() {
    if (auto* a = VNTools::Analytics()) a->SetAnalyticsLevelUp();
}
void HubRecordAnalytics::LogTrophyRoadBadge(int group) {
    if (auto* a = VNTools::Analytics()) a->LogTrophyRoadBadge(group);
}
void HubRecordAnalytics::LogTrophyRoadTier(int tier) {
    if (auto* a = VNTools::Analytics()) a->LogTrophyRoadTier(tier);
}
void HubRecordAnalytics::LogTruqueiroUnlocked(int truqueiroId) {
    if (auto* a = VNTools::Analytics()) a->LogTruqueiroUnlocked(truqueiroId);
}
void HubRecordAnalytics::LogTruqueiroLevel(int level, int truqueiroId) {
    if (auto* a = VNTools::Analytics()) a->LogTruqueiroLevel(level, truqueiroId);
}
void HubRecordAnalytics::SeasonPassTier(int tier) {
    if (auto* a = VNTools::Analytics()) a->SeasonPassTier(tier);
}

void HubDatabaseHolder::SetSeasonID(int seasonId) {
    if (auto* db = VNTools::Get<VNDataBase>()) db->SeasonID = seasonId;
}
int HubDatabaseHolder::SeasonID() const {
    auto* db = VNTools::Get<VNDataBase>();
    return db ? db->SeasonID : 0;
}
void HubDatabaseHolder::ClearFirstInterstitial() {
    if (auto* db = VNTools::Get<VNDataBase>()) db->firstInsterstitial = false;
}

void HubSignInScenes::Load(TrucoScene scene, LoadingType type) {
    // The interface has no remote-config argument, so none is passed on.
    if (auto* scenes = VNTools::Scene()) scenes->Load(scene, type, RemoteConfigEnum::none);
}
void HubSignInScenes::AddLoadingPercent(float value) {
    if (auto* scenes = VNTools::Scene()) scenes->AddLoadingPercent(value);
}
void HubSignInScenes::FakeLoading(LoadingType type) {
    if (auto* scenes = VNTools::Scene()) scenes->FakeLoading(type);
}
void HubSignInScenes::HideFakeAnim() {
    if (auto* scenes = VNTools::Scene()) scenes->HideFakeAnim();
}
void HubSignInScenes::HideLoadingView() {
    // Two checks are needed, because the messages service can be there while its loading view is
    // not.
    if (auto* messages = VNTools::Messages())
        if (auto* load = messages->load.Get()) load->Hide();
}
int HubSignInScenes::ActiveSceneIndex() const {
    auto* world = platform::engine::World::Current();
    // -1 tells a missing world apart from a scene with index 0.
    return world ? world->scenes().activeScene().index : -1;
}

void HubSignInAnalytics::SetOpenedWithoutPlay(bool value) {
    if (auto* a = VNTools::Analytics()) a->openedWithoutPlay = value;
}
bool HubSignInAnalytics::FirsOpenWithoutPlay() const {
    auto* a = VNTools::Analytics();
    // Reads as false when there is no analytics service.
    return a && a->firsOpenWithoutPlay;
}
void HubSignInAnalytics::SetUserReturnDate() {
    if (auto* a = VNTools::Analytics()) a->SetUserReturnDate();
}

void HubPresenceBeat::StartRoutine() {
    // Asks for the concrete VNOnlineTime, whereas HubRecordClock reads the time through
    // IOnlineTime.
    if (auto* time = VNTools::Get<VNOnlineTime>()) time->StartRoutine();
}

void HubAnonymousSignIn::SigninAnonymouslyAsync() {
    if (auto* auth = VNTools::Get<VNAuth>()) auth->SigninAnonymouslyAsync();
}

RecordServices MakeHubRecordServices() {
    RecordServices services;
    services.onlineTime = std::make_shared<HubRecordClock>();
    services.popup = std::make_shared<HubPopupQueue>();
    services.actionEvents = std::make_shared<HubActionEvents>();
    services.analytics = std::make_shared<HubRecordAnalytics>();
    // The sign-in bundle gets a HubDatabaseHolder of its own as its database. Both reach the same
    // VNDataBase, so a season id set through one is seen through the other.
    services.season = std::make_shared<HubDatabaseHolder>();
    services.catalogue = std::make_shared<CatalogueRecordAdapter>();
    return services;
}

// The two controllers are supplied by the caller and go into the bundle unchecked, so a null
// pointer is passed along as it is.
SignInServices MakeHubSignInServices(VNProfileController* profile, VNGameController* settings) {
    SignInServices services;
    services.profile = profile;
    services.settings = settings;
    services.onlineTime = std::make_shared<HubRecordClock>();
    services.scenes = std::make_shared<HubSignInScenes>();
    services.analytics = std::make_shared<HubSignInAnalytics>();
    services.presence = std::make_shared<HubPresenceBeat>();
    services.database = std::make_shared<HubDatabaseHolder>();
    return services;
}
