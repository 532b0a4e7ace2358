/*
 * Turns canvas calls into DrawCommand records and works out, in pixels, what they paint.
 * CommandCanvas makes a command of each shape or label that can show and hands it to submit;
 * stampCommand adds the clip and the turn. The cover and landing functions tell what opaque pixels
 * surely hide, and in doubt answer no or an empty rectangle, since a wrong yes would drop
 * something visible. The rest lays out labels and makes cache keys.
 */
#include "engine/backend/CanvasCommon.h"

#include <algorithm>

#include "engine/backend/BackendStats.h"

namespace engine::sdl {

namespace {

bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Whether the copies of a picture along one axis, uv a..b over pixels from pixel on, land on
// every pixel of from..to once each is cut to whole pixels: repeated, the pieces may leave a
// seam, and a range cut at the most copies leaves its end bare.
bool axisCovers(float a, float b, float pixel, float pixels, int from, int to, bool wholePixels) {
    const auto lands = [](const UvSpan& s, int& x0, int& x1) {
        const PixelRect r = copyLanding(s.pixel, 0.0f, s.pixels, 1.0f);
        x0 = r.x;
        x1 = r.x + r.w;
        return r.w > 0;
    };
    const float lo = std::min(a, b), hi = std::max(a, b);
    // Copies drawn at their exact place meet without seams, so only the two outer ends and the
    // number of copies matter: uv 0.5..2.5 touches three copies.
    if (!wholePixels) return std::ceil(hi) - std::floor(lo) <= kMaxRepeats && pixel <= from && pixel + pixels >= to;
    int x0 = 0, x1 = 0;
    if (std::floor(lo) + 1.0f >= hi) return lands({0.0f, 1.0f, pixel, pixels}, x0, x1) && x0 <= from && x1 >= to;
    std::vector<UvSpan> spans;
    uvSpans(a, b, pixel, pixels, spans);
    std::vector<std::pair<int, int>> pieces;
    for (const UvSpan& s : spans)
        if (lands(s, x0, x1)) pieces.emplace_back(x0, x1);
    // A mirrored range may list its pieces from right to left, and the sweep needs them in order.
    // Copies 3.5 pixels wide from 0 land on 0..3, 3..6 and 7..10, so it stops at 6: that pixel
    // stays bare.
    std::sort(pieces.begin(), pieces.end());
    int reached = from;
    for (const auto& [p0, p1] : pieces) {
        if (p0 > reached) break;
        reached = std::max(reached, p1);
    }
    return reached >= to;
}

}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
    return kind == o.kind && clip == o.clip && sameRect(rect, o.rect) && color == o.color && value == o.value &&
           turn == o.turn && pivot.x == o.pivot.x && pivot.y == o.pivot.y && scale.x == o.scale.x &&
           scale.y == o.scale.y && sameRect(uv, o.uv) && picture == o.picture && text == o.text && style == o.style;
}

DrawCommand shapeCommand(DrawCommand::Kind kind, const Rect& r, Color c, float value, Vec2 scale) {
    DrawCommand d;
    d.kind = kind;
    d.rect = r;
    d.color = c;
    // One radius serves both axes, so the smaller scale counts: a radius of 8 under a scale of 2
    // by 0.5 becomes 4.
    d.value = kind == DrawCommand::Kind::Rect ? value : value * std::min(scale.x, scale.y);
    return d;
}

DrawCommand pictureCommand(const Rect& dst, const Rect& uv, Color tint, float angleDegrees) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Picture;
    d.rect = dst;
    d.uv = uv;
    d.color = tint;
    d.value = angleDegrees;
    return d;
}

DrawCommand textCommand(std::string_view utf8, const Rect& box, const TextStyle& style, Vec2 scale) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.rect = box;
    d.text = std::string(utf8);
    d.style = style;
    d.scale = scale;
    return d;
}

