/*
 * Drives the season button on the menu: it shows level, tokens and waiting rewards, animates newly
 * received tokens and counts the season down. StartIfDue begins the token animation and keeps the
 * chain pointer; the slider's LevelUp events then raise the shown level, and its FinishAnim event
 * redraws from the records and lets the chain go on. Separately, Update runs the countdown that
 * CheckRemoteSeasonTime starts, and at zero asks SeasonActions whether the season really rolls
 * over. The records are the source throughout, and shownLevel_ departs from them only during the
 * animation.
 */
#include "progression/season/SeasonPassButton.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/popup/AlarmView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/sound/VNSound.h"
#include "framework/time/TimersController.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPassView.h"
#include "progression/season/SeasonTexts.h"

namespace {
Season* CurrentSeason() {
    auto* rewards = VNRewards::Service();
    return rewards ? SeasonActions::Current(rewards->profile()) : nullptr;
}
// Without a service or a season this is a default SeasonProgress, so callers can draw without a
// null check.
SeasonProgress Progress() {
    auto* season = CurrentSeason();
    return season ? SeasonProgress::Read(*season) : SeasonProgress{};
}
void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}
}  // namespace

void SeasonPassButton::Start() {
    UpdateButtonData();
    CheckRemoteSeasonTime();
}

void SeasonPassButton::OnEnable() {
    if (auto* slider = sliderPointsAnim.Get()) {
        levelUpToken_ = slider->LevelUp.Add([this] { LevelUp(); });
        finishToken_ = slider->FinishAnim.Add([this] { Finished(); });
    }
}

void SeasonPassButton::OnDisable() {
    if (auto* slider = sliderPointsAnim.Get()) {
        slider->LevelUp.Remove(levelUpToken_);
        slider->FinishAnim.Remove(finishToken_);
    }
}

void SeasonPassButton::JoinChain(MenuChain& chain) {
    chain.Add(*this);
    joined_ = &chain;
}

void SeasonPassButton::OnDestroy() {
    if (auto* chain = joined_.Get()) chain->Remove(*this);
    chain_ = nullptr;
}

// The 0 without a service does not reach SeasonActions, since both callers test the service first.
std::int64_t SeasonPassButton::NowTicks() const {
    auto* rewards = VNRewards::Service();
    return rewards ? rewards->profile().writer().NowTicks() : 0;
}

void SeasonPassButton::UpdateButtonData() {
    const auto p = Progress();
    basePlayerExp = p.Tokens;
    shownLevel_ = p.Tier + 1;
    // A running animation owns the slider; setting it here would make the fill jump to its end
    // value.
    if (auto* slider = sliderPointsAnim.Get(); slider && !slider->animating())
        slider->UpdateSlider(p.Tokens, SeasonRules::GetPointsToUnlock(p.Tier + 1));
    if (auto* text = LevelPassText.Get()) text->setText(std::to_string(shownLevel_));
    if (auto* text = ExperiencePassText.Get()) text->setText(SeasonRules::TokenText(p));
    CheckItensAvailables();
}

void SeasonPassButton::CheckItensAvailables() {
    auto* season = CurrentSeason();
    const int count = season ? SeasonRules::AlarmCount(*season) : 0;
    if (auto* alarm = alarmView.Get()) alarm->SetAlarm(count);
    Light(count > 0);
}

void SeasonPassButton::Light(bool on) {
    for (auto& ref : buttonImages)
        if (auto* image = ref.Get()) image->color = spriteButton[on ? 1 : 0];
}

// chain_ is stored before the tokens are taken so that Finished can find it, and dropped again
// when there is no animation to wait for.
bool SeasonPassButton::StartIfDue(IMenuController& chain) {
    chain_ = &chain;
    if (ReceiveTokens()) return true;
    chain_ = nullptr;
    return false;
}

