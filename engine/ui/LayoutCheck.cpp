/*
 * Walks the shown objects under some roots in drawing order, works out where each one's drawing
 * lands in world space, and reports texts that leave their box and things that cover one another.
 * Overflows are found during the walk, while the clip and the text's own box are at hand. Overlaps
 * need all boxes, so they are compared in pairs afterwards. Both entry points set the shared
 * canvas to scale 1 while they measure and put the old scale back, so results do not depend on the
 * scale in use.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Less than this across is a touch, not an overlap or an overflow (rounding, anti-aliasing).
constexpr float kSlack = 2.0f;

// Rects that do not meet give a width or height of 0, never a negative one.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Written as negated comparisons so that a NaN size counts as empty too.
bool empty(const Rect& r) { return !(r.w > 0.0f) || !(r.h > 0.0f); }

// Where the rows and columns with ink lie in a mask: left, top, right, bottom (exclusive).
bool inkExtent(const AlphaMask& m, int& x0, int& y0, int& x1, int& y1) {
    // The bounds start inside out, so a mask without ink fails the final test. Pixels at 24 or
    // below are too faint to count as ink.
    x0 = m.width, y0 = m.height, x1 = 0, y1 = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.width) + static_cast<std::size_t>(x)] > 24) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    return x1 > x0 && y1 > y0;
}

// A text larger than its box gets a negative shift: 140 wide and centred in a box of 100, it
// starts 20 before the box. That is how overflow on the left or top shows up.
Rect aligned(const Rect& box, float w, float h, const TextStyle& s) {
    float x = box.x, y = box.y;
    if (s.halign == HAlign::Center) x += (box.w - w) * 0.5f;
    if (s.halign == HAlign::Right) x += box.w - w;
    if (s.valign == VAlign::Middle) y += (box.h - h) * 0.5f;
    if (s.valign == VAlign::Bottom) y += box.h - h;
    return {x, y, w, h};
}

// The ink of a text drawn in box (the object's own space), as the canvas places it.
Rect textInk(const std::string& text, const TextStyle& style, const Rect& box, Canvas& canvas) {
    if (text.empty()) return {};
    // Text of several lines is judged by its measured block, not by its ink. Without wrapping, the
    // width passed is so large that only the line breaks should split it.
    if (style.wrap || text.find('\n') != std::string::npos) {
        const auto lines = wrapLines(canvas, text, style.wrap ? box.w : 1e9f, style.size, style.bold);
        const float lineH = canvas.measureText("Hg", style.size, style.bold).y;
        float w = 0.0f;
        for (const auto& l : lines) w = std::max(w, canvas.measureText(l, style.size, style.bold).x);
        return aligned(box, w, lineH * static_cast<float>(lines.size()), style);
    }
    const Vec2 m = canvas.measureText(text, style.size, style.bold);
    const Rect line = aligned(box, m.x, m.y, style);
    TextRasterizer* r = textRasterizer();
    // Without a rasterizer the whole measured line stands in for the ink.
    if (!r || m.x <= 0.0f || m.y <= 0.0f) return line;
    // Two pixels a unit are fine enough to tell where the ink ends.
    const AlphaMask mask = r->rasterize(text, std::max(1, static_cast<int>(std::lround(style.size * 2.0f))), style.bold);
    int x0, y0, x1, y1;
    if (mask.width <= 0 || mask.height <= 0 || !inkExtent(mask, x0, y0, x1, y1)) return {};
    const float ux = m.x / static_cast<float>(mask.width), uy = m.y / static_cast<float>(mask.height);
    return {line.x + static_cast<float>(x0) * ux, line.y + static_cast<float>(y0) * uy,
            static_cast<float>(x1 - x0) * ux, static_cast<float>(y1 - y0) * uy};
}

// The text an object shows and the box it is fitted in, in its own space.
struct ShownText {
    std::string text;
    TextStyle style;
    Rect box;
};

// A Text component takes precedence: when it is empty the answer is false, even if the object also
// has a labelled button.
bool shownText(const Object& o, Canvas& canvas, ShownText& out) {
    const Rect local{0.0f, 0.0f, o.rect.w, o.rect.h};
    if (auto* t = o.get<Text>()) {
        if (t->text.empty()) return false;
        FittedText f = const_cast<Text*>(t)->fitted(canvas, local);
        out = {std::move(f.text), f.style, local};
        return true;
    }
    if (auto* b = o.get<Button>(); b && !b->label.empty()) {
        const Rect lr = b->labelBox(local);
        FittedText f = fitText(canvas, b->label, lr.w, b->labelStyle());
        out = {std::move(f.text), f.style, lr};
        return true;
    }
    return false;
}

// An image counts only with a picture and some opacity. An empty Text passes here and drops out
// later, because drawnIn gives it an empty box.
bool drawsSomething(const Object& o) {
    if (o.get<Text>() || o.get<Button>() || o.get<TextInput>() || o.get<Slider>()) return true;
    const Image* img = o.get<Image>();
    return img && img->picture && img->color.a > 0;
}

struct Item {
    const Object* o;
    Rect box;           // drawn, in world space, inside its clips
    // The nearest object, from this one upward, that blocks the pointer or is an overlay, or else
    // the root of the walk.
    const Object* layer;
    bool decoration;
};

struct Walk {
    Canvas& canvas;
    std::vector<Item> items;
    std::vector<LayoutProblem> problems;

    // Clip, layer and decoration are passed by value, so what an object changes reaches its
    // descendants but not its siblings.
    void visit(const Object& o, const Transform& world, const Rect& clip, bool clipIsScroll, const Object* layer,
               bool decoration) {
        if (!o.activeSelf() || o.destroyPending()) return;
        if (o.blocksPointer || o.layout.overlay) layer = &o;
        decoration = decoration || o.layout.decoration;
        const Rect local{0.0f, 0.0f, o.rect.w, o.rect.h};
        if (drawsSomething(o)) {
            const Rect drawn = drawnIn(o, world, canvas);
            const Rect seen = intersect(drawn, clip);
            // Something clipped away entirely is not recorded, and its text is not checked either.
            if (!empty(seen)) {
                items.push_back({&o, seen, layer, decoration});
                if (const Object* t = &o; textOf(*t)) checkText(o, world, drawn, clip, clipIsScroll);
            }
        }
        Rect inner = clip;
        bool scroll = clipIsScroll;
        // The new clip applies to the children only; the object itself was tested against the clip
        // from above. Clips add up by intersection, while the scroll flag describes just the
        // nearest clipping object.
        if (o.clipsChildren) {
            inner = intersect(clip, world.bounds(local));
            scroll = o.get<ScrollView>() != nullptr;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            const Object& c = *o.child(i);
            visit(c, world * c.localTransform(), inner, scroll, layer, decoration);
        }
    }

    static bool textOf(const Object& o) {
        if (auto* t = o.get<Text>()) return !t->text.empty();
        if (auto* b = o.get<Button>()) return !b->label.empty();
        return false;
    }

    static Rect drawnIn(const Object& o, const Transform& world, Canvas& canvas) {
        const Rect local{0.0f, 0.0f, o.rect.w, o.rect.h};
        if (empty(local)) return {};
        if (o.get<Text>()) {
            ShownText s;
            if (!shownText(o, canvas, s)) return {};
            const Rect ink = textInk(s.text, s.style, s.box, canvas);
            return empty(ink) ? Rect{} : world.bounds(ink);
        }
        if (auto* img = o.get<Image>(); img && img->picture && img->preserveAspect && img->picture->width() > 0 &&
                                        img->picture->height() > 0) {
            const float pw = static_cast<float>(img->picture->width()) * img->uv.w;
            const float ph = static_cast<float>(img->picture->height()) * img->uv.h;
            // The smaller ratio keeps the whole picture inside. A 200 by 100 picture with full uv
            // in a 100 by 100 object gets 0.5, so it lands as 100 by 50, 25 down from the top.
            const float s = std::min(local.w / pw, local.h / ph);
            return world.bounds({(local.w - pw * s) / 2, (local.h - ph * s) / 2, pw * s, ph * s});
        }
        return world.bounds(local);
    }

    void checkText(const Object& o, const Transform& world, const Rect& drawn, const Rect& clip, bool clipIsScroll) {
        ShownText s;
        if (!shownText(o, canvas, s)) return;
        const Rect ink = textInk(s.text, s.style, s.box, canvas);
        const Rect box = s.box;
        // Compared in the object's own space, so turning or scaling it makes no difference. In a
        // box 100 wide, ink ending at 102 still passes and ink ending at 103 does not.
        bool over = ink.x < box.x - kSlack || ink.y < box.y - kSlack || ink.x + ink.w > box.x + box.w + kSlack ||
                    ink.y + ink.h > box.y + box.h + kSlack;
        const Rect canvasRect{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
        // For a button, drawn is its whole rectangle, so here the button must fit on the canvas,
        // not just its label.
        const Rect onCanvas = intersect(drawn, canvasRect);
        over = over || onCanvas.w < drawn.w - kSlack || onCanvas.h < drawn.h - kSlack;
        if (!clipIsScroll) {
            const Rect seen = intersect(drawn, clip);
            over = over || seen.w < drawn.w - kSlack || seen.h < drawn.h - kSlack;
        }
        (void)world;
        // However many of the tests fail, a text is reported once.
        if (over) problems.push_back({LayoutProblem::Kind::Overflow, &o, nullptr});
    }
};

bool inside(const Object* a, const Object* b) {
    for (const Object* p = a->parent(); p; p = p->parent())
        if (p == b) return true;
    return false;
}

}  // namespace

// Clips and visibility are not considered here, unlike in checkLayout: a hidden or scrolled away
// object still gets its box.
Rect drawnBox(const Object& o, Canvas& canvas) {
    const Vec2 scaleWas = canvas.scale();
    canvas.setScale({1.0f, 1.0f});
    const Rect r = Walk::drawnIn(o, o.worldTransform(), canvas);
    canvas.setScale(scaleWas);
    return r;
}

// Reads the objects through their pointers, so they must still exist when this is called.
std::string LayoutProblem::line() const {
    if (kind == Kind::Overflow) return "overflow " + a->path();
    return "overlap " + a->path() + " " + b->path();
}

std::vector<LayoutProblem> checkLayout(const std::vector<const Object*>& roots, Canvas& canvas) {
    const Vec2 scaleWas = canvas.scale();
    canvas.setScale({1.0f, 1.0f});
    Walk walk{canvas, {}, {}};
    const Rect everywhere{-1e6f, -1e6f, 2e6f, 2e6f};
    // Each root starts as its own layer, so things under different roots are never reported as
    // overlapping.
    for (const Object* r : roots)
        if (r) walk.visit(*r, r->localTransform(), everywhere, false, r, false);
    canvas.setScale(scaleWas);
    std::vector<LayoutProblem> out = std::move(walk.problems);
    const auto& items = walk.items;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            // Items are in drawing order, so a is the one drawn first and b lies over it.
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.decoration || b.decoration || a.layer != b.layer) continue;
            // A control and what sits inside it, such as an icon on a button, are meant to share
            // space.
            if (inside(a.o, b.o) || inside(b.o, a.o)) continue;
            const Rect x = intersect(a.box, b.box);
            // The boxes must cross by more than the slack on both axes: a strip 1.5 wide and 40
            // high is only a touch.
            if (x.w > kSlack && x.h > kSlack) out.push_back({LayoutProblem::Kind::Overlap, a.o, b.o});
        }
    return out;
}

}  // namespace engine
