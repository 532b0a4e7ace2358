#pragma once
// Internal to engine/backend/: turned pictures drawn straight into a software target.
//
// SDL's software renderer turns a copy by scaling the picture into a new surface, turning that
// into a larger one and blending the whole of it: three passes over about twice the pixels the
// picture covers, each frame. This maps every target pixel inside the clip back to its texel
// once, and touches only target pixels that a visible texel lands on.
#include <cstdint>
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
};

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

// The largest rectangle inset equally from a picture's edges whose texels are all opaque (a
// card's face inside its rounded corners); empty when there is none.
PixelRect opaqueCore(ConstPixelSpan32 picture);

}  // namespace engine::sdl
