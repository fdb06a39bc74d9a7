/*
 * Turns a time and the device's two counters into what the castle shows: whether the event runs,
 * its countdown, and at most one of three buttons. CheckEventTimer builds on CalculateTimeEvent,
 * and the running flag it returns is what CountdownText and ButtonsFor take. Nothing is kept
 * between calls.
 */
#include "progression/castle/CastleRules.h"

#include <algorithm>

#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"
#include "progression/castle/CastleTexts.h"

namespace CastleRules {

std::int64_t CalculateTimeEvent(DateTime now, int day, int hour) {
    // In C++ % keeps the sign, hence the added 7: from Saturday to Friday, (5 - 6) % 7 is -1,
    // which becomes 6 days ahead.
    const int d = ((day - now.DayOfWeek()) % 7 + 7) % 7;
    const auto target = now.Date().AddDays(d).Ticks() + hour * 3600 * DateTime::kTicksPerSecond;
    const auto span = target - now.Ticks();
    // Whole seconds, rounded down, so a part of a second left still counts as left.
    return span >= 0 ? span / DateTime::kTicksPerSecond
                     : -((-span + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond);
}

EventState CheckEventTimer(DateTime now, const Schedule& schedule) {
    const auto toEnd = CalculateTimeEvent(now, schedule.endDay, schedule.endHour);
    auto toStart = CalculateTimeEvent(now, schedule.startDay, schedule.startHour);
    // A start that is due now or has passed today gives way to next week's, so seven days less
    // `toStart` is the time since the last start.
    if (toStart <= 0) toStart += 7 * kDay;
    EventState state;
    // The last start was less than three days ago.
    state.running = toEnd > 0 && toStart > 4 * kDay;
    if (state.running) {
        state.buttons = state.counting = true;
        // At Sunday 23:30 the end day is 23h 30m away but the three days have only 12h 30m left,
        // so the smaller one counts.
        state.timeEvent = std::min(toEnd, toStart - 4 * kDay);
    } else {
        state.buttons = state.counting = toStart < 2 * kDay;
        state.timeEvent = toStart;
    }
    return state;
}

std::string CountdownText(bool running, std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    const auto days = seconds / kDay;
    const auto hours = seconds % kDay / 3600;
    const auto minutes = seconds % 3600 / 60;
    return std::string(running ? CastleTexts::kEndText : CastleTexts::kStartText) +
           platform::engine::Format(CastleTexts::kCountdown, days, hours, minutes);
}

Buttons ButtonsFor(int wins, int collected, bool running, int totalToPlay) {
    Buttons b;
    if (!running) return b;
    b.play = wins < totalToPlay;
    // Only exactly 1 means collected; a stored 2 still offers the box.
    b.collect = collected != 1 && wins >= totalToPlay;
    b.replay = collected == 1 && wins >= totalToPlay;
    return b;
}

std::string WinsText(int wins, int totalToPlay) {
    return std::to_string(wins) + "/" + std::to_string(totalToPlay) + CastleTexts::kWonMatches;
}

int Wins(const platform::engine::Prefs& prefs) {
    return std::max(prefs.GetInt(kWinsKey), 0);
}

int Collected(const platform::engine::Prefs& prefs) {
    return std::max(prefs.GetInt(kCollectedKey), 0);
}

}  // namespace CastleRules
