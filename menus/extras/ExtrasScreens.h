#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class EventsController;
class EventsInterfaceController;
class ExitGameView;
class MoreButton;
class MorePerfilButton;

// The menu's small extras as row tables: the weekend event box, the Christmas decoration, the exit
// dialog and the two side panels with their toggles.
namespace ExtrasScreens {

EventsController* BuildEventWindow(platform::engine::World& world, platform::engine::GameObject& parent);
// The decoration, off until the Christmas event turns it on.
EventsInterfaceController* BuildDecoration(platform::engine::World& world,
                                           platform::engine::GameObject& parent);
// Built shut.
ExitGameView* BuildExit(platform::engine::World& world, platform::engine::GameObject& parent);
// The side panels, shut, with their entries "MoreEntry{n}" / "PerfilMoreEntry{n}" left for the
// scene to fill.
MoreButton* BuildMore(platform::engine::World& world, platform::engine::GameObject& parent);
MorePerfilButton* BuildPerfilMore(platform::engine::World& world, platform::engine::GameObject& parent);

std::span<const Varnel::Games::UiRow> EventRows();
std::span<const Varnel::Games::UiRow> ChristmasRows();
std::span<const Varnel::Games::UiRow> ExitRows();
std::span<const Varnel::Games::UiRow> MoreRows();
std::span<const Varnel::Games::UiRow> PerfilMoreRows();

}  // namespace ExtrasScreens
