#include "engine/backend/SdlCanvasLayers.h"

#include <algorithm>
#include <span>
#include <utility>

namespace engine::sdl {

namespace {

// Colour already multiplied by its alpha (what drawing into a transparent target leaves)
// blended over what is below.
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Pieces of one texture copied pixel for pixel, as one draw: a software GL pays for every
// draw far more than for the pixels of a small one, and a scrolled grid is tens of pieces.
// The software renderer takes them one by one (its triangles are no cheaper than its copies).
struct PieceCopies {
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    std::vector<std::pair<SDL_Rect, SDL_Rect>> plain;

    void add(const SDL_Rect& from, const SDL_Rect& to) {
        if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) plain.emplace_back(from, to);
    }
    void draw(SDL_Renderer* renderer, SDL_Texture* t) {
        if (plain.empty()) return;
        int tw = 0, th = 0;
        SDL_RendererInfo info{};
        const bool one = plain.size() == 1 || SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 ||
                         th <= 0 || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
        if (!one) {
            SDL_Color c{255, 255, 255, 255};
            SDL_GetTextureColorMod(t, &c.r, &c.g, &c.b);
            SDL_GetTextureAlphaMod(t, &c.a);
            v.clear();
            idx.clear();
            for (const auto& [from, to] : plain) {
                const float x0 = static_cast<float>(to.x), y0 = static_cast<float>(to.y);
                const float x1 = static_cast<float>(to.x + to.w), y1 = static_cast<float>(to.y + to.h);
                const float u0 = static_cast<float>(from.x) / tw, v0 = static_cast<float>(from.y) / th;
                const float u1 = static_cast<float>(from.x + from.w) / tw, v1 = static_cast<float>(from.y + from.h) / th;
                const int base = static_cast<int>(v.size());
                v.push_back({{x0, y0}, c, {u0, v0}});
                v.push_back({{x1, y0}, c, {u1, v0}});
                v.push_back({{x1, y1}, c, {u1, v1}});
                v.push_back({{x0, y1}, c, {u0, v1}});
                for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
            }
            if (SDL_RenderGeometry(renderer, t, v.data(), static_cast<int>(v.size()), idx.data(),
                                   static_cast<int>(idx.size())) == 0) {
                plain.clear();
                return;
            }
        }
        for (const auto& [from, to] : plain) SDL_RenderCopy(renderer, t, &from, &to);
        plain.clear();
    }
};

// Which commands differ from the last frame's. Lists of one length are compared command by
// command; otherwise a command stayed when it is the last frame's at the same place counted
// from the start or from the end (what comes before and after a list that grew or shrank,
// say a scroll view's rows, even when the very first command, a drifting backdrop, moved).
std::vector<bool> changedSince(const std::vector<DrawCommand>& last,
                               const std::vector<DrawCommand>& now) {
    std::vector<bool> changed(now.size(), true);
    if (last.size() == now.size()) {
        for (std::size_t i = 0; i < now.size(); ++i) changed[i] = !(now[i] == last[i]);
        return changed;
    }
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(last.size()) - static_cast<std::ptrdiff_t>(now.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::ptrdiff_t fromEnd = static_cast<std::ptrdiff_t>(i) + shift;
        changed[i] = !(i < last.size() && now[i] == last[i]) &&
                     !(fromEnd >= 0 && fromEnd < static_cast<std::ptrdiff_t>(last.size()) &&
                       now[i] == last[static_cast<std::size_t>(fromEnd)]);
    }
    return changed;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

long long area(const PixelRect& r) { return r.empty() ? 0 : static_cast<long long>(r.w) * r.h; }

// The longest run of commands under one clip: that clip (only), or any smaller than the canvas.
void longestClipped(const std::vector<DrawCommand>& f, const PixelRect& canvas, const PixelRect* only,
                    std::size_t& a, std::size_t& b) {
    a = b = 0;
    for (std::size_t i = 0; i < f.size();) {
        std::size_t j = i;
        while (j < f.size() && f[j].clip == f[i].clip) ++j;
        const bool fits = only ? f[i].clip == *only : !(f[i].clip == canvas) && !f[i].clip.empty();
        if (fits && j - i > b - a) {
            a = i;
            b = j;
        }
        i = j;
    }
}

bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight && a.scale == b.scale &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}

}  // namespace

