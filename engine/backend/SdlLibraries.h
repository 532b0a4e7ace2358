#pragma once
// Internal to engine/backend/. SDL_image and SDL_mixer, opened when first wanted instead of
// at program start: with their codec libraries they cost a few megabytes and milliseconds
// that a headless run which never saves or plays should not pay.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

namespace engine::sdl {

struct ImageLibrary {
    decltype(&IMG_Init) init;
    decltype(&IMG_Quit) quit;
    decltype(&IMG_Load) load;
    decltype(&IMG_SavePNG) savePng;
};

struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannelTimed;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_GroupOldest) groupOldest;
    decltype(&Mix_GroupChannels) groupChannels;
    decltype(&Mix_ReserveChannels) reserveChannels;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_Playing) playing;
};

// Null when the library is not installed (said once on stderr). Loaded once per process
// and kept: chunks and surfaces made through them may outlive any one backend.
const ImageLibrary* imageLibrary();
const MixerLibrary* mixerLibrary();

}  // namespace engine::sdl
