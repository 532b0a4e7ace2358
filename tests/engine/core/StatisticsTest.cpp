#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Statistics.h"

namespace {

using engine::stats::chiSquareFit;
using engine::stats::chiSquarePValue;
using engine::stats::gammaQ;

// Q(n, x) for a whole n in closed form: e^-x times the first n terms of e^x's series.
double wholeQ(int n, double x) {
    double term = 1.0, sum = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += term;
        term *= x / (k + 1);
    }
    return std::exp(-x) * sum;
}

TEST(Statistics, GammaQMatchesClosedFormsOnBothSidesOfTheSwitch) {
    // The series serves x < a + 1, the continued fraction the rest: cases on both sides.
    for (double x : {0.01, 0.5, 1.9, 2.1, 5.0, 30.0, 200.0}) {
        EXPECT_NEAR(gammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-13 + 1e-12 * std::erfc(std::sqrt(x))) << x;
        for (int n : {1, 2, 3, 7, 40}) {
            const double want = wholeQ(n, x);
            EXPECT_NEAR(gammaQ(n, x), want, 1e-14 + 1e-10 * want) << "a=" << n << " x=" << x;
        }
    }
}

TEST(Statistics, ChiSquarePValuesOfKnownQuantiles) {
    struct Case {
        double statistic, df, p;
    };
    // Standard table quantiles.
    for (const Case& c : std::vector<Case>{{3.841459, 1, 0.05}, {10.827566, 1, 0.001}, {5.991465, 2, 0.05},
                                           {16.918978, 9, 0.05}, {29.587842, 10, 0.001}, {0.0, 4, 1.0}})
        EXPECT_NEAR(chiSquarePValue(c.statistic, c.df), c.p, 1e-6) << c.statistic << " df " << c.df;
    EXPECT_THROW(gammaQ(0.0, 1.0), std::domain_error);
    EXPECT_THROW(gammaQ(1.0, -1.0), std::domain_error);
}

TEST(Statistics, FitOfCountsToChances) {
    const std::vector<std::uint64_t> fair{250, 250, 500};
    const std::vector<double> chances{0.25, 0.25, 0.5};
    auto f = chiSquareFit(fair, chances);
    EXPECT_DOUBLE_EQ(f.statistic, 0.0);
    EXPECT_EQ(f.degreesOfFreedom, 2);
    EXPECT_DOUBLE_EQ(f.pValue, 1.0);

    // (60-50)^2/50 + (40-50)^2/50 = 4, one degree of freedom.
    f = chiSquareFit(std::vector<std::uint64_t>{60, 40}, std::vector<double>{0.5, 0.5});
    EXPECT_NEAR(f.statistic, 4.0, 1e-12);
    EXPECT_NEAR(f.pValue, 0.0455003, 1e-6);

    // A count where the table gives nothing can never fit.
    f = chiSquareFit(std::vector<std::uint64_t>{10, 1}, std::vector<double>{1.0, 0.0});
    EXPECT_EQ(f.impossible, 1u);
    EXPECT_EQ(f.pValue, 0.0);
}

}  // namespace
