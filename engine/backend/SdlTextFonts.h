#pragma once
// Internal to engine/backend/: the font files, and the fonts open now.
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

// Which face draws a code point: the primary font (DejaVu Sans), one of the fallbacks, or none.
using FaceId = int;
inline constexpr FaceId kPrimaryFace = 0;
inline constexpr FaceId kNoFace = -1;

// The primary font, where Debian's package puts it (the page's data file too).
inline constexpr const char* kPrimaryFontName = "DejaVu Sans";
inline constexpr const char* kPrimaryRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kPrimaryBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A font that covers code points the primary lacks (CJK, colour emoji, ...).
struct FallbackFace {
    std::string path;
    int index = 0;        // the face within a collection file
    bool colour = false;  // colour glyphs: drawn as they are, not tinted
    int strike = 0;       // > 0: a bitmap font with this one pixel size, scaled to the line
    std::shared_ptr<const void> charset;  // what it covers (fontconfig's FcCharSet on the desktop)
};

// The primary font files: the packaged paths when they are there, else what fontconfig finds.
struct FontFiles {
    std::string regular;
    std::string bold;
};

// Finds the primary's files (a few file checks, normally; fontconfig only when they are missing).
void startFontLookup();
const FontFiles& fontFiles();
// In fontconfig's order for the primary, the fallbacks that each add coverage. Fontconfig is
// loaded for this on the first call, when a text needs a glyph the primary lacks: its
// configuration and caches cost a couple of megabytes that text in the primary never needs.
const std::vector<FallbackFace>& fallbackFaces();
// Whether a fallback face has a glyph for cp.
bool faceCovers(const FallbackFace& face, char32_t cp);
// Makes a fallback's file ready to open (the page fetches it the first time); false when it
// cannot be had.
bool fallbackReady(const FallbackFace& face);
// Whether fontconfig has been loaded in this process (it is unloaded again right after).
bool fontconfigLoaded();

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
