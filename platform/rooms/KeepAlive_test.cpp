/*
 * Polls one KeepAlive through a scripted timeline, because results depend on the earlier polls.
 */
#include "platform/rooms/KeepAlive.h"

#include <gtest/gtest.h>

namespace platform::rooms {
namespace {

TEST(KeepAlive, PingsEveryIntervalAndTimesOutOnSilence) {
    using A = KeepAlive::Action;
    KeepAlive k(1.0, 3.0, 100.0);
    struct Step {
        double now;
        bool heard;
        A expected;
    };
    // Hearing at 101.5 moves the timeout to 104.5 but leaves the ping timer alone, so 102.0 still
    // pings, one second after 101.0.
    std::vector<Step> steps = {
        {100.5, false, A::None},     {101.0, false, A::Ping}, {101.5, true, A::None},
        {102.0, false, A::Ping},     {104.0, false, A::Ping}, {104.4, false, A::None},
        {104.5, false, A::TimedOut},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.now);
        if (s.heard) k.Heard(s.now);
        EXPECT_EQ(k.Poll(s.now), s.expected);
    }
}

}  // namespace
}  // namespace platform::rooms
