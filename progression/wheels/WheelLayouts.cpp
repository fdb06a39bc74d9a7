/*
 * Turns three layout tables into working screens: the daily wheel, the bonus wheel and the menu's
 * button. Each builder lays out its rows, switches the root object off, adds the components, wires
 * them to the rows by name, and switches the root on last, so that they wake with their references
 * in place. The two wheels share the tile and spinner helpers and take their slots from the
 * caller. The menu button needs the daily view it opens, so that view is built first.
 */
#include "progression/wheels/WheelLayouts.h"

#include <string>

#include "framework/popup/AlarmView.h"
#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/MenuFreeRewardButton.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/wheels/WheelTexts.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = WheelTexts;

namespace {

constexpr const char* kLanternsController = "Wheels/Lanterns";
constexpr const char* kSpinTitleController = "Wheels/SpinTitle";
constexpr const char* kHighlightController = "Wheels/Highlight";
constexpr const char* kMenuWheelController = "Wheels/MenuWheel";
// The pictures the menu button cycles through.
constexpr const char* kMenuPictures[] = {"Icons/coin", "Icons/bean", "Icons/chest", "Icons/gift",
                                         "Icons/star"};

// The builders look rows up by these names, so a renamed row must be renamed there and in its
// children's parent column; parents stand above their children. The free and video captions share
// one place, as do the two spin buttons, so showing both of a pair would lay one over the other.
const UiRow kDailyLayout[] = {
    {"DailyWheel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DailyShade", K::Image, "DailyWheel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"DailyPanel", K::Image, "DailyWheel", A::Center, 0, 0, 980, 1500, "panel"},
    {"DailyTitle", K::Label, "DailyPanel", A::Top, 0, 40, 900, 110, "title", T::kDailyTitle},
    {"DailyChoice", K::Group, "DailyPanel", A::Stretch, 0, 0, 0, 0, "group"},
    {"DailyFreeLabel", K::Label, "DailyChoice", A::Center, 0, -260, 800, 90, "text", T::kFreeSpinLabel},
    {"DailyVideoLabel", K::Label, "DailyChoice", A::Center, 0, -260, 800, 90, "text", T::kVideoSpinLabel},
    {"DailyAmount", K::Label, "DailyChoice", A::Center, 0, -150, 600, 120, "title"},
    {"DailyFreeSpin", K::Button, "DailyChoice", A::Center, 0, 60, 600, 150, "button", T::kFreeSpin},
    {"DailyVideoSpin", K::Button, "DailyChoice", A::Center, 0, 60, 600, 150, "button.blue", T::kVideoSpin},
    {"DailyTimer", K::Label, "DailyChoice", A::Center, 0, 240, 800, 80, "text.small"},
    {"DailyClose", K::Button, "DailyChoice", A::Bottom, 0, 60, 420, 130, "button.red", T::kClose},
    {"DailyWheelBack", K::Image, "DailyPanel", A::Stretch, 20, 170, 0, 0, "screen.back"},
    {"DailyWheelObj", K::Group, "DailyPanel", A::Center, 0, 60, 900, 900, "group"},
    {"DailyLanterns", K::Image, "DailyWheelObj", A::Center, 0, 0, 880, 880, "spinner"},
    {"DailyDisc", K::Image, "DailyWheelObj", A::Center, 0, 0, 820, 820, "panel.light"},
    {"DailyPointer", K::Image, "DailyWheelObj", A::Top, 0, -40, 60, 90, "button.red"},
};

// The two result buttons are 380 wide at -260 and 260, so they cover -450 to -70 and 70 to 450,
// and the 120-wide "or" fits the gap of 140 between them. The spin button covers -240 to 240 and
// would overlap all three, so it has to be hidden when they show.
const UiRow kBonusLayout[] = {
    {"BonusWheel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"BonusShade", K::Image, "BonusWheel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"BonusPanel", K::Image, "BonusWheel", A::Center, 0, 0, 980, 1560, "panel"},
    {"BonusTitle", K::Label, "BonusPanel", A::Top, 0, 40, 900, 110, "title", T::kBonusTitle},
    {"BonusPending", K::Label, "BonusPanel", A::Top, 0, 150, 600, 100, "title"},
    {"BonusWheelObj", K::Group, "BonusPanel", A::Center, 0, -40, 860, 860, "group"},
    {"BonusLanterns", K::Image, "BonusWheelObj", A::Center, 0, 0, 840, 840, "spinner"},
    {"BonusDisc", K::Image, "BonusWheelObj", A::Center, 0, 0, 780, 780, "panel.light"},
    {"BonusPointer", K::Image, "BonusWheelObj", A::Top, 0, -40, 60, 90, "button.red"},
    {"BonusSpin", K::Button, "BonusPanel", A::Bottom, 0, 120, 480, 150, "button", T::kSpin},
    {"BonusCollect", K::Button, "BonusPanel", A::Bottom, -260, 60, 380, 200, "button"},
    {"BonusWheelAmount", K::Label, "BonusCollect", A::Top, 0, 10, 360, 100, "title.dark"},
    {"BonusCollectText", K::Label, "BonusCollect", A::Bottom, 0, 10, 360, 80, "text.dark", T::kCollect},
    {"BonusOr", K::Label, "BonusPanel", A::Bottom, 0, 120, 120, 80, "text", T::kOr},
    {"BonusReward", K::Button, "BonusPanel", A::Bottom, 260, 60, 380, 200, "button.blue"},
    {"BonusRewardAmount", K::Label, "BonusReward", A::Top, 0, 10, 360, 100, "title.dark"},
    {"BonusRewardText", K::Label, "BonusReward", A::Bottom, 0, 10, 360, 80, "text.dark", T::kDoubleByVideo},
};

// The badge starts at 180 and is 54 wide, ending at 234 on a button 220 wide, so it juts out 14 to
// the right, as it does at the top.
const UiRow kMenuButtonLayout[] = {
    {"MenuWheelButton", K::Button, "", A::Top, 400, 60, 220, 170, "button.blue"},
    {"MenuWheelPicture", K::Image, "MenuWheelButton", A::Top, 0, 12, 96, 96, "icon"},
    {"MenuWheelText", K::Label, "MenuWheelButton", A::Bottom, 0, 6, 210, 56, "text.dark", T::kMenuWheel},
    {"MenuWheelAlarm", K::Image, "MenuWheelButton", A::TopLeft, 180, -14, 54, 54, "button.red"},
    {"MenuWheelAlarmText", K::Label, "MenuWheelAlarm", A::Stretch, 0, 0, 0, 0, "text.small", "!"},
};

// Falls back to the enum's own name when there is no catalogue, so a wheel can be built without
// one. The text is fixed at build time.
std::string ItemName(Itens kind) {
    if (auto* catalogue = DefinitionsController::Instance()) return catalogue->itens.GetValue(kind).Name;
    return std::string(engine::EnumName(kind));
}

// One slot on the wheel: a tile with its name and amount, placed by the spinner.
ui::RectTransform* SlotTile(engine::World& world, engine::GameObject& wheel, int k, const std::string& name,
                            const std::string& amount) {
    const auto& theme = ScreenTheme();
    auto* object = world.CreateGameObject("Slot" + std::to_string(k), &wheel);
    auto* rect = object->AddComponent<ui::RectTransform>();
    rect->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {190, 130});
    // Colours alternate by index. With an even count neighbours differ all the way round; with
    // seven slots, 0 and 6 would meet in the same colour.
    UiLayout::AddImage(*object, UiLayout::StyleOf(theme, k % 2 ? "button.blue" : "button"));
    Varnel::Games::UiParts::Animated(*object, kHighlightController);
    auto* nameObject = world.CreateGameObject("Name", object);
    // The name fills the tile's upper half and the amount the lower: the anchors span the half and
    // the empty size adds nothing, which gives 190 by 65 each.
    nameObject->AddComponent<ui::RectTransform>()->Configure({0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {}, {});
    UiLayout::AddLabel(*nameObject, UiLayout::StyleOf(theme, "text.dark"), name)->setFontSize(28);
    auto* amountObject = world.CreateGameObject("Amount", object);
    amountObject->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {}, {});
    UiLayout::AddLabel(*amountObject, UiLayout::StyleOf(theme, "title.dark"), amount)->setFontSize(40);
    return rect;
}

void SetupSpinner(WheelSpinner& spinner, engine::GameObject& lanterns) {
    spinner.lanterns = Varnel::Games::UiParts::Animated(lanterns, kLanternsController);
    // Shared by both wheels although their discs differ: the smaller is 780 wide, so 280 leaves
    // 110 to its rim, against 95 for half a tile's width.
    spinner.radius = 280;
}

}  // namespace

