#include "engine/backend/SoftCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine::soft {

using sdl::ConstPixelSpan32;
using sdl::PixelTurn;
using sdl::PixelSpan32;
using sdl::TurnedCopy;

namespace {

// Kept in Picture::backendCache: the picture's pixels as the canvas draws them.
struct SoftPicture {
    std::vector<std::uint32_t> px;  // ARGB8888, rows packed
    int width = 0;
    int height = 0;
    bool opaque = false;
    // Made at its first turned draw: where it shows, for the turned walk.
    std::unique_ptr<sdl::Coverage> coverage;
    // When first asked: the texels it paints opaque for certain.
    std::optional<PixelRect> core;
    // When first turned: how far from its centre anything shows.
    std::optional<float> reach;
    // The picture filtered to the size it was last drawn at twice in a row, so that it is not
    // filtered again each frame.
    struct Scaled {
        std::vector<std::uint32_t> px;
        PixelRect src;
        int w = 0, h = 0;
        bool flipX = false, flipY = false;
        bool same(const PixelRect& s, int ww, int hh, bool fx, bool fy) const {
            return w == ww && h == hh && src == s && flipX == fx && flipY == fy;
        }
    };
    Scaled scaled;
    Scaled asked;  // the last size asked for (no pixels), made once it is asked for again

