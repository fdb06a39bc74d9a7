/*
 * Loads rewarded videos, shows them under a caller's id and reports how each show ended. Show
 * keeps the id in showing_; the reward callback sets earned_ and raises OnComplete, and the later
 * close or failure goes through EndShow, which raises OnRewardCanceled only if nothing was earned.
 * After that the next video is requested. RewardVideoListener ties a screen's handlers to one
 * controller and removes them again.
 */
#include "framework/monetisation/RewardVideoController.h"

#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/RewardedAd.h"
#include "platform/engine/Log.h"

using platform::engine::Log;
using platform::engine::Ref;
namespace ads = platform::ads;

void RewardVideoController::OnDestroy() {
    Hide();
}

void RewardVideoController::Request() {
    if (Available()) return;
    Hide();
    Ref<RewardVideoController> self(this);
    ads::RewardedAd::Load(world().Service<ads::AdsService>(), adUnitAndroid, {},
                          [self](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::LoadAdError> error) {
                              auto* c = self.Get();
                              if (!c) {
                                  // The controller died while the video was loading, so the video
                                  // is released here.
                                  if (ad) ad->Destroy();
                                  return;
                              }
                              if (!ad) {
                                  Log::Info("ads: rewarded video failed to load: {}",
                                            error ? error->message : std::string());
                                  return;
                              }
                              c->_rewardedAd = std::move(ad);
                              c->Subscribe(*c->_rewardedAd);
                              c->CallOnLoaded();
                          });
}

void RewardVideoController::Subscribe(ads::RewardedAd& ad) {
    Ref<RewardVideoController> self(this);
    // A close never pays: only the reward callback of Show does.
    ad.OnAdFullScreenContentClosed.Add([self] {
        if (auto* c = self.Get()) {
            // The old show is settled before the next load begins, so listeners get the cancelled
            // id ahead of OnLoaded.
            c->EndShow();
            // A cancel handler may destroy this controller, so the Ref is asked again before c is
            // used.
            if (!self.Get()) return;
            c->Request();
            // Raised once here for the load just started and again when that load succeeds;
            // Available tells the two apart.
            c->CallOnLoaded();
        }
    });
    ad.OnAdFullScreenContentFailed.Add([self](ads::AdError error) {
        Log::Info("ads: rewarded video failed to show: {}", error.message);
        if (auto* c = self.Get()) {
            c->EndShow();
            if (!self.Get()) return;
            c->Request();
            c->CallOnLoaded();
        }
    });
    ad.OnAdPaid.Add([](ads::AdValue value) {
        Log::Info("ads: rewarded video paid {} {}", value.valueMicros, value.currencyCode);
    });
    ad.OnAdImpressionRecorded.Add([] { Log::Info("ads: rewarded video impression"); });
    ad.OnAdClicked.Add([] { Log::Info("ads: rewarded video clicked"); });
    ad.OnAdFullScreenContentOpened.Add([] { Log::Info("ads: rewarded video opened"); });
}

bool RewardVideoController::Available() const {
    return VNAds::Initialized() && _rewardedAd && _rewardedAd->CanShowAd();
}

void RewardVideoController::Show(std::int32_t id) {
    if (!Available()) return;
    Ref<RewardVideoController> self(this);
    // Both are set before the video starts, so a close or a failure finds the right id and no
    // reward left from an earlier show.
    showing_ = id;
    earned_ = false;
    _rewardedAd->Show([self, id](ads::Reward) {
        if (auto* c = self.Get()) {
            // Marked before listeners run. For id 8, OnComplete gets 8 and the close that follows
            // finds earned_ set and cancels nothing.
            c->earned_ = true;
            c->CallOnComplete(id);
        }
    });
}

void RewardVideoController::EndShow() {
    // No show is open, or it was already settled, so an id is never cancelled twice.
    if (!showing_) return;
    const std::int32_t id = *showing_;
    const bool earned = earned_;
    // The state is cleared before the handler runs, and no member is touched after it, because the
    // handler may destroy the controller.
    showing_.reset();
    earned_ = false;
    if (!earned) CallOnRewardCanceled(id);
}

void RewardVideoController::Hide() {
    if (_rewardedAd) _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void RewardVideoController::CallOnComplete(std::int32_t id) {
    OnComplete.Invoke(id);
}

void RewardVideoController::CallOnLoaded() {
    OnLoaded.Invoke();
}

void RewardVideoController::CallOnRewardCanceled(std::int32_t id) {
    OnRewardCanceled.Invoke(id);
}

void RewardVideoListener::Listen(RewardVideoController* video, std::function<void(std::int32_t)> complete,
                                 std::function<void()> loaded, std::function<void(std::int32_t)> canceled) {
    // A null controller leaves the current hold as it is. For the same controller the new handlers
    // are dropped and the old ones stay.
    if (!video || video_.Get() == video) return;
    Reset();
    video_ = video;
    complete_ = video->OnComplete.Add(std::move(complete));
    loaded_ = video->OnLoaded.Add(std::move(loaded));
    if (canceled) canceled_ = video->OnRewardCanceled.Add(std::move(canceled));
}

void RewardVideoListener::Reset() {
    // If the controller is already gone, there is nothing to remove the tokens from.
    if (auto* video = video_.Get()) {
        video->OnComplete.Remove(complete_);
        video->OnLoaded.Remove(loaded_);
        if (canceled_) video->OnRewardCanceled.Remove(*canceled_);
    }
    canceled_.reset();
    // Forgetting the controller makes a second Reset harmless and lets Listen attach to the same
    // one again.
    video_ = {};
}
