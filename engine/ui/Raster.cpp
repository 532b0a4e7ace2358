/*
 * Draws antialiased shapes, gradients and masks into a PixelBuffer on the CPU. Simple shapes
 * compute coverage per pixel centre and go through shade; a Path goes through scanPath, which
 * yields coverage a row at a time, either blended by fillPath or stored by pathMask. Masks can
 * then be padded, grown, blurred and scaled before stampMask blends them. All blending ends in
 * blendInto, with the colour taken from a Paint at the destination pixel. Coordinates have y
 * pointing down, and pixel (x, y) has its centre at (x + 0.5, y + 0.5). Nothing is kept between
 * calls, so the order of drawing alone decides what covers what.
 */
#include "engine/ui/Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::raster {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Clamping comes before the rounding: 255.5 still truncates to 255, where a larger value would not
// fit the byte.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// Source-over, straight alpha: out.a = a + d.a (1 - a), out.rgb = (c.rgb a + d.rgb d.a (1 - a)) / out.a.
void blendInto(std::uint8_t* d, Color c, float coverage) {
    // Paint alpha and shape coverage multiply into one opacity. coverage is expected within 0..1.
    const float a = static_cast<float>(c.a) * coverage * (1.0f / 255.0f);
    // Leaving here also guarantees that outA below is above zero, so the division is defined.
    if (a <= 0.0f) return;
    if (a >= 1.0f) {
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        d[3] = 255;
        return;
    }
    if (d[3] == 255) {  // the usual case, onto something opaque: no division
        // The two weights add up to 1, so the sums stay within a byte without a clamp, and the
        // alpha is already 255.
        const float b = 1.0f - a;
        d[0] = static_cast<std::uint8_t>(c.r * a + d[0] * b + 0.5f);
        d[1] = static_cast<std::uint8_t>(c.g * a + d[1] * b + 0.5f);
        d[2] = static_cast<std::uint8_t>(c.b * a + d[2] * b + 0.5f);
        return;
    }
    // What still shows of the old pixel. With a = 0.5 over an old alpha of 51 (0.2), k is 0.1 and
    // outA 0.6, so the new alpha is 153 and the new colour counts five times as much as the old.
    const float k = static_cast<float>(d[3]) * (1.0f / 255.0f) * (1.0f - a);
    const float outA = a + k;
    const float inv = 1.0f / outA;
    d[0] = toByte((c.r * a + d[0] * k) * inv);
    d[1] = toByte((c.g * a + d[1] * k) * inv);
    d[2] = toByte((c.b * a + d[2] * k) * inv);
    d[3] = toByte(outA * 255.0f);
}

struct Box {
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Rounds outwards so that partly covered pixels are included: 1.2 to 3.1 becomes 1 to 4, which is
// pixels 1, 2 and 3. A shape outside the buffer gives an empty box, which the caller must test
// for.
Box clipBox(const PixelBuffer& dst, float minX, float minY, float maxX, float maxY) {
    Box b{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
          static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))};
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, dst.width);
    b.y1 = std::min(b.y1, dst.height);
    return b;
}

// Runs coverage(px, py) at every pixel centre in the box and blends the paint by it.
template <class Coverage>
void shade(PixelBuffer& dst, Box b, const Paint& p, Coverage coverage) {
    if (b.empty()) return;
    const bool solid = p.isSolid();
    // Looked up once, so a solid paint costs no Paint::at call per pixel; for gradients the value
    // is not used.
    const Color c0 = p.solid();
    if (solid && c0.a == 0) return;
    for (int y = b.y0; y < b.y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        std::uint8_t* row = dst.at(0, y);
        for (int x = b.x0; x < b.x1; ++x) {
            const float cov = coverage(static_cast<float>(x) + 0.5f, py);
            // Skipped before the paint is sampled, as the corners of a circle's box need no
            // gradient lookup.
            if (cov <= 0.0f) continue;
            blendInto(row + static_cast<std::size_t>(x) * 4, solid ? c0 : p.at(x, y), cov);
        }
    }
}

int ellipseSegments(float rx, float ry) {
    // Enough segments that the chord strays at most ~0.1 px from the curve.
    const float r = std::max({rx, ry, 0.5f});
    // A chord over angle s leaves the curve by r(1 - cos(s/2)); setting that to 0.1 and solving
    // gives s. For r = 10 it is about 0.283 radians, so 23 segments.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / r));
    const int n = step > 0.0f ? static_cast<int>(std::ceil(2.0f * kPi / step)) : 8;
    // Eight keeps tiny ellipses from looking like polygons. The cap of 256 means that beyond a
    // radius of roughly 1300 the error grows past 0.1 px.
    return std::clamp(n, 8, 256);
}

