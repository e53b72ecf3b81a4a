// Bubble series: the radius list, pointer sizes from the axes, the value range a radius widens,
// drawing, the click test per pointer style, bad radii, copying, samples and the gallery.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_gradient.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"

namespace {

constexpr int kBubbleW = 400;
constexpr int kBubbleH = 300;

// The ellipses the platform canvas gets.
class EllipseLog : public TRecordingCanvas {
public:
    EllipseLog() : TRecordingCanvas(kBubbleW, kBubbleH) {}
    std::vector<TRect> ellipses;
    std::vector<TColor> brushes;

protected:
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Ellipse) {
            ellipses.push_back(bounds);
            brushes.push_back(state.Brush.Color);
        }
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
};

class BubbleSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), kBubbleW, kBubbleH);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
        bubbles = new TBubbleSeries(owner.get());
        chart->AddSeries(bubbles);
        bubbles->Marks()->SetVisible(false);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    // Axes fixed to 0..100 both ways: the vertical has 3 pixels a unit, the horizontal 4.
    void fixAxes() {
        for (TChartAxis* axis : {chart->LeftAxis(), chart->BottomAxis()}) {
            axis->SetAutomatic(false);
            axis->SetMinimum(0);
            axis->SetMaximum(100);
        }
    }

    EllipseLog& draw() {
        log = std::make_unique<EllipseLog>();
        chart->DrawOnCanvas(*log, {0, 0, kBubbleW, kBubbleH});
        return *log;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TBubbleSeries* bubbles = nullptr;
    std::unique_ptr<EllipseLog> log;
};

TEST_F(BubbleSeriesTest, DefaultsAndPublishedTable) {
    TBubbleSeries b;
    EXPECT_TRUE(b.Squared());
    EXPECT_TRUE(b.ColorEachPoint());
    EXPECT_EQ(b.Pointer().Style(), psCircle);
    EXPECT_FALSE(b.Pointer().InflateMargins());
    EXPECT_TRUE(b.Pointer().Visible());
    EXPECT_TRUE(b.Marks()->Transparent());
    EXPECT_TRUE(b.Marks()->DefaultTransparent());
    EXPECT_FALSE(b.Marks()->Pen()->Visible());
    EXPECT_FALSE(b.KeepEdgePoint());
    EXPECT_EQ(b.DefaultSampleCount(), 8);
    EXPECT_EQ(b.EditorClassName(), "TBubbleSeriesEditor");
    ASSERT_EQ(b.ValueLists().Count(), 3);
    EXPECT_EQ(b.ValueLists()[2], &b.RadiusValues());
    EXPECT_EQ(b.RadiusValues().Name(), "Radius");
    EXPECT_EQ(&b.ValueListByName("radius"), &b.RadiusValues());
    EXPECT_EQ(&b.Gradient(), b.Pointer().Gradient());

    std::vector<std::string> names;
    bool on = false;
    for (const TPropInfo* p : TBubbleSeries::StaticClass().Properties()) {
        on = on || p->Name() == "RadiusValues";
        if (on) names.push_back(p->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"RadiusValues", "Squared", "ColorEachPoint"}));
    for (const char* name : {"Squared", "ColorEachPoint"})
        EXPECT_TRUE(IsDefaultPropValue(b, *GetPropInfo(b, name))) << name;
    ASSERT_NE(GetPropInfo(b, "RadiusValues"), nullptr);
    b.SetColorEachPoint(false);
    EXPECT_FALSE(IsDefaultPropValue(b, *GetPropInfo(b, "ColorEachPoint")));
}

TEST_F(BubbleSeriesTest, AddBubblePointKeepsTheRadiusWithItsPoint) {
    EXPECT_EQ(bubbles->AddBubblePoint(5, 10, 2, "a"), 0);
    EXPECT_EQ(bubbles->AddBubblePoint(1, 20, 3, "b", clRed), 0); // sorted by X
    ASSERT_EQ(bubbles->Count(), 2);
    EXPECT_EQ(bubbles->RadiusValues().ValueAt(0), 3);
    EXPECT_EQ(bubbles->RadiusValues().ValueAt(1), 2);
    EXPECT_EQ(bubbles->LabelAt(0), "b");
    EXPECT_EQ(bubbles->StoredPointColor(0), clRed);

    bubbles->OnBeforeAdd = [](TChartSeries*) { return false; };
    EXPECT_EQ(bubbles->AddBubblePoint(9, 9, 9), -1);
    EXPECT_EQ(bubbles->RadiusValues().Count(), 2);
    bubbles->OnBeforeAdd = nullptr;
    bubbles->Delete(0);
    EXPECT_EQ(bubbles->RadiusValues().Count(), 1);
    EXPECT_EQ(bubbles->RadiusValues().ValueAt(0), 2);
}

