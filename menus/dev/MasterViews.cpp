/*
 * Puts the developer scene's buttons to work on the live game services: scene loading, the
 * player's profile, the ads and the frame clock. A panel binds its buttons in Start through
 * MasterPanel, which remembers the handlers and removes them in OnDestroy. A click then runs an
 * action that fetches its service anew, checks it for null and reads the input fields. Refused
 * input ends in a log line and a toast, before anything is written to a record. The frame-rate
 * counter stands apart and works from Start and Update alone.
 */
#include "menus/dev/MasterViews.h"

#include <string>

#include <fmt/format.h>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNDataBase.h"
#include "menus/MenuParts.h"
#include "menus/characters/PlayersView.h"
#include "menus/dev/MasterRules.h"
#include "menus/dev/MasterTexts.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Log;
namespace T = MasterTexts;

// --- MasterPanel ---

void MasterPanel::Bind(platform::ui::Button* button, std::function<void()> handler) {
    // A button the scene did not wire up is skipped, so callers can pass Get() unchecked.
    if (!button) return;
    // The token is kept beside its button because both are needed to remove the handler later.
    // Handlers often capture this, so they must not outlive the component.
    clicks_.emplace_back(button, button->onClick.Add(std::move(handler)));
}

// A panel that overrides this must call it as well, or its button handlers stay subscribed.
void MasterPanel::OnDestroy() {
    MenuParts::Unbind(clicks_);
}

void MasterPanel::Toast(std::string_view text) {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(std::string(text));
}

std::optional<std::int32_t> MasterPanel::Number(platform::ui::InputField* field) {
    // A missing field takes the same path as unreadable text and is logged as an empty string.
    auto value = field ? MasterRules::ParseNumber(field->text()) : std::nullopt;
    if (!value) {
        Log::Error("master: '{}' is not a number", field ? field->text() : std::string());
        Toast(T::kBadNumber);
    }
    return value;
}

// --- GameMasterView ---

void GameMasterView::Start() {
    Bind(_ReloadButton.Get(), [] { ReloadMenu(); });
    // The index ties a button to its panel name, so panelButtons and kPanelNames must keep the
    // same order, and the name table needs an entry for each of the twelve buttons. The lambda
    // copies i, since the loop variable is gone by the time of the click.
    for (std::size_t i = 0; i < panelButtons.size(); ++i)
        Bind(panelButtons[i].Get(), [this, i] { ShowPanel(MasterRules::kPanelNames[i]); });
    HidePanels();
}

void GameMasterView::ShowPanel(std::string_view name) {
    // One pass both opens and closes: ShowPanel("Popup_Tests") switches on the panel with exactly
    // that name and switches off the rest, so no separate record of the open panel is needed.
    for (auto& ref : objPanels)
        if (auto* panel = ref.Get()) panel->SetActive(panel->name() == name);
}

void GameMasterView::HidePanels() {
    ShowPanel({});
}

// Static, so that MissionMasterView can use it without a reference to the hub.
void GameMasterView::ReloadMenu() {
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
}

// --- PlayersMasterView ---

void PlayersMasterView::Start() {
    Bind(_UnlockButton.Get(), [this] { Unlock(); });
    Bind(_LoadButton.Get(), [this] { Load(); });
    Bind(_SaveButton.Get(), [this] { Save(); });
    Bind(_ResetButton.Get(), [this] { Reset(); });
    // Unlocking every voice and the beta switch have no tool behind them.
}

std::optional<RadivuririEnum> PlayersMasterView::Character() {
    auto* field = _IdInput.Get();
    auto id = field ? MasterRules::ParseCharacter(field->text()) : std::nullopt;
    // Only a character the catalogue knows gets a record.
    PlayerData known;
    // The order of the tests matters: *id is read only once parsing has succeeded and a catalogue
    // exists. The record found is thrown away, as TryGet serves here only to tell whether the id
    // is known. Without a catalogue the lookup is skipped and the parsed id stands.
    if (auto* catalogue = DefinitionsController::Instance();
        id && catalogue && !catalogue->players.TryGet(*id, known))
        id.reset();
    if (!id) {
        Log::Error("master: '{}' is no character id", field ? field->text() : std::string());
        Toast(T::kBadNumber);
    }
    return id;
}

