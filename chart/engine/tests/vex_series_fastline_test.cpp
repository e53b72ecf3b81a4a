// Fast line series: points on one pixel column passed over, nulls, stairs, values that are not
// finite, the segment a new point draws without repainting, depth, clicks, colour and copying.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

// The lines the platform canvas gets, one per segment of every polyline, with their pen colour.
class FastLineLog : public TRecordingCanvas {
public:
    FastLineLog() : TRecordingCanvas(500, 250) {}
    struct Line {
        TPoint From, To;
        TColor Pen;
    };
    std::vector<Line> lines;

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        const TColor pen = state.Pen.Style == psClear ? clNone : state.Pen.Color;
        for (std::size_t i = 1; i < points.size(); ++i)
            lines.push_back({points[i - 1], points[i], pen});
        TRecordingCanvas::DrawPolyline(state, points);
    }
};

class FastLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), 500, 250);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
        series = new TFastLineSeries(owner.get());
        chart->AddSeries(series);
        series->SetSeriesColor(kLine);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    void addPoints(const std::vector<double>& ys) {
        for (std::size_t i = 0; i < ys.size(); ++i)
            series->AddXY(double(i), ys[i]);
    }
    // Fixed ranges, laid out by a first drawing so the points have their pixels.
    void ranges(double maxX, double maxY) {
        chart->BottomAxis()->SetAxisRange(0, maxX);
        chart->LeftAxis()->SetAxisRange(0, maxY);
        draw();
    }

    // The series' segments as drawn into a recording.
    std::vector<std::pair<TPoint, TPoint>> draw() {
        log = std::make_unique<FastLineLog>();
        chart->DrawOnCanvas(*log, {0, 0, 500, 250});
        std::vector<std::pair<TPoint, TPoint>> out;
        for (const FastLineLog::Line& line : log->lines)
            if (line.Pen == kLine) out.emplace_back(line.From, line.To);
        return out;
    }

    TPoint at(int i) const { return {series->CalcXPos(i), series->CalcYPos(i)}; }
    std::vector<std::pair<TPoint, TPoint>> joining(const std::vector<std::pair<int, int>>& pairs) {
        std::vector<std::pair<TPoint, TPoint>> out;
        for (const auto& [a, b] : pairs)
            out.emplace_back(at(a), at(b));
        return out;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TFastLineSeries* series = nullptr;
    std::unique_ptr<FastLineLog> log;
};

// ---- points, pixels and gaps --------------------------------------------------------------------

TEST_F(FastLineTest, WithoutDrawAllPointsAColumnTakesOneSegmentAndNoSegmentIsLost) {
    std::vector<double> ys;
    for (int i = 0; i < 10000; ++i)
        ys.push_back((i * 37) % 100);
    addPoints(ys);
    ranges(9999, 100);
    const int columns = chart->BottomAxis()->PixelEnd() - chart->BottomAxis()->PixelStart();
    ASSERT_LE(columns, 500);

    const auto all = draw();
    // Every point off the pixel drawn last adds a segment, each starting where the last ended.
    EXPECT_GT(int(all.size()), 10 * columns);
    for (std::size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i].first, all[i - 1].second) << i;
    EXPECT_EQ(all.front().first, at(0));
    EXPECT_EQ(all.back().second, at(9999));

    series->SetDrawAllPoints(false);
    const auto sparse = draw();
    std::set<int> ends;
    for (const auto& [from, to] : sparse) {
        EXPECT_NE(from.X, to.X);
        EXPECT_TRUE(ends.insert(to.X).second) << "two segments end on column " << to.X;
    }
    EXPECT_LE(int(sparse.size()), columns + 1);
    EXPECT_GT(int(sparse.size()), columns / 2);
}