bool pictureShows(const Picture& p, const Rect& dst, Color tint) {
    return tint.a != 0 && dst.w > 0.0f && dst.h > 0.0f && p.width() > 0 && p.height() > 0;
}

void stampCommand(DrawCommand& d, const std::vector<PixelRect>& clips, const Viewport& vp, float turn, Vec2 pivot) {
    d.clip = clips.empty() ? vp.canvasPixels() : clips.back();
    d.turn = turn;
    d.pivot = pivot;
}

PixelRect copyLanding(float fx, float fy, float fw, float fh) {
    // Checked before the casts, as turning a float beyond int's range into an int is undefined;
    // the far edges are checked too. 10.7 over 5.6 pixels gives 10 and 5, which is pixels 10 to
    // 14.
    if (!withinPixels(fx) || !withinPixels(fy) || !withinPixels(fw) || !withinPixels(fh) ||
        !withinPixels(fx + fw) || !withinPixels(fy + fh))
        return {};
    return {static_cast<int>(fx), static_cast<int>(fy), static_cast<int>(fw), static_cast<int>(fh)};
}

bool coversCanvas(const DrawCommand& d, const Viewport& vp, const PictureFacts& picture) {
    // A translucent tint or a turn, the picture's own or the canvas's, may let something beneath
    // show. A uv of zero size or not finite has no copies to count.
    if (d.kind != DrawCommand::Kind::Picture || !d.picture || !picture.opaque || d.color.a != 255 ||
        d.value != 0.0f || d.turn != 0.0f || !finite(d.uv) || d.uv.w == 0.0f || d.uv.h == 0.0f)
        return false;
    // One larger than the turned copy takes (tinted or mirrored) draws nothing.
    if (picture.wholePixels && (picture.width > kMaxTurnedSide || picture.height > kMaxTurnedSide)) return false;
    const PixelRect area = vp.canvasPixels();
    const Rect px = vp.rectToPixels(d.rect);
    return !area.empty() && intersect(d.clip, area) == area &&
           axisCovers(d.uv.x, d.uv.x + d.uv.w, px.x, px.w, area.x, area.x + area.w, picture.wholePixels) &&
           axisCovers(d.uv.y, d.uv.y + d.uv.h, px.y, px.h, area.y, area.y + area.h, picture.wholePixels);
}

bool mayPaintOpaque(const DrawCommand& d) {
    // A yes settles it for a plain rectangle only; a picture still needs opaqueLanding. Round
    // corners, outlines and text leave pixels partly covered or bare, so they get a no.
    if (d.turn != 0.0f || d.color.a != 255 || d.clip.empty()) return false;
    if (d.kind == DrawCommand::Kind::Rect) return true;
    // A uv window inside the picture: drawn once, upright.
    return d.kind == DrawCommand::Kind::Picture && d.picture && d.value == 0.0f && d.uv.w > 0.0f && d.uv.h > 0.0f &&
           d.uv.x >= 0.0f && d.uv.y >= 0.0f && d.uv.x + d.uv.w <= 1.0f && d.uv.y + d.uv.h <= 1.0f;
}

PixelRect opaqueFill(const DrawCommand& d, const Viewport& vp) {
    return intersect(d.clip, snapToPixels(vp.rectToPixels(d.rect)));
}

