#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/PrimaryPointer.h"
#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlCanvas.h"
#include "engine/backend/SdlCanvasLayers.h"
#include "engine/backend/SdlModule.h"
#include "engine/backend/SdlPads.h"
#include "engine/backend/SdlRuntime.h"
#include "engine/backend/SoftPng.h"
#include "engine/backend/WindowManager.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/WebPlatform.h"
#endif

namespace engine {

namespace {

class WindowBackend final : public Backend, public sdl::CanvasOwner {
public:
    WindowBackend(const WindowOptions& options, Log* log)
        : runtime_(log), start_(SDL_GetPerformanceCounter()) {
        // One pointer: a mouse must not also arrive as a finger. (A finger still arrives as
        // a mouse too; those copies are told apart by their id and dropped in poll.)
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // A windowed casual game should not switch the desktop compositor off.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#if SDL_VERSION_ATLEAST(2, 0, 22)
        // Long compositions (CJK) arrive whole instead of cut at 32 bytes.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("no video: ") + SDL_GetError());
        pads_ = std::make_unique<sdl::Pads>();

        fixedStep_ = options.fixedTimeStep;
        const int w = options.width > 0 ? options.width : 540;
        const int h = options.height > 0 ? options.height : 960;
        window_ =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!window_) fail("no window");
        SDL_SetWindowMinimumSize(window_, 180, 320);
        if (!options.rendererLater && !openRenderer()) fail("no renderer");

        SDL_StopTextInput();  // SDL starts with typing on; the engine asks when a field has focus
        wakeEvent_ = SDL_RegisterEvents(1);
        canvas_.setRecording(true);
        updateViewport();
        audio_ = std::make_unique<sdl::MixerAudioDevice>();
    }

    void finishOpening() override {
        if (!openRenderer()) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    }

    ~WindowBackend() override {
        audio_.reset();
        retained_.reset();
        canvas_.detach();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        pads_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void poll(InputFrame& f) override {
        updateViewport();
        pointer_.begin(f);
        const double now = realSeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!pads_->handle(e, now, f)) handle(e, f);
        pads_->finish(now, f);
    }

    bool drawsEveryFrame() const override { return true; }

    // The frame is recorded, then shown at its end drawing only what changed (or nothing).
    void beginFrame(Color clear) override {
        if (!renderer_) finishOpening();
        updateViewport();
        canvas_.begin(vp_);
        clear_ = clear;
        composed_ = false;
        inFrame_ = true;
    }
    Canvas& canvas() override { return canvas_; }
    void endFrame() override {
        if (!composed_) compose(false);
        // Shown with its first frame, never blank (and never at all when the game stops first).
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
        if (changed_) {
            SDL_RenderPresent(renderer_);
#ifdef __EMSCRIPTEN__
            web::framePresented();
#endif
        }
        inFrame_ = false;
    }

    bool saveFrame(const std::string& pngPath) override {
        // A GPU back buffer is undefined once presented; a software one still holds the frame.
        if (!inFrame_ && accelerated_) {
            sdl::diagnose(pngPath + " not saved: save between beginFrame and endFrame");
            return false;
        }
        if (inFrame_ && !composed_) compose(true);  // the whole frame, whatever changed
        // Read as the headless frame is kept, and written by the same writer.
        int w = 0, h = 0;
        if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
            sdl::diagnose(pngPath + " not saved: the window has no pixels");
            return false;
        }
        std::vector<std::uint32_t> px;
        try {
            px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        } catch (const std::bad_alloc&) {
            sdl::diagnose(pngPath + " not saved: the frame is too large for memory");
            return false;
        }
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) {
            sdl::diagnose("saving " + pngPath + " failed: " + SDL_GetError());
            return false;
        }
        std::string why;
        if (soft::writeRgbPng(pngPath, px.data(), w, h, w, why)) return true;
        sdl::diagnose("saving " + pngPath + " failed: " + why);
        return false;
    }
    bool lastFrameChanged() const override { return changed_; }
    void screenChanged() override {
        if (keptFresh_ || !renderer_) return;  // screens chained in one frame: the first one shown still is
        fading_ = retained_.keepLastFrame(renderer_);
        keptFresh_ = fading_;
        fadeStart_ = realSeconds();
    }
    void waitForInput(double seconds) override {
        // A held direction repeats without an event to wake for.
        if (auto repeat = pads_->nextRepeatIn(realSeconds())) seconds = std::min(seconds, *repeat);
        const double ms = std::clamp(seconds * 1000.0, 0.0, 3600.0 * 1000.0);
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(ms)));
    }
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at the display's rate and nothing may block in between.
    void runLoop(const std::function<double(double)>& turn) override { web::runLoop(turn); }
    void pace(double) override {}
