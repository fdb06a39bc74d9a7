#pragma once
#include "playerdata/records/RecordServices.h"
#include "playerdata/signin/SignInServices.h"

class VNProfileController;
class VNGameController;

// The framework's services as the records and the sign-in see them. Each looks its service up in
// the hub at every call, so a hub rebuilt by a reload is the one answering, and a missing service
// (a test without it) does nothing.

class HubRecordClock : public IRecordClock {
  public:
    // The online time in unix seconds; 0 before the start-up set it.
    std::int64_t GetTime() const override;
};

class HubPopupQueue : public IPopupQueue {
  public:
    void SendPopup(const PopupData& popup) override;
};

class HubActionEvents : public IActionEvents {
  public:
    void UpdateCurrencies() override;
};

class HubRecordAnalytics : public IRecordAnalytics {
  public:
    void SetAnalyticsLevelUp() override;
    void LogTrophyRoadBadge(int group) override;
    void LogTrophyRoadTier(int tier) override;
    void LogTruqueiroUnlocked(int truqueiroId) override;
    void LogTruqueiroLevel(int level, int truqueiroId) override;
    void SeasonPassTier(int tier) override;
};

// The database holder's season id and first-interstitial flag.
class HubDatabaseHolder : public ISignInDatabaseHolder {
  public:
    void SetSeasonID(int seasonId) override;
    int SeasonID() const override;
    void ClearFirstInterstitial() override;
};

class HubSignInScenes : public ISignInScenes {
  public:
    void Load(TrucoScene scene, LoadingType type) override;
    void AddLoadingPercent(float value) override;
    void FakeLoading(LoadingType type) override;
    void HideFakeAnim() override;
    void HideLoadingView() override;
    int ActiveSceneIndex() const override;
};

class HubSignInAnalytics : public ISignInAnalytics {
  public:
    void SetOpenedWithoutPlay(bool value) override;
    bool FirsOpenWithoutPlay() const override;
    void SetUserReturnDate() override;
};

class HubPresenceBeat : public IPresenceBeat {
  public:
    void StartRoutine() override;
};

class HubAnonymousSignIn : public IAnonymousSignIn {
  public:
    void SigninAnonymouslyAsync() override;
};

// The records' services over the hub, with the catalogue's achievements, decks and trophy road.
RecordServices MakeHubRecordServices();
SignInServices MakeHubSignInServices(VNProfileController* profile, VNGameController* settings);
