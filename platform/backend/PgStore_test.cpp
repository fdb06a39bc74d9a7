#include "platform/backend/PgStore.h"

#include <gtest/gtest.h>

#include "platform/backend/StoreFile.h"
#include "platform/backend/testing/PgServer.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

DbPath At(const std::string& text) {
    auto path = DbPath::Parse(text);
    EXPECT_TRUE(path) << text;
    return path ? *path : DbPath();
}

// Each case runs on both stores, which must agree: a SQLite file, and a database of a PostgreSQL
// server of the test program's own.
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            std::string url;
            TRUCO_PG_DATABASE(url);
            location_ = StoreLocation::Postgres(url);
        } else {
            dir_ = engine::testing::TestWorld::MakeTempDir();
            location_ = dir_ / "s.sqlite";
        }
        store_ = OpenJsonStore(location_, true);
    }
    void TearDown() override {
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    StoreLocation location_;
    std::unique_ptr<JsonStore> store_;
};

using StoreUpdateTest = StoreTest;

// The writes of one update, applied in order, whether alone or in a group: what is stored after,
// and the node as the update's check sees it after, are what applying them one by one gives.
TEST_P(StoreUpdateTest, TheWritesOfOneUpdateTakeEffectInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Json>> before, update;
        const char* node;
        Json expected;
    };
    const Json removed;
    const std::vector<Case> cases = {
        {"a leaf, then its parent removed", {}, {{"a/b", 1}, {"a", removed}}, "a", removed},
        {"a leaf turned into the object above a new leaf", {{"a", 5}}, {{"a/c", 2}}, "a", {{"c", 2}}},
        {"below, at, then below a node again", {}, {{"a/b", 1}, {"a", 5}, {"a/c", 2}}, "a", {{"c", 2}}},
        {"an object, then a leaf over it", {}, {{"a/b/c", 1}, {"a/b", 7}}, "a", {{"b", 7}}},
        {"a node removed, then a leaf written under it",
         {{"a", {{"x", 1}, {"y", 2}}}},
         {{"a", removed}, {"a/z", 3}},
         "a",
         {{"z", 3}}},
        {"one leaf written twice", {}, {{"a/x", 1}, {"a/x", 2}}, "a", {{"x", 2}}},
        {"a deep leaf's ancestor leaf cleared once for two leaves",
         {{"a", 1}},
         {{"a/b/c", 1}, {"a/b/d", 2}},
         "a",
         {{"b", {{"c", 1}, {"d", 2}}}}},
        {"a removal spares the siblings its path begins",
         {{"a", {{"b", 1}, {"b-x", 2}, {"b0", 3}}}},
         {{"a/b", removed}},
         "a",
         {{"b-x", 2}, {"b0", 3}}},
        {"keys and values with quotes, backslashes, braces and commas",
         {},
         {{"a/q\"\\{,}", "x\"y\\z{,}"}, {"a/r", "}"}},
         "a",
         {{"q\"\\{,}", "x\"y\\z{,}"}, {"r", "}"}}},
        {"the root replaced",
         {{"a", {{"x", 1}}}, {"b", 2}},
         {{"", {{"c", {{"d", 1}}}}}},
         "",
         {{"c", {{"d", 1}}}}},
        {"an object of no leaves writes nothing",
         {{"a", {{"x", 1}}}},
         {{"a/x", Json::object()}},
         "a",
         removed},
    };
    for (bool grouped : {false, true}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (grouped ? ", in a group" : ", alone"));
            ASSERT_FALSE(store_->Apply({{DbPath(), removed}}));
            std::vector<DbWrite> before, update;
            for (auto& [path, value] : c.before) before.push_back({At(path), value});
            for (auto& [path, value] : c.update) update.push_back({At(path), value});
            if (!before.empty()) {
                ASSERT_FALSE(store_->Apply(before));
            }
            Json seen = "unchecked";
            auto record = [&](const DbPath&, const Json&, const Json& after) -> std::optional<std::string> {
                seen = after;
                return std::nullopt;
            };
            if (grouped) store_->BeginGroup();
            EXPECT_EQ(store_->Apply(update, {At(c.node)}, record), std::nullopt);
            if (grouped) {
                EXPECT_EQ(store_->CommitGroup(), std::nullopt);
            }
            EXPECT_EQ(seen, c.expected);
            EXPECT_EQ(store_->Read(At(c.node)), c.expected);
        }
    }
}

