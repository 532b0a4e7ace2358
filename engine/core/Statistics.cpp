/*
 * Turns observed counts and their chances into a chi-square statistic and its p-value.
 * chiSquareFit sums over the cells, chiSquarePValue halves the statistic and the degrees of
 * freedom, and gammaQ evaluates the tail by whichever expansion converges quickly at that point.
 */
#include "engine/core/Statistics.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine::stats {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Stands in for a zero divisor in fractionQ; small enough not to matter, yet its reciprocal is
// still finite.
constexpr double kTiny = std::numeric_limits<double>::min() / kEpsilon;
constexpr int kMaxIterations = 100000;

// P(a, x) by its power series; converges fast for x < a + 1.
double seriesP(double a, double x) {
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < kMaxIterations; ++n) {
        // Each term comes from the one before: a = 1, x = 1 gives 1, 1/2, 1/6.
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    // Combined as logarithms, since x^a and the gamma function would each overflow for large a.
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction, evaluated by the modified Lentz method; for x >= a + 1.
double fractionQ(double a, double x) {
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < kMaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double gammaQ(double a, double x) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(a > 0.0) || !(x >= 0.0) || !std::isfinite(a)) throw std::domain_error("gammaQ needs a > 0 and x >= 0");
    if (x == 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    if (x < a + 1.0) return 1.0 - seriesP(a, x);
    return fractionQ(a, x);
}

double chiSquarePValue(double statistic, double degreesOfFreedom) {
    // Must come before the call, as gammaQ throws for a = 0.
    if (degreesOfFreedom <= 0.0) return 1.0;
    return gammaQ(degreesOfFreedom / 2.0, statistic / 2.0);
}

ChiSquareFit chiSquareFit(std::span<const std::uint64_t> observed, std::span<const double> chances) {
    if (observed.size() != chances.size()) throw std::invalid_argument("chiSquareFit: counts and chances differ in length");
    std::uint64_t total = 0;
    for (std::uint64_t o : observed) total += o;
    ChiSquareFit fit;
    if (total == 0) return fit;
    int cells = 0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        if (chances[i] <= 0.0) {
            fit.impossible += observed[i];
            continue;
        }
        ++cells;
        // Counts 6 and 4 with chances of 0.5 expect 5 each, so the statistic is 1/5 + 1/5 = 0.4
        // with one degree of freedom.
        const double expected = static_cast<double>(total) * chances[i];
        const double diff = static_cast<double>(observed[i]) - expected;
        fit.statistic += diff * diff / expected;
    }
    fit.degreesOfFreedom = cells > 0 ? cells - 1 : 0;
    fit.pValue = fit.impossible > 0 ? 0.0 : chiSquarePValue(fit.statistic, fit.degreesOfFreedom);
    return fit;
}

}  // namespace engine::stats
