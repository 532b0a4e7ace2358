#include "engine/backend/FtText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "engine/backend/FtTextLigatures.h"
#include "engine/core/Utf8.h"

namespace engine::ft {

namespace {

struct Range {
    char32_t first, last;
};

template <std::size_t N>
bool within(const Range (&table)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(table), std::end(table), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    return it != std::begin(table) && c <= std::prev(it)->last;
}

// Shown as emoji unless a text selector follows (Unicode's Emoji_Presentation).
constexpr Range kEmojiPresentation[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA88},
    {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8},
};

// Scripts written without spaces, and emoji: a line may break between any two of them.
constexpr Range kBreakAnywhere[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F000, 0x1FAFF},
    {0x20000, 0x3FFFD},
};

// Closing marks and small kana never start a line.
constexpr Range kNoBreakBefore[] = {
    {0x3001, 0x3002}, {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D},
    {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3041, 0x3041}, {0x3043, 0x3043},
    {0x3045, 0x3045}, {0x3047, 0x3047}, {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083},
    {0x3085, 0x3085}, {0x3087, 0x3087}, {0x309D, 0x309E}, {0x30A1, 0x30A1}, {0x30A3, 0x30A3},
    {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3},
    {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30FC, 0x30FE}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09},
    {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F},
};

// Drawn as nothing: left out of a run whose font has no glyph for them.
bool invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool control(char32_t c) { return c < 0x20 || c == 0x7F; }

// The code point at a byte offset, 0 at the end.
char32_t codePointAt(std::string_view s, std::size_t at) { return at < s.size() ? nextCodePoint(s, at) : 0; }

// next: the code point after cp, 0 at the end.
bool wantsColour(char32_t next, char32_t cp) {
    return next == 0xFE0F || (next != 0xFE0E && within(kEmojiPresentation, cp));
}

bool ignorable(char32_t c) { return c == 0xFEFF || c == 0xFFFE; }

// Whether cp takes no place in a run of face: ignorable code points, and selectors and joiners
// the face lacks (drawn as nothing, not as its missing-glyph box). Else index is its glyph.
// Laying out and counting characters both go by this, so a wrap counts what is drawn.
bool dropped(FT_Face face, char32_t cp, FT_UInt& index) {
    if (ignorable(cp)) return true;
    index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
    return index == 0 && invisible(cp);
}

// ---- one run in one face --------------------------------------------------------------------

struct Placed {
    const GlyphImage* glyph;
    int x, y;      // the bitmap's top left, from the run's origin on the line's top
    int penAfter;  // where the pen stands after it, in whole pixels
    bool shown;
};

// A run of text in one face on one line: where each glyph lands and the box that holds them
// all and the pen's travel.
struct RunLayout {
    std::vector<Placed> glyphs;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int width() const { return maxX - minX; }
    int height() const { return maxY - minY; }
};

RunLayout layOutRun(FontLibrary& fonts, FT_Face face, std::string_view s, const Ligatures* ligatures = nullptr) {
    RunLayout run;
    const FaceMetrics m = fonts.metrics(face);
    run.maxY = m.height;
    std::vector<FT_UInt> indices;
    std::vector<bool> shown;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = nextCodePoint(s, i);
        FT_UInt index = 0;
        if (dropped(face, cp, index)) continue;
        indices.push_back(index);
        // A line break kept at the end of a text takes its glyph's room but shows nothing.
        shown.push_back(cp != '\n' && cp != '\r');
    }
    if (ligatures) {
        ligatures->apply(indices);
        shown.assign(indices.size(), true);  // a face with ligatures is never the primary
    }
    FT_Pos x = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const GlyphImage& g = fonts.glyph(face, indices[k]);
        const int gx = static_cast<int>(x >> 6) + g.left, gy = m.ascent - g.top;
        x += g.advance;
        run.glyphs.push_back({&g, gx, gy, static_cast<int>(x >> 6), shown[k]});
        run.minX = std::min(run.minX, gx);
        run.maxX = std::max(run.maxX, gx + g.width);
        run.minY = std::min(run.minY, gy);
        run.maxY = std::max(run.maxY, gy + g.rows);
    }
    run.maxX = std::max(run.maxX, static_cast<int>(x >> 6));
    return run;
}

TextLayer newLayer(int w, int h) {
    TextLayer l;
    l.width = std::max(w, 1);
    l.height = std::max(h, 1);
    l.pitch = l.width * 4;
    // White where transparent, so a tinted, filtered edge never darkens.
    l.pixels.assign(static_cast<std::size_t>(l.width) * l.height, 0x00FFFFFFu);
    return l;
}

