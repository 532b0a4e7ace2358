#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// What a suspended routine waits for. The engine's scheduler reads it after each resume.
struct RoutineWait {
    enum class Kind { Frame, Seconds, Until };
    Kind kind = Kind::Frame;
    double seconds = 0.0;         // Seconds: game time to wait, from the moment of suspension
    std::function<bool()> until;  // Until: checked once a frame, on the loop
};

// A resumable routine, written as a C++20 coroutine returning Routine. It is started with
// Component::startRoutine, runs at once up to its first wait, belongs to that component and ends
// with it. Waits are in frames or game time, never the wall clock.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// What a routine's handle shares with the scheduler.
struct RoutineState {
    bool done = false;       // ran to its end, was cancelled, or went with its owner
    bool cancelled = false;  // ended by a cancel, not by running to its end
    std::function<void()> cancel;  // set by the scheduler while the routine lives
};

// The handle of one started routine. Copies share it; an empty handle counts as done. Inside
// another routine, co_await handle resumes in the first frame after that routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}

    bool done() const { return !state_ || state_->done; }
    bool cancelled() const { return state_ && state_->cancelled; }
    // Ends the routine at its current wait; nothing of it runs again. Harmless once it is done.
    void cancel() const {
        if (state_ && !state_->done && state_->cancel) {
            auto fn = state_->cancel;  // the call clears it
            fn();
        }
    }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0, [s = state_] { return s->done; }};
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Frame, 0.0, {}};
    }
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume in the first frame whose game time is s seconds later.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Seconds, seconds, {}};
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resume in the first frame in which pred() holds.
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0, std::move(pred)};
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
