/*
 * Exercises access rules, write quotas, listeners and refusals of a DatabaseCore, once for each
 * store the suite is instantiated with. Data goes in through the fixture's Update, which prepares
 * a map of full paths and applies it under a given identity, and comes back through Get or through
 * the events of a Listen. The listener tests count on a first report at registration and measure
 * later ones from there. The last test puts a store wrapper under a core of its own, so that it
 * can choose the wording of a refusal.
 */
#include "platform/backend/DatabaseCore.h"

#include <gtest/gtest.h>

#include "platform/backend/testing/OnEachStore.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

// Many callers on one core, each with its own identity, as the server holds them; on each store.
struct DatabaseCoreTest : testing::OnEachStore {
    engine::testing::TestWorld world;
    std::unique_ptr<DatabaseCore> owned;

    void SetUp() override {
        OnEachStore::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before a core is opened on the store.
        if (IsSkipped() || HasFatalFailure()) return;
        owned = std::make_unique<DatabaseCore>(Location("db.sqlite"));
    }
    // Dereferences `owned` unchecked, so it may be called only after SetUp has opened the core.
    DatabaseCore& core() { return *owned; }

    // Builds a query for a path alone. A bad path does not fail here: Parse leaves its reason in
    // pathError and the query keeps its default path, so the reason travels with the query.
    static QuerySpec At(const std::string& text) {
        QuerySpec q;
        auto path = DbPath::Parse(text, &q.pathError);
        if (path) q.path = *path;
        return q;
    }
    // Returns nullopt when the update was committed, else the text of what stopped it. The
    // failure's kind is dropped, so a test that must tell a refusal from a store failure calls
    // Apply itself.
    std::optional<std::string> Update(const Identity& who, const UpdateMap& values) {
        std::vector<DbWrite> writes;
        // The base is the root, so the keys of `values` are full paths. An error in preparing ends
        // the update before anything reaches the store.
        if (auto e = DatabaseCore::PrepareUpdate(At(""), values, writes)) return e;
        if (auto failure = core().Apply(who, writes)) return failure->text;
        return std::nullopt;
    }
};

TEST_P(DatabaseCoreTest, EachRequestRunsUnderTheIdentityItNames) {
    auto a = Identity::Account("a");
    auto b = Identity::Account("b");
    EXPECT_EQ(Update(a, {{"Players/a/Currencies/Coins", 3}}), std::nullopt);
    auto refused = Update(b, {{"Players/a/Currencies/Coins", 9}});
    ASSERT_TRUE(refused);
    // Only the start is compared, which lets the text of a refused update go on after kDenied; the
    // refused Get below must give kDenied exactly.
    EXPECT_EQ(refused->rfind(AccessRules::kDenied, 0), 0u) << *refused;
    std::string error;
    auto mine = core().Get(a, At("Players/a/Currencies/Coins"), &error);
    ASSERT_TRUE(mine) << error;
    EXPECT_EQ(mine->Value(), Json(3));
    EXPECT_FALSE(core().Get(b, At("Players/a/Currencies"), &error));
    EXPECT_EQ(error, AccessRules::kDenied);
    EXPECT_FALSE(core().Get(Identity::Nobody(), At("Players/a"), &error));
}

