#include "engine/backend/SdlCanvas.h"
#include "engine/backend/SoftwareTurn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/backend/SdlRuntime.h"
#include "engine/backend/FtText.h"
#include "engine/backend/FtTextFonts.h"

namespace engine::sdl {

namespace {

// Kept in Picture::backendCache. The texture belongs to the renderer of the canvas that made
// it; when that canvas is gone, so is the renderer, which has already freed it.
struct PictureTexture {
    std::weak_ptr<int> owner;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
    bool software = false;  // drawn by the software renderer, which cuts copies to whole pixels
    // Software only, made at its first turned draw: where it shows, for SoftwareTurn.
    mutable std::unique_ptr<Coverage> coverage;
    // Software only: the picture filtered (or, opaque, stretched) to the size it was last drawn
    // at twice in a row, so that it is not filtered again each frame (SDL does it into a
    // temporary at every copy).
    struct Scaled {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        int w = 0, h = 0;
    };
    mutable Scaled scaled;
    mutable Scaled asked;  // the last size asked for, made once it is asked for again
    // Software only, when first asked: the texels it paints opaque for certain (opaqueCore).
    mutable std::optional<PixelRect> core;

    PictureTexture() = default;
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;
    ~PictureTexture() {
        if (owner.expired()) return;
        if (texture) SDL_DestroyTexture(texture);
        if (scaled.texture) SDL_DestroyTexture(scaled.texture);
    }
};

SDL_Rect toSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

// A software GL builds a sampling program for each kind of texture, and a side that is a
// power of two makes a kind of its own; so on the GPU no texture gets such a side, and the
// first frame builds one program for all of them. The added texel repeats the edge, as
// clamping does, and draws name the texels they take.
int paddedSide(int n, bool pad) { return pad && n > 0 && (n & (n - 1)) == 0 ? n + 1 : n; }

SDL_Texture* makeTexture(SDL_Renderer* r, Uint32 format, const void* pixels, int pitch, int w, int h,
                         bool pad) {
    const int tw = paddedSide(w, pad), th = paddedSide(h, pad);
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!t) return nullptr;
    int ok = 0;
    if (tw == w && th == h) {
        ok = SDL_UpdateTexture(t, nullptr, pixels, pitch);
    } else {
        std::vector<Uint32> px(static_cast<std::size_t>(tw) * th);
        for (int y = 0; y < th; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                               static_cast<std::size_t>(std::min(y, h - 1)) * pitch);
            Uint32* to = px.data() + static_cast<std::size_t>(y) * tw;
            std::copy(from, from + w, to);
            if (tw > w) to[w] = from[w - 1];
        }
        ok = SDL_UpdateTexture(t, nullptr, px.data(), tw * 4);
    }
    if (ok != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// The software renderer blends and copies with its fast loops only between pictures of the
// target's own layout (ARGB8888, as every target here is): a picture kept as RGBA would be
// converted pixel by pixel at every draw. Converted once here instead, straight into the texture.
SDL_Texture* makeSoftwareTexture(SDL_Renderer* r, const void* pixels, int pitch, int w, int h,
                                 Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(t, nullptr, &to, &toPitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    const int ok = SDL_ConvertPixels(w, h, format, pixels, pitch, SDL_PIXELFORMAT_ARGB8888, to, toPitch);
    SDL_UnlockTexture(t);
    if (ok != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// A label's layer as a texture; in software (pad false) one the canvas can read, to blend it
// itself.
SDL_Texture* makeTexture(SDL_Renderer* r, const ft::TextLayer& l, bool pad) {
    if (l.empty()) return nullptr;
    if (!pad) return makeSoftwareTexture(r, l.pixels.data(), l.pitch, l.width, l.height, SDL_PIXELFORMAT_ARGB8888);
    return makeTexture(r, SDL_PIXELFORMAT_ARGB8888, l.pixels.data(), l.pitch, l.width, l.height, pad);
}

// Up to four turned quads for one SDL_RenderGeometry call. Quads are given by their edges, so
// neighbours that share an edge share its vertices exactly and leave no seam.
struct Quads {
    static constexpr int kMax = 4;
    std::array<SDL_Vertex, kMax * 4> v{};
    std::array<int, kMax * 6> idx{};
    int quads = 0;

    void add(const PixelTurn& t, float x0, float y0, float x1, float y1, SDL_Color c,
             SDL_FPoint uv0 = {0.0f, 0.0f}, SDL_FPoint uv1 = {1.0f, 1.0f}) {
        if (quads == kMax || x1 <= x0 || y1 <= y0) return;
        const Vec2 p[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x1, y1}), t.apply({x0, y1})};
        const SDL_FPoint uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        const int base = quads * 4;
        for (int i = 0; i < 4; ++i) v[base + i] = SDL_Vertex{{p[i].x, p[i].y}, c, uv[i]};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) idx[quads * 6 + i] = base + order[i];
        ++quads;
    }
    void draw(SDL_Renderer* r, SDL_Texture* texture) const {
        if (quads > 0) SDL_RenderGeometry(r, texture, v.data(), quads * 4, idx.data(), quads * 6);
    }
};

}  // namespace

SdlCanvas::~SdlCanvas() { detach(); }

void SdlCanvas::attach(SDL_Renderer* renderer, SDL_Surface* softwareTarget) {
    if (renderer_) detach();
    renderer_ = renderer;
    if (!renderer_) return;
    softwareTarget_ = softwareTarget;
    life_ = std::make_shared<int>(0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!software_) {
        // 3 by 3, so its size is no power of two, like most text: one sampler state for both.
        static constexpr Uint32 kWhite[9] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 3, 3);
        if (white_ && SDL_UpdateTexture(white_, nullptr, kWhite, 3 * 4) == 0) {
            SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(white_, filtered(false));
        } else if (white_) {
            SDL_DestroyTexture(white_);
            white_ = nullptr;
        }
    }
}

