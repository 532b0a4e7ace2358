#pragma once
// Internal to engine/backend/: the font files, and the FreeType faces open now. No SDL here:
// the headless backend draws text with these too.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backend/FtTextLigatures.h"

namespace engine::ft {

// Where the text code's diagnostics go: standard error until a backend routes them to its log.
using DiagnosticSink = void (*)(std::string_view line);
void setDiagnosticSink(DiagnosticSink sink);
void diagnose(std::string_view line);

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

// Line metrics of an open face at its current size, in whole pixels.
struct FaceMetrics {
    int ascent = 0;    // above the baseline
    int descent = 0;   // below it (positive)
    int height = 0;    // one line's box
    int lineSkip = 0;  // baseline to baseline
};

// A rendered glyph: coverage (one byte a pixel) or, from a colour font, premultiplied BGRA.
struct GlyphImage {
    int left = 0, top = 0, width = 0, rows = 0;
    FT_Pos advance = 0;  // 26.6
    bool bgra = false;
    std::vector<std::uint8_t> px;
};

// Open FreeType faces, one per face and weight, set to the pixel size last asked for; at most
// a few at a time (least recently used go first). A face returned by get() keeps its size only
// until the next get() of the same face at another size. Fallback faces open only when a text
// needs one of their glyphs.
class FontLibrary {
public:
    static constexpr std::size_t kMaxOpen = 12;

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The primary font. Null when no font file could be found or opened; the first failure is
    // diagnosed.
    FT_Face get(int pixelSize, bool bold) { return get(kPrimaryFace, pixelSize, bold); }
    // A bitmap face opens at its own size whatever pixelSize says (see FallbackFace::strike).
    FT_Face get(FaceId face, int pixelSize, bool bold);
    // Metrics of a face get() returned, at its current size.
    FaceMetrics metrics(FT_Face face) const;
    // Glyph `index` of a face get() returned, rendered at its current size. Kept by face,
    // weight, size and glyph, so a screen of many sizes finds each again (a wrapped paragraph
    // measures the same glyphs many times over); a face this library did not open has none.
    // The image stays where it is until trimGlyphs().
    const GlyphImage& glyph(FT_Face face, FT_UInt index);
    // Lets the rendered glyphs go once they pass kMaxGlyphBytes. Called before a text is laid
    // out, never during.
    void trimGlyphs();
    // A colour glyph at its font's one size is about 70 KB: the budget is in bytes.
    static constexpr std::size_t kMaxGlyphBytes = 4u << 20;
    std::size_t glyphBytes() const { return glyphBytes_; }
    // The default ligatures of a fallback face get() returned, read the first time (a face's
    // weights share them); null for the primary, whose never changed a label, and when the
    // face has none.
    const Ligatures* ligatures(FaceId id, FT_Face face);
    // The face that draws cp: a colour face first when colour is wanted (emoji), then the
    // primary (whose open face is given), then the first fallback that covers it. Searches are
    // kept per code point. kNoFace when nothing covers it.
    FaceId faceFor(char32_t cp, bool wantColour, FT_Face primary);
    // Whether face has a glyph for cp, without opening it (the primary's open face is given).
    bool covers(FaceId face, char32_t cp, FT_Face primary) const;
    // Null for the primary and for kNoFace.
    const FallbackFace* fallback(FaceId face) const;
    std::size_t openCount() const { return open_.size(); }
    std::size_t openFallbackCount() const;

private:
    struct Entry {
        FaceId face;
        int size;
        bool bold;
        bool embolden;
        FT_Face ft;
    };
    struct GlyphKey {
        FaceId face;
        bool bold;
        int size;
        FT_UInt index;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const {
            const std::uint64_t v = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.face)) << 48) ^
                                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.size)) << 33) ^
                                    (static_cast<std::uint64_t>(k.bold) << 32) ^ k.index;
            return std::hash<std::uint64_t>{}(v);
        }
    };
    static GlyphImage render(FT_Face face, FT_UInt index, bool embolden);
    FaceId firstCovering(char32_t cp, bool colourOnly);
    FT_Face openFile(const std::string& path, int index);
    bool setSize(FT_Face face, int pixelSize);

    FT_Library library_ = nullptr;
    bool warned_ = false;
    std::list<Entry> open_;  // most recently used first
    std::unordered_map<std::uint32_t, FaceId> covering_;  // code point, top bit: colour only
    std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> glyphs_;
    std::size_t glyphBytes_ = 0;
    std::unordered_map<FaceId, std::unique_ptr<Ligatures>> ligatures_;
};

// The process's fonts, opened on first use.
FontLibrary& fonts();
// Held by whoever uses the fonts off the frame's thread (pictures painting letters, labels
// made ahead), while the frame's thread waits or does other work. It covers all a library
// keeps: its faces, their rendered glyphs and their ligatures.
std::mutex& fontsOffFrame();

}  // namespace engine::ft