std::vector<PixelRect> coverPieces(const std::vector<PixelRect>& rects, std::size_t maxPieces) {
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects)
        if (!r.empty()) out.push_back(r);
    // Overlapping pieces become one (a pixel copied twice would be blended twice), and while
    // there are too many, the two whose union adds the least area.
    for (;;) {
        bool merged = false;
        for (std::size_t i = 0; i < out.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < out.size() && !merged; ++j)
                if (overlap(out[i], out[j])) {
                    out[i] = unite(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
        if (merged) continue;
        if (out.size() <= std::max<std::size_t>(maxPieces, 1)) return out;
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j) {
                const long long extra = area(unite(out[i], out[j])) - area(out[i]) - area(out[j]);
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        out[bi] = unite(out[bi], out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

std::vector<PixelRect> subtractRects(const std::vector<PixelRect>& from, const std::vector<PixelRect>& holes) {
    std::vector<PixelRect> out;
    for (const PixelRect& f : from) {
        if (f.empty()) continue;
        std::vector<PixelRect> cut;
        for (const PixelRect& h : holes)
            if (!h.empty() && overlap(f, h)) cut.push_back(intersect(f, h));
        if (cut.empty()) {
            out.push_back(f);
            continue;
        }
        // Bands between every hole's top and bottom; in each, the runs no hole covers. A run
        // that goes on from the band above with the same ends grows down instead.
        std::vector<int> ys{f.y, f.y + f.h};
        for (const PixelRect& c : cut) ys.insert(ys.end(), {c.y, c.y + c.h});
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        std::vector<std::size_t> above;  // in out: the runs of the band above
        for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
            const int y0 = ys[k], y1 = ys[k + 1];
            std::vector<std::pair<int, int>> covered;
            for (const PixelRect& c : cut)
                if (c.y < y1 && c.y + c.h > y0) covered.emplace_back(c.x, c.x + c.w);
            std::sort(covered.begin(), covered.end());
            std::vector<std::size_t> here;
            int x = f.x;
            const auto run = [&](int x0, int x1) {
                if (x1 <= x0) return;
                for (std::size_t i : above)
                    if (out[i].x == x0 && out[i].w == x1 - x0 && out[i].y + out[i].h == y0) {
                        out[i].h += y1 - y0;
                        here.push_back(i);
                        return;
                    }
                out.push_back({x0, y0, x1 - x0, y1 - y0});
                here.push_back(out.size() - 1);
            };
            for (const auto& [c0, c1] : covered) {
                run(x, c0);
                x = std::max(x, c1);
            }
            run(x, f.x + f.w);
            above = std::move(here);
        }
    }
    return out;
}

std::vector<FrameSegment> planSegments(const std::vector<bool>& changed, std::size_t maxLayers,
                                       std::size_t minCommands, bool layersOverDrawing) {
    std::vector<FrameSegment> runs;
    for (std::size_t i = 0; i < changed.size();) {
        std::size_t j = i;
        while (j < changed.size() && changed[j] == changed[i]) ++j;
        runs.push_back({i, j, !changed[i]});
        i = j;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const FrameSegment& r = runs[k];
        if (r.layer && r.end - r.begin >= minCommands && (layersOverDrawing || r.begin == 0))
            candidates.push_back(k);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        return runs[a].end - runs[a].begin > runs[b].end - runs[b].begin;
    });
    if (candidates.size() > maxLayers) candidates.resize(maxLayers);
    for (FrameSegment& r : runs) r.layer = false;
    for (std::size_t k : candidates) runs[k].layer = true;
    // Neighbouring stretches that are both drawn as they are become one.
    std::vector<FrameSegment> out;
    for (const FrameSegment& r : runs) {
        if (!out.empty() && !out.back().layer && !r.layer)
            out.back().end = r.end;
        else
            out.push_back(r);
    }
    return out;
}

bool RetainedFrame::layersOverDrawing(SDL_Renderer* renderer) {
    if (probed_ == renderer) return layersOver_;
    probed_ = renderer;
    layersOver_ = false;
    if (!SDL_RenderTargetSupported(renderer)) return false;
    // The software renderer blends in its few fixed ways only.
    if (SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, 1, 1)) {
        layersOver_ = SDL_SetTextureBlendMode(t, premultipliedOver()) == 0;
        SDL_DestroyTexture(t);
    }
    return layersOver_;
}

bool RetainedFrame::keepLastFrame(SDL_Renderer* renderer) {
    if (!hasLast_ || !SDL_RenderTargetSupported(renderer)) return false;
    const Viewport& vp = lastViewport_;
    if (vp.pixelWidth <= 0 || vp.pixelHeight <= 0) return false;
    if (kept_) {
        int w = 0, h = 0;
        SDL_QueryTexture(kept_, nullptr, nullptr, &w, &h);
        if (w != vp.pixelWidth || h != vp.pixelHeight) {
            SDL_DestroyTexture(kept_);
            kept_ = nullptr;
        }
    }
    if (!kept_) {
        kept_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  vp.pixelWidth, vp.pixelHeight);
        if (!kept_) return false;
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_BLEND);
    }
    // Drawn again as it was put together, from its layers and its commands: a shown window
    // buffer cannot be read back.
    if (SDL_SetRenderTarget(renderer, kept_) != 0) return false;
    fillBackground(renderer, vp, lastClear_);
    for (std::size_t k = 0; k < lastPlan_.size(); ++k)
        compose(renderer, last_, lastPlan_[k], lastLayers_[k], coveredAfter(lastPlan_, lastLayers_, k, vp));
    canvas_.endReplay();
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

