#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Geometry.h"

namespace engine {

class Log;

// Whether work may go to other threads. A page has none: std::async there never runs, so
// everything is done where it is asked for.
#ifdef __EMSCRIPTEN__
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

// What happened since the last poll, already in engine terms. Pointer positions are logical
// canvas units; a mouse and a touch are the same primary pointer.
struct InputFrame {
    bool pointerWentDown = false;
    bool pointerWentUp = false;
    bool pointerHeld = false;
    Vec2 pointer{-1.0f, -1.0f};
    bool pointerHovers = false;  // a mouse over the window, not a finger
    float wheel = 0.0f;          // notches, positive away from the player
    std::vector<Key> keysDown;
    std::vector<Key> keysRepeated;  // auto-repeat of a held key
    bool shiftHeld = false;
    bool ctrlHeld = false;                  // Control (Command on a Mac) with the keys
    std::vector<PadButton> padDown;      // a controller's buttons that went down
    std::vector<PadButton> padRepeated;  // a held direction, repeating as a held key does
    std::string textTyped;                  // UTF-8
    // What an input method is composing, sent whole each time it changes (empty: it ended).
    bool compositionChanged = false;
    std::string composition;
    bool quitRequested = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Collects the input since the last call.
    virtual void poll(InputFrame& into) = 0;

    // Whether a frame should be drawn at all; the headless backend draws only on demand.
    virtual bool drawsEveryFrame() const = 0;
    // Frame drawing: begin clears the target, the engine draws through canvas(), end presents.
    virtual void beginFrame(Color clear) = 0;
    virtual Canvas& canvas() = 0;
    virtual void endFrame() = 0;
    // Writes the last frame drawn (between begin and end, or the last ended one) as a PNG.
    virtual bool saveFrame(const std::string& pngPath) = 0;
    // Whether the last frame ended showed anything new: a window does not draw a frame that is
    // the same as the one before.
    virtual bool lastFrameChanged() const { return true; }
    // Sleeps until input arrives, wake() is called or the seconds have passed.
    virtual void waitForInput(double seconds) { (void)seconds; }
    // Ends a waitForInput early. Safe from any thread.
    virtual void wake() {}
    // The window's loop. turn runs one frame, given the real seconds slept since the last one,
    // and returns how long the loop may sleep now (0: the next frame at once; below 0: the
    // player quit). Here the loop sleeps in waitForInput; a page cannot block, so the web's
    // returns to the browser between frames instead.
    virtual void runLoop(const std::function<double(double slept)>& turn) {
        double slept = 0.0;
        for (double idle; (idle = turn(slept)) >= 0.0;) {
            slept = 0.0;
            if (idle > 0.0) {
                const double before = realSeconds();
                waitForInput(idle);
                slept = realSeconds() - before;
            }
        }
    }
    // Sleeps the rest of a frame's time; a quit request ends it at once.
    virtual void pace(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    // A new screen replaced the one shown: a window fades from the last frame to the new one.
    virtual void screenChanged() {}

    // Seconds of real time since the backend started (monotonic).
    virtual double realSeconds() const = 0;
    virtual bool fixedTimeStep() const = 0;  // true: the engine steps 1/60 s a frame

    // A script played in the window has ended: the window's title tells how.
    virtual void scriptEnded(bool passed) { (void)passed; }
    virtual void toggleFullscreen() {}
    virtual void setTextInputActive(bool) {}
    // The system clipboard's text; without a system (headless, tests) one kept in the process.
    virtual std::string clipboardText() const { return processClipboard(); }
    virtual void setClipboardText(const std::string& utf8) { processClipboard() = utf8; }
    virtual AudioDevice& audio() = 0;
    // Makes what the backend left for later (a window's renderer); nothing when there is none.
    // Throws std::runtime_error when it cannot be had.
    virtual void finishOpening() {}

protected:
    static std::string& processClipboard() {
        static std::string text;
        return text;
    }
};

struct WindowOptions {
    std::string title;
    int width = 540;   // initial window size in screen points
    int height = 960;
    // The renderer is made at finishOpening (or the first frame) instead of at once, so that the
    // first screen can be built and its pictures painted while it is. Measuring text works before.
    bool rendererLater = false;
    // Frames step 1/60 s of game time whatever the clock says, as headless: a script played in
    // the window waits in frames.
    bool fixedTimeStep = false;
};

// The backends write their diagnostics to log (standard error without one); it must outlive them.
// A real, resizable window (SDL2). Throws std::runtime_error when no window can be had.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, Log* log = nullptr);
// A modal error message with one button, for a game that cannot start. False when there is no
// display to show it on.
bool showErrorBox(const std::string& title, const std::string& text);
// No display needed; draws into an offscreen surface of the given pixel size on demand.
std::unique_ptr<Backend> makeHeadlessBackend(int pixelWidth = 540, int pixelHeight = 960,
                                             Log* log = nullptr);

}  // namespace engine
