/*
 * Builds the reward panel's object tree from two static row tables and wires the results into the
 * view and its box components. Build makes the objects from kRows, then looks them up by id to
 * fill the fields of RewardsView, the four boxes and the animation observers. The ids are plain
 * strings that appear both in the tables and in the wiring, so a renamed row has to be renamed in
 * both places. The root stays inactive during the wiring and is switched on last. BuildCell
 * repeats the pattern for a single summary cell and is handed to the view as a callback, so cells
 * are made on demand.
 */
#include "progression/rewards/RewardsViewLayout.h"

#include "framework/widgets/PanelEffectsAnimated.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/rewards/BoxViews.h"
#include "progression/rewards/ItensRewardLayout.h"
#include "progression/rewards/LootBoxObserver.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/RewardsView.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = RewardTexts;
namespace ui = platform::ui;

namespace {

// Each row names its parent by id, and a parent's row stands above its children's. SmartBox,
// ItemBox, PlayerBox and CardBox have the same anchor, offset and size, so they overlap exactly
// and two of them active at once would cover each other. The last column of a button row is an
// action key, which Build uses to find the button.
const UiRow kRows[] = {
    {"RewardsPanel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    // Over the whole menu: no touch reaches what is below while the panel is open.
    {"RewardsShade", K::Image, "RewardsPanel", A::Stretch, 0, 0, 0, 0, "screen.back"},

    {"OpenBoxPanel", K::Group, "RewardsPanel", A::Stretch, 0, 0, 0, 0, "group"},
    {"BoxPicture", K::Image, "OpenBoxPanel", A::Center, 0, -80, 520, 520, "panel"},
    {"BoxHint", K::Label, "OpenBoxPanel", A::Center, 0, 300, 900, 100, "text", T::kTapToOpen},
    {"OpenBoxButton", K::Button, "OpenBoxPanel", A::Bottom, 0, 300, 520, 140, "button", T::kOpenBox,
     "OpenBox"},

    {"CollectPanel", K::Group, "RewardsPanel", A::Stretch, 0, 0, 0, 0, "group"},
    {"CollectCount", K::Label, "CollectPanel", A::Top, 0, 200, 400, 90, "title"},
    {"SmartBox", K::Image, "CollectPanel", A::Center, 0, -40, 900, 1000, "panel"},
    {"SmartPicture", K::Image, "SmartBox", A::Top, 0, 70, 320, 320, "icon"},
    {"SmartName", K::Label, "SmartBox", A::Top, 0, 410, 820, 90, "title"},
    {"SmartClass", K::Image, "SmartBox", A::Top, -300, 540, 120, 120, "icon"},
    {"SmartLevel", K::Label, "SmartBox", A::Top, -300, 540, 120, 120, "title"},
    {"SmartWon", K::Label, "SmartBox", A::Top, 120, 540, 500, 120, "title"},
    {"SmartBar", K::Slider, "SmartBox", A::Top, 0, 720, 760, 90, "bar.fill"},
    {"SmartBarText", K::Label, "SmartBar", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SmartUpgrade", K::Label, "SmartBox", A::Top, 0, 850, 820, 90, "text", T::kLevelUp},

    {"ItemBox", K::Image, "CollectPanel", A::Center, 0, -40, 900, 1000, "panel"},
    {"ItemBack", K::Image, "ItemBox", A::Stretch, 40, 40, 0, 0, "panel"},
    {"ItemPicture", K::Image, "ItemBox", A::Top, 0, 120, 400, 400, "icon"},
    {"ItemName", K::Label, "ItemBox", A::Top, 0, 580, 820, 100, "title"},
    {"ItemAmount", K::Label, "ItemBox", A::Top, 0, 720, 820, 130, "title"},

    {"PlayerBox", K::Image, "CollectPanel", A::Center, 0, -40, 900, 1000, "panel"},
    {"PlayerBack", K::Image, "PlayerBox", A::Stretch, 40, 40, 0, 0, "panel"},
    {"PlayerEffectStart", K::Image, "PlayerBox", A::Top, 0, 60, 560, 560, "shade"},
    {"PlayerEffectEnd", K::Image, "PlayerBox", A::Top, 0, 60, 560, 560, "bar.fill"},
    {"PlayerPicture", K::Image, "PlayerBox", A::Top, 0, 100, 420, 480, "icon"},
    {"PlayerNew", K::Label, "PlayerBox", A::Top, 0, 20, 820, 70, "text.small", T::kNewCharacter},
    {"PlayerName", K::Label, "PlayerBox", A::Top, 0, 620, 820, 100, "title"},
    {"PlayerRarity", K::Label, "PlayerBox", A::Top, 0, 720, 820, 70, "text"},
    {"PlayerDesc", K::Label, "PlayerBox", A::Top, 0, 800, 820, 160, "text.small"},

    {"CardBox", K::Image, "CollectPanel", A::Center, 0, -40, 900, 1000, "panel"},
    {"CardPicture", K::Image, "CardBox", A::Top, 0, 70, 320, 440, "icon"},
    {"CardName", K::Label, "CardBox", A::Top, 0, 540, 820, 90, "title"},
    {"CardIcon1", K::Image, "CardBox", A::Top, -300, 660, 100, 100, "icon"},
    {"CardEarn", K::Label, "CardBox", A::Top, 0, 660, 400, 100, "title"},
    {"CardIcon2", K::Image, "CardBox", A::Top, 300, 660, 100, 100, "icon"},
    {"CardBar", K::Slider, "CardBox", A::Top, 0, 790, 760, 90, "bar.fill"},
    {"CardBarText", K::Label, "CardBar", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"CardUpgrade", K::Label, "CardBox", A::Top, 0, 900, 820, 80, "text", T::kDeckComplete},

    {"NextButton", K::Button, "CollectPanel", A::Bottom, 0, 220, 520, 140, "button", T::kNext, "NextItem"},

    {"SummaryPanel", K::Group, "RewardsPanel", A::Stretch, 0, 0, 0, 0, "group"},
    {"SummaryTitle", K::Label, "SummaryPanel", A::Top, 0, 260, 960, 120, "title", T::kSummaryTitle},
    {"SummaryItems", K::Group, "SummaryPanel", A::Center, 0, -60, 960, 720, "group"},
    {"DoubleButton", K::Button, "SummaryPanel", A::Bottom, 0, 420, 620, 140, "button.blue", T::kDoubleCoins,
     "DoubleCoins"},
    {"CollectButton", K::Button, "SummaryPanel", A::Bottom, 0, 240, 520, 140, "button", T::kCollect,
     "CloseSummary"},
};

// The 280 by 330 of the Cell row is repeated as the grid's cellSize in Build, so a change of size
// belongs in both.
const UiRow kCellRows[] = {
    {"Cell", K::Image, "", A::Center, 0, 0, 280, 330, "panel.light"},
    {"CellPicture", K::Image, "Cell", A::Top, 0, 20, 200, 200, "icon"},
    {"CellAmount", K::Label, "Cell", A::Bottom, 0, 20, 260, 80, "title.dark"},
    {"CellSmart", K::Image, "Cell", A::TopLeft, 10, 10, 50, 50, "button.blue"},
};

// The animator of `object` on a controller of data/anim, with the panel's observer beside it.
platform::anim::Animator* Animate(GameObject& object, const char* controller) {
    // The controller is loaded by name on each call, so every animated object asks the loader for
    // its own.
    auto* anim = object.AddComponent<platform::anim::Animator>();
    anim->SetController(platform::assets::ControllerLoader().Load(controller));
    return anim;
}

// A separate step from Animate, because PlayerBox takes an animator without an observer. The
// observer keeps a plain pointer to the view, through which the messages of an animation on this
// object reach the panel's flow.
void Observe(GameObject& object, RewardsView& view) {
    object.AddComponent<LootBoxObserver>()->rewards = &view;
}

// Adds the animated bar to an object that a Slider row has already made, and points it at that
// slider.
SliderAnimVN* Bar(const UiLayout& layout, const char* id) {
    auto& object = layout.At(id);
    auto* bar = object.AddComponent<SliderAnimVN>();
    bar->_Slider = object.GetComponent<ui::Slider>();
    // The bar only displays progress, so the player must not be able to drag it.
    if (auto* slider = object.GetComponent<ui::Slider>()) slider->setInteractable(false);
    return bar;
}

}  // namespace


// Every call builds a fresh layout and looks the ids up in that one, so the repeated id "Cell"
// finds the cell just made and not an earlier one. The layout object is dropped on return, while
// the cell stays under `parent`.
ItensRewardLayout* RewardsViewLayout::BuildCell(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kCellRows, ScreenTheme());
    auto* cell = layout.At("Cell").AddComponent<ItensRewardLayout>();
    cell->_itemImage = layout.Get<ui::Image>("CellPicture");
    cell->_amountText = layout.Get<ui::Label>("CellAmount");
    cell->_objSmartPoint = layout.Find("CellSmart");
    return cell;
}

// Works in a fixed order: make all objects, switch the root off, add the components and fill their
// fields, switch the stages and boxes off, then switch the root on.
RewardsView& RewardsViewLayout::Build(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kRows, ScreenTheme());
    auto& root = layout.At("RewardsPanel");
    // Built inactive, so the panel wakes with its fields set.
    root.SetActive(false);
    auto* view = root.AddComponent<RewardsView>();
    // The root ends up active, so the panel being shut at first rests on this canvas group and not
    // on the object's active flag.
    view->_canvas = UiLayout::HiddenGroup(root);
    view->_PanelOpenBox = layout.Find("OpenBoxPanel");
    view->_PanelCollectItem = layout.Find("CollectPanel");
    view->_PanelOverrallItem = layout.Find("SummaryPanel");
    view->rectItens = layout.Find("SummaryItems");
    view->boxImage = layout.Get<ui::Image>("BoxPicture");
    view->txtCount = layout.Get<ui::Label>("CollectCount");
    // These keys come from the action column and differ from the object ids: the row
    // CollectButton, for one, is found as "CloseSummary".
    view->_ButtonOpenBox = layout.actions().at("OpenBox");
    view->_ButtonCollectItem = layout.actions().at("NextItem");
    view->_ButtonShowOverrall = layout.actions().at("CloseSummary");
    view->_ButtonDoubleCoins = layout.actions().at("DoubleCoins");
    // The world is captured by reference, so it has to outlive the view. The local `layout` is not
    // captured, since it is gone once Build returns.
    view->_itemLayout = [&world](GameObject& under) { return BuildCell(world, under); };