TEST_F(FastLineTest, NullPointsAreJoinedSkippedOrBreakTheLine) {
    struct Case {
        bool ignoreNulls;
        TTreatNullsStyle nulls;
        std::vector<std::pair<int, int>> segments;
    };
    const Case cases[] = {
        {true, tnDontPaint, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {false, tnIgnore, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {false, tnSkip, {{0, 1}, {1, 3}, {3, 4}}},
        {false, tnDontPaint, {{0, 1}, {3, 4}}},
    };
    addPoints({10, 20, 30, 40, 50});
    series->SetPointColor(2, clNone);
    ranges(4, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ignoreNulls) + " " + std::to_string(c.nulls));
        series->SetIgnoreNulls(c.ignoreNulls);
        series->SetTreatNulls(c.nulls);
        EXPECT_EQ(draw(), joining(c.segments));
    }
}

TEST_F(FastLineTest, StairsStepAlongTheOldLevelOrRiseFirstWhenInverted) {
    addPoints({10, 50, 20});
    ranges(2, 60);
    series->SetStairs(true);
    const TPoint p0 = at(0), p1 = at(1), p2 = at(2);
    EXPECT_EQ(draw(),
              (std::vector<std::pair<TPoint, TPoint>>{
                  {p0, {p1.X, p0.Y}}, {{p1.X, p0.Y}, p1}, {p1, {p2.X, p1.Y}}, {{p2.X, p1.Y}, p2}}));
    series->SetInvertedStairs(true);
    EXPECT_EQ(draw(),
              (std::vector<std::pair<TPoint, TPoint>>{
                  {p0, {p0.X, p1.Y}}, {{p0.X, p1.Y}, p1}, {p1, {p1.X, p2.Y}}, {{p1.X, p2.Y}, p2}}));
}

TEST_F(FastLineTest, ValuesThatAreNotFiniteLeaveGapsAndNeverBecomePixels) {
    const std::vector<std::pair<double, double>> points = {
        {0, 10}, {1, kNaN}, {2, 30}, {3, kInf}, {4, 50}, {5, 60}, {kNaN, 20}, {7, -kInf}, {8, 40},
    };
    series->XValues().SetOrder(loNone);
    for (const auto& [x, y] : points)
        series->AddXY(x, y);
    ranges(8, 100);
    EXPECT_EQ(draw(), joining({{4, 5}}));
    // Clicks find nothing through a gap.
    const TPoint middle{(at(2).X + at(4).X) / 2, (at(2).Y + at(4).Y) / 2};
    EXPECT_EQ(series->ClickedPoint(middle.X, middle.Y), -1);

    // Axes scaled on the values themselves: drawn without undefined arithmetic, no segment
    // outside the chart.
    chart->BottomAxis()->SetAutomatic(true);
    chart->LeftAxis()->SetAutomatic(true);
    for (const auto& [from, to] : draw())
        for (const TPoint& p : {from, to}) {
            EXPECT_TRUE(p.X >= -1 && p.X <= 501) << p.X;
            EXPECT_TRUE(p.Y >= -1 && p.Y <= 251) << p.Y;
        }
}

// ---- adding without repainting ------------------------------------------------------------------