std::vector<PixelRect> RetainedFrame::coveredAfter(const std::vector<FrameSegment>& plan,
                                                   const std::vector<const Layer*>& layers, std::size_t k,
                                                   const Viewport& vp) const {
    // Drawing straight and the layer under everything are left out under them (a layer over
    // drawing is copied whole: cut into more pieces it would cost more draws than pixels).
    std::vector<PixelRect> holes;
    if (k >= plan.size() || plan[k].scrolled || (plan[k].layer && !(k < layers.size() && layers[k] && layers[k]->bottom)))
        return holes;
    for (std::size_t j = k + 1; j < plan.size() && j < layers.size(); ++j) {
        if (plan[j].scrolled) holes.insert(holes.end(), scrolled_.opaque.begin(), scrolled_.opaque.end());
        if (layers[j] && !layers[j]->bottom) holes.insert(holes.end(), layers[j]->opaque.begin(), layers[j]->opaque.end());
    }
    if (holes.empty()) return holes;
    // The pixels left to draw, as few rectangles as the holes allow.
    return subtractRects({{0, 0, vp.pixelWidth, vp.pixelHeight}}, holes);
}

std::vector<PixelRect> RetainedFrame::opaqueParts(const std::vector<DrawCommand>& frame, std::size_t from,
                                                  std::size_t to, std::size_t maxPieces, long long minPixels,
                                                  bool ends) const {
    std::vector<PixelRect> found, out;
    for (std::size_t i = from; i < to; ++i)
        if (const PixelRect o = canvas_.opaqueArea(frame[i]); !o.empty() && area(o) >= minPixels) {
            found.push_back(o);
            if (ends)
                for (const PixelRect& e : canvas_.opaqueEnds(frame[i]))
                    if (!e.empty()) found.push_back(e);
        }
    std::stable_sort(found.begin(), found.end(), [](const PixelRect& a, const PixelRect& b) { return area(a) > area(b); });
    for (const PixelRect& o : found) {
        if (out.size() >= maxPieces) break;
        if (std::none_of(out.begin(), out.end(), [&](const PixelRect& t) { return overlap(t, o); })) out.push_back(o);
    }
    return out;
}

void RetainedFrame::compose(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                            const FrameSegment& s, const Layer* layer, const std::vector<PixelRect>& only) {
    if (s.scrolled) {
        drawScrolled(renderer, frame);
        return;
    }
    if (!layer) {
        if (only.empty()) {
            for (std::size_t i = s.begin; i < s.end; ++i) canvas_.replay(frame[i]);
            return;
        }
        // What a later layer covers with opaque pixels is not drawn under it.
        for (const PixelRect& piece : only)
            for (std::size_t i = s.begin; i < s.end; ++i) {
                if (intersect(canvas_.reach(frame[i]), piece).empty()) continue;
                DrawCommand part = frame[i];
                part.clip = intersect(part.clip, piece);
                canvas_.replay(part);
            }
        return;
    }
    canvas_.endReplay();
    SDL_RenderSetClipRect(renderer, nullptr);
    PieceCopies copies;
    if (layer->bottom) {
        if (only.empty()) SDL_RenderCopy(renderer, layer->texture, nullptr, nullptr);
        for (const PixelRect& p : only) {
            const SDL_Rect r{p.x, p.y, p.w, p.h};
            copies.add(r, r);
        }
        copies.draw(renderer, layer->texture);
    } else {
        // Its opaque parts replace what is under them; of the rest only what its commands
        // touched is blended: the rest of a layer over drawing is clear.
        if (!layer->opaque.empty()) {
            SDL_SetTextureBlendMode(layer->texture, SDL_BLENDMODE_NONE);
            for (const PixelRect& p : layer->opaque) {
                const SDL_Rect r{p.x, p.y, p.w, p.h};
                copies.add(r, r);
            }
            copies.draw(renderer, layer->texture);
            SDL_SetTextureBlendMode(layer->texture, premultipliedOver());
        }
        for (const PixelRect& p : layer->blended) {
            const SDL_Rect r{p.x, p.y, p.w, p.h};
            copies.add(r, r);
        }
        copies.draw(renderer, layer->texture);
    }
}

