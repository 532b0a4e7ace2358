/*
 * Draws integers from half-open ranges, using either a seeded generator or a queue of scripted
 * values that must fit each request.
 */
#include "engine/core/Random.h"

#include <string>

namespace engine {

int SeededRandom::range(int a, int b) {
    if (b <= a) return a;
    // The distribution includes both ends, so [0, 6) becomes 0 to 5.
    std::uniform_int_distribution<long long> d(a, static_cast<long long>(b) - 1);
    return static_cast<int>(d(gen_));
}

int ScriptedRandom::range(int a, int b) {
    if (values_.empty())
        throw ScriptExhausted("scripted random source ran out at range [" + std::to_string(a) +
                              ", " + std::to_string(b) + ")");
    int v = values_.front();
    values_.pop_front();
    // An empty range still uses up a value, which must equal a.
    bool ok = b <= a ? v == a : (v >= a && v < b);
    if (!ok)
        throw ScriptExhausted("scripted value " + std::to_string(v) + " outside [" +
                              std::to_string(a) + ", " + std::to_string(b) + ")");
    return v;
}

}  // namespace engine