// Shoelace formula. With y down, a contour that runs clockwise on screen is positive: (0,0),
// (1,0), (1,1), (0,1) gives +1. addPolygon relies on this sign.
float signedArea(const std::vector<Vec2>& pts) {
    float a = 0.0f;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Vec2 p = pts[i];
        const Vec2 q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// One side of a contour, stored top to bottom so that yTop < yBottom. dir remembers the direction
// it was drawn in, +1 down and -1 up, because the winding count needs it after the ends are
// swapped.
struct Edge {
    float yTop, yBottom, xAtTop, dxdy;
    int dir;
};

// Calls row(y, x0, count, coverage) for each pixel row the path touches, inside width x height.
// Eight sub-scanlines a row; each crossing span adds its exact horizontal overlap.
template <class RowFn>
void scanPath(const Path& path, int width, int height, RowFn row) {
    // Sweeps downwards over edges sorted by their top, keeping the ones that cross the current
    // sub-scanline in active. Crossings are sorted by x and filled by the non-zero winding rule,
    // and the eight results are summed into one row of coverage.
    constexpr int kSub = 8;
    constexpr float kWeight = 1.0f / kSub;
    std::vector<Edge> edges;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& c : path.contours()) {
        for (std::size_t i = 0, n = c.size(); i < n; ++i) {
            Vec2 a = c[i];
            // The modulo joins the last point to the first, so contours need not repeat their
            // starting point.
            Vec2 b = c[(i + 1) % n];
            minX = std::min({minX, a.x});
            maxX = std::max({maxX, a.x});
            minY = std::min({minY, a.y});
            maxY = std::max({maxY, a.y});
            // A horizontal edge crosses no sub-scanline, and its slope would divide by zero. Its
            // points still count in the bounds above.
            if (a.y == b.y) continue;
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    if (edges.empty()) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    // The next cursor below only moves forward, so edges must come in order of their top.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

    const int w = x1 - x0;
    // One slot more than the row has pixels: a span cut at the right border has ib == w and writes
    // there.
    std::vector<float> cover(static_cast<std::size_t>(w) + 1);
    std::vector<float> delta(static_cast<std::size_t>(w) + 1);
    // Points into edges, which must not be resized or reordered from here on.
    std::vector<const Edge*> active;
    std::vector<std::pair<float, int>> xs;
    std::size_t next = 0;
    const float fx0 = static_cast<float>(x0);
    const float fw = static_cast<float>(w);

    // Adds one span of one sub-scanline. The partly covered end pixels go into cover, and the full
    // ones between are marked in delta by a start and a stop, so a long span costs no more than a
    // short one. From 1.25 to 4.5, pixel 1 gets 0.75 and pixel 4 gets 0.5 of the weight, while
    // delta rises at 2 and falls at 4, which fills pixels 2 and 3.
    auto addSpan = [&](float a, float b) {
        a = std::clamp(a - fx0, 0.0f, fw);
        b = std::clamp(b - fx0, 0.0f, fw);
        if (b <= a) return;
        const int ia = static_cast<int>(a);
        const int ib = static_cast<int>(b);
        // Both ends within one pixel: the general case would count parts of it that lie outside
        // the span.
        if (ia == ib) {
            cover[ia] += (b - a) * kWeight;
            return;
        }
        cover[ia] += (static_cast<float>(ia + 1) - a) * kWeight;
        delta[ia + 1] += kWeight;
        delta[ib] -= kWeight;
        cover[ib] += (b - static_cast<float>(ib)) * kWeight;
    };

    while (next < edges.size() && edges[next].yBottom <= static_cast<float>(y0)) ++next;
    for (int y = y0; y < y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        std::fill(delta.begin(), delta.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSub; ++s) {
            // Samples at the middle of each eighth of the row: y + 0.0625, y + 0.1875 and so on up
            // to y + 0.9375.
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) * kWeight;
            while (next < edges.size() && edges[next].yTop <= sy) active.push_back(&edges[next++]);
            // An edge counts from its top inclusive to its bottom exclusive, so a point shared by
            // two edges that continue downwards is crossed once, not twice.
            std::erase_if(active, [sy](const Edge* e) { return e->yBottom <= sy; });
            xs.clear();
            for (const Edge* e : active)
                if (sy >= e->yTop) xs.emplace_back(e->xAtTop + (sy - e->yTop) * e->dxdy, e->dir);
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            // A solid with a hole in it gives the directions -1, +1, -1, +1 from left to right.
            // The winding then runs -1, 0, -1, 0, which yields two spans with the hole left out
            // between them.
            int winding = 0;
            float start = 0.0f;
            for (const auto& [x, dir] : xs) {
                const int before = winding;
                winding += dir;
                if (before == 0 && winding != 0) {
                    start = x;
                } else if (before != 0 && winding == 0) {
                    addSpan(start, x);
                    any = true;
                }
            }
        }
        // Rows without a span never reach the callback, so callers must not count on seeing each
        // row.
        if (!any) continue;
        // Summing delta from the left turns its starts and stops back into the coverage of the
        // full pixels.
        float run = 0.0f;
        for (int i = 0; i < w; ++i) {
            run += delta[i];
            // Rounding in the sums can end slightly above 1.
            cover[i] = std::min(1.0f, cover[i] + run);
        }
        row(y, x0, w, cover.data());
    }
}

// Returns the share that each source pixel has in destination cell i, beginning at source index
// first. Shrinking 3 pixels to 2, cell 0 spans 0 to 1.5 and gets the weights 2/3 and 1/3. When
// enlarging, a cell that lies within one source pixel gets the single weight 1. Both lengths must
// be positive.
std::vector<float> resampleWeights(int srcLen, int dstLen, int i, int& first) {
    // Source interval of destination cell i, in source pixels.
    const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    const float a = static_cast<float>(i) * scale;
    const float b = a + scale;
    first = static_cast<int>(std::floor(a));
    // The limit stops a rounding error in b from reaching one pixel past the end of the source.
    const int last = std::min(srcLen - 1, static_cast<int>(std::ceil(b)) - 1);
    std::vector<float> w;
    for (int s = first; s <= last; ++s) {
        const float lo = std::max(a, static_cast<float>(s));
        const float hi = std::min(b, static_cast<float>(s + 1));
        w.push_back(std::max(0.0f, hi - lo) / scale);
    }
    return w;
}

// src and dst must be different buffers, because values behind the window are read from src again
// when they leave the sum. stride is 1 along a row and the image width down a column.
void boxPass(const std::uint8_t* src, std::uint8_t* dst, int len, int stride, int r) {
    // Running sum over [i - r, i + r], zero outside.
    int sum = 0;
    // Loads the samples before position r; the loop adds the one at i + r, so at i = 0 the window
    // is complete.
    for (int i = 0; i < std::min(r, len); ++i) sum += src[i * stride];
    const int n = 2 * r + 1;
    for (int i = 0; i < len; ++i) {
        if (i + r < len) sum += src[(i + r) * stride];
        if (i - r - 1 >= 0) sum -= src[(i - r - 1) * stride];
        // The divisor is the full window even at the borders, which therefore fade as if zeros lay
        // beyond. With r = 1, the values 0, 255, 0 become 85, 85, 85. Adding n / 2 rounds to
        // nearest.
        dst[i * stride] = static_cast<std::uint8_t>((sum + n / 2) / n);
    }
}

}  // namespace

