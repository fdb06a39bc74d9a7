// A level's reward on the character detail screen: bought with its price, taken free, or earned by a
// rewarded video.
#include "menus/characters/PlayerDetailView.h"

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAnalytics.h"
#include "menus/characters/PlayerDetailParts.h"
#include "menus/characters/PlayersView.h"
#include "progression/rewards/IRewardsPanel.h"

namespace R = CharacterRules;
using MenuParts::PlaySound;
using PlayerDetailParts::ShowButton;

// Gives out a level's reward, for its price, for nothing or for a watched video. ClickBuy and a
// finished video both lead to Purchase, except when the video was for a character no longer shown,
// which is claimed directly. While a video is pending, clickRewardStarted blocks both buttons, and
// videoLevel_ and rewardItem hold what it was asked for. Level 1 and below are turned away.
// ClickBuy only compares balance and price: 99 against 100 is refused with a toast, 100 goes
// through.
void PlayerDetailView::ClickBuy() {
    if (clickRewardStarted || cellIndex <= 1) return;
    auto* profile = VNTools::Profile();
    if (!profile) return;
    const auto& row = playerTrophyLevelsDef;
    if (R::Balance(*profile, row.currencie) < row.price) {
        VNMessages::ShowToast(R::RefusalText(row.currencie));
        PlaySound(Sound::Button_deny);
        return;
    }
    PlaySound(Sound::Currency_spent);
    Purchase(false);
}

void PlayerDetailView::RewardVideoButton() {
    auto* videos = Videos();
    if (clickRewardStarted || !videos || !videos->Available() || cellIndex <= 1) return;
    // Only for the level the button is offered on.
    if (auto* b = _RewardVideoButton.Get(); b && !(b->gameObject().activeSelf() && b->interactable())) return;
    ListenVideos();
    clickRewardStarted = true;
    // Kept aside because tapping another level during the video replaces the current row. All of
    // this is stored before Show, so a callback finds it ready.
    rewardItem = playerTrophyLevelsDef;
    videoLevel_ = std::make_pair(playerData.Player, cellIndex);
    if (auto* b = _btnBuy.Get()) b->setInteractable(false);
    videos->Show(static_cast<std::int32_t>(RewardID::PlayerDetailViewFree));
}

void PlayerDetailView::OnRewardedFinish(std::int32_t id) {
    clickRewardStarted = false;
    if (id != static_cast<std::int32_t>(RewardID::PlayerDetailViewFree) || !videoLevel_) return;
    PlaySound(Sound::Rewarded);
    ShowButton(_RewardVideoButton.Get(), false);
    // The level the video was asked for, even when another was tapped since.
    const auto [character, level] = *videoLevel_;
    // Cleared before claiming, so a repeated finish pays nothing. If level 7 was asked for and 9
    // tapped since, cellIndex goes back to 7.
    videoLevel_.reset();
    if (character == playerData.Player) {
        cellIndex = level;
        playerTrophyLevelsDef = rewardItem;
    }
    // The screen now shows someone else, so only the claim and the rewards panel follow, with no
    // redraw.
    if (auto* rewards = Rewards(); rewards && character != playerData.Player) {
        if (R::Claim(*rewards, character, level, true))
            if (auto* panel = VNTools::Get<IRewardsPanel>())
                panel->OnOpen(TitleHeader, showCurrencies, headerAlign, false);
        return;
    }
    Purchase(true);
}

// Nothing is claimed; the picked level is set up again because RewardVideoButton had disabled the
// buy button.
void PlayerDetailView::OnRewardCanceled(std::int32_t id) {
    if (id != static_cast<std::int32_t>(RewardID::PlayerDetailViewFree)) return;
    clickRewardStarted = false;
    videoLevel_.reset();
    if (cellIndex > 1) SetMainVisual(cellIndex, cellLayout.Get());
}

void PlayerDetailView::OnRewardedLoaded() {
    auto* video = _RewardVideoButton.Get();
    auto* videos = Videos();
    if (video) video->setInteractable(!clickRewardStarted && videos && videos->Available());
}

void PlayerDetailView::Purchase(bool byVideo) {
    auto* rewards = Rewards();
    if (!rewards || cellIndex <= 1) return;
    // Both buttons go off before the claim, so a second tap cannot start another; a failed claim
    // sets the level up again.
    if (auto* b = _btnBuy.Get()) b->setInteractable(false);
    ShowButton(_RewardVideoButton.Get(), false);
    const int level = cellIndex;
    if (!R::Claim(*rewards, playerData.Player, level, byVideo)) {
        SetMainVisual(level, cellLayout.Get());
        return;
    }
    if (auto* analytics = VNTools::Analytics())
        analytics->LogItemTruqueiroBought(level, static_cast<int>(playerData.Player));
    if (playerTrophyLevelsDef.item == Itens::boxRadio) {
        const auto voice = R::VoiceOfLevel(level);
        CallVoice(voice.clip, voice.index);
    }
    if (auto* panel = VNTools::Get<IRewardsPanel>())
        panel->OnOpen(TitleHeader, showCurrencies, headerAlign, false);
    // After a video, cellLayout may still be the cell tapped later, hence the index check.
    if (auto* cell = cellLayout.Get(); cell && cell->CellIndex == level) cell->SetInfoItens();
    CheckTextButton();
    CheckTruqueiroEquiped();
    if (auto* data = _scrollData.Get(); data && dataLoaded) data->Reload();
    CheckGoldenPlayer();
}

void PlayerDetailView::OnUpgradeDone() {
    if (auto* cell = playerButtonLayout.Get()) cell->UpdateCell();
    LoadData();
}