    // Three columns take 3 * 280 + 2 * 30 = 900 of the 960 width of SummaryItems, and two rows
    // take 2 * 330 + 30 = 690 of its 720 height, so six cells fit.
    auto* grid = layout.At("SummaryItems").AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {280, 330};
    grid->spacing = {30, 30};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = ui::TextAnchor::MiddleCenter;

    view->animShowBox = Animate(layout.At("BoxPicture"), kOpenBoxController);
    Observe(layout.At("BoxPicture"), *view);
    // This animator sits on the whole CollectPanel and not on a single box, so one next-item
    // animation serves all four boxes. The observer goes on the same object and passes on the
    // message that moves the count to the next entry.
    view->animShowColectedItem = Animate(layout.At("CollectPanel"), kNextItemController);
    Observe(layout.At("CollectPanel"), *view);

    // Each box component gets a pointer back to the view as well as its own widgets, and the view
    // gets the boxes in return further down.
    auto* smart = layout.At("SmartBox").AddComponent<CharacterBoxView>();
    smart->rewards = view;
    smart->_PlayerImage = layout.Get<ui::Image>("SmartPicture");
    smart->_PlayerName = layout.Get<ui::Label>("SmartName");
    smart->_PlayerClassImage = layout.Get<ui::Image>("SmartClass");
    smart->_PlayerRanking = layout.Get<ui::Label>("SmartLevel");
    smart->_ExperienceWon = layout.Get<ui::Label>("SmartWon");
    smart->_PlayerExperience = layout.Get<ui::Label>("SmartBarText");
    smart->slider = Bar(layout, "SmartBar");
    smart->_UpgradeObject = layout.Find("SmartUpgrade");

