#include "scenes/MenuDecks.h"

#include "menus/collections/DecksView.h"
#include "platform/ui/Button.h"

DecksView* BuildMenuDecks(platform::engine::World& world, platform::engine::GameObject& content) {
    // Built after the menu's top buttons, so the screen covers them; its own button sits with the
    // home, under every screen and panel.
    auto* view = DecksView::Build(world, content, content);
    if (!view->_OpenButtons.empty())
        if (auto* button = view->_OpenButtons.front().Get()) button->gameObject().SetSiblingIndex(1);
    return view;
}
