/*
 * Finds the font files for the primary face and its fallbacks, and keeps the fonts opened from
 * them. faceFor() picks a face for a code point, and get() turns that face into an open font at a
 * size. Both file lookups run once per process and their results stay fixed, so a fallback's id,
 * its position in the list plus one, keeps its meaning. Fontconfig is called through pointers
 * resolved at run time, and fc() needs loadFontconfig() to have succeeded first. FontLibrary takes
 * no lock itself, so threads that share one must take turns.
 */
#include "engine/backend/SdlTextFonts.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/backend/BackendStats.h"
#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

namespace {

constexpr const char* kPrimaryName = "DejaVu Sans";
constexpr const char* kPrimaryRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kPrimaryBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Fontconfig is opened with the first lookup rather than linked: a process that never needs a
// fallback glyph never maps it, its XML parser or its caches.
struct FontconfigApi {
    // decltype only reads the type from the header, so naming the functions here creates no
    // link-time dependency on the library.
    decltype(&FcNameParse) NameParse;
    decltype(&FcConfigSubstitute) ConfigSubstitute;
    decltype(&FcDefaultSubstitute) DefaultSubstitute;
    decltype(&FcPatternGetString) PatternGetString;
    decltype(&FcFontMatch) FontMatch;
    decltype(&FcPatternDestroy) PatternDestroy;
    decltype(&FcCharSetCreate) CharSetCreate;
    decltype(&FcCharSetMerge) CharSetMerge;
    decltype(&FcCharSetDestroy) CharSetDestroy;
    decltype(&FcFontSort) FontSort;
    decltype(&FcPatternGetCharSet) PatternGetCharSet;
    decltype(&FcPatternGetBool) PatternGetBool;
    decltype(&FcCharSetSubtractCount) CharSetSubtractCount;
    decltype(&FcPatternGetInteger) PatternGetInteger;
    decltype(&FcPatternGetDouble) PatternGetDouble;
    decltype(&FcFontSetDestroy) FontSetDestroy;
    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts;
    decltype(&FcConfigDestroy) ConfigDestroy;
    decltype(&FcCharSetHasChar) CharSetHasChar;
};

// Null when the library is missing or incomplete (said once).
const FontconfigApi* loadFontconfig() {
    // A function-local static, so the load is tried once and a failure is remembered too: later
    // calls get the same null without another attempt.
    static const FontconfigApi* api = []() -> const FontconfigApi* {
        void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            diagnose(std::string("fontconfig is not available: ") + (why ? why : "unknown") +
                     "; letters DejaVu Sans lacks are not drawn");
            return nullptr;
        }
        // Static because the returned pointer outlives the lambda. The library is never closed, so
        // the pointers stay usable, also for the charset deleters that run much later.
        static FontconfigApi a;
        bool complete = true;
        // Keeps resolving after a miss, but reports the first missing name only, as complete is
        // already false by the next one.
        auto sym = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && complete) {
                complete = false;
                diagnose(std::string("fontconfig lacks ") + name);
            }
        };
        sym(a.NameParse, "FcNameParse");
        sym(a.ConfigSubstitute, "FcConfigSubstitute");
        sym(a.DefaultSubstitute, "FcDefaultSubstitute");
        sym(a.PatternGetString, "FcPatternGetString");
        sym(a.FontMatch, "FcFontMatch");
        sym(a.PatternDestroy, "FcPatternDestroy");
        sym(a.CharSetCreate, "FcCharSetCreate");
        sym(a.CharSetMerge, "FcCharSetMerge");
        sym(a.CharSetDestroy, "FcCharSetDestroy");
        sym(a.FontSort, "FcFontSort");
        sym(a.PatternGetCharSet, "FcPatternGetCharSet");
        sym(a.PatternGetBool, "FcPatternGetBool");
        sym(a.CharSetSubtractCount, "FcCharSetSubtractCount");
        sym(a.PatternGetInteger, "FcPatternGetInteger");
        sym(a.PatternGetDouble, "FcPatternGetDouble");
        sym(a.FontSetDestroy, "FcFontSetDestroy");
        sym(a.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
        sym(a.ConfigDestroy, "FcConfigDestroy");
        sym(a.CharSetHasChar, "FcCharSetHasChar");
        return complete ? &a : nullptr;
    }();
    return api;
}