    auto* item = layout.At("ItemBox").AddComponent<ItensBoxView>();
    item->rewards = view;
    item->_backgroundImage = layout.Get<ui::Image>("ItemBack");
    item->_itemImg = layout.Get<ui::Image>("ItemPicture");
    item->_nameText = layout.Get<ui::Label>("ItemName");
    item->_amountText = layout.Get<ui::Label>("ItemAmount");

    auto& playerObject = layout.At("PlayerBox");
    auto* player = playerObject.AddComponent<PlayerBoxView>();
    player->rewards = view;
    player->_backgroundPattern = layout.Get<ui::Image>("PlayerBack");
    player->_playerImg = layout.Get<ui::Image>("PlayerPicture");
    player->_nameText = layout.Get<ui::Label>("PlayerName");
    player->_rarityText = layout.Get<ui::Label>("PlayerRarity");
    player->_descText = layout.Get<ui::Label>("PlayerDesc");
    // The order matters for the list being filled: the START panel lands at index 0 of
    // panelAnimEffect and the END panel at index 1.
    for (auto [id, effect] : {std::pair{"PlayerEffectStart", PanelEffect::START},
                              std::pair{"PlayerEffectEnd", PanelEffect::END}}) {
        auto* panel = layout.At(id).AddComponent<PanelEffectsAnimated>();
        panel->_StylePanel = effect;
        player->panelAnimEffect.emplace_back(panel);
    }
    player->_anim = Animate(playerObject, kPlayerBoxController);

    auto* card = layout.At("CardBox").AddComponent<CardBoxView>();
    card->rewards = view;
    card->_DeckImage = layout.Get<ui::Image>("CardPicture");
    card->_DeckName = layout.Get<ui::Label>("CardName");
    // The two icons stand left and right of the earned points, at -300 and 300 from the centre.
    card->_PuzzleIcon = {layout.Get<ui::Image>("CardIcon1"), layout.Get<ui::Image>("CardIcon2")};
    card->_PuzzlePointsEarn = layout.Get<ui::Label>("CardEarn");
    card->_PuzzlePointsText = layout.Get<ui::Label>("CardBarText");
    card->slider = Bar(layout, "CardBar");
    card->_UpgradeObject = layout.Find("CardUpgrade");

    // The only place where the view is given its boxes. A new box left out here would know the
    // view, but the view would have no entry for it.
    view->_panelsCollectItens = {smart, item, player, card};
    // The three stages and the four boxes start switched off, to be shown one at a time by the
    // flow. RewardsShade is not in the list and stays on with the root.
    for (auto* id :
         {"OpenBoxPanel", "CollectPanel", "SummaryPanel", "SmartBox", "ItemBox", "PlayerBox", "CardBox"})
        layout.At(id).SetActive(false);
    // Has to come after the loop above: with the root on first, all stages and boxes would be
    // active together for a moment as the panel wakes.
    root.SetActive(true);
    return *view;
}
