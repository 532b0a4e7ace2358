#pragma once
// Internal to engine/backend/: a Canvas that draws into plain 32-bit pixels, with no SDL at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/BackendStats.h"
#include "engine/backend/CanvasCommon.h"
#include "engine/backend/SoftText.h"
#include "engine/backend/SoftwareTurn.h"
#include "engine/backend/Viewport.h"
#include "engine/ui/Canvas.h"

namespace engine::soft {

// One drawing call as the canvas was asked for it, with the clip it was asked under.
using Command = sdl::DrawCommand;

// Draws as SDL's software renderer draws (the window without a GPU shows the same frames), into
// a target of ARGB8888 pixels it is given; blends, turned pictures and text it does itself.
class SoftCanvas final : public sdl::CommandCanvas {
public:
    static constexpr std::size_t kMaxCornerMasks = 24;
    static constexpr std::size_t kMaxPreparedLabels = 128;
    using Diagnose = std::function<void(std::string_view)>;

    SoftCanvas(TextSource& text, Diagnose diagnose);
    ~SoftCanvas() override;
    SoftCanvas(const SoftCanvas&) = delete;
    SoftCanvas& operator=(const SoftCanvas&) = delete;

    // The target may come later; until then drawing does nothing and measuring still works.
    void attach(sdl::PixelSpan32 target);
    bool attached() const { return target_.pixels != nullptr; }
    // Sets the mapping and resets the clip.
    void begin(const Viewport& vp);
    // The frame is kept as it is drawn and drawn whole by settle, before it is shown or read:
    // the background fill is left out under a first drawing that covers the canvas (a
    // full-screen backdrop), and each drawing leaves out the pixels that a later opaque one
    // covers (a portrait over the rays behind it).
    void drawWhole(Color clear);
    void settle();
    CanvasStats stats() const;

    void drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint, float angleDegrees) override;
    Vec2 measureText(std::string_view utf8, float size, bool bold) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    float pixelsPerUnit() const override { return vp_.scale; }
    void prepareLabels(const std::vector<LabelAhead>& labels, float pixelsPerUnit) override;

private:
    struct TextEntry {
        std::string key;
        TextImage image;
        std::size_t bytes = 0;
    };

    bool drawable() const { return attached() && !clipEmpty_; }
    void submit(Command&& d) override;
    void execute(const Command& d);
    // The pixels a command paints opaque for certain, or empty.
    PixelRect opaquePixels(const Command& d);
    void fillBackground(Color clear, bool canvasCovered);

    void fill(const PixelRect& r, Color c, const PixelRect& clip);
    void blendFill(const PixelRect& area, Color c);
    void drawRound(const Command& d);
    void drawOutline(const Command& d);
    void drawTurnedShape(const Command& d);
    void drawImage(const Command& d);
    void drawLabel(const Command& d);
    const TextEntry* placeLabel(const Command& d, PixelRect& at);
    const std::vector<std::uint32_t>& corner(int radius);
    std::shared_ptr<void> upload(const Picture& p);
    int pixelSize(float logicalSize) const;
    const TextEntry* text(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align);
    std::size_t textBudget() const { return sdl::textBudget(vp_); }

    TextSource& source_;
    Diagnose diagnose_;
    sdl::PixelSpan32 target_{};
    Viewport vp_ = computeViewport(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    std::vector<PixelRect> clips_;
    bool clipEmpty_ = false;
    bool whole_ = false;
    Color fillColour_{};
    std::vector<Command> recorded_;
    // Kept from frame to frame so that settling a frame allocates nothing once warm.
    std::vector<Command> frame_;
    std::vector<PixelRect> covers_, later_;
    std::vector<sdl::UvSpan> across_, down_;
    std::vector<std::uint32_t> line_, scratch_;
    std::vector<std::pair<int, int>> runs_;
    PixelRect hole_;  // while settling: what a later opaque drawing covers
    // Pictures kept hold a weak copy: once this goes, they are stale.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    sdl::LabelCache<TextEntry> texts_;
    std::unordered_map<std::string, TextImage> prepared_;  // labels made ahead, taken by their first draw
    sdl::MeasuredTexts measured_;
    std::unordered_map<int, std::vector<std::uint32_t>> corners_;
    std::size_t pictureUploads_ = 0;
    std::size_t textRenders_ = 0;
    std::size_t textPrepared_ = 0;
};

}  // namespace engine::soft
