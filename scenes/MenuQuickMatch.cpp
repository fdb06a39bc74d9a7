/*
 * Adds the rules button and the quick-match controller to the menu. The layout's group carries the
 * controller, which is given the caller's play button and then returned. A tap on the rules button
 * opens the mode information panel, also built here.
 */
#include "scenes/MenuQuickMatch.h"

#include "framework/hub/VNTools.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "menus/GameModeInfoView.h"
#include "menus/PlayerRoomController.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "playerdata/records/VNProfileController.h"

using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

// A row names its parent in the third field, so the group is listed before the button it holds.
// The lookups below use these same names.
const UiRow kQuickMatchLayout[] = {
    // Below the home's rooms and tutorial buttons, above the trophy header.
    {"QuickMatch", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"RulesButton", K::Button, "QuickMatch", A::Top, 0, 1262, 340, 100, "button.blue", "REGRAS"},
};

}  // namespace

PlayerRoomController& BuildMenuQuickMatch(platform::engine::World& world,
                                          platform::engine::GameObject& content, platform::ui::Button& play) {
    auto layout = UiLayout::Build(world, content, kQuickMatchLayout, ScreenTheme());
    // Under every panel and popup the menu opens.
    layout.At("QuickMatch").SetSiblingIndex(0);
    auto* controller = layout.Find("QuickMatch")->AddComponent<PlayerRoomController>();
    controller->_PlayButton = {&play};
    controller->wirePlayButtons = false;
    // The rules open on the variant the player last chose.
    auto& rules = BuildGameModeInfo(world, content);
    platform::engine::Ref<GameModeInfoView> view(&rules);
    layout.Get<platform::ui::Button>("RulesButton")->onClick.Add([view] {
        auto* shown = view.Get();
        if (!shown) return;
        // Read at each tap, so a variant changed later is the one shown; with no profile or user
        // the rules open on PAULISTA_SUJO.
        auto* profile = VNTools::Profile();
        auto* user = profile ? profile->User() : nullptr;
        shown->ShowInfo(user ? user->MainConfig.TrucoMode : Varnel::Games::TrucoMode::PAULISTA_SUJO);
    });
    return *controller;
}
