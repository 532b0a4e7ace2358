#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine::test {

// A picture file in the temporary folder. Other test processes (and other checkouts) share the
// folder, so the name carries the process's id.
inline std::string tempPng(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vantor-" + name + "-" + std::to_string(::getpid()) + ".png"))
        .string();
}

}  // namespace engine::test
