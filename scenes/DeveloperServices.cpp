#include "scenes/DeveloperServices.h"

#include <array>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/popup/VNPopup.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/assets/Loader.h"
#include "platform/engine/World.h"
#include "scenes/ShellTexts.h"

namespace {

constexpr std::array kTracks = {Music::Menu, Music::Lobby_waiting_normal, Music::Game_01};
constexpr std::array kBannerIcons = {"trophy", "star", "chest"};
// As long on screen as an achievement's own banner.
constexpr float kBannerTime = 1;

// The stored setting of each slider, in DeveloperVolume order.
struct StoredVolume {
    float (VNGameController::*get)();
    void (VNGameController::*set)(float);
};
constexpr StoredVolume kVolumes[] = {
    {&VNGameController::GetMusic, &VNGameController::SetMusic},
    {&VNGameController::GetSound, &VNGameController::SetSound},
    {&VNGameController::GetVoice, &VNGameController::SetVoice},
};
const StoredVolume* Volume(DeveloperVolume kind) {
    auto n = static_cast<int>(kind);
    return n >= 0 && n < static_cast<int>(std::size(kVolumes)) ? &kVolumes[n] : nullptr;
}

// Which track comes next; per world, so every shell's panel goes on from where the last one was.
struct DeveloperMusic {
    explicit DeveloperMusic(platform::engine::World&) {}
    std::size_t next = 0;
};

}  // namespace

float DeveloperServices::GetVolume(DeveloperVolume kind) {
    auto* settings = VNTools::GameController();
    auto* volume = Volume(kind);
    return settings && volume ? (settings->*volume->get)() : VNGameController::kDefaultVolume;
}

// Stored first, then the sound service reads it back, as the settings screen does.
void DeveloperServices::SetVolume(DeveloperVolume kind, float value) {
    auto* settings = VNTools::GameController();
    auto* volume = Volume(kind);
    if (!settings || !volume) return;
    (settings->*volume->set)(value);
    if (auto* sound = VNTools::Sound()) sound->LoadConfig();
}

void DeveloperServices::PlayNextMusic() {
    auto* sound = VNTools::Sound();
    auto* world = platform::engine::World::Current();
    if (!sound || !world) return;
    auto& music = world->Service<DeveloperMusic>();
    sound->PlayMusic(kTracks[music.next]);
    music.next = (music.next + 1) % kTracks.size();
}

void DeveloperServices::SendAchievementBanner(int index) {
    auto* popup = VNTools::Popup();
    if (!popup || index < 0 || index >= static_cast<int>(kBannerIcons.size())) return;
    platform::assets::SpriteLoader icons("Icons");
    popup->SendPopup(VNPopup::PopupData(icons.Load(kBannerIcons[index]),
                                        std::string(ShellTexts::kAchievementNames[index]), kBannerTime));
}
