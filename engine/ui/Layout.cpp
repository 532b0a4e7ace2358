/*
 * Measures objects from the leaves up and gives them rects from the containers down. A container
 * asks its shown children for their sizes, which recurses into nested containers, and its sort
 * writes their rects in the container's own space. Layout::apply wraps that sort: it notes the
 * children's sizes, places them, then lets settle carry on into the children that were resized or
 * that asked. Queued requests come in through sortQueued, which starts from the outermost
 * containers so that nested ones are reached on the way down.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/ui/Display.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

Vec2 maxOf(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// The hints' minimum, with a negative axis taken from the size the object was built with the
// first time it is asked: a container stretching it later does not raise its minimum.
Vec2 hintedMinimum(const Object& o) {
    // Measuring writes the resolved size back into the hints, so even a const object changes here.
    // An axis set negative again takes the size the rect has at the next call.
    auto& hints = const_cast<Object&>(o).layout;
    if (hints.minSize.x < 0.0f) hints.minSize.x = o.rect.w;
    if (hints.minSize.y < 0.0f) hints.minSize.y = o.rect.h;
    return hints.minSize;
}

Vec2 contentSize(const Object& o, Canvas* canvas, bool preferred) {
    // A container answers for its object alone, and widgets beside it are not asked. Without one,
    // the largest need among the widgets counts on each axis, not their sum.
    if (auto* l = o.get<Layout>()) return preferred ? l->preferredSize(canvas) : l->minimumSize(canvas);
    Vec2 need{};
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<const Widget*>(c.get()))
            need = maxOf(need, preferred ? w->preferredSize(canvas) : w->minimumSize(canvas));
    return need;
}

// After a container placed o: its own container sorts again when its size changed or
// something in it asked, and so do anchors on its children; then the same below.
void settle(Object& o, Vec2 before) {
    // A caller that passes {-1, -1} forces this to be true for a rect of ordinary size, since no
    // such rect has a negative width or height.
    const bool resized = o.rect.w != before.x || o.rect.h != before.y;
    if (auto* l = o.get<Layout>()) {
        // apply settles the container's own children, so the walk must not go on below it here as
        // well.
        if (l->needsSort() || resized) l->apply();
        return;
    }
    if (!resized && !o.layoutQueued()) return;
    o.clearLayoutQueued();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = *o.child(i);
        const Vec2 was{c.rect.w, c.rect.h};
        if (auto* a = c.get<Anchor>()) a->apply();
        // Under a resized object a child counts as resized even if its own rect stayed the same,
        // so the whole subtree is visited. Otherwise the size from before its anchor ran decides.
        settle(c, resized ? Vec2{-1.0f, -1.0f} : was);
    }
}

// Children that fail this are skipped by measuring and sorting alike, and keep the rect they had.
bool counts(const Object& c) { return c.activeSelf() && !c.destroyPending(); }

}  // namespace

Vec2 minimumSize(const Object& o, Canvas* canvas) { return maxOf(hintedMinimum(o), contentSize(o, canvas, false)); }

Vec2 preferredSize(const Object& o, Canvas* canvas) {
    return maxOf(minimumSize(o, canvas), contentSize(o, canvas, true));
}

// The size is compared with the one recorded after the last sort, so a container that resized
// itself through fitContent does not ask to be sorted again for that.
bool Layout::needsSort() const {
    const Object& o = object();
    return sorts_ == 0 || o.layoutQueued() || o.rect.w != sortedSize_.x || o.rect.h != sortedSize_.y;
}

void Layout::apply() {
    Object& o = object();
    // These are taken before the sort overwrites the rects, hidden children included, so that the
    // indexes match those of the loop below.
    std::vector<Vec2> before;
    before.reserve(o.childCount());
    for (std::size_t i = 0; i < o.childCount(); ++i) before.push_back({o.child(i)->rect.w, o.child(i)->rect.h});
    sort(canvasOf(o));
    ++sorts_;
    // Recorded only now because the sort may have changed this object's own rect.
    sortedSize_ = {o.rect.w, o.rect.h};
    o.clearLayoutQueued();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = *o.child(i);
        // An anchor on a direct child has the last word over the rect the sort gave it. settle
        // then compares the outcome of both with the size from before the sort. Because before is
        // read by index, a sort must not add, remove or reorder children.
        if (auto* a = c.get<Anchor>()) a->apply();
        settle(c, before[i]);
    }
}

void Layout::fitChild(Object& c, const Rect& room, Vec2 min, Place fallbackX, Place fallbackY) {
    auto axis = [](Place p, Place fallback, float at, float space, float need, float& pos, float& size) {
        if (p == Place::Default) p = fallback;
        if (p == Place::Default) p = Place::Fill;
        // Fill takes the space even when it is less than the need; the other places keep the full
        // need even when it does not fit. With a space of 100 and a need of 140, Center starts the
        // child 20 before the room and End 40 before it.
        const float s = p == Place::Fill ? space : std::min(need, std::max(space, need));
        size = s;
        switch (p) {
            case Place::Start: pos = at; break;
            case Place::Center: pos = at + (space - s) / 2; break;
            case Place::End: pos = at + space - s; break;
            default: pos = at; break;
        }
    };
    axis(c.layout.x, fallbackX, room.x, room.w, min.x, c.rect.x, c.rect.w);
    axis(c.layout.y, fallbackY, room.y, room.h, min.y, c.rect.y, c.rect.h);
}

// ---- grid ---------------------------------------------------------------------------------

Vec2 GridLayout::minimumSize(Canvas* canvas) const {
    const Object& o = object();
    const int cols = std::max(1, columns);
    int n = 0;
    float widest = 0.0f, rowsH = 0.0f, rowH = 0.0f;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& c = *o.child(i);
        if (!counts(c)) continue;
        const Vec2 m = engine::minimumSize(c, canvas);
        widest = std::max(widest, m.x);
        rowH = std::max(rowH, m.y);
        // A row is closed after its last column. Two columns with child heights 10, 20, 5, 5 and
        // 30 give closed rows of 20 and 5, and leave 30 in rowH.
        if (++n % cols == 0) {
            rowsH += rowH;
            rowH = 0.0f;
        }
    }
    // Adds the unfinished last row; after a full one rowH is 0 and this changes nothing.
    rowsH += rowH;
    // Only columns that hold something take width, so one child in a grid of three columns needs a
    // single cell.
    const int used = std::min(n, cols);
    const int rows = (n + cols - 1) / cols;
    const float cellW = cellSize.x > 0.0f ? cellSize.x : widest;
    // heightFor includes the padding, which is taken off here because the return adds it for both
    // cases.
    const float h = cellSize.y > 0.0f ? heightFor(n) - padding.top - padding.bottom
                                      : rowsH + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {padding.left + padding.right + static_cast<float>(used) * cellW +
                static_cast<float>(std::max(0, used - 1)) * spacing.x,
            padding.top + padding.bottom + h};
}

void GridLayout::sort(Canvas* canvas) {
    Object& o = object();
    const int cols = std::max(1, columns);
    std::vector<Object*> shown;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (counts(*o.child(i))) shown.push_back(o.child(i));
    const float innerW = o.rect.w - padding.left - padding.right;
    // Shared columns: a width of 320 with padding 10 on both sides, three columns and spacing 15
    // gives (300 - 30) / 3 = 90. A grid too narrow for its gaps gets columns of 0 rather than
    // negative ones.
    const float cellW = cellSize.x > 0.0f ? cellSize.x
                                          : std::max(0.0f, (innerW - static_cast<float>(cols - 1) * spacing.x) /
                                                               static_cast<float>(cols));
    float y = padding.top;
    for (std::size_t row = 0; row * cols < shown.size(); ++row) {
        const std::size_t first = row * cols, last = std::min(shown.size(), first + cols);
        float rowH = cellSize.y;
        if (rowH <= 0.0f) {
            rowH = 0.0f;
            for (std::size_t i = first; i < last; ++i) rowH = std::max(rowH, engine::minimumSize(*shown[i], canvas).y);
        }
        for (std::size_t i = first; i < last; ++i) {
            Object& c = *shown[i];
            const Rect cell{padding.left + static_cast<float>(i - first) * (cellW + spacing.x), y, cellW, rowH};
            // The outcome is what fitChild would give with Fill on both axes, reached without
            // measuring the child.
            if (cellSize.x > 0.0f && cellSize.y > 0.0f && c.layout.x == Place::Default && c.layout.y == Place::Default)
                c.rect = cell;  // fixed cells are the children's size
            else
                fitChild(c, cell, engine::minimumSize(c, canvas), Place::Fill, Place::Fill);
        }
        y += rowH + spacing.y;
    }
    // The height follows the rows both up and down, while the width only grows, so a grid
    // stretched by its parent keeps that width.
    if (fitContent) {
        const Vec2 need = minimumSize(canvas);
        o.rect.h = need.y;
        o.rect.w = std::max(o.rect.w, need.x);
    }
}

// Seven children in three columns make (7 + 2) / 3 = 3 rows, so cells 100 high with spacing 10
// take 320 plus the padding. Negative counts are treated as none.
float GridLayout::heightFor(int children) const {
    const int cols = std::max(1, columns);
    const int rows = (std::max(0, children) + cols - 1) / cols;
    return padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

// ---- stack --------------------------------------------------------------------------------

namespace {

// The children of a stack one after another along it, with its spacing and padding: by their
// minimum or their preferred sizes.
Vec2 stackExtent(const StackLayout& stack, Canvas* canvas, bool preferred) {
    const Object& o = stack.object();
    const bool vertical = stack.direction == StackLayout::Direction::Vertical;
    float along = 0.0f, across = 0.0f;
    int n = 0;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& c = *o.child(i);
        if (!counts(c)) continue;
        const Vec2 m = preferred ? engine::preferredSize(c, canvas) : engine::minimumSize(c, canvas);
        along += vertical ? m.y : m.x;
        across = std::max(across, vertical ? m.x : m.y);
        ++n;
    }
    // There is one gap fewer than there are children, and none for an empty stack, which leaves
    // only the padding.
    along += static_cast<float>(std::max(0, n - 1)) * stack.spacing;
    const Padding& pad = stack.padding;
    return vertical ? Vec2{across + pad.left + pad.right, along + pad.top + pad.bottom}
                    : Vec2{along + pad.left + pad.right, across + pad.top + pad.bottom};
}

}  // namespace

Vec2 StackLayout::minimumSize(Canvas* canvas) const { return stackExtent(*this, canvas, false); }

Vec2 StackLayout::preferredSize(Canvas* canvas) const {
    return maxOf(stackExtent(*this, canvas, true), minimumSize(canvas));
}

void StackLayout::sort(Canvas* canvas) {
    Object& o = object();
    const bool vertical = direction == Direction::Vertical;
    struct Item {
        Object* o;
        Vec2 min;
        float prefAlong;
    };
    std::vector<Item> items;
    float need = 0.0f, wish = 0.0f, shares = 0.0f;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = *o.child(i);
        if (!counts(c)) continue;
        const Vec2 m = engine::minimumSize(c, canvas);
        const Vec2 p = engine::preferredSize(c, canvas);
        const float minAlong = vertical ? m.y : m.x;
        // Keeping the preferred length at or above the minimum means wish can't fall below need,
        // which the blend below relies on.
        items.push_back({&c, m, std::max(minAlong, vertical ? p.y : p.x)});
        need += minAlong;
        wish += items.back().prefAlong;
        shares += std::max(0.0f, c.layout.expand);
    }
    // The empty case is split off because size() is unsigned and would wrap around when 1 is taken
    // from 0.
    const float gaps = static_cast<float>(items.empty() ? 0 : items.size() - 1) * spacing;
    const float mainStart = vertical ? padding.top : padding.left;
    const float mainSpace = vertical ? o.rect.h - padding.top - padding.bottom : o.rect.w - padding.left - padding.right;
    // How far from its minimum toward its preferred length each child goes.
    const float room = fitContent ? 0.0f : mainSpace - gaps - need;
    // With minimums 40 and 60, preferred lengths 100 and 80, a gap of 10 and a main space of 140,
    // room is 30 and toward is 30 / 80 = 0.375. The lengths become 62.5 and 67.5, which fill the
    // space. Negative room clamps to 0, so children keep their minimums and run past the end.
    // Equal sums skip the division by zero.
    const float toward = wish > need ? std::clamp(room / (wish - need), 0.0f, 1.0f) : 1.0f;
    for (Item& it : items) {
        const float minAlong = vertical ? it.min.y : it.min.x;
        (vertical ? it.min.y : it.min.x) = minAlong + (it.prefAlong - minAlong) * toward;
    }
    // From here need means the gaps plus the chosen lengths, since the loop above replaced the
    // minimum along the stack in each item.
    need = gaps;
    for (const Item& it : items) need += vertical ? it.min.y : it.min.x;
    const float spare = fitContent ? 0.0f : std::max(0.0f, mainSpace - need);
    float at = mainStart;
    // Expanding children use up the spare room, so mainAlign matters only without them. Fill has
    // no meaning along the stack and acts like Start.
    if (shares <= 0.0f) {
        if (mainAlign == StackAlign::Center) at += spare / 2;
        if (mainAlign == StackAlign::End) at += spare;
    }
    const Rect inner{padding.left, padding.top, o.rect.w - padding.left - padding.right,
                     o.rect.h - padding.top - padding.bottom};
    auto crossPlace = [this] {
        switch (align) {
            case StackAlign::Start: return Place::Start;
            case StackAlign::Center: return Place::Center;
            case StackAlign::End: return Place::End;
            case StackAlign::Fill: return Place::Fill;
        }
        return Place::Start;
    }();
    for (const Item& it : items) {
        Object& c = *it.o;
        float len = vertical ? it.min.y : it.min.x;
        // Spare room of 90 with shares 1 and 2 adds 30 and 60. A negative expand counts as 0, just
        // as it did in the sum.
        if (shares > 0.0f) len += spare * std::max(0.0f, c.layout.expand) / shares;
        if (vertical) {
            const Rect room{inner.x, at, inner.w, len};
            // it.min still holds the length before expansion, so a child whose own hint is Center
            // along the stack keeps that length and sits in the middle of its larger slot.
            fitChild(c, room, it.min, crossPlace, Place::Fill);
        } else {
            const Rect room{at, inner.y, len, inner.h};
            fitChild(c, room, it.min, Place::Fill, crossPlace);
        }
        at += len + spacing;
    }
    // Only the length along the stack is fitted; the size across stays as given. It matches the
    // placement above, because fitContent left no room and so kept the children at their minimums.
    if (fitContent) {
        const Vec2 m = minimumSize(canvas);
        (vertical ? o.rect.h : o.rect.w) = vertical ? m.y : m.x;
    }
}

// ---- margin and centre --------------------------------------------------------------------

Vec2 Layout::largestChild(Canvas* canvas, bool preferred) const {
    Vec2 need{};
    const Object& o = object();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& c = *o.child(i);
        if (counts(c)) need = maxOf(need, preferred ? engine::preferredSize(c, canvas) : engine::minimumSize(c, canvas));
    }
    return {need.x + padding.left + padding.right, need.y + padding.top + padding.bottom};
}

void Layout::fitEachInside(Canvas* canvas, Place place) {
    Object& o = object();
    // The rect is fitted before the children are placed, because the inner box they are placed in
    // is computed from it. minimumSize is virtual, so the concrete container's answer is used.
    if (fitContent) {
        const Vec2 m = minimumSize(canvas);
        o.rect.w = m.x;
        o.rect.h = m.y;
    }
    const Rect inner{padding.left, padding.top, o.rect.w - padding.left - padding.right,
                     o.rect.h - padding.top - padding.bottom};
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (counts(*o.child(i))) fitChild(*o.child(i), inner, engine::minimumSize(*o.child(i), canvas), place, place);
}

Vec2 MarginBox::minimumSize(Canvas* canvas) const { return largestChild(canvas, false); }

Vec2 MarginBox::preferredSize(Canvas* canvas) const {
    return maxOf(largestChild(canvas, true), minimumSize(canvas));
}

void MarginBox::sort(Canvas* canvas) { fitEachInside(canvas, Place::Fill); }

// preferredSize is not overridden here, so the base class answers with this same minimum.
Vec2 CenterBox::minimumSize(Canvas* canvas) const { return largestChild(canvas, false); }

void CenterBox::sort(Canvas* canvas) { fitEachInside(canvas, Place::Center); }

// ---- anchor -------------------------------------------------------------------------------

Anchor& Anchor::fill(float margin) {
    anchors = {0.0f, 0.0f, 1.0f, 1.0f};
    offsets = {margin, margin, -margin, -margin};
    return *this;
}

Anchor& Anchor::at(Vec2 fraction, Vec2 size, Vec2 offset) {
    anchors = {fraction.x, fraction.y, fraction.x, fraction.y};
    // The w and h of offsets hold the right and bottom edges, not a size. A 200 by 100 rect at
    // {0.5, 0.5} gets offsets -100, -50, 100, 50, which in an 800 by 600 parent gives x 300, y
    // 250.
    offsets = {offset.x - size.x / 2, offset.y - size.y / 2, offset.x + size.x / 2, offset.y + size.y / 2};
    return *this;
}

void Anchor::apply() {
    Object& o = object();
    const Object* p = o.parent();
    if (!p) return;
    const float left = p->rect.w * anchors.x + offsets.x;
    const float top = p->rect.h * anchors.y + offsets.y;
    const float right = p->rect.w * anchors.w + offsets.w;
    const float bottom = p->rect.h * anchors.h + offsets.h;
    // Edges that cross give a size of 0: fill(20) in a parent 30 wide has its left at 20 and its
    // right at 10.
    o.rect = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// ---- the queue ----------------------------------------------------------------------------

void sortQueued(const std::vector<Object*>& queued) {
    std::vector<Object*> roots;
    for (Object* o : queued) {
        // The outermost container above it: a child's new needs may change every one between.
        Object* top = nullptr;
        // The walk starts at o itself and does not stop at the first container, so the last one
        // found is the outermost.
        for (Object* p = o; p; p = p->parent())
            if (p->get<Layout>()) top = p;
        Object* root = top ? top : o;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    for (Object* r : roots) {
        if (auto* l = r->get<Layout>()) {
            // Settling an earlier root may already have sorted this container, and then nothing is
            // left to do.
            if (l->needsSort()) l->apply();
        } else {
            // No container places this object, so it is treated as resized to make the anchors and
            // containers below it run.
            settle(*r, {-1.0f, -1.0f});
        }
    }
    // What asked and was under no container keeps no stale flag.
    for (Object* o : queued)
        for (Object* p = o; p && p->layoutQueued(); p = p->parent()) p->clearLayoutQueued();
}

}  // namespace engine
