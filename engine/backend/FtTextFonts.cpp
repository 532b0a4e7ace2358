/*
 * Opens fonts through FreeType, picks the face for a code point and turns glyphs into cached
 * images. A caller first asks which face covers a code point, then gets that face at a size, and
 * only then asks for its metrics, glyphs or ligatures. The list of open faces ties these together:
 * it records the size, weight and emboldening last set on each face, and the glyph lookup builds
 * its cache key from that record. Closing a face leaves its cached glyphs usable, because they are
 * keyed by face id and not by FreeType pointer.
 */
#include "engine/backend/FtTextFonts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::ft {

namespace {

// Atomic, so the sink can be swapped on one thread while another is reporting. Null means standard
// error.
std::atomic<DiagnosticSink> gSink{nullptr};

// 26.6 to whole pixels, rounding up (the line box holds every glyph).
int ceilPixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

void setDiagnosticSink(DiagnosticSink sink) { gSink = sink; }

void diagnose(std::string_view line) {
    if (DiagnosticSink sink = gSink.load()) {
        sink(line);
        return;
    }
    // Written by length, since a string_view need not end in a zero byte.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        // A null library makes get() and openFile() return null, and the destructor skips closing
        // it.
        library_ = nullptr;
        diagnose("FreeType does not start: text is not drawn");
    }
}

FontLibrary::~FontLibrary() {
    // Faces go before the library: closing the library destroys the faces it still owns, and
    // closing one after that would free it twice.
    for (auto& e : open_) FT_Done_Face(e.ft);
    if (library_) FT_Done_FreeType(library_);
}

// Fallback ids start at 1, so id 1 is element 0 of the list. The primary and kNoFace return before
// fallbackFaces() is called, which keeps fontconfig unloaded for text that needs only the primary.
const FallbackFace* FontLibrary::fallback(FaceId face) const {
    if (face <= kPrimaryFace) return nullptr;
    const auto& all = fallbackFaces();
    if (static_cast<std::size_t>(face) > all.size()) return nullptr;
    return &all[static_cast<std::size_t>(face - 1)];
}

std::size_t FontLibrary::openFallbackCount() const {
    std::size_t n = 0;
    for (const auto& e : open_) n += e.face != kPrimaryFace;
    return n;
}

FT_Face FontLibrary::openFile(const std::string& path, int index) {
    FT_Face face = nullptr;
    if (!library_ || path.empty() || FT_New_Face(library_, path.c_str(), index, &face) != 0) return nullptr;
    return face;
}

bool FontLibrary::setSize(FT_Face face, int pixelSize) {
    if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    // A bitmap font: the strike nearest the size.
    if (face->num_fixed_sizes <= 0) return false;
    // The strict comparison keeps the earlier strike on a tie: asked for 24 with strikes of 20 and
    // 28, it takes 20 if that is listed first.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - pixelSize) <
            std::abs(face->available_sizes[best].height - pixelSize))
            best = i;
    return FT_Select_Size(face, best) == 0;
}

FaceMetrics FontLibrary::metrics(FT_Face face) const {
    FaceMetrics m;
    if (!face || !face->size) return m;
    const FT_Size_Metrics& s = face->size->metrics;
    if (FT_IS_SCALABLE(face)) {
        // Scaled here from font units, and each value is rounded by itself, so height need not
        // equal ascent plus descent. An ascender of 14.6 pixels gives 15 and a descender of -4.6
        // gives a descent of 4, while their 19.2 pixel span gives a height of 20.
        const FT_Fixed scale = s.y_scale;
        m.ascent = ceilPixels(FT_MulFix(face->ascender, scale));
        m.descent = -ceilPixels(FT_MulFix(face->descender, scale));
        m.height = ceilPixels(FT_MulFix(face->ascender - face->descender, scale));
        m.lineSkip = ceilPixels(FT_MulFix(face->height, scale));
    } else {
        m.ascent = ceilPixels(s.ascender);
        m.descent = -ceilPixels(s.descender);
        m.height = ceilPixels(s.height);
        m.lineSkip = m.height;
    }
    return m;
}

