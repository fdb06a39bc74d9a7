#pragma once
#include <span>

#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class SeasonPassButton;

// The season's menu screens and their layouts.
struct SeasonScreens {
    SeasonPassButton* button = nullptr;

    static std::span<const UiRow> ButtonRows();
    // The season button (with its new-season notice) on the menu's content.
    static SeasonScreens Build(platform::engine::World& world, platform::engine::GameObject& content);
};
