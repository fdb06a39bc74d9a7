/*
 * Keeps a date together with the real time at which it was set, and derives the current time from
 * the two. A repeating routine writes that time to the player records until it is stopped or a
 * write fails.
 */
#include "framework/time/VNOnlineTime.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"

using namespace platform::engine;

void VNOnlineTime::Awake() {
    updateInterval = 30;
    HubService<IOnlineTime>::Awake();
    // The start-up chain sets the clock through its own type.
    VNTools::Register<VNOnlineTime>(this);
}

void VNOnlineTime::OnDestroy() {
    VNTools::Unregister<VNOnlineTime>(this);
    HubService<IOnlineTime>::OnDestroy();
}

double VNOnlineTime::RealTime() const {
    return world().clock().realtimeSinceStartupAsDouble();
}

DateTime VNOnlineTime::GetTime() const {
    return time.AddSeconds(RealTime() - lastTimeChecked);
}

void VNOnlineTime::SetDateTime(DateTime date) {
    time = date;
    lastTimeChecked = RealTime();
}

void VNOnlineTime::StartRoutine() {
    // Ends the old routine first; setting the flag alone would leave two of them writing.
    if (heartbeat_) Component::StopRoutine(heartbeat_);
    timer = true;
    heartbeat_ = Component::StartRoutine(Heartbeat());
}

void VNOnlineTime::StopRoutine() {
    timer = false;
    if (heartbeat_) Component::StopRoutine(heartbeat_);
    heartbeat_ = {};
}

Routine VNOnlineTime::Heartbeat() {
    while (timer) {
        auto* records = VNTools::Get<IPlayerRecords>();
        // A failed write clears the flag, but the loop tests it only after the wait below.
        if (!records || !records->SetLastActivity(GetTime().Ticks(), updateInterval)) timer = false;
        co_await WaitForSeconds{static_cast<float>(updateInterval)};
    }
}
