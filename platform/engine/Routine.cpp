/*
 * Runs coroutine routines and delayed calls from a per-frame Tick. Each co_await passes through
 * await_transform, which builds an awaiter; if it must wait, it records in the shared RoutineState
 * what to wait for and which coroutine frame to resume. Tick tests that record with Ready and
 * continues the frame through Resume. A nested routine shares its parent's state, so one state
 * covers the whole chain. The scheduler's list keeps the states alive, while handles hold them
 * weakly.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"

namespace platform::engine {

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

// A failed coroutine does not hand control to its parent: the stop request makes Resume destroy
// the whole chain from the root. Otherwise a nested child jumps straight back into its parent, and
// a root marks the state done.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.failed) {
        if (p.state) p.state->stopRequested = true;
        return std::noop_coroutine();
    }
    if (p.continuation) return p.continuation;
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

// True skips the suspension. A condition that already lets the routine pass costs no frame, and a
// target that has ended or no longer exists counts as finished.
bool Routine::WaitAwaiter::await_ready() {
    switch (kind) {
        case RoutineState::Wait::Condition:
            return !keepWaiting();
        case RoutineState::Wait::Other: {
            auto o = other.lock();
            return !o || o->done;
        }
        default:
            return false;
    }
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    state->leaf = h;
    state->wait = kind;
    state->until = until;
    state->keepWaiting = std::move(keepWaiting);
    state->other = std::move(other);
    // Ready refuses to resume until the frame number exceeds this one, so WaitForSeconds(0)
    // awaited in frame 10 continues in frame 11 at the earliest.
    state->waitFrame = state->scheduler->Frame();
}

// Returning the child starts it at once, inside the parent's Resume. Sharing the state lets the
// child's own waits replace the leaf, so the scheduler then resumes the child rather than the
// parent.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().state = state;
    child.promise().continuation = parent;
    return child;
}

// Rethrows to learn the exception's type and swallows it after logging, so it does not escape from
// resume(). The failed flag is read at the final suspension.
void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return {state, RoutineState::Wait::NextFrame, 0, {}, {}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    return {state, RoutineState::Wait::Seconds, state->scheduler->GameTime() + w.seconds, {}, {}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return {state, RoutineState::Wait::Realtime, state->scheduler->RealTime() + w.seconds, {}, {}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    auto pred = std::move(w.predicate);
    return Condition([pred] { return !pred(); });
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    return Condition(std::move(w.predicate));
}
Routine::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& h) {
    return {state, RoutineState::Wait::Other, 0, {}, h.State()};
}
Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return NestedAwaiter(child.Release(), state);
}
Routine::WaitAwaiter Routine::promise_type::Condition(std::function<bool()> keepWaiting) {
    return {state, RoutineState::Wait::Condition, 0, std::move(keepWaiting), {}};
}

RoutineScheduler::RoutineScheduler(TimeSource time) : time_(std::move(time)) {}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

// Takes the coroutine frame over from the Routine; Finish destroys it later. The state is listed
// before the first Resume so that a StopAll called from the routine's own body finds it.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->owner = owner;
    state->id = ++nextId_;
    state->root = handle;
    state->leaf = handle;
    handle.promise().state = state.get();
    routines_.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

// Callers pass their own shared pointer, not the vector's element, because the resumed body may
// start routines and reallocate routines_.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& keep) {
    auto& s = *keep;
    if (s.done) return;
    s.running = true;
    s.wait = RoutineState::Wait::None;
    s.keepWaiting = nullptr;
    auto leaf = s.leaf;
    leaf.resume();
    s.running = false;
    // The coroutine is suspended again here, so its frame can be destroyed; a stop requested while
    // it ran had to wait for this point.
    if (s.done || s.stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    s.done = true;
    s.keepWaiting = nullptr;
    // The root is emptied before the destroy, so a nested Finish call from a destructor in that
    // frame finds nothing to destroy a second time.
    if (s.root) {
        // Destroying the root frame destroys the nested children it owns.
        auto root = std::exchange(s.root, {});
        root.destroy();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.State().lock();
    if (!s || s->done) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    Finish(*s);
}

void RoutineScheduler::StopAll(Component* owner) {
    // Goes by index with a copied pointer, since Finish runs destructors of the routine's locals,
    // and one that starts a routine would grow the vector.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->owner != owner || s->done) continue;
        if (s->running)
            s->stopRequested = true;
        else
            Finish(*s);
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->done) continue;
        if (s->running)
            s->stopRequested = true;
        else
            Finish(*s);
    }
    for (auto& d : delayed_) d->cancelled = true;
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

bool RoutineScheduler::Ready(RoutineState& s) const {
    if (s.done || s.running || s.stopRequested) return false;
    // Also keeps a condition from being tested twice in the frame where await_ready already tested
    // it.
    if (Frame() <= s.waitFrame) return false;
    switch (s.wait) {
        case RoutineState::Wait::None:
            return false;
        case RoutineState::Wait::NextFrame:
            return true;
        case RoutineState::Wait::Seconds:
            return GameTime() >= s.until;
        case RoutineState::Wait::Realtime:
            return RealTime() >= s.until;
        case RoutineState::Wait::Condition:
            return !s.keepWaiting();
        case RoutineState::Wait::Other: {
            auto o = s.other.lock();
            return !o || o->done;
        }
    }
    return false;
}

void RoutineScheduler::Tick() {
    // Routines started during this pass lie beyond the count and are left for a later Tick.
    // Erasing waits until the loop ends, so the indices stay valid.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (Ready(*s)) Resume(s);
    }
    std::erase_if(routines_, [](auto& s) { return s->done && !s->running; });

    double now = GameTime();
    std::int64_t frame = Frame();
    // Due calls are gathered first because a callback may itself call Invoke and grow delayed_.
    // The stable sort keeps calls with equal due times in the order they were added.
    std::vector<std::shared_ptr<Delayed>> due;
    for (auto& d : delayed_)
        if (!d->cancelled && d->frame < frame && now >= d->due) due.push_back(d);
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a->due < b->due; });
    for (auto& d : due) {
        // An earlier callback in this same batch may have cancelled this one.
        if (d->cancelled) continue;
        // A one-shot is marked cancelled before it runs. A repeat counts from its previous due
        // time to avoid drift: due 5.0 with interval 1 gives 6.0 even if now is 5.02. If now is
        // 8.0, the missed repeats are dropped.
        if (d->interval < 0) {
            d->cancelled = true;
        } else {
            // At most once a frame, however small the interval.
            d->due = std::max(d->due + d->interval, now + 1e-9);
            d->frame = frame;
        }
        auto fn = d->fn;
        fn();
    }
    std::erase_if(delayed_, [](auto& d) { return d->cancelled; });
}

// A negative delay counts as 0. The recorded frame makes even a zero delay wait for a later frame.
std::uint64_t RoutineScheduler::Invoke(Component* owner, std::function<void()> fn, float delay,
                                       float interval) {
    auto d = std::make_shared<Delayed>();
    d->id = ++nextId_;
    d->owner = owner;
    d->fn = std::move(fn);
    d->due = GameTime() + std::max(0.0f, delay);
    d->interval = interval;
    d->frame = Frame();
    delayed_.push_back(d);
    return d->id;
}

// Marks the entry and leaves the erasing to Tick, so a callback can cancel while Tick works
// through its batch.
void RoutineScheduler::CancelInvoke(std::uint64_t id) {
    for (auto& d : delayed_)
        if (d->id == id) d->cancelled = true;
}

void RoutineScheduler::CancelInvokes(Component* owner) {
    for (auto& d : delayed_)
        if (d->owner == owner) d->cancelled = true;
}

bool RoutineScheduler::IsInvoking(Component* owner) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [owner](auto& d) { return !d->cancelled && d->owner == owner; });
}

}  // namespace platform::engine