void PlayersMasterView::Unlock() {
    auto* profile = VNTools::Profile();
    // Character() runs before the profile is checked, so a bad id is reported even when there is
    // no profile.
    auto id = Character();
    if (!profile || !id) return;
    profile->GetTruqueiro(*id).SetAvailable(1);
}

void PlayersMasterView::Load() {
    auto* profile = VNTools::Profile();
    auto id = Character();
    if (!profile || !id) return;
    const auto& record = profile->GetTruqueiro(*id);
    if (auto* f = _PointsInput.Get()) f->SetTextWithoutNotify(std::to_string(record.Experience));
    if (auto* f = _LevelInput.Get()) f->SetTextWithoutNotify(std::to_string(record.Level));
    if (auto* catalogue = DefinitionsController::Instance()) {
        platform::assets::SpriteLoader sprites;
        CharacterPicture(_PlayerImage.Get(), catalogue->players.GetValue(*id), 0, world(), sprites);
    }
}

void PlayersMasterView::Save() {
    auto* profile = VNTools::Profile();
    auto id = Character();
    if (!profile || !id) return;
    auto experience = Number(_PointsInput.Get());
    // Both fields are parsed before either result is tested, so two bad inputs give two log lines.
    // Nothing has been written at this point.
    auto level = Number(_LevelInput.Get());
    // A level below the first or negative points is no record a player can have.
    if (!experience || !level) return;
    // Level 1 with 0 experience is the lowest pair accepted; level 0 with 50 experience is refused
    // as a whole, leaving the record as it was.
    if (*experience < 0 || *level < 1) {
        Log::Error("master: level {} and experience {} refused", *level, *experience);
        Toast(T::kBadNumber);
        return;
    }
    auto& record = profile->GetTruqueiro(*id);
    record.SetLevel(*level);
    record.SetExperience(*experience);
}

void PlayersMasterView::Reset() {
    auto* profile = VNTools::Profile();
    auto id = Character();
    if (!profile || !id) return;
    profile->GetTruqueiro(*id).ResetTruqueiro();
    // Reads the record back, so the fields show the values after the reset and not the ones typed
    // before.
    Load();
}

// --- TrophyMasterView ---

void TrophyMasterView::Start() {
    Bind(_UpdateButton.Get(), [this] { UpdateTrophies(); });
    Bind(_ResetButton.Get(), [this] { ResetTrophies(); });
    Refresh();
}

void TrophyMasterView::OnEnable() {
    Refresh();
}

// Fills the panel in two stages. The points and the tier need only the user; the picture also
// needs the database and the catalogue, so the text fields are still updated when either of those
// is absent.
void TrophyMasterView::Refresh() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (!user) return;
    const auto& road = user->TrophyRoadData;
    if (auto* f = _TrophyInput.Get()) f->SetTextWithoutNotify(std::to_string(road.Points));
    if (auto* f = _LastCollectInput.Get())
        f->SetTextWithoutNotify(std::string(T::kLastCollect) + std::to_string(road.RewardTier));
    auto* db = VNTools::Db();
    auto* catalogue = DefinitionsController::Instance();
    if (!db || !catalogue) return;
    // LastItemPicture may give no result, in which case the image keeps what it showed before.
    if (auto picture = MasterRules::LastItemPicture(*catalogue, static_cast<Itens>(db->lastItemCollect),
                                                    db->idLastItemCollect))
        TrophyRoadView::SetPicture(_LastItemImage.Get(), *picture);
}

void TrophyMasterView::UpdateTrophies() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    auto target = Number(_TrophyInput.Get());
    if (!user || !target) return;
    auto& road = user->TrophyRoadData;
    // SetPoints is handed a change and not a total, so the typed target is first set against the
    // current points. Passing the target itself would break that.
    road.SetPoints(MasterRules::PointsChange(road.Points, *target));
    Refresh();
}

void TrophyMasterView::ResetTrophies() {
    Log::Error("removi por enquanto");
}

// --- MasterAdsView ---

void MasterAdsView::Start() {
    Bind(_BannerButton.Get(), [this] { ShowBanner(); });
    Bind(_StopBannerButton.Get(), [this] { HideBanner(); });
    Bind(_InterstitialButton.Get(), [this] { ShowInterstitial(); });
    Bind(_LoadInterstitialButton.Get(), [this] { LoadInterstitial(); });
    Bind(_RewardedButton.Get(), [this] { ShowRewarded(); });
    Bind(_StopRewardedButton.Get(), [this] { StopRewarded(); });
}

