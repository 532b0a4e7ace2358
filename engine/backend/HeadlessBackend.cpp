#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/BackendStats.h"
#include "engine/backend/NullAudio.h"
#include "engine/backend/BackendRuntime.h"
#include "engine/backend/PadInput.h"
#include "engine/backend/SoftCanvas.h"
#include "engine/backend/SoftPng.h"
#include "engine/backend/SoftText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Draws into pixels in memory with a canvas of our own: no display, no renderer, no SDL video.
// Game controllers work here too, once something has brought SDL's joysticks up (the automation
// driver's virtual one): their drivers, device monitor and threads cost more than a megabyte
// that a script without a controller should not pay.
class HeadlessBackend final : public Backend, public CanvasStatsSource {
public:
    HeadlessBackend(int w, int h, Log* log)
        : runtime_(log),
          width_(w),
          height_(h),
          start_(std::chrono::steady_clock::now()),
          text_(soft::makeFtTextSource()),
          canvas_(*text_, [](std::string_view line) { backend::diagnose(line); }) {
        canvas_.begin(computeViewport(width_, height_));  // measuring works before any frame
    }

    // The automation driver injects the pointer and the keys itself; controllers come from SDL.
    void poll(InputFrame& f) override {
        if (!pads_) pads_ = padInputIfUp();  // those already plugged in arrive in this poll
        if (pads_) pads_->poll(realSeconds(), f);
    }
    bool drawsEveryFrame() const override { return false; }

    void beginFrame(Color clear) override {
        if (!ensureTarget()) return;
        canvas_.begin(computeViewport(width_, height_));
        canvas_.drawWhole(clear);
    }
    Canvas& canvas() override { return canvas_; }
    void endFrame() override { canvas_.settle(); }
    bool saveFrame(const std::string& pngPath) override {
        canvas_.settle();
        if (frame_.empty()) return false;
        std::string why;
        if (soft::writeRgbPng(pngPath, frame_.data(), width_, height_, width_, why)) return true;
        backend::diagnose("saving " + pngPath + " failed: " + why);
        return false;
    }

    double realSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool fixedTimeStep() const override { return true; }
    AudioDevice& audio() override { return audio_; }

    CanvasStats canvasStats() const override { return canvas_.stats(); }

private:
    // The pixels come with the first frame, so a run that never draws stays small.
    bool ensureTarget() {
        if (!frame_.empty()) return true;
        try {
            frame_.assign(static_cast<std::size_t>(width_) * height_, 0u);
        } catch (const std::bad_alloc&) {
            backend::diagnose("no memory for a " + std::to_string(width_) + "x" + std::to_string(height_) + " frame");
            return false;
        }
        canvas_.attach({frame_.data(), width_, width_, height_});
        return true;
    }

    backend::RuntimeRef runtime_;  // first in, last out
    int width_;
    int height_;
    std::chrono::steady_clock::time_point start_;
    std::vector<std::uint32_t> frame_;  // ARGB8888, rows packed
    std::unique_ptr<PadInput> pads_;    // made at the first poll that finds joysticks up
    std::unique_ptr<soft::TextSource> text_;
    soft::SoftCanvas canvas_;
    NullAudioDevice audio_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int pixelWidth, int pixelHeight, Log* log) {
    if (pixelWidth <= 0 || pixelHeight <= 0)
        throw std::invalid_argument("headless backend needs a positive pixel size");
    return std::make_unique<HeadlessBackend>(pixelWidth, pixelHeight, log);
}

}  // namespace engine