namespace WheelLayouts {

// The spans look into constant tables that live as long as the program, so callers may keep them.
std::span<const UiRow> DailyRows() {
    return kDailyLayout;
}
std::span<const UiRow> BonusRows() {
    return kBonusLayout;
}
std::span<const UiRow> MenuButtonRows() {
    return kMenuButtonLayout;
}

DailyFortuneWheelView& BuildDailyWheel(engine::World& world, engine::GameObject& parent,
                                       const WheelSlots& slots) {
    auto layout = UiLayout::Build(world, parent, kDailyLayout, ScreenTheme());
    auto* object = layout.Find("DailyWheel");
    // Built inactive, so the panel wakes with its fields set.
    object->SetActive(false);
    auto* wheelObj = layout.Find("DailyWheelObj");
    auto* spinner = wheelObj->AddComponent<FortuneWheelReward>();
    SetupSpinner(*spinner, layout.At("DailyLanterns"));
    spinner->spinTitle = Varnel::Games::UiParts::Animated(layout.At("DailyTitle"), kSpinTitleController);
    // Tiles go in by slot order, so items[k] shows what the view's slots[k] holds. Both lists must
    // keep the same order and length, or the wheel would stop on one prize and the view read
    // another.
    for (int k = 0; k < static_cast<int>(slots.daily.size()); ++k) {
        const auto& s = slots.daily[static_cast<std::size_t>(k)];
        spinner->items.push_back(
            SlotTile(world, *wheelObj, k, ItemName(s.enumItem), std::to_string(s.amount)));
    }
    auto* view = object->AddComponent<DailyFortuneWheelView>();
    // The hidden canvas group is what keeps the panel shut: the root object itself is switched on
    // at the end and stays active.
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("DailyClose")};
    view->_FreeSpinButton = layout.Get<ui::Button>("DailyFreeSpin");
    view->_RewardSpinButton = layout.Get<ui::Button>("DailyVideoSpin");
    // The spin buttons, the close button, the captions and the timer sit under this group, so
    // switching it off takes them away together.
    view->insidePanel = layout.Find("DailyChoice");
    view->wheelObj = wheelObj;
    view->wheelBackground = layout.Find("DailyWheelBack");
    // Despite the field names these two are the captions of the free and the video spin; the label
    // for the number is _AmountText.
    view->_TextAmountObj = layout.Find("DailyFreeLabel");
    view->_RewardAmountObj = layout.Find("DailyVideoLabel");
    view->_AmountText = layout.Get<ui::Label>("DailyAmount");
    view->_TimerText = layout.Get<ui::Label>("DailyTimer");
    view->fortuneWheelReward = spinner;
    view->slots = slots.daily;
    // The wheel and its backdrop are put off before the root goes on, so the panel starts with the
    // choice alone.
    wheelObj->SetActive(false);
    layout.At("DailyWheelBack").SetActive(false);
    object->SetActive(true);
    return *view;
}

