#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

// The LOGIN scene: the first-run story, or with a remembered address the login screen with its
// e-mail panel open; the login screen's new-game entry, the sign-in choice.
void BuildLoginScene(platform::engine::World& world, platform::engine::GameObject& root,
                     platform::engine::GameObject& content);
