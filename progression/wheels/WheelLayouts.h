#pragma once
#include <span>

#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "progression/wheels/WheelSlots.h"

class DailyFortuneWheelView;
class FortuneWheelView;
class MenuFreeRewardButton;

// The wheels' screens, built from their layout tables under a canvas object: each panel built shut
// (its canvas group hidden) until something opens it.
namespace WheelLayouts {

// The rows of each screen (a test builds every one).
std::span<const UiRow> DailyRows();
std::span<const UiRow> BonusRows();
std::span<const UiRow> MenuButtonRows();

DailyFortuneWheelView& BuildDailyWheel(platform::engine::World& world, platform::engine::GameObject& parent,
                                       const WheelSlots& slots);
FortuneWheelView& BuildBonusWheel(platform::engine::World& world, platform::engine::GameObject& parent,
                                  const WheelSlots& slots);
// The menu's wheel button, opening `daily`.
MenuFreeRewardButton& BuildMenuButton(platform::engine::World& world, platform::engine::GameObject& parent,
                                      DailyFortuneWheelView& daily);

}  // namespace WheelLayouts
