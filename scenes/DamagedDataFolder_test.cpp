// Starts on a data folder that a phone could have damaged: every start still reaches the sign-in or
// the menu, and nothing stored is lost (a damaged file is set aside, never deleted or written over).
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "platform/backend/Backend.h"
#include "platform/notify/LocalNotifications.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
namespace fs = std::filesystem;
namespace T = BackendTexts;
using scenes::testing::AppTestWorld;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A start of the app on `dir`, headless and drawing seldom (no pixels are read).
std::unique_ptr<AppTestWorld> Start(const fs::path& dir) {
    platform::engine::testing::TestWorldSettings settings;
    settings.dataDir = dir;
    return std::make_unique<AppTestWorld>(
        settings, [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); });
}

// The start has ended on the sign-in or the menu, within the time a sound start takes.
bool ReachesLoginOrMenu(AppTestWorld& world) {
    return world.RunUntil(
        [&] {
            auto* flow = VNTools::Scene();
            auto shown = world.activeScene();
            return flow && !flow->Loading &&
                   (shown == static_cast<int>(TrucoScene::LOGIN) ||
                    shown == static_cast<int>(TrucoScene::MENU));
        },
        40);
}

bool MessageShows(const std::string& header, const std::string& text) {
    auto* messages = VNTools::Messages();
    auto* m = messages ? messages->panel.Get() : nullptr;
    return m && m->active && m->_HeaderText->text() == header && m->_DescText->text() == text;
}

// Every file under `dir`, by its path relative to it.
std::vector<fs::path> FilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir));
    std::sort(files.begin(), files.end());
    return files;
}

// What was at `file` before the start, found again: in its place or set aside next to it. With
// `bytes`, as it was (in its place it may have been written on after them: a log).
bool Kept(const fs::path& file, bool wasFolder, const std::string* bytes = nullptr) {
    std::vector<fs::path> candidates{file};
    for (auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
            candidates.push_back(entry.path());
    return std::any_of(candidates.begin(), candidates.end(), [&](const fs::path& c) {
        if (wasFolder) return fs::is_directory(c / "inside");
        if (!fs::is_regular_file(c)) return false;
        if (!bytes) return true;
        auto now = ReadBytes(c);
        return c == file ? now.starts_with(*bytes) : now == *bytes;
    });
}

// A data folder as a first start leaves it once a guest has signed in and reached the menu; made
// once for the whole suite and copied for each case.
class DamagedDataFolder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        templateDir_ = platform::engine::testing::TestWorld::MakeTempDir();
        auto world = Start(templateDir_);
        ASSERT_TRUE(ReachesLoginOrMenu(*world));
        soundStartSeconds_ = world->clock().time();
        world->FindAny("GuestButton")->GetComponent<platform::ui::Button>()->Press();
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU, 30));
        // A reminder kept for later, as the menu schedules them while push is on.
        world->Service<platform::notify::LocalNotifications>().Schedule("Truco", "Bora jogar?", 3600);
        world->RunFor(1);
    }
    static void TearDownTestSuite() { fs::remove_all(templateDir_); }
    void SetUp() override { ASSERT_FALSE(templateDir_.empty()); }

    fs::path CopyOfTemplate() {
        auto dir = platform::engine::testing::TestWorld::MakeTempDir();
        fs::copy(templateDir_, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        copies_.push_back(dir);
        return dir;
    }
    void TearDown() override {
        for (auto& dir : copies_) fs::remove_all(dir);
    }

    static fs::path templateDir_;
    static float soundStartSeconds_;  // game time from the splash to the sign-in on a sound folder
    std::vector<fs::path> copies_;
};
fs::path DamagedDataFolder::templateDir_;
float DamagedDataFolder::soundStartSeconds_ = 0;

TEST_F(DamagedDataFolder, AFirstStartLeavesTheFilesTheTableCovers) {
    const std::vector<fs::path> expected = {"analytics.log",           "backend/accounts.sqlite",
                                            "backend/database.sqlite", "backend/session.json",
                                            "notifications.json",      "prefs.json",
                                            "remote_config.json"};
    EXPECT_EQ(FilesUnder(templateDir_), expected);
}

