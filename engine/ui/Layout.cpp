/*
 * Works out rects from other rects: the two containers write those of their active children, while
 * Anchor writes its own object's from its parent's. Each apply reads the sizes as they stand at
 * that moment, so a change made afterwards shows at the next one.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine {

void GridLayout::apply() {
    Object& o = object();
    const int cols = std::max(1, columns);
    int n = 0;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = *o.child(i);
        if (!c.activeSelf()) continue;
        // n counts active children only, so hidden ones leave no gap. With 3 columns, n = 4 lands
        // in column 1 of row 1.
        c.rect.x = padding.left + static_cast<float>(n % cols) * (cellSize.x + spacing.x);
        c.rect.y = padding.top + static_cast<float>(n / cols) * (cellSize.y + spacing.y);
        c.rect.w = cellSize.x;
        c.rect.h = cellSize.y;
        ++n;
    }
    if (fitContent) {
        o.rect.h = heightFor(n);
        const int used = std::min(n, cols);
        // The width only grows, while the height above is set to exactly what the rows need.
        o.rect.w = std::max(o.rect.w, padding.left + padding.right + static_cast<float>(used) * cellSize.x +
                                          static_cast<float>(std::max(0, used - 1)) * spacing.x);
    }
}

float GridLayout::heightFor(int children) const {
    const int cols = std::max(1, columns);
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and none give 0, leaving just
    // the padding.
    const int rows = (std::max(0, children) + cols - 1) / cols;
    return padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

void StackLayout::apply() {
    Object& o = object();
    const bool vertical = direction == Direction::Vertical;
    float at = vertical ? padding.top : padding.left;
    const float crossStart = vertical ? padding.left : padding.top;
    const float crossSpace = vertical ? o.rect.w - padding.left - padding.right : o.rect.h - padding.top - padding.bottom;
    bool first = true;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = *o.child(i);
        if (!c.activeSelf()) continue;
        if (!first) at += spacing;
        first = false;
        // These references name the axes, so one loop serves both directions.
        float& mainPos = vertical ? c.rect.y : c.rect.x;
        float& crossPos = vertical ? c.rect.x : c.rect.y;
        float& crossSize = vertical ? c.rect.w : c.rect.h;
        mainPos = at;
        switch (align) {
            case StackAlign::Start: crossPos = crossStart; break;
            case StackAlign::Center: crossPos = crossStart + (crossSpace - crossSize) / 2; break;
            case StackAlign::End: crossPos = crossStart + crossSpace - crossSize; break;
            case StackAlign::Fill:
                crossPos = crossStart;
                crossSize = crossSpace;
                break;
        }
        at += vertical ? c.rect.h : c.rect.w;
    }
    // Spacing goes only between children: sizes 50 and 70 with spacing 10 and no padding end at
    // 130.
    if (fitContent) (vertical ? o.rect.h : o.rect.w) = at + (vertical ? padding.bottom : padding.right);
}

Anchor& Anchor::fill(float margin) {
    anchors = {0.0f, 0.0f, 1.0f, 1.0f};
    offsets = {margin, margin, -margin, -margin};
    return *this;
}

Anchor& Anchor::at(Vec2 fraction, Vec2 size, Vec2 offset) {
    anchors = {fraction.x, fraction.y, fraction.x, fraction.y};
    // Both edges share one fraction, so the size stays fixed: 200 by 100 gives offsets -100, -50,
    // 100, 50.
    offsets = {offset.x - size.x / 2, offset.y - size.y / 2, offset.x + size.x / 2, offset.y + size.y / 2};
    return *this;
}

void Anchor::apply() {
    Object& o = object();
    const Object* p = o.parent();
    // A root has nothing to be anchored to and keeps its rect.
    if (!p) return;
    const float left = p->rect.w * anchors.x + offsets.x;
    const float top = p->rect.h * anchors.y + offsets.y;
    const float right = p->rect.w * anchors.w + offsets.w;
    const float bottom = p->rect.h * anchors.h + offsets.h;
    // Margins wider than the parent give size 0, not a negative one: fill(20) in a width of 30 has
    // left 20 and right 10.
    o.rect = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

}  // namespace engine
