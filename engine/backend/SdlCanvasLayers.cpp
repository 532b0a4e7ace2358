#include "engine/backend/SdlCanvasLayers.h"

#include <algorithm>
#include <span>

namespace engine::sdl {

namespace {

// Colour already multiplied by its alpha (what drawing into a transparent target leaves)
// blended over what is below.
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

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
                                                   const Viewport& vp) {
    // Only drawing straight is left out under them (a layer is a copy, cheaper than cut).
    std::vector<PixelRect> holes;
    if (k >= plan.size() || plan[k].layer || plan[k].scrolled) return holes;
    for (std::size_t j = k + 1; j < plan.size() && j < layers.size(); ++j)
        if (layers[j] && !layers[j]->bottom) holes.insert(holes.end(), layers[j]->opaque.begin(), layers[j]->opaque.end());
    if (holes.empty()) return holes;
    // The pixels left to draw, as few rectangles as the holes allow.
    return subtractRects({{0, 0, vp.pixelWidth, vp.pixelHeight}}, holes);
}

void RetainedFrame::compose(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                            const FrameSegment& s, const Layer* layer, const std::vector<PixelRect>& only) {
    if (s.scrolled) {
        drawScrolled(renderer);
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
    if (layer->bottom) {
        SDL_RenderCopy(renderer, layer->texture, nullptr, nullptr);
    } else {
        // Its opaque parts replace what is under them; of the rest only what its commands
        // touched is blended: the rest of a layer over drawing is clear.
        if (!layer->opaque.empty()) {
            SDL_SetTextureBlendMode(layer->texture, SDL_BLENDMODE_NONE);
            for (const PixelRect& p : layer->opaque) {
                const SDL_Rect r{p.x, p.y, p.w, p.h};
                SDL_RenderCopy(renderer, layer->texture, &r, &r);
            }
            SDL_SetTextureBlendMode(layer->texture, premultipliedOver());
        }
        for (const PixelRect& p : layer->blended) {
            const SDL_Rect r{p.x, p.y, p.w, p.h};
            SDL_RenderCopy(renderer, layer->texture, &r, &r);
        }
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
    const auto longestClipped = [&](const std::vector<DrawCommand>& f, const PixelRect* only,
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
    };
    std::size_t a = 0, b = 0;
    longestClipped(frame, nullptr, a, b);
    if (b - a < kMinLayerCommands) return {};
    const PixelRect clip = frame[a].clip;
    // Matched against what the layer holds, or else the last frame's run under that clip.
    bool shift = had && l.clip == clip;
    std::size_t p = l.from, q = l.to;
    if (!shift) longestClipped(last_, &clip, p, q);
    if (p > q || q > last_.size()) return {};
    const std::span<const DrawCommand> old(last_.data() + p, q - p);
    if (old.size() < kMinLayerCommands) return {};

    // How far the run moved: the longest stretch of commands that all moved by one shift, found
    // near the start of either run (rows may have left the view there, or come into it, and the
    // parts of a row at the edge leave one by one).
    std::size_t len = 0;
    int dx = 0, dy = 0;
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
            if (const std::size_t n = stretch(i, j, x, y); n > len) {
                len = n, dx = x, dy = y;
            }
        }
    }
    if (len < 4) return {};
    const PixelRect kept = intersect(clip, {clip.x + dx, clip.y + dy, clip.w, clip.h});
    if (kept.empty()) return {};
    // Both runs in step: a command that moved by the shift keeps its pixels; one that left (or
    // was cut, at an edge) must have left nothing where pixels are kept, and one that is new
    // must draw only where nothing is kept. The run ends at the first that is none of these.
    const auto outside = [&](const DrawCommand& d, int x, int y) {
        PixelRect r = canvas_.reach(d);
        r.x += x;
        r.y += y;
        return intersect(r, kept).empty();
    };
    std::size_t i = 0, j = a, matched = 0;
    while (i < old.size() || j < b) {
        if (i < old.size() && j < b && canvas_.shiftsBy(frame[j], old[i], dx, dy)) {
            ++i, ++j, ++matched;
        } else if (i < old.size() && outside(old[i], dx, dy)) {
            ++i;
        } else if (j < b && outside(frame[j], 0, 0)) {
            ++j;
        } else {
            break;
        }
    }
    if (matched < kMinLayerCommands) return {};
    const std::size_t r0 = a, r1 = j;
    // Left over, the layer holds pixels that this frame does not have there: drawn anew.
    for (; i < old.size() && shift; ++i)
        if (!outside(old[i], dx, dy)) shift = false;
    if (!scrollTexture(renderer, vp)) return {};

    if (SDL_SetRenderTarget(renderer, l.texture) != 0) return {};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderSetClipRect(renderer, nullptr);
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
    } else {
        l.ox = l.oy = 0;
        fresh.push_back(clip);
    }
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
    SDL_SetRenderTarget(renderer, nullptr);
    // Only what the run touches is blended over the window: the rest of the ring is clear
    // (the gaps between a grid's cells).
    std::vector<PixelRect> touched;
    touched.reserve(r1 - r0);
    for (std::size_t i = r0; i < r1; ++i) touched.push_back(canvas_.reach(frame[i]));
    l.reach = coverPieces(touched, kMaxReachPieces);
    ++(shift ? stats_.layersScrolled : stats_.layersBuilt);
    l.from = r0;  // this frame is last_ once shown
    l.to = r1;
    l.valid = true;
    return {r0, r1, false, true};
}

