#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's log: one line a call. In the game it goes to standard error as written;
// tests capture it. Writing is safe from any thread.
class Log {
public:
    void write(std::string_view line);
    void setEcho(bool toStderr) { echo_ = toStderr; }
    void setCapture(bool on) { capture_ = on; }
    // A copy: another thread may be writing.
    std::vector<std::string> captured() const;
    void clearCaptured();
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;

private:
    mutable std::mutex mutex_;
    bool echo_ = true;
    bool capture_ = false;
    std::vector<std::string> lines_;
};

}  // namespace engine
