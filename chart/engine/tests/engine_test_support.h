#pragma once
// What the chart engine's tests share: the widget application started before any test (forms
// need it, and drawing first would start a plain one) and format settings pinned whatever the
// machine's locale; a bare chart to draw series on; reading pixels, values and streams back.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_value_list.h"
#include "platform/core/component_stream.h"
#include "platform/core/format.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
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

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Series colours the drawing tests pick their shapes out by.
inline constexpr TColor kRed = 0x0000C8;
inline constexpr TColor kLine = 0x3264C8; // RGB(200, 100, 50)

// The colour of pixel (x, y) of a 32-bit bitmap.
inline TColor At(const TBitmap& bitmap, int x, int y) {
    const std::uint32_t p = bitmap.ScanLine(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The texts the tests compare are ASCII, so each UTF-16 unit is one char.
inline std::string Utf8(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

inline std::vector<double> ValuesOf(const TChartValueList& list) {
    return {list.Values().begin(), list.Values().end()};
}

// root written to the component stream, as bytes.
inline std::string ComponentStreamBytes(TComponent& root) {
    TMemoryStream stream;
    WriteComponentToStream(stream, root);
    return {reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.Size())};
}

// saved written to the component stream and read back into read, as a template is saved and
// opened again.
inline void SaveAndReadBack(TComponent& saved, TComponent& read) {
    TMemoryStream stream;
    WriteComponentToStream(stream, saved);
    stream.SetPosition(0);
    ReadComponentFromStream(stream, &read);
}
