#include "scenes/DeveloperServices.h"

// The settings, sound and achievement-banner services join here:
//  - GetVolume/SetVolume: VNTools::GameController()->GetMusic/GetSound/GetVoice and the setters, then
//    VNTools::Sound()->LoadConfig() so the sources follow;
//  - PlayNextMusic: VNTools::Sound()->PlayMusic(next of Menu, Lobby_waiting_normal, Game_01);
//  - SendAchievementBanner: VNTools::Popup()->SendPopup(...) with one of three achievements.
// Until then the panel's volume sliders start at the settings' default and change nothing.
float DeveloperServices::GetVolume(DeveloperVolume) {
    return 0.5f;
}

void DeveloperServices::SetVolume(DeveloperVolume, float) {}

void DeveloperServices::PlayNextMusic() {}

void DeveloperServices::SendAchievementBanner(int) {}