// Draws a run's glyphs into the layer with the run's box at (dx, dy): coverage as white with
// alpha, where glyphs overlap the bits of both (a touch heavier than either, as text always
// looked here); colour glyphs as they are.
void drawRun(const RunLayout& run, TextLayer& layer, int dx, int dy) {
    dx -= run.minX;
    dy -= run.minY;
    for (const Placed& p : run.glyphs) {
        if (!p.shown) continue;
        const GlyphImage& g = *p.glyph;
        for (int y = 0; y < g.rows; ++y) {
            const int ty = dy + p.y + y;
            if (ty < 0 || ty >= layer.height) continue;
            std::uint32_t* dst = layer.row(ty);
            for (int x = 0; x < g.width; ++x) {
                const int tx = dx + p.x + x;
                if (tx < 0 || tx >= layer.width) continue;
                const std::size_t at = static_cast<std::size_t>(y) * g.width + x;
                if (g.bgra) {
                    const std::uint8_t* c = &g.px[at * 4];
                    if (c[3] == 0) continue;
                    dst[tx] = (static_cast<std::uint32_t>(c[3]) << 24) | (static_cast<std::uint32_t>(c[2]) << 16) |
                              (static_cast<std::uint32_t>(c[1]) << 8) | c[0];
                } else {
                    const std::uint32_t a = g.px[at] | (dst[tx] >> 24);
                    dst[tx] = (a << 24) | 0x00FFFFFFu;
                }
            }
        }
    }
}

TextLayer renderRun(const RunLayout& run) {
    TextLayer l = newLayer(run.width(), run.height());
    drawRun(run, l, 0, 0);
    return l;
}

// ---- runs of faces --------------------------------------------------------------------------

struct Run {
    FaceId face;
    std::string text;
};

// True when the primary draws every code point and none asks for a colour face that exists:
// then the text is drawn whole in the primary.
bool primaryOnly(FontLibrary& fonts, FT_Face primary, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = nextCodePoint(s, i);
        if (control(cp) || ignorable(cp)) continue;
        if (invisible(cp) && !fonts.covers(kPrimaryFace, cp, primary)) continue;
        if (fonts.faceFor(cp, wantsColour(codePointAt(s, i), cp), primary) != kPrimaryFace) return false;
    }
    return true;
}

// Decides, code point by code point, the face that draws each. Marks, joiners and selectors
// stay with the character they follow when its face has them, so an emoji sequence stays
// together. A line measured a piece at a time goes through the same decisions as one split
// whole.
class RunSplitter {
public:
    explicit RunSplitter(FontLibrary& fonts) : fonts_(&fonts) {}
    // The face of cp, given the code point after it (0 at the end) and the primary's open face;
    // kNoFace when cp is left out.
    FaceId faceOf(char32_t cp, char32_t next, FT_Face primary) {
        FaceId face = kNoFace;
        if (control(cp)) {
            face = started_ ? last_ : kPrimaryFace;
        } else if (started_ && (extendsCharacter(cp) || prev_ == 0x200D)) {
            face = last_;
            if (!fonts_->covers(face, cp, primary)) {
                if (invisible(cp)) {
                    prev_ = cp;
                    return kNoFace;
                }
                face = fonts_->faceFor(cp, false, primary);
            }
        } else {
            face = fonts_->faceFor(cp, wantsColour(next, cp), primary);
        }
        if (face == kNoFace) face = kPrimaryFace;  // its missing-glyph box
        started_ = true;
        last_ = face;
        prev_ = cp;
        return face;
    }

private:
    FontLibrary* fonts_;
    bool started_ = false;
    FaceId last_ = kPrimaryFace;
    char32_t prev_ = 0;
};

// Consecutive code points drawn by the same face.
std::vector<Run> splitRuns(FontLibrary& fonts, FT_Face primary, std::string_view s) {
    std::vector<Run> runs;
    RunSplitter split(fonts);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(s, i);
        const FaceId face = split.faceOf(cp, codePointAt(s, i), primary);
        if (face == kNoFace) continue;
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text.append(s.substr(start, i - start));
    }
    return runs;
}

struct Piece {
    RunLayout run;  // drawn as laid out: its glyphs stay in the library until the next text
    bool colour;
    int x, w, h, ascent;
};

struct Line {
    std::vector<Piece> pieces;
    int w = 0;
    int ascent = 0;
    int height = 0;
};