TEST_F(FastLineTest, WithoutAutoRepaintANewPointDrawsItsSegmentAndRepaintsNothing) {
    addPoints({10, 40, 20});
    ranges(4, 60);
    series->SetAutoRepaint(false);
    int added = -1;
    series->OnAfterAdd = [&](TChartSeries*, int index) { added = index; };

    // Onto the target the chart canvas rests on: one segment from the last point.
    chart->SetBufferedDisplay(false);
    draw();
    TCanvas3D& canvas = *chart->Canvas();
    TCanvas* idle = canvas.ReferenceCanvas();
    FastLineLog target;
    canvas.AttachCanvas(target);
    series->AddXY(3, 50);
    EXPECT_EQ(added, 3);
    ASSERT_EQ(target.lines.size(), 1u);
    EXPECT_EQ(target.lines[0].From, at(2));
    EXPECT_EQ(target.lines[0].To, at(3));
    EXPECT_EQ(target.lines[0].Pen, kLine);
    canvas.AttachCanvas(*idle);

    // A buffered chart takes it into its picture, which stays clean.
    chart->SetBufferedDisplay(true);
    TBitmap shown(500, 250, pf32bit);
    chart->PaintTo(shown.Canvas(), {0, 0, 500, 250});
    auto& own = static_cast<TVexCanvas3D&>(canvas);
    ASSERT_NE(own.BufferBitmap(), nullptr);
    ASSERT_FALSE(own.IsDirty());
    series->AddXY(4, 10);
    EXPECT_FALSE(own.IsDirty());
    EXPECT_EQ(canvas.ReferenceCanvas(), idle);
    const TPoint a = at(3), b = at(4);
    const TPoint mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    const auto colorAt = [&](TPoint p) {
        const std::uint32_t argb = own.BufferBitmap()->ScanLine(p.Y)[p.X] & 0xFFFFFF;
        return TColor(((argb & 0xFF) << 16) | (argb & 0xFF00) | (argb >> 16));
    };
    EXPECT_EQ(colorAt(mid), kLine);

    // With AutoRepaint the chart is drawn again.
    series->SetAutoRepaint(true);
    series->AddXY(5, 30);
    EXPECT_TRUE(own.IsDirty());
}

// ---- depth, clicks, colour and copying ----------------------------------------------------------

TEST_F(FastLineTest, InDepthTheLineRunsAtTheSeriesMiddle) {
    addPoints({10, 40, 20});
    ranges(2, 60);
    chart->SetView3D(true);
    const auto segments = draw();
    TCanvas3D& canvas = *chart->Canvas();
    const int z = series->MiddleZ();
    ASSERT_GT(series->EndZ(), series->StartZ());
    EXPECT_EQ(
        segments,
        (std::vector<std::pair<TPoint, TPoint>>{
            {canvas.ProjectPoint(at(0).X, at(0).Y, z), canvas.ProjectPoint(at(1).X, at(1).Y, z)},
            {canvas.ProjectPoint(at(1).X, at(1).Y, z), canvas.ProjectPoint(at(2).X, at(2).Y, z)}}));
}

