#pragma once
#include "engine/core/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

// Makes its object a viewport onto a taller child, the content: the content moves up as the
// view scrolls down, drawing and pointer presses are clipped to the viewport, and a thin bar
// at the right edge shows where the view is. The dispatcher feeds it drags (with momentum
// after the release), the wheel and the keys; it never scrolls past either end.
class ScrollView : public PerFrameComponent {
public:
    Object* content = nullptr;
    float lineStep = 90.0f;  // an arrow key or a wheel notch
    float barWidth = 8.0f;
    Color barColor = Color::rgb(0xFFFFFF, 120);
    // How fast a fling slows: its speed falls by e^-friction each second.
    float friction = 3.5f;

    float offset() const { return offset_; }
    float maxOffset() const;
    void scrollTo(float y);
    void scrollBy(float dy) { scrollTo(offset_ + dy); }
    // Keeps moving at this speed (units a second, positive scrolls down) and slows to a stop.
    void fling(float speed) { speed_ = speed; }
    void stop() { speed_ = 0.0f; }
    float speed() const { return speed_; }
    // Scrolls the least that brings the descendant fully into view.
    void scrollIntoView(const Object& descendant);
    // Up/Down, Page Up/Page Down, Home/End; false for any other key.
    bool handleKey(Key k);

    void onCreate() override;
    void onStart() override { refresh(); }
    void onUpdate() override;

private:
    void refresh();
    void place();
    float offset_ = 0.0f;
    float speed_ = 0.0f;
    Object* bar_ = nullptr;
};

}  // namespace engine
