#include "scenes/MenuAccount.h"

#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/account/AccountScreens.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using K = Varnel::Games::UiRow::Kind;
using A = Varnel::Games::UiRow::Anchor;

namespace {

// On the profile header's row, left of the settings button.
const Varnel::Games::UiRow kButtonRows[] = {
    {"AccountButton", K::Button, "", A::TopLeft, 400, 322, 140, 66, "button.blue",
     AccountTexts::kAccountButton},
    {"AccountBadge", K::Image, "AccountButton", A::TopLeft, 118, -14, 34, 34, "button.red"},
};

}  // namespace

AccountView* BuildMenuAccount(platform::engine::World& world, platform::engine::GameObject& content) {
    auto buttons = Varnel::Games::UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto& button = buttons.At("AccountButton");
    // The row is low: the caption is smaller than the theme's buttons', as the settings button's.
    if (auto* caption = button.GetComponentInChildren<platform::ui::Label>()) caption->setFontSize(28);
    // A menu item: under every panel and popup the menu opens.
    button.SetSiblingIndex(0);
    buttons.Get<platform::ui::Image>("AccountBadge")->raycastTarget = false;
    auto* view = AccountScreens::Build(world, content);
    view->_OpenButtons = {button.GetComponent<platform::ui::Button>()};
    view->_alarmView = buttons.At("AccountBadge").AddComponent<AlarmView>();
    return view;
}
