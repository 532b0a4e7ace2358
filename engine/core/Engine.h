#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Dispatcher.h"

namespace engine {

class Button;
class TextInput;

// The frame loop, the screens and everything the game asks of the platform.
//
// A frame, in order: poll input; press handlers; first-enabled steps, then per-frame steps;
// routines whose wait is over; completions handed over from other threads; draw; deferred
// work (destroyed objects go, a requested screen replaces the current one).
class Engine {
public:
    using ScreenBuilder = std::function<void(Object& root)>;
    using TemplateBuilder = std::function<std::unique_ptr<Object>()>;

    Engine(Backend& backend, ProfileStore& store, Log& log);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    // Routines, completions from other threads and the frames asked for at a time.
    Scheduler& scheduler() { return scheduler_; }
    Log& log() { return log_; }
    ProfileStore& store() { return store_; }
    const Input& input() const { return input_; }
    // The backend taken apart: what the loop asks of the system, where it draws, what plays.
    Platform& platform() { return platform_; }
    Display& display() { return display_; }
    Canvas& canvas() { return display_.canvas(); }
    AudioDevice& audio() { return audio_; }

    // Process-wide services the app hands in (the ad network, the HTTP client, settings), found
    // by type. The engine does not own them; they must outlive it.
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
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
    std::unique_ptr<Object> instantiate(std::string_view templateName);

    // Builds the first screen (and whatever it forwards to).
    void start(std::string firstScreen);
    void frame();
    // The window's loop: frames until the player quits. After a frame that showed nothing new
    // and left nothing to do, it sleeps until input, a posted completion or the next timed
    // event (a routine's wake-up, a frame a widget asked for).
    void run();
    // Seconds the loop may sleep after the last frame; 0 when the next frame is due at once.
    double idleSeconds() const;
    // A widget whose look changes with time (a blinking caret) asks for the frame that shows it.
    void requestFrameAt(double gameTime) { scheduler_.requestFrameAt(gameTime); }
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Runs a step or handler: a failure inside it is written to the log as one line and the
    // frame goes on; the store's writes of the call are committed together when it returns.
    // When they cannot be saved the step is undone: its writes are rolled back, a screen load
    // it asked for is dropped, and the save-failure handler is told the cause.
    // what names the step in the log line: a text, or a callable that makes it, which runs
    // only on a failure (the frame's per-component steps would otherwise build a path each).
    template <class W, class F>
    bool guard(W&& what, F&& f) {
        std::optional<std::string> loadBefore = pendingLoad_;
        bool ok = true;
        try {
            f();
        } catch (const CommitFailed& e) {
            saveFailed(e, std::move(loadBefore));
            return false;
        } catch (const std::exception& e) {
            ok = false;
            reportFailure(describe(what), e.what());
        } catch (...) {
            ok = false;
            reportFailure(describe(what), "unknown failure");
        }
        return commitStore(&loadBefore) && ok;
    }

    // Shows the player that a step could not be saved (the game puts up a notice). Without
    // one, the log line is all there is.
    void onSaveFailed(std::function<void(const std::string& cause)> fn) { saveFailedHandler_ = std::move(fn); }

    // Thread-safe: fn runs on the loop, in step 5 of a coming frame, in arrival order.
    void post(std::function<void()> fn) { scheduler_.post(std::move(fn)); }

    // Input the automation driver injects into the next frame.
    // hold: the pointer stays down in the frames after, until injectPointerUp.
    void injectPointerDown(std::optional<Vec2> at = std::nullopt, bool hold = false);
    void injectPointerUp();
    void injectKey(Key key, bool shift = false, bool ctrl = false);
    // What an input method is composing, as its editing events give it.
    void injectComposition(std::string utf8);
    void injectText(std::string utf8);

    // Presses a button as a player would (its handlers, in order).
    void press(Button& b);

    // All objects of the screen and of the objects kept across screens, in drawing order.
    std::vector<Object*> allObjects() const;
    std::vector<Object*> findAll(std::string_view nameOrPath) const;
    // What is drawn over the centre of o and takes the pointer there (an advert, a dialog, a
    // modal panel, another control), or null when a player can reach o there.
    const Object* coverOf(const Object& o) const;
    const std::vector<std::unique_ptr<Object>>& keptObjects() const { return kept_; }
    // Adds a root that lives across screens (a dialog made from a template, an advert).
    Object& addKeptRoot(std::unique_ptr<Object> root);
    // Draws the kept root holding o above the other kept roots (a dialog over an advert).
    void raiseKeptRoot(Object& o);

