/*
 * Turns UTF-8 text into a white coverage mask plus, where colour glyphs occur, a separate colour
 * layer of the same size. Text the primary font can draw alone goes to SDL_ttf whole. Other text
 * is wrapped, split into runs by font face, laid out on a shared baseline and drawn piece by piece
 * into the layers. Measuring makes the same choice between the two paths as drawing. Fonts are
 * fetched again from the FontLibrary at each stage instead of being held, as opening one may close
 * another.
 */
#include "engine/backend/SdlText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine::sdl {

namespace {

// Both ends belong to the range. Tables of these must be sorted by first and must not overlap, or
// the binary search in within misses entries.
struct Range {
    char32_t first, last;
};

// Finds the first range that starts after c; the one before it is the sole candidate. For 0x23EA
// in the emoji table that is 0x23E9 to 0x23EC, a hit; for 0x2400 it is 0x23F3 to 0x23F3, a miss. A
// c below the whole table has no candidate.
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

// The index after must already be past cp, so that the selector following it can be read. U+FE0F
// asks for colour whatever the character, U+FE0E refuses it, and otherwise the table decides:
// U+231A alone wants colour, U+2764 alone does not.
bool wantsColour(std::string_view s, std::size_t after, char32_t cp) {
    char32_t next = 0;
    if (after < s.size()) next = nextCodePoint(s, after);
    return next == 0xFE0F || (next != 0xFE0E && within(kEmojiPresentation, cp));
}

// A stretch of text for one face; neighbouring runs have different faces.
struct Run {
    FaceId face;
    std::string text;
};

// True when the primary draws every code point and none asks for a colour face that exists:
// then SDL_ttf draws the text whole, as it always has.
bool primaryOnly(FontLibrary& fonts, TTF_Font* primary, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = nextCodePoint(s, i);
        // Line breaks and other controls must not push plain text off the whole-text path.
        if (control(cp)) continue;
        if (fonts.faceFor(cp, wantsColour(s, i, cp), primary) != kPrimaryFace) return false;
    }
    return true;
}

// Consecutive code points drawn by the same face. Marks, joiners and selectors stay with the
// character they follow when its face has them, so an emoji sequence is shaped as one.
std::vector<Run> splitRuns(FontLibrary& fonts, TTF_Font* primary, std::string_view s) {
    std::vector<Run> runs;
    char32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(s, i);
        FaceId face = kNoFace;
        if (control(cp)) {
            // A control character joins the run before it, so it does not split text that one face
            // can draw.
            face = runs.empty() ? kPrimaryFace : runs.back().face;
        } else if (!runs.empty() && (extendsCharacter(cp) || prev == 0x200D)) {
            // The face of the run before is tried first, even if another would be preferred for
            // this code point alone; changing face here would break up the sequence.
            face = runs.back().face;
            if (!fonts.covers(face, cp, primary)) {
                if (invisible(cp)) {
                    // Remembered although it is dropped: after a dropped U+200D the next character
                    // still tries this run's face first.
                    prev = cp;
                    continue;
                }
                face = fonts.faceFor(cp, false, primary);
            }
        } else {
            // nextCodePoint has moved i past cp, so wantsColour looks at the character that
            // follows.
            face = fonts.faceFor(cp, wantsColour(s, i, cp), primary);
        }
        if (face == kNoFace) face = kPrimaryFace;  // its missing-glyph box, as before
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text.append(s.substr(start, i - start));
        prev = cp;
    }
    return runs;
}

// A run measured and placed: x counts from the left end of its line, and w, h and ascent are the
// size after scaling. It stores the face, not the TTF_Font, which may have been closed by the time
// drawLine runs.
struct Piece {
    FaceId face;
    std::string text;
    bool colour;
    int x, w, h, ascent;
};

