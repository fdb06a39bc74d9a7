/*
 * Checks the notification service through whole TestWorlds, with a fixed wall clock and simulated
 * running time in place of real waiting. Tests schedule entries, run the world and compare the
 * titles a Toasts listener collected, or look at Pending() and the file on disk. The fixture's
 * folder is the state that outlives a world, so building a second world on the same settings plays
 * the part of an app restart. SetClockOrigin comes before Schedule wherever exact due times
 * matter.
 */
#include "platform/notify/LocalNotifications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::notify;
using namespace std::chrono;
using platform::engine::testing::TestWorld;
using platform::engine::testing::TestWorldSettings;

namespace {

const LocalNotifications::TimePoint kStart = sys_days(year(2024) / 5 / 8) + hours(10);

// Collects raised titles in order. The handler holds this pointer and is not removed, so an
// instance has to stay where it was built, and the world must not run after it is gone.
// Subscribing also releases waiting entries, so where it stands in a test matters.
struct Toasts {
    explicit Toasts(LocalNotifications& n) {
        n.OnDue.Add([this](const Notification& e) { titles.push_back(e.title); });
    }
    std::vector<std::string> titles;
};

class NotifyTest : public ::testing::Test {
  protected:
    NotifyTest() { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    // A test's worlds are locals of its body and are gone before this runs, so nothing still uses
    // the folder when it is removed.
    ~NotifyTest() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir = TestWorld::MakeTempDir();
    TestWorldSettings Settings() const {
        TestWorldSettings s;
        s.dataDir = dir;
        return s;
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a world is built to read it.
    void WriteFile(const std::string& text) const {
        std::ofstream(dir / LocalNotifications::kFileName) << text;
    }
};

TEST_F(NotifyTest, ADueEntryIsRaisedOnceAtItsTime) {
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    notes.SetClockOrigin(kStart);
    Toasts toasts(notes);
    auto id = notes.Schedule("Bom dia", "Venha jogar", 10, "dailyMorningPush");
    EXPECT_GT(id, 0);
    ASSERT_EQ(notes.Pending().size(), 1u);
    EXPECT_EQ(notes.Pending()[0].fireTime, kStart + seconds(10));
    // 9.9 and then 0.2 seconds bracket the due time of 10: nothing may show at 9.9, and the entry
    // must have shown by 10.1.
    world.RunFor(9.9f);
    EXPECT_TRUE(toasts.titles.empty());
    world.RunFor(0.2f);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"Bom dia"});
    EXPECT_TRUE(notes.Pending().empty());
    world.RunFor(20);
    EXPECT_EQ(toasts.titles.size(), 1u);
}

TEST_F(NotifyTest, EntriesComeDueInTimeOrder) {
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    notes.SetClockOrigin(kStart);
    Toasts toasts(notes);
    notes.Schedule("c", "", 30);
    notes.Schedule("a", "", 5);
    // fireTime holds whole seconds, so 5.5 cannot be kept exactly. Rounded down it ties with "a"
    // at 5, rounded up it is 6; "b" has to follow "a" either way.
    notes.Schedule("b", "", 5.5);
    // Scheduled last but already overdue, so a single frame must raise it ahead of the others.
    notes.Schedule("now", "", -3);
    world.RunFrames(1);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"now"});
    world.RunFor(10);
    EXPECT_EQ(toasts.titles, (std::vector<std::string>{"now", "a", "b"}));
    world.RunFor(30);
    EXPECT_EQ(toasts.titles.back(), "c");
}

TEST_F(NotifyTest, CancelledEntriesNeverShow) {
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    notes.SetClockOrigin(kStart);
    Toasts toasts(notes);
    auto a = notes.Schedule("a", "", 5);
    notes.Schedule("b", "", 6);
    notes.Schedule("c", "", 7);
    EXPECT_TRUE(notes.Cancel(a));
    EXPECT_FALSE(notes.Cancel(a));
    EXPECT_FALSE(notes.Cancel(999));
    // 6.5 lies between "b" at 6 and "c" at 7, which leaves exactly "c" for CancelAll to remove.
    world.RunFor(6.5f);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"b"});
    notes.CancelAll();
    world.RunFor(5);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"b"});
}

TEST_F(NotifyTest, EntriesWaitForSomeoneToShowThem) {
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    notes.SetClockOrigin(kStart);
    notes.Schedule("a", "", 1);
    // Four seconds past the due time with no listener: the entry must still be pending, neither
    // raised nor dropped.
    world.RunFor(5);
    EXPECT_EQ(notes.Pending().size(), 1u);
    Toasts toasts(notes);
    world.RunFrames(1);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"a"});
}

