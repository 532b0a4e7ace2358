#pragma once
// Internal to engine/backend/ (and its tests): which parts of a frame go into retained layers.
#include <cstddef>
#include <vector>

#include "engine/backend/Viewport.h"

namespace engine::sdl {

// A stretch of one frame's commands: [begin, end), kept in a layer or drawn as it is.
struct FrameSegment {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool layer = false;
    bool scrolled = false;  // drawn from the scrolled layer (see RetainedFrame)
};

// Which stretches of a frame go into retained layers: runs of commands that did not change
// since the last frame, the longest first, at most maxLayers of them, none shorter than
// minCommands. Without layers over other drawing (see RetainedFrame), only a run from the
// frame's start qualifies.
std::vector<FrameSegment> planSegments(const std::vector<bool>& changed, std::size_t maxLayers,
                                       std::size_t minCommands, bool layersOverDrawing);

// Rectangles that together cover every pixel of rects, none overlapping another (a layer over
// drawing blends each pixel once), at most maxPieces of them: overlapping ones are united, and
// while there are too many, the two whose union adds the least area.
std::vector<PixelRect> coverPieces(const std::vector<PixelRect>& rects, std::size_t maxPieces);

// Rectangles that together cover the pixels of from (rectangles that do not overlap) that no
// hole covers, none overlapping another: bands between the holes' edges, each cut around them.
std::vector<PixelRect> subtractRects(const std::vector<PixelRect>& from, const std::vector<PixelRect>& holes);

}  // namespace engine::sdl
