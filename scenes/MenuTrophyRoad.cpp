#include "scenes/MenuTrophyRoad.h"

#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadScreens.h"

void BuildMenuTrophyRoad(platform::engine::World& world, platform::engine::GameObject& content,
                         MenuChain& chain) {
    auto screens = TrophyRoadScreens::Build(world, content);
    screens.header->JoinChain(chain);
}
