#include "engine/net/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include "engine/net/WebNet.h"
#endif

extern char** environ;

namespace engine {

SystemAddressOpener::SystemAddressOpener(std::string program) : program_(std::move(program)) {}

SystemAddressOpener::~SystemAddressOpener() { reap(); }

void SystemAddressOpener::reap() {
    // The handler usually hands over to a browser and ends at once; collect those that have
    // ended, without waiting for the rest. The last one's exit tells whether it found a way to
    // open its address.
    std::erase_if(children_, [this](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;
        if (pid == last_) {
            lastOutcome_ = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Opened
                                                                                       : Outcome::Failed;
            last_ = 0;
        }
        return true;
    });
}

bool SystemAddressOpener::open(std::string_view address) {
#ifdef __EMSCRIPTEN__
    return web::openAddress(address);  // a new tab of the player's browser
#endif
    reap();
    if (address.empty()) return false;
    std::string program = program_;
    std::string arg(address);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        last_ = 0;
        lastOutcome_ = Outcome::Failed;
        return false;
    }
    children_.push_back(pid);
    last_ = pid;
    lastOutcome_ = Outcome::Opening;
    return true;
}

AddressOpener::Outcome SystemAddressOpener::lastOutcome() {
    reap();
    return lastOutcome_;
}

}  // namespace engine
