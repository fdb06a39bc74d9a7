/*
 * Builds two kinds of source, each a key with closures that share state: Once through a heap flag,
 * Price through the player's profile.
 */
#include "progression/rewards/RewardSource.h"

#include "playerdata/records/VNProfileController.h"

RewardSource RewardSource::Once(std::string key, std::shared_ptr<bool> paid) {
    // A null flag gets a fresh one, so the source still reads as spent after its own spend.
    if (!paid) paid = std::make_shared<bool>(false);
    return {std::move(key), [paid] { return *paid; }, [paid] { *paid = true; }};
}

RewardSource RewardSource::Price(VNProfileController& profile, CurrenciesEnum currency, int price,
                                 std::string key) {
    // The closures keep this raw pointer, so the profile must outlive the source and its copies.
    auto* p = &profile;
    auto affordable = [p, currency, price] {
        auto* c = p->Currencies();
        if (!c || price < 0) return false;
        const bool hasBalance = currency == CurrenciesEnum::Coins || currency == CurrenciesEnum::Beans ||
                                currency == CurrenciesEnum::TokensDouble;
        return hasBalance && c->GetValue(currency) >= price;
    };
    return {
        std::move(key), [affordable] { return !affordable(); },
        [p, currency, price] { p->Currencies()->SetValue(currency, price, CurrencyAction::expend, true); }};
}
