// The page's fonts: DejaVu Sans comes in the data file, at its packaged path; the fallbacks
// are fetched from the page's server when a text first needs one (CJK, colour emoji), since
// most players never type a letter DejaVu Sans lacks and the two weigh 16 MB.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend/FtTextFonts.h"
#include "engine/backend/WebPlatform.h"

namespace engine::ft {

namespace {

struct Range {
    char32_t first, last;
};

// What each fallback covers, as the desktop's fontconfig lists it for the same files: the
// coverage is known before the file is fetched.
const std::vector<Range> kCjk = {
    {0x2E80, 0x2FDF}, {0x3000, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF},
};
const std::vector<Range> kEmoji = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x200D, 0x200D}, {0x203C, 0x203C}, {0x2049, 0x2049},
    {0x20E3, 0x20E3}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x21AA}, {0x231A, 0x23FF},
    {0x24C2, 0x24C2}, {0x25AA, 0x25FE}, {0x2600, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B55},
    {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3299}, {0xFE0F, 0xFE0F}, {0x1F000, 0x1FAFF},
    {0xE0020, 0xE007F},
};

struct WebFace {
    const char* url;  // beside the page
    const char* path;
    bool colour;
    int strike;
    const std::vector<Range>* covers;
};

const WebFace kFaces[] = {
    {"fonts/NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", true, 109, &kEmoji},
    {"fonts/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", false, 0, &kCjk},
};

const WebFace* webFace(const FallbackFace& f) {
    for (const WebFace& w : kFaces)
        if (f.path == w.path) return &w;
    return nullptr;
}

}  // namespace

void startFontLookup() { fontFiles(); }

const FontFiles& fontFiles() {
    static const FontFiles files{kPrimaryRegularPath, kPrimaryBoldPath};
    return files;
}

const std::vector<FallbackFace>& fallbackFaces() {
    static const std::vector<FallbackFace> faces = [] {
        std::vector<FallbackFace> out;
        for (const WebFace& w : kFaces) {
            FallbackFace f;
            f.path = w.path;
            f.colour = w.colour;
            f.strike = w.strike;
            out.push_back(std::move(f));
        }
        return out;
    }();
    return faces;
}

bool fontconfigLoaded() { return false; }

bool faceCovers(const FallbackFace& face, char32_t cp) {
    const WebFace* w = webFace(face);
    if (!w) return false;
    for (const Range& r : *w->covers)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

bool fallbackReady(const FallbackFace& face) {
    const WebFace* w = webFace(face);
    if (!w) return false;
    static std::vector<std::string> failed;
    for (const std::string& f : failed)
        if (f == face.path) return false;
    if (web::fetchFile(w->url, w->path)) return true;
    failed.push_back(face.path);
    diagnose(std::string("fallback font ") + w->url + " could not be fetched: its letters are not drawn");
    return false;
}

}  // namespace engine::ft
