#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "game/boxes/BoxTables.h"
#include "game/boxes/ShopPrices.h"

// How many boxes a full collection takes on average, from the box tables alone.
namespace game::boxes {

// Expected draws until every item has come at least once, when each draw gives item i with
// chance p_i (all of them together at most one) and nothing else counts. With the draws
// spread over time as a Poisson stream this is the integral over t from 0 to infinity of
// 1 - prod(1 - e^(-p_i t)), which is integrated here numerically to about nine digits.
double expectedDrawsToCollect(std::span<const double> chances);

// Owned characters, by seeding position in the roster.
using OwnedSet = std::array<bool, kRosterSize>;

struct CompletionEstimate {
    BoxType type = BoxType::Basic;
    int missing = 0;              // characters still to own
    double boxes = 0.0;           // expected boxes until all are owned
    std::int64_t wholeBoxes = 0;  // the same rounded, as the player is shown it
    PaidWith paidWith = PaidWith::Nothing;
    std::int64_t cost = 0;        // wholeBoxes times the price, in coins or gems
};

CompletionEstimate boxesToComplete(BoxType type, const OwnedSet& owned);

// "About 212 coin boxes, 127,200 coins, to complete", or "Collection complete".
std::string completionText(const CompletionEstimate& e);
// 127200 -> "127,200".
std::string groupedDigits(std::int64_t n);

}  // namespace game::boxes