void RetainedFrame::drawKeptFrame(SDL_Renderer* renderer, Uint8 alpha) {
    if (!kept_ || alpha == 0) return;
    SDL_SetTextureAlphaMod(kept_, alpha);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, kept_, nullptr, nullptr);
    canvas_.endReplay();
}

bool RetainedFrame::scrollTexture(SDL_Renderer* renderer, const Viewport& vp) {
    Scrolled& l = scrolled_;
    if (l.texture && l.width == vp.pixelWidth && l.height == vp.pixelHeight) return true;
    if (l.texture) SDL_DestroyTexture(l.texture);
    l.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, vp.pixelWidth,
                                  vp.pixelHeight);
    if (l.texture) SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeNearest);
    l.width = vp.pixelWidth;
    l.height = vp.pixelHeight;
    l.valid = false;
    return l.texture != nullptr;
}

std::vector<RetainedFrame::RingPiece> RetainedFrame::ringPieces(const PixelRect& r) const {
    const Scrolled& l = scrolled_;
    const PixelRect c = l.clip;
    const PixelRect in = intersect(r, c);
    std::vector<RingPiece> out;
    if (in.empty()) return out;
    // Where the ring wraps, in window pixels: what lies beyond is kept from the clip's near edge.
    const int wrapX = c.x + c.w - l.ox, wrapY = c.y + c.h - l.oy;
    const int xs[] = {in.x, std::clamp(wrapX, in.x, in.x + in.w), in.x + in.w};
    const int ys[] = {in.y, std::clamp(wrapY, in.y, in.y + in.h), in.y + in.h};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const PixelRect w{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (w.empty()) continue;
            const int kx = w.x + l.ox - (w.x >= wrapX ? c.w : 0);
            const int ky = w.y + l.oy - (w.y >= wrapY ? c.h : 0);
            out.push_back({w, {kx, ky, w.w, w.h}});
        }
    return out;
}