TEST_F(DamagedDataFolder, EveryFileEmptyCutRandomOrAFolderStillStartsAndLosesNothing) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](const fs::path& f) { WriteBytes(f, ""); }},
        {"cut in half",
         [](const fs::path& f) {
             auto bytes = ReadBytes(f);
             WriteBytes(f, bytes.substr(0, bytes.size() / 2));
         }},
        {"random bytes",
         [](const fs::path& f) {
             std::mt19937 random(11);
             std::string bytes(std::max<std::uintmax_t>(fs::file_size(f), 64), '\0');
             for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
             WriteBytes(f, bytes);
         }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f / "inside");
         }},
    };
    for (const auto& file : FilesUnder(templateDir_)) {
        const bool store = file.extension() == ".sqlite";
        for (const auto& damage : damages) {
            SCOPED_TRACE(file.string() + ", " + damage.name);
            auto dir = CopyOfTemplate();
            damage.apply(dir / file);
            const bool wasFolder = fs::is_directory(dir / file);
            const auto bytes = wasFolder ? std::string() : ReadBytes(dir / file);
            const auto before = FilesUnder(dir);

            auto world = Start(dir);
            ASSERT_TRUE(ReachesLoginOrMenu(*world));
            world->RunFrames(2);
            EXPECT_FALSE(MessageShows(T::kAttention, T::kErrorToLoadBackend));
            // An empty store is a new one, not a damaged one: nothing was lost to tell of.
            const bool told = store && std::string(damage.name) != "empty";
            EXPECT_EQ(MessageShows(T::kAttention, T::kDamagedDataSetAside), told);

            EXPECT_TRUE(Kept(dir / file, wasFolder, &bytes)) << "the damaged file is kept";
            for (const auto& other : before) {
                if (other == file) continue;
                EXPECT_TRUE(Kept(dir / other, false)) << other << " is still there";
            }
            world.reset();
        }
    }
}

TEST_F(DamagedDataFolder, TheNoticeIsShownOnceAndTheNextStartIsQuiet) {
    auto dir = CopyOfTemplate();
    WriteBytes(dir / "backend" / "accounts.sqlite", "not a store at all, only some words in its place");
    {
        auto world = Start(dir);
        ASSERT_TRUE(world->ReachScene(TrucoScene::LOGIN)) << "a new account store has no session";
        world->RunFrames(2);
        ASSERT_TRUE(MessageShows(T::kAttention, T::kDamagedDataSetAside));
        VNTools::Messages()->panel.Get()->CloseMessage(false);
        VNTools::Scene()->ResetGame();
        ASSERT_TRUE(world->ReachScene(TrucoScene::LOGIN));
        world->RunFrames(2);
        EXPECT_FALSE(MessageShows(T::kAttention, T::kDamagedDataSetAside)) << "not again after a reload";
    }
    auto world = Start(dir);
    ASSERT_TRUE(world->ReachScene(TrucoScene::LOGIN));
    world->RunFrames(2);
    EXPECT_FALSE(MessageShows(T::kAttention, T::kDamagedDataSetAside)) << "nor at the next start";
}

TEST_F(DamagedDataFolder, AStoreHeldForAMomentIsWaitedForAndKept) {
    struct Case {
        const char* store;
        bool untilTheError;  // held until the start gives up, then "Recarregar"
    };
    for (const auto& c : {Case{"accounts.sqlite", false}, Case{"database.sqlite", false},
                          Case{"accounts.sqlite", true}}) {
        SCOPED_TRACE(std::string(c.store) + (c.untilTheError ? ", until the error" : ""));
        auto dir = CopyOfTemplate();
        const auto file = dir / "backend" / c.store;
        auto holder = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
        holder->exec("BEGIN IMMEDIATE");
        auto world = Start(dir);
        // A sound start would be over by now; the store is still tried again.
        world->RunFor(soundStartSeconds_ + 2);
        EXPECT_EQ(world->activeScene(), static_cast<int>(TrucoScene::SPLASH));
        ASSERT_FALSE(MessageShows(T::kAttention, T::kErrorToLoadBackend)) << "still waiting, not given up";
        if (c.untilTheError) {
            ASSERT_TRUE(world->RunUntil([] { return MessageShows(T::kAttention, T::kErrorToLoadBackend); }, 20));
            holder->exec("ROLLBACK");
            holder.reset();
            VNTools::Messages()->panel.Get()->CloseMessage(false);
            VNTools::Scene()->ResetGame();
        } else {
            holder->exec("ROLLBACK");
            holder.reset();
        }
        ASSERT_TRUE(world->ReachScene(TrucoScene::MENU)) << "the saved session and records are back";
        world->RunFrames(2);
        EXPECT_FALSE(MessageShows(T::kAttention, T::kDamagedDataSetAside));
        for (auto& entry : fs::directory_iterator(dir / "backend"))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

}  // namespace
