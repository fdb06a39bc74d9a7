/*
 * Drives the map's level panel from opening to purchase and play. OpenLevel gathers the player's
 * progress, lets worldmap::OpenLevel work out what the status allows, and paints the result onto
 * the widgets. A purchase goes to WorldMapProgress first; when it succeeds the map is repainted
 * and the panel is painted again with its new status. The castle event reuses the same panel:
 * castleEvent overrides parts of the painting, locks the team size and redirects the play button,
 * so it has to be set before OpenLevel and is cleared on closing. An unlock video is followed
 * through paid_, a shared flag that is false while a request is open.
 */
#include "progression/worldmap/LevelSettings.h"

#include <algorithm>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/time/TimersController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/castle/CastleEventView.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/worldmap/WorldMapController.h"
#include "progression/worldmap/WorldMapSeams.h"
#include "progression/worldmap/WorldMapTexts.h"

using S = LevelStatus;
namespace T = WorldMapTexts;

namespace {
constexpr auto kUnlockVideo = static_cast<std::int32_t>(RewardID::UnlockWorldLevel);

// A reference that resolves to nothing is skipped, so a panel without this widget still paints the
// rest. The overloads below keep the same rule.
void SetShown(platform::engine::Ref<platform::engine::GameObject>& ref, bool shown) {
    if (auto* o = ref.Get()) o->SetActive(shown);
}
void SetShown(platform::engine::Ref<platform::ui::Button>& ref, bool shown) {
    if (auto* b = ref.Get()) b->gameObject().SetActive(shown);
}
void SetText(platform::engine::Ref<platform::ui::Label>& ref, const std::string& text) {
    if (auto* l = ref.Get()) l->setText(text);
}
// Points into the user's live record, so a write through it takes effect at once. It is null when
// there is no profile or no user, and callers have to check.
MainConfig* Config() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    return user ? &user->MainConfig : nullptr;
}
}  // namespace

// --- GameTypeButton ---

void GameTypeButton::Awake() {
    // The token is kept because OnDestroy needs it to remove this handler, which captures this and
    // must not outlive the component.
    if (auto* b = _ClickButton.Get())
        click_ = b->onClick.Add([this] {
            if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
            if (auto* panel = levelSettings.Get()) panel->ChangeGameType(gameType);
        });
}

void GameTypeButton::OnDestroy() {
    if (auto* b = _ClickButton.Get()) b->onClick.Remove(click_);
}

// --- GamePreferencesController ---

void GamePreferencesController::Start() {
    // The taps arrive from elsewhere in this mode. Subscribing here as well would apply each tap
    // twice, so only the marks are painted.
    if (forwardedBySelectors) {
        CheckTrucoModeButtons();
        CheckTeamModeButtons();
        return;
    }
    // The value is copied into the handler; a reference to c would dangle once the loop moves on.
    for (auto& c : selectTrucoModeButton)
        if (auto* b = c.button.Get())
            clicks_.emplace_back(
                b, b->onClick.Add([this, v = c.value] { ChangeTrucoMode(static_cast<TrucoMode>(v)); }));
    for (auto& c : selectPlayersAmountButton)
        if (auto* b = c.button.Get())
            clicks_.emplace_back(
                b, b->onClick.Add([this, v = c.value] { ChangeTeamMode(static_cast<TeamMode>(v)); }));
    CheckTrucoModeButtons();
    CheckTeamModeButtons();
}

void GamePreferencesController::OnDestroy() {
    // Each button is resolved again through its reference, so one that no longer exists is passed
    // over.
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
}

// Without a user nothing happens, not even the click sound. The room is set up last, after the
// config holds the new mode.
void GamePreferencesController::ChangeTrucoMode(TrucoMode mode) {
    auto* config = Config();
    if (!config) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    // In memory only: the map match does not change the player's saved choice.
    config->TrucoMode = mode;
    CheckTrucoModeButtons();
    if (auto* room = VNTools::Get<IPlayerRoomController>()) room->JoinRoomSetup();
}

