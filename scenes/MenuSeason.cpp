/*
 * Builds the season screens in two steps, joining the button to the popup chain between them, and
 * returns the result.
 */
#include "scenes/MenuSeason.h"

#include "progression/menu/MenuChain.h"
#include "progression/season/SeasonPassButton.h"

SeasonScreens BuildMenuSeason(platform::engine::World& world, platform::engine::GameObject& content,
                              MenuChain& chain) {
    auto screens = SeasonScreens::Build(world, content);
    screens.button->JoinChain(chain);
    SeasonScreens::BuildPass(world, content, screens);
    return screens;
}
