/*
 * Keeps each routine in a slot: start takes over its coroutine frame and runs it to the first
 * wait, and runRoutines polls the waits and resumes those that are over. A null handle marks a
 * slot whose routine has ended; sweep erases such slots only when no pass is running, because
 * passes hold raw pointers to them. Posted functions come in from other threads through posted_,
 * under postMutex_.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler(Time& time, Guard guard, std::function<void()> wake)
    : time_(time), guard_(std::move(guard)), wake_(std::move(wake)) {}

Scheduler::~Scheduler() { endAll(); }

void Scheduler::endAll() {
    for (auto& s : routines_) endRoutine(*s);
    routines_.clear();
}

RoutineHandle Scheduler::start(const void* owner, Routine::Handle h) {
    if (!h) return {};
    auto slot = std::make_unique<Slot>();
    slot->owner = owner;
    slot->handle = h;
    slot->state = std::make_shared<RoutineState>();
    Slot& ref = *slot;
    // Holds a bare reference to the slot, so endRoutine must clear it before the slot is freed; a
    // RoutineHandle may outlive the slot.
    ref.state->cancel = [this, &ref] { cancelRoutine(ref); };
    RoutineHandle handle(ref.state);
    routines_.push_back(std::move(slot));
    ++passes_;
    if (!resume(ref)) endRoutine(ref);
    --passes_;
    sweep();
    return handle;
}

bool Scheduler::resume(Slot& s) {
    ran_ = true;
    bool over = false;
    guard_("routine", [&] {
        s.running = true;
        s.handle.resume();
        s.running = false;
        // Cancelled while it was running: cancelRoutine could only mark it, so its frame is
        // destroyed now that it has stopped.
        if (s.cancelled) {
            over = true;
            return;
        }
        if (s.handle.done()) {
            over = true;
            // Rethrown inside the guard so the failure is reported; over is already set, as the
            // throw skips the rest.
            if (auto& error = s.handle.promise().error) std::rethrow_exception(error);
        }
    });
    if (over) return false;
    s.wait = std::move(s.handle.promise().wait);
    // A routine that waits for the next frame during frame 10 wakes in 11, so it does not run
    // twice in 10.
    s.wakeFrame = time_.frameCount() + 1;
    s.wakeTime = time_.time() + s.wait.seconds;
    return true;
}

void Scheduler::endRoutine(Slot& s) {
    if (s.handle) s.handle.destroy();
    s.handle = {};
    if (s.state) {
        s.state->done = true;
        s.state->cancelled = s.state->cancelled || s.cancelled;
        s.state->cancel = nullptr;
    }
}

void Scheduler::cancelRoutine(Slot& s) {
    if (!s.handle) return;
    s.cancelled = true;
    if (s.state) {
        // Done at once for whoever waits on it, even when it cancels itself while running.
        s.state->done = true;
        s.state->cancelled = true;
    }
    if (!s.running) endRoutine(s);  // a running one ends when it next suspends
}

void Scheduler::cancel(const void* owner) {
    for (auto& s : routines_)
        if (s->owner == owner) cancelRoutine(*s);
}

void Scheduler::sweep() {
    for (auto& s : routines_)
        if (s->cancelled && s->handle && !s->running) endRoutine(*s);
    if (passes_ == 0)
        std::erase_if(routines_, [](const std::unique_ptr<Slot>& s) { return !s->handle; });
}

void Scheduler::runRoutines() {
    // Summed frame steps can fall a hair short of the wake time, which would cost one more frame
    // without this margin.
    constexpr double kEpsilon = 1e-9;
    // Routines started while this runs first wait for their own wake-up.
    std::vector<Slot*> now;
    for (auto& s : routines_)
        if (s->handle && !s->cancelled) now.push_back(s.get());
    ++passes_;
    for (Slot* s : now) {
        if (!s->handle || s->cancelled) continue;
        bool ready = false;
        switch (s->wait.kind) {
            case RoutineWait::Kind::Frame: ready = time_.frameCount() >= s->wakeFrame; break;
            case RoutineWait::Kind::Seconds: ready = time_.time() + kEpsilon >= s->wakeTime; break;
            case RoutineWait::Kind::Until: {
                guard_("routine wait", [&] { ready = !s->wait.until || s->wait.until(); });
                break;
            }
        }
        // The predicate may itself have cancelled this routine, so the handle is checked again.
        if (!ready || !s->handle || s->cancelled) continue;
        if (!resume(*s)) endRoutine(*s);
    }
    --passes_;
    sweep();
}

void Scheduler::post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back(std::move(fn));
    }
    if (wake_) wake_();
}

void Scheduler::runPosted() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Taken out whole and run unlocked, so a completion may post again; what it posts waits
        // for the next call.
        now.swap(posted_);
    }
    if (!now.empty()) ran_ = true;
    for (auto& fn : now) guard_("completion", fn);
}

void Scheduler::requestFrameAt(double gameTime) {
    // The earliest request wins: 5.0 and then 3.0 leaves 3.0.
    if (frameWanted_ < 0.0 || gameTime < frameWanted_) frameWanted_ = gameTime;
}

double Scheduler::secondsToWake(double longest) const {
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        if (!posted_.empty()) return 0.0;
    }
    double wake = longest;
    for (const auto& s : routines_) {
        if (!s->handle || s->cancelled) continue;
        if (s->wait.kind != RoutineWait::Kind::Seconds) return 0.0;  // checked every frame
        wake = std::min(wake, s->wakeTime - time_.time());
    }
    if (frameWanted_ >= 0.0) wake = std::min(wake, frameWanted_ - time_.time());
    return wake;
}

}  // namespace engine
