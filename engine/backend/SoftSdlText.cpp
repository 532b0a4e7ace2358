// The software canvas's letters from SDL_ttf, until the fonts are read without it.
#include <SDL.h>

#include "engine/backend/SdlText.h"
#include "engine/backend/SdlTextFonts.h"
#include "engine/backend/SoftText.h"

namespace engine::soft {

namespace {

// Copies a surface into packed ARGB rows: the source steps by its own pitch, which may include
// padding, the copy by exactly w * 4 bytes. A failed conversion returns an empty vector.
std::vector<std::uint32_t> argbOf(SDL_Surface* s) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(s->w) * s->h);
    if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, px.data(),
                          s->w * 4) != 0)
        px.clear();
    return px;
}

class SdlTextSource final : public TextSource {
public:
    bool measure(int pixelSize, bool bold, std::string_view utf8, int& w, int& h) override {
        return sdl::textSize(sdl::fonts(), pixelSize, bold, utf8, w, h);
    }
    TextImage render(int pixelSize, bool bold, std::string_view utf8, int wrapPixels, HAlign align) override {
        // Both surfaces are this method's to free, which it does once their pixels are copied.
        sdl::TextSurfaces s = sdl::renderText(sdl::fonts(), pixelSize, bold, utf8, wrapPixels, align);
        TextImage out;
        if (s.mask && s.mask->w > 0 && s.mask->h > 0) {
            out.width = s.mask->w;
            out.height = s.mask->h;
            out.mask = argbOf(s.mask);
            // Kept only at the mask's size, as the two layers share one width and height. If its
            // conversion fails, colour is merely empty and the mask is still used.
            if (s.colour && s.colour->w == out.width && s.colour->h == out.height) out.colour = argbOf(s.colour);
        }
        if (s.mask) SDL_FreeSurface(s.mask);
        if (s.colour) SDL_FreeSurface(s.colour);
        // When the mask's conversion failed, the size and any colour layer already set are cleared
        // too.
        if (out.mask.empty()) out = TextImage{};
        return out;
    }
    // Returned unlocked; nothing in this class takes it.
    std::mutex& offFrame() override { return sdl::fontsOffFrame(); }
    std::size_t openFonts() const override { return sdl::fonts().openCount(); }
    std::size_t openFallbackFonts() const override { return sdl::fonts().openFallbackCount(); }
};

}  // namespace

std::unique_ptr<TextSource> makeSdlTextSource() { return std::make_unique<SdlTextSource>(); }

}  // namespace engine::soft
