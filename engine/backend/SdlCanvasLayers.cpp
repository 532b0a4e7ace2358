#include "engine/backend/SdlCanvasLayers.h"

#include <algorithm>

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

bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight && a.scale == b.scale &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}

}  // namespace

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
    for (std::size_t k = 0; k < lastPlan_.size(); ++k) compose(renderer, last_, lastPlan_[k], lastLayers_[k]);
    canvas_.endReplay();
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

void RetainedFrame::compose(SDL_Renderer* renderer, const std::vector<DrawCommand>& frame,
                            const FrameSegment& s, const Layer* layer) {
    if (!layer) {
        for (std::size_t i = s.begin; i < s.end; ++i) canvas_.replay(frame[i]);
        return;
    }
    canvas_.endReplay();
    SDL_RenderSetClipRect(renderer, nullptr);
    if (layer->bottom) {
        SDL_RenderCopy(renderer, layer->texture, nullptr, nullptr);
    } else if (!layer->reach.empty()) {
        // Only what its commands touched: the rest of a layer over drawing is clear.
        const SDL_Rect r{layer->reach.x, layer->reach.y, layer->reach.w, layer->reach.h};
        SDL_RenderCopy(renderer, layer->texture, &r, &r);
    }
}

void RetainedFrame::drawKeptFrame(SDL_Renderer* renderer, Uint8 alpha) {
    if (!kept_ || alpha == 0) return;
    SDL_SetTextureAlphaMod(kept_, alpha);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, kept_, nullptr, nullptr);
    canvas_.endReplay();
}

void RetainedFrame::reset() {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    for (auto& l : layers_)
        if (l->texture) SDL_DestroyTexture(l->texture);
    layers_.clear();
    last_.clear();
    lastPlan_.clear();
    lastLayers_.clear();
    hasLast_ = false;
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
    l->reach = {};
    for (std::size_t i = s.begin; i < s.end; ++i) {
        canvas_.replay(frame[i]);
        l->reach = unite(l->reach, canvas_.reach(frame[i]));
    }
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

    std::vector<FrameSegment> plan;
    if (vp.pixelWidth > 0 && vp.pixelHeight > 0)
        plan = planSegments(changed, kMaxLayers, kMinLayerCommands, layersOverDrawing(renderer));
    else
        plan.push_back({0, frame.size(), false});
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
    for (std::size_t k = 0; k < plan.size(); ++k) {
        compose(renderer, frame, plan[k], shown[k]);
        if (!shown[k]) stats_.commandsReplayed += plan[k].end - plan[k].begin;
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
