#include "engine/backend/SdlTextFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>

#include "engine/backend/BackendStats.h"
#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

namespace {

constexpr const char* kPrimaryName = "DejaVu Sans";
constexpr const char* kPrimaryRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kPrimaryBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

FcPattern* preparedPattern(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

std::string fileOf(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch && file)
        return reinterpret_cast<const char*>(file);
    return {};
}

std::string matchFont(FcConfig* config, const char* name) {
    std::string path;
    FcPattern* pattern = preparedPattern(config, name);
    if (!pattern) return path;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        path = fileOf(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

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
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const char* f = reinterpret_cast<const char*>(format);
    return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}

std::shared_ptr<const void> ownCopy(const FcCharSet* cs) {
    // Our own copy: fontconfig's may live in its cache files, which go with the configuration.
    FcCharSet* own = FcCharSetCreate();
    if (!own) return nullptr;
    FcCharSetMerge(own, cs, nullptr);
    return {own, [](const void* c) { FcCharSetDestroy(static_cast<FcCharSet*>(const_cast<void*>(c))); }};
}

// Every font in fontconfig's order for the primary that covers something no font before it
// does, and the first colour font even if it adds nothing (the primary has a few plain emoji).
std::vector<FallbackFace> lookUpFallbacks(FcConfig* config, const std::string& primary) {
    std::vector<FallbackFace> out;
    FcPattern* pattern = preparedPattern(config, kPrimaryName);
    if (!pattern) return out;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return out;
    FcCharSet* covered = FcCharSetCreate();
    for (int i = 0; i < sorted->nfont; ++i) {
        const FcPattern* p = sorted->fonts[i];
        FcCharSet* cs = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
        const std::string file = fileOf(p);
        if (file == primary) {
            FcCharSetMerge(covered, cs, nullptr);
            continue;
        }
        if (file.empty() || !openable(p)) continue;
        FcBool colour = FcFalse;
        FcPatternGetBool(p, FC_COLOR, 0, &colour);
        const bool firstColour =
            colour && std::none_of(out.begin(), out.end(), [](auto& f) { return f.colour; });
        if (FcCharSetSubtractCount(cs, covered) == 0 && !firstColour) continue;
        FallbackFace face;
        face.path = file;
        FcPatternGetInteger(p, FC_INDEX, 0, &face.index);
        face.colour = colour;
        double strike = 0.0;
        // Fontconfig calls colour bitmap fonts scalable; their one pixel size gives them away.
        if (FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &strike) == FcResultMatch && strike > 0.0)
            face.strike = static_cast<int>(strike + 0.5);
        face.charset = ownCopy(cs);
        if (!face.charset) continue;
        FcCharSetMerge(covered, cs, nullptr);
        out.push_back(std::move(face));
    }
    FcCharSetDestroy(covered);
    FcFontSetDestroy(sorted);
    return out;
}

std::atomic<bool> gFontconfigLoaded{false};

// A private configuration, dropped right after: the paths and coverage are all we keep.
template <typename F>
void withFontconfig(F&& use) {
    gFontconfigLoaded = true;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        use(config);
        FcConfigDestroy(config);
    }
}

FontFiles lookUpPrimary() {
    FontFiles p;
    if (readable(kPrimaryRegular)) p.regular = kPrimaryRegular;
    if (readable(kPrimaryBold)) p.bold = kPrimaryBold;
    if (p.regular.empty() || p.bold.empty()) {
        withFontconfig([&](FcConfig* config) {
            if (p.regular.empty()) p.regular = matchFont(config, kPrimaryName);
            if (p.bold.empty()) p.bold = matchFont(config, "DejaVu Sans:bold");
        });
        if (!readable(p.regular)) p.regular.clear();
        if (!readable(p.bold)) p.bold.clear();
    }
    return p;
}

const FcCharSet* charsetOf(const FallbackFace& f) {
    return static_cast<const FcCharSet*>(f.charset.get());
}

}  // namespace

void startFontLookup() { fontFiles(); }

const FontFiles& fontFiles() {
    static const FontFiles files = lookUpPrimary();
    return files;
}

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

TTF_Font* FontLibrary::get(FaceId face, int pixelSize, bool bold) {
    if (pixelSize <= 0 || face == kNoFace || !TTF_WasInit()) return nullptr;
    const FallbackFace* fb = fallback(face);
    if (face != kPrimaryFace && !fb) return nullptr;
    if (fb && fb->strike > 0) {
        pixelSize = fb->strike;
        bold = false;  // a bitmap is drawn as it is
    }
    // One open font per face and weight, set to the size asked for: each open font holds its
    // own copy of the face's tables (about 150 KB for DejaVu Sans), and a screen asks for ten
    // sizes or more. Changing the size drops only SDL_ttf's cache of rendered glyphs.
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->face == face && it->bold == bold) {
            if (it->size != pixelSize) {
                if (TTF_SetFontSize(it->font, pixelSize) != 0) continue;
                it->size = pixelSize;
            }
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
    while (open_.size() > kMaxOpen) {
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

FaceId FontLibrary::firstCovering(char32_t cp, bool colourOnly) {
    const std::uint32_t key = static_cast<std::uint32_t>(cp) | (colourOnly ? 0x80000000u : 0u);
    if (auto it = covering_.find(key); it != covering_.end()) return it->second;
    FaceId found = kNoFace;
    const auto& all = fallbackFaces();
    for (std::size_t i = 0; i < all.size() && found == kNoFace; ++i)
        if ((!colourOnly || all[i].colour) && FcCharSetHasChar(charsetOf(all[i]), cp))
            found = static_cast<FaceId>(i + 1);
    covering_.emplace(key, found);
    return found;
}

bool FontLibrary::covers(FaceId face, char32_t cp, TTF_Font* primary) const {
    if (face == kPrimaryFace) return primary && TTF_GlyphIsProvided32(primary, static_cast<Uint32>(cp));
    const FallbackFace* fb = fallback(face);
    return fb && FcCharSetHasChar(charsetOf(*fb), cp);
}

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
    const sdl::FallbackFace* face = f.fallback(f.faceFor(cp, colour, nullptr));
    return face && (!colour || face->colour);
}

bool fontconfigWasLoaded() { return sdl::fontconfigLoaded(); }

}  // namespace engine