// Needs a command that mayPaintOpaque accepted, as it divides by the uv size. With a 100 texel
// picture drawn whole over 400 pixels from 0, a core of texels 10..90 lands on 40..360; a texel is
// 4 pixels wide, so each side gives up 2 + 2 and 44..356 is left.
PixelRect opaqueLanding(const DrawCommand& d, const Viewport& vp, const PixelRect& core, const PictureFacts& picture) {
    if (core.empty() || picture.width <= 0 || picture.height <= 0) return {};
    if (picture.width > kMaxTurnedSide || picture.height > kMaxTurnedSide) return {};
    const Rect px = vp.rectToPixels(d.rect);
    const PixelRect lands = copyLanding(px.x, px.y, px.w, px.h);
    if (lands.empty()) return {};
    // The core's texels where they land.
    const auto across = [&](int t) { return px.x + (static_cast<float>(t) / picture.width - d.uv.x) / d.uv.w * px.w; };
    const auto down = [&](int t) { return px.y + (static_cast<float>(t) / picture.height - d.uv.y) / d.uv.h * px.h; };
    const float l = across(core.x), r = across(core.x + core.w), t = down(core.y), b = down(core.y + core.h);
    if (!withinPixels(l) || !withinPixels(r) || !withinPixels(t) || !withinPixels(b)) return {};
    // Filtering mixes the core's edge texels with the ones beyond for half a texel inward, and
    // the copy lands cut to whole pixels: that much less on each side, and two pixels to spare.
    const double texelW = px.w / (static_cast<double>(d.uv.w) * picture.width);
    const double texelH = px.h / (static_cast<double>(d.uv.h) * picture.height);
    // Written so that a NaN is refused as well, before the casts to int below.
    if (!(texelW < 1e6) || !(texelH < 1e6)) return {};
    const int mx = 2 + static_cast<int>(std::ceil(0.5 * texelW)), my = 2 + static_cast<int>(std::ceil(0.5 * texelH));
    const int x0 = static_cast<int>(std::ceil(l)) + mx, x1 = static_cast<int>(std::floor(r)) - mx;
    const int y0 = static_cast<int>(std::ceil(t)) + my, y1 = static_cast<int>(std::floor(b)) - my;
    if (x1 <= x0 || y1 <= y0) return {};
    // A uv window inside the picture puts part of its core outside the rectangle drawn.
    return intersect(intersect(d.clip, lands), {x0, y0, x1 - x0, y1 - y0});
}

// Walks backwards, so best is the largest cover after i when later[i] is set, before i itself is
// weighed. Areas of 4, 100 and 9 give the first command the 100, the second the 9 and the last an
// empty one.
void largestLater(const std::vector<PixelRect>& covers, std::vector<PixelRect>& later) {
    later.resize(covers.size());
    PixelRect best;
    const auto area = [](const PixelRect& r) { return r.empty() ? 0LL : static_cast<long long>(r.w) * r.h; };
    for (std::size_t i = covers.size(); i-- > 0;) {
        later[i] = best;
        if (area(covers[i]) > area(best)) best = covers[i];
    }
}

std::vector<std::uint32_t> cornerMask(int radius) {
    if (radius <= 0) return {};
    std::vector<std::uint32_t> px(static_cast<std::size_t>(radius) * radius);
    const float rf = static_cast<float>(radius);
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            // Measured from the pixel's centre to the disc's; the half added to cover puts half
            // coverage on the arc itself. With radius 4, pixel (0, 0) is 4.95 away and gets 0, (1,
            // 1) is 3.54 away and gets 246, and (3, 3) gets 255.
            const float dx = rf - (x + 0.5f), dy = rf - (y + 0.5f);
            const float cover = std::clamp(rf - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            const auto a = static_cast<std::uint32_t>(std::lround(cover * 255.0f));
            px[static_cast<std::size_t>(y) * radius + x] = (a << 24) | 0x00FFFFFFu;
        }
    }
    return px;
}

int pixelsFor(float logicalSize, float scale) {
    if (!(logicalSize > 0.0f)) return 0;
    return std::max(1, static_cast<int>(std::lround(logicalSize * scale)));
}

std::string textKey(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align, bool smooth) {
    // Alignment only moves lines against each other, so a single line has the same key under each.
    // The word Play at 16 pixels, regular and unwrapped, is kept under 16r0-|Play. The colour is
    // left out, so it must not affect what is stored.
    const bool lines = wrapPx > 0 || utf8.find('\n') != std::string_view::npos;
    std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapPx) +
                      (lines ? static_cast<char>('0' + static_cast<int>(align)) : '-') + (smooth ? "~|" : "|");
    key.append(utf8);
    return key;
}

