#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class CastleEventView;

// The castle's layouts: the overlay, and the map's pieces (the open button, the castle and its
// clouds) as objects of their own, so the world map can take them.
namespace CastleScreens {

std::span<const Varnel::Games::UiRow> OverlayRows();
std::span<const Varnel::Games::UiRow> MapRows();

// Builds the map's pieces and the overlay under `parent`; the overlay is built shut.
CastleEventView& Build(platform::engine::World& world, platform::engine::GameObject& parent);

}  // namespace CastleScreens
