#include "engine/backend/SoftwareTurn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace engine::sdl {

namespace {

using std::uint32_t;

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
    int pitch;
    int maxU, maxV;  // the taken part's last column and row
    std::int32_t u, v, du, dv;
};


// Pixels asked about the coverage at once, and read into one stretch before they are blended.
constexpr int kStretch = 16;

inline uint32_t texel(Walk& w) {
    const int iu = std::clamp(static_cast<int>(w.u >> 16), 0, w.maxU);
    const int iv = std::clamp(static_cast<int>(w.v >> 16), 0, w.maxV);
    w.u += w.du;
    w.v += w.dv;
    return w.texels[iv * w.pitch + iu];
}

// One pixel over another as blendOver, with the picture's modulation.
template <bool Tinted, bool FullAlpha>
inline uint32_t blendOne(uint32_t dst, uint32_t s, Color mod) {
    const uint32_t a = FullAlpha ? s >> 24 : mul255(s >> 24, mod.a);
    if (a == 0) return dst;
    if constexpr (Tinted) s = modulate(s, mod);
    return a == 255 ? (s | 0xFF000000u) : blendOver(dst, s, a);
}

#if defined(__SSE2__)
// x * y / 255 in each 16-bit lane, rounded (x * y at most 255 * 255).
inline __m128i mul255x8(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels unpacked to 16-bit lanes (b g r a b g r a), blended as blendOne does.
template <bool Tinted, bool FullAlpha>
inline __m128i blendTwo(__m128i d, __m128i s, __m128i mod, __m128i alphaMod) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    if constexpr (!FullAlpha) a = mul255x8(a, alphaMod);
    // The source's alpha counts as whole, so the target's comes out as a + d * (1 - a).
    s = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    if constexpr (Tinted) s = mul255x8(s, mod);
    const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))),
                                    _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

template <bool Tinted, bool FullAlpha, bool Blend>
void walk(uint32_t* out, int n, Walk& w, Color mod) {
    if constexpr (!Blend) {
        for (int i = 0; i < n; ++i) {
            uint32_t s = texel(w);
            if constexpr (Tinted) s = modulate(s, mod);
            out[i] = FullAlpha ? s : (s & 0x00FFFFFFu) | mul255(s >> 24, mod.a) << 24;
        }
        return;
    } else {
        uint32_t src[kStretch];
        uint32_t shown = 0;
#if defined(__SSE2__)
        // The texels' places four at a time: u and v to whole texels, clamped to the taken
        // part, then v * pitch + u in one multiply-add of 16-bit pairs.
        alignas(16) std::int32_t at[kStretch];
        __m128i u = _mm_set_epi32(w.u + 3 * w.du, w.u + 2 * w.du, w.u + w.du, w.u);
        __m128i v = _mm_set_epi32(w.v + 3 * w.dv, w.v + 2 * w.dv, w.v + w.dv, w.v);
        const __m128i du = _mm_set1_epi32(4 * w.du), dv = _mm_set1_epi32(4 * w.dv);
        const __m128i none = _mm_setzero_si128(), lastU = _mm_set1_epi16(static_cast<short>(w.maxU)),
                      lastV = _mm_set1_epi16(static_cast<short>(w.maxV));
        const __m128i across = _mm_set1_epi32(1 | w.pitch << 16);
        for (int i = 0; i < n; i += 8) {
            const __m128i u0 = _mm_srai_epi32(u, 16), v0 = _mm_srai_epi32(v, 16);
            u = _mm_add_epi32(u, du);
            v = _mm_add_epi32(v, dv);
            const __m128i u1 = _mm_srai_epi32(u, 16), v1 = _mm_srai_epi32(v, 16);
            u = _mm_add_epi32(u, du);
            v = _mm_add_epi32(v, dv);
            const __m128i iu = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(u0, u1), none), lastU);
            const __m128i iv = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(v0, v1), none), lastV);
            _mm_store_si128(reinterpret_cast<__m128i*>(at + i), _mm_madd_epi16(_mm_unpacklo_epi16(iu, iv), across));
            _mm_store_si128(reinterpret_cast<__m128i*>(at + i + 4), _mm_madd_epi16(_mm_unpackhi_epi16(iu, iv), across));
        }
        for (int i = 0; i < n; ++i) shown |= src[i] = w.texels[at[i]];
        w.u += n * w.du;
        w.v += n * w.dv;
