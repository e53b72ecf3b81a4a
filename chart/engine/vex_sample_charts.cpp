#include "chart/engine/vex_sample_charts.h"

#include <cstdint>
#include <initializer_list>

#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/string_list.h"

void TSampleSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || IsNull(valueIndex)) return;
    int x = 0, y = 0;
    CalcPointPosition(valueIndex, x, y);
    TCanvas3D& canvas = *chart->Canvas();
    canvas.Brush().SetColor(ValueColor(valueIndex));
    canvas.FillRect({x - 2, y - 2, x + 3, y + 3});
}

namespace {

constexpr const char* kFace = "Arial";

void pinFont(TFont& font, int height) {
    font.SetName(kFace);
    font.SetHeight(height);
}

void setText(TChartTitle& title, std::initializer_list<const char*> lines) {
    TStringList text;
    for (const char* line : lines)
        text.Add(line);
    title.SetText(&text);
}

void setupCommon(TCustomChart& chart) {
    setText(chart.Title(), {"Liver volume"});
    pinFont(*chart.Title().Font(), -13);
    setText(chart.Foot(), {"Sample chart"});
    pinFont(*chart.Foot().Font(), -11);
    pinFont(*chart.Legend().Font(), -11);
    for (TChartAxis* axis : {chart.BottomAxis(), chart.LeftAxis()}) {
        pinFont(axis->LabelsFont(), -11);
        pinFont(*axis->Title().Font(), -11);
        axis->Grid().SetVisible(true);
    }
    chart.LeftAxis()->Title().SetCaption("ml");
    // An opaque back wall, so 2-D shows a wall too; in 3-D a thick floor shows its sides.
    chart.Walls().Back()->SetTransparent(false);
    chart.Walls().Back()->SetColor(RGB(255, 255, 240));
    chart.Walls().Bottom()->SetSize(4);
}

// A fixed, platform-independent sequence of values around base.
std::vector<double> values(int count, double base, double spread, std::uint32_t state) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(count));
    double v = base;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        v += (static_cast<double>(state >> 16) / 65536.0 - 0.5) * spread;
        out.push_back(static_cast<double>(static_cast<int>(v))); // whole values: short marks
    }
    return out;
}

TChartSeries* addSeries(TCustomChart& chart, const TSampleSeriesMaker& make,
                        const std::string& title, const std::vector<double>& data) {
    TChartSeries* series = make ? make() : new TSampleSeries(nullptr);
    chart.AddSeries(series);
    series->SetTitle(title);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double position = static_cast<double>(i);
        if (series->YMandatory())
            series->AddXY(position, data[i]);
        else
            series->AddXY(data[i], position);
    }
    return series;
}

} // namespace

std::vector<std::string> SampleChartNames() {
    return {"2d", "3d", "busy", "line", "bar3d", "hbarstack", "pie3d"};
}

bool SetupSampleChart(TCustomChart& chart, std::string_view name,
                      const TSampleSeriesMaker& makeSeries) {
    const bool twoSeries = name == "2d" || name == "3d";
    if (name == "line") {
        // An area under a line with pointers, and points on their own.
        chart.SetView3D(false);
        setupCommon(chart);
        auto* area = new TAreaSeries(nullptr);
        addSeries(chart, [area] { return area; }, "Right lobe", {8, 10, 14, 12, 17, 16, 21, 19});
        area->SetTransparency(30);
        auto* line = new TLineSeries(nullptr);
        addSeries(chart, [line] { return line; }, "Left lobe", {12, 18, 15, 23, 20, 26, 24, 30});
        line->LinePen().SetWidth(2);
        line->Pointer().SetVisible(true);
        auto* points = new TPointSeries(nullptr);
        addSeries(chart, [points] { return points; }, "Measured", {14, 15, 19, 18, 22, 21, 27, 25});
        points->Pointer().SetStyle(psCircle);
        return true;
    }
    if (name == "pie3d") {
        // An exploded 3-D pie whose two smallest values make its "Other" slice.
        chart.SetView3D(true);
        setText(chart.Title(), {"Exams by region"});
        pinFont(*chart.Title().Font(), -13);
        pinFont(*chart.Legend().Font(), -11);
        auto* pie = new TPieSeries(nullptr);
        chart.AddSeries(pie);
        const char* labels[] = {"Liver",  "Kidney",  "Thyroid", "Heart",
                                "Spleen", "Bladder", "Breast"};
        const double counts[] = {42, 27, 18, 33, 3, 4, 21};
        for (int i = 0; i < 7; ++i)
            pie->Add(counts[i], labels[i]);
        pie->SetExplodeBiggest(15);
        pie->OtherSlice().SetStyle(poBelowPercent);
        pie->OtherSlice().SetValue(5);
        pie->Marks()->SetStyle(smsPercent);
        pinFont(*pie->Marks()->Font(), -11);
        return true;
    }
    if (name == "bar3d") {
        // Two bar series side by side in depth, gradient bars with their marks.
        chart.SetView3D(true);
        setupCommon(chart);
        const char* titles[] = {"Left lobe", "Right lobe"};
        const std::vector<double> data[] = {{12, 18, 15, 23, 20}, {8, 10, 14, 12, 17}};
        for (int i = 0; i < 2; ++i) {
            auto* bar = new TBarSeries(nullptr);
            const TSampleSeriesMaker make = [bar] { return bar; };
            addSeries(chart, make, titles[i], data[i]);
            bar->SetBarStyle(bsRectGradient);
            pinFont(*bar->Marks()->Font(), -11);
        }
        return true;
    }
    if (name == "hbarstack") {
        // Three lying series stacked on each other.
        chart.SetView3D(false);
        setupCommon(chart);
        chart.LeftAxis()->Title().SetCaption("");
        chart.BottomAxis()->Title().SetCaption("ml");
        const char* titles[] = {"Cortex", "Medulla", "Pelvis"};
        const std::vector<double> data[] = {{40, 52, 47, 60}, {25, 30, 22, 28}, {10, 8, 14, 12}};
        for (int i = 0; i < 3; ++i) {
            auto* bar = new THorizBarSeries(nullptr);
            const TSampleSeriesMaker make = [bar] { return bar; };
            addSeries(chart, make, titles[i], data[i]);
            bar->Marks()->SetVisible(false);
            bar->SetMultiBar(mbStacked);
        }
        return true;
    }
    if (!twoSeries && name != "busy") return false;
    chart.SetView3D(name == "3d");
    setupCommon(chart);
    if (twoSeries) {
        addSeries(chart, makeSeries, "Left lobe", {12, 18, 15, 23, 20, 26, 24, 30});
        addSeries(chart, makeSeries, "Right lobe", {8, 10, 14, 12, 17, 16, 21, 19});
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        TChartSeries* series = addSeries(chart, makeSeries, "Series " + std::to_string(i + 1),
                                         values(200, 100 + 40 * i, 10, 17u + i));
        series->Marks()->SetVisible(true);
        pinFont(*series->Marks()->Font(), -11);
    }
    return true;
}