bool SeasonPassButton::ReceiveTokens() {
    UpdateButtonData();
    auto* rewards = VNRewards::Service();
    if (!rewards) return false;
    // Read before SeasonActions::ReceiveTokens changes the season, because the animation needs the
    // old tier and tokens as its start.
    const auto before = Progress();
    SeasonRules::Intake gained;
    int received = 0;
    if (!SeasonActions::ReceiveTokens(*rewards, gained, received)) return false;
    Play(Sound::Token_beggin_receive);
    if (auto* fly = moveTowardsTokens.Get())
        fly->InstantiateTrophy(received, before.Tokens, rectStartTokensPos.Get(), Sound::Token_end_receive);
    // The records hold the new tier already; the button counts up from where it stood.
    auto* slider = sliderPointsAnim.Get();
    // With no slider there is no FinishAnim to resume the chain, so the step reports false even
    // though the tokens were taken.
    if (!slider) {
        UpdateButtonData();
        return false;
    }
    // From tier 4 the label starts at 5; two LevelUp events bring it to 7, and Finished then sets
    // it from the records.
    shownLevel_ = before.Tier + 1;
    if (auto* text = LevelPassText.Get()) text->setText(std::to_string(shownLevel_));
    slider->FeedSlider(before.Tokens, received, SeasonRules::SomeLevels(before.Tier));
    slider->SetAnimation(ExperiencePassText.Get(), Sound::Token_end_receive, kSliderSpeed, true);
    return true;
}

void SeasonPassButton::LevelUp() {
    Play(Sound::Token_season_up);
    Light(true);
    ++shownLevel_;
    if (auto* text = LevelPassText.Get()) text->setText(std::to_string(shownLevel_));
}

void SeasonPassButton::Finished() {
    UpdateButtonData();
    if (auto* chain = chain_) {
        // Cleared before the call: if CheckPoints starts this step again, clearing afterwards
        // would wipe the newly stored chain.
        chain_ = nullptr;
        chain->CheckPoints();
    }
}

void SeasonPassButton::CheckRemoteSeasonTime() {
    auto* rewards = VNRewards::Service();
    if (!rewards || !CurrentSeason()) return;
    if (SeasonActions::TakeNewSeasonFlag(rewards->profile())) {
        if (auto* text = newSeasonText.Get())
            text->setText(SeasonTexts::SeasonName(CurrentSeason()->SeasonID));
        if (auto* panel = newSeasonPanel.Get()) panel->SetActive(true);
    }
    timeSeason = static_cast<float>(SeasonActions::SecondsLeft(*rewards, NowTicks()));
    timerChecked = true;
}

void SeasonPassButton::Update() {
    if (!timerChecked) return;
    // Set by the roll-over at the end of an earlier Update. It stays set while the reward panel is
    // open over the pass screen, so the test repeats each frame.
    if (seasonReloaded) {
        auto* view = passView.Get();
        if (view && view->panelOpened) {
            // The pass screen shows the old season: the menu reloads, once the reward panel over it
            // has closed.
            auto* panel = VNTools::Get<IRewardsPanel>();
            if (!panel || !panel->IsOpen()) {
                seasonReloaded = false;
                if (auto* scenes = VNTools::Scene())
                    scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
            }
        } else {
            seasonReloaded = false;
            UpdateButtonData();
        }
    }
    timeSeason -= world().clock().deltaTime();
    // The last frame can overshoot, for example 0.01 s left minus a 0.02 s frame, so the text is
    // clamped at zero.
    const auto left = TimersController::ConvertTime(std::max(0.f, timeSeason));
    if (auto* text = timerText.Get()) text->setText(left);
    if (auto* view = passView.Get())
        for (auto& ref : view->timerText)
            if (auto* text = ref.Get()) text->setText(left);
    if (timeSeason > 0) return;
    // Lowered first, so the countdown stays stopped unless CheckRemoteSeasonTime finds a service
    // and a season to restart it with.
    timerChecked = false;
    auto* rewards = VNRewards::Service();
    if (!rewards) return;
    // The online clock decides: while it reads time left, the countdown starts over from it.
    if (!SeasonActions::RollOver(*rewards, NowTicks())) {
        CheckRemoteSeasonTime();
        return;
    }
    seasonReloaded = true;
    CheckRemoteSeasonTime();
}