    ConstPixelSpan32 span() const { return {px.data(), width, width, height}; }
};

std::uint32_t argb(Color c) {
    return std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Texels src of picture copied 1:1 (or stretched by nearest texel) onto at, blended with mod.
void copyInto(PixelSpan32 target, const PixelRect& clip, ConstPixelSpan32 picture, const PixelRect& src,
              const Rect& at, Color mod, bool blend, const PixelRect& hole, bool flipX = false, bool flipY = false) {
    const auto whole = [](float v) { return v == std::floor(v) && sdl::withinPixels(v); };
    if (blend && !flipX && !flipY && whole(at.x) && whole(at.y) && at.w == static_cast<float>(src.w) &&
        at.h == static_cast<float>(src.h)) {
        // 1:1 on whole pixels: read straight.
        const PixelRect shown = intersect(src, {0, 0, picture.width, picture.height});
        const int dx = static_cast<int>(at.x) + shown.x - src.x, dy = static_cast<int>(at.y) + shown.y - src.y;
        sdl::blendUpright(target, clip, picture, shown.x, shown.y, dx, dy, shown.w, shown.h, mod, hole);
        return;
    }
    TurnedCopy copy;
    copy.srcX = src.x;
    copy.srcY = src.y;
    copy.srcW = src.w;
    copy.srcH = src.h;
    copy.dstX = at.x;
    copy.dstY = at.y;
    copy.dstW = at.w;
    copy.dstH = at.h;
    copy.centreX = at.w * 0.5f;
    copy.centreY = at.h * 0.5f;
    copy.flipX = flipX;
    copy.flipY = flipY;
    copy.mod = mod;
    copy.blend = blend;
    sdl::drawTurned(target, clip, picture, copy, nullptr, sdl::TurnWalk::Fastest, hole);
}

Rect toRect(const PixelRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

// Where each column (or row) of a side of `out` pixels samples a side of `in` texels, filtered
// between two neighbours at the pixel's centre, the ends held.
struct Tap {
    int a = 0, b = 0;
    std::uint32_t weight = 0;  // of b, in 256ths
};

std::vector<Tap> taps(int in, int out, bool mirrored) {
    std::vector<Tap> t(static_cast<std::size_t>(out));
    const double step = static_cast<double>(in) / out;
    for (int i = 0; i < out; ++i) {
        const int at = mirrored ? out - 1 - i : i;
        const double s = (at + 0.5) * step - 0.5;
        const double base = std::floor(s);
        int a = static_cast<int>(base);
        auto w = static_cast<std::uint32_t>(std::lround((s - base) * 256.0));
        if (w == 256) {
            ++a;
            w = 0;
        }
        int b = a + 1;
        if (a < 0) {
            a = b = 0;
            w = 0;
        }
        if (b >= in) {
            b = in - 1;
            a = std::min(a, in - 1);
            if (a == b) w = 0;
        }
        t[static_cast<std::size_t>(i)] = {a, b, w};
    }
    return t;
}

// p * (256 - w) + q * w over 256, in each byte.
inline std::uint32_t lerp(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8 & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// The texels src of picture filtered to w x h pixels; only the part `part` of those (in the
// w x h result's own pixels) is made, into out (its pitch in pixels, its first pixel part's).
void stretchLinear(ConstPixelSpan32 picture, const PixelRect& src, int w, int h, bool flipX, bool flipY,
                   const PixelRect& part, std::uint32_t* out, int outPitch) {
    const std::vector<Tap> across = taps(src.w, w, flipX), down = taps(src.h, h, flipY);
    for (int y = part.y; y < part.y + part.h; ++y) {
        const Tap& v = down[static_cast<std::size_t>(y)];
        const std::uint32_t* r0 = picture.pixels + static_cast<std::ptrdiff_t>(src.y + v.a) * picture.pitch + src.x;
        const std::uint32_t* r1 = picture.pixels + static_cast<std::ptrdiff_t>(src.y + v.b) * picture.pitch + src.x;
        std::uint32_t* o = out + static_cast<std::ptrdiff_t>(y - part.y) * outPitch;
        for (int x = part.x; x < part.x + part.w; ++x) {
            const Tap& u = across[static_cast<std::size_t>(x)];
            const std::uint32_t top = u.weight ? lerp(r0[u.a], r0[u.b], u.weight) : r0[u.a];
            if (v.weight == 0) {
                *o++ = top;
                continue;
            }
            const std::uint32_t bottom = u.weight ? lerp(r1[u.a], r1[u.b], u.weight) : r1[u.a];
            *o++ = lerp(top, bottom, v.weight);
        }
    }
}

// An opaque picture's texels src stretched by nearest texel onto at, replacing what is there:
// each distinct row of texels is stretched once and copied to every pixel row it lands on.
// line and runs are the caller's, kept from call to call.
void stretchOpaque(PixelSpan32 target, const PixelRect& clip, ConstPixelSpan32 picture, const PixelRect& src,
                   const PixelRect& at, bool flipX, bool flipY, const PixelRect& hole, std::vector<std::uint32_t>& line,
                   std::vector<std::pair<int, int>>& runs) {
    const PixelRect shown = intersect(intersect(clip, at), {0, 0, target.width, target.height});
    if (shown.empty() || src.w <= 0 || src.h <= 0) return;
    // The texel at each pixel's centre, in 16.16 steps.
    const auto texelAt = [](int i, int from, int texelCount, int pixels, bool mirrored) {
        const std::int64_t step = (static_cast<std::int64_t>(texelCount) << 16) / pixels;
        const int t = std::min(static_cast<int>((step / 2 + step * (i - from)) >> 16), texelCount - 1);
        return mirrored ? texelCount - 1 - t : t;
    };
    line.resize(static_cast<std::size_t>(shown.w));
    // The columns as runs of pixels that take the same texel (texel, pixels).
    runs.clear();
    for (int x = 0; x < shown.w; ++x) {
        const int t = src.x + texelAt(shown.x + x, at.x, src.w, at.w, flipX);
        if (!runs.empty() && runs.back().first == t)
            ++runs.back().second;
        else
            runs.emplace_back(t, 1);
    }
    int lineOf = -1;
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        const int ty = src.y + texelAt(y, at.y, src.h, at.h, flipY);
        if (ty != lineOf) {
            const std::uint32_t* row = picture.pixels + static_cast<std::ptrdiff_t>(ty) * picture.pitch;
            std::uint32_t* to = line.data();
            for (const auto& [texel, pixels] : runs) {
                const std::uint32_t v = row[texel] | 0xFF000000u;
                for (int i = 0; i < pixels; ++i) *to++ = v;
            }
            lineOf = ty;
        }
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const auto put = [&](int a, int b) {
            if (b > a) std::memcpy(out + a, line.data() + (a - shown.x), static_cast<std::size_t>(b - a) * 4);
        };
        if (hole.empty() || y < hole.y || y >= hole.y + hole.h) {
            put(shown.x, shown.x + shown.w);
            continue;
        }
        const int end = shown.x + shown.w;
        put(shown.x, std::min(end, std::max(shown.x, hole.x)));
        put(std::max(shown.x, hole.x + hole.w), end);
    }
}

PixelRect within(const PixelRect& clip, const PixelSpan32& t) { return intersect(clip, {0, 0, t.width, t.height}); }

// ---- turned shapes, rasterised as SDL's software renderer rasterises triangles ----------------
//
// Vertices land on whole pixels (cut toward zero) in units of half a pixel; a pixel is in a
// triangle when its centre is, edges shared by two triangles going to one of them (top-left).

struct Point2 {
    int x = 0, y = 0;
};

// Only for points withinPixels, whose halves an int holds.
Point2 halfPixels(Vec2 p) { return {static_cast<int>(p.x) * 2, static_cast<int>(p.y) * 2}; }

// Products of two sides in halves of a pixel pass what an int holds: these sums are 64-bit.
std::int64_t cross(const Point2& a, const Point2& b, int cx, int cy) {
    return std::int64_t{b.x - a.x} * (cy - a.y) - std::int64_t{b.y - a.y} * (cx - a.x);
}

bool topLeft(const Point2& a, const Point2& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Calls paint(x, y, w0, w1, area) for each pixel of the triangle within clip: w0 and w1 the
// weights of d0 and d1 (of area) at its centre.
template <class Paint>
void rasterise(const PixelRect& clip, Point2 d0, Point2 d1, Point2 d2, Paint&& paint) {
    std::int64_t area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    PixelRect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
    box = intersect(box, clip);
    if (box.empty()) return;
    const bool clockwise = area > 0;
    area = std::abs(area);
    const std::int64_t sign = clockwise ? 1 : -1;
    const std::int64_t e0x = std::int64_t{d1.y - d2.y} * 2 * sign, e1x = std::int64_t{d2.y - d0.y} * 2 * sign,
                       e2x = std::int64_t{d0.y - d1.y} * 2 * sign;
    const std::int64_t e0y = std::int64_t{d2.x - d1.x} * 2 * sign, e1y = std::int64_t{d0.x - d2.x} * 2 * sign,
                       e2y = std::int64_t{d1.x - d0.x} * 2 * sign;
    const int px = box.x * 2 + 1, py = box.y * 2 + 1;
    std::int64_t r0 = cross(d1, d2, px, py) * sign, r1 = cross(d2, d0, px, py) * sign, r2 = cross(d0, d1, px, py) * sign;
    const int b0 = topLeft(d1, d2, clockwise) ? 0 : -1, b1 = topLeft(d2, d0, clockwise) ? 0 : -1,
              b2 = topLeft(d0, d1, clockwise) ? 0 : -1;
    for (int y = box.y; y < box.y + box.h; ++y) {
        std::int64_t w0 = r0, w1 = r1, w2 = r2;
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (w0 + b0 >= 0 && w1 + b1 >= 0 && w2 + b2 >= 0) paint(x, y, w0, w1, area);
            w0 += e0x;
            w1 += e1x;
            w2 += e2x;
        }
        r0 += e0y;
        r1 += e1y;
        r2 += e2y;
    }
}

struct Quad {
    Vec2 f[4];     // where the corners land
    Point2 p[4];   // the same on whole pixels, in halves
    Point2 uv[4];  // texels, for the textured ones
    bool within = true;  // every corner within whole pixels; a quad that is not draws nothing
};

// A quad whose corners land exactly upright (a half or a quarter turn) is drawn as a rectangle
// from its top-left corner a to its bottom-right b, as SDL's software renderer draws it, not as
// two triangles. The corners are looked for among the second triangle's (0, 2, 3), the last one
// in the first's (0, 1, 2).
bool uprightQuad(const Quad& q, int& a, int& b) {
    const int k[3] = {0, 2, 3};
    const Vec2 &p0 = q.f[0], &p1 = q.f[2], &p2 = q.f[3];
    if (p0.x <= p1.x && p0.y <= p1.y)
        a = p0.x <= p2.x && p0.y <= p2.y ? k[0] : k[2];
    else
        a = p1.x <= p2.x && p1.y <= p2.y ? k[1] : k[2];
    if (p0.x >= p1.x && p0.y >= p1.y)
        b = p0.x >= p2.x && p0.y >= p2.y ? k[0] : k[2];
    else
        b = p1.x >= p2.x && p1.y >= p2.y ? k[1] : k[2];
    const auto other = [&](std::initializer_list<int> among) {
        for (int i : among)
            if (i != a && i != b) return i;
        return *(among.end() - 1);
    };
    const int c = other({0, 2, 3}), c2 = other({0, 1, 2});
    const auto square = [&](int third) {
        const Vec2 &pa = q.f[a], &pb = q.f[b], &pc = q.f[third];
        return (pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x);
    };
    return square(c) && square(c2);
}

Quad turnedQuad(const PixelTurn& t, float x0, float y0, float x1, float y1, Point2 uv0 = {}, Point2 uv1 = {}) {
    const Vec2 corners[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x1, y1}), t.apply({x0, y1})};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.f[i] = corners[i];
        q.within = q.within && sdl::withinPixels(corners[i].x) && sdl::withinPixels(corners[i].y);
        q.p[i] = q.within ? halfPixels(corners[i]) : Point2{};
    }
    q.uv[0] = uv0;
    q.uv[1] = {uv1.x, uv0.y};
    q.uv[2] = uv1;
    q.uv[3] = {uv0.x, uv1.y};
    return q;
}

