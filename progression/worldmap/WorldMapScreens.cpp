/*
 * Builds the world map's user interface in code: three tables of rows become the map button, the
 * map screen and the level panel, and the parts that depend on level data are then made by hand.
 * Build lays out the tables, adds the controllers to the inactive roots, fills the scrolled
 * content with level buttons, dots and a marker, and finally wires the controllers to the widgets
 * by row id. Positions come from TrophyPosition and PuzzlePosition, in the content's own
 * coordinates. The row ids are the contract between tables and wiring, so a renamed row must be
 * renamed in the lookups too.
 */
#include "progression/worldmap/WorldMapScreens.h"

#include <string>

#include "framework/widgets/ScreenTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/WorldMapController.h"
#include "progression/worldmap/WorldMapProgress.h"
#include "progression/worldmap/WorldMapTexts.h"

using namespace Varnel::Games;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = WorldMapTexts;
namespace ui = platform::ui;

namespace {

// Larger than kButtonSize, so neighbouring buttons stay apart even at equal heights: 300 - 170
// leaves 130 units between them.
constexpr float kStep = 300;    // between two trophy levels on the path
// Build counts it twice in the content's width, so the last level keeps the same distance from the
// right edge.
constexpr float kFirstX = 220;  // the first level's distance from the content's left edge
constexpr float kButtonSize = 170;
constexpr int kDotsPerStep = 3;

// A layout of its own, apart from the map's, because Build switches the map's root off while
// wiring and this button is not part of that screen.
const UiRow kButtonLayout[] = {
    {"WorldMapButtons", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    // Left of the title, where no other menu button sits.
    {"WorldMapOpen", K::Button, "WorldMapButtons", A::Top, -410, 320, 200, 70, "button.blue", T::kOpenMap},
};

// Each row follows the row it names as its parent, and later siblings draw over earlier ones, so
// the background comes first. Build looks up WorldMap, WorldMapClose and WorldMapView by these
// ids.
const UiRow kMapLayout[] = {
    {"WorldMap", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"WorldMapBack", K::Image, "WorldMap", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"WorldMapTitle", K::Label, "WorldMap", A::Top, 0, 80, 700, 140, "title", T::kTitle},
    {"WorldMapClose", K::Button, "WorldMap", A::TopLeft, 940, 60, 110, 110, "button.red", T::kClose},
    // The path's viewport; the content is made by hand, as wide as the path.
    {"WorldMapView", K::Image, "WorldMap", A::Stretch, 0, 280, 0, 0, "panel"},
};

// Several groups share the same space in LevelBox and overlap if shown together: LevelBuy,
// LevelCooldown and LevelUnlocked at the bottom, LevelLocked and LevelModes in the middle. Build
// therefore passes them to LevelSettings as separate objects. A "Focus" or "Text" suffix is not
// free wording: MakeChoice, MakeGameType and MakeReward append it to the base id to find the
// companion row.
const UiRow kPanelLayout[] = {
    {"Level", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"LevelShade", K::Image, "Level", A::Stretch, 0, 0, 0, 0, "shade"},
    {"LevelBox", K::Image, "Level", A::Center, 0, 0, 980, 1560, "panel"},
    {"LevelHeader", K::Label, "LevelBox", A::Top, 0, 30, 760, 110, "title"},
    {"LevelClose", K::Button, "LevelBox", A::TopLeft, 860, 20, 100, 100, "button.red", T::kClose},
    {"LevelImage", K::Image, "LevelBox", A::Top, -230, 160, 440, 240, "panel.light"},
    {"LevelName", K::Label, "LevelBox", A::Top, -230, 410, 440, 70, "text"},
    // The rewards of a match on the level.
    {"LevelRight", K::Group, "LevelBox", A::Top, 240, 160, 420, 320, "group"},
    {"LevelRewardTrophy", K::Image, "LevelRight", A::Top, -140, 0, 130, 130, "icon"},
    {"LevelRewardTrophyText", K::Label, "LevelRewardTrophy", A::Bottom, 0, -70, 160, 60, "text"},
    {"LevelRewardPuzzle", K::Image, "LevelRight", A::Top, 0, 0, 130, 130, "bar.fill"},
    {"LevelRewardPuzzleText", K::Label, "LevelRewardPuzzle", A::Bottom, 0, -70, 160, 60, "text"},
    {"LevelRewardPuzzleLevel", K::Image, "LevelRight", A::Top, 140, 0, 130, 130, "button.blue"},
    {"LevelRewardPuzzleLevelText", K::Label, "LevelRewardPuzzleLevel", A::Bottom, 0, -70, 160, 60, "text"},
    // The objective and the progress towards it.
    {"LevelObjective", K::Group, "LevelBox", A::Top, 0, 500, 900, 220, "group"},
    {"LevelObjectiveText", K::Label, "LevelObjective", A::Top, 0, 0, 880, 80, "text"},
    {"LevelSlider", K::Slider, "LevelObjective", A::Top, 0, 100, 700, 60, "bar.fill"},
    {"LevelSliderText", K::Label, "LevelObjective", A::Top, 0, 160, 700, 60, "text"},
    // A level still to buy.
    {"LevelLocked", K::Group, "LevelBox", A::Top, 0, 760, 900, 160, "group"},
    {"LevelPrice", K::Label, "LevelLocked", A::Center, 0, 0, 600, 100, "title"},
    {"LevelBuy", K::Group, "LevelBox", A::Bottom, 0, 80, 900, 180, "group"},
    {"LevelBuyCoins", K::Button, "LevelBuy", A::Center, -225, 0, 420, 150, "button", T::kBuyCoins},
    {"LevelBuyVideo", K::Button, "LevelBuy", A::Center, 225, 0, 420, 150, "button.blue", T::kBuyVideo},
    // The cooldown after a collected puzzle reward.
    {"LevelCooldown", K::Group, "LevelBox", A::Bottom, 0, 80, 900, 300, "group"},
    {"LevelCooldownTime", K::Label, "LevelCooldown", A::Top, 0, 0, 800, 90, "title"},
    {"LevelSkip", K::Button, "LevelCooldown", A::Bottom, 0, 0, 600, 150, "button", T::kSkipCooldown},
    // The truco variant and team size.
    {"LevelModes", K::Group, "LevelBox", A::Top, 0, 750, 940, 260, "group"},
    {"LevelModeClean", K::Button, "LevelModes", A::Top, -310, 0, 290, 110, "button.blue", T::kPaulistaClean},
    {"LevelModeCleanFocus", K::Image, "LevelModeClean", A::Bottom, 0, -12, 200, 16, "bar.fill"},
    {"LevelModeDirty", K::Button, "LevelModes", A::Top, 0, 0, 290, 110, "button.blue", T::kPaulistaDirty},
    {"LevelModeDirtyFocus", K::Image, "LevelModeDirty", A::Bottom, 0, -12, 200, 16, "bar.fill"},
    {"LevelModeMineiro", K::Button, "LevelModes", A::Top, 310, 0, 290, 110, "button.blue", T::kMineiro},
    {"LevelModeMineiroFocus", K::Image, "LevelModeMineiro", A::Bottom, 0, -12, 200, 16, "bar.fill"},
    {"LevelTeamOne", K::Button, "LevelModes", A::Top, -160, 140, 290, 110, "button.blue", T::kTeamOne},
    {"LevelTeamOneFocus", K::Image, "LevelTeamOne", A::Bottom, 0, -12, 200, 16, "bar.fill"},
    {"LevelTeamTwo", K::Button, "LevelModes", A::Top, 160, 140, 290, 110, "button.blue", T::kTeamTwo},
    {"LevelTeamTwoFocus", K::Image, "LevelTeamTwo", A::Bottom, 0, -12, 200, 16, "bar.fill"},
    // How to play, and the play.
    {"LevelUnlocked", K::Group, "LevelBox", A::Bottom, 0, 40, 940, 440, "group"},
    {"LevelOffline", K::Button, "LevelUnlocked", A::Top, -225, 0, 420, 110, "button.blue", T::kOffline},
    {"LevelOfflineFocus", K::Image, "LevelOffline", A::Bottom, 0, -12, 300, 16, "bar.fill"},
    {"LevelOnline", K::Button, "LevelUnlocked", A::Top, 225, 0, 420, 110, "button.blue", T::kOnline},
    {"LevelOnlineFocus", K::Image, "LevelOnline", A::Bottom, 0, -12, 300, 16, "bar.fill"},
    {"LevelPlay", K::Button, "LevelUnlocked", A::Bottom, 0, 40, 560, 170, "button", T::kPlay},
};

// Anchors the new object to the middle of the parent's left edge with its pivot in its own centre,
// so `at` is the object's centre, measured rightwards from that edge and vertically from the
// middle line. Levels, dots and the marker all go through here and so share one coordinate system.
ui::RectTransform* Place(World& world, const char* name, GameObject& parent, Vector2 at, Vector2 size) {
    auto* rt = world.CreateGameObject(name, &parent)->AddComponent<ui::RectTransform>();
    rt->Configure({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, at, size);
    return rt;
}

// Makes one level's button with its number, a time label and the MapLevelButton that ties them to
// the map and the panel. Trophy and puzzle levels get the same parts. Build calls it while the
// map's root is inactive, so the fields set after AddComponent are in place before the component
// wakes.
MapLevelButton* MakeLevel(World& world, GameObject& content, LevelSelected level, Vector2 at,
                          WorldMapController& map, LevelSettings& panel) {
    // Uses the full enum value, not the number shown, so a trophy level and a puzzle level that
    // show the same number still get different object names.
    const std::string name = "MapLevel" + std::to_string(static_cast<int>(level));
    auto* rt = Place(world, name.c_str(), content, at, {kButtonSize, kButtonSize});
    auto& object = rt->gameObject();
    UiLayout::AddImage(object, UiLayout::StyleOf(ScreenTheme(), "button"));
    auto* click = object.AddComponent<ui::Button>();
    // Puzzle levels have enum values offset by 10000, which is taken off for the player: a value
    // of 10003 shows as 3, while a trophy level's value is shown unchanged.
    const int shown =
        worldmap::IsPuzzleLevel(level) ? static_cast<int>(level) - 10000 : static_cast<int>(level);
    UiLayout::AddLabel(*UiLayout::StretchedChild(world, "Text", object),
                       UiLayout::StyleOf(ScreenTheme(), "title.dark"), std::to_string(shown));
    auto* time = world.CreateGameObject("Time", &object)->AddComponent<ui::RectTransform>();
    // Pins the label's top edge 6 units below the button's bottom edge, centred. At 280 wide it
    // reaches 55 units past the 170-wide button on both sides.
    time->Configure({0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -6}, {280, 56});
    auto* timeText =
        UiLayout::AddLabel(time->gameObject(), UiLayout::StyleOf(ScreenTheme(), "text.small"), "");
    auto* button = object.AddComponent<MapLevelButton>();
    button->levelSelected = level;
    button->_ClickButton = click;
    button->_PuzzleTimeText = timeText;
    button->levelSettings = &panel;
    button->worldMap = &map;
    return button;
}

// Lays the dots of the step that leads to `button` and records them in its imgDots, so each step
// belongs to the level at its end. The first trophy level and the puzzle levels get no dots, and
// their lists stay as they were.
void AddDots(World& world, GameObject& content, MapLevelButton& button, Vector2 from, Vector2 to,
             const WorldMapController& map) {
    for (int d = 1; d <= kDotsPerStep; ++d) {
        // Dividing by one more than the number of dots keeps them off both ends. With three dots t
        // is 0.25, 0.5 and 0.75, so from (220, 0) to (520, 260) they land at (295, 65), (370, 130)
        // and (445, 195).
        const float t = static_cast<float>(d) / (kDotsPerStep + 1);
        auto* rt = Place(world, "Dot", content, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                         {30, 30});
        auto* image = UiLayout::AddImage(rt->gameObject(), UiLayout::StyleOf(ScreenTheme(), "icon"));
        // Build does not fill clrDots, so the controller must already hold a first colour when it
        // is created.
        image->color = map.clrDots[0];
        button.imgDots.push_back(image);
    }
}

// Pairs a button with its focus mark and the number it stands for. The caller names the type,
// because nothing in the arguments lets the compiler deduce it.
template <class Choice>
Choice MakeChoice(const UiLayout& layout, const char* id, std::int16_t value) {
    Choice c;
    c.button = layout.Get<ui::Button>(id);
    c.focus = layout.Find(std::string(id) + "Focus");
    c.value = value;
    return c;
}

// Puts the component on the button's own object and gives it the panel, the button and the
// matching "Focus" row.
GameTypeButton* MakeGameType(const UiLayout& layout, const char* id, GameType type, LevelSettings& panel) {
    auto& object = layout.At(id);
    auto* b = object.AddComponent<GameTypeButton>();
    b->gameType = type;
    b->_ClickButton = layout.Get<ui::Button>(id);
    b->_focus = layout.Find(std::string(id) + "Focus");
    b->levelSettings = &panel;
    return b;
}

// Turns an icon row into a reward: the image is on the row itself, the amount on the row with the
// same id plus "Text".
LevelRewardButton* MakeReward(const UiLayout& layout, const char* id) {
    auto& object = layout.At(id);
    auto* r = object.AddComponent<LevelRewardButton>();
    r->_ImageItem = layout.Get<ui::Image>(id);
    r->_AmountText = layout.Get<ui::Label>(std::string(id) + "Text");
    return r;
}

}  // namespace

namespace WorldMapScreens {

// The spans returned here and below view constant tables that live as long as the program, so
// callers may keep them.
std::span<const UiRow> ButtonRows() {
    return kButtonLayout;
}
std::span<const UiRow> MapRows() {
    return kMapLayout;
}
std::span<const UiRow> PanelRows() {
    return kPanelLayout;
}

// The index must not be negative, as the remainder then would be too and would read before the
// table.
Vector2 TrophyPosition(int index) {
    // A path that winds up and down.
    static constexpr float kY[] = {0, 260, 120, -200, -60};
    // Horizontal distance grows steadily while the height repeats every five levels: index 6 gives
    // x = 220 + 6 * 300 = 2020 and y = kY[1] = 260.
    return {kFirstX + kStep * static_cast<float>(index), kY[index % 5]};
}

// The table gives, for each puzzle level, the index of the trophy level it stands beside. It has
// eight entries, so a ninth puzzle level needs a ninth entry here.
Vector2 PuzzlePosition(int index) {
    // Off the path, next to the level that opens it.
    static constexpr int kAfter[] = {0, 4, 7, 9, 12, 14, 16, 18};
    const Vector2 base = TrophyPosition(kAfter[index]);
    // Half a step to the right, and 420 towards the other side of the middle line; a height of
    // exactly 0 goes up. Index 1 stands by trophy index 4 at (1420, -60) and lands at (1570, 360);
    // index 2 stands by index 7 at (2320, 120) and lands at (2470, -300).
    return {base.x + kStep / 2, base.y > 0 ? base.y - 420 : base.y + 420};
}

// The order matters: both controllers must exist before the level buttons, which take references
// to them, and all wiring must be done before the roots are activated at the end.
Built Build(World& world, GameObject& parent) {
    auto buttons = UiLayout::Build(world, parent, kButtonLayout, ScreenTheme());
    auto mapLayout = UiLayout::Build(world, parent, kMapLayout, ScreenTheme());
    auto panelLayout = UiLayout::Build(world, parent, kPanelLayout, ScreenTheme());

    auto* mapObject = mapLayout.Find("WorldMap");
    auto* panelObject = panelLayout.Find("Level");
    // Built inactive, so the views wake with their fields set.
    mapObject->SetActive(false);
    panelObject->SetActive(false);
    auto* map = mapObject->AddComponent<WorldMapController>();
    map->_canvas = UiLayout::HiddenGroup(*mapObject);
    map->_CloseButtons = {mapLayout.Get<ui::Button>("WorldMapClose")};
    map->_OpenButtons = {buttons.Get<ui::Button>("WorldMapOpen")};
    // The panel gets no open button, unlike the map; the level buttons hold a pointer to it
    // instead.
    auto* panel = panelObject->AddComponent<LevelSettings>();
    panel->_canvas = UiLayout::HiddenGroup(*panelObject);
    panel->_CloseButtons = {panelLayout.Get<ui::Button>("LevelClose")};

    // The scrolled path.
    auto& view = mapLayout.At("WorldMapView");
    // The content is wider than the view, so it has to be clipped to the view's rectangle.
    view.AddComponent<ui::RectMask2D>();
    // Spans first to last level plus a margin at both ends: 20 levels give 440 + 19 * 300 = 6140.
    // At least one trophy level is required, since size() - 1 is unsigned. Puzzle levels need no
    // extra room; the last one is at x = 5770.
    const float width = kFirstX * 2 + kStep * static_cast<float>(worldmap::TrophyLevels().size() - 1);
    auto* content = world.CreateGameObject("WorldMapContent", &view)->AddComponent<ui::RectTransform>();
    // Fixed in width but stretched to the view's full height, with the pivot on the left edge. The
    // middle line that Place measures from is thus the middle of the view.
    content->Configure({0, 0}, {0, 1}, {0, 0.5f}, {}, {width, 0});
    auto* scroll = view.AddComponent<ui::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    // Stops the drag at the path's ends instead of letting the content be pulled past them.
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    map->contentMapScroll = content;

    const auto& trophies = worldmap::TrophyLevels();
    for (std::size_t i = 0; i < trophies.size(); ++i) {
        const Vector2 at = TrophyPosition(static_cast<int>(i));
        // The dots go first, so the buttons draw over them.
        auto* button = MakeLevel(world, content->gameObject(), trophies[i], at, *map, *panel);
        // The button has to exist before its dots, because AddDots stores them in it; moving it to
        // the end of the siblings afterwards puts it above them.
        if (i > 0) {
            AddDots(world, content->gameObject(), *button, TrophyPosition(static_cast<int>(i) - 1), at, *map);
            button->gameObject().SetAsLastSibling();
        }
        map->mapLevelButton.push_back(button);
    }
    const auto& puzzles = worldmap::PuzzleLevels();
    for (std::size_t i = 0; i < puzzles.size(); ++i)
        map->puzlleLevelButton.push_back(MakeLevel(world, content->gameObject(), puzzles[i],
                                                   PuzzlePosition(static_cast<int>(i)), *map, *panel));
    // Made last, so it draws over the level buttons, and at 70 units it leaves the rim of a
    // 170-unit button visible. It starts on the first trophy level.
    auto* marker = Place(world, "WorldMapMarker", content->gameObject(), TrophyPosition(0), {70, 70});
    UiLayout::AddImage(marker->gameObject(), UiLayout::StyleOf(ScreenTheme(), "bar.fill"));
    map->levelMapObj = &marker->gameObject();

    // Despite the field's name, this group is a centred block across the box; only LevelRight is
    // really set to one side.
    panel->leftPanel = panelLayout.Find("LevelModes");
    panel->rightPanel = panelLayout.Find("LevelRight");
    panel->unlockedPanel = panelLayout.Find("LevelUnlocked");
    panel->lockedPanel = panelLayout.Find("LevelLocked");
    panel->buttonsBuyPanel = panelLayout.Find("LevelBuy");
    panel->objectivePanel = panelLayout.Find("LevelObjective");
    panel->_MainHeaderText = panelLayout.Get<ui::Label>("LevelHeader");
    panel->_ObjectiveText = panelLayout.Get<ui::Label>("LevelObjectiveText");
    panel->_SliderText = panelLayout.Get<ui::Label>("LevelSliderText");
    panel->_SliderTrophy = panelLayout.Get<ui::Slider>("LevelSlider");
    panel->_PlayButton = panelLayout.Get<ui::Button>("LevelPlay");
    panel->_BuyLevelButton = panelLayout.Get<ui::Button>("LevelBuyCoins");
    panel->_BuyLevelRewardedButton = panelLayout.Get<ui::Button>("LevelBuyVideo");
    panel->_LevelPriceText = panelLayout.Get<ui::Label>("LevelPrice");
    panel->_LevelNameText = panelLayout.Get<ui::Label>("LevelName");
    panel->_PuzzleTimeText = panelLayout.Get<ui::Label>("LevelCooldownTime");
    panel->_PuzzleTimePanel = panelLayout.Find("LevelCooldown");
    panel->_PuzzleButtonBuyTime = panelLayout.Get<ui::Button>("LevelSkip");
    panel->_levelImage = panelLayout.Get<ui::Image>("LevelImage");
    panel->rewardTrophy = MakeReward(panelLayout, "LevelRewardTrophy");
    panel->rewardPuzzle = MakeReward(panelLayout, "LevelRewardPuzzle");
    panel->rewardPuzzleLevel = MakeReward(panelLayout, "LevelRewardPuzzleLevel");
    panel->gameTypeButton = {MakeGameType(panelLayout, "LevelOffline", GameType::Offline, *panel),
                             MakeGameType(panelLayout, "LevelOnline", GameType::Online, *panel)};
    // The component sits on the same object the panel holds as leftPanel, so switching that group
    // off switches this off with it.
    auto* prefs = panelLayout.At("LevelModes").AddComponent<GamePreferencesController>();
    using Choice = GamePreferencesController::Choice;
    // The enum values are narrowed to 16 bits because a choice carries a plain number. Modes and
    // team sizes use the same type, so only the list a choice is in tells which enum its value
    // belongs to.
    prefs->selectTrucoModeButton = {
        MakeChoice<Choice>(panelLayout, "LevelModeClean",
                           static_cast<std::int16_t>(TrucoMode::PAULISTA_LIMPO)),
        MakeChoice<Choice>(panelLayout, "LevelModeDirty",
                           static_cast<std::int16_t>(TrucoMode::PAULISTA_SUJO)),
        MakeChoice<Choice>(panelLayout, "LevelModeMineiro", static_cast<std::int16_t>(TrucoMode::MINEIRO))};
    prefs->selectPlayersAmountButton = {
        MakeChoice<Choice>(panelLayout, "LevelTeamOne", static_cast<std::int16_t>(TeamMode::X1)),
        MakeChoice<Choice>(panelLayout, "LevelTeamTwo", static_cast<std::int16_t>(TeamMode::X2))};
    prefs->levelSettings = panel;
    panel->gamePreferencesController = prefs;
    panel->worldMapController = map;

    // From here the components can wake, so any new field must be set above this point.
    mapObject->SetActive(true);
    panelObject->SetActive(true);
    return {map, panel, &content->gameObject()};
}

}  // namespace WorldMapScreens