// Inside a group, an update its check refuses leaves nothing, its audit rows included, while the
// updates around it are kept.
TEST_P(StoreUpdateTest, ARefusedUpdateOfAGroupLeavesNothingAndTheOthersAreKept) {
    store_->EnableAudit();
    auto coins = At("Players/u/Currencies/Coins");
    auto audited = [&](bool keep) {
        return [&, keep](const DbPath& node, const Json& before,
                         const Json& after) -> std::optional<std::string> {
            store_->AppendAudit("u", node, before, after, 7);
            if (keep) return std::nullopt;
            return std::string("refused");
        };
    };
    store_->BeginGroup();
    EXPECT_EQ(store_->Apply({{coins, 10}}, {coins}, audited(true)), std::nullopt);
    EXPECT_EQ(store_->Apply({{coins, 99}, {At("Players/u/Other"), 1}}, {coins}, audited(false)),
              WriteFailure::Refusal("refused"));
    EXPECT_EQ(store_->Apply({{coins, 20}}, {coins}, audited(true)), std::nullopt);
    EXPECT_EQ(store_->CommitGroup(), std::nullopt);
    EXPECT_EQ(store_->Read(At("Players/u")), Json({{"Currencies", {{"Coins", 20}}}}));
    if (GetParam() == "postgresql") {
        pqxx::connection c(location_.url);
        pqxx::nontransaction n(c);
        auto rows = n.exec("SELECT old, new FROM audit ORDER BY id");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][1].as<std::string>(), "10");
        EXPECT_EQ(rows[1][0].as<std::string>(), "10");
        EXPECT_EQ(rows[1][1].as<std::string>(), "20");
    }
}

// A write sent again after a lost acknowledgement is known as applied inside the group that holds
// the first, before it commits.
TEST_P(StoreUpdateTest, ASequenceMarkCountsInsideItsGroupBeforeTheCommit) {
    auto leaf = At("Players/u/x");
    JsonStore::SequenceMark five{"w", 5}, four{"w", 4};
    store_->BeginGroup();
    EXPECT_EQ(store_->AppliedSequence("w"), 0);
    EXPECT_EQ(store_->Apply({{leaf, 1}}, {}, {}, &five), std::nullopt);
    EXPECT_EQ(store_->AppliedSequence("w"), 5);
    EXPECT_EQ(store_->Apply({{leaf, 2}}, {}, {}, &four), std::nullopt);
    EXPECT_EQ(store_->AppliedSequence("w"), 5);
    EXPECT_EQ(store_->AppliedSequence("other"), 0);
    EXPECT_EQ(store_->CommitGroup(), std::nullopt);
    EXPECT_EQ(store_->AppliedSequence("w"), 5);
    EXPECT_EQ(store_->Read(leaf), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreUpdateTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

using StoreReadBoundTest = StoreTest;

// A node past the read bound costs the process no more than the rows up to the bound: it is
// refused before (PostgreSQL: the size is summed in the database) or while (SQLite) its rows come.
TEST_P(StoreReadBoundTest, ANodePastTheBoundIsRefusedBeforeItsRowsAreFetched) {
    constexpr int kLeaves = 400;
    std::vector<DbWrite> writes;
    for (int i = 0; i < kLeaves; ++i)
        writes.push_back({At("Players/big/L" + std::to_string(i)), "twenty bytes of text"});
    ASSERT_FALSE(store_->Apply(writes));
    for (const char* node : {"Players/big", ""}) {
        SCOPED_TRACE(node);
        std::uint64_t rows = store_->rowsRead();
        try {
            store_->Read(At(node), 300);
            ADD_FAILURE() << "read past its bound";
        } catch (const ReadTooLarge& e) {
            EXPECT_STREQ(e.what(), "node too large to read (at most 300 bytes)");
        }
        EXPECT_LE(store_->rowsRead() - rows, 20u);
    }
    std::uint64_t rows = store_->rowsRead();
    EXPECT_EQ(store_->Read(At("Players/big")).size(), static_cast<std::size_t>(kLeaves));
    EXPECT_EQ(store_->rowsRead() - rows, static_cast<std::uint64_t>(kLeaves));
}

// Both stores count a read's bytes alike: keys below the node (full paths at the root) and values
// as stored text; a leaf, its value only.
TEST_P(StoreReadBoundTest, BothStoresDrawTheBoundAtTheSameByte) {
    ASSERT_FALSE(store_->Apply({{At("Players/u/x"), 12}, {At("Players/u/yy"), "ab"}}));
    struct Case {
        const char* node;
        std::size_t bytes;  // "x" "12", "yy" "\"ab\""; at the root with "Players/u/"
    };
    for (auto& c : std::vector<Case>{{"Players/u", 9}, {"Players/u/x", 2}, {"Players/u/yy", 4}, {"", 29}}) {
        SCOPED_TRACE(c.node);
        EXPECT_NO_THROW(store_->Read(At(c.node), c.bytes));
        EXPECT_THROW(store_->Read(At(c.node), c.bytes - 1), ReadTooLarge);
    }
    // A node that is absent is no read past any bound.
    EXPECT_EQ(store_->Read(At("Players/none"), 1), Json());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreReadBoundTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace platform::backend
