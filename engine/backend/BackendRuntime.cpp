#include "engine/backend/BackendRuntime.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/backend/BackendStats.h"
#include "engine/backend/FtText.h"
#include "engine/backend/FtTextFonts.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace engine::backend {

namespace {

// Lets the game paint letters into its own pictures with the fonts the text code uses.
class FtRasterizer final : public TextRasterizer {
public:
    AlphaMask rasterize(std::string_view utf8, int pixelSize, bool bold) override {
        // Pictures may be painted on worker threads while the canvas is idle; the fonts are not
        // safe to share between them.
        std::lock_guard<std::mutex> lock(ft::fontsOffFrame());
        AlphaMask mask;
        if (utf8.empty() || pixelSize <= 0) return mask;
        // Colour glyphs count by their coverage: the picture paints the letters in one colour.
        ft::TextLayers layers = ft::renderText(ft::fonts(), pixelSize, bold, utf8, 0, HAlign::Left);
        if (layers.mask.empty()) return mask;
        mask.width = layers.mask.width;
        mask.height = layers.mask.height;
        mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
        const bool colour = layers.colour.width == mask.width && layers.colour.height == mask.height &&
                            !layers.colour.empty();
        for (int y = 0; y < mask.height; ++y) {
            const std::uint32_t* m = layers.mask.row(y);
            const std::uint32_t* c = colour ? layers.colour.row(y) : nullptr;
            for (int x = 0; x < mask.width; ++x) {
                std::uint32_t a = m[x] >> 24;
                if (c) a = std::max(a, c[x] >> 24);
                mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = static_cast<std::uint8_t>(a);
            }
        }
        return mask;
    }
};

int gRefs = 0;
std::mutex gLogsMutex;
std::vector<Log*> gLogs;  // of the live refs, oldest first
FtRasterizer* gRasterizer = nullptr;

}  // namespace

void diagnose(std::string_view line) {
    std::lock_guard<std::mutex> lock(gLogsMutex);
    auto it = std::find_if(gLogs.rbegin(), gLogs.rend(), [](Log* l) { return l != nullptr; });
    if (it != gLogs.rend()) {
        (*it)->write(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

RuntimeRef::RuntimeRef(Log* log) : log_(log) {
    {
        std::lock_guard<std::mutex> lock(gLogsMutex);
        gLogs.push_back(log_);
    }
    if (gRefs++ > 0) return;
    ft::setDiagnosticSink(diagnose);
    ft::startFontLookup();
    gRasterizer = new FtRasterizer;
    setTextRasterizer(gRasterizer);
}

RuntimeRef::~RuntimeRef() {
    {
        std::lock_guard<std::mutex> lock(gLogsMutex);
        if (auto it = std::find(gLogs.rbegin(), gLogs.rend(), log_); it != gLogs.rend())
            gLogs.erase(std::next(it).base());
    }
    if (--gRefs > 0) return;
    if (textRasterizer() == gRasterizer) setTextRasterizer(nullptr);
    delete gRasterizer;
    gRasterizer = nullptr;
    ft::setDiagnosticSink(nullptr);
}

}  // namespace engine::backend

namespace engine {

// Both text paths find their fallbacks in the same list.
bool fallbackFontCovers(char32_t cp, bool colour) {
    std::lock_guard<std::mutex> lock(ft::fontsOffFrame());
    ft::FontLibrary& f = ft::fonts();
    const ft::FallbackFace* face = f.fallback(f.faceFor(cp, colour, nullptr));
    return face && (!colour || face->colour);
}

bool fontconfigWasLoaded() { return ft::fontconfigLoaded(); }

}  // namespace engine