void GamePreferencesController::ChangeTeamMode(TeamMode mode) {
    auto* config = Config();
    auto* panel = levelSettings.Get();
    // Two things lock the team size: this panel showing the castle, or CastleEventView saying so.
    // The check repeats the one in CheckTeamModeButtons because a call can also arrive without
    // going through a disabled button.
    if (!config || (panel && panel->castleEvent) || CastleEventView::TeamSizeLocked()) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    config->TeamMode = mode;
    CheckTeamModeButtons();
    if (auto* room = VNTools::Get<IPlayerRoomController>()) room->JoinRoomSetup();
}

void GamePreferencesController::CheckTrucoModeButtons() {
    auto* config = Config();
    // -1 stands for no selection when there is no user, so a choice must not use it as its value.
    const auto current = config ? static_cast<std::int16_t>(config->TrucoMode) : std::int16_t{-1};
    for (auto& c : selectTrucoModeButton)
        if (auto* f = c.focus.Get()) f->SetActive(c.value == current);
}

void GamePreferencesController::CheckTeamModeButtons() {
    auto* panel = levelSettings.Get();
    // The lock changes only what is shown. The config keeps its team mode, so once the lock ends
    // the mark returns to the player's own choice, for example from the second button back to the
    // first.
    const bool locked = (panel && panel->castleEvent) || CastleEventView::TeamSizeLocked();
    auto* config = Config();
    const auto current = config ? static_cast<std::int16_t>(config->TeamMode) : std::int16_t{-1};
    for (std::size_t i = 0; i < selectPlayersAmountButton.size(); ++i) {
        auto& c = selectPlayersAmountButton[i];
        if (auto* b = c.button.Get()) b->setInteractable(!locked);
        // The castle's boss matches are two against two: only the second button shows its mark.
        const bool focus = locked ? i == 1 : c.value == current;
        if (auto* f = c.focus.Get()) f->SetActive(focus);
    }
}

// --- LevelSettings ---

RewardService* LevelSettings::Rewards() const {
    // A service set on the panel wins over the hub's. The result can still be null, which callers
    // treat as nothing to do.
    return rewardService ? rewardService : VNRewards::Service();
}

RewardVideoController* LevelSettings::Videos() const {
    if (auto* own = rewarded.Get()) return own;
    return VNAds::Reward();
}

bool LevelSettings::OnlineOffered() {
    return VNTools::Get<IPlayerRoomController>() != nullptr;
}

void LevelSettings::Toast(const char* text) {
    VNMessages::ShowToast(text);
}

void LevelSettings::Start() {
    Init();
    if (auto* game = VNTools::GameController()) game->forceMyMap = false;
    auto wire = [this](platform::ui::Button* button, void (LevelSettings::*method)()) {
        // The method pointer is captured by value, so one helper serves every button, and the
        // token is stored for OnDestroy.
        if (button) clicks_.emplace_back(button, button->onClick.Add([this, method] { (this->*method)(); }));
    };
    wire(_PlayButton.Get(), &LevelSettings::PlayButton);
    wire(_BuyLevelButton.Get(), &LevelSettings::BuyLevelButton);
    wire(_BuyLevelRewardedButton.Get(), &LevelSettings::BuyLevelRewardedButton);
    wire(_PuzzleButtonBuyTime.Get(), &LevelSettings::BuyTimePuzzle);
    // Passing the current type back in paints the marks and also drops an online choice that is
    // not on offer.
    ChangeGameType(gameType);
}

void LevelSettings::OnEnable() {
    // The subscription lasts from enabling to disabling. A completion has to arrive before the
    // closing notice: the notice marks the request as ended, and OnRewardedFinish ignores a
    // completion when no request is open.
    videos_.Listen(
        Videos(), [this](std::int32_t id) { OnRewardedFinish(id); },
        [this] {
            // Raised also when a video closes: an unpaid request then ends.
            if (VideoRequested()) *paid_ = true;
            UpdateVideoButton();
        });
}

