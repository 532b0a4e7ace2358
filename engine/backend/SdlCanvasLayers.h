#pragma once
// Internal to engine/backend/: shows a window's recorded frames, drawing only what changed.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/backend/SdlCanvas.h"
#include "engine/backend/SdlCanvasPlan.h"

namespace engine::sdl {

// Shows recorded frames on a renderer's window target. A frame equal to the last one is not
// drawn at all. Otherwise the parts that stayed as they were are drawn from render-target
// textures kept from earlier frames (a layer under everything is copied as it is; a layer over
// other drawing holds premultiplied colour and is blended over it), and the rest is replayed.
// A run of commands under one clip that all moved by the same whole pixels (a scroll view's
// rows) is drawn from the scrolled layer: a texture that keeps the run's pixels as a ring, so
// a scroll only moves where the ring starts and draws the strip that came into view.
class RetainedFrame {
public:
    static constexpr std::size_t kMaxLayers = 3;
    static constexpr std::size_t kMinLayerCommands = 8;
    // How far into a run the first command that stayed (moved) is looked for: rows that came
    // into view or left it.
    static constexpr std::size_t kScrollSearch = 160;
    // How many of the shifts found there are tried against the whole run.
    static constexpr std::size_t kShiftsTried = 8;
    // At most this many rectangles make up what a layer over drawing copies.
    static constexpr std::size_t kMaxReachPieces = 16;
    // At most this many opaque parts of a layer over drawing are copied as they are, each of
    // at least so many pixels (a button, a banner: more cuts would cost more draws than pixels).
    static constexpr std::size_t kMaxOpaquePieces = 4;
    static constexpr long long kMinOpaquePixels = 4096;
    // The scrolled layer's pieces: a grid's cells each on their own, and the opaque parts of
    // as many of them (each copied as it is, with the drawing under it left out).
    static constexpr std::size_t kMaxScrolledPieces = 48;
    static constexpr std::size_t kMaxScrolledOpaque = 96;
    static constexpr long long kMinScrolledOpaquePixels = 1024;
    // The ring is drawn into at least every so many frames of a scroll, and the strips left to
    // it are kept as at most so many rectangles.
    static constexpr int kRingEvery = 4;
    static constexpr std::size_t kMaxPending = 4;

    struct Stats {
        std::size_t framesDrawn = 0;
        std::size_t framesSkipped = 0;
        std::size_t layersBuilt = 0;
        std::size_t layersReused = 0;
        std::size_t layersScrolled = 0;   // the scrolled layer moved instead of drawn anew
        std::size_t commandsReplayed = 0;  // drawn straight onto the window
    };

    explicit RetainedFrame(SdlCanvas& canvas) : canvas_(canvas) {}
    ~RetainedFrame() { reset(); }
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Returns false when the frame was the same as the last one and nothing was drawn; with
    // full, the whole frame is drawn anyway (to save it, or after the window lost its pixels).
    bool show(SDL_Renderer* renderer, std::vector<DrawCommand> frame, Color clear,
              const Viewport& vp, bool full);
    // Keeps the last frame shown, to fade from; false when there is none.
    bool keepLastFrame(SDL_Renderer* renderer);
    // Draws the kept frame over what show drew, with opacity alpha (0 to 255).
    void drawKeptFrame(SDL_Renderer* renderer, Uint8 alpha);
    // Forgets the last frame and frees the layers (before the renderer goes, or its textures did).
    void reset();
    const Stats& stats() const { return stats_; }

private:
    struct Layer {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool bottom = false;
        Color clear{};
        std::vector<DrawCommand> content;
        // The pixels its content touched, as a few rectangles that do not overlap: all a layer
        // over drawing copies (a screen's cards and buttons leave much of it clear).
        std::vector<PixelRect> reach;
        // Over drawing: parts its commands surely left opaque, apart from each other, and the
        // rest of reach, which is blended.
        std::vector<PixelRect> opaque;
        std::vector<PixelRect> blended;
        bool used = false;
    };

