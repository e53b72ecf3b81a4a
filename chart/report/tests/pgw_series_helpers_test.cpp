#include <gtest/gtest.h>

#include "chart/report/pgw_series_helpers.h"

TEST(SeriesHelpers, Placeholder) {
    EXPECT_EQ(ChartSeriesClass(11), nullptr);
}
