#include "scenes/MenuSettings.h"

#include <memory>

#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/settings/ConfigurationView.h"
#include "menus/settings/SettingsScreens.h"
#include "menus/settings/SettingsTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;

namespace {

// On the profile header's row, right of the account button.
const UiRow kMenuButtonRows[] = {
    {"SettingsOpen", K::Button, "", A::TopLeft, 550, 322, 140, 66, "button.blue", SettingsTexts::kOpen},
};

// Top of the login screen, beside its support button.
const UiRow kLoginButtonRows[] = {
    {"LoginSettingsOpen", K::Button, "", A::TopLeft, 620, 20, 210, 90, "button.blue", SettingsTexts::kOpen},
};

}  // namespace

void BuildMenuBan(World& world, GameObject& content, GameObject& playButton) {
    SettingsScreens::BuildBanNotice(world, content, playButton);
}

void BuildMenuSettings(World& world, GameObject& content) {
    auto buttons = UiLayout::Build(world, content, kMenuButtonRows, ScreenTheme());
    // A menu item: under every panel and popup the menu opens.
    buttons.At("SettingsOpen").SetSiblingIndex(0);
    // The row is low: the caption is smaller than the theme's buttons', to stay on one line.
    if (auto* caption = buttons.At("SettingsOpen").GetComponentInChildren<platform::ui::Label>())
        caption->setFontSize(28);
    auto* panel = SettingsScreens::BuildMenuPanel(world, content);
    Ref<ConfigurationView> view(panel);
    buttons.Get<platform::ui::Button>("SettingsOpen")->onClick.Add([view] {
        if (auto* v = view.Get()) v->Show();
    });
    if (auto* prompt = content.GetComponentInChildren<ScheduleNotifyView>(true))
        prompt->configurationView = std::make_shared<ConfigurationViewLink>(panel);
}

void BuildLoginSettings(World& world, GameObject& content) {
    auto buttons = UiLayout::Build(world, content, kLoginButtonRows, ScreenTheme());
    auto* panel = SettingsScreens::BuildLoginPanel(world, content);
    Ref<LoginConfigurationView> view(panel);
    buttons.Get<platform::ui::Button>("LoginSettingsOpen")->onClick.Add([view] {
        if (auto* v = view.Get()) v->Show();
    });
}