// Height is the largest ascent plus the largest descent among the pieces and the primary, so a
// line without pieces is still as tall as the primary font.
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
    TTF_Font* primary = fonts.get(px, bold);
    if (!primary) return line;
    const int primaryHeight = TTF_FontHeight(primary);
    line.ascent = TTF_FontAscent(primary);
    int descent = primaryHeight - line.ascent;
    for (Run& run : splitRuns(fonts, primary, s)) {
        TTF_Font* font = fonts.get(run.face, px, bold);
        // A face that does not open at this size falls back to the primary. run.face changes too,
        // since drawLine looks the font up by it.
        if (!font) {
            run.face = kPrimaryFace;
            font = fonts.get(px, bold);
            if (!font) continue;
        }
        int w = 0, h = 0;
        if (run.text.empty() || TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0) continue;
        int ascent = TTF_FontAscent(font);
        const FallbackFace* fb = fonts.fallback(run.face);
        // With a primary 20 high (ascent 15) and a bitmap 136 by 128 (ascent 100), the scale is
        // 0.15625: the piece becomes 21 by 20 with ascent 16. The line then has ascent 16, descent
        // 5 and height 21, one more than the primary's.
        if (fb && fb->strike > 0 && h > 0) {
            const double scale = static_cast<double>(primaryHeight) / h;
            w = static_cast<int>(std::lround(w * scale));
            ascent = static_cast<int>(std::lround(ascent * scale));
            h = primaryHeight;
        }
        line.pieces.push_back({run.face, std::move(run.text), fb && fb->colour, line.w, w, h, ascent});
        line.w += w;
        line.ascent = std::max(line.ascent, ascent);
        descent = std::max(descent, h - ascent);
    }
    line.height = line.ascent + descent;
    return line;
}

// May return null; the caller owns the surface.
SDL_Surface* newLayer(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // White where transparent, so a tinted, filtered edge never darkens.
    if (s) SDL_FillRect(s, nullptr, 0x00FFFFFFu);
    return s;
}

// The pitch is in bytes and may exceed the width in pixels, so the step is taken on a byte pointer
// before the cast.
Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch);
}

// Coverage adds up as the larger of the two, so glyphs of neighbouring runs that touch keep
// their edges.
void addCoverage(SDL_Surface* glyphs, SDL_Surface* mask, int dx, int dy) {
    for (int y = 0; y < glyphs->h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= mask->h) continue;
        const Uint32* src = row(glyphs, y);
        Uint32* dst = row(mask, ty);
        for (int x = 0; x < glyphs->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= mask->w) continue;
            // Coverage 200 over 120 gives 200. A sum would overflow the 8 bits of alpha.
            const Uint32 a = std::max(src[x] >> 24, dst[tx] >> 24);
            dst[tx] = (a << 24) | 0x00FFFFFFu;
        }
    }
}

// Scales a colour bitmap into the layer at (dx, dy), w by h, averaging the source pixels each
// target pixel covers (premultiplied), laid over what is there.
void addColour(SDL_Surface* glyphs, SDL_Surface* layer, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Source pixels per target pixel, above 1 when the bitmap shrinks.
    const double fx = static_cast<double>(glyphs->w) / w, fy = static_cast<double>(glyphs->h) / h;
    for (int y = 0; y < h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= layer->h) continue;
        const int sy0 = static_cast<int>(y * fy);
        // Each target row takes at least one source row, so enlarging works and n below is not
        // zero. The columns do the same: from 136 to 21 wide, target pixel 0 averages source
        // pixels 0 to 5 and pixel 1 averages 6 to 11.
        const int sy1 = std::min(glyphs->h, std::max(sy0 + 1, static_cast<int>((y + 1) * fy)));
        Uint32* dst = row(layer, ty);
        for (int x = 0; x < w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= layer->w) continue;
            const int sx0 = static_cast<int>(x * fx);
            const int sx1 = std::min(glyphs->w, std::max(sx0 + 1, static_cast<int>((x + 1) * fx)));
            double a = 0, r = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const Uint32* src = row(glyphs, sy);
                for (int sx = sx0; sx < sx1; ++sx) {
                    const double pa = (src[sx] >> 24) / 255.0;
                    a += pa;
                    // Weighting by alpha keeps the colour stored in transparent pixels out of the
                    // average.
                    r += pa * ((src[sx] >> 16) & 0xFF);
                    g += pa * ((src[sx] >> 8) & 0xFF);
                    b += pa * (src[sx] & 0xFF);
                }
            }
            const double n = static_cast<double>((sy1 - sy0) * (sx1 - sx0));
            const double sa = a / n;
            // Nothing to lay over; skipping also keeps oa above zero for the division in mix.
            if (sa <= 0.0) continue;
            // Over what the layer has (straight alpha in the layer).
            const Uint32 d = dst[tx];
            // Opaque red covering half a pixel over opaque blue gives sa 0.5, keep 0.5 and oa 1,
            // so red and blue both come out as 128. On an untouched pixel da is 0 and the white
            // fill adds nothing.
            const double da = (d >> 24) / 255.0, keep = da * (1.0 - sa), oa = sa + keep;
            auto mix = [&](double premul, Uint32 dc) {
                return static_cast<Uint32>(std::lround(std::clamp((premul / n + dc * keep) / oa, 0.0, 255.0)));
            };
            dst[tx] = (static_cast<Uint32>(std::lround(oa * 255.0)) << 24) |
                      (mix(r, (d >> 16) & 0xFF) << 16) | (mix(g, (d >> 8) & 0xFF) << 8) |
                      mix(b, d & 0xFF);
        }
    }
}

