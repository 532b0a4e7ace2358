/*
 * Hands out tables of SDL_image and SDL_mixer functions, so that callers use the same pointers in
 * both builds. Under Emscripten the tables hold the linked functions. Elsewhere the first call
 * opens a shared library under one of several file names and looks up each function by name. A
 * table is returned only when every lookup succeeded, and the outcome, good or bad, is kept in
 * function-local statics for later calls.
 */
#include "engine/backend/SdlLibraries.h"

#include <initializer_list>
#include <string>

#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

#ifdef __EMSCRIPTEN__
// Linked into the page: there is nothing to open.
const ImageLibrary* imageLibrary() {
    static const ImageLibrary lib{IMG_Init, IMG_Quit, IMG_Load, IMG_SavePNG};
    return &lib;
}

const MixerLibrary* mixerLibrary() {
    // Filled by position, so the order must follow MixerLibrary's fields: several share one type,
    // int(int), and a swapped pair would still compile.
    static const MixerLibrary lib{Mix_OpenAudio,     Mix_CloseAudio,      Mix_QuerySpec,  Mix_AllocateChannels,
                                  Mix_QuickLoad_RAW, Mix_FreeChunk,       Mix_PlayChannelTimed,
                                  Mix_HaltChannel,   Mix_GroupOldest,     Mix_GroupChannels,
                                  Mix_ReserveChannels, Mix_Volume,        Mix_Playing};
    return &lib;
}
#else
namespace {

void* openFirst(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (void* h = SDL_LoadObject(n)) return h;
    return nullptr;
}

// Stores the address even when it is null and returns whether there is one, so that calls chain
// with &&.
template <class F>
bool bind(void* handle, F& fn, const char* name) {
    fn = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
    return fn != nullptr;
}

}  // namespace

const ImageLibrary* imageLibrary() {
    static ImageLibrary lib{};
    // The static's initialiser runs once, even with several threads calling, and a failure is not
    // tried again.
    static const bool ok = [] {
        void* h = openFirst({"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so", "libSDL2_image.so",
                             "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"});
        bool bound = h && bind(h, lib.init, "IMG_Init") && bind(h, lib.quit, "IMG_Quit") &&
                     bind(h, lib.load, "IMG_Load") && bind(h, lib.savePng, "IMG_SavePNG");
        if (!bound) diagnose(std::string("SDL_image not available: ") + SDL_GetError());
        return bound;
    }();
    return ok ? &lib : nullptr;
}

const MixerLibrary* mixerLibrary() {
    static MixerLibrary lib{};
    static const bool ok = [] {
        void* h = openFirst({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so",
                             "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"});
        // The chain stops at the first function not found, which leaves lib partly filled; ok then
        // keeps that table from being returned.
        bool bound = h && bind(h, lib.openAudio, "Mix_OpenAudio") &&
                     bind(h, lib.closeAudio, "Mix_CloseAudio") &&
                     bind(h, lib.querySpec, "Mix_QuerySpec") &&
                     bind(h, lib.allocateChannels, "Mix_AllocateChannels") &&
                     bind(h, lib.quickLoadRaw, "Mix_QuickLoad_RAW") &&
                     bind(h, lib.freeChunk, "Mix_FreeChunk") &&
                     bind(h, lib.playChannelTimed, "Mix_PlayChannelTimed") &&
                     bind(h, lib.haltChannel, "Mix_HaltChannel") &&
                     bind(h, lib.groupOldest, "Mix_GroupOldest") &&
                     bind(h, lib.groupChannels, "Mix_GroupChannels") &&
                     bind(h, lib.reserveChannels, "Mix_ReserveChannels") &&
                     bind(h, lib.volume, "Mix_Volume") && bind(h, lib.playing, "Mix_Playing");
        if (!bound) diagnose(std::string("SDL_mixer not available: ") + SDL_GetError());
        return bound;
    }();
    return ok ? &lib : nullptr;
}

#endif

}  // namespace engine::sdl