#else
        for (int i = 0; i < n; ++i) shown |= src[i] = texel(w);
#endif
        if ((shown >> 24) == 0) return;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i m = _mm_set_epi16(255, mod.r, mod.g, mod.b, 255, mod.r, mod.g, mod.b);
        const __m128i am = _mm_set1_epi16(mod.a);
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i* at = reinterpret_cast<__m128i*>(out + i);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i lo = blendTwo<Tinted, FullAlpha>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), m, am);
            const __m128i hi = blendTwo<Tinted, FullAlpha>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), m, am);
            _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) out[i] = blendOne<Tinted, FullAlpha>(out[i], src[i], mod);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTOR_TURN_AVX2 1
// The same blend eight pixels at a time where the processor has AVX2 (asked once, at the first
// turned draw): the texels are gathered in one instruction instead of read one by one.
#define VANTOR_AVX2_FN __attribute__((target("avx2")))

VANTOR_AVX2_FN inline __m256i mul255x16(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// (t + 128) / 255 rounded in each 16-bit lane, for t at most 255 * 255: (t + 128) * 257 >> 16.
VANTOR_AVX2_FN inline __m256i div255x16(__m256i t) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Eight pixels blended as blendOne does. Each pixel's 32 bits hold two 16-bit lanes at a time,
// blue and red, then green and alpha, so no pixel is unpacked.
template <bool Tinted, bool FullAlpha>
VANTOR_AVX2_FN inline __m256i blendEight(__m256i d, __m256i s, __m256i modRB, __m256i modGA, __m256i alphaMod) {
    const __m256i bytes = _mm256_set1_epi32(0x00FF00FF);
    __m256i a = _mm256_srli_epi32(s, 24);
    if constexpr (!FullAlpha) a = div255x16(_mm256_mullo_epi16(a, alphaMod));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    __m256i srb = _mm256_and_si256(s, bytes);
    // The source's alpha counts as whole, so the target's comes out as a + d * (1 - a).
    __m256i sga = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(s, 8), bytes), _mm256_set1_epi32(0x00FF0000));
    if constexpr (Tinted) {
        srb = div255x16(_mm256_mullo_epi16(srb, modRB));
        sga = div255x16(_mm256_mullo_epi16(sga, modGA));
    }
    const __m256i drb = _mm256_and_si256(d, bytes), dga = _mm256_and_si256(_mm256_srli_epi32(d, 8), bytes);
    const __m256i rb = div255x16(_mm256_add_epi16(_mm256_mullo_epi16(srb, a), _mm256_mullo_epi16(drb, inv)));
    const __m256i ga = div255x16(_mm256_add_epi16(_mm256_mullo_epi16(sga, a), _mm256_mullo_epi16(dga, inv)));
    return _mm256_or_si256(rb, _mm256_slli_epi32(ga, 8));
}

