#pragma once
// Internal to engine/backend/.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string_view>

#include "engine/ui/Geometry.h"

namespace engine::sdl {

// White anti-aliased text with coverage in alpha; the caller tints it. wrapPixels > 0 wraps
// at that width; text with line breaks keeps them either way. Null for empty text.
SDL_Surface* renderWhite(TTF_Font* font, std::string_view utf8, int wrapPixels, HAlign align);

}  // namespace engine::sdl
