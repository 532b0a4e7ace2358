/*
 * Sends each line to standard error, to a list kept in memory, or to both. One mutex covers the
 * output and the list, so lines written from several threads do not mix and readers see the list
 * whole.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (echo_) {
        // An empty view may hold no buffer at all, which fwrite must not be given.
        if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (capture_) lines_.emplace_back(line);
}

std::vector<std::string> Log::captured() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void Log::clearCaptured() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

// Matches a whole line, not a part of one.
bool Log::contains(std::string_view line) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::size_t Log::count(std::string_view line) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
