/*
 * Runs RewardService on a RewardsFixture and checks each grant in up to three places: the player's
 * records in memory, the on-device store and the list the panel reads. The usual path is Start, an
 * optional EraseStored, a Grant or Collect that changes the records at once, then Drain, after
 * which the commit can be read back with Stored. Expected numbers build on the fixture's starting
 * balances of 20 coins, 10 beans and 30 double tokens. Later tests cover the once-only rules for
 * sources and pending boxes, where the moment of the Drain decides which guard refuses the second
 * attempt.
 */
#include "progression/rewards/RewardService.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNActionEvents.h"
#include "platform/engine/Log.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/signin/PlayerNodeReader.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using platform::backend::Json;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using records_testing::Leaves;
using rewards_testing::RewardsFixture;
using Map = std::map<std::string, Json>;

// A hub with the app events, counting the missions and club refreshes.
struct EventsHub {
    // The handlers capture this, so the object has to stay where it was built for as long as the
    // events can be raised. In the table test it is declared after the fixture that owns the
    // world, and so is destroyed before it.
    explicit EventsHub(platform::engine::World& world) : scope(world) {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        auto* events = hub->AddComponent<VNActionEvents>();
        events->OnUpdateMission.Add([this] { ++missions; });
        events->OnUpdateClub.Add([this] { ++clubs; });
    }
    platform::engine::World::Scope scope;
    int missions = 0, clubs = 0;
};

// One grant and its full expected effect. An empty leaves map is a check too: it means the grant
// stores nothing. The check function is optional and runs last, for effects that are neither a
// stored leaf nor a field common to all entries.
struct KindRow {
    const char* name;
    Itens kind;
    int id, amount, aux;
    Map leaves;           // what the grant stores, below the player's node
    const char* picture;  // of the listed entry; null: nothing listed
    std::function<void(RewardsFixture&, EventsHub&)> check;
};

