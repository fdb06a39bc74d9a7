/*
 * Checks the profile's JSON, its fixed bot and its per-world local record, then the JSON of the
 * seat table. Both codecs are tested for a full round trip and for refusing damaged text with an
 * error result. The local record test switches the current world with scopes to show that state
 * does not leak between clients.
 */
#include "match/net/UserData.h"

#include <gtest/gtest.h>

#include "match/net/PlayerExternalData.h"
#include "platform/engine/testing/TestWorld.h"

using namespace Varnel::Games;
using platform::engine::testing::TestWorld;

TEST(UserData, JsonRoundTripKeepsEveryField) {
    UserData d("uid-1", "fb", 7, "Zé Ção", 1, 12, 2, 340, 120, 3, 9, 450, 1, 5, false);
    auto back = UserData::FromJson(d.ToJson());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, d);
    EXPECT_NE(d.ToJson().find("\"UserNickName\":\"Zé Ção\""), std::string::npos);
}

TEST(UserData, PeerTextThatCannotBeReadIsAnErrorNotACrash) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A number is not taken for a bool, and empty text is a parse failure, unlike the empty object
    // in the first case.
    const Case cases[] = {
        {"{}", true},                                     // missing members keep defaults
        {R"({"UserLevel":3,"Unknown":1})", true},         // unknown members ignored
        {R"({"UserLevel":"3"})", false},                  // wrong type
        {R"({"UserLevel":99999999999})", false},          // out of the 32-bit range
        {R"({"IsBot":1})", false},
        {"[1,2]", false},
        {"not json", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(static_cast<bool>(UserData::FromJson(c.text)), c.ok) << c.text;
}

TEST(UserData, BotIsThePlainBot) {
    auto& bot = UserData::Bot();
    EXPECT_TRUE(bot.IsBot);
    EXPECT_EQ(bot.AvatarID, 100);
    EXPECT_EQ(bot.UserNickName, "Dirozezed");
    EXPECT_EQ(bot.TruqueiroEquiped, 100);
    EXPECT_EQ(bot.RadivurirIkin, 1);
    EXPECT_EQ(bot.UserLevel, 0);
    EXPECT_TRUE(bot.AccountUid.empty());
}

TEST(UserData, LocalComesFromPreferencesOverTheRecordsAndIsPerWorld) {
    // Both worlds outlive the scopes below, so the record of the first is still there when it
    // becomes current again.
    TestWorld a, b;
    {
        platform::engine::World::Scope scope(a);
        UserData::SetLocalDefaults([] {
            UserData d;
            d.UserNickName = "FromRecords";
            d.UserLevel = 4;
            return d;
        });
        // Must come before the first Local(), which reads the preferences only once; 9 then wins
        // over the callback's 4.
        a.prefs().SetInt("UserLevel", 9);
        EXPECT_EQ(UserData::Local().UserNickName, "FromRecords");
        EXPECT_EQ(UserData::Local().UserLevel, 9);
        EXPECT_FALSE(UserData::Local().IsBot);
        // Writes through the returned reference into the stored record; the last check of the test
        // reads it back.
        UserData::Local().UserNickName = "Changed";
    }
    {
        platform::engine::World::Scope scope(b);
        // No callback was set under this world, so the name comes from a default UserData.
        EXPECT_EQ(UserData::Local().UserNickName, "");
    }
    platform::engine::World::Scope scope(a);
    EXPECT_EQ(UserData::Local().UserNickName, "Changed");
}

TEST(SeatTable, EmptyObjectIsAnEmptyTableAndSeatsRoundTrip) {
    auto empty = SeatTableJson::FromJson("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    PlayerExternalData seat;
    seat.Name = "Ana";
    seat.Team = GameTeam::TEAM_2;
    seat.SlotIndex = 1;
    seat.Status = PlayerLobbyStatus::PLAYING;
    seat.PlayerId = 3;
    seat.FakeUser = true;
    seat.SelectedBot = 130;
    // Seat 101 is left at its defaults, so values such as NONE and -1 must survive the round trip
    // too. The integer key 3 becomes the text key "3".
    SeatTable table{{3, seat}, {101, PlayerExternalData{}}};
    auto text = SeatTableJson::ToJson(table);
    EXPECT_NE(text.find("\"3\":{"), std::string::npos);
    auto back = SeatTableJson::FromJson(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, table);
}

TEST(SeatTable, NewSeatStartsWithItsDefaults) {
    PlayerExternalData seat;
    EXPECT_EQ(seat.PlayerId, -1);
    EXPECT_EQ(seat.Team, GameTeam::NONE);
    // Starts at -1, as NickColorID does, whereas the same fields of UserData start at 0.
    EXPECT_EQ(seat.TruqueiroEquiped, -1);
    EXPECT_EQ(seat.NickColorID, -1);
    EXPECT_FALSE(seat.IsMaster);
}

TEST(SeatTable, DamagedPeerTablesAreRejected) {
    // Team ends at 2 and Status starts at 0, so 7 and -2 fall outside. One bad seat rejects the
    // whole table, and an empty array is not an empty table.
    const char* cases[] = {
        R"({"x":{}})",               // key not a number
        R"({"1":{"Team":7}})",       // enum out of range
        R"({"1":{"Status":-2}})",
        R"({"1":{"Name":3}})",
        R"({"1":5})",                // seat not an object
        R"([])",
        "{",
    };
    for (auto* c : cases) EXPECT_FALSE(SeatTableJson::FromJson(c)) << c;
}
