#include "scenes/MenuCharacters.h"

#include "menus/MainCharacterView.h"
#include "menus/characters/PlayerDetailView.h"
#include "menus/characters/PlayersView.h"
#include "platform/ui/Button.h"

PlayersView* BuildMenuCharacters(platform::engine::World& world, platform::engine::GameObject& content) {
    // The roster's button sits with the home, under every screen and panel; the detail screen
    // opens over the roster.
    auto* roster = PlayersView::Build(world, content, content);
    if (!roster->_OpenButtons.empty())
        if (auto* button = roster->_OpenButtons.front().Get()) button->gameObject().SetSiblingIndex(1);
    auto* detail = PlayerDetailView::Build(world, content);
    roster->playerDetailView = detail;
    if (auto* character = content.GetComponentInChildren<MainCharacterView>(true)) {
        detail->characterView = character;
        detail->playerVisual = character->playerVisuals;
    }
    return roster;
}