void LevelSettings::OnDisable() {
    videos_.Reset();
}

void LevelSettings::OnDestroy() {
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
    BaseView::OnDestroy();
}

void LevelSettings::Update() {
    // Only a panel showing a cooldown ticks. The time comes from the map button, which does the
    // counting, and is held at zero so that a negative rest never reaches the text. Without a
    // button the text stays as OpenLevel wrote it.
    if (!gameCompleted || !shown()) return;
    if (auto* button = mapLevelButton.Get())
        SetText(_PuzzleTimeText, TimersController::ConvertTime(std::max(0.f, button->timerLeft)));
}

void LevelSettings::UpdateVideoButton() {
    auto* videos = Videos();
    if (auto* b = _BuyLevelRewardedButton.Get())
        b->setInteractable(videos && videos->Available() && !VideoRequested());
}

void LevelSettings::ChangeGameType(GameType type) {
    // Without the quick match there is only the offline play.
    if (type == GameType::Online && !OnlineOffered()) type = GameType::Offline;
    // Stored after the fallback above, so the marks below and a later play use the corrected type,
    // not the one asked for.
    gameType = type;
    for (auto& ref : gameTypeButton)
        if (auto* b = ref.Get()) {
            if (b->gameType == GameType::Online) b->gameObject().SetActive(OnlineOffered());
            if (auto* f = b->_focus.Get()) f->SetActive(b->gameType == gameType);
        }
}

// Paints the panel for one level, both on first opening and when Reopen repaints it after a
// purchase. The early returns come before any field is written, so a refused opening leaves the
// previous level selected.
void LevelSettings::OpenLevel(LevelSelected level, LevelStatus status, MapLevelButton* button) {
    // A reached objective opens its own panel instead.
    if (auto* objective = castleEvent ? nullptr : VNTools::Get<worldmap::IObjectivePanel>())
        if (objective->GetWorldMapProgress(level, true)) return;
    auto* rewards = Rewards();
    if (!rewards || !rewards->profile().User()) return;
    worldmap::WorldMapProgress progress(*rewards);
    levelSelected = level;
    levelStatus = worldmap::SafeStatus(status);
    mapLevelButton = button;
    gameCompleted = false;
    const auto def = worldmap::MapEntry(level);
    auto* game = VNTools::GameController();
    const std::int32_t trophies =
        game
            ? game->GetGameTrophyPoints(static_cast<VNGameController::LevelSelected>(static_cast<int>(level)))
            : 0;
    // The button's running clock is preferred over the records, so panel and map agree. The cast
    // drops the fraction: 59.9 becomes 59. The castle passes no button and gets its time from the
    // records.
    const std::int64_t timerLeft =
        button ? static_cast<std::int64_t>(button->timerLeft) : progress.TimerLeft(level);
    const auto p = worldmap::OpenLevel(level, levelStatus, progress.Points(level), timerLeft, def, trophies);
    // Turns on the countdown in Update for as long as this level stays open.
    gameCompleted = p.cooldownPanel;
    SetText(_MainHeaderText, castleEvent ? std::string(T::kCastleHeader) : p.header);
    SetText(_ObjectiveText, p.objectiveText);
    SetShown(objectivePanel, p.objectivePanel);
    auto reward = [](platform::engine::Ref<LevelRewardButton>& ref, bool shown, const std::string& amount) {
        auto* r = ref.Get();
        if (!r) return;
        r->gameObject().SetActive(shown);
        if (auto* t = r->_AmountText.Get()) t->setText(amount);
    };
    reward(rewardTrophy, true, "+" + std::to_string(trophies));
    reward(rewardPuzzle, p.rewardPuzzle, "+1");
    reward(rewardPuzzleLevel, p.rewardPuzzleLevel, "+1");
    // For the castle the status does not decide: play and the unlocked part are forced on here,
    // the buying and locked parts forced off below.
    SetShown(_PlayButton, p.playButton || castleEvent);
    SetShown(leftPanel, p.sidePanels);
    SetShown(rightPanel, p.sidePanels);
    SetShown(buttonsBuyPanel, p.buyPanel && !castleEvent);
    SetShown(lockedPanel, p.lockedPanel && !castleEvent);
    SetShown(unlockedPanel, p.unlockedPanel || castleEvent);
    if (auto* slider = _SliderTrophy.Get()) {
        // The maximum is at least 1, so the range is never empty. It is set before the value:
        // going from a 0/1 level to one at 35/150, a slider that clamps would otherwise cut 35
        // down to 1.
        slider->setMaxValue(static_cast<float>(std::max(p.sliderMax, 1)));
        slider->SetValueWithoutNotify(static_cast<float>(p.sliderValue));
    }
    SetText(_SliderText, p.sliderText);
    SetShown(_PuzzleTimePanel, p.cooldownPanel);
    SetShown(_PuzzleButtonBuyTime, p.cooldownPanel);
    // Written at once, so the clock does not show an old time until the next Update.
    if (p.cooldownPanel)
        SetText(_PuzzleTimeText, TimersController::ConvertTime(std::max<float>(0, timerLeft)));
    const auto table = static_cast<GameLevel>(static_cast<int>(def.gameLevel));
    // A level without a table gets an empty name and skips the catalogue lookup.
    SetText(_LevelNameText,
            table == GameLevel::NONE ? std::string() : rewards->catalogue().gameLevel.GetValue(table).Name);
    SetText(_LevelPriceText, p.priceText);
    UpdateVideoButton();
    // A panel that is already open is only repainted. Without this flag, Reopen would show it
    // again after every purchase.
    if (!panelAlreadyOpened) {
        panelAlreadyOpened = true;
        Show();
    }
}