TEST_F(NotifyTest, EntriesSurviveARestartAndThoseMissedShowAtStart) {
    std::int64_t lastId = 0;
    {
        TestWorld world(Settings());
        auto& notes = world.Service<LocalNotifications>();
        notes.SetClockOrigin(kStart);
        notes.Schedule("Almoço", "Hora do truco", 3600, "dailyPushLunch");
        lastId = notes.Schedule("Semana", "Volte", 7 * 86400.0, "weekendJerk");
    }
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    // Two hours on, the entry due after 3600 seconds is one hour overdue while the one due in
    // seven days still waits. Pending() is read before a listener exists, so both must be there.
    notes.SetClockOrigin(kStart + hours(2));
    auto pending = notes.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "Almoço");
    EXPECT_EQ(pending[0].text, "Hora do truco");
    EXPECT_EQ(pending[0].group, "dailyPushLunch");
    EXPECT_EQ(pending[0].fireTime, kStart + hours(1));
    EXPECT_EQ(pending[1].id, lastId);
    EXPECT_GT(notes.Schedule("new", "", 1), lastId) << "ids are never reused";
    Toasts toasts(notes);
    // One frame is far shorter than the second "new" has to wait, so only the missed entry may
    // show.
    world.RunFrames(1);
    EXPECT_EQ(toasts.titles, std::vector<std::string>{"Almoço"});
}

// A menu start replaces a week of reminders: inside a batch the file is written once, as the
// outermost batch ends, and a restart then finds exactly the new entries.
TEST_F(NotifyTest, ABatchOfChangesIsWrittenOnceWhenItEnds) {
    // Reads the file itself rather than asking the service, to tell what was written from what is
    // only in memory. Parsing without exceptions turns unreadable content into an empty list.
    auto stored = [&] {
        std::vector<std::string> titles;
        std::ifstream in(dir / LocalNotifications::kFileName);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_object() && doc["entries"].is_array())
            for (auto& e : doc["entries"]) titles.push_back(e.value("title", ""));
        return titles;
    };
    {
        TestWorld world(Settings());
        auto& notes = world.Service<LocalNotifications>();
        notes.SetClockOrigin(kStart);
        auto old = notes.Schedule("antigo", "", 60);
        {
            LocalNotifications::Batch batch(notes);
            EXPECT_TRUE(notes.Cancel(old));
            {
                LocalNotifications::Batch inner(notes);
                notes.Schedule("segunda", "", 120);
            }
            // The inner batch has ended but the outer one is still open, so the file must still
            // hold only "antigo".
            notes.Schedule("terça", "", 180);
            EXPECT_EQ(stored(), std::vector<std::string>{"antigo"}) << "written before the batch ended";
            EXPECT_EQ(notes.Pending().size(), 2u) << "the changes are there at once";
        }
        EXPECT_EQ(stored(), (std::vector<std::string>{"segunda", "terça"}));
        // Without a batch each change is written at once, as before.
        notes.Schedule("quarta", "", 240);
        EXPECT_EQ(stored().size(), 3u);
    }
    TestWorld world(Settings());
    // Nobody subscribes here, so the entries stay pending however far the clock is past their
    // times.
    auto& notes = world.Service<LocalNotifications>();
    ASSERT_EQ(notes.Pending().size(), 3u);
    EXPECT_EQ(notes.Pending()[0].title, "segunda");
}

TEST_F(NotifyTest, ADamagedFileIsKeptAsideAndWhatCanBeReadStays) {
    const std::string good = R"({"id": 4, "title": "ok", "text": "t", "group": "", "fireTime": 1715162400})";
    struct Case {
        const char* name;
        std::string content;
        size_t kept;
    };
    const Case cases[] = {
        {"not json", "{ nope", 0},
        {"an array", "[]", 0},
        {"entries not a list", R"({"entries": {"a": 1}})", 0},
        {"a bad entry among good ones",
         R"({"nextId": 2, "entries": [)" + good +
             R"(, {"id": "x"}, 7, {"id": 5, "title": 1, "text": "", "group": "", "fireTime": 1}]})",
         1},
        {"a duplicate id", R"({"entries": [)" + good + "," + good + "]}", 1},
        {"a negative id", R"({"entries": [{"id": -1, "title": "", "text": "", "group": "", "fireTime": 1}]})",
         0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a copy left by the previous case would spoil the
        // count of one below.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteFile(c.content);
        TestWorld world(Settings());
        auto& notes = world.Service<LocalNotifications>();
        EXPECT_EQ(notes.Pending().size(), c.kept);
        int copies = 0;
        for (auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().filename().string().starts_with("notifications.json.corrupt-")) ++copies;
        EXPECT_EQ(copies, 1);
        if (c.kept) {
            // The stored nextId is 2 in one case and absent in the other, yet the kept entry has
            // id 4, so the counter must also move past the ids read.
            EXPECT_GT(notes.Schedule("next", "", 1), 4) << "ids after the ones read";
        }
        // Cases that kept nothing scheduled nothing either, so there the valid file has to come
        // from loading alone.
        std::ifstream in(notes.file());
        auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "rewritten as a valid file";
    }
}

TEST_F(NotifyTest, TheFileIsOnlyForTheUser) {
    TestWorld world(Settings());
    auto& notes = world.Service<LocalNotifications>();
    notes.Schedule("a", "b", 1);
    auto perms = std::filesystem::status(notes.file()).permissions();
    using P = std::filesystem::perms;
    EXPECT_EQ(perms & (P::group_all | P::others_all), P::none);
}

}  // namespace
