#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// RGBA, 8 bits a channel, bytes in R, G, B, A order in memory, rows top to bottom.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    PixelBuffer() = default;
    PixelBuffer(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// A named picture whose pixels are painted on first use, so that building a screen with many
// pictures costs nothing until one is drawn. The name is what the game matches pictures by.
class Picture {
public:
    using Painter = std::function<void(PixelBuffer&)>;

    Picture(std::string name, int width, int height, Painter painter)
        : name_(std::move(name)), width_(width), height_(height), painter_(std::move(painter)) {}

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Paints on first call. The backend uploads these pixels and may then release them.
    // Painting may run on a worker thread (the engine paints a frame's new pictures in parallel).
    const PixelBuffer& pixels() const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!painted_) {
            pixels_ = PixelBuffer(width_, height_);
            paint(pixels_);
            painted_ = true;
        }
        return pixels_;
    }
    void releasePixels() const {
        std::lock_guard<std::mutex> lock(mutex_);
        pixels_ = PixelBuffer();
        painted_ = false;
    }
    // Not painted, and no live backend holds it: never handed to one, or that one has gone
    // (a renderer reset, another window), so it is painted again when next drawn.
    bool needsPainting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !painted_ && (!backendCache || backendOwner.expired());
    }

    // Set for a picture that always paints the same for the same art version (the game's
    // generated art): its pixels then come from the active PictureCache when it has them.
    std::string cacheKey;

    // Every pixel fully opaque: drawn without blending.
    bool opaque = false;

    // Backend-owned data (a texture) cached with the picture; opaque to everything else.
    mutable std::shared_ptr<void> backendCache;
    // Lives as long as what backendCache was made for: expired, the cache is stale.
    mutable std::weak_ptr<void> backendOwner;

private:
    void paint(PixelBuffer& into) const;  // through the cache when there is one

    std::string name_;
    int width_;
    int height_;
    Painter painter_;
    mutable PixelBuffer pixels_;
    mutable bool painted_ = false;
    mutable std::mutex mutex_;
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace engine