// Repaints the same level under a new status. OpenLevel sets the slider from the points, so the
// second reset is the one that leaves the bar at zero; the text beside it keeps what OpenLevel
// wrote.
void LevelSettings::Reopen(LevelStatus status) {
    if (auto* slider = _SliderTrophy.Get()) slider->SetValueWithoutNotify(0);
    OpenLevel(levelSelected, status, mapLevelButton.Get());
    if (auto* slider = _SliderTrophy.Get()) slider->SetValueWithoutNotify(0);
}

void LevelSettings::Refresh() {
    if (auto* map = worldMapController.Get()) map->CheckWorldMap();
}

// Repaints what can change while the panel is hidden: the modes in the config, whether a room
// controller is registered, and whether a video is ready.
void LevelSettings::CheckOpenPanel() {
    panelAlreadyOpened = true;
    if (auto* prefs = gamePreferencesController.Get()) {
        prefs->CheckTeamModeButtons();
        prefs->CheckTrucoModeButtons();
    }
    ChangeGameType(gameType);
    UpdateVideoButton();
}

void LevelSettings::CheckClosePanel() {
    // Cleared first, because CheckTeamModeButtons at the end reads it to decide whether the team
    // buttons are still locked. The castle view is closed before that call too, as its own lock is
    // read there.
    castleEvent = false;
    panelAlreadyOpened = false;
    if (auto* game = VNTools::GameController()) game->forceMyMap = false;
    if (auto* castle = VNTools::Get<CastleEventView>(); castle && castle->shown()) castle->CloseButton();
    if (auto* prefs = gamePreferencesController.Get()) prefs->CheckTeamModeButtons();
}

void LevelSettings::BuyLevelButton() {
    auto* rewards = Rewards();
    if (!rewards) return;
    worldmap::WorldMapProgress progress(*rewards);
    // The panel checks neither price nor status itself; the result alone decides between
    // repainting and refusal.
    const auto result = progress.BuyWithCoins(levelSelected);
    if (result == worldmap::BuyResult::ok) {
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Coins_on_buy);
        Refresh();
        Reopen(S::available);
        return;
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_deny);
    // A refusal without a text, null or empty, is answered by the sound alone.
    if (const char* toast = worldmap::BuyToast(result, CurrenciesEnum::Coins); toast && *toast) Toast(toast);
}

