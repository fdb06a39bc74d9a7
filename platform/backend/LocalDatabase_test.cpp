/*
 * Runs a real LocalDatabase over a SQLite file in a test world's data folder and checks what its
 * callers can observe. Operations go out through references and queries, and the world's frames
 * are run by hand to deliver completions and listener reports. The acting account is read from the
 * fixture at the time of a call, so a test changes who is asking by assigning a field. The tests
 * go from storing and ordering values, through listeners and completions, to the access rules and
 * a file that cannot be read.
 */
#include "platform/backend/LocalDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

// The order of the fields matters: the dispatcher and the file path need the world, and Make needs
// both of them, so db has to stay last.
struct DatabaseTest : ::testing::Test {
    engine::testing::TestWorld world;
    DispatcherPtr dispatcher = std::make_shared<Dispatcher>(world.queue());
    std::string uid = "u1";
    // The store's own mechanics are tested with keys the player's content rules would refuse.
    bool asOperator = false;
    std::filesystem::path file = world.persistentDataPath() / "backend" / "database.sqlite";
    std::shared_ptr<LocalDatabase> db = Make();

    // The lambda captures the fixture and reads asOperator and uid each time it is asked, so
    // changing either one affects a store that already exists. Calling Make again gives a new
    // store over the same file.
    std::shared_ptr<LocalDatabase> Make() {
        return std::make_shared<LocalDatabase>(
            dispatcher, file, [this] { return asOperator ? Identity::Operator() : Identity::Account(uid); });
    }
    DbRef Me() { return db->Root().Child("Players/" + uid); }

    // The single frame also runs listener reports posted by the same call, so a test may look at
    // them as soon as Run returns.
    template <class T>
    Task<T> Run(Task<T> task) {
        world.RunFrames(1);
        EXPECT_TRUE(task.IsDone());
        return task;
    }
    Snapshot Read(const Query& q) {
        auto t = Run(q.Get());
        EXPECT_TRUE(t.IsCompleted()) << t.Failure().message;
        return t.Result();
    }
    // A failed ASSERT leaves only this helper. The test that called it goes on, with the failure
    // recorded.
    void Write(const UpdateMap& values) {
        auto t = Run(db->Root().Update(values));
        ASSERT_TRUE(t.IsCompleted()) << t.Failure().message;
    }
};

TEST_F(DatabaseTest, MultiPathUpdateReplacesEachSubtreeAndKeepsSiblings) {
    asOperator = true;
    Write({{"Players/u1/User/Level", 1},
           {"Players/u1/User/NickName", "Ana"},
           {"Players/u1/Currencies/Coins", 5}});
    // Currencies is written as a whole node, so Coins 5 goes and Beans 3 is all it holds. Level is
    // written as a leaf, so its sibling NickName stays.
    Write({{"Players/u1/User/Level", 2}, {"Players/u1/Currencies", Json{{"Beans", 3}}}});
    auto me = Read(Me());
    EXPECT_EQ(me.Value(), Json::parse(R"({"User":{"Level":2,"NickName":"Ana"},"Currencies":{"Beans":3}})"));
    EXPECT_EQ(me.ChildrenCount(), 2u);
    EXPECT_EQ(me.Child("User/NickName").AsString(), "Ana");
    EXPECT_EQ(me.Child("User").Key(), "User");
    EXPECT_FALSE(me.Child("User/Missing").Exists());

    // Updates on a child reference are relative to it; a leaf can become a node and back.
    auto t = Run(Me().Child("User").Update(UpdateMap{{"Level/Deep", 1}}));
    ASSERT_TRUE(t.IsCompleted()) << t.Failure().message;
    // The number 2 that stood at Level has given way to a node holding Deep, and the Set below
    // turns that node back into a plain number.
    EXPECT_EQ(Read(Me().Child("User/Level")).Value(), Json::parse(R"({"Deep":1})"));
    Run(Me().Child("User/Level").Set(4));
    EXPECT_EQ(Read(Me().Child("User/Level")).AsString(), "4");
}