template <bool Tinted, bool FullAlpha>
VANTOR_AVX2_FN void walkAvx2(uint32_t* out, int n, Walk& w, Color mod) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(w.u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(w.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(w.v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(w.dv)));
    const __m256i du = _mm256_set1_epi32(8 * w.du), dv = _mm256_set1_epi32(8 * w.dv);
    const __m256i none = _mm256_setzero_si256(), lastU = _mm256_set1_epi32(w.maxU), lastV = _mm256_set1_epi32(w.maxV);
    const __m256i pitch = _mm256_set1_epi32(w.pitch);
    const __m256i modRB = _mm256_set1_epi32(mod.b | mod.r << 16), modGA = _mm256_set1_epi32(mod.g | 255 << 16);
    const __m256i am = _mm256_set1_epi16(mod.a);
    const auto* texels = reinterpret_cast<const int*>(w.texels);
    for (int i = 0; i < n; i += 8) {
        const __m256i iu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), none), lastU);
        const __m256i iv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), none), lastV);
        u = _mm256_add_epi32(u, du);
        v = _mm256_add_epi32(v, dv);
        const __m256i s = _mm256_i32gather_epi32(texels, _mm256_add_epi32(_mm256_mullo_epi32(iv, pitch), iu), 4);
        // Nothing shows: the target stays as it is.
        if (_mm256_testz_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) continue;
        auto* at = reinterpret_cast<__m256i*>(out + i);
        if (n - i >= 8) {
            _mm256_storeu_si256(at, blendEight<Tinted, FullAlpha>(_mm256_loadu_si256(at), s, modRB, modGA, am));
        } else {
            // The walk ends inside these eight.
            const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
            auto* part = reinterpret_cast<int*>(at);
            _mm256_maskstore_epi32(
                part, keep, blendEight<Tinted, FullAlpha>(_mm256_maskload_epi32(part, keep), s, modRB, modGA, am));
        }
    }
    w.u += n * w.du;
    w.v += n * w.dv;
}
#endif

// Whether the n texels a walk samples from here, all between those of its ends, show nothing
// (the taken part starts at sx, sy and is sw x sh).
inline bool clearAlong(const Coverage& coverage, const Walk& w, int n, int sx, int sy, int sw, int sh) {
    const std::int32_t ue = w.u + w.du * (n - 1), ve = w.v + w.dv * (n - 1);
    const int ua = static_cast<int>(std::min(w.u, ue) >> 16), ub = static_cast<int>(std::max(w.u, ue) >> 16);
    const int va = static_cast<int>(std::min(w.v, ve) >> 16), vb = static_cast<int>(std::max(w.v, ve) >> 16);
    return coverage.clear(sx + std::max(ua, 0), sy + std::max(va, 0), sx + std::min(ub, sw - 1), sy + std::min(vb, sh - 1));
}

#if defined(VANTOR_TURN_AVX2)
// A stretch of texels blended 1:1, eight at a time: straight loads, no gather.
template <bool Tinted, bool FullAlpha>
VANTOR_AVX2_FN void blendRunAvx2(uint32_t* out, const uint32_t* src, int n, Color mod) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i modRB = _mm256_set1_epi32(mod.b | mod.r << 16), modGA = _mm256_set1_epi32(mod.g | 255 << 16);
    const __m256i am = _mm256_set1_epi16(mod.a);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alpha)) continue;
        auto* at = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(at, blendEight<Tinted, FullAlpha>(_mm256_loadu_si256(at), s, modRB, modGA, am));
    }
    if (i < n) {
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), keep);
        if (_mm256_testz_si256(s, alpha)) return;
        auto* part = reinterpret_cast<int*>(out + i);
        _mm256_maskstore_epi32(part, keep, blendEight<Tinted, FullAlpha>(_mm256_maskload_epi32(part, keep), s, modRB, modGA, am));
    }
}
#endif

template <bool Tinted, bool FullAlpha>
void blendRun(uint32_t* out, const uint32_t* src, int n, Color mod) {
    for (int i = 0; i < n; ++i) out[i] = blendOne<Tinted, FullAlpha>(out[i], src[i], mod);
}

using WalkFn = void (*)(uint32_t*, int, Walk&, Color);