inline void blendPixel(std::uint32_t& dst, std::uint32_t colour, std::uint32_t a) {
    if (a == 0) return;
    dst = a == 255 ? (colour | 0xFF000000u) : sdl::blendOver(dst, colour, a);
}

template <class FillUpright>
void fillQuad(PixelSpan32 target, const PixelRect& clip, const Quad& q, Color c, FillUpright&& fillUpright) {
    if (!q.within) return;
    if (int a = 0, b = 0; uprightQuad(q, a, b)) {
        const float w = q.f[b].x - q.f[a].x, h = q.f[b].y - q.f[a].y;
        if (w != 0.0f && h != 0.0f)
            fillUpright({static_cast<int>(q.f[a].x), static_cast<int>(q.f[a].y), std::max(static_cast<int>(w), 1),
                         std::max(static_cast<int>(h), 1)});
        return;
    }
    const std::uint32_t colour = argb(c) & 0x00FFFFFFu;
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris)
        rasterise(clip, q.p[t[0]], q.p[t[1]], q.p[t[2]], [&](int x, int y, std::int64_t, std::int64_t, std::int64_t) {
            blendPixel(target.pixels[static_cast<std::ptrdiff_t>(y) * target.pitch + x], colour, c.a);
        });
}

// A quad textured by a corner mask (white, coverage in alpha), its texels picked at each
// pixel's centre between the vertices' texels, the last row and column of the range included.
void maskQuad(PixelSpan32 target, const PixelRect& clip, const Quad& q, const std::vector<std::uint32_t>& mask,
              int side, Color c, const PixelRect& hole) {
    if (!q.within) return;
    if (int a = 0, b = 0; uprightQuad(q, a, b)) {
        // The mask's texels from a's to b's, mirrored where they run backwards, copied 1:1.
        int sx = q.uv[a].x, sy = q.uv[a].y, sw = q.uv[b].x - sx, sh = q.uv[b].y - sy;
        const bool flipX = sw < 0, flipY = sh < 0;
        if (flipX) {
            sw = -sw;
            sx -= sw;
        }
        if (flipY) {
            sh = -sh;
            sy -= sh;
        }
        const PixelRect at{static_cast<int>(q.f[a].x), static_cast<int>(q.f[a].y),
                           static_cast<int>(q.f[b].x - q.f[a].x), static_cast<int>(q.f[b].y - q.f[a].y)};
        if (sw <= 0 || sh <= 0 || at.w <= 0 || at.h <= 0) return;
        copyInto(target, clip, {mask.data(), side, side, side}, {sx, sy, sw, sh}, toRect(at), c, true, hole, flipX, flipY);
        return;
    }
    const std::uint32_t colour = argb(c) & 0x00FFFFFFu;
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
        Point2 s[3] = {q.uv[t[0]], q.uv[t[1]], q.uv[t[2]]};
        const int maxX = std::max({s[0].x, s[1].x, s[2].x}), minX = std::min({s[0].x, s[1].x, s[2].x});
        const int maxY = std::max({s[0].y, s[1].y, s[2].y}), minY = std::min({s[0].y, s[1].y, s[2].y});
        for (Point2& p : s) {
            if (maxX > minX && p.x == maxX) --p.x;
            if (maxY > minY && p.y == maxY) --p.y;
        }
        rasterise(clip, q.p[t[0]], q.p[t[1]], q.p[t[2]], [&](int x, int y, std::int64_t w0, std::int64_t w1,
                                                             std::int64_t area) {
            const auto u = static_cast<int>((w0 * (s[0].x - s[2].x) + w1 * (s[1].x - s[2].x) + s[2].x * area) / area);
            const auto v = static_cast<int>((w0 * (s[0].y - s[2].y) + w1 * (s[1].y - s[2].y) + s[2].y * area) / area);
            const std::uint32_t cover =
                mask[static_cast<std::size_t>(std::clamp(v, 0, side - 1)) * side + std::clamp(u, 0, side - 1)] >> 24;
            blendPixel(target.pixels[static_cast<std::ptrdiff_t>(y) * target.pitch + x], colour, sdl::mul255(cover, c.a));
        });
    }
}

// ---- turned text, resampled as SDL's software renderer turns a copy --------------------------
//
// The copy is turned into a picture of its own about the centre given, bilinear between the four
// texels around each pixel's centre (16 bits of fraction), only where all four are inside; that
// picture is then blended where it lands.

