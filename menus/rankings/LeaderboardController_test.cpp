/*
 * Runs a LeaderboardController on the on-device backend and checks the lists its monthly event
 * hands over. The fixture signs in an account, subscribes to that event and keeps the last list
 * and a count of the updates. Tests file entries as the operator or through AddScore, open the
 * board and compare the list as short strings. A change shows only after frames have run, so Put
 * and Open each end by running some.
 */
#include "menus/rankings/LeaderboardController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/testing/BackendTesting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

using platform::backend::Json;

namespace {

// The score is taken as Json so that a test can file text such as "abc" where a number belongs.
Json Entry(const std::string& account, Json score) {
    return Json{{"AccountUid", account}, {"FacebookID", ""}, {"AvatarID", 1}, {"Nickname", "N" + account},
                {"NickColorID", 0},      {"Subscriber", 0},  {"Score", score}};
}

// A board on the on-device backend, signed in, reading the monthly period.
struct Board : ::testing::Test {
    platform::backend::testing::BackendFixture backend;
    platform::engine::World::Scope scope{backend.world};
    LeaderboardController* board = nullptr;
    std::vector<UserScore> last;
    int updates = 0;

    Board() {
        SignIn();
        board = backend.world.CreateGameObject("Board")->AddComponent<LeaderboardController>();
        board->TopScoresUpdated(RankingSelected::Monthly).Add([this](const TopScoreArgs& a) {
            last = *a.Of(RankingSelected::Monthly);
            ++updates;
        });
    }
    std::string SignIn() {
        auto task = backend.backend->auth().SignInAnonymously();
        backend.Await(task);
        return task.Result() ? task.Result()->Uid() : "";
    }
    // readyToInitialize goes last, after the path, the count and the read request, so the first
    // step that runs already has all three.
    void Open(int count) {
        board->UpdatePath("Ranking/Monthly", RankingSelected::Monthly);
        board->SetScoresToRetrieve(count);
        board->ReadAfresh();
        board->readyToInitialize = true;
        Settle();
    }
    // The key names the node and is separate from the AccountUid inside, so one account can be
    // listed twice; a null value removes the node.
    void Put(const std::string& key, Json value) {
        auto task = backend.UpdateAsOperator({{"Ranking/Monthly/" + key, std::move(value)}});
        ASSERT_TRUE(backend.Await(task));
        Settle();
    }
    void Settle() { backend.world.RunFrames(12); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (auto& s : last) out.push_back(s.AccountUid + "=" + std::to_string(s.Score));
        return out;
    }
};

TEST_F(Board, ReadsTheBestEntriesBestFirstUpToTheCount) {
    // Scores run from 10 to 250; the best 20 end at 60, the entry of a6.
    for (int i = 1; i <= 25; ++i) Put("a" + std::to_string(i), Entry("a" + std::to_string(i), i * 10));
    Open(20);
    ASSERT_EQ(last.size(), 20u);
    EXPECT_EQ(last.front().Score, 250);
    EXPECT_EQ(last.back().Score, 60);
    EXPECT_FALSE(board->readFailed());
}

TEST_F(Board, AnAccountListedTwiceKeepsItsBestAndBadEntriesAreDroppedOrSortLast) {
    Put("k1", Entry("dup", 500));
    Put("k2", Entry("dup", 300));
    Put("k3", Entry("ok", 400));
    Put("k4", Entry("text", "abc"));
    auto broken = Entry("broken", 900);
    // Without Subscriber the entry is dropped, though its 900 would have led the list.
    broken.erase("Subscriber");
    Put("k5", broken);
    Open(20);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"dup=500", "ok=400",
                                                 "text=" + std::to_string(UserScore::kUnparsable)}));
}

TEST_F(Board, LiveChangesEnterTheListAndARemovalReadsThePeriodAgain) {
    for (int i = 1; i <= 5; ++i) Put("a" + std::to_string(i), Entry("a" + std::to_string(i), i * 10));
    Open(3);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"a5=50", "a4=40", "a3=30"}));
    // 45 enters between 50 and 40 and pushes 30 off the list of three.
    Put("b", Entry("b", 45));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a5=50", "b=45", "a4=40"}));
    const int before = updates;
    Put("c", Entry("c", 35));  // above the first read's lowest, below the list: the limited query is silent
    EXPECT_EQ(updates, before);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a5=50", "b=45", "a4=40"}));
    // c=35 was not reported live, so its place in the list proves a new read after the removal.
    Put("a5", nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b=45", "a4=40", "c=35"}));
}

TEST_F(Board, EventsComeOnlyFromTheStepWhileEnabled) {
    Put("a1", Entry("a1", 10));
    board->setEnabled(false);
    Open(20);
    EXPECT_EQ(updates, 0);
    board->setEnabled(true);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a1=10"}));
}

TEST_F(Board, AChangedCountOrPathMakesAReadDue) {
    Open(20);
    EXPECT_FALSE(board->refreshDue());
    board->SetScoresToRetrieve(150);
    EXPECT_EQ(board->ScoresToRetrieve(), 100);
    EXPECT_TRUE(board->refreshDue());
    Settle();
    // 150 was cut to 100, so asking for 100 changes nothing and no read falls due.
    board->SetScoresToRetrieve(100);
    EXPECT_FALSE(board->refreshDue());
    board->SetAllScoreDataPath("Ranking/Daily");
    EXPECT_TRUE(board->refreshDue());
}

TEST_F(Board, AFailedReadIsReportedWithTheListItHas) {
    backend.backend->auth().SignOut();
    Open(20);
    EXPECT_TRUE(board->readFailed());
    EXPECT_TRUE(last.empty());
    // The event comes even after a failure, so a listener can show it.
    EXPECT_GE(updates, 1);
}

TEST_F(Board, EachAccountWritesOnlyItsOwnEntryAndTheOtherReadsIt) {
    backend.backend->auth().SignOut();
    const auto other = SignIn();
    int added = 0;
    board->ScoreAdded.Add([&](const UserScoreArgs& a) {
        EXPECT_EQ(a.Score.AccountUid, other);
        ++added;
    });
    // Open is not called here, but ScoreAdded is raised by the step, which needs the board ready.
    board->readyToInitialize = true;
    auto own = board->AddScore(UserScore{other, "", 3, "Bia", 1, 0, 700}, RankingSelected::Monthly);
    auto forged = board->AddScore(UserScore{"someone", "", 3, "X", 1, 0, 9000}, RankingSelected::Monthly);
    auto none = board->AddScore(UserScore{other, "", 3, "Bia", 1, 0, 700}, RankingSelected::None);
    ASSERT_TRUE(backend.Await(own));
    // A refused write still completes its task; the refusal is the empty result.
    ASSERT_TRUE(backend.Await(forged));
    ASSERT_TRUE(backend.Await(none));
    ASSERT_TRUE(own.Result().has_value());
    EXPECT_FALSE(forged.Result().has_value());
    EXPECT_FALSE(none.Result().has_value());
    Settle();
    EXPECT_EQ(added, 1);

    backend.backend->auth().SignOut();
    const auto me = SignIn();
    ASSERT_NE(me, other);
    Open(20);
    // Only the 700 is there: the 9000 filed under someone reached neither the list nor ScoreAdded.
    EXPECT_EQ(Shown(), (std::vector<std::string>{other + "=700"}));
}

}  // namespace
