#include "game/wheel/SpinWheel.h"

#include <cmath>
#include <exception>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Widgets.h"
#include "game/profile/Motion.h"
#include "game/profile/Counts.h"
#include "game/profile/History.h"
#include "game/trophies/Trophies.h"

namespace game {

namespace {
// A spin under reduced motion.
constexpr float kReducedMotionSpinSeconds = 1.5f;

float wrapped(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}
}  // namespace

void SpinWheel::onStart() {
    spinning = false;
    anglePerItem = wheel::anglePerItem(prize.size());
}

float SpinWheel::angle() const { return wrapped(object().rotation); }

void SpinWheel::setAngle(float degrees) { object().rotation = wrapped(degrees); }

void SpinWheel::Play() {
    if (spinning) return;
    if (prize.empty() || animationCurves.empty()) {
        engine().log().write("The wheel has no segments or no curves to spin");
        return;
    }
    auto& random = engine().random();
    randomTime = wheel::drawRandomTime(random);
    itemNumber = wheel::drawItemNumber(random, prize.size());
    float seconds = wheel::spinSeconds(randomTime);
    float target = wheel::targetAngle(randomTime, itemNumber, anglePerItem);
    if (motionReduced(engine().store())) {
        // Reduced motion: the same segment, less than a turn on, in a short spin.
        float rest = std::fmod(target - angle(), 360.0f);
        if (rest <= 0.0f) rest += 360.0f;
        target = angle() + rest;
        seconds = kReducedMotionSpinSeconds;
    }
    startRoutine(SpinTheWheel(seconds, target));
}

void SpinWheel::btn_change_scene(const std::string& scene_name) {
    engine().log().write("Cambiando Scena");
    engine().loadScreen(scene_name);
}

engine::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
    Go->setActive(false);
    spinning = true;
    float timer = 0.0f;
    const float startAngle = angle();
    maxAngle = maxAngle - startAngle;
    const int animationCurveNumber = wheel::drawCurveNumber(engine().random(), animationCurves.size());
    engine().log().write("Animation Curve No. : " + std::to_string(animationCurveNumber));
    const engine::Curve& curve = animationCurves[static_cast<std::size_t>(animationCurveNumber)];
    lastTurn_ = startAngle;

    // The last two seconds run the curve past its end, where it holds still.
    while (timer < time + wheel::kSettleSeconds) {
        // Stopped by a tap: straight to the curve's end, then the same still seconds before the prize.
        if (timer < time && tappedToStop()) timer = time;
        turnTo(startAngle + maxAngle * curve.evaluate(timer / time));
        timer += static_cast<float>(engine().time().deltaTime());
        co_await engine::NextFrame{};
    }
    payout(startAngle, maxAngle);
}

bool SpinWheel::tappedToStop() const {
    // The press on Go started the spin in this frame and is no tap; what covers the disc (the
    // odds panel, an advert) takes the taps over it.
    return engine().input().tappedScreen() && !engine().coverOf(object());
}

void SpinWheel::turnTo(float unwrapped) {
    setAngle(unwrapped);
    if (anglePerItem > 0.0f && tickClip) {
        // A segment passes the pointer when one of its edges, half a segment from its middle, does.
        const float half = anglePerItem / 2.0f;
        if (std::floor((unwrapped - half) / anglePerItem) != std::floor((lastTurn_ - half) / anglePerItem))
            engine().audio().playOneShot(*tickClip);
    }
    lastTurn_ = unwrapped;
}

engine::Object* SpinWheel::iconOf(wheel::Currency c) const {
    switch (c) {
        case wheel::Currency::Gems: return Gemas;
        case wheel::Currency::Tickets: return Tickets;
        case wheel::Currency::Coins: return Coins;
    }
    return nullptr;
}

void SpinWheel::payout(float startAngle, float maxAngle) {
    auto& store = engine().store();
    const std::int32_t code = prize[static_cast<std::size_t>(itemNumber)];
    const auto won = wheel::drawPrize(code, engine().random());
    // Credit first, with its history row: a prize that cannot be paid is never shown as won.
    // The way out appears whatever happens, so a paid visit never leaves the player stuck.
    try {
        if (won) {
            const wheel::CurrencyInfo& currency = wheel::currencyInfo(won->payout->currency);
            addToCount(store, currency.key, won->amount);
            history::recordSpin(store, clockOf(engine()), code, currency.key, won->amount);
        } else {
            history::recordSpin(store, clockOf(engine()), code, "", 0);
        }
    } catch (const std::exception& e) {
        store.rollbackGroup();  // neither the credit nor its row, never one without the other
        engine().log().write(std::string("The wheel's prize was not paid: ") + e.what());
        Continuar->setActive(true);
        return;
    }
    Continuar->setActive(true);
    trophies::earn(engine(), trophies::Moment::Spin);
    if (won) {
        Ganaste->setActive(true);
        iconOf(won->payout->currency)->setActive(true);
        Cantidad->setText(std::to_string(won->amount));
        if (winClip) engine().audio().playOneShot(*winClip);
    }
    setAngle(maxAngle + startAngle);
    spinning = false;
    engine().log().write("Prize: " + std::to_string(code));
}

}  // namespace game