bool hasAvx2() {
#if defined(VANTOR_TURN_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// wide: the walk takes a whole row at once and passes over what shows nothing itself.
WalkFn pickWalk(bool tinted, bool fullAlpha, bool blend, TurnWalk how, bool& wide) {
    wide = false;
#if defined(VANTOR_TURN_AVX2)
    if (how == TurnWalk::Fastest && hasAvx2() && blend) {
        wide = true;
        static constexpr WalkFn kWide[4] = {walkAvx2<false, false>, walkAvx2<false, true>, walkAvx2<true, false>,
                                            walkAvx2<true, true>};
        return kWide[(tinted ? 2 : 0) + (fullAlpha ? 1 : 0)];
    }
#endif
    static constexpr WalkFn kWalks[8] = {
        walk<false, false, false>, walk<false, false, true>, walk<false, true, false>, walk<false, true, true>,
        walk<true, false, false>,  walk<true, false, true>,  walk<true, true, false>,  walk<true, true, true>,
    };
    return kWalks[(tinted ? 4 : 0) + (fullAlpha ? 2 : 0) + (blend ? 1 : 0)];
}

}  // namespace

void blendUpright(PixelSpan32 target, PixelRect clip, ConstPixelSpan32 picture, int srcX, int srcY, int dstX, int dstY,
                  int w, int h, Color mod, PixelRect hole) {
    if (!target.pixels || !picture.pixels || mod.a == 0) return;
    // What lands inside the picture, the clip and the target.
    PixelRect at = intersect({dstX, dstY, w, h}, intersect(clip, {0, 0, target.width, target.height}));
    at = intersect(at, {dstX - srcX, dstY - srcY, picture.width, picture.height});
    if (at.empty()) return;
    using RunFn = void (*)(uint32_t*, const uint32_t*, int, Color);
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255, full = mod.a == 255;
    RunFn run = nullptr;
#if defined(VANTOR_TURN_AVX2)
    if (hasAvx2()) {
        static constexpr RunFn kWide[4] = {blendRunAvx2<false, false>, blendRunAvx2<false, true>, blendRunAvx2<true, false>,
                                           blendRunAvx2<true, true>};
        run = kWide[(tinted ? 2 : 0) + (full ? 1 : 0)];
    }
#endif
    if (!run) {
        static constexpr RunFn kRuns[4] = {blendRun<false, false>, blendRun<false, true>, blendRun<true, false>,
                                           blendRun<true, true>};
        run = kRuns[(tinted ? 2 : 0) + (full ? 1 : 0)];
    }
    for (int y = at.y; y < at.y + at.h; ++y) {
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const uint32_t* src = picture.pixels + static_cast<std::ptrdiff_t>(y - dstY + srcY) * picture.pitch - dstX + srcX;
        const int end = at.x + at.w;
        if (hole.empty() || y < hole.y || y >= hole.y + hole.h) {
            run(out + at.x, src + at.x, at.w, mod);
            continue;
        }
        const int a = std::min(end, std::max(at.x, hole.x)), b = std::max(at.x, std::min(end, hole.x + hole.w));
        if (a > at.x) run(out + at.x, src + at.x, a - at.x, mod);
        if (end > std::max(a, b)) run(out + std::max(a, b), src + std::max(a, b), end - std::max(a, b), mod);
    }
}

namespace {
int texelEdge(float u, int size) {
    return std::clamp(static_cast<int>(std::lround(u * static_cast<float>(size))), 0, size);
}
}  // namespace

std::vector<UvSpan> uvSpans(float a, float b, float pixel, float pixels) {
    std::vector<UvSpan> out;
    uvSpans(a, b, pixel, pixels, out);
    return out;
}

