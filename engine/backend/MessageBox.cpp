#include <SDL.h>

#include "engine/backend/SdlModule.h"

namespace engine {

bool sdl::showErrorBox(const std::string& title, const std::string& text) {
    // Usable before any window or SDL_Init: it is for a game that cannot start.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
