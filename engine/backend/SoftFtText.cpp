// The software canvas's letters, drawn with FreeType.
#include "engine/backend/FtText.h"
#include "engine/backend/FtTextFonts.h"
#include "engine/backend/SoftText.h"

namespace engine::soft {

namespace {

// Holds no fonts itself: measuring, rendering and the counts all go to ft::fonts(), so two sources
// differ in nothing.
class FtTextSource final : public TextSource {
public:
    bool measure(int pixelSize, bool bold, std::string_view utf8, int& w, int& h) override {
        return ft::textSize(ft::fonts(), pixelSize, bold, utf8, w, h);
    }
    TextImage render(int pixelSize, bool bold, std::string_view utf8, int wrapPixels, HAlign align) override {
        ft::TextLayers layers = ft::renderText(ft::fonts(), pixelSize, bold, utf8, wrapPixels, align);
        TextImage out;
        // No usable mask gives the default TextImage, whose empty() is true, even if a colour
        // layer came back.
        if (layers.mask.empty() || layers.mask.width <= 0 || layers.mask.height <= 0) return out;
        out.width = layers.mask.width;
        out.height = layers.mask.height;
        out.mask = std::move(layers.mask.pixels);
        // TextImage has one width and height for both layers, so a colour layer of another size is
        // dropped and the mask goes out alone.
        if (!layers.colour.empty() && layers.colour.width == out.width && layers.colour.height == out.height)
            out.colour = std::move(layers.colour.pixels);
        return out;
    }
    // Only hands the mutex out: measure and render above don't lock it, so the caller must.
    std::mutex& offFrame() override { return ft::fontsOffFrame(); }
    std::size_t openFonts() const override { return ft::fonts().openCount(); }
    std::size_t openFallbackFonts() const override { return ft::fonts().openFallbackCount(); }
};

}  // namespace

std::unique_ptr<TextSource> makeFtTextSource() { return std::make_unique<FtTextSource>(); }

}  // namespace engine::soft
