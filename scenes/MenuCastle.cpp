/*
 * Hands the menu's content to the castle screens' builder and returns its view.
 */
#include "scenes/MenuCastle.h"

#include "progression/castle/CastleEventView.h"
#include "progression/castle/CastleScreens.h"

CastleEventView& BuildMenuCastle(platform::engine::World& world, platform::engine::GameObject& content) {
    return CastleScreens::Build(world, content);
}
