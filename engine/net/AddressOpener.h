#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// Opens an address (a web page) with the system's handler.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    // True when the handler was started. An empty address does nothing.
    virtual bool open(std::string_view address) = 0;
};

// Spawns `xdg-open ADDRESS` as an argument list, never through a shell, so nothing in the
// address is read as a command.
class SystemAddressOpener : public AddressOpener {
public:
    // program is looked up on PATH; tests pass a stand-in.
    explicit SystemAddressOpener(std::string program = "xdg-open");
    ~SystemAddressOpener() override;
    bool open(std::string_view address) override;

private:
    void reap();

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace engine
