#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Dispatcher.h"

namespace engine {

class Button;
class TextInput;

// The frame loop over the scene tree: it asks the platform (and the scripted source) for the
// frame's input, hands it to the input dispatcher, runs the tree's steps and the scheduler,
// draws the tree on the display, and applies what was deferred.
//
// A frame, in order: poll input; press handlers; first-enabled steps, then per-frame steps;
// routines whose wait is over; completions handed over from other threads; draw; deferred
// work (destroyed objects go, a requested screen replaces the current one).
class Engine : public SceneTree {
public:
    Engine(Backend& backend, ProfileStore& store, Log& log);
    ~Engine();

    // The backend taken apart: what the loop asks of the system, where it draws, what plays.
    Display& display() { return display_; }
    Canvas& canvas() { return display_.canvas(); }
    AudioDevice& audio() { return audio_; }

    void frame();
    // The window's loop: frames until the player quits. After a frame that showed nothing new
    // and left nothing to do, it sleeps until input, a posted completion or the next timed
    // event (a routine's wake-up, a frame a widget asked for).
    void run();
    // Seconds the loop may sleep after the last frame; 0 when the next frame is due at once.
    double idleSeconds() const;
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Input a script plays (the automation driver, tests), given to the next frame the way the
    // platform's is.
    ScriptedInput& scriptedInput() { return scripted_; }

    // Presses a button as a player would (its handlers, in order).
    void press(Button& b) { dispatcher_.press(b); }

    // What is drawn over the centre of o and takes the pointer there (an advert, a dialog, a
    // modal panel, another control), or null when a player can reach o there.
    const Object* coverOf(const Object& o) const { return dispatcher_.coverOf(o); }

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

    // Places what was queued now (the driver measures between frames).
    void flushLayouts();

private:
    void screenBuilt() override;
    void rootAdded() override { newPictures_ = true; }
    void forgetComponent(const Component* c) override { dispatcher_.forget(c); }

    // 1: the frame's input from the platform and the scripted source; false when it asked to quit.
    bool readInput();
    void draw();
    // Draws the current state; with pngPath also writes it there (false when that fails).
    bool drawFrame(const std::string* pngPath);
    void paintNewPictures();
    // Makes what prepareAhead noted; labels too when the calling thread has nothing else to do.
    void makeAhead(const Ahead& a, bool labelsHere);
    // cull: the clip in canvas units that o may fall outside of, or null when it is all in view.
    void drawTree(Object& o, Canvas& c, const Transform& parent, const Rect* cull = nullptr);

    Display& display_;
    AudioDevice& audio_;
    ScriptedInput scripted_;
    Dispatcher dispatcher_;
    Color clear_ = Color::rgb(0x101018);
    bool newPictures_ = false;  // a screen or kept root came since the last draw
    std::vector<const Object*> drawnOver_;  // of this frame's drawing: see Widget::drawOver
    double lastReal_ = -1.0;
    bool quit_ = false;
};

// The game reaches the loop from any of its components and objects.
inline Engine& Component::engine() const { return static_cast<Engine&>(tree()); }
inline Engine* Object::engine() const { return static_cast<Engine*>(tree()); }

}  // namespace engine
