#include "engine/backend/SoftwareTurn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace engine::sdl {

namespace {

using std::uint32_t;

// a * b / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Two byte lanes at once (bits 0-7 and 16-23), each lane a * s + b * (255 - s), divided by 255.
inline uint32_t mixLanes(uint32_t a, uint32_t b, uint32_t s) {
    const uint32_t t = a * s + b * (255 - s) + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// SDL's blend: colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a).
inline uint32_t blendOver(uint32_t dst, uint32_t src, uint32_t a) {
    const uint32_t rb = mixLanes(src & 0x00FF00FFu, dst & 0x00FF00FFu, a);
    const uint32_t ag = mixLanes(0x00FF0000u | ((src >> 8) & 0xFFu), (dst >> 8) & 0x00FF00FFu, a);
    return rb | (ag << 8);
}

inline uint32_t modulate(uint32_t px, Color m) {
    const uint32_t r = mul255((px >> 16) & 0xFFu, m.r), g = mul255((px >> 8) & 0xFFu, m.g), b = mul255(px & 0xFFu, m.b);
    return (px & 0xFF000000u) | r << 16 | g << 8 | b;
}

// The part [lo, hi) of the row's pixels x at which start + x * step lies in [0, size).
void keepInside(double start, double step, double size, double& lo, double& hi) {
    if (step == 0.0) {
        if (start < 0.0 || start >= size) hi = lo;
        return;
    }
    double a = (0.0 - start) / step, b = (size - start) / step;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// One stretch of a row: u and v in texels of the taken part, 16 bits of fraction, flips
// already folded in. Every index is clamped, so rounding at a span's ends never reads outside.
struct Walk {
    const uint32_t* texels;  // the taken part's first texel
    std::ptrdiff_t pitch;
    int maxU, maxV;  // the taken part's last column and row
    long long u, v, du, dv;
};

template <bool Tinted, bool FullAlpha, bool Blend>
void walk(uint32_t* out, int n, Walk& w, Color mod) {
    for (int i = 0; i < n; ++i, w.u += w.du, w.v += w.dv) {
        const int iu = std::clamp(static_cast<int>(w.u >> 16), 0, w.maxU);
        const int iv = std::clamp(static_cast<int>(w.v >> 16), 0, w.maxV);
        uint32_t s = w.texels[iv * w.pitch + iu];
        if constexpr (!Blend) {
            if constexpr (Tinted) s = modulate(s, mod);
            out[i] = FullAlpha ? s : (s & 0x00FFFFFFu) | mul255(s >> 24, mod.a) << 24;
        } else {
            const uint32_t a = FullAlpha ? s >> 24 : mul255(s >> 24, mod.a);
            if (a == 0) continue;
            if constexpr (Tinted) s = modulate(s, mod);
            out[i] = a == 255 ? (s | 0xFF000000u) : blendOver(out[i], s, a);
        }
    }
}

using WalkFn = void (*)(uint32_t*, int, Walk&, Color);

WalkFn pickWalk(bool tinted, bool fullAlpha, bool blend) {
    static constexpr WalkFn kWalks[8] = {
        walk<false, false, false>, walk<false, false, true>, walk<false, true, false>, walk<false, true, true>,
        walk<true, false, false>,  walk<true, false, true>,  walk<true, true, false>,  walk<true, true, true>,
    };
    return kWalks[(tinted ? 4 : 0) + (fullAlpha ? 2 : 0) + (blend ? 1 : 0)];
}

// Pixels asked about the coverage at once.
constexpr int kStretch = 16;

}  // namespace

Coverage::Coverage(ConstPixelSpan32 p) {
    if (!p.pixels || p.width <= 0 || p.height <= 0) return;
    across_ = (p.width + kBlock - 1) / kBlock;
    down_ = (p.height + kBlock - 1) / kBlock;
    const std::size_t stride = static_cast<std::size_t>(across_) + 1;
    sums_.assign(stride * (static_cast<std::size_t>(down_) + 1), 0);
    std::vector<std::uint8_t> shows(static_cast<std::size_t>(across_) * down_, 0);
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* row = p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch;
        for (int x = 0; x < p.width; ++x)
            if (row[x] >> 24) shows[static_cast<std::size_t>(y / kBlock) * across_ + x / kBlock] = 1;
    }
    for (int by = 0; by < down_; ++by)
        for (int bx = 0; bx < across_; ++bx)
            sums_[(by + 1) * stride + bx + 1] = shows[static_cast<std::size_t>(by) * across_ + bx] +
                                                sums_[by * stride + bx + 1] + sums_[(by + 1) * stride + bx] -
                                                sums_[by * stride + bx];
}

bool Coverage::clear(int x0, int y0, int x1, int y1) const {
    if (sums_.empty()) return false;
    const int bx0 = std::clamp(x0 / kBlock, 0, across_ - 1), bx1 = std::clamp(x1 / kBlock, 0, across_ - 1);
    const int by0 = std::clamp(y0 / kBlock, 0, down_ - 1), by1 = std::clamp(y1 / kBlock, 0, down_ - 1);
    const std::size_t stride = static_cast<std::size_t>(across_) + 1;
    const uint32_t n = sums_[(by1 + 1) * stride + bx1 + 1] - sums_[by0 * stride + bx1 + 1] -
                       sums_[(by1 + 1) * stride + bx0] + sums_[by0 * stride + bx0];
    return n == 0;
}

void drawTurned(PixelSpan32 target, PixelRect clip, ConstPixelSpan32 picture, const TurnedCopy& c,
                const Coverage* coverage) {
    if (!target.pixels || !picture.pixels || c.dstW <= 0.0f || c.dstH <= 0.0f) return;
    // The texels taken, within the picture.
    const int sx = std::clamp(c.srcX, 0, picture.width), sy = std::clamp(c.srcY, 0, picture.height);
    const int sw = std::min(c.srcX + c.srcW, picture.width) - sx, sh = std::min(c.srcY + c.srcH, picture.height) - sy;
    if (sw <= 0 || sh <= 0 || c.mod.a == 0) return;
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, target.width), y1 = std::min(clip.y + clip.h, target.height);
    if (x1 <= x0 || y1 <= y0) return;