// ---- Paint

void Paint::buildTable(std::vector<Stop> stops) {
    // Stops at the same position keep the caller's order, which makes a hard edge: with red and
    // then blue at 0.5, entries up to 0.5 lead to red and those after it start from blue.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.at < b.at; });
    // Without stops the table is fully transparent, so the gradient paints nothing.
    table_.assign(256, stops.empty() ? Color{0, 0, 0, 0} : stops.front().color);
    if (stops.empty()) return;
    for (int i = 0; i < 256; ++i) {
        const float t = static_cast<float>(i) / 255.0f;
        if (t <= stops.front().at) {
            table_[i] = stops.front().color;
        } else if (t >= stops.back().at) {
            table_[i] = stops.back().color;
        } else {
            // t lies strictly between the first and last stop here, so the search starts at 1 and
            // ends before running off the list.
            std::size_t k = 1;
            while (stops[k].at < t) ++k;
            const Stop& lo = stops[k - 1];
            const Stop& hi = stops[k];
            const float span = hi.at - lo.at;
            table_[i] = mix(lo.color, hi.color, span > 0.0f ? (t - lo.at) / span : 1.0f);
        }
    }
    solid_ = table_.front();
}

// Stores the direction divided by its squared length, so that the dot product in at() is 0 at p0
// and 1 at p1. From (0,0) to (0,10), d_ is (0, 0.1), and a pixel in row 4, with its centre at 4.5,
// gets t = 0.45.
Paint Paint::linear(Vec2 p0, Vec2 p1, std::vector<Stop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.a_ = p0;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    // With p0 equal to p1 this avoids dividing by zero; d_ is then zero and the first stop colours
    // everything.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    p.d_ = {dx / len2, dy / len2};
    p.buildTable(std::move(stops));
    return p;
}

Paint Paint::vertical(float y0, float y1, Color top, Color bottom) {
    return linear({0.0f, y0}, {0.0f, y1}, {{0.0f, top}, {1.0f, bottom}});
}

// Here d_.x holds the inverse radius, so at() turns a distance into t with one multiplication.
Paint Paint::radial(Vec2 centre, float radius, std::vector<Stop> stops) {
    Paint p;
    p.kind_ = Kind::Radial;
    p.a_ = centre;
    p.d_ = {1.0f / std::max(radius, 1e-3f), 0.0f};
    p.buildTable(std::move(stops));
    return p;
}

// Here d_.x holds the start angle in radians. Angle 0 points right and, with y down, angles grow
// clockwise on screen.
Paint Paint::conic(Vec2 centre, float startDegrees, std::vector<Stop> stops) {
    Paint p;
    p.kind_ = Kind::Conic;
    p.a_ = centre;
    p.d_ = {startDegrees * kPi / 180.0f, 0.0f};
    p.buildTable(std::move(stops));
    return p;
}

Color Paint::at(int x, int y) const {
    if (kind_ == Kind::Solid) return solid_;
    const float px = static_cast<float>(x) + 0.5f - a_.x;
    const float py = static_cast<float>(y) + 0.5f - a_.y;
    float t = 0.0f;
    switch (kind_) {
        case Kind::Linear: t = px * d_.x + py * d_.y; break;
        case Kind::Radial: t = std::sqrt(px * px + py * py) * d_.x; break;
        case Kind::Conic: {
            float turn = (std::atan2(py, px) - d_.x) / (2.0f * kPi);
            // Keeps the fraction of a turn, so an angle before the start wraps round: -0.25
            // becomes 0.75.
            t = turn - std::floor(turn);
            break;
        }
        case Kind::Solid: break;
    }
    // Picks the nearest of the 256 entries. Clamping t extends the end colours beyond a linear or
    // radial gradient; t = 0.45 gives entry 115.
    return table_[static_cast<std::size_t>(clamp01(t) * 255.0f + 0.5f)];
}

// ---- Fills

void blendPixel(PixelBuffer& dst, int x, int y, Color c, float coverage) {
    // Points off the buffer are ignored, so callers may plot without clipping.
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) return;
    blendInto(dst.at(x, y), c, clamp01(coverage));
}

