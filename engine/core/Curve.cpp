/*
 * Evaluates piecewise cubic Hermite curves. The constructor insists on strictly increasing key
 * times, and evaluate leans on that twice: to find a segment by binary search and to divide by its
 * length. The named easings are plain key lists that go through the same constructor.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) throw std::invalid_argument("a curve needs at least one key");
    // The test is negated so that a NaN in either time throws, as an equal or earlier time does.
    for (std::size_t i = 1; i < keys_.size(); ++i)
        if (!(keys_[i].time > keys_[i - 1].time))
            throw std::invalid_argument("curve keys must come in increasing time");
}

Curve Curve::linear() { return Curve{{0, 0, 1, 1}, {1, 1, 1, 1}}; }
Curve Curve::quadIn() { return Curve{{0, 0, 0, 0}, {1, 1, 2, 2}}; }
Curve Curve::quadOut() { return Curve{{0, 0, 2, 2}, {1, 1, 0, 0}}; }
Curve Curve::quadInOut() { return Curve{{0, 0, 0, 0}, {0.5f, 0.5f, 2, 2}, {1, 1, 0, 0}}; }
Curve Curve::cubicIn() { return Curve{{0, 0, 0, 0}, {1, 1, 3, 3}}; }
Curve Curve::cubicOut() { return Curve{{0, 0, 3, 3}, {1, 1, 0, 0}}; }
Curve Curve::cubicInOut() { return Curve{{0, 0, 0, 0}, {0.5f, 0.5f, 3, 3}, {1, 1, 0, 0}}; }
Curve Curve::smoothstep() { return Curve{{0, 0, 0, 0}, {1, 1, 0, 0}}; }
// t^2 ((s+1) t - s) and its mirror: cubics whose slope at the far end is s + 3.
Curve Curve::backIn(float s) { return Curve{{0, 0, 0, 0}, {1, 1, s + 3, s + 3}}; }
Curve Curve::backOut(float s) { return Curve{{0, 0, s + 3, s + 3}, {1, 1, 0, 0}}; }
Curve Curve::backInOut(float s) { return Curve{{0, 0, 0, 0}, {0.5f, 0.5f, s + 3, s + 3}, {1, 1, 0, 0}}; }

float Curve::evaluate(float t) const {
    if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // The two returns above leave t strictly between the first and last key, so next is neither
    // begin nor end.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float x, const Key& k) { return x < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = (t - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    // Tangents are slopes per unit of time, so span scales them to u. quadInOut at 0.25: u = 0.5,
    // and 0.5 * 0.5 - 0.125 * 0.5 * 2 = 0.125.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