FrameSegment RetainedFrame::scroll(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                                   const Viewport& vp) {
    Scrolled& l = scrolled_;
    const bool had = l.valid;
    l.valid = false;
    // The longest run of commands under one clip smaller than the canvas.
    const PixelRect canvas = vp.canvasPixels();
    std::size_t a = 0, b = 0;
    longestClipped(frame, canvas, nullptr, a, b);
    if (b - a < kMinLayerCommands) return {};
    const PixelRect clip = frame[a].clip;
    // Matched against what the layer holds, or else the last frame's run under that clip.
    bool shift = had && l.clip == clip;
    std::size_t p = l.from, q = l.to;
    if (shift && p <= q && q <= last_.size() && q - p <= b - a &&
        std::equal(last_.begin() + static_cast<std::ptrdiff_t>(p), last_.begin() + static_cast<std::ptrdiff_t>(q),
                   frame.begin() + static_cast<std::ptrdiff_t>(a))) {
        // Nothing in it moved (a drag that paused for a frame): the layer holds it as it is.
        l.from = a;
        l.to = a + (q - p);
        l.valid = true;
        ++stats_.layersReused;
        return {l.from, l.to, false, true};
    }
    if (!shift) longestClipped(last_, canvas, &clip, p, q);
    if (p > q || q > last_.size()) return {};
    const std::span<const DrawCommand> old(last_.data() + p, q - p);
    if (old.size() < kMinLayerCommands) return {};

    // How far the run may have moved: the shifts of stretches of commands that all moved by one,
    // found near the start of either run (rows may have left the view there, or come into it,
    // and the parts of a row at the edge leave one by one), each with its longest stretch.
    struct Shift {
        int dx = 0, dy = 0;
        std::size_t stretch = 0;
    };
    std::vector<Shift> shifts;
    const auto stretch = [&](std::size_t i, std::size_t j, int x, int y) {
        std::size_t n = 0;
        while (i + n < old.size() && a + j + n < b && canvas_.shiftsBy(frame[a + j + n], old[i + n], x, y)) ++n;
        return n;
    };
    constexpr std::size_t kNear = 16;
    for (std::size_t j = 0; j < kScrollSearch && a + j < b; ++j) {
        for (std::size_t i = 0; i < kScrollSearch && i < old.size(); ++i) {
            if (i >= kNear && j >= kNear) break;
            int x = 0, y = 0;
            if (!canvas_.shiftOf(frame[a + j], old[i], x, y) || (x == 0 && y == 0)) continue;
            const std::size_t n = stretch(i, j, x, y);
            auto it = std::find_if(shifts.begin(), shifts.end(), [&](const Shift& t) { return t.dx == x && t.dy == y; });
            if (it == shifts.end())
                shifts.push_back({x, y, n});
            else
                it->stretch = std::max(it->stretch, n);
        }
    }
    // Both runs in step: a command that moved by the shift keeps its pixels; one that left (or
    // was cut, at an edge) must have left nothing where pixels are kept, and one that is new
    // must draw only where nothing is kept. The run ends at the first that is none of these.
    struct Step {
        std::size_t i = 0, j = 0, matched = 0;
    };
    const auto inStep = [&](int x, int y) {
        const PixelRect kept = intersect(clip, {clip.x + x, clip.y + y, clip.w, clip.h});
        const auto outside = [&](const DrawCommand& d, int ox, int oy) {
            PixelRect r = canvas_.reach(d);
            r.x += ox;
            r.y += oy;
            return intersect(r, kept).empty();
        };
        Step st{0, a, 0};
        if (kept.empty()) return st;
        while (st.i < old.size() || st.j < b) {
            if (st.i < old.size() && st.j < b && canvas_.shiftsBy(frame[st.j], old[st.i], x, y)) {
                ++st.i, ++st.j, ++st.matched;
            } else if (st.i < old.size() && outside(old[st.i], x, y)) {
                ++st.i;
            } else if (st.j < b && outside(frame[st.j], 0, 0)) {
                ++st.j;
            } else {
                break;
            }
        }
        // Left over, the layer holds pixels that this frame does not have there: drawn anew.
        for (; st.i < old.size(); ++st.i)
            if (!outside(old[st.i], x, y)) break;
        return st;
    };
    // The shifts of the longest stretches are tried, and the one that keeps most commands in step
    // wins: a grid's cells half out of view match their neighbours' parts (the same bar, badge
    // and count) one column over, in stretches longer than the true shift's there.
    std::stable_sort(shifts.begin(), shifts.end(), [](const Shift& p, const Shift& q) { return p.stretch > q.stretch; });
    if (shifts.size() > kShiftsTried) shifts.resize(kShiftsTried);
    int dx = 0, dy = 0;
    Step best;
    for (const Shift& t : shifts)
        if (const Step st = inStep(t.dx, t.dy); st.matched > best.matched) {
            best = st;
            dx = t.dx;
            dy = t.dy;
        }
    if (best.matched < kMinLayerCommands) return {};
    const PixelRect kept = intersect(clip, {clip.x + dx, clip.y + dy, clip.w, clip.h});
    const std::size_t r0 = a, r1 = best.j;
    if (best.i < old.size()) shift = false;
    if (!scrollTexture(renderer, vp)) return {};

    l.clip = clip;
    std::vector<PixelRect> fresh;  // what is drawn anew, in window pixels
    if (shift) {
        // The pixels kept stay where they are in the ring; it starts where the moved run does.
        const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
        l.ox = wrap(l.ox - dx, clip.w);
        l.oy = wrap(l.oy - dy, clip.h);
        if (dy > 0) fresh.push_back({clip.x, clip.y, clip.w, dy});
        if (dy < 0) fresh.push_back({clip.x, clip.y + clip.h + dy, clip.w, -dy});
        if (dx > 0) fresh.push_back({clip.x, kept.y, dx, kept.h});
        if (dx < 0) fresh.push_back({clip.x + clip.w + dx, kept.y, -dx, kept.h});
        // What the ring has not been given yet moved with the rest.
        for (PixelRect& r : l.pending) {
            r.x += dx;
            r.y += dy;
            r = intersect(r, clip);
        }
        fresh.insert(fresh.end(), l.pending.begin(), l.pending.end());
        fresh = coverPieces(fresh, kMaxPending);
    } else {
        l.ox = l.oy = 0;
        fresh.push_back(clip);
    }
    l.pending.clear();
    // Drawing into the ring is a pass of its own for the renderer, which costs as much as a
    // good part of the frame on a software GL: a few strips that came into view are drawn
    // straight onto the window instead, and given to the ring together every few frames.
    long long freshPixels = 0;
    for (const PixelRect& f : fresh) freshPixels += area(f);
    if (shift && l.sinceDrawn + 1 < kRingEvery && freshPixels * 8 <= area(clip)) {
        l.pending = std::move(fresh);
        ++l.sinceDrawn;
        fresh.clear();
    } else {
        l.sinceDrawn = 0;
    }
    if (!fresh.empty() && SDL_SetRenderTarget(renderer, l.texture) != 0) return {};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderSetClipRect(renderer, nullptr);
    std::vector<RingPiece> pieces;
    for (const PixelRect& f : fresh)
        for (const RingPiece& p : ringPieces(f)) pieces.push_back(p);
    for (const RingPiece& p : pieces) {
        const SDL_Rect r{p.kept.x, p.kept.y, p.kept.w, p.kept.h};
        SDL_RenderFillRect(renderer, &r);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const RingPiece& p : pieces) {
        // Drawn where the ring keeps it: the renderer's origin moved by whole pixels, so every
        // command lands on the pixels it would in the window, shifted.
        const SDL_Rect origin{p.kept.x - p.window.x, p.kept.y - p.window.y, vp.pixelWidth, vp.pixelHeight};
        SDL_RenderSetViewport(renderer, &origin);
        for (std::size_t i = r0; i < r1; ++i) {
            if (intersect(canvas_.reach(frame[i]), p.window).empty()) continue;
            DrawCommand part = frame[i];
            part.clip = intersect(part.clip, p.window);
            canvas_.replay(part);
        }
        canvas_.endReplay();
    }
    SDL_RenderSetViewport(renderer, nullptr);
    canvas_.endReplay();
    if (!fresh.empty()) SDL_SetRenderTarget(renderer, nullptr);
    // Only what the run touches is blended over the window: the rest of the ring is clear
    // (the gaps between a grid's cells).
    std::vector<PixelRect> touched;
    touched.reserve(r1 - r0);
    for (std::size_t i = r0; i < r1; ++i) touched.push_back(canvas_.reach(frame[i]));
    l.reach = coverPieces(touched, kMaxScrolledPieces);
    l.opaque = opaqueParts(frame, r0, r1, kMaxScrolledOpaque, kMinScrolledOpaquePixels, true);
    l.blended = subtractRects(l.reach, l.opaque);
    ++(shift ? stats_.layersScrolled : stats_.layersBuilt);
    l.from = r0;  // this frame is last_ once shown
    l.to = r1;
    l.valid = true;
    return {r0, r1, false, true};
}

