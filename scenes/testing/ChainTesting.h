#pragma once
#include "menus/forms/FormViews.h"
#include "progression/menu/MenuChain.h"
#include "scenes/testing/AppTestWorld.h"

namespace scenes::testing {

// Runs the menu's popup chain to its end. With trophy points pending the rate prompt is its last
// step; it is put off ("AGORA NÃO") with a tap, as a player in a hurry does. False when the chain
// did not end within `limit` seconds.
inline bool EndMenuChain(AppTestWorld& world, float limit) {
    auto* chain = world.FindObjectOfType<MenuChain>();
    if (!chain) return false;
    auto rateShown = [&world] {
        auto* rate = world.FindObjectOfType<RateGameView>(true);
        return rate && rate->shown();
    };
    for (int prompts = 0; prompts < 2; ++prompts) {
        if (!world.RunUntil([&] { return !chain->Running() || rateShown(); }, limit)) return false;
        if (!chain->Running()) return true;
        world.RunFor(0.2f);
        world.TapOn("RateLater");
    }
    return world.RunUntil([&] { return !chain->Running(); }, limit);
}

}  // namespace scenes::testing
