#pragma once
#include <functional>
#include <string>

#include "progression/menu/HeaderAlign.h"

// The reward panel, as the screens that pay open it (registered as IRewardsPanel). A screen runs
// its collect on the hub's RewardService first; the panel then presents what that collect listed
// (RewardService::listRewards) and opens the pending boxes (RewardService::listBox) one by one,
// then shows the summary. On close it clears the service's list and runs `closed`.
class IRewardsPanel {
  public:
    virtual ~IRewardsPanel() = default;
    // title on the top bar; showCurrencies: the bar keeps its counters; isFree: no interstitial is
    // owed for it (only free rewards may show one). With nothing to present it closes at once.
    virtual void OnOpen(const std::string& title, bool showCurrencies, HeaderAlign align, bool isFree,
                        std::function<void()> closed = {}) = 0;
    virtual bool IsOpen() const = 0;
    // Called before OnOpen by a screen whose boxes offer the doubling of the summary's coins by a
    // video (the roads' boxes); OnOpen consumes it.
    virtual void OfferDoubling() {}
};
