#pragma once
// Internal to engine/backend/: turned pictures drawn straight into a software target.
//
// SDL's software renderer turns a copy by scaling the picture into a new surface, turning that
// into a larger one and blending the whole of it: three passes over about twice the pixels the
// picture covers, each frame. This maps every target pixel inside the clip back to its texel
// once, and touches only target pixels that a visible texel lands on.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/backend/Viewport.h"
#include "engine/core/Geometry.h"

namespace engine::sdl {

// 32-bit pixels, ARGB8888 (alpha in the top byte, not premultiplied); pitch in pixels.
struct PixelSpan32 {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};
struct ConstPixelSpan32 {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// One copy as SDL_RenderCopyExF takes it: the texels src (x, y, w, h) of the picture land
// stretched on dst upright, then the whole turns clockwise by degrees about centre (relative to
// dst's corner); flips mirror the picture inside dst first.
struct TurnedCopy {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    float dstX = 0.0f, dstY = 0.0f, dstW = 0.0f, dstH = 0.0f;
    double degrees = 0.0;
    float centreX = 0.0f, centreY = 0.0f;
    bool flipX = false, flipY = false;
    Color mod{255, 255, 255, 255};  // colour and alpha modulation
    bool blend = true;              // false: texels replace the target's pixels
    // Blending: how far from the picture's centre (in texels) anything shows (visibleReach);
    // each row leaves out the pixels beyond it. Negative: all of it may show.
    float reach = -1.0f;
};

// The distance from a picture's centre, in texels, beyond which no texel shows (alpha 0): a
// round picture's corners show nothing.
float visibleReach(ConstPixelSpan32 picture);

// Where a picture has texels that show (alpha above 0), by blocks of 4 x 4 texels, summed so
// that any area can be asked about at once: the turned copy skips what would draw nothing.
class Coverage {
public:
    static constexpr int kBlock = 4;
    Coverage() = default;
    explicit Coverage(ConstPixelSpan32 picture);
    // Whether no texel of the picture in columns x0..x1 and rows y0..y1 (inclusive) shows.
    bool clear(int x0, int y0, int x1, int y1) const;

private:
    int across_ = 0, down_ = 0;
    std::vector<std::uint32_t> sums_;  // (across + 1) x (down + 1): blocks that show above and left
};

// The largest picture side (and pitch) drawTurned takes: u and v stay in 32 bits, their
// whole texels in 16. Larger pictures draw nothing here.
inline constexpr int kMaxTurnedSide = 16383;

// a * b / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Two byte lanes at once (bits 0-7 and 16-23), each lane a * s + b * (255 - s), divided by 255.
inline std::uint32_t mixLanes(std::uint32_t a, std::uint32_t b, std::uint32_t s) {
    const std::uint32_t t = a * s + b * (255 - s) + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// SDL's blend: colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a).
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t rb = mixLanes(src & 0x00FF00FFu, dst & 0x00FF00FFu, a);
    const std::uint32_t ag = mixLanes(0x00FF0000u | ((src >> 8) & 0xFFu), (dst >> 8) & 0x00FF00FFu, a);
    return rb | (ag << 8);
}

// A pixel coordinate that whole pixels (int) can hold, with room to spare; false for NaN.
inline bool withinPixels(float v) { return v > -1e7f && v < 1e7f; }

// A piece of one axis of a picture's uv range that falls in one whole cell of uv space: its
// part of the picture (0..1) and the pixels it covers.
struct UvSpan {
    float from = 0.0f;
    float to = 1.0f;
    float pixel = 0.0f;
    float pixels = 0.0f;
};

// At most this many copies along an axis; a wilder uv range is cut there.
inline constexpr int kMaxRepeats = 64;

// The pieces of the uv range a..b (b below a mirrors) over pixels from pixel on: outside 0..1
// the picture repeats, one copy per whole cell of uv space the range reaches into.
// Into out, whose room is kept from call to call.
void uvSpans(float a, float b, float pixel, float pixels, std::vector<UvSpan>& out);
std::vector<UvSpan> uvSpans(float a, float b, float pixel, float pixels);

// The texel columns (or rows) of a span in a picture side of size; one at least, however thin
// the span.
std::pair<int, int> texels(const UvSpan& s, int size);

// Sets copy's texels and place to the piece of a picture (width x height texels) that row and
// col of its uv range give; every piece turns about the centre of the whole destination d.
void setPiece(TurnedCopy& copy, const UvSpan& row, const UvSpan& col, int width, int height, const Rect& d);

// How drawTurned walks: the fastest the processor has (eight pixels at a time where it has
// AVX2), or the portable walk every processor has (the same pixels, which tests compare).
enum class TurnWalk { Fastest, Portable };

// Whether the walk drawTurned takes passes over what shows nothing by itself, so that a
// Coverage would only cost its making.
bool turnSkipsByItself(TurnWalk walk = TurnWalk::Fastest);

// Nearest texel, blended as SDL_BLENDMODE_BLEND (or copied) within clip (target pixels).
// With coverage (of the same picture), stretches of texels that all show nothing are passed
// over without reading them.
// Pixels of hole (target pixels; empty for none) are left as they are: what is drawn over them
// later hides them anyway.
void drawTurned(PixelSpan32 target, PixelRect clip, ConstPixelSpan32 picture, const TurnedCopy& copy,
                const Coverage* coverage = nullptr, TurnWalk walk = TurnWalk::Fastest, PixelRect hole = {});

// The w x h texels from (srcX, srcY) of picture blended 1:1 at (dstX, dstY), within clip, as
// drawTurned blends them: the same pixels, read straight instead of walked.
void blendUpright(PixelSpan32 target, PixelRect clip, ConstPixelSpan32 picture, int srcX, int srcY, int dstX, int dstY,
                  int w, int h, Color mod, PixelRect hole = {});

// The largest rectangle inset equally from a picture's edges whose texels are all opaque (a
// card's face inside its rounded corners); empty when there is none.
PixelRect opaqueCore(ConstPixelSpan32 picture);

}  // namespace engine::sdl