// Overwrites all four channels, alpha included, instead of blending; a transparent colour
// therefore erases.
void fill(PixelBuffer& dst, Color c) {
    for (std::size_t i = 0; i + 3 < dst.rgba.size(); i += 4) {
        dst.rgba[i] = c.r;
        dst.rgba[i + 1] = c.g;
        dst.rgba[i + 2] = c.b;
        dst.rgba[i + 3] = c.a;
    }
}

void fillRect(PixelBuffer& dst, const Rect& r, const Paint& p) {
    const float rx1 = r.x + r.w, ry1 = r.y + r.h;
    shade(dst, clipBox(dst, r.x, r.y, rx1, ry1), p, [&](float px, float py) {
        // Coverage is the exact overlap of the pixel square and the rectangle, width times height.
        // For x from 1.25 to 3.25, pixels 1, 2 and 3 get 0.75, 1 and 0.25. A negative size gives a
        // negative overlap, clamped to nothing.
        const float cx = clamp01(std::min(px + 0.5f, rx1) - std::max(px - 0.5f, r.x));
        const float cy = clamp01(std::min(py + 0.5f, ry1) - std::max(py - 0.5f, r.y));
        return cx * cy;
    });
}

void verticalGradient(PixelBuffer& dst, const Rect& r, Color top, Color bottom) {
    fillRect(dst, r, Paint::vertical(r.y, r.y + r.h, top, bottom));
}

void fillCircle(PixelBuffer& dst, Vec2 c, float radius, const Paint& p) {
    if (radius <= 0.0f) return;
    // The box is a pixel larger on each side to hold the soft edge that reaches past the radius.
    shade(dst, clipBox(dst, c.x - radius - 1, c.y - radius - 1, c.x + radius + 1, c.y + radius + 1),
          p, [&](float px, float py) {
              const float d = std::hypot(px - c.x, py - c.y);
              // A ramp one pixel wide centred on the outline: a pixel centre exactly on it gets
              // 0.5, one half a pixel inside gets 1.
              return clamp01(radius - d + 0.5f);
          });
}

void fillRing(PixelBuffer& dst, Vec2 c, float outerRadius, float innerRadius, const Paint& p) {
    if (outerRadius <= innerRadius) return;
    const float r = outerRadius;
    shade(dst, clipBox(dst, c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1), p,
          [&](float px, float py) {
              const float d = std::hypot(px - c.x, py - c.y);
              // The outer and inner edges have a ramp each, and the smaller one decides.
              return std::min(clamp01(outerRadius - d + 0.5f), clamp01(d - innerRadius + 0.5f));
          });
}

void fillEllipse(PixelBuffer& dst, Vec2 c, float rx, float ry, const Paint& p) {
    if (rx <= 0.0f || ry <= 0.0f) return;
    shade(dst, clipBox(dst, c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1), p,
          [&](float px, float py) {
              // Distance estimate: f / |grad f| with f = |p / r| - 1.
              const float ux = (px - c.x) / rx, uy = (py - c.y) / ry;
              const float k1 = std::sqrt(ux * ux + uy * uy);
              // At the centre k2 is zero too, and the estimate below would be 0 / 0.
              if (k1 < 1e-6f) return 1.0f;
              const float k2 = std::sqrt(ux * ux / (rx * rx) + uy * uy / (ry * ry));
              // k2 / k1 is the length of the gradient of f. When rx equals ry this reduces to the
              // true distance from the circle: for radius 10 and a point 10.25 from the centre, d
              // is 0.25.
              const float d = k1 * (k1 - 1.0f) / k2;
              return clamp01(0.5f - d);
          });
}

void fillRoundRect(PixelBuffer& dst, const Rect& r, float radius, const Paint& p) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    // At half the shorter side the ends become half circles; a larger radius has no meaning.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Vec2 c = r.center();
    // Half the size of the inner rectangle whose corners are the centres of the corner arcs.
    const float hx = r.w * 0.5f - radius, hy = r.h * 0.5f - radius;
    shade(dst, clipBox(dst, r.x, r.y, r.x + r.w, r.y + r.h), p, [&](float px, float py) {
        const float qx = std::abs(px - c.x) - hx, qy = std::abs(py - c.y) - hy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // Signed distance to the outline, negative inside. The root measures from the nearest arc
        // centre, and the min term handles points within the inner rectangle, where ox and oy are
        // both zero. Sides on whole pixels stay sharp, since the first centre inside is half a
        // pixel in and gets coverage 1.
        const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        return clamp01(0.5f - d);
    });
}

void fillPolygon(PixelBuffer& dst, std::span<const Vec2> points, const Paint& p) {
    Path path;
    path.addPolygon(points);
    fillPath(dst, path, p);
}

// ---- Path

Path& Path::addPolygon(std::span<const Vec2> points, bool hole) {
    // Fewer than three points enclose nothing, so they are dropped and the path stays as it was.
    if (points.size() < 3) return *this;
    std::vector<Vec2> c(points.begin(), points.end());
    // Solids clockwise on screen (positive area with y down), holes the other way.
    const float area = signedArea(c);
    // The caller's point order does not matter: a solid with negative area is reversed, and so is
    // a hole with positive area. scanPath needs the opposite directions, as a hole works by
    // bringing the winding back to 0. A hole with no solid around it has a winding of its own and
    // is filled.
    if ((area < 0.0f) != hole) std::reverse(c.begin(), c.end());
    contours_.push_back(std::move(c));
    return *this;
}

Path& Path::addPolygon(std::initializer_list<Vec2> points, bool hole) {
    return addPolygon(std::span<const Vec2>(points.begin(), points.size()), hole);
}

