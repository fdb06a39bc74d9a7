#pragma once

namespace platform::engine {
class World;
class GameObject;
}  // namespace platform::engine

// The menu scene on the shell: the home (top bar, character, play, rooms, tutorial), the progression
// buttons and screens, the popup chain and its controller, the reward panel and the name prompt.
void BuildMenuScene(platform::engine::World& world, platform::engine::GameObject& root,
                    platform::engine::GameObject& content);