TEST_F(DatabaseTest, AFailureAnywhereInAnUpdateChangesNothing) {
    // The account claims its number in one update, because the rules want the PlayersID entry and
    // the number in the player's record to agree.
    Write({{"Players/u1/User/Level", 1},
           {"Players/u1/User/NumberID", "12345678"},
           {"PlayersID/12345678/NumberID", "12345678"},
           {"PlayersID/12345678/AccountUid", "u1"}});
    auto before = Read(db->Root().Child("Players/u1")).Value();
    struct Case {
        const char* name;
        UpdateMap update;
    };
    // Each case would set Level to 9 along with something that is refused. Level is 1 beforehand,
    // so a partly applied update would show as a difference from the saved value.
    std::vector<Case> cases = {
        // The taken number is found inside the transaction, after the other paths were written.
        {"taken player number",
         {{"Players/u1/User/Level", 9},
          {"Players/u1/Currencies/Coins", 100},
          {"PlayersID/12345678/NumberID", "12345678"},
          {"PlayersID/12345678/AccountUid", "u1"},
          {"Players/u1/User/NickName", "Zé"}}},
        {"array value", {{"Players/u1/User/Level", 9}, {"Players/u1/Bad", Json::array({1, 2})}}},
        {"float value", {{"Players/u1/User/Level", 9}, {"Players/u1/Bad", 1.5}}},
        {"foreign node", {{"Players/u1/User/Level", 9}, {"Players/u2/User/Level", 1}}},
        {"violations", {{"Players/u1/User/Level", 9}, {"Players/u1/Violations/x/BanTime", 1}}},
        {"bad path", {{"Players/u1/User/Level", 9}, {"Players/u1//x", 1}}},
        {"overlapping paths", {{"Players/u1/User", Json{{"Level", 9}}}, {"Players/u1/User/Level", 3}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Run(db->Root().Update(c.update));
        EXPECT_TRUE(t.IsFailed());
        EXPECT_FALSE(t.Failure().message.empty());
        EXPECT_EQ(Read(db->Root().Child("Players/u1")).Value(), before);
    }
    // The number's entry lies outside Players/u1, so the comparison in the loop does not cover it.
    EXPECT_EQ(Read(db->Root().Child("PlayersID/12345678/AccountUid")).AsString(), "u1");
}

// Guards against a value passing through a double on its way to the file or back. The ticks value
// is 638355968000000001, and doubles of that size are 128 apart, so the final 1 would be lost. The
// two ends of the signed 64-bit range are tried as well.
TEST_F(DatabaseTest, SixtyFourBitIntegersRoundTripExactly) {
    asOperator = true;
    const std::int64_t ticks = (1'700'000'000LL + 62'135'596'800LL) * 10'000'000LL + 1;  // > 2^53, odd
    const std::vector<std::int64_t> values = {ticks, std::numeric_limits<std::int64_t>::max(),
                                              std::numeric_limits<std::int64_t>::min(), -1, 0};
    UpdateMap update;
    for (size_t i = 0; i < values.size(); ++i)
        update.push_back({"Players/u1/T/" + std::to_string(i), values[i]});
    Write(update);
    // Read back through a fresh store, so the value really came from the file.
    db = Make();
    auto node = Read(Me().Child("T"));
    // The number is compared both as an integer and as text, since the two forms are read through
    // different calls.
    for (size_t i = 0; i < values.size(); ++i) {
        auto child = node.Child(std::to_string(i));
        EXPECT_EQ(child.Value().get<std::int64_t>(), values[i]);
        EXPECT_EQ(child.AsString(), std::to_string(values[i]));
    }
    EXPECT_NE(node.JsonText().find(std::to_string(ticks)), std::string::npos);
    // The keys under T are digits, so an e in this text could only come from a number printed with
    // an exponent.
    EXPECT_EQ(node.JsonText().find('e'), std::string::npos);
}

// Keys that look like array indexes must not turn the node into an array, and they sort by their
// number: 10 comes after 2, where plain text order would put it after 1. The key Team is not a
// number and follows them.
TEST_F(DatabaseTest, NumberedKeysStayKeyedObjectsInChildOrder) {
    asOperator = true;
    Write({{"Players/u1/V/10/VoiceIndex", 10},
           {"Players/u1/V/2/VoiceIndex", 2},
           {"Players/u1/V/0/VoiceIndex", 0},
           {"Players/u1/V/1/VoiceIndex", 1},
           {"Players/u1/V/Team/VoiceIndex", 7}});
    auto v = Read(Me().Child("V"));
    EXPECT_TRUE(v.Value().is_object());
    std::vector<std::string> keys;
    for (auto& c : v.Children()) keys.push_back(c.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2", "10", "Team"}));
    // The index 3 is a position among the sorted children, not a key: after 0, 1 and 2 the fourth
    // child is 10.
    EXPECT_EQ(v.Children()[3].Child("VoiceIndex").AsString(), "10");
}

// A node exists only while some value lies beneath it. Removing the last leaf therefore takes its
// parents along, and writing an empty object stores nothing.
TEST_F(DatabaseTest, EmptyNodesAreAbsent) {
    asOperator = true;
    Write({{"Players/u1/A/x", 1}, {"Players/u1/B/y/z", 2}, {"Players/u1/C", Json::object()}});
    EXPECT_FALSE(Read(Me().Child("C")).Exists());
    Run(Me().Child("A/x").Remove());
    // Writing null works as a removal. The only leaf of B lies two levels down, so both y and B go
    // with it.
    Write({{"Players/u1/B/y/z", nullptr}});
    auto me = Read(Me());
    EXPECT_FALSE(me.HasChild("A"));
    EXPECT_FALSE(me.HasChild("B"));
    EXPECT_FALSE(me.Exists());
    EXPECT_EQ(me.ChildrenCount(), 0u);
    // Neither the empty object nor the null counts as a value, so D has nothing to hold and the
    // whole player stays absent.
    Run(Me().Child("D").Set(Json::parse(R"({"e":{},"f":{"g":null}})")));
    EXPECT_FALSE(Read(Me()).Exists());
}

// The scores mix types on purpose, to fix the order between them: a missing score first, then the
// boolean, the numbers from low to high, and text last.
TEST_F(DatabaseTest, OrderedQueriesWithLimitAndStartAt) {
    auto entry = [](const char* uid, Json score) { return Json{{"AccountUid", uid}, {"Score", score}}; };
    Json ranking = {{"a", entry("a", 30)},    {"b", entry("b", 10)}, {"c", entry("c", 30)},
                    {"d", entry("d", "abc")}, {"e", entry("e", 20)}, {"f", Json{{"AccountUid", "f"}}},
                    {"g", entry("g", true)}};
    // The operator writes these, because the ranking rules refuse an account's entries with
    // missing values or a score that is text.
    ASSERT_TRUE(
        Run(db->UpdateAs(Identity::Operator(), QuerySpec{}, {{"Ranking/Monthly", ranking}})).IsCompleted());
    auto keys = [&](const Query& q) {
        std::vector<std::string> out;
        for (auto& c : Read(q).Children()) out.push_back(c.Key());
        return out;
    };
    auto monthly = db->Root().Child("Ranking/Monthly");
    using V = std::vector<std::string>;
    // Entry f has no score and g has true, so they lead. The numbers follow as b 10, e 20, then a
    // and c with 30 each, where the key settles the tie. The text score of d ends the list.
    EXPECT_EQ(keys(monthly.OrderByChild("Score")), (V{"f", "g", "b", "e", "a", "c", "d"}));
    EXPECT_EQ(keys(monthly.OrderByChild("Score").LimitToLast(3)), (V{"a", "c", "d"}));
    // Starting at 20 drops f, g and b. Entry d stays, because text sorts after every number.
    EXPECT_EQ(keys(monthly.OrderByChild("Score").StartAt(20)), (V{"e", "a", "c", "d"}));
    // The start cuts the list to e, a, c, d, and the limit then keeps the last two of those.
    EXPECT_EQ(keys(monthly.OrderByChild("Score").StartAt(20).LimitToLast(2)), (V{"c", "d"}));
    EXPECT_EQ(keys(monthly.OrderByChild("Score").LimitToLast(0)), V{});
    EXPECT_EQ(Read(monthly.OrderByChild("Score").LimitToLast(3)).ChildrenCount(), 3u);
    // Without an order by child the entries sort by key, so the last two are f and g whatever
    // their scores.
    EXPECT_EQ(keys(monthly.LimitToLast(2)), (V{"f", "g"}));
}

TEST_F(DatabaseTest, ChildAddedFiresOnceForEachExistingChildThenForNewOnes) {
    asOperator = true;  // the listeners' mechanics, with entries the ranking rules would refuse
    auto ranking = db->Root().Child("Ranking/Daily");
    uid = "a";
    Write({{"Ranking/Daily/a/Score", 5}});
    uid = "b";
    Write({{"Ranking/Daily/b/Score", 9}});
    std::vector<std::string> added, removed;
    // The query is a moving window over the two highest scores. Children that enter or leave it
    // are reported even when the write was to another child.
    auto query = ranking.OrderByChild("Score").LimitToLast(2);
    query.OnChildAdded([&](const DbEvent& e) {
        added.push_back(e.snapshot.Key() + "=" + e.snapshot.Child("Score").AsString());
    });
    query.OnChildRemoved([&](const DbEvent& e) { removed.push_back(e.snapshot.Key()); });
    EXPECT_TRUE(added.empty());  // never inside the call
    world.RunFrames(1);
    EXPECT_EQ(added, (std::vector<std::string>{"a=5", "b=9"}));
    // Frames without a write must not repeat the first reports.
    world.RunFrames(3);
    EXPECT_EQ(added.size(), 2u);

    uid = "c";
    Write({{"Ranking/Daily/c/Score", 7}});  // pushes a out of the top two
    world.RunFrames(1);
    // The scores are now a 5, c 7 and b 9, so the window holds c and b.
    EXPECT_EQ(added.back(), "c=7");
    EXPECT_EQ(removed, (std::vector<std::string>{"a"}));
    uid = "b";
    Write({{"Ranking/Daily/b/Score", 10}});  // a change inside the range adds nothing
    // With b gone only c 7 and a 5 are left. The window has room again, so one removal leads to
    // two reports: b removed and a added a second time.
    Run(ranking.Child("b").Remove());
    world.RunFrames(1);
    EXPECT_EQ(removed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(added, (std::vector<std::string>{"a=5", "b=9", "c=7", "a=5"}));  // a re-enters
}

// A value listener gets one report for the present state, even when nothing is stored, and then
// one for each change at or below its path. Detaching it ends the reports.
TEST_F(DatabaseTest, ValueListenersReportAtOnceThenOnChangeUntilDetached) {
    std::vector<Json> seen;
    auto handle = Me().Child("Violations").OnValue([&](const DbEvent& e) {
        ASSERT_FALSE(e.failed()) << e.error;
        seen.push_back(e.snapshot.Value());
    });
    EXPECT_TRUE(seen.empty());
    world.RunFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    // Nothing is stored at Violations yet, and the listener hears that as null instead of hearing
    // nothing.
    EXPECT_TRUE(seen[0].is_null());

    Write({{"Players/u1/User/Level", 3}});  // elsewhere: no report
    world.RunFrames(1);
    EXPECT_EQ(seen.size(), 1u);
    // Violations can be read by the account but not written by it, so the operator makes these
    // changes. Run's own frame delivers the report, which is why the count is checked without
    // another one.
    Run(db->UpdateAs(Identity::Operator(), QuerySpec{}, {{"Players/u1/Violations/v1/BanTime", 3600}}));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], Json::parse(R"({"v1":{"BanTime":3600}})"));
    // Removing the node is a change like the others and is reported as null.
    Run(db->UpdateAs(Identity::Operator(), QuerySpec{}, {{"Players/u1/Violations", nullptr}}));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[2].is_null());

    db->Off(handle);
    // The write itself still succeeds. Only the count staying at 3 shows that the listener is
    // gone.
    Run(db->UpdateAs(Identity::Operator(), QuerySpec{}, {{"Players/u1/Violations/v2/BanTime", 1}}));
    EXPECT_EQ(seen.size(), 3u);
}

// Attaching a listener returns no error of its own, so a refused or malformed query has to reach
// the callback as an event with its error text set.
TEST_F(DatabaseTest, ListenersWithoutReadAccessReportAnError) {
    std::vector<std::string> errors;
    db->Root().Child("Players/u2/Violations").OnValue([&](const DbEvent& e) { errors.push_back(e.error); });
    db->Root().Child("Players/u1/a//b").OnValue([&](const DbEvent& e) { errors.push_back(e.error); });
    world.RunFrames(1);
    // This one is an ASSERT because the lines below index into the vector.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], AccessRules::kDenied);
    EXPECT_NE(errors[1].find("invalid path"), std::string::npos);
}

// Five updates are issued before any frame runs. Their continuations must all wait for the frame,
// then run in the order of the calls and on the thread that runs the frame.
TEST_F(DatabaseTest, CompletionsRunOnTheMainThreadInIssueOrder) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 5; ++i) {
        // The counter is captured by value, since the continuation runs after the loop has ended.
        Me().Child("User").Update(UpdateMap{{"Level", i}}).ContinueWith([&, i](const Task<void>& t) {
            EXPECT_TRUE(t.IsCompleted());
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_TRUE(order.empty());
    world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto& t : threads) EXPECT_EQ(t, std::this_thread::get_id());
    // The updates were applied in the same order, so the last one decides the value.
    EXPECT_EQ(Read(Me().Child("User/Level")).AsString(), "4");
}

// The cases share one store and run in order. Those before the new entry must leave nothing
// behind, and those after it rely on u1 already holding 55555555.
TEST_F(DatabaseTest, PlayerNumberEntryIsCreatedOnceAndOnlyInShape) {
    struct Case {
        const char* name;
        UpdateMap update;
        bool ok;
    };
    // A claim is three paths in one update: the two leaves of the number's entry and the number in
    // the record of u1. The third argument is separate so that the record can name a different
    // number from the entry.
    auto claim = [](const char* number, const char* account, const char* named) {
        return UpdateMap{{std::string("PlayersID/") + number + "/NumberID", number},
                         {std::string("PlayersID/") + number + "/AccountUid", account},
                         {"Players/u1/User/NumberID", named}};
    };
    // Rewriting the whole user node is accepted only because the new node carries 55555555 again.
    // Removing the number, or the node around it, would part the record from its entry and is
    // refused.
    std::vector<Case> cases = {
        {"someone else's uid", claim("22222222", "u9", "22222222"), false},
        {"wrong number text",
         {{"PlayersID/33333333/NumberID", "1"},
          {"PlayersID/33333333/AccountUid", "u1"},
          {"Players/u1/User/NumberID", "33333333"}},
         false},
        {"extra leaf",
         {{"PlayersID/44444444/NumberID", "44444444"},
          {"PlayersID/44444444/AccountUid", "u1"},
          {"PlayersID/44444444/More", 1},
          {"Players/u1/User/NumberID", "44444444"}},
         false},
        {"not eight digits", claim("1234", "u1", "1234"), false},
        {"the record names no number",
         {{"PlayersID/66666666/NumberID", "66666666"}, {"PlayersID/66666666/AccountUid", "u1"}},
         false},
        {"the record names another number", claim("66666666", "u1", "77777777"), false},
        {"new entry", claim("55555555", "u1", "55555555"), true},
        {"again", claim("55555555", "u1", "55555555"), false},
        // One account holds one number: neither a second claim nor a changed record gets another.
        {"a second number", claim("88888888", "u1", "88888888"), false},
        {"a second number, the record kept",
         {{"PlayersID/88888888/NumberID", "88888888"}, {"PlayersID/88888888/AccountUid", "u1"}},
         false},
        {"the record's number removed", {{"Players/u1/User/NumberID", nullptr}}, false},
        {"the record's user node removed", {{"Players/u1/User", nullptr}}, false},
        {"the record rewritten with its number",
         {{"Players/u1/User", Json{{"NumberID", "55555555"}, {"Level", 2}}}},
         true},
        {"removal", {{"PlayersID/55555555", nullptr}}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(db->Root().Update(c.update)).IsCompleted(), c.ok);
    }
    EXPECT_EQ(Read(db->Root().Child("PlayersID/55555555")).Value(),
              Json::parse(R"({"AccountUid":"u1","NumberID":"55555555"})"));
    // Both attempts at a second number were refused as a whole, so no part of that entry was
    // stored.
    EXPECT_FALSE(Read(db->Root().Child("PlayersID/88888888")).Exists());
}

// Here u1 holds no number yet, so the refusal cannot come from the rule of one number for each
// account. It has to come from the entry that u2 already made.
TEST_F(DatabaseTest, ATakenNumberIsRefusedToAnAccountWithoutOne) {
    uid = "u2";
    Write({{"PlayersID/12345678/NumberID", "12345678"},
           {"PlayersID/12345678/AccountUid", "u2"},
           {"Players/u2/User/NumberID", "12345678"}});
    uid = "u1";
    EXPECT_TRUE(Run(db->Root().Update(UpdateMap{{"PlayersID/12345678/NumberID", "12345678"},
                                                {"PlayersID/12345678/AccountUid", "u1"},
                                                {"Players/u1/User/NumberID", "12345678"}}))
                    .IsFailed());
    // The record of u1 was a path of the refused update too, so it must not name the number
    // either.
    EXPECT_FALSE(Read(db->Root().Child("Players/u1/User/NumberID")).Exists());
}

TEST_F(DatabaseTest, ARankingEntryIsTheGamesSevenValuesUnderItsOwnAccount) {
    // The ranking reader files entries under their "AccountUid", so an entry claiming another
    // account would stand in for that player's row; any other content would be unbounded.
    auto entry = [](const char* account, Json score) {
        return Json{{"AccountUid", account}, {"FacebookID", ""}, {"AvatarID", 3}, {"Nickname", "Ana"},
                    {"NickColorID", 0},      {"Subscriber", 0},  {"Score", score}};
    };
    // Starts from an entry that is accepted as it stands and changes or adds a single key, so a
    // refusal can only be due to that key.
    auto with = [&](const char* key, Json value) {
        Json e = entry("u1", 10);
        e[key] = std::move(value);
        return e;
    };
    struct Case {
        const char* name;
        UpdateMap update;
        bool ok;
    };
    // The order counts here too. The lone score of 20 is accepted because the own entry before it
    // stored the other six values. The score past 64 bits is 18446744073709551615, which fits an
    // unsigned 64-bit integer but lies above the signed maximum of 9223372036854775807.
    std::vector<Case> cases = {
        {"another account", {{"Ranking/Monthly/u1", entry("u2", 900)}}, false},
        {"another account's key", {{"Ranking/Monthly/u2", entry("u2", 900)}}, false},
        {"a period the game has not", {{"Ranking/Weekly/u1", entry("u1", 900)}}, false},
        {"a value too few", {{"Ranking/Monthly/u1", Json{{"AccountUid", "u1"}, {"Score", 5}}}}, false},
        {"an extra value", {{"Ranking/Monthly/u1", with("Extra", 1)}}, false},
        {"a score that is text", {{"Ranking/Monthly/u1", with("Score", "900")}}, false},
        {"a score past 64 bits",
         {{"Ranking/Monthly/u1", with("Score", Json(18446744073709551615ull))}},
         false},
        {"a nickname too long", {{"Ranking/Monthly/u1", with("Nickname", std::string(200, 'a'))}}, false},
        {"a node inside", {{"Ranking/Monthly/u1/Score/x", 1}}, false},
        {"own entry", {{"Ranking/Monthly/u1", entry("u1", 10)}}, true},
        {"own score", {{"Ranking/Monthly/u1/Score", 20}}, true},
        {"renamed later", {{"Ranking/Monthly/u1/AccountUid", "u2"}}, false},
        {"a value removed", {{"Ranking/Monthly/u1/Nickname", nullptr}}, false},
        {"an extra value later", {{"Ranking/Monthly/u1/More", 1}}, false},
        {"every period",
         {{"Ranking/Daily/u1", entry("u1", 1)}, {"Ranking/ClubMonthly/u1", entry("u1", 2)}},
         true},
        {"removal", {{"Ranking/Daily/u1", nullptr}}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(db->Root().Update(c.update)).IsCompleted(), c.ok);
    }
    // The score is 20 from the accepted change. The nickname and the account are as first written,
    // so the refused cases after it left no trace.
    EXPECT_EQ(Read(db->Root().Child("Ranking/Monthly/u1")).Value(), entry("u1", 20));
}

// For each path the table says whether u1 may read it and whether u1 may write a plain 1 there.
// Access differs by depth: Players/u1 can be read but not replaced as a whole, while Level below
// it can be written.
TEST_F(DatabaseTest, AccessRulesDenyByDefault) {
    struct Case {
        std::string path;
        bool read;
        bool write;
    };
    std::vector<Case> cases = {
        {"Players/u1/User/Level", true, true},
        {"Players/u1/Violations/x", true, false},
        {"Players/u1/Violations", true, false},
        {"Players/u1", true, false},
        {"Players/u2/User", true, false},
        {"Players/u2/Currencies", false, false},
        {"Players", false, false},
        {"Ranking/Monthly/u1/Score", true, false},  // a lone value is no ranking entry
        {"Ranking/Monthly/u2/Score", true, false},
        {"Ranking/Monthly", true, false},
        {"PlayersID/12345678", true, false},
        {"Other/x", false, false},
        {"", false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto ref = db->Root().Child(c.path);
        // Reading a path with nothing stored still completes, so false in the read column means
        // refused and not absent.
        EXPECT_EQ(Run(ref.Get()).IsCompleted(), c.read);
        EXPECT_EQ(Run(ref.Set(1)).IsCompleted(), c.write);
    }
    // Being signed in matters even for reading: u1 could read the User node of u2 above, but an
    // empty uid is refused the same kind of node.
    uid.clear();  // nobody signed in
    EXPECT_TRUE(Run(db->Root().Child("Players/u1/User").Get()).IsFailed());
    EXPECT_TRUE(Run(db->Root().Child("Players/u1/User/Level").Set(1)).IsFailed());
}

// A file that is not a database must show up as failed tasks carrying a message, not as an
// exception from making the store, and the file must still be there afterwards.
TEST_F(DatabaseTest, AnUnreadableStoreFailsTasksWithoutLosingTheFile) {
    // The old store lets go of its file before the folder is deleted, so the next one finds only
    // the bytes written below.
    db.reset();
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
    {
        // The inner block closes the stream, so the text is on disk before the new store looks at
        // it.
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database file, and it is long enough to have a header........";
    }
    db = Make();
    auto read = Run(Me().Get());
    EXPECT_TRUE(read.IsFailed());
    EXPECT_FALSE(read.Failure().message.empty());
    EXPECT_TRUE(Run(Me().Child("User/Level").Set(1)).IsFailed());
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace platform::backend