struct Turned {
    std::vector<std::uint32_t> px;
    PixelRect at;  // relative to the copy's corner
};

Turned turnSmooth(ConstPixelSpan32 src, double degrees, Vec2 centre) {
    const double rad = degrees * (3.14159265358979323846 / 180.0);
    const double sn = std::sin(rad), cs = std::cos(rad);
    const auto turn = [&](double x, double y, double& ox, double& oy) {
        x -= centre.x;
        y -= centre.y;
        ox = cs * x - sn * y + centre.x;
        oy = sn * x + cs * y + centre.y;
    };
    double xs[4], ys[4];
    turn(0.5, 0.5, xs[0], ys[0]);
    turn(src.width - 0.5, 0.5, xs[1], ys[1]);
    turn(0.5, src.height - 0.5, xs[2], ys[2]);
    turn(src.width - 0.5, src.height - 0.5, xs[3], ys[3]);
    const int minX = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int maxX = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int minY = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int maxY = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    Turned out;
    out.at = {minX, minY, maxX - minX, maxY - minY};
    // A whole number of quarter turns moves the texels as they are, no resampling.
    if (static_cast<double>(static_cast<int>(degrees / 90.0)) == degrees / 90.0) {
        const int quarter = ((static_cast<int>(degrees / 90.0) % 4) + 4) % 4;
        const int w = src.width, h = src.height;
        out.at.w = quarter % 2 ? h : w;
        out.at.h = quarter % 2 ? w : h;
        out.px.resize(static_cast<std::size_t>(out.at.w) * out.at.h);
        for (int y = 0; y < out.at.h; ++y)
            for (int x = 0; x < out.at.w; ++x) {
                const int sx = quarter == 0 ? x : quarter == 1 ? y : quarter == 2 ? w - 1 - x : w - 1 - y;
                const int sy = quarter == 0 ? y : quarter == 1 ? h - 1 - x : quarter == 2 ? h - 1 - y : x;
                out.px[static_cast<std::size_t>(y) * out.at.w + x] = src.pixels[static_cast<std::ptrdiff_t>(sy) * src.pitch + sx];
            }
        return out;
    }
    if (out.at.empty()) return out;
    out.px.assign(static_cast<std::size_t>(out.at.w) * out.at.h, 0);
    // Back from the turned picture to the copy: the inverse turn, in 16.16.
    const int isin = static_cast<int>(-sn * 65536.0), icos = static_cast<int>(cs * 65536.0);
    const int cx = static_cast<int>(centre.x * 65536.0), cy = static_cast<int>(centre.y * 65536.0);
    constexpr int kHalf = 1 << 15;
    for (int y = 0; y < out.at.h; ++y) {
        const double sx = out.at.x + 0.5 - centre.x, sy = out.at.y + y + 0.5 - centre.y;
        int u = static_cast<int>((icos * sx - isin * sy) + cx - kHalf);
        int v = static_cast<int>((isin * sx + icos * sy) + cy - kHalf);
        std::uint32_t* o = out.px.data() + static_cast<std::ptrdiff_t>(y) * out.at.w;
        for (int x = 0; x < out.at.w; ++x, u += icos, v += isin) {
            const int tx = u >> 16, ty = v >> 16;
            if (tx <= -1 || ty <= -1 || tx >= src.width - 1 || ty >= src.height - 1) continue;
            const std::uint32_t* p = src.pixels + static_cast<std::ptrdiff_t>(ty) * src.pitch + tx;
            const int ex = u & 0xFFFF, ey = v & 0xFFFF;
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int c00 = static_cast<int>(p[0] >> shift & 0xFF), c01 = static_cast<int>(p[1] >> shift & 0xFF);
                const int c10 = static_cast<int>(p[src.pitch] >> shift & 0xFF),
                          c11 = static_cast<int>(p[src.pitch + 1] >> shift & 0xFF);
                const int t1 = ((((c01 - c00) * ex) >> 16) + c00) & 0xFF;
                const int t2 = ((((c11 - c10) * ex) >> 16) + c10) & 0xFF;
                result |= static_cast<std::uint32_t>(((((t2 - t1) * ey) >> 16) + t1) & 0xFF) << shift;
            }
            o[x] = result;
        }
    }
    return out;
}

}  // namespace

SoftCanvas::SoftCanvas(TextSource& text, Diagnose diagnose) : source_(text), diagnose_(std::move(diagnose)) {}

SoftCanvas::~SoftCanvas() = default;

void SoftCanvas::attach(PixelSpan32 target) { target_ = target; }

void SoftCanvas::begin(const Viewport& vp) {
    vp_ = vp;
    whole_ = false;
    setTurn(0.0f, {});
    setScale({1.0f, 1.0f});
    recorded_.clear();
    clips_.assign(1, vp_.canvasPixels());
    clipEmpty_ = clips_.back().empty();
}

CanvasStats SoftCanvas::stats() const {
    CanvasStats s;
    s.pictureUploads = pictureUploads_;
    s.textRenders = textRenders_;
    s.textPrepared = textPrepared_;
    s.textCacheEntries = texts_.size();
    s.textCacheBytes = texts_.bytes();
    s.textCacheBudget = textBudget();
    s.cornerTextures = corners_.size();
    s.openFonts = source_.openFonts();
    s.openFallbackFonts = source_.openFallbackFonts();
    return s;
}

// ---- what is asked ------------------------------------------------------------------------

void SoftCanvas::drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint, float angleDegrees) {
    if (!drawable() || !sdl::pictureShows(p, dst, tint)) return;
    Command d = sdl::pictureCommand(dst, uv, tint, angleDegrees);
    d.picture = upload(p);
    if (static_cast<SoftPicture*>(d.picture.get())->px.empty()) return;
    submit(std::move(d));
}

void SoftCanvas::submit(Command&& d) {
    if (!drawable()) return;
    sdl::stampCommand(d, clips_, vp_, turn(), turnPivot());
    if (whole_) {
        recorded_.push_back(std::move(d));
        return;
    }
    execute(d);
}

