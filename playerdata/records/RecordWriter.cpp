/*
 * Turns record setter calls into multi-path updates below the signed-in player's node. Send drops
 * empty or detached calls, hands the leaves to an open batch, or passes them to Deliver, which
 * prefixes each path with the current user's id and reports the outcome through a callback. A
 * label is logged and onSuccess runs only after a successful update. Send doesn't test CanWrite,
 * so callers check it first. The rest converts online time to ticks and saves fallback
 * preferences.
 */
#include "playerdata/records/RecordWriter.h"

#include "platform/backend/Backend.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/Saturate.h"

using platform::backend::Backend;

RecordWriter::RecordWriter(platform::engine::World& world, RecordServices services, bool detached)
    : world_(world), services_(std::move(services)), detached_(detached) {}

bool RecordWriter::SignedIn() const {
    return Backend::Of(world_).auth().CurrentUser() != nullptr;
}

bool RecordWriter::CanWrite() const {
    if (detached_) return false;
    return SignedIn() && world_.prefs().GetInt(kCanSaveData, 0) != 0;
}

void RecordCompletion::Run() const {
    if (RecordWriter::CanDebug() && !label.empty()) platform::engine::Log::Info("{}", label);
    if (onSuccess) onSuccess();
}

void RecordWriter::Send(std::string label, const RecordLeaves& leaves,
                        std::function<void()> onSuccess) const {
    if (detached_ || leaves.empty()) return;
    if (batch_) {
        batch_->Add(std::move(label), leaves, std::move(onSuccess));
        return;
    }
    Deliver(leaves, [completion = RecordCompletion{std::move(label), std::move(onSuccess)}](bool ok) {
        if (ok) completion.Run();
    });
}

bool RecordWriter::Deliver(RecordLeaves leaves, std::function<void(bool ok)> ended) const {
    auto user = Backend::Of(world_).auth().CurrentUser();
    // Without a user this returns before anything is queued, and `ended` is never called; the
    // false result is the sole sign of it.
    if (!user) return false;
    const std::string prefix = std::string(kUsersRoot) + "/" + user->Uid() + "/";
    platform::backend::UpdateMap update;
    update.reserve(leaves.size());
    for (auto& [path, value] : leaves) update.emplace_back(prefix + path, std::move(value));
    Backend::Of(world_).database().Root().Update(update).ContinueWith(
        [ended = std::move(ended)](const auto& task) {
            const bool ok = task.IsCompleted();
            if (!ok)
                platform::engine::Log::Warning("records: a write was not saved: {}",
                                               task.IsFailed() ? task.Failure().message : "cancelled");
            ended(ok);
        });
    return true;
}

std::int64_t RecordWriter::TicksFromUnixSeconds(std::int64_t seconds) {
    std::int64_t ticks;
    // Unix second 0 gives 62,135,596,800 * 10,000,000 = 621,355,968,000,000,000 ticks. A product
    // that overflows becomes the largest value for positive input and 0 otherwise; a time before
    // year 1 also reads 0.
    if (__builtin_mul_overflow(SaturatingAdd64(seconds, kUnixEpochSeconds), kTicksPerSecond, &ticks))
        return seconds > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    return ticks < 0 ? 0 : ticks;
}

std::int64_t RecordWriter::NowTicks() const {
    if (!services_.onlineTime) {
        platform::engine::Log::Error("records: no online time; times read as 0");
        return 0;
    }
    return TicksFromUnixSeconds(services_.onlineTime->GetTime());
}

void RecordWriter::KeepPref(const std::string& key, int value) const {
    world_.prefs().SetInt(key, value);
    world_.prefs().Save();
}

void RecordWriter::KeepPref(const std::string& key, const std::string& value) const {
    world_.prefs().SetString(key, value);
    world_.prefs().Save();
}
