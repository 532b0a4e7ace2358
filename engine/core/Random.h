#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform integer in [a, b); a when b <= a.
    virtual int range(int a, int b) = 0;
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
    int range(int a, int b) override;

private:
    std::mt19937_64 gen_;
};

struct ScriptExhausted : std::logic_error {
    using std::logic_error::logic_error;
};

// Returns queued values in order; a value outside the asked range, or an empty queue, is a
// test error and throws.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(values.begin(), values.end()) {}
    int range(int a, int b) override;
    std::size_t remaining() const { return values_.size(); }

private:
    std::deque<int> values_;
};

// The engine's random source: seeded in the game, seeded or scripted in tests.
class Random {
public:
    Random() : source_(std::make_unique<SeededRandom>(std::random_device{}())) {}

    int range(int a, int b) {
        int v = source_->range(a, b);
        if (observer) observer(a, b, v);
        return v;
    }
    void seed(std::uint64_t s) { source_ = std::make_unique<SeededRandom>(s); }
    void script(std::vector<int> values) {
        source_ = std::make_unique<ScriptedRandom>(std::move(values));
    }
    void setSource(std::unique_ptr<RandomSource> s) { source_ = std::move(s); }
    RandomSource& source() { return *source_; }

    // Sees every draw: (a, b, result). Tests use it to check the order of draws.
    std::function<void(int, int, int)> observer;

private:
    std::unique_ptr<RandomSource> source_;
};

}  // namespace engine