// ---- the frame ----------------------------------------------------------------------------

void SoftCanvas::drawWhole(Color clear) {
    if (!attached()) return;
    whole_ = true;
    recorded_.clear();
    fillColour_ = clear;
}

PixelRect SoftCanvas::opaquePixels(const Command& d) {
    if (!sdl::mayPaintOpaque(d)) return {};
    if (d.kind == Command::Kind::Rect) return sdl::opaqueFill(d, vp_);
    auto* pic = static_cast<SoftPicture*>(d.picture.get());
    if (!pic->core) pic->core = pic->opaque ? PixelRect{0, 0, pic->width, pic->height} : sdl::opaqueCore(pic->span());
    return sdl::opaqueLanding(d, vp_, *pic->core, {pic->width, pic->height, pic->opaque});
}

void SoftCanvas::fillBackground(Color clear, bool canvasCovered) {
    const PixelRect all{0, 0, target_.width, target_.height};
    const PixelRect area = intersect(vp_.canvasPixels(), all);
    const bool bars = !(area == all);
    if (bars) fill(all, kBarColor, all);
    if (canvasCovered || area.empty()) return;
    // Replace, not blend: the clear colour is the frame's background as given.
    const std::uint32_t c = argb(clear);
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        std::fill(row + area.x, row + area.x + area.w, c);
    }
}

void SoftCanvas::settle() {
    if (!whole_) return;
    whole_ = false;
    // Swapped, not moved out: both keep their room for the next frame.
    frame_.swap(recorded_);
    recorded_.clear();
    if (attached()) {
        const auto facts = [](const Command& d) {
            const auto* pic = static_cast<const SoftPicture*>(d.picture.get());
            return pic ? sdl::PictureFacts{pic->width, pic->height, pic->opaque} : sdl::PictureFacts{};
        };
        fillBackground(fillColour_, !frame_.empty() && sdl::coversCanvas(frame_.front(), vp_, facts(frame_.front())));
        // What each command paints opaque, and for each the largest of those drawn after it.
        covers_.resize(frame_.size());
        for (std::size_t i = 0; i < frame_.size(); ++i) covers_[i] = opaquePixels(frame_[i]);
        sdl::largestLater(covers_, later_);
        for (std::size_t i = 0; i < frame_.size(); ++i) {
            hole_ = later_[i];
            execute(frame_[i]);
        }
        hole_ = {};
    }
    frame_.clear();  // lets go of the frame's pictures
    // A label stretched far past the target is not worth its room kept.
    if (scratch_.capacity() > static_cast<std::size_t>(std::max(target_.width, 0)) * std::max(target_.height, 0))
        std::vector<std::uint32_t>().swap(scratch_);
}

void SoftCanvas::execute(const Command& d) {
    if (d.clip.empty()) return;
    if (d.turn != 0.0f && d.kind != Command::Kind::Picture && d.kind != Command::Kind::Text) {
        drawTurnedShape(d);
        return;
    }
    switch (d.kind) {
        case Command::Kind::Rect: fill(snapToPixels(vp_.rectToPixels(d.rect)), d.color, d.clip); break;
        case Command::Kind::RoundRect: drawRound(d); break;
        case Command::Kind::Outline: drawOutline(d); break;
        case Command::Kind::Picture: drawImage(d); break;
        case Command::Kind::Text: drawLabel(d); break;
    }
}

// ---- rectangles ---------------------------------------------------------------------------

void SoftCanvas::fill(const PixelRect& r, Color c, const PixelRect& clip) {
    const PixelRect area = intersect(r, within(clip, target_));
    if (area.empty() || c.a == 0) return;
    if (c.a != 255) {
        blendFill(area, c);
        return;
    }
    const std::uint32_t colour = argb(c);
    const PixelRect& h = hole_;
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        const bool holed = !h.empty() && y >= h.y && y < h.y + h.h;
        if (!holed) {
            std::fill(row + area.x, row + area.x + area.w, colour);
            continue;
        }
        const int a = std::min(area.x + area.w, std::max(area.x, h.x)), b = std::max(area.x, std::min(area.x + area.w, h.x + h.w));
        std::fill(row + area.x, row + a, colour);
        std::fill(row + std::max(a, b), row + area.x + area.w, colour);
    }
}

void SoftCanvas::blendFill(const PixelRect& area, Color c) {
    // As SDL blends a fill: the colour taken by alpha and what is there by the rest, each cut
    // down to whole levels, so a window without a GPU shows the same levels.
    const unsigned a = c.a, inva = 255 - a;
    const unsigned r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
    const PixelRect& h = hole_;
    const auto run = [&](std::uint32_t* p, std::uint32_t* end) {
        for (; p < end; ++p) {
            const std::uint32_t d = *p;
            const unsigned dr = (d >> 16) & 0xFFu, dg = (d >> 8) & 0xFFu, db = d & 0xFFu, da = d >> 24;
            *p = (inva * da / 255 + a) << 24 | (inva * dr / 255 + r) << 16 | (inva * dg / 255 + g) << 8 |
                 (inva * db / 255 + b);
        }
    };
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        if (h.empty() || y < h.y || y >= h.y + h.h) {
            run(row + area.x, row + area.x + area.w);
            continue;
        }
        const int l = std::min(area.x + area.w, std::max(area.x, h.x)), rr = std::max(area.x, std::min(area.x + area.w, h.x + h.w));
        run(row + area.x, row + l);
        run(row + std::max(l, rr), row + area.x + area.w);
    }
}

void SoftCanvas::drawOutline(const Command& d) {
    const PixelRect p = snapToPixels(vp_.rectToPixels(d.rect));
    if (p.empty()) return;
    const int t = std::max(1, static_cast<int>(std::lround(d.value * vp_.scale)));
    if (2 * t >= p.w || 2 * t >= p.h) {
        fill(p, d.color, d.clip);
        return;
    }
    // Four bands inside the rectangle that never overlap, so a translucent outline is even.
    fill({p.x, p.y, p.w, t}, d.color, d.clip);
    fill({p.x, p.y + p.h - t, p.w, t}, d.color, d.clip);
    fill({p.x, p.y + t, t, p.h - 2 * t}, d.color, d.clip);
    fill({p.x + p.w - t, p.y + t, t, p.h - 2 * t}, d.color, d.clip);
}

