/*
 * Checks the in-process directory by decoding its pages with the protocol code, so the encoded
 * entries are tested along with paging, order and pruning. Change numbers start at 1 for each key
 * of a fresh directory, and the expected results follow from counting the published entries.
 */
#include "platform/rooms/LobbyDirectory.h"

#include <gtest/gtest.h>

#include "platform/rooms/Protocol.h"

namespace platform::rooms {
namespace {

const LobbyDirectory::Key kApp{"app", "4.0"};

RoomInfo Room(const std::string& name, std::int32_t players = 1) {
    RoomInfo info;
    info.name = name;
    info.playerCount = players;
    info.maxPlayers = 4;
    info.isOpen = info.isVisible = true;
    return info;
}

RoomInfo Gone(const std::string& name) {
    RoomInfo info;
    info.name = name;
    info.removedFromList = true;
    return info;
}

// A page holds bare entries, so they are wrapped in the fields that surround them in a RoomList
// body, with page.count as the array length; a count that disagreed with the items would spoil the
// decoding.
std::vector<RoomInfo> Decode(const LobbyDirectory::Page& page) {
    ByteWriter w;
    w.Bool(false);
    w.ArrayHeader(page.count);
    w.Raw(page.items);
    w.Int32(0);
    return proto::DecodeBody<proto::RoomList>(w.bytes()).entries;
}

std::vector<std::string> Names(const std::vector<RoomInfo>& entries) {
    std::vector<std::string> names;
    // A leading minus marks a removal, so one list checks names, order and kind.
    for (auto& e : entries) names.push_back((e.removedFromList ? "-" : "") + e.name);
    return names;
}

TEST(LobbyDirectory, FullListsInPagesAndChangesInOrder) {
    LocalLobbyDirectory d;
    d.Publish(kApp, {Room("b"), Room("a"), Room("c")});
    // b, a and c took changes 1 to 3, so since is 3; the next publish makes a change 4 and the
    // removal of b change 5.
    auto since = d.Version(kApp);
    d.Publish(kApp, {Room("a", 2), Gone("b")});
    d.Publish({"other", "4.0"}, {Room("x")});

    // Removed rooms are not listed; a page holds at least one entry.
    auto first = d.Listed(kApp, "", 1);
    EXPECT_EQ(Names(Decode(first)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(first.more);
    auto second = d.Listed(kApp, first.last, 1);
    EXPECT_EQ(Names(Decode(second)), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(second.more);

    // A room changed twice is one change, at its latest.
    auto changes = d.Changes(kApp, since, 1 << 20);
    ASSERT_TRUE(changes);
    auto entries = Decode(*changes);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"a", "-b"}));
    EXPECT_EQ(entries[0].playerCount, 2);
    EXPECT_EQ(changes->version, d.Version(kApp));
    EXPECT_EQ(d.Changes(kApp, d.Version(kApp), 1 << 20)->count, 0u);
}

TEST(LobbyDirectory, ReaderBehindForgottenRemovalsStartsOver) {
    LocalLobbyDirectory d;
    d.setMaxRemovals(4);
    d.Publish(kApp, {Room("keep")});
    auto behind = d.Version(kApp);
    // keep is change 1 and each round adds two, ending at 21. Prunes after r4 and r7 leave
    // forgotten at 13, the removal of r5, so a reader at 1 is refused while one at 20 gets just
    // the removal of r9.
    for (int i = 0; i < 10; ++i)
        d.Publish(kApp, {Room("r" + std::to_string(i)), Gone("r" + std::to_string(i))});
    EXPECT_FALSE(d.Changes(kApp, behind, 1 << 20));
    auto recent = d.Changes(kApp, d.Version(kApp) - 1, 1 << 20);
    ASSERT_TRUE(recent);
    EXPECT_EQ(Names(Decode(*recent)), (std::vector<std::string>{"-r9"}));
    EXPECT_EQ(Names(Decode(d.Listed(kApp, "", 1 << 20))), (std::vector<std::string>{"keep"}));
}

TEST(LobbyDirectory, OnlineAndRoomsAddUpOverCores) {
    LocalLobbyDirectory d;
    d.AddOnline(kApp, 3);
    d.AddOnline(kApp, -1);
    d.AddRooms(2);
    d.AddRooms(-1);
    EXPECT_EQ(d.Online(kApp), 2);
    EXPECT_EQ(d.Online({"other", "4.0"}), 0);
    EXPECT_EQ(d.Rooms(), 1u);
}

}  // namespace
}  // namespace platform::rooms