    // Keyboard focus for typing.
    void focus(TextInput* input);
    TextInput* focused() const { return dispatcher_.typingInto(); }
    // Presses, focus, hover, keys and scrolling.
    Dispatcher& dispatcher() { return dispatcher_; }
    const Dispatcher& dispatcher() const { return dispatcher_; }
    // The topmost shown back control of the screen (Escape presses it).
    Button* backControl() const;

    // Draws the current state now and writes it as a PNG.
    bool screenshot(const std::string& pngPath);
    // Draws the current state now, whether or not the backend draws every frame.
    void drawNow() { draw(); }
    void setClearColor(Color c) { clear_ = c; }
    // The pictures to paint and the labels to rasterise of what was built since the last frame,
    // which that frame would make first.
    struct Ahead {
        std::vector<const Picture*> pictures;
        std::vector<Canvas::LabelAhead> labels;
        float pixelsPerUnit = 1.0f;
    };
    // prepareAhead notes them (and the frame then finds nothing new); paintAhead makes them. The
    // second may run on another thread while nothing else uses the engine or the canvas's text:
    // the start makes the first screen's while the window's renderer is made.
    Ahead prepareAhead();
    void paintAhead(const Ahead& a) { makeAhead(a, true); }

    // Called by Object and Component.
    RoutineHandle scheduleRoutine(Component* owner, Routine::Handle h) { return scheduler_.start(owner, h); }
    void cancelRoutines(Component* owner) { scheduler_.cancel(owner); }
    void queueDestroy(Object* o);
    void componentGone(Component* c);
    void objectGone(Object* o);
    // A container above o has children to place again before the next draw.
    void queueLayout(Object& o) { layoutQueue_.push_back(&o); }
    // Places what was queued now (the driver measures between frames).
    void flushLayouts();

private:
    void reportFailure(std::string_view what, std::string_view message);
    template <class W>
    static std::string describe(W&& what) {
        if constexpr (std::is_invocable_v<W>)
            return std::string(what());
        else
            return std::string(std::string_view(what));
    }
    // False when the commit failed; then the load asked for since loadBefore is dropped.
    bool commitStore(std::optional<std::string>* loadBefore = nullptr);
    void saveFailed(const CommitFailed& e, std::optional<std::string> loadBefore);
    void buildScreen(const std::string& name);
    void applyPendingLoad();
    void tearDownScreen();
    void runPresses();
    void runComponents();
    // True when it started any.
    bool runStarts(const std::vector<Component*>& comps);
    void startMadeByStarts(bool startedSome);
    void startComponents(Object& root);
    void draw();
    // Draws the current state; with pngPath also writes it there (false when that fails).
    bool drawFrame(const std::string* pngPath);
    void paintNewPictures();
    // Makes what prepareAhead noted; labels too when the calling thread has nothing else to do.
    void makeAhead(const Ahead& a, bool labelsHere);
    void flushDestroyed();
    // cull: the clip in canvas units that o may fall outside of, or null when it is all in view.
    void drawTree(Object& o, Canvas& c, const Transform& parent, const Rect* cull = nullptr);
    template <class F>
    void forEachObject(F&& f) const;

    Platform& platform_;
    Display& display_;
    AudioDevice& audio_;
    ProfileStore& store_;
    Log& log_;
    Time time_;
    Random random_;
    Scheduler scheduler_{time_, [this](std::string_view what, const std::function<void()>& step) { return guard(what, step); },
                         [this] { platform_.wake(); }};
    Input input_;
    Color clear_ = Color::rgb(0x101018);
    std::vector<Object*> layoutQueue_;

    std::function<void(const std::string&)> saveFailedHandler_;
    std::unordered_map<std::type_index, void*> services_;
    std::map<std::string, ScreenBuilder, std::less<>> screens_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::unique_ptr<Object> screen_;
    std::string currentName_;
    std::optional<std::string> pendingLoad_;
    bool building_ = false;
    bool changingScreen_ = false;
    std::vector<std::function<void()>> afterChange_;
    bool newPictures_ = false;  // a screen or kept root came since the last draw
    std::vector<std::unique_ptr<Object>> kept_;
    std::vector<Object*> destroyQueue_;


    InputFrame injected_;
    bool injectedPointer_ = false;
    bool injectedHold_ = false;
    bool injectedUp_ = false;
    Vec2 injectedAt_{-1.0f, -1.0f};
    Dispatcher dispatcher_{*this};
    std::vector<const Object*> drawnOver_;  // of this frame's drawing: see Widget::drawOver
    double lastReal_ = -1.0;
    bool activity_ = false;      // something ran in this frame beyond the per-frame steps
    bool updating_ = false;      // a shown component has a per-frame step of its own
    double restingUntil_ = -1.0; // the earliest wake-up of the per-frame steps that rest, or negative
    bool quit_ = false;
};

}  // namespace engine
