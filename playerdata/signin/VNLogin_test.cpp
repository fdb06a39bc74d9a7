/*
 * Runs the login against an on-device backend and checks what it leaves behind. A test stores a
 * player's tree, starts a bare read or a whole load, runs frames until the work has settled, then
 * compares the profile, the stored tree, the preferences and what the service doubles recorded. A
 * snapshot of the tree taken before the load shows whether the load wrote anything. The last test
 * needs no stored player: it uses a network bed with one client to follow the offline tutorial.
 */
#include "playerdata/signin/VNLogin.h"

#include <gtest/gtest.h>

#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "playerdata/signin/NewPlayerTree.h"
#include "playerdata/signin/testing/SignInTesting.h"

using platform::backend::Json;
using platform::engine::LogCapture;
using signin_testing::SignInFixture;

namespace {

// A returning player's node: the new player's tree, then the test's own leaves (null removes).
struct Load : ::testing::Test {
    // Declared before the scope because the scope needs its world. Members are destroyed in
    // reverse order, so the scope ends while that world still exists.
    SignInFixture f;
    platform::engine::World::Scope scope{f.world()};

    void SetUp() override { f.SignIn(); }

    // The changes go in a second update, after the base tree is in place. That lets a change act
    // on a whole node: null at "Currencies" removes everything the first update put below it, and
    // a string at "User" replaces the record.
    void StoreReturningPlayer(const std::map<std::string, Json>& changes = {}) {
        NewPlayerTree::Inputs in;
        in.uid = f.uid;
        in.number = "12345678";
        in.nickName = "Ana";
        in.seasonEndTicks = 5;
        std::map<std::string, Json> leaves;
        // Build gives paths from the database root, while Store adds the player's prefix itself,
        // so the prefix is cut here: "Players/<uid>/User/NickName" becomes "User/NickName".
        // Entries outside "Players/" are dropped.
        for (auto& [path, value] : NewPlayerTree::Build(in))
            if (path.rfind("Players/", 0) == 0)
                leaves[path.substr(("Players/" + f.uid + "/").size())] = value;
        f.Store(leaves);
        if (!changes.empty()) f.Store(changes);
    }
};

TEST_F(Load, FourChildrenIsANewPlayerFiveIsReturning) {
    // The four leaves lie under four different top-level children: User, Currencies, Season and
    // Avatar. The second Store adds GameLevels as the fifth and leaves these in place, so the
    // child count is what differs between the two reads.
    f.Store(
        {{"User/NickName", "x"}, {"Currencies/Coins", 1}, {"Season/1/Tier", 0}, {"Avatar/1/HaveItem", true}});
    f.login->GetUserData(f.uid, [&](CallbackGetUserDataMessage& m) {
        EXPECT_EQ(m.callBackLoginEnum, CallBackLoginEnum::notFound);
    });
    f.Settle();
    // A read that finds no player adds nothing to the loading bar; a successful pass adds 12, as
    // the second half shows.
    EXPECT_FLOAT_EQ(f.scenes->percent, 0);

    f.Store({{"GameLevels/1/LevelID", 1}});
    // Starts as failed, so a callback that never ran could not pass for a success.
    CallBackLoginEnum outcome = CallBackLoginEnum::failed;
    f.login->GetUserData(f.uid, [&](CallbackGetUserDataMessage& m) { outcome = m.callBackLoginEnum; });
    f.Settle();
    EXPECT_EQ(outcome, CallBackLoginEnum::succees);
    EXPECT_FLOAT_EQ(f.scenes->percent, 12);
}

TEST_F(Load, ReturningPlayerFillsTheProfileOpensTheGateAndLoadsTheMenu) {
    StoreReturningPlayer({{"Currencies/Coins", 250}});
    // The gate starts closed, so the CanSaveData value of 1 checked below has to come from the
    // load.
    f.SetGate(0);
    f.login->LoadUser();
    f.login->LoadUser();  // one read at a time
    f.Settle();

    // A second read would have brought the sum to 24, and a second finished load would show as
    // another entry in the scene list.
    EXPECT_FLOAT_EQ(f.scenes->percent, 12);
    ASSERT_NE(f.profile->User(), nullptr);
    EXPECT_EQ(f.profile->User()->NickName, "Ana");
    EXPECT_EQ(f.profile->Currencies()->Coins, 250);
    EXPECT_EQ(f.world().prefs().GetInt("CanSaveData", 0), 1);
    ASSERT_EQ(f.scenes->loads.size(), 1u);
    EXPECT_EQ(f.scenes->loads[0], std::make_pair(TrucoScene::MENU, LoadingType::trucoLoading));
    EXPECT_EQ(f.scenes->loadingViewHides, 1);
    EXPECT_TRUE(f.signInAnalytics->openedWithoutPlay);
    EXPECT_EQ(f.signInAnalytics->returnDates, 1);
    EXPECT_EQ(f.presence->starts, 1);
    EXPECT_EQ(f.database->seasonId, 1);
}

TEST_F(Load, MissingNodesReadAsZerosAndWorldLevelOneAvailable) {
    StoreReturningPlayer({{"Currencies", nullptr},
                          {"TrophyCharge", nullptr},
                          {"WorldLevels", nullptr},
                          {"GameLevels/1/LevelID", 1}});
    // Taken after the nodes were removed, so the comparison at the end shows that the default
    // values exist in the profile only.
    auto before = f.Stored();
    f.login->LoadUser();
    f.Settle();
    EXPECT_EQ(f.profile->Currencies()->Coins, 0);
    EXPECT_EQ(f.profile->Currencies()->Beans, 0);
    EXPECT_EQ(f.profile->TrophyCharge()->Charges, 0);
    // An absent WorldLevels node still gives a list with one entry, level 1 and available, where
    // the other two absent nodes read as plain zeros.
    ASSERT_EQ(f.profile->WorldLevels()->size(), 1u);
    EXPECT_EQ(f.profile->WorldLevels()->front().LevelSelected, LevelSelected::level1);
    EXPECT_EQ(f.profile->WorldLevels()->front().LevelStatusEnum, LevelStatus::available);
    EXPECT_EQ(f.Stored(), before);  // nothing written
}

TEST_F(Load, DamagedGameUtilityEntriesAreRepairedOnceThenTheSecondPassSucceeds) {
    struct Case {
        const char* name;
        std::map<std::string, Json> damage;
        // The Value expected under CurrentSeason afterwards. The first case adds a Season/3 record
        // and so expects 3; the other two keep the season 1 of the base tree.
        int seasonWritten;
    };
    const std::vector<Case> cases = {
        // The counter itself stored as a bare number: the highest season stands in.
        {"bare CurrentSeason", {{"GameUtils/UtilsInt/CurrentSeason", 3}, {"Season/3/SeasonID", 3}}, 3},
        // Three damaged entries: two removals, and the season read in this pass is written back.
        {"three damaged",
         {{"GameUtils/UtilsInt/DaySaved", "x"},
          {"GameUtils/UtilsInt/MonthSaved", "y"},
          {"GameUtils/UtilsBool/EventModes", 7}},
         1},
        // Damage under another key survives the repair: skipped on the second pass.
        {"other key", {{"GameUtils/UtilsBool/ClubUnlocked", "oops"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the stored tree, the profile and the percent sum are all
        // cleared, or a case would start from the repaired state of the one before.
        f.EraseStored();
        f.profile->ClearAllData();
        StoreReturningPlayer(c.damage);
        LogCapture log;
        // Two passes run behind one request, so the caller's callback must still come once, with
        // the final outcome.
        int completions = 0;
        CallBackLoginEnum outcome = CallBackLoginEnum::failed;
        f.scenes->percent = 0;
        f.login->GetUserData(f.uid, [&](CallbackGetUserDataMessage& m) {
            ++completions;
            outcome = m.callBackLoginEnum;
        });
        f.Settle();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(outcome, CallBackLoginEnum::succees);
        // Each pass adds 12: one pass would leave 12, a third would make 36.
        EXPECT_FLOAT_EQ(f.scenes->percent, 24);  // two passes, never a third
        auto stored = f.Stored("GameUtils");
        // The whole node is compared, so a bare number or a leftover member would fail as well as
        // a wrong season.
        EXPECT_EQ(stored["UtilsInt"]["CurrentSeason"],
                  (Json{{"GameUtilsInt", 5}, {"Value", c.seasonWritten}}));
        EXPECT_EQ(stored["UtilsBool"]["NewSeason"], (Json{{"GameUtilsBool", 8}, {"Value", true}}));
        EXPECT_GE(log.Count(platform::engine::LogLevel::Error), 1);
    }
}

// NewSeason starts as a readable record with Value false and a further member, Extra. Writing just
// its two usual members would leave Extra behind, so equality with the two-member record tells a
// removal and rewrite from a plain change of Value.
TEST_F(Load, ThreeDamagedEntriesCauseTwoRemovals) {
    // Both entries the repair removes are stored as records first, so a removal shows as
    // its rewrite in record shape; the third damaged entry causes none.
    StoreReturningPlayer({{"GameUtils/UtilsInt/DaySaved", "x"},
                          {"GameUtils/UtilsBool/EventModes", 7},
                          {"GameUtils/UtilsBool/MissionsUnlocked", 8},
                          {"GameUtils/UtilsBool/NewSeason/GameUtilsBool", 8},
                          {"GameUtils/UtilsBool/NewSeason/Value", false},
                          {"GameUtils/UtilsBool/NewSeason/Extra", 1}});
    f.login->LoadUser();
    f.Settle();
    auto bools = f.Stored("GameUtils/UtilsBool");
    // Removed, then rewritten: the extra member is gone.
    EXPECT_EQ(bools["NewSeason"], (Json{{"GameUtilsBool", 8}, {"Value", true}}));
    // Damaged entries stay as they were: nothing of a damaged node is written back.
    EXPECT_EQ(bools["EventModes"], Json(7));
    EXPECT_EQ(f.Stored("GameUtils/UtilsInt/DaySaved"), Json("x"));
}

// The end time is filled in only while season 2 is the current one. With season 3 current, the
// same stored 0 is left alone, in the profile and in the database.
TEST_F(Load, SeasonTwoEndTimeFix) {
    struct Case {
        int currentSeason;
        bool fixed;
    };
    for (auto [currentSeason, fixed] : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(currentSeason);
        f.EraseStored();
        f.profile->ClearAllData();
        StoreReturningPlayer({{"GameUtils/UtilsInt/CurrentSeason/Value", currentSeason},
                              {"Season/2/SeasonID", 2},
                              {"Season/2/SeasonEndTime", 0}});
        // A new capture for each case keeps the two messages of the first, fixed case out of the
        // second, which expects neither.
        LogCapture log;
        f.login->LoadUser();
        f.Settle();
        // The end time is asked of the profile after the load, as it is the profile that works it
        // out; the case without the fix expects the stored 0.
        auto expected = fixed ? f.profile->GetTicksNewSeason() : 0;
        EXPECT_EQ(f.profile->GetSeason(2).SeasonEndTime, expected);
        EXPECT_EQ(f.Stored("Season/2/SeasonEndTime"), Json(expected));
        EXPECT_EQ(log.Contains("entrou SeasonID"), fixed);
        EXPECT_EQ(log.Contains("nova season carregada"), fixed);
    }
}

// A string in place of the User record leaves the other nodes standing, so this is still a
// returning player. Creating a new one would overwrite the 900 coins; the load stops instead, with
// no user in the profile, no scene and no write.
TEST_F(Load, RecordsWithoutAReadableUserAreNeverRecreated) {
    StoreReturningPlayer({{"User", "not a record"}, {"Currencies/Coins", 900}});
    f.SetGate(0);
    LogCapture log;
    f.login->LoadUser();
    f.Settle();
    EXPECT_EQ(f.profile->User(), nullptr);
    EXPECT_TRUE(f.scenes->loads.empty());
    EXPECT_EQ(f.Stored("Currencies/Coins"), Json(900));
    EXPECT_EQ(f.Stored("User"), Json("not a record"));
    EXPECT_TRUE(log.Contains("no readable User"));
    EXPECT_EQ(f.world().prefs().GetInt("CanSaveData", 0), 0);  // the gate opens only on success
}

TEST_F(Load, HostileTreeLoadsWithFallbacksAndWritesNothing) {
    // Each value has the wrong type or size for its place. Level holds 2 to the power 40, too
    // large for a 32-bit int, and reads as 0; the text in Coins also reads as 0; the name of
    // 10,000 characters is held to the limit of User.
    std::map<std::string, Json> hostile = {
        {"User/Level", 1LL << 40},     {"User/NickName", std::string(10'000, 'a')},
        {"User/TrophyRoadData", "x"},  {"Currencies/Coins", "muitas"},
        {"Season/1/SeasonRewards", 5}, {"Radivuriri/player110/TruqueiroVoices/War", "x"},
        {"WonsGameRewards", 12},
    };
    // Many times what a reader takes of one node; more only makes the test slower, above all under the
    // sanitizers and over a backend.
    for (size_t i = 0; i < 8 * RecordReader::kMaxChildren; ++i)
        hostile["Avatar/" + std::to_string(i + 3)] = Json{{"AvatarID", 1}};
    StoreReturningPlayer(hostile);
    // Taken with the damage already in place. Unlike the damaged GameUtils entries, which set off
    // a repair, these are only read around, so the tree must match this snapshot after the load.
    auto before = f.Stored();
    LogCapture log;
    f.login->LoadUser();
    f.Settle();
    ASSERT_EQ(f.scenes->loads.size(), 1u);
    EXPECT_EQ(f.profile->User()->Level, 0);
    EXPECT_LE(f.profile->User()->NickName.size(), User::kMaxNickName);
    EXPECT_EQ(f.profile->Currencies()->Coins, 0);
    // The tree holds at least eight times this many avatars; the rest are left out and the load
    // still reaches its scene.
    EXPECT_LE(f.profile->Avatar()->size(), RecordReader::kMaxChildren);
    EXPECT_GE(log.Count(platform::engine::LogLevel::Warning), 4);
    EXPECT_EQ(f.Stored(), before);
}

// Nothing is stored for this player, so the read ends as not found. The creation then takes the
// name from the AuxNickName preference and writes the tree, and a further load reads it back.
TEST_F(Load, NotFoundBuildsTheFallbackProfileAndStartsTheCreation) {
    f.world().prefs().SetString("AuxNickName", "Dirozezed");
    f.login->LoadUser();
    f.Settle();
    // Created and reloaded.
    EXPECT_EQ(f.Stored("User/NickName"), Json("Dirozezed"));
    // The whole chain of read, creation and reload must open one scene, not one for each step.
    EXPECT_EQ(f.scenes->loads.size(), 1u);
}

TEST_F(Load, FallbackProfileKeepsTheGateClosedAndCarriesTheTutorial) {
    // Opened first, so the closed writer checked below is the work of CreateFakeData and not just
    // the starting state.
    f.OpenGate();
    f.world().prefs().SetString("AuxNickName", "Dirozezed");
    f.world().prefs().SetInt("CanChangeName", 1);
    LogCapture log;
    f.login->CreateFakeData(TrucoScene::GAME);  // no room client here: logged
    EXPECT_TRUE(log.Contains("no room client"));
    EXPECT_FALSE(f.profile->writer().CanWrite());
    // The change must work on the profile in memory while nothing reaches the database: the coins
    // go from 0 to 50 and the player's node is still absent after the frames have run.
    f.profile->Currencies()->SetValue(CurrenciesEnum::Coins, 50, CurrencyAction::add, false);
    f.Settle();
    EXPECT_EQ(f.profile->Currencies()->Coins, 50);
    EXPECT_TRUE(f.Stored().is_null());

    auto* user = f.profile->User();
    EXPECT_EQ(user->AccountUid, "noid");
    EXPECT_EQ(user->NickName, "Dirozezed");
    EXPECT_EQ(user->MainConfig.GameMode, GameMode::TUTORIAL);
    EXPECT_EQ(user->MainConfig.TrucoMode, TrucoMode::PAULISTA_SUJO);
    // Follows the CanChangeName preference set to 1 above, so a choice kept on the device carries
    // over into the fallback profile.
    EXPECT_TRUE(f.profile->GameUtils()->GetUtilsBool(GameUtilsBool::CanChangeName).Value);
    EXPECT_EQ(f.profile->GetWorldLevel(LevelSelected::level1).LevelStatusEnum, LevelStatus::available);
    auto& level = f.profile->GetGameLevels(GameLevel::SALLOON);
    EXPECT_TRUE(level.Unlocked);
    EXPECT_EQ(level.PuzzleAmount, 100);
    EXPECT_TRUE(f.profile->GetAvatarAvailable(2));

    // Every voice list holds an entry of its own.
    auto& voices = f.profile->GetTruqueiro(RadivuririEnum::player110).TruqueiroVoices;
    // If the lists shared one entry, this 5 would also show in War and TrucoThree, which must
    // still read 1.
    voices.Team.front().VoiceIndex = 5;
    EXPECT_EQ(voices.War.front().VoiceIndex, 1);
    EXPECT_EQ(voices.TrucoThree.front().VoiceIndex, 1);

    f.login->CreateFakeData(static_cast<TrucoScene>(4));
    EXPECT_TRUE(log.Contains("Deu ruim?"));
}

TEST_F(Load, ResetPlayerLocalLeavesTheGateAndResetsTheLocalPlayer) {
    // The starting values differ from what a reset gives, so a field the reset touches can be told
    // from one it leaves: the name goes from "Outro" to "Dirozezed" and the level from 40 to 1,
    // while the gate stays at 1.
    f.world().prefs().SetInt("CanSaveData", 1);
    f.world().prefs().SetString("AuxNickName", "Outro");
    f.world().prefs().SetInt("RegisterAccount", 1);
    Varnel::Games::UserData::Local().UserLevel = 40;
    Varnel::Games::UserData::Local().IsBot = true;
    f.login->ResetPlayerLocal();
    auto& prefs = f.world().prefs();
    EXPECT_EQ(prefs.GetInt("CanSaveData", 0), 1);
    EXPECT_EQ(prefs.GetString("AuxNickName", ""), "Dirozezed");
    EXPECT_FALSE(prefs.HasKey("RegisterAccount"));
    EXPECT_EQ(prefs.GetInt("NickNameColor", 0), 1);
    EXPECT_EQ(Varnel::Games::UserData::Local().UserLevel, 1);
    EXPECT_EQ(Varnel::Games::UserData::Local().UserNickName, "Dirozezed");
    EXPECT_TRUE(Varnel::Games::UserData::Local().IsBot);  // kept
    // The local player is static state that outlives the fixture's world, so it is put back here
    // or later tests would start with IsBot set.
    Varnel::Games::UserData::ResetLocal();
}

TEST(OfflineTutorialRoom, DisconnectsGoesOfflineAndCreatesTheTutorialRoom) {
    Varnel::Games::testing::NetTestBed bed(1);
    // The client is online first, so the login has a live connection to leave before it can go
    // offline.
    ASSERT_TRUE(bed.ConnectAll());
    VNLogin* login = nullptr;
    bed.With(0, [&] {
        login = bed[0].world->CreateGameObject("VNTools")->AddComponent<VNLogin>();
        // Only the network objects are handed over; this path runs without SetServices.
        login->SetNetwork(bed[0].connection.get(), bed[0].matchMaker.get());
        login->ConnectAndPlayOffline();
    });
    // Leaving the connection and creating the room take several steps, so the test steps until a
    // room exists instead of checking straight after the call.
    ASSERT_TRUE(bed.StepUntil([&] { return bed[0].client().currentRoom() != nullptr; }));
    bed.With(0, [&] {
        auto* room = bed[0].client().currentRoom();
        EXPECT_EQ(room->name(), "Offline");
        EXPECT_TRUE(bed[0].connection->IsOffline());
        EXPECT_EQ(Varnel::Games::TrucoRoom::GetGameMode(room->customProperties()), GameMode::TUTORIAL);
        EXPECT_EQ(Varnel::Games::TrucoRoom::GetTrucoMode(room->customProperties()), TrucoMode::PAULISTA_SUJO);
        EXPECT_TRUE(
            Varnel::Games::NetPlayerExtensions::GetPlayerData(bed[0].client().localPlayer()).has_value());
    });
}

}  // namespace
