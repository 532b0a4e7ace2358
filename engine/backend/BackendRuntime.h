#pragma once
// Process-wide state every backend shares, with no SDL in it. Internal to engine/backend/.
#include <string_view>

namespace engine {
class Log;
}

namespace engine::backend {

// One per live backend: the first starts the font lookup and lets the game paint letters into
// its pictures with FreeType; the last takes that down again.
class RuntimeRef {
public:
    // The log takes the backends' diagnostics while this ref lives (null: standard error).
    explicit RuntimeRef(Log* log);
    ~RuntimeRef();
    RuntimeRef(const RuntimeRef&) = delete;
    RuntimeRef& operator=(const RuntimeRef&) = delete;

private:
    Log* log_;
};

// One line of the backends' diagnostics, to the log of the newest live backend that has one,
// else to standard error. Safe from any thread.
void diagnose(std::string_view line);

}  // namespace engine::backend
