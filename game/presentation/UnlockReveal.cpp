#include "game/presentation/UnlockReveal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

engine::Rect scaledAbout(const engine::Rect& r, float s) {
    const engine::Vec2 c = r.center();
    return {c.x - r.w * s * 0.5f, c.y - r.h * s * 0.5f, r.w * s, r.h * s};
}


}  // namespace

float UnlockReveal::growth(double t, double growSeconds, float startScale) {
    if (growSeconds <= 0.0 || t >= growSeconds) return 1.0f;
    if (t <= 0.0) return startScale;
    // Ease out with overshoot: it pops past full size and settles.
    const double u = t / growSeconds - 1.0;
    constexpr double kBack = 1.9;
    const double eased = 1.0 + (kBack + 1.0) * u * u * u + kBack * u * u;
    return static_cast<float>(startScale + (1.0 - startScale) * eased);
}

double UnlockReveal::elapsed() const {
    if (!begun_) return 0.0;
    return object().engine()->time().time() - startedAt_;
}

void UnlockReveal::onStart() {
    begun_ = true;
    startedAt_ = engine().time().time();
    if (portrait) portraitRect_ = portrait->rect;
    if (burst) burstRect_ = burst->rect;
    if (caption) {
        caption->forEach([this](engine::Object& x) {
            if (auto* t = x.get<engine::Text>()) fades_.push_back({&t->style.color, t->style.color.a});
            if (auto* img = x.get<engine::Image>()) fades_.push_back({&img->color, img->color.a});
        });
    }
    apply(0.0);
}

void UnlockReveal::onUpdate() { apply(elapsed()); }

void UnlockReveal::apply(double t) {
    const float g = growth(t, growSeconds, startScale);
    if (portrait) portrait->rect = scaledAbout(portraitRect_, g);
    if (burst) {
        // The burst opens a little ahead of the portrait and never overshoots.
        const float b = std::min(1.0f, growth(t * 1.4, growSeconds, startScale * 2.0f));
        burst->rect = scaledAbout(burstRect_, b * (1.0f + 0.03f * static_cast<float>(std::sin(t * 2.4))));
        burst->rotation = static_cast<float>(std::fmod(t * burstDegreesPerSecond, 360.0));
    }
    const double since = t - growSeconds;
    const double f = std::clamp(captionSeconds > 0 ? since / captionSeconds : (since >= 0 ? 1.0 : 0.0), 0.0, 1.0);
    for (const Fade& fade : fades_) fade.color->a = static_cast<std::uint8_t>(std::lround(fade.full * f));
}

}  // namespace game
