/*
 * Builds a short level-up effect in code and drives it from a single tween. playLevelUp assembles
 * the objects and hands the tree to the engine; onStart then starts run, whose tween feeds apply a
 * share from 0 to 1 and whose end destroys the object. onUpdate can destroy it sooner.
 */
#include "game/collection/LevelUpBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Curve.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
constexpr engine::Color kRing = engine::Color::rgb(0xFFD54A);
constexpr engine::Color kCaption = engine::Color::rgb(0xFFF4C2);
}  // namespace

void LevelUpBurst::onStart() {
    // Kept only so that onUpdate can compare addresses; nothing is read through this pointer.
    screen_ = engine().screenRoot();
    if (clip) engine().audio().playOneShot(*clip);
    startRoutine(run());
}

engine::Routine LevelUpBurst::run() {
    co_await startRoutine(engine::tween(engine().time(), seconds, engine::Curve::linear(), [this](float x) { apply(x); }));
    object().destroy();
}

void LevelUpBurst::onUpdate() {
    // It belongs to the reloaded sheet: leaving it ends the celebration early.
    if (engine().screenRoot() != screen_) object().destroy();
}

void LevelUpBurst::apply(float x) {
    static const engine::Curve grow = engine::Curve::cubicOut();
    static const engine::Curve fadeOut = engine::Curve::quadIn();
    static const engine::Curve pop = engine::Curve::backOut();
    progress_ = x;
    const float g = grow(x);
    const auto fade = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - fadeOut(x))));
    if (ring) {
        const float side = 200.0f + 560.0f * g;
        ring->object().rect = {centre.x - side / 2, centre.y - side / 2, side, side};
        ring->cornerRadius = side / 2;
        ring->color = kRing.withAlpha(static_cast<std::uint8_t>(fade * 0.55f));
    }
    if (caption) {
        caption->object().rect = {centre.x - 400, centre.y + 80 - 100.0f * g, 800, 140};
        // Three times x, capped at 1, ends the size change in the first third of the run, about
        // 0.37 of the default 1.1 seconds. backOut carries the size briefly past 100 before it
        // settles there.
        caption->style.size = 70.0f + 30.0f * pop(std::min(1.0f, x * 3.0f));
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
    text.setText("LEVEL " + std::to_string(level) + "!");
    text.style.bold = true;
    burst.caption = &text;
    // Comes last because the move gives the tree away; the burst's pointers stay good since they
    // point at objects inside that tree.
    e.addKeptRoot(std::move(root));
}

}  // namespace game
