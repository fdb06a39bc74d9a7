/*
 * Checks the date functions against fixed instants that At builds from calendar fields. Text goes
 * through ParseHttpDate and is compared with a time or with nullopt, and formatted times are
 * parsed back to prove the round trip. The zone tests change the process-wide TZ variable, so
 * their fixture saves it before each test and restores it afterwards.
 */
#include "platform/http/HttpDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace platform::http;
using namespace std::chrono;

namespace {

sys_seconds At(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

TEST(HttpDate, ParsesTheThreeFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<sys_seconds> expected;
    };
    const auto nov6 = At(1994, 11, 6, 8, 49, 37);
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", nov6},
        {"  Sun, 06 Nov 1994 08:49:37 GMT\t", nov6},
        {"Sunday, 06-Nov-94 08:49:37 GMT", nov6},
        {"Sun Nov  6 08:49:37 1994", nov6},
        {"Sun Nov 16 08:49:37 1994", At(1994, 11, 16, 8, 49, 37)},
        {"Thu, 29 Feb 2024 23:59:59 GMT", At(2024, 2, 29, 23, 59, 59)},
        {"Wed, 31 Dec 2025 00:00:00 GMT", At(2025, 12, 31, 0, 0, 0)},
        {"Monday, 01-Jan-30 00:00:00 GMT", At(2030, 1, 1, 0, 0, 0)},
        // Broken or foreign values are failures, never a made-up time.
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"Xyz, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Fri, 30 Feb 2024 10:00:00 GMT", std::nullopt},
        {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        {"Mon, 01 Jan 0001 00:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", std::nullopt},
        {"Sun Nov 6 08:49:37 1994", std::nullopt},
        {"2024-02-29T10:00:00Z", std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHttpDate(c.text), c.expected);
    }
}

TEST(HttpDate, FormatsWhatItParses) {
    // Small fields such as 00:00:05 exercise zero padding, without which the fixed-width reader
    // would refuse the text.
    for (auto t : {At(1994, 11, 6, 8, 49, 37), At(2024, 2, 29, 0, 0, 5), At(2031, 1, 1, 23, 59, 59)}) {
        auto text = FormatHttpDate(t);
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseHttpDate(text), t);
    }
    EXPECT_EQ(FormatHttpDate(At(1994, 11, 6, 8, 49, 37)), "Sun, 06 Nov 1994 08:49:37 GMT");
}

// The device's zone comes from TZ; set it for the test and put it back.
class ZoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied because setenv may invalidate the pointer from getenv. saved_ stays
        // empty when TZ was not set, which tells TearDown to remove the variable rather than set
        // it to "".
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // localtime_r need not read TZ again by itself, so the C library is told after either
        // branch.
        tzset();
    }
    static void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(ZoneTest, GmtBecomesTheDevicesWallClock) {
    auto utc = At(2024, 7, 1, 2, 30, 0);
    Use("UTC0");
    // Local and UTC times have different clock types and don't compare directly, so the counts
    // since the epoch are compared.
    EXPECT_EQ(ToLocalTime(utc).time_since_epoch(), utc.time_since_epoch());
    // TZ offsets count westwards as positive, so 3 means UTC-3: 02:30 on 1 July becomes 23:30 on
    // 30 June.
    Use("BRT3");  // three hours behind, no summer time: the evening before
    EXPECT_EQ(ToLocalTime(utc).time_since_epoch(), (utc - hours(3)).time_since_epoch());
    // The -1 puts standard time an hour east of UTC and summer time adds another, so 02:30 becomes
    // 04:30.
    Use("CET-1CEST,M3.5.0,M10.5.0/3");  // summer time applies in July
    EXPECT_EQ(ToLocalTime(utc).time_since_epoch(), (utc + hours(2)).time_since_epoch());
}

}  // namespace