std::string measureKey(std::string_view utf8, int px, bool bold) {
    std::string key = std::to_string(px) + (bold ? "b|" : "r|");
    key.append(utf8);
    return key;
}

Vec2 guessTextSize(std::string_view utf8, float size) {
    std::size_t glyphs = 0;
    // Counts the bytes that are not UTF-8 continuation bytes, so a two-byte letter counts once: 10
    // letters at size 20 make 110 by 23.4.
    for (unsigned char ch : utf8) glyphs += (ch & 0xC0) != 0x80;
    return {0.55f * size * static_cast<float>(glyphs), 1.17f * size};
}

std::size_t textBudget(const Viewport& vp) {
    const PixelRect area = vp.canvasPixels();
    // Four bytes a pixel: 1920 x 1080 gives 8294400, while 800 x 600 gives 1920000 and is raised
    // to the floor of 4194304.
    const std::size_t areaBytes =
        static_cast<std::size_t>(std::max(area.w, 0)) * static_cast<std::size_t>(std::max(area.h, 0)) * 4;
    return std::max(kTextCacheMinBytes, areaBytes);
}

int wrapPixels(const Rect& box, const TextStyle& style, Vec2 scale) {
    // Divided by the scale because the laid-out text is stretched by it afterwards: a 300 pixel
    // box at scale 2 wraps at 150.
    return style.wrap && box.w >= 1.0f ? static_cast<int>(box.w / scale.x) : 0;
}

PixelRect labelAt(const Rect& b, const TextStyle& style, Vec2 scale, int w, int h) {
    // Aligned by the stretched size, yet returned with the plain w and h: a label 40 wide at scale
    // 1.5, centred in a box from 10 over 100, counts as 60 and starts at 30.
    const float sw = static_cast<float>(w) * scale.x, sh = static_cast<float>(h) * scale.y;
    float x = b.x, y = b.y;
    if (style.halign == HAlign::Center) x += (b.w - sw) * 0.5f;
    if (style.halign == HAlign::Right) x += b.w - sw;
    if (style.valign == VAlign::Middle) y += (b.h - sh) * 0.5f;
    if (style.valign == VAlign::Bottom) y += b.h - sh;
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), w, h};
}

PixelRect clipFor(const Viewport& vp, const PixelRect& outer, const Rect& r, float turn, Vec2 pivot) {
    Rect area = r;
    // Read from the right: pivot to the origin, turn, and back. A 100 x 20 rectangle turned 90
    // degrees about its centre needs a clip of 20 x 100.
    if (turn != 0.0f)
        area = (Transform::translate(pivot) * Transform::rotate(-turn) * Transform::translate({-pivot.x, -pivot.y}))
                   .bounds(r);
    return intersect(outer, snapToPixels(vp.rectToPixels(area)));
}

void CommandCanvas::submitShape(DrawCommand::Kind kind, const Rect& r, Color c, float value) {
    submit(shapeCommand(kind, r, c, value, scale()));
}

void CommandCanvas::fillRect(const Rect& r, Color c) {
    if (c.a != 0) submitShape(DrawCommand::Kind::Rect, r, c, 0.0f);
}

void CommandCanvas::outlineRect(const Rect& r, float thickness, Color c) {
    if (c.a != 0 && thickness > 0.0f) submitShape(DrawCommand::Kind::Outline, r, c, thickness);
}

void CommandCanvas::fillRoundRect(const Rect& r, float radius, Color c) {
    if (c.a != 0) submitShape(DrawCommand::Kind::RoundRect, r, c, radius);
}

void CommandCanvas::drawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    if (utf8.empty() || style.color.a == 0 || pixelsFor(style.size, pixelsPerUnit()) <= 0) return;
    submit(textCommand(utf8, box, style, scale()));
}

}  // namespace engine::sdl
