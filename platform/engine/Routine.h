#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::engine {

class Component;
class RoutineScheduler;
struct RoutineState;

// Waits a routine can yield.
struct NextFrame {};
// Constructors, not aggregates: clang 14 has no parenthesised aggregate initialisation.
struct WaitForSeconds {
    constexpr explicit WaitForSeconds(float s = 0) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    constexpr explicit WaitForSecondsRealtime(float s = 0) : seconds(s) {}
    float seconds;
};
// Checked at once, then once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

// Anything with keepWaiting() can be awaited: the routine goes on in the first frame it turns false.
template <class T>
concept KeepWaitingObject = requires(T& t) {
    { t.keepWaiting() } -> std::convertible_to<bool>;
};

// A handle to a started routine; stopping a finished one is harmless.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineState>& State() const { return state_; }

  private:
    std::weak_ptr<RoutineState> state_;
};

// What the scheduler keeps for one started routine (the top-level coroutine and its nested children).
struct RoutineState {
    enum class Wait { None, NextFrame, Seconds, Realtime, Condition, Other };
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::uint64_t id = 0;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double until = 0;
    std::int64_t waitFrame = 0;
    std::function<bool()> keepWaiting;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
};

// A timed step routine: a coroutine that yields the waits above, another Routine (run nested,
// at once) or a RoutineHandle (wait until that routine ends). Parameters are taken by value.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct WaitAwaiter {
        RoutineState* state;
        RoutineState::Wait kind;
        double until;
        std::function<bool()> keepWaiting;
        std::weak_ptr<RoutineState> other;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() noexcept {}
    };

    struct NestedAwaiter {
        Handle child;
        RoutineState* state;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        NestedAwaiter(Handle c, RoutineState* s) : child(c), state(s) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})), state(o.state) {}
        bool await_ready() noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(const RoutineHandle& h);
        NestedAwaiter await_transform(Routine&& child);
        template <KeepWaitingObject T>
        WaitAwaiter await_transform(T& object) {
            return Condition([&object] { return static_cast<bool>(object.keepWaiting()); });
        }
        template <KeepWaitingObject T>
        WaitAwaiter await_transform(std::shared_ptr<T> object) {
            return Condition([object] { return static_cast<bool>(object->keepWaiting()); });
        }

      private:
        WaitAwaiter Condition(std::function<bool()> keepWaiting);
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Runs routines and delayed calls of one world, in start order, once a frame.
class RoutineScheduler {
  public:
    struct TimeSource {
        std::function<double()> gameTime;
        std::function<double()> realTime;
        std::function<std::int64_t()> frame;
    };
    explicit RoutineScheduler(TimeSource time);
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Component* owner);
    void StopEverything();
    int RunningCount() const;

    // Delayed calls: `interval` < 0 runs once.
    std::uint64_t Invoke(Component* owner, std::function<void()> fn, float delay, float interval = -1);
    void CancelInvoke(std::uint64_t id);
    void CancelInvokes(Component* owner);
    bool IsInvoking(Component* owner) const;

    // One frame: resumes routines whose wait has ended, then due delayed calls.
    void Tick();

    double GameTime() const { return time_.gameTime(); }
    double RealTime() const { return time_.realTime(); }
    std::int64_t Frame() const { return time_.frame(); }

  private:
    struct Delayed {
        std::uint64_t id;
        Component* owner;
        std::function<void()> fn;
        double due;
        float interval;
        std::int64_t frame;
        bool cancelled = false;
    };
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(RoutineState& state);
    bool Ready(RoutineState& state) const;

    TimeSource time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::shared_ptr<Delayed>> delayed_;
    std::uint64_t nextId_ = 0;
};

}  // namespace platform::engine