Path& Path::addRect(const Rect& r, bool hole) {
    return addPolygon({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}},
                      hole);
}

Path& Path::addRoundRect(const Rect& r, float radius, bool hole) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (radius <= 0.0f) return addRect(r, hole);
    // Segments for each corner, a quarter of those a full circle of this radius would get.
    const int quarter = std::max(2, ellipseSegments(radius, radius) / 4);
    std::vector<Vec2> pts;
    // Top right, bottom right, bottom left, top left. This order matches a0, which starts pointing
    // up and turns clockwise by 90 degrees per corner.
    const Vec2 corners[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        const float a0 = -kPi * 0.5f + static_cast<float>(k) * kPi * 0.5f;
        // Both ends of each arc are included; the straight sides arise between the last point of
        // one corner and the first of the next.
        for (int i = 0; i <= quarter; ++i) {
            const float a = a0 + static_cast<float>(i) / quarter * kPi * 0.5f;
            pts.push_back({corners[k].x + std::cos(a) * radius, corners[k].y + std::sin(a) * radius});
        }
    }
    return addPolygon(pts, hole);
}

Path& Path::addEllipse(Vec2 c, float rx, float ry, bool hole) {
    if (rx <= 0.0f || ry <= 0.0f) return *this;
    const int n = ellipseSegments(rx, ry);
    std::vector<Vec2> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) / n * 2.0f * kPi;
        pts[i] = {c.x + std::cos(a) * rx, c.y + std::sin(a) * ry};
    }
    return addPolygon(pts, hole);
}

Path& Path::addArcBand(Vec2 c, float outerRadius, float innerRadius, float a0Degrees,
                       float a1Degrees, bool hole) {
    // With the angles in rising order the sweep, and so the segment count below, is not negative.
    if (a1Degrees < a0Degrees) std::swap(a0Degrees, a1Degrees);
    const float a0 = a0Degrees * kPi / 180.0f, a1 = a1Degrees * kPi / 180.0f;
    const int full = ellipseSegments(outerRadius, outerRadius);
    // The band gets its share of a full circle's segments: 90 degrees at radius 10 takes 23 / 4,
    // rounded up to 6.
    const int n = std::max(2, static_cast<int>(std::ceil(full * (a1 - a0) / (2.0f * kPi))));
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
        pts.push_back({c.x + std::cos(a) * outerRadius, c.y + std::sin(a) * outerRadius});
    }
    // Walks back along the inner arc, so both arcs form one closed contour. An inner radius of 0
    // puts these points on the centre and gives a pie slice.
    for (int i = n; i >= 0; --i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
        pts.push_back({c.x + std::cos(a) * innerRadius, c.y + std::sin(a) * innerRadius});
    }
    return addPolygon(pts, hole);
}

Path& Path::addLine(Vec2 a, Vec2 b, float width, bool hole) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    // A line of no length has no direction to derive the sides from, so nothing is added, not even
    // a dot.
    if (len <= 0.0f) return *this;
    // Half the width along the normal. From (0,0) to (10,0) with width 4, the corners lie at y = 2
    // and y = -2; the ends are flat and stop exactly at a and b.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    return addPolygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                       {a.x - nx, a.y - ny}},
                      hole);
}

