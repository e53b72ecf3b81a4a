// The maker of vex_series_icons_data.cpp: draws a small sample chart of every main series type
// and shrinks it into a 24 x 24 picture of at most 256 colours. Run it by hand when the charts'
// look changes: from the repository's top, with LUMETRA_SERIES_ICONS_OUT set to
// chart/editors/vex_series_icons_data.cpp, run chart_editors_tests with
// --gtest_filter='SeriesIconsMaker.*', then format the file. Without the variable it does nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chart/canvas/vex_resample.h"
#include "chart/editors/vex_series_icons_data.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/persistent.h"
#include "platform/graphics/bitmap.h"

namespace {

// Drawn at twice the icon's size, so the shrinking smooths the edges; lines twice as wide
// stay one pixel wide after it.
constexpr int kDrawnSize = 2 * kSeriesIconSize;

TBitmap RenderSeriesIcon(const TClassInfo& seriesClass) {
    TComponent owner(nullptr);
    TChart* chart = NewBareChart(&owner, kDrawnSize, kDrawnSize);
    chart->SetView3D(false);
    chart->SetAxisVisible(false);
    chart->Legend().Hide();
    chart->Title().SetVisible(false);
    chart->SetColor(clWhite);
    TChartSeries* series = CreateNewSeries(&owner, chart, seriesClass, nullptr);
    // The same sample values each time the maker runs.
    SetRandomSeed(20261213);
    series->FillSampleValues(6);
    // Marks would cover a chart this small.
    if (series->Marks()) series->Marks()->SetVisible(false);
    if (dynamic_cast<TCustomLineSeries*>(series)) series->Pen().SetWidth(2);

    TBitmap drawn(kDrawnSize, kDrawnSize);
    chart->DrawOnCanvas(drawn.Canvas(), {0, 0, kDrawnSize, kDrawnSize});
    TBitmap icon(kSeriesIconSize, kSeriesIconSize);
    ResampleBitmap(drawn, icon, rqBest);
    icon.SetPixelFormat(pf8bit);
    return icon;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

TEST(SeriesIconsMaker, WritesTheIconTable) {
    const char* out = std::getenv("LUMETRA_SERIES_ICONS_OUT");
    if (!out) GTEST_SKIP() << "LUMETRA_SERIES_ICONS_OUT names the file to write";
    InitializeChartLibrary();
    std::ostringstream code, table;
    code << "// Made by chart/editors/tests/vex_series_icons_maker.cpp; remake it rather than "
            "edit.\n"
            "#include \"chart/editors/vex_series_icons_data.h\"\n\nnamespace {\n\n";
    table << "} // namespace\n\nconst TSeriesIconData kSeriesIcons[] = {\n";
    int count = 0;
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& type = types.EntryAt(i);
        if (type.EntryFunctionClass || type.VariantIndex != 0) continue;
        const std::string name = type.EntrySeriesClass->ClassName();
        const TBitmap icon = RenderSeriesIcon(*type.EntrySeriesClass);
        const std::vector<TColor> palette = icon.Palette();
        const std::vector<std::uint8_t> pixels = icon.PixelIndices();
        ASSERT_EQ(pixels.size(), std::size_t(kSeriesIconSize * kSeriesIconSize)) << name;
        code << "// " << name << "\nconst std::uint32_t k" << name << "Palette[] = {";
        for (std::size_t c = 0; c < palette.size(); ++c)
            code << (c % 8 ? " " : "\n    ") << Hex(palette[c], 6) << ",";
        code << "\n};\nconst std::uint8_t k" << name << "Pixels[] = {";
        for (std::size_t p = 0; p < pixels.size(); ++p)
            code << (p % 16 ? " " : "\n    ") << Hex(pixels[p], 2) << ",";
        code << "\n};\n\n";
        table << "    {\"" << name << "\", k" << name << "Palette, " << palette.size() << ", k"
              << name << "Pixels},\n";
        ++count;
    }
    table << "};\nconst int kSeriesIconCount = " << count << ";\n";
    std::ofstream file(out, std::ios::binary);
    file << code.str() << table.str();
    EXPECT_TRUE(file.good()) << out;
    FinalizeChartLibrary();
}
