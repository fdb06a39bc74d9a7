#pragma once
#include <chrono>
#include <functional>

namespace platform::engine::testing {

// A bound on real-time waits that a passing run never reaches, even on a slow, loaded machine.
inline constexpr std::chrono::seconds kGenerousWait{60};

// Checks `condition` until it holds, pausing about a millisecond of real time between checks; false
// when `limit` passed first. For work that runs on other threads or in other processes: game time is
// stepped on a TestWorld instead.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kGenerousWait);

}  // namespace platform::engine::testing
