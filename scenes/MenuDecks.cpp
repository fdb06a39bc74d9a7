#include "scenes/MenuDecks.h"

#include "menus/collections/DecksView.h"

DecksView* BuildMenuDecks(platform::engine::World& world, platform::engine::GameObject& content) {
    return DecksView::Build(world, content, content);
}
