/*
 * Runs the parser over two tables, one of texts that must give an exact host and port and one of
 * texts that must be refused with a reason; each failure message carries the text that caused it.
 */
#include "platform/rooms/ServerAddress.h"

#include <gtest/gtest.h>

using platform::rooms::ParseServerAddress;

TEST(ServerAddress, WellFormedAddressesGiveTheirHostAndPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    // Both port bounds, 1 and 65535, are here; "00080" reads as 80 because leading zeros add
    // nothing.
    const Case cases[] = {
        {"127.0.0.1:5055", "127.0.0.1", 5055}, {"localhost:1", "localhost", 1},
        {"[::1]:65535", "::1", 65535},         {"mesa-1.example_net:80", "mesa-1.example_net", 80},
        {"127.0.0.1:00080", "127.0.0.1", 80},
    };
    for (const auto& c : cases) {
        std::string why;
        auto address = ParseServerAddress(c.text, &why);
        // A refusal must end the test here, as the next lines dereference the result.
        ASSERT_TRUE(address) << c.text << ": " << why;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
}

TEST(ServerAddress, MalformedAddressesAreRefusedWithAReason) {
    const char* cases[] = {
        "127.0.0.1:",       // no port
        "127.0.0.1",        // no colon at all
        ":5055",            // no host
        "[]:5055",          // empty brackets
        "127.0.0.1:0",      // port 0
        "127.0.0.1:65536",  // past the last port
        "127.0.0.1:99999999999999999999",
        "127.0.0.1:-1",
        "127.0.0.1:50a5",
        "127.0.0.1: 5055",
        "::1:5055",  // an IPv6 address needs its brackets
        "[nonsense]:5055",
        "mesa 1:5055",
        "host/path:5055",
        "",
        ":",
        "garbage",
    };
    for (const char* text : cases) {
        // Fresh for each text, so a reason left by an earlier one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(ParseServerAddress(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}
