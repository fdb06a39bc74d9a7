#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/hub/HubSubscription.h"
#include "framework/hub/IGameReset.h"
#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/RemoteConfigEnum.h"
#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Label;
}
class SplashSeasonView;
class IRemoteValues;

// The one way the app changes scene: a fade (or the splash screen) hides the screen, an interstitial
// may show, the back stack is cleared, and the scene loads while the splash bar reports progress.
class VNScenes : public platform::engine::Component, public IGameReset {
  public:
    using Callback = std::function<void()>;

    platform::engine::RoutineHandle _loading;
    platform::engine::Ref<platform::anim::Animator> _TrucoFade;
    platform::engine::Ref<platform::anim::Animator> _BlackFade;
    platform::engine::Ref<platform::ui::Label> _CuriosityText;
    platform::engine::Ref<SplashSeasonView> splashSeasonView;

    bool Loading = false;
    TrucoScene State = TrucoScene::SPLASH;
    bool AnimStartFadeLoadDone = false;
    bool AnimStartTrucoLoadDone = false;
    bool AnimFakeDone = false;
    LoadingType loadingType = LoadingType::fadeLoading;
    bool splashFadeDone = false;
    bool interstitialClosed = false;

    platform::engine::RoutineHandle Load(TrucoScene scene, LoadingType type,
                                         RemoteConfigEnum interstitialEnum, Callback onLoad = {});
    void SetLoadingText(const std::string& text);
    void AddLoadingPercent(float value);
    void FakeLoading(LoadingType type);
    void HideFakeAnim() { AnimFakeDone = true; }
    void ShowFakeFade(Callback onLoad = {});
    void HideFakeFade(Callback onLoad = {});
    void ResetGame() override;
    void DisableAnims();
    // One fade's end: the other may be showing for the next load already.
    void DisableAnim(LoadingType type);
    void OnInterstitialCompleted() { interstitialClosed = true; }

    // Whether a load gated by `key` shows an interstitial first: the key's remote value reads true and
    // the player's trophy points reach the remote threshold (missing or unreadable: 0).
    static bool InterstitialDue(RemoteConfigEnum key, const IRemoteValues* remote, int trophyPoints);
    // The splash bar while a scene loads: from `base` to 1 as the loader goes from 0 to 0.9.
    static float BarValue(float base, float progress);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine LoadRoutine(int buildIndex, Callback onLoad, bool interstitialDue);
    platform::engine::Routine FakeLoadingRoutine(LoadingType type);
    platform::engine::Routine ShowFakeFadeRoutine(Callback onLoad);
    void ShowFade(LoadingType type);
    void HideFade(LoadingType type);
    bool AnyFadeDone() const { return AnimStartFadeLoadDone || AnimStartTrucoLoadDone || interstitialClosed; }
    void ResetFadeFlags();

    // The scene load of the running routine; a newer Load keeps it from activating.
    std::shared_ptr<platform::engine::AsyncOperation> pendingLoad_;
    HubSubscription<IInterstitialAds> interstitialDone_{&IInterstitialAds::OnComplete};
};