// Only reached once loadFontconfig() has succeeded.
const FontconfigApi& fc() { return *loadFontconfig(); }

// Both substitutions must run before a match or sort: the first applies the configuration's rules,
// the second fills in what is still unset. The caller destroys the pattern.
FcPattern* preparedPattern(FcConfig* config, const char* name) {
    FcPattern* pattern = fc().NameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    fc().ConfigSubstitute(config, pattern, FcMatchPattern);
    fc().DefaultSubstitute(pattern);
    return pattern;
}

// The string belongs to the pattern, so it is copied out before the caller destroys that pattern.
// Empty when the pattern names no file.
std::string fileOf(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (fc().PatternGetString(p, FC_FILE, 0, &file) == FcResultMatch && file)
        return reinterpret_cast<const char*>(file);
    return {};
}

// FontMatch returns the closest font, not necessarily the one named, so the path may belong to
// another family. Empty when nothing matches.
std::string matchFont(FcConfig* config, const char* name) {
    std::string path;
    FcPattern* pattern = preparedPattern(config, name);
    if (!pattern) return path;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = fc().FontMatch(config, pattern, &result)) {
        path = fileOf(match);
        fc().PatternDestroy(match);
    }
    fc().PatternDestroy(pattern);
    return path;
}

// Opening the file tests permission as well as existence.
bool readable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// SDL_ttf opens TrueType and OpenType files; fontconfig also lists Type 1 and X11 bitmap fonts.
bool openable(const FcPattern* p) {
    FcChar8* format = nullptr;
    if (fc().PatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const char* f = reinterpret_cast<const char*>(format);
    return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

std::shared_ptr<const void> ownCopy(const FcCharSet* cs) {
    // Our own copy: fontconfig's may live in its cache files, which go with the configuration.
    FcCharSet* own = fc().CharSetCreate();
    if (!own) return nullptr;
    fc().CharSetMerge(own, cs, nullptr);
    // The deleter goes with the pointer because shared_ptr<const void> has lost the type; the
    // casts restore what CharSetDestroy expects.
    return {own, [](const void* c) { fc().CharSetDestroy(static_cast<FcCharSet*>(const_cast<void*>(c))); }};
}

// Every font in fontconfig's order for the primary that covers something no font before it
// does, and the first colour font even if it adds nothing (the primary has a few plain emoji).
std::vector<FallbackFace> lookUpFallbacks(FcConfig* config, const std::string& primary) {
    std::vector<FallbackFace> out;
    FcPattern* pattern = preparedPattern(config, kPrimaryName);
    if (!pattern) return out;
    FcResult result = FcResultNoMatch;
    // FcFalse asks for the untrimmed list. Trimming would drop fonts that add no coverage, and
    // with them perhaps the first colour font, which the loop below wants to keep.
    FcFontSet* sorted = fc().FontSort(config, pattern, FcFalse, nullptr, &result);
    fc().PatternDestroy(pattern);
    if (!sorted) return out;
    // The union of what the primary and the accepted fallbacks cover so far; each candidate is
    // measured against it.
    FcCharSet* covered = fc().CharSetCreate();
    for (int i = 0; i < sorted->nfont; ++i) {
        const FcPattern* p = sorted->fonts[i];
        // Borrowed from the pattern, which the sorted set owns, so it is gone after
        // FontSetDestroy.
        FcCharSet* cs = nullptr;
        if (fc().PatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
        const std::string file = fileOf(p);
        if (file == primary) {
            fc().CharSetMerge(covered, cs, nullptr);
            continue;
        }
        // Skipped without joining covered, so a later font that can be opened still gets the
        // chance to supply the same characters.
        if (file.empty() || !openable(p)) continue;
        FcBool colour = FcFalse;
        fc().PatternGetBool(p, FC_COLOR, 0, &colour);
        const bool firstColour =
            colour && std::none_of(out.begin(), out.end(), [](auto& f) { return f.colour; });
        // Counts the characters in cs that covered lacks. If covered holds A to Z and cs holds A
        // to Z plus five more, the count is 5 and the font stays; at 0 only the first colour font
        // does.
        if (fc().CharSetSubtractCount(cs, covered) == 0 && !firstColour) continue;
        FallbackFace face;
        face.path = file;
        fc().PatternGetInteger(p, FC_INDEX, 0, &face.index);
        face.colour = colour;
        double strike = 0.0;
        // Fontconfig calls colour bitmap fonts scalable; their one pixel size gives them away.
        if (fc().PatternGetDouble(p, FC_PIXEL_SIZE, 0, &strike) == FcResultMatch && strike > 0.0)
            face.strike = static_cast<int>(strike + 0.5);
        face.charset = ownCopy(cs);
        if (!face.charset) continue;
        // Merged only once the copy exists; otherwise characters would count as covered by a face
        // that is not in the list.
        fc().CharSetMerge(covered, cs, nullptr);
        out.push_back(std::move(face));
    }
    fc().CharSetDestroy(covered);
    fc().FontSetDestroy(sorted);
    return out;
}

std::atomic<bool> gFontconfigLoaded{false};

// A private configuration, dropped right after: the paths and coverage are all we keep.
template <typename F>
void withFontconfig(F&& use) {
    // When the library or the configuration fails to load, use is not called, so callers must
    // start from a result that is valid as it stands, such as an empty list.
    if (!loadFontconfig()) return;
    gFontconfigLoaded = true;
    if (FcConfig* config = fc().InitLoadConfigAndFonts()) {
        use(config);
        fc().ConfigDestroy(config);
    }
}

// Each weight is settled separately: with the regular file present and the bold one missing,
// fontconfig is asked for bold alone. A path left empty tells get() that there is no such file.
FontFiles lookUpPrimary() {
    FontFiles p;
    if (readable(kPrimaryRegular)) p.regular = kPrimaryRegular;
    if (readable(kPrimaryBold)) p.bold = kPrimaryBold;
    if (p.regular.empty() || p.bold.empty()) {
        withFontconfig([&](FcConfig* config) {
            if (p.regular.empty()) p.regular = matchFont(config, kPrimaryName);
            if (p.bold.empty()) p.bold = matchFont(config, "DejaVu Sans:bold");
        });
        // Fontconfig's answer is checked too, as its match may be empty or name a file this
        // process cannot read.
        if (!readable(p.regular)) p.regular.clear();
        if (!readable(p.bold)) p.bold.clear();
    }
    return p;
}

const FcCharSet* charsetOf(const FallbackFace& f) {
    return static_cast<const FcCharSet*>(f.charset.get());
}

}  // namespace

// Called for its side effect: it fills the static in fontFiles(), so later callers find the answer
// ready.
void startFontLookup() { fontFiles(); }

const FontFiles& fontFiles() {
    static const FontFiles files = lookUpPrimary();
    return files;
}

// Built once and never changed, which is what lets fallback() hand out pointers into it. Without
// fontconfig it stays empty for the life of the process.
const std::vector<FallbackFace>& fallbackFaces() {
    static const std::vector<FallbackFace> faces = [] {
        std::vector<FallbackFace> out;
        const std::string primary = fontFiles().regular;
        withFontconfig([&](FcConfig* config) { out = lookUpFallbacks(config, primary); });
        return out;
    }();
    return faces;
}

bool fontconfigLoaded() { return gFontconfigLoaded; }

FontLibrary::~FontLibrary() {
    for (auto& e : open_) TTF_CloseFont(e.font);
}

// Id 1 is all[0]; with three fallbacks, 3 is all[2] and 4 gives null. The first test keeps kNoFace
// from wrapping to a huge index, and answers for the primary without loading fontconfig.
const FallbackFace* FontLibrary::fallback(FaceId face) const {
    if (face <= kPrimaryFace) return nullptr;
    const auto& all = fallbackFaces();
    if (static_cast<std::size_t>(face) > all.size()) return nullptr;
    return &all[static_cast<std::size_t>(face - 1)];
}

std::size_t FontLibrary::openFallbackCount() const {
    std::size_t n = 0;
    for (const auto& e : open_) n += e.face != kPrimaryFace;
    return n;
}

// The library owns the returned font. A later get() may close it by eviction, so callers should
// ask again rather than store it.
TTF_Font* FontLibrary::get(FaceId face, int pixelSize, bool bold) {
    if (pixelSize <= 0 || face == kNoFace || !TTF_WasInit()) return nullptr;
    const FallbackFace* fb = fallback(face);
    if (face != kPrimaryFace && !fb) return nullptr;
    if (fb && fb->strike > 0) {
        // Replacing the size before the search makes all requests share one entry: with a strike
        // of 109, asking for 16 and then 40 finds the same open font.
        pixelSize = fb->strike;
        bold = false;  // a bitmap is drawn as it is
    }
    // One open font per face and weight, set to the size asked for: each open font holds its
    // own copy of the face's tables (about 150 KB for DejaVu Sans), and a screen asks for ten
    // sizes or more. Changing the size drops only SDL_ttf's cache of rendered glyphs.
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->face == face && it->bold == bold) {
            if (it->size != pixelSize) {
                // An entry that refuses the new size is passed over, and a fresh font is opened
                // below.
                if (TTF_SetFontSize(it->font, pixelSize) != 0) continue;
                it->size = pixelSize;
            }
            // splice relinks the node without copying it, so the iterator is still valid for the
            // return.
            if (it != open_.begin()) open_.splice(open_.begin(), open_, it);
            return it->font;
        }
    }
    TTF_Font* font = nullptr;
    if (fb) {
        font = TTF_OpenFontIndex(fb->path.c_str(), pixelSize, fb->index);
        if (!font) {
            diagnose("fallback font " + fb->path + " does not open: " + TTF_GetError());
            return nullptr;
        }
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    } else {
        const FontFiles& files = fontFiles();
        // A bold file that exists but does not open also falls through to the regular one.
        if (bold && !files.bold.empty()) font = TTF_OpenFont(files.bold.c_str(), pixelSize);
        if (!font && !files.regular.empty()) {
            font = TTF_OpenFont(files.regular.c_str(), pixelSize);
            // No bold face: let SDL_ttf embolden the regular one.
            if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        if (!font) {
            if (!warned_) {
                warned_ = true;
                diagnose(std::string("no usable font (fontconfig \"") + kPrimaryName + "\", " +
                         kPrimaryRegular + "): text is not drawn");
            }
            return nullptr;
        }
    }
    open_.push_front({face, pixelSize, bold, font});
    // The new entry is already at the front, so it cannot be the one evicted. A thirteenth font
    // closes the one unused for longest.
    while (open_.size() > kMaxOpen) {
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

FaceId FontLibrary::firstCovering(char32_t cp, bool colourOnly) {
    // Code points end at 0x10FFFF, which leaves the top bit free: U+1F600 is stored under
    // 0x0001F600 for any face and 0x8001F600 for colour only.
    const std::uint32_t key = static_cast<std::uint32_t>(cp) | (colourOnly ? 0x80000000u : 0u);
    if (auto it = covering_.find(key); it != covering_.end()) return it->second;
    FaceId found = kNoFace;
    const auto& all = fallbackFaces();
    for (std::size_t i = 0; i < all.size() && found == kNoFace; ++i)
        if ((!colourOnly || all[i].colour) && fc().CharSetHasChar(charsetOf(all[i]), cp))
            found = static_cast<FaceId>(i + 1);
    // Misses are stored as well, so a character no font has is searched for once.
    covering_.emplace(key, found);
    return found;
}

// A null primary counts as covering nothing. Fallbacks are answered from their stored charset.
bool FontLibrary::covers(FaceId face, char32_t cp, TTF_Font* primary) const {
    if (face == kPrimaryFace) return primary && TTF_GlyphIsProvided32(primary, static_cast<Uint32>(cp));
    const FallbackFace* fb = fallback(face);
    return fb && fc().CharSetHasChar(charsetOf(*fb), cp);
}

// Colour is a preference: when no colour face has cp, the plain order applies. Testing the primary
// before the fallbacks keeps ordinary text from loading fontconfig.
FaceId FontLibrary::faceFor(char32_t cp, bool wantColour, TTF_Font* primary) {
    if (wantColour)
        if (FaceId f = firstCovering(cp, true); f != kNoFace) return f;
    if (covers(kPrimaryFace, cp, primary)) return kPrimaryFace;
    return firstCovering(cp, false);
}

}  // namespace engine::sdl

namespace engine {

bool fallbackFontCovers(char32_t cp, bool colour) {
    sdl::FontLibrary& f = sdl::fonts();
    // The null primary covers nothing, so the search goes on to the fallbacks. faceFor() may still
    // settle for a plain face when colour was asked for, hence the check below.
    const sdl::FallbackFace* face = f.fallback(f.faceFor(cp, colour, nullptr));
    return face && (!colour || face->colour);
}

bool fontconfigWasLoaded() { return sdl::fontconfigLoaded(); }

}  // namespace engine
