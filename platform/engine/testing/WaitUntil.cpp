#include "platform/engine/testing/WaitUntil.h"

#include <thread>

namespace platform::engine::testing {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        // A short sleep rather than a spin, so the threads being waited for get the core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform::engine::testing
