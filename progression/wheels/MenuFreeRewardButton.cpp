/*
 * Runs the menu's wheel button: a repeating timer swaps its picture, the click opens the shop and
 * the daily wheel, and the badge follows the spins left in the profile. The badge is counted once
 * at start and is not polled, so whoever changes the spins has to call CheckRewards again.
 */
#include "progression/wheels/MenuFreeRewardButton.h"

#include "framework/hub/VNTools.h"
#include "framework/popup/AlarmView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progression/menu/IItemInfo.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/WheelRecords.h"
#include "progression/wheels/WheelStreams.h"

void MenuFreeRewardButton::Start() {
    // The first repeat comes only after kChangeEvery, hence the direct UpdateImage call for the
    // opening picture.
    InvokeRepeating([this] { ChangeImageAnimator(); }, kChangeEvery, kChangeEvery);
    UpdateImage();
    if (auto* b = _OpenButton.Get()) click_ = b->onClick.Add([this] { OpenButton(); });
    CheckRewards();
}

void MenuFreeRewardButton::OnDestroy() {
    if (auto* b = _OpenButton.Get()) b->onClick.Remove(click_);
}

void MenuFreeRewardButton::CheckRewards() {
    auto* alarm = _alarmView.Get();
    if (!alarm) return;
    auto* service = rewardService ? rewardService : VNRewards::Service();
    const bool due = service && (WheelRecords::HasFreeSpin(service->profile()) ||
                                 WheelRecords::VideoSpins(service->profile()) > 0);
    if (due)
        alarm->SetAlarmActive();
    else
        alarm->SetAlarmDisabled();
}

void MenuFreeRewardButton::UpdateImage() {
    if (rewards.empty()) return;
    // The upper bound is exclusive: five pictures give 0 to 4. The same one may be drawn twice
    // running.
    shown_ = world().Service<WheelStreams>().cosmetic.Range(0, static_cast<int>(rewards.size()));
    for (auto& ref : itemImage)
        if (auto* image = ref.Get()) image->sprite = rewards[static_cast<std::size_t>(shown_)];
}

void MenuFreeRewardButton::ChangeImageAnimator() {
    if (auto* a = animChangeItem.Get()) a->Play("ChangeItem");
    UpdateImage();
}

void MenuFreeRewardButton::OpenButton() {
    if (auto* shop = VNTools::Get<IShoppingView>()) shop->ShowWithoutSound();
    if (auto* wheel = dailyFortuneWheelView.Get()) wheel->Show();
}
