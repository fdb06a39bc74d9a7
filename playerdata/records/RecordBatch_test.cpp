/*
 * Checks that writes gathered by RecordBatch arrive as one update and leave the store as separate
 * writes would. Most tests run setters or raw sends inside a scope, let the batch commit by call
 * or by destructor, drain the fixture, and compare stored leaves, logged labels and the number of
 * updates. Failure is covered by signing out before the commit, by a leaf the store refuses and by
 * killing a child process in the middle of its work. NodeReports and LogCapture count only what
 * happens after they are created, so their place in each test matters.
 */
#include "playerdata/records/RecordBatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <set>

#include "platform/backend/RemoteDatabase.h"
#include "platform/engine/Log.h"
#include "playerdata/records/testing/KilledChild.h"
#include "playerdata/records/testing/MatchSettlement.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;
using platform::backend::Json;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using Map = std::map<std::string, Json>;

// One fixed time for every SetNewReward call below, so settlements differ in their number k alone.
constexpr std::int64_t kNow = (1'800'000'000LL + 62'135'596'800LL) * 10'000'000LL;

// The settlement of a won match, with the same setter calls separately and in one batch: one
// update instead of one per setter, the same leaves stored and the same labels in the same order.
TEST(RecordBatchTest, ASettlementArrivesAsOneUpdateWithTheLeavesOfItsSetters) {
    RecordsFixture f;
    f.OpenGate();
    f.catalogue->achievements[9] = {"Jogador", {1, 5}, {"a0", "a1"}};
    struct Outcome {
        Map leaves;
        std::vector<std::string> labels;
        int updates = 0;
        int calls = 0;
    };
    // Both runs start alike: the store is emptied, the defaults are loaded and the character is
    // unlocked. The drain before the report counter is created keeps the unlock out of the counted
    // updates.
    auto settle = [&](bool batched) {
        f.EraseStored();
        f.LoadDefaults();
        f.profile->GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
        f.Drain();
        NodeReports reports(f);
        LogCapture log;
        Outcome out;
        if (batched) {
            // Not committed by hand: the destructor at the end of this branch does it, and the
            // drain after the branch delivers the result.
            RecordBatch batch(f.profile->writer());
            out.calls = SaveWonMatch(*f.profile);
            // Draining with the batch still open gives a premature write the chance to show
            // itself.
            f.Drain();
            EXPECT_EQ(reports.count(), 0) << "sent while the batch was open";
            EXPECT_TRUE(SavedLabels(log).empty());
        } else {
            out.calls = SaveWonMatch(*f.profile);
        }
        f.Drain();
        out.leaves = Leaves(f.Stored());
        out.labels = SavedLabels(log);
        out.updates = reports.count();
        return out;
    };
    const Outcome separate = settle(false);
    const Outcome batched = settle(true);
    // Without a batch each setter call costs one update, which also shows that the calls counted
    // by SaveWonMatch all write.
    EXPECT_EQ(separate.updates, separate.calls);
    EXPECT_EQ(batched.updates, 1);
    EXPECT_EQ(batched.leaves, separate.leaves);
    EXPECT_EQ(batched.labels, separate.labels);
    // Merging may join leaves but must not swallow labels, so there is still one for each call.
    EXPECT_EQ(batched.labels.size(), static_cast<size_t>(batched.calls));
    EXPECT_EQ(batched.leaves.at("Currencies/Coins"), 70);
    EXPECT_EQ(batched.leaves.at("User/AchievementsData/PlayGames/CurrentlyTier"), 1);
}

