#include "engine/backend/SdlRuntime.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlLibraries.h"
#include "engine/backend/SdlText.h"
#include "engine/backend/SdlTextFonts.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

namespace {

// Lets the game paint letters into its own pictures with the same fonts the canvas uses.
class TtfRasterizer final : public TextRasterizer {
public:
    AlphaMask rasterize(std::string_view utf8, int pixelSize, bool bold) override {
        // Pictures may be painted on worker threads while the canvas is idle; the fonts are not
        // safe to share between them.
        std::lock_guard<std::mutex> lock(fontsOffFrame());
        AlphaMask mask;
        if (utf8.empty() || pixelSize <= 0) return mask;
        // Colour glyphs count by their coverage: the picture paints the letters in one colour.
        TextSurfaces layers = renderText(fonts(), pixelSize, bold, utf8, 0, HAlign::Left);
        SDL_Surface* s = layers.mask;
        if (!s) return mask;
        mask.width = s->w;
        mask.height = s->h;
        mask.alpha.resize(static_cast<std::size_t>(s->w) * s->h);
        SDL_PixelFormat* f = s->format;
        if (SDL_LockSurface(s) == 0) {
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                            static_cast<std::size_t>(y) * s->pitch);
                const Uint32* colour =
                    layers.colour ? reinterpret_cast<const Uint32*>(
                                        static_cast<const Uint8*>(layers.colour->pixels) +
                                        static_cast<std::size_t>(y) * layers.colour->pitch)
                                  : nullptr;
                for (int x = 0; x < s->w; ++x) {
                    Uint32 a = (row[x] & f->Amask) >> f->Ashift;
                    if (colour) a = std::max(a, colour[x] >> 24);  // the colour layer is ARGB
                    mask.alpha[static_cast<std::size_t>(y) * s->w + x] = static_cast<std::uint8_t>(a);
                }
            }
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
        if (layers.colour) SDL_FreeSurface(layers.colour);
        return mask;
    }
};

int gRefs = 0;
FontLibrary* gFonts = nullptr;
TtfRasterizer* gRasterizer = nullptr;
TextRasterizer* gBefore = nullptr;  // what the SDL-free runtime installed, back at the end
bool gImageInit = false;

}  // namespace

void diagnose(std::string_view line) { backend::diagnose(line); }

RuntimeRef::RuntimeRef(Log* log) : base_(log) {
    if (gRefs++ > 0) return;
    SDL_SetMainReady();
    // No SDL_Init: surfaces, the software renderer and timing need none, and every subsystem
    // brought up (the window's video, the mixer's audio, controllers) first opens SDL's D-Bus
    // connection, which a headless run would otherwise pay for without any use.
    if (TTF_Init() != 0) diagnose(std::string("TTF_Init failed: ") + TTF_GetError());
    gFonts = new FontLibrary;
    // The window's pictures paint their letters as its canvas draws them.
    gBefore = textRasterizer();
    gRasterizer = new TtfRasterizer;
    setTextRasterizer(gRasterizer);
}

RuntimeRef::~RuntimeRef() {
    if (--gRefs > 0) return;
    if (textRasterizer() == gRasterizer) setTextRasterizer(gBefore);
    delete gRasterizer;
    gRasterizer = nullptr;
    gBefore = nullptr;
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

std::mutex& fontsOffFrame() {
    static std::mutex m;
    return m;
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
