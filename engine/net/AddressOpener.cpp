#include "engine/net/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace engine {

SystemAddressOpener::SystemAddressOpener(std::string program) : program_(std::move(program)) {}

SystemAddressOpener::~SystemAddressOpener() { reap(); }

void SystemAddressOpener::reap() {
    // The handler usually hands over to a browser and ends at once; collect those that have
    // ended, without waiting for the rest.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SystemAddressOpener::open(std::string_view address) {
    reap();
    if (address.empty()) return false;
    std::string program = program_;
    std::string arg(address);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

}  // namespace engine
