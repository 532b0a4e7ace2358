#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

// The loop's timetable: routines resumed when their wait is over, work handed over from other
// threads, and the game times a frame was asked for. Whatever it runs, it runs on the loop's
// thread, inside the guard it is given (a failure becomes a log line and the store's writes of
// the step are committed together).
class Scheduler {
public:
    // Runs a step; false when it failed. what names it in the log line.
    using Guard = std::function<bool(std::string_view what, const std::function<void()>& step)>;

    // wake ends the loop's sleep; it is called from any thread.
    Scheduler(Time& time, Guard guard, std::function<void()> wake);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait; it then belongs to owner, until it ends,
    // is cancelled or cancel(owner) ends all of the owner's.
    RoutineHandle start(const void* owner, Routine::Handle h);
    void cancel(const void* owner);
    // Resumes the routines whose wait is over (step 4 of a frame).
    void runRoutines();
    // Ends every routine, as the loop goes.
    void endAll();

    // Thread-safe: fn runs on the loop, in step 5 of a coming frame, in arrival order.
    void post(std::function<void()> fn);
    // Runs what was posted before this call (step 5).
    void runPosted();

    // A widget whose look changes with time (a blinking caret) asks for the frame that shows it.
    void requestFrameAt(double gameTime);
    // A frame is being drawn: the widgets drawn ask again.
    void frameDrawn() { frameWanted_ = -1.0; }

    // Something ran since clearActivity: a routine's step or a completion.
    bool ranSomething() const { return ran_; }
    void clearActivity() { ran_ = false; }
    // Seconds until something here is due, at most longest: 0 when a completion waits or a
    // routine's wait must be checked every frame.
    double secondsToWake(double longest) const;

private:
    struct Slot {
        const void* owner = nullptr;
        Routine::Handle handle;
        RoutineWait wait;
        unsigned long long wakeFrame = 0;
        double wakeTime = 0.0;
        bool running = false;
        bool cancelled = false;
        std::shared_ptr<RoutineState> state;
    };

    bool resume(Slot& slot);  // false when the routine is over
    void endRoutine(Slot& slot);
    void cancelRoutine(Slot& slot);
    void sweep();

    Time& time_;
    Guard guard_;
    std::function<void()> wake_;
    std::vector<std::unique_ptr<Slot>> routines_;
    int passes_ = 0;  // while above zero, slots stay in place (a pass holds pointers to them)
    mutable std::mutex postMutex_;
    std::deque<std::function<void()>> posted_;
    double frameWanted_ = -1.0;  // game time of a frame a widget asked for, or negative
    bool ran_ = false;
};

}  // namespace engine
