#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// Opens an address (a web page) with the system's handler.
class AddressOpener {
public:
    enum class Outcome { Opening, Opened, Failed };

    virtual ~AddressOpener() = default;
    // True when the handler was started. An empty address does nothing.
    virtual bool open(std::string_view address) = 0;
    // How the last open went: Failed when the handler could not be started or ended saying it
    // found nothing to open the address with; Opening while it still runs (one may stay until
    // the browser closes); Opened once it ended well.
    virtual Outcome lastOutcome() { return Outcome::Opened; }
};

// Spawns `xdg-open ADDRESS` as an argument list, never through a shell, so nothing in the
// address is read as a command.
class SystemAddressOpener : public AddressOpener {
public:
    // program is looked up on PATH; tests pass a stand-in.
    explicit SystemAddressOpener(std::string program = "xdg-open");
    ~SystemAddressOpener() override;
    bool open(std::string_view address) override;
    Outcome lastOutcome() override;

private:
    void reap();

    std::string program_;
    std::vector<pid_t> children_;
    pid_t last_ = 0;  // the handler of the last open, while it has not been collected
    Outcome lastOutcome_ = Outcome::Opened;
};

}  // namespace engine
