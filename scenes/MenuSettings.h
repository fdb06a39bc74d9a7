#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

// The ban notice in the home's play button's place; built right after the home, so the menu's
// panels draw over it.
void BuildMenuBan(platform::engine::World& world, platform::engine::GameObject& content,
                  platform::engine::GameObject& playButton);
// The home's "AJUSTES" button and the settings screen it opens; the push prompt now redraws that
// screen's toggle.
void BuildMenuSettings(platform::engine::World& world, platform::engine::GameObject& content);
// The login scene's settings button and panel.
void BuildLoginSettings(platform::engine::World& world, platform::engine::GameObject& content);
