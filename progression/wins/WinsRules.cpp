/*
 * Keeps one timed window in the player's record, says what state it is in and pays it out once.
 * CheckTime renews a window that has ended or is damaged, and PanelState is the single source for
 * the panel, the button and the collect. Window::Capture freezes row, end and state, and Collect
 * later compares them with the live record. The end time thus also serves as the window's
 * identity.
 */
#include "progression/wins/WinsRules.h"

#include <cstdint>

#include "framework/time/TimersController.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/records/WonsGameRewards.h"
#include "progression/rewards/RewardService.h"

namespace WinsRules {

WonsRewards GetWonReward(int index) {
    // The record stores the position in this table, so moving a row changes the reward of windows
    // already running.
    static const WonsRewards kTable[kRows] = {
        {Itens::boxDeck, 1, 6},
        {Itens::boxNormal, 1, 4},
        {Itens::boxGreat, 1, 8},
        {Itens::boxMega, 1, 12},
        {Itens::beans, 1, 5},
        {Itens::beans, 2, 10},
        {Itens::coins, 25, 3},
        {Itens::coins, 50, 4},
        {Itens::coins, 75, 5},
        {Itens::doubleSeasonPoints, 30, 4},
        {Itens::doubleSeasonPoints, 50, 6},
    };
    if (index < 0 || index >= kRows) return {};
    return kTable[index];
}

WonsRewards SecondReward(const WonsRewards& reward) {
    switch (reward.item) {
        case Itens::boxNormal:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::boxDeck:
            // The wins needed carry over: a mega box {1, 12} gives {50 coins, 12}.
            return {Itens::coins, 50, reward.wonsNeeded};
        default:
            return reward;
    }
}

// Negative once the window has ended; 5,000,000 ticks ahead give 0.5.
double SecondsLeft(std::int64_t timeLeft, std::int64_t now) {
    // In doubles: a damaged end far in the past or future must not overflow.
    return (static_cast<double>(timeLeft) - static_cast<double>(now)) / static_cast<double>(kTicksPerSecond);
}

namespace {
bool ValidRow(int index) {
    return index >= 0 && index < kRows;
}
}  // namespace

WindowCheck CheckTime(WonsGameRewards& record, std::int64_t now, const std::function<int()>& drawRow,
                      int& tries) {
    // Each draw is judged by the next pass. An ended window draws once, then finds 21600 seconds
    // and returns. With `now` at INT64_MAX every end equals `now`, so 0 seconds remain each time
    // and the eleventh draw is the last.
    for (;;) {
        const double left = SecondsLeft(record.TimeLeft, now);
        if (left >= 1.0 && ValidRow(record.WonRewardIndex)) {
            tries = 0;
            return {true, left};
        }
        if (tries > kMaxTries) return {false, 0};
        ++tries;
        int row = drawRow ? drawRow() : 0;
        // A bad row would fail the check above on the next pass and use up the tries.
        if (!ValidRow(row)) row = 0;
        // A clock at the end of its range must not wrap the window's end into the past.
        const std::int64_t end = now > INT64_MAX - kWindowTicks ? INT64_MAX : now + kWindowTicks;
        record.SetNewReward(row, end);
    }
}

// Collected is asked first, so it holds even for a damaged row. The row is checked before the wins
// because a row outside the table needs 0 wins, which any count would reach.
int PanelState(const WonsGameRewards& record) {
    if (record.Collected) return 2;
    if (!ValidRow(record.WonRewardIndex)) return 0;
    return record.TotalCollected >= GetWonReward(record.WonRewardIndex).wonsNeeded ? 1 : 0;
}

bool ButtonReady(const WonsGameRewards& record) {
    return PanelState(record) == 1;
}

std::string WinsText(const WonsGameRewards& record) {
    if (record.Collected) return "COMPLETO";
    return std::to_string(record.TotalCollected) + "/" +
           std::to_string(GetWonReward(record.WonRewardIndex).wonsNeeded);
}

std::string TimeText(double secondsLeft) {
    if (secondsLeft <= 0) return "...";
    return "Reseta em: " + TimersController::ConvertTime(static_cast<float>(secondsLeft));
}

Window Window::Capture(const WonsGameRewards& record) {
    return {record.WonRewardIndex, record.TimeLeft, PanelState(record)};
}

CollectResult Collect(RewardService& rewards, const Window& captured, bool videoPaid,
                      const std::shared_ptr<bool>& videoOnce, std::function<void(bool ok)> committed) {
    auto* record = rewards.profile().WonsGameRewards();
    // Judges the state at capture; wins added since then do not make the window ready.
    if (!record || captured.state != 1 || !ValidRow(captured.index)) return CollectResult::refused;
    const WonsRewards reward = GetWonReward(captured.index);
    const bool sameWindow = record->TimeLeft == captured.timeLeft && record->WonRewardIndex == captured.index;
    RewardSource source;
    source.key = "WonsGameRewards/" + std::to_string(captured.timeLeft);
    if (sameWindow) {
        // Asked of the live record, so a second collect with the same capture is refused although
        // captured.state still says 1.
        source.spent = [record] { return PanelState(*record) != 1; };
        source.spend = [record] { record->AddTimesCollected(); };
    } else {
        // Only the watched video still pays a window that has gone, and only once.
        if (!videoPaid || !videoOnce) return CollectResult::refused;
        source.spent = [videoOnce] { return *videoOnce; };
        source.spend = [videoOnce] { *videoOnce = true; };
    }
    const bool ok = rewards.Collect(
        source,
        [&] {
            // Row 1 with a video adds 50 coins and then the box.
            if (videoPaid) {
                const WonsRewards second = SecondReward(reward);
                rewards.AddItem(second.item, 0, second.amount,
                                second.item == Itens::boxDeck ? rewards.BoxDeckAux() : 0);
            }
            rewards.AddItem(reward.item, 0, reward.amount,
                            reward.item == Itens::boxDeck ? rewards.BoxDeckAux() : 0);
        },
        std::move(committed));
    // Marked for an unchanged window too; otherwise the same video could pay again once that
    // window is replaced.
    if (ok && videoPaid && videoOnce) *videoOnce = true;
    return ok ? CollectResult::collected : CollectResult::refused;
}

}  // namespace WinsRules
