#pragma once

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

// The menu's small extras: the weekend event box (which also tells the create panel's blackout
// selector whether the window is open), the Christmas decoration, the two side panels of
// shortcuts and, over every panel, the exit dialog the back key opens on the home screen. Built
// after every other menu screen, whose buttons the shortcuts press.
void BuildMenuExtras(platform::engine::World& world, platform::engine::GameObject& content);
