#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Random.h"
#include "playerdata/catalogue/CatalogueEnums.h"

class RewardService;
class WonsGameRewards;

// The six-hour wins challenge: its reward table, the window, the panel's states and the collect.
namespace WinsRules {

struct WonsRewards {
    Itens item = Itens::none;
    int amount = 0;
    int wonsNeeded = 0;
    bool operator==(const WonsRewards&) const = default;
};

inline constexpr int kRows = 11;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kWindowTicks = 6LL * 3600 * kTicksPerSecond;
// New windows drawn in a row before the button gives up (a clock that will not move forward).
inline constexpr int kMaxTries = 10;

// The row of the table; none outside 0..10.
WonsRewards GetWonReward(int index);
// The video's bonus: 50 coins for a box, else the reward again.
WonsRewards SecondReward(const WonsRewards& reward);

// A row drawn uniformly from 0..10 (from the rewards' stream in the game).
inline int DrawRow(platform::engine::Random& stream) {
    return stream.Range(0, kRows);
}

// Seconds left of a window ending at `timeLeft` (ticks of the online clock).
double SecondsLeft(std::int64_t timeLeft, std::int64_t now);

struct WindowCheck {
    bool visible = true;
    double secondsLeft = 0;
};

// The window check: under a second left (or a row outside the table) draws a new row through
// `drawRow` (0..10) and a window ending six hours from now, then checks again; more than ten
// such draws in a row hide the button. `tries` counts them across calls and resets on success.
WindowCheck CheckTime(WonsGameRewards& record, std::int64_t now, const std::function<int()>& drawRow,
                      int& tries);

// The panel's state: 2 collected, 1 ready, 0 not yet.
int PanelState(const WonsGameRewards& record);
// The button shows its ready sprite: wins reached and the reward not collected.
bool ButtonReady(const WonsGameRewards& record);
// The wins text: "COMPLETO" once collected, else "2/4".
std::string WinsText(const WonsGameRewards& record);
// "Reseta em: " and the time left, "..." once it ran out.
std::string TimeText(double secondsLeft);

// The window a panel opened on; its collect is bound to it.
struct Window {
    int index = -1;
    std::int64_t timeLeft = 0;
    int state = 0;
    static Window Capture(const WonsGameRewards& record);
};

enum class CollectResult { refused, collected };

// Collects the captured window: the collected mark and the grants (the video's bonus first when
// `videoPaid`) in one update. A video that pays after the window changed grants the captured
// reward and leaves the new window untouched, once per `videoOnce`; a collected window, a window
// not ready, or a plain collect of a window that changed is refused with nothing written.
CollectResult Collect(RewardService& rewards, const Window& captured, bool videoPaid,
                      const std::shared_ptr<bool>& videoOnce, std::function<void(bool ok)> committed = {});

}  // namespace WinsRules