const GlyphImage& FontLibrary::glyph(FT_Face face, FT_UInt index) {
    static const GlyphImage none;
    auto e = std::find_if(open_.begin(), open_.end(), [&](const Entry& o) { return o.ft == face; });
    if (e == open_.end()) return none;
    const GlyphKey key{e->face, e->bold, e->size, index};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // The map's nodes do not move when it grows, so references handed out earlier stay good. A
    // glyph that fails to render is kept too, as an empty image, and is not tried again.
    const GlyphImage& g = glyphs_.emplace(key, render(face, index, e->embolden)).first->second;
    // The struct's own size is counted so that glyphs without pixels, such as spaces, also use up
    // the budget.
    glyphBytes_ += g.px.size() + sizeof(GlyphImage);
    return g;
}

void FontLibrary::trimGlyphs() {
    if (glyphBytes_ <= kMaxGlyphBytes) return;
    glyphs_.clear();
    glyphBytes_ = 0;
}

GlyphImage FontLibrary::render(FT_Face face, FT_UInt index, bool embolden) {
    GlyphImage g;
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (FT_HAS_COLOR(face)) flags |= FT_LOAD_COLOR;
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Taken before rendering, so a glyph whose outline fails to render still moves the pen.
    g.advance = slot->advance.x;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
    const int bpp = g.bgra ? 4 : 1;
    // Rows are packed at width * bpp here, while the source rows step by their pitch, which may
    // include padding. The zero fill leaves a pixel mode not handled below transparent.
    g.px.assign(static_cast<std::size_t>(g.width) * g.rows * bpp, 0);
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = g.px.data() + static_cast<std::size_t>(y) * g.width * bpp;
        switch (bm.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: {
                // Stretches the grey levels to 0..255: with 4 levels, level 2 becomes 2 * 255 / 3
                // = 170. The minimum of 2 keeps the divisor above zero.
                const int levels = std::max(2, static_cast<int>(bm.num_grays));
                for (int x = 0; x < g.width; ++x) dst[x] = static_cast<std::uint8_t>(src[x] * 255 / (levels - 1));
                break;
            }
            case FT_PIXEL_MODE_MONO:
                // Eight pixels a byte, leftmost in the high bit: x = 10 reads byte 1 with mask
                // 0x20.
                for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_BGRA: std::copy(src, src + g.width * 4, dst); break;
            default: break;
        }
    }
    // A font without a bold file is made heavier by smearing each row rightwards, a tenth of
    // the size wide; the glyph keeps its advance.
    const int by = embolden && !g.bgra ? static_cast<int>(face->size->metrics.y_ppem / 10) : 0;
    if (by > 0 && g.width > 0) {
        const int w = g.width + by;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * g.rows, 0);
        for (int y = 0; y < g.rows; ++y) {
            std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * w;
            std::copy_n(g.px.data() + static_cast<std::size_t>(y) * g.width, g.width, row);
            // Each pass adds the left neighbour, going right to left so that it reads values from
            // before the pass. With by = 2, a lone pixel of 100 becomes 100, 100, 0 and then 100,
            // 200, 100. Sizes under 10 pixels get no smear.
            for (int pass = 0; pass < by; ++pass)
                for (int x = w - 1; x > 0; --x) row[x] = static_cast<std::uint8_t>(std::min(255, row[x] + row[x - 1]));
        }
        g.width = w;
        g.px = std::move(px);
    }
    return g;
}

const Ligatures* FontLibrary::ligatures(FaceId id, FT_Face face) {
    if (id == kPrimaryFace || id == kNoFace || !face) return nullptr;
    auto& l = ligatures_[id];
    // Kept even when empty, so a face without ligatures is read once. The parsed tables do not
    // refer to the face, which may be closed later.
    if (!l) l = std::make_unique<Ligatures>(face);
    return l->empty() ? nullptr : l.get();
}

