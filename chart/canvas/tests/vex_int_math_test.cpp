#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "chart/canvas/vex_int_math.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"

namespace {

TEST(ChartIntMath, RoundsHalvesToEvenAndDividesTowardZero) {
    const struct {
        double value;
        int rounded;
    } rounds[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-3.4999999999999996, -3},
        {1e9 + 0.5, 1000000000},
        {1e9 + 1.5, 1000000002},
        {2147483646.5, 2147483646},
        {2147483647.0, INT_MAX},
        {-2147483647.5, INT_MIN},
        {-2147483648.0, INT_MIN},
        // Beyond the range and NaN saturate instead of wrapping.
        {2147483648.0, INT_MAX},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : rounds) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt(c.value), c.rounded);
    }
    // The platform's Round is the reference for every value in range.
    std::mt19937_64 random(48);
    for (double scale : {1.0, 100.0, 1e5, 2e9}) {
        std::uniform_real_distribution<double> any(-scale, scale);
        for (int i = 0; i < 20000; ++i) {
            const double v = i % 2 ? any(random) : std::floor(any(random)) + 0.5;
            ASSERT_EQ(RoundToInt(v), Round(v)) << v;
        }
    }

    const struct {
        int a, b, quotient, remainder;
    } divisions[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {-7, -2, 3, -1},
        {0, 5, 0, 0},
        {6, 3, 2, 0},
        {-6, 3, -2, 0},
        {INT_MIN, -1, INT_MIN, 0},
        {INT_MIN, 2, -1073741824, 0},
        {INT_MAX, -1, -INT_MAX, 0},
    };
    for (const auto& c : divisions) {
        SCOPED_TRACE(testing::Message() << c.a << " div " << c.b);
        EXPECT_EQ(IntDiv(c.a, c.b), c.quotient);
        EXPECT_EQ(IntMod(c.a, c.b), c.remainder);
    }
    EXPECT_THROW(IntDiv(1, 0), EDivByZero);
    EXPECT_THROW(IntMod(1, 0), EDivByZero);
}

} // namespace