void uvSpans(float a, float b, float pixel, float pixels, std::vector<UvSpan>& out) {
    out.clear();
    const float lo = std::min(a, b), hi = std::max(a, b);
    const bool mirrored = b < a;
    if (lo >= 0.0f && hi <= 1.0f && hi - lo > 1e-6f) {
        // Within the picture, as nearly every draw is: one piece, all of the pixels.
        out.push_back({lo, hi, pixel, pixels});
        return;
    }
    if (!(hi - lo > 1e-6f)) {
        // A single line of the picture: the cell it lies in, its end counted in.
        float cell = std::floor(lo);
        if (lo == cell && cell > 0.0f) cell -= 1.0f;
        out.push_back({lo - cell, lo - cell, pixel, pixels});
        return;
    }
    const float span = hi - lo;
    const float first = std::floor(lo);
    for (int i = 0; i < kMaxRepeats; ++i) {
        const float cell = first + static_cast<float>(i);
        if (cell >= hi) break;
        const float from = std::max(lo, cell), to = std::min(hi, cell + 1.0f);
        if (to <= from) continue;
        // Mirrored, the range runs from the far edge of the destination back.
        const float start = mirrored ? (hi - to) / span : (from - lo) / span;
        out.push_back({from - cell, to - cell, pixel + start * pixels, (to - from) / span * pixels});
    }
}

void setPiece(TurnedCopy& copy, const UvSpan& row, const UvSpan& col, int width, int height, const Rect& d) {
    const auto [x0, x1] = texels(row, width);
    const auto [y0, y1] = texels(col, height);
    copy.srcX = x0;
    copy.srcY = y0;
    copy.srcW = x1 - x0;
    copy.srcH = y1 - y0;
    copy.dstX = row.pixel;
    copy.dstY = col.pixel;
    copy.dstW = row.pixels;
    copy.dstH = col.pixels;
    copy.centreX = d.x + d.w * 0.5f - row.pixel;
    copy.centreY = d.y + d.h * 0.5f - col.pixel;
}

std::pair<int, int> texels(const UvSpan& s, int size) {
    int t0 = texelEdge(s.from, size), t1 = texelEdge(s.to, size);
    if (t1 <= t0) {
        t1 = std::min(t0 + 1, size);
        t0 = t1 - 1;
    }
    return {t0, t1};
}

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

float visibleReach(ConstPixelSpan32 p) {
    if (!p.pixels || p.width <= 0 || p.height <= 0) return -1.0f;
    const double cx = p.width * 0.5, cy = p.height * 0.5;
    double most = -1.0;
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* row = p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch;
        const double dy = y + 0.5 - cy;
        // The row's farthest showing texels are its first and its last.
        int first = 0, last = p.width - 1;
        while (first <= last && (row[first] >> 24) == 0) ++first;
        while (last >= first && (row[last] >> 24) == 0) --last;
        if (first > last) continue;
        for (const int x : {first, last}) {
            const double dx = x + 0.5 - cx;
            most = std::max(most, dx * dx + dy * dy);
        }
    }
    // Each texel counted out to its corners.
    return most < 0.0 ? 0.0f : static_cast<float>(std::sqrt(most) + 0.75);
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

bool turnSkipsByItself(TurnWalk how) { return how == TurnWalk::Fastest && hasAvx2(); }

PixelRect opaqueCore(ConstPixelSpan32 p) {
    if (!p.pixels || p.width <= 0 || p.height <= 0) return {};
    // Each row's run of opaque texels through its middle column: [from, to).
    std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(p.height));
    const int mid = p.width / 2;
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* row = p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch;
        int a = mid, b = mid;
        while (b < p.width && (row[b] >> 24) == 255) ++b;
        if (b == mid) {
            runs[static_cast<std::size_t>(y)] = {mid, mid};
            continue;
        }
        while (a > 0 && (row[a - 1] >> 24) == 255) --a;
        runs[static_cast<std::size_t>(y)] = {a, b};
    }
    // The least inset whose rows all hold their part of it.
    for (int k = 0; 2 * k < std::min(p.width, p.height); ++k) {
        bool holds = true;
        for (int y = k; y < p.height - k && holds; ++y) {
            const auto [a, b] = runs[static_cast<std::size_t>(y)];
            holds = a <= k && b >= p.width - k;
        }
        if (holds) return {k, k, p.width - 2 * k, p.height - 2 * k};
    }
    return {};
}

