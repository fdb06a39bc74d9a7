/*
 * Feeds broken and sound JSON to the FromJson functions of several record types, and so exercises
 * RecordReader through its real callers, then tests CutUtf8 directly. The first test is a table in
 * which each row builds its own node, judges the values read and states whether the damage flag
 * should be set. The others cover the child limit's warning, a round trip through ToJson, and cuts
 * at exact byte counts.
 */
#include "playerdata/records/RecordReader.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "playerdata/records/VNProfileController.h"

namespace {
using platform::engine::LogCapture;
using platform::engine::LogLevel;

// Stored records are untrusted: every hostile node reads as fallbacks, flags the damage where a
// value was wrong, and never throws.
TEST(RecordReaderTest, HostileNodesGiveFallbacksAndTheDamageFlag) {
    // The single leading byte puts every two-byte "é" at an odd offset, so byte 63 starts a
    // character. The expected 63 bytes are "a" plus 31 whole characters; a limit of 64 would land
    // inside the next one and step back to the same 63.
    std::string longName = "a";
    for (int i = 0; i < 5000; ++i) longName += "é";
    Json manyChildren = Json::object();
    for (int i = 0; i < 100'000; ++i)
        manyChildren[std::to_string(i)] = {{"AchievementsEnum", 1}, {"TotalReached", i}};

    struct Case {
        const char* name;
        std::function<bool(bool& damaged)> read;  // true when the fallbacks are right
        bool damaged;
    };
    const Case cases[] = {
        {"a string in an int",
         [](bool& d) {
             return User::FromJson({{"Level", "9"}, {"Experience", 4}}, d).Level == 0;
         },
         true},
        {"2^40 in an int32",
         [](bool& d) {
             return Currencies::FromJson({{"Coins", 1LL << 40}, {"Beans", 3}}, d).Coins == 0;
         },
         true},
        {"a time of -1",
         [](bool& d) {
             return OnlineStats::FromJson({{"LastActivity", -1}}, d).LastActivity == 0;
         },
         true},
        {"a time after the year 9999",
         [](bool& d) {
             // This value fits a signed 64-bit integer, so only the kMaxTicks bound can reject it.
             return Season::FromJson({{"SeasonEndTime", 4'000'000'000'000'000'000LL}}, d).SeasonEndTime == 0;
         },
         true},
        {"a 10 kB name",
         [&](bool& d) {
             auto name = User::FromJson({{"NickName", longName}}, d).NickName;
             return name.size() == 63 && name == longName.substr(0, 63);
         },
         false},
        {"100,000 children",
         [&](bool& d) {
             // The children all carry the same achievement id, yet 1024 entries are expected, so
             // duplicates are not merged. Dropping the surplus does not count as damage.
             return User::FromJson({{"AchievementsData", manyChildren}}, d).AchievementsData.size() == 1024;
         },
         false},
        {"an array for an object",
         [](bool& d) {
             auto u = User::FromJson({{"TrophyRoadData", Json::array({1, 2})}, {"Level", 3}}, d);
             return u.TrophyRoadData.Points == 0 && u.Level == 3;
         },
         true},
        {"an array for the record",
         [](bool& d) { return Season::FromJson(Json::array({1}), d).SeasonID == 0; }, true},
        {"a float",
         [](bool& d) {
             return TrophyCharge::FromJson({{"Charges", 1.5}}, d).Charges == 0;
         },
         true},
        {"a number for a boolean",
         [](bool& d) {
             return !Avatar::FromJson({{"HaveItem", 1}}, d).HaveItem;
         },
         true},
        {"a 16-bit id out of range",
         [](bool& d) {
             // 70000 exceeds 32767, the top of the enum's 16-bit type; a plain cast would have
             // wrapped it to 4464.
             return Avatar::FromJson({{"AvatarID", 70000}}, d).AvatarID == AvatarImages::none;
         },
         true},
        {"an enum value outside the enum is kept",
         [](bool& d) {
             return PreferencesData::FromJson({{"FrontDeckEquiped", 999}}, d).FrontDeckEquiped ==
                    static_cast<FrontCardEnum>(999);
         },
         false},
        {"missing and unknown members",
         [](bool& d) {
             auto w = WonsGameRewards::FromJson(
                 {{"RewardSelected", 2}, {"TotalNeeded", 5}, {"TimesCollected", 4}}, d);
             return w.TimesCollected == 4 && w.TotalCollected == 0;
         },
         false},
        {"a broken voice list",
         [](bool& d) {
             auto r = Radivuriri::FromJson(
                 {{"TruqueiroVoices", {{"Team", "x"}, {"Rival", {{"2", {{"VoiceIndex", 2}}}}}}}}, d);
             // The string under Team costs only that list; its sibling Rival still yields its
             // entry, although the record as a whole is flagged.
             return r.TruqueiroVoices.Team.empty() && r.TruqueiroVoices.Rival.size() == 1;
         },
         true},
        {"pending boxes keyed by anything but an index",
         [](bool& d) {
             auto p = PendingRewards::FromJson({{"10", {{"Item", 14}}},
                                                {"x", {{"Item", 13}}},
                                                {"02", {{"Item", 13}}},
                                                {"3", 5},
                                                {"2", {{"Item", 30}}}},
                                               d);
             // Only "10" and "2" survive: "x" is no number, "02" has a leading zero and "3" holds
             // no object. The entries are expected in numeric order, where a text sort would put
             // "10" before "2", and Add must return 11, one past the highest index kept.
             return p.Entries.size() == 2 && p.Entries[0].Index == 2 && p.Entries[1].Index == 10 &&
                    p.Add(13, 0, "s") == 11;
         },
         true},
        {"pending boxes in an array",
         [](bool& d) { return PendingRewards::FromJson(Json::array({13}), d).Entries.empty(); }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The flag starts afresh for each row because readers only ever raise it; a shared one
        // would carry damage into later rows.
        bool damaged = false;
        EXPECT_TRUE(c.read(damaged));
        EXPECT_EQ(damaged, c.damaged);
    }
}

TEST(RecordReaderTest, AListBeyondTheLimitIsReportedOnce) {
    Json children = Json::object();
    // Of the 1500 children, 1024 are read, and Children returns right after its warning, so the
    // other 476 add no further log lines.
    for (int i = 0; i < 1500; ++i) children[std::to_string(i)] = {{"Index", i}};
    LogCapture log;
    bool damaged = false;
    auto season = Season::FromJson({{"SeasonRewards", children}}, damaged);
    EXPECT_EQ(season.SeasonRewards.size(), 1024u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(RecordReaderTest, RecordsRoundTripThroughTheirNodes) {
    Radivuriri r(RadivuririEnum::player150, 7, 80, 3, true, {RadivurirIkins(1), RadivurirIkins(2)},
                 {TruqueiroRewards(3, true)}, {});
    r.TruqueiroVoices.Team = {VoicesData(0), VoicesData(4)};
    r.TruqueiroVoices.War = {VoicesData(0)};
    bool damaged = false;
    auto back = Radivuriri::FromJson(r.ToJson(), damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(back.ToJson(), r.ToJson());
    // Comparing nodes alone would miss a list that ToJson leaves out, since it would be absent
    // from both sides. The size check shows that both voices really came back.
    EXPECT_EQ(back.TruqueiroVoices.Team.size(), 2u);

    User u("uid", "12345678", "Zé", 1, 0, 5, 2, 3, static_cast<AvatarImages>(4), TrophyRoadData(1, 2, 3, 4),
           {AchievementsData(AchievementsEnum::PlayGames, 5, 1, 0)}, PreferencesData(), OnlineStats(),
           MainConfig());
    // The flag is reused from the first round trip, so the check below covers both records.
    EXPECT_EQ(User::FromJson(u.ToJson(), damaged).ToJson(), u.ToJson());
    EXPECT_FALSE(damaged);
}

// "é" takes two bytes and "€" three. In "a€b" a limit of 3 falls on the last byte of "€" and steps
// back to offset 1, leaving "a", while a limit of 4 falls on "b" and keeps the whole character.
TEST(RecordReaderTest, TextIsCutOnACharacterBoundary) {
    EXPECT_EQ(CutUtf8("abc", 5), "abc");
    EXPECT_EQ(CutUtf8("aé", 2), "a");
    EXPECT_EQ(CutUtf8("a€b", 3), "a");
    EXPECT_EQ(CutUtf8("a€b", 4), "a€");
}

}  // namespace