// The store refuses overlapping paths, so the batch merges them; what it stores is what the same
// writes sent one by one leave behind.
TEST(RecordBatchTest, OverlappingWritesEndAsTheyWouldOneByOne) {
    struct Case {
        const char* name;
        RecordLeaves writes;  // one send each
        Map stored;           // below Season, over Season/3/Tier and Season/4/Tier stored as 9
    };
    const Json tokensAndTier = {{"Tokens", 1}, {"Tier", 2}};
    // Traced for "descendant, ancestor, descendant": Tier 5 is gathered, then Season/3 replaces it
    // with Tokens 1 alone, then Tier 7 is put inside that value. The batch sends Season/3 as
    // Tokens 1 and Tier 7. The Tier 9 stored before under Season/3 goes with the replaced node,
    // while Season/4 is not touched and keeps its 9.
    const Case cases[] = {
        {"one path twice",
         {{"Season/3/Tokens", 1}, {"Season/3/Tokens", 2}},
         {{"3/Tokens", 2}, {"3/Tier", 9}, {"4/Tier", 9}}},
        {"a descendant after its ancestor",
         {{"Season/3", tokensAndTier}, {"Season/3/Tier", 5}},
         {{"3/Tokens", 1}, {"3/Tier", 5}, {"4/Tier", 9}}},
        {"an ancestor after its descendants",
         {{"Season/3/Tier", 5}, {"Season/3/Premium", true}, {"Season/3", {{"Tokens", 1}}}},
         {{"3/Tokens", 1}, {"4/Tier", 9}}},
        {"descendant, ancestor, descendant",
         {{"Season/3/Tier", 5}, {"Season/3", {{"Tokens", 1}}}, {"Season/3/Tier", 7}},
         {{"3/Tokens", 1}, {"3/Tier", 7}, {"4/Tier", 9}}},
        {"a removal inside an ancestor",
         {{"Season/3", tokensAndTier}, {"Season/3/Tier", nullptr}},
         {{"3/Tokens", 1}, {"4/Tier", 9}}},
        {"removing what the ancestor does not hold",
         {{"Season/3", {{"Tokens", 1}}}, {"Season/3/Premium", nullptr}},
         {{"3/Tokens", 1}, {"4/Tier", 9}}},
        {"a write below a removed ancestor",
         {{"Season/3", nullptr}, {"Season/3/Tokens", 4}},
         {{"3/Tokens", 4}, {"4/Tier", 9}}},
        {"a new branch inside an ancestor",
         {{"Season/3", {{"Tokens", 1}}}, {"Season/3/SeasonRewards/4/Index", 4}},
         {{"3/Tokens", 1}, {"3/SeasonRewards/4/Index", 4}, {"4/Tier", 9}}},
        {"a removed ancestor drops its descendants",
         {{"Season/3/SeasonRewards/4/PassCollected", true},
          {"Season/4/Tokens", 3},
          {"Season", nullptr},
          {"Season/5/Tier", 1}},
         {{"5/Tier", 1}}},
        {"keys that share their first characters stay apart",
         {{"Season/1", {{"Tier", 3}}}, {"Season/10/Tokens", 2}, {"Season/1/Tokens", 1}},
         {{"1/Tier", 3}, {"1/Tokens", 1}, {"10/Tokens", 2}, {"3/Tier", 9}, {"4/Tier", 9}}},
    };
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    const RecordWriter& writer = f.profile->writer();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expectedLabels;
        // Each write gets a label of its own, so a lost or swapped completion shows up in the
        // comparison.
        for (size_t i = 0; i < c.writes.size(); ++i)
            expectedLabels.push_back("Write " + std::to_string(i) + " saved.");
        auto run = [&](bool batched) {
            f.EraseStored();
            // The stored values tell a replaced node from a changed field: after a write to all of
            // Season/3 its old Tier must be gone, after a write to Tokens alone it must remain.
            writer.Send("", {{"Season/3/Tier", 9}, {"Season/4/Tier", 9}});
            f.Drain();
            NodeReports reports(f);
            LogCapture log;
            {
                // Optional so that both runs share the same loop. When it holds a batch, leaving
                // this scope destroys it and so commits it.
                std::optional<RecordBatch> batch;
                if (batched) batch.emplace(writer);
                for (size_t i = 0; i < c.writes.size(); ++i) writer.Send(expectedLabels[i], {c.writes[i]});
            }
            f.Drain();
            EXPECT_EQ(SavedLabels(log), expectedLabels);
            if (batched) {
                // The count is checked for the batched run alone, as the other one sends an update
                // for each write.
                EXPECT_EQ(reports.count(), 1);
            }
            return Leaves(f.Stored("Season"));
        };
        // The separate run goes first and proves that the expected map is what the store really
        // does; the batch is then held to the same map.
        EXPECT_EQ(run(false), c.stored);
        EXPECT_EQ(run(true), c.stored);
    }
}

