// Step 6 of the frame: the scene tree drawn on the display, and a new screen's pictures painted
// and its labels rasterised ahead, side by side.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
// Widgets draw inside their rect or a little outside it (a focus ring, a shadow).
constexpr float kDrawOverhang = 32.0f;

struct Box {
    float x0, y0, x1, y1;
    void add(const Rect& r) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
};

// Where an object and its shown descendants draw, in canvas units (a clipping object's
// descendants stay in its rect).
void addReach(const Object& o, const Transform& world, Box& box) {
    box.add(world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h}));
    if (o.clipsChildren) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& ch = *o.child(i);
        if (ch.activeSelf() && !ch.destroyPending()) addReach(ch, world * ch.localTransform(), box);
    }
}
}  // namespace

void Engine::drawTree(Object& o, Canvas& c, const Transform& parent, const Rect* cull) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const Transform world = parent * o.localTransform();
    if (cull) {
        // Under a clip (a scroll view's), what lies wholly outside it is not drawn at all. An
        // object that reaches the clip itself is drawn and its children are asked in turn; only
        // one outside it needs the walk over its subtree, in case a child hangs into view.
        const float cx1 = cull->x + cull->w, cy1 = cull->y + cull->h;
        auto misses = [&](Box b) {
            b = {b.x0 - kDrawOverhang, b.y0 - kDrawOverhang, b.x1 + kDrawOverhang, b.y1 + kDrawOverhang};
            return b.x1 <= cull->x || b.y1 <= cull->y || b.x0 >= cx1 || b.y0 >= cy1;
        };
        const Rect self = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
        Box b{self.x, self.y, self.x + self.w, self.y + self.h};
        if (misses(b)) {
            addReach(o, world, b);
            if (misses(b)) return;
        }
    }
    Rect r;
    if (world.axisAligned()) {
        r = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
    } else {
        // Turned: widgets get the rectangle before the turn, about the same centre.
        const Vec2 ctr = world.apply({o.rect.w * 0.5f, o.rect.h * 0.5f});
        const float w = o.rect.w * std::hypot(world.a, world.b);
        const float h = o.rect.h * std::hypot(world.c, world.d);
        r = around(ctr, w, h);
    }
    // Widgets draw their rectangle upright; the canvas turns it with the object and scales
    // their text and corners.
    const bool plain = world.a == 1.0f && world.b == 0.0f && world.c == 0.0f && world.d == 1.0f;
    // Each widget of o draws with the canvas turned and scaled as o is, then it is set back.
    const auto drawWidgets = [&](auto&& drawOne) {
        if (!plain) {
            const bool upright = world.b == 0.0f && world.a > 0.0f;
            c.setTurn(upright ? 0.0f : -world.rotationDegrees(), r.center());
            c.setScale({std::hypot(world.a, world.b), std::hypot(world.c, world.d)});
        }
        for (auto& comp : o.components())
            if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled()) drawOne(*w);
        if (!plain) {
            c.setTurn(0.0f, {});
            c.setScale({1.0f, 1.0f});
        }
    };
    drawWidgets([&](Widget& w) { w.draw(c, r); });
    if (!o.clipsChildren) {
        for (std::size_t i = 0; i < o.childCount(); ++i) drawTree(*o.child(i), c, world, cull);
        // What the dispatcher marks draws once more over its children (a controller's glyph).
        if (!drawnOver_.empty() && std::find(drawnOver_.begin(), drawnOver_.end(), &o) != drawnOver_.end())
            drawWidgets([&](Widget& w) { w.drawOver(c, r); });
        return;
    }
    const Rect own = world.bounds({0.0f, 0.0f, o.rect.w, o.rect.h});
    Rect inner = own;
    if (cull) {
        const float x0 = std::max(own.x, cull->x), y0 = std::max(own.y, cull->y);
        const float x1 = std::min(own.x + own.w, cull->x + cull->w);
        const float y1 = std::min(own.y + own.h, cull->y + cull->h);
        inner = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    c.pushClip(own);
    for (std::size_t i = 0; i < o.childCount(); ++i) drawTree(*o.child(i), c, world, &inner);
    c.popClip();
}