void LevelSettings::BuyLevelRewardedButton() {
    auto* rewards = Rewards();
    auto* videos = Videos();
    if (!rewards) return;
    worldmap::WorldMapProgress progress(*rewards);
    // Asks the records rather than levelStatus, which only holds what the panel was last opened
    // with.
    if (progress.Status(levelSelected) != S::canUnlock) {
        Toast(worldmap::BuyToast(worldmap::BuyResult::locked, CurrenciesEnum::Coins));
        return;
    }
    if (!videos || !videos->Available() || VideoRequested()) return;
    // A new request: its completion pays once, a completion without one pays nothing.
    paid_ = std::make_shared<bool>(false);
    UpdateVideoButton();
    // Shown only after the request is open and the button disabled. A completion raised before
    // paid_ was set would count as unrequested and pay nothing.
    videos->Show(kUnlockVideo);
}

// Needs both the right id and an open request, so another screen's video or a repeated completion
// changes nothing.
void LevelSettings::OnRewardedFinish(std::int32_t id) {
    if (id != kUnlockVideo || !VideoRequested()) return;
    auto* rewards = Rewards();
    if (!rewards) return;
    worldmap::WorldMapProgress progress(*rewards);
    // The local copy keeps this request's flag alive and the same through the call, even if paid_
    // is replaced meanwhile.
    auto paid = paid_;
    const auto result = progress.UnlockByVideo(levelSelected, paid);
    // The level was unlocked otherwise meanwhile: the request ends unpaid.
    if (result == worldmap::BuyResult::locked) *paid = true;
    if (result == worldmap::BuyResult::ok) {
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
        Refresh();
        Reopen(S::available);
    }
    UpdateVideoButton();
}

void LevelSettings::BuyTimePuzzle() {
    auto* rewards = Rewards();
    if (!rewards) return;
    worldmap::WorldMapProgress progress(*rewards);
    const auto result = progress.SkipCooldown(levelSelected);
    if (result != worldmap::BuyResult::ok) {
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_deny);
        if (const char* toast = worldmap::BuyToast(result, CurrenciesEnum::Beans); toast && *toast)
            Toast(toast);
        return;
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Coins_on_buy);
    Refresh();
    // Reopen reads timerLeft from this button, so its clock is brought up to date first.
    if (auto* button = mapLevelButton.Get()) button->CheckPuzzleTime();
    // The panel is painted as completed whatever the map says: a puzzle level can be available on
    // the map after the skip and still show as completed here.
    Reopen(S::completed);
}

void LevelSettings::PlayButton() {
    // Decided before the map's play is looked up, since the castle starts its match through its
    // own view.
    if (castleEvent) {
        PlayCastleEvent();
        return;
    }
    auto* play = VNTools::Get<worldmap::IMapPlay>();
    if (!play) {
        platform::engine::Log::Error("world map: nothing to start level {}", static_cast<int>(levelSelected));
        return;
    }
    // The map match shows the level's own table also in an online room.
    const bool online = gameType == GameType::Online && OnlineOffered();
    // The online choice was checked again just above, as the room controller can be gone since it
    // was made. The sound is kept for a play that really started.
    if (play->Play(levelSelected, online))
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Truco_play_button);
}

void LevelSettings::OpenCastleEvent() {
    // Set before OpenLevel, which reads it to skip the objective panel and to choose header and
    // buttons.
    castleEvent = true;
    levelSelected = LevelSelected::levelBoss1;
    levelStatus = S::available;
    OpenLevel(LevelSelected::levelBoss1, S::available, nullptr);
    // Needed when the panel was already open: OpenLevel then only repaints, and the team buttons
    // would keep their unlocked state.
    if (auto* prefs = gamePreferencesController.Get()) prefs->CheckTeamModeButtons();
}

void LevelSettings::PlayCastleEvent() {
    // The castle's own play: once per scene life, while the event runs.
    if (auto* castle = VNTools::Get<CastleEventView>()) castle->PlayButton();
}
