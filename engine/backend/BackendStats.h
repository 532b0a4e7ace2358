#pragma once
#include <cstddef>

#include "engine/backend/Backend.h"

namespace engine {

// Bounds of the rendered-text cache of each canvas (least recently used text goes first).
// The byte budget grows with the canvas' pixel area (text for a 4K window is 16 times the
// bytes of a phone-sized one) from this floor: the area's bytes, so a whole screen's labels
// fit and are not rasterised again every frame.
inline constexpr std::size_t kTextCacheMaxEntries = 384;
inline constexpr std::size_t kTextCacheMinBytes = std::size_t{4} << 20;

// What a backend's canvas holds and has done, for tests and the memory budget.
struct CanvasStats {
    std::size_t pictureUploads = 0;    // picture textures made so far
    std::size_t textRenders = 0;       // strings rasterised so far (cache misses)
    std::size_t textPrepared = 0;      // of those, rasterised ahead of their draw (prepareLabels)
    std::size_t textCacheEntries = 0;  // text textures kept now
    std::size_t textCacheBytes = 0;
    std::size_t textCacheBudget = 0;  // bytes, for the current canvas size
    std::size_t cornerTextures = 0;   // round-corner masks kept now
    std::size_t openFonts = 0;        // fonts open now (one per face and weight), process-wide
    std::size_t openFallbackFonts = 0;  // of which fallback faces (CJK, emoji, ...)
    // A window's frames: drawn, or skipped as the same as the one before; its retained layers
    // drawn anew or shown again; commands drawn straight onto the window.
    std::size_t framesDrawn = 0;
    std::size_t framesSkipped = 0;
    std::size_t layersBuilt = 0;
    std::size_t layersReused = 0;
    std::size_t layersScrolled = 0;  // a scroll view's layer moved rather than drawn anew
    std::size_t commandsReplayed = 0;
};

// What a backend of ours is, so the stats can be had from a Backend&.
class CanvasStatsSource {
public:
    virtual ~CanvasStatsSource() = default;
    virtual CanvasStats canvasStats() const = 0;
};

// Zeroes for a backend that is not one of ours.
CanvasStats canvasStats(Backend& backend);

// Whether a fallback font found through fontconfig covers cp (a colour one, when asked), so
// tests know what this machine can show.
bool fallbackFontCovers(char32_t cp, bool colour);

// Whether fontconfig was loaded in this process: only for a glyph the primary font lacks, or
// when the primary's files are not where they are packaged.
bool fontconfigWasLoaded();

}  // namespace engine
