#pragma once
// Internal to engine/backend/: frames saved as PNG without any image library.
#include <cstdint>
#include <string>

namespace engine::soft {

// Writes width x height ARGB pixels (pitch in pixels) as an 8-bit RGB PNG, whole or not at all
// (OutputFile: only a regular file is replaced; "-" is refused, as the driver's output is text). The system's zlib compresses, loaded at the first save; without
// it the image data is stored uncompressed. False, with why, when the file cannot be written.
bool writeRgbPng(const std::string& path, const std::uint32_t* argb, int width, int height, int pitch,
                 std::string& why);

}  // namespace engine::soft
