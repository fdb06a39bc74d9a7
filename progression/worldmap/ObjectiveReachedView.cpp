/*
 * Runs a reached-objective panel from the question to the payment. GetWorldMapProgress judges a
 * level, stores a fresh completion, makes an offer, fills the widgets and only then shows them.
 * The plain collect and the finished video both end in CollectPuzzle, where the offer itself
 * decides whether it may still pay. Closing passes through CheckClosePanel, which bars later
 * requests from the menu chain and hands control back to it. The flags for clicks, collecting and
 * the video belong to one opening and are reset by the next, while checkedOnce stays set once a
 * panel has closed.
 */
#include "progression/worldmap/ObjectiveReachedView.h"

#include <cctype>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/VNAds.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Enum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "progression/menu/IMenuController.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/worldmap/LevelRewardButton.h"
#include "progression/worldmap/ObjectiveTexts.h"
#include "table/level/LevelVisuals.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = ObjectiveTexts;
namespace ui = platform::ui;

namespace {

// The id handed to the video and compared when one finishes, so a finish reported for another
// reward is ignored here.
constexpr auto kVideo = static_cast<std::int32_t>(RewardID::DoublePuzzle);

// Each row names its parent by string, and a parent stands above its children. Build looks the
// widgets up by these same names, so a renamed row must be renamed there too. In the puzzle
// section each button is centred under its picture: 130 + 200/2 and 80 + 300/2 both give 230,
// while 530 + 100 and 480 + 150 both give 630.
const UiRow kPanelRows[] = {
    {"Objective", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ObjectiveShade", K::Image, "Objective", A::Stretch, 0, 0, 0, 0, "shade"},
    // Confetti around the panel while it is open.
    {"ObjectiveParticles", K::Group, "Objective", A::Stretch, 0, 0, 0, 0, "group"},
    {"ObjectiveConfetti0", K::Image, "ObjectiveParticles", A::Top, -380, 90, 36, 36, "bar.fill"},
    {"ObjectiveConfetti1", K::Image, "ObjectiveParticles", A::Top, -180, 170, 28, 28, "button.blue"},
    {"ObjectiveConfetti2", K::Image, "ObjectiveParticles", A::Top, 40, 80, 32, 32, "button.red"},
    {"ObjectiveConfetti3", K::Image, "ObjectiveParticles", A::Top, 250, 160, 36, 36, "bar.fill"},
    {"ObjectiveConfetti4", K::Image, "ObjectiveParticles", A::Top, 420, 100, 28, 28, "button.blue"},
    {"ObjectiveConfetti5", K::Image, "ObjectiveParticles", A::Bottom, -400, 110, 32, 32, "button.red"},
    {"ObjectiveConfetti6", K::Image, "ObjectiveParticles", A::Bottom, -150, 180, 36, 36, "bar.fill"},
    {"ObjectiveConfetti7", K::Image, "ObjectiveParticles", A::Bottom, 120, 90, 28, 28, "button.blue"},
    {"ObjectiveConfetti8", K::Image, "ObjectiveParticles", A::Bottom, 380, 170, 32, 32, "button.red"},
    {"ObjectiveBox", K::Image, "Objective", A::Center, 0, 0, 940, 1400, "panel.light"},
    {"ObjectiveHeader", K::Label, "ObjectiveBox", A::Top, 0, 40, 860, 90, "title.dark"},
    {"ObjectiveGoal", K::Label, "ObjectiveBox", A::Top, 0, 140, 860, 70, "text.dark"},
    {"ObjectiveBar", K::Slider, "ObjectiveBox", A::Top, 0, 230, 700, 60, "bar.fill"},
    {"ObjectiveBarText", K::Label, "ObjectiveBar", A::Stretch, 0, 0, 0, 0, "text.dark"},
    {"ObjectiveDesc", K::Label, "ObjectiveBox", A::Top, 0, 320, 860, 160, "text.dark"},
    {"ObjectiveLevelPanel", K::Group, "ObjectiveBox", A::Top, 0, 500, 860, 300, "group"},
    {"ObjectiveLevelImage", K::Image, "ObjectiveLevelPanel", A::Center, 0, 0, 170, 280, "icon"},
    {"ObjectivePuzzlePanel", K::Group, "ObjectiveBox", A::Top, 0, 820, 860, 390, "group"},
    {"ObjectiveRewardFree", K::Image, "ObjectivePuzzlePanel", A::TopLeft, 130, 0, 200, 200, "icon"},
    {"ObjectiveRewardFreeAmount", K::Label, "ObjectiveRewardFree", A::Bottom, 0, -60, 200, 56, "text.dark"},
    {"ObjectiveRewardDouble", K::Image, "ObjectivePuzzlePanel", A::TopLeft, 530, 0, 200, 200, "icon"},
    {"ObjectiveRewardDoubleAmount", K::Label, "ObjectiveRewardDouble", A::Bottom, 0, -60, 200, 56,
     "text.dark"},
    {"ObjectiveCollect", K::Button, "ObjectivePuzzlePanel", A::TopLeft, 80, 280, 300, 110, "button",
     T::kCollect},
    {"ObjectiveCollectVideo", K::Button, "ObjectivePuzzlePanel", A::TopLeft, 480, 280, 300, 110,
     "button.blue", T::kDouble},
    {"ObjectiveContinue", K::Button, "ObjectiveBox", A::Bottom, 0, 40, 420, 120, "button.red", T::kContinue},
};

// The pieces fly from the plain preview (outside the panel, which closes as they leave): a table's
// to the map at the top, a character's to the roster at the bottom.
const UiRow kFlyRows[] = {
    {"ObjectiveFly", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ObjectiveFlyStartLevel", K::Group, "ObjectiveFly", A::Center, -240, 220, 10, 10, "group"},
    {"ObjectiveFlyStartPlayer", K::Group, "ObjectiveFly", A::Center, -240, 220, 10, 10, "group"},
    {"ObjectiveFlyEndLevel", K::Group, "ObjectiveFly", A::Top, 0, 140, 80, 80, "group"},
    {"ObjectiveFlyEndPlayer", K::Group, "ObjectiveFly", A::Bottom, 0, 140, 80, 80, "group"},
};

// An unset or expired reference is skipped, so callers need no check of their own.
void SetActive(platform::engine::Ref<GameObject>& ref, bool active) {
    if (auto* o = ref.Get()) o->SetActive(active);
}

void SetText(platform::engine::Ref<ui::Label>& ref, const std::string& text) {
    if (auto* l = ref.Get()) l->setText(text);
}

// A level without a table gives an empty path instead of asking for the resource of NONE.
std::string TableScenery(GameLevel table) {
    return table == GameLevel::NONE ? std::string() : Varnel::Games::LevelVisuals::LevelResource(table);
}

// Character 170 gives "Players/Player_170/Head_1/Front_Head".
std::string CharacterHead(int character) {
    return "Players/Player_" + std::to_string(character) + "/Head_1/Front_Head";
}

// An amount of 2 reads "x2"; zero or less clears the label, so no count from an earlier offer
// stays behind.
void ShowPreview(LevelRewardButton* button, const std::string& picture, const std::string& fallback,
                 int amount) {
    if (!button) return;
    TrophyRoadView::SetPicture(button->_ImageItem.Get(), picture, fallback);
    if (auto* l = button->_AmountText.Get()) l->setText(amount > 0 ? "x" + std::to_string(amount) : "");
}

}  // namespace

// The span points at a static array, so it stays valid without any panel having been built.
std::span<const UiRow> ObjectiveReachedView::PanelRows() {
    return kPanelRows;
}
std::span<const UiRow> ObjectiveReachedView::FlyRows() {
    return kFlyRows;
}

// Looked up on each call instead of being kept, and possibly null, which is why the callers test
// the result before using it.
RewardService* ObjectiveReachedView::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

// The panel's own controller wins over the shared one. The result can be null, and the button code
// treats that as no video being available.
RewardVideoController* ObjectiveReachedView::Videos() {
    if (auto* own = rewarded.Get()) return own;
    return VNAds::Reward();
}

// Wired when it wakes: the menu chain may open it before its first frame.
void ObjectiveReachedView::Awake() {
    Init();
    // Keeps each button together with the token of its listener, because OnDestroy needs both to
    // take the listener off again. A button that is missing is passed over.
    auto wire = [this](ui::Button* button, void (ObjectiveReachedView::*method)()) {
        if (button) clicks_.emplace_back(button, button->onClick.Add([this, method] { (this->*method)(); }));
    };
    wire(_ClickButton.Get(), &ObjectiveReachedView::ClickButton);
    wire(_PuzzleButton.Get(), &ObjectiveReachedView::PuzzleButton);
    wire(_RewardPuzzleButton.Get(), &ObjectiveReachedView::RewardPuzzleButton);
    SetActive(particlesObj, false);
    VNTools::Register<worldmap::IObjectivePanel>(this);
}

// The video may pay while the panel waits under it, so the listener lives with the object.
void ObjectiveReachedView::OnEnable() {
    // The first callback may pay the offer; the second only works out again whether the double
    // button can be pressed.
    videos_.Listen(
        Videos(), [this](std::int32_t id) { OnRewardedFinish(id); }, [this] { CheckRewardButton(); });
}

void ObjectiveReachedView::OnDisable() {
    videos_.Reset();
}

void ObjectiveReachedView::OnDestroy() {
    // A button may be destroyed before this view, so each reference is resolved again before its
    // listener is removed.
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
    VNTools::Unregister<worldmap::IObjectivePanel>(this);
    BaseView::OnDestroy();
}

// Without a reward service the answer is false, the same as for an incomplete table.
bool ObjectiveReachedView::LevelPuzzleBackgroundsUnlocked(LevelSelected level) {
    auto* rewards = Rewards();
    if (!rewards) return false;
    worldmap::WorldMapProgress map(*rewards);
    return map.TableComplete(level);
}

// Returns true only when the panel really opens. The menu chain is refused once a panel has
// closed, while a request from the level panel (auxButtonClick) passes that test. A panel already
// on screen refuses both.
bool ObjectiveReachedView::GetWorldMapProgress(LevelSelected level, bool auxButtonClick) {
    if (checkedOnce && !auxButtonClick) return false;
    // One opening at a time: its offer is not replaced under the player's finger.
    if (shown()) return false;
    auto* rewards = Rewards();
    if (!rewards) return false;
    levelSelected = level;
    buttonClick = auxButtonClick;
    worldmap::WorldMapProgress map(*rewards);
    const auto def = worldmap::MapEntry(level);
    // Judged from the status and points as they stand before anything is written. Completing a
    // level sets its stored points back to 0, so running UnlockNewLevel first would leave nothing
    // to measure against the target.
    const auto check = worldmap::GetWorldMapProgress(
        level, map.Status(level), map.Points(level), def, checkedOnce, auxButtonClick,
        LevelPuzzleBackgroundsUnlocked(level), map.CharacterKnown(level));
    // The flag is cleared on each refusal, so it stays true only while a panel opened from the
    // level panel is showing.
    if (check.outcome == worldmap::ObjectiveCheck::Outcome::none) {
        buttonClick = false;
        return false;
    }
    // A completion that can't be stored opens nothing, so the player is not told of progress that
    // was not recorded. An offer for a level completed earlier skips this step.
    if (check.outcome == worldmap::ObjectiveCheck::Outcome::completedNow) {
        if (!UnlockNewLevel(map)) {
            buttonClick = false;
            return false;
        }
        platform::engine::Log::Info("world map: level {} completed", static_cast<int>(level));
    }
    // Made after the completion is stored. The three fields below copy the offer for display and
    // for the fly-in; payment goes through offer_ itself.
    offer_ = worldmap::ObjectiveOffer::Make(map, level, check);
    itemReward = offer_.kind();
    puzzleID = offer_.puzzleId();
    amountToWin = offer_.amount();
    // Flags left from an earlier opening would block this one: with clickedOnce still set, the
    // continue button would do nothing.
    videoPressed_ = false;
    clickedOnce = false;
    collectedOnce = false;

    SetText(_MainHeaderText, check.header);
    SetText(_GoalText, check.goal);
    SetText(_DescObjectiveCompleted, check.description);
    SetActive(bottomLevelPanel, check.bottomLevelPanel);
    // Only a real offer shows its collect buttons.
    SetActive(bottomPuzzlePanel, check.bottomPuzzlePanel && !offer_.empty());
    // The map entry holds the table in its own type, so it is converted through int. With NONE the
    // catalogue is not asked and both picture paths stay empty.
    const auto table = static_cast<GameLevel>(static_cast<int>(def.gameLevel));
    const std::string scenery =
        table == GameLevel::NONE ? std::string() : rewards->catalogue().gameLevel.GetValue(table).Sprite;
    TrophyRoadView::SetPicture(levelImage.Get(), scenery, TableScenery(table));
    // The widgets are filled before Show, so the panel doesn't appear with the texts or pictures
    // of the previous level.
    ShowOffer();
    ShowUnlockedLevel();
    Show();
    return true;
}

// Looks up the catalogue picture by kind of piece, with a built-in path as the fallback: the
// character's head or the table's scenery. An empty offer leaves both paths empty and the collect
// button disabled.
void ObjectiveReachedView::ShowOffer() {
    std::string picture, fallback;
    if (!offer_.empty() && Rewards()) {
        const auto& catalogue = Rewards()->catalogue();
        if (itemReward == Itens::puzzlePoints) {
            picture = catalogue.players.GetValue(static_cast<RadivuririEnum>(puzzleID)).PuzzleImage;
            fallback = CharacterHead(puzzleID);
        } else if (itemReward == Itens::backgroundPuzzlePoints) {
            const auto table = static_cast<GameLevel>(puzzleID);
            picture = catalogue.gameLevel.GetValue(table).SpritePuzzle;
            fallback = TableScenery(table);
        }
    }
    ShowPreview(levelRewardButtonFree.Get(), picture, fallback, amountToWin);
    // Shows what the video would pay: an amount of 2 reads "x2" on the plain preview and "x4"
    // here.
    ShowPreview(levelRewardButtonReward.Get(), picture, fallback, amountToWin * 2);
    if (auto* b = _PuzzleButton.Get()) b->setInteractable(!offer_.empty());
    CheckRewardButton();
}

// Uses the target for both ends of the bar and not the stored points, which a fresh completion has
// already set to 0. A target of 50 reads "50/50", even if the player had earned more.
void ObjectiveReachedView::ShowUnlockedLevel() {
    const std::int32_t target = worldmap::MapEntry(levelSelected).objectiveAmount;
    if (auto* s = _sliderTotal.Get()) {
        s->setMaxValue(static_cast<float>(target));
        s->SetValueWithoutNotify(static_cast<float>(target));
    }
    SetText(_textTotal, std::to_string(target) + "/" + std::to_string(target));
}

// On false the map is not refreshed, and GetWorldMapProgress gives up the opening.
bool ObjectiveReachedView::UnlockNewLevel(worldmap::WorldMapProgress& map) {
    // The level and the levels it opens are stored in one update.
    if (!map.CompleteObjective(levelSelected)) return false;
    RefreshMap(map);
    return true;
}

// Goes through the world map's controller when one is registered, so that it can react as well;
// otherwise the check runs directly on the progress data.
void ObjectiveReachedView::RefreshMap(worldmap::WorldMapProgress& map) {
    if (auto* controller = VNTools::Get<worldmap::IWorldMapController>())
        controller->CheckWorldMap();
    else
        map.CheckWorldMap();
}

// Safe to repeat, as the state is worked out afresh from the offer, the press and the video. It
// runs when an offer is shown, after a press and on the listener's second callback.
void ObjectiveReachedView::CheckRewardButton() {
    auto* videos = Videos();
    if (auto* b = _RewardPuzzleButton.Get())
        b->setInteractable(!offer_.empty() && !offer_.collected() && !videoPressed_ && videos &&
                           videos->Available());
}

// A second tap during the same opening is dropped, so Hide is not asked for twice by this button.
void ObjectiveReachedView::ClickButton() {
    if (clickedOnce) return;
    clickedOnce = true;
    Hide(true);
}

void ObjectiveReachedView::PuzzleButton() {
    if (collectedOnce) return;
    // Set before paying, so a tap or a finished video arriving during the payment is turned away.
    // CollectPuzzle clears it on every way out; from then on offer_.collected() is what prevents a
    // second payment.
    collectedOnce = true;
    CollectPuzzle(false);
}

void ObjectiveReachedView::RewardPuzzleButton() {
    // The conditions are tested again here and not left to the button's state, since availability
    // can change after the button was last updated.
    auto* videos = Videos();
    if (collectedOnce || videoPressed_ || offer_.empty() || offer_.collected() || !videos ||
        !videos->Available())
        return;
    // The plain collect stays: a video that never pays leaves the pieces to it.
    videoPressed_ = true;
    // Runs after videoPressed_ is set, which is what disables the button. The flag must also
    // precede Show, because OnRewardedFinish drops a finish that no press announced.
    CheckRewardButton();
    videos->Show(kVideo);
}

void ObjectiveReachedView::OnRewardedFinish(std::int32_t id) {
    // Covers a foreign id, a finish without a press, a payment in progress and an offer already
    // paid. The last case arises when the player takes the plain collect while the video is still
    // running.
    if (id != kVideo || !videoPressed_ || collectedOnce || offer_.empty() || offer_.collected()) return;
    collectedOnce = true;
    CollectPuzzle(true);
}

// Pays the offer, starts the fly-in, refreshes the map and closes, in that order. Both collect
// paths set collectedOnce before calling it.
void ObjectiveReachedView::CollectPuzzle(bool doubled) {
    auto* rewards = Rewards();
    const bool pieces = itemReward == Itens::puzzlePoints || itemReward == Itens::backgroundPuzzlePoints;
    // With no pieces on offer, or no service to pay them, the panel just closes and nothing is
    // granted.
    if (!pieces || !rewards) {
        collectedOnce = false;
        if (shown()) Hide(false);
        return;
    }
    worldmap::WorldMapProgress map(*rewards);
    // The offer does its own doubling from the flag. On false the panel stays open, with the guard
    // released so that another attempt is possible.
    if (!offer_.Collect(map, doubled)) {
        // Paid already, or its save still runs.
        collectedOnce = false;
        return;
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
    // Changes only the number handed to the fly-in, as the pieces are already paid: 2 becomes 4.
    if (doubled) amountToWin *= 2;
    // The fly-in shows these pieces; no reward panel presents them.
    rewards->ClearRewards();
    // Selects a matching pair, since table pieces and character pieces have separate start points
    // and separate controllers.
    const bool table = itemReward == Itens::backgroundPuzzlePoints;
    auto* fly = table ? moveTowardsPuzzleLevels.Get() : moveTowardsPuzzlePlayers.Get();
    auto* start = table ? rectStartPuzzlePos.Get() : rectStartPlayerPos.Get();
    // Taken from the plain preview, so the flying pieces carry the picture the player saw in the
    // panel.
    std::shared_ptr<platform::render::Sprite> picture;
    if (auto* free = levelRewardButtonFree.Get())
        if (auto* image = free->_ImageItem.Get()) picture = image->sprite;
    if (fly) fly->InstantiatePuzzles(start, Sound::Token_end_receive, picture, amountToWin);
    // Paying changes the level's status as well, so the map is refreshed a second time after a
    // fresh completion.
    RefreshMap(map);
    collectedOnce = false;
    // The panel may have been closed while the video ran; the pieces are still paid then, and
    // there is nothing left to hide.
    if (shown()) Hide(false);
}

void ObjectiveReachedView::CheckOpenPanel() {
    SetActive(particlesObj, true);
}

void ObjectiveReachedView::CheckClosePanel() {
    // Hide runs this for every close path; the chain goes on once per opening.
    if (!shown()) return;
    // Set on closing and before the chain is called. If CheckPoints leads back to
    // GetWorldMapProgress, the request is refused instead of opening another panel.
    checkedOnce = true;
    // Copied before the reset, because the choice at the end still needs to know who opened this
    // panel.
    const bool fromLevelPanel = buttonClick;
    buttonClick = false;
    SetActive(particlesObj, false);
    if (!fromLevelPanel)
        if (auto* chain = VNTools::Get<IMenuController>()) chain->CheckPoints();
}

// Creates the panel and the fly-in layer as siblings under the parent, so hiding the panel leaves
// the flying pieces visible. It fills in the view's references by row name and activates the
// object last.
ObjectiveReachedView& ObjectiveReachedView::Build(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kPanelRows, ScreenTheme());
    auto fly = UiLayout::Build(world, parent, kFlyRows, ScreenTheme());
    auto* object = layout.Find("Objective");
    // Built inactive, so the view wakes with its fields set.
    object->SetActive(false);
    auto* view = object->AddComponent<ObjectiveReachedView>();
    // Hiding works through this canvas group, so the object itself can stay active and keep
    // listening for videos while the panel is out of sight.
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_sliderTotal = layout.Get<ui::Slider>("ObjectiveBar");
    // The bar only displays progress, so the player must not be able to drag it.
    if (auto* s = view->_sliderTotal.Get()) s->setInteractable(false);
    view->_textTotal = layout.Get<ui::Label>("ObjectiveBarText");
    view->_ClickButton = layout.Get<ui::Button>("ObjectiveContinue");
    view->_MainHeaderText = layout.Get<ui::Label>("ObjectiveHeader");
    view->_GoalText = layout.Get<ui::Label>("ObjectiveGoal");
    view->particlesObj = layout.Find("ObjectiveParticles");
    view->_DescObjectiveCompleted = layout.Get<ui::Label>("ObjectiveDesc");
    if (auto* l = view->_DescObjectiveCompleted.Get()) l->setWrap(true);
    // Puts the preview component on the picture's own object and ties it to its amount label;
    // ShowPreview later writes through these two references.
    auto preview = [&](const char* image, const char* amount) {
        auto* button = layout.At(image).AddComponent<LevelRewardButton>();
        button->_ImageItem = layout.Get<ui::Image>(image);
        button->_AmountText = layout.Get<ui::Label>(amount);
        return button;
    };
    view->levelRewardButtonFree = preview("ObjectiveRewardFree", "ObjectiveRewardFreeAmount");
    view->levelRewardButtonReward = preview("ObjectiveRewardDouble", "ObjectiveRewardDoubleAmount");
    view->bottomLevelPanel = layout.Find("ObjectiveLevelPanel");
    view->bottomPuzzlePanel = layout.Find("ObjectivePuzzlePanel");
    view->levelImage = layout.Get<ui::Image>("ObjectiveLevelImage");
    view->_PuzzleButton = layout.Get<ui::Button>("ObjectiveCollect");
    view->_RewardPuzzleButton = layout.Get<ui::Button>("ObjectiveCollectVideo");

    auto& flyObject = fly.At("ObjectiveFly");
    view->rectStartPuzzlePos = fly.At("ObjectiveFlyStartLevel").GetComponent<ui::RectTransform>();
    view->rectStartPlayerPos = fly.At("ObjectiveFlyStartPlayer").GetComponent<ui::RectTransform>();
    // Two controllers share one object and differ in their end point: the top of the screen for
    // table pieces, the bottom for character pieces.
    auto* levels = flyObject.AddComponent<progression::MoveTowardController>();
    levels->endPos = fly.At("ObjectiveFlyEndLevel").GetComponent<ui::RectTransform>();
    auto* players = flyObject.AddComponent<progression::MoveTowardController>();
    players->endPos = fly.At("ObjectiveFlyEndPlayer").GetComponent<ui::RectTransform>();
    view->moveTowardsPuzzleLevels = levels;
    view->moveTowardsPuzzlePlayers = players;
    // Waking runs Awake, which wires the buttons found so far. Activated any earlier, the view
    // would pass over the missing ones and their taps would have no effect.
    object->SetActive(true);
    return *view;
}
