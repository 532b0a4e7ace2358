#pragma once
// The SDL module: the window with its canvas, text, sound and controllers, built as a library of
// its own that the program opens when it first wants one of them, so that a run wanting none of
// them never loads SDL and all it links (the display servers', sound's and the desktop bus'
// libraries). Tests, tools and the browser link it in instead. Internal to engine/backend/.
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/PadInput.h"
#include "engine/backend/VirtualPad.h"

namespace engine {

// What the module offers: one table, reached through one name, vantor_sdl_module.
struct SdlModule {
    // kSdlModuleBuild (SdlModuleBuild.h, made by the build: a hash of the engine's headers) as
    // the module was built: one built against other classes or another table is refused.
    const char* build;
    std::unique_ptr<Backend> (*makeWindow)(const WindowOptions& options, Log* log);
    bool (*showErrorBox)(const std::string& title, const std::string& text);
    std::unique_ptr<VirtualPad::Device> (*plugPad)();
    std::unique_ptr<PadInput> (*padsIfUp)();
};

// The module's file name: beside the program in a build folder; installed, in the game's own
// folder under the library folder (ModuleLoader.cpp).
inline constexpr char kSdlModuleFile[] = "vantor-boxes-sdl.so";

// The module's table, opened at the first call where it is not linked in. Throws
// std::runtime_error naming the file and why when it cannot be had (the same at every call).
const SdlModule& sdlModule();
// The table when it is open already, else null: opens nothing.
const SdlModule* sdlModuleIfOpen();

// The module's side of the table.
namespace sdl {
std::unique_ptr<Backend> makeWindow(const WindowOptions& options, Log* log);
bool showErrorBox(const std::string& title, const std::string& text);
std::unique_ptr<VirtualPad::Device> plugPad();
std::unique_ptr<PadInput> padsIfUp();
}  // namespace sdl

}  // namespace engine

extern "C" const engine::SdlModule* vantor_sdl_module();
