/*
 * Drives the app's start step by step. Coroutines cover the waits for the probe and the ads, a
 * task continuation covers the dependency check, and the events of VNRemoteConfig and VNDataBase
 * bring control back for the later steps. A failed probe, a failed dependency check or remote
 * values that run out of tries end the chain with a message; TryRestart begins again at the probe.
 * The event handlers must be subscribed before the remote and database steps run, because their
 * answers arrive only that way.
 */
#include "framework/services/VNBackend.h"

#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/StartupSettings.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/services/VNRemoteConfig.h"
#include "framework/time/VNOnlineTime.h"
#include "platform/backend/AuthError.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpDate.h"
#include "platform/http/Probe.h"

using namespace platform;
using namespace engine;
using backend::DependencyStatus;

namespace {
VNScenes* Scenes() {
    return VNTools::Scene();
}
void Text(const char* text) {
    if (auto* scenes = Scenes()) scenes->SetLoadingText(text);
}
void AddPercent() {
    if (auto* scenes = Scenes()) scenes->AddLoadingPercent(1);
}
// Null when the messages object or its panel is missing, so callers test the result before showing
// anything.
MessageView* Message() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}
}  // namespace

void VNBackend::Awake() {
    VNTools::Register<VNBackend>(this);
}

void VNBackend::OnDestroy() {
    // OnDisable may have unsubscribed already; subscribed_ then turns this call into a no-op.
    Unsubscribe();
    VNTools::Unregister<VNBackend>(this);
}

void VNBackend::Start() {
    StartRoutine(CheckConnection());
    Subscribe();
}

void VNBackend::OnDisable() {
    Unsubscribe();
}

void VNBackend::Subscribe() {
    // A second subscription would run OnDataBaseLoaded, and with it the authentication step, twice
    // for one event.
    if (subscribed_) return;
    if (auto* remote = VNTools::Get<VNRemoteConfig>())
        remoteToken_ = remote->OnRemoteLoaded.Add([this](bool ok) { OnRemoteLoaded(ok); });
    if (auto* db = VNTools::Get<VNDataBase>())
        databaseToken_ = db->OnDatabaseLoaded.Add([this] { OnDataBaseLoaded(); });
    subscribed_ = true;
}

void VNBackend::Unsubscribe() {
    // The handlers capture this, so they have to be removed before the component goes away.
    if (!subscribed_) return;
    if (auto* remote = VNTools::Get<VNRemoteConfig>()) remote->OnRemoteLoaded.Remove(remoteToken_);
    if (auto* db = VNTools::Get<VNDataBase>()) db->OnDatabaseLoaded.Remove(databaseToken_);
    subscribed_ = false;
}

Routine VNBackend::CheckConnection() {
    Text(BackendTexts::kCheckConnection);
    auto& client = world().Service<http::HttpClient>();
    auto probe = http::MakeProbe(client, world().Service<StartupSettings>().probeUrl);
    auto request = probe->Fetch(kProbeTimeout);
    // A plain pointer: the request outlives the wait, and the waiting lambda stays trivially copyable.
    auto* pending = request.get();
    co_await WaitWhile{[pending] { return !pending->isDone(); }};
    const auto& response = request->response();
    std::optional<std::chrono::sys_seconds> date;
    if (response.ok()) date = http::ParseHttpDate(response.headers.Get("date"));
    // Without the server's date nothing time-based may be written, so a missing Date fails too.
    if (!date) {
        Log::Warning("start-up: the probe failed ({}, status {})", response.error, response.status);
        if (auto* panel = Message()) panel->ShowResult(BackendTexts::kAttention, BackendTexts::kNoNet);
        co_return;
    }
    if (auto* online = VNTools::Get<VNOnlineTime>()) {
        // The Date header is in UTC, while the online clock is set in local time, hence the
        // conversion.
        online->SetDateTime(DateTime::FromLocal(http::ToLocalTime(*date)));
        online->timeLoaded = true;
    }
    // The splash chose its look before the server's date was known.
    if (auto* scenes = Scenes(); scenes && scenes->splashSeasonView) scenes->splashSeasonView->CheckSeason();
    // Reached only with a server date; the failure branch above returns and leaves the chain
    // stopped until CheckConnection is started again.
    StartRoutine(WaitForAds());
}

Routine VNBackend::WaitForAds() {
    Text(BackendTexts::kConnectionOk);
    AddPercent();
    // Lives in the coroutine's frame, so the reference held by the waiting lambda stays valid
    // across frames.
    float waited = 0;
    // A build without an ads service has nothing to wait for (one frame, so the line is drawn).
    if (!VNTools::Get<IInterstitialAds>())
        co_await NextFrame{};
    else
        co_await WaitUntil{[this, &waited] {
            // An interstitial is available only once the ads service is up.
            auto* interstitial = VNTools::Get<IInterstitialAds>();
            auto* online = VNTools::Get<VNOnlineTime>();
            bool ready = online && online->timeLoaded && interstitial && interstitial->Available();
            // Ads that are not ready once kAdsWait has passed do not stop the start; the chain
            // goes on without them.
            if (ready || waited >= kAdsWait) return true;
            waited += world().clock().deltaTime();
            return false;
        }};
    CheckBackendAsync();
}

