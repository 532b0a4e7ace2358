#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

struct Padding {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static Padding all(float p) { return {p, p, p, p}; }
};

// Containers place their object's direct children each frame (and once when created, so a
// screen is placed before it is first drawn). Hidden children take no place.
class Layout : public Component {
public:
    Padding padding;
    // Grow or shrink the object's own rect to what its children need (a scroll view's content).
    bool fitContent = false;

    virtual void apply() = 0;
    void onCreate() override { apply(); }
    void onStart() override { apply(); }
    // Placing follows changes made by something that ran, which keeps the loop awake already;
    // placing alone never does.
    void onUpdate() override {
        apply();
        Component::onUpdate();
    }
};

// A grid filled row by row, left to right.
class GridLayout : public Layout {
public:
    int columns = 1;
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};

    void apply() override;
    // The height that rows of the given number of children take, padding included.
    float heightFor(int children) const;
};

enum class StackAlign { Start, Center, End, Fill };

// Children one after another, keeping their own size along the stack; across it they are
// aligned (or stretched to the container's size, less the padding).
class StackLayout : public Layout {
public:
    enum class Direction { Horizontal, Vertical };
    Direction direction = Direction::Vertical;
    float spacing = 0.0f;
    StackAlign align = StackAlign::Start;

    void apply() override;
};

// Keeps its object's rect at fixed distances from its parent's edges or centre. Each edge is a
// fraction of the parent's size (0 the left or top, 0.5 the centre, 1 the right or bottom) plus
// an offset in units; so {0,0,1,1} with offsets {20,20,-20,-20} fills the parent less 20.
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
    void onUpdate() override {
        apply();
        Component::onUpdate();
    }
};

}  // namespace engine