// Places the runs of one line on the primary's baseline. A bitmap face is scaled so that its
// line is as tall as the primary's.
Line layOut(FontLibrary& fonts, int px, bool bold, std::string_view s) {
    Line line;
    FT_Face primary = fonts.get(px, bold);
    if (!primary) return line;
    const FaceMetrics pm = fonts.metrics(primary);
    line.ascent = pm.ascent;
    int descent = pm.height - pm.ascent;
    for (Run& run : splitRuns(fonts, primary, s)) {
        FT_Face face = fonts.get(run.face, px, bold);
        if (!face) {
            run.face = kPrimaryFace;
            face = fonts.get(px, bold);
            if (!face) continue;
        }
        if (run.text.empty()) continue;
        RunLayout r = layOutRun(fonts, face, run.text, fonts.ligatures(run.face, face));
        int w = r.width(), h = r.height();
        int ascent = fonts.metrics(face).ascent;
        const FallbackFace* fb = fonts.fallback(run.face);
        if (fb && fb->strike > 0 && h > 0) {
            const double scale = static_cast<double>(pm.height) / h;
            w = static_cast<int>(std::lround(w * scale));
            ascent = static_cast<int>(std::lround(ascent * scale));
            h = pm.height;
        }
        line.pieces.push_back({std::move(r), fb && fb->colour, line.w, w, h, ascent});
        line.w += w;
        line.ascent = std::max(line.ascent, ascent);
        descent = std::max(descent, h - ascent);
    }
    line.height = line.ascent + descent;
    return line;
}

// Coverage adds up as the larger of the two, so glyphs of neighbouring runs that touch keep
// their edges.
void addCoverage(const TextLayer& glyphs, TextLayer& mask, int dx, int dy) {
    for (int y = 0; y < glyphs.height; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= mask.height) continue;
        const std::uint32_t* src = glyphs.row(y);
        std::uint32_t* dst = mask.row(ty);
        for (int x = 0; x < glyphs.width; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= mask.width) continue;
            const std::uint32_t a = std::max(src[x] >> 24, dst[tx] >> 24);
            dst[tx] = (a << 24) | 0x00FFFFFFu;
        }
    }
}

// Scales a colour bitmap into the layer at (dx, dy), w by h, averaging the source pixels each
// target pixel covers (premultiplied), laid over what is there.
void addColour(const TextLayer& glyphs, TextLayer& layer, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const double fx = static_cast<double>(glyphs.width) / w, fy = static_cast<double>(glyphs.height) / h;
    for (int y = 0; y < h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= layer.height) continue;
        const int sy0 = static_cast<int>(y * fy);
        const int sy1 = std::min(glyphs.height, std::max(sy0 + 1, static_cast<int>((y + 1) * fy)));
        std::uint32_t* dst = layer.row(ty);
        for (int x = 0; x < w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= layer.width) continue;
            const int sx0 = static_cast<int>(x * fx);
            const int sx1 = std::min(glyphs.width, std::max(sx0 + 1, static_cast<int>((x + 1) * fx)));
            double a = 0, r = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const std::uint32_t* src = glyphs.row(sy);
                for (int sx = sx0; sx < sx1; ++sx) {
                    const double pa = (src[sx] >> 24) / 255.0;
                    a += pa;
                    r += pa * ((src[sx] >> 16) & 0xFF);
                    g += pa * ((src[sx] >> 8) & 0xFF);
                    b += pa * (src[sx] & 0xFF);
                }
            }
            const double n = static_cast<double>((sy1 - sy0) * (sx1 - sx0));
            const double sa = a / n;
            if (sa <= 0.0) continue;
            // Over what the layer has (straight alpha in the layer).
            const std::uint32_t d = dst[tx];
            const double da = (d >> 24) / 255.0, keep = da * (1.0 - sa), oa = sa + keep;
            auto mix = [&](double premul, std::uint32_t dc) {
                return static_cast<std::uint32_t>(
                    std::lround(std::clamp((premul / n + dc * keep) / oa, 0.0, 255.0)));
            };
            dst[tx] = (static_cast<std::uint32_t>(std::lround(oa * 255.0)) << 24) |
                      (mix(r, (d >> 16) & 0xFF) << 16) | (mix(g, (d >> 8) & 0xFF) << 8) | mix(b, d & 0xFF);
        }
    }
}

