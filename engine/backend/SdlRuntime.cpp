#include "engine/backend/SdlRuntime.h"

#include "engine/backend/SdlAudio.h"
#include "engine/backend/SdlLibraries.h"

namespace engine::sdl {

namespace {

int gRefs = 0;
bool gImageInit = false;

}  // namespace

void diagnose(std::string_view line) { backend::diagnose(line); }

RuntimeRef::RuntimeRef(Log* log) : base_(log) {
    if (gRefs++ > 0) return;
    SDL_SetMainReady();
    // No SDL_Init: surfaces, the software renderer and timing need none, and every subsystem
    // brought up (the window's video, the mixer's audio, controllers) first opens SDL's D-Bus
    // connection, which a headless run would otherwise pay for without any use.
}

RuntimeRef::~RuntimeRef() {
    if (--gRefs > 0) return;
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

}  // namespace engine::sdl
