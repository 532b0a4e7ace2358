#pragma once
// Internal to engine/backend/: where the software canvas gets its letters from, in plain pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine::soft {

// Rendered text in two layers of the same size, 32-bit ARGB pixels (alpha in the top byte, not
// premultiplied), rows packed: white anti-aliased glyphs with coverage in alpha, which the canvas
// tints, and, when the text has any, the colour glyphs (emoji), drawn as they are (colour empty).
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> mask;
    std::vector<std::uint32_t> colour;

    bool empty() const { return width <= 0 || height <= 0 || mask.empty(); }
};

class TextSource {
public:
    virtual ~TextSource() = default;
    // Width and height in pixels of one line, exactly as render draws it unwrapped; false
    // without a font.
    virtual bool measure(int pixelSize, bool bold, std::string_view utf8, int& w, int& h) = 0;
    // wrapPixels > 0 wraps at that width; line breaks are kept either way. Empty for empty
    // text or without a font.
    virtual TextImage render(int pixelSize, bool bold, std::string_view utf8, int wrapPixels, HAlign align) = 0;
    // Held by whoever renders off the frame's thread (pictures painting letters, labels made
    // ahead), while the frame's thread waits or does other work.
    virtual std::mutex& offFrame() = 0;
    virtual std::size_t openFonts() const = 0;
    virtual std::size_t openFallbackFonts() const = 0;
};

// The process's FreeType fonts (engine/backend/FtText).
std::unique_ptr<TextSource> makeFtTextSource();

}  // namespace engine::soft