void MasterAdsView::OnDestroy() {
    // This subscription lives on the rewarded controller and not on a button, so the base class
    // does not know of it and it has to be removed here.
    if (auto* rewarded = rewarded_.Get()) rewarded->OnComplete.Remove(rewardToken_);
    rewarded_ = {};
    MasterPanel::OnDestroy();
}

void MasterAdsView::ShowBanner() {
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);
}

void MasterAdsView::HideBanner() {
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Hide();
}

void MasterAdsView::ShowInterstitial() {
    auto* interstitial = VNAds::Interstitial();
    if (!interstitial || !interstitial->Available()) {
        Toast(T::kNoAdReady);
        return;
    }
    interstitial->Show();
}

void MasterAdsView::LoadInterstitial() {
    if (auto* interstitial = VNAds::Interstitial()) interstitial->Request();
}

void MasterAdsView::ShowRewarded() {
    auto* rewarded = VNAds::Reward();
    if (!rewarded || !rewarded->Available()) {
        Toast(T::kNoAdReady);
        return;
    }
    // Subscribes once per controller: a second click with the same one skips this block, so a
    // reward gives one toast and not two. If the controller has changed, the old subscription is
    // removed first, while rewardToken_ still belongs to it.
    if (rewarded_.Get() != rewarded) {
        if (auto* old = rewarded_.Get()) old->OnComplete.Remove(rewardToken_);
        rewarded_ = rewarded;
        rewardToken_ = rewarded->OnComplete.Add([](std::int32_t id) {
            // OnComplete passes the id of the finished video, and ids other than the one requested
            // below are ignored. The lambda captures nothing, as Toast is static.
            if (id == static_cast<std::int32_t>(RewardID::None))
                Toast(platform::engine::Format(T::kRewardEarned,
                                               platform::engine::EnumName(static_cast<RewardID>(id))));
        });
    }
    // Comes after the subscription, so the handler is in place before the video can complete.
    rewarded->Show(static_cast<std::int32_t>(RewardID::None));
}

void MasterAdsView::StopRewarded() {
    Log::Error("master: a rewarded video cannot be stopped");
}

// --- MissionMasterView ---

void MissionMasterView::Start() {
    Bind(_UpdateDataButton.Get(), [this] { UpdateData(); });
    Bind(_ReloadSceneButton.Get(), [] { GameMasterView::ReloadMenu(); });
    // Reset, the day's time and the default popup have no tool behind them.
}

void MissionMasterView::OnEnable() {
    // The braced list holds copies of the two refs, but they point to the same dropdowns, so
    // clearing through a copy empties the real ones.
    for (auto& ref : {_ItemDropdown, _SituationDropdown})
        if (auto* dropdown = ref.Get()) dropdown->ClearOptions();
}

void MissionMasterView::UpdateData() {
    // Checked only: the missions take no number yet.
    (void)Number(_NumberInput.Get());
}

// --- NotificationsMasterView ---

void NotificationsMasterView::Start() {
    Bind(_SendButton.Get(), [this] { Send(); });
}

void NotificationsMasterView::Send() {
    Log::Error("Caiu aqui");
}

// --- VNProfiler ---

void VNProfiler::Start() {
    // Frame count and time are taken together as the zero point; Update measures both against it.
    startFrame_ = world().clock().frameCount();
    startTime_ = world().clock().realtimeSinceStartupAsDouble();
}

void VNProfiler::Update() {
    const double seconds = world().clock().realtimeSinceStartupAsDouble() - startTime_;
    const auto frames = world().clock().frameCount() - startFrame_;
    // An average over the whole run, not the current rate: 300 frames in 5 seconds give 60. A
    // one-second stall after 36000 frames in 600 seconds still shows 60, as 36000 / 601 is about
    // 59.9. With no time elapsed the result is 0, which avoids a division by zero.
    avgFrameRate = seconds > 0 ? static_cast<float>(static_cast<double>(frames) / seconds) : 0;
    if (auto* text = _fpsText.Get()) text->setText(fmt::format("{:.0f} FPS", avgFrameRate));
}
