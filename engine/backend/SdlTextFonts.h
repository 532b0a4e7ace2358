#pragma once
// Internal to engine/backend/: the font files, and the fonts open now.
#include <SDL_ttf.h>

#include "engine/backend/FtTextFonts.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

// The font files and fallbacks are found once for both text paths.
using ft::FaceId;
using ft::kPrimaryFace;
using ft::kNoFace;
using ft::kPrimaryFontName;
using ft::kPrimaryRegularPath;
using ft::kPrimaryBoldPath;
using ft::FallbackFace;
using ft::FontFiles;
using ft::startFontLookup;
using ft::fontFiles;
using ft::fallbackFaces;
using ft::faceCovers;
using ft::fallbackReady;
using ft::fontconfigLoaded;

// Open TrueType fonts, one per face and weight, set to the pixel size last asked for; at most a
// few at a time (least recently used go first). A font returned by get() keeps its size only
// until the next get() of the same face at another size. Fallback fonts open only when a text
// needs one of their glyphs.
class FontLibrary {
public:
    static constexpr std::size_t kMaxOpen = 12;

    ~FontLibrary();
    // The primary font. Null when no font file could be found or opened; the first failure is
    // diagnosed.
    TTF_Font* get(int pixelSize, bool bold) { return get(kPrimaryFace, pixelSize, bold); }
    // A bitmap face opens at its own size whatever pixelSize says (see scaleFor).
    TTF_Font* get(FaceId face, int pixelSize, bool bold);
    // The face that draws cp: a colour face first when colour is wanted (emoji), then the
    // primary (whose open font is given), then the first fallback that covers it. Searches are
    // kept per code point. kNoFace when nothing covers it.
    FaceId faceFor(char32_t cp, bool wantColour, TTF_Font* primary);
    // Whether face has a glyph for cp, without opening it (the primary's open font is given).
    bool covers(FaceId face, char32_t cp, TTF_Font* primary) const;
    // Null for the primary and for kNoFace.
    const FallbackFace* fallback(FaceId face) const;
    std::size_t openCount() const { return open_.size(); }
    std::size_t openFallbackCount() const;

private:
    struct Entry {
        FaceId face;
        int size;
        bool bold;
        TTF_Font* font;
    };
    FaceId firstCovering(char32_t cp, bool colourOnly);

    bool warned_ = false;
    std::list<Entry> open_;  // most recently used first
    std::unordered_map<std::uint32_t, FaceId> covering_;  // code point, top bit: colour only
};

// Valid while at least one RuntimeRef lives.
FontLibrary& fonts();
// Held by whoever uses the fonts off the frame's thread (pictures painting letters, labels
// made ahead), while the frame's thread waits or does other work.
std::mutex& fontsOffFrame();

}  // namespace engine::sdl