#else
    void pace(double seconds) override {
        const double until = realSeconds() + seconds;
        for (double left = seconds; left > 0.0; left = until - realSeconds()) {
            // Only a quit ends the sleep early.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return;
            const int ms = std::max(1, static_cast<int>(std::ceil(left * 1000.0)));
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                // An event is already queued (the pointer moved), so a wait would return at once
                // and the loop would spin: sleep in short steps instead.
                SDL_Delay(static_cast<Uint32>(std::min(ms, 2)));
                SDL_PumpEvents();
            } else {
                SDL_WaitEventTimeout(nullptr, ms);
            }
        }
    }
#endif
    void wake() override {
        if (wakeEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }

    double realSeconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool fixedTimeStep() const override { return fixedStep_; }
    void scriptEnded(bool passed) override { SDL_SetWindowTitle(window_, passed ? "driver: done" : "driver: failed"); }

    void toggleFullscreen() override {
        if (ownFullscreen_) {
            // Back to the window it was.
            ownFullscreen_ = false;
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
            SDL_SetWindowFullscreen(window_, 0);
        } else if (sdl::windowManagerRuns(window_)) {
            // Desktop fullscreen: a borderless window over the screen, no mode change.
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            // With no window manager to grant that, the window covers its display itself: the
            // request alone would leave it at its size while SDL drew for the whole screen.
            SDL_Rect screen{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            ownFullscreen_ = true;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
        updateViewport();
    }
    std::string clipboardText() const override {
        if (!SDL_HasClipboardText()) return {};
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    void setClipboardText(const std::string& utf8) override {
        if (SDL_SetClipboardText(utf8.c_str()) != 0) processClipboard() = utf8;
    }
    void setTextInputActive(bool on) override {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    AudioDevice& audio() override { return *audio_; }

    const sdl::SdlCanvas& sdlCanvas() const override { return canvas_; }
    void addFrameStats(CanvasStats& s) const override {
        const sdl::RetainedFrame::Stats& f = retained_.stats();
        s.framesDrawn = f.framesDrawn;
        s.framesSkipped = f.framesSkipped;
        s.layersBuilt = f.layersBuilt;
        s.layersReused = f.layersReused;
        s.layersScrolled = f.layersScrolled;
        s.commandsReplayed = f.commandsReplayed;
    }

private:
    // False when not even a software renderer can be had.
    bool openRenderer() {
        if (renderer_) return true;
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) {
            sdl::diagnose(std::string("no accelerated renderer (") + SDL_GetError() +
                          "); drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) return false;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        canvas_.attach(renderer_);
        redrawAll_ = true;
        updateViewport();
        return true;
    }

    void compose(bool full) {
        // The old screen fades out over the new one; each step of it is a new frame, and so is
        // the first frame without it.
        double fade = 0.0;
        if (fading_) {
            fade = 1.0 - (realSeconds() - fadeStart_) / kFadeSeconds;
            if (fade <= 0.0) {
                fading_ = false;
                redrawAll_ = true;
            }
        }
        changed_ = retained_.show(renderer_, canvas_.takeRecorded(), clear_, vp_,
                                  full || redrawAll_ || fading_);
        if (changed_) redrawAll_ = false;
        if (fading_ && fade > 0.0)
            retained_.drawKeptFrame(renderer_, static_cast<Uint8>(std::lround(fade * 255.0)));
        keptFresh_ = false;
        composed_ = true;
    }

    [[noreturn]] void fail(const char* what) {
        std::string message = std::string(what) + ": " + SDL_GetError();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(message);
    }

    void updateViewport() {
        int w = 0, h = 0;
        if (renderer_) {
            if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
        } else {
            SDL_GetWindowSizeInPixels(window_, &w, &h);  // what the renderer will draw to
            if (w <= 0 || h <= 0) return;
        }
        if (w == vp_.pixelWidth && h == vp_.pixelHeight) return;
        vp_ = computeViewport(w, h);
        redrawAll_ = true;
        if (!inFrame_) canvas_.begin(vp_);  // so measuring between frames uses the new scale
    }

    Vec2 mousePoint(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        return windowToLogical(vp_, {static_cast<float>(x), static_cast<float>(y)}, ww, wh);
    }

    static Key keyOf(SDL_Keycode k) {
        if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
        if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
        switch (k) {
            case SDLK_ESCAPE: return Key::Escape;
            case SDLK_RETURN: return Key::Return;
            case SDLK_KP_ENTER: return Key::KeypadEnter;
            case SDLK_BACKSPACE: return Key::Backspace;
            case SDLK_DELETE: return Key::Delete;
            case SDLK_TAB: return Key::Tab;
            case SDLK_SPACE: return Key::Space;
            case SDLK_UP: return Key::Up;
            case SDLK_DOWN: return Key::Down;
            case SDLK_LEFT: return Key::Left;
            case SDLK_RIGHT: return Key::Right;
            case SDLK_PAGEUP: return Key::PageUp;
            case SDLK_PAGEDOWN: return Key::PageDown;
            case SDLK_HOME: return Key::Home;
            case SDLK_END: return Key::End;
            case SDLK_F11: return Key::F11;
            default: return Key::Unknown;
        }
    }

    void handle(const SDL_Event& e, InputFrame& f) {
        switch (e.type) {
            case SDL_QUIT:
                f.quitRequested = true;
                break;
            case SDL_KEYDOWN:
                if (const Key k = keyOf(e.key.keysym.sym); k != Key::Unknown) {
                    (e.key.repeat ? f.keysRepeated : f.keysDown).push_back(k);
                    if (e.key.keysym.mod & KMOD_SHIFT) f.shiftHeld = true;
                    if (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) f.ctrlHeld = true;
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    f.wheel += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) *
                               static_cast<float>(e.wheel.y);
                break;
            case SDL_TEXTINPUT:
                f.textTyped += e.text.text;
                // A committed text ends what was being composed.
                f.compositionChanged = true;
                f.composition.clear();
                break;
            case SDL_TEXTEDITING:
                f.compositionChanged = true;
                f.composition = e.edit.text;
                break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
            case SDL_TEXTEDITING_EXT:
                f.compositionChanged = true;
                f.composition = e.editExt.text ? e.editExt.text : "";
                SDL_free(e.editExt.text);
                break;
#endif
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_.press(PrimaryPointer::kMouse, mousePoint(e.button.x, e.button.y), f);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_.release(PrimaryPointer::kMouse, mousePoint(e.button.x, e.button.y), f);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer_.move(PrimaryPointer::kMouse, mousePoint(e.motion.x, e.motion.y), f);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const Vec2 at = normalizedToLogical(vp_, {e.tfinger.x, e.tfinger.y});
                if (e.type == SDL_FINGERDOWN) pointer_.press(e.tfinger.fingerId, at, f);
                if (e.type == SDL_FINGERUP) pointer_.release(e.tfinger.fingerId, at, f);
                if (e.type == SDL_FINGERMOTION) pointer_.move(e.tfinger.fingerId, at, f);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateViewport();
                // The window's pixels may be gone; the next frame draws them all again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    redrawAll_ = true;
                // Focus gone mid-press: the press ends without pressing anything.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer_.held())
                    pointer_.cancel(f);
                // Nor does a held direction go on moving the focus while the player is away.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pads_->releaseAll();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE && !pointer_.held()) pointer_.cancel(f);
                break;
            case SDL_RENDER_TARGETS_RESET:
                retained_.reset();
                redrawAll_ = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                // Every texture is lost with the device; the canvas makes them again.
                retained_.reset();
                canvas_.attach(renderer_);
                canvas_.setRecording(true);
                redrawAll_ = true;
                break;
            default:
                break;
        }
    }

    sdl::RuntimeRef runtime_;  // first in, last out
    Uint64 start_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool accelerated_ = false;
    bool fixedStep_ = false;
    bool shown_ = false;
    bool inFrame_ = false;
    Viewport vp_;
    bool ownFullscreen_ = false;
    SDL_Rect windowed_{};  // where the window was before it covered the display itself
    sdl::SdlCanvas canvas_;
    sdl::RetainedFrame retained_{canvas_};
    static constexpr double kFadeSeconds = 0.18;
    bool fading_ = false;
    bool keptFresh_ = false;  // kept since the last frame was shown
    double fadeStart_ = 0.0;
    Color clear_{};
    bool composed_ = false;
    bool changed_ = true;
    bool redrawAll_ = true;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);
    std::unique_ptr<sdl::MixerAudioDevice> audio_;
    std::unique_ptr<sdl::Pads> pads_;
    PrimaryPointer pointer_;
};

}  // namespace

std::unique_ptr<Backend> sdl::makeWindow(const WindowOptions& options, Log* log) {
    return std::make_unique<WindowBackend>(options, log);
}

}  // namespace engine