Path& Path::addStar(Vec2 c, int points, float outerRadius, float innerRadius, float angleDegrees,
                    bool hole) {
    if (points < 2) return *this;
    std::vector<Vec2> pts;
    const float a0 = angleDegrees * kPi / 180.0f;
    // Outer and inner points alternate, beginning with an outer one at angleDegrees. Five points
    // make ten corners 36 degrees apart, and an angle of -90 puts the first one at the top.
    for (int i = 0; i < points * 2; ++i) {
        const float a = a0 + static_cast<float>(i) * kPi / points;
        const float r = (i % 2 == 0) ? outerRadius : innerRadius;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return addPolygon(pts, hole);
}

// Scales about the origin first and then moves. Using one factor for both axes keeps the direction
// of each contour, even when it is negative, so solids and holes keep their roles.
Path Path::transformed(float scale, Vec2 offset) const {
    Path out;
    for (const auto& c : contours_) {
        std::vector<Vec2> pts;
        pts.reserve(c.size());
        for (Vec2 p : c) pts.push_back({p.x * scale + offset.x, p.y * scale + offset.y});
        out.contours_.push_back(std::move(pts));
    }
    return out;
}

// Positive degrees turn clockwise on screen: about the origin, (1,0) turned by 90 lands on (0,1),
// which is below. Contour directions are kept.
Path Path::rotated(float degrees, Vec2 about) const {
    const float a = degrees * kPi / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    Path out;
    for (const auto& c : contours_) {
        std::vector<Vec2> pts;
        pts.reserve(c.size());
        for (Vec2 p : c) {
            const float dx = p.x - about.x, dy = p.y - about.y;
            pts.push_back({about.x + dx * cs - dy * sn, about.y + dx * sn + dy * cs});
        }
        out.contours_.push_back(std::move(pts));
    }
    return out;
}

// Contours keep their direction, so holes of the added path also cut the solids already here.
// Overlapping solids fill once, but where two overlap a single hole leaves a winding of one and
// does not cut through.
Path& Path::add(const Path& other) {
    contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
    return *this;
}

void fillPath(PixelBuffer& dst, const Path& path, const Paint& p) {
    const bool solid = p.isSolid();
    const Color c0 = p.solid();
    if (solid && c0.a == 0) return;
    scanPath(path, dst.width, dst.height, [&](int y, int x0, int n, const float* cover) {
        // cover[0] belongs to column x0, not to column 0, hence the offset here and in the paint
        // lookup.
        std::uint8_t* row = dst.at(x0, y);
        for (int i = 0; i < n; ++i) {
            if (cover[i] <= 0.0f) continue;
            blendInto(row + static_cast<std::size_t>(i) * 4, solid ? c0 : p.at(x0 + i, y), cover[i]);
        }
    });
}

// Path coordinates are mask pixels; whatever lies outside width x height is cut off, and pixels
// the path does not reach stay 0.
AlphaMask pathMask(const Path& path, int width, int height) {
    AlphaMask m{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    scanPath(path, width, height, [&](int y, int x0, int n, const float* cover) {
        std::uint8_t* row = m.alpha.data() + static_cast<std::size_t>(y) * width + x0;
        for (int i = 0; i < n; ++i) row[i] = toByte(cover[i] * 255.0f);
    });
    return m;
}

// Visits the whole buffer, not just the mask's area, because pixels beyond the mask have to become
// transparent. Only alpha changes; the colour bytes stay.
void clipToMask(PixelBuffer& dst, const AlphaMask& m, int x, int y) {
    for (int py = 0; py < dst.height; ++py) {
        std::uint8_t* row = dst.at(0, py);
        const int my = py - y;
        for (int px = 0; px < dst.width; ++px) {
            const int mx = px - x;
            const int a = (mx >= 0 && my >= 0 && mx < m.width && my < m.height)
                              ? m.alpha[static_cast<std::size_t>(my) * m.width + mx]
                              : 0;
            std::uint8_t& da = row[static_cast<std::size_t>(px) * 4 + 3];
            // Adding 127 rounds the division: alpha 200 under a mask value of 128 gives 100.
            da = static_cast<std::uint8_t>((da * a + 127) / 255);
        }
    }
}

// ---- Masks

AlphaMask padMask(const AlphaMask& m, int pad) {
    // Padding makes room for dilateMask and blurMask, which keep the mask's size and lose what
    // grows past its border.
    pad = std::max(pad, 0);
    AlphaMask out{m.width + 2 * pad, m.height + 2 * pad, {}};
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < m.height; ++y)
        std::copy_n(m.alpha.data() + static_cast<std::size_t>(y) * m.width, m.width,
                    out.alpha.data() + static_cast<std::size_t>(y + pad) * out.width + pad);
    return out;
}

AlphaMask trimMask(const AlphaMask& m) {
    // The bounds start inverted, so the first set pixel replaces all four, and x1 still being -1
    // shows that there was none.
    int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.alpha[static_cast<std::size_t>(y) * m.width + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // The bounds are inclusive, hence the + 1.
    AlphaMask out{x1 - x0 + 1, y1 - y0 + 1, {}};
    out.alpha.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(m.alpha.data() + static_cast<std::size_t>(y + y0) * m.width + x0, out.width,
                    out.alpha.data() + static_cast<std::size_t>(y) * out.width);
    return out;
}

AlphaMask dilateMask(const AlphaMask& m, int radius) {
    if (radius <= 0 || m.width == 0 || m.height == 0) return m;
    const int w = m.width, h = m.height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    // rows[k]: maximum over [x - k, x + k] on the same row; a disc is a stack of such rows.
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(radius) + 1);
    rows[0] = m.alpha;
    // Each step widens the previous result by one sample on either side, so no window is scanned
    // again. The price is radius + 1 copies of the mask in memory.
    for (int k = 1; k <= radius; ++k) {
        rows[k] = rows[k - 1];
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = m.alpha.data() + static_cast<std::size_t>(y) * w;
            std::uint8_t* out = rows[k].data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                if (x - k >= 0) out[x] = std::max(out[x], src[x - k]);
                if (x + k < w) out[x] = std::max(out[x], src[x + k]);
            }
        }
    }
    AlphaMask out{w, h, std::vector<std::uint8_t>(n, 0)};
    const float r = static_cast<float>(radius) + 0.5f;
    for (int dy = -radius; dy <= radius; ++dy) {
        // Half the width of the disc in row dy. For radius 2, r is 2.5 and the rows from top to
        // bottom are 3, 5, 5, 5 and 3 pixels wide; the added half rounds the shape off without a
        // lone pixel at its tips.
        const int k = std::min(radius, static_cast<int>(std::sqrt(r * r - static_cast<float>(dy * dy))));
        // These limits keep y + dy within the mask.
        for (int y = std::max(0, -dy); y < std::min(h, h - dy); ++y) {
            const std::uint8_t* src = rows[k].data() + static_cast<std::size_t>(y + dy) * w;
            std::uint8_t* dst = out.alpha.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) dst[x] = std::max(dst[x], src[x]);
        }
    }
    return out;
}

AlphaMask blurMask(const AlphaMask& m, int radius) {
    if (radius <= 0 || m.width == 0 || m.height == 0) return m;
    AlphaMask a = m;
    std::vector<std::uint8_t> tmp(a.alpha.size());
    // Three box blurs in a row come close to a Gaussian. Each one spreads by radius, so the result
    // reaches 3 * radius, which is the padding the styled drawing below allows for.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < a.height; ++y) {
            const std::size_t o = static_cast<std::size_t>(y) * a.width;
            // Rows go into tmp and columns come back into a, as boxPass cannot work in place.
            boxPass(a.alpha.data() + o, tmp.data() + o, a.width, 1, radius);
        }
        for (int x = 0; x < a.width; ++x)
            boxPass(tmp.data() + x, a.alpha.data() + x, a.height, a.width, radius);
    }
    return a;
}

