#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/JsonTree.h"
#include "platform/engine/World.h"
#include "playerdata/records/RecordServices.h"

class VNProfileController;
class RecordBatchState;

// The leaves of one setter call, relative to the player's node, in issue order.
using RecordLeaves = std::vector<std::pair<std::string, platform::backend::Json>>;

// What a send does once its update succeeded: logs its label, then runs its callback.
struct RecordCompletion {
    std::string label;
    std::function<void()> onSuccess;
    void Run() const;
};

// What every record setter shares: the write gate, the player's node of the signed-in account,
// the one multi-path update per call (or per open RecordBatch), the local fallback preferences and
// the services. A detached writer (records handed out while no profile is held) never writes anything.
class RecordWriter {
  public:
    static constexpr const char* kUsersRoot = "Players";
    static constexpr const char* kCanSaveData = "CanSaveData";
    static constexpr std::int64_t kUnixEpochSeconds = 62135596800;  // 0001-01-01 to 1970-01-01
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;

    RecordWriter(platform::engine::World& world, RecordServices services, bool detached = false);

    // A signed-in account and the preference "CanSaveData" other than 0 (missing reads 0).
    bool CanWrite() const;
    static bool CanDebug() { return true; }
    bool SignedIn() const;
    bool detached() const { return detached_; }

    // Sends the leaves as one update below Players/{uid of now}; logs the label and runs
    // onSuccess only when it succeeded. Never retried; the caller has checked the gate.
    // While a RecordBatch is open on this writer the leaves join it instead.
    void Send(std::string label, const RecordLeaves& leaves, std::function<void()> onSuccess = {}) const;

    // The online now as 100-nanosecond ticks from the year 1.
    std::int64_t NowTicks() const;
    static std::int64_t TicksFromUnixSeconds(std::int64_t seconds);

    // Local fallbacks while the gate is closed; saved at once so a killed process keeps them.
    void KeepPref(const std::string& key, int value) const;
    void KeepPref(const std::string& key, const std::string& value) const;

    const RecordServices& services() const { return services_; }
    VNProfileController* profile() const { return profile_; }
    void SetProfile(VNProfileController* profile) { profile_ = profile; }
    platform::engine::World& world() const { return world_; }

  private:
    friend class RecordBatch;
    // One update of the leaves below Players/{uid of now}; `ended(ok)` once it has ended. False,
    // with nothing sent, when nobody is signed in.
    bool Deliver(RecordLeaves leaves, std::function<void(bool ok)> ended) const;

    platform::engine::World& world_;
    RecordServices services_;
    bool detached_;
    VNProfileController* profile_ = nullptr;
    // The batch open on this writer; the records hold the writer as const.
    mutable std::shared_ptr<RecordBatchState> batch_;
};

// The records' link to their writer; a record without one (built for display) never writes.
class RecordLink {
  public:
    void Attach(const RecordWriter* writer) { writer_ = writer; }
    const RecordWriter* writer() const { return writer_; }
    bool CanWrite() const { return writer_ && writer_->CanWrite(); }
    bool KeepsFallbacks() const { return writer_ && !writer_->detached(); }
    void Send(std::string label, const RecordLeaves& leaves, std::function<void()> onSuccess = {}) const {
        writer_->Send(std::move(label), leaves, std::move(onSuccess));
    }

  private:
    const RecordWriter* writer_ = nullptr;
};
