#include "game/presentation/Backgrounds.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Keys.h"

namespace game {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

// Offsets and angles stay within one period: a float that grows for hours loses the
// precision a smooth scroll needs, and the picture is the same either way.
float wrap(float v, float period) {
    float r = std::fmod(v, period);
    return r < 0.0f ? r + period : r;
}
double wrap(double v) {
    double r = std::fmod(v, 1.0);
    return r < 0.0 ? r + 1.0 : r;
}

// One axis of a drift: where it shows at its time t (pixels the shown size of one texture unit
// spans, 0 when unknown) and when the next whole pixel comes.
struct Axis {
    double shown;
    double next;
};
Axis driftAxis(double start, double speed, double t, double pixels) {
    const double exact = start + speed * t;
    if (speed == 0.0) return {wrap(exact), kNever};
    if (pixels <= 0.0) return {wrap(exact), t};  // no size to round to: every frame
    const double u = exact * pixels;
    const double whole = std::floor(u);
    // The moment u reaches the next whole value in its direction; a hair later, so the frame
    // then finds it reached.
    const double target = speed > 0.0 ? whole + 1.0 : (whole < u ? whole : whole - 1.0);
    const double due = (target / pixels - start) / speed + 1e-6;
    return {wrap(whole / pixels), due};
}
}  // namespace

bool motionReduced(engine::Engine& e) { return e.store().getString(keys::kReduceMotion, "0") == "1"; }

void setMotionReduced(engine::Engine& e, bool reduced) {
    e.store().setString(keys::kReduceMotion, reduced ? "1" : "0");
    for (engine::Object* o : e.allObjects()) {
        if (auto* m = o->get<MovimientoFondo>()) m->still = reduced;
        if (auto* r = o->get<RotarFondo>()) r->still = reduced;
    }
}

void MotionToggle::onStart() {
    show(motionReduced(engine()));
    if (auto* b = object().get<engine::Button>()) b->addPressHandler([this] { toggle(); });
}

void MotionToggle::toggle() {
    const bool reduced = !motionReduced(engine());
    setMotionReduced(engine(), reduced);
    show(reduced);
}

void MotionToggle::show(bool reduced) {
    if (auto* b = object().get<engine::Button>()) b->label = reduced ? "On" : "Off";
}

std::size_t GIFS::frameAt(double t) const {
    if (frames.empty()) return 0;
    const float n = static_cast<float>(t) * static_cast<float>(fps);
    // Wide enough for years of play; a negative rate counts backwards instead of indexing
    // before the first frame.
    const auto whole = static_cast<long long>(std::trunc(n));
    const auto count = static_cast<long long>(frames.size());
    return static_cast<std::size_t>(((whole % count) + count) % count);
}

double GIFS::nextFrameAt(double t) const {
    if (frames.size() < 2 || fps == 0) return kNever;
    // frameAt truncates toward zero: the next whole value of t × fps away from it.
    const double n = static_cast<float>(t) * static_cast<float>(fps);
    const double step = std::trunc(n) + (n >= 0.0 ? 1.0 : -1.0);
    return step / static_cast<double>(fps) + 1e-6;
}

void GIFS::onUpdate() {
    if (frames.empty()) return;
    const double t = engine().time().time();
    if (auto* img = object().get<engine::Image>()) img->picture = frames[frameAt(t)];
    restUntil(nextFrameAt(t));
}

void MovimientoFondo::onStart() {
    if (scrollableImage) rect = scrollableImage->uv;
    start_ = rect;
    startTime_ = engine().time().time();
    still = still || motionReduced(engine());
}

void MovimientoFondo::onUpdate() {
    if (!scrollableImage) return;
    const double now = engine().time().time();
    if (still) {
        // Resumes from where it stands once let go.
        start_ = rect;
        startTime_ = now;
        restUntil(kNever);
        return;
    }
    // The offset follows the time since the start, so the time the window slept counts too.
    // The picture moves by whole pixels of the window, and the window sleeps between them.
    const double t = now - startTime_;
    const engine::Rect& at = scrollableImage->object().rect;
    const double ppu = engine().backend().canvas().pixelsPerUnit();
    const double across = rect.w != 0.0f ? at.w * ppu / std::fabs(rect.w) : 0.0;
    const double down = rect.h != 0.0f ? at.h * ppu / std::fabs(rect.h) : 0.0;
    const Axis x = driftAxis(start_.x, double(scrollDirection.x) * scrollSpeed, t, across);
    const Axis y = driftAxis(start_.y, double(scrollDirection.y) * scrollSpeed, t, down);
    rect.x = static_cast<float>(x.shown);
    rect.y = static_cast<float>(y.shown);
    scrollableImage->uv = rect;
    const double next = std::min(x.next, y.next);
    if (next > t) restUntil(startTime_ + next);
}

void RotarFondo::onStart() { still = still || motionReduced(engine()); }

void RotarFondo::onUpdate() {
    if (still) {
        restUntil(kNever);
    } else {
        rotZ = wrap(rotZ + static_cast<float>(engine().time().deltaTime()) * RotationSpeed, 360.0f);
    }
    // The orientation is set in world space: what the parents turn is taken back out.
    float parents = 0.0f;
    for (const engine::Object* p = object().parent(); p; p = p->parent()) parents += p->rotation;
    object().rotation = rotZ - parents;
}

}  // namespace game
