/*
 * Checks the room schema at two levels. The first five tests call the option builder, readers,
 * password rule, filter and id generator directly on values built in place; the last two run two
 * networked clients in a test bed and watch a change made by client 0 arrive at client 1. Keys and
 * stored numbers are written as literals rather than taken from the class constants, so renaming a
 * key or renumbering an enumerator used here fails a test instead of silently changing what rooms
 * carry.
 */
#include "match/net/TrucoRoom.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "match/net/NetMatchMaker.h"
#include "match/net/testing/NetTestBed.h"

using namespace Varnel::Games;
using platform::rooms::Value;
using Varnel::Games::testing::NetTestBed;

TEST(TrucoRoom, CreateOptionsHoldTheSchemaAndTheLobbyKeysInOrder) {
    struct Case {
        TeamMode team;
        std::uint8_t maxPlayers;
    };
    // Both team sizes run, since maxPlayers is derived: one a side gives 2, two a side gives 4.
    for (auto c : {Case{TeamMode::X1, 2}, Case{TeamMode::X2, 4}}) {
        auto o = TrucoRoom::CreateOptions(TrucoMode::PAULISTA_LIMPO, GameMode::BLACKOUT, c.team, GameLevel::MOON, true,
                                          500, 1, true, "segredo");
        EXPECT_EQ(o.maxPlayers, c.maxPlayers);
        auto& p = o.customRoomProperties;
        EXPECT_EQ(*p.at("TrucoMode").get<std::int16_t>(), 2);
        EXPECT_EQ(*p.at("GameMode").get<std::int16_t>(), 3);
        EXPECT_EQ(*p.at("TeamSize").get<std::int16_t>(), static_cast<std::int16_t>(c.team));
        EXPECT_EQ(*p.at("GameLevel").get<std::int16_t>(), 21);
        EXPECT_EQ(*p.at("GameRunning").get<std::int16_t>(), 0);
        EXPECT_EQ(*p.at("IsBestOfThree").get<bool>(), true);
        EXPECT_EQ(*p.at("BetValue").get<std::int32_t>(), 500);
        EXPECT_EQ(*p.at("BetType").get<std::int32_t>(), 1);
        EXPECT_EQ(*p.at("AutomaticRoom").get<bool>(), true);
        EXPECT_EQ(*p.at("ExternalData").get<std::string>(), "{}");
        EXPECT_EQ(p.count("Password"), 0u) << "the password never travels as a room property";
        EXPECT_EQ(o.password, "segredo");
        // A vector comparison checks order as well as content, so adding or moving a lobby key
        // needs a change here.
        EXPECT_EQ(o.lobbyKeys, (std::vector<std::string>{"TrucoMode", "GameMode", "TeamSize", "GameLevel", "IsBestOfThree",
                                                          "BetValue", "BetType", "Password", "GameRunning",
                                                          "ExternalData", "RoomId"}));
        EXPECT_EQ(o.emptyRoomTtlMs, 0);
        EXPECT_EQ(o.playerTtlMs, 0);
        EXPECT_TRUE(o.isOpen && o.isVisible && o.publishUserId && o.deleteNullProperties);
    }
}