const std::vector<std::uint32_t>& SoftCanvas::corner(int radius) {
    if (auto it = corners_.find(radius); it != corners_.end()) return it->second;
    if (corners_.size() >= kMaxCornerMasks) corners_.clear();
    return corners_.emplace(radius, sdl::cornerMask(radius)).first->second;
}

void SoftCanvas::drawRound(const Command& d) {
    const PixelRect p = snapToPixels(vp_.rectToPixels(d.rect));
    if (p.empty()) return;
    const int rad = std::min({static_cast<int>(std::lround(d.value * vp_.scale)), p.w / 2, p.h / 2});
    if (rad <= 0) {
        fill(p, d.color, d.clip);
        return;
    }
    const std::vector<std::uint32_t>& disc = corner(rad);
    const ConstPixelSpan32 mask{disc.data(), rad, rad, rad};
    const PixelRect clip = within(d.clip, target_);
    const int right = p.x + p.w - rad, bottom = p.y + p.h - rad;
    const PixelRect all{0, 0, rad, rad};
    const auto at = [&](int x, int y) { return Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(rad), static_cast<float>(rad)}; };
    copyInto(target_, clip, mask, all, at(p.x, p.y), d.color, true, hole_);
    copyInto(target_, clip, mask, all, at(right, p.y), d.color, true, hole_, true, false);
    copyInto(target_, clip, mask, all, at(p.x, bottom), d.color, true, hole_, false, true);
    copyInto(target_, clip, mask, all, at(right, bottom), d.color, true, hole_, true, true);
    // The cross between the corners, in three pieces that do not overlap.
    fill({p.x + rad, p.y, p.w - 2 * rad, p.h}, d.color, d.clip);
    fill({p.x, p.y + rad, rad, p.h - 2 * rad}, d.color, d.clip);
    fill({right, p.y + rad, rad, p.h - 2 * rad}, d.color, d.clip);
}

void SoftCanvas::drawTurnedShape(const Command& d) {
    const Rect p = vp_.rectToPixels(d.rect);
    if (!(p.w > 0.0f) || !(p.h > 0.0f)) return;
    // Past what whole pixels hold nothing is drawn, as nothing of it could show sensibly.
    if (!sdl::withinPixels(p.x) || !sdl::withinPixels(p.y) || !sdl::withinPixels(p.x + p.w) ||
        !sdl::withinPixels(p.y + p.h))
        return;
    const PixelTurn turn(d.turn, vp_.toPixels(d.pivot));
    const PixelRect clip = within(d.clip, target_);
    const float x0 = p.x, y0 = p.y, x3 = p.x + p.w, y3 = p.y + p.h;
    const auto upright = [&](const PixelRect& r) { fill(r, d.color, d.clip); };
    if (d.kind == Command::Kind::Outline) {
        const float t = static_cast<float>(std::max(1, static_cast<int>(std::lround(d.value * vp_.scale))));
        if (2 * t >= p.w || 2 * t >= p.h) {
            fillQuad(target_, clip, turnedQuad(turn, x0, y0, x3, y3), d.color, upright);
            return;
        }
        fillQuad(target_, clip, turnedQuad(turn, x0, y0, x3, y0 + t), d.color, upright);
        fillQuad(target_, clip, turnedQuad(turn, x0, y3 - t, x3, y3), d.color, upright);
        fillQuad(target_, clip, turnedQuad(turn, x0, y0 + t, x0 + t, y3 - t), d.color, upright);
        fillQuad(target_, clip, turnedQuad(turn, x3 - t, y0 + t, x3, y3 - t), d.color, upright);
        return;
    }
    const int rad = d.kind == Command::Kind::RoundRect
                        ? std::min({static_cast<int>(std::lround(d.value * vp_.scale)), static_cast<int>(p.w / 2),
                                    static_cast<int>(p.h / 2)})
                        : 0;
    if (rad <= 0) {
        fillQuad(target_, clip, turnedQuad(turn, x0, y0, x3, y3), d.color, upright);
        return;
    }
    const float r = static_cast<float>(rad);
    const float x1 = x0 + r, x2 = x3 - r, y1 = y0 + r, y2 = y3 - r;
    // The cross between the corners, in three pieces that do not overlap.
    fillQuad(target_, clip, turnedQuad(turn, x1, y0, x2, y3), d.color, upright);
    fillQuad(target_, clip, turnedQuad(turn, x0, y1, x1, y2), d.color, upright);
    fillQuad(target_, clip, turnedQuad(turn, x2, y1, x3, y2), d.color, upright);
    // The quarter disc's centre is its mask's bottom-right: mirrored for the other corners.
    const std::vector<std::uint32_t>& disc = corner(rad);
    maskQuad(target_, clip, turnedQuad(turn, x0, y0, x1, y1, {0, 0}, {rad, rad}), disc, rad, d.color, hole_);
    maskQuad(target_, clip, turnedQuad(turn, x2, y0, x3, y1, {rad, 0}, {0, rad}), disc, rad, d.color, hole_);
    maskQuad(target_, clip, turnedQuad(turn, x0, y2, x1, y3, {0, rad}, {rad, 0}), disc, rad, d.color, hole_);
    maskQuad(target_, clip, turnedQuad(turn, x2, y2, x3, y3, {rad, rad}, {0, 0}), disc, rad, d.color, hole_);
}

// ---- pictures -----------------------------------------------------------------------------