TEST_F(BubbleSeriesTest, ARadiusWidensTheVerticalRange) {
    bubbles->AddBubblePoint(0, 10, 5);
    EXPECT_EQ(bubbles->LargestYValue(), 15);
    EXPECT_EQ(bubbles->SmallestYValue(), 5);
    draw();
    EXPECT_LE(chart->LeftAxis()->MaximumValue(), 15);
    EXPECT_GE(chart->LeftAxis()->MaximumValue(), 15);
    EXPECT_EQ(chart->LeftAxis()->MinimumValue(), 5);

    // Bad values stay out of the range.
    bubbles->AddBubblePoint(1, 20, std::numeric_limits<double>::quiet_NaN());
    bubbles->AddBubblePoint(2, 12, std::numeric_limits<double>::infinity());
    EXPECT_EQ(bubbles->LargestYValue(), 20);
    EXPECT_EQ(bubbles->SmallestYValue(), 5);

    // Depth only for 3-D pointers: the largest radius both ways.
    bubbles->Clear();
    bubbles->AddBubblePoint(0, 1, 4);
    bubbles->AddBubblePoint(1, 1, 7);
    bubbles->Pointer().SetDraw3D(true);
    EXPECT_EQ(bubbles->LargestZValue(), 7);
    EXPECT_EQ(bubbles->SmallestZValue(), -7);
    bubbles->Pointer().SetDraw3D(false);
    EXPECT_EQ(bubbles->LargestZValue(), bubbles->EffectiveZOrder());
}

// A 3-D bubble spreads over the depth by its radius: an automatic depth axis labels those values
// and spans them; flat bubbles, a hidden one or a style fixed to series titles keep the orders.
TEST_F(BubbleSeriesTest, DepthAxisLabelsTheRadiiOfThreeDBubbles) {
    struct Case {
        bool draw3D, active;
        TAxisLabelStyle style;
        std::vector<double> radii;
        TAxisLabelStyle effective;
        double low, high;
    };
    const Case cases[] = {
        {true, true, talAuto, {4, 7}, talValue, -7, 7},
        {true, true, talAuto, {12, 3, 9}, talValue, -12, 12},
        {false, true, talAuto, {4, 7}, talText, -0.5, 0.5},
        {true, false, talAuto, {4, 7}, talText, -0.5, 0.5},
        {true, true, talText, {4, 7}, talText, -0.5, 0.5},
    };
    chart->SetView3D(true);
    chart->SetHighestDepthOrder(0); // as drawing leaves it with one series
    TChartDepthAxis& depth = *chart->DepthAxis();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "3D " << c.draw3D << " active " << c.active << " radii " << c.radii.size());
        bubbles->Clear();
        for (std::size_t i = 0; i < c.radii.size(); ++i)
            bubbles->AddBubblePoint(static_cast<double>(i), 1, c.radii[i]);
        bubbles->Pointer().SetDraw3D(c.draw3D);
        bubbles->SetActive(c.active);
        depth.SetLabelStyle(c.style);
        EXPECT_EQ(depth.EffectiveLabelStyle(), c.effective);
        EXPECT_EQ(chart->SmallestYValue(depth), c.low);
        EXPECT_EQ(chart->LargestYValue(depth), c.high);
    }
}

TEST_F(BubbleSeriesTest, PointerSizesComeFromTheAxes) {
    fixAxes();
    bubbles->AddBubblePoint(50, 50, 10);
    bubbles->AddBubblePoint(60, 50, 0);
    bubbles->AddBubblePoint(70, 50, -4);
    bubbles->AddBubblePoint(80, 50, std::numeric_limits<double>::quiet_NaN());
    draw();
    const int v = chart->LeftAxis()->ValueToPixelLength(10);
    const int h = chart->BottomAxis()->ValueToPixelLength(10);
    ASSERT_GT(v, 0);
    ASSERT_NE(v, h);

    struct Case {
        int index;
        bool squared;
        int hSize, vSize;
    } cases[] = {
        {0, true, v, v}, {0, false, h, v}, {1, true, 0, 0}, {2, false, 0, 0}, {3, true, 0, 0},
    };
    for (const Case& c : cases) {
        bubbles->SetSquared(c.squared);
        bubbles->SizePointerFor(c.index);
        EXPECT_EQ(bubbles->Pointer().HorizSize(), c.hSize) << c.index;
        EXPECT_EQ(bubbles->Pointer().VertSize(), c.vSize) << c.index;
    }

    // Drawn around the point at those sizes: round when squared, an ellipse otherwise.
    bubbles->SetSquared(true);
    const int x = bubbles->CalcXPos(0), y = bubbles->CalcYPos(0);
    ASSERT_FALSE(draw().ellipses.empty());
    EXPECT_EQ(log->ellipses[0], (TRect{x - v, y - v, x + v, y + v}));
    bubbles->SetSquared(false);
    ASSERT_FALSE(draw().ellipses.empty());
    EXPECT_EQ(log->ellipses[0], (TRect{x - h, y - v, x + h, y + v}));
}

