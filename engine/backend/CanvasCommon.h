#pragma once
// Internal to engine/backend/: what the window's canvas and the headless one share, with no SDL:
// the drawing call as recorded, and the rules both follow to lay it out and to skip what is hidden.
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/SoftwareTurn.h"
#include "engine/backend/Viewport.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

// One drawing call as the canvas was asked for it, with the clip it was asked under: what a
// window records of a frame, to tell what changed and to draw it later.
struct DrawCommand {
    enum class Kind : std::uint8_t { Rect, RoundRect, Outline, Picture, Text };
    Kind kind = Kind::Rect;
    PixelRect clip;
    Rect rect;
    Color color{};
    float value = 0.0f;  // the corner radius, the outline's thickness or the picture's own turn
    // The canvas's turn (clockwise degrees) about pivot (logical units); 0 and {} upright.
    float turn = 0.0f;
    Vec2 pivot;
    Vec2 scale{1.0f, 1.0f};  // text's, beyond its size; corners and outlines have it in value
    Rect uv;
    // The picture as the canvas keeps it: a picture's pixels never change, so this is its
    // identity, and holding it keeps that identity from being reused while the command is compared.
    std::shared_ptr<void> picture;
    std::string text;
    TextStyle style;

    bool operator==(const DrawCommand& o) const;
};

// The commands a canvas's drawing calls make. A shape's radius or thickness grows with the
// object's scale, like its rectangle; text keeps the scale to stretch by.
DrawCommand shapeCommand(DrawCommand::Kind kind, const Rect& r, Color c, float value, Vec2 scale);
DrawCommand pictureCommand(const Rect& dst, const Rect& uv, Color tint, float angleDegrees);
DrawCommand textCommand(std::string_view utf8, const Rect& box, const TextStyle& style, Vec2 scale);
// Whether drawing the picture so could show anything at all.
bool pictureShows(const Picture& p, const Rect& dst, Color tint);
// What the canvas is under as the command is made: the innermost clip (the canvas's area
// without one) and the turn.
void stampCommand(DrawCommand& d, const std::vector<PixelRect>& clips, const Viewport& vp, float turn, Vec2 pivot);

// A turn of pixel points about a pixel pivot, clockwise on screen (the y axis points down).
struct PixelTurn {
    Vec2 pivot;
    float cs = 1.0f;
    float sn = 0.0f;

    PixelTurn(float degrees, Vec2 p) : pivot(p) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    Vec2 apply(Vec2 q) const {
        const float dx = q.x - pivot.x, dy = q.y - pivot.y;
        return {pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs};
    }
};

// What a canvas knows of a picture it keeps.
struct PictureFacts {
    int width = 0;
    int height = 0;
    bool opaque = false;
    // Drawn by a renderer that cuts each copy to whole pixels (software), not at its exact place.
    bool wholePixels = true;
};

// The pixels an upright copy from fx over fw pixels lands on, as the software renderer cuts it:
// the corner and the size each cut toward zero on their own. Empty where whole pixels cannot hold it.
PixelRect copyLanding(float fx, float fy, float fw, float fh);

// Whether the command paints every pixel of the viewport's canvas area with an opaque picture
// (a full-screen backdrop), so that nothing under it shows.
bool coversCanvas(const DrawCommand& d, const Viewport& vp, const PictureFacts& picture);

// Whether the command may paint pixels opaque for certain, before asking a picture for its core.
bool mayPaintOpaque(const DrawCommand& d);

// The pixels a picture's opaque core (its texels, of a picture of facts' size) surely paints
// opaque where the command draws it: less what filtering between texels mixes in from beyond
// the core, which reaches half a texel inward however large a texel is drawn.
PixelRect opaqueLanding(const DrawCommand& d, const Viewport& vp, const PixelRect& core, const PictureFacts& picture);

// The pixels an upright opaque fill paints.
PixelRect opaqueFill(const DrawCommand& d, const Viewport& vp);

// For each of covers (the pixels each command of a frame paints opaque), the largest of those
// after it: what a command may leave out, as it is painted over anyway. later is reused.
void largestLater(const std::vector<PixelRect>& covers, std::vector<PixelRect>& later);

// A quarter disc whose centre is the mask's bottom-right corner, white with its coverage in
// alpha (ARGB8888, radius x radius): its edge pixels are covered in proportion, which is what
// makes a corner look smooth.
std::vector<std::uint32_t> cornerMask(int radius);

// A text size in whole pixels (one at least), 0 for no size.
int pixelsFor(float logicalSize, float scale);

