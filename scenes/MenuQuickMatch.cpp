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

const UiRow kQuickMatchLayout[] = {
    // Above the trophy header, left of the developer build's sliders and clear of the top buttons.
    {"QuickPlayButton", K::Button, "", A::Bottom, -350, 410, 300, 110, "button", "JOGAR"},
    {"RulesButton", K::Button, "", A::Bottom, -350, 530, 300, 90, "button.blue", "REGRAS"},
};

}  // namespace

PlayerRoomController& BuildMenuQuickMatch(platform::engine::World& world,
                                          platform::engine::GameObject& content) {
    auto layout = UiLayout::Build(world, content, kQuickMatchLayout, ScreenTheme());
    auto* controller = layout.Find("QuickPlayButton")->AddComponent<PlayerRoomController>();
    controller->_PlayButton = {layout.Get<platform::ui::Button>("QuickPlayButton")};
    // The rules open on the variant the player last chose.
    auto& rules = BuildGameModeInfo(world, content);
    platform::engine::Ref<GameModeInfoView> view(&rules);
    layout.Get<platform::ui::Button>("RulesButton")->onClick.Add([view] {
        auto* shown = view.Get();
        if (!shown) return;
        auto* profile = VNTools::Profile();
        auto* user = profile ? profile->User() : nullptr;
        shown->ShowInfo(user ? user->MainConfig.TrucoMode : Varnel::Games::TrucoMode::PAULISTA_SUJO);
    });
    return *controller;
}
