#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Curve.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/wheel/PayoutTable.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

// The prize wheel, on the wheel's own object: one press turns it along a random curve for a
// random time, lands on a random segment, and pays that segment's prize into the store. A tap on
// the screen (or Enter or Space with nothing focused) while it turns stops it at once where it
// was going to rest, the segment drawn at the press; the prize follows as after any stop.
class SpinWheel : public engine::Component {
public:
    // Screen design.
    std::vector<std::int32_t> prize;
    std::vector<engine::Curve> animationCurves;
    engine::Object* Ganaste = nullptr;
    engine::Object* Coins = nullptr;
    engine::Object* Gemas = nullptr;
    engine::Object* Tickets = nullptr;
    engine::Object* Continuar = nullptr;
    engine::Object* Go = nullptr;
    engine::Text* Cantidad = nullptr;
    engine::AudioClipRef tickClip;  // a segment passes the pointer
    engine::AudioClipRef winClip;   // the payout

    // Controller state.
    bool spinning = false;
    float anglePerItem = 0.0f;
    std::int32_t randomTime = 0;
    std::int32_t itemNumber = 0;

    void onStart() override;
    void Play();
    void btn_change_scene(const std::string& scene_name);

    // The wheel's angle in degrees, counter-clockwise as the player sees it, in [0, 360).
    float angle() const;
    void setAngle(float degrees);

private:
    engine::Routine SpinTheWheel(float time, float maxAngle);
    void payout(float startAngle, float maxAngle);
    engine::Object* iconOf(wheel::Currency c) const;
    // Turns the wheel to an angle on its way, ticking once when segments passed the pointer.
    void turnTo(float unwrapped);
    // A tap on the wheel's screen in this frame, with nothing drawn over the disc.
    bool tappedToStop() const;

    float lastTurn_ = 0.0f;
};

}  // namespace game
