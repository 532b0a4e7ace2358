#pragma once
// Internal to engine/backend/: the one Canvas both backends draw with.
#include <SDL.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/BackendStats.h"
#include "engine/backend/Viewport.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

class SdlCanvas;

// What both backends are, so shared helpers can reach the canvas behind a Backend&.
class CanvasOwner {
public:
    virtual ~CanvasOwner() = default;
    virtual const SdlCanvas& sdlCanvas() const = 0;
};

// The letterbox colour around the canvas.
inline constexpr Color kBarColor{6, 6, 10, 255};

// Clears the whole target to the bars, then the canvas area to clear, and starts the canvas.
void beginTarget(SDL_Renderer* renderer, SdlCanvas& canvas, const Viewport& vp, Color clear);

class SdlCanvas final : public Canvas {
public:
    static constexpr std::size_t kMaxCornerTextures = 24;

    SdlCanvas() = default;
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // The renderer may come later (headless makes it on the first frame); until then drawing
    // does nothing and measuring still works. Detach before destroying the renderer.
    void attach(SDL_Renderer* renderer);
    void detach();
    // Sets the mapping (also before a renderer exists) and, with one, resets the clip.
    void begin(const Viewport& vp);
    const Viewport& viewport() const { return vp_; }
    CanvasStats stats() const;

    void fillRect(const Rect& r, Color c) override;
    void fillRoundRect(const Rect& r, float radius, Color c) override;
    void outlineRect(const Rect& r, float thickness, Color c) override;
    void drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint,
                     float angleDegrees) override;
    void drawText(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vec2 measureText(std::string_view utf8, float size, bool bold) override;
    void pushClip(const Rect& r) override;
    void popClip() override;

private:
    bool software_ = false;
    struct TextEntry {
        std::string key;
        SDL_Texture* texture;
        int w;
        int h;
        std::size_t bytes;
    };

    bool drawable() const { return renderer_ && !clipEmpty_; }
    void fillPixels(const PixelRect& r);
    void applyClip();
    int pixelSize(float logicalSize) const;
    SDL_Texture* corner(int radius);
    const TextEntry* text(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align);
    void dropTextures();
    std::size_t textBudget() const;

    SDL_Renderer* renderer_ = nullptr;
    Viewport vp_ = computeViewport(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    std::vector<PixelRect> clips_;
    bool clipEmpty_ = false;
    // Picture textures hold a weak copy: once this goes, theirs are the renderer's to free.
    std::shared_ptr<int> life_;

    std::list<TextEntry> textLru_;  // most recently used first
    std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
    std::size_t textBytes_ = 0;
    std::unordered_map<int, SDL_Texture*> corners_;
    std::size_t pictureUploads_ = 0;
    std::size_t textRenders_ = 0;
};

}  // namespace engine::sdl
