/*
 * Connects the settings panels' controls to the stored settings. Awake subscribes to the sliders
 * and buttons, Start and each opening redraw them from the store, and OnDestroy takes the
 * subscriptions back. The menu's panel also puts its title on the top bar and removes it on
 * closing, while the login panel first closes a message left open.
 */
#include "menus/settings/ConfigurationView.h"

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/OutsidePage.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/sound/VNSound.h"
#include "menus/settings/SettingsTexts.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "progression/menu/IMainTopView.h"

using V = SettingsControls::Volume;

// The control refs must be set before this runs: an empty one is skipped here and is not wired
// later.
void SettingsPanelView::Awake() {
    const std::pair<platform::engine::Ref<platform::ui::Slider>, V> sliders[] = {
        {_MusicSlider, V::Music}, {_SoundSlider, V::Effects}, {_VoicesSlider, V::Voices}};
    // The handler copies which, because the binding refers to the local array, and that is gone
    // when a slider moves.
    for (const auto& [ref, which] : sliders)
        if (auto* s = ref.Get())
            slides_.emplace_back(
                ref, s->onValueChanged.Add([this, which = which](float v) { controls.Change(which, v); }));
    // Each token is kept beside its control, since OnDestroy needs both to unsubscribe.
    auto click = [this](const platform::engine::Ref<platform::ui::Button>& ref, auto action) {
        if (auto* b = ref.Get()) clicks_.emplace_back(ref, b->onClick.Add(action));
    };
    // Press receives the getter and setter as member pointers, so push and vibration share one
    // code path.
    click(_pushButton,
          [this] { controls.Press(_togglePush, &SettingsControls::Push, &SettingsControls::SetPush); });
    click(_vibraButton, [this] {
        controls.Press(_toggleVibra, &SettingsControls::Vibration, &SettingsControls::SetVibration);
    });
    // Only the key is bound; the address is read at the press, so a changed preference applies to
    // the next one.
    click(_PrivacityButton, [this] { OpenPage(kPrivacyUrlKey); });
    click(_TermsButton, [this] { OpenPage(kTermsUrlKey); });
    click(_FacebookButton, [this] { OpenPage(kFacebookUrlKey); });
    click(_InstagramButton, [this] { OpenPage(kInstagramUrlKey); });
    click(_DiscordButton, [this] { OpenPage(kDiscordUrlKey); });
    Init();
}

void SettingsPanelView::Start() {
    if (auto* sound = VNTools::Sound()) sound->LoadConfig();
    UpdateUI();
}

void SettingsPanelView::OnDestroy() {
    // The handlers capture this, so a control that outlived the view would call into a destroyed
    // object. Controls already gone are skipped.
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    for (auto& [ref, token] : slides_)
        if (auto* s = ref.Get()) s->onValueChanged.Remove(token);
    clicks_.clear();
    slides_.clear();
    BaseView::OnDestroy();
}

void SettingsPanelView::UpdateUI() {
    if (auto* s = _MusicSlider.Get()) s->setValue(SettingsControls::Stored(V::Music));
    if (auto* s = _SoundSlider.Get()) s->setValue(SettingsControls::Stored(V::Effects));
    if (auto* s = _VoicesSlider.Get()) s->setValue(SettingsControls::Stored(V::Voices));
    UpdateSliderPush();
    UpdateSliderVibration();
}

void SettingsPanelView::UpdateSliderPush() {
    controls.Draw(_togglePush, SettingsControls::Push());
}

void SettingsPanelView::UpdateSliderVibration() {
    controls.Draw(_toggleVibra, SettingsControls::Vibration());
}

bool SettingsPanelView::OpenPage(const char* key) {
    // The click sounds even when the page is then refused.
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    return OpenOutsidePage(world(), world().prefs().GetString(key));
}

namespace {

// Scenes after the login scene have the menu's top bar.
bool HasTopBar(platform::engine::World& world) {
    return world.scenes().activeScene().index > static_cast<int>(TrucoScene::LOGIN);
}

}  // namespace

void ConfigurationView::CheckOpenPanel() {
    if (HasTopBar(world()))
        if (auto* top = VNTools::Get<IMainTopView>()) {
            top->ShowPanel(std::string(SettingsTexts::kTitle), HeaderAlign::Center, false);
            // Set only when a title was really shown, so closing cannot pop one that this panel
            // did not push.
            titlePushed_ = true;
        }
    // Redrawn on every opening, as a setting may have changed elsewhere while the panel was
    // closed.
    UpdateUI();
}

void ConfigurationView::CheckClosePanel() {
    if (!titlePushed_) return;
    // Cleared first, so a second close without an opening between them pops nothing.
    titlePushed_ = false;
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
}

void LoginConfigurationView::CheckOpenPanel() {
    // A message left open behind the panel goes first, without its sound.
    if (auto* messages = VNTools::Messages())
        if (auto* panel = messages->panel.Get(); panel && panel->active) panel->CloseMessage(false);
    UpdateUI();
}

#if TRUCO_DEV_TOOLS
void ConfigurationView::LoadMaster() {
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MASTER, LoadingType::fadeLoading, RemoteConfigEnum::none);
}
#endif
