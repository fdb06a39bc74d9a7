/*
 * Builds the developer scene from tables of layout rows and hooks the resulting widgets up to
 * their view components. BuildMaster lays out the hub, then the twelve named panels, then the test
 * panel, and hands each panel to the hub's objPanels so that the hub can show and hide them. Rows
 * and code meet only through string ids, so an id changed in a table must change in the wiring
 * too. Panels are switched off before their components are added, which lets the fields be filled
 * before a component wakes. Layouts gives out the same tables without building anything.
 */
#include "menus/dev/MasterScreens.h"

#include <string>

#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "menus/dev/MasterRules.h"
#include "menus/dev/MasterTests.h"
#include "menus/dev/MasterTexts.h"
#include "menus/dev/MasterViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "table/score/LevelController.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::World;
namespace T = MasterTexts;

namespace {

// Under the shell's name: reload and the twelve panels, four to a row.
const UiRow kHubRows[] = {
    {"MasterHub", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"MasterReload", K::Button, "MasterHub", A::TopLeft, 25, 230, 250, 80, "button", T::kReload},
    {"MasterPlayers", K::Button, "MasterHub", A::TopLeft, 285, 230, 250, 80, "button.blue", T::kPlayers},
    {"MasterTrophy", K::Button, "MasterHub", A::TopLeft, 545, 230, 250, 80, "button.blue", T::kTrophy},
    {"MasterMission", K::Button, "MasterHub", A::TopLeft, 805, 230, 250, 80, "button.blue", T::kMission},
    {"MasterSeason", K::Button, "MasterHub", A::TopLeft, 25, 320, 250, 80, "button.blue", T::kSeason},
    {"MasterMailBox", K::Button, "MasterHub", A::TopLeft, 285, 320, 250, 80, "button.blue", T::kMailBox},
    {"MasterCreators", K::Button, "MasterHub", A::TopLeft, 545, 320, 250, 80, "button.blue", T::kCreators},
    {"MasterDecks", K::Button, "MasterHub", A::TopLeft, 805, 320, 250, 80, "button.blue", T::kDecks},
    {"MasterValuablePlayer", K::Button, "MasterHub", A::TopLeft, 25, 410, 250, 80, "button.blue",
     T::kValuablePlayer},
    {"MasterSearchContentCreator", K::Button, "MasterHub", A::TopLeft, 285, 410, 250, 80, "button.blue",
     T::kSearchCreator},
    {"MasterAds", K::Button, "MasterHub", A::TopLeft, 545, 410, 250, 80, "button.blue", T::kAds},
    {"MasterNotifications", K::Button, "MasterHub", A::TopLeft, 805, 410, 250, 80, "button.blue",
     T::kNotifications},
    {"MasterPlayerReports", K::Button, "MasterHub", A::TopLeft, 25, 500, 250, 80, "button.blue",
     T::kPlayerReports},
    {"MasterTests", K::Button, "MasterHub", A::TopLeft, 285, 500, 250, 80, "button.blue", T::kTests},
    // Beside the last row: the frame rate.
    {"MasterFps", K::Label, "MasterHub", A::TopLeft, 805, 500, 250, 80, "text"},
};

// The hub's buttons in the order of MasterRules::kPanelNames.
constexpr const char* kPanelButtons[] = {
    "MasterPlayers", "MasterTrophy",         "MasterMission",
    "MasterSeason",  "MasterMailBox",        "MasterCreators",
    "MasterDecks",   "MasterValuablePlayer", "MasterSearchContentCreator",
    "MasterAds",     "MasterNotifications",  "MasterPlayerReports"};

// clang-format off
// A panel's frame, under the hub: the developer tools lie under it while it is shut.
#define MASTER_FRAME(id, title)                                                   \
    {id, K::Image, "", A::Top, 0, 600, 1040, 1300, "panel.light"},                \
    {id "Title", K::Label, id, A::Top, 0, 20, 820, 100, "title.dark", title},     \
    {id "Close", K::Button, id, A::TopLeft, 930, 20, 90, 90, "button.red", T::kClose}

// A number input: its box, the typed text and the hint.
#define MASTER_FIELD(id, parent, x, y, w)                                         \
    {id, K::Image, parent, A::TopLeft, x, y, w, 90, "panel"},                     \
    {id "Text", K::Label, id, A::Stretch, 24, 8, 0, 0, "text"},                   \
    {id "Hint", K::Label, id, A::Stretch, 24, 8, 0, 0, "text.small", T::kNumberHint}

// A dropdown: its caption box, the picked option and the list under it (after every other row of
// its panel, so that it opens over them).
#define MASTER_DROPDOWN(id, parent, x, y, w, listHeight)                          \
    {id, K::Image, parent, A::TopLeft, x, y, w, 90, "panel"},                     \
    {id "Text", K::Label, id, A::Stretch, 24, 8, 0, 0, "text"},                   \
    {id "List", K::Image, parent, A::TopLeft, x, (y) + 96, w, listHeight, "panel"}
// clang-format on

const UiRow kPlayersRows[] = {
    MASTER_FRAME("Popup_Players", T::kPlayers),
    {"PlayersIdCaption", K::Label, "Popup_Players", A::TopLeft, 40, 140, 420, 90, "text.dark",
     T::kCharacterId},
    MASTER_FIELD("PlayersId", "Popup_Players", 480, 140, 520),
    {"PlayersPointsCaption", K::Label, "Popup_Players", A::TopLeft, 40, 250, 420, 90, "text.dark",
     T::kExperience},
    MASTER_FIELD("PlayersPoints", "Popup_Players", 480, 250, 520),
    {"PlayersLevelCaption", K::Label, "Popup_Players", A::TopLeft, 40, 360, 420, 90, "text.dark", T::kLevel},
    MASTER_FIELD("PlayersLevel", "Popup_Players", 480, 360, 520),
    {"PlayersUnlock", K::Button, "Popup_Players", A::TopLeft, 40, 480, 300, 100, "button", T::kUnlock},
    {"PlayersLoad", K::Button, "Popup_Players", A::TopLeft, 370, 480, 300, 100, "button.blue", T::kLoad},
    {"PlayersSave", K::Button, "Popup_Players", A::TopLeft, 700, 480, 300, 100, "button.blue", T::kSave},
    {"PlayersReset", K::Button, "Popup_Players", A::TopLeft, 40, 600, 300, 100, "button.red", T::kReset},
    {"PlayersUnlockVoices", K::Button, "Popup_Players", A::TopLeft, 370, 600, 300, 100, "button.blue",
     T::kUnlockVoices},
    {"PlayersBeta", K::Button, "Popup_Players", A::TopLeft, 700, 600, 300, 100, "button.blue", T::kBeta},
    {"PlayersPicture", K::Image, "Popup_Players", A::TopLeft, 370, 730, 300, 300, "icon"},
    {"PlayersBetaText", K::Label, "Popup_Players", A::TopLeft, 40, 1060, 960, 80, "text.dark"},
};

// Each MASTER_FIELD here expands to three rows, such as TrophyPoints, TrophyPointsText and
// TrophyPointsHint. Field looks all three up by those names, so the suffixes have to stay as they
// are.
const UiRow kTrophyRows[] = {
    MASTER_FRAME("Popup_Trophy", T::kTrophy),
    {"TrophyCaption", K::Label, "Popup_Trophy", A::TopLeft, 40, 140, 420, 90, "text.dark", T::kTrophies},
    MASTER_FIELD("TrophyPoints", "Popup_Trophy", 480, 140, 520),
    MASTER_FIELD("TrophyLastCollect", "Popup_Trophy", 40, 250, 960),
    {"TrophyUpdate", K::Button, "Popup_Trophy", A::TopLeft, 40, 370, 460, 100, "button", T::kUpdate},
    {"TrophyReset", K::Button, "Popup_Trophy", A::TopLeft, 540, 370, 460, 100, "button.red", T::kReset},
    {"TrophyPicture", K::Image, "Popup_Trophy", A::TopLeft, 370, 520, 300, 300, "icon"},
};

// Two columns in a frame 1040 wide: 40 + 460 = 500, a gap of 40, then 540 + 460 = 1000, which
// leaves the same margin of 40 on the right. The rows are 120 apart for buttons 100 high.
const UiRow kAdsRows[] = {
    MASTER_FRAME("Popup_Ads", T::kAds),
    {"AdsBanner", K::Button, "Popup_Ads", A::TopLeft, 40, 140, 460, 100, "button.blue", T::kBanner},
    {"AdsStopBanner", K::Button, "Popup_Ads", A::TopLeft, 540, 140, 460, 100, "button.blue", T::kStopBanner},
    {"AdsInterstitial", K::Button, "Popup_Ads", A::TopLeft, 40, 260, 460, 100, "button.blue",
     T::kInterstitial},
    {"AdsLoadInterstitial", K::Button, "Popup_Ads", A::TopLeft, 540, 260, 460, 100, "button.blue",
     T::kLoadInterstitial},
    {"AdsRewarded", K::Button, "Popup_Ads", A::TopLeft, 40, 380, 460, 100, "button.blue", T::kRewarded},
    {"AdsStopRewarded", K::Button, "Popup_Ads", A::TopLeft, 540, 380, 460, 100, "button.blue",
     T::kStopRewarded},
};

// The dropdowns stay last so that their open lists cover the other rows. A list starts 96 below
// its box, at 700 + 96 = 796, and with its height of 480 ends at 1276, still inside the frame's
// 1300.
const UiRow kMissionRows[] = {
    MASTER_FRAME("Popup_Mission", T::kMission),
    MASTER_FIELD("MissionNumber", "Popup_Mission", 40, 140, 960),
    {"MissionUpdateData", K::Button, "Popup_Mission", A::TopLeft, 40, 260, 460, 100, "button",
     T::kUpdateData},
    {"MissionReset", K::Button, "Popup_Mission", A::TopLeft, 540, 260, 460, 100, "button.red", T::kReset},
    {"MissionReloadScene", K::Button, "Popup_Mission", A::TopLeft, 40, 380, 460, 100, "button.blue",
     T::kReloadScene},
    {"MissionDayTime", K::Button, "Popup_Mission", A::TopLeft, 540, 380, 460, 100, "button.blue",
     T::kDayTime},
    {"MissionDefaultPopup", K::Button, "Popup_Mission", A::TopLeft, 40, 500, 460, 100, "button.blue",
     T::kDefaultPopup},
    {"MissionItemCaption", K::Label, "Popup_Mission", A::TopLeft, 40, 620, 460, 80, "text.dark", T::kItem},
    {"MissionSituationCaption", K::Label, "Popup_Mission", A::TopLeft, 540, 620, 460, 80, "text.dark",
     T::kSituation},
    MASTER_DROPDOWN("MissionItem", "Popup_Mission", 40, 700, 460, 480),
    MASTER_DROPDOWN("MissionSituation", "Popup_Mission", 540, 700, 460, 480),
};

// The level and slider test over two table levels, and the room test's line.
const UiRow kTestsRows[] = {
    MASTER_FRAME("Popup_Tests", T::kTests),
    {"TestsSlider", K::Slider, "Popup_Tests", A::TopLeft, 40, 150, 700, 50, "bar.fill"},
    {"TestsExpText", K::Label, "Popup_Tests", A::TopLeft, 760, 135, 240, 80, "text.dark"},
    {"TestsClick", K::Button, "Popup_Tests", A::TopLeft, 40, 230, 300, 100, "button", T::kClick},
    {"TestsLevel1", K::Button, "Popup_Tests", A::TopLeft, 370, 230, 300, 100, "button.blue", T::kLevel1},
    {"TestsLevel2", K::Button, "Popup_Tests", A::TopLeft, 700, 230, 300, 100, "button.blue", T::kLevel2},
    {"TestsBlackoutButton", K::Button, "Popup_Tests", A::TopLeft, 40, 350, 300, 100, "button.red",
     T::kBlackout},
    {"TestsRoomText", K::Label, "Popup_Tests", A::TopLeft, 370, 350, 630, 100, "text.dark", T::kRoomIdle},
    {"TestsLevelOne", K::Image, "Popup_Tests", A::TopLeft, 40, 470, 960, 330, "splash.back"},
    {"TestsLevelOneName", K::Label, "TestsLevelOne", A::TopLeft, 30, 20, 600, 80, "text", T::kLevelOne},
    {"TestsLevelOneLight", K::Image, "TestsLevelOne", A::TopLeft, 780, 60, 150, 150, "bar.fill"},
    {"TestsLevelTwo", K::Image, "Popup_Tests", A::TopLeft, 40, 470, 960, 330, "screen.back"},
    {"TestsLevelTwoName", K::Label, "TestsLevelTwo", A::TopLeft, 30, 20, 600, 80, "text", T::kLevelTwo},
    {"TestsLevelTwoLight", K::Image, "TestsLevelTwo", A::TopLeft, 780, 60, 150, 150, "bar.fill"},
    {"TestsBlackout", K::Image, "Popup_Tests", A::TopLeft, 40, 470, 960, 330, "shade"},
    {"TestsLoadEffect", K::Button, "Popup_Tests", A::TopLeft, 40, 830, 300, 100, "button.blue",
     T::kLoadEffect},
    {"TestsShowEffect", K::Button, "Popup_Tests", A::TopLeft, 370, 830, 300, 100, "button.blue",
     T::kShowEffect},
    {"TestsHideEffect", K::Button, "Popup_Tests", A::TopLeft, 700, 830, 300, 100, "button.blue",
     T::kHideEffect},
    {"TestsEffectCaption", K::Label, "Popup_Tests", A::TopLeft, 40, 950, 300, 90, "text.dark", T::kEffect},
    MASTER_DROPDOWN("TestsEffect", "Popup_Tests", 370, 950, 630, 240),
};

// The single button is centred by its numbers: 290 + 460 + 290 = 1040, the width of the frame.
const UiRow kNotificationsRows[] = {
    MASTER_FRAME("Popup_Notifications", T::kNotifications),
    {"NotificationsSend", K::Button, "Popup_Notifications", A::TopLeft, 290, 140, 460, 100, "button",
     T::kSend},
};

// The panels without tools of their own.
// clang-format off
#define MASTER_EMPTY(id, title) \
    MASTER_FRAME(id, title),    \
    {id "Body", K::Label, id, A::Top, 0, 200, 900, 120, "text.dark", T::kNothingHere}
// clang-format on

const UiRow kSeasonRows[] = {MASTER_EMPTY("Popup_Season", T::kSeason)};
// MASTER_EMPTY gives four rows: the frame, its title, its close button and a body text. The first
// argument must be a string literal, because the macro joins it with suffixes such as "Close", and
// it must match the panel's entry in kPanelNames, by which BuildMaster finds the frame.
const UiRow kMailBoxRows[] = {MASTER_EMPTY("Popup_MailBox", T::kMailBox)};
const UiRow kCreatorsRows[] = {MASTER_EMPTY("Popup_Creators", T::kCreators)};
const UiRow kDecksRows[] = {MASTER_EMPTY("Popup_Decks", T::kDecks)};
const UiRow kValuableRows[] = {MASTER_EMPTY("Popup_ValuablePlayer", T::kValuablePlayer)};
const UiRow kSearchRows[] = {MASTER_EMPTY("Popup_SearchContentCreator", T::kSearchCreator)};
// These panels get no component of their own in BuildMaster; only their close button is wired.
const UiRow kReportsRows[] = {MASTER_EMPTY("Popup_PlayerReports", T::kPlayerReports)};

#undef MASTER_EMPTY
#undef MASTER_FRAME
#undef MASTER_FIELD
#undef MASTER_DROPDOWN

// Enough for the longest 32-bit number, -2147483648, which has 11 characters with its sign.
constexpr int kNumberLimit = 11;
// The last collect's line: its caption and the tier.
constexpr int kLineLimit = 64;
// For the hub's buttons, which are 250 wide; it is also the size SmallCaption uses when none is
// given.
constexpr int kSmallCaption = 26;
// The panels' buttons: their captions stay on one line.
constexpr int kPanelCaption = 30;

// Makes an input out of the rows of one MASTER_FIELD: the component goes on the box, and the
// labels are found by adding "Text" and "Hint" to its id. The default limit suits numbers, so an
// input for longer text has to pass its own.
ui::InputField* Field(const UiLayout& layout, const std::string& id, int limit = kNumberLimit) {
    auto* field = layout.At(id).AddComponent<ui::InputField>();
    auto* text = layout.Get<ui::Label>(id + "Text");
    field->textComponent = text;
    field->placeholder = layout.Get<ui::Label>(id + "Hint");
    // Typed text is shown as it is, so a tag entered by the user is not taken as formatting.
    if (text) text->setRichText(false);
    field->setCharacterLimit(limit);
    return field;
}

// Makes a dropdown out of the rows of one MASTER_DROPDOWN: box, caption and list. The options are
// not filled in here, so the component that receives the pointer starts with a dropdown that only
// has its widgets.
ui::Dropdown* Dropdown(const UiLayout& layout, const std::string& id) {
    auto* dropdown = layout.At(id).AddComponent<ui::Dropdown>();
    dropdown->captionText = layout.Get<ui::Label>(id + "Text");
    dropdown->list = layout.At(id + "List").GetComponent<ui::RectTransform>();
    // The same height as the caption box in MASTER_DROPDOWN. A list of 480 thus has room for five
    // whole items, and the effects list of 240 for two.
    dropdown->itemHeight = 90;
    dropdown->itemColor = platform::engine::Color::FromRgb(0x2C3A52);
    // Shut until tapped.
    layout.At(id + "List").SetActive(false);
    return dropdown;
}

// The test panel's pieces: the bar, the two levels with their lights, the blackout, the effects.
void WireTests(const UiLayout& layout, GameObject& panel, GameObject& hub) {
    // The panel is already switched off when BuildMaster calls this, so all the fields below are
    // set before the component first wakes.
    auto* view = panel.AddComponent<TestController>();
    auto& sliderObject = layout.At("TestsSlider");
    // The animated bar sits on the same object as the plain slider made by the layout row and is
    // given that slider to drive.
    auto* bar = sliderObject.AddComponent<SliderAnimVN>();
    bar->_Slider = sliderObject.GetComponent<ui::Slider>();
    view->_Slider = bar;
    view->_ExpText = layout.Get<ui::Label>("TestsExpText");
    view->_ClickButton = layout.Get<ui::Button>("TestsClick");
    view->_Level1Button = layout.Get<ui::Button>("TestsLevel1");
    view->_Level2Button = layout.Get<ui::Button>("TestsLevel2");
    view->_BlackoutButton = layout.Get<ui::Button>("TestsBlackoutButton");
    // The level ids start at 1 while levelsObj starts at 0: TestsLevelOne gets id 1 at index 0,
    // TestsLevelTwo id 2 at index 1. Reordering the names would change both.
    int id = 1;
    for (const char* name : {"TestsLevelOne", "TestsLevelTwo"}) {
        auto& object = layout.At(name);
        auto* level = object.AddComponent<Varnel::Games::LevelController>();
        level->id = id++;
        // The light is found by its name, so TestsLevelOne needs a row called TestsLevelOneLight.
        level->_lightProbe.emplace_back(&layout.At(std::string(name) + "Light"));
        view->levelsObj.emplace_back(&object);
    }
    view->_Blackout = &layout.At("TestsBlackout");
    // The blackout has the same place and size as the two levels and comes after them in the
    // table, so it covers them when shown. It therefore starts hidden.
    layout.At("TestsBlackout").SetActive(false);
    view->_LoadEffectButton = layout.Get<ui::Button>("TestsLoadEffect");
    view->_ShowEffectButton = layout.Get<ui::Button>("TestsShowEffect");
    view->_HideEffectButton = layout.Get<ui::Button>("TestsHideEffect");
    // Dropdown also shuts the list, so the effects are not open when the panel is first shown.
    view->_EffectDropdown = Dropdown(layout, "TestsEffect");
    // The room test sits on the scene, its line in this panel.
    auto* room = hub.AddComponent<TestRoomProperties>();
    // The component is on the hub's object, which is not switched off here, so it does not have to
    // wait for the test panel to be opened. Its label does belong to that panel and is out of
    // sight while the panel is shut.
    room->_Text = layout.Get<ui::Label>("TestsRoomText");
}

// Looks for the label on the button or below it; a button without one is left unchanged.
void SmallCaption(GameObject& button, int size = kSmallCaption) {
    if (auto* caption = button.GetComponentInChildren<ui::Label>()) caption->setFontSize(size);
}

}  // namespace

