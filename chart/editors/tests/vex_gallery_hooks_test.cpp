#include <gtest/gtest.h>

#include "chart/editors/vex_gallery_hooks.h"

// Without a hook nothing is created; a hook installed in its place is called, and setting the
// old one back restores it.
TEST(VexGalleryHooks, CallsTheInstalledHookAndRestoresThePrevious) {
    TChartSeries* series = nullptr;
    EXPECT_EQ(CallAddSeriesHook(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CallChangeSeriesTypeHook(nullptr, series), nullptr);

    int calls = 0;
    TAddSeriesHook saved = SetAddSeriesHook([&](TComponent*, TChartSeries*, TCustomAxisPanel*) {
        ++calls;
        return static_cast<TChartSeries*>(nullptr);
    });
    CallAddSeriesHook(nullptr, nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    SetAddSeriesHook(saved);
    CallAddSeriesHook(nullptr, nullptr, nullptr);
    EXPECT_EQ(calls, 1);
}
