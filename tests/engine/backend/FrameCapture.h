#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/PngFile.h"
#include "tests/engine/backend/TempPng.h"

namespace engine::test {

// The frame the backend has drawn so far, read back from a saved PNG.
inline PixelBuffer saveAndLoad(Backend& b, const std::string& name) {
    const std::string path = tempPng("frame-" + name);
    EXPECT_TRUE(b.saveFrame(path));
    PixelBuffer img;
    EXPECT_TRUE(readPng(path, img));
    std::filesystem::remove(path);
    return img;
}

}  // namespace engine::test
