/*
 * Runs backends on real files in temporary folders and checks what a caller sees: the start-up
 * status, the one-time damage notice, sign-in, reads and writes. The store tests let a first,
 * short-lived backend save an account and a level, then damage or lock one of its two SQLite files
 * and open a second backend on the same folder. Results are read after the test world has run
 * frames, since a task is not done when the call returns. The last test covers how the server
 * address is chosen.
 */
#include "platform/backend/Backend.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <fstream>
#include <functional>
#include <random>

#include "platform/backend/SqliteStore.h"

#include "platform/backend/testing/BackendTesting.h"

namespace platform::backend {
namespace {
using testing::BackendFixture;

TEST(BackendTest, DependencyCheckAnswersOnTheNextFrame) {
    BackendFixture f;
    EXPECT_EQ(Backend::kInitialDependencyStatus, DependencyStatus::UnavailableOther);
    auto check = f.backend->CheckAndFixDependencies();
    // Even with nothing wrong the answer does not come inside the call, so a caller has to be
    // ready to wait for a frame.
    EXPECT_FALSE(check.IsDone());
    f.world.RunFrames(1);
    EXPECT_EQ(check.Result(), DependencyStatus::Available);
}

TEST(BackendTest, AnUnusableDataFolderIsReportedNotCrashed) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    // The folder the stores need is a plain file.
    std::ofstream(dir / "backend") << "x";
    {
        // The inner scope ends the backend before the folder is removed below.
        BackendFixture f(dir);
        auto check = f.backend->CheckAndFixDependencies();
        // The limit of 30 has to leave room for the retries, because the answer may not come
        // before 7.4 on the world's clock.
        ASSERT_TRUE(f.world.RunUntil([&] { return check.IsDone(); }, 30));
        EXPECT_EQ(check.Result(), DependencyStatus::UnavailableOther);
        EXPECT_GE(f.world.clock().time(), 7.4f) << "tried again before giving up";
        std::ifstream kept(dir / "backend");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "x") << "nothing is replaced";
        EXPECT_FALSE(f.backend->TakeDamageNotice());
        auto signIn = f.backend->auth().SignInAnonymously();
        // After a failed check, calls still hand back tasks, and these fail within one frame
        // instead of throwing or staying pending.
        auto read = f.backend->database().Child("Players/x").Get();
        f.world.RunFrames(1);
        EXPECT_TRUE(signIn.IsFailed());
        EXPECT_TRUE(read.IsFailed());
    }
    std::filesystem::remove_all(dir);
}

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data folder after a guest has signed in and written his node; the check of a backend on it.
struct StoredFolder {
    fs::path dir = engine::testing::TestWorld::MakeTempDir();
    std::string uid;
    // The fixture is local, so its backend is gone when the constructor returns and the files are
    // free to be damaged or locked. The checks are EXPECT because the ASSERT macros return from
    // the function, which a constructor does not allow.
    StoredFolder() {
        BackendFixture f(dir);
        auto signIn = f.backend->auth().SignInAnonymously();
        EXPECT_TRUE(f.Await(signIn));
        uid = signIn.Result()->Uid();
        auto write = f.backend->database().Root().Update(UpdateMap{{"Players/" + uid + "/User/Level", 3}});
        EXPECT_TRUE(f.Await(write) && write.IsCompleted());
    }
    // Tests declare this object before their own fixture; reverse destruction then ends the
    // backend before its folder is deleted.
    ~StoredFolder() { fs::remove_all(dir); }
    fs::path accounts() const { return dir / "backend" / "accounts.sqlite"; }
    fs::path database() const { return dir / "backend" / "database.sqlite"; }
    // Every name in backend/ that a damaged `file` was set aside as.
    std::vector<fs::path> SetAside(const fs::path& file) const {
        std::vector<fs::path> found;
        // For accounts.sqlite the prefix is "accounts.sqlite.corrupt-". Whatever follows it is
        // accepted, so a second set-aside of the same file would be counted too.
        for (auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
                found.push_back(entry.path());
        return found;
    }
};

TEST(BackendTest, ADamagedStoreIsSetAsideAndANewOneBegunOnce) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"cut in half",
         [](const fs::path& f) {
             auto bytes = ReadBytes(f);
             // The temporary stream is closed at the end of this statement, so the shortened file
             // is complete before a backend opens it.
             std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
         }},
        {"random bytes",
         [](const fs::path& f) {
             // The fixed seed gives the same bytes on each run, and the file keeps its old size,
             // so only the content is wrong.
             std::mt19937 random(3);
             std::string bytes(fs::file_size(f), '\0');
             for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
             std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             // The inner folder makes the directory non-empty and later shows that it was moved
             // together with its contents.
             fs::create_directories(f / "inside");
         }},
    };
    for (const auto& damage : damages) {
        // Three kinds of damage on two stores give six runs, each on a fresh folder.
        for (bool accountsDamaged : {true, false}) {
            SCOPED_TRACE(std::string(damage.name) + (accountsDamaged ? " accounts" : " database"));
            StoredFolder folder;
            const auto file = accountsDamaged ? folder.accounts() : folder.database();
            damage.apply(file);
            // The kind and bytes of the damaged file are noted before the backend starts, because
            // afterwards this path holds the new store.
            const bool isFolder = fs::is_directory(file);
            const auto damaged = isFolder ? std::string() : ReadBytes(file);

            BackendFixture f(folder.dir);
            auto check = f.backend->CheckAndFixDependencies();
            ASSERT_TRUE(f.Await(check));
            EXPECT_EQ(check.Result(), DependencyStatus::Available);
            auto aside = folder.SetAside(file);
            ASSERT_EQ(aside.size(), 1u) << "set aside, not deleted";
            if (isFolder)
                EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
            else
                EXPECT_EQ(ReadBytes(aside[0]), damaged) << "kept as it was";
            // Taking the notice also clears it, so the second call must return false.
            EXPECT_TRUE(f.backend->TakeDamageNotice());
            EXPECT_FALSE(f.backend->TakeDamageNotice()) << "told once";

            // Only the damaged store begins anew.
            const auto other = accountsDamaged ? folder.database() : folder.accounts();
            EXPECT_TRUE(folder.SetAside(other).empty());
            auto user = f.backend->auth().CurrentUser();
            if (accountsDamaged) {
                EXPECT_EQ(user, nullptr) << "a new account store has no session";
                // The read further down needs a signed-in user, so this case ends here; that the
                // database survived is shown by it not having been set aside.
                continue;
            }
            ASSERT_NE(user, nullptr) << "the accounts and the session were kept";
            EXPECT_EQ(user->Uid(), folder.uid);
            auto level = f.backend->database().Child("Players/" + folder.uid + "/User/Level").Get();
            ASSERT_TRUE(f.Await(level));
            // A record that is missing still makes a completed read, with a snapshot that does not
            // exist; failure is a different outcome.
            EXPECT_TRUE(level.IsCompleted()) << level.Failure().message;
            EXPECT_FALSE(level.Result().Exists()) << "the new database starts empty";
        }
    }
}

