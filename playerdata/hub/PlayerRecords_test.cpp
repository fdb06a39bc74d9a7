/*
 * Drives the hub's records through the interface that VNTools hands out and then reads the
 * backend's database to see what was stored. A fixture builds the hub object in a backend's world,
 * signs an anonymous account in, opens the write gate and puts a profile with known numbers in
 * memory. A test then writes, runs a few frames so queued sends can land, and compares stored
 * leaves with values worked out from those numbers. The remaining tests cover reads before and
 * after loading, batches, an absent profile, enum tables that must agree, and the match room's
 * writes to the same profile.
 */
#include "playerdata/hub/PlayerRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/backend/testing/BackendTesting.h"
#include "playerdata/hub/MatchRecords.h"
#include "playerdata/hub/VNData.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {

using Json = platform::backend::Json;
using Achievement = IPlayerRecords::AchievementsEnum;
using Bool = IPlayerRecords::GameUtilsBool;
using Int = IPlayerRecords::GameUtilsInt;

// The hub's records on a real backend, signed in, the gate open, holding a small loaded profile.
struct HubRecords {
    // Builds the hub object and stops short of signing in, so a test can also look at the state
    // with no profile. The component pointers are borrowed: the world owns them.
    HubRecords() {
        platform::engine::World::Scope scope(backend.world);
        auto* hub = backend.world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        records = hub->AddComponent<PlayerRecords>();
        data = hub->AddComponent<VNData>();
        // Runs a frame before a test first looks the records up through VNTools.
        backend.world.RunFrames(1);
    }
    // Destroys the hub while the backend is still alive, since members go only after this body. It
    // opens its own scope because a test's scope, declared after the fixture, has already ended by
    // then.
    ~HubRecords() {
        platform::engine::World::Scope scope(backend.world);
        if (auto* hub = backend.world.Find("VNTools")) backend.world.DestroyImmediate(hub);
    }
    // Call this before Stored or before expecting a write to be sent: it sets the uid that paths
    // are built from and opens the gate.
    void SignInAndLoad() {
        auto task = backend.backend->auth().SignInAnonymously();
        backend.Await(task);
        uid = task.Result()->Uid();
        // Second half of the write gate; the sign-in above is the first.
        backend.world.prefs().SetInt("CanSaveData", 1);
        auto& p = records->profile();
        // The setters from here on fill memory without sending anything: the batch test still
        // finds Currencies/Coins absent after this load. The expected values below start from
        // these arguments, such as 500 trophies with 4 pending, 60 for time played, and 130 as the
        // equipped character.
        p.SetUser(User(uid, "12345678", "Ana", 2, 0, 1000, 3, 40, static_cast<AvatarImages>(5),
                       TrophyRoadData(4, 500, 1, 500), {},
                       PreferencesData(130, 2, true, FrontCardEnum::Deck03, BackCardEnum::Verse02),
                       OnlineStats(70, 60, "None", PlayerStatus::OnLobby),
                       MainConfig(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X2, GameRounds::One,
                                  GameLevel::SALLOON, LevelSelected::level1)));
        // The order here is beans, coins, then the third balance, while currency id 1 is coins and
        // id 2 is beans.
        p.SetCurrencies(Currencies(10, 20, 30));
        // Left empty so that reads of flags and counters fall back to their defaults.
        p.SetGameUtils(GameUtils());
        p.SetTrophyCharge(TrophyCharge(1, false));
        p.SetWonsGameRewards(WonsGameRewards(1, 2, 3, 4, false));
        p.SetDeckFront({});
        p.SetDeckBack({});
        // The equipped character's record, level 7 and experience 15, with empty lists, so it
        // holds no voice line.
        p.SetRadivuriri({Radivuriri(RadivuririEnum::player130, 7, 15, 0, false, {}, {}, {})});
        p.SetAvatar({});
        p.SetSeason({Season(3, 5, 0, 11, false, 0, {})});
        p.SetGameLevels({});
        p.SetWorldLevels({});
    }
    // Reads one leaf below the player's node straight from the database, bypassing the records in
    // memory. A path never written compares equal to an empty Json.
    Json Stored(const std::string& below) {
        auto task = backend.backend->database().Child("Players/" + uid + "/" + below).Get();
        backend.Await(task);
        return task.Result().Value();
    }
    // Gives queued sends frames to reach the store; reading Stored before this could miss a write.
    void Drain() { backend.world.RunFrames(3); }

