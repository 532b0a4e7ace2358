#pragma once
// Process-wide SDL state shared by every backend. Internal to engine/backend/.
#include <SDL.h>

#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace engine::sdl {

// One per live backend: the first brings SDL, SDL_ttf and the text rasteriser up, the last
// takes them down again (so several headless backends can come and go in one process).
class RuntimeRef {
public:
    // The log takes the backend's diagnostics while this ref lives (null: standard error).
    explicit RuntimeRef(Log* log);
    ~RuntimeRef();
    RuntimeRef(const RuntimeRef&) = delete;
    RuntimeRef& operator=(const RuntimeRef&) = delete;

private:
    Log* log_;
};

// One line of the backend's diagnostics, to the log of the newest live backend that has one,
// else to standard error. Safe from any thread.
void diagnose(std::string_view line);

struct ImageLibrary;
// SDL_image with its PNG support initialised; null when it is not installed.
const ImageLibrary* pngLibrary();
// Writes what the renderer shows now (its current target) as a PNG.
bool saveRendererPng(SDL_Renderer* renderer, const std::string& path);

}  // namespace engine::sdl
