#include <SDL.h>

#include <stdexcept>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/NullAudio.h"
#include "engine/backend/SdlCanvas.h"
#include "engine/backend/SdlPads.h"
#include "engine/backend/SdlRuntime.h"

namespace engine {

namespace {

// Draws into a surface in memory with SDL's software renderer: no video subsystem, so no
// display or X server is needed. Game controllers work here too, once something has brought
// SDL's joysticks up (the automation driver's virtual one): their drivers, device monitor and
// threads cost more than a megabyte that a script without a controller should not pay.
class HeadlessBackend final : public Backend, public sdl::CanvasOwner {
public:
    HeadlessBackend(int w, int h, Log* log)
        : runtime_(log), width_(w), height_(h), start_(SDL_GetPerformanceCounter()) {
        canvas_.begin(computeViewport(width_, height_));  // measuring works before any frame
    }
    ~HeadlessBackend() override {
        canvas_.detach();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // The automation driver injects the pointer and the keys itself; controllers come from SDL.
    void poll(InputFrame& f) override {
        if (!pads_) {
            if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
            // Those already plugged in arrive as events of this poll.
            pads_ = sdl::withoutSignalHandlers([] { return std::make_unique<sdl::Pads>(); });
        }
        if (!pads_->up()) return;
        const double now = realSeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads_->handle(e, now, f);
        pads_->finish(now, f);
    }
    bool drawsEveryFrame() const override { return false; }

    void beginFrame(Color clear) override {
        if (!ensureTarget()) return;
        // Kept as it is drawn, then drawn whole (SdlCanvas::drawWhole).
        canvas_.begin(computeViewport(width_, height_));
        canvas_.drawWhole(clear);
    }
    Canvas& canvas() override { return canvas_; }
    void endFrame() override {
        canvas_.settle();
        if (renderer_) SDL_RenderPresent(renderer_);  // flushes the queued drawing
    }
    bool saveFrame(const std::string& pngPath) override {
        canvas_.settle();
        return renderer_ && sdl::saveRendererPng(renderer_, pngPath);
    }

    double realSeconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool fixedTimeStep() const override { return true; }
    AudioDevice& audio() override { return audio_; }

    const sdl::SdlCanvas& sdlCanvas() const override { return canvas_; }

private:
    // The surface comes with the first frame, so a run that never draws stays small.
    bool ensureTarget() {
        if (renderer_) return true;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            sdl::diagnose(std::string("no offscreen target (") + SDL_GetError() + ")");
            if (surface_) SDL_FreeSurface(surface_);
            surface_ = nullptr;
            return false;
        }
        canvas_.attach(renderer_, surface_);
        return true;
    }

    sdl::RuntimeRef runtime_;  // first in, last out
    int width_;
    int height_;
    Uint64 start_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::Pads> pads_;  // made at the first poll that finds joysticks up
    sdl::SdlCanvas canvas_;
    NullAudioDevice audio_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int pixelWidth, int pixelHeight, Log* log) {
    if (pixelWidth <= 0 || pixelHeight <= 0)
        throw std::invalid_argument("headless backend needs a positive pixel size");
    return std::make_unique<HeadlessBackend>(pixelWidth, pixelHeight, log);
}

}  // namespace engine
