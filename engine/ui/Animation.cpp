#include "engine/ui/Animation.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Kept within one turn, so float offsets do not lose precision over a long session.
float wrapped(double value, double period) {
    double w = std::fmod(value, period);
    if (w < 0) w += period;
    return static_cast<float>(w);
}

}  // namespace

std::size_t FrameAnimation::frameAt(double seconds) const {
    if (frames.empty()) return 0;
    if (!(framesPerSecond > 0.0f) || !(seconds > 0.0)) return 0;
    // A hair of slack: game time adds up in steps of 1/60 that are not exact.
    const auto n = static_cast<unsigned long long>(std::floor(seconds * framesPerSecond + 1e-6));
    if (loop) return static_cast<std::size_t>(n % frames.size());
    return n < frames.size() ? static_cast<std::size_t>(n) : frames.size() - 1;
}

void FrameAnimation::onStart() {
    start_ = engine().time().time();
    onUpdate();
}

void FrameAnimation::onUpdate() {
    auto* image = object().get<Image>();
    if (!image || frames.empty()) return;
    image->picture = frames[frameAt(engine().time().time() - start_)];
}

void UvScroll::onStart() {
    start_ = engine().time().time();
    if (auto* image = object().get<Image>()) origin_ = {image->uv.x, image->uv.y};
}

void UvScroll::onUpdate() {
    auto* image = object().get<Image>();
    if (!image) return;
    const double t = engine().time().time() - start_;
    image->uv.x = origin_.x + wrapped(t * speed.x, 1.0);
    image->uv.y = origin_.y + wrapped(t * speed.y, 1.0);
}

void Spin::onStart() {
    start_ = engine().time().time();
    origin_ = object().rotation;
}

void Spin::onUpdate() {
    object().rotation = wrapped(origin_ + (engine().time().time() - start_) * degreesPerSecond, 360.0);
}

}  // namespace engine