namespace MasterScreens {

// The order matters: the hub view must exist before the panels are added to it, and the test panel
// comes last so that it follows the twelve named ones in objPanels. The returned reference points
// at a component on an object of the world, so the caller does not own it.
GameMasterView& BuildMaster(World& world, GameObject& parent) {
    auto hubLayout = UiLayout::Build(world, parent, kHubRows, ScreenTheme());
    auto* hub = hubLayout.At("MasterHub").AddComponent<GameMasterView>();
    hub->_ReloadButton = hubLayout.Get<ui::Button>("MasterReload");
    for (std::size_t i = 0; i < std::size(kPanelButtons); ++i) {
        // Button i has to open panel i, so kPanelButtons, kPanelNames and the panels table below
        // must keep one order. Index 1, for example, is MasterTrophy, Popup_Trophy and
        // kTrophyRows.
        hub->panelButtons[i] = hubLayout.Get<ui::Button>(kPanelButtons[i]);
        SmallCaption(hubLayout.At(kPanelButtons[i]));
    }
    // Reload and the test button are not in kPanelButtons, so the loop above did not reach them.
    SmallCaption(hubLayout.At("MasterReload"));
    SmallCaption(hubLayout.At("MasterTests"));
    // The frame rate's component sits on the very label it writes to.
    hubLayout.At("MasterFps").AddComponent<VNProfiler>()->_fpsText = hubLayout.Get<ui::Label>("MasterFps");

    // This follows kPanelNames and not the order in which the tables are declared: kAdsRows stands
    // early in the file but has index 9 here, as Popup_Ads has there. With a table out of place,
    // the lookup by name below would ask a layout for an id it does not hold.
    const std::span<const UiRow> panels[] = {kPlayersRows, kTrophyRows,   kMissionRows,       kSeasonRows,
                                             kMailBoxRows, kCreatorsRows, kDecksRows,         kValuableRows,
                                             kSearchRows,  kAdsRows,      kNotificationsRows, kReportsRows};
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        const std::string name(MasterRules::kPanelNames[i]);
        // Built in the same parent as the hub, not inside the hub's group.
        auto layout = UiLayout::Build(world, parent, panels[i], ScreenTheme());
        auto& panel = layout.At(name);
        // Added in loop order, so a panel's position here equals its index in kPanelNames.
        hub->objPanels.emplace_back(&panel);
        // Resizes every button of the panel except the close button, which keeps the size from its
        // theme style. On the panels without tools this changes nothing, as close is their only
        // button.
        for (const auto& row : panels[i])
            if (row.kind == K::Button && std::string(row.id) != name + "Close")
                SmallCaption(layout.At(row.id), kPanelCaption);
        // The handler keeps a Ref and asks it for the hub at each tap. If the hub is gone by then,
        // the tap does nothing, where a raw pointer would dangle.
        layout.Get<ui::Button>(name + "Close")
            ->onClick.Add([hub = platform::engine::Ref<GameMasterView>(hub)] {
                if (auto* h = hub.Get()) h->HidePanels();
            });
        // Built shut: each panel's component wakes when the hub first shows it.
        panel.SetActive(false);
        // The component is picked by the panel's name. Names without a branch here are the panels
        // without tools and keep just their frame.
        if (name == "Popup_Players") {
            auto* view = panel.AddComponent<PlayersMasterView>();
            // The three inputs use the default limit of 11, as each holds one number.
            view->_IdInput = Field(layout, "PlayersId");
            view->_PointsInput = Field(layout, "PlayersPoints");
            view->_LevelInput = Field(layout, "PlayersLevel");
            view->_UnlockButton = layout.Get<ui::Button>("PlayersUnlock");
            view->_LoadButton = layout.Get<ui::Button>("PlayersLoad");
            view->_SaveButton = layout.Get<ui::Button>("PlayersSave");
            view->_ResetButton = layout.Get<ui::Button>("PlayersReset");
            view->_UnlockVoicesButton = layout.Get<ui::Button>("PlayersUnlockVoices");
            view->_BetaButton = layout.Get<ui::Button>("PlayersBeta");
            view->_PlayerImage = layout.Get<ui::Image>("PlayersPicture");
            // Starts fully transparent, so no blank square shows before there is a picture.
            view->_PlayerImage->color = platform::engine::Color::Clear();
            view->_BetaText = layout.Get<ui::Label>("PlayersBetaText");
        } else if (name == "Popup_Trophy") {
            auto* view = panel.AddComponent<TrophyMasterView>();
            view->_TrophyInput = Field(layout, "TrophyPoints");
            // Passes its own limit because this line holds text as well as a number; the default
            // of 11 characters would cut it short.
            view->_LastCollectInput = Field(layout, "TrophyLastCollect", kLineLimit);
            view->_UpdateButton = layout.Get<ui::Button>("TrophyUpdate");
            view->_ResetButton = layout.Get<ui::Button>("TrophyReset");
            view->_LastItemImage = layout.Get<ui::Image>("TrophyPicture");
            // No picture until a collect names one.
            view->_LastItemImage->color = platform::engine::Color::Clear();
        } else if (name == "Popup_Ads") {
            auto* view = panel.AddComponent<MasterAdsView>();
            view->_BannerButton = layout.Get<ui::Button>("AdsBanner");
            view->_StopBannerButton = layout.Get<ui::Button>("AdsStopBanner");
            view->_InterstitialButton = layout.Get<ui::Button>("AdsInterstitial");
            view->_LoadInterstitialButton = layout.Get<ui::Button>("AdsLoadInterstitial");
            view->_RewardedButton = layout.Get<ui::Button>("AdsRewarded");
            view->_StopRewardedButton = layout.Get<ui::Button>("AdsStopRewarded");
        } else if (name == "Popup_Mission") {
            auto* view = panel.AddComponent<MissionMasterView>();
            // Only this input is typed; the item and the situation are picked from the two
            // dropdowns below, whose lists Dropdown leaves shut.
            view->_NumberInput = Field(layout, "MissionNumber");
            view->_UpdateDataButton = layout.Get<ui::Button>("MissionUpdateData");
            view->_ResetButton = layout.Get<ui::Button>("MissionReset");
            view->_ReloadSceneButton = layout.Get<ui::Button>("MissionReloadScene");
            view->_UpdateDayTimeButton = layout.Get<ui::Button>("MissionDayTime");
            view->_DefaultPopupButton = layout.Get<ui::Button>("MissionDefaultPopup");
            view->_ItemDropdown = Dropdown(layout, "MissionItem");
            view->_SituationDropdown = Dropdown(layout, "MissionSituation");
        } else if (name == "Popup_Notifications") {
            panel.AddComponent<NotificationsMasterView>()->_SendButton =
                layout.Get<ui::Button>("NotificationsSend");
        }
    }
    // The test panel joins the hub's panels: another panel's button shuts it.
    auto testsLayout = UiLayout::Build(world, parent, kTestsRows, ScreenTheme());
    // The test panel has no entry in kPanelNames, so the steps of the loop above are repeated for
    // it by hand: join the hub, size the captions, wire the close button, switch off.
    auto& tests = testsLayout.At("Popup_Tests");
    // Follows the twelve panels of the loop, so it comes right after index 11. The hub's test
    // button opens it through kTestsPanel, which has to stay in step with this place.
    hub->objPanels.emplace_back(&tests);
    for (const auto& row : kTestsRows)
        if (row.kind == K::Button && std::string(row.id) != "Popup_TestsClose")
            SmallCaption(testsLayout.At(row.id), kPanelCaption);
    // Both handlers below copy this one Ref, so each can find out for itself whether the hub still
    // exists.
    const platform::engine::Ref<GameMasterView> hubRef(hub);
    testsLayout.Get<ui::Button>("Popup_TestsClose")->onClick.Add([hubRef] {
        if (auto* h = hubRef.Get()) h->HidePanels();
    });
    // This button's tap is wired here, unlike those of the twelve panel buttons, which are only
    // handed to the hub in panelButtons.
    hubLayout.Get<ui::Button>("MasterTests")->onClick.Add([hubRef] {
        if (auto* h = hubRef.Get()) h->ShowPanel(kTestsPanel);
    });
    // Switched off before WireTests adds the controller, the same order as for the other panels;
    // the other way round it could wake with its fields still empty.
    tests.SetActive(false);
    WireTests(testsLayout, tests, hubLayout.At("MasterHub"));
    return *hub;
}

// Lists all fourteen tables: the hub, the twelve panels and the test panel. The spans point at
// constant arrays that last as long as the program, so they may be kept. The order differs from
// kPanelNames, so an index from there does not fit here, and a new table has to be added to this
// list as well as to BuildMaster.
std::vector<std::span<const UiRow>> Layouts() {
    return {kHubRows,           kPlayersRows, kTrophyRows,  kAdsRows,      kMissionRows,
            kNotificationsRows, kSeasonRows,  kMailBoxRows, kCreatorsRows, kDecksRows,
            kValuableRows,      kSearchRows,  kReportsRows, kTestsRows};
}

}  // namespace MasterScreens