void RetainedFrame::drawScrolled(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame) {
    SDL_Texture* t = scrolled_.texture;
    if (!t) return;
    canvas_.endReplay();
    SDL_RenderSetClipRect(renderer, nullptr);
    const std::vector<PixelRect>& pending = scrolled_.pending;
    PieceCopies copies;
    const auto copy = [&](const std::vector<PixelRect>& rects) {
        for (const PixelRect& r : rects)
            for (const RingPiece& p : ringPieces(r))
                copies.add({p.kept.x, p.kept.y, p.kept.w, p.kept.h}, {p.window.x, p.window.y, p.window.w, p.window.h});
        copies.draw(renderer, t);
    };
    // The opaque parts replace what is under them (nothing is drawn there: see coveredAfter).
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    copy(pending.empty() ? scrolled_.opaque : subtractRects(scrolled_.opaque, pending));
    SDL_SetTextureBlendMode(t, premultipliedOver());
    copy(pending.empty() ? scrolled_.blended : subtractRects(scrolled_.blended, pending));
    // What the ring does not hold yet is drawn straight: where an opaque part was left out
    // under it, the part's own command covers it first.
    for (const PixelRect& r : pending)
        for (std::size_t i = scrolled_.from; i < scrolled_.to && i < frame.size(); ++i) {
            if (intersect(canvas_.reach(frame[i]), r).empty()) continue;
            DrawCommand part = frame[i];
            part.clip = intersect(part.clip, r);
            canvas_.replay(part);
        }
    canvas_.endReplay();
}

