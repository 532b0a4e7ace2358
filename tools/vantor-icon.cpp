// Writes the game's icon as PNG files for the desktop: vantor-icon OUTDIR writes
// OUTDIR/SIZExSIZE/apps/vantor-boxes.png for each size.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/backend/PngFile.h"
#include "game/content/Icons.h"

namespace {

// Bilinear resampling of straight RGBA; colour weighted by alpha so edges do not darken.
engine::PixelBuffer resized(const engine::PixelBuffer& src, int size) {
    engine::PixelBuffer out(size, size);
    // Source pixels per output pixel: 128 enlarged to 256 gives 0.5.
    const float step = static_cast<float>(src.width) / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The halves line up pixel centres rather than corners. With step 0.5, x = 3 lands at
            // 1.25, between source pixels 1 and 2, while x = 0 gives -0.25 and is clamped to the
            // edge.
            const float sx = std::clamp((static_cast<float>(x) + 0.5f) * step - 0.5f, 0.0f, src.width - 1.0f);
            const float sy = std::clamp((static_cast<float>(y) + 0.5f) * step - 0.5f, 0.0f, src.height - 1.0f);
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            // On the last column or row the neighbour is the pixel itself, which keeps the read
            // inside the picture.
            const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
            const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
            // The weights add up to 1 and must stay in the same order as the pixels in p.
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const std::uint8_t* p[4] = {src.at(x0, y0), src.at(x1, y0), src.at(x0, y1), src.at(x1, y1)};
            float a = 0, c[3] = {0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                const float pa = w[i] * p[i][3];
                a += pa;
                for (int k = 0; k < 3; ++k) c[k] += pa * p[i][k];
            }
            std::uint8_t* d = out.at(x, y);
            // Dividing by the summed alpha gives straight colour again: full red halfway to a
            // clear pixel has a = 127.5 and stays 255 red, with alpha 128. Where all four are
            // clear, the check avoids dividing by zero.
            for (int k = 0; k < 3; ++k) d[k] = a > 0 ? static_cast<std::uint8_t>(std::lround(c[k] / a)) : 0;
            d[3] = static_cast<std::uint8_t>(std::lround(a));
        }
    return out;
}

}  // namespace

// Exits with 2 on wrong usage and 1 when the icon is missing or a file cannot be written; sizes
// written before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantor-icon OUTDIR\n";
        return 2;
    }
    auto icon = game::makeIcon("box_free");
    if (!icon) return 1;
    for (int size : {256, 512}) {
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (n + "x" + n) / "apps";
        std::filesystem::create_directories(dir);
        if (!engine::writePng((dir / "vantor-boxes.png").string(), resized(icon->pixels(), size))) {
            std::cerr << "vantor-icon: cannot write " << (dir / "vantor-boxes.png") << "\n";
            return 1;
        }
    }
    return 0;
}
