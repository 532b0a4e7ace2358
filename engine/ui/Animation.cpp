#include "engine/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/SceneTree.h"
#include "engine/ui/Display.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

double wrapped(double value, double period) {
    double w = std::fmod(value, period);
    if (w < 0) w += period;
    return w;
}

// How many frame steps `n` (seconds × rate) has passed, toward zero. A hair of slack: game time
// adds up in steps of 1/60 that are not exact.
double stepsIn(double n) { return n >= 0.0 ? std::floor(n + 1e-6) : -std::floor(-n + 1e-6); }

// One axis of a drift: where it shows at its time t (pixels the shown size of one texture unit
// spans, 0 when unknown) and when the next whole pixel comes.
struct Axis {
    double shown;
    double next;
};
Axis driftAxis(double start, double speed, double t, double pixels) {
    const double exact = start + speed * t;
    if (speed == 0.0) return {wrapped(exact, 1.0), kNever};
    if (pixels <= 0.0) return {wrapped(exact, 1.0), t};  // no size to round to: every frame
    const double u = exact * pixels;
    const double whole = std::floor(u);
    // The moment u reaches the next whole value in its direction; a hair later, so the frame
    // then finds it reached.
    const double target = speed > 0.0 ? whole + 1.0 : (whole < u ? whole : whole - 1.0);
    const double due = (target / pixels - start) / speed + 1e-6;
    return {wrapped(whole / pixels, 1.0), due};
}

}  // namespace

// ---- frames

std::size_t FrameAnimation::frameAt(double seconds, float rate, std::size_t count, bool loop) {
    if (count == 0 || rate == 0.0f) return 0;
    const auto n = static_cast<long long>(stepsIn(seconds * rate));
    const auto c = static_cast<long long>(count);
    if (loop) return static_cast<std::size_t>(((n % c) + c) % c);
    return static_cast<std::size_t>(std::clamp(n, 0LL, c - 1));
}

double FrameAnimation::nextFrameAt(double seconds, float rate, std::size_t count, bool loop) {
    if (count < 2 || rate == 0.0f) return kNever;
    const double next = stepsIn(seconds * rate) + (rate > 0.0f ? 1.0 : -1.0);
    if (!loop && (next < 0.0 || next >= static_cast<double>(count))) return kNever;
    return next / rate;
}

double FrameAnimation::origin() const { return clock == Clock::Application ? 0.0 : start_; }

void FrameAnimation::onStart() {
    start_ = tree().time().time();
    onUpdate();
}

void FrameAnimation::onUpdate() {
    auto* image = object().get<Image>();
    if (!image || frames.empty()) {
        restUntil(kNever);  // nothing to show, nothing to wake for
        return;
    }
    const double t = tree().time().time() - origin();
    image->picture = frames[frameAt(t)];
    restUntil(origin() + nextFrameAt(t));
}

// ---- scrolling

Image* UvScroll::target() const { return image ? image : object().get<Image>(); }

void UvScroll::onStart() {
    if (Image* img = target()) start_ = img->uv;
    startTime_ = tree().time().time();
}

void UvScroll::onUpdate() {
    Image* img = target();
    if (!img) {
        restUntil(kNever);
        return;
    }
    const double now = tree().time().time();
    // Held, and in the first step after: the drift goes on from where it stood, not by the
    // time the window slept while it was held.
    if (still || held_) {
        start_ = img->uv;
        startTime_ = now;
        held_ = still;
    }
    if (still) {
        restUntil(kNever);
        return;
    }
    // The offset follows the time since the start, so the time the window slept counts too.
    const double t = now - startTime_;
    const Rect& at = img->object().rect;
    const Canvas* canvas = canvasOf(object());
    const double ppu = canvas ? canvas->pixelsPerUnit() : 1.0;
    const double across = start_.w != 0.0f ? at.w * ppu / std::fabs(start_.w) : 0.0;
    const double down = start_.h != 0.0f ? at.h * ppu / std::fabs(start_.h) : 0.0;
    const Axis x = driftAxis(start_.x, speed.x, t, across);
    const Axis y = driftAxis(start_.y, speed.y, t, down);
    img->uv.x = static_cast<float>(x.shown);
    img->uv.y = static_cast<float>(y.shown);
    const double next = std::min(x.next, y.next);
    if (next > t) restUntil(startTime_ + next);
}

// ---- turning

void Spin::onStart() {
    start_ = tree().time().time();
    origin_ = from ? *from : object().rotation;
    angle_ = origin_;
}

void Spin::onUpdate() {
    const double now = tree().time().time();
    // As the drift: a turn let go goes on from its angle, not by the time slept while held.
    if (still || held_) {
        origin_ = angle_;
        start_ = now;
        held_ = still;
    }
    if (still) {
        restUntil(kNever);
    } else {
        angle_ = static_cast<float>(wrapped(origin_ + (now - start_) * degreesPerSecond, 360.0));
    }
    float parents = 0.0f;
    if (worldSpace)
        for (const Object* p = object().parent(); p; p = p->parent()) parents += p->rotation;
    object().rotation = angle_ - parents;
}

}  // namespace engine
