/*
 * Grows a portrait and its burst in from small, fades a caption in after them and then keeps the
 * burst turning. onStart first records the design's rectangles and alphas, then acts on start_;
 * hold, beginAfter and finish called earlier only set start_, and later they stop the running
 * routines and switch at once. Tweens drive the growth and the fade, while onUpdate places the
 * burst from elapsed().
 */
#include "game/presentation/UnlockReveal.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Motion.h"

namespace game {

namespace {

// The centre stays put while the size changes: a 100 by 40 rectangle at 0.5 becomes 50 by 20 about
// the same point, and a scale of 0 leaves nothing to see.
engine::Rect scaledAbout(const engine::Rect& r, float s) {
    const engine::Vec2 c = r.center();
    return {c.x - r.w * s * 0.5f, c.y - r.h * s * 0.5f, r.w * s, r.h * s};
}

// It pops past full size and settles.
constexpr float kOvershoot = 1.9f;

}  // namespace

double UnlockReveal::elapsed() const {
    if (!begun_) return 0.0;
    return object().engine()->time().time() - startedAt_;
}

bool UnlockReveal::landed() const { return landed_ || (begun_ && elapsed() >= growSeconds + captionSeconds); }

void UnlockReveal::onStart() {
    // Has to come before the switch below, since firstLook shrinks these very rectangles and the
    // full size could not be found again.
    if (portrait) portraitRect_ = portrait->rect;
    if (burst) burstRect_ = burst->rect;
    if (caption)
        caption->forEach([this](engine::Object& x) {
            // Fade points into the widget itself, so the caption's texts and pictures must outlive
            // this component's use of fades_.
            if (auto* t = x.get<engine::Text>()) fades_.push_back({&t->style.color, t->style.color.a});
            if (auto* img = x.get<engine::Image>()) fades_.push_back({&img->color, img->color.a});
        });
    switch (start_) {
        case Start::Now: begin(); break;
        case Start::Held: firstLook(); break;
        case Start::Delayed: startRoutine(holdThenBegin()); break;
        case Start::Finished: land(); break;
    }
}

void UnlockReveal::hold() {
    start_ = Start::Held;
    if (!started()) return;  // onStart will hold
    // A tween left running would go on writing the rectangles and alphas that firstLook has just
    // reset.
    stopAllRoutines();
    firstLook();
}

void UnlockReveal::beginAfter(double seconds) {
    delay_ = seconds;
    start_ = Start::Delayed;
    if (!started()) return;  // onStart will wait
    stopAllRoutines();
    startRoutine(holdThenBegin());
}

void UnlockReveal::finish() {
    start_ = Start::Finished;
    if (!started()) return;  // onStart will land it
    stopAllRoutines();
    land();
}

void UnlockReveal::firstLook() {
    begun_ = false;
    landed_ = false;
    burstOpen_ = 0.0f;
    if (portrait) portrait->rect = scaledAbout(portraitRect_, 0.0f);
    if (burst) burst->rect = scaledAbout(burstRect_, 0.0f);
    for (const Fade& fade : fades_) fade.color->a = 0;
}

void UnlockReveal::land() {
    // As if it had grown in just now: the burst turns on from here.
    begun_ = true;
    landed_ = true;
    still_ = motionReduced(engine().store());
    // Dated back by the whole opening, 0.95 s with the default times, so elapsed() reads as it
    // would after a reveal that ran its course.
    startedAt_ = engine().time().time() - growSeconds - captionSeconds;
    burstOpen_ = 1.0f;
    if (portrait) portrait->rect = portraitRect_;
    for (const Fade& fade : fades_) fade.color->a = fade.full;
    placeBurst();
}

engine::Routine UnlockReveal::holdThenBegin() {
    // Held at its first look until the wait is over.
    firstLook();
    co_await engine::WaitSeconds{delay_};
    begin();
}

void UnlockReveal::begin() {
    begun_ = true;
    landed_ = false;
    still_ = motionReduced(engine().store());
    startedAt_ = engine().time().time();
    const engine::Time& time = engine().time();
    const engine::Curve pop = engine::Curve::backOut(kOvershoot);
    if (portrait) {
        startRoutine(engine::tween(time, growSeconds, pop, [this](float k) {
            portrait->rect = scaledAbout(portraitRect_, engine::lerp(startScale, 1.0f, k));
        }));
    }
    if (burst) {
        // The burst opens a little ahead of the portrait and never overshoots.
        startRoutine(engine::tween(time, growSeconds / 1.4, pop, [this](float k) {
            // The curve passes 1 before it settles, hence the cap. With the default startScale the
            // burst opens from 0.24, twice the portrait's 0.12.
            burstOpen_ = std::min(1.0f, engine::lerp(startScale * 2.0f, 1.0f, k));
            placeBurst();
        }));
    }
    if (caption) startRoutine(fadeInCaption());
}

void UnlockReveal::onUpdate() {
    if (begun_) placeBurst();
    if (still_) restUntilInput();  // its opening tween runs as a routine, which wakes the loop
}

engine::Routine UnlockReveal::fadeInCaption() {
    auto show = [this](float k) {
        // Scales the design's own alpha, so a half-transparent colour of 128 ends at 128 and not
        // at 255.
        for (const Fade& fade : fades_) fade.color->a = static_cast<std::uint8_t>(std::lround(fade.full * k));
    };
    show(0.0f);
    co_await engine::WaitSeconds{growSeconds};
    co_await startRoutine(engine::tween(engine().time(), captionSeconds, engine::Curve::linear(), show));
}

void UnlockReveal::placeBurst() {
    if (!burst) return;
    // With t at 0 the sine and the angle are both 0, so the burst stands upright at its plain
    // size. Otherwise it swells and shrinks by 3 percent.
    const double t = still_ ? 0.0 : elapsed();
    burst->rect = scaledAbout(burstRect_, burstOpen_ * (1.0f + 0.03f * static_cast<float>(std::sin(t * 2.4))));
    burst->rotation = -static_cast<float>(std::fmod(t * burstDegreesPerSecond, 360.0));  // clockwise
}

}  // namespace game