// Every kind of the grant table against the on-device store: exactly the leaves its record
// change writes, and the entry the panel lists with its picture.
TEST(RewardServiceTest, EachKindChangesItsRecordAndListsItsPicture) {
    // One fixture and one hub serve all the rows, so whatever a row changes has to be reset at the
    // top of the loop.
    RewardsFixture f;
    EventsHub hub(f.world());
    const std::string p130 = "Radivuriri/player130/";
    // Balances show the sum and not the grant: 5 beans on 10 store 15, 7 coins on 20 store 27.
    // Both coin rows count from 20, so they rely on Start putting the records back. The 55 front
    // deck pieces are stored as 40, the record's cap, while the listed entry still says 55.
    const std::vector<KindRow> rows = {
        {"beans",
         Itens::beans,
         1,
         5,
         0,
         {{"Currencies/Beans", 15}},
         "Catalogue/Currencies/beans-1",
         [](RewardsFixture& f, EventsHub&) { EXPECT_EQ(f.events->updates, 1) << "top bar refreshed"; }},
        {"coins", Itens::coins, 0, 7, 0, {{"Currencies/Coins", 27}}, "Catalogue/Currencies/coins-0", {}},
        {"coins of a picture the list lacks",
         Itens::coins,
         9,
         1,
         0,
         {{"Currencies/Coins", 21}},
         "Catalogue/Currencies/coins-0",
         {}},
        {"avatar",
         Itens::avatarImage,
         12,
         1,
         0,
         {{"Avatar/12/AvatarID", 12}, {"Avatar/12/NewItem", true}, {"Avatar/12/HaveItem", true}},
         "Catalogue/Avatars/12",
         {}},
        {"skin 2: its own picture, the skin and its avatar",
         Itens::playerSkin,
         130,
         1,
         1,
         {{p130 + "RadivurirIkins/2/SkinIndex", 2},
          {"Avatar/131/AvatarID", 131},
          {"Avatar/131/NewItem", true},
          {"Avatar/131/HaveItem", true}},
         "Catalogue/Players/player130-2",
         [](RewardsFixture& f, EventsHub&) {
             // The aux of 1 is an offset: it gives skin 1 + 1 = 2 and avatar 130 + 1 = 131.
             EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player130, 2));
         }},
        {"smart points",
         Itens::smartPoints,
         110,
         60,
         0,
         {{"Radivuriri/player110/Level", 2}, {"Radivuriri/player110/Experience", 10}},
         "Catalogue/Avatars/110",
         [](RewardsFixture& f, EventsHub&) {
             // The 60 points start at level 1 with no experience. Level 2 costs 50, which leaves
             // 10, the experience stored above. The entry keeps the starting point and the points
             // that took effect, so a reveal can replay the climb after the record has already
             // moved.
             auto& e = f.service->listRewards().front();
             EXPECT_EQ(e.fromLevel, 1);
             EXPECT_EQ(e.fromExperience, 0);
             EXPECT_EQ(e.applied, 60);
         }},
        {"drink", Itens::smartPointsDrink, 0, 1, 0, {}, "Catalogue/Itens/smartPointsDrink", {}},
        {"double tokens",
         Itens::doubleSeasonPoints,
         0,
         100,
         0,
         {{"Currencies/TokensDouble", 130}},
         "Catalogue/Itens/doubleSeasonPoints",
         [](RewardsFixture& f, EventsHub&) { EXPECT_EQ(f.events->updates, 0) << "no top-bar refresh"; }},
        {"events",
         Itens::events,
         0,
         1,
         0,
         {{"GameUtils/UtilsBool/EventModes/GameUtilsBool", 2},
          {"GameUtils/UtilsBool/EventModes/Value", true}},
         "Catalogue/Itens/events",
         {}},
        {"missions",
         Itens::missions,
         0,
         1,
         0,
         {{"GameUtils/UtilsBool/MissionsUnlocked/GameUtilsBool", 1},
          {"GameUtils/UtilsBool/MissionsUnlocked/Value", true},
          {"GameUtils/UtilsInt/TotalDaysOff/GameUtilsInt", 4},
          {"GameUtils/UtilsInt/TotalDaysOff/Value", -1}},
         "Catalogue/Itens/missions",
         [](RewardsFixture&, EventsHub& h) { EXPECT_EQ(h.missions, 1); }},
        {"front deck pieces",
         Itens::frontDeck,
         2,
         5,
         0,
         {{"DeckFront/Deck02/DeckID", 2},
          {"DeckFront/Deck02/PuzzleAmount", 5},
          {"DeckFront/Deck02/Unlocked", false},
          {"DeckFront/Deck02/IsNew", true}},
         "Catalogue/Decks/front-2",
         {}},
        {"front deck pieces beyond its count stop at it",
         Itens::frontDeck,
         2,
         55,
         0,
         {{"DeckFront/Deck02/DeckID", 2},
          {"DeckFront/Deck02/PuzzleAmount", 40},
          {"DeckFront/Deck02/Unlocked", false},
          {"DeckFront/Deck02/IsNew", true}},
         "Catalogue/Decks/front-2",
         [](RewardsFixture& f, EventsHub&) { EXPECT_EQ(f.service->listRewards().front().amount, 55); }},
        {"club",
         Itens::guild,
         0,
         1,
         0,
         {{"GameUtils/UtilsBool/ClubUnlocked/GameUtilsBool", 10},
          {"GameUtils/UtilsBool/ClubUnlocked/Value", true}},
         "Catalogue/Itens/guild",
         [](RewardsFixture&, EventsHub& h) { EXPECT_EQ(h.clubs, 1); }},
        {"golden", Itens::goldenPlayer, 0, 1, 0, {}, "Catalogue/Itens/goldenPlayer", {}},
        {"character pieces",
         Itens::puzzlePoints,
         170,
         3,
         0,
         {{"Radivuriri/player170/TruqueiroID", 170}, {"Radivuriri/player170/PuzzleAmount", 3}},
         "Catalogue/Players/puzzle-170",
         {}},
        {"back deck pieces",
         Itens::backDeck,
         3,
         2,
         0,
         {{"DeckBack/Verse03/DeckID", 3},
          {"DeckBack/Verse03/PuzzleAmount", 2},
          {"DeckBack/Verse03/Unlocked", false},
          {"DeckBack/Verse03/IsNew", true}},
         "Decks/Verse/verse-3",
         {}},
        {"level pieces",
         Itens::backgroundPuzzlePoints,
         2,
         2,
         0,
         {{"GameLevels/2/LevelID", 2},
          {"GameLevels/2/PuzzleAmount", 2},
          {"GameLevels/2/Unlocked", false},
          {"GameLevels/2/IsNew", true}},
         "Catalogue/Levels/puzzle-2",
         {}},
        {"a kind outside the table", Itens::verse, 4, 1, 0, {}, "", {}},
    };
    // Adding a kind to the service calls for a row above. The loop needs no change as long as the
    // new kind lists exactly one entry.
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.Start();
        // Emptying the store after Start means that what is found later was written by this row's
        // grant, which is what lets the loop below reject extra leaves.
        f.EraseStored();
        // The counters are cleared after Start, so a check that expects one refresh, or none,
        // counts this row's grant alone.
        f.events->updates = 0;
        hub.missions = hub.clubs = 0;
        // The outer assertion covers the collect being accepted and the inner one the grant
        // itself. Without the outer one, a refused collect would skip the lambda and its
        // expectation unnoticed.
        ASSERT_TRUE(f.Grant([&] { EXPECT_TRUE(f.service->AddItem(row.kind, row.id, row.amount, row.aux)); }));
        // The records change inside the grant, but the store receives the update only when the
        // pending work is run.
        f.Drain();
        auto stored = Leaves(f.Stored());
        // Indexing with a path that was not stored inserts a null, so a missing leaf fails here as
        // an unequal value. The inserted path is one of the row's own and does not upset the next
        // loop.
        for (auto& [path, value] : row.leaves) EXPECT_EQ(stored[path], value) << path;
        // The skin row may store further leaves of the character under its own node, so that whole
        // prefix is let through. For the other rows "~" stands for no exception, as none of the
        // expected paths begins with it.
        for (auto& [path, value] : stored)
            EXPECT_TRUE(row.leaves.count(path) ||
                        path.starts_with(row.kind == Itens::playerSkin ? p130 : "~"))
                << "also stored: " << path;
        // An exact size also shows that no entry of the row before is left, since the same fixture
        // is used again. It is an assertion because front() on an empty list would be undefined.
        ASSERT_EQ(f.service->listRewards().size(), 1u);
        auto& entry = f.service->listRewards().front();
        EXPECT_EQ(entry.itemName, row.kind);
        EXPECT_EQ(entry.idItem, row.id);
        EXPECT_EQ(entry.amount, row.amount);
        EXPECT_EQ(entry.sprItem, row.picture);
        // A search from position 0 that returns 0 is a prefix test. The source is the key of the
        // collect, to which the fixture adds a number, so only the part before it is compared.
        EXPECT_EQ(entry.source.rfind("Test/", 0), 0u);
        if (row.check) row.check(f, hub);
    }
}