// What a rendered label is kept under; smooth marks one made to be resampled.
std::string textKey(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align, bool smooth = false);

// What a measured text is kept under.
std::string measureKey(std::string_view utf8, int px, bool bold);

// A rough size for a text no font can measure, so that layouts stay sane though nothing is drawn.
Vec2 guessTextSize(std::string_view utf8, float size);

// Text sizes in pixels by size, weight and text, emptied when full. Labels measure their text on
// every draw (to fit it), and shaping a string costs more than the rest of an idle frame: the
// sizes are kept, as fonts never change.
class MeasuredTexts {
public:
    static constexpr std::size_t kMax = 4096;

    // The size in logical units at scale pixels a unit; measure(px, bold, utf8, w, h) shapes it.
    template <class Measure>
    Vec2 size(std::string_view utf8, float size, bool bold, float scale, Measure&& measure) {
        const int px = pixelsFor(size, scale);
        if (px <= 0) return {};
        std::string key = measureKey(utf8, px, bold);
        if (auto it = sizes_.find(key); it != sizes_.end())
            return {static_cast<float>(it->second.first) / scale, static_cast<float>(it->second.second) / scale};
        int w = 0, h = 0;
        if (!measure(px, bold, utf8, w, h)) return guessTextSize(utf8, size);
        if (sizes_.size() >= kMax) sizes_.clear();
        sizes_.emplace(std::move(key), std::pair{w, h});
        return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
    }

private:
    std::unordered_map<std::string, std::pair<int, int>> sizes_;
};

// The bytes of rendered labels a canvas keeps: a screenful at least.
std::size_t textBudget(const Viewport& vp);

// Rendered labels by key, most recently used first, within a budget of bytes and of entries (the
// last one kept whatever its size). Entry has its key and its bytes.
template <class Entry>
class LabelCache {
public:
    // The entry, now the most recently used; null when there is none.
    Entry* find(const std::string& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        lru_.splice(lru_.begin(), lru_, it->second);
        return &*it->second;
    }
    bool has(const std::string& key) const { return index_.count(key) != 0; }
    // Adds e as the most recently used, then lets go of the least recently used past the budget,
    // each through drop first.
    template <class Drop>
    Entry& add(Entry e, std::size_t budget, std::size_t maxEntries, Drop&& drop) {
        bytes_ += e.bytes;
        lru_.push_front(std::move(e));
        index_.emplace(lru_.front().key, lru_.begin());
        while (lru_.size() > 1 && (lru_.size() > maxEntries || bytes_ > budget)) {
            Entry& old = lru_.back();
            drop(old);
            bytes_ -= old.bytes;
            index_.erase(old.key);
            lru_.pop_back();
        }
        return lru_.front();
    }
    template <class Drop>
    void clear(Drop&& drop) {
        for (Entry& e : lru_) drop(e);
        lru_.clear();
        index_.clear();
        bytes_ = 0;
    }
    std::size_t size() const { return lru_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::list<Entry> lru_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

// The width in pixels a label wraps at in its box (pixels), 0 for none: scaled, the text is laid
// out at its style's size and stretched, as a scale usually animates.
int wrapPixels(const Rect& box, const TextStyle& style, Vec2 scale);

// Where a label of w x h pixels, stretched by scale, lands in its box (pixels), aligned by its
// style: its corner on whole pixels, as the glyphs were rasterised for exactly this grid.
PixelRect labelAt(const Rect& box, const TextStyle& style, Vec2 scale, int w, int h);

// The clip a canvas pushes for r (logical units) inside outer, under the canvas's turn about
// pivot: a clip stays upright, so it holds all of the turned rectangle.
PixelRect clipFor(const Viewport& vp, const PixelRect& outer, const Rect& r, float turn, Vec2 pivot);

// What both canvases make of the widgets' shapes and labels alike: a command each, handed to
// submit, which stamps it with the clip and turn and keeps or draws it.
class CommandCanvas : public Canvas {
public:
    void fillRect(const Rect& r, Color c) final;
    void fillRoundRect(const Rect& r, float radius, Color c) final;
    void outlineRect(const Rect& r, float thickness, Color c) final;
    void drawText(std::string_view utf8, const Rect& box, const TextStyle& style) final;

protected:
    virtual void submit(DrawCommand&& d) = 0;

private:
    void submitShape(DrawCommand::Kind kind, const Rect& r, Color c, float value);
};

}  // namespace engine::sdl
