#pragma once
// Process-wide SDL state shared by every backend. Internal to engine/backend/.
#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/backend/BackendRuntime.h"

namespace engine::sdl {

// One per live SDL backend: the first brings SDL up, the last takes it down again (so several
// backends can come and go in one process). The letters are the SDL-free runtime's (FtText).
class RuntimeRef {
public:
    // The log takes the backend's diagnostics while this ref lives (null: standard error).
    explicit RuntimeRef(Log* log);
    ~RuntimeRef();
    RuntimeRef(const RuntimeRef&) = delete;
    RuntimeRef& operator=(const RuntimeRef&) = delete;

private:
    backend::RuntimeRef base_;  // first in, last out: the logs and the font lookup
};

// backend::diagnose, as the SDL code calls it.
void diagnose(std::string_view line);

// Runs make with SDL told to install no signal handlers, for a subsystem brought up headless:
// the event loop that comes with it would turn an interrupt into a quit event, which nothing
// there reads, so the process keeps the signal's usual ending instead. Where the event loop is
// up already (the window's) nothing changes.
template <class Make>
auto withoutSignalHandlers(Make make) {
    const char* was = SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    const std::string before = was ? was : "";
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct Restore {
        bool had;
        const std::string& before;
        ~Restore() {
            if (had)
                SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, before.c_str());
            else
                SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
        }
    } restore{was != nullptr, before};
    return make();
}

struct ImageLibrary;
// SDL_image with its PNG support initialised; null when it is not installed.
const ImageLibrary* pngLibrary();

}  // namespace engine::sdl
