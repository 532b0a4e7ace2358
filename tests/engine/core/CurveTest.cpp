/*
 * Checks the easing presets and hand-made key curves by sampling them. Each preset is paired with
 * its formula in double precision, and the same list feeds both the test of the ends and the test
 * of the points between. Key curves are then checked for their joins, slopes and held ends, and
 * bad key lists for being refused.
 */
#include "engine/core/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using engine::Curve;

struct NamedCurve {
    const char* name;
    Curve curve;
    std::function<double(double)> closedForm;  // the textbook formula on 0..1
};

// The other back curves are mirrored or halved from this one. With s = 1.70158 it dips to about
// -0.1 near t = 0.42 before rising to 1.
double backIn(double t, double s) { return t * t * ((s + 1) * t - s); }

// A preset is covered by the two tests that loop over this list only if it is added here.
std::vector<NamedCurve> allCurves() {
    const double s = 1.70158;
    return {
        {"linear", Curve::linear(), [](double t) { return t; }},
        {"quadIn", Curve::quadIn(), [](double t) { return t * t; }},
        {"quadOut", Curve::quadOut(), [](double t) { return 1 - (1 - t) * (1 - t); }},
        {"quadInOut", Curve::quadInOut(),
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"cubicIn", Curve::cubicIn(), [](double t) { return t * t * t; }},
        {"cubicOut", Curve::cubicOut(), [](double t) { return 1 - std::pow(1 - t, 3); }},
        {"cubicInOut", Curve::cubicInOut(),
         [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3); }},
        {"smoothstep", Curve::smoothstep(), [](double t) { return t * t * (3 - 2 * t); }},
        {"backIn", Curve::backIn(), [s](double t) { return backIn(t, s); }},
        {"backOut", Curve::backOut(), [s](double t) { return 1 - backIn(1 - t, s); }},
        {"backInOut", Curve::backInOut(),
         [s](double t) { return t < 0.5 ? backIn(2 * t, s) / 2 : 1 - backIn(2 - 2 * t, s) / 2; }},
    };
}

TEST(CurveTest, EveryCurveStartsAtZeroEndsAtOneAndHoldsItsEnds) {
    for (const NamedCurve& c : allCurves()) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.curve(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(c.curve(1.0f), 1.0f);
        for (float past : {1.0001f, 1.5f, 40.0f, INFINITY}) EXPECT_FLOAT_EQ(c.curve(past), 1.0f) << past;
        for (float before : {-0.5f, -INFINITY}) EXPECT_FLOAT_EQ(c.curve(before), 0.0f) << before;
        // NaN fails every comparison, so range checks alone would not settle it; it must read as
        // the start.
        EXPECT_FLOAT_EQ(c.curve(NAN), 0.0f);
    }
}

TEST(CurveTest, EveryCurveFollowsItsFormulaInBetween) {
    for (const NamedCurve& c : allCurves()) {
        SCOPED_TRACE(c.name);
        // Step 20 is exactly 0.5, where the in-out curves change from one half to the other.
        for (int i = 1; i < 40; ++i) {
            const double t = i / 40.0;
            EXPECT_NEAR(c.curve(static_cast<float>(t)), c.closedForm(t), 1e-5) << "t=" << t;
        }
    }
}

TEST(CurveTest, BackOutOvershootsAndBackInPullsBack) {
    float highest = 0.0f, lowest = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        highest = std::max(highest, Curve::backOut()(i / 100.0f));
        lowest = std::min(lowest, Curve::backIn()(i / 100.0f));
    }
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    EXPECT_NEAR(lowest, -0.1f, 0.01f);
}

TEST(CurveTest, KeyPointsJoinWithHermiteSegmentsAndHoldTheirEnds) {
    // Up to 2 at the middle with a flat top, back down to 0.5, over times 1..3.
    const Curve c{{1.0f, 0.0f, 0.0f, 4.0f}, {2.0f, 2.0f, 0.0f, 0.0f}, {3.0f, 0.5f, -1.0f, -1.0f}};
    // The fourth number of a key is its out tangent. Before the first key and after the last, the
    // curve keeps that key's value.
    EXPECT_FLOAT_EQ(c(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(c(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(c(3.0f), 0.5f);
    EXPECT_FLOAT_EQ(c(9.0f), 0.5f);
    // Hermite basis at the middle of the first segment: (p0 + p1) / 2 + (m0 - m1) / 8.
    EXPECT_FLOAT_EQ(c(1.5f), 1.0f + 0.5f);
    // The slope leaving a key is its out tangent.
    EXPECT_NEAR((c(1.001f) - c(1.0f)) / 0.001f, 4.0f, 0.01f);
    // Arriving at the last key, the slope is that key's in tangent.
    EXPECT_NEAR((c(3.0f) - c(2.999f)) / 0.001f, -1.0f, 0.01f);

    // A single key has no segment to interpolate, so its value holds everywhere.
    const Curve one{{0.3f, 7.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(one(-1.0f), 7.0f);
    EXPECT_FLOAT_EQ(one(5.0f), 7.0f);
}

TEST(CurveTest, KeysOutOfOrderOrNoneAreRefused) {
    EXPECT_THROW(Curve(std::vector<Curve::Key>{}), std::invalid_argument);
    // Times must strictly increase: equal ones would leave a segment of no length. The extra
    // parentheses keep the commas within the braces from splitting the macro's arguments.
    EXPECT_THROW((Curve{{1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}), std::invalid_argument);
    EXPECT_THROW((Curve{{1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}}), std::invalid_argument);
}

}  // namespace