// Draws the pieces of one line with its top left at (x0, y0). The sizes w and h must be those of
// the mask, since both layers are shown at the same place. A piece whose font or surface cannot be
// had is left out and the others are still drawn.
void drawLine(FontLibrary& fonts, int px, bool bold, const Line& line, int x0, int y0,
              TextSurfaces& out, int w, int h) {
    const SDL_Color white{255, 255, 255, 255};
    for (const Piece& p : line.pieces) {
        TTF_Font* font = fonts.get(p.face, px, bold);
        if (!font) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, p.text.c_str(), white);
        if (!rendered) continue;
        SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? rendered
                                : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        // The line's baseline is y0 + line.ascent, and each piece hangs its own ascent above it.
        // In a line of ascent 16 a piece of ascent 15 starts one pixel lower.
        const int x = x0 + p.x, y = y0 + line.ascent - p.ascent;
        if (argb && SDL_LockSurface(argb) == 0) {
            if (p.colour) {
                // Made at the first colour piece, so text without one leaves the colour layer
                // null.
                if (!out.colour) out.colour = newLayer(w, h);
                if (out.colour) addColour(argb, out.colour, x, y, p.w, p.h);
            } else {
                addCoverage(argb, out.mask, x, y);
            }
            SDL_UnlockSurface(argb);
        }
        // When no conversion was needed argb is rendered itself, and must be freed just once.
        if (argb && argb != rendered) SDL_FreeSurface(argb);
        SDL_FreeSurface(rendered);
    }
}

// Takes off spaces only; the result points into the caller's text.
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
        // Spaces stay with the word before them, and marks or joined characters with what they
        // extend. The ban on closing marks holds even after a space.
        const bool breakHere = at > start && !joined && cp != ' ' && !within(kNoBreakBefore, cp) &&
                               (prev == ' ' || anywhere || prevAnywhere);
        if (breakHere) {
            pieces.push_back(s.substr(start, at - start));
            start = at;
        }
        prev = cp;
        // A mark leaves the flag of the character it follows, so a line may still break after an
        // emoji that ends in a selector.
        if (!joined) prevAnywhere = anywhere;
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
    return pieces;
}

