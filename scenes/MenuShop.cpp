#include "scenes/MenuShop.h"

#include "menus/shop/ShoppingView.h"
#include "platform/ui/Button.h"
#include "progression/wheels/MenuFreeRewardButton.h"

ShoppingView* BuildMenuShop(platform::engine::World& world, platform::engine::GameObject& content) {
    // Built over the menu's screens, whose item popup it carries; its own button sits with the home,
    // under every screen and panel.
    auto built = ShoppingView::Build(world, content, content, content);
    if (!built.shop->_OpenButtons.empty())
        if (auto* button = built.shop->_OpenButtons.front().Get()) button->gameObject().SetSiblingIndex(1);
    built.shop->_menuFreeRewardButton = world.FindObjectOfType<MenuFreeRewardButton>(true);
    return built.shop;
}