FT_Face FontLibrary::get(FaceId face, int pixelSize, bool bold) {
    if (pixelSize <= 0 || face == kNoFace || !library_) return nullptr;
    const FallbackFace* fb = fallback(face);
    if (face != kPrimaryFace && !fb) return nullptr;
    if (fb && fb->strike > 0) {
        pixelSize = fb->strike;
        bold = false;  // a bitmap is drawn as it is
    }
    // One open face per font and weight, set to the size asked for: each open face holds its
    // own copy of the font's tables, and a screen asks for ten sizes or more.
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->face == face && it->bold == bold) {
            if (it->size != pixelSize) {
                if (!setSize(it->ft, pixelSize)) continue;
                it->size = pixelSize;
            }
            // Moves the node to the front without copying it, so `it` stays valid for the return.
            if (it != open_.begin()) open_.splice(open_.begin(), open_, it);
            return it->ft;
        }
    }
    FT_Face ft = nullptr;
    bool embolden = false;
    if (fb) {
        if (!fallbackReady(*fb)) return nullptr;
        ft = openFile(fb->path, fb->index);
        if (!ft) {
            diagnose("fallback font " + fb->path + " does not open");
            return nullptr;
        }
        embolden = bold;
    } else {
        const FontFiles& files = fontFiles();
        // The entry is stored as bold whichever file opens, so later bold requests find it;
        // embolden tells render() whether the weight must be added.
        if (bold && !files.bold.empty()) ft = openFile(files.bold, 0);
        if (!ft && !files.regular.empty()) {
            ft = openFile(files.regular, 0);
            embolden = ft && bold;  // no bold face: the regular one made heavier
        }
        if (!ft) {
            if (!warned_) {
                warned_ = true;
                diagnose(std::string("no usable font (fontconfig \"") + kPrimaryFontName + "\", " +
                         kPrimaryRegularPath + "): text is not drawn");
            }
            return nullptr;
        }
    }
    if (!setSize(ft, pixelSize)) {
        // Not yet in open_, so nothing else would close it.
        FT_Done_Face(ft);
        return nullptr;
    }
    open_.push_front({face, pixelSize, bold, embolden, ft});
    // The new face is at the front, so it is never the one dropped. A pointer a caller still holds
    // to a dropped face is dead.
    while (open_.size() > kMaxOpen) {
        FT_Done_Face(open_.back().ft);
        open_.pop_back();
    }
    return ft;
}

FaceId FontLibrary::firstCovering(char32_t cp, bool colourOnly) {
    // Code points end at 0x10FFFF, which leaves the top bit free: U+1F600 with colour only is kept
    // under 0x8001F600. A search that finds nothing is kept as well.
    const std::uint32_t key = static_cast<std::uint32_t>(cp) | (colourOnly ? 0x80000000u : 0u);
    if (auto it = covering_.find(key); it != covering_.end()) return it->second;
    FaceId found = kNoFace;
    const auto& all = fallbackFaces();
    for (std::size_t i = 0; i < all.size() && found == kNoFace; ++i)
        if ((!colourOnly || all[i].colour) && faceCovers(all[i], cp)) found = static_cast<FaceId>(i + 1);
    covering_.emplace(key, found);
    return found;
}

bool FontLibrary::covers(FaceId face, char32_t cp, FT_Face primary) const {
    // Glyph index 0 is FreeType's answer for a character the font lacks.
    if (face == kPrimaryFace) return primary && FT_Get_Char_Index(primary, static_cast<FT_ULong>(cp)) != 0;
    const FallbackFace* fb = fallback(face);
    return fb && faceCovers(*fb, cp);
}

FaceId FontLibrary::faceFor(char32_t cp, bool wantColour, FT_Face primary) {
    if (wantColour)
        if (FaceId f = firstCovering(cp, true); f != kNoFace) return f;
    if (covers(kPrimaryFace, cp, primary)) return kPrimaryFace;
    return firstCovering(cp, false);
}

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

std::mutex& fontsOffFrame() {
    static std::mutex m;
    return m;
}

}  // namespace engine::ft
