/*
 * Builds the trophy road screens and links their header to the menu's chain; the raise step is a
 * separate call, to be made once the menu's later objects exist.
 */
#include "scenes/MenuTrophyRoad.h"

#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadInfoView.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/trophyroad/TrophyRoadScreens.h"

TrophyRoadScreens BuildMenuTrophyRoad(platform::engine::World& world, platform::engine::GameObject& content,
                                      MenuChain& chain) {
    auto screens = TrophyRoadScreens::Build(world, content);
    screens.header->JoinChain(chain);
    return screens;
}

void RaiseTrophyRoadPanels(const TrophyRoadScreens& screens) {
    // The info panel is raised second, so it ends up over the road.
    if (screens.road) screens.road->gameObject().SetAsLastSibling();
    if (screens.info) screens.info->gameObject().SetAsLastSibling();
}
