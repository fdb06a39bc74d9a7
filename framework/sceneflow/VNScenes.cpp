/*
 * Takes the app from one scene to another under a cover. Load records the target and starts a
 * coroutine, which waits for the cover, then for an interstitial if one is due, then loads the
 * scene and removes the cover. The waits poll member flags set by animation events and the
 * interstitial's completion, so a flag left from an earlier run would end a wait too soon. The
 * fake loading methods use the same fades without changing scene, and a game reset goes through
 * Load back to the splash scene.
 */
#include "framework/sceneflow/VNScenes.h"

#include <algorithm>
#include <charconv>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/IRemoteValues.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/SceneFlowTexts.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/services/VNRemoteConfig.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"

using namespace platform::engine;

namespace {

void HideBanner() {
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Hide();
}

}  // namespace

void VNScenes::Awake() {
    VNTools::Register(this);
    // The second registration lets the splash's reload button reach ResetGame through the
    // interface, without knowing this class.
    VNTools::Register<IGameReset>(this);
    if (auto* splash = splashSeasonView.Get()) splash->gameObject().SetActive(true);
}

void VNScenes::OnDestroy() {
    VNTools::Unregister(this);
    VNTools::Unregister<IGameReset>(this);
}

void VNScenes::OnEnable() {
    interstitialDone_.Add([this] { OnInterstitialCompleted(); });
}

void VNScenes::OnDisable() {
    interstitialDone_.Clear();
}

bool VNScenes::InterstitialDue(RemoteConfigEnum key, const IRemoteValues* remote, int trophyPoints) {
    // With none, no interstitial was asked for and the remote gate is not consulted.
    return key != RemoteConfigEnum::none &&
           VNRemoteConfig::GateOpen(remote, key, RemoteConfigEnum::Interstitial_MenuControl, trophyPoints);
}

float VNScenes::BarValue(float base, float progress) {
    // Progress of 0.9 counts as complete. With base 0.25 and progress 0.45 the bar stands at 0.25
    // + 0.5 * 0.75 = 0.625.
    return base + std::clamp(progress / 0.9f, 0.0f, 1.0f) * (1 - base);
}

RoutineHandle VNScenes::Load(TrucoScene scene, LoadingType type, RemoteConfigEnum interstitialEnum,
                             Callback onLoad) {
    // Two running load routines would poll and reset the same flags, so the older one is stopped
    // first.
    if (_loading) StopRoutine(_loading);
    // The stopped load's target must not activate after all.
    if (pendingLoad_ && !pendingLoad_->isDone()) pendingLoad_->allowSceneActivation = false;
    pendingLoad_.reset();
    auto* records = VNTools::Get<IPlayerRecords>();
    // Decided once here, before the routine's waits; a missing record service counts as 0 trophy
    // points.
    bool due = InterstitialDue(interstitialEnum, VNTools::Get<IRemoteValues>(),
                               records ? records->TrophyPoints() : 0);
    if (auto* back = VNTools::BackButton()) back->ClearList();
    // Must be cleared before the routine starts: AnyFadeDone also accepts this flag, so a true
    // from the previous load would skip the wait for the fade.
    interstitialClosed = false;
    loadingType = type;
    Loading = true;
    // Names the target from now on, although the scene itself is loaded later.
    State = scene;
    HideBanner();
    _loading = StartRoutine(LoadRoutine(static_cast<int>(scene), std::move(onLoad), due));
    return _loading;
}

Routine VNScenes::LoadRoutine(int buildIndex, Callback onLoad, bool interstitialDue) {
    auto& scenes = world().scenes();
    int active = scenes.activeScene().index;
    const int splash = static_cast<int>(TrucoScene::SPLASH);
    if (active >= static_cast<int>(TrucoScene::MENU)) HideBanner();
    // Leaving the splash waits for the end of its own fade, reported by the "SplashFadeDone"
    // event.
    if (active == splash && buildIndex != splash && !splashFadeDone)
        co_await WaitUntil{[this] { return splashFadeDone; }};
    if (active == splash) {
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Audiobrand_feltro);
        // Coming from the splash scene, the fade counts as done, so the wait below passes at once.
        AnimStartFadeLoadDone = true;
    }
    if (!splashFadeDone) ShowFade(loadingType);
    co_await WaitUntil{[this] { return AnyFadeDone(); }};
    if (interstitialDue) {
        if (auto* ads = VNTools::Get<IInterstitialAds>())
            ads->Show();
        else
            interstitialClosed = true;
    } else {
        interstitialClosed = true;
    }
    // This holds the routine only when an ad was requested; without a due interstitial or an ad
    // service the flag is already set.
    co_await WaitUntil{[this] { return interstitialClosed; }};

    if (auto* sound = VNTools::Sound()) sound->StopMusic();
    auto op = scenes.LoadSceneAsync(buildIndex);
    // Kept in a member so that a newer Load can reach this operation after stopping the routine.
    pendingLoad_ = op;
    if (auto* messages = VNTools::Messages())
        if (auto* panel = messages->panel.Get()) panel->CloseMessage(false);
    while (op && !op->isDone()) {
        // The bar continues from the share that AddLoadingPercent has built up, not from zero.
        if (auto* view = splashSeasonView.Get())
            view->SetSliderValue(BarValue(view->GetPercentBase(), op->progress()));
        co_await NextFrame{};
    }
    co_await NextFrame{};
    pendingLoad_.reset();

    if (auto* view = splashSeasonView.Get()) view->SetSliderValue(1);
    // Cleared before the callback, so onLoad already sees the load as finished.
    Loading = false;
    if (onLoad) onLoad();
    // A set flag means the splash was the cover and no fade was shown, so its animator gets the
    // closing trigger instead.
    if (splashFadeDone) {
        if (auto* view = splashSeasonView.Get())
            if (auto* anim = view->animator.Get()) anim->SetTrigger("Done");
    } else {
        HideFade(loadingType);
    }
    if (auto* view = splashSeasonView.Get()) view->gameObject().SetActive(false);
    // Comes last because the branch above still reads splashFadeDone.
    ResetFadeFlags();
}