std::shared_ptr<void> SoftCanvas::upload(const Picture& p) {
    if (!p.backendCache || p.backendOwner.lock() != life_) {
        auto made = std::make_shared<SoftPicture>();
        const PixelBuffer& px = p.pixels();
        const std::size_t need = static_cast<std::size_t>(px.width) * px.height * 4;
        if (px.width > 0 && px.height > 0 && px.rgba.size() >= need) {
            made->width = px.width;
            made->height = px.height;
            made->px.resize(static_cast<std::size_t>(px.width) * px.height);
            const std::uint8_t* from = px.rgba.data();
            for (std::uint32_t& to : made->px) {
                to = std::uint32_t{from[3]} << 24 | std::uint32_t{from[0]} << 16 | std::uint32_t{from[1]} << 8 | from[2];
                from += 4;
            }
            made->opaque = p.opaque;
            ++pictureUploads_;
        } else if (diagnose_) {
            // Kept anyway, so a picture that cannot be had is not repainted every frame.
            diagnose_("picture \"" + p.name() + "\" has no pixels");
        }
        p.releasePixels();  // the canvas has them now
        p.backendCache = std::move(made);
        p.backendOwner = life_;
    }
    return p.backendCache;
}

void SoftCanvas::drawImage(const Command& cmd) {
    auto* pic = static_cast<SoftPicture*>(cmd.picture.get());
    const ConstPixelSpan32 picture = pic->span();
    const Rect& uv = cmd.uv;
    const Color tint = cmd.color;
    float degrees = cmd.value;
    Rect d = vp_.rectToPixels(cmd.rect);
    if (cmd.turn != 0.0f) {
        // Its own turn about its centre, then the canvas's about the pivot: one turn by both,
        // about where the canvas's turn carries the centre.
        const Vec2 c = d.center();
        const Vec2 moved = PixelTurn(cmd.turn, vp_.toPixels(cmd.pivot)).apply(c);
        d.x += moved.x - c.x;
        d.y += moved.y - c.y;
        degrees += cmd.turn;
    }
    const bool flipX = uv.w < 0.0f, flipY = uv.h < 0.0f;
    const bool blend = !(pic->opaque && tint.a == 255);
    const PixelRect clip = within(cmd.clip, target_);
    std::vector<sdl::UvSpan>& across = across_;
    std::vector<sdl::UvSpan>& down = down_;
    sdl::uvSpans(uv.x, uv.x + uv.w, d.x, d.w, across);
    sdl::uvSpans(uv.y, uv.y + uv.h, d.y, d.h, down);
    if (degrees != 0.0f) {
        TurnedCopy copy;
        copy.degrees = degrees;
        copy.flipX = flipX;
        copy.flipY = flipY;
        copy.mod = tint;
        copy.blend = blend;
        if (blend && !pic->coverage && !sdl::turnSkipsByItself()) pic->coverage = std::make_unique<sdl::Coverage>(picture);
        // A round picture turning (rays, a burst) leaves its corners out, where nothing shows.
        if (blend && !pic->reach) pic->reach = sdl::visibleReach(picture);
        copy.reach = blend ? *pic->reach : -1.0f;
        for (const sdl::UvSpan& col : down) {
            for (const sdl::UvSpan& row : across) {
                sdl::setPiece(copy, row, col, pic->width, pic->height, d);
                sdl::drawTurned(target_, clip, picture, copy, pic->coverage.get(), sdl::TurnWalk::Fastest, hole_);
            }
        }
        return;
    }
    const bool single = across.size() == 1 && down.size() == 1;
    for (const sdl::UvSpan& col : down) {
        const auto [y0, y1] = sdl::texels(col, pic->height);
        for (const sdl::UvSpan& row : across) {
            const auto [x0, x1] = sdl::texels(row, pic->width);
            const PixelRect src{x0, y0, x1 - x0, y1 - y0};
            // Where the copy lands: the rectangle cut to whole pixels.
            const PixelRect at = sdl::copyLanding(row.pixel, col.pixel, row.pixels, col.pixels);
            if (at.w <= 0 || at.h <= 0) continue;
            if (!blend && tint == Color{}) {
                // Opaque and untinted: what is there is replaced, a row at a time.
                stretchOpaque(target_, clip, picture, src, at, flipX, flipY, hole_, line_, runs_);
                continue;
            }
            if ((at.w == src.w && at.h == src.h) || pic->opaque) {
                // 1:1, or a backdrop, soft enough to stretch by nearest texel.
                copyInto(target_, clip, picture, src, toRect(at), tint, blend, hole_, flipX, flipY);
                continue;
            }
            const PixelRect shown = intersect(clip, at);
            if (shown.empty()) continue;
            // Filtered once it has been asked for at this size twice in a row, when all of it shows.
            const bool whole = single && shown == at;
            if (whole && !pic->scaled.same(src, at.w, at.h, flipX, flipY)) {
                if (pic->asked.same(src, at.w, at.h, flipX, flipY)) {
                    SoftPicture::Scaled& k = pic->scaled;
                    k.px.assign(static_cast<std::size_t>(at.w) * at.h, 0);
                    stretchLinear(picture, src, at.w, at.h, flipX, flipY, {0, 0, at.w, at.h}, k.px.data(), at.w);
                    k.src = src;
                    k.w = at.w;
                    k.h = at.h;
                    k.flipX = flipX;
                    k.flipY = flipY;
                } else {
                    pic->asked = {{}, src, at.w, at.h, flipX, flipY};
                }
            }
            if (whole && pic->scaled.same(src, at.w, at.h, flipX, flipY)) {
                const SoftPicture::Scaled& k = pic->scaled;
                copyInto(target_, clip, {k.px.data(), k.w, k.w, k.h}, {0, 0, k.w, k.h}, toRect(at), tint, blend, hole_);
                continue;
            }
            // Only what shows is filtered.
            const PixelRect part{shown.x - at.x, shown.y - at.y, shown.w, shown.h};
            scratch_.resize(static_cast<std::size_t>(part.w) * part.h);
            stretchLinear(picture, src, at.w, at.h, flipX, flipY, part, scratch_.data(), part.w);
            copyInto(target_, clip, {scratch_.data(), part.w, part.w, part.h}, {0, 0, part.w, part.h}, toRect(shown),
                     tint, blend, hole_);
        }
    }
}

// ---- text ---------------------------------------------------------------------------------

