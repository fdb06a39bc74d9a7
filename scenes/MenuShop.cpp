#include "scenes/MenuShop.h"

#include "menus/shop/ShoppingView.h"
#include "platform/ui/Button.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/MenuFreeRewardButton.h"

ShoppingView* BuildMenuShop(platform::engine::World& world, platform::engine::GameObject& content) {
    // Built over the menu's screens, whose item popup it carries; its own button sits with the home,
    // under every screen and panel.
    auto built = ShoppingView::Build(world, content, content, content);
    if (!built.shop->_OpenButtons.empty())
        if (auto* button = built.shop->_OpenButtons.front().Get()) button->gameObject().SetSiblingIndex(1);
    built.shop->_menuFreeRewardButton = world.FindObjectOfType<MenuFreeRewardButton>(true);
    // The wheel button opens the daily wheel over the shop: the wheels go over the shop and its buy
    // panel in their order (the reward panel, built next, stays over them).
    auto* parent = built.shop->gameObject().parent();
    auto* daily = world.FindObjectOfType<DailyFortuneWheelView>(true);
    auto* bonus = world.FindObjectOfType<FortuneWheelView>(true);
    for (platform::engine::Component* wheel :
         {static_cast<platform::engine::Component*>(daily), static_cast<platform::engine::Component*>(bonus)})
        if (wheel && wheel->gameObject().parent() == parent) wheel->gameObject().SetAsLastSibling();
    return built.shop;
}
