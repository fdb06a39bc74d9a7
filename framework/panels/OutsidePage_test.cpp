/*
 * Feeds a table of addresses to OpenOutsidePage and checks both the result and the recorded
 * address.
 */
#include "framework/panels/OutsidePage.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

namespace {

TEST(OutsidePage, OnlyAnHttpsAddressIsHandedOn) {
    platform::engine::testing::TestWorld world;
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"", false},
        {"https://", false},
        {"http://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"x", false},
        {"https://example.com/a\nb", false},
        {"https://example.com/privacidade", true},
    };
    for (const auto& c : cases) {
        // The cases share one world. A refused address must leave the record as it was, so it
        // stays empty until the last case, the only accepted one.
        const std::string before = LastOutsidePage(world);
        EXPECT_EQ(OpenOutsidePage(world, c.url), c.opens) << c.url;
        EXPECT_EQ(LastOutsidePage(world), c.opens ? std::string(c.url) : before) << c.url;
    }
}

}  // namespace