TEST(TrucoRoom, RoomIdsAreDistinctGuids) {
    std::set<std::string> seen;
    // The third group must begin with 4 and the fourth with 8, 9, a or b, matching the fixed
    // version digit and the limited variant digit NewGuid produces.
    std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (int i = 0; i < 200; ++i) {
        auto id = TrucoRoom::NewGuid();
        EXPECT_TRUE(std::regex_match(id, guid)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(TrucoRoom, ReadersFallBackOnAbsentOrMistypedValues) {
    using P = TrucoRoom::Props;
    const P absent;
    // The contents are plausible and only the stored types are wrong: 3 means BLACKOUT as int16
    // but must read as missing when stored as int32.
    const P mistyped{{"GameMode", Value(std::int32_t{3})},   {"GameLevel", Value(std::int32_t{5})},
                     {"TeamSize", Value(std::int32_t{2})},   {"IsBestOfThree", Value(std::int16_t{1})},
                     {"BetValue", Value(std::int16_t{50})},  {"BetType", Value(std::string("1"))},
                     {"GameRunning", Value(std::int32_t{3})}};
    const P right{{"GameMode", Value(std::int16_t{3})},     {"GameLevel", Value(std::int16_t{5})},
                  {"TeamSize", Value(std::int16_t{2})},     {"IsBestOfThree", Value(true)},
                  {"BetValue", Value(std::int32_t{50})},    {"BetType", Value(std::int32_t{1})},
                  {"GameRunning", Value(std::int16_t{3})},  {"TrucoMode", Value(std::int16_t{3})},
                  {"AutomaticRoom", Value(true)},           {"RoomId", Value(std::string("id"))}};
    // An absent key and a mistyped one must give the same fallbacks. The readers that also log a
    // missing value are not called in this loop.
    for (auto* p : {&absent, &mistyped}) {
        EXPECT_EQ(TrucoRoom::GetGameMode(*p), GameMode::TUTORIAL);
        EXPECT_EQ(TrucoRoom::GetGameLevel(*p), GameLevel::SALLOON);
        EXPECT_EQ(TrucoRoom::GetTeamSize(*p), 1);
        EXPECT_FALSE(TrucoRoom::IsBestOfThree(*p));
        EXPECT_EQ(TrucoRoom::GetBetValue(*p), 0);
        EXPECT_EQ(TrucoRoom::GetBetType(*p), 0);
        EXPECT_FALSE(TrucoRoom::GetID(*p));
    }
    // Each expected value from here on differs from its reader's fallback, so a reader that
    // ignored the table would fail.
    EXPECT_EQ(TrucoRoom::GetGameMode(right), GameMode::BLACKOUT);
    EXPECT_EQ(TrucoRoom::GetGameLevel(right), GameLevel::PARK);
    EXPECT_EQ(TrucoRoom::GetTeamSize(right), 2);
    EXPECT_TRUE(TrucoRoom::IsBestOfThree(right));
    EXPECT_EQ(TrucoRoom::GetBetValue(right), 50);
    EXPECT_EQ(TrucoRoom::GetBetType(right), 1);
    EXPECT_EQ(TrucoRoom::GetGameStatus(right), PlayerLobbyStatus::PLAYING);
    EXPECT_EQ(TrucoRoom::GetTrucoMode(right), TrucoMode::MINEIRO);
    EXPECT_TRUE(TrucoRoom::GetAutomaticRoom(right));
    EXPECT_EQ(TrucoRoom::GetID(right).value_or(""), "id");
    // An enum value outside the schema is as unreadable as a wrong type.
    EXPECT_EQ(TrucoRoom::GetGameLevel({{"GameLevel", Value(std::int16_t{99})}}), GameLevel::SALLOON);
}

TEST(TrucoRoom, PasswordRuleTable) {
    struct Case {
        bool isPrivate;
        std::string typed;
        bool passes;
    };
    // The four rows cover both room kinds with and without text; only a private room with empty
    // text is refused.
    const Case cases[] = {{false, "", true}, {false, "qualquer", true}, {true, "", false}, {true, "x", true}};
    for (auto& c : cases) {
        platform::rooms::RoomInfo info;
        info.isPrivate = c.isPrivate;
        EXPECT_EQ(TrucoRoom::CheckPassword(info, c.typed), c.passes) << c.isPrivate << " " << c.typed;
        EXPECT_EQ(TrucoRoom::IsPrivate(info), c.isPrivate);
    }
}

TEST(TrucoRoom, FilterKeepsVisibleOpenRoomsThatPassEveryPredicate) {
    std::map<std::string, platform::rooms::RoomInfo> cache;
    auto add = [&](std::string name, bool open, bool visible, std::int32_t players) {
        platform::rooms::RoomInfo r;
        r.name = name;
        r.isOpen = open;
        r.isVisible = visible;
        r.playerCount = players;
        cache[name] = r;
    };
    // "closed" and "hidden" each break one flag alone, so dropping either check from Filter would
    // raise the count from 2 to 3.
    add("a", true, true, 1);
    add("closed", false, true, 1);
    add("hidden", true, false, 1);
    add("b", true, true, 2);
    EXPECT_TRUE(TrucoRoom::Filter(nullptr).empty());
    EXPECT_EQ(TrucoRoom::Filter(&cache).size(), 2u);
    // Three cached rooms have one player, so getting "a" alone shows that the flags still apply
    // when a predicate is given.
    auto one = TrucoRoom::Filter(&cache, {[](auto& r) { return r.playerCount == 1; }});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "a");
}

TEST(TrucoRoom, CompleteGameHidesAndClosesBeforeFinishingAndLeavesTheLobbyList) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    bed.With(0, [&] {
        bed[0].matchMaker->CreateRoom("sala_1", TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU,
                                                                         TeamMode::X1, GameLevel::BAR, false, 0, 0,
                                                                         false, ""));
    });
    auto& watcher = *bed[1].matchMaker;
    // Waiting for the room to appear first gives the later wait for an empty list its meaning;
    // otherwise a room never listed would pass.
    ASSERT_TRUE(bed.StepUntil([&] { return TrucoRoom::Filter(&watcher.RoomCache).size() == 1; }));
    bed.With(0, [&] {
        auto* room = bed[0].client().currentRoom();
        ASSERT_NE(room, nullptr);
        TrucoRoom::CompleteGame(*room);
        // These hold without stepping the bed, so client 0's own copy of the room must change
        // within the call.
        EXPECT_FALSE(room->isVisible());
        EXPECT_FALSE(room->isOpen());
        EXPECT_EQ(TrucoRoom::GetGameStatus(room->customProperties()), PlayerLobbyStatus::FINISHED);
    });
    ASSERT_TRUE(bed.StepUntil([&] { return TrucoRoom::Filter(&watcher.RoomCache).empty(); }));
}

TEST(TrucoRoom, SeatTableTravelsAsExternalData) {
    NetTestBed bed(2);
    ASSERT_TRUE(bed.ConnectAll());
    ASSERT_TRUE(bed.MeetInRoom("s", 0, TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1,
                                                                GameLevel::BAR, false, 0, 0, false, "")));
    // The new room's "{}" reads as an empty table on the other client, so the seat found later
    // comes from SetPlayers.
    bed.With(1, [&] { EXPECT_TRUE(TrucoRoom::GetPlayers(bed[1].client().currentRoom()->customProperties()).empty()); });
    PlayerExternalData seat;
    // The accented letter checks that non-ASCII text survives the JSON round trip.
    seat.Name = "Zé";
    seat.PlayerId = 1;
    seat.Team = GameTeam::TEAM_1;
    bed.With(0, [&] { TrucoRoom::SetPlayers(*bed[0].client().currentRoom(), {{1, seat}}); });
    bed.Step(4);
    bed.With(1, [&] {
        auto table = TrucoRoom::GetPlayers(bed[1].client().currentRoom()->customProperties());
        ASSERT_EQ(table.size(), 1u);
        // Equality compares every member of the seat, including those left at their defaults.
        EXPECT_EQ(table.at(1), seat);
    });
}
