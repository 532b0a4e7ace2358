#pragma once
#include <string>

#include "engine/ui/Picture.h"

namespace engine {

// PNG files as RGBA pixels, for tools and tests that look at saved frames.
bool readPng(const std::string& path, PixelBuffer& out);
bool writePng(const std::string& path, const PixelBuffer& pixels);

}  // namespace engine
