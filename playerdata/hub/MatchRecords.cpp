/*
 * Writes what a match changes in the player's records, through the profile it was given. A missing
 * record ends the method with nothing written.
 */
#include "playerdata/hub/MatchRecords.h"

#include "platform/engine/Log.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/VNProfileController.h"

void MatchRecords::SpendStake(std::int32_t betType, std::int32_t amount) {
    const auto currency = static_cast<CurrenciesEnum>(betType);
    // Zero, negative amounts and currencies other than Coins and Beans are logged and not charged.
    if (amount <= 0 || (currency != CurrenciesEnum::Coins && currency != CurrenciesEnum::Beans)) {
        platform::engine::Log::Warning("match: stake {} of currency {} not charged", amount, betType);
        return;
    }
    auto* currencies = profile_.Currencies();
    if (!currencies) return;
    RecordBatch batch(profile_.writer());
    currencies->SetValue(currency, amount, CurrencyAction::expend, true);
    batch.Commit();
}

void MatchRecords::AddVersusBot() {
    if (auto* user = profile_.User()) user->SetAchievement(AchievementsEnum::VersusBot, 1);
}

void MatchRecords::SetPlayingWaiting(const std::string& roomId) {
    auto* user = profile_.User();
    if (!user) return;
    // Spans both setters, so the status and the room it refers to are committed together.
    RecordBatch batch(profile_.writer());
    user->OnlineStats.SetStatus(PlayerStatus::PlayingWaiting);
    user->OnlineStats.SetRoomID(roomId);
    batch.Commit();
}
