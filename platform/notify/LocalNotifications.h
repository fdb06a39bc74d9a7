#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"

namespace platform::notify {

struct Notification {
    std::int64_t id = 0;
    std::string title;
    std::string text;
    std::string group;  // the caller's kind of reminder, free text
    std::chrono::sys_seconds fireTime{};
};

// The device's local notifications for one world (world.Service<LocalNotifications>()). Scheduled
// entries are kept in the persistent data folder, so they survive restarts. While the app runs, an
// entry whose time has come is raised through OnDue (a toast view shows it) and then forgotten; an entry
// that fell due while the app was closed is raised once the app runs again. Entries wait while nobody
// listens to OnDue, so the first view to subscribe still gets them.
class LocalNotifications {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr const char* kFileName = "notifications.json";

    explicit LocalNotifications(engine::World& world);
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Due `delaySeconds` from now (a negative delay: at once). Returns the new entry's id.
    std::int64_t Schedule(std::string title, std::string text, double delaySeconds, std::string group = "");
    // False when no such entry is pending.
    bool Cancel(std::int64_t id);
    void CancelAll();
    // Pending entries, earliest first.
    std::vector<Notification> Pending() const;

    engine::Event<const Notification&> OnDue;

    // While one is alive, changes are kept in memory and written once, when the outermost ends: a
    // week of reminders replaced at a menu start is one write of the file instead of one per entry.
    class Batch {
      public:
        explicit Batch(LocalNotifications& notes) : notes_(notes) { ++notes_.batches_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        LocalNotifications& notes_;
    };

    // The device's wall clock, counted on from start-up by the world's real-time clock.
    TimePoint Now() const;
    // Makes Now() read `wallClock` at this moment (tests, and a clock the app trusts more).
    void SetClockOrigin(TimePoint wallClock);

    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();
    // Writes the file, or marks it to be written when the open batch ends.
    void Changed();
    bool Save() const;
    void Check();

    engine::World& world_;
    std::filesystem::path file_;
    std::vector<Notification> entries_;
    std::int64_t nextId_ = 1;
    TimePoint origin_;
    double originRealtime_ = 0;
    engine::World::HookId hook_ = 0;
    int batches_ = 0;
    bool unsaved_ = false;
};

}  // namespace platform::notify
