#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Input.h"

namespace engine {

// Whether work may go to other threads. A page has none: std::async there never runs, so
// everything is done where it is asked for.
#ifdef __EMSCRIPTEN__
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

// The system the game runs on, apart from its drawing (Display) and its sound (AudioDevice):
// input, real time, the sleep between frames, the window's own requests and the clipboard.
class Platform {
public:
    virtual ~Platform() = default;

    // Collects the input since the last call.
    virtual void poll(InputFrame& into) = 0;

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

    // Seconds of real time since the platform started (monotonic).
    virtual double realSeconds() const = 0;
    virtual bool fixedTimeStep() const = 0;  // true: the engine steps 1/60 s a frame

    // A script played in the window has ended: the window's title tells how.
    virtual void scriptEnded(bool passed) { (void)passed; }
    virtual void toggleFullscreen() {}
    virtual void setTextInputActive(bool) {}
    // The system clipboard's text; without a system (headless, tests) one kept in the process.
    virtual std::string clipboardText() const { return processClipboard(); }
    virtual void setClipboardText(const std::string& utf8) { processClipboard() = utf8; }

protected:
    static std::string& processClipboard() {
        static std::string text;
        return text;
    }
};

}  // namespace engine
