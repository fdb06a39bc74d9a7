/*
 * Has the hub's timers check the date on start, and turns a number of seconds into a short
 * countdown text.
 */
#include "framework/time/TimersController.h"

#include <cstdint>
#include <cstdlib>

#include "framework/hub/VNTools.h"
#include "framework/time/VNGameTimers.h"
#include "platform/engine/Format.h"

namespace {
// Two digits at least, the sign in front of them ("-05").
std::string D2(std::int64_t value) {
    auto digits = std::to_string(std::llabs(value));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}
}  // namespace

void TimersController::Start() {
    // Without a timer service on the hub the check is skipped.
    if (auto* timers = VNTools::Get<VNGameTimers>()) timers->CheckDate();
}

std::string TimersController::ConvertTime(float seconds) {
    // Cuts off the fraction, so 59.9 shows as "59s".
    auto whole = static_cast<std::int64_t>(seconds);
    std::int64_t days = whole / 86400, hours = whole / 3600 % 24, minutes = whole / 60 % 60,
                 secs = whole % 60;
    // The largest unit present picks the format and smaller ones are dropped: 93784 s is "01d 02h
    // 03m", and from seven days on only days show.
    if (days >= 7) return D2(days) + "d";
    if (days >= 1) return D2(days) + "d " + D2(hours) + "h " + D2(minutes) + "m";
    if (hours >= 1) return D2(hours) + "h " + D2(minutes) + "m";
    if (minutes >= 1) return D2(minutes) + "m " + D2(secs) + "s";
    return D2(secs) + "s";
}
