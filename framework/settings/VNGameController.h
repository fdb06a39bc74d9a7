#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace platform::render {
class Texture;
}

// The hub's game-controller service: the device-local settings, kept in the world's preferences.
class VNGameController : public platform::engine::Component {
  public:
    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kSoundVolume = "SoundVolume";
    static constexpr const char* kVoiceVolume = "VoiceVolume";
    static constexpr const char* kGamePush = "GamePush";
    static constexpr const char* kGameVibration = "GameVibration";
    static constexpr const char* kRoomInvite = "RoomInvite";
    static constexpr float kDefaultVolume = 0.5f;

    // The stored volume; a missing one is stored as 0.5 first.
    float GetMusic();
    float GetSound();
    float GetVoice();
    void SetMusic(float value);
    void SetSound(float value);
    void SetVoice(float value);

    // On exactly when the stored switch is 1.
    bool GetPush() const;
    bool GetVibration() const;
    // As the others, but a missing switch is stored as on first.
    bool GetRoomInvite();
    void SetPush(bool on);
    void SetVibration(bool on);
    void SetRoomInvite(bool on);

    // The last screen capture (ScreenShot); nothing reads it yet.
    std::shared_ptr<platform::render::Texture> gameScreenshoot;

    void Awake() override;
    void OnDestroy() override;

  private:
    float GetVolume(const char* key);
    bool GetSwitch(const char* key) const;
    void SetSwitch(const char* key, bool on);
};
