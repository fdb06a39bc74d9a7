/*
 * Declares the component that carries the start-up chain, with its time limits and the state of
 * the remote fetch. The public methods are the steps in the order they run; the private fields let
 * a fetch, its timeout and its retries settle each try once.
 */
#pragma once
#include <string>

#include "platform/backend/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// The start-up chain: probe (with the server's clock), ads wait, dependency check, remote values,
// database, then authentication and analytics; each step starts the next.
class VNBackend : public platform::engine::Component {
  public:
    static constexpr float kProbeTimeout = 20;
    // An upper limit on the wait, not a failure: the chain goes on when it is reached.
    static constexpr float kAdsWait = 10;
    static constexpr float kRemoteTimeout = 10;
    static constexpr float kRemoteRetryDelay = 2;
    // If no try is answered, the waits add up to 10 + 2 + 10 + 2 + 10 = 34 before the error is
    // shown.
    static constexpr int kRemoteTries = 3;

    platform::backend::DependencyStatus dependencyStatus =
        platform::backend::Backend::kInitialDependencyStatus;

    platform::engine::Routine CheckConnection();
    platform::engine::Routine WaitForAds();
    void CheckBackendAsync();
    void CallBackendError();
    void InitializeRemoteConfig();
    void OnRemoteLoaded(bool result);
    void InitializeDataBase();
    void OnDataBaseLoaded();
    void InitializeAuth();
    void TryRestart();
    static std::string CheckError(int code);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine NextFrameThen(void (VNBackend::*step)());
    platform::engine::Routine TellOfDamagedData();
    void FetchRemote();
    void RemoteFailed();
    void Subscribe();
    void Unsubscribe();
    bool subscribed_ = false;
    // True from the start of a try until its answer or its timeout, whichever comes first.
    bool awaitingRemote_ = false;
    int remoteTries_ = 0;
    // Identifies the pending timeout call, so an answer in time can cancel it.
    std::uint64_t remoteTimeout_ = 0;
    platform::engine::Event<bool>::Token remoteToken_ = 0;
    platform::engine::Event<>::Token databaseToken_ = 0;
};
