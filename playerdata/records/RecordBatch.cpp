#include "playerdata/records/RecordBatch.h"

#include <utility>

using platform::backend::DbPath;
using platform::backend::Json;

namespace {

// Puts `value` at the segments from `from` on inside `node`, as the store applies a write below a
// value it holds: a node on the way that is not an object becomes one, and a removal that finds
// nothing there removes nothing.
void PlaceInside(Json& node, const std::vector<std::string>& segments, size_t from, const Json& value) {
    Json* at = &node;
    for (size_t i = from; i < segments.size(); ++i) {
        if (!at->is_object()) {
            if (value.is_null()) return;
            *at = Json::object();
        }
        if (value.is_null() && !at->contains(segments[i])) return;
        at = &(*at)[segments[i]];
    }
    *at = value;
}

}  // namespace

void RecordBatchState::Add(std::string label, const RecordLeaves& leaves, std::function<void()> onSuccess) {
    for (auto& [text, value] : leaves) {
        auto path = DbPath::Parse(text);
        if (!path || path->IsRoot())
            unreadable_.emplace_back(text, value);
        else
            Merge(std::move(*path), value);
    }
    completions_.push_back({std::move(label), std::move(onSuccess)});
}

void RecordBatchState::Merge(DbPath path, const Json& value) {
    // Gathered before at this path or above it: the value lands inside that one.
    for (DbPath at = path;; at = at.Parent()) {
        if (auto it = leaves_.find(at); it != leaves_.end()) {
            PlaceInside(it->second, path.Segments(), at.Depth(), value);
            return;
        }
        if (at.Depth() == 1) break;
    }
    // Gathered before below it: replaced. Descendants sort right after their ancestor.
    auto it = leaves_.lower_bound(path);
    while (it != leaves_.end() && path.IsAncestorOrSelf(it->first)) it = leaves_.erase(it);
    leaves_.emplace_hint(it, std::move(path), value);
}

RecordLeaves RecordBatchState::TakeLeaves() {
    RecordLeaves out;
    out.reserve(leaves_.size() + unreadable_.size());
    for (auto& [path, value] : leaves_) out.emplace_back(path.ToString(), std::move(value));
    for (auto& leaf : unreadable_) out.push_back(std::move(leaf));
    leaves_.clear();
    unreadable_.clear();
    return out;
}

void RecordBatchState::Await(std::function<void(bool ok)> done, platform::engine::World& world) {
    if (!done) return;
    if (!outcome_) {
        dones_.push_back(std::move(done));
        return;
    }
    world.queue().Post([done = std::move(done), ok = *outcome_] { done(ok); });
}

void RecordBatchState::Finish(bool ok) {
    outcome_ = ok;
    if (ok)
        for (auto& completion : completions_) completion.Run();
    completions_.clear();
    auto dones = std::move(dones_);
    dones_.clear();
    for (auto& done : dones) done(ok);
}

RecordBatch::RecordBatch(const RecordWriter& writer) : writer_(writer) {
    if (!writer_.batch_) {
        writer_.batch_ = std::make_shared<RecordBatchState>();
        outermost_ = true;
    }
    state_ = writer_.batch_;
}

RecordBatch::~RecordBatch() {
    if (open_) Commit();
}

void RecordBatch::Commit(std::function<void(bool ok)> done) {
    auto& world = writer_.world();
    if (!open_) {
        // Closed already: what it gathered went with its first commit.
        if (done) world.queue().Post([done = std::move(done)] { done(true); });
        return;
    }
    open_ = false;
    state_->Await(std::move(done), world);
    if (!outermost_) return;
    if (writer_.batch_ == state_) writer_.batch_.reset();
    auto finish = [state = state_](bool ok) { state->Finish(ok); };
    if (state_->empty()) {
        world.queue().Post([finish] { finish(true); });
        return;
    }
    // Nobody signed in at commit: nothing is sent and no completion runs.
    if (!writer_.Deliver(state_->TakeLeaves(), finish)) world.queue().Post([finish] { finish(false); });
}
