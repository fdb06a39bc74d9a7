/*
 * Lays out the ranking button from a one-row table, places it behind its siblings in the menu's
 * content, and hands its Button to RankingUIController, which builds the screen and is returned to
 * the caller.
 */
#include "scenes/MenuRankings.h"

#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/rankings/RankingTexts.h"
#include "menus/rankings/RankingUIController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

using K = Varnel::Games::UiRow::Kind;
using A = Varnel::Games::UiRow::Anchor;

namespace {

const Varnel::Games::UiRow kButtonRows[] = {
    {"OpenRanking", K::Button, "", A::Top, 230, 1540, 420, 110, "button.blue", RankingTexts::kTitle},
};

}  // namespace

RankingUIController* BuildMenuRankings(platform::engine::World& world,
                                       platform::engine::GameObject& content) {
    auto buttons = Varnel::Games::UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto& button = buttons.At("OpenRanking");
    // A menu item: under every panel and popup the menu opens.
    button.SetSiblingIndex(0);
    // The button must already exist here, because the controller receives it as an argument.
    return RankingUIController::Build(world, content, button.GetComponent<platform::ui::Button>());
}