    platform::backend::testing::BackendFixture backend;
    PlayerRecords* records = nullptr;
    VNData* data = nullptr;
    std::string uid;
};

// Each of the hub's record writes goes through its record setter: the value in memory and the leaves
// stored under the player's node.
TEST(PlayerRecords, EveryWriteReachesItsRecordAndTheStore) {
    // One write and the leaves it must leave behind, keyed by path below the player's node.
    struct Case {
        const char* name;
        std::function<void(IPlayerRecords&)> write;
        std::map<std::string, Json> stored;
    };
    // Each expected value follows from the loaded profile: 20 trophies on 500 give 520 and lift
    // the best to 520 too, and 7 pending on 4 give 11, while 0 clears the pending amount instead
    // of adding nothing. Season tokens are replaced, so 40 over 11 stores 40, not 51. Presence
    // stores the given 900 but adds 30 to the 60 played, giving 90.
    const Case cases[] = {
        {"trophies", [](IPlayerRecords& r) { r.SetTrophyPoints(20); },
         {{"User/TrophyRoadData/Points", 520}, {"User/TrophyRoadData/BestPoints", 520}}},
        {"pending trophies add", [](IPlayerRecords& r) { r.SetPointsToReceive(7); },
         {{"User/TrophyRoadData/PointsToReceive", 11}}},
        {"pending trophies cleared", [](IPlayerRecords& r) { r.SetPointsToReceive(0); },
         {{"User/TrophyRoadData/PointsToReceive", 0}}},
        {"coins added", [](IPlayerRecords& r) { r.SetCurrencyValue(1, 5, true, false); }, {{"Currencies/Coins", 25}}},
        {"beans spent", [](IPlayerRecords& r) { r.SetCurrencyValue(2, 3, false, true); }, {{"Currencies/Beans", 7}}},
        {"season tokens", [](IPlayerRecords& r) { r.SetTokensToReceive(3, 40); },
         {{"Season/3/TokensToReceive", 40}}},
        {"a season not held yet", [](IPlayerRecords& r) { r.SetTokensToReceive(4, 9); },
         {{"Season/4/TokensToReceive", 9}}},
        {"character level and experience",
         [](IPlayerRecords& r) {
             // Two separate setters on one character; both leaves must survive, so the second
             // write may not replace the whole node.
             r.SetTruqueiroLevel(130, 8);
             r.SetTruqueiroExperience(130, 2);
         },
         {{"Radivuriri/player130/Level", 8}, {"Radivuriri/player130/Experience", 2}}},
        {"a win", [](IPlayerRecords& r) { r.AddTotalCollected(); }, {{"WonsGameRewards/TotalCollected", 3}}},
        {"room id", [](IPlayerRecords& r) { r.SetRoomID("sala_9"); }, {{"User/OnlineStats/PlayingRoomID", "sala_9"}}},
        {"status", [](IPlayerRecords& r) { r.SetOnlineStatus(4); }, {{"User/OnlineStats/PlayerStatus", 4}}},
        {"on the lobby", [](IPlayerRecords& r) { r.SetOnLobby(); },
         {{"User/OnlineStats/PlayerStatus", 2}, {"User/OnlineStats/PlayingRoomID", "None"}}},
        {"a counter", [](IPlayerRecords& r) { r.SetIntValues(Int::WheelReward, 2); },
         {{"GameUtils/UtilsInt/WheelReward/GameUtilsInt", 7}, {"GameUtils/UtilsInt/WheelReward/Value", 2}}},
        {"a flag", [](IPlayerRecords& r) { r.SetBoolValue(Bool::HaveDailyReward, false); },
         {{"GameUtils/UtilsBool/HaveDailyReward/GameUtilsBool", 11},
          {"GameUtils/UtilsBool/HaveDailyReward/Value", false}}},
        {"trophy charge", [](IPlayerRecords& r) { r.SetCanCollect(true); }, {{"TrophyCharge/RewardCollect", true}}},
        {"trophy charges added", [](IPlayerRecords& r) { r.SetTrophyChargeAmount(2); }, {{"TrophyCharge/Charges", 3}}},
        {"a trophy charge spent", [](IPlayerRecords& r) { r.SetTrophyChargeAmount(-1); },
         {{"TrophyCharge/Charges", 0}}},
        {"an achievement the framework's enum lacked", [](IPlayerRecords& r) { r.SetAchievement(Achievement::VersusBot, 2); },
         {{"User/AchievementsData/VersusBot/TotalReached", 2},
          {"User/AchievementsData/VersusBot/AchievementsEnum", 17}}},
        {"an achievement reset",
         [](IPlayerRecords& r) {
             // Raised first, so that the stored 0 comes from the reset and not from a value that
             // was already zero.
             r.SetAchievement(Achievement::CurrentWinStreak, 3);
             r.ResetAchievementTotal(Achievement::CurrentWinStreak);
         },
         {{"User/AchievementsData/CurrentWinStreak/TotalReached", 0}}},
        {"presence", [](IPlayerRecords& r) { EXPECT_TRUE(r.SetLastActivity(900, 30)); },
         {{"User/OnlineStats/LastActivity", 900}, {"User/OnlineStats/TimePlayed", 90}}},
        {"match choice", [](IPlayerRecords& r) { r.SetMatchChoice("TUTORIAL", "PAULISTA_LIMPO"); },
         {{"User/MainConfig/GameMode", 1}, {"User/MainConfig/TrucoMode", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hub for each case, because many writes are changes to a balance and would
        // otherwise build on the case before.
        HubRecords hub;
        platform::engine::World::Scope scope(hub.backend.world);
        hub.SignInAndLoad();
        // Goes through the interface lookup, as game code does, so the registration is exercised
        // as well.
        c.write(*VNTools::Get<IPlayerRecords>());
        hub.Drain();
        for (const auto& [path, value] : c.stored) EXPECT_EQ(hub.Stored(path), value) << path;
    }
}

// What the framework and the table read comes from the loaded records, and a missing flag or counter
// reads its record default.
TEST(PlayerRecords, ReadsComeFromTheLoadedRecords) {
    HubRecords hub;
    platform::engine::World::Scope scope(hub.backend.world);
    auto& r = *VNTools::Get<IPlayerRecords>();
    // Reads must be harmless before loading: numbers come back as 0, yet voice lines count as
    // available.
    EXPECT_EQ(r.TrophyPoints(), 0) << "nothing loaded yet";
    EXPECT_TRUE(r.GetVoiceAvailable(130, 0, 5)) << "every line while nobody is signed in";
    EXPECT_EQ(r.LevelSelectedId(), 0);
    EXPECT_EQ(r.TrophyCharges(), 0);
    hub.SignInAndLoad();
    EXPECT_EQ(r.TrophyPoints(), 500);
    EXPECT_EQ(r.TrophyRewardTier(), 1);
    EXPECT_EQ(r.TrophyPointsToReceive(), 4);
    EXPECT_EQ(r.Level(), 3);
    EXPECT_EQ(r.DataRegistration(), 1000);
    EXPECT_EQ(r.LastActivity(), 70);
    EXPECT_EQ(r.TrucoModeName(), "MINEIRO");
    EXPECT_EQ(r.TeamModeName(), "X2");
    EXPECT_EQ(r.GameModeName(), "TROFEU");
    EXPECT_EQ(r.LevelSelectedId(), 1);
    EXPECT_EQ(r.TrophyCharges(), 1);
    // Ids 1, 2 and 3 map to the second, first and third constructor arguments, which a mix-up of
    // coins and beans would expose.
    EXPECT_EQ(r.GetCurrencyValue(1), 20);
    EXPECT_EQ(r.GetCurrencyValue(2), 10);
    EXPECT_EQ(r.GetCurrencyValue(3), 30);
    EXPECT_EQ(r.GetCurrencyValue(4), 0) << "a currency without a balance";
    EXPECT_EQ(r.GetTokensToReceive(3), 11);
    EXPECT_EQ(r.GetTokensToReceive(8), 0);
    EXPECT_EQ(r.GetTruqueiroLevel(130), 7);
    EXPECT_EQ(r.GetTruqueiroExperience(130), 15);
    // The fallback level is 1, unlike the 0 given for a missing season or currency.
    EXPECT_EQ(r.GetTruqueiroLevel(150), 1) << "a character the player has no record of";
    // Two records are joined here: the preferences name character 130 and that character's own
    // record supplies level 7.
    EXPECT_EQ(r.EquippedTruqueiroLevel(), 7);
    EXPECT_TRUE(r.TruqueiroGoldenOn());
    EXPECT_EQ(r.FrontDeckEquiped(), 3);
    EXPECT_EQ(r.VerseDeckEquiped(), 2);
    EXPECT_EQ(r.GetWinsCollected(), 2);
    EXPECT_TRUE(r.GetUtilsBool(Bool::HaveDailyReward)) << "a missing HaveDailyReward reads true";
    EXPECT_FALSE(r.GetUtilsBool(Bool::NewSeason));
    EXPECT_EQ(r.GetUtilsInt(Int::WheelReward), 4) << "a missing WheelReward reads 4";
    EXPECT_EQ(r.GetUtilsInt(Int::DaySaved), 0);
    EXPECT_FALSE(r.GetVoiceAvailable(130, 0, 5)) << "a line the character's record does not hold";
    // The hub's profile slot must give the same User object, not a copy, or changes made through
    // one would be missed by the other.
    EXPECT_EQ(hub.records->profile().User(), VNTools::Profile()->User()) << "the hub's profile";
    EXPECT_TRUE(VNTools::Data()->CanWrite());
    // Closing the preference shuts the gate at once, with the account still signed in.
    hub.backend.world.prefs().SetInt("CanSaveData", 0);
    EXPECT_FALSE(VNTools::Data()->CanWrite());
}

// The game rules' copies of the level ids and table sceneries carry the records' names and values.
TEST(PlayerRecords, TheRulesLevelEnumsMatchTheRecords) {
    // Compares entries by position, so a reordered enum fails even when names and values agree.
    // The size assertion leaves the lambda early, which keeps the loop from indexing past the
    // shorter table.
    auto same = [](const platform::engine::EnumTable& a, const platform::engine::EnumTable& b) {
        ASSERT_EQ(a.Declared().size(), b.Declared().size()) << a.TypeName();
        for (std::size_t i = 0; i < a.Declared().size(); ++i) {
            EXPECT_EQ(a.Declared()[i].name, b.Declared()[i].name) << a.TypeName();
            EXPECT_EQ(a.Declared()[i].value, b.Declared()[i].value) << a.Declared()[i].name;
        }
    };
    using platform::engine::EnumTableOf;
    // The leading colons pick the records' enums over the ones nested in VNGameController.
    same(EnumTableOf<VNGameController::LevelSelected>(), EnumTableOf<::LevelSelected>());
    same(EnumTableOf<VNGameController::GameLevel>(), EnumTableOf<::GameLevel>());
}

// A batch opened around several writes sends them together once the outermost commit comes.
TEST(PlayerRecords, ABatchSendsItsWritesAtTheOutermostCommit) {
    HubRecords hub;
    platform::engine::World::Scope scope(hub.backend.world);
    hub.SignInAndLoad();
    auto& r = *VNTools::Get<IPlayerRecords>();
    {
        RecordsBatch outer(&r);
        r.SetCurrencyValue(1, 5, true, false);
        {
            // Closing this inner batch must not send anything, because the outer one is still
            // open.
            RecordsBatch inner(&r);
            r.SetTrophyPoints(10);
        }
        r.AddTotalCollected();
        // Frames run while the outer batch is open, so a write sent too early would have landed
        // and be seen by the next checks.
        hub.Drain();
        EXPECT_EQ(hub.Stored("Currencies/Coins"), Json()) << "sent before the settlement's end";
        EXPECT_EQ(hub.Stored("User/TrophyRoadData/Points"), Json());
    }
    hub.Drain();
    // The totals are 20 + 5 coins, 500 + 10 trophies and 2 + 1 wins, so the writes made in and
    // after the inner batch are kept.
    EXPECT_EQ(hub.Stored("Currencies/Coins"), 25);
    EXPECT_EQ(hub.Stored("User/TrophyRoadData/Points"), 510);
    EXPECT_EQ(hub.Stored("WonsGameRewards/TotalCollected"), 3);
}

// Without a loaded profile every write is dropped and no record is made up.
TEST(PlayerRecords, WithoutAProfileNothingIsWritten) {
    HubRecords hub;
    platform::engine::World::Scope scope(hub.backend.world);
    auto& r = *VNTools::Get<IPlayerRecords>();
    // SignInAndLoad is left out on purpose: the setters meet null records and must return without
    // touching them.
    r.SetTrophyPoints(10);
    r.SetTokensToReceive(3, 4);
    r.SetTruqueiroLevel(130, 5);
    r.SetOnLobby();
    EXPECT_FALSE(r.SetLastActivity(1, 30)) << "the presence beat ends";
    EXPECT_EQ(hub.records->profile().User(), nullptr);
    // Setters that add a missing entry to a loaded list must not create the list itself.
    EXPECT_EQ(hub.records->profile().Season(), nullptr);
    EXPECT_EQ(hub.records->profile().Radivuriri(), nullptr);
}

// The match room's writes: the stake is charged in the stake's currency, a stake the room property
// gives out of range is not, and the waiting presence names the room.
TEST(MatchRecords, StakeVersusBotAndPresence) {
    struct Case {
        const char* name;
        std::function<void(MatchRecords&)> write;
        std::map<std::string, Json> stored;
    };
    // Stakes are subtracted from 20 coins and 10 beans. Currency 3 has a balance of 30 but cannot
    // be staked, and a stake of -50 would otherwise raise coins to 70; both cases expect no leaf
    // at all.
    const Case cases[] = {
        {"coins", [](MatchRecords& m) { m.SpendStake(1, 15); }, {{"Currencies/Coins", 5}}},
        {"beans", [](MatchRecords& m) { m.SpendStake(2, 4); }, {{"Currencies/Beans", 6}}},
        {"a currency no room stakes", [](MatchRecords& m) { m.SpendStake(3, 4); }, {{"Currencies/TokensDouble", Json()}}},
        {"a negative stake", [](MatchRecords& m) { m.SpendStake(1, -50); }, {{"Currencies/Coins", Json()}}},
        {"against bots", [](MatchRecords& m) { m.AddVersusBot(); },
         {{"User/AchievementsData/VersusBot/TotalReached", 1}}},
        {"waiting in a room", [](MatchRecords& m) { m.SetPlayingWaiting("sala_3"); },
         {{"User/OnlineStats/PlayerStatus", 3}, {"User/OnlineStats/PlayingRoomID", "sala_3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubRecords hub;
        platform::engine::World::Scope scope(hub.backend.world);
        hub.SignInAndLoad();
        // Works on the hub's own profile, so its writes pass the same gate and use the same player
        // node.
        MatchRecords match(hub.records->profile());
        c.write(match);
        hub.Drain();
        for (const auto& [path, value] : c.stored) EXPECT_EQ(hub.Stored(path), value) << path;
    }
}

}  // namespace
