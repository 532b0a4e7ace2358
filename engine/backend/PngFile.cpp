/*
 * Moves pixels between PNG files and tightly packed RGBA buffers by way of SDL surfaces. Both
 * directions hold a RuntimeRef while they work and report failure as false.
 */
#include "engine/backend/PngFile.h"

#include <SDL.h>

#include <cstring>

#include "engine/backend/SdlLibraries.h"
#include "engine/backend/SdlRuntime.h"

namespace engine {

bool readPng(const std::string& path, PixelBuffer& out) {
    sdl::RuntimeRef runtime(nullptr);  // may run with no backend alive
    const sdl::ImageLibrary* img = sdl::pngLibrary();
    if (!img) return false;
    SDL_Surface* loaded = img->load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    // Replaced only after decoding succeeded, so a failed read leaves out as it was.
    out = PixelBuffer(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Row by row, because a surface's pitch may exceed the w * 4 bytes of pixels in it.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out.at(0, y),
            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool writePng(const std::string& path, const PixelBuffer& pixels) {
    // Widened before multiplying, to avoid int overflow; 2 by 3 pixels need 24 bytes.
    const std::size_t need = static_cast<std::size_t>(pixels.width) * pixels.height * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgba.size() < need) return false;
    sdl::RuntimeRef runtime(nullptr);
    const sdl::ImageLibrary* img = sdl::pngLibrary();
    if (!img) return false;
    // The surface borrows the buffer without copying, and freeing it leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
        pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = img->savePng(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
