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

    // Time that passed while nothing was waiting on it (the window slept): counted whole, in
    // no frame.
    void pass(double seconds) {
        if (seconds > 0) time_ += seconds;
    }

private:
    double delta_ = 0.0;
    double time_ = 0.0;
    unsigned long long frames_ = 0;
};

}  // namespace engine