TEST_P(DatabaseCoreTest, OneQuotaCountsEveryLeafAnAccountWrites) {
    core().SetPlayerLeafQuota(12);
    auto a = Identity::Account("a");
    // Seven leaves, the empty FacebookID included. With the two currencies written first, the
    // account stands at 2 + 7 = 9 of its 12.
    auto entry = [](int score) {
        return Json{{"AccountUid", "a"}, {"FacebookID", ""}, {"AvatarID", 1}, {"Nickname", "Ana"},
                    {"NickColorID", 0},  {"Subscriber", 0},  {"Score", score}};
    };
    EXPECT_EQ(Update(a, {{"Players/a/Currencies/Coins", 1}, {"Players/a/Currencies/Beans", 2}}),
              std::nullopt);
    EXPECT_EQ(Update(a, {{"Ranking/Daily/a", entry(1)}}), std::nullopt);  // 9 leaves
    // Another entry would make 16: the ranking entries count with the player's node.
    auto over = Update(a, {{"Ranking/Monthly/a", entry(2)}});
    ASSERT_TRUE(over);
    EXPECT_NE(over->find("quota exceeded"), std::string::npos) << *over;
    // Four new leaves on top of 9 make 13, one more than allowed. The refused Monthly entry left
    // nothing behind, or this count would start higher.
    auto overByNode = Update(a, {{"Players/a/User/Level", 1},
                                 {"Players/a/User/Experience", 2},
                                 {"Players/a/User/AvatarID", 3},
                                 {"Players/a/User/NickColorID", 4}});
    ASSERT_TRUE(overByNode);
    EXPECT_NE(overByNode->find("quota exceeded"), std::string::npos) << *overByNode;
    // Rewriting what is there adds nothing, and another account has a quota of its own.
    EXPECT_EQ(Update(a, {{"Ranking/Daily/a/Score", 5}}), std::nullopt);
    EXPECT_EQ(Update(Identity::Account("b"), {{"Players/b/Currencies/Coins", 1}}), std::nullopt);
    // The same entry that was refused to the account goes through for the operator, so the quota
    // depends on who writes and not only on where.
    EXPECT_EQ(Update(Identity::Operator(), {{"Ranking/Monthly/a", entry(2)}}), std::nullopt);
}