// Sends nested in a setter and batches opened inside another all join the outermost one: nothing
// leaves before it commits, then one update, the labels and callbacks in issue order, and every
// `done` after them, inner ones first.
TEST(RecordBatchTest, NestedSendsAndInnerBatchesJoinTheOutermost) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.catalogue->achievements[30] = {"Troféus", {400, 1000}, {"t0", "t1"}};
    auto& p = *f.profile;
    const RecordWriter& writer = p.writer();
    NodeReports reports(f);
    LogCapture log;
    std::vector<std::string> order;
    {
        // Opened first, so it is the outermost batch: the ones below share its state, and it alone
        // sends.
        RecordBatch outer(writer);
        p.User()->TrophyRoadData.SetPoints(100);  // sends the trophies achievement, then the points
        {
            RecordBatch inner(writer);
            writer.Send("Inner saved.", {{"User/Experience", 5}}, [&] { order.push_back("inner send"); });
            // An inner commit sends nothing. It leaves its callback with the shared state, to be
            // called with the result of the outer update.
            inner.Commit([&](bool ok) { order.push_back(ok ? "inner done" : "inner failed"); });
            p.User()->SetLevel(2);  // after the inner commit, still gathered by the outer batch
            // Opened after the first inner commit and still joined to the outer batch, because an
            // inner commit does not detach the writer from it. It is closed by its destructor,
            // without a callback.
            RecordBatch another(writer);
            p.Currencies()->SetValue(CurrenciesEnum::Coins, 5, CurrencyAction::add, false);
        }
        // Both inner batches are closed by now, so this drain shows that closing them released
        // nothing.
        f.Drain();
        EXPECT_EQ(reports.count(), 0);
        EXPECT_TRUE(order.empty());
        EXPECT_TRUE(SavedLabels(log).empty());
        outer.Commit([&](bool ok) {
            order.push_back(ok ? "outer done" : "outer failed");
            // Checked inside the callback to prove the order: the labels are already logged when
            // the outer callback runs, not merely by the end of the test.
            EXPECT_EQ(SavedLabels(log).size(), 5u);
        });
        // Even a successful commit reports later, from the world's queue or the delivery, so
        // callers can't count on the result when Commit returns.
        EXPECT_TRUE(order.empty()) << "nothing runs inside Commit";
    }
    f.Drain();
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"inner send", "inner done", "outer done"}));
    // Labels keep the order the writes were issued in, across the outer batch and both inner ones.
    EXPECT_EQ(SavedLabels(log), (std::vector<std::string>{
                                    "User/SetUserAchievements saved.", "User/TrophyRoadData/SetPoints saved.",
                                    "Inner saved.", "User/Level saved.", "Currencies/Value changed saved."}));
    const Map stored = Leaves(f.Stored());
    EXPECT_EQ(stored.at("User/TrophyRoadData/Points"), 600);
    EXPECT_EQ(stored.at("User/AchievementsData/PlayerTrophies/TotalReached"), 600);
    EXPECT_EQ(stored.at("User/Experience"), 5);
    EXPECT_EQ(stored.at("User/Level"), 2);
    EXPECT_EQ(stored.at("Currencies/Coins"), 25);

    // The writer sends one update per setter again once the batch has gone.
    p.User()->SetExperience(6);
    p.User()->SetExperience(7);
    f.Drain();
    // One update from the batch and one from each of the two setters after it.
    EXPECT_EQ(reports.count(), 3);
}

