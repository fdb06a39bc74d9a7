/*
 * Keeps scheduled reminders in memory and in a JSON file, and hands them to OnDue when their time
 * comes. entries_ stays sorted by fire time, so the per-frame check looks only at its front.
 * Changes go through Changed, which saves at once or, inside a Batch, leaves one save for the end.
 * Time is a wall-clock origin plus the engine's elapsed time.
 */
#include "platform/notify/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::notify {

using engine::Log;
using namespace std::chrono;

namespace {

// Accepts an entry only when all five fields have the right type and the id is positive. Load
// treats a refusal as damage to the file but goes on with the other entries.
std::optional<Notification> ReadEntry(const nlohmann::json& e) {
    if (!e.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = e.find(key);
        return it != e.end() && it->is_string() ? &*it : nullptr;
    };
    auto id = e.find("id");
    auto fire = e.find("fireTime");
    if (id == e.end() || !id->is_number_integer() || fire == e.end() || !fire->is_number_integer())
        return std::nullopt;
    auto* title = text("title");
    auto* body = text("text");
    auto* group = text("group");
    if (!title || !body || !group || id->get<std::int64_t>() <= 0) return std::nullopt;
    Notification n;
    n.id = id->get<std::int64_t>();
    n.title = title->get<std::string>();
    n.text = body->get<std::string>();
    n.group = group->get<std::string>();
    n.fireTime = sys_seconds(seconds(fire->get<std::int64_t>()));
    return n;
}

}  // namespace

LocalNotifications::LocalNotifications(engine::World& world)
    : world_(world),
      file_(world.persistentDataPath() / kFileName),
      origin_(system_clock::now()),
      originRealtime_(world.clock().realtimeSinceStartupAsDouble()) {
    Load();
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [this] { Check(); });
}

LocalNotifications::~LocalNotifications() {
    // The hook captures this, so it must not outlive the object.
    world_.RemoveFrameHook(hook_);
}

// The system clock is not read again here, so adjusting it during a run does not move reminders.
// An origin of 10:00:00 and 90 elapsed seconds give 10:01:30.
LocalNotifications::TimePoint LocalNotifications::Now() const {
    double elapsed = world_.clock().realtimeSinceStartupAsDouble() - originRealtime_;
    return origin_ + duration_cast<system_clock::duration>(duration<double>(elapsed));
}

// Both values are set together, so Now starts from the given time. Entries keep their absolute
// fire times and may become due sooner or later as a result.
void LocalNotifications::SetClockOrigin(TimePoint wallClock) {
    origin_ = wallClock;
    originRealtime_ = world_.clock().realtimeSinceStartupAsDouble();
}

std::int64_t LocalNotifications::Schedule(std::string title, std::string text, double delaySeconds,
                                          std::string group) {
    // NaN, infinite and negative delays all mean as soon as possible; infinity does not become the
    // maximum.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
    // Rounded up to whole seconds: a reminder never shows early.
    constexpr double kMaxDelay = 100.0 * 365 * 86400;
    // At 10:00:00.3 a delay of 5 seconds ends at 10:00:05.3 and is stored as 10:00:06. The cap
    // keeps the conversion to clock ticks from overflowing.
    auto fire = ceil<seconds>(
        Now() + duration_cast<system_clock::duration>(duration<double>(std::min(delaySeconds, kMaxDelay))));
    Notification n{nextId_++, std::move(title), std::move(text), std::move(group), sys_seconds(fire)};
    // upper_bound places a new entry after those with the same time, so equal reminders fire in
    // the order they were scheduled.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), n.fireTime,
                               [](sys_seconds t, const Notification& e) { return t < e.fireTime; });
    entries_.insert(at, n);
    Changed();
    return n.id;
}

bool LocalNotifications::Cancel(std::int64_t id) {
    auto removed = std::erase_if(entries_, [id](auto& e) { return e.id == id; });
    if (removed) Changed();
    return removed > 0;
}

void LocalNotifications::CancelAll() {
    if (entries_.empty()) return;
    entries_.clear();
    Changed();
}

std::vector<Notification> LocalNotifications::Pending() const {
    return entries_;
}

void LocalNotifications::Check() {
    // Without a listener nothing is taken out, so overdue reminders wait until one is attached.
    if (entries_.empty() || OnDue.Empty()) return;
    auto now = Now();
    std::vector<Notification> due;
    while (!entries_.empty() && entries_.front().fireTime <= now) {
        due.push_back(std::move(entries_.front()));
        entries_.erase(entries_.begin());
    }
    if (due.empty()) return;
    // Due entries are removed and the change recorded before any listener runs. A listener can
    // then schedule or cancel without disturbing this loop, which works on its own list.
    Changed();
    for (auto& n : due) OnDue.Invoke(n);
}

void LocalNotifications::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    // Parsing without exceptions turns an unreadable, empty or invalid file into a discarded
    // value, which counts as damaged.
    auto doc = nlohmann::json::parse(engine::ReadWholeFile(file_).value_or(""), nullptr, false);
    bool damaged =
        doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array();
    std::vector<Notification> loaded;
    if (!damaged) {
        for (auto& e : doc["entries"]) {
            auto n = ReadEntry(e);
            // Ids must be unique for Cancel, so the first entry with an id wins.
            bool duplicate =
                n && std::any_of(loaded.begin(), loaded.end(), [&](auto& l) { return l.id == n->id; });
            if (!n || duplicate) {
                damaged = true;
                continue;
            }
            loaded.push_back(std::move(*n));
        }
        if (auto it = doc.find("nextId"); it != doc.end() && it->is_number_integer())
            nextId_ = std::max<std::int64_t>(1, it->get<std::int64_t>());
    }
    std::optional<std::filesystem::path> aside;
    if (damaged) {
        // Keep the damaged file for inspection; what could be read stays scheduled and is written
        // anew in its place (never over the damaged file, should it stay where it is).
        aside = engine::Paths::MoveAside(file_);
        Log::Warning("notifications file {} is damaged; set aside as {}, {} entries were read",
                     file_.filename().string(), aside ? aside->filename().string() : "nothing",
                     loaded.size());
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
    // The next id must lie above every loaded one, even if the stored number is missing or too
    // low: a stored 3 with an entry 7 gives 8.
    for (auto& n : loaded) nextId_ = std::max(nextId_, n.id + 1);
    entries_ = std::move(loaded);
    if (aside) Save();
}

LocalNotifications::Batch::~Batch() {
    // Only the last open batch saves, and only if something changed: three calls to Schedule
    // inside two nested batches cause one write.
    if (--notes_.batches_ > 0 || !notes_.unsaved_) return;
    notes_.unsaved_ = false;
    notes_.Save();
}

void LocalNotifications::Changed() {
    if (batches_ > 0) {
        unsaved_ = true;
        return;
    }
    Save();
}

bool LocalNotifications::Save() const {
    nlohmann::json entries = nlohmann::json::array();
    for (auto& n : entries_)
        entries.push_back({{"id", n.id},
                           {"title", n.title},
                           {"text", n.text},
                           {"group", n.group},
                           {"fireTime", n.fireTime.time_since_epoch().count()}});
    nlohmann::json doc = {{"version", 1}, {"nextId", nextId_}, {"entries", entries}};
    // The replace handler substitutes invalid UTF-8 in a title or text, where the default would
    // throw and prevent the save.
    if (engine::WritePrivateFileAtomically(file_,
                                           doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)))
        return true;
    Log::Error("cannot save notifications to {}", file_.string());
    return false;
}

}  // namespace platform::notify
