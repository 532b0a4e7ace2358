#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Display.h"

namespace engine {

class Log;

// The backends: one object that is the platform, the display and the audio device of a run.
// The engine takes them apart; nothing below it sees the backend whole.
class Backend : public Platform, public Display {
public:
    virtual AudioDevice& audio() = 0;
    // Makes what the backend left for later (a window's renderer); nothing when there is none.
    // Throws std::runtime_error when it cannot be had.
    virtual void finishOpening() {}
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