void SdlCanvas::detach() {
    dropTextures();
    life_.reset();
    renderer_ = nullptr;
    softwareTarget_ = nullptr;
    whole_ = false;
    clips_.clear();
    clipEmpty_ = false;
}

void SdlCanvas::dropTextures() {
    texts_.clear(destroyText);
    for (auto& [radius, t] : corners_) SDL_DestroyTexture(t);
    corners_.clear();
    dropPrepared();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

void SdlCanvas::begin(const Viewport& vp) {
    vp_ = vp;
    whole_ = false;
    setTurn(0.0f, {});
    setScale({1.0f, 1.0f});
    recorded_.clear();
    clips_.assign(1, vp_.canvasPixels());
    applyClip();
}

CanvasStats SdlCanvas::stats() const {
    CanvasStats s;
    s.pictureUploads = pictureUploads_;
    s.textRenders = textRenders_;
    s.textPrepared = textPrepared_;
    s.textCacheEntries = texts_.size();
    s.textCacheBytes = texts_.bytes();
    s.textCacheBudget = textBudget();
    s.cornerTextures = corners_.size();
    s.openFonts = ft::fonts().openCount();
    s.openFallbackFonts = ft::fonts().openFallbackCount();
    return s;
}

// ---- rectangles ---------------------------------------------------------------------------

void SdlCanvas::drawPicture(const Picture& p, const Rect& dst, const Rect& uv, Color tint,
                            float angleDegrees) {
    if (!drawable() || !pictureShows(p, dst, tint)) return;
    DrawCommand d = pictureCommand(dst, uv, tint, angleDegrees);
    d.picture = upload(p);
    if (!static_cast<PictureTexture*>(d.picture.get())->texture) return;
    submit(std::move(d));
}

void SdlCanvas::submit(DrawCommand&& d) {
    if (!drawable()) return;
    stampCommand(d, clips_, vp_, turn(), turnPivot());
    if (recording_) {
        recorded_.push_back(std::move(d));
        return;
    }
    execute(d);
}

void SdlCanvas::drawWhole(Color clear) {
    if (!renderer_) return;
    whole_ = true;
    recording_ = true;
    recorded_.clear();
    fillColour_ = clear;
}

PixelRect SdlCanvas::opaquePixels(const DrawCommand& d) {
    if (!mayPaintOpaque(d)) return {};
    if (d.kind == DrawCommand::Kind::Rect) return opaqueFill(d, vp_);
    const auto* cached = static_cast<const PictureTexture*>(d.picture.get());
    if (!cached->core) {
        cached->core = PixelRect{};
        void* data = nullptr;
        int pitch = 0;
        if (cached->opaque) {
            cached->core = PixelRect{0, 0, cached->width, cached->height};
        } else if (SDL_LockTexture(cached->texture, nullptr, &data, &pitch) == 0) {
            cached->core = opaqueCore({static_cast<const std::uint32_t*>(data), pitch / 4, cached->width, cached->height});
            SDL_UnlockTexture(cached->texture);
        }
    }
    return opaqueLanding(d, vp_, *cached->core, {cached->width, cached->height, cached->opaque, cached->software});
}

void SdlCanvas::settle() {
    if (!whole_) return;
    whole_ = false;
    recording_ = false;
    // Swapped, not moved out: both keep their room for the next frame.
    frame_.swap(recorded_);
    recorded_.clear();
    if (renderer_) {
        fillBackground(renderer_, vp_, fillColour_, !frame_.empty() && coversCanvas(frame_.front(), vp_));
        // What each command paints opaque, and for each the largest of those drawn after it.
        covers_.resize(frame_.size());
        for (std::size_t i = 0; i < frame_.size(); ++i) covers_[i] = opaquePixels(frame_[i]);
        largestLater(covers_, later_);
        for (std::size_t i = 0; i < frame_.size(); ++i) {
            hole_ = later_[i];
            replay(frame_[i]);
        }
        hole_ = {};
        endReplay();
    }
    frame_.clear();  // lets go of the frame's pictures
}

void SdlCanvas::execute(const DrawCommand& d) {
    if (d.turn != 0.0f && d.kind != DrawCommand::Kind::Picture && d.kind != DrawCommand::Kind::Text) {
        drawTurnedShape(d);
        return;
    }
    switch (d.kind) {
        case DrawCommand::Kind::Rect: drawFill(d.rect, d.color); break;
        case DrawCommand::Kind::RoundRect: drawRound(d.rect, d.value, d.color); break;
        case DrawCommand::Kind::Outline: drawOutline(d.rect, d.value, d.color); break;
        case DrawCommand::Kind::Picture: drawTexture(d); break;
        case DrawCommand::Kind::Text: drawLabel(d); break;
    }
}

void SdlCanvas::replay(const DrawCommand& d) {
    if (!renderer_ || d.clip.empty()) return;
    if (!replaying_ || !(replayClip_ == d.clip)) {
        const SDL_Rect r = toSdl(d.clip);
        SDL_RenderSetClipRect(renderer_, &r);
        replayClip_ = d.clip;
        replaying_ = true;
    }
    execute(d);
}

void SdlCanvas::endReplay() {
    replaying_ = false;
    applyClip();
}

bool coversCanvas(const DrawCommand& d, const Viewport& vp) {
    const auto* pic = static_cast<const PictureTexture*>(d.picture.get());
    return d.kind == DrawCommand::Kind::Picture && pic &&
           coversCanvas(d, vp, PictureFacts{pic->width, pic->height, pic->opaque, pic->software});
}

void SdlCanvas::fillPixels(const PixelRect& r) {
    if (r.empty()) return;
    SDL_Rect s = toSdl(r);
    if (!white_) {
        SDL_RenderFillRect(renderer_, &s);
        return;
    }
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
    SDL_GetRenderDrawColor(renderer_, &cr, &cg, &cb, &ca);
    SDL_SetTextureColorMod(white_, cr, cg, cb);
    SDL_SetTextureAlphaMod(white_, ca);
    const SDL_Rect centre{1, 1, 1, 1};
    SDL_RenderCopy(renderer_, white_, &centre, &s);
}

void SdlCanvas::drawFill(const Rect& r, Color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    fillPixels(snapToPixels(vp_.rectToPixels(r)));
}

void SdlCanvas::drawOutline(const Rect& r, float thickness, Color c) {
    PixelRect p = snapToPixels(vp_.rectToPixels(r));
    if (p.empty()) return;
    int t = std::max(1, static_cast<int>(std::lround(thickness * vp_.scale)));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (2 * t >= p.w || 2 * t >= p.h) {
        fillPixels(p);
        return;
    }
    // Four bands inside the rectangle that never overlap, so a translucent outline is even.
    fillPixels({p.x, p.y, p.w, t});
    fillPixels({p.x, p.y + p.h - t, p.w, t});
    fillPixels({p.x, p.y + t, t, p.h - 2 * t});
    fillPixels({p.x + p.w - t, p.y + t, t, p.h - 2 * t});
}

SDL_ScaleMode SdlCanvas::filtered(bool smooth) const {
    // On the GPU every texture samples the same way (see makeTexture): drawn 1:1 on whole
    // pixels, filtering reads each texel exactly, so it costs an upright label nothing.
    return smooth || !software_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

SDL_Texture* SdlCanvas::corner(int radius, bool smooth) {
    smooth = smooth && software_;  // on the GPU every texture is filtered: one serves both
    const int key = radius * 2 + (smooth ? 1 : 0);
    if (auto it = corners_.find(key); it != corners_.end()) return it->second;
    if (corners_.size() >= kMaxCornerTextures) {
        for (auto& [r, t] : corners_) SDL_DestroyTexture(t);
        corners_.clear();
    }
    const std::vector<std::uint32_t> px = cornerMask(radius);
    SDL_Texture* t = makeTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, px.data(), radius * 4, radius,
                                 radius, !software_);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, filtered(smooth));
    corners_.emplace(key, t);
    return t;
}

