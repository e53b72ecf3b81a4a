// series-icons: writes chart/editors/vex_series_icons_data.cpp, the compiled-in pictures of the
// series types: a small sample chart of every main type, drawn at twice the icon's size and
// shrunk into 24 x 24 pixels of at most 256 colours. Run it when the charts' look changes:
//   series-icons chart/editors/vex_series_icons_data.cpp && clang-format -i that file

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chart/canvas/vex_resample.h"
#include "chart/editors/vex_series_icons_data.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/persistent.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"

namespace {

// Drawn at twice the icon's size, so the shrinking smooths the edges; lines twice as wide
// stay one pixel wide after it.
constexpr int kDrawnSize = 2 * kSeriesIconSize;

TBitmap RenderSeriesIcon(const TClassInfo& seriesClass) {
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBevelOuter(bvNone);
    chart->SetMarginUnits(muPixels);
    for (int i = 0; i < 4; ++i)
        chart->SetMargin(i, 0);
    chart->SetBounds(0, 0, kDrawnSize, kDrawnSize);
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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: series-icons OUT_FILE\n");
        return 2;
    }
    const char* out = argv[1];
    Application(); // charts draw through the widget application
    InitializeChartLibrary();
    std::ostringstream code, table;
    code << "// Made by tools/series-icons; remake it rather than edit.\n"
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
        if (pixels.size() != std::size_t(kSeriesIconSize * kSeriesIconSize)) {
            std::fprintf(stderr, "%s: the icon is not %d x %d\n", name.c_str(), kSeriesIconSize,
                         kSeriesIconSize);
            return 1;
        }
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
    FinalizeChartLibrary();
    std::ofstream file(out, std::ios::binary);
    file << code.str() << table.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}
