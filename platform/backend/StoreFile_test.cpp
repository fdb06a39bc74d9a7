/*
 * Builds an account store and a database store as real SQLite files in a temporary folder, then
 * spoils, locks or moves them to check how a bad store is reported and set aside. The fixture
 * writes something to each file and closes it before a test starts. The first two tests reopen the
 * files through the store classes, while the third only moves one aside and compares bytes.
 */
#include "platform/backend/StoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/backend/AccountStore.h"
#include "platform/backend/SqliteStore.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
std::string RandomBytes(std::size_t n) {
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// What the two kinds of store throw on open, or None.
StoreFault FaultOpening(const std::function<void()>& open) {
    // Only StoreOpenError becomes a fault; another exception escapes and fails the test instead of
    // passing for damage.
    try {
        open();
        return StoreFault::None;
    } catch (const StoreOpenError& e) {
        return e.fault();
    }
}

struct StoreFileTest : ::testing::Test {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in declaration order.
    fs::path dir = engine::testing::TestWorld::MakeTempDir();
    fs::path accounts = dir / "accounts.sqlite";
    fs::path database = dir / "database.sqlite";
    void SetUp() override {
        SqliteAccountStore store(accounts);
        AccountRecord record;
        record.uid = "someone";
        ASSERT_TRUE(store.Insert(record));
        SqliteStore tree(database);
        ASSERT_FALSE(tree.Apply({{*DbPath::Parse("Players/someone/Level"), 3}}));
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFileTest, ADamagedFileIsToldFromOneThatIsOnlyUnavailable) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        StoreFault fault;
    };
    const Case cases[] = {
        {"sound", [](const fs::path&) {}, StoreFault::None},
        {"empty (a new store)", [](const fs::path& f) { Write(f, ""); }, StoreFault::None},
        {"cut in half", [](const fs::path& f) { Write(f, Read(f).substr(0, fs::file_size(f) / 2)); },
         StoreFault::Damaged},
        {"random bytes", [](const fs::path& f) { Write(f, RandomBytes(fs::file_size(f))); },
         StoreFault::Damaged},
        {"a folder in its place",
         [](const fs::path& f) {
             // create_directories cannot put a folder where a regular file stands, so the file
             // goes first.
             fs::remove(f);
             fs::create_directories(f / "inside");
         },
         StoreFault::Damaged},
    };
    for (const auto& c : cases) {
        for (const auto& file : {accounts, database}) {
            SCOPED_TRACE(std::string(c.name) + " " + file.filename().string());
            auto saved = dir / "saved";
            fs::remove_all(saved);
            fs::create_directories(saved);
            fs::copy_file(file, saved / file.filename());
            c.damage(file);
            // The store is a local of the lambda, so its connection is closed again before the
            // file is replaced below.
            EXPECT_EQ(FaultOpening([&] {
                          if (file == accounts)
                              SqliteAccountStore store(file);
                          else
                              SqliteStore store(file);
                      }),
                      c.fault);
            // remove_all, because the last case leaves a folder with something in it, which remove
            // would refuse; and copy_file without options fails when its target exists.
            fs::remove_all(file);
            fs::copy_file(saved / file.filename(), file);
        }
    }
}

TEST_F(StoreFileTest, AStoreHeldByAnotherConnectionIsUnavailableUntilLetGo) {
    for (const auto& file : {accounts, database}) {
        SCOPED_TRACE(file.filename().string());
        SQLite::Database other(file.string(), SQLite::OPEN_READWRITE);
        // Takes the write lock without writing. OpenStoreFile asks for the same lock with a busy
        // timeout of 0, so it gets SQLITE_BUSY at once, which StoreFaultOf maps to Unavailable.
        other.exec("BEGIN IMMEDIATE");
        auto open = [&] {
            if (file == accounts)
                SqliteAccountStore store(file);
            else
                SqliteStore store(file);
        };
        EXPECT_EQ(FaultOpening(open), StoreFault::Unavailable);
        other.exec("ROLLBACK");
        EXPECT_EQ(FaultOpening(open), StoreFault::None);
    }
}

TEST_F(StoreFileTest, ASetAsideStoreTakesItsJournalsAlong) {
    // The temporary copy keeps database itself unchanged, and += appends without a separator,
    // unlike /, giving database.sqlite-wal.
    Write(fs::path(database) += "-wal", "journal");
    Write(fs::path(database) += "-shm", "index");
    const auto before = Read(database);
    auto aside = MoveStoreAside(database);
    ASSERT_TRUE(aside);
    EXPECT_EQ(Read(*aside), before);
    EXPECT_EQ(Read(fs::path(*aside) += "-wal"), "journal");
    EXPECT_EQ(Read(fs::path(*aside) += "-shm"), "index");
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(fs::path(database) += suffix)) << suffix;
}

}  // namespace
}  // namespace platform::backend
