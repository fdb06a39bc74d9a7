#include "framework/settings/VNGameController.h"

#include <cmath>
#include <limits>

#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"

void VNGameController::Awake() {
    VNTools::Register<VNGameController>(this);
}

void VNGameController::OnDestroy() {
    VNTools::Unregister<VNGameController>(this);
}

// A volume stored with another type reads as missing and is replaced by the default.
float VNGameController::GetVolume(const char* key) {
    float stored = world().prefs().GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(stored)) {
        world().prefs().SetFloat(key, kDefaultVolume);
        return kDefaultVolume;
    }
    return stored;
}

float VNGameController::GetMusic() {
    return GetVolume(kMusicVolume);
}
float VNGameController::GetSound() {
    return GetVolume(kSoundVolume);
}
float VNGameController::GetVoice() {
    return GetVolume(kVoiceVolume);
}

void VNGameController::SetMusic(float value) {
    world().prefs().SetFloat(kMusicVolume, value);
}
void VNGameController::SetSound(float value) {
    world().prefs().SetFloat(kSoundVolume, value);
}
void VNGameController::SetVoice(float value) {
    world().prefs().SetFloat(kVoiceVolume, value);
}

bool VNGameController::GetSwitch(const char* key) const {
    return world().prefs().GetInt(key, 0) == 1;
}

void VNGameController::SetSwitch(const char* key, bool on) {
    world().prefs().SetInt(key, on ? 1 : 0);
}

bool VNGameController::GetPush() const {
    return GetSwitch(kGamePush);
}
bool VNGameController::GetVibration() const {
    return GetSwitch(kGameVibration);
}

bool VNGameController::GetRoomInvite() {
    if (!world().prefs().HasKey(kRoomInvite)) SetRoomInvite(true);
    return GetSwitch(kRoomInvite);
}

void VNGameController::SetPush(bool on) {
    SetSwitch(kGamePush, on);
}
void VNGameController::SetVibration(bool on) {
    SetSwitch(kGameVibration, on);
}
void VNGameController::SetRoomInvite(bool on) {
    SetSwitch(kRoomInvite, on);
}
