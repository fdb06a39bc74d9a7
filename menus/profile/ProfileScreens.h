#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class AvatarView;
class FramesView;
class GradientNamesView;
class BadgesView;
class GenericBalloonView;
class ProfileEntry;

// The profile panel, its three pickers and the player balloon, as row tables.
namespace ProfileScreens {

struct Built {
    AvatarView* profile = nullptr;
    FramesView* frames = nullptr;
    GradientNamesView* colours = nullptr;
    BadgesView* badges = nullptr;
    GenericBalloonView* balloon = nullptr;
    ProfileEntry* entry = nullptr;
};

// Everything hidden and wired to each other; the entry is registered as the hub's IProfileView.
Built Build(platform::engine::World& world, platform::engine::GameObject& parent);

std::span<const Varnel::Games::UiRow> ProfileRows();
std::span<const Varnel::Games::UiRow> PickerRows();
std::span<const Varnel::Games::UiRow> FrameCellRows();
std::span<const Varnel::Games::UiRow> ColourCellRows();
std::span<const Varnel::Games::UiRow> BadgeCellRows();
std::span<const Varnel::Games::UiRow> BalloonRows();

}  // namespace ProfileScreens