// Coins of id 0 merge to 10 + 5 = 15 and keep aux 0 although the second grant brought 3. Coins of
// id 1 stay a separate entry, since the id is part of the merge key. The balance knows no ids: 20
// + 10 + 5 + 2 = 37.
TEST(RewardServiceTest, GrantsMergeByKindAndIdKeepingTheFirstAuxAndPicture) {
    RewardsFixture f;
    f.Start();
    f.Grant([&] {
        f.service->AddItem(Itens::coins, 0, 10, 0);
        f.service->AddItem(Itens::coins, 0, 5, 3);
        f.service->AddItem(Itens::coins, 1, 2, 0);
        f.service->AddItem(Itens::players, 120, 0, 0);  // complete pieces: skin 1 and an entry of 0
    });
    // This refers to the service's own list, so it reflects later changes. The entries stand in
    // the order in which their kind and id were first granted.
    auto& list = f.service->listRewards();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].amount, 15);
    EXPECT_EQ(list[0].auxID, 0);
    EXPECT_EQ(list[0].sprItem, "Catalogue/Currencies/coins-0");
    EXPECT_EQ(list[1].idItem, 1);
    EXPECT_EQ(list[2].amount, 0);
    EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));
    EXPECT_EQ(f.profile->Currencies()->Coins, 37);
    // Clearing drops only what is presented; the records have already been changed by the grants.
    f.service->ClearRewards();
    EXPECT_TRUE(f.service->listRewards().empty());
}

