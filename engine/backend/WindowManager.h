#pragma once

struct SDL_Window;

namespace engine::sdl {

// Whether a window manager runs for the window, to grant it fullscreen. Kept apart: the X11
// headers it needs define names (None, Bool, Success) that clash with ours.
bool windowManagerRuns(SDL_Window* window);

}  // namespace engine::sdl
