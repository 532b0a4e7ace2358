#include "game/boxes/Completion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace game::boxes {

namespace {

// Equal chances are common (most bands are even), so each distinct chance is kept once with
// how many items have it.
using Weighted = std::vector<std::pair<double, int>>;

// 1 - prod(1 - e^(-p t))^k, summed as logarithms so that it keeps its digits where the product
// is close to one (the long tail that holds most of the rare items' weight).
double stillMissing(const Weighted& items, double t) {
    if (t <= 0.0) return 1.0;
    double logAllSeen = 0.0;
    for (const auto& [p, k] : items) logAllSeen += k * std::log1p(-std::exp(-p * t));
    return -std::expm1(logAllSeen);
}

struct Point {
    double x, f;
};

// Adaptive Simpson quadrature with Richardson's correction.
double simpson(const Weighted& items, Point a, Point m, Point b, double whole, double tolerance, int depth) {
    const Point lm{(a.x + m.x) / 2, stillMissing(items, (a.x + m.x) / 2)};
    const Point rm{(m.x + b.x) / 2, stillMissing(items, (m.x + b.x) / 2)};
    const double left = (m.x - a.x) / 6 * (a.f + 4 * lm.f + m.f);
    const double right = (b.x - m.x) / 6 * (m.f + 4 * rm.f + b.f);
    const double delta = left + right - whole;
    if (depth <= 0 || std::fabs(delta) <= 15 * tolerance) return left + right + delta / 15;
    return simpson(items, a, lm, m, left, tolerance / 2, depth - 1) +
           simpson(items, m, rm, b, right, tolerance / 2, depth - 1);
}

}  // namespace

double expectedDrawsToCollect(std::span<const double> chances) {
    std::map<double, int> counted;
    for (double p : chances)
        if (p > 0.0) ++counted[p];
    if (counted.empty()) return 0.0;
    const Weighted items(counted.begin(), counted.end());
    const double rarest = items.front().first;
    int n = 0;
    for (const auto& item : items) n += item.second;

    // Past T the integrand is below n e^(-rarest T) = e^-45, and so is what is left of it.
    const double end = (std::log(static_cast<double>(n)) + 45.0) / rarest;
    // Panels a tenth of the rarest item's mean wait wide keep each Simpson step on a smooth piece.
    const int panels = static_cast<int>(std::ceil(end * rarest * 10.0));
    const double width = end / panels;
    // About 1e-10 of a lower bound on the answer (the rarest item's wait alone).
    const double tolerance = 1e-10 / rarest / panels;
    double sum = 0.0;
    for (int i = 0; i < panels; ++i) {
        const Point a{i * width, stillMissing(items, i * width)};
        const Point b{(i + 1) * width, stillMissing(items, (i + 1) * width)};
        const Point m{(a.x + b.x) / 2, stillMissing(items, (a.x + b.x) / 2)};
        const double whole = width / 6 * (a.f + 4 * m.f + b.f);
        sum += simpson(items, a, m, b, whole, tolerance, 40);
    }
    return sum;
}

CompletionEstimate boxesToComplete(BoxType type, const OwnedSet& owned) {
    CompletionEstimate e;
    e.type = type;
    std::vector<double> chances;
    for (std::size_t i = 0; i < kRosterSize; ++i) {
        if (owned[i]) continue;
        ++e.missing;
        chances.push_back(characterChance(type, roster()[i].key).value());
    }
    e.boxes = expectedDrawsToCollect(chances);
    e.wholeBoxes = static_cast<std::int64_t>(std::llround(e.boxes));
    const ShopPrice& price = shopPrice(type);
    e.paidWith = price.paidWith;
    e.cost = e.wholeBoxes * price.amount;
    return e;
}

std::string groupedDigits(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string completionText(const CompletionEstimate& e) {
    if (e.missing == 0) return "Collection complete";
    // "Coin Box" -> "coin box(es)"
    std::string kind(boxInfo(e.type).title);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool one = e.wholeBoxes == 1;
    std::string text = "About " + groupedDigits(e.wholeBoxes) + " " + kind + (one ? "" : "es");
    switch (e.paidWith) {
        case PaidWith::Coins: text += ", " + groupedDigits(e.cost) + " coins,"; break;
        case PaidWith::Gems: text += ", " + groupedDigits(e.cost) + " gems,"; break;
        case PaidWith::Nothing:
        case PaidWith::RewardedVideo: break;
    }
    return text + " to complete";
}

}  // namespace game::boxes
