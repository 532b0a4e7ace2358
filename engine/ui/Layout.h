#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Canvas;

struct Padding {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static Padding all(float p) { return {p, p, p, p}; }
    static Padding sides(float horizontal, float vertical) { return {horizontal, vertical, horizontal, vertical}; }
};

// The least room an object needs: the larger of its hints' minimum (its built size when the
// hint is negative) and what its widgets or its container need. Text is measured with canvas;
// without one it needs no room.
Vec2 minimumSize(const Object& o, Canvas* canvas);
// What its content would take with room to spare (a label's whole text on one line).
Vec2 preferredSize(const Object& o, Canvas* canvas);

// Containers place their object's direct children by their minimum sizes and hints. They place
// them when made and shown, and again only when something they hold changed (a text, a child
// shown or hidden, their own size): Object::queueLayout asks, and the engine sorts every queued
// container once before the next draw, outer ones first. Hidden children take no place.
class Layout : public Component {
public:
    Padding padding;
    // Grow or shrink the object's own rect to what its children need (a scroll view's content).
    bool fitContent = false;

    // What the children need, padding included, and what they would take with room to spare.
    virtual Vec2 minimumSize(Canvas* canvas) const = 0;
    virtual Vec2 preferredSize(Canvas* canvas) const { return minimumSize(canvas); }
    // Places the children now, then the containers and anchors under them that changed.
    void apply();
    // Asks for a sort before the next draw.
    void queueSort() { object().queueLayout(); }
    bool needsSort() const;
    int sorts() const { return sorts_; }

    void onCreate() override { apply(); }
    void onStart() override { apply(); }

protected:
    virtual void sort(Canvas* canvas) = 0;
    // Puts child c in the room r by its hints (fill, or its minimum size at the start, centre or
    // end of each axis), each axis taking fallback where the child says Default.
    static void fitChild(Object& c, const Rect& room, Vec2 min, Place fallbackX, Place fallbackY);
    // The largest minimum (or preferred) size among the shown children, padding included.
    Vec2 largestChild(Canvas* canvas, bool preferred) const;
    // Every shown child inside the padding, by its hints or else as place says (after fitting
    // the object to its children when fitContent asks).
    void fitEachInside(Canvas* canvas, Place place);

private:
    Vec2 sortedSize_{-1.0f, -1.0f};
    int sorts_ = 0;
};

// A grid filled row by row, left to right. With a cell size of 0 on an axis, the columns share
// the width (less padding and spacing) and each row is as tall as its tallest child needs.
class GridLayout : public Layout {
public:
    int columns = 1;
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};

    Vec2 minimumSize(Canvas* canvas) const override;
    // The height that rows of the given number of children take, padding included (fixed cells).
    float heightFor(int children) const;

protected:
    void sort(Canvas* canvas) override;
};

enum class StackAlign { Start, Center, End, Fill };

// Children one after another, each as long along the stack as it needs. Room to spare first
// brings each toward its preferred length (a label toward its whole text), then goes to the
// children that expand (by their shares), or else moves them all by mainAlign; short of room
// for every preferred length, each gets the same share of the way from its minimum. Across the
// stack they are aligned (or stretched to the container's size, less the padding).
class StackLayout : public Layout {
public:
    enum class Direction { Horizontal, Vertical };
    Direction direction = Direction::Vertical;
    float spacing = 0.0f;
    StackAlign align = StackAlign::Start;
    StackAlign mainAlign = StackAlign::Start;

    Vec2 minimumSize(Canvas* canvas) const override;
    Vec2 preferredSize(Canvas* canvas) const override;

protected:
    void sort(Canvas* canvas) override;
};

// Every child fills the object less the padding (a card's inner margin), or sits in it by its
// hints.
class MarginBox : public Layout {
public:
    Vec2 minimumSize(Canvas* canvas) const override;
    Vec2 preferredSize(Canvas* canvas) const override;

protected:
    void sort(Canvas* canvas) override;
};

// Every child at its minimum size, centred in the object less the padding.
class CenterBox : public Layout {
public:
    Vec2 minimumSize(Canvas* canvas) const override;

protected:
    void sort(Canvas* canvas) override;
};

// Keeps its object's rect at fixed distances from its parent's edges or centre. Each edge is a
// fraction of the parent's size (0 the left or top, 0.5 the centre, 1 the right or bottom) plus
// an offset in units; so {0,0,1,1} with offsets {20,20,-20,-20} fills the parent less 20. It is
// placed when made and shown, and again whenever a container resizes its parent.
class Anchor : public Component {
public:
    Rect anchors{0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom as fractions: x, y, w, h
    Rect offsets{0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom offsets: x, y, w, h

    // Fills the parent, less a margin on every side.
    Anchor& fill(float margin = 0.0f);
    // A rect of this size, its centre at the point of the parent given as fractions, moved by offset.
    Anchor& at(Vec2 fraction, Vec2 size, Vec2 offset = {});

    void apply();
    void onCreate() override { apply(); }
    void onStart() override { apply(); }
};

// Sorts the containers above the queued objects (the loop's flushLayouts).
void sortQueued(const std::vector<Object*>& queued);

}  // namespace engine
