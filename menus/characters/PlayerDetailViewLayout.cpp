// The character detail screen's layout tables, its level cells and the build that puts them together.
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderVN.h"
#include "framework/widgets/UiParts.h"
#include "framework/widgets/UiSpriteGroup.h"
#include "menus/characters/PlayerDetailView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "table/voices/VoiceService.h"

using platform::engine::GameObject;
using platform::engine::World;
using Varnel::Games::VoiceService;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = CharacterTexts;
namespace ui = platform::ui;

namespace {

// Turns two tables into the live screen: one for its fixed parts, one for a single level of the
// road. Build lays out the first, looks the widgets up by row name to fill the view's fields, then
// sets up the road as a horizontal list whose cells come from MakeLevelCell. Since rows are found
// by name, renaming one means changing its lookups as well. In both tables a parent stands before
// its children, an order to keep when adding rows. Detail and each cell are switched off first and
// on again only once their references are set.
const UiRow kScreenRows[] = {
    {"Detail", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DetailBack", K::Image, "Detail", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"DetailTitle", K::Label, "Detail", A::Top, 0, 40, 900, 100, "title", T::kDetailTitle},
    {"DetailLeft", K::Image, "Detail", A::TopLeft, 40, 160, 1000, 770, "panel"},
    {"DetailPattern", K::Image, "DetailLeft", A::TopLeft, 600, 0, 400, 560, "icon"},
    {"DetailName", K::Label, "DetailLeft", A::TopLeft, 20, 20, 560, 70, "title"},
    {"DetailSubtitle", K::Label, "DetailLeft", A::TopLeft, 20, 95, 560, 50, "text"},
    {"DetailRarityImage", K::Image, "DetailLeft", A::TopLeft, 20, 155, 56, 56, "icon"},
    {"DetailRarity", K::Label, "DetailLeft", A::TopLeft, 90, 155, 490, 56, "text.small"},
    {"DetailDesc", K::Label, "DetailLeft", A::TopLeft, 20, 225, 560, 190, "text.small"},
    {"DetailToUnlock", K::Label, "DetailLeft", A::TopLeft, 20, 430, 560, 60, "text.small"},
    {"DetailFigure", K::Group, "DetailLeft", A::TopLeft, 680, 40, 240, 420, "group"},
    {"DetailLock", K::Image, "DetailLeft", A::TopLeft, 760, 220, 80, 80, "icon"},
    {"DetailPrevSkin", K::Button, "DetailLeft", A::TopLeft, 610, 470, 70, 80, "button.blue", "<"},
    {"DetailNextSkin", K::Button, "DetailLeft", A::TopLeft, 920, 470, 70, 80, "button.blue", ">"},
    {"DetailDots", K::Group, "DetailLeft", A::TopLeft, 690, 495, 220, 30, "group"},
    {"DetailBalloon", K::Image, "DetailLeft", A::TopLeft, 330, 500, 330, 100, "panel.light"},
    {"DetailBalloonText", K::Label, "DetailBalloon", A::Stretch, 0, 0, 0, 0, "text.dark"},
    {"DetailEquip", K::Button, "DetailLeft", A::TopLeft, 20, 630, 300, 110, "button", T::kToEquip},
    {"DetailGolden", K::Button, "DetailLeft", A::TopLeft, 340, 630, 300, 110, "button.blue", T::kGoldenOff},
    {"DetailVoices", K::Button, "DetailLeft", A::TopLeft, 660, 630, 320, 110, "button.blue", T::kVoices},
    {"DetailRoad", K::Group, "Detail", A::TopLeft, 40, 950, 1000, 350, "group"},
    // The figure and its balloon move here, at the same place, while a screen over this one (the voice
    // list) shows them in front of it.
    {"DetailFront", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DetailFrontLeft", K::Group, "DetailFront", A::TopLeft, 40, 160, 1000, 770, "group"},
    {"DetailReward", K::Image, "Detail", A::TopLeft, 40, 1320, 1000, 300, "panel"},
    {"DetailRewardImage", K::Image, "DetailReward", A::TopLeft, 30, 40, 200, 200, "icon"},
    {"DetailRewardInfo", K::Button, "DetailReward", A::TopLeft, 240, 30, 70, 70, "button.blue", T::kInfo},
    {"DetailBuy", K::Button, "DetailReward", A::TopLeft, 330, 90, 360, 120, "button"},
    {"DetailCurrency", K::Image, "DetailBuy", A::TopLeft, 16, 30, 60, 60, "icon"},
    {"DetailPrice", K::Label, "DetailBuy", A::TopLeft, 80, 0, 270, 120, "text.dark"},
    {"DetailVideo", K::Button, "DetailReward", A::TopLeft, 710, 90, 260, 120, "button.blue", T::kVideo},
    {"DetailClose", K::Button, "Detail", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

// One level of the road, 180 x 340; the tap area lies over the whole cell.
const UiRow kCellRows[] = {
    {"LevelCellBack", K::Image, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"LevelCellBadge", K::Image, "LevelCellBack", A::TopLeft, 50, 10, 80, 80, "icon"},
    {"LevelCellLevel", K::Label, "LevelCellBack", A::TopLeft, 0, 90, 180, 60, "title"},
    {"LevelCellItem", K::Image, "LevelCellBack", A::TopLeft, 40, 150, 100, 100, "icon"},
    {"LevelCellCollected", K::Image, "LevelCellBack", A::TopLeft, 110, 140, 50, 50, "bar.fill"},
    {"LevelCellName", K::Label, "LevelCellBack", A::TopLeft, 0, 250, 180, 40, "text.small"},
    {"LevelCellBar", K::Image, "LevelCellBack", A::TopLeft, 10, 295, 160, 34, "bar.back"},
    {"LevelCellFill", K::Image, "LevelCellBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"LevelCellPoints", K::Label, "LevelCellBack", A::TopLeft, 0, 295, 180, 34, "text.small"},
    {"LevelCellButton", K::Button, "", A::Stretch, 0, 0, 0, 0, "group"},
};

constexpr float kDotSize = 24, kDotStep = 36;
// Build makes this many dots. Another count also needs another start offset there, as 90 is half
// the distance between the first and last of six dots: 5 * 36 / 2.
constexpr int kMaxDots = 6;
const char* const kLockPicture = "Icons/lock";

}  // namespace

// The span looks straight into the static table, so it stays valid for the whole run and copies
// nothing.
std::span<const UiRow> PlayerDetailView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> PlayerDetailView::CellRows() {
    return kCellRows;
}

// ---- building

namespace {

// Builds one road cell under the parent the list hands in. The rows give the widgets, the cell
// component gets references to them, and the view is passed along so that the cell can reach the
// screen it belongs to.
GameObject* MakeLevelCell(World& world, GameObject& parent, PlayerDetailView& view) {
    auto* object = world.CreateGameObject("PlayerCellLayout", &parent);
    object->SetActive(false);
    // Anchors and pivot all name the top left corner, so the cell keeps its 180 x 340 size
    // whatever its parent measures. The table's coordinates, such as the bar at 10 with width 160,
    // count on that width.
    object->AddComponent<ui::RectTransform>()->Configure(
        {0, 1}, {0, 1}, {0, 1}, {}, {PlayerDetailView::kCellWidth, PlayerDetailView::kCellHeight});
    auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
    auto* cell = object->AddComponent<PlayerCellLayout>();
    cell->_ClickButton = layout.Get<ui::Button>("LevelCellButton");
    cell->_ButtonImage = layout.Get<ui::Image>("LevelCellBack");
    cell->_PlayerPointsText = layout.Get<ui::Label>("LevelCellPoints");
    cell->_ItemNameText = layout.Get<ui::Label>("LevelCellName");
    cell->_BadgeLevelText = layout.Get<ui::Label>("LevelCellLevel");
    cell->_BadgeImage = layout.Get<ui::Image>("LevelCellBadge");
    cell->_ItemImage = layout.Get<ui::Image>("LevelCellItem");
    cell->_ColectedObj = layout.Find("LevelCellCollected");
    // The bar's background doubles as the slider's track, and the fill is its stretched child, so
    // both rectangles start out equal.
    auto* slider = layout.At("LevelCellBar").AddComponent<SliderVN>();
    slider->_bgRectSlider = layout.At("LevelCellBar").GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At("LevelCellFill").GetComponent<ui::RectTransform>();
    cell->sliderTrophies = slider;
    // The points label lies over the bar but is its sibling, not its child, so it has to be listed
    // separately to go along with it.
    cell->_itemsToRemove = {layout.Find("LevelCellBar"), layout.Find("LevelCellPoints")};
    cell->playerDetailView = &view;
    object->SetActive(true);
    return object;
}

}  // namespace

// Creates the whole screen under content and returns its view with the widget references filled
// in. No character is chosen here; that comes in through Open, so texts and pictures that depend
// on one are left alone.
PlayerDetailView* PlayerDetailView::Build(World& world, GameObject& content) {
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Detail");
    // Switched off before the view is added, because its fields are still empty at that point; the
    // matching SetActive(true) is the last step before the return.
    object->SetActive(false);
    auto* view = object->AddComponent<PlayerDetailView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("DetailClose")};
    view->_nameText = layout.Get<ui::Label>("DetailName");
    view->_subtitleText = layout.Get<ui::Label>("DetailSubtitle");
    view->_descText = layout.Get<ui::Label>("DetailDesc");
    view->_rarityText = layout.Get<ui::Label>("DetailRarity");
    view->_toUnlockText = layout.Get<ui::Label>("DetailToUnlock");
    // A button's caption has no row of its own: it is the button's child named "Text". The result
    // is used at once, so the equip and golden rows must keep a caption. The buy button differs,
    // with its price label as a separate row.
    view->_equipText = layout.At("DetailEquip").FindChild("Text")->GetComponent<ui::Label>();
    view->_goldenText = layout.At("DetailGolden").FindChild("Text")->GetComponent<ui::Label>();
    view->_priceText = layout.Get<ui::Label>("DetailPrice");
    view->_balloonText = layout.Get<ui::Label>("DetailBalloonText");
    view->_rarityImage = layout.Get<ui::Image>("DetailRarityImage");
    view->_backgroundImage = layout.Get<ui::Image>("DetailPattern");
    view->_rewardImage = layout.Get<ui::Image>("DetailRewardImage");
    view->_currencyIcon = layout.Get<ui::Image>("DetailCurrency");
    view->_lockObj = layout.Find("DetailLock");
    // The lock picture is the same for every character, so it is set once here. It goes through
    // the view's own sprite loader.
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("DetailLock"), kLockPicture, "", &view->sprites());
    view->_dotGroup = layout.Find("DetailDots");
    for (int i = 0; i < kMaxDots; ++i) {
        // Centres the row of dots: the offsets run -90, -54, -18, 18, 54, 90, even on both sides
        // of zero. The height works out as 24 / 2 + 3 = 15, half of the 30 that the DetailDots row
        // is tall.
        auto* dot = Varnel::Games::UiParts::FromTop(layout.At("DetailDots"), "DetailDot", i * kDotStep - 90,
                                                    kDotSize / 2 + 3, kDotSize, kDotSize);
        auto* image = dot->AddComponent<ui::Image>();
        view->_dots.emplace_back(image);
    }
    view->_balloon = layout.Find("DetailBalloon");
    view->_previousSkin = layout.Get<ui::Button>("DetailPrevSkin");
    view->_nextSkin = layout.Get<ui::Button>("DetailNextSkin");
    view->_goldenButton = layout.Get<ui::Button>("DetailGolden");
    view->_infoButton = layout.Get<ui::Button>("DetailRewardInfo");
    view->_btnSelect = layout.Get<ui::Button>("DetailEquip");
    view->_btnBuy = layout.Get<ui::Button>("DetailBuy");
    view->_RewardVideoButton = layout.Get<ui::Button>("DetailVideo");
    view->_voicesButton = layout.Get<ui::Button>("DetailVoices");
    auto& holder = layout.At("DetailFigure");
    holder.AddComponent<UiSpriteGroup>();
    view->rectPlayerDetail = &holder;
    // DetailLeft and DetailFrontLeft have the same rectangle in the table (40, 160, 1000 x 770),
    // each inside a stretched parent. That is what lets a part change between them with its local
    // position unchanged, so move or resize both rows together.
    view->leftPanel_ = layout.Find("DetailLeft");
    view->frontLayer_ = layout.Find("DetailFront");
    view->frontLeft_ = layout.Find("DetailFrontLeft");
    // The balloon takes no taps: in front of the voice list it would hold the rows under it.
    layout.Get<ui::Image>("DetailBalloon")->raycastTarget = false;
    // Notes each part's place among its siblings while it still sits in the left panel, since that
    // place is lost once it moves to the front. The figure's row comes before those of the lock
    // and the skin arrows, and putting it back at the end would change that order.
    for (const char* part : {"DetailFigure", "DetailBalloon"})
        view->raisedParts_.emplace_back(layout.Find(part), layout.At(part).siblingIndex());
    view->voices = object->AddComponent<VoiceService>();

    auto& listView = layout.At("DetailRoad");
    // The road is 1000 wide and a cell takes 180 + 12 = 192, so five cells fit whole and the
    // sixth, starting at 960, shows only its first 40. The mask cuts off the rest.
    listView.AddComponent<ui::RectMask2D>();
    auto* contentRect =
        world.CreateGameObject("DetailRoadContent", &listView)->AddComponent<ui::RectTransform>();
    // Pinned to the left edge over the road's full height, with the pivot on that edge, so added
    // width extends to the right and the first level stays at the start.
    contentRect->Configure({0, 0}, {0, 1}, {0, 0.5f}, {}, {});
    auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
    list->content = contentRect;
    list->direction = ui::RecyclableScrollRect::Direction::Horizontal;
    list->spacing = kCellSpacing;
    // The list keeps this function after Build has returned. The view pointer is a local and must
    // be captured by value; the world is captured by reference and has to outlive the list.
    list->createCell = [&world, view](GameObject& parent) { return MakeLevelCell(world, parent, *view); };
    auto* data = listView.AddComponent<RecyclableScrollData>();
    data->_recyclableScrollRect = list;
    // The view keeps this handle to refresh the road later: Purchase calls Reload on it after a
    // claim.
    view->_scrollData = data;
    object->SetActive(true);
    return view;
}