    // Draws the layer, or the frame's own commands for a stretch without one.
    // only: where a stretch drawn straight may draw, when later layers cover the rest with
    // opaque pixels; empty for everywhere.
    void compose(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                 const FrameSegment& s, const Layer* layer, const std::vector<PixelRect>& only);
    std::vector<PixelRect> coveredAfter(const std::vector<FrameSegment>& plan,
                                        const std::vector<const Layer*>& layers, std::size_t k,
                                        const Viewport& vp) const;
    // The largest opaque parts that frame[from, to) surely leaves, apart from each other; with
    // ends, a rounded rectangle's pieces between its corners too (a grid's cells: only their
    // corners are left to blend).
    std::vector<PixelRect> opaqueParts(const std::vector<DrawCommand>& frame, std::size_t from, std::size_t to,
                                       std::size_t maxPieces, long long minPixels, bool ends = false) const;

    // The scrolled layer: content as drawn under clip in the last frame shown, kept in the
    // clip's part of the texture as a ring. The window's pixel at the clip's corner is kept at
    // (ox, oy) from it, and what runs past the clip's far edge goes on at its near one, so a
    // scroll moves the ring's start instead of its pixels.
    struct Scrolled {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        PixelRect clip;
        int ox = 0;
        int oy = 0;
        // In window pixels: what the run's commands touched, the parts of it they surely left
        // opaque (copied as they are), and the rest (blended).
        std::vector<PixelRect> reach;
        std::vector<PixelRect> opaque;
        std::vector<PixelRect> blended;
        // In window pixels, what came into view since the ring was last drawn into: drawn
        // straight from the commands until it is.
        std::vector<PixelRect> pending;
        int sinceDrawn = 0;
        // Its commands, as last_[from, to): the frame it was drawn in is the last one shown.
        std::size_t from = 0;
        std::size_t to = 0;
        bool valid = false;
    };
    // Finds this frame's scrolled run and draws it into the scrolled layer; the segment, or
    // an empty one when there is none.
    FrameSegment scroll(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                        const Viewport& vp);
    bool scrollTexture(SDL_Renderer* renderer, const Viewport& vp);
    // Drawing after the frame's longest clipped run (a scroll view's rows) that touches neither
    // its clip nor what stays after it is drawn before the run instead, which shows the same:
    // the still parts around a scrolled list (an advert's banner) then join the layer under it.
    void drawBeforeScrolled(std::vector<DrawCommand>& frame, const Viewport& vp);
    void drawScrolled(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame);
    // A rectangle of the window inside the scrolled clip, cut where the ring wraps: each piece
    // with where it is kept in the texture.
    struct RingPiece {
        PixelRect window;
        PixelRect kept;
    };
    std::vector<RingPiece> ringPieces(const PixelRect& r) const;

    bool layersOverDrawing(SDL_Renderer* renderer);
    Layer* findLayer(const std::vector<DrawCommand>& frame, const FrameSegment& s, Color clear);
    Layer* buildLayer(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                      const FrameSegment& s, Color clear, const Viewport& vp);

    SdlCanvas& canvas_;
    std::vector<DrawCommand> last_;
    // How the last frame was put together, to draw it again (a layer per stretch, or none).
    std::vector<FrameSegment> lastPlan_;
    std::vector<const Layer*> lastLayers_;
    Color lastClear_{};
    Viewport lastViewport_;
    bool hasLast_ = false;
    bool firstRested_ = false;  // the last frame's first command was the one before it
    std::vector<std::unique_ptr<Layer>> layers_;  // stable addresses while a frame is planned
    Scrolled scrolled_;
    SDL_Texture* kept_ = nullptr;
    SDL_Renderer* probed_ = nullptr;  // the renderer layersOver_ was found for
    bool layersOver_ = false;
    Stats stats_;
};

}  // namespace engine::sdl