Engine::Ahead Engine::prepareAhead() {
    // Pictures are painted on first use; a new screen brings many at once, so paint them side
    // by side instead of one after the other inside the draw, and its labels beside them. Only
    // then: what comes later is made when it is drawn, and ordinary frames need not walk the
    // tree for it.
    Ahead ahead;
    if (!newPictures_) return ahead;
    newPictures_ = false;
    auto want = [&](const PictureRef& p) {
        if (p && p->needsPainting() &&
            std::find(ahead.pictures.begin(), ahead.pictures.end(), p.get()) == ahead.pictures.end())
            ahead.pictures.push_back(p.get());
    };
    // Only what is sure to be drawn as given: one line, unscaled (a label that fits by
    // shrinking is mostly drawn at its size).
    auto label = [&](const std::string& text, float size, bool bold, Vec2 scale) {
        if (text.empty() || text.find('\n') != std::string::npos || scale.x != 1.0f || scale.y != 1.0f) return;
        ahead.labels.push_back({text, size, bold});
    };
    auto visit = [&](auto& self, Object& o) -> void {
        if (!o.activeSelf() || o.destroyPending()) return;
        for (auto& c : o.components()) {
            if (auto* img = dynamic_cast<Image*>(c.get()); img && img->enabled()) want(img->picture);
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) {
                want(b->icon);
                label(b->label, b->labelSize, true, o.scale);
            }
            if (auto* t = dynamic_cast<Text*>(c.get()); t && t->enabled() && !t->style.wrap)
                label(t->text, t->style.size, t->style.bold, o.scale);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    if (Object* s = screenRoot()) visit(visit, *s);
    for (const auto& k : keptObjects()) visit(visit, *k);
    ahead.pixelsPerUnit = display_.canvas().pixelsPerUnit();
    return ahead;
}

void Engine::paintNewPictures() {
    // Alone, a picture is painted as fast where it is drawn, and so are labels.
    if (const Ahead a = prepareAhead(); a.pictures.size() >= 2) makeAhead(a, false);
}

void Engine::makeAhead(const Ahead& a, bool labelsHere) {
    std::atomic<std::size_t> next{0};
    auto paint = [&] {
        for (std::size_t i; (i = next++) < a.pictures.size();) {
            try {
                a.pictures[i]->pixels();
            } catch (...) {
                // Painted again, and reported, when the frame draws it.
            }
        }
    };
    // Fonts take one user at a time: the labels go to one thread, which then paints too.
    auto labels = [&] {
        if (!a.labels.empty()) display_.canvas().prepareLabels(a.labels, a.pixelsPerUnit);
        paint();
    };
    const std::size_t workers =
        std::min<std::size_t>(a.pictures.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> done;
    if (!kWorkerThreads) labelsHere = true;
    if (kWorkerThreads && !labelsHere) done.push_back(std::async(std::launch::async, labels));
    for (std::size_t w = done.size() + 1; kWorkerThreads && w < workers; ++w)
        done.push_back(std::async(std::launch::async, paint));
    if (labelsHere)
        labels();
    else
        paint();
    for (auto& f : done) f.wait();
}

void Engine::draw() { drawFrame(nullptr); }

bool Engine::drawFrame(const std::string* pngPath) {
    scheduler().frameDrawn();  // the widgets drawn now ask again
    flushLayouts();
    paintNewPictures();
    display_.beginFrame(clear_);
    Canvas& c = display_.canvas();
    drawnOver_ = dispatcher_.padGlyphHolders();
    if (Object* s = screenRoot()) drawTree(*s, c, Transform{});
    for (std::size_t i = 0; i < keptObjects().size(); ++i) drawTree(*keptObjects()[i], c, Transform{});
    bool saved = pngPath && display_.saveFrame(*pngPath);
    display_.endFrame();
    return saved;
}

bool Engine::screenshot(const std::string& pngPath) { return drawFrame(&pngPath); }

}  // namespace engine
