/*
 * Builds the season's menu button and notice, the pass screen with its recycled list, and three
 * popups, all laid out from row tables. Build makes the button first; BuildPass then reads it from
 * the same SeasonScreens, links the panels to it and to one another, and stores them there.
 * Objects that carry the views stay inactive while their fields are filled and are switched on
 * last, so they wake fully wired. List cells are made later, through a factory handed to the list.
 * RaisePanels puts the finished panels in front of their siblings.
 */
#include "progression/season/SeasonScreens.h"

#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "framework/widgets/SliderVN.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "platform/ui/Slider.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/season/SeasonPanels.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonPassView.h"
#include "progression/season/SeasonTexts.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = SeasonTexts;
namespace ui = platform::ui;

namespace {

// Top left of the menu, across from the wheel button; the notice over the middle.
const UiRow kButtonRows[] = {
    {"SeasonButton", K::Button, "", A::Top, -370, 60, 300, 160, "button.blue"},
    {"SeasonTitle", K::Label, "SeasonButton", A::Top, 0, 2, 290, 40, "text.small", T::kTitle},
    {"SeasonLevelBadge", K::Image, "SeasonButton", A::TopLeft, 8, 46, 70, 70, "panel"},
    {"SeasonLevel", K::Label, "SeasonLevelBadge", A::Stretch, 0, 0, 0, 0, "title"},
    {"SeasonSlider", K::Slider, "SeasonButton", A::TopLeft, 86, 64, 204, 34, "bar.fill"},
    {"SeasonTokens", K::Label, "SeasonSlider", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SeasonTimer", K::Label, "SeasonButton", A::Bottom, 0, 4, 290, 40, "text.small"},
    {"SeasonAlarm", K::Image, "SeasonButton", A::TopLeft, 254, -14, 56, 56, "button.red"},
    {"SeasonAlarmCount", K::Label, "SeasonAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SeasonFlyStart", K::Group, "", A::Center, 0, 0, 10, 10, "group"},
    {"NewSeasonPanel", K::Image, "", A::Center, 0, 0, 760, 520, "panel"},
    {"NewSeasonTitle", K::Label, "NewSeasonPanel", A::Top, 0, 40, 700, 110, "title", T::kNewSeasonTitle},
    {"NewSeasonNumber", K::Label, "NewSeasonPanel", A::Top, 0, 170, 700, 110, "title"},
    {"NewSeasonClose", K::Button, "NewSeasonPanel", A::Bottom, 0, 50, 380, 120, "button", "OK"},
};

// The pass screen over the whole menu: the level and tokens on top, the two lanes' titles, the list.
const UiRow kPassRows[] = {
    {"SeasonPass", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"SeasonPassBack", K::Image, "SeasonPass", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"SeasonPassTitle", K::Label, "SeasonPass", A::Top, 0, 20, 1000, 80, "title", T::kTitle},
    {"SeasonPassTier", K::Label, "SeasonPass", A::TopLeft, 40, 110, 560, 60, "text"},
    {"SeasonPassName", K::Label, "SeasonPass", A::TopLeft, 40, 170, 560, 10, "text.small"},
    {"SeasonPassTimer", K::Label, "SeasonPass", A::TopLeft, 40, 170, 560, 50, "text.small"},
    {"SeasonPassBuy", K::Button, "SeasonPass", A::TopLeft, 680, 110, 360, 100, "button", T::kBuyPass},
    {"SeasonPassInfo", K::Button, "SeasonPass", A::TopLeft, 680, 110, 360, 100, "button.blue", T::kPassInfo},
    {"SeasonPassLevelBadge", K::Image, "SeasonPass", A::TopLeft, 40, 230, 110, 110, "panel"},
    {"SeasonPassLevel", K::Label, "SeasonPassLevelBadge", A::Stretch, 0, 0, 0, 0, "title"},
    {"SeasonPassBar", K::Image, "SeasonPass", A::TopLeft, 170, 262, 870, 46, "bar.back"},
    {"SeasonPassBarFill", K::Image, "SeasonPassBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"SeasonPassTokens", K::Label, "SeasonPassBar", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SeasonPassFreeLane", K::Label, "SeasonPass", A::TopLeft, 160, 360, 320, 60, "text", T::kFreeLane},
    {"SeasonPassPassLane", K::Label, "SeasonPass", A::TopLeft, 490, 360, 320, 60, "title", T::kPassLane},
    {"SeasonPassList", K::Image, "SeasonPass", A::Bottom, 0, 190, 1040, 1130, "panel"},
    {"SeasonPassClose", K::Button, "SeasonPass", A::Bottom, 0, 40, 500, 120, "button.red", T::kClose},
};

// One cell, 1000 x 230: the tier's badge, the free and pass slots, the current tier's tag with its
// skip button, the bar below; at cell 41 the last-level panel instead.
const UiRow kCellRows[] = {
    {"CellLevelBadge", K::Image, "", A::TopLeft, 10, 40, 120, 120, "panel"},
    {"CellLevel", K::Label, "CellLevelBadge", A::Stretch, 0, 0, 0, 0, "title.dark"},
    {"CellFree", K::Button, "", A::TopLeft, 140, 8, 320, 186, "panel"},
    {"CellPass", K::Button, "", A::TopLeft, 470, 8, 320, 186, "panel"},
    {"CellCurrent", K::Image, "", A::TopLeft, 800, 20, 190, 160, "panel.light"},
    {"CellCurrentPrice", K::Label, "CellCurrent", A::Top, 0, 6, 180, 60, "text.dark", T::kLevelPrice},
    {"CellBuyLevel", K::Button, "CellCurrent", A::Bottom, 0, 8, 176, 80, "button", T::kSkipLevel},
    {"CellBar", K::Image, "", A::TopLeft, 140, 204, 850, 18, "bar.back"},
    {"CellBarFill", K::Image, "CellBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"LastLevel", K::Image, "", A::TopLeft, 10, 8, 980, 214, "panel.light"},
    {"LastLevelBox", K::Image, "LastLevel", A::TopLeft, 20, 20, 174, 174, "button"},
    {"LastLevelTitle", K::Label, "LastLevel", A::TopLeft, 214, 10, 520, 70, "title.dark", T::kLastLevelTitle},
    {"LastLevelText", K::Label, "LastLevel", A::TopLeft, 214, 80, 520, 120, "text.dark", T::kLastLevelText},
    {"LastLevelGrab", K::Button, "LastLevel", A::TopLeft, 750, 57, 210, 100, "button", T::kGrab},
};

// Inside each slot button.
const UiRow kSlotRows[] = {
    {"SlotItem", K::Image, "", A::TopLeft, 15, 15, 130, 130, "icon"},
    {"SlotAux", K::Image, "SlotItem", A::TopLeft, 80, 80, 60, 60, "icon"},
    {"SlotName", K::Label, "", A::TopLeft, 150, 30, 165, 110, "text"},
    {"SlotDone", K::Label, "", A::TopLeft, 150, 30, 165, 110, "title", T::kCollected},
    {"SlotLock", K::Image, "", A::TopLeft, 262, 6, 52, 52, "button.red"},
};

// The popups share one shape: a full-size group as the first row, a shade over the whole area,
// then the panel holding the contents. The two buttons are 360 wide and centred at −200 and 200,
// so they cover −380 to −20 and 20 to 380 with a gap of 40 between them.
const UiRow kBuyLevelRows[] = {
    {"BuyLevel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"BuyLevelShade", K::Image, "BuyLevel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"BuyLevelPanel", K::Image, "BuyLevel", A::Center, 0, 0, 900, 640, "panel.light"},
    {"BuyLevelTitle", K::Label, "BuyLevelPanel", A::Top, 0, 40, 820, 90, "title.dark", T::kTitle},
    {"BuyLevelText", K::Label, "BuyLevelPanel", A::Center, 0, -40, 820, 240, "text.dark"},
    {"BuyLevelBuy", K::Button, "BuyLevelPanel", A::Bottom, -200, 50, 360, 120, "button", T::kLevelPrice},
    {"BuyLevelClose", K::Button, "BuyLevelPanel", A::Bottom, 200, 50, 360, 120, "button.red", T::kClose},
};

// Follows the level popup's shape with a taller panel. Its text is fixed in the row, whereas the
// level popup's text row is left blank and its label is handed to the view.
const UiRow kBuyPassRows[] = {
    {"BuyPass", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"BuyPassShade", K::Image, "BuyPass", A::Stretch, 0, 0, 0, 0, "shade"},
    {"BuyPassPanel", K::Image, "BuyPass", A::Center, 0, 0, 900, 700, "panel"},
    {"BuyPassTitle", K::Label, "BuyPassPanel", A::Top, 0, 40, 820, 90, "title", T::kComboTitle},
    {"BuyPassText", K::Label, "BuyPassPanel", A::Center, 0, -40, 820, 240, "text", T::kComboText},
    {"BuyPassCombo", K::Button, "BuyPassPanel", A::Bottom, -200, 50, 360, 120, "button", T::kComboPrice},
    {"BuyPassClose", K::Button, "BuyPassPanel", A::Bottom, 200, 50, 360, 120, "button.red", T::kClose},
};

// The four lines carry no text here; BuildPass hands their labels to the view. They are 80 high at
// steps of 90, from 160 to 430, so a further line would start at 520 and come close to the close
// button at the bottom.
const UiRow kPassInfoRows[] = {
    {"PassInfo", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"PassInfoShade", K::Image, "PassInfo", A::Stretch, 0, 0, 0, 0, "shade"},
    {"PassInfoPanel", K::Image, "PassInfo", A::Center, 0, 0, 900, 760, "panel.light"},
    {"PassInfoTitle", K::Label, "PassInfoPanel", A::Top, 0, 40, 820, 90, "title.dark", T::kSummaryTitle},
    {"PassInfoLine0", K::Label, "PassInfoPanel", A::TopLeft, 60, 160, 780, 80, "text.dark"},
    {"PassInfoLine1", K::Label, "PassInfoPanel", A::TopLeft, 60, 250, 780, 80, "text.dark"},
    {"PassInfoLine2", K::Label, "PassInfoPanel", A::TopLeft, 60, 340, 780, 80, "text.dark"},
    {"PassInfoLine3", K::Label, "PassInfoPanel", A::TopLeft, 60, 430, 780, 80, "text.dark"},
    {"PassInfoClose", K::Button, "PassInfoPanel", A::Bottom, 0, 50, 380, 120, "button.red", T::kClose},
};

// These must agree with kCellRows, which is laid out for 1000 x 230: its lowest parts end at 222
// and its widest at 990. With the spacing a row takes 238, so the 1130-high list shows a little
// under five cells.
constexpr float kCellWidth = 1000, kCellHeight = 230, kCellSpacing = 8;

// Drives a bar made of two plain images, by handing their rectangles to a SliderVN. The component
// goes on `object` rather than on the bar itself, so hiding the bar's object leaves the
// component's own object active. Both ids must exist in `layout`.
SliderVN* AddBar(GameObject& object, const UiLayout& layout, const char* bar, const char* fill) {
    auto* slider = object.AddComponent<SliderVN>();
    slider->_bgRectSlider = layout.At(bar).GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At(fill).GetComponent<ui::RectTransform>();
    return slider;
}

// Fills a slot button that the cell's rows have already made, so `object` must come from a Button
// row. The slot's own rows are built inside it, and the lane is stored in the component, which
// lets one builder serve both lanes.
SlotSeasonButton* MakeSlot(World& world, GameObject& object, SeasonSlot lane, SeasonPassView& view) {
    auto layout = UiLayout::Build(world, object, kSlotRows, ScreenTheme());
    auto* slot = object.AddComponent<SlotSeasonButton>();
    slot->seasonSlot = lane;
    slot->button = object.GetComponent<ui::Button>();
    slot->itemImage = layout.Get<ui::Image>("SlotItem");
    slot->ItemAuxImage = layout.Get<ui::Image>("SlotAux");
    slot->itemNameText = layout.Get<ui::Label>("SlotName");
    // SlotDone and SlotName have the same rectangle in kSlotRows, so showing both would print one
    // text over the other.
    slot->completedObj = layout.Find("SlotDone");
    slot->lockedObj = layout.Find("SlotLock");
    slot->passView = &view;
    return slot;
}

// Makes one list cell able to show either a tier or the last-level panel, because the list reuses
// its cells for different rows. Both sets of parts are always built, and the cell keeps pointers
// to each. The caller gets an active cell, parented to `parent`.
GameObject* MakeCell(World& world, GameObject& parent, SeasonPassView& view) {
    auto* object = world.CreateGameObject("SeasonCell", &parent);
    // Switched off before any component is added; otherwise the cell would wake with its pointers
    // still unset.
    object->SetActive(false);
    object->AddComponent<ui::RectTransform>()->setSizeDelta({kCellWidth, kCellHeight});
    auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
    auto* cell = object->AddComponent<SeasonCellLayout>();
    cell->SliderLevel = layout.Get<ui::Label>("CellLevel");
    cell->SliderLevelImg = layout.Get<ui::Image>("CellLevelBadge");
    cell->buyLevelButton = layout.Get<ui::Button>("CellBuyLevel");
    // The bar's object is kept apart from DisabledObjects, so it has to be shown or hidden on its
    // own.
    cell->bgSlider = layout.Find("CellBar");
    cell->slider = AddBar(*object, layout, "CellBar", "CellBarFill");
    cell->slotFree = MakeSlot(world, layout.At("CellFree"), SeasonSlot::Free, view);
    cell->slotPass = MakeSlot(world, layout.At("CellPass"), SeasonSlot::Pass, view);
    cell->panelCurrentTier = layout.Find("CellCurrent");
    // These are the tier's parts, which lie over the same area as the last-level panel. A new tier
    // widget added to kCellRows needs a place here too if it is to be switched together with them.
    cell->DisabledObjects = {layout.Find("CellLevelBadge"), layout.Find("CellFree"), layout.Find("CellPass"),
                             layout.Find("CellCurrent")};
    // Added while the cell is still inactive, so this panel also wakes only after its fields are
    // set below.
    auto* last = layout.At("LastLevel").AddComponent<LastLevelPanel>();
    last->grabBoxButton = layout.Get<ui::Button>("LastLevelGrab");
    last->cellImage = layout.Get<ui::Image>("LastLevelBox");
    last->passView = &view;
    cell->lastLevelPanel = last;
    cell->passView = &view;
    // Woken with its fields set, so its taps are wired.
    object->SetActive(true);
    return object;
}

// Builds a panel from its rows and puts the view component on the first row's object. `rows` must
// therefore be non-empty and start with the panel's root. `layout` is an output: the caller uses
// it to look up the other widgets. The panel is returned inactive, and BuildPass switches it on
// once the links are made.
template <class Panel>
Panel* MakePanel(World& world, GameObject& content, std::span<const UiRow> rows, UiLayout& layout) {
    layout = UiLayout::Build(world, content, rows, ScreenTheme());
    auto* object = layout.Find(rows.front().id);
    object->SetActive(false);
    auto* panel = object->AddComponent<Panel>();
    panel->_canvas = UiLayout::HiddenGroup(*object);
    return panel;
}

}  // namespace

// This and the other row getters return views of the constant tables above, with no copying, so
// the spans stay valid for the whole run.
std::span<const UiRow> SeasonScreens::PassRows() {
    return kPassRows;
}
std::span<const UiRow> SeasonScreens::CellRows() {
    return kCellRows;
}
std::span<const UiRow> SeasonScreens::SlotRows() {
    return kSlotRows;
}
std::span<const UiRow> SeasonScreens::BuyLevelRows() {
    return kBuyLevelRows;
}
std::span<const UiRow> SeasonScreens::BuyPassRows() {
    return kBuyPassRows;
}
std::span<const UiRow> SeasonScreens::PassInfoRows() {
    return kPassInfoRows;
}

// Call it with the SeasonScreens returned by Build. The button pointer is copied into the views
// here, so setting screens.button afterwards would not reach them. The pass view is made first
// because the popups point back to it and one of them borrows its buy button.
void SeasonScreens::BuildPass(World& world, GameObject& content, SeasonScreens& screens) {
    UiLayout pass, level, combo, info;
    auto* view = MakePanel<SeasonPassView>(world, content, kPassRows, pass);
    view->_CloseButtons = {pass.Get<ui::Button>("SeasonPassClose")};
    view->btnBuyPremium = pass.Get<ui::Button>("SeasonPassBuy");
    view->LevelPassText = pass.Get<ui::Label>("SeasonPassLevel");
    view->ExperiencePassText = pass.Get<ui::Label>("SeasonPassTokens");
    view->SeasonSlider = AddBar(pass.At("SeasonPass"), pass, "SeasonPassBar", "SeasonPassBarFill");
    view->SeasonPassNameText = pass.Get<ui::Label>("SeasonPassName");
    view->SeasonPassTierText = pass.Get<ui::Label>("SeasonPassTier");
    // The info button has the same rectangle as the buy button in kPassRows, 360 x 100 at (680,
    // 110), so the two are meant to take turns. The view gets this one as an object and the other
    // as a button.
    view->infoSeasonButtonObj = pass.Find("SeasonPassInfo");
    view->timerText = {pass.Get<ui::Label>("SeasonPassTimer")};
    view->seasonPassButton = screens.button;
    auto& listView = pass.At("SeasonPassList");
    // Clips the cells to the list's panel; without it, partly scrolled cells would be drawn over
    // the lane titles and the close button.
    listView.AddComponent<ui::RectMask2D>();
    auto* contentRect =
        world.CreateGameObject("SeasonPassContent", &listView)->AddComponent<ui::RectTransform>();
    // Spans the list's full width along its top edge with the pivot at the top, so the content
    // extends downwards as rows are added.
    contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* list = listView.AddComponent<ui::RecyclableScrollRect>();
    list->content = contentRect;
    list->horizontal = false;
    list->spacing = kCellSpacing;
    // The list keeps this factory and may call it long after BuildPass returns. The world is held
    // by reference and the view by pointer, so both must outlive the list; `view` is captured by
    // value because the local variable is gone by then.
    list->createCell = [&world, view](GameObject& parent) { return MakeCell(world, parent, *view); };
    view->scrollData = list;

    auto* buyLevel = MakePanel<BuySeasonLevelView>(world, content, kBuyLevelRows, level);
    buyLevel->_CloseButtons = {level.Get<ui::Button>("BuyLevelClose")};
    buyLevel->infoText = level.Get<ui::Label>("BuyLevelText");
    buyLevel->buyButton = level.Get<ui::Button>("BuyLevelBuy");
    buyLevel->passView = view;
    buyLevel->seasonPassButton = screens.button;
    // This popup gets no open button here, unlike the other two; the pass view reaches it through
    // this pointer.
    view->buyLevelPanel = buyLevel;

    auto* buyPass = MakePanel<BuySeasonPassView>(world, content, kBuyPassRows, combo);
    buyPass->_CloseButtons = {combo.Get<ui::Button>("BuyPassClose")};
    // The pass screen's buy button opens this popup, while the popup's own BuyComboPassButton is a
    // separate button.
    buyPass->_OpenButtons = {view->btnBuyPremium};
    buyPass->BuyComboPassButton = combo.Get<ui::Button>("BuyPassCombo");
    buyPass->btnBuyPremium = view->btnBuyPremium;
    buyPass->passView = view;
    buyPass->seasonPassButton = screens.button;

    auto* passInfo = MakePanel<TrucoPassInfoView>(world, content, kPassInfoRows, info);
    passInfo->_CloseButtons = {info.Get<ui::Button>("PassInfoClose")};
    // The button comes from the pass screen's layout and the close button above from the popup's
    // own; an id is found only in the layout built from its rows.
    passInfo->_OpenButtons = {pass.Get<ui::Button>("SeasonPassInfo")};
    passInfo->passView = view;
    // The labels go in from top to bottom, so the index in `texts` is the line's position on the
    // panel.
    for (const char* id : {"PassInfoLine0", "PassInfoLine1", "PassInfoLine2", "PassInfoLine3"})
        passInfo->texts.push_back(info.Get<ui::Label>(id));

    // The season button opens the screen; its countdown runs on the screen too.
    if (auto* button = screens.button) {
        // Without a season button this step is skipped: the panels are still built and stored, but
        // the pass screen has no open button.
        view->_OpenButtons = {button->gameObject().GetComponent<ui::Button>()};
        button->passView = view;
    }
    screens.pass = view;
    screens.buyLevel = buyLevel;
    screens.buyPass = buyPass;
    screens.passInfo = passInfo;
    // Woken with their fields set.
    for (BaseView* panel : std::initializer_list<BaseView*>{view, buyLevel, buyPass, passInfo})
        panel->gameObject().SetActive(true);
}

// Each call moves a panel behind none of its siblings, so the order of the list decides the
// result: the pass screen ends up lowest and the popups above it. Raising the pass screen last
// would cover them. Null panels are skipped.
void SeasonScreens::RaisePanels() const {
    for (BaseView* panel : std::initializer_list<BaseView*>{pass, buyLevel, buyPass, passInfo})
        if (panel) panel->gameObject().SetAsLastSibling();
}

std::span<const UiRow> SeasonScreens::ButtonRows() {
    return kButtonRows;
}

// Builds the menu part only and leaves the panels to BuildPass. The fly start and the new-season
// notice are rows without a parent, so they sit beside the button in `content` and are not
// switched on or off with it.
SeasonScreens SeasonScreens::Build(World& world, GameObject& content) {
    SeasonScreens screens;
    auto layout = UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto& object = layout.At("SeasonButton");
    // Kept off until the fields below are set; the slider, alarm and fly components sit on it or
    // under it and wake with it.
    object.SetActive(false);
    auto* view = object.AddComponent<SeasonPassButton>();
    view->LevelPassText = layout.Get<ui::Label>("SeasonLevel");
    view->ExperiencePassText = layout.Get<ui::Label>("SeasonTokens");
    view->timerText = layout.Get<ui::Label>("SeasonTimer");
    // The second entry is null on purpose of the layout having one image, so code that walks this
    // list must allow for null.
    view->buttonImages = {layout.Get<ui::Image>("SeasonButton"), nullptr};
    view->rectStartTokensPos = layout.At("SeasonFlyStart").GetComponent<ui::RectTransform>();
    // The slider only shows the tokens: a tap anywhere on the button opens the pass screen.
    layout.At("SeasonSlider").Visit([](GameObject& part) {
        // The token label lies inside the slider, so it must let taps through as well as the bar.
        // Parts without a graphic cannot catch a tap and are passed over.
        if (auto* graphic = part.GetComponent<ui::Graphic>()) graphic->raycastTarget = false;
    });
    auto* slider = layout.At("SeasonSlider").AddComponent<SliderAnimVN>();
    // SliderAnimVN works on the ui::Slider that the row already made on the same object, unlike
    // the two-image bars that AddBar sets up.
    slider->_Slider = layout.Get<ui::Slider>("SeasonSlider");
    view->sliderPointsAnim = slider;
    auto* alarm = layout.At("SeasonAlarm").AddComponent<AlarmView>();
    alarm->_amount = layout.Get<ui::Label>("SeasonAlarmCount");
    view->alarmView = alarm;
    auto* fly = object.AddComponent<progression::MoveTowardController>();
    // Tokens fly from SeasonFlyStart, at the middle of the content, to the slider on the button,
    // so the end point follows the slider if its row is moved.
    fly->endPos = layout.At("SeasonSlider").GetComponent<ui::RectTransform>();
    fly->itemSprite = platform::assets::SpriteLoader().Load("Icons/token");
    view->moveTowardsTokens = fly;
    auto& notice = layout.At("NewSeasonPanel");
    // The notice is outside the button's object, so switching the button off did not hide it and
    // it needs its own call.
    notice.SetActive(false);
    view->newSeasonPanel = &notice;
    view->newSeasonText = layout.Get<ui::Label>("NewSeasonNumber");
    GameObject* noticeObject = &notice;
    // The handler keeps a plain pointer to the notice. The close button is a child of that notice,
    // so the two belong to the same part of the tree.
    layout.Get<ui::Button>("NewSeasonClose")->onClick.Add([noticeObject] { noticeObject->SetActive(false); });
    screens.button = view;
    // The button wakes here, before BuildPass has set its passView, so nothing it does on waking
    // may count on the pass screen.
    object.SetActive(true);
    return screens;
}