int SoftCanvas::pixelSize(float logicalSize) const { return sdl::pixelsFor(logicalSize, vp_.scale); }

void SoftCanvas::prepareLabels(const std::vector<LabelAhead>& labels, float pixelsPerUnit) {
    prepared_.clear();  // the last screen's that were never drawn
    for (const LabelAhead& l : labels) {
        if (prepared_.size() >= kMaxPreparedLabels) break;
        const int px = sdl::pixelsFor(l.size, pixelsPerUnit);
        if (px <= 0 || l.text.empty()) continue;
        std::string key = sdl::textKey(l.text, px, l.bold, 0, HAlign::Left);
        if (texts_.has(key) || prepared_.count(key)) continue;
        TextImage image;
        {
            // Pictures painted beside may be painting letters.
            std::lock_guard<std::mutex> lock(source_.offFrame());
            image = source_.render(px, l.bold, l.text, 0, HAlign::Left);
        }
        if (!image.empty()) prepared_.emplace(std::move(key), std::move(image));
    }
}

const SoftCanvas::TextEntry* SoftCanvas::text(std::string_view utf8, int px, bool bold, int wrapPx, HAlign align) {
    // Colour is applied when drawing, so a label that fades or changes colour stays one entry.
    std::string key = sdl::textKey(utf8, px, bold, wrapPx, align);
    if (const TextEntry* kept = texts_.find(key)) return kept;
    TextImage image;
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        image = std::move(it->second);
        prepared_.erase(it);
        ++textPrepared_;
    } else {
        image = source_.render(px, bold, utf8, wrapPx, align);
    }
    if (image.empty()) return nullptr;
    ++textRenders_;
    const std::size_t bytes =
        static_cast<std::size_t>(image.width) * image.height * 4 * (image.colour.empty() ? 1 : 2);
    return &texts_.add({std::move(key), std::move(image), bytes}, textBudget(), kTextCacheMaxEntries,
                       [](TextEntry&) {});
}

const SoftCanvas::TextEntry* SoftCanvas::placeLabel(const Command& cmd, PixelRect& at) {
    const TextStyle& style = cmd.style;
    const Rect b = vp_.rectToPixels(cmd.rect);
    const TextEntry* e =
        text(cmd.text, pixelSize(style.size), style.bold, sdl::wrapPixels(b, style, cmd.scale), style.halign);
    if (e) at = sdl::labelAt(b, style, cmd.scale, e->image.width, e->image.height);
    return e;
}

void SoftCanvas::drawLabel(const Command& cmd) {
    const TextStyle& style = cmd.style;
    const Vec2 s = cmd.scale;
    PixelRect at;
    const TextEntry* e = placeLabel(cmd, at);
    if (!e) return;
    const TextImage& image = e->image;
    const PixelRect clip = within(cmd.clip, target_);
    const PixelRect all{0, 0, image.width, image.height};
    // Emoji keep their own colours; only the label's fading applies to them.
    const Color colourMod{255, 255, 255, style.color.a};
    struct Layer {
        const std::vector<std::uint32_t>* px;
        Color mod;
    };
    const Layer layers[2] = {{&image.mask, style.color}, {&image.colour, colourMod}};
    if (cmd.turn == 0.0f && s.x == 1.0f && s.y == 1.0f) {
        for (const Layer& l : layers)
            if (!l.px->empty())
                copyInto(target_, clip, {l.px->data(), image.width, image.width, image.height}, all, toRect(at), l.mod,
                         true, hole_);
        return;
    }
    // Stretched to the scale, cut to whole pixels, filtered.
    const float fw = static_cast<float>(image.width) * s.x, fh = static_cast<float>(image.height) * s.y;
    const PixelRect final{at.x, at.y, static_cast<int>(fw), static_cast<int>(fh)};
    if (final.w <= 0 || final.h <= 0) return;
    for (const Layer& l : layers) {
        if (l.px->empty()) continue;
        const ConstPixelSpan32 layer{l.px->data(), image.width, image.width, image.height};
        ConstPixelSpan32 copy = layer;
        if (final.w != image.width || final.h != image.height) {
            scratch_.resize(static_cast<std::size_t>(final.w) * final.h);
            stretchLinear(layer, all, final.w, final.h, false, false, {0, 0, final.w, final.h}, scratch_.data(), final.w);
            copy = {scratch_.data(), final.w, final.w, final.h};
        }
        if (cmd.turn == 0.0f) {
            copyInto(target_, clip, copy, {0, 0, copy.width, copy.height}, toRect(final), l.mod, true, hole_);
            continue;
        }
        const Vec2 p = vp_.toPixels(cmd.pivot);
        const Turned turned = turnSmooth(copy, cmd.turn, {p.x - static_cast<float>(at.x), p.y - static_cast<float>(at.y)});
        if (turned.at.empty()) continue;
        const PixelRect lands{final.x + turned.at.x, final.y + turned.at.y, turned.at.w, turned.at.h};
        copyInto(target_, clip, {turned.px.data(), turned.at.w, turned.at.w, turned.at.h},
                 {0, 0, turned.at.w, turned.at.h}, toRect(lands), l.mod, true, hole_);
    }
}

Vec2 SoftCanvas::measureText(std::string_view utf8, float size, bool bold) {
    return measured_.size(utf8, size, bold, vp_.scale, [&](int px, bool b, std::string_view text, int& w, int& h) {
        return source_.measure(px, b, text, w, h);
    });
}

// ---- clipping -----------------------------------------------------------------------------

void SoftCanvas::pushClip(const Rect& r) {
    const PixelRect outer = clips_.empty() ? vp_.canvasPixels() : clips_.back();
    if (clips_.empty()) clips_.push_back(outer);  // drawing outside begin(): the canvas bounds
    clips_.push_back(sdl::clipFor(vp_, outer, r, turn(), turnPivot()));
    clipEmpty_ = clips_.back().empty();
}

void SoftCanvas::popClip() {
    if (clips_.size() <= 1) return;  // the canvas bounds stay
    clips_.pop_back();
    clipEmpty_ = clips_.back().empty();
}

}  // namespace engine::soft