void RetainedFrame::reset() {
    if (scrolled_.texture) SDL_DestroyTexture(scrolled_.texture);
    scrolled_.texture = nullptr;
    scrolled_.valid = false;
    scrolled_.pending.clear();
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    for (auto& l : layers_)
        if (l->texture) SDL_DestroyTexture(l->texture);
    layers_.clear();
    last_.clear();
    lastPlan_.clear();
    lastLayers_.clear();
    hasLast_ = false;
    firstRested_ = false;
    probed_ = nullptr;
}

RetainedFrame::Layer* RetainedFrame::findLayer(const std::vector<DrawCommand>& frame,
                                               const FrameSegment& s, Color clear) {
    const bool bottom = s.begin == 0;
    for (auto& l : layers_) {
        if (l->used || l->bottom != bottom || (bottom && !(l->clear == clear))) continue;
        if (l->content.size() != s.end - s.begin) continue;
        if (std::equal(l->content.begin(), l->content.end(), frame.begin() + s.begin)) return l.get();
    }
    return nullptr;
}

RetainedFrame::Layer* RetainedFrame::buildLayer(SDL_Renderer* renderer,
                                                const std::vector<DrawCommand>& frame,
                                                const FrameSegment& s, Color clear,
                                                const Viewport& vp) {
    // A layer left over from an earlier frame gives its texture; else a new one.
    Layer* l = nullptr;
    for (auto& c : layers_)
        if (!c->used && c->width == vp.pixelWidth && c->height == vp.pixelHeight) l = c.get();
    if (!l) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, vp.pixelWidth, vp.pixelHeight);
        if (!t) return nullptr;
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        auto made = std::make_unique<Layer>();
        made->texture = t;
        made->width = vp.pixelWidth;
        made->height = vp.pixelHeight;
        l = made.get();
        layers_.push_back(std::move(made));
    }
    l->bottom = s.begin == 0;
    l->clear = clear;
    l->content.assign(frame.begin() + s.begin, frame.begin() + s.end);
    if (SDL_SetTextureBlendMode(l->texture, l->bottom ? SDL_BLENDMODE_NONE : premultipliedOver()) != 0 ||
        SDL_SetRenderTarget(renderer, l->texture) != 0) {
        l->content.clear();
        return nullptr;
    }
    if (l->bottom) {
        fillBackground(renderer, vp, clear);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    std::vector<PixelRect> touched;
    touched.reserve(s.end - s.begin);
    for (std::size_t i = s.begin; i < s.end; ++i) {
        canvas_.replay(frame[i]);
        touched.push_back(canvas_.reach(frame[i]));
    }
    l->reach = coverPieces(touched, kMaxReachPieces);
    // The largest opaque parts of a layer over drawing: copied as they are, and what is drawn
    // straight under them is left out.
    l->opaque.clear();
    if (!l->bottom) l->opaque = opaqueParts(frame, s.begin, s.end, kMaxOpaquePieces, kMinOpaquePixels);
    l->blended = subtractRects(l->reach, l->opaque);
    canvas_.endReplay();
    SDL_SetRenderTarget(renderer, nullptr);
    ++stats_.layersBuilt;
    l->used = true;
    return l;
}

void RetainedFrame::drawBeforeScrolled(std::vector<DrawCommand>& frame, const Viewport& vp) {
    std::size_t a = 0, b = 0;
    longestClipped(frame, vp.canvasPixels(), nullptr, a, b);
    // However short the run: the commands keep one order from frame to frame.
    if (b == a || b >= frame.size()) return;
    const PixelRect clip = frame[a].clip;
    std::vector<DrawCommand> before, after;
    std::vector<PixelRect> staying;  // what the commands left after the run touch
    for (std::size_t i = b; i < frame.size(); ++i) {
        const PixelRect r = canvas_.reach(frame[i]);
        const bool apart = !overlap(r, clip) &&
                           std::none_of(staying.begin(), staying.end(), [&](const PixelRect& t) { return overlap(t, r); });
        if (apart) {
            before.push_back(std::move(frame[i]));
        } else {
            staying.push_back(r);
            after.push_back(std::move(frame[i]));
        }
    }
    frame.resize(b);
    frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(a), std::make_move_iterator(before.begin()),
                 std::make_move_iterator(before.end()));
    frame.insert(frame.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
}

