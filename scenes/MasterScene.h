#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

// The developer scene (MASTER, developer builds only): the hub's buttons and panels over the
// developer tools, with a copy of the menu's push prompt for the tools to open.
void BuildMasterScene(platform::engine::World& world, platform::engine::GameObject& content);
