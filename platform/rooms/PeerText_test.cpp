/*
 * Compares PeerText with a table of expected texts at the default limit, then once with a limit of
 * 3.
 */
#include "platform/rooms/PeerText.h"

#include <gtest/gtest.h>

namespace platform::rooms {
namespace {

TEST(PeerText, EscapesWhatCouldForgeOrColourALineAndCutsLongText) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The explicit length in the NUL case keeps all three bytes; a plain literal would stop at the
    // NUL.
    std::vector<Case> cases = {
        {"RPC_TryGetSlot", "RPC_TryGetSlot"},
        {"a\nb\r", "a\\x0ab\\x0d"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {"sala 'é' \"x\" \\", "sala \\x27\\xc3\\xa9\\x27 \\x22x\\x22 \\x5c"},
        {std::string("a\0b", 3), "a\\x00b"},
        {std::string(100, 'x'), std::string(64, 'x') + "... (100 bytes)"},
    };
    for (auto& c : cases) EXPECT_EQ(PeerText(c.in), c.out) << c.in;
    EXPECT_EQ(PeerText("abcdef", 3), "abc... (6 bytes)");
}

}  // namespace
}  // namespace platform::rooms