// Greedy wrapping, as SDL_ttf does it, with the breaks of scripts without spaces; a piece
// wider than the line is cut between characters.
std::vector<std::string> wrap(FontLibrary& fonts, int px, bool bold, std::string_view para, int width) {
    std::vector<std::string> lines;
    // Trailing spaces do not count, so a word whose following space would overflow still stays on
    // the line.
    auto fits = [&](std::string_view t) { return layOut(fonts, px, bold, trimEnd(t)).w <= width; };
    std::string line;
    for (std::string_view piece : unbreakable(para)) {
        if (fits(line + std::string(piece))) {
            line.append(piece);
            continue;
        }
        if (!line.empty()) lines.emplace_back(trimEnd(line));
        line.clear();
        // Reached with an empty line. Each pass removes at least one character, so the loop ends
        // even when a single character is wider than the line.
        while (!piece.empty() && !fits(piece)) {
            const std::vector<std::size_t> at = characterStarts(piece);
            std::size_t n = 1;  // at least one character a line
            while (n + 1 < at.size() && fits(piece.substr(0, at[n + 1]))) ++n;
            lines.emplace_back(piece.substr(0, at[n]));
            piece.remove_prefix(at[n]);
        }
        // What is left of the piece opens the next line, and later pieces may join it.
        line.assign(piece);
    }
    if (!line.empty() || lines.empty()) lines.emplace_back(trimEnd(line));
    return lines;
}

TextSurfaces renderRuns(FontLibrary& fonts, int px, bool bold, std::string_view utf8,
                        int wrapPixels, HAlign align, TTF_Font* primary) {
    const int skip = TTF_FontLineSkip(primary);  // before fallbacks open and may close it
    std::vector<Line> lines;
    // The <= gives a final line break an empty line of its own: for "a\n" the second pass starts
    // at 2, the size, and adds an empty line.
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
    // Starts at 1 so that text made of empty lines still gets a surface.
    int w = 1, h = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        w = std::max(w, lines[i].w);
        h += i + 1 < lines.size() ? std::max(skip, lines[i].height) : lines[i].height;
    }
    TextSurfaces out;
    out.mask = newLayer(w, std::max(h, 1));
    if (!out.mask) return out;
    SDL_LockSurface(out.mask);
    int y = 0;
    for (const Line& line : lines) {
        const int x = align == HAlign::Left ? 0 : align == HAlign::Right ? w - line.w : (w - line.w) / 2;
        drawLine(fonts, px, bold, line, x, y, out, w, std::max(h, 1));
        y += std::max(skip, line.height);
    }
    SDL_UnlockSurface(out.mask);
    return out;
}

}  // namespace

// The mask is null for empty text, without a font or when rendering fails. The caller frees both
// surfaces.
TextSurfaces renderText(FontLibrary& fonts, int px, bool bold, std::string_view utf8,
                        int wrapPixels, HAlign align) {
    TextSurfaces out;
    TTF_Font* font = fonts.get(px, bold);
    if (!font || utf8.empty()) return out;
    if (!primaryOnly(fonts, font, utf8)) return renderRuns(fonts, px, bold, utf8, wrapPixels, align, font);
    const std::string text(utf8);  // SDL_ttf wants it terminated
    const SDL_Color white{255, 255, 255, 255};
    // The plain call draws a single line, so a line break needs the wrapped one even without a
    // wrap width.
    if (wrapPixels > 0 || text.find('\n') != std::string::npos) {
        int a = align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                         : TTF_WRAPPED_ALIGN_CENTER;
        // The alignment is kept in the font, which other texts share, so it is set before each
        // wrapped call.
        TTF_SetFontWrappedAlign(font, a);
        // A wrap length of 0 breaks at line breaks only.
        out.mask = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                  static_cast<Uint32>(wrapPixels > 0 ? wrapPixels : 0));
    } else {
        out.mask = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    return out;
}

// Measures the text as one unwrapped line. False means there is no font, and w and h are then left
// alone; empty text has width 0 and the font's height, so an empty field keeps its line.
bool textSize(FontLibrary& fonts, int px, bool bold, std::string_view utf8, int& w, int& h) {
    TTF_Font* font = fonts.get(px, bold);
    if (!font) return false;
    w = 0;
    h = TTF_FontHeight(font);
    if (utf8.empty()) return true;
    if (primaryOnly(fonts, font, utf8)) {
        const std::string text(utf8);
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
        return true;
    }
    // The same layout drawLine works from, so scaled fallback glyphs count at their drawn width.
    const Line line = layOut(fonts, px, bold, utf8);
    w = line.w;
    h = line.height;
    return true;
}

}  // namespace engine::sdl