// Batches that gather nothing send nothing and report success; the setters still change memory.
TEST(RecordBatchTest, ABatchThatGathersNothingSendsNothing) {
    struct Case {
        const char* name;
        // Runs after the report counter is created but before the log capture, so writes made here
        // would be counted while labels logged here are not.
        std::function<void(RecordsFixture&)> before;  // before the batch opens
        std::function<void(RecordsFixture&)> inside;
        std::function<void(RecordsFixture&)> check;
    };
    const Case cases[] = {
        {"no setter called", [](auto&) {}, [](auto&) {}, [](auto&) {}},
        {"the gate closed", [](auto& f) { f.SetGate(0); },
         [](auto& f) {
             f.profile->User()->SetNickName("Dirozezed");
             f.profile->User()->SetExperience(12);
         },
         [](auto& f) {
             EXPECT_EQ(f.profile->User()->Experience, 12);
             EXPECT_EQ(f.world().prefs().GetString("AuxNickName"), "Dirozezed");
         }},
        {"a detached record", [](auto& f) { f.profile->ClearAllData(); },
         [](auto& f) { f.profile->GetSeason(3).SetTokens(40); }, [](auto&) {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsFixture f;
        f.OpenGate();
        f.LoadDefaults();
        NodeReports reports(f);
        c.before(f);
        LogCapture log;
        std::vector<bool> outcomes;
        {
            RecordBatch batch(f.profile->writer());
            c.inside(f);
            // An empty batch posts its success to the queue instead of calling back at once. The
            // destructor that follows finds the batch closed and does not commit again, which is
            // why exactly one outcome is expected.
            batch.Commit([&](bool ok) { outcomes.push_back(ok); });
            EXPECT_TRUE(outcomes.empty()) << "nothing runs inside Commit";
        }
        f.Drain();
        EXPECT_EQ(outcomes, std::vector<bool>{true});
        EXPECT_EQ(reports.count(), 0);
        EXPECT_TRUE(SavedLabels(log).empty());
        c.check(f);
    }
}

// Nobody signed in at commit: nothing is sent, no label or callback runs, `done` says it failed.
TEST(RecordBatchTest, SignedOutAtCommitSendsNothing) {
    RecordsFixture f;
    f.OpenGate();
    // Gives the user a credential, so the test can sign in to the same account again after signing
    // out.
    auto link = f.Backend().auth().CurrentUser()->LinkWithEmailCredential("ana@example.com", "segredo1");
    ASSERT_TRUE(f.backend.Await(link));
    ASSERT_TRUE(link.IsCompleted());
    f.LoadDefaults();
    LogCapture log;
    bool ran = false;
    std::vector<bool> outcomes;
    {
        RecordBatch batch(f.profile->writer());
        f.profile->User()->SetExperience(77);
        f.profile->writer().Send("Extra saved.", {{"User/Level", 9}}, [&] { ran = true; });
        // The writes above were gathered while signed in; what decides their fate is the state at
        // commit.
        f.Backend().auth().SignOut();
        batch.Commit([&](bool ok) { outcomes.push_back(ok); });
    }
    f.Drain();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(ran);
    EXPECT_TRUE(SavedLabels(log).empty());
    // The setter changed memory before the batch was sent, and a failed commit does not undo that.
    EXPECT_EQ(f.profile->User()->Experience, 77);

    // Signing in again would bring out a write that had been put aside for later. The store must
    // still have no User node after the drain.
    auto back = f.Backend().auth().SignInWithEmailAndPassword("ana@example.com", "segredo1");
    ASSERT_TRUE(f.backend.Await(back));
    ASSERT_TRUE(back.IsCompleted());
    f.Drain();
    EXPECT_TRUE(f.Stored("User").is_null());
}

// The store refuses one leaf (a balance below zero): none of the batch is stored, no label or
// callback runs, the failure is logged and `done` says it failed.
TEST(RecordBatchTest, ARefusedBatchStoresNothingAndRunsNoCallback) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    LogCapture log;
    bool ran = false;
    std::vector<bool> outcomes;
    {
        RecordBatch batch(f.profile->writer());
        // A valid write in the same batch as the refused one. It must not be stored either, since
        // the update is applied whole or not at all.
        f.profile->User()->SetExperience(40);
        f.profile->writer().Send("Extra saved.", {{"User/Level", 3}}, [&] { ran = true; });
        f.profile->Currencies()->SetValue(CurrenciesEnum::Coins, 100, CurrencyAction::expend, false);
        batch.Commit([&](bool ok) { outcomes.push_back(ok); });
    }
    // Runs the world until the callback has answered, because the refusal is known only when the
    // update ends.
    f.backend.world.RunUntil([&] { return !outcomes.empty(); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(ran);
    EXPECT_TRUE(SavedLabels(log).empty());
    // One warning for the whole update, not one for each of its leaves.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(f.Stored().is_null());
    EXPECT_EQ(f.profile->User()->Experience, 40);
}

// Every leaf of one settlement holds its number k, so a store holding parts of two shows.
const std::vector<std::function<void(VNProfileController&, int)>> kNumberedSettlement = {
    [](auto& p, int k) { p.User()->SetExperience(k); },
    [](auto& p, int k) { p.User()->SetLevel(k); },
    [](auto& p, int k) { p.User()->SetNickNameColor(k); },
    [](auto& p, int k) { p.User()->TrophyRoadData.SetTier(k); },
    [](auto& p, int k) { p.GetTruqueiro(RadivuririEnum::player110).SetExperience(k); },
    [](auto& p, int k) { p.WonsGameRewards()->SetNewReward(k, kNow); },
    [](auto& p, int k) { p.GetSeason(1).SetTokens(k); },
    [](auto& p, int k) { p.GetSeason(2).SetTokens(k); },
    [](auto& p, int k) { p.GetSeason(3).SetTokens(k); },
    [](auto& p, int k) { p.GetSeason(4).SetTokens(k); },
};
// One path for each setter above. A setter added there needs its path here, or a settlement that
// lost that leaf would still look whole; a path here without a setter would make every settlement
// look mixed.
const char* const kNumberedLeaves[] = {"User/Experience",
                                       "User/Level",
                                       "User/NickColorID",
                                       "User/TrophyRoadData/RewardTier",
                                       "Radivuriri/player110/Experience",
                                       "WonsGameRewards/WonRewardIndex",
                                       "Season/1/Tokens",
                                       "Season/2/Tokens",
                                       "Season/3/Tokens",
                                       "Season/4/Tokens"};

// The settlement the store holds: 0 for none, -1 for parts of several.
int StoredSettlement(RecordsFixture& f) {
    const Map stored = Leaves(f.Stored());
    // A set, so equal numbers fold into one. All ten leaves at 7 give a single 7 and the result 7;
    // some at 7 and others at 8 leave two numbers and give -1.
    std::set<std::int64_t> numbers;
    for (auto* path : kNumberedLeaves) {
        auto it = stored.find(path);
        // An absent leaf counts as 0. An empty store thus gives 0, and a first settlement with
        // leaves lacking gives -1, as it holds both 0 and 1.
        numbers.insert(it == stored.end() ? 0 : it->second.get<std::int64_t>());
    }
    return numbers.size() == 1 ? static_cast<int>(*numbers.begin()) : -1;
}

// A child process settles matches one batch each, telling the parent after every setter and
// every commit, and is killed after a seeded number of those reports. The next start finds the
// last settlement it committed or the one it was committing, whole, never a part of one.
TEST(RecordBatchTest, AKilledProcessKeepsAWholeSettlementOrNone) {
    // A fixed seed, so a failing round can be repeated with the same report counts.
    std::mt19937 random(20250611);
    const int steps = static_cast<int>(kNumberedSettlement.size());
    for (int round = 0; round < 6; ++round) {
        // A settlement makes 11 reports, ten for the setters and one for the commit. The range of
        // 1 to 44 puts the kill somewhere in the first four settlements, between setters as well
        // as around a commit.
        const int reports = std::uniform_int_distribution<int>(1, 4 * (steps + 1))(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(reports) +
                     " reports");
        // Shared by the child and the later fixture, as what was saved must outlive the killed
        // process.
        auto dir = platform::engine::testing::TestWorld::MakeTempDir();
        const auto uidFile = dir / "uid.txt";
        const auto told = RunAndKill(
            [&](const Tell& tell) {
                RecordsFixture f(dir);
                f.OpenGate();
                f.LoadDefaults();
                // Left on disk for the parent, which needs the same user to find the data. The
                // temporary stream closes at the end of this statement, so the file is written
                // before the first report can lead to the kill.
                std::ofstream(uidFile) << f.uid;
                // The bound is far beyond the reports a round asks for; the loop is meant to end
                // by the kill.
                for (int k = 1; k < 1'000'000; ++k) {
                    RecordBatch batch(f.profile->writer());
                    for (auto& step : kNumberedSettlement) {
                        step(*f.profile, k);
                        // Negative after a setter and positive after a commit, so the parent can
                        // tell the two apart.
                        tell(-k);
                    }
                    batch.Commit();
                    tell(k);
                    f.backend.world.RunFrames(1);
                }
            },
            reports);
        // Reports arrive in order, so the last positive one names the last commit known to have
        // finished. After 17 reports, ten of -1, one of 1 and six of -2, this is 1; a kill before
        // the first commit leaves 0.
        int committed = 0;
        for (int value : told)
            if (value > 0) committed = value;
        std::string uid;
        std::ifstream(uidFile) >> uid;
        ASSERT_FALSE(uid.empty());
        {
            // In the store, or delivered from the journal at the next start.
            RecordsFixture again(dir);
            // Points the new fixture at the child's user, so Stored reads that player's node.
            again.uid = uid;
            int stored = 0;
            bool mixed = false;
            // A mixed store ends the wait at once, as that is already the failure. Otherwise it
            // goes on until nothing is pending and the store has reached the last reported commit.
            platform::engine::testing::WaitUntil([&] {
                stored = StoredSettlement(again);
                mixed = stored < 0;
                // Only the remote backend has a count of pending writes to ask for; with the other
                // one it is taken as zero.
                const size_t pending = platform::backend::testing::RemoteBackendChosen()
                                           ? again.Backend().remoteDatabase().pendingCount()
                                           : 0;
                return mixed || (pending == 0 && stored >= committed);
            });
            EXPECT_FALSE(mixed) << Leaves(again.Stored()).size() << " leaves: " << again.Stored().dump();
            // One more than reported is allowed, because the kill can fall after a commit took
            // hold but before its report was made. With 1 as the last report, the store may hold 1
            // or 2, but not 0 or 3.
            EXPECT_TRUE(stored == committed || stored == committed + 1)
                << "stored " << stored << ", last committed " << committed;
        }
        // Comes after the inner scope, so the fixture using the directory is already gone.
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