void VNBackend::CheckBackendAsync() {
    Text(BackendTexts::kConnectionOk);
    AddPercent();
    // The check may answer after this component is destroyed, so the continuation holds a Ref and
    // tests it instead of using this.
    Ref<VNBackend> self(this);
    backend::Backend::Of(world()).CheckAndFixDependencies().ContinueWith([self](const auto& task) {
        auto* me = self.Get();
        if (!me) return;
        // A task that did not complete has no result to read; it counts as UnavailableOther and
        // takes the error path.
        me->dependencyStatus = task.IsCompleted() ? task.Result() : DependencyStatus::UnavailableOther;
        if (me->dependencyStatus != DependencyStatus::Available)
            me->CallBackendError();
        else
            me->InitializeRemoteConfig();
    });
}

void VNBackend::CallBackendError() {
    if (auto* panel = Message())
        panel->ShowMessage(BackendTexts::kAttention, BackendTexts::kErrorToLoadBackend, false);
}

void VNBackend::InitializeRemoteConfig() {
    Text(BackendTexts::kCheckRemoteConfig);
    // Each run of the chain gets its full number of tries, also after TryRestart.
    remoteTries_ = 0;
    FetchRemote();
}

// One try of a bounded number: a fetch that fails, reads nothing or stays unanswered is tried again.
void VNBackend::FetchRemote() {
    auto* remote = VNTools::Get<VNRemoteConfig>();
    if (!remote) return CallBackendError();
    ++remoteTries_;
    // The flag and the timeout are set before the call because values that are already loaded are
    // announced inside InitializeRemoteConfig. Set afterwards, that answer would be ignored and
    // the try would run into its timeout.
    awaitingRemote_ = true;
    remoteTimeout_ = Invoke([this] { RemoteFailed(); }, kRemoteTimeout);
    remote->InitializeRemoteConfig();
}

void VNBackend::OnRemoteLoaded(bool result) {
    // Drops an answer that comes after the try has timed out or was already settled. If such a
    // late fetch did load values, the next try finds them and is answered at once.
    if (!awaitingRemote_) return;
    if (!result) return RemoteFailed();
    awaitingRemote_ = false;
    CancelInvoke(remoteTimeout_);
    Text(BackendTexts::kCheckRemoteConfigOk);
    AddPercent();
    // The next step starts a frame later, so each status line is drawn at least once.
    StartRoutine(NextFrameThen(&VNBackend::InitializeDataBase));
}

// Called by the timeout and by a false answer. The first to arrive clears awaitingRemote_, so one
// try cannot fail twice or schedule two retries.
void VNBackend::RemoteFailed() {
    if (!awaitingRemote_) return;
    awaitingRemote_ = false;
    CancelInvoke(remoteTimeout_);
    // A fetch that read no keys still marks the values as loaded. Without this reset the next try
    // would only repeat the empty answer instead of fetching again.
    if (auto* remote = VNTools::Get<VNRemoteConfig>()) remote->remoteLoaded = false;
    // The count includes the try that just failed: with kRemoteTries at 3, failures 1 and 2
    // schedule another fetch and failure 3 ends the chain.
    if (remoteTries_ >= kRemoteTries) {
        Log::Error("start-up: no remote values after {} tries", remoteTries_);
        return CallBackendError();
    }
    Invoke([this] { FetchRemote(); }, kRemoteRetryDelay);
}

void VNBackend::InitializeDataBase() {
    Text(BackendTexts::kCheckDatabase);
    if (auto* db = VNTools::Get<VNDataBase>()) db->InitializeDataBase();
}

void VNBackend::OnDataBaseLoaded() {
    Text(BackendTexts::kCheckDatabaseOk);
    AddPercent();
    InitializeAuth();
}

void VNBackend::InitializeAuth() {
    if (auto* auth = VNTools::Get<VNAuth>()) auth->InitializeAuth();
    if (auto* analytics = VNTools::Analytics()) analytics->InitializeAnalytics();
    if (backend::Backend::Of(world()).damageNoticePending()) StartRoutine(TellOfDamagedData());
}

// On the screen the start ends on, so the splash's own messages and the scene load cannot hide it.
Routine VNBackend::TellOfDamagedData() {
    co_await WaitUntil{[this] {
        auto* flow = Scenes();
        auto shown = world().scenes().activeScene().index;
        return flow && !flow->Loading &&
               (shown == static_cast<int>(TrucoScene::LOGIN) || shown == static_cast<int>(TrucoScene::MENU));
    }};
    // Taken only after the wait, so a routine stopped before the login or menu screen appears has
    // not used up the notice. A false result means there is nothing left to tell.
    if (!backend::Backend::Of(world()).TakeDamageNotice()) co_return;
    if (auto* panel = Message())
        panel->ShowResult(BackendTexts::kAttention, BackendTexts::kDamagedDataSetAside);
}

// Takes the step as a member pointer, so a plain method can be started as a routine one frame
// later.
Routine VNBackend::NextFrameThen(void (VNBackend::*step)()) {
    co_await NextFrame{};
    (this->*step)();
}

// Runs the whole chain again from the probe. The event subscriptions made in Start are reused, not
// added again.
void VNBackend::TryRestart() {
    StartRoutine(CheckConnection());
}

std::string VNBackend::CheckError(int code) {
    return backend::AuthErrorText(code);
}
