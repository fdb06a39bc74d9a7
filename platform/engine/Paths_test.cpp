#include "platform/engine/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;

namespace {
// Sets an environment variable for one test and puts the old value back.
struct EnvVar {
    std::string name;
    std::optional<std::string> old;
    EnvVar(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = ::getenv(name.c_str())) old = v;
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    ~EnvVar() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};
}  // namespace

TEST(Paths, CommandLineBeatsEnvironmentBeatsUserDataFolder) {
    EnvVar home("HOME", "/home/ana");
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    {
        EnvVar env(Paths::kDataDirEnv, "/from/env");
        EXPECT_EQ(Paths::ResolveDataDir(std::filesystem::path("/from/cli")), "/from/cli");
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/from/env");
    }
    EnvVar env(Paths::kDataDirEnv, nullptr);
    EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/home/ana/.local/share/truco");
    EnvVar xdgSet("XDG_DATA_HOME", "/data");
    EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/data/truco");
}

TEST(Paths, EnsureDirectoryMakesAPrivateFolder) {
    auto base = platform::engine::testing::TestWorld::MakeTempDir();
    auto dir = base / "a" / "b";
    Paths::EnsureDirectory(dir);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700);
    std::filesystem::remove_all(base);
}
