/*
 * Offers a trophy charge for a rewarded video and pays it when the video completes. A click opens
 * a request, held in a shared flag that is false while payment is pending; OnRewardComplete pays
 * through the reward service, which sets the flag. OnVideoLoaded closes any request still open, so
 * a completion has to arrive before it to count. UpdateButton redraws the offer from the records,
 * the videos and the request state.
 */
#include "progression/trophyroad/TrophyChargeButton.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"

namespace {
constexpr auto kVideo = static_cast<std::int32_t>(RewardID::TrophyCharge);
}

RewardVideoController* TrophyChargeButton::Videos() {
    // A controller set on the button takes precedence over the shared one.
    if (auto* own = rewarded.Get()) return own;
    return VNAds::Reward();
}

void TrophyChargeButton::Start() {
    Invoke([this] { UpdateButton(); }, kFirstRefresh);
}

void TrophyChargeButton::OnEnable() {
    // The click and video subscriptions last while the component is enabled; OnDisable drops both,
    // so enabling it again does not double them.
    if (auto* button = RewardButton.Get()) clickToken_ = button->onClick.Add([this] { OnClickReward(); });
    videos_.Listen(
        Videos(), [this](std::int32_t id) { OnRewardComplete(id); }, [this] { OnVideoLoaded(); });
}

void TrophyChargeButton::OnDisable() {
    if (auto* button = RewardButton.Get()) button->onClick.Remove(clickToken_);
    videos_.Reset();
}

// Raised also when a video closes: a request still unpaid then was closed early and ends, so the
// offer comes back and a late completion pays nothing.
void TrophyChargeButton::OnVideoLoaded() {
    // Here "paid" just means finished: setting the flag makes Requested() false without granting
    // anything.
    if (Requested()) *paid_ = true;
    UpdateButton();
}

void TrophyChargeButton::UpdateButton() {
    valueCharges = 1;
    auto* profile = VNTools::Profile();
    auto* charge = profile ? profile->TrophyCharge() : nullptr;
    auto* videos = Videos();
    if (auto* button = RewardButton.Get()) {
        // Two levels of hiding: the reward button disappears during a request, while the whole
        // group is hidden once today's charge is taken or when there is no record.
        button->setInteractable(videos && videos->Available() && !Requested());
        button->gameObject().SetActive(!Requested());
    }
    const bool shown = charge && !charge->RewardCollect;
    if (auto* group = canvasGroup.Get()) {
        group->alpha = shown ? 1.f : 0.f;
        group->interactable = shown;
        group->blocksRaycasts = shown;
    }
    if (auto* text = TrophyChargesText.Get())
        text->setText(std::to_string(charge ? std::max(0, static_cast<int>(charge->Charges)) : 0));
    if (auto* text = ReceiveChargesText.Get()) text->setText("+" + std::to_string(valueCharges));
}

void TrophyChargeButton::OnClickReward() {
    auto* videos = Videos();
    auto* profile = VNTools::Profile();
    auto* charge = profile ? profile->TrophyCharge() : nullptr;
    // Repeats the checks behind the button's look, since this can be called without a press and
    // the look may be out of date.
    if (!videos || !videos->Available() || Requested() || !charge || charge->RewardCollect) return;
    // A new request: its completion pays once, a completion without one pays nothing.
    paid_ = std::make_shared<bool>(false);
    // Gives each request its own source name, "TrophyCharge/Video/1" for the first and "/2" for
    // the next.
    ++requests_;
    if (auto* button = RewardButton.Get()) button->gameObject().SetActive(false);
    videos->Show(kVideo);
}

void TrophyChargeButton::OnRewardComplete(std::int32_t id) {
    if (id != kVideo || !Requested()) return;
    auto* rewards = VNRewards::Service();
    auto* profile = VNTools::Profile();
    if (!rewards || !profile || !profile->TrophyCharge()) return;
    // The source's callbacks copy this pointer, so they keep to this request's flag even after
    // paid_ is replaced by a newer one.
    auto paid = paid_;
    RewardSource source{"TrophyCharge/Video/" + std::to_string(requests_),
                        [paid, profile] {
                            auto* charge = profile->TrophyCharge();
                            return *paid || !charge || charge->RewardCollect;
                        },
                        [paid] { *paid = true; }};
    // The charge and the day's mark are set in the same update, so one is not stored without the
    // other. If collecting fails while the day is still open, the request stays open and another
    // completion can try again.
    const bool ok = rewards->Collect(source, [&] {
        auto* charge = profile->TrophyCharge();
        charge->SetAmount(valueCharges);
        charge->SetCanCollect(true);
    });
    // A day already taken elsewhere: the request ends unpaid.
    if (!ok && profile->TrophyCharge()->RewardCollect) *paid = true;
    if (ok)
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
    UpdateButton();
}