void drawLine(const Line& line, int x0, int y0, TextLayers& out) {
    for (const Piece& p : line.pieces) {
        const TextLayer rendered = renderRun(p.run);
        const int x = x0 + p.x, y = y0 + line.ascent - p.ascent;
        if (p.colour) {
            if (out.colour.empty()) out.colour = newLayer(out.mask.width, out.mask.height);
            addColour(rendered, out.colour, x, y, p.w, p.h);
        } else {
            addCoverage(rendered, out.mask, x, y);
        }
    }
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Pieces a line may not break inside: a word with the spaces after it, or one character of a
// script written without spaces.
std::vector<std::string_view> unbreakable(std::string_view s) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    char32_t prev = 0;
    bool prevAnywhere = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const char32_t cp = nextCodePoint(s, i);
        const bool anywhere = within(kBreakAnywhere, cp) || within(kEmojiPresentation, cp);
        const bool joined = extendsCharacter(cp) || prev == 0x200D;
        const bool breakHere = at > start && !joined && cp != ' ' && !within(kNoBreakBefore, cp) &&
                               (prev == ' ' || anywhere || prevAnywhere);
        if (breakHere) {
            pieces.push_back(s.substr(start, at - start));
            start = at;
        }
        prev = cp;
        if (!joined) prevAnywhere = anywhere;
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
    return pieces;
}

// The width layOut gives a line, grown a piece at a time without laying the line out again:
// the runs before the last keep their widths, and the last grows glyph by glyph (laid out
// again whole only when its font has ligatures, which may join glyphs across the piece's
// edge). Pieces start where a line may break or a character starts, never at a selector, so
// the code point before one is decided as it is in the whole line.
class LineMeasure {
public:
    LineMeasure(FontLibrary& fonts, int px, bool bold, FT_Face primary)
        : fonts_(&fonts), px_(px), bold_(bold), primaryHeight_(fonts.metrics(primary).height), split_(fonts) {}

    void append(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t start = i;
            const char32_t cp = nextCodePoint(s, i);
            // Asked for again each time: a fallback opened meanwhile may have closed it.
            FT_Face primary = fonts_->get(px_, bold_);
            if (!primary) return;
            const FaceId face = split_.faceOf(cp, codePointAt(s, i), primary);
            if (face == kNoFace) continue;
            if (!open_ || open_->face != face) {
                done_ += openWidth();
                open_.emplace();
                open_->face = face;
            }
            grow(s.substr(start, i - start));
        }
    }
    int width() const { return done_ + openWidth(); }

private:
    // The last run, as layOutRun would place it so far.
    struct Open {
        FaceId face = kNoFace;
        std::string text;
        FT_Pos pen = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool started = false;
    };

    // The face that draws the run and its id (the primary when a fallback does not open).
    FT_Face drawing(FaceId& id) const {
        id = open_->face;
        if (FT_Face f = fonts_->get(id, px_, bold_)) return f;
        id = kPrimaryFace;
        return fonts_->get(px_, bold_);
    }

    void grow(std::string_view cp) {
        Open& o = *open_;
        o.text.append(cp);
        FaceId id = kNoFace;
        FT_Face face = drawing(id);
        if (!face || fonts_->ligatures(id, face)) return;  // measured whole in openWidth()
        if (!o.started) {
            o.maxY = fonts_->metrics(face).height;
            o.started = true;
        }
        std::size_t i = 0;
        FT_UInt index = 0;
        if (dropped(face, nextCodePoint(cp, i), index)) return;
        const GlyphImage& g = fonts_->glyph(face, index);
        const int gx = static_cast<int>(o.pen >> 6) + g.left, gy = fonts_->metrics(face).ascent - g.top;
        o.pen += g.advance;
        o.minX = std::min(o.minX, gx);
        o.maxX = std::max(o.maxX, gx + g.width);
        o.minY = std::min(o.minY, gy);
        o.maxY = std::max(o.maxY, gy + g.rows);
    }

    int openWidth() const {
        if (!open_) return 0;
        FaceId id = kNoFace;
        FT_Face face = drawing(id);
        if (!face) return 0;
        int w = 0, h = 0;
        if (const Ligatures* ligatures = fonts_->ligatures(id, face)) {
            const RunLayout r = layOutRun(*fonts_, face, open_->text, ligatures);
            w = r.width();
            h = r.height();
        } else {
            w = std::max(open_->maxX, static_cast<int>(open_->pen >> 6)) - open_->minX;
            h = open_->maxY - open_->minY;
        }
        const FallbackFace* fb = fonts_->fallback(id);
        if (fb && fb->strike > 0 && h > 0)
            w = static_cast<int>(std::lround(w * (static_cast<double>(primaryHeight_) / h)));
        return w;
    }

    FontLibrary* fonts_;
    int px_;
    bool bold_;
    int primaryHeight_;
    RunSplitter split_;
    int done_ = 0;
    std::optional<Open> open_;
};