TEST(BackendTest, AStoreHeldByAnotherConnectionIsTriedAgainNotReplaced) {
    struct Case {
        const char* name;
        bool accounts;
        float releaseAfter;  // game seconds; < 0: never
        DependencyStatus status;
    };
    const Case cases[] = {
        {"accounts let go after 1 s", true, 1, DependencyStatus::Available},
        {"database let go after 3 s", false, 3, DependencyStatus::Available},
        {"accounts never let go", true, -1, DependencyStatus::UnavailableOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredFolder folder;
        const auto file = c.accounts ? folder.accounts() : folder.database();
        const auto before = ReadBytes(file);
        auto holder = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for
        // the first statement. Nothing is written, so the file's content stays the same.
        holder->exec("BEGIN IMMEDIATE");

        BackendFixture f(folder.dir);
        auto check = f.backend->CheckAndFixDependencies();
        const bool answered = f.world.RunUntil(
            [&] {
                // The wait condition also plays the other process. With releaseAfter 3 the lock is
                // dropped at the first poll where the clock reads 3 or more, and the reset keeps
                // that from happening twice. With -1 the lock stays for the whole wait.
                if (holder && c.releaseAfter >= 0 && f.world.clock().time() >= c.releaseAfter) {
                    holder->exec("ROLLBACK");
                    holder.reset();
                }
                return check.IsDone();
            },
            30);
        ASSERT_TRUE(answered);
        EXPECT_EQ(check.Result(), c.status);
        if (c.releaseAfter >= 0) {
            EXPECT_GE(f.world.clock().time(), c.releaseAfter) << "waited for the holder";
        }
        EXPECT_TRUE(folder.SetAside(file).empty()) << "never set aside";
        EXPECT_FALSE(f.backend->TakeDamageNotice());
        // In the case that is never let go the lock is still held here; closing the connection
        // rolls its transaction back before the bytes are compared.
        holder.reset();
        if (c.status != DependencyStatus::Available) {
            EXPECT_EQ(ReadBytes(file), before) << "left as it was";
            continue;
        }
        auto user = f.backend->auth().CurrentUser();
        ASSERT_NE(user, nullptr) << "the saved session is back once the store opens";
        EXPECT_EQ(user->Uid(), folder.uid);
        auto level = f.backend->database().Child("Players/" + folder.uid + "/User/Level").Get();
        ASSERT_TRUE(f.Await(level));
        // The 3 is the level StoredFolder wrote through the first backend.
        EXPECT_EQ(level.Result().Value(), 3) << "the records were kept";
    }
}

TEST(BackendTest, ThePlayerWritesAndReadsHisOwnNodeAndKeepsItAfterDeletingTheAccount) {
    BackendFixture f;
    auto& db = f.backend->database();
    auto signIn = f.backend->auth().SignInAnonymously();
    ASSERT_TRUE(f.Await(signIn));
    std::string uid = signIn.Result()->Uid();
    auto write = db.Root().Update(
        UpdateMap{{"Players/" + uid + "/User/Level", 1}, {"Players/" + uid + "/User/AccountUid", uid}});
    // Same kind of write, but under a node that is not the signed-in user's, so it has to be
    // refused.
    auto denied = db.Root().Update(UpdateMap{{"Players/someoneelse/User/Level", 1}});
    // Await only tells that a task ended, so it is true for the refused write as well; the outcome
    // is checked separately.
    ASSERT_TRUE(f.Await(write) && f.Await(denied));
    EXPECT_TRUE(write.IsCompleted()) << write.Failure().message;
    EXPECT_TRUE(denied.IsFailed());

    auto del = signIn.Result()->Delete();
    ASSERT_TRUE(f.Await(del));
    EXPECT_TRUE(del.IsCompleted());
    EXPECT_EQ(f.backend->auth().CurrentUser(), nullptr);
    // The same node the user could write a moment ago cannot be read once nobody is signed in.
    auto asNobody = db.Child("Players/" + uid).Get();
    ASSERT_TRUE(f.Await(asNobody));
    EXPECT_TRUE(asNobody.IsFailed());
    // The records stay.
    SqliteStore store(f.world.persistentDataPath() / "backend" / "database.sqlite");
    // Reading the store directly goes past the access check that has just refused the read, so it
    // shows what is really on disk.
    EXPECT_EQ(store.Read(*DbPath::Parse("Players/" + uid + "/User/Level")), 1);
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

TEST(BackendTest, TheServerComesFromTheCommandLineThenTheEnvironmentElseStaysOnTheDevice) {
    struct Case {
        const char* commandLine;
        const char* environment;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"", nullptr, ""},
        {"", "127.0.0.1:5056", "127.0.0.1:5056"},
        {"localhost:7000", "127.0.0.1:5056", "localhost:7000"},
        {"localhost:7000", nullptr, "localhost:7000"},
    };
    const char* saved = std::getenv(BackendOptions::kServerEnv);
    // The value is copied because the pointer from getenv may no longer be valid after setenv or
    // unsetenv.
    std::string savedValue = saved ? saved : "";
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " / " + (c.environment ? c.environment : "(unset)"));
        if (c.environment)
            ::setenv(BackendOptions::kServerEnv, c.environment, 1);
        else
            ::unsetenv(BackendOptions::kServerEnv);
        EXPECT_EQ(BackendOptions::ServerFrom(c.commandLine), c.expected);
    }
    // The environment belongs to the whole process, so later tests would see a leftover value.
    // Unset and empty are restored as different states.
    if (saved)
        ::setenv(BackendOptions::kServerEnv, savedValue.c_str(), 1);
    else
        ::unsetenv(BackendOptions::kServerEnv);

    // Without a server the world's backend is the on-device one, whatever the environment says:
    // only the app reads it.
    engine::testing::TestWorld world;
    auto& backend = Backend::Of(world);
    EXPECT_TRUE(backend.onDevice());
    EXPECT_NO_THROW(backend.localDatabase());
    EXPECT_THROW(backend.remoteAuth(), std::logic_error);
}

}  // namespace
}  // namespace platform::backend
