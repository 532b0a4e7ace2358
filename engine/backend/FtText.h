#pragma once
// Internal to engine/backend/: text drawn with FreeType, no SDL. Both canvases use it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/backend/FtTextFonts.h"
#include "engine/core/Geometry.h"

namespace engine::ft {

// One layer of drawn text: width by height pixels, each a 32-bit 0xAARRGGBB (straight alpha;
// the layout SDL calls ARGB8888), rows `pitch` bytes apart (always width * 4 here).
struct TextLayer {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Rendered text in two layers of the same size: white anti-aliased glyphs with coverage in
// alpha (white where transparent too, so a tinted, filtered edge never darkens), which the
// caller tints, and, when the text has any, the colour glyphs (emoji), which are drawn as they
// are. The mask is empty for empty text or without a font; the colour layer is empty unless the
// text has colour glyphs.
struct TextLayers {
    TextLayer mask;
    TextLayer colour;
};

// Code points the primary font lacks are drawn with the fallback face that covers them, each
// run of them with its font on the primary's baseline. wrapPixels > 0 wraps at that width;
// text with line breaks keeps them either way; align places each line within the text's width.
// Text in the primary alone wraps as SDL_ttf wrapped it for the game: several lines, or one
// aligned other than left, are as wide as the wrap.
TextLayers renderText(FontLibrary& fonts, int pixelSize, bool bold, std::string_view utf8, int wrapPixels,
                      HAlign align);

// Width and height in pixels of one line, exactly as renderText draws it unwrapped. False
// without a font.
bool textSize(FontLibrary& fonts, int pixelSize, bool bold, std::string_view utf8, int& w, int& h);

}  // namespace engine::ft