bool RetainedFrame::show(SDL_Renderer* renderer, std::vector<DrawCommand> frame, Color clear,
                         const Viewport& vp, bool full) {
    if (vp.pixelWidth > 0 && vp.pixelHeight > 0 && layersOverDrawing(renderer)) drawBeforeScrolled(frame, vp);
    const bool comparable = hasLast_ && lastClear_ == clear && sameViewport(lastViewport_, vp);
    std::vector<bool> changed(frame.size(), true);
    if (comparable) changed = changedSince(last_, frame);
    const bool anyChange =
        !comparable || frame.size() != last_.size() ||
        std::find(changed.begin(), changed.end(), true) != changed.end();
    if (!anyChange && !full) {
        ++stats_.framesSkipped;
        return false;
    }
    ++stats_.framesDrawn;

    // A backdrop that rested and now stepped (it moves by whole pixels now and then): what it
    // is under goes on as it was, so the stretch from the start is kept as a layer under
    // everything at once, not first over the backdrop and again once it rests.
    const bool firstChanged = !changed.empty() && changed[0];
    if (firstChanged && firstRested_ && changed.size() > 1 && !changed[1] && coversCanvas(frame[0], vp))
        changed[0] = false;
    firstRested_ = comparable && !firstChanged;

    std::vector<FrameSegment> plan;
    const bool drawable = vp.pixelWidth > 0 && vp.pixelHeight > 0;
    FrameSegment moved;
    if (comparable && drawable && layersOverDrawing(renderer))
        moved = scroll(renderer, frame, vp);
    else
        scrolled_.valid = false;
    if (drawable)
        plan = planSegments(changed, kMaxLayers, kMinLayerCommands, layersOverDrawing(renderer));
    else
        plan.push_back({0, frame.size(), false});
    if (moved.scrolled) {
        // The scrolled run takes its place; what is left of a layer's stretch beside it stays a
        // layer when it is long enough (a run that did not move while nothing else changed).
        std::vector<FrameSegment> cut;
        for (const FrameSegment& p : plan) {
            if (p.begin >= moved.begin) continue;
            FrameSegment c = p;
            c.end = std::min(p.end, moved.begin);
            if (c.end - c.begin < kMinLayerCommands) c.layer = false;
            cut.push_back(c);
        }
        cut.push_back(moved);
        for (const FrameSegment& p : plan) {
            if (p.end <= moved.end) continue;
            FrameSegment c = p;
            c.begin = std::max(p.begin, moved.end);
            if (c.end - c.begin < kMinLayerCommands) c.layer = false;
            cut.push_back(c);
        }
        plan = std::move(cut);
    }
    for (auto& l : layers_) l->used = false;
    std::vector<Layer*> shown(plan.size(), nullptr);
    for (std::size_t k = 0; k < plan.size(); ++k) {
        if (!plan[k].layer) continue;
        shown[k] = findLayer(frame, plan[k], clear);
        if (shown[k]) {
            shown[k]->used = true;
            ++stats_.layersReused;
        }
    }
    for (std::size_t k = 0; k < plan.size(); ++k)
        if (plan[k].layer && !shown[k]) shown[k] = buildLayer(renderer, frame, plan[k], clear, vp);
    // Layers no stretch of this frame wanted go, so an old screen's pixels are not kept.
    std::erase_if(layers_, [](const std::unique_ptr<Layer>& l) {
        if (l->used) return false;
        SDL_DestroyTexture(l->texture);
        return true;
    });

    if (plan.empty() || !shown[0] || plan[0].begin != 0 || !plan[0].layer)
        fillBackground(renderer, vp, clear, !frame.empty() && coversCanvas(frame.front(), vp));
    const std::vector<const Layer*> composed(shown.begin(), shown.end());
    for (std::size_t k = 0; k < plan.size(); ++k) {
        compose(renderer, frame, plan[k], shown[k], coveredAfter(plan, composed, k, vp));
        if (!shown[k] && !plan[k].scrolled) stats_.commandsReplayed += plan[k].end - plan[k].begin;
    }
    canvas_.endReplay();

    lastPlan_ = std::move(plan);
    lastLayers_.assign(shown.begin(), shown.end());
    last_ = std::move(frame);
    lastClear_ = clear;
    lastViewport_ = vp;
    hasLast_ = true;
    return true;
}

}  // namespace engine::sdl