TEST_F(BubbleSeriesTest, DrawingAndClickingLeaveThePointersStoredSizesAlone) {
    fixAxes();
    bubbles->Pointer().SetHorizSize(6);
    bubbles->Pointer().SetVertSize(5);
    bubbles->AddBubblePoint(50, 50, 10);
    bubbles->AddBubblePoint(70, 40, 3);
    TMemoryStream before;
    WriteComponentToStream(before, *bubbles);
    draw();
    (void)bubbles->ClickedPoint(bubbles->CalcXPos(0), bubbles->CalcYPos(0));
    EXPECT_EQ(bubbles->Pointer().HorizSize(), 6);
    EXPECT_EQ(bubbles->Pointer().VertSize(), 5);
    TMemoryStream after;
    WriteComponentToStream(after, *bubbles);
    ASSERT_EQ(after.Size(), before.Size());
    EXPECT_EQ(std::memcmp(after.Memory(), before.Memory(), std::size_t(after.Size())), 0);
}

TEST_F(BubbleSeriesTest, ABubbleAtTenWithRadiusFiveSpansFiveToFifteen) {
    fixAxes();
    bubbles->AddBubblePoint(50, 10, 5);
    ASSERT_EQ(draw().ellipses.size(), 1u);
    const TRect& r = log->ellipses[0];
    EXPECT_EQ(r.Top, chart->LeftAxis()->ValueToPixel(15));
    EXPECT_EQ(r.Bottom, chart->LeftAxis()->ValueToPixel(5));
}

TEST_F(BubbleSeriesTest, HugeRadiiAndNullPointsDrawNothingHarmful) {
    fixAxes();
    bubbles->AddBubblePoint(50, 50, 1e300);
    bubbles->AddBubblePoint(60, 50, std::numeric_limits<double>::infinity());
    bubbles->AddNullXY(70, 50);
    bubbles->AddBubblePoint(80, std::numeric_limits<double>::quiet_NaN(), 5);
    bubbles->AddBubblePoint(90, -std::numeric_limits<double>::infinity(), 5);
    draw();
    chart->SetView3D(true);
    draw();
    chart->SetView3D(false);
    draw();
    bubbles->SizePointerFor(1);
    EXPECT_EQ(bubbles->Pointer().VertSize(), MaxPixelPos);
    EXPECT_EQ(bubbles->ClickedPoint(5, 5), 0);
}

TEST_F(BubbleSeriesTest, ClickTestFollowsThePointerStyle) {
    fixAxes();
    bubbles->AddBubblePoint(50, 50, 10);
    draw();
    const int x = bubbles->CalcXPos(0), y = bubbles->CalcYPos(0);
    const int v = chart->LeftAxis()->ValueToPixelLength(10);
    // Probes: centre, the box's corner region, high above the centre, low on the left and low
    // on the right.
    const TPoint probes[] = {
        {x, y}, {x - v + 2, y - v + 2}, {x, y - v + 2}, {x - v + 3, y - 10}, {x + v - 3, y - 10}};
    struct Case {
        TSeriesPointerStyle style;
        const char* hits;
    } cases[] = {
        {psCircle, "10111"},
        {psHexagon, "10111"},
        {psRectangle, "11111"},
        {psTriangle, "10100"},
        {psDownTriangle, "11100"},
        {psDiamond, "10100"},
        {psLeftTriangle, "10001"},
        {psRightTriangle, "11010"},
        {psCross, "11111"},
        // Only the exact point itself, as for any point series.
        {psNothing, "10000"},
    };
    for (const Case& c : cases) {
        bubbles->Pointer().SetStyle(c.style);
        std::string got;
        for (const TPoint& p : probes)
            got += bubbles->ClickedPoint(p.X, p.Y) == 0 ? '1' : '0';
        EXPECT_EQ(got, c.hits) << "style " << int(c.style);
    }
    bubbles->Pointer().SetStyle(psCircle);
    EXPECT_EQ(bubbles->ClickedPoint(x + 3 * v, y), -1);
}

TEST_F(BubbleSeriesTest, AssignSamplesLegendAndGallery) {
    bubbles->AddBubblePoint(1, 2, 3);
    bubbles->SetSquared(false);
    TBubbleSeries copy;
    copy.Assign(bubbles);
    EXPECT_FALSE(copy.Squared());
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.RadiusValues().ValueAt(0), 3);
    EXPECT_TRUE(copy.Pointer().Visible());
    TPointSeries points;
    EXPECT_TRUE(copy.AcceptsSource(bubbles));
    EXPECT_FALSE(copy.AcceptsSource(&points));

    bubbles->FillSampleValues();
    ASSERT_EQ(bubbles->Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(bubbles->RadiusValues().ValueAt(i), 0) << i;

    // The series' legend symbol (not the points') takes the rectangle's smaller side, within
    // what the symbol leaves a pointer; the pointer keeps its own sizes.
    bubbles->SetColorEachPoint(false);
    EllipseLog legend;
    PaintSeriesLegend(*bubbles, legend, {0, 0, 20, 12});
    ASSERT_EQ(legend.ellipses.size(), 1u);
    EXPECT_EQ(legend.ellipses[0], (TRect{4, 2, 16, 10}));
    EXPECT_EQ(bubbles->Pointer().HorizSize(), 4);

    bubbles->PrepareForGallery(true);
    EXPECT_TRUE(bubbles->Pointer().Gradient()->Visible());
}

} // namespace
