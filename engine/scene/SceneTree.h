#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/CommitGuard.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectHost.h"
#include "engine/store/ProfileStore.h"

namespace engine {

// The tree of objects a run shows and what its components ask of it: the screen and the roots
// kept across screens, the screens and templates by name, the deferred changes (destroyed
// objects, a screen load, containers to place again), the first-enabled and per-frame steps,
// the guard every step runs in, the clock, the scheduler and the services found by type.
//
// The frame loop (engine/runtime's Engine) is the one kind of tree: it adds input, drawing and
// the loop itself.
class SceneTree : public ObjectHost {
public:
    using ScreenBuilder = std::function<void(Object& root)>;
    using TemplateBuilder = std::function<std::unique_ptr<Object>()>;

    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // Routines, completions from other threads and the frames asked for at a time.
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }
    Log& log() { return log_; }
    ProfileStore& store() { return store_; }
    const Input& input() const { return input_; }
    Platform& platform() { return platform_; }

    // Process-wide services found by type: the app's (the ad network, the HTTP client,
    // settings) and the loop's own parts that the pieces above the tree ask for (the display,
    // the audio device, the input dispatcher). The tree does not own them; they must outlive it.
    template <class T>
    void provide(T* service) {
        services_.provide(service);
    }
    template <class T>
    T* service() const {
        return services_.find<T>();
    }

    // Screens by name. loadScreen only asks: the change happens at the end of the frame, or,
    // when asked while a screen is being built, before that screen is ever drawn.
    void registerScreen(std::string name, ScreenBuilder builder);
    bool hasScreen(std::string_view name) const;
    void loadScreen(std::string name);
    const std::string& currentScreen() const { return currentName_; }
    // True while a load replaces the screen: the old one is being torn down and the new one
    // built and started. fn runs once the new screen has started (at once when no load runs).
    bool changingScreen() const { return changingScreen_; }
    void afterScreenChange(std::function<void()> fn);
    Object* screenRoot() const { return screen_.get(); }

    // Objects made by name, for copies of one design (a dialog, a grid cell).
    void registerTemplate(std::string name, TemplateBuilder builder);
    std::unique_ptr<Object> instantiate(std::string_view templateName) override;

    // Builds the first screen (and whatever it forwards to).
    void start(std::string firstScreen);

    // Runs a step or handler inside the commit guard (CommitGuard): a failure is one log line
    // and the frame goes on; the step's writes are committed together, or undone with the screen
    // load it asked for when they cannot be saved. what: a text, or a callable that makes it.
    template <class W, class F>
    bool guard(W&& what, F&& f) {
        return guard_.run(std::forward<W>(what), std::forward<F>(f));
    }
    // Shows the player that a step could not be saved (the game puts up a notice).
    void onSaveFailed(std::function<void(const std::string& cause)> fn) { guard_.onSaveFailed(std::move(fn)); }

    // Thread-safe: fn runs on the loop, in step 5 of a coming frame, in arrival order.
    void post(std::function<void()> fn) { scheduler_.post(std::move(fn)); }
    // A widget whose look changes with time (a blinking caret) asks for the frame that shows it.
    void requestFrameAt(double gameTime) { scheduler_.requestFrameAt(gameTime); }

    // All objects of the screen and of the objects kept across screens, in drawing order.
    std::vector<Object*> allObjects() const;
    std::vector<Object*> findAll(std::string_view nameOrPath) const;
    const std::vector<std::unique_ptr<Object>>& keptObjects() const { return kept_; }
    // Adds a root that lives across screens (a dialog made from a template, an advert).
    Object& addKeptRoot(std::unique_ptr<Object> root);
    // Draws the kept root holding o above the other kept roots (a dialog over an advert).
    void raiseKeptRoot(Object& o);

    // Something ran in this frame (a press, a start, a load) beyond the per-frame steps: the
    // loop does not sleep after it.
    void noteActivity() { activity_ = true; }

    // Called by Object and Component.
    RoutineHandle scheduleRoutine(Component* owner, Routine::Handle h) override { return scheduler_.start(owner, h); }
    void cancelRoutines(Component* owner) override { scheduler_.cancel(owner); }
    void queueDestroy(Object* o) override;
    void componentGone(Component* c) override;
    void objectGone(Object* o) override;
    void queueLayout(Object& o) override { layoutQueue_.push_back(&o); }
    void guardStep(const std::function<std::string()>& what, const std::function<void()>& step) override {
        guard(what, step);
    }

protected:
    SceneTree(Platform& platform, ProfileStore& store, Log& log);
    virtual ~SceneTree();

    // What the loop above adds to the tree's changes.
    virtual void screenBuilt() {}                    // a new screen stands, not yet started
    virtual void rootAdded() {}                      // a kept root came
    virtual void forgetComponent(const Component*) {}  // a component is going

    // Tears the screen and the kept roots down, ends the routines and commits what is left;
    // the loop calls it first in its destructor, while its own parts still stand.
    void tearDown();

    // The frame's steps that are the tree's.
    // 3: the first-enabled step of every component enabled since the last frame, then the
    // per-frame step of the active components that take part in it, in object order.
    void runComponents();
    // 7: destroyed objects go; then a requested screen load replaces the screen.
    void flushDestroyed();
    void applyPendingLoad();
    bool loadPending() const { return pendingLoad_.has_value(); }
    bool destroyPending() const { return !destroyQueue_.empty(); }
    std::vector<Object*> takeLayoutQueue() { return std::exchange(layoutQueue_, {}); }

    // Whether a shown component's per-frame step will want the next frame, and the earliest
    // game time one of the resting ones asked to wake at (negative: none).
    bool updating() const { return updating_; }
    double restingUntil() const { return restingUntil_; }

    template <class F>
    void forEachObject(F&& f) const {
        if (screen_) screen_->forEach(f);
        for (std::size_t i = 0; i < kept_.size(); ++i) kept_[i]->forEach(f);
    }

    Input input_;
    bool activity_ = false;  // something ran in this frame beyond the per-frame steps

private:
    void buildScreen(const std::string& name);
    void tearDownScreen();
    // True when it started any.
    bool runStarts(const std::vector<Component*>& comps);
    void startMadeByStarts(bool startedSome);
    void startComponents(Object& root);

    Platform& platform_;
    ProfileStore& store_;
    Log& log_;
    Time time_;
    Random random_;
    Scheduler scheduler_{time_, [this](std::string_view what, const std::function<void()>& step) { return guard(what, step); },
                         [this] { platform_.wake(); }};
    std::vector<Object*> layoutQueue_;

    Services services_;
    std::map<std::string, ScreenBuilder, std::less<>> screens_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::unique_ptr<Object> screen_;
    std::string currentName_;
    std::optional<std::string> pendingLoad_;
    CommitGuard guard_{store_, log_, pendingLoad_};
    bool building_ = false;
    bool changingScreen_ = false;
    std::vector<std::function<void()>> afterChange_;
    std::vector<std::unique_ptr<Object>> kept_;
    std::vector<Object*> destroyQueue_;
    bool tornDown_ = false;

    bool updating_ = false;       // a shown component has a per-frame step of its own
    double restingUntil_ = -1.0;  // the earliest wake-up of the per-frame steps that rest, or negative
};

inline SceneTree* Object::tree() const { return static_cast<SceneTree*>(host_); }

inline SceneTree& Component::tree() const {
    SceneTree* t = object_ ? object_->tree() : nullptr;
    if (!t) throw std::logic_error("component used outside a live screen");
    return *t;
}

}  // namespace engine
