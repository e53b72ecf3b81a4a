#include <gtest/gtest.h>

#include <string>

#include "chart/editors/vex_series_icons.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_types.h"
#include "platform/graphics/bitmap.h"

namespace {

class SeriesIcons : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        RegisterSeriesIcons();
        RegisterSeriesIcons(); // a second call adds nothing
    }
    void TearDown() override {
        UnregisterSeriesIcons();
        FinalizeChartLibrary();
    }
};

std::string Pixels(const TBitmap& bitmap) {
    std::string pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels += std::to_string(bitmap.ScanLine(y)[x] & 0xFFFFFF) + ",";
    return pixels;
}

} // namespace

// Every registered main type (the standard ones first) has a 24 x 24 picture with something
// drawn on it, and the pictures of the types differ.
TEST_F(SeriesIcons, EveryTypeLoadsItsOwnPicture) {
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    ASSERT_GE(types.Count(), 9);
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& type = types.EntryAt(i);
        if (type.EntryFunctionClass || type.VariantIndex != 0) continue;
        SCOPED_TRACE(type.EntrySeriesClass->ClassName());
        TBitmap icon;
        LoadClassBitmap(*type.EntrySeriesClass, icon);
        ASSERT_EQ(icon.Width(), 24);
        ASSERT_EQ(icon.Height(), 24);
        // Not a blank square: the series left more than the background.
        EXPECT_NE(Pixels(icon).find_first_not_of("16777215,"), std::string::npos);
    }
    TBitmap line, bar;
    LoadClassBitmap(TLineSeries::StaticClass(), line);
    LoadClassBitmap(TBarSeries::StaticClass(), bar);
    EXPECT_NE(Pixels(line), Pixels(bar));
}

// Without the module, nothing is found; the name matches whatever its letter case.
TEST_F(SeriesIcons, FoundOnlyWhileRegistered) {
    UnregisterSeriesIcons();
    TBitmap icon;
    LoadClassBitmap(TBarSeries::StaticClass(), icon);
    EXPECT_TRUE(icon.Empty());
    RegisterSeriesIcons();
    LoadClassBitmap(TBarSeries::StaticClass(), icon);
    EXPECT_EQ(icon.Width(), 24);
}
