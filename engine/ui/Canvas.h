#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/ui/Picture.h"

namespace engine {

// How a one-line text wider than its box is made to fit. Wrapped text fits by wrapping.
enum class TextFit : std::uint8_t {
    None,                // it runs over
    Shrink,              // smaller, down to minSize; past that it runs over
    Ellipsis,            // cut short, ending in "…"
    ShrinkThenEllipsis,  // smaller down to minSize, then cut short
};

struct TextStyle {
    float size = 48.0f;  // logical units, cap height roughly 0.7 of this
    Color color{};
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = false;  // wrap at the box's width
    TextFit fit = TextFit::None;  // drawn by Text; the canvas draws what it is given
    float minSize = 0.0f;         // how small a shrink goes; 0: half of size

    bool operator==(const TextStyle&) const = default;
};

// What widgets draw with. Coordinates are logical canvas units (1080 x 1920); the backend maps
// them to pixels. Implementations live in engine/backend/.
class Canvas {
public:
    virtual ~Canvas() = default;

    // Everything drawn until the next setTurn is turned clockwise by degrees about pivot (logical
    // units). The frame loop sets it for each object from its world transform, so a widget draws
    // its rectangle upright and the whole of it turns with the object.
    void setTurn(float clockwiseDegrees, Vec2 pivot);
    float turn() const { return turn_; }  // in (-180, 180], 0 when upright
    Vec2 turnPivot() const { return pivot_; }
    // What a widget sizes in units rather than as a rectangle (text, corner radii, outline
    // thickness) is drawn this much larger until the next setScale; rectangles come scaled
    // already, as the frame loop gives each widget its object's scaled rectangle.
    void setScale(Vec2 s) { scale_ = s; }
    Vec2 scale() const { return scale_; }

    virtual void fillRect(const Rect& r, Color c) = 0;
    virtual void fillRoundRect(const Rect& r, float radius, Color c) = 0;
    virtual void outlineRect(const Rect& r, float thickness, Color c) = 0;
    // uv is the texture-coordinate rectangle in 0..1 units of the picture, (0,0) top left.
    // angleDegrees turns clockwise about the destination's centre, before the canvas's turn.
    virtual void drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint,
                             float angleDegrees) = 0;
    virtual void drawText(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
    // Width and height of one line of text, in logical units.
    virtual Vec2 measureText(std::string_view utf8, float size, bool bold) = 0;
    // Drawing is limited to r until popClip. Clips nest by intersection.
    virtual void pushClip(const Rect& r) = 0;
    virtual void popClip() = 0;
    // Target pixels per logical unit, where the backend maps to pixels (1 elsewhere), so that
    // what moves can move by whole pixels.
    virtual float pixelsPerUnit() const { return 1.0f; }

    // A label a frame is about to draw upright on one line.
    struct LabelAhead {
        std::string text;
        float size = 0.0f;
        bool bold = false;
    };
    // Rasterises such labels ahead at pixelsPerUnit, so the frame that draws them only uploads
    // them. It may run on another thread while nothing else draws, measures or prepares.
    virtual void prepareLabels(const std::vector<LabelAhead>& labels, float pixelsPerUnit) {
        (void)labels;
        (void)pixelsPerUnit;
    }

private:
    float turn_ = 0.0f;
    Vec2 pivot_{};
    Vec2 scale_{1.0f, 1.0f};
};

// Rasterises text into an alpha mask, for pictures that the game paints with letters in them.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual AlphaMask rasterize(std::string_view utf8, int pixelSize, bool bold) = 0;
};

// The process-wide rasteriser, installed by the backend at start; null before that.
TextRasterizer* textRasterizer();
void setTextRasterizer(TextRasterizer* r);

}  // namespace engine