// The value quota let a player write a node larger than the read bound, which he then could not
// read back. The byte quota, at the read bound, counts as the read does: each leaf's path within
// the node and its value's text.
TEST_P(DatabaseCoreTest, TheByteQuotaKeepsAnAccountsNodeReadableByItsOwner) {
    constexpr std::size_t kBound = 200;
    // Quota and read bound are set to the same number on purpose: the Get after each case then
    // shows that whatever the quota let in can still be read whole.
    core().SetPlayerByteQuota(kBound);
    core().SetMaxReadBytes(kBound);
    auto a = Identity::Account("a");
    const std::string room = "Players/a/User/OnlineStats/PlayingRoomID";  // 30 + 2 + 128 bytes
    const std::string nick = "Players/a/User/NickName";                   // 13 + 2 + n bytes
    const std::string level = "Players/a/User/Level";                     // 10 + digits
    auto text = [](std::size_t n) { return Json(std::string(n, 'n')); };
    struct Case {
        const char* name;
        UpdateMap values;
        bool taken;
    };
    // The cases run in order on one account, each starting from what the accepted ones left. The
    // first gives 160 + 40 = 200 bytes. One more letter would make 201, and a two-digit level 200
    // + 12 = 212, so both are refused. The fourth shortens the name to 28 bytes and adds a level
    // of 11, which makes 199.
    const Case cases[] = {
        {"at the bound", {{room, text(128)}, {nick, text(25)}}, true},
        {"one byte over", {{nick, text(26)}}, false},
        {"over by another leaf", {{level, 10}}, false},
        {"a leaf fits beside a shorter one", {{nick, text(13)}, {level, 1}}, true},
        {"a ranking entry counts with the node",
         {{"Ranking/Daily/a", Json{{"AccountUid", "a"},
                                   {"FacebookID", ""},
                                   {"AvatarID", 1},
                                   {"Nickname", "Ana"},
                                   {"NickColorID", 0},
                                   {"Subscriber", 0},
                                   {"Score", 1}}}},
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto refused = Update(a, c.values);
        EXPECT_EQ(!refused, c.taken) << refused.value_or("");
        if (refused) {
            EXPECT_EQ(*refused,
                      "quota exceeded: at most " + std::to_string(kBound) + " bytes for one account");
        }
        std::string error;
        // Checked after refused cases too, since a refusal must leave the node as readable as it
        // was.
        EXPECT_TRUE(core().Get(a, At("Players/a"), &error)) << error;
    }
    // An account over its quota (a smaller quota set since) may still shrink, and grow no more.
    core().SetPlayerByteQuota(50);
    // The account holds 199 bytes, far above 50, but one digit replaces another, so the total does
    // not grow.
    EXPECT_EQ(Update(a, {{level, 2}}), std::nullopt) << "the same size";
    // A second digit would raise the total to 200, and growth over the quota is refused even by
    // one byte.
    EXPECT_TRUE(Update(a, {{level, 20}}));
    // The room leaf falls from 160 to 33 bytes, leaving 33 + 28 + 11 = 72. That is still over 50:
    // an update need only shrink the account, not bring it within the quota.
    EXPECT_EQ(Update(a, {{room, "r"}}), std::nullopt);
    EXPECT_EQ(Update(Identity::Operator(), {{level, 99999}}), std::nullopt) << "operators are not limited";
}

TEST_P(DatabaseCoreTest, ARecheckAfterAnIdentityChangeCancelsWhatCanNoLongerBeRead) {
    Identity conn1 = Identity::Account("a");
    std::vector<DbEvent> seen1, seen2;
    // The identity is passed as a function that reads conn1 when called, so assigning conn1 later
    // changes whom this listener acts for without registering it again.
    auto h1 = core().Listen(
        1, [&] { return conn1; }, At("Players/a/Currencies"), DatabaseCore::ListenerKind::Value,
        [&](const DbEvent& e) { seen1.push_back(e); });
    core().Listen(
        2, [] { return Identity::Account("a"); }, At("Players/a/Currencies"),
        DatabaseCore::ListenerKind::Value, [&](const DbEvent& e) { seen2.push_back(e); });
    // The first report has already arrived when Listen returns. Nothing is stored under the node
    // yet, and that is no failure.
    ASSERT_EQ(seen1.size(), 1u);
    EXPECT_FALSE(seen1[0].failed());
    EXPECT_EQ(core().ListenerCount(1), 1u);

    conn1 = Identity::Account("b");
    // Changing the identity does nothing by itself; the owner has to ask for the recheck. The
    // listener then gets one last event carrying the error and is removed.
    core().Recheck(1);
    ASSERT_EQ(seen1.size(), 2u);
    EXPECT_EQ(seen1[1].error, AccessRules::kDenied);
    EXPECT_EQ(core().ListenerCount(1), 0u);
    // The handle of a cancelled listener no longer names anything, so Off reports false instead of
    // removing something else.
    EXPECT_FALSE(core().Off(h1));

    // The other caller's listener is untouched and still hears commits; the cancelled one never does.
    EXPECT_EQ(Update(Identity::Account("a"), {{"Players/a/Currencies/Coins", 1}}), std::nullopt);
    EXPECT_EQ(seen1.size(), 2u);
    ASSERT_EQ(seen2.size(), 2u);
    EXPECT_EQ(seen2[1].snapshot.Value(), Json::parse(R"({"Coins":1})"));
}

TEST_P(DatabaseCoreTest, RemovingAnOwnerEndsOnlyItsListeners) {
    int heard1 = 0, heard2 = 0;
    auto me = [] { return Identity::Account("a"); };
    // Three listeners of one owner on the same path are kept apart, so each gives its own first
    // report and RemoveOwner has to end them all.
    for (int i = 0; i < 3; ++i)
        core().Listen(1, me, At("Players/a"), DatabaseCore::ListenerKind::Value,
                      [&](const DbEvent&) { ++heard1; });
    core().Listen(2, me, At("Players/a"), DatabaseCore::ListenerKind::Value,
                  [&](const DbEvent&) { ++heard2; });
    core().RemoveOwner(1);
    EXPECT_EQ(core().ListenerCount(1), 0u);
    EXPECT_EQ(core().ListenerCount(2), 1u);
    EXPECT_EQ(Update(Identity::Account("a"), {{"Players/a/Currencies/Coins", 1}}), std::nullopt);
    EXPECT_EQ(heard1, 3);  // the initial reports only
    // One first report and one for the commit, which owner 1 no longer hears.
    EXPECT_EQ(heard2, 2);
}

TEST_P(DatabaseCoreTest, ASinkThatTakesAnotherListenerOffStopsItsReport) {
    auto me = [] { return Identity::Account("a"); };
    // Zero stands for no listener yet: the first sink already runs during its own registration,
    // before there is a second handle to take off.
    ListenerHandle second = 0;
    int secondHeard = 0;
    core().Listen(1, me, At("Players/a"), DatabaseCore::ListenerKind::Value, [&](const DbEvent&) {
        if (second) core().Off(second);
    });
    second = core().Listen(1, me, At("Players/a"), DatabaseCore::ListenerKind::Value,
                           [&](const DbEvent&) { ++secondHeard; });
    EXPECT_EQ(Update(Identity::Account("a"), {{"Players/a/Currencies/Coins", 1}}), std::nullopt);
    // Only the first report was heard. The commit concerned both listeners, but the first sink
    // took the second off while the reports were going out, so one already due must be dropped.
    // This relies on the earlier listener being told first.
    EXPECT_EQ(secondHeard, 1);
}

// A store whose rules refuse any change of one leaf in words that read like a store's own failure,
// as a rule's text may come to.
class WordyRefusals final : public JsonStore {
  public:
    static constexpr const char* kText = "database write failed: the rules keep this leaf";
    // Takes over `inner`; `kept` is the one leaf that may not change.
    WordyRefusals(std::unique_ptr<JsonStore> inner, DbPath kept) : inner_(std::move(inner)), kept_(kept) {}

    std::optional<WriteFailure> Apply(const std::vector<DbWrite>& writes, const std::vector<DbPath>& guarded,
                                      const Check& check, const SequenceMark* mark) override {
        // Adding the kept leaf to the guarded nodes makes the inner store show it to the check on
        // every update, even when the caller did not guard it.
        std::vector<DbPath> nodes = guarded;
        nodes.push_back(kept_);
        auto rules = [&](const DbPath& node, const Json& before,
                         const Json& after) -> std::optional<std::string> {
            // The kept leaf is judged here alone, and an update that leaves its value as it was
            // passes. Other nodes go to the caller's check, which may be empty and then lets them
            // through.
            if (node == kept_) return before == after ? std::nullopt : std::optional<std::string>(kText);
            return check ? check(node, before, after) : std::nullopt;
        };
        return inner_->Apply(writes, nodes, rules, mark);
    }
    // Apart from Apply, the calls go straight to the inner store, so sequences, groups and
    // counters are its own.
    Json Read(const DbPath& path, std::size_t maxBytes) override { return inner_->Read(path, maxBytes); }
    void BeginGroup() override { inner_->BeginGroup(); }
    bool grouping() const override { return inner_->grouping(); }
    std::optional<WriteFailure> CommitGroup() override { return inner_->CommitGroup(); }
    std::uint64_t commitCount() const override { return inner_->commitCount(); }
    std::uint64_t rowsRead() const override { return inner_->rowsRead(); }
    void SetCommitDelay(std::chrono::microseconds delay) override { inner_->SetCommitDelay(delay); }
    std::int64_t AppliedSequence(const std::string& writer) override {
        return inner_->AppliedSequence(writer);
    }
    void EnableAudit() override { inner_->EnableAudit(); }
    void AppendAudit(const std::string& account, const DbPath& leaf, const Json& before, const Json& after,
                     std::int64_t at) override {
        inner_->AppendAudit(account, leaf, before, after, at);
    }

  private:
    std::unique_ptr<JsonStore> inner_;
    DbPath kept_;
};

// Such a refusal is still a refusal: the writer is told so (not that the store is away, to send it
// again), and the writes it numbers after it are not held back waiting for it.
TEST_P(DatabaseCoreTest, ARefusalWordedLikeAStoreFailureIsNoOutage) {
    const auto coins = *DbPath::Parse("Players/a/Currencies/Coins");
    // Uses a database file of its own, apart from the one the fixture's core has open.
    DatabaseCore wordy(std::make_unique<WordyRefusals>(OpenJsonStore(Location("wordy.sqlite")), coins));
    const auto a = Identity::Account("a");
    // Both marks name one writer with consecutive numbers, so the second write would show whether
    // the core holds it back for the first.
    JsonStore::SequenceMark first{"device/a", 1}, second{"device/a", 2};
    auto refused = wordy.Apply(a, {{coins, 5}}, &first);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, WordyRefusals::kText);
    // kText begins just as the text from WriteFailure::NotCommitted does, so only the failure's
    // kind can tell the two apart.
    EXPECT_FALSE(refused->storeFailed());
    auto next = wordy.Apply(a, {{*DbPath::Parse("Players/a/Currencies/Beans"), 2}}, &second);
    EXPECT_EQ(next, std::nullopt) << next->text;
    // Number 2 is recorded although number 1 never committed: a refused write leaves a gap that
    // does not block its successors.
    EXPECT_EQ(wordy.store()->AppliedSequence("device/a"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, DatabaseCoreTest, testing::EachStore(), testing::StoreName());

}  // namespace
}  // namespace platform::backend
