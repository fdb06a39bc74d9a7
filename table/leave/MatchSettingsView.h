#pragma once
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/settings/SettingsControls.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class TapArea;
class Slider;
class Toggle;
}  // namespace platform::ui

namespace Varnel::Games {

class TrucoCharacter;

// The table's small settings panel: effect, music and voice volumes and vibration, written as they
// change, through the sound service and the device settings. Each opening applies the stored
// volumes again through the same handlers (music, voices, effects), so the seats' voices follow.
class MatchSettingsView : public BaseView {
  public:
    static constexpr const char* kTitle = "Configurações";
    static constexpr const char* kEffects = "Efeitos";
    static constexpr const char* kMusic = "Música";
    static constexpr const char* kVoices = "Vozes";
    static constexpr const char* kVibration = "Vibração";

    platform::engine::Ref<platform::ui::Slider> effectSlider;
    platform::engine::Ref<platform::ui::Slider> musicSlider;
    platform::engine::Ref<platform::ui::Slider> voiceSlider;
    platform::engine::Ref<platform::ui::Toggle> vibrationToggle;
    // The table's touch areas: UI does not cover them, so they are off while the panel is open.
    std::vector<platform::engine::Ref<platform::ui::TapArea>> tableTouchAreas;
    // The table's seat characters: the voice slider sets each one's voice source.
    std::vector<platform::engine::Ref<TrucoCharacter>> characters;
    // Icons beside the sliders, blips and the first-change silence.
    SettingsControls controls;

    // The panel (shut) under a UI parent, opened by `opener` (the table's settings button) when given.
    static MatchSettingsView* Build(platform::engine::GameObject& parent,
                                    platform::engine::Ref<platform::ui::Button> opener = {});
    // The table's settings button, for the scene to place and pass to Build and the chat panels.
    static platform::ui::Button* BuildSettingsButton(platform::engine::GameObject& parent);

    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void SetTableInput(bool on);
    void SetEffects(float value);
    void SetMusic(float value);
    void SetVoices(float value);
    void SetVibration(bool on);

    std::uint64_t effectToken_ = 0, musicToken_ = 0, voiceToken_ = 0, vibrationToken_ = 0;
};

}  // namespace Varnel::Games