AlphaMask scaleMask(const AlphaMask& m, int width, int height) {
    if (width <= 0 || height <= 0 || m.width == 0 || m.height == 0) return {};
    if (width == m.width && height == m.height) return m;
    // Horizontal then vertical, each an area average.
    std::vector<float> mid(static_cast<std::size_t>(width) * m.height);
    for (int x = 0; x < width; ++x) {
        int first = 0;
        // The weights depend on the column alone, so they are computed once and used for every
        // row.
        const auto wts = resampleWeights(m.width, width, x, first);
        for (int y = 0; y < m.height; ++y) {
            float s = 0.0f;
            const std::uint8_t* row = m.alpha.data() + static_cast<std::size_t>(y) * m.width;
            for (std::size_t k = 0; k < wts.size(); ++k) s += wts[k] * row[first + static_cast<int>(k)];
            mid[static_cast<std::size_t>(y) * width + x] = s;
        }
    }
    AlphaMask out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        int first = 0;
        const auto wts = resampleWeights(m.height, height, y, first);
        for (int x = 0; x < width; ++x) {
            float s = 0.0f;
            for (std::size_t k = 0; k < wts.size(); ++k)
                s += wts[k] * mid[static_cast<std::size_t>(first + static_cast<int>(k)) * width + x];
            out.alpha[static_cast<std::size_t>(y) * width + x] = toByte(s);
        }
    }
    return out;
}

PixelBuffer scalePixels(const PixelBuffer& from, int width, int height) {
    if (width <= 0 || height <= 0 || from.width == 0 || from.height == 0) return {};
    if (width == from.width && height == from.height) return from;
    // Premultiplied, horizontal then vertical, each an area average.
    std::vector<float> mid(static_cast<std::size_t>(width) * from.height * 4);
    for (int x = 0; x < width; ++x) {
        int first = 0;
        const auto wts = resampleWeights(from.width, width, x, first);
        for (int y = 0; y < from.height; ++y) {
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < wts.size(); ++k) {
                const std::uint8_t* p = from.at(first + static_cast<int>(k), y);
                // Colour is weighted by alpha so that transparent pixels do not tint the result.
                // An opaque red pixel averaged with a transparent black one gives red at alpha
                // 128, not dark red.
                const float a = wts[k] * p[3];
                acc[0] += a * p[0];
                acc[1] += a * p[1];
                acc[2] += a * p[2];
                acc[3] += a;
            }
            std::copy(acc, acc + 4, mid.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    PixelBuffer out(width, height);
    for (int y = 0; y < height; ++y) {
        int first = 0;
        const auto wts = resampleWeights(from.height, height, y, first);
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < wts.size(); ++k) {
                const float* m = mid.data() + (static_cast<std::size_t>(first + static_cast<int>(k)) * width + x) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += wts[k] * m[c];
            }
            std::uint8_t* q = out.at(x, y);
            // Without alpha there is no colour to recover, and the division below would fail.
            if (acc[3] <= 0.0f) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            // Divides the weighting by alpha out again, back to straight alpha.
            for (int c = 0; c < 3; ++c) q[c] = toByte(acc[c] / acc[3]);
            q[3] = toByte(acc[3]);
        }
    }
    return out;
}

// The paint is sampled at buffer coordinates, so a gradient stays fixed to dst wherever the mask
// is placed.
void stampMask(PixelBuffer& dst, const AlphaMask& m, int x, int y, const Paint& p) {
    const bool solid = p.isSolid();
    const Color c0 = p.solid();
    if (solid && c0.a == 0) return;
    // Clips in mask coordinates: with x = -3 the loop starts at mask column 3, which lands on
    // buffer column 0.
    const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    const int sx1 = std::min(m.width, dst.width - x), sy1 = std::min(m.height, dst.height - y);
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* src = m.alpha.data() + static_cast<std::size_t>(sy) * m.width;
        std::uint8_t* row = dst.at(0, y + sy);
        for (int sx = sx0; sx < sx1; ++sx) {
            if (!src[sx]) continue;
            const int dx = x + sx;
            blendInto(row + static_cast<std::size_t>(dx) * 4, solid ? c0 : p.at(dx, y + sy),
                      static_cast<float>(src[sx]) * (1.0f / 255.0f));
        }
    }
}

