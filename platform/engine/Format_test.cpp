/*
 * Checks Format from pattern to finished text: padding, decimals, reordered and repeated
 * arguments, escaped braces, signs, and the fallback for malformed patterns.
 */
#include "platform/engine/Format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

using namespace platform::engine;

TEST(Format, PositionalPatternsOfTheSystem) {
    EXPECT_EQ(Format("{0:D2}", 7), "07");
    EXPECT_EQ(Format("{0:D2}", 123), "123");
    EXPECT_EQ(Format("{0:00}", 3), "03");
    EXPECT_EQ(Format("BOT{0:00}", 12), "BOT12");
    EXPECT_EQ(Format("{0:D2}d {1:D2}h {2:D2}m", 1, 5, 0), "01d 05h 00m");
    EXPECT_EQ(Format("{0:D2}:{1:D2}", 9, 30), "09:30");
    EXPECT_EQ(Format("{1} pediu truco. Pontos={0}", 3, "Ana"), "Ana pediu truco. Pontos=3");
    EXPECT_EQ(Format("{0} {1} \n{2} {3}{3}{3}{3}", "a", "b", "c", "!"), "a b \nc !!!!");
    EXPECT_EQ(Format("{0:F2}", 1.5), "1.50");
    EXPECT_EQ(Format("{{literal}} {0}", 1), "{literal} 1");
}

// The minus sign comes on top of the digit count, for "D2" and "00" alike.
TEST(Format, NegativeNumbersKeepTheirDigitCount) {
    EXPECT_EQ(Format("{0:D2}", -5), "-05");
    EXPECT_EQ(Format("{0:00}", -5), "-05");
    EXPECT_EQ(Format("{0:D3}", -42), "-042");
}

// "{1}" asks for a second argument that was not passed, and "{0" is never closed; both come back
// unchanged.
TEST(Format, ABadPatternIsLoggedAndReturnedAsItStands) {
    LogCapture capture;
    EXPECT_EQ(Format("{1}", 5), "{1}");
    EXPECT_EQ(Format("{0", 5), "{0");
    EXPECT_GE(capture.Count(LogLevel::Error), 1);
}
