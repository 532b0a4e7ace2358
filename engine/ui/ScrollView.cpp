#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.h"
#include "engine/ui/Display.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine {

float ScrollView::maxOffset() const {
    if (!content) return 0.0f;
    return std::max(0.0f, content->rect.h - object().rect.h);
}

void ScrollView::scrollTo(float y) {
    offset_ = std::clamp(y, 0.0f, maxOffset());
    place();
}

void ScrollView::scrollIntoView(const Object& descendant) {
    if (!content) return;
    // The descendant's top and bottom in the content's own space.
    float top = descendant.rect.y;
    for (const Object* p = descendant.parent(); p && p != content; p = p->parent()) top += p->rect.y;
    const float bottom = top + descendant.rect.h;
    const float h = object().rect.h;
    if (top < offset_)
        scrollTo(top);
    else if (bottom > offset_ + h)
        scrollTo(bottom - h);
}

bool ScrollView::handleKey(Key k) {
    const float page = std::max(lineStep, object().rect.h * 0.9f);
    switch (k) {
        case Key::Up: scrollBy(-lineStep); break;
        case Key::Down: scrollBy(lineStep); break;
        case Key::PageUp: scrollBy(-page); break;
        case Key::PageDown: scrollBy(page); break;
        case Key::Home: scrollTo(0.0f); break;
        case Key::End: scrollTo(maxOffset()); break;
        default: return false;
    }
    stop();
    return true;
}

void ScrollView::onCreate() {
    object().clipsChildren = true;
    bar_ = &object().createChild("ScrollBar");
    auto& img = bar_->add<Image>();
    img.color = barColor;
    img.cornerRadius = barWidth / 2;
    refresh();
}

void ScrollView::refresh() {
    // The content may have grown or shrunk; its own layout runs after this one in the frame,
    // so let it size the content first.
    if (content)
        if (auto* l = content->get<Layout>(); l && l->enabled() && l->needsSort()) l->apply();
    place();
}

void ScrollView::onUpdate() {
    if (speed_ != 0.0f) {
        const float dt = static_cast<float>(tree().time().deltaTime());
        const float before = offset_;
        scrollBy(speed_ * dt);
        speed_ *= std::exp(-friction * dt);
        // Stops at an end, and once it has all but stopped.
        if (offset_ == before || std::fabs(speed_) < 20.0f) speed_ = 0.0f;
    }
    refresh();
    // Still, it only answers input (a drag, the wheel, a key), and whatever changes its content
    // makes a frame of its own: the loop may sleep.
    if (speed_ == 0.0f) restUntilInput();
}

void ScrollView::place() {
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    // The content moves by whole pixels, so the window can move last frame's pixels of it
    // rather than draw it all again, while it coasts too.
    const Canvas* canvas = canvasOf(object());
    const float px = canvas ? canvas->pixelsPerUnit() : 1.0f;
    if (content) content->rect.y = px > 0.0f ? -std::round(offset_ * px) / px : -offset_;
    if (!bar_) return;
    const float h = object().rect.h;
    const float max = maxOffset();
    bar_->setActive(max > 0.0f);
    if (max <= 0.0f || !content) return;
    const float barH = std::max(48.0f, h * h / content->rect.h);
    bar_->rect = {object().rect.w - barWidth - 6.0f, (h - barH) * (offset_ / max), barWidth, barH};
    if (auto* img = bar_->get<Image>()) img->color = barColor;
}

}  // namespace engine
