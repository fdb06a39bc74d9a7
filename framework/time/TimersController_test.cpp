/*
 * Table test of the countdown text: each row gives seconds and the string expected.
 */
#include "framework/time/TimersController.h"

#include <gtest/gtest.h>

namespace {

TEST(TimersController, ConvertTimeFormats) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 59.9 gives "59s", so fractions are cut, not rounded; 90061 seconds shows no seconds part
    // once days appear.
    const Case cases[] = {
        {7 * 86400.0f, "07d"},
        {86400 + 3600 + 60 + 1, "01d 01h 01m"},
        {3600, "01h 00m"},
        {86399, "23h 59m"},
        {61, "01m 01s"},
        {59.9f, "59s"},
        {123 * 86400.0f, "123d"},
        {-5, "-05s"},
        {0, "00s"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimersController::ConvertTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
