#include "platform/backend/Backend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/JsonStore.h"

#include "platform/backend/testing/BackendTesting.h"

namespace platform::backend {
namespace {
using testing::BackendFixture;

TEST(BackendTest, DependencyCheckAnswersOnTheNextFrame) {
    BackendFixture f;
    EXPECT_EQ(Backend::kInitialDependencyStatus, DependencyStatus::UnavailableOther);
    auto check = f.backend->CheckAndFixDependencies();
    EXPECT_FALSE(check.IsDone());
    f.world.RunFrames(1);
    EXPECT_EQ(check.Result(), DependencyStatus::Available);
}

TEST(BackendTest, AnUnusableDataFolderIsReportedNotCrashed) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    // The folder the stores need is a plain file.
    std::ofstream(dir / "backend") << "x";
    {
        BackendFixture f(dir);
        auto check = f.backend->CheckAndFixDependencies();
        f.world.RunFrames(1);
        EXPECT_EQ(check.Result(), DependencyStatus::UnavailableOther);
        auto signIn = f.backend->auth().SignInAnonymously();
        auto read = f.backend->database().Child("Players/x").Get();
        f.world.RunFrames(1);
        EXPECT_TRUE(signIn.IsFailed());
        EXPECT_TRUE(read.IsFailed());
    }
    std::filesystem::remove_all(dir);
}

TEST(BackendTest, ThePlayerWritesAndReadsHisOwnNodeAndKeepsItAfterDeletingTheAccount) {
    BackendFixture f;
    auto& db = f.backend->database();
    auto signIn = f.backend->auth().SignInAnonymously();
    ASSERT_TRUE(f.Await(signIn));
    std::string uid = signIn.Result()->Uid();
    auto write = db.Root().Update(
        UpdateMap{{"Players/" + uid + "/User/Level", 1}, {"Players/" + uid + "/User/AccountUid", uid}});
    auto denied = db.Root().Update(UpdateMap{{"Players/someoneelse/User/Level", 1}});
    ASSERT_TRUE(f.Await(write) && f.Await(denied));
    EXPECT_TRUE(write.IsCompleted()) << write.Failure().message;
    EXPECT_TRUE(denied.IsFailed());

    auto del = signIn.Result()->Delete();
    ASSERT_TRUE(f.Await(del));
    EXPECT_TRUE(del.IsCompleted());
    EXPECT_EQ(f.backend->auth().CurrentUser(), nullptr);
    auto asNobody = db.Child("Players/" + uid).Get();
    ASSERT_TRUE(f.Await(asNobody));
    EXPECT_TRUE(asNobody.IsFailed());
    // The records stay.
    JsonStore store(f.world.persistentDataPath() / "backend" / "database.sqlite");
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
    std::string savedValue = saved ? saved : "";
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " / " + (c.environment ? c.environment : "(unset)"));
        if (c.environment)
            ::setenv(BackendOptions::kServerEnv, c.environment, 1);
        else
            ::unsetenv(BackendOptions::kServerEnv);
        EXPECT_EQ(BackendOptions::ServerFrom(c.commandLine), c.expected);
    }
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