TEST(RewardServiceTest, BoxesArePendingNotListed) {
    // An aux other than 0 or an amount of 0 leaves nothing pending, yet AddItem still returns true
    // and boxImage is still set. Callers therefore can't take a true result as proof that a box is
    // waiting.
    struct Case {
        const char* name;
        int amount, aux;
        size_t pending;
    };
    const Case cases[] = {{"three boxes", 3, 0, 3}, {"aux 1: nothing to give", 1, 1, 0}, {"none", 0, 0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsFixture f;
        f.Start();
        f.Grant([&] { EXPECT_TRUE(f.service->AddItem(Itens::boxNormal, 0, c.amount, c.aux)); }, "Shop");
        f.Drain();
        EXPECT_TRUE(f.service->listRewards().empty());
        auto boxes = f.service->listBox();
        ASSERT_EQ(boxes.size(), c.pending);
        EXPECT_EQ(f.service->boxImage(), "Catalogue/Itens/boxNormal");
        auto stored = f.Stored("PendingRewards");
        // With no box pending the node reads back as something other than an object, and that
        // counts as zero entries.
        EXPECT_EQ(stored.is_object() ? stored.size() : 0u, c.pending);
        for (auto& box : boxes) {
            EXPECT_EQ(box.itemName, Itens::boxNormal);
            // The three boxes of one grant carry the same source, the key of the collect that
            // granted them. Their pendingIndex tells them apart and is also their key in the
            // store.
            EXPECT_EQ(box.source, "Shop/1");
            EXPECT_EQ(stored[std::to_string(box.pendingIndex)]["Source"], "Shop/1");
        }
    }
}

TEST(RewardServiceTest, PiecesThatCompleteACharacterMarkItNewWithoutACap) {
    RewardsFixture f;
    f.Start();
    // The count is placed just short of completion. The first grant makes 119, which is not yet
    // new; the second makes 124, which is. The sum is stored whole and not cut back to the number
    // needed.
    f.profile->GetTruqueiro(RadivuririEnum::player170).PuzzleAmount = 118;
    f.Grant([&] { f.service->AddItem(Itens::puzzlePoints, 170, 1, 0); });
    EXPECT_FALSE(f.profile->GetTruqueiro(RadivuririEnum::player170).IsNew);
    f.Grant([&] { f.service->AddItem(Itens::puzzlePoints, 170, 5, 0); });
    f.Drain();
    EXPECT_EQ(f.Stored("Radivuriri/player170/PuzzleAmount"), 124);
    EXPECT_EQ(f.Stored("Radivuriri/player170/IsNew"), true);
}

TEST(RewardServiceTest, VoiceLinesOfTwoCharactersListAsOneRadio) {
    RewardsFixture f;
    f.Start();
    // A voice line is refused for a character the player does not own, so player120 is made
    // available first. The grant to player110 works without this step.
    f.profile->GetTruqueiro(RadivuririEnum::player120).SetAvailable(1);
    f.Grant([&] {
        EXPECT_TRUE(f.service->AddVoice(RadivuririEnum::player110, VoiceClip::Team, 9));
        EXPECT_TRUE(f.service->AddVoice(RadivuririEnum::player120, VoiceClip::Rival, 8));
    });
    f.Drain();
    ASSERT_EQ(f.service->listRewards().size(), 1u);
    auto& e = f.service->listRewards().front();
    EXPECT_EQ(e.itemName, Itens::boxRadio);
    // The amount counts the lines granted and has nothing to do with their indexes, 9 and 8. The
    // records keep the two lines apart by character, clip and index, while the panel gets one
    // entry.
    EXPECT_EQ(e.amount, 2);
    EXPECT_EQ(e.sprItem, "Catalogue/Itens/boxRadio");
    EXPECT_EQ(f.Stored("Radivuriri/player110/TruqueiroVoices/Team/9/VoiceIndex"), 9);
    EXPECT_EQ(f.Stored("Radivuriri/player120/TruqueiroVoices/Rival/8/VoiceIndex"), 8);
}

// What no table pays is refused with an error and changes nothing; a kind that grants nothing is
// only listed.
TEST(RewardServiceTest, BadGrantsAreRefused) {
    struct Case {
        const char* name;
        std::function<bool(RewardService&)> grant;
    };
    // The skin case fails on its avatar: aux 5 on id 110 asks for avatar 115, which the catalogue
    // lacks. The character itself exists, so checking the character's id alone would let the grant
    // through.
    const Case cases[] = {
        {"a kind that does not exist",
         [](RewardService& s) { return s.AddItem(static_cast<Itens>(31), 0, 1, 0); }},
        {"a kind far outside", [](RewardService& s) { return s.AddItem(static_cast<Itens>(9000), 0, 1, 0); }},
        {"a negative amount", [](RewardService& s) { return s.AddItem(Itens::coins, 0, -5, 0); }},
        {"an unknown character", [](RewardService& s) { return s.AddItem(Itens::players, 555, 1, 0); }},
        {"an unknown deck", [](RewardService& s) { return s.AddItem(Itens::frontDeck, 12, 1, 0); }},
        {"an unknown level",
         [](RewardService& s) { return s.AddItem(Itens::backgroundPuzzlePoints, 70000, 1, 0); }},
        {"a skin whose avatar is unknown",
         [](RewardService& s) { return s.AddItem(Itens::playerSkin, 110, 1, 5); }},
        {"a negative skin", [](RewardService& s) { return s.AddItem(Itens::playerSkin, 130, 1, -1); }},
        {"smart points for a character not owned",
         [](RewardService& s) { return s.AddItem(Itens::smartPoints, 150, 10, 0); }},
        {"a voice of a character not owned",
         [](RewardService& s) { return s.AddVoice(RadivuririEnum::player150, VoiceClip::Team, 1); }},
        {"a voice of no kind",
         [](RewardService& s) { return s.AddVoice(RadivuririEnum::player110, VoiceClip::None, 1); }},
        {"a credit of no balance",
         [](RewardService& s) { return s.Credit(CurrenciesEnum::TokensDeck, 5, false); }},
        {"a negative credit", [](RewardService& s) { return s.Credit(CurrenciesEnum::Coins, -5, false); }},
    };
    RewardsFixture f;
    f.Start();
    f.EraseStored();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count to that case's single error.
        LogCapture log;
        // Starting from true means the expected false has to come from the grant. If the collect
        // did not run its lambda, the case would fail and not pass by default.
        bool granted = true;
        f.Grant([&] { granted = c.grant(*f.service); });
        EXPECT_FALSE(granted);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    f.Drain();
    // A refusal stops the one grant and not the collect around it, so each case did go through a
    // collect. That the store is still empty shows those collects wrote nothing.
    EXPECT_TRUE(f.Stored().is_null()) << f.Stored().dump();
    EXPECT_TRUE(f.service->listRewards().empty());

    LogCapture log;
    EXPECT_FALSE(f.service->AddItem(Itens::coins, 0, 5, 0)) << "outside a collect";
    EXPECT_FALSE(f.service->Credit(CurrenciesEnum::Coins, 5, false));
    EXPECT_EQ(f.profile->Currencies()->Coins, 20);
    // A kind with no record change is accepted inside a collect: it logs one warning and is
    // listed. The two refusals above log at error level and so don't add to the warning count.
    f.Grant([&] { EXPECT_TRUE(f.service->AddItem(Itens::trophyPoints, 0, 5, 0)); });
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(f.service->listRewards().size(), 1u);
}

// Smart points take effect when granted: at most the next five levels' worth, none above level 34,
// never past 35, where the experience is 0.
TEST(RewardServiceTest, SmartPointsApplyAtGrantWithinTheirCaps) {
    struct Case {
        const char* name;
        // The state before the grant and the points offered. They are followed by the state
        // expected after it and by the part of the points that takes effect; an applied of -1
        // leaves that last value unchecked.
        int level, experience, points;
        int newLevel, newExperience, applied;
    };
    // Levels 2-5 need 50 each, 6-10 100 each (from the character-level table).
    const Case cases[] = {
        {"inside a level", 1, 0, 30, 1, 30, 30},
        {"exactly one level", 1, 20, 30, 2, 0, 30},
        {"cut to the next five levels", 1, 0, 10000, 6, 0, 300},
        {"level 33 to the top", 33, 0, 100000, 35, 0, -1},
        {"level 34 one short of the top", 34, 0, 1, 34, 1, 1},
        {"level 35 takes none", 35, 0, 50, 35, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsFixture f;
        f.Start();
        // Held by reference, so the expectations after the grant read the same record that the
        // service changed.
        auto& r = f.profile->GetTruqueiro(RadivuririEnum::player110);
        r.Level = c.level;
        r.Experience = c.experience;
        f.Grant([&] { f.service->AddItem(Itens::smartPoints, 110, c.points, 0); });
        f.Drain();
        EXPECT_EQ(r.Level, c.newLevel);
        EXPECT_EQ(r.Experience, c.newExperience);
        auto& e = f.service->listRewards().front();
        // The entry's amount stays at what was offered even when the caps cut it; only applied
        // tells how much counted.
        EXPECT_EQ(e.amount, c.points);
        if (c.applied >= 0) {
            EXPECT_EQ(e.applied, c.applied);
        }
        if (c.applied != 0) {
            EXPECT_EQ(f.Stored("Radivuriri/player110/Level"), c.newLevel);
        } else {
            EXPECT_TRUE(f.Stored("Radivuriri/player110/Experience") == 0);
        }
    }
}

// Two grants to one character in one presentation: the second counts from where the first began,
// so the reveal's one animation ends where the records do, and one update carries both.
TEST(RewardServiceTest, TwoSmartPointGrantsToOneCharacterCommitOnce) {
    RewardsFixture f;
    f.Start();
    f.EraseStored();
    int updates = 0;
    // The listener watches the node above the character, so each committed update that touches it
    // is counted once, however many leaves it carries.
    auto listener = f.Backend().database().Child("Players/" + f.uid + "/Radivuriri").OnValue([&](auto& e) {
        if (!e.failed() && e.snapshot.Exists()) ++updates;
    });
    f.Drain();
    // The first Drain delivers what the listener gets for being attached. Resetting the count
    // after it leaves only the updates caused by the grants.
    updates = 0;
    f.Grant([&] {
        f.service->AddItem(Itens::smartPoints, 110, 40, 0);
        f.service->AddItem(Itens::smartPoints, 110, 40, 0);
    });
    f.Drain();
    // The callback writes to a local variable, so it is taken off before that variable goes out of
    // scope.
    f.Backend().database().Off(listener);
    EXPECT_EQ(updates, 1);
    auto& r = f.profile->GetTruqueiro(RadivuririEnum::player110);
    // Together the grants give 80 points: 50 reach level 2 and 30 remain. The merged entry keeps
    // level 1 and experience 0 from the first grant and adds up both the amounts and the applied
    // points.
    EXPECT_EQ(r.Level, 2);
    EXPECT_EQ(r.Experience, 30);
    ASSERT_EQ(f.service->listRewards().size(), 1u);
    auto& e = f.service->listRewards().front();
    EXPECT_EQ(e.amount, 80);
    EXPECT_EQ(e.fromLevel, 1);
    EXPECT_EQ(e.fromExperience, 0);
    EXPECT_EQ(e.applied, 80);
    EXPECT_EQ(f.Stored("Radivuriri/player110/Experience"), 30);
}

TEST(RewardServiceTest, ASourceIsPaidOnceAndWithItsSpendInOneUpdate) {
    RewardsFixture f;
    f.Start();
    f.EraseStored();
    auto& charge = *f.profile->TrophyCharge();
    // The three parts are the key, the test for being spent and the spend. Here RewardCollect
    // being true means already paid, and SetCanCollect(true) is what sets it, so the names read
    // the other way round from their use.
    RewardSource video{"Video/TrophyCharge", [&] { return charge.RewardCollect; },
                       [&] { charge.SetCanCollect(true); }};
    int updates = 0;
    auto listener = f.Backend().database().Child("Players/" + f.uid).OnValue([&](auto& e) {
        if (!e.failed() && e.snapshot.Exists()) ++updates;
    });
    f.Drain();
    updates = 0;
    std::optional<bool> committed;
    EXPECT_TRUE(f.service->Collect(
        video,
        [&] {
            // The spend, this setter and the coins all have to arrive in the one update counted
            // below. SetAmount(1) leaves Charges at 2, so it must not be read as an assignment.
            charge.SetAmount(1);
            f.service->AddItem(Itens::coins, 0, 5, 0);
        },
        [&](bool ok) { committed = ok; }));
    EXPECT_FALSE(committed) << "the completion waits for the update";
    // FAIL inside the grants makes any run of them an error, which a check of the returned value
    // alone would not catch.
    EXPECT_FALSE(f.service->Collect(video, [&] { FAIL() << "paid twice"; }));
    f.Drain();
    f.Backend().database().Off(listener);
    EXPECT_EQ(committed, true);
    EXPECT_EQ(updates, 1);
    // The node is compared whole, so an extra or missing field under it fails as well.
    EXPECT_EQ(f.Stored("TrophyCharge"), (Json{{"Charges", 2}, {"RewardCollect", true}}));
    EXPECT_EQ(f.Stored("Currencies/Coins"), 25);
    // The commit has ended, so the key is no longer being saved and the refusal now rests on the
    // source reading as spent.
    EXPECT_FALSE(f.service->Collect(video, [&] { FAIL() << "paid after its commit"; }));

    LogCapture log;
    EXPECT_FALSE(f.service->Collect(RewardSource{"", {}, {}}, [] { FAIL(); })) << "no key";
    bool inner = true;
    // The outer collect is still running when the inner one is tried. The different key shows that
    // the refusal is about nesting and not about the same source being collected twice.
    f.Grant([&] { inner = f.service->Collect(RewardSource::Once("Inner", nullptr), [] { FAIL(); }); });
    EXPECT_FALSE(inner) << "no collect inside a collect";
}

// Inside a settlement's batch the collect is sent with the settlement, not before it.
TEST(RewardServiceTest, ACollectInsideAnOpenBatchJoinsIt) {
    RewardsFixture f;
    f.Start();
    f.EraseStored();
    std::optional<bool> committed;
    {
        // The batch stays open until the end of this block, and closing it is what releases the
        // update. The level set directly and the coins from the collect then leave together.
        RecordBatch settlement(f.profile->writer());
        f.profile->User()->SetLevel(7);
        EXPECT_TRUE(f.service->Collect(
            RewardSource::Once("Charge", nullptr), [&] { f.service->AddItem(Itens::coins, 0, 1, 0); },
            [&](bool ok) { committed = ok; }));
        // Running the pending work while the batch is open must send nothing. The collect has
        // returned true by now, but its completion has not run and its key still counts as being
        // saved, so a repeat would be refused.
        f.Drain();
        EXPECT_TRUE(f.Stored().is_null());
        EXPECT_FALSE(committed);
        EXPECT_TRUE(f.service->Saving("Charge"));
    }
    f.Drain();
    EXPECT_EQ(committed, true);
    EXPECT_FALSE(f.service->Saving("Charge"));
    EXPECT_EQ(f.Stored("Currencies/Coins"), 21);
    EXPECT_EQ(f.Stored("User/Level"), 7);
}

TEST(RewardServiceTest, NothingIsCollectedWithoutRecords) {
    RewardsFixture f;
    // The service is made without Start, so no player records are loaded. The refused grant and
    // the refused opening leave one error between them.
    f.OpenGate();
    f.MakeService();
    LogCapture log;
    EXPECT_FALSE(f.Grant([] { FAIL(); }));
    EXPECT_FALSE(f.service->OpenBox());
    EXPECT_TRUE(f.service->listBox().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The source is made from a function because each row gets its own fixture, created only inside
// the loop, and a source may refer to that fixture's records.
struct SourceRow {
    const char* name;
    // Makes the source over the fixture; every collect of it grants 5 coins.
    std::function<RewardSource(RewardsFixture&)> make;
    int coinsAfter;  // coins after two taps before the commit, one after and a repeated callback
};

// A double tap, a repeated callback and a second video completion pay once, whatever the source.
TEST(RewardServiceTest, RepeatedCollectsOfOneSourcePayOnce) {
    auto paid = std::make_shared<bool>(false);
    const std::vector<SourceRow> rows = {
        {"a video's reward", [&](RewardsFixture&) { return RewardSource::Once("Video/7", paid); }, 25},
        {"a price the balance pays once",
         [](RewardsFixture& f) {
             // With 15 beans and a price of 10, the first payment leaves 5. That no longer covers
             // the price, so the balance itself marks the source as spent.
             f.profile->Currencies()->Beans = 15;
             return RewardSource::Price(*f.profile, CurrenciesEnum::Beans, 10, "Shop/boxGreat");
         },
         25},
        {"a record flag",
         [](RewardsFixture& f) {
             auto* utils = f.profile->GameUtils();
             return RewardSource{
                 "Daily", [utils] { return !utils->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value; },
                 [utils] { utils->SetBoolValue(GameUtilsBool::HaveDailyReward, false); }};
         },
         25},
        {"a source that never reads as spent, between its taps",
         [](RewardsFixture&) {
             // With no test and no spend, only the save in progress can refuse a tap. The second
             // tap is stopped, but the one after the commit pays again: 20 + 5 + 5 = 30. A source
             // that must pay once needs a spent test of its own.
             return RewardSource{"Tap", {}, {}};
         },
         30},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        *paid = false;
        RewardsFixture f;
        f.Start();
        auto source = row.make(f);
        auto grant = [&] { f.service->AddItem(Itens::coins, 0, 5, 0); };
        EXPECT_TRUE(f.service->Collect(source, grant));
        // No Drain comes between the two taps, so the first collect is still uncommitted here.
        EXPECT_FALSE(f.service->Collect(source, grant)) << "a second tap before the commit";
        f.Drain();
        // The result is not checked because it differs by row; the coin totals below tell whether
        // this tap paid.
        f.service->Collect(source, grant);  // after the commit: spent, unless it cannot tell
        f.Drain();
        EXPECT_EQ(f.profile->Currencies()->Coins, row.coinsAfter);
        EXPECT_EQ(f.Stored("Currencies/Coins"), row.coinsAfter);
    }
}

// A pending box opens once, by any number of taps: the entry's removal is its spent mark.
TEST(RewardServiceTest, APendingBoxOpensOnce) {
    RewardsFixture f;
    f.Start();
    f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); });
    f.Drain();
    // A fixed draw makes the box's contents predictable: the coins it gives are 15, taking the
    // balance from 20 to 35.
    f.draws->fallback = 0;
    EXPECT_TRUE(f.service->OpenBox());
    // The first opening has not been committed yet. After the Drain the refusal has another cause:
    // the entry is gone and no box is pending.
    EXPECT_FALSE(f.service->OpenBox()) << "a second tap";
    f.Drain();
    EXPECT_FALSE(f.service->OpenBox()) << "after the commit";
    EXPECT_TRUE(f.Stored("PendingRewards").is_null());
    EXPECT_EQ(f.profile->Currencies()->Coins, 35) << "the lowest coins once";
    EXPECT_EQ(f.Stored("Currencies/Coins"), 35);
    // lastOpened keeps each draw as a line of its own, while listRewards merges by kind and id.
    // The same three grants are therefore three lines here and two entries there.
    ASSERT_EQ(f.service->lastOpened().size(), 3u) << "two smart-point lines and the coins";
    ASSERT_EQ(f.service->listRewards().size(), 2u) << "the smart points merged";
    for (auto& e : f.service->listRewards()) EXPECT_EQ(e.source, "PendingRewards/0");
}

// A box survives a restart: the next start reads it with the records, the menu's service lists it
// again and it opens once; a pending entry that is no box is left out with a warning.
TEST(RewardServiceTest, APendingBoxSurvivesARestart) {
    // Both fixtures use this directory, which is what carries the stored records from the first
    // run to the second. The first is destroyed before the second is built, as in a real restart.
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    std::string uid;
    {
        RewardsFixture f(dir);
        f.Start();
        f.Grant([&] { f.service->AddItem(Itens::boxDeck, 0, 1, 0); }, "TrophyRoad");
        f.Drain();
        uid = f.uid;
        ASSERT_EQ(f.service->listBox().size(), 1u);
    }
    {
        RewardsFixture f(dir);
        // The stored records lie under the player's id, so the second fixture has to take over the
        // id of the first to find them.
        f.uid = uid;
        f.OpenGate();
        // A damaged entry beside it: coins are no box.
        auto forged =
            f.backend.UpdateAsOperator({{"Players/" + uid + "/PendingRewards/1",
                                         Json{{"Index", 1}, {"Item", 2}, {"IdItem", 0}, {"Source", "x"}}}});
        f.backend.Await(forged);
        auto task = f.Backend().database().Child("Players/" + uid).Get();
        f.backend.Await(task);
        ASSERT_TRUE(task.IsCompleted());
        PlayerNodeReader reader(1, false);
        auto pending = reader.CreatePendingRewardsData(task.Result());
        // The reader hands on both entries, the damaged one included. Leaving it out is the work
        // of listBox and OpenBox.
        ASSERT_EQ(pending.Entries.size(), 2u);
        f.LoadDefaults();
        // The records have to be in place before MakeService, since the service takes its box
        // picture from the pending entries when it is made. That picture is the deck box's
        // although the coins entry has the higher index.
        f.profile->SetPendingRewards(pending);
        LogCapture log;
        f.MakeService();
        auto boxes = f.service->listBox();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].itemName, Itens::boxDeck);
        EXPECT_EQ(boxes[0].source, "TrophyRoad/1");
        EXPECT_EQ(f.service->boxImage(), "Catalogue/Itens/boxDeck");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        (void)f.service->listBox();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "logged once";
        EXPECT_TRUE(f.service->OpenBox());
        EXPECT_FALSE(f.service->OpenBox()) << "the forged entry never opens";
        f.Drain();
        auto left = f.Stored("PendingRewards");
        // Opening removes the entry of the box that was opened and no other, so the damaged one
        // stays in the store under its own index.
        EXPECT_FALSE(left.contains("0"));
        EXPECT_TRUE(left.contains("1")) << "kept, not deleted";
        EXPECT_GT(f.profile->GetDeckFront(FrontCardEnum::Deck02).PuzzleAmount, 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
