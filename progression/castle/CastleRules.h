#pragma once
#include <cstdint>
#include <string>

#include "framework/time/DateTime.h"

namespace platform::engine {
class Prefs;
}

// The weekly castle event's rules, on a clock the caller passes (the server-based time in the game):
// it opens on the start day at the start hour and runs for three days, and its buttons appear two
// days before the start. Spans are whole seconds.
namespace CastleRules {

inline constexpr int kTotalToPlay = 3;
// Days of week: 0 Sunday to 6 Saturday.
inline constexpr int kStartDay = 5;
inline constexpr int kStartHour = 12;
// Monday, so the event runs without a gap until three days after the start.
inline constexpr int kEndDay = 1;
inline constexpr int kEndHour = 23;
inline constexpr std::int64_t kDay = 86'400;

inline constexpr const char* kWinsKey = "CastleEventWins";
inline constexpr const char* kCollectedKey = "CastleCollectedReward";

struct Schedule {
    int startDay = kStartDay;
    int startHour = kStartHour;
    int endDay = kEndDay;
    int endHour = kEndHour;
};

// Seconds from `now` to the next `day` at `hour`, counting today; negative when that is today and
// the hour has passed.
std::int64_t CalculateTimeEvent(DateTime now, int day, int hour);

struct EventState {
    bool running = false;
    // The castle's open buttons show.
    bool buttons = false;
    // A countdown runs, of `timeEvent` seconds: to the end while running, else to the start.
    bool counting = false;
    std::int64_t timeEvent = 0;
};
// The event ends at the end day and hour or three days after its last start, whichever comes first.
EventState CheckEventTimer(DateTime now, const Schedule& schedule = {});

// "Acaba em: " or "Começa em: " and the span as "01d 23h 59m" (negative spans read as 0).
std::string CountdownText(bool running, std::int64_t seconds);

struct Buttons {
    bool play = false;
    bool collect = false;
    bool replay = false;
    auto operator<=>(const Buttons&) const = default;
};
Buttons ButtonsFor(int wins, int collected, bool running, int totalToPlay = kTotalToPlay);
// "2/3 PARTIDAS GANHAS".
std::string WinsText(int wins, int totalToPlay = kTotalToPlay);

// The device's counters; missing or damaged (negative) values read 0.
int Wins(const platform::engine::Prefs& prefs);
int Collected(const platform::engine::Prefs& prefs);

}  // namespace CastleRules
