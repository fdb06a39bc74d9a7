#pragma once
#include <memory>

#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/Enum.h"
#include "playerdata/records/RecordServices.h"

class VNProfileController;
class VNGameController;

// What the sign-in flow needs of the framework, each the least it asks. The app wires them to its
// services; tests use the doubles of testing/SignInTesting.h.

VN_ENUM(CallBackLoginEnum, std::int32_t, failed = 0, succees = 1, notFound = 2)

// The scene flow and the splash bar.
class ISignInScenes {
  public:
    virtual ~ISignInScenes() = default;
    // No interstitial key, no completion.
    virtual void Load(TrucoScene scene, LoadingType type) = 0;
    virtual void AddLoadingPercent(float value) = 0;
    virtual void FakeLoading(LoadingType type) = 0;
    virtual void HideFakeAnim() = 0;
    // The message service's loading view.
    virtual void HideLoadingView() = 0;
    virtual int ActiveSceneIndex() const = 0;
};

class ISignInAnalytics {
  public:
    virtual ~ISignInAnalytics() = default;
    virtual void SetOpenedWithoutPlay(bool value) = 0;
    virtual bool FirsOpenWithoutPlay() const = 0;
    // Reads the profile's last activity itself.
    virtual void SetUserReturnDate() = 0;
};

// The online time's 30-second presence beat.
class IPresenceBeat {
  public:
    virtual ~IPresenceBeat() = default;
    virtual void StartRoutine() = 0;
};

// The database holder's season id and first-interstitial flag.
class ISignInDatabaseHolder : public ISeasonHolder {
  public:
    virtual int SeasonID() const = 0;
    virtual void ClearFirstInterstitial() = 0;
};

class IAnonymousSignIn {
  public:
    virtual ~IAnonymousSignIn() = default;
    // Success reaches the app through the authentication-state listener only.
    virtual void SigninAnonymouslyAsync() = 0;
};

struct SignInServices {
    VNProfileController* profile = nullptr;
    VNGameController* settings = nullptr;  // the device settings
    std::shared_ptr<IRecordClock> onlineTime;
    std::shared_ptr<ISignInScenes> scenes;
    std::shared_ptr<ISignInAnalytics> analytics;
    std::shared_ptr<IPresenceBeat> presence;  // may be absent
    std::shared_ptr<ISignInDatabaseHolder> database;
};