// A line measured without the spaces it ends with, as a line is measured for wrapping.
struct Trimmed {
    LineMeasure body;    // up to the last character that is not a space
    std::string spaces;  // the spaces after it

    Trimmed with(std::string_view more) const {
        Trimmed out = *this;
        const std::string_view kept = trimEnd(more);
        if (!kept.empty()) {
            out.body.append(out.spaces + std::string(kept));
            out.spaces.clear();
        }
        out.spaces.append(more.substr(kept.size()));
        return out;
    }
    int width() const { return body.width(); }
};

// Greedy wrapping, with the breaks of scripts without spaces; a piece wider than the line is
// cut between characters. Each line is measured as it grows.
std::vector<std::string> wrap(FontLibrary& fonts, int px, bool bold, std::string_view para, int width) {
    std::vector<std::string> lines;
    FT_Face primary = fonts.get(px, bold);
    if (!primary) return {std::string(trimEnd(para))};
    const Trimmed empty{LineMeasure(fonts, px, bold, primary), {}};
    std::string line;
    Trimmed measured = empty;
    for (std::string_view piece : unbreakable(para)) {
        if (Trimmed longer = measured.with(piece); longer.width() <= width) {
            line.append(piece);
            measured = std::move(longer);
            continue;
        }
        if (!line.empty()) lines.emplace_back(trimEnd(line));
        line.clear();
        measured = empty.with(piece);
        while (!piece.empty() && measured.width() > width) {
            const std::vector<std::size_t> at = characterStarts(piece);
            std::size_t n = 1;  // at least one character a line
            Trimmed head = empty.with(piece.substr(0, at[1]));
            while (n + 1 < at.size()) {
                Trimmed longer = head.with(piece.substr(at[n], at[n + 1] - at[n]));
                if (longer.width() > width) break;
                head = std::move(longer);
                ++n;
            }
            lines.emplace_back(piece.substr(0, at[n]));
            piece.remove_prefix(at[n]);
            measured = empty.with(piece);
        }
        line.assign(piece);
    }
    if (!line.empty() || lines.empty()) lines.emplace_back(trimEnd(line));
    return lines;
}

// Text in the primary alone wraps as it always has here: a line takes the characters whose
// extent stays under the width (at least one) and is cut after the last space or tab among
// them, else inside the word; a line break ends a line. A space at a line's end counts in its
// width (aligned right, the line stands a space off the edge), and a text of several lines is
// as wide as the wrap.
bool delimiter(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How many characters from the start of s keep the run's extent under width: placed as
// layOutRun places them (the primary has no ligatures), and only as far as the width.
std::size_t charactersUnder(FontLibrary& fonts, FT_Face face, std::string_view s, int width) {
    std::size_t n = 0;
    int minX = 0, maxX = 0;
    FT_Pos pen = 0;
    for (std::size_t i = 0; i < s.size();) {
        FT_UInt index = 0;
        if (dropped(face, nextCodePoint(s, i), index)) continue;
        const GlyphImage& g = fonts.glyph(face, index);
        const int x = static_cast<int>(pen >> 6) + g.left;
        pen += g.advance;
        minX = std::min(minX, x);
        maxX = std::max({maxX, x + g.width, static_cast<int>(pen >> 6)});
        if (maxX - minX > width) break;
        ++n;
    }
    return n;
}

// s holds nothing dropped(): each code point is one glyph, as charactersUnder counts them.
std::vector<std::string_view> primaryLines(FontLibrary& fonts, FT_Face face, std::string_view s, int width) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    do {
        const std::size_t start = pos;
        std::size_t most = std::string_view::npos;
        if (width > 0) most = std::max<std::size_t>(1, charactersUnder(fonts, face, s.substr(pos), width));
        std::size_t count = 0, cut = std::string_view::npos;
        while (pos < s.size()) {
            const char32_t c = nextCodePoint(s, pos);
            ++count;
            if (width > 0 ? delimiter(c) : c == '\n') {
                cut = pos;
                if (c == '\n' || c == '\r') break;
            }
            if (count == most) break;
        }
        if (cut != std::string_view::npos && pos < s.size()) pos = cut;
        std::string_view line = s.substr(start, pos - start);
        // The break that ends a line is not part of it, but the last line keeps its own (the
        // font's blank glyph for it counts in the width).
        if (pos < s.size())
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        lines.push_back(line);
    } while (pos < s.size());
    return lines;
}

