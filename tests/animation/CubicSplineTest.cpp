#include "animation/CubicSpline.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zerv {
namespace {

struct SplineCase {
    const char* name;
    std::vector<std::pair<int, float>> points;
    std::vector<std::pair<float, float>> samples;  // x, expected y
};

TEST(CubicSpline, InterpolatesThePointsItHas) {
    const SplineCase cases[] = {
        {"no point", {}, {{-3.0f, 0.0f}, {0.0f, 0.0f}, {7.0f, 0.0f}}},
        {"one point", {{2, 5.0f}}, {{-3.0f, 5.0f}, {2.0f, 5.0f}, {40.0f, 5.0f}}},
        {"two points: the line, also outside", {{0, 1.0f}, {4, 9.0f}}, {{1.0f, 3.0f}, {-2.0f, -3.0f}, {6.0f, 13.0f}}},
        {"three points on a line", {{0, 0.0f}, {10, 5.0f}, {20, 10.0f}}, {{3.0f, 1.5f}, {15.0f, 7.5f}, {25.0f, 12.5f}}},
        {"natural spline through a peak", {{0, 0.0f}, {1, 1.0f}, {2, 0.0f}}, {{1.0f, 1.0f}, {0.5f, 0.6875f}, {1.5f, 0.6875f}}},
        // Beyond the last point the last cubic piece goes on: for the peak,
        // y = 1 - 1.5 e^2 + 0.5 e^3 with e = x - 1, at x = 3: -1.
        {"last piece continued", {{0, 0.0f}, {1, 1.0f}, {2, 0.0f}}, {{3.0f, -1.0f}}},
        // Two points sharing an x would divide by zero: the left y.
        {"degenerate pair", {{3, 2.0f}, {3, 8.0f}}, {{3.0f, 2.0f}, {5.0f, 2.0f}}},
        {"degenerate interval among more", {{0, 0.0f}, {1, 1.0f}, {1, 4.0f}, {2, 0.0f}}, {{1.0f, 1.0f}}},
    };
    for (const auto& c : cases) {
        CubicSpline spline;
        for (const auto& [x, y] : c.points) spline.addPoint(x, y);
        for (const auto& [x, expected] : c.samples) {
            const float got = spline.interpolate(x);
            EXPECT_NEAR(got, expected, 1e-5f) << c.name << " at " << x;
        }
    }
}

TEST(CubicSpline, AddingAPointAfterAnEvaluationRebuildsTheTable) {
    CubicSpline spline;
    spline.addPoint(0, 0.0f);
    spline.addPoint(1, 1.0f);
    spline.addPoint(2, 2.0f);
    EXPECT_NEAR(spline.interpolate(1.5f), 1.5f, 1e-6f);
    spline.addPoint(3, 0.0f);
    // (0, 0), (1, 1), (2, 2), (3, 0): second derivatives 1.2 and -4.8 at the
    // inner points, so at 1.5 the middle piece gives 1.8 - 3.6 / 48 = 1.725.
    EXPECT_NEAR(spline.interpolate(1.5f), 1.725f, 1e-5f);
    EXPECT_NEAR(spline.interpolate(2.0f), 2.0f, 1e-5f);
}

TEST(CubicSpline, FirstAllocationHoldsSixteenPoints) {
    CubicSpline spline;
    spline.addPoint(0, 0.0f);
    EXPECT_EQ(spline.getCapacity(), 16);
    for (int x = 1; x < 15; ++x) spline.addPoint(x, 0.0f);
    EXPECT_EQ(spline.getCapacity(), 16) << "15 points still fit";
    spline.addPoint(15, 0.0f);
    EXPECT_EQ(spline.getCapacity(), 24) << "grows by half";
    spline.reset();
    EXPECT_EQ(spline.getCount(), 0);
    EXPECT_EQ(spline.interpolate(1.0f), 0.0f);
}

}  // namespace
}  // namespace zerv
