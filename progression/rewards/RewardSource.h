#pragma once
#include <functional>
#include <memory>
#include <string>

#include "playerdata/records/RecordEnums.h"

class VNProfileController;

// One thing that pays out once: a trophy-road tier, a wheel spin, a video's reward, a pending box,
// a price paid. RewardService::Collect runs the source's spend and every grant it pays as one
// update of the player's records, so a killed app keeps both or neither, and refuses a source that
// reads as spent, so a double tap, a repeated callback or a second video completion pays nothing.
//
//   RewardSource tier{"TrophyRoad/" + std::to_string(i),
//                     [&] { return road.RewardTier >= i; },   // spent: read from the records
//                     [&] { road.SetTier(i); }};              // the record setters that mark it
//   rewards.Collect(tier, [&] { rewards.AddItem(item, id, amount, aux); });
//
// `spent` must read the same records `spend` writes (or a flag it sets), so that once the spend
// has run in memory the source reads as spent at once. Payouts come from the caller's tables and
// draws, never from a screen's numbers.
struct RewardSource {
    // Names the source in the logs, in the pending boxes it pays and in the grants it lists;
    // unique among the sources that can be collected at one time.
    std::string key;
    // True once paid (or, for a price, while the balance cannot pay it). Empty: never spent.
    std::function<bool()> spent;
    // The record setters that mark it paid, run first inside the collect's update. Empty: none.
    std::function<void()> spend;

    // Paid at most once while `paid` lives: a screen makes one per video it asked for, per summary
    // it doubles. Nothing of it is stored; the grants are.
    static RewardSource Once(std::string key, std::shared_ptr<bool> paid);
    // A purchase: spent while the balance of `currency` is below `price`; the spend takes the price
    // off, so no balance goes below 0. Only Coins, Beans and TokensDouble have balances.
    static RewardSource Price(VNProfileController& profile, CurrenciesEnum currency, int price,
                              std::string key);
};
