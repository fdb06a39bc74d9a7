#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/backend/Dispatcher.h"

namespace platform::backend {

enum class TaskStatus : int { Running = 0, Completed = 1, Failed = 2, Cancelled = 3 };

// One error inside a failure. Authentication failures carry their error code (see AuthError.h);
// database failures carry none.
struct TaskError {
    int code = 1;
    std::string message;
};

struct TaskFailure {
    std::string message;
    std::vector<TaskError> errors;
};

template <class T>
class Task;
template <class T>
class TaskSource;

namespace detail {
template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    DispatcherPtr dispatcher;
    TaskStatus status = TaskStatus::Running;
    std::optional<TaskValue<T>> value;
    TaskFailure failure;
    std::vector<std::function<void(const Task<T>&)>> continuations;
};
}  // namespace detail

// The outcome of one backend operation. It ends completed, failed or cancelled; the state changes
// only on the main thread, when the world drains its queue, so polling it once a frame and
// continuations agree. A continuation never runs inside the call that adds it or that started the
// operation: it is always delivered through the main-thread queue.
template <class T>
class Task {
  public:
    using State = detail::TaskState<T>;
    Task() = default;

    TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Running; }
    // Ended in any way (completed, failed or cancelled).
    bool IsDone() const { return Status() != TaskStatus::Running; }
    bool IsCompleted() const { return Status() == TaskStatus::Completed; }
    bool IsFailed() const { return Status() == TaskStatus::Failed; }
    bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }

    // The value of a completed task; a default value otherwise.
    template <class U = T>
    requires(!std::is_void_v<U>) const U& Result() const {
        static const U empty{};
        return state_ && state_->value ? *state_->value : empty;
    }
    // The failure of a failed task; empty otherwise.
    const TaskFailure& Failure() const {
        static const TaskFailure none{};
        return state_ && state_->status == TaskStatus::Failed ? state_->failure : none;
    }

    // Runs `fn` on the main thread once the task has ended (at the next drain when it already has).
    const Task& ContinueWith(std::function<void(const Task&)> fn) const {
        if (!state_) return *this;
        if (state_->status == TaskStatus::Running) {
            state_->continuations.push_back(std::move(fn));
        } else if (state_->dispatcher) {
            auto state = state_;
            state_->dispatcher->Post([state, fn = std::move(fn)] { fn(Task(state)); });
        }
        return *this;
    }

    static Task FromResult(const DispatcherPtr& dispatcher, detail::TaskValue<T> value = {});
    static Task FromFailure(const DispatcherPtr& dispatcher, TaskFailure failure);
    static Task FromCancelled(const DispatcherPtr& dispatcher);

  private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The producer side of a task. Complete, Fail and Cancel may be called from any thread; the task
// ends on the main thread. Only the first of them counts.
template <class T>
class TaskSource {
  public:
    using State = detail::TaskState<T>;
    explicit TaskSource(DispatcherPtr dispatcher) : state_(std::make_shared<State>()) {
        state_->dispatcher = std::move(dispatcher);
    }

    Task<T> task() const { return Task<T>(state_); }

    void Complete(detail::TaskValue<T> value = {}) {
        Finish([value = std::move(value)](State& s) mutable {
            s.status = TaskStatus::Completed;
            s.value = std::move(value);
        });
    }
    void Fail(TaskFailure failure) {
        Finish([failure = std::move(failure)](State& s) mutable {
            s.status = TaskStatus::Failed;
            s.failure = std::move(failure);
        });
    }
    void Fail(std::string message) { Fail(TaskFailure{std::move(message), {}}); }
    void Cancel() {
        Finish([](State& s) { s.status = TaskStatus::Cancelled; });
    }

  private:
    template <class Apply>
    void Finish(Apply apply) {
        if (!state_->dispatcher) return;
        auto state = state_;
        state_->dispatcher->Post([state, apply = std::move(apply)]() mutable {
            if (state->status != TaskStatus::Running) return;
            apply(*state);
            auto continuations = std::move(state->continuations);
            state->continuations.clear();
            Task<T> task(state);
            for (auto& fn : continuations) fn(task);
        });
    }
    std::shared_ptr<State> state_;
};

template <class T>
Task<T> Task<T>::FromResult(const DispatcherPtr& dispatcher, detail::TaskValue<T> value) {
    TaskSource<T> source(dispatcher);
    source.Complete(std::move(value));
    return source.task();
}
template <class T>
Task<T> Task<T>::FromFailure(const DispatcherPtr& dispatcher, TaskFailure failure) {
    TaskSource<T> source(dispatcher);
    source.Fail(std::move(failure));
    return source.task();
}
template <class T>
Task<T> Task<T>::FromCancelled(const DispatcherPtr& dispatcher) {
    TaskSource<T> source(dispatcher);
    source.Cancel();
    return source.task();
}

}  // namespace platform::backend
