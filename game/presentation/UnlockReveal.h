#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Object;
}

namespace game {

// The reveal of a newly won character: its portrait grows in with a small overshoot over a
// burst of its rarity's colour, the caption fades in once it has landed, and then it holds,
// the burst turning slowly, for as long as the object is shown. Runs on game time.
class UnlockReveal : public engine::PerFrameComponent {
public:
    // Screen design.
    engine::Object* portrait = nullptr;
    engine::Object* burst = nullptr;
    engine::Object* caption = nullptr;  // optional; its texts and pictures fade in
    double growSeconds = 0.6;
    double captionSeconds = 0.35;       // fade, after the growth
    float startScale = 0.12f;
    float burstDegreesPerSecond = 14.0f;

    void onStart() override;
    void onUpdate() override;

    // Seconds since the reveal began; 0 before it has.
    double elapsed() const;
    // Keeps the first look (nothing of the character yet) until told to begin.
    void hold();
    // Holds the first look for that long before growing in (the box opens first).
    void beginAfter(double seconds);
    // Straight to the landed look: full size, caption shown, the burst turning.
    void finish();
    // The character stands at full size with its caption (grown in, or finished).
    bool landed() const;

private:
    enum class Start { Now, Held, Delayed, Finished };

    engine::Routine fadeInCaption();
    engine::Routine holdThenBegin();
    void begin();
    void firstLook();
    void land();
    void placeBurst();

    bool begun_ = false;
    bool still_ = false;  // Reduce motion: the burst stands, neither turning nor pulsing
    bool landed_ = false;
    Start start_ = Start::Now;
    double delay_ = 0.0;
    double startedAt_ = 0.0;
    engine::Rect portraitRect_;
    engine::Rect burstRect_;
    float burstOpen_ = 0.0f;
    struct Fade {
        engine::Color* color;
        std::uint8_t full;
    };
    std::vector<Fade> fades_;  // the caption's colours and the alpha the design gave them
};

}  // namespace game