Rect stampMaskCentered(PixelBuffer& dst, const AlphaMask& m, const Rect& box,
                       const StampStyle& style) {
    if (m.width == 0 || m.height == 0) return {box.center().x, box.center().y, 0.0f, 0.0f};
    // The outline must fit within the box on both sides. The shadow is not allowed for and may
    // fall outside.
    const float availW = box.w - 2.0f * style.outline, availH = box.h - 2.0f * style.outline;
    // Shrinks but never enlarges. A 200 x 50 mask in a 104 x 40 box with an outline of 2 has 100 x
    // 36 to fit in, so the scale is 0.5.
    const float scale = std::min({1.0f, availW / m.width, availH / m.height});
    if (scale <= 0.0f) return {box.center().x, box.center().y, 0.0f, 0.0f};
    AlphaMask fitted;
    const AlphaMask* use = &m;
    if (scale < 1.0f) {
        // At least one pixel each way, as scaleMask returns an empty mask for a size of 0.
        fitted = scaleMask(m, std::max(1, static_cast<int>(m.width * scale + 0.5f)),
                           std::max(1, static_cast<int>(m.height * scale + 0.5f)));
        use = &fitted;
    }
    const int x = static_cast<int>(std::lround(box.x + (box.w - use->width) * 0.5f));
    const int y = static_cast<int>(std::lround(box.y + (box.h - use->height) * 0.5f));
    const bool shadow = style.shadowColor.a > 0;
    if (style.outline > 0 || shadow) {
        const int pad = style.outline + 3 * style.shadowBlur + 1;
        AlphaMask base = padMask(*use, pad);
        // Grown before the shadow is made, so the shadow follows the outlined shape.
        if (style.outline > 0) base = dilateMask(base, style.outline);
        if (shadow) {
            const AlphaMask soft = blurMask(base, style.shadowBlur);
            // base is larger by pad on each side, so it is stamped that much further up and left
            // to line up with the mask.
            stampMask(dst, soft, x - pad + static_cast<int>(std::lround(style.shadowOffset.x)),
                      y - pad + static_cast<int>(std::lround(style.shadowOffset.y)), style.shadowColor);
        }
        // Stamped as a full shape, not a ring: the paint drawn last covers its middle, and a
        // translucent paint lets the outline colour through.
        if (style.outline > 0) stampMask(dst, base, x - pad, y - pad, style.outlineColor);
    }
    stampMask(dst, *use, x, y, style.paint);
    // Where the mask itself landed, without its outline and shadow.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(use->width),
            static_cast<float>(use->height)};
}

void fillPathStyled(PixelBuffer& dst, const Path& path, const StampStyle& style) {
    const bool shadow = style.shadowColor.a > 0;
    if ((style.outline > 0 || shadow) && !path.empty()) {
        // Work in a mask just big enough for the shape and what grows out of it.
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const auto& c : path.contours())
            for (Vec2 p : c) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
        const int pad = style.outline + 3 * std::max(style.shadowBlur, 0) + 2;
        // Limits the mask to the buffer plus the reach of the shadow and the growth, so a huge
        // path does not allocate a huge mask. With a shadow offset of 4 and a pad of 10 it starts
        // no further left than -14.
        const int x0 = std::max(static_cast<int>(std::floor(minX)) - pad,
                                -static_cast<int>(std::ceil(std::abs(style.shadowOffset.x))) - pad);
        const int y0 = std::max(static_cast<int>(std::floor(minY)) - pad,
                                -static_cast<int>(std::ceil(std::abs(style.shadowOffset.y))) - pad);
        const int x1 = std::min(static_cast<int>(std::ceil(maxX)) + pad,
                                dst.width + static_cast<int>(std::ceil(std::abs(style.shadowOffset.x))) + pad);
        const int y1 = std::min(static_cast<int>(std::ceil(maxY)) + pad,
                                dst.height + static_cast<int>(std::ceil(std::abs(style.shadowOffset.y))) + pad);
        if (x1 > x0 && y1 > y0) {
            // Moves the path by whole pixels, so its antialiasing matches that of the final
            // fillPath.
            AlphaMask base = pathMask(path.transformed(1.0f, {static_cast<float>(-x0),
                                                              static_cast<float>(-y0)}),
                                      x1 - x0, y1 - y0);
            if (style.outline > 0) base = dilateMask(base, style.outline);
            if (shadow) {
                const AlphaMask soft = blurMask(base, style.shadowBlur);
                stampMask(dst, soft, x0 + static_cast<int>(std::lround(style.shadowOffset.x)),
                          y0 + static_cast<int>(std::lround(style.shadowOffset.y)), style.shadowColor);
            }
            if (style.outline > 0) stampMask(dst, base, x0, y0, style.outlineColor);
        }
    }
    // Comes last, over shadow and outline, and is drawn from the path itself, so it does not
    // depend on the mask built above.
    fillPath(dst, path, style.paint);
}

// ---- Colours

Color mix(Color a, Color b, float t) {
    t = clamp01(t);
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        // Floats are needed because y - x may be negative. Alpha is mixed like the colours,
        // without weighting them by it.
        return toByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The target takes c's own alpha, so lightening and darkening leave the opacity alone.
Color lighten(Color c, float amount) { return mix(c, Color{255, 255, 255, c.a}, amount); }
Color darken(Color c, float amount) { return mix(c, Color{0, 0, 0, c.a}, amount); }

Color hsv(float h, float s, float v, std::uint8_t alpha) {
    // Any angle is accepted: -30 becomes 330.
    h = std::fmod(h, 360.0f);
    if (h < 0.0f) h += 360.0f;
    s = clamp01(s);
    v = clamp01(v);
    const float c = v * s;
    const float hp = h / 60.0f;
    // The middle channel, rising and falling between 0 and c over each 120 degrees. For h = 30
    // with s = v = 1, c is 1 and x is 0.5, which gives 255, 128, 0.
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    // A tiny negative angle can round to exactly 360 above; the % 6 brings that back to the first
    // sector.
    switch (static_cast<int>(hp) % 6) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    // Added to each channel so that the largest equals v.
    const float m = v - c;
    return {toByte((r + m) * 255.0f), toByte((g + m) * 255.0f), toByte((b + m) * 255.0f), alpha};
}

}  // namespace engine::raster
