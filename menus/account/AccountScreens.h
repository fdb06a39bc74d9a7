#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class AccountView;

// The menu's account panel with its sub-panels, as a row table.
namespace AccountScreens {

// Hidden, every part wired to the others.
AccountView* Build(platform::engine::World& world, platform::engine::GameObject& parent);

std::span<const Varnel::Games::UiRow> AccountRows();

}  // namespace AccountScreens
