// Line, area and point series drawn whole into pictures: every type with each of its looks, flat
// and in depth, changes the picture of the chart without it; horizontal types run along the
// vertical axis; marks of horizontal types stand beside their points.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_sample_charts.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kLineW = 320, kLineH = 200;

class LineDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        chart = std::make_unique<TChart>(nullptr);
        chart->SetBounds(0, 0, kLineW, kLineH);
    }
    void TearDown() override {
        chart.reset();
        FinalizeChartLibrary();
    }

    std::vector<std::uint32_t> picture() {
        const std::unique_ptr<TBitmap> bitmap =
            chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kLineW, kLineH}, pf32bit);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kLineH; ++y)
            pixels.insert(pixels.end(), bitmap->ScanLine(y), bitmap->ScanLine(y) + kLineW);
        return pixels;
    }

    std::unique_ptr<TChart> chart;
};

int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

TEST_F(LineDrawing, EveryTypeAndLookDrawsFlatAndInDepth) {
    using Setup = std::function<void(TCustomSeries&)>;
    struct Case {
        const char* name;
        std::function<TCustomSeries*()> make;
        Setup setup;
    };
    const auto line = [] { return new TLineSeries(nullptr); };
    const auto area = [] { return new TAreaSeries(nullptr); };
    const auto point = [] { return new TPointSeries(nullptr); };
    const auto horizLine = [] { return new THorizLineSeries(nullptr); };
    const auto horizArea = [] { return new THorizAreaSeries(nullptr); };
    const Setup plain = [](TCustomSeries&) {};
    const Setup stairs = [](TCustomSeries& s) { s.SetStairs(true); };
    const Setup inverted = [](TCustomSeries& s) {
        s.SetStairs(true);
        s.SetInvertedStairs(true);
    };
    const Setup looks = [](TCustomSeries& s) {
        s.Pointer().SetVisible(true);
        s.SetTransparency(40);
        s.SetColorEachPoint(true);
        s.Marks()->SetVisible(true);
    };
    const Setup gradient = [](TCustomSeries& s) { s.Gradient().SetVisible(true); };
    const Setup passes = [](TCustomSeries& s) {
        s.OutLine().SetVisible(true);
        s.Shadow().SetHorizSize(3);
        s.Shadow().SetVertSize(3);
        s.SetLineHeight(6);
    };
    const Setup stacked = [](TCustomSeries& s) { s.SetStacked(cssStack100); };
    const Setup nulls = [](TCustomSeries& s) {
        s.SetPointColor(2, clNone);
        s.SetTreatNulls(tnDontPaint);
        s.Marks()->SetVisible(true);
    };
    const Case cases[] = {
        {"line", line, plain},
        {"line stairs", line, stairs},
        {"line inverted stairs", line, inverted},
        {"line looks", line, looks},
        {"line gradient", line, gradient},
        {"line passes", line, passes},
        {"line stacked", line, stacked},
        {"line nulls", line, nulls},
        {"area", area, plain},
        {"area stairs", area, stairs},
        {"area inverted stairs", area, inverted},
        {"area looks", area, looks},
        {"area gradient", area, gradient},
        {"area stacked", area, stacked},
        {"area nulls", area, nulls},
        {"point", point, plain},
        {"point looks", point, looks},
        {"horizontal line", horizLine, looks},
        {"horizontal line stairs", horizLine, stairs},
        {"horizontal area", horizArea, looks},
        {"horizontal area stairs", horizArea, inverted},
        {"horizontal area gradient", horizArea, gradient},
    };
    for (const bool is3D : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (is3D ? " in 3-D" : " flat"));
            chart->FreeAllSeries();
            chart->SetView3D(is3D);
            TCustomSeries* series[2] = {c.make(), c.make()};
            for (int k = 0; k < 2; ++k) {
                chart->AddSeries(series[k]);
                for (int i = 0; i < 8; ++i)
                    series[k]->Add(10 + (i * 37 + k * 11) % 50);
                c.setup(*series[k]);
            }
            for (TCustomSeries* s : series)
                s->SetActive(false);
            const std::vector<std::uint32_t> without = picture();
            for (TCustomSeries* s : series)
                s->SetActive(true);
            EXPECT_GT(differing(picture(), without), 200);
        }
    }
}

TEST_F(LineDrawing, HorizontalSeriesRunAlongTheVerticalAxisFromTheLeft) {
    chart->SetView3D(false);
    chart->Legend().Hide();
    auto* s = new THorizAreaSeries(nullptr);
    chart->AddSeries(s);
    s->SetSeriesColor(clRed);
    s->AreaLinesPen().SetVisible(false);
    s->LinePen().SetVisible(false);
    for (double x : {20.0, 60.0, 40.0})
        s->Add(x);
    chart->BottomAxis()->SetAxisRange(0, 100);
    chart->LeftAxis()->SetAxisRange(0, 2);
    const std::unique_ptr<TBitmap> bitmap =
        chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kLineW, kLineH}, pf32bit);
    const auto red = [&](int x, int y) { return (bitmap->ScanLine(y)[x] & 0xFFFFFF) == 0xFF0000; };
    // Half way up, the area spans from the left axis to 40 (between 20 and 60), not beyond.
    const int y = (s->CalcYPos(0) + s->CalcYPos(1)) / 2;
    const int left = chart->BottomAxis()->PixelStart();
    EXPECT_TRUE(red(left + 3, y));
    EXPECT_TRUE(red(chart->BottomAxis()->ValueToPixel(38), y));
    EXPECT_FALSE(red(chart->BottomAxis()->ValueToPixel(45), y));
    EXPECT_EQ(s->OriginPos(0), left);
}

TEST_F(LineDrawing, MarksOfHorizontalLinesStandBesideTheirPoints) {
    chart->SetView3D(false);
    auto* s = new THorizLineSeries(nullptr);
    chart->AddSeries(s);
    s->Marks()->SetVisible(true);
    for (double x : {20.0, 60.0})
        s->Add(x);
    picture();
    TSeriesMarkPosition* p = s->Marks()->Positions().Position(1);
    ASSERT_NE(p, nullptr);
    const int x = s->CalcXPos(1), y = s->CalcYPos(1);
    EXPECT_GT(p->LeftTop.X, x);                               // to the right of the point
    EXPECT_LT(std::abs(p->LeftTop.Y + p->Height / 2 - y), 2); // centred on it
    EXPECT_EQ(p->ArrowTo.Y, y);
}

TEST_F(LineDrawing, TheLineSampleShowsAnAreaALineWithPointersAndPoints) {
    ASSERT_TRUE(SetupSampleChart(*chart, "line"));
    ASSERT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->SeriesAt(0)->ClassName(), "TAreaSeries");
    EXPECT_EQ(chart->SeriesAt(1)->ClassName(), "TLineSeries");
    EXPECT_EQ(chart->SeriesAt(2)->ClassName(), "TPointSeries");
    EXPECT_TRUE(static_cast<TCustomSeries*>(chart->SeriesAt(1))->Pointer().Visible());
    const std::vector<std::uint32_t> drawn = picture();
    chart->FreeAllSeries();
    EXPECT_GT(differing(drawn, picture()), 2000);
}

} // namespace
