/*
 * Opens the backend's database, stores its root reference and raises OnDatabaseLoaded a frame
 * later, when the reference is already set. It also keeps the flag that tells whether another ad
 * is running.
 */
#include "framework/services/VNDataBase.h"

#include "framework/hub/VNTools.h"
#include "platform/backend/Backend.h"

void VNDataBase::Awake() {
    VNTools::Register<VNDataBase>(this);
}
void VNDataBase::OnDestroy() {
    VNTools::Unregister<VNDataBase>(this);
}

void VNDataBase::InitializeDataBase() {
    auto& database = platform::backend::Backend::Of(world()).database();
    mDatabaseRef = database.Root();
    database.GoOnline();
    database.SetPersistenceEnabled(false);
    StartRoutine(AnnounceLoaded());
}

// Announced like the backend's answers: on a later frame, never inside the call.
platform::engine::Routine VNDataBase::AnnounceLoaded() {
    co_await platform::engine::NextFrame{};
    OnDatabaseLoaded.Invoke();
}

void VNDataBase::SetAdRunning(bool active, std::int32_t id) {
    bannerClick = id == 1;
    // A pending reset is cancelled first; otherwise an ad that starts during the delay of 3 would
    // have its flag cleared while it runs.
    if (adsComplete_) CancelInvoke(adsComplete_);
    adsComplete_ = 0;
    if (active)
        otherAdsRunning = true;
    else
        adsComplete_ = Invoke([this] { InvokeAdsComplete(); }, 3);
}
