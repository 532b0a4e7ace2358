#pragma once
// Internal to engine/backend/.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string_view>

#include "engine/backend/SdlTextFonts.h"
#include "engine/core/Geometry.h"

namespace engine::sdl {

// Rendered text in two layers of the same size: white anti-aliased glyphs with coverage in
// alpha, which the caller tints, and, when the text has any, the colour glyphs (emoji), which
// are drawn as they are. Either may be null; the caller frees both.
struct TextSurfaces {
    SDL_Surface* mask = nullptr;
    SDL_Surface* colour = nullptr;
};

// Code points the primary font lacks are drawn with the fallback face that covers them, each
// run of them with its font on the primary's baseline. wrapPixels > 0 wraps at that width;
// text with line breaks keeps them either way. Nothing for empty text or without a font.
TextSurfaces renderText(FontLibrary& fonts, int pixelSize, bool bold, std::string_view utf8,
                        int wrapPixels, HAlign align);

// Width and height in pixels of one line, exactly as renderText draws it unwrapped. False
// without a font.
bool textSize(FontLibrary& fonts, int pixelSize, bool bold, std::string_view utf8, int& w, int& h);

}  // namespace engine::sdl