FortuneWheelView& BuildBonusWheel(engine::World& world, engine::GameObject& parent, const WheelSlots& slots) {
    auto layout = UiLayout::Build(world, parent, kBonusLayout, ScreenTheme());
    auto* object = layout.Find("BonusWheel");
    // Off while it is wired, for the same reason as the daily wheel. Here the wheel object itself
    // is left on, so it is in view as soon as the panel opens.
    object->SetActive(false);
    auto* wheelObj = layout.Find("BonusWheelObj");
    auto* spinner = wheelObj->AddComponent<FortuneWheel>();
    SetupSpinner(*spinner, layout.At("BonusLanterns"));
    // The name half of each tile holds just a plus sign, so a slot of 3 reads "+" above "3"; the
    // slot's own name is not shown.
    for (int k = 0; k < static_cast<int>(slots.bonus.size()); ++k)
        spinner->items.push_back(SlotTile(world, *wheelObj, k, "+",
                                          std::to_string(slots.bonus[static_cast<std::size_t>(k)].amount)));
    auto* view = object->AddComponent<FortuneWheelView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_RewardButton = layout.Get<ui::Button>("BonusReward");
    view->_CollectButton = layout.Get<ui::Button>("BonusCollect");
    view->_textRewardAmount = layout.Get<ui::Label>("BonusRewardAmount");
    view->_textWheelAmount = layout.Get<ui::Label>("BonusWheelAmount");
    view->_TextTrophyAmount = layout.Get<ui::Label>("BonusPending");
    view->_OrText = layout.Find("BonusOr");
    view->ButtonClickWheel = layout.Get<ui::Button>("BonusSpin");
    view->fortuneWheel = spinner;
    // The same list that made the tiles, so a slot index means the same to the spinner and the
    // view.
    view->slots = slots.bonus;
    object->SetActive(true);
    return *view;
}

MenuFreeRewardButton& BuildMenuButton(engine::World& world, engine::GameObject& parent,
                                      DailyFortuneWheelView& daily) {
    auto layout = UiLayout::Build(world, parent, kMenuButtonLayout, ScreenTheme());
    auto* object = layout.Find("MenuWheelButton");
    // The button's Start looks at _OpenButton once and adds its click listener there; were the
    // reference still empty at that moment, taps would do nothing.
    object->SetActive(false);
    auto* button = object->AddComponent<MenuFreeRewardButton>();
    button->_OpenButton = layout.Get<ui::Button>("MenuWheelButton");
    button->dailyFortuneWheelView = &daily;
    auto& picture = layout.At("MenuWheelPicture");
    button->itemImage = {picture.GetComponent<ui::Image>()};
    button->animChangeItem = Varnel::Games::UiParts::Animated(picture, kMenuWheelController);
    assets::SpriteLoader sprites;
    // A picture that fails to load is skipped, so the list may be shorter than the table or even
    // empty, in which case UpdateImage leaves the image as it is. The button shares ownership of
    // the sprites, so they outlast the local loader.
    for (const char* path : kMenuPictures)
        if (auto sprite = sprites.Load(path)) button->rewards.push_back(sprite);
    auto* alarm = layout.At("MenuWheelAlarm").AddComponent<AlarmView>();
    alarm->_amount = layout.Get<ui::Label>("MenuWheelAlarmText");
    button->_alarmView = alarm;
    object->SetActive(true);
    return *button;
}

}  // namespace WheelLayouts
