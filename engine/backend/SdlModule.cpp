#include "engine/backend/SdlModule.h"

// The module's one exported entry: everything else it offers is reached through this table.
extern "C" __attribute__((visibility("default"))) const engine::SdlModule* vantor_sdl_module() {
    static const engine::SdlModule table{engine::kSdlModuleTag, engine::sdl::makeWindow, engine::sdl::showErrorBox,
                                         engine::sdl::plugPad, engine::sdl::padsIfUp};
    return &table;
}