void VNScenes::ResetFadeFlags() {
    splashFadeDone = false;
    AnimStartFadeLoadDone = false;
    AnimStartTrucoLoadDone = false;
}

void VNScenes::ShowFade(LoadingType type) {
    if (type == LoadingType::trucoLoading) {
        if (auto* fade = _TrucoFade.Get()) {
            fade->gameObject().SetActive(true);
            const auto& texts = SceneFlowTexts::kLoadingCuriosities;
            // Relies on Range leaving out its upper bound: with nine texts the pick runs from 0 to
            // 8.
            int pick = world().random().Range(0, static_cast<int>(texts.size()));
            if (auto* label = _CuriosityText.Get()) label->setText(std::string(texts[pick]));
            fade->SetTrigger("Show");
        }
        return;
    }
    if (auto* fade = _BlackFade.Get()) {
        // DisableAnim switches this object off after a hide, so it is turned on again before the
        // trigger.
        fade->gameObject().SetActive(true);
        fade->SetTrigger("Show");
    }
}

void VNScenes::HideFade(LoadingType type) {
    // Types other than trucoLoading, awakeLoading included, use the black fade, matching the
    // choice in ShowFade.
    auto* fade = type == LoadingType::trucoLoading ? _TrucoFade.Get() : _BlackFade.Get();
    // This only starts the hide clip; the object goes inactive later, when the clip's end event
    // leads to DisableAnim.
    if (fade) fade->SetTrigger("Hide");
}

void VNScenes::DisableAnims() {
    DisableAnim(LoadingType::trucoLoading);
    DisableAnim(LoadingType::fadeLoading);
}

void VNScenes::DisableAnim(LoadingType type) {
    auto* fade = type == LoadingType::trucoLoading ? _TrucoFade.Get() : _BlackFade.Get();
    if (fade) fade->gameObject().SetActive(false);
}

void VNScenes::SetLoadingText(const std::string& text) {
    if (auto* view = splashSeasonView.Get()) view->SetText(text);
}

void VNScenes::AddLoadingPercent(float value) {
    if (auto* view = splashSeasonView.Get()) view->AddPercent(value);
}

void VNScenes::FakeLoading(LoadingType type) {
    // Cleared first, so a HideFakeAnim call from an earlier run cannot end this one.
    AnimFakeDone = false;
    StartRoutine(FakeLoadingRoutine(type));
}

Routine VNScenes::FakeLoadingRoutine(LoadingType type) {
    loadingType = type;
    ShowFade(type);
    co_await WaitUntil{[this] { return AnyFadeDone(); }};
    // A HideFakeAnim call that came during the first wait is remembered in the flag, and the
    // routine goes straight on.
    co_await WaitUntil{[this] { return AnimFakeDone; }};
    HideFade(loadingType);
    ResetFadeFlags();
}

void VNScenes::ShowFakeFade(Callback onLoad) {
    // A true left from an earlier themed fade would run the callback before this one covers the
    // screen.
    AnimStartTrucoLoadDone = false;
    StartRoutine(ShowFakeFadeRoutine(std::move(onLoad)));
}

Routine VNScenes::ShowFakeFadeRoutine(Callback onLoad) {
    ShowFade(LoadingType::trucoLoading);
    co_await WaitUntil{[this] { return AnimStartTrucoLoadDone; }};
    if (onLoad) onLoad();
}

void VNScenes::HideFakeFade(Callback onLoad) {
    if (auto* fade = _TrucoFade.Get()) fade->SetTrigger("Hide");
    // Runs right after the trigger, without waiting for the hide clip to end.
    if (onLoad) onLoad();
}

void VNScenes::ResetGame() {
    if (auto* view = splashSeasonView.Get()) {
        view->gameObject().SetActive(false);
        if (auto* anim = view->animator.Get()) anim->SetBool("Reseted", true);
    }
    // With splashFadeDone false, a reset from another scene is covered by the black fade.
    ResetFadeFlags();
    Load(TrucoScene::SPLASH, LoadingType::fadeLoading, RemoteConfigEnum::none);
}