TextLayers renderPrimaryLines(FontLibrary& fonts, FT_Face face, std::string_view s, int width, HAlign align) {
    const FaceMetrics m = fonts.metrics(face);
    // What is drawn as nothing is left out before the text is cut into lines, so it never
    // moves a break.
    std::string kept;
    bool left = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        FT_UInt index = 0;
        if (dropped(face, nextCodePoint(s, i), index))
            left = true;
        else
            kept.append(s.substr(at, i - at));
    }
    if (left) s = kept;
    std::vector<RunLayout> runs;
    int w = 0;
    for (std::string_view line : primaryLines(fonts, face, s, width)) {
        RunLayout run = layOutRun(fonts, face, line);
        w = std::max(w, run.width());
        // A break the last line keeps widens the text, but the line is placed without it.
        std::string_view placed = line;
        while (!placed.empty() && (placed.back() == '\n' || placed.back() == '\r')) placed.remove_suffix(1);
        if (placed.size() != line.size()) run = layOutRun(fonts, face, placed);
        runs.push_back(std::move(run));
    }
    if (width > 0 && (runs.size() > 1 || align != HAlign::Left)) w = width;
    TextLayers out;
    out.mask = newLayer(w, m.lineSkip * static_cast<int>(runs.size() - 1) + m.height);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int lw = runs[i].width();
        const int x = align == HAlign::Left ? 0 : align == HAlign::Right ? w - lw : w / 2 - lw / 2;
        drawRun(runs[i], out.mask, x, m.lineSkip * static_cast<int>(i));
    }
    return out;
}

TextLayers renderLines(FontLibrary& fonts, int px, bool bold, std::string_view utf8, int wrapPixels,
                       HAlign align, FT_Face primary) {
    const int skip = fonts.metrics(primary).lineSkip;  // before fallbacks open and may close it
    std::vector<Line> lines;
    for (std::size_t from = 0; from <= utf8.size();) {
        std::size_t to = std::min(utf8.find('\n', from), utf8.size());
        std::string_view para = utf8.substr(from, to - from);
        if (wrapPixels > 0 && !para.empty())
            for (const std::string& l : wrap(fonts, px, bold, para, wrapPixels))
                lines.push_back(layOut(fonts, px, bold, l));
        else
            lines.push_back(layOut(fonts, px, bold, para));
        from = to + 1;
    }
    int w = 1, h = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        w = std::max(w, lines[i].w);
        h += i + 1 < lines.size() ? std::max(skip, lines[i].height) : lines[i].height;
    }
    TextLayers out;
    out.mask = newLayer(w, h);
    int y = 0;
    for (const Line& line : lines) {
        const int x = align == HAlign::Left ? 0 : align == HAlign::Right ? w - line.w : (w - line.w) / 2;
        drawLine(line, x, y, out);
        y += std::max(skip, line.height);
    }
    return out;
}

}  // namespace

TextLayers renderText(FontLibrary& fonts, int px, bool bold, std::string_view utf8, int wrapPixels,
                      HAlign align) {
    TextLayers out;
    fonts.trimGlyphs();
    FT_Face primary = fonts.get(px, bold);
    if (!primary || utf8.empty()) return out;
    if (!primaryOnly(fonts, primary, utf8)) return renderLines(fonts, px, bold, utf8, wrapPixels, align, primary);
    if (wrapPixels > 0 || utf8.find('\n') != std::string_view::npos)
        return renderPrimaryLines(fonts, primary, utf8, wrapPixels, align);
    out.mask = renderRun(layOutRun(fonts, primary, utf8));
    return out;
}

bool textSize(FontLibrary& fonts, int px, bool bold, std::string_view utf8, int& w, int& h) {
    fonts.trimGlyphs();
    FT_Face primary = fonts.get(px, bold);
    if (!primary) return false;
    w = 0;
    h = fonts.metrics(primary).height;
    if (utf8.empty()) return true;
    if (primaryOnly(fonts, primary, utf8)) {
        const RunLayout r = layOutRun(fonts, primary, utf8);
        w = r.width();
        h = r.height();
        return true;
    }
    const Line line = layOut(fonts, px, bold, utf8);
    w = line.w;
    h = line.height;
    return true;
}

}  // namespace engine::ft