void RetainedFrame::drawScrolled(SDL_Renderer* renderer) {
    SDL_Texture* t = scrolled_.texture;
    if (!t) return;
    canvas_.endReplay();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetTextureBlendMode(t, premultipliedOver());
    for (const PixelRect& r : scrolled_.reach)
        for (const RingPiece& p : ringPieces(r)) {
            const SDL_Rect from{p.kept.x, p.kept.y, p.kept.w, p.kept.h}, to{p.window.x, p.window.y, p.window.w, p.window.h};
            SDL_RenderCopy(renderer, t, &from, &to);
        }
}

void RetainedFrame::reset() {
    if (scrolled_.texture) SDL_DestroyTexture(scrolled_.texture);
    scrolled_.texture = nullptr;
    scrolled_.valid = false;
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
    // The largest opaque parts of a layer over drawing, apart from each other: copied as they
    // are, and what is drawn straight under them is left out.
    l->opaque.clear();
    if (!l->bottom) {
        std::vector<PixelRect> found;
        for (std::size_t i = s.begin; i < s.end; ++i)
            if (const PixelRect o = canvas_.opaqueArea(frame[i]); !o.empty() && area(o) >= kMinOpaquePixels)
                found.push_back(o);
        std::stable_sort(found.begin(), found.end(), [](const PixelRect& a, const PixelRect& b) { return area(a) > area(b); });
        for (const PixelRect& o : found) {
            if (l->opaque.size() >= kMaxOpaquePieces) break;
            if (std::none_of(l->opaque.begin(), l->opaque.end(), [&](const PixelRect& t) { return overlap(t, o); }))
                l->opaque.push_back(o);
        }
    }
    l->blended = subtractRects(l->reach, l->opaque);
    canvas_.endReplay();
    SDL_SetRenderTarget(renderer, nullptr);
    ++stats_.layersBuilt;
    l->used = true;
    return l;
}

bool RetainedFrame::show(SDL_Renderer* renderer, std::vector<DrawCommand> frame, Color clear,
                         const Viewport& vp, bool full) {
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
        // The scrolled run takes its place; what is cut off a layer's stretch is drawn as it is.
        std::vector<FrameSegment> cut;
        for (const FrameSegment& p : plan) {
            if (p.begin >= moved.begin) continue;
            FrameSegment c = p;
            c.end = std::min(p.end, moved.begin);
            if (c.end < p.end) c.layer = false;
            cut.push_back(c);
        }
        cut.push_back(moved);
        for (const FrameSegment& p : plan) {
            if (p.end <= moved.end) continue;
            FrameSegment c = p;
            c.begin = std::max(p.begin, moved.end);
            if (c.begin > p.begin) c.layer = false;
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
