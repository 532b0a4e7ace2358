#pragma once
// Internal to engine/backend/: the one Canvas both backends draw with.
#include <SDL.h>

#include <array>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/BackendStats.h"
#include "engine/backend/CanvasCommon.h"
#include "engine/backend/FtText.h"
#include "engine/backend/Viewport.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

class SdlCanvas;

// What both backends are, so shared helpers can reach the canvas behind a Backend&.
class CanvasOwner : public CanvasStatsSource {
public:
    virtual const SdlCanvas& sdlCanvas() const = 0;
    // Adds what the backend knows of its frames.
    virtual void addFrameStats(CanvasStats&) const {}
    CanvasStats canvasStats() const override;
};

// Fills the whole target with the bars, then the canvas area with clear (unless what is drawn
// first covers it anyway).
void fillBackground(SDL_Renderer* renderer, const Viewport& vp, Color clear, bool canvasCovered = false);

// Whether the command paints every pixel of the viewport's canvas area with an opaque picture
// (a full-screen backdrop), so that nothing under it shows.
bool coversCanvas(const DrawCommand& d, const Viewport& vp);

class SdlCanvas final : public CommandCanvas {
public:
    static constexpr std::size_t kMaxCornerTextures = 24;
    static constexpr std::size_t kMaxPreparedLabels = 128;

    SdlCanvas() = default;
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // The renderer may come later (headless makes it on the first frame); until then drawing
    // does nothing and measuring still works. Detach before destroying the renderer. A software
    // renderer's surface, when given, takes turned pictures straight (SoftwareTurn).
    void attach(SDL_Renderer* renderer, SDL_Surface* softwareTarget = nullptr);
    void detach();
    // Sets the mapping (also before a renderer exists) and, with one, resets the clip.
    void begin(const Viewport& vp);
    // Headless: the frame is kept as it is drawn and drawn whole by settle, before it is shown
    // or read. Then the background fill is left out under a first drawing that covers the
    // canvas (a full-screen backdrop), and a picture the canvas blends itself leaves out the
    // pixels that a later opaque one covers (a portrait over the rays behind it).
    void drawWhole(Color clear);
    void settle();
    // Recording: drawing calls are kept as commands (see takeRecorded) instead of drawn.
    void setRecording(bool on) { recording_ = on; }
    std::vector<DrawCommand> takeRecorded() { return std::exchange(recorded_, {}); }
    // Draws one recorded command under its own clip; endReplay gives the canvas its clip back.
    void replay(const DrawCommand& d);
    void endReplay();
    // The pixels a recorded command may touch, within its clip (all of the clip when turned).
    PixelRect reach(const DrawCommand& d);
    // Pixels a recorded command surely leaves opaque, within its clip (an opaque fill, or the
    // cross of an opaque rounded one); empty when there are none it can tell.
    PixelRect opaqueArea(const DrawCommand& d) const;
    // A rounded rectangle's two opaque pieces between its corners that opaqueArea leaves out
    // (empty for anything else).
    std::array<PixelRect, 2> opaqueEnds(const DrawCommand& d) const;
    // Whether now draws exactly the pixels old drew, moved by whole pixels (dx, dy): the same
    // command but for where it is, upright and unscaled.
    bool shiftsBy(const DrawCommand& now, const DrawCommand& old, int dx, int dy);
    // The whole pixels old would have to move by to be now, if they are the same command but for
    // where it is; false otherwise.
    bool shiftOf(const DrawCommand& now, const DrawCommand& old, int& dx, int& dy);
    CanvasStats stats() const;

    void drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint,
                     float angleDegrees) override;
    Vec2 measureText(std::string_view utf8, float size, bool bold) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    float pixelsPerUnit() const override { return vp_.scale; }
    void prepareLabels(const std::vector<LabelAhead>& labels, float pixelsPerUnit) override;

private:
    bool software_ = false;
    struct TextEntry {
        std::string key;
        SDL_Texture* texture;
        SDL_Texture* colour;  // colour glyphs, drawn untinted over the tinted ones; often null
        int w;
        int h;
        std::size_t bytes;
    };

    bool drawable() const { return renderer_ && !clipEmpty_; }
    void submit(DrawCommand&& d) override;
    void execute(const DrawCommand& d);
    void drawFill(const Rect& r, Color c);
    void drawRound(const Rect& r, float radius, Color c);
    void drawOutline(const Rect& r, float thickness, Color c);
    void drawTexture(const DrawCommand& d);
    // Software: an upright copy that filters the picture to another size, from the picture so
    // filtered once; false where it cannot.
    bool drawScaledCopy(const DrawCommand& d, const SDL_Rect& src, const SDL_FRect& at);
    // Software target: blends src of a lockable texture 1:1 onto at, within clip; false where
    // it cannot.
    bool blendInto(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& at, Color mod, const PixelRect& clip);
    // Draws a turned or mirrored picture into the software target; false where it cannot.
    bool drawTurnedInto(const DrawCommand& d, const Rect& at, float degrees, int flip);
    void drawLabel(const DrawCommand& d);
    // Where an upright label's texture lands, in pixels; null when it has no texture.
    const TextEntry* placeLabel(const DrawCommand& d, SDL_Rect& at);
    void drawTurnedShape(const DrawCommand& d);
    std::shared_ptr<void> upload(const Picture& p);
    void fillPixels(const PixelRect& r);
    void applyClip();
    int pixelSize(float logicalSize) const;
    // smooth: filtered, for drawing turned; upright corners and text land 1:1 on whole pixels.
    SDL_Texture* corner(int radius, bool smooth = false);
    // How a texture drawn turned (smooth) or upright is sampled.
    SDL_ScaleMode filtered(bool smooth) const;
    const TextEntry* text(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align,
                          bool smooth = false);
    void dropTextures();
    std::size_t textBudget() const { return sdl::textBudget(vp_); }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* softwareTarget_ = nullptr;
    bool whole_ = false;
    Color fillColour_{};
    PixelRect hole_;  // while settling: what a later opaque drawing covers
    // The pixels a command paints opaque for certain, or empty.
    PixelRect opaquePixels(const DrawCommand& d);
    Viewport vp_ = computeViewport(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    std::vector<PixelRect> clips_;
    bool clipEmpty_ = false;
    bool recording_ = false;
    std::vector<DrawCommand> recorded_;
    // Kept from frame to frame so that settling a frame allocates nothing once warm.
    std::vector<DrawCommand> frame_;
    std::vector<PixelRect> covers_, later_;
    bool replaying_ = false;
    PixelRect replayClip_;
    // Picture textures hold a weak copy: once this goes, theirs are the renderer's to free.
    std::shared_ptr<int> life_;

    static void destroyText(TextEntry& e) {
        SDL_DestroyTexture(e.texture);
        if (e.colour) SDL_DestroyTexture(e.colour);
    }
    LabelCache<TextEntry> texts_;
    // Labels rasterised ahead, each taken by the first draw that wants it.
    std::unordered_map<std::string, ft::TextLayers> prepared_;
    void dropPrepared();
    MeasuredTexts measured_;
    std::unordered_map<int, SDL_Texture*> corners_;
    // A GPU renderer fills by stretching one white texel, so fills share the pipeline state
    // of pictures and text: a software GL then builds one fewer program for the first frame.
    // Null in software, where a plain fill is cheaper.
    SDL_Texture* white_ = nullptr;
    std::size_t pictureUploads_ = 0;
    std::size_t textRenders_ = 0;
    std::size_t textPrepared_ = 0;
};

}  // namespace engine::sdl