    // A target point q maps back to dst's own space by the inverse turn about the pivot:
    // p = centre + R(-degrees) (q - pivot), then to texels by the stretch.
    const double rad = c.degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double px = c.dstX + c.centreX, py = c.dstY + c.centreY;  // the pivot in the target
    const double ku = sw / static_cast<double>(c.dstW), kv = sh / static_cast<double>(c.dstH);
    // How u and v (texels, before flips) move per target pixel to the right, and per row down.
    const double duX = cs * ku, dvX = -sn * kv;
    const double duY = sn * ku, dvY = cs * kv;

    // The turned rectangle's rows.
    double top = 1e30, bottom = -1e30;
    for (const auto& [cx, cy] : {std::pair<double, double>{0.0, 0.0}, {c.dstW, 0.0}, {0.0, c.dstH}, {c.dstW, c.dstH}}) {
        const double y = py + (cx - c.centreX) * sn + (cy - c.centreY) * cs;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const int rowFrom = std::max(y0, static_cast<int>(std::floor(top)));
    const int rowTo = std::min(y1, static_cast<int>(std::ceil(bottom)) + 1);

    constexpr double kOne = 65536.0;
    const bool tinted = c.mod.r != 255 || c.mod.g != 255 || c.mod.b != 255;
    const WalkFn step = pickWalk(tinted, c.mod.a == 255, c.blend);
    const long long lastU = (static_cast<long long>(sw) << 16) - 1, lastV = (static_cast<long long>(sh) << 16) - 1;
    for (int y = rowFrom; y < rowTo; ++y) {
        // u and v at the centre of this row's pixel x = 0.
        const double qy = y + 0.5 - py, qx = 0.5 - px;
        const double u0 = c.centreX * ku + qx * duX + qy * duY;
        const double v0 = c.centreY * kv + qx * dvX + qy * dvY;
        double lo = x0, hi = x1;
        keepInside(u0, duX, sw, lo, hi);
        keepInside(v0, dvX, sh, lo, hi);
        int x = std::max(x0, static_cast<int>(std::ceil(lo)));
        const int to = std::min(x1, static_cast<int>(std::ceil(hi)));
        if (to <= x) continue;
        Walk w{picture.pixels + static_cast<std::ptrdiff_t>(sy) * picture.pitch + sx, picture.pitch, sw - 1, sh - 1,
               static_cast<long long>((u0 + x * duX) * kOne), static_cast<long long>((v0 + x * dvX) * kOne),
               static_cast<long long>(duX * kOne), static_cast<long long>(dvX * kOne)};
        // A mirrored axis counts from its far end: floor of (last - u) is the mirrored column.
        if (c.flipX) {
            w.u = lastU - w.u;
            w.du = -w.du;
        }
        if (c.flipY) {
            w.v = lastV - w.v;
            w.dv = -w.dv;
        }
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        while (x < to) {
            const int n = std::min(kStretch, to - x);
            if (coverage) {
                // The texels this stretch samples lie between those of its ends.
                const long long ue = w.u + w.du * (n - 1), ve = w.v + w.dv * (n - 1);
                const int ua = static_cast<int>(std::min(w.u, ue) >> 16), ub = static_cast<int>(std::max(w.u, ue) >> 16);
                const int va = static_cast<int>(std::min(w.v, ve) >> 16), vb = static_cast<int>(std::max(w.v, ve) >> 16);
                if (coverage->clear(sx + std::max(ua, 0), sy + std::max(va, 0), sx + std::min(ub, sw - 1),
                                    sy + std::min(vb, sh - 1))) {
                    w.u += w.du * n;
                    w.v += w.dv * n;
                    x += n;
                    continue;
                }
            }
            step(out + x, n, w, c.mod);
            x += n;
        }
    }
}

}  // namespace engine::sdl
