// The desktop's fonts: DejaVu Sans from its packaged path, and the fallbacks in fontconfig's
// order for it.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/backend/FtTextFonts.h"

namespace engine::ft {

namespace {


// Fontconfig is opened with the first lookup rather than linked: a process that never needs a
// fallback glyph never maps it, its XML parser or its caches.
struct FontconfigApi {
    // decltype takes the header's prototypes without referring to the functions, so the signatures
    // match and the program still links without the library.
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
    // The static runs the lambda once, even with several threads arriving together, and keeps a
    // failure too: a missing library is not tried again.
    static const FontconfigApi* api = []() -> const FontconfigApi* {
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call. The library is
        // not closed again, as the table and the deleters made in ownCopy point into it.
        void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            diagnose(std::string("fontconfig is not available: ") + (why ? why : "unknown") +
                     "; letters DejaVu Sans lacks are not drawn");
            return nullptr;
        }
        static FontconfigApi a;
        bool complete = true;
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

// The caller destroys the pattern. The configuration's rules go in first, so that the defaults
// fill only what they left open.
FcPattern* preparedPattern(FcConfig* config, const char* name) {
    FcPattern* pattern = fc().NameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    fc().ConfigSubstitute(config, pattern, FcMatchPattern);
    fc().DefaultSubstitute(pattern);
    return pattern;
}

// The string belongs to the pattern, so it is copied out before the pattern goes.
std::string fileOf(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (fc().PatternGetString(p, FC_FILE, 0, &file) == FcResultMatch && file)
        return reinterpret_cast<const char*>(file);
    return {};
}

std::string matchFont(FcConfig* config, const char* name) {
    std::string path;
    FcPattern* pattern = preparedPattern(config, name);
    if (!pattern) return path;
    FcResult result = FcResultNoMatch;
    // The match is the nearest font installed, not necessarily the one named, so the path may be
    // another family's.
    if (FcPattern* match = fc().FontMatch(config, pattern, &result)) {
        path = fileOf(match);
        fc().PatternDestroy(match);
    }
    fc().PatternDestroy(pattern);
    return path;
}

bool readable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The text is drawn from TrueType and OpenType files; fontconfig also lists Type 1 and X11 bitmap
// fonts.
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
    // The deleter calls through fc(), which still works long after the lookup, as the table is
    // static and the library stays open.
    return {own, [](const void* c) { fc().CharSetDestroy(static_cast<FcCharSet*>(const_cast<void*>(c))); }};
}

// Every font in fontconfig's order for the primary that covers something no font before it
// does, and the first colour font even if it adds nothing (the primary has a few plain emoji).
std::vector<FallbackFace> lookUpFallbacks(FcConfig* config, const std::string& primary) {
    std::vector<FallbackFace> out;
    FcPattern* pattern = preparedPattern(config, kPrimaryFontName);
    if (!pattern) return out;
    FcResult result = FcResultNoMatch;
    // FcFalse asks for the untrimmed list; the loop does its own trimming, because it must also
    // keep a colour font that adds nothing. The patterns belong to the set and go with it.
    FcFontSet* sorted = fc().FontSort(config, pattern, FcFalse, nullptr, &result);
    fc().PatternDestroy(pattern);
    if (!sorted) return out;
    FcCharSet* covered = fc().CharSetCreate();
    for (int i = 0; i < sorted->nfont; ++i) {
        const FcPattern* p = sorted->fonts[i];
        FcCharSet* cs = nullptr;
        if (fc().PatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
        const std::string file = fileOf(p);
        if (file == primary) {
            // Not a fallback itself, yet what it covers needs none from the fonts after it.
            fc().CharSetMerge(covered, cs, nullptr);
            continue;
        }
        if (file.empty() || !openable(p)) continue;
        FcBool colour = FcFalse;
        fc().PatternGetBool(p, FC_COLOR, 0, &colour);
        const bool firstColour =
            colour && std::none_of(out.begin(), out.end(), [](auto& f) { return f.colour; });
        // covered grows with each font kept. With A to Z covered, a font of just those is passed
        // over; one that adds Greek is kept, and a later font with only the same Greek is not.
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
        // Left before the merge, so that a later font can still supply these characters.
        if (!face.charset) continue;
        fc().CharSetMerge(covered, cs, nullptr);
        out.push_back(std::move(face));
    }
    fc().CharSetDestroy(covered);
    fc().FontSetDestroy(sorted);
    return out;
}

// Atomic, as it may be read on one thread while another does the lookup. Once true it stays true.
std::atomic<bool> gFontconfigLoaded{false};

// A private configuration, dropped right after: the paths and coverage are all we keep.
template <typename F>
void withFontconfig(F&& use) {
    // use is not called when the library or its configuration cannot be had, so callers start from
    // an empty result that stands on its own.
    if (!loadFontconfig()) return;
    gFontconfigLoaded = true;
    if (FcConfig* config = fc().InitLoadConfigAndFonts()) {
        use(config);
        fc().ConfigDestroy(config);
    }
}

FontFiles lookUpPrimary() {
    FontFiles p;
    if (readable(kPrimaryRegularPath)) p.regular = kPrimaryRegularPath;
    if (readable(kPrimaryBoldPath)) p.bold = kPrimaryBoldPath;
    // Fontconfig is opened only if a packaged file cannot be read, and then asked just for the
    // weight that lacks one.
    if (p.regular.empty() || p.bold.empty()) {
        withFontconfig([&](FcConfig* config) {
            if (p.regular.empty()) p.regular = matchFont(config, kPrimaryFontName);
            if (p.bold.empty()) p.bold = matchFont(config, "DejaVu Sans:bold");
        });
        // Tested again, as a matched file may be gone or unreadable; an empty path means that
        // weight has no font.
        if (!readable(p.regular)) p.regular.clear();
        if (!readable(p.bold)) p.bold.clear();
    }
    return p;
}

// charset is an untyped pointer; the cast holds because ownCopy put an FcCharSet there.
const FcCharSet* charsetOf(const FallbackFace& f) {
    return static_cast<const FcCharSet*>(f.charset.get());
}

}  // namespace

// Finds the primary now, on the caller's thread; the fallbacks wait until fallbackFaces is first
// called.
void startFontLookup() { fontFiles(); }

const FontFiles& fontFiles() {
    static const FontFiles files = lookUpPrimary();
    return files;
}

// Looked up once, then unchanged, so references to the list and its faces stay valid. The primary
// is settled first, since lookUpFallbacks leaves it out. Empty without fontconfig.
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

// The face must come from fallbackFaces: that it exists shows the library loaded, which fc()
// relies on. Its charset is a copy, so the dropped configuration does not matter.
bool faceCovers(const FallbackFace& face, char32_t cp) { return fc().CharSetHasChar(charsetOf(face), cp); }

// fallbackFaces returns only once the whole lookup is done, so a face has nothing left to wait
// for.
bool fallbackReady(const FallbackFace&) { return true; }

}  // namespace engine::ft
