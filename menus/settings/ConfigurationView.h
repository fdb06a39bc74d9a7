#pragma once
#include <cstdint>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/reminders/IConfigurationView.h"
#include "framework/settings/SettingsControls.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class Slider;
}  // namespace platform::ui

// What the menu's and the login scene's settings panels share: the three volume sliders applied
// and stored at once, the push and vibration switches, and the outside pages, each an https
// address in the preferences. The panels keep no setting of their own.
class SettingsPanelView : public BaseView {
  public:
    // The preference keys of the outside pages.
    static constexpr const char* kPrivacyUrlKey = "PrivacyPageUrl";
    static constexpr const char* kTermsUrlKey = "TermsPageUrl";
    static constexpr const char* kFacebookUrlKey = "FacebookPageUrl";
    static constexpr const char* kInstagramUrlKey = "InstagramPageUrl";
    static constexpr const char* kDiscordUrlKey = "DiscordPageUrl";

    SettingsControls controls;
    platform::engine::Ref<platform::ui::Slider> _MusicSlider, _SoundSlider, _VoicesSlider;
    SettingsToggle _togglePush, _toggleVibra;
    platform::engine::Ref<platform::ui::Button> _pushButton, _vibraButton;
    platform::engine::Ref<platform::ui::Button> _PrivacityButton, _TermsButton, _FacebookButton,
        _InstagramButton, _DiscordButton;

    // The sliders take the stored volumes (a differing value runs its change) and the switches
    // are drawn from the store.
    void UpdateUI();
    void UpdateSliderPush();
    void UpdateSliderVibration();
    // The page of a preference key, through the app's one opener; false when refused.
    bool OpenPage(const char* key);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Slider>, std::uint64_t>> slides_;
};

// The menu's settings screen "CONFIGURAÇÕES"; the push prompt redraws its push toggle.
class ConfigurationView : public SettingsPanelView, public IConfigurationView {
  public:
    void UpdateSliderPush() override { SettingsPanelView::UpdateSliderPush(); }
#if TRUCO_DEV_TOOLS
    // The developer scene, behind the usual fade; its control is only in developer builds.
    static void LoadMaster();
#endif

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    bool titlePushed_ = false;
};

// The login scene's settings panel.
class LoginConfigurationView : public SettingsPanelView {
  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override {}
};

// The push prompt's link to the settings screen; nothing once the screen is gone.
class ConfigurationViewLink : public IConfigurationView {
  public:
    explicit ConfigurationViewLink(ConfigurationView* view) : view_(view) {}
    void UpdateSliderPush() override {
        if (auto* v = view_.Get()) v->UpdateSliderPush();
    }

  private:
    platform::engine::Ref<ConfigurationView> view_;
};
