#include "engine/backend/SdlModule.h"

// Where the SDL code is linked into the program (tests, tools, benchmarks, the browser).
namespace engine {

const SdlModule& sdlModule() { return *vantor_sdl_module(); }
const SdlModule* sdlModuleIfOpen() { return vantor_sdl_module(); }

}  // namespace engine
