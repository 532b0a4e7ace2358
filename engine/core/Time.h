#pragma once

namespace engine {

// Game time. The engine advances it once a frame: a fixed 1/60 s step headless, the real frame
// duration (capped, so a stall does not jump the game) in the window.
class Time {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    static constexpr double kMaxStep = 0.1;

    double deltaTime() const { return delta_; }
    double time() const { return time_; }
    unsigned long long frameCount() const { return frames_; }

    void advance(double dt) {
        delta_ = dt < 0 ? 0 : (dt > kMaxStep ? kMaxStep : dt);
        time_ += delta_;
        ++frames_;
    }

private:
    double delta_ = 0.0;
    double time_ = 0.0;
    unsigned long long frames_ = 0;
};

}  // namespace engine
