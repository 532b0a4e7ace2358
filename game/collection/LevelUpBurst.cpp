#include "game/collection/LevelUpBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
constexpr engine::Color kRing = engine::Color::rgb(0xFFD54A);
constexpr engine::Color kCaption = engine::Color::rgb(0xFFF4C2);

float easeOutCubic(float x) {
    float u = 1.0f - std::clamp(x, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}
}  // namespace

void LevelUpBurst::onStart() {
    startedAt_ = engine().time().time();
    screen_ = engine().screenRoot();
    if (clip) engine().audio().playOneShot(*clip);
    apply(0.0);
}

double LevelUpBurst::elapsed() const { return engine().time().time() - startedAt_; }

void LevelUpBurst::onUpdate() {
    const double t = elapsed();
    apply(t);
    // It belongs to the reloaded sheet: leaving it ends the celebration early.
    if (t >= seconds || engine().screenRoot() != screen_) object().destroy();
}

void LevelUpBurst::apply(double t) {
    const float x = static_cast<float>(std::clamp(t / seconds, 0.0, 1.0));
    const float grow = easeOutCubic(x);
    const auto fade = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - x * x)));
    if (ring) {
        const float side = 200.0f + 560.0f * grow;
        ring->object().rect = {centre.x - side / 2, centre.y - side / 2, side, side};
        ring->cornerRadius = side / 2;
        ring->color = kRing.withAlpha(static_cast<std::uint8_t>(fade * 0.55f));
    }
    if (caption) {
        const float rise = 100.0f * grow;
        caption->object().rect = {centre.x - 400, centre.y + 80 - rise, 800, 140};
        caption->style.size = 70.0f + 30.0f * easeOutCubic(std::min(1.0f, x * 3.0f));
        caption->style.color = kCaption.withAlpha(fade);
    }
}

void playLevelUp(engine::Engine& e, std::int32_t level, engine::AudioClipRef clip) {
    auto root = std::make_unique<engine::Object>("LevelUp");
    root->rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    auto& burst = root->add<LevelUpBurst>();
    burst.clip = std::move(clip);
    burst.ring = &root->createChild("LevelUpRing").add<engine::Image>();
    auto& text = root->createChild("LevelUpText").add<engine::Text>();
    text.text = "LEVEL " + std::to_string(level) + "!";
    text.style.bold = true;
    burst.caption = &text;
    e.addKeptRoot(std::move(root));
}

}  // namespace game
