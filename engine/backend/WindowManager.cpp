#include "engine/backend/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace engine::sdl {

// Whether a window manager runs on the window's X display: one that does names itself on the
// root window (_NET_SUPPORTING_WM_CHECK). Elsewhere (Wayland, other systems) the system
// answers fullscreen requests itself. Xlib is SDL's, already loaded; nothing links it.
bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using RootWindow = Window (*)(Display*);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto root = reinterpret_cast<RootWindow>(dlsym(xlib, "XDefaultRootWindow"));
    auto property = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    bool runs = true;
    if (intern && root && property && release) {
        Display* d = info.info.x11.display;
        const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
        runs = false;
        if (check != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (property(d, root(d), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data) ==
                    Success &&
                items > 0)
                runs = true;
            if (data) release(data);
        }
    }
    dlclose(xlib);
    return runs;
}

}  // namespace engine::sdl
