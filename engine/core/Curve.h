#pragma once
#include <initializer_list>
#include <vector>

namespace engine {

// An easing curve as data: key points (time, value, tangents on either side) joined by cubic
// Hermite segments. Every named easing below is a polynomial of degree three or less on each
// half, so its keys reproduce it exactly. Before the first key and past the last it holds the
// end value, so a tween that overruns its time lands where it should.
class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   // slope arriving at the key
        float outTangent = 0.0f;  // slope leaving it
    };

    Curve() : Curve(linear()) {}
    // Keys in increasing time; at least one.
    explicit Curve(std::vector<Key> keys);
    Curve(std::initializer_list<Key> keys) : Curve(std::vector<Key>(keys)) {}

    static Curve linear();
    static Curve quadIn();
    static Curve quadOut();
    static Curve quadInOut();
    static Curve cubicIn();
    static Curve cubicOut();
    static Curve cubicInOut();
    static Curve smoothstep();
    // Pulls back before it starts (In) or overshoots before it settles (Out); overshoot 1.70158
    // gives about a tenth past the end.
    static Curve backIn(float overshoot = 1.70158f);
    static Curve backOut(float overshoot = 1.70158f);
    static Curve backInOut(float overshoot = 1.70158f);

    float evaluate(float t) const;
    float operator()(float t) const { return evaluate(t); }

    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace engine
