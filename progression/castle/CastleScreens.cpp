/*
 * Describes the castle's map pieces and its overlay as two tables of rows, builds both, and
 * connects the resulting objects to one CastleEventView. A row names its parent, which stands
 * earlier in the same table. Build looks the objects up by those same names, so a renamed row must
 * be renamed there too.
 */
#include "progression/castle/CastleScreens.h"

#include "framework/widgets/ScreenTheme.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/castle/CastleEventView.h"
#include "progression/castle/CastleTexts.h"

using namespace Varnel::Games;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = CastleTexts;

namespace {

// The castle and the clouds share one rectangle because the view shows one or the other. The
// button is 20 units smaller each way and starts 10 lower, which leaves an even border.
const UiRow kMapLayout[] = {
    {"CastleMapObjects", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    // Until the world map takes them: a small spot under the menu's title, left of the centre.
    {"CastleMap", K::Image, "CastleMapObjects", A::Top, -410, 310, 220, 90, "panel.light"},
    {"CastleClouds", K::Image, "CastleMapObjects", A::Top, -410, 310, 220, 90, "shade"},
    {"CastleOpen", K::Button, "CastleMapObjects", A::Top, -410, 320, 200, 70, "button.blue", T::kOpen},
};

// Play, collect and replay share one place, since the rules show at most one of them at a time.
// The time and wins labels have no text here because the view fills them. The close button's 790
// plus its width of 100 ends 10 short of the panel's 900.
const UiRow kOverlayLayout[] = {
    {"Castle", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"CastleShade", K::Image, "Castle", A::Stretch, 0, 0, 0, 0, "shade"},
    {"CastlePanel", K::Image, "Castle", A::Center, 0, 0, 900, 1000, "panel"},
    {"CastleTitle", K::Label, "CastlePanel", A::Top, 0, 40, 800, 110, "title", T::kTitle},
    {"CastleTimeLeft", K::Label, "CastlePanel", A::Top, 0, 170, 800, 80, "text"},
    {"CastleWins", K::Slider, "CastlePanel", A::Center, 0, -80, 700, 60, "bar.fill"},
    {"CastleWinsText", K::Label, "CastlePanel", A::Center, 0, 20, 800, 80, "text"},
    {"CastlePlay", K::Button, "CastlePanel", A::Bottom, 0, 200, 520, 150, "button", T::kPlay},
    {"CastleCollect", K::Button, "CastlePanel", A::Bottom, 0, 200, 520, 150, "button.blue", T::kCollect},
    {"CastleReplay", K::Button, "CastlePanel", A::Bottom, 0, 200, 520, 150, "button", T::kReplay},
    {"CastleClose", K::Button, "CastlePanel", A::TopLeft, 790, 10, 100, 100, "button.red", T::kClose},
};

}  // namespace

namespace CastleScreens {

// The span points into a table that lasts as long as the program, so a caller may keep it.
std::span<const UiRow> OverlayRows() {
    return kOverlayLayout;
}

std::span<const UiRow> MapRows() {
    return kMapLayout;
}

CastleEventView& Build(platform::engine::World& world, platform::engine::GameObject& parent) {
    auto map = UiLayout::Build(world, parent, kMapLayout, ScreenTheme());
    auto overlay = UiLayout::Build(world, parent, kOverlayLayout, ScreenTheme());
    auto* object = overlay.Find("Castle");
    // Built inactive, so the view wakes with its fields set.
    object->SetActive(false);
    auto* view = object->AddComponent<CastleEventView>();
    // The object itself ends up active; this group is what keeps the overlay shut until it is
    // opened.
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {overlay.Get<platform::ui::Button>("CastleClose")};
    view->openButton = {map.Get<platform::ui::Button>("CastleOpen")};
    // This is the castle picture, not the group around it: switching the group off would take the
    // clouds and the open button along.
    view->castleMapObject = map.Find("CastleMap");
    view->cloudsObject = map.Find("CastleClouds");
    view->_sliderLevels = overlay.Get<platform::ui::Slider>("CastleWins");
    view->_playButton = overlay.Get<platform::ui::Button>("CastlePlay");
    view->_collectRewardButton = overlay.Get<platform::ui::Button>("CastleCollect");
    view->_replayRewardButton = overlay.Get<platform::ui::Button>("CastleReplay");
    view->_timeLeftText = overlay.Get<platform::ui::Label>("CastleTimeLeft");
    view->totalWinText = overlay.Get<platform::ui::Label>("CastleWinsText");
    // The references above must all be set by now. `clock` and `rewardService` are left to the
    // caller, who can set them only after this.
    object->SetActive(true);
    return *view;
}

}  // namespace CastleScreens