void SdlCanvas::drawRound(const Rect& r, float radius, Color c) {
    PixelRect p = snapToPixels(vp_.rectToPixels(r));
    if (p.empty()) return;
    int rad = std::min({static_cast<int>(std::lround(radius * vp_.scale)), p.w / 2, p.h / 2});
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Texture* t = rad > 0 ? corner(rad) : nullptr;
    if (!t) {
        fillPixels(p);
        return;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    const int right = p.x + p.w - rad, bottom = p.y + p.h - rad;
    const SDL_Rect tl{p.x, p.y, rad, rad}, tr{right, p.y, rad, rad};
    const SDL_Rect bl{p.x, bottom, rad, rad}, br{right, bottom, rad, rad};
    const auto both = static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    const SDL_Rect disc{0, 0, rad, rad};
    SDL_RenderCopyEx(renderer_, t, &disc, &tl, 0.0, nullptr, SDL_FLIP_NONE);
    SDL_RenderCopyEx(renderer_, t, &disc, &tr, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    SDL_RenderCopyEx(renderer_, t, &disc, &bl, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderCopyEx(renderer_, t, &disc, &br, 0.0, nullptr, both);
    // The cross between the corners, in three pieces that do not overlap.
    fillPixels({p.x + rad, p.y, p.w - 2 * rad, p.h});
    fillPixels({p.x, p.y + rad, rad, p.h - 2 * rad});
    fillPixels({right, p.y + rad, rad, p.h - 2 * rad});
}

// Shapes under a turn: triangles, with the corners' coverage from the same quarter discs.
void SdlCanvas::drawTurnedShape(const DrawCommand& d) {
    const Rect p = vp_.rectToPixels(d.rect);
    if (!(p.w > 0.0f) || !(p.h > 0.0f)) return;
    const PixelTurn turn(d.turn, vp_.toPixels(d.pivot));
    const SDL_Color c{d.color.r, d.color.g, d.color.b, d.color.a};
    const float x0 = p.x, y0 = p.y, x3 = p.x + p.w, y3 = p.y + p.h;
    Quads plain;
    if (d.kind == DrawCommand::Kind::Outline) {
        const float t = static_cast<float>(std::max(1, static_cast<int>(std::lround(d.value * vp_.scale))));
        if (2 * t >= p.w || 2 * t >= p.h) {
            plain.add(turn, x0, y0, x3, y3, c);
        } else {
            plain.add(turn, x0, y0, x3, y0 + t, c);
            plain.add(turn, x0, y3 - t, x3, y3, c);
            plain.add(turn, x0, y0 + t, x0 + t, y3 - t, c);
            plain.add(turn, x3 - t, y0 + t, x3, y3 - t, c);
        }
        plain.draw(renderer_, white_);
        return;
    }
    const int rad = d.kind == DrawCommand::Kind::RoundRect
                        ? std::min({static_cast<int>(std::lround(d.value * vp_.scale)),
                                    static_cast<int>(p.w / 2), static_cast<int>(p.h / 2)})
                        : 0;
    SDL_Texture* t = rad > 0 ? corner(rad, true) : nullptr;
    if (!t) {
        plain.add(turn, x0, y0, x3, y3, c);
        plain.draw(renderer_, white_);
        return;
    }
    const float r = static_cast<float>(rad);
    const float x1 = x0 + r, x2 = x3 - r, y1 = y0 + r, y2 = y3 - r;
    // The cross between the corners, in three pieces that do not overlap.
    plain.add(turn, x1, y0, x2, y3, c);
    plain.add(turn, x0, y1, x1, y2, c);
    plain.add(turn, x2, y1, x3, y2, c);
    plain.draw(renderer_, white_);
    // The quarter disc's centre is its texture's bottom-right: mirrored for the other corners.
    const float u = r / static_cast<float>(paddedSide(rad, !software_));  // the disc's share of its texture
    Quads corners;
    corners.add(turn, x0, y0, x1, y1, c, {0, 0}, {u, u});
    corners.add(turn, x2, y0, x3, y1, c, {u, 0}, {0, u});
    corners.add(turn, x0, y2, x1, y3, c, {0, u}, {u, 0});
    corners.add(turn, x2, y2, x3, y3, c, {u, u}, {0, 0});
    SDL_SetTextureColorMod(t, 255, 255, 255);  // the colour is the vertices'
    SDL_SetTextureAlphaMod(t, 255);
    corners.draw(renderer_, t);
}

// ---- pictures -----------------------------------------------------------------------------

std::shared_ptr<void> SdlCanvas::upload(const Picture& p) {
    // Another canvas's cache is another kind of thing: told apart by whose it is, before it is read.
    if (!p.backendCache || p.backendOwner.lock() != life_) {
        auto made = std::make_shared<PictureTexture>();
        made->owner = life_;
        const PixelBuffer& px = p.pixels();
        const std::size_t need = static_cast<std::size_t>(px.width) * px.height * 4;
        if (px.width > 0 && px.height > 0 && px.rgba.size() >= need) {
            made->texture = software_ ? makeSoftwareTexture(renderer_, px.rgba.data(), px.width * 4, px.width, px.height)
                                      : makeTexture(renderer_, SDL_PIXELFORMAT_RGBA32, px.rgba.data(), px.width * 4,
                                                    px.width, px.height, true);
            made->width = px.width;
            made->height = px.height;
        }
        if (made->texture) {
            made->opaque = p.opaque;
            made->software = software_;
            // In software, a linear stretch of a full-screen backdrop costs more than the rest of
            // the frame; a backdrop is soft enough to stretch by nearest pixel.
            SDL_SetTextureScaleMode(made->texture, p.opaque && software_ ? SDL_ScaleModeNearest
                                                                         : SDL_ScaleModeLinear);
            ++pictureUploads_;
        } else {
            // Kept anyway, so a picture that cannot be uploaded is not repainted every frame.
            diagnose("picture \"" + p.name() + "\" could not be uploaded: " + SDL_GetError());
        }
        p.releasePixels();  // the texture has them now
        p.backendCache = std::move(made);
        p.backendOwner = life_;
    }
    return p.backendCache;
}

void SdlCanvas::drawTexture(const DrawCommand& cmd) {
    const auto* cached = static_cast<const PictureTexture*>(cmd.picture.get());
    const Rect& dst = cmd.rect;
    const Rect& uv = cmd.uv;
    const Color tint = cmd.color;
    float angleDegrees = cmd.value;
    // An opaque picture needs no blending, which the software renderer does per pixel; faded by
    // its tint (a backdrop fading out), it does.
    SDL_SetTextureBlendMode(cached->texture, cached->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE
                                                                             : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(cached->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(cached->texture, tint.a);

    // The uv rectangle may run backwards to mirror the picture; outside 0..1 the picture
    // repeats, one copy per whole cell of uv space it reaches into.
    Rect d = vp_.rectToPixels(dst);
    if (cmd.turn != 0.0f) {
        // Its own turn about its centre, then the canvas's about the pivot: one turn by both,
        // about where the canvas's turn carries the centre.
        const Vec2 c = d.center();
        const Vec2 moved = PixelTurn(cmd.turn, vp_.toPixels(cmd.pivot)).apply(c);
        d.x += moved.x - c.x;
        d.y += moved.y - c.y;
        angleDegrees += cmd.turn;
    }
    int flip = SDL_FLIP_NONE;
    if (uv.w < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (uv.h < 0.0f) flip |= SDL_FLIP_VERTICAL;
    // Only a turn: an upright mirrored copy keeps the renderer's filtering.
    if (angleDegrees != 0.0f && drawTurnedInto(cmd, d, angleDegrees, flip)) return;
    const std::vector<UvSpan> across = uvSpans(uv.x, uv.x + uv.w, d.x, d.w);
    const std::vector<UvSpan> down = uvSpans(uv.y, uv.y + uv.h, d.y, d.h);
    // The software renderer turns a picture by resampling all of it each frame: filtered, that
    // costs three times as much as the rest of a box's frame (its turning rays), and the soft
    // art it turns shows no steps unfiltered.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    const bool unfilteredTurn = software_ && angleDegrees != 0.0f &&
                                SDL_GetTextureScaleMode(cached->texture, &mode) == 0 && mode != SDL_ScaleModeNearest;
    if (unfilteredTurn) SDL_SetTextureScaleMode(cached->texture, SDL_ScaleModeNearest);
    for (const UvSpan& col : down) {
        const auto [y0, y1] = texels(col, cached->height);
        for (const UvSpan& row : across) {
            const auto [x0, x1] = texels(row, cached->width);
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            const SDL_FRect fd{row.pixel, col.pixel, row.pixels, col.pixels};
            if (angleDegrees == 0.0f && flip == SDL_FLIP_NONE) {
                if (across.size() == 1 && down.size() == 1 && drawScaledCopy(cmd, src, fd)) continue;
                SDL_RenderCopyF(renderer_, cached->texture, &src, &fd);
            } else {
                // Every copy turns about the centre of the whole destination.
                const SDL_FPoint centre{d.x + d.w * 0.5f - fd.x, d.y + d.h * 0.5f - fd.y};
                SDL_RenderCopyExF(renderer_, cached->texture, &src, &fd, angleDegrees, &centre,
                                  static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
    if (unfilteredTurn) SDL_SetTextureScaleMode(cached->texture, mode);
}

bool SdlCanvas::blendInto(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& at, Color mod, const PixelRect& clip) {
    if (!software_ || !softwareTarget_ || SDL_GetRenderTarget(renderer_) != nullptr || SDL_MUSTLOCK(softwareTarget_) ||
        softwareTarget_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(t, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || w > kMaxTurnedSide || h > kMaxTurnedSide)
        return false;
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &data, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);  // what was drawn before lands first
    TurnedCopy copy;
    copy.srcX = src.x;
    copy.srcY = src.y;
    copy.srcW = src.w;
    copy.srcH = src.h;
    copy.dstX = static_cast<float>(at.x);
    copy.dstY = static_cast<float>(at.y);
    copy.dstW = static_cast<float>(at.w);
    copy.dstH = static_cast<float>(at.h);
    copy.centreX = copy.dstW * 0.5f;
    copy.centreY = copy.dstH * 0.5f;
    copy.mod = mod;
    drawTurned({static_cast<std::uint32_t*>(softwareTarget_->pixels), softwareTarget_->pitch / 4, softwareTarget_->w,
                softwareTarget_->h},
               clip, {static_cast<const std::uint32_t*>(data), pitch / 4, w, h}, copy, nullptr, TurnWalk::Fastest, hole_);
    SDL_UnlockTexture(t);
    return true;
}

bool SdlCanvas::drawScaledCopy(const DrawCommand& cmd, const SDL_Rect& src, const SDL_FRect& fd) {
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
    const auto* cached = static_cast<const PictureTexture*>(cmd.picture.get());
    // Where the software renderer puts the copy: the rectangle cut to whole pixels (one far
    // off any target is left to the renderer).
    if (!withinPixels(fd.x) || !withinPixels(fd.y) || !withinPixels(fd.x + fd.w) || !withinPixels(fd.y + fd.h))
        return false;
    const SDL_Rect at{static_cast<int>(fd.x), static_cast<int>(fd.y), static_cast<int>(fd.w), static_cast<int>(fd.h)};
    if (at.w <= 0 || at.h <= 0) return false;
    if (at.w == src.w && at.h == src.h) {
        // 1:1: blended straight, where SDL's blend with a tint or a fade takes its slowest loop.
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        return SDL_GetTextureBlendMode(cached->texture, &blend) == 0 && blend == SDL_BLENDMODE_BLEND &&
               blendInto(cached->texture, src, at, cmd.color, cmd.clip);
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(cached->texture, &mode) != 0) return false;
    // A backdrop stretched by nearest pixel, untinted, which SDL stretches straight into the
    // target, is kept stretched the same way too; then it is a plain copy.
    const bool plainStretch = mode == SDL_ScaleModeNearest && cached->opaque && cmd.color == Color{};
    if (mode != SDL_ScaleModeLinear && !plainStretch) return false;
    // Cut by the clip or the target, the renderer filters only the part that shows, which
    // lands a little differently; only a whole copy is kept.
    int tw = 0, th = 0;
    if (SDL_GetRendererOutputSize(renderer_, &tw, &th) != 0) return false;
    const PixelRect& clip = cmd.clip;
    if (at.x < std::max(clip.x, 0) || at.y < std::max(clip.y, 0) || at.x + at.w > std::min(clip.x + clip.w, tw) ||
        at.y + at.h > std::min(clip.y + clip.h, th))
        return false;
    const auto same = [&](const PictureTexture::Scaled& k) {
        return k.w == at.w && k.h == at.h && k.src.x == src.x && k.src.y == src.y && k.src.w == src.w &&
               k.src.h == src.h;
    };
    if (!cached->scaled.texture || !same(cached->scaled)) {
        // A size seen once may be a step of a tween: made only when asked for again.
        if (!same(cached->asked)) {
            cached->asked = {nullptr, src, at.w, at.h};
            return false;
        }
        SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, at.w, at.h);
        if (!made) return false;
        void* from = nullptr;
        void* to = nullptr;
        int fromPitch = 0, toPitch = 0;
        bool ok = false;
        if (SDL_LockTexture(cached->texture, nullptr, &from, &fromPitch) == 0) {
            if (SDL_LockTexture(made, nullptr, &to, &toPitch) == 0) {
                SDL_Surface* a = SDL_CreateRGBSurfaceWithFormatFrom(from, cached->width, cached->height, 32, fromPitch,
                                                                    SDL_PIXELFORMAT_ARGB8888);
                SDL_Surface* b = SDL_CreateRGBSurfaceWithFormatFrom(to, at.w, at.h, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
                ok = a && b &&
                     (plainStretch ? SDL_SoftStretch(a, &src, b, nullptr) : SDL_SoftStretchLinear(a, &src, b, nullptr)) == 0;
                if (a) SDL_FreeSurface(a);
                if (b) SDL_FreeSurface(b);
                SDL_UnlockTexture(made);
            }
            SDL_UnlockTexture(cached->texture);
        }
        if (!ok) {
            SDL_DestroyTexture(made);
            return false;
        }
        if (cached->scaled.texture) SDL_DestroyTexture(cached->scaled.texture);
        cached->scaled = {made, src, at.w, at.h};
    }
    SDL_Texture* t = cached->scaled.texture;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(cached->texture, &blend);
    if (blend == SDL_BLENDMODE_BLEND && blendInto(t, {0, 0, at.w, at.h}, at, cmd.color, cmd.clip)) return true;
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureColorMod(t, cmd.color.r, cmd.color.g, cmd.color.b);
    SDL_SetTextureAlphaMod(t, cmd.color.a);
    SDL_RenderCopy(renderer_, t, nullptr, &at);
    return true;
}

bool SdlCanvas::drawTurnedInto(const DrawCommand& cmd, const Rect& d, float degrees, int flip) {
    if (!software_ || !softwareTarget_ || SDL_GetRenderTarget(renderer_) != nullptr || SDL_MUSTLOCK(softwareTarget_) ||
        softwareTarget_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const auto* cached = static_cast<const PictureTexture*>(cmd.picture.get());
    void* data = nullptr;
    int pitch = 0;
    if (cached->width > kMaxTurnedSide || cached->height > kMaxTurnedSide) return false;
    if (SDL_LockTexture(cached->texture, nullptr, &data, &pitch) != 0) return false;
    if (pitch / 4 > kMaxTurnedSide) {
        SDL_UnlockTexture(cached->texture);
        return false;
    }
    SDL_RenderFlush(renderer_);  // what was drawn before lands first
    const PixelSpan32 target{static_cast<std::uint32_t*>(softwareTarget_->pixels), softwareTarget_->pitch / 4,
                             softwareTarget_->w, softwareTarget_->h};
    const ConstPixelSpan32 picture{static_cast<const std::uint32_t*>(data), pitch / 4, cached->width,
                                   cached->height};
    TurnedCopy copy;
    copy.degrees = degrees;
    copy.flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    copy.flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    copy.mod = cmd.color;
    copy.blend = !(cached->opaque && cmd.color.a == 255);
    if (copy.blend && !cached->coverage && !turnSkipsByItself()) cached->coverage = std::make_unique<Coverage>(picture);
    const Rect& uv = cmd.uv;
    for (const UvSpan& col : uvSpans(uv.y, uv.y + uv.h, d.y, d.h)) {
        for (const UvSpan& row : uvSpans(uv.x, uv.x + uv.w, d.x, d.w)) {
            setPiece(copy, row, col, cached->width, cached->height, d);
            drawTurned(target, cmd.clip, picture, copy, cached->coverage.get(), TurnWalk::Fastest, hole_);
        }
    }
    SDL_UnlockTexture(cached->texture);
    return true;
}

// ---- text ---------------------------------------------------------------------------------

int SdlCanvas::pixelSize(float logicalSize) const { return pixelsFor(logicalSize, vp_.scale); }

void SdlCanvas::prepareLabels(const std::vector<LabelAhead>& labels, float pixelsPerUnit) {
    dropPrepared();  // the last screen's that were never drawn
    for (const LabelAhead& l : labels) {
        if (prepared_.size() >= kMaxPreparedLabels) break;
        const int px = pixelsFor(l.size, pixelsPerUnit);
        if (px <= 0 || l.text.empty()) continue;
        std::string key = textKey(l.text, px, l.bold, 0, HAlign::Left, false);
        if (texts_.has(key) || prepared_.count(key)) continue;
        ft::TextLayers s;
        {
            // Pictures painted beside may be painting letters.
            std::lock_guard<std::mutex> lock(ft::fontsOffFrame());
            s = ft::renderText(ft::fonts(), px, l.bold, l.text, 0, HAlign::Left);
        }
        if (s.mask.empty()) continue;
        prepared_.emplace(std::move(key), std::move(s));
    }
}

void SdlCanvas::dropPrepared() { prepared_.clear(); }

const SdlCanvas::TextEntry* SdlCanvas::text(std::string_view utf8, int px, bool bold, int wrapPx,
                                            HAlign align, bool smooth) {
    // Colour is applied when drawing (texture colour and alpha), so a label that fades or
    // changes colour stays one entry.
    smooth = smooth && software_;  // on the GPU every texture is filtered: one entry serves both
    std::string key = textKey(utf8, px, bold, wrapPx, align, smooth);
    if (const TextEntry* kept = texts_.find(key)) return kept;
    ft::TextLayers s;
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        s = std::move(it->second);
        prepared_.erase(it);
        ++textPrepared_;
    } else {
        s = ft::renderText(ft::fonts(), px, bold, utf8, wrapPx, align);
    }
    if (s.mask.empty()) return nullptr;
    const int w = s.mask.width, h = s.mask.height;
    SDL_Texture* t = makeTexture(renderer_, s.mask, !software_);
    SDL_Texture* colour = s.colour.empty() ? nullptr : makeTexture(renderer_, s.colour, !software_);
    if (!t) {
        if (colour) SDL_DestroyTexture(colour);
        return nullptr;
    }
    for (SDL_Texture* layer : {t, colour}) {
        if (!layer) continue;
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
        // Upright it is drawn 1:1 on whole pixels; turned, it is resampled.
        SDL_SetTextureScaleMode(layer, filtered(smooth));
    }
    ++textRenders_;

    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4 * (colour ? 2 : 1);
    return &texts_.add({std::move(key), t, colour, w, h, bytes}, textBudget(), kTextCacheMaxEntries, destroyText);
}

const SdlCanvas::TextEntry* SdlCanvas::placeLabel(const DrawCommand& cmd, SDL_Rect& at) {
    const TextStyle& style = cmd.style;
    const Rect b = vp_.rectToPixels(cmd.rect);
    const bool exact = cmd.turn == 0.0f && cmd.scale.x == 1.0f && cmd.scale.y == 1.0f;
    const TextEntry* e = text(cmd.text, pixelSize(style.size), style.bold, wrapPixels(b, style, cmd.scale),
                              style.halign, !exact);
    if (!e) return nullptr;
    const PixelRect p = labelAt(b, style, cmd.scale, e->w, e->h);
    at = {p.x, p.y, p.w, p.h};
    return e;
}

PixelRect SdlCanvas::reach(const DrawCommand& d) {
    if (d.clip.empty()) return {};
    const bool turned = d.turn != 0.0f || (d.kind == DrawCommand::Kind::Picture && d.value != 0.0f) ||
                        (d.kind == DrawCommand::Kind::Text && (d.scale.x != 1.0f || d.scale.y != 1.0f));
    if (turned) return d.clip;
    if (d.kind == DrawCommand::Kind::Text) {
        SDL_Rect at{};
        if (!renderer_ || !placeLabel(d, at)) return {};
        return intersect(d.clip, {at.x, at.y, at.w, at.h});
    }
    const Rect px = vp_.rectToPixels(d.rect);
    // Shapes land on whole pixels; a picture covers the pixels whose centres it covers.
    if (d.kind != DrawCommand::Kind::Picture) return intersect(d.clip, snapToPixels(px));
    const int x0 = static_cast<int>(std::floor(px.x)), y0 = static_cast<int>(std::floor(px.y));
    const int x1 = static_cast<int>(std::ceil(px.x + std::max(px.w, 0.0f)));
    const int y1 = static_cast<int>(std::ceil(px.y + std::max(px.h, 0.0f)));
    return intersect(d.clip, {x0, y0, x1 - x0, y1 - y0});
}

PixelRect SdlCanvas::opaqueArea(const DrawCommand& d) const {
    if (d.clip.empty() || d.color.a != 255 || d.turn != 0.0f) return {};
    const PixelRect p = snapToPixels(vp_.rectToPixels(d.rect));
    if (p.empty()) return {};
    if (d.kind == DrawCommand::Kind::Rect) return intersect(d.clip, p);
    if (d.kind != DrawCommand::Kind::RoundRect) return {};
    // As drawRound lays it out: the corners are soft, the cross between them is filled.
    const int rad = std::min({static_cast<int>(std::lround(d.value * vp_.scale)), p.w / 2, p.h / 2});
    const PixelRect across{p.x, p.y + rad, p.w, p.h - 2 * rad}, down{p.x + rad, p.y, p.w - 2 * rad, p.h};
    const auto area = [](const PixelRect& r) { return r.empty() ? 0LL : static_cast<long long>(r.w) * r.h; };
    return intersect(d.clip, area(across) >= area(down) ? across : down);
}

std::array<PixelRect, 2> SdlCanvas::opaqueEnds(const DrawCommand& d) const {
    if (d.kind != DrawCommand::Kind::RoundRect || opaqueArea(d).empty()) return {};
    const PixelRect p = snapToPixels(vp_.rectToPixels(d.rect));
    const int rad = std::min({static_cast<int>(std::lround(d.value * vp_.scale)), p.w / 2, p.h / 2});
    if (rad <= 0) return {};
    // The ends of the cross's other bar, beside the one opaqueArea gives.
    if (p.w >= p.h)
        return {intersect(d.clip, {p.x + rad, p.y, p.w - 2 * rad, rad}),
                intersect(d.clip, {p.x + rad, p.y + p.h - rad, p.w - 2 * rad, rad})};
    return {intersect(d.clip, {p.x, p.y + rad, rad, p.h - 2 * rad}),
            intersect(d.clip, {p.x + p.w - rad, p.y + rad, rad, p.h - 2 * rad})};
}

namespace {
// Everything but the place.
bool sameButPlace(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.clip == b.clip && a.rect.w == b.rect.w && a.rect.h == b.rect.h &&
           a.color == b.color && a.value == b.value && a.turn == 0.0f && b.turn == 0.0f &&
           a.scale.x == 1.0f && a.scale.y == 1.0f && b.scale.x == 1.0f && b.scale.y == 1.0f &&
           a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.uv.w == b.uv.w && a.uv.h == b.uv.h &&
           a.picture == b.picture && a.text == b.text && a.style == b.style;
}
}  // namespace

bool SdlCanvas::shiftOf(const DrawCommand& now, const DrawCommand& old, int& dx, int& dy) {
    if (!sameButPlace(now, old)) return false;
    const Rect a = vp_.rectToPixels(now.rect), b = vp_.rectToPixels(old.rect);
    dx = static_cast<int>(std::lround(a.x - b.x));
    dy = static_cast<int>(std::lround(a.y - b.y));
    return shiftsBy(now, old, dx, dy);
}

bool SdlCanvas::shiftsBy(const DrawCommand& now, const DrawCommand& old, int dx, int dy) {
    if (!sameButPlace(now, old)) return false;
    const Rect a = vp_.rectToPixels(now.rect), b = vp_.rectToPixels(old.rect);
    switch (now.kind) {
        case DrawCommand::Kind::Picture: {
            // Drawn at its exact place: it must move by whole pixels, to well under what a
            // rasteriser resolves.
            constexpr float kExact = 1e-3f;
            return std::fabs(a.x - b.x - static_cast<float>(dx)) < kExact &&
                   std::fabs(a.y - b.y - static_cast<float>(dy)) < kExact;
        }
        case DrawCommand::Kind::Text: {
            SDL_Rect at{}, was{};
            if (!renderer_ || !placeLabel(now, at) || !placeLabel(old, was)) return false;
            return at.x == was.x + dx && at.y == was.y + dy && at.w == was.w && at.h == was.h;
        }
        default: {
            // Snapped to whole pixels as drawn.
            const PixelRect p = snapToPixels(a), q = snapToPixels(b);
            return p.x == q.x + dx && p.y == q.y + dy && p.w == q.w && p.h == q.h;
        }
    }
}

void SdlCanvas::drawLabel(const DrawCommand& cmd) {
    const TextStyle& style = cmd.style;
    const Vec2 s = cmd.scale;
    const bool exact = cmd.turn == 0.0f && s.x == 1.0f && s.y == 1.0f;
    SDL_Rect d{};
    const TextEntry* e = placeLabel(cmd, d);
    if (!e) return;
    const float w = static_cast<float>(e->w) * s.x, h = static_cast<float>(e->h) * s.y;
    const SDL_Rect all{0, 0, e->w, e->h};
    SDL_SetTextureColorMod(e->texture, style.color.r, style.color.g, style.color.b);
    SDL_SetTextureAlphaMod(e->texture, style.color.a);
    // Emoji keep their own colours; only the label's fading applies to them.
    if (e->colour) SDL_SetTextureAlphaMod(e->colour, style.color.a);
    if (!exact) {
        const SDL_FRect fd{static_cast<float>(d.x), static_cast<float>(d.y), w, h};
        const Vec2 p = vp_.toPixels(cmd.pivot);
        const SDL_FPoint centre{p.x - fd.x, p.y - fd.y};
        for (SDL_Texture* layer : {e->texture, e->colour})
            if (layer) SDL_RenderCopyExF(renderer_, layer, &all, &fd, cmd.turn, &centre, SDL_FLIP_NONE);
        return;
    }
    if (!blendInto(e->texture, all, d, style.color, cmd.clip)) SDL_RenderCopy(renderer_, e->texture, &all, &d);
    if (e->colour && !blendInto(e->colour, all, d, Color{255, 255, 255, style.color.a}, cmd.clip))
        SDL_RenderCopy(renderer_, e->colour, &all, &d);
}

Vec2 SdlCanvas::measureText(std::string_view utf8, float size, bool bold) {
    return measured_.size(utf8, size, bold, vp_.scale, [](int px, bool b, std::string_view text, int& w, int& h) {
        return ft::textSize(ft::fonts(), px, b, text, w, h);
    });
}

// ---- clipping -----------------------------------------------------------------------------

void SdlCanvas::applyClip() {
    clipEmpty_ = !clips_.empty() && clips_.back().empty();
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (!clipEmpty_) {
        const SDL_Rect r = toSdl(clips_.back());
        SDL_RenderSetClipRect(renderer_, &r);
    }
}

void SdlCanvas::pushClip(const Rect& r) {
    const PixelRect outer = clips_.empty() ? vp_.canvasPixels() : clips_.back();
    if (clips_.empty()) clips_.push_back(outer);  // drawing outside begin(): the canvas bounds
    clips_.push_back(clipFor(vp_, outer, r, turn(), turnPivot()));
    applyClip();
}

void SdlCanvas::popClip() {
    if (clips_.size() <= 1) return;  // the canvas bounds stay
    clips_.pop_back();
    applyClip();
}

}  // namespace engine::sdl

namespace engine::sdl {

void fillBackground(SDL_Renderer* renderer, const Viewport& vp, Color clear, bool canvasCovered) {
    SDL_RenderSetClipRect(renderer, nullptr);
    const PixelRect area = vp.canvasPixels();
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    const bool sized = (target ? SDL_QueryTexture(target, nullptr, nullptr, &w, &h)
                               : SDL_GetRendererOutputSize(renderer, &w, &h)) == 0;
    if (sized && area.x <= 0 && area.y <= 0 && area.x + area.w >= w && area.y + area.h >= h) {
        // No bars: one pass of the canvas's colour over all of it, or none under a backdrop.
        if (canvasCovered) return;
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer);
        return;
    }
    SDL_SetRenderDrawColor(renderer, kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
    SDL_RenderClear(renderer);
    if (!area.empty() && !canvasCovered) {
        // Replace, not blend: the clear colour is the frame's background as given.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
        const SDL_Rect r = toSdl(area);
        SDL_RenderFillRect(renderer, &r);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
}

}  // namespace engine::sdl

namespace engine::sdl {

CanvasStats CanvasOwner::canvasStats() const {
    CanvasStats s = sdlCanvas().stats();
    addFrameStats(s);
    return s;
}

}  // namespace engine::sdl
