#include "engine/backend/SdlText.h"

#include <string>

namespace engine::sdl {

SDL_Surface* renderWhite(TTF_Font* font, std::string_view utf8, int wrapPixels, HAlign align) {
    if (!font || utf8.empty()) return nullptr;
    const std::string text(utf8);  // SDL_ttf wants it terminated
    const SDL_Color white{255, 255, 255, 255};
    if (wrapPixels > 0 || text.find('\n') != std::string::npos) {
        int a = align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                         : TTF_WRAPPED_ALIGN_CENTER;
        TTF_SetFontWrappedAlign(font, a);
        // A wrap length of 0 breaks at line breaks only.
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                              static_cast<Uint32>(wrapPixels > 0 ? wrapPixels : 0));
    }
    return TTF_RenderUTF8_Blended(font, text.c_str(), white);
}

}  // namespace engine::sdl