void drawTurned(PixelSpan32 target, PixelRect clip, ConstPixelSpan32 picture, const TurnedCopy& c,
                const Coverage* coverage, TurnWalk how, PixelRect hole) {
    if (!target.pixels || !picture.pixels || !(c.dstW > 0.0f) || !(c.dstH > 0.0f)) return;
    for (const double v : {double(c.dstX), double(c.dstY), double(c.dstW), double(c.dstH), double(c.centreX),
                           double(c.centreY), c.degrees})
        if (!std::isfinite(v)) return;
    // The texels taken, within the picture.
    const int sx = std::clamp(c.srcX, 0, picture.width), sy = std::clamp(c.srcY, 0, picture.height);
    const int sw = std::min(c.srcX + c.srcW, picture.width) - sx, sh = std::min(c.srcY + c.srcH, picture.height) - sy;
    if (sw <= 0 || sh <= 0 || c.mod.a == 0) return;
    if (picture.width > kMaxTurnedSide || picture.height > kMaxTurnedSide || picture.pitch > kMaxTurnedSide) return;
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
    const int rowFrom = static_cast<int>(std::floor(std::clamp(top, static_cast<double>(y0), static_cast<double>(y1))));
    const int rowTo =
        std::min(y1, static_cast<int>(std::ceil(std::clamp(bottom, static_cast<double>(y0), static_cast<double>(y1)))) + 1);

    constexpr double kOne = 65536.0;
    const bool tinted = c.mod.r != 255 || c.mod.g != 255 || c.mod.b != 255;
    bool wide = false;
    const WalkFn step = pickWalk(tinted, c.mod.a == 255, c.blend, how, wide);
    const std::int32_t lastU = (sw << 16) - 1, lastV = (sh << 16) - 1;
    // Each row's stretch of pixels the picture reaches, where its walk starts; a whole walk
    // when the walk passes over what shows nothing itself.
    struct Row {
        int from = 0, to = 0;
        Walk w{};
    };
    const auto rowAt = [&](int y) {
        Row r;
        // u and v at the centre of this row's pixel x = 0.
        const double qy = y + 0.5 - py, qx = 0.5 - px;
        const double u0 = c.centreX * ku + qx * duX + qy * duY;
        const double v0 = c.centreY * kv + qx * dvX + qy * dvY;
        double lo = x0, hi = x1;
        keepInside(u0, duX, sw, lo, hi);
        keepInside(v0, dvX, sh, lo, hi);
        // A row the picture misses leaves lo above hi, either far outside the int range.
        lo = std::clamp(lo, static_cast<double>(x0), static_cast<double>(x1));
        hi = std::clamp(hi, static_cast<double>(x0), static_cast<double>(x1));
        r.from = static_cast<int>(std::ceil(lo));
        r.to = static_cast<int>(std::ceil(hi));
        if (r.to <= r.from) return r;
        r.w = Walk{picture.pixels + static_cast<std::ptrdiff_t>(sy) * picture.pitch + sx, picture.pitch, sw - 1, sh - 1,
                   static_cast<std::int32_t>(std::lround((u0 + r.from * duX) * kOne)),
                   static_cast<std::int32_t>(std::lround((v0 + r.from * dvX) * kOne)),
                   static_cast<std::int32_t>(std::lround(duX * kOne)), static_cast<std::int32_t>(std::lround(dvX * kOne))};
        if (c.blend && c.reach >= 0.0f) {
            // Only the pixels whose texels lie within the reach of the picture's centre: where
            // (u - cx)^2 + (v - cy)^2 <= r^2 along the row, a margin of a pixel each side. The
            // walk steps on to where that starts, so it samples what it would have sampled.
            const double cx = (c.flipX ? sx + sw - picture.width * 0.5 : picture.width * 0.5 - sx);
            const double cy = (c.flipY ? sy + sh - picture.height * 0.5 : picture.height * 0.5 - sy);
            const double reach = c.reach + 0.75;
            const double p0 = u0 - cx, q0 = v0 - cy;
            const double a = duX * duX + dvX * dvX, b = 2.0 * (p0 * duX + q0 * dvX), k = p0 * p0 + q0 * q0 - reach * reach;
            const double disc = b * b - 4.0 * a * k;
            if (a <= 0.0 || disc < 0.0) {
                r.to = r.from;
                return r;
            }
            const double root = std::sqrt(disc);
            const double first = std::clamp((-b - root) / (2.0 * a) - 1.0, static_cast<double>(r.from), static_cast<double>(r.to));
            const double last = std::clamp((-b + root) / (2.0 * a) + 1.0, static_cast<double>(r.from), static_cast<double>(r.to));
            const int from = static_cast<int>(std::ceil(first));
            r.to = std::max(from, static_cast<int>(std::ceil(last)));
            r.w.u += r.w.du * (from - r.from);
            r.w.v += r.w.dv * (from - r.from);
            r.from = from;
            if (r.to <= r.from) return r;
        }
        // A mirrored axis counts from its far end: floor of (last - u) is the mirrored column.
        if (c.flipX) {
            r.w.u = lastU - r.w.u;
            r.w.du = -r.w.du;
        }
        if (c.flipY) {
            r.w.v = lastV - r.w.v;
            r.w.dv = -r.w.dv;
        }
        return r;
    };
    if (wide) {
        // A band of rows is walked a block of columns at a time: steeply turned, a row runs down
        // the picture's rows, and the rows below it read the texels just beside its own, still
        // at hand, instead of each row's walk passing through a whole new column of the picture.
        constexpr int kBand = 16, kBlockWidth = 32;
        Row rows[kBand];
        for (int band = rowFrom; band < rowTo; band += kBand) {
            const int count = std::min(kBand, rowTo - band);
            int left = x1, right = x0;
            for (int i = 0; i < count; ++i) {
                rows[i] = rowAt(band + i);
                if (rows[i].to > rows[i].from) {
                    left = std::min(left, rows[i].from);
                    right = std::max(right, rows[i].to);
                }
            }
            for (int bx = left; bx < right; bx += kBlockWidth) {
                for (int i = 0; i < count; ++i) {
                    Row& r = rows[i];
                    const int y = band + i;
                    const bool holed = !hole.empty() && y >= hole.y && y < hole.y + hole.h;
                    const int from = std::max(r.from, bx), to = std::min(r.to, bx + kBlockWidth);
                    // Up to two pieces: before the hole and after it.
                    const std::pair<int, int> pieces[2] = {
                        {from, holed ? std::min(to, hole.x) : to},
                        {holed ? std::max(from, hole.x + hole.w) : to, to}};
                    for (const auto& [a, b] : pieces) {
                        if (b <= a) continue;
                        // The walk stands at r.from until it is needed; from there it goes on.
                        if (a > r.from) {
                            r.w.u += r.w.du * (a - r.from);
                            r.w.v += r.w.dv * (a - r.from);
                            r.from = a;
                        }
                        step(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + a, b - a, r.w, c.mod);
                        r.from = b;
                    }
                }
            }
        }
        return;
    }
    for (int y = rowFrom; y < rowTo; ++y) {
        Row r = rowAt(y);
        int x = r.from;
        const int to = r.to;
        Walk& w = r.w;
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const bool holed = !hole.empty() && y >= hole.y && y < hole.y + hole.h;
        while (x < to) {
            if (holed && x >= hole.x && x < hole.x + hole.w) {
                const int past = std::min(to, hole.x + hole.w);
                w.u += w.du * (past - x);
                w.v += w.dv * (past - x);
                x = past;
                continue;
            }
            const int n = std::min({kStretch, to - x, holed && x < hole.x ? hole.x - x : kStretch});
            if (coverage && clearAlong(*coverage, w, n, sx, sy, sw, sh)) {
                w.u += w.du * n;
                w.v += w.dv * n;
                x += n;
                continue;
            }
            step(out + x, n, w, c.mod);
            x += n;
        }
    }
}

}  // namespace engine::sdl
