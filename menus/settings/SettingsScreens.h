#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class ConfigurationView;
class LoginConfigurationView;
class BanInfoView;

// The settings panels of the menu and the login scene, and the ban notice over the home's play
// button, as row tables.
namespace SettingsScreens {

// The menu's settings screen, shut.
ConfigurationView* BuildMenuPanel(platform::engine::World& world, platform::engine::GameObject& parent);
// The login scene's panel, shut.
LoginConfigurationView* BuildLoginPanel(platform::engine::World& world, platform::engine::GameObject& parent);
// The banned button in the play button's place, with its countdown; the play button stays shown
// until a ban is found.
BanInfoView* BuildBanNotice(platform::engine::World& world, platform::engine::GameObject& parent,
                            platform::engine::GameObject& playButton);

std::span<const Varnel::Games::UiRow> PanelRows();
std::span<const Varnel::Games::UiRow> BanRows();

}  // namespace SettingsScreens
