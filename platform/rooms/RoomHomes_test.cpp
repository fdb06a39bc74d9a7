#include "platform/rooms/RoomHomes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::rooms {
namespace {

std::string Name(int i) {
    return RoomHomes::Key("truco", "4.0", "room-" + std::to_string(i));
}

// Rooms made one after another, as a lobby fills: each core ends with as many as any other, where a
// hash of the names alone leaves some cores a fifth more.
TEST(RoomHomes, NewRoomsSpreadEvenlyOverTheCores) {
    for (std::size_t cores : {2u, 3u, 4u}) {
        RoomHomes homes(cores);
        for (int i = 0; i < 250; ++i) {
            auto key = Name(i);
            ASSERT_TRUE(homes.Claim(key, homes.HomeOf(key)));
        }
        std::size_t least = 1000, most = 0;
        for (std::size_t c = 0; c < cores; ++c) {
            least = std::min(least, homes.RoomsOn(c));
            most = std::max(most, homes.RoomsOn(c));
        }
        EXPECT_LE(most - least, 1u) << cores << " cores";
    }
}

TEST(RoomHomes, ARoomStaysOnItsCoreAndOnlyItsCoreLetsItGo) {
    RoomHomes homes(3);
    auto key = Name(1);
    auto home = homes.HomeOf(key);
    ASSERT_TRUE(homes.Claim(key, home));
    auto other = (home + 1) % 3;
    // The home of a held room no longer follows the counts, and no other core makes one of its name.
    ASSERT_TRUE(homes.Claim(Name(2), other));
    ASSERT_TRUE(homes.Claim(Name(3), other));
    EXPECT_EQ(homes.HomeOf(key), home);
    EXPECT_FALSE(homes.Claim(key, other));
    homes.Release(key, other);  // not its room: nothing changes
    EXPECT_EQ(homes.HomeOf(key), home);
    EXPECT_EQ(homes.RoomsOn(home), 1u);
    homes.Release(key, home);
    EXPECT_EQ(homes.RoomsOn(home), 0u);
    EXPECT_TRUE(homes.Claim(key, other));
    EXPECT_EQ(homes.HomeOf(key), other);
}

// Creates on their way to their cores have claimed nothing yet: among equally loaded cores the
// name picks one, so a burst of them does not all go to the first.
TEST(RoomHomes, CreatesThatComeAtOnceGoToDifferentCores) {
    RoomHomes homes(4);
    std::vector<std::size_t> seen(4);
    for (int i = 0; i < 40; ++i) ++seen[homes.HomeOf(Name(i))];
    for (auto n : seen) EXPECT_GT(n, 0u);
}

TEST(RoomHomes, OneCoreHoldsEveryRoom) {
    RoomHomes homes(1);
    EXPECT_EQ(homes.HomeOf(Name(1)), 0u);
    EXPECT_TRUE(homes.Claim(Name(1), 0));
    EXPECT_EQ(homes.HomeOf(Name(2)), 0u);
}

}  // namespace
}  // namespace platform::rooms
