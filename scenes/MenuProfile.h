#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

// The profile panel with its pickers, the rename panel and the player balloon; the home's avatar
// button and the profile header's avatar open the own profile. Built after the profile header.
void BuildMenuProfile(platform::engine::World& world, platform::engine::GameObject& content);
