#pragma once
#include <cstdint>
#include <span>

namespace engine::stats {

// The regularised upper incomplete gamma function Q(a, x) = Γ(a, x) / Γ(a), for a > 0, x >= 0:
// its series below a + 1, its continued fraction (modified Lentz) above, each to full double
// precision. Throws std::domain_error outside that domain.
double gammaQ(double a, double x);

// The chance of a chi-square statistic at least this large with df degrees of freedom.
double chiSquarePValue(double statistic, double degreesOfFreedom);

struct ChiSquareFit {
    double statistic = 0.0;
    int degreesOfFreedom = 0;  // cells with a chance above zero, less one
    double pValue = 1.0;
    // Counts seen in a cell the table gives no chance: the fit fails outright.
    std::uint64_t impossible = 0;
};

// Pearson's goodness of fit of counts to chances (which should add up to one). A cell with no
// chance and no count adds nothing.
ChiSquareFit chiSquareFit(std::span<const std::uint64_t> observed, std::span<const double> chances);

}  // namespace engine::stats
