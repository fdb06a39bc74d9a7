#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Database.h"
#include "platform/backend/DbPath.h"
#include "playerdata/records/RecordWriter.h"

// What the batches open on one writer have gathered. Its paths never overlap, as the store refuses
// an update whose paths do: a path written again keeps the last value, and a path below another
// changes the field inside that one's value, which the store would have done in issue order.
class RecordBatchState {
  public:
    void Add(std::string label, const RecordLeaves& leaves, std::function<void()> onSuccess);
    bool empty() const { return leaves_.empty() && unreadable_.empty(); }
    // Hands over the gathered leaves, relative to the player's node.
    RecordLeaves TakeLeaves();

    // After an inner batch's Commit: `done` runs with the outcome of the outermost one.
    void Await(std::function<void(bool ok)> done, platform::engine::World& world);
    // The update ended: on success the completions in issue order, then every `done`.
    void Finish(bool ok);

  private:
    void Merge(platform::backend::DbPath path, const platform::backend::Json& value);

    std::map<platform::backend::DbPath, platform::backend::Json> leaves_;
    // Paths that do not parse go to the store as they are, which refuses the whole update.
    RecordLeaves unreadable_;
    std::vector<RecordCompletion> completions_;
    std::vector<std::function<void(bool)>> dones_;
    std::optional<bool> outcome_;
};

// Gathers every record write issued while it is open into one multi-path update.
// The writer outlives its batches.
class RecordBatch {
  public:
    explicit RecordBatch(const RecordWriter& writer);  // opens a batch on that writer
    ~RecordBatch();                                    // commits if still open
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;
    // Sends everything gathered as one update (nothing when nothing was gathered). Labels and the
    // sends' onSuccess callbacks run after the update succeeded, in issue order; `done(ok)` after them.
    void Commit(std::function<void(bool ok)> done = {});

  private:
    const RecordWriter& writer_;
    std::shared_ptr<RecordBatchState> state_;
    bool outermost_ = false;
    bool open_ = true;
};
