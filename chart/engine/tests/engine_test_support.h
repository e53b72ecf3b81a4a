#pragma once
// What the chart engine's tests share: the widget application started before any test (forms
// need it, and drawing first would start a plain one) and format settings pinned whatever the
// machine's locale; a bare chart to draw series on.

#include <gtest/gtest.h>

#include "chart/engine/vex_chart.h"
#include "platform/core/format.h"
#include "platform/ui/application.h"

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
inline ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// The separators and formats the default pictures use, restored afterwards.
struct PinnedFormats {
    PinnedFormats() : saved(FormatSettings()) {
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
        FormatSettings().DateSeparator = '/';
        FormatSettings().TimeSeparator = ':';
        FormatSettings().ShortDateFormat = "dd/mm/yyyy";
        FormatSettings().ShortTimeFormat = "hh:nn";
    }
    ~PinnedFormats() { FormatSettings() = saved; }
    TFormatSettings saved;
};

// A chart of owner with nothing around its plot but what a test turns on: no bevel, no margins,
// the given size.
inline TChart* NewBareChart(TComponent* owner, int width, int height) {
    auto* chart = new TChart(owner);
    chart->SetBevelOuter(bvNone);
    chart->SetMarginUnits(muPixels);
    for (int i = 0; i < 4; ++i)
        chart->SetMargin(i, 0);
    chart->SetBounds(0, 0, width, height);
    return chart;
}
