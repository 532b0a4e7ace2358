#include "engine/backend/SdlRuntime.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlLibraries.h"
#include "engine/backend/SdlText.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

namespace {

// Lets the game paint letters into its own pictures with the same fonts the canvas uses.
class TtfRasterizer final : public TextRasterizer {
public:
    AlphaMask rasterize(std::string_view utf8, int pixelSize, bool bold) override {
        // Pictures may be painted on worker threads while the canvas is idle; the fonts are not
        // safe to share between them.
        std::lock_guard<std::mutex> lock(mutex_);
        AlphaMask mask;
        if (utf8.empty() || pixelSize <= 0) return mask;
        TTF_Font* font = fonts().get(pixelSize, bold);
        if (!font) return mask;
        SDL_Surface* s = renderWhite(font, utf8, 0, HAlign::Left);
        if (!s) return mask;
        mask.width = s->w;
        mask.height = s->h;
        mask.alpha.resize(static_cast<std::size_t>(s->w) * s->h);
        SDL_PixelFormat* f = s->format;
        if (SDL_LockSurface(s) == 0) {
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                            static_cast<std::size_t>(y) * s->pitch);
                for (int x = 0; x < s->w; ++x)
                    mask.alpha[static_cast<std::size_t>(y) * s->w + x] =
                        static_cast<std::uint8_t>((row[x] & f->Amask) >> f->Ashift);
            }
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
        return mask;
    }

private:
    std::mutex mutex_;
};

int gRefs = 0;
std::mutex gLogsMutex;
std::vector<Log*> gLogs;  // of the live refs, oldest first
FontLibrary* gFonts = nullptr;
TtfRasterizer* gRasterizer = nullptr;
bool gImageInit = false;

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string matchFont(FcConfig* config, const char* name) {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return path;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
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

struct FontPaths {
    std::string regular;
    std::string bold;
};

FontPaths lookUpFonts() {
    FontPaths p;
    // A private configuration, dropped right after: the paths are all we keep.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        p.regular = matchFont(config, "DejaVu Sans");
        p.bold = matchFont(config, "DejaVu Sans:bold");
        FcConfigDestroy(config);
    }
    if (!readable(p.regular)) p.regular = readable(kFallbackRegular) ? kFallbackRegular : "";
    if (!readable(p.bold)) p.bold = readable(kFallbackBold) ? kFallbackBold : "";
    return p;
}

// Looked up once per process, on a thread started with the first backend: loading the
// font configuration takes several milliseconds that can pass while the game builds its
// first screen. The first text waits for it if it is not done by then.
const std::shared_future<FontPaths>& fontLookup() {
    static const std::shared_future<FontPaths> lookup = [] {
        try {
            return std::async(std::launch::async, lookUpFonts).share();
        } catch (const std::system_error&) {
            return std::async(std::launch::deferred, lookUpFonts).share();
        }
    }();
    return lookup;
}

}  // namespace

void diagnose(std::string_view line) {
    std::lock_guard<std::mutex> lock(gLogsMutex);
    auto it = std::find_if(gLogs.rbegin(), gLogs.rend(), [](Log* l) { return l != nullptr; });
    if (it != gLogs.rend()) {
        (*it)->write(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

RuntimeRef::RuntimeRef(Log* log) : log_(log) {
    {
        std::lock_guard<std::mutex> lock(gLogsMutex);
        gLogs.push_back(log_);
    }
    if (gRefs > 0) {
        ++gRefs;
        return;
    }
    SDL_SetMainReady();
    // No subsystem here: the headless backend needs none, the window adds video itself.
    if (SDL_Init(0) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    if (TTF_Init() != 0) diagnose(std::string("TTF_Init failed: ") + TTF_GetError());
    fontLookup();
    gFonts = new FontLibrary;
    gRasterizer = new TtfRasterizer;
    setTextRasterizer(gRasterizer);
    gRefs = 1;
}

RuntimeRef::~RuntimeRef() {
    {
        std::lock_guard<std::mutex> lock(gLogsMutex);
        if (auto it = std::find(gLogs.rbegin(), gLogs.rend(), log_); it != gLogs.rend())
            gLogs.erase(std::next(it).base());
    }
    if (--gRefs > 0) return;
    if (textRasterizer() == gRasterizer) setTextRasterizer(nullptr);
    delete gRasterizer;
    gRasterizer = nullptr;
    delete gFonts;  // closes fonts while TTF is still up
    gFonts = nullptr;
    if (TTF_WasInit()) TTF_Quit();
    if (gImageInit) {
        imageLibrary()->quit();
        gImageInit = false;
    }
    if (MixerAudioDevice::started()) {
        // The mixer stays open for the process (see SdlAudio.h): everything else goes.
        MixerAudioDevice::waitWhileOpening(2.0);
        SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO);
    } else {
        SDL_Quit();
    }
}

FontLibrary& fonts() { return *gFonts; }

// ---- fonts --------------------------------------------------------------------------------

FontLibrary::~FontLibrary() {
    for (auto& e : open_) TTF_CloseFont(e.font);
}

TTF_Font* FontLibrary::get(int pixelSize, bool bold) {
    if (pixelSize <= 0 || !TTF_WasInit()) return nullptr;
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->size == pixelSize && it->bold == bold) {
            if (it != open_.begin()) open_.splice(open_.begin(), open_, it);
            return it->font;
        }
    }
    const FontPaths& paths = fontLookup().get();
    TTF_Font* font = nullptr;
    if (bold && !paths.bold.empty()) font = TTF_OpenFont(paths.bold.c_str(), pixelSize);
    if (!font && !paths.regular.empty()) {
        font = TTF_OpenFont(paths.regular.c_str(), pixelSize);
        // No bold face: let SDL_ttf embolden the regular one.
        if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!font) {
        if (!warned_) {
            warned_ = true;
            diagnose(std::string("no usable font (fontconfig \"DejaVu Sans\", ") +
                     kFallbackRegular + "): text is not drawn");
        }
        return nullptr;
    }
    open_.push_front({pixelSize, bold, font});
    while (open_.size() > kMaxOpen) {
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

// ---- PNG ----------------------------------------------------------------------------------

const ImageLibrary* pngLibrary() {
    const ImageLibrary* img = imageLibrary();
    if (img && !gImageInit) {
        // A build with PNG compiled in can save without it, so a failure here is only noted.
        if ((img->init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            diagnose(std::string("IMG_Init(PNG): ") + SDL_GetError());
        gImageInit = true;
    }
    return img;
}

bool saveRendererPng(SDL_Renderer* renderer, const std::string& path) {
    if (!renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const ImageLibrary* img = pngLibrary();
    if (!img) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0 &&
        img->savePng(s, path.c_str()) == 0;
    if (!ok) diagnose("saving " + path + " failed: " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine::sdl