TEST_F(FastLineTest, ClicksFindPointsAndTheSegmentsAfterThem) {
    EXPECT_EQ(series->ClickedPoint(10, 10), -1);
    addPoints({10, 40, 20});
    ranges(2, 60);
    draw();
    const TPoint p0 = at(0), p1 = at(1), p2 = at(2);
    EXPECT_EQ(series->ClickedPoint(p1.X, p1.Y), 1);
    EXPECT_EQ(series->ClickedPoint((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2), 1);
    EXPECT_EQ(series->ClickedPoint((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), 0);
    EXPECT_EQ(series->ClickedPoint(p0.X, 5), -1);
    // A step's corner lies on its lines, the straight segment's middle does not.
    series->SetStairs(true);
    EXPECT_EQ(series->ClickedPoint(p1.X, p0.Y), 0);
    EXPECT_EQ(series->ClickedPoint((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), -1);
}

TEST_F(FastLineTest, PenColourMarginsAndCopying) {
    series->SetSeriesColor(clRed);
    EXPECT_EQ(series->LinePen().Color(), clRed);
    TChartPen pen;
    pen.SetColor(clBlue);
    pen.SetWidth(4);
    series->SetLinePen(&pen);
    EXPECT_EQ(series->SeriesColor(), clBlue);
    // The line pen widens the base margins by w - (w - 2) div 2.
    for (const auto& [width, margin] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 3}, {7, 5}}) {
        series->LinePen().SetWidth(width);
        int left = 0, right = 0, top = 0, bottom = 0;
        series->HorizMargins(left, right);
        series->VertMargins(top, bottom);
        EXPECT_EQ((std::vector{left, right, top, bottom}), std::vector<int>(4, margin)) << width;
    }

    series->SetAutoRepaint(false);
    series->SetDrawAllPoints(false);
    series->SetIgnoreNulls(false);
    series->SetInvertedStairs(true);
    series->SetStairs(true);
    series->SetTreatNulls(tnSkip);
    TFastLineSeries copy(nullptr);
    copy.Assign(series);
    EXPECT_FALSE(copy.AutoRepaint());
    EXPECT_FALSE(copy.DrawAllPoints());
    EXPECT_FALSE(copy.IgnoreNulls());
    EXPECT_TRUE(copy.InvertedStairs());
    EXPECT_TRUE(copy.Stairs());
    EXPECT_EQ(copy.TreatNulls(), tnSkip);
}

TEST_F(FastLineTest, PublishedDefaultsAndGalleryVariants) {
    TFastLineSeries fresh(nullptr);
    EXPECT_EQ(fresh.TreatNulls(), tnIgnore);
    EXPECT_FALSE(fresh.SinglePointAllowed());
    EXPECT_TRUE(fresh.DrawBetweenPoints());
    EXPECT_EQ(fresh.EditorClassName(), "TFastLineSeriesEditor");
    for (const char* name : {"AutoRepaint", "DrawAllPoints", "IgnoreNulls", "InvertedStairs",
                             "LinePen", "Stairs", "TreatNulls"})
        EXPECT_NE(GetPropInfo(TFastLineSeries::StaticClass(), name), nullptr) << name;
    // A fresh series holds the defaults, so none of these is stored.
    for (const char* name : {"AutoRepaint", "DrawAllPoints", "IgnoreNulls", "TreatNulls"})
        EXPECT_TRUE(IsDefaultPropValue(fresh, *GetPropInfo(TFastLineSeries::StaticClass(), name)))
            << name;

    std::vector<std::string> variants;
    fresh.FillSubGallery([&](const std::string& item) { variants.push_back(item); });
    EXPECT_EQ(variants, (std::vector<std::string>{"Normal", "Marks", "Dotted", "Stairs"}));
    fresh.ApplySubGalleryStyle(1);
    EXPECT_TRUE(fresh.Marks()->Visible());
    fresh.ApplySubGalleryStyle(2);
    EXPECT_TRUE(fresh.LinePen().SmallDots());
    fresh.ApplySubGalleryStyle(3);
    EXPECT_TRUE(fresh.Stairs());
    EXPECT_EQ(GetClass("TFastLineSeries"), &TFastLineSeries::StaticClass());
}

TEST_F(FastLineTest, AStoredFastLineComesBackWithItsSettingsAndPoints) {
    chart->SetName("Chart1");
    series->SetName("Flow");
    series->SetManualData(true);
    addPoints({10, 40, 20});
    series->SetPointColor(1, clNone);
    series->SetDrawAllPoints(false);
    series->SetIgnoreNulls(false);
    series->SetStairs(true);
    series->SetTreatNulls(tnSkip);
    series->LinePen().SetWidth(2);

    TMemoryStream stream;
    WriteComponentToStream(stream, *chart);
    stream.SetPosition(0);
    TChart back(nullptr);
    ReadComponentFromStream(stream, &back);
    ASSERT_EQ(back.SeriesCount(), 1);
    auto* read = dynamic_cast<TFastLineSeries*>(back.SeriesAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name(), "Flow");
    EXPECT_FALSE(read->DrawAllPoints());
    EXPECT_FALSE(read->IgnoreNulls());
    EXPECT_TRUE(read->Stairs());
    EXPECT_EQ(read->TreatNulls(), tnSkip);
    EXPECT_EQ(read->LinePen().Width(), 2);
    EXPECT_EQ(read->SeriesColor(), kLine);
    ASSERT_EQ(read->Count(), 3);
    EXPECT_EQ(read->YValueAt(2), 20);
    EXPECT_TRUE(read->IsNull(1));
}

} // namespace
