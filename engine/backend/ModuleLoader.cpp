#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "SdlModuleBuild.h"
#include "engine/backend/SdlModule.h"

// The game as shipped opens its SDL module on first use, found from the program's own path only:
// beside it in a build folder, or where install puts it (VANTOR_MODULE_DIR, relative to the
// program's folder). No search path is asked, so no one else's file is taken for it.
namespace engine {

namespace {

namespace fs = std::filesystem;

struct Opened {
    const SdlModule* table = nullptr;
    std::string error;
};

std::atomic<const SdlModule*> gOpen{nullptr};

Opened refuse(const fs::path& file, const std::string& why) {
    return {nullptr, "the game's SDL module " + file.string() + " " + why};
}

Opened openFile(const fs::path& file) {
    // Global, as SDL was when the program linked it: what a measuring tool preloads in front of
    // SDL finds SDL's own functions after it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        return refuse(file, std::string("could not be loaded: ") + (why ? why : "unknown error"));
    }
    using Entry = const SdlModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "vantor_sdl_module"));
    const SdlModule* table = entry ? entry() : nullptr;
    // A file refused stays loaded, as one taken does: its libraries have started, and what they
    // set up as they did is theirs until the process ends.
    if (!table) return refuse(file, "is not one: it has no vantor_sdl_module");
    if (!table->build || std::strcmp(table->build, kSdlModuleBuild) != 0)
        return refuse(file, "was built with another version of the game");
    return {table, {}};  // kept open for the process: its backends and fonts live as long
}

Opened open() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {nullptr, std::string("the game's SDL module cannot be found: the program's own path is unknown (") +
                             ec.message() + ")"};
    const fs::path folder = program.parent_path();
    const fs::path places[] = {folder / kSdlModuleFile, (folder / VANTOR_MODULE_DIR / kSdlModuleFile).lexically_normal()};
    for (const fs::path& file : places)
        if (fs::exists(file, ec)) return openFile(file);
    return {nullptr, std::string("the game's SDL module ") + kSdlModuleFile + " is missing: it is neither at " +
                         places[0].string() + " nor at " + places[1].string()};
}

}  // namespace

const SdlModule& sdlModule() {
    static const Opened opened = open();  // once: a module that failed fails the same way again
    if (!opened.table) throw std::runtime_error(opened.error);
    gOpen.store(opened.table);
    return *opened.table;
}

const SdlModule* sdlModuleIfOpen() { return gOpen.load(); }

}  // namespace engine
