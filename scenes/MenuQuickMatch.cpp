#include "scenes/MenuQuickMatch.h"

#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "menus/PlayerRoomController.h"
#include "platform/ui/Button.h"

using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

const UiRow kQuickMatchLayout[] = {
    // Above the trophy header, left of the developer build's sliders and clear of the top buttons.
    {"QuickPlayButton", K::Button, "", A::Bottom, -350, 410, 300, 150, "button", "JOGAR"},
};

}  // namespace

PlayerRoomController& BuildMenuQuickMatch(platform::engine::World& world,
                                          platform::engine::GameObject& content) {
    auto layout = UiLayout::Build(world, content, kQuickMatchLayout, ScreenTheme());
    auto* controller = layout.Find("QuickPlayButton")->AddComponent<PlayerRoomController>();
    controller->_PlayButton = {layout.Get<platform::ui::Button>("QuickPlayButton")};
    return *controller;
}
