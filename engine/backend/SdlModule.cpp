#include "engine/backend/SdlModule.h"

#include "SdlModuleBuild.h"

// The module's entry: everything it offers is reached through this table.
extern "C" __attribute__((visibility("default"))) const engine::SdlModule* vantor_sdl_module() {
    static const engine::SdlModule table{kSdlModuleBuild, engine::sdl::makeWindow, engine::sdl::showErrorBox,
                                         engine::sdl::plugPad, engine::sdl::padsIfUp};
    return &table;
}
