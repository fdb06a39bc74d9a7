#pragma once
#include "framework/widgets/ScreenTheme.h"

class RewardsView;
class ItensRewardLayout;

// The reward panel's screen: the box-opening panel, the item reveal with its four boxes, and the
// summary, built from layout rows over the whole canvas.
struct RewardsViewLayout {
    static constexpr const char* kOpenBoxController = "Rewards/OpenBox";
    static constexpr const char* kNextItemController = "Rewards/NextItem";
    static constexpr const char* kPlayerBoxController = "Rewards/PlayerBox";

    // Builds the panel under `parent` (a canvas or a stretched child of one), shut.
    static RewardsView& Build(platform::engine::World& world, platform::engine::GameObject& parent);
    // One summary cell under `parent`.
    static ItensRewardLayout* BuildCell(platform::engine::World& world, platform::engine::GameObject& parent);
};
