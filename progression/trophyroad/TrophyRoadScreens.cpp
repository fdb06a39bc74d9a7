/*
 * Lays out the trophy road's menu screens from row tables and wires their components together.
 * Build makes the header, then the charge panel with its balloons, then the road, then the info
 * panel; the order matters because the road takes the header and the info panel takes the road's
 * help button. Objects are switched off before their main component is added and switched on once
 * its fields are set. List cells come later, from a callback given to the list. Rows are looked up
 * by id, so an id changed in a table must change in the lookups.
 */
#include "progression/trophyroad/TrophyRoadScreens.h"

#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "framework/widgets/SliderVN.h"
#include "platform/assets/Loader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "platform/ui/Slider.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/trophyroad/InfoBalloonPanel.h"
#include "progression/trophyroad/TrophyCellLayout.h"
#include "progression/trophyroad/TrophyChargeButton.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadInfoView.h"
#include "progression/trophyroad/TrophyRoadTexts.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = TrophyRoadTexts;
namespace ui = platform::ui;

namespace {

// Above the menu's bottom rows: the header on the left, the charge on the right.
const UiRow kHeaderRows[] = {
    {"TrophyHeader", K::Image, "", A::Bottom, -175, 250, 690, 120, "panel"},
    {"TrophyBadge", K::Image, "TrophyHeader", A::TopLeft, 10, 10, 100, 100, "icon"},
    {"TrophyBadgeLevel", K::Label, "TrophyBadge", A::Bottom, 0, 0, 100, 36, "text.small"},
    {"TrophyPoints", K::Label, "TrophyHeader", A::TopLeft, 120, 2, 170, 70, "title"},
    {"TrophyNextReward", K::Image, "TrophyHeader", A::TopLeft, 295, 8, 60, 60, "icon"},
    {"TrophySlider", K::Slider, "TrophyHeader", A::TopLeft, 120, 78, 235, 32, "bar.fill"},
    {"TrophyOpenRoad", K::Button, "TrophyHeader", A::TopLeft, 430, 15, 245, 90, "button.blue", T::kOpenRoad},
    {"TrophyAlarm", K::Image, "TrophyOpenRoad", A::TopLeft, 200, -14, 56, 56, "button.red"},
    {"TrophyAlarmCount", K::Label, "TrophyAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"TrophyFlyStart", K::Group, "", A::Center, 0, 0, 10, 10, "group"},
};

// With x as a row's middle, the header's 690 at -175 spans -520 to 170 and this panel's 330 at 355
// spans 190 to 520, which leaves a gap of 20. The balloons sit at 380, ten above the panel's top
// (250 + 120). Both balloons share one rectangle, so two open at once would overlap.
const UiRow kChargeRows[] = {
    {"TrophyCharge", K::Image, "", A::Bottom, 355, 250, 330, 120, "panel"},
    {"TrophyChargeTitle", K::Label, "TrophyCharge", A::TopLeft, 5, 0, 125, 44, "text.small", T::kCharges},
    {"TrophyChargeCount", K::Label, "TrophyCharge", A::TopLeft, 10, 44, 110, 70, "title"},
    {"TrophyChargeReward", K::Button, "TrophyCharge", A::TopLeft, 132, 18, 125, 84, "button"},
    {"TrophyChargeOffer", K::Label, "TrophyChargeReward", A::Stretch, 0, 0, 0, 0, "title.dark"},
    {"TrophyChargeInfo", K::Button, "TrophyCharge", A::TopLeft, 265, 6, 55, 50, "button.blue", "?"},
    {"TokensInfo", K::Button, "TrophyCharge", A::TopLeft, 265, 64, 55, 50, "button.blue", "i"},
    {"ChargeBalloon", K::Image, "", A::Bottom, 200, 380, 660, 300, "toast"},
    {"ChargeBalloonText", K::Label, "ChargeBalloon", A::Stretch, 30, 40, 0, 0, "text.small"},
    {"ChargeBalloonClose", K::Button, "ChargeBalloon", A::TopLeft, 595, 5, 60, 60, "button.red", "X"},
    {"TokensBalloon", K::Image, "", A::Bottom, 200, 380, 660, 300, "toast"},
    {"TokensBalloonText", K::Label, "TokensBalloon", A::Stretch, 30, 40, 0, 0, "text.small"},
    {"TokensBalloonClose", K::Button, "TokensBalloon", A::TopLeft, 595, 5, 60, 60, "button.red", "X"},
};

// The list's bottom edge at 190 clears the close button, which ends at 40 + 120 = 160.
// TrophyRoadMarker starts under the screen's root, but its place here is temporary: the road view
// moves it into the cell that holds the player's score.
const UiRow kRoadRows[] = {
    {"TrophyRoad", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"TrophyRoadBack", K::Image, "TrophyRoad", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"TrophyRoadTitle", K::Label, "TrophyRoad", A::Top, 0, 40, 900, 100, "title", T::kTitle},
    {"TrophyRoadHelp", K::Button, "TrophyRoad", A::TopLeft, 960, 45, 90, 90, "button.blue", "?"},
    {"TrophyRoadMain", K::Image, "TrophyRoad", A::Top, -250, 160, 300, 300, "icon"},
    {"TrophyRoadMainName", K::Label, "TrophyRoad", A::Top, -250, 470, 440, 70, "text"},
    {"TrophyRoadScoreLabel", K::Label, "TrophyRoad", A::Top, 250, 170, 420, 60, "text.small",
     T::kYourTrophies},
    {"TrophyRoadScore", K::Label, "TrophyRoad", A::Top, 250, 230, 420, 110, "title"},
    {"TrophyRoadItemInfo", K::Button, "TrophyRoad", A::Top, 250, 380, 320, 100, "button.blue",
     T::kItemDetails},
    {"TrophyRoadList", K::Image, "TrophyRoad", A::Bottom, 0, 190, 1040, 1000, "panel"},
    {"TrophyRoadMarker", K::Image, "TrophyRoad", A::Center, 0, 0, 44, 44, "button"},
    {"TrophyRoadClose", K::Button, "TrophyRoad", A::Bottom, 0, 40, 500, 120, "button.red", T::kClose},
};

// The panel and the shade are siblings under TrophyInfo, so hiding that one root hides both.
const UiRow kInfoRows[] = {
    {"TrophyInfo", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"TrophyInfoShade", K::Image, "TrophyInfo", A::Stretch, 0, 0, 0, 0, "shade"},
    {"TrophyInfoPanel", K::Image, "TrophyInfo", A::Center, 0, 0, 900, 620, "panel.light"},
    {"TrophyInfoTitle", K::Label, "TrophyInfoPanel", A::Top, 0, 40, 820, 100, "title.dark", T::kInfoTitle},
    {"TrophyInfoText", K::Label, "TrophyInfoPanel", A::Center, 0, -10, 820, 260, "text.dark", T::kInfo},
    {"TrophyInfoClose", K::Button, "TrophyInfoPanel", A::Bottom, 0, 40, 380, 120, "button", T::kClose},
};

// One cell, 1000 x 170; the list reuses it for every tier.
const UiRow kCellRows[] = {
    {"CellPoints", K::Label, "", A::TopLeft, 20, 15, 280, 100, "title"},
    {"CellBar", K::Image, "", A::TopLeft, 20, 125, 280, 26, "bar.back"},
    {"CellBarFill", K::Image, "CellBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"CellMarkerSpot", K::Group, "CellBar", A::TopLeft, 0, 13, 1, 1, "group"},
    {"CellButton", K::Button, "", A::TopLeft, 320, 10, 520, 150, "panel"},
    {"CellItem", K::Image, "CellButton", A::TopLeft, 15, 15, 120, 120, "icon"},
    {"CellName", K::Label, "CellButton", A::TopLeft, 150, 25, 280, 100, "text"},
    {"CellCollected", K::Label, "CellButton", A::TopLeft, 430, 25, 80, 100, "title", T::kCollected},
    {"CellBadge", K::Image, "", A::TopLeft, 860, 15, 120, 120, "icon"},
    {"CellBadgeLevel", K::Label, "CellBadge", A::Bottom, 0, -30, 120, 44, "text.small"},
};

// The width leaves 40 of the list's 1040 free. The height must hold the cell's rows: its button
// ends at 10 + 150 = 160 of 170, and its badge ends at 860 + 120 = 980 of 1000. Change these
// together with kCellRows.
constexpr float kCellWidth = 1000, kCellHeight = 170, kCellSpacing = 8;

// Makes one blank cell under the given parent. It has no tier yet: the road's SetCell gives it one
// through ConfigureCell, and does so again whenever the cell is reused.
GameObject* MakeCell(World& world, GameObject& parent, TrophyRoadView& road) {
    auto* object = world.CreateGameObject("TrophyCell", &parent);
    object->SetActive(false);
    auto* rt = object->AddComponent<ui::RectTransform>();
    rt->setSizeDelta({kCellWidth, kCellHeight});
    auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
    // The cell's bar is two plain images sized by SliderVN rather than a ui::Slider, so its
    // background, fill and origin rectangles are handed over here. The origin, CellMarkerSpot,
    // sits 13 down in a bar 26 high, which is its middle line.
    auto* slider = object->AddComponent<SliderVN>();
    slider->_bgRectSlider = layout.At("CellBar").GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At("CellBarFill").GetComponent<ui::RectTransform>();
    slider->_originView = layout.At("CellMarkerSpot").GetComponent<ui::RectTransform>();
    auto* cell = object->AddComponent<TrophyCellLayout>();
    cell->cellButton = layout.Get<ui::Button>("CellButton");
    cell->trophyPointsText = layout.Get<ui::Label>("CellPoints");
    cell->itemNameText = layout.Get<ui::Label>("CellName");
    cell->itemImage = layout.Get<ui::Image>("CellItem");
    cell->badgeObj = layout.Find("CellBadge");
    cell->badgeImage = layout.Get<ui::Image>("CellBadge");
    cell->badgeLevelText = layout.Get<ui::Label>("CellBadgeLevel");
    cell->ColectedObj = layout.Find("CellCollected");
    cell->BgSlider = {layout.Find("CellBar")};
    cell->sliderPoints = slider;
    cell->roadView = &road;
    // Woken with its fields set, so its tap is wired.
    object->SetActive(true);
    return object;
}

// Builds the road screen and returns its view. The help button goes out through the reference
// because it belongs to the road's layout, yet the info panel, built afterwards, is what it opens.
TrophyRoadView* BuildRoad(World& world, GameObject& content, TrophyHeaderView& header, ui::Button*& help) {
    auto layout = UiLayout::Build(world, content, kRoadRows, ScreenTheme());
    auto* object = layout.Find("TrophyRoad");
    // Off while the fields are filled: TrophyRoadView's Awake subscribes to btnShowInfoItem, and
    // with that field still empty it would skip the subscription and leave the details button
    // dead.
    object->SetActive(false);
    auto* road = object->AddComponent<TrophyRoadView>();
    road->_canvas = UiLayout::HiddenGroup(*object);
    road->_CloseButtons = {layout.Get<ui::Button>("TrophyRoadClose")};
    road->btnShowInfoItem = layout.Get<ui::Button>("TrophyRoadItemInfo");
    road->mainVisual = layout.Get<ui::Image>("TrophyRoadMain");
    road->mainVisualName = layout.Get<ui::Label>("TrophyRoadMainName");
    road->scoreText = layout.Get<ui::Label>("TrophyRoadScore");
    road->scoreView = layout.Find("TrophyRoadMarker");
    // The marker stays hidden until SetScoreRect meets the cell that holds the current score;
    // before that it would show in the middle of the screen.
    road->scoreView.Get()->SetActive(false);
    road->header = &header;
    help = layout.Get<ui::Button>("TrophyRoadHelp");

    // The list's panel carries both the mask, which clips cells scrolled past its edges, and the
    // scroll rect. The content is a child of it, so the clipping applies to the cells.
    auto& view = layout.At("TrophyRoadList");
    view.AddComponent<ui::RectMask2D>();
    auto* contentRect = world.CreateGameObject("TrophyRoadContent", &view)->AddComponent<ui::RectTransform>();
    // Anchored along the list's top edge over its full width, with the pivot at the top middle, so
    // the content keeps its top in place as its height grows.
    contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* list = view.AddComponent<ui::RecyclableScrollRect>();
    list->content = contentRect;
    list->horizontal = false;
    list->spacing = kCellSpacing;
    // Runs when the list needs a cell, after this function has returned. It therefore captures the
    // world by reference and the road by pointer, both of which must outlive the list, and nothing
    // from the local layout.
    list->createCell = [&world, road](GameObject& parent) { return MakeCell(world, parent, *road); };
    road->scrollData = list;
    object->SetActive(true);
    return road;
}

// Builds the info panel. A null help button is accepted and leaves _OpenButtons as it was, so the
// panel then has no button here that opens it.
TrophyRoadInfoView* BuildInfo(World& world, GameObject& content, ui::Button* help) {
    auto layout = UiLayout::Build(world, content, kInfoRows, ScreenTheme());
    auto* object = layout.Find("TrophyInfo");
    object->SetActive(false);
    auto* info = object->AddComponent<TrophyRoadInfoView>();
    info->_canvas = UiLayout::HiddenGroup(*object);
    info->_CloseButtons = {layout.Get<ui::Button>("TrophyInfoClose")};
    info->descriptionText = layout.Get<ui::Label>("TrophyInfoText");
    // The road's help button opens it.
    if (help) info->_OpenButtons = {help};
    object->SetActive(true);
    return info;
}

// Builds one balloon from the charge layout. The text and close rows are found by suffix:
// "ChargeBalloon" leads to "ChargeBalloonText" and "ChargeBalloonClose", so those rows must keep
// that naming. The open button lies outside the balloon and is named separately. The balloon is
// returned switched off, because its caller still has to link it to the other one, and the caller
// must switch it on.
template <class Panel>
Panel* BuildBalloon(const UiLayout& layout, const char* id, const char* open) {
    auto& object = layout.At(id);
    object.SetActive(false);
    auto* panel = object.AddComponent<Panel>();
    panel->canvasGroup = object.AddComponent<ui::CanvasGroup>();
    panel->descriptionText = layout.Get<ui::Label>(std::string(id) + "Text");
    panel->closeButton = layout.Get<ui::Button>(std::string(id) + "Close");
    panel->openButton = layout.Get<ui::Button>(open);
    return panel;
}

}  // namespace

std::span<const UiRow> TrophyRoadScreens::HeaderRows() {
    return kHeaderRows;
}
std::span<const UiRow> TrophyRoadScreens::ChargeRows() {
    return kChargeRows;
}
std::span<const UiRow> TrophyRoadScreens::RoadRows() {
    return kRoadRows;
}
std::span<const UiRow> TrophyRoadScreens::InfoRows() {
    return kInfoRows;
}
std::span<const UiRow> TrophyRoadScreens::CellRows() {
    return kCellRows;
}

// Creates the screens under content and returns plain pointers to their components. The objects
// belong to the world, so the returned struct owns nothing and its pointers last no longer than
// those objects.
TrophyRoadScreens TrophyRoadScreens::Build(World& world, GameObject& content) {
    TrophyRoadScreens screens;
    auto header = UiLayout::Build(world, content, kHeaderRows, ScreenTheme());
    auto& headerObject = header.At("TrophyHeader");
    headerObject.SetActive(false);
    auto* view = headerObject.AddComponent<TrophyHeaderView>();
    view->pointsText = header.Get<ui::Label>("TrophyPoints");
    view->openButton = header.Get<ui::Button>("TrophyOpenRoad");
    // The same row as openButton, taken as an image this time: the view tints it when a reward is
    // waiting, while the button handles the press.
    view->OpenButon = header.Get<ui::Image>("TrophyOpenRoad");
    view->badgeImage = header.Get<ui::Image>("TrophyBadge");
    view->badgeLevelText = header.Get<ui::Label>("TrophyBadgeLevel");
    view->badgeLevelObj = header.Find("TrophyBadgeLevel");
    view->nextRewardImage = header.Get<ui::Image>("TrophyNextReward");
    // An empty group in the middle of the screen, used for its position alone: it is where the
    // flying trophies start.
    view->rectStartTrophyPos = header.At("TrophyFlyStart").GetComponent<ui::RectTransform>();
    // The animating slider is added to the object that already holds the plain ui::Slider and
    // drives that one, so both parts share one row.
    auto* slider = header.At("TrophySlider").AddComponent<SliderAnimVN>();
    slider->_Slider = header.Get<ui::Slider>("TrophySlider");
    view->sliderPointsAnim = slider;
    auto* alarm = header.At("TrophyAlarm").AddComponent<AlarmView>();
    alarm->_amount = header.Get<ui::Label>("TrophyAlarmCount");
    view->alarmView = alarm;
    // Flies trophy icons to the points label. The target and the text it updates are the same
    // label as the view's pointsText, so the view and this controller both write there.
    auto* fly = headerObject.AddComponent<progression::MoveTowardController>();
    fly->endPos = header.At("TrophyPoints").GetComponent<ui::RectTransform>();
    fly->_textValue = header.Get<ui::Label>("TrophyPoints");
    fly->itemSprite = platform::assets::SpriteLoader().Load("Icons/trophy");
    view->moveTowardsTrophy = fly;
    screens.header = view;

    auto charge = UiLayout::Build(world, content, kChargeRows, ScreenTheme());
    auto& chargeObject = charge.At("TrophyCharge");
    chargeObject.SetActive(false);
    auto* button = chargeObject.AddComponent<TrophyChargeButton>();
    button->RewardButton = charge.Get<ui::Button>("TrophyChargeReward");
    button->TrophyChargesText = charge.Get<ui::Label>("TrophyChargeCount");
    button->ReceiveChargesText = charge.Get<ui::Label>("TrophyChargeOffer");
    button->canvasGroup = chargeObject.AddComponent<ui::CanvasGroup>();
    screens.charge = button;
    // Both balloons must exist before they can be linked, since each keeps a pointer to the other.
    // That is why BuildBalloon leaves them off and the links follow.
    screens.chargesBalloon = BuildBalloon<InfoTrophyChargePanel>(charge, "ChargeBalloon", "TrophyChargeInfo");
    screens.tokensBalloon = BuildBalloon<InfoTokensPanel>(charge, "TokensBalloon", "TokensInfo");
    screens.tokensBalloon->infoToken = T::kInfoToken;
    screens.tokensBalloon->infoTrophyChargePanel = screens.chargesBalloon;
    screens.chargesBalloon->infoTokensPanel = screens.tokensBalloon;

    // BuildRoad fills this in, so it has to run before BuildInfo; in the other order the info
    // panel would get null and the help button would open nothing.
    ui::Button* help = nullptr;
    screens.road = BuildRoad(world, content, *view, help);
    screens.info = BuildInfo(world, content, help);
    // The header and the road point at each other. The road received the header while it was
    // built, so this half of the link can be set only now, before the header wakes.
    view->roadView = screens.road;

    // Woken with their fields set.
    headerObject.SetActive(true);
    chargeObject.SetActive(true);
    charge.At("ChargeBalloon").SetActive(true);
    charge.At("TokensBalloon").SetActive(true);
    return screens;
}
