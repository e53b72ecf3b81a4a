// Bar and horizontal bar series: how bars share a category (side by side, stacked, 100 %, all
// side by side, self-stacked), bar size and bounds, origins, extremes, margins, depth, the
// layout shared across a chart, bad values, copying, published properties and the gallery.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"

namespace {

// The rectangles and lines the platform canvas gets, with their brush colour.
struct BarShape {
    char Kind; // 'R' rectangle, 'L' line, 'P' polygon
    TRect Bounds;
    TColor Brush;
    TColor Pen;
};

class BarShapeLog : public TRecordingCanvas {
public:
    BarShapeLog() : TRecordingCanvas(400, 250) {}
    std::vector<BarShape> shapes;

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            shapes.push_back({'L',
                              {points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y},
                              clNone,
                              state.Pen.Color});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
        for (const TPoint& p : points)
            r = {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X),
                 std::max(r.Bottom, p.Y)};
        shapes.push_back({'P', r, brushOf(state), state.Pen.Color});
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Rectangle)
            shapes.push_back({'R', bounds, brushOf(state), state.Pen.Color});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }

private:
    static TColor brushOf(const TCanvasState& s) {
        return s.Brush.Style == bsClear ? clNone : s.Brush.Color;
    }
};

constexpr TColor kBlue = 0xC80000;
constexpr TColor kGreen = 0x00C800;

class BarSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), 400, 250);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    template <class S = TBarSeries> S& add(const std::vector<double>& values, TColor color) {
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        series->SetSeriesColor(color);
        series->Marks()->SetVisible(false);
        for (double v : values)
            series->Add(v);
        return *series;
    }

    void draw() {
        log = std::make_unique<BarShapeLog>();
        chart->DrawOnCanvas(*log, {0, 0, 400, 250});
    }

    std::vector<TRect> barsIn(TColor color) const {
        std::vector<TRect> out;
        for (const BarShape& s : log->shapes)
            if (s.Kind == 'R' && s.Brush == color) out.push_back(s.Bounds);
        return out;
    }

    static TRect barRect(const TCustomBarSeries& s, int index) {
        TRect r{};
        s.GetBarRect(index, r);
        return r;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<BarShapeLog> log;
};

// ---- sharing a category -------------------------------------------------------------------------

TEST_F(BarSeriesTest, TwoSeriesSideBySideShareTheRoomOfACategory) {
    TBarSeries& a = add({10, 20, 30, 40, 50}, kRed);
    TBarSeries& b = add({15, 25, 35, 45, 55}, kBlue);
    draw();
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_EQ(bottom.PixelSize(), 400);
    EXPECT_EQ(a.MaxBarPoints(), 6); // 5 points and a slot of side margin
    EXPECT_EQ(a.NumBars(), 2);
    EXPECT_EQ(a.OrderPosition(), 1);
    EXPECT_EQ(b.OrderPosition(), 2);
    // Room 400 div 6 = 66; Round(0.7 * 66) div 2 = 23, odd: 24.
    EXPECT_EQ(a.BarSize(), 24);
    EXPECT_EQ(b.BarSize(), 24);
    const std::vector<TRect> red = barsIn(kRed), blue = barsIn(kBlue);
    ASSERT_EQ(red.size(), 5u);
    ASSERT_EQ(blue.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int category = bottom.ValueToPixel(i);
        EXPECT_EQ(a.CalcXPos(i), category - 24); // one bar left of the category
        EXPECT_EQ(b.CalcXPos(i), category);
        EXPECT_EQ(red[i].Left, category - 24);
        EXPECT_EQ(blue[i].Left, category);
        EXPECT_EQ(red[i].Top, chart->LeftAxis()->ValueToPixel(a.YValueAt(i)));
        EXPECT_EQ(red[i].Bottom, chart->LeftAxis()->ValueToPixel(0)); // from the origin
    }
    // Both ends of the category axis keep room for a whole group of bars.
    EXPECT_EQ(bottom.ValueToPixel(0) - bottom.PixelStart(), 48);
    int left = 0, right = 0;
    a.HorizMargins(left, right);
    EXPECT_EQ(left, 48);
    a.SetSideMargins(false);
    EXPECT_FALSE(b.SideMargins());
    draw();
    left = right = 0;
    a.HorizMargins(left, right);
    EXPECT_EQ(a.MaxBarPoints(), 5);
    EXPECT_EQ(left, a.BarSize()); // half a group
}

TEST_F(BarSeriesTest, StackedBarsStartOnTheBarsBelowOfTheirSign) {
    TBarSeries& a = add({10, 4}, kRed);
    TBarSeries& b = add({-5, 6}, kBlue);
    TBarSeries& c = add({7, -2}, kGreen);
    a.SetMultiBar(mbStacked);
    draw();
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(a.NumBars(), 1);
    EXPECT_EQ(c.OrderPosition(), 1);
    // The negative bar starts at the origin, not on top of the positive one.
    EXPECT_EQ(b.OriginPos(0), left.ValueToPixel(0));
    EXPECT_EQ(b.CalcYPos(0), left.ValueToPixel(-5));
    EXPECT_EQ(c.OriginPos(0), left.ValueToPixel(10));
    EXPECT_EQ(c.CalcYPos(0), left.ValueToPixel(17));
    EXPECT_EQ(c.OriginPos(1), left.ValueToPixel(0));
    EXPECT_EQ(c.StackBaseValue(1, false), 0);
    EXPECT_EQ(c.StackBaseValue(1, true), -2);
    EXPECT_EQ(b.CalcXPos(0), a.CalcXPos(0)); // one column
    EXPECT_EQ(c.LargestYValue(), 17);
    EXPECT_EQ(b.SmallestYValue(), -5);

    // Another stack group stands beside the first.
    c.SetStackGroup(1);
    draw();
    EXPECT_EQ(a.NumBars(), 2);
    EXPECT_EQ(c.OrderPosition(), 2);
    EXPECT_EQ(c.OriginPos(0), left.ValueToPixel(0));
    EXPECT_NE(c.CalcXPos(0), a.CalcXPos(0));
}

TEST_F(BarSeriesTest, StackedToAHundredPercentDrawsNothingWhereTheTotalIsZero) {
    TBarSeries& a = add({0, 1, 2}, kRed);
    TBarSeries& b = add({0, 3, 2}, kBlue);
    a.SetMultiBar(mbStacked100);
    draw();
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(a.CalcYPos(1), left.ValueToPixel(25));
    EXPECT_EQ(b.OriginPos(1), left.ValueToPixel(25));
    EXPECT_EQ(b.CalcYPos(1), left.ValueToPixel(100));
    EXPECT_EQ(b.LargestYValue(), 100);
    EXPECT_EQ(b.SmallestYValue(), 0);
    // Both ends of the empty stack lie on pixel 0, the panel's edge: no bar, no line there.
    EXPECT_EQ(a.CalcYPos(0), 0);
    EXPECT_EQ(a.OriginPos(0), 0);
    EXPECT_EQ(barsIn(kRed).size(), 2u);
    EXPECT_EQ(barsIn(kBlue).size(), 2u);
    const int column = chart->BottomAxis()->ValueToPixel(0);
    for (const BarShape& s : log->shapes)
        EXPECT_FALSE((s.Pen == kRed || s.Pen == kBlue || s.Brush == kRed || s.Brush == kBlue) &&
                     s.Bounds.Left <= column && s.Bounds.Right >= column - a.BarSize());
    EXPECT_EQ(a.ClickedPoint(a.CalcXPos(0) + 2, 0), -1);
}

TEST_F(BarSeriesTest, BarsOfAHundredPercentTouchAndAHiddenPenAddsAPixel) {
    TBarSeries& s = add({10, 20, 30, 40}, kRed);
    s.SetBarWidthPercent(100);
    s.BarPen().SetWidth(3);
    draw();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(barRect(s, i).Right, s.CalcXPos(i + 1) - 3 / 2 + 1) << i;
    EXPECT_EQ(barRect(s, 3).Right, s.CalcXPos(3) + s.BarSize() + 1 - 3 / 2);

    // On an inverted category axis the edge is taken from the previous point.
    chart->BottomAxis()->SetInverted(true);
    draw();
    EXPECT_EQ(barRect(s, 2).Right, s.CalcXPos(1));
    EXPECT_EQ(barRect(s, 0).Right, s.CalcXPos(0) + s.BarSize() + 3);

    chart->BottomAxis()->SetInverted(false);
    s.SetBarWidthPercent(70);
    s.Add(-10);
    draw();
    const TRect shown = barRect(s, 1), negativeShown = barRect(s, 4);
    s.BarPen().SetVisible(false);
    draw();
    const TRect hidden = barRect(s, 1), negativeHidden = barRect(s, 4);
    EXPECT_EQ(hidden.Right, shown.Right + 1);
    EXPECT_EQ(hidden.Bottom, shown.Bottom + 1); // the lower edge: the origin
    EXPECT_EQ(hidden.Top, shown.Top);
    EXPECT_EQ(negativeHidden.Top, negativeShown.Top + 1); // the lower edge: the value
    EXPECT_EQ(negativeHidden.Bottom, negativeShown.Bottom);
}

TEST_F(BarSeriesTest, MultiBarAndSideMarginsReachEveryBarSeriesOfTheChart) {
    TBarSeries& a = add({1, 2}, kRed);
    TBarSeries& b = add({3, 4}, kBlue);
    THorizBarSeries& lying = add<THorizBarSeries>({5, 6}, kGreen);
    b.SetMultiBar(mbSelfStack);
    EXPECT_EQ(a.MultiBar(), mbSelfStack);
    EXPECT_EQ(lying.MultiBar(), mbSide); // another kind
    EXPECT_FALSE(a.LimitToVisible());
    a.SetMultiBar(mbStacked);
    EXPECT_EQ(b.MultiBar(), mbStacked);
    EXPECT_TRUE(b.LimitToVisible());
    a.SetSideMargins(false);
    EXPECT_FALSE(b.SideMargins());
    // A bar series joining the chart takes the layout of the first one of its class.
    TBarSeries& late = add({7}, kGreen);
    EXPECT_EQ(late.MultiBar(), mbStacked);
    EXPECT_FALSE(late.SideMargins());
}

TEST_F(BarSeriesTest, AllSideBySideAndSelfStackedLayouts) {
    TBarSeries& a = add({1, 2, 3}, kRed);
    TBarSeries& b = add({4, 5}, kBlue);
    a.SetMultiBar(mbSideAll);
    draw();
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_EQ(b.PreviousCount(), 3);
    EXPECT_EQ(b.LargestXValue(), 4); // 2 points after 3
    EXPECT_EQ(b.CalcXPos(1), bottom.ValueToPixel(4) - b.BarSize() / 2);
    EXPECT_FALSE(b.SharesZOrder());

    a.SetMultiBar(mbSelfStack);
    draw();
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(a.SmallestXValue(), 0);
    EXPECT_EQ(b.LargestXValue(), 1); // its place in the chart
    EXPECT_EQ(a.LargestYValue(), 6);
    EXPECT_EQ(a.CalcYPos(2), left.ValueToPixel(6));
    EXPECT_EQ(a.OriginPos(2), left.ValueToPixel(3));
    EXPECT_EQ(a.CalcXPos(0), a.CalcXPos(2)); // one column per series
    EXPECT_EQ(a.CalcXPos(0), bottom.ValueToPixel(0) - a.BarSize() / 2);
    EXPECT_EQ(a.FirstValueIndex(), 0);
    EXPECT_EQ(a.LastValueIndex(), 2);
}

TEST_F(BarSeriesTest, LyingBarsMirrorTheLayout) {
    THorizBarSeries& a = add<THorizBarSeries>({10, 20, 30}, kRed);
    THorizBarSeries& b = add<THorizBarSeries>({-5, 25, 35}, kBlue);
    draw();
    TChartAxis& left = *chart->LeftAxis();
    TChartAxis& bottom = *chart->BottomAxis();
    EXPECT_FALSE(a.YMandatory());
    EXPECT_EQ(a.XValues().Name(), "Bar");
    EXPECT_EQ(left.PixelSize(), 250);
    // Room 250 div 4 = 62; Round(0.7 * 62) div 2 = 21, odd: 22.
    EXPECT_EQ(a.BarSize(), 22);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.CalcYPos(i), left.ValueToPixel(i) - 22) << i;
        EXPECT_EQ(b.CalcYPos(i), left.ValueToPixel(i)) << i;
    }
    const TRect r = barRect(a, 1);
    EXPECT_EQ(r.Left, bottom.ValueToPixel(0)); // the origin
    EXPECT_EQ(r.Right, bottom.ValueToPixel(20));
    EXPECT_EQ(r.Bottom, r.Top + 22 - 1);
    EXPECT_EQ(b.SmallestXValue(), -5);
    EXPECT_FALSE(b.DrawSeriesForward());
    a.SetMultiBar(mbStacked);
    EXPECT_EQ(b.LargestXValue(), 65);
    EXPECT_TRUE(b.DrawSeriesForward());
    bottom.SetInverted(true);
    EXPECT_FALSE(b.DrawSeriesForward());
}

TEST_F(BarSeriesTest, OriginsExtremesAndOffsets) {
    TBarSeries& s = add({20, 30}, kRed);
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(s.SmallestYValue(), 0); // the origin stays in range
    s.SetYOrigin(25);
    EXPECT_EQ(s.SmallestYValue(), 20);
    EXPECT_EQ(s.LargestYValue(), 30);
    s.SetYOrigin(50);
    EXPECT_EQ(s.LargestYValue(), 50);
    draw();
    EXPECT_EQ(s.OriginPos(0), left.ValueToPixel(50));
    s.SetUseYOrigin(false);
    draw();
    EXPECT_EQ(s.OriginPos(0), left.PixelEnd());
    EXPECT_EQ(s.SmallestYValue(), 20);

    const int before = s.CalcXPos(0);
    s.SetOffsetPercent(50);
    EXPECT_EQ(s.CalcXPos(0), before + s.BarSize() / 2);
    s.SetOffsetPercent(0);
    s.SetCustomBarWidth(9);
    draw();
    EXPECT_EQ(s.BarSize(), 9);
    EXPECT_EQ(barRect(s, 0).Right - barRect(s, 0).Left, 10);
    int x = 0, y = 0;
    s.CalcPointPosition(0, x, y);
    EXPECT_EQ(x, s.CalcXPos(0) + 4);
}

TEST_F(BarSeriesTest, BarsOfOneGroupShareADepthNarrowedByDepthPercent) {
    chart->SetView3D(true);
    TBarSeries& a = add({1, 2}, kRed);
    TBarSeries& b = add({3, 4}, kBlue);
    draw();
    EXPECT_EQ(a.EffectiveZOrder(), b.EffectiveZOrder());
    const int depth = a.EndZ() - a.StartZ();
    a.SetMultiBar(mbNone);
    draw();
    EXPECT_NE(a.EffectiveZOrder(), b.EffectiveZOrder());
    b.SetDepthPercent(50);
    draw();
    const int inset = static_cast<int>(std::lround(50 * depth * 0.005));
    EXPECT_EQ(b.EndZ() - b.StartZ(), depth - 2 * inset);
    EXPECT_EQ(b.StartZ(), chart->SeriesDepth() * b.EffectiveZOrder() + inset);
}

TEST_F(BarSeriesTest, MarksTakeRoomAboveBarsAndBelowHangingOnes) {
    TBarSeries& s = add({10, 20}, kRed);
    s.Marks()->SetVisible(true);
    int top = 0, bottom = 0;
    draw(); // the margins measure with the canvas
    TCanvas3D& canvas = *chart->Canvas();
    canvas.AttachCanvas(*log);
    s.VertMargins(top, bottom);
    canvas.AssignFont(*s.Marks()->Font());
    const int room = canvas.FontHeight() + 20 + 2 * s.Marks()->Pen()->Width() + 1;
    EXPECT_EQ(top, room);
    EXPECT_EQ(bottom, 0);
    s.Add(-5);
    top = bottom = 0;
    s.VertMargins(top, bottom);
    EXPECT_EQ(top, room);
    // Below a hanging bar the mark's frame and shadow stand out under its box.
    EXPECT_EQ(bottom, room + s.Marks()->Pen()->Width() + s.Marks()->Shadow()->VertSize());
}

// ---- bad values ---------------------------------------------------------------------------------

TEST_F(BarSeriesTest, BadValuesNeverBecomeBars) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (TMultiBar mode : {mbSide, mbStacked, mbStacked100, mbSelfStack}) {
        SCOPED_TRACE(mode);
        chart->FreeAllSeries();
        TBarSeries& a = add({10, nan, inf, 5}, kRed);
        TBarSeries& b = add({-inf, 3, 4, nan}, kBlue);
        a.Marks()->SetVisible(true);
        a.SetMultiBar(mode);
        draw();
        EXPECT_TRUE(std::isfinite(a.LargestYValue()));
        EXPECT_TRUE(std::isfinite(b.SmallestYValue()));
        for (const BarShape& s : log->shapes) {
            EXPECT_LT(std::abs(s.Bounds.Top), 100000);
            EXPECT_LT(std::abs(s.Bounds.Bottom), 100000);
        }
        EXPECT_FALSE(a.BarDrawable(1));
        EXPECT_FALSE(a.BarDrawable(2));
        EXPECT_FALSE(b.BarDrawable(0));
    }
}

TEST_F(BarSeriesTest, HugeSizesAndPercentsStayInsideThePixelRange) {
    TBarSeries& s = add({1, 2}, kRed);
    s.SetCustomBarWidth(std::numeric_limits<int>::max());
    s.SetOffsetPercent(std::numeric_limits<int>::max());
    s.SetBevelSize(std::numeric_limits<int>::max());
    s.SetBarStyle(bsBevel);
    draw();
    EXPECT_LE(s.BarSize(), MaxPixelPos);
    s.SetCustomBarWidth(-40);
    s.SetBarWidthPercent(-70);
    draw();
    EXPECT_EQ(s.BarSize(), 0);
    s.SetCustomBarWidth(0);
    draw();
    EXPECT_EQ(s.BarSize(), 0);
}

// ---- classes, properties, copying, gallery ------------------------------------------------------

TEST_F(BarSeriesTest, TheTypesStartWithTheirDefaults) {
    TBarSeries bar;
    THorizBarSeries lying;
    EXPECT_TRUE(bar.Marks()->Visible());
    EXPECT_EQ(bar.Marks()->Callout()->Length(), 20);
    EXPECT_EQ(bar.YValues().Name(), "Bar");
    EXPECT_EQ(bar.Gradient().Direction(), gdTopBottom);
    EXPECT_EQ(lying.Gradient().Direction(), gdLeftRight);
    EXPECT_TRUE(bar.Gradient().Visible());
    EXPECT_FALSE(bar.TickLines().Visible());
    EXPECT_EQ(bar.Shadow().Color(), 0x808080);
    EXPECT_EQ(bar.ConePercent(), 0);
    EXPECT_EQ(lying.XValues().Order(), loNone);
    EXPECT_EQ(lying.YValues().Order(), loAscending);
    EXPECT_EQ(bar.EditorClassName(), "TBarSeriesEditor");
    EXPECT_EQ(bar.MultiBar(), mbSide);
    EXPECT_EQ(bar.BarWidthPercent(), 70);
    EXPECT_TRUE(bar.UseYOrigin());
}

TEST_F(BarSeriesTest, PublishedPropertiesInTheirOrderAndStreamsCreateTheClassesByName) {
    const auto names = [](const TClassInfo& cls, const char* first) {
        std::vector<std::string> out;
        bool on = false;
        for (const TPropInfo* p : cls.Properties()) {
            on = on || p->Name() == first;
            if (on) out.push_back(p->Name());
        }
        return out;
    };
    EXPECT_EQ(
        names(TBarSeries::StaticClass(), "AutoBarSize"),
        (std::vector<std::string>{"AutoBarSize",   "AutoMarkPosition", "BarBrush",    "BarPen",
                                  "BarStyle",      "BarWidthPercent",  "BevelSize",   "Dark3D",
                                  "DarkPen",       "DepthPercent",     "Gradient",    "MultiBar",
                                  "OffsetPercent", "Shadow",           "SideMargins", "StackGroup",
                                  "TickLines",     "Transparency",     "UseYOrigin",  "YOrigin",
                                  "OnGetBarStyle", "CustomBarWidth"}));
    EXPECT_EQ(names(THorizBarSeries::StaticClass(), "OnGetBarStyle").back(), "CustomBarHeight");

    TBarSeries bar;
    for (const char* name : {"AutoBarSize", "BarStyle", "BarWidthPercent", "MultiBar", "Dark3D",
                             "DepthPercent", "UseYOrigin", "CustomBarWidth"})
        EXPECT_TRUE(IsDefaultPropValue(bar, *GetPropInfo(bar, name))) << name;
    EXPECT_FALSE(IsStoredProp(bar, *GetPropInfo(bar, "YOrigin")));
    SetPropText(bar, "BarStyle", "bsInvCone");
    EXPECT_EQ(bar.BarStyle(), bsInvCone);
    SetPropText(bar, "MultiBar", "mbStacked100");
    EXPECT_EQ(bar.MultiBar(), mbStacked100);
    EXPECT_EQ(GetPropText(bar, "Gradient.Relative"), "False");
    EXPECT_TRUE(IsDefaultPropValue(bar.Gradient(), *GetPropInfo(bar.Gradient(), "Visible")));
    EXPECT_FALSE(IsDefaultPropValue(bar.Gradient(), *GetPropInfo(bar.Gradient(), "Direction")));
    bar.SetYOrigin(2.5);
    EXPECT_TRUE(IsStoredProp(bar, *GetPropInfo(bar, "YOrigin")));

    for (const char* name : {"TBarSeries", "THorizBarSeries"}) {
        SCOPED_TRACE(name);
        const TClassInfo* cls = GetClass(name);
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<TPersistent> made(cls->Create(nullptr));
        EXPECT_EQ(made->ClassName(), name);
    }
}

TEST_F(BarSeriesTest, AStoredBarChartReadsBackWithItsSettingsAndDrawsTheSame) {
    TChart source;
    source.SetName("Chart1");
    source.SetBounds(0, 0, 400, 250);
    auto* upright = new TBarSeries(&source);
    upright->SetName("Upright");
    auto* lying = new THorizBarSeries(&source);
    lying->SetName("Lying");
    for (TCustomBarSeries* s :
         {static_cast<TCustomBarSeries*>(upright), static_cast<TCustomBarSeries*>(lying)}) {
        source.AddSeries(s);
        for (int i = 0; i < 4; ++i)
            s->Add(3 + i * 2);
        s->SetManualData(true);
    }
    upright->SetMultiBar(mbStacked100);
    upright->SetBarStyle(bsInvCone);
    upright->Gradient().SetRelative(true);
    upright->SetYOrigin(2.5);
    upright->SetCustomBarWidth(11);
    lying->SetDarkPen(130);
    lying->TickLines().SetVisible(true);

    TMemoryStream stream;
    WriteComponentToStream(stream, source);
    stream.SetPosition(0);
    TChart back;
    ReadComponentFromStream(stream, &back);
    ASSERT_EQ(back.SeriesCount(), 2);
    auto* u = dynamic_cast<TBarSeries*>(back.SeriesAt(0));
    auto* l = dynamic_cast<THorizBarSeries*>(back.SeriesAt(1));
    ASSERT_TRUE(u && l);
    EXPECT_EQ(u->MultiBar(), mbStacked100);
    EXPECT_EQ(u->BarStyle(), bsInvCone);
    EXPECT_TRUE(u->Gradient().Relative());
    EXPECT_EQ(u->YOrigin(), 2.5);
    EXPECT_EQ(u->CustomBarWidth(), 11);
    EXPECT_EQ(l->DarkPen(), 130);
    EXPECT_TRUE(l->TickLines().Visible());
    EXPECT_EQ(l->Gradient().Direction(), gdLeftRight);
    EXPECT_EQ(l->Count(), 4);
    EXPECT_EQ(l->XValueAt(3), 9);

    const auto drawing = [](TChart& chart) {
        TRecordingCanvas recorder(400, 250);
        chart.DrawOnCanvas(recorder, {0, 0, 400, 250});
        return recorder.Recording().Describe();
    };
    EXPECT_EQ(drawing(back), drawing(source));
}

TEST_F(BarSeriesTest, CopyingTakesTheBarSettingsButNotAutoBarSize) {
    TBarSeries from;
    from.SetAutoBarSize(true);
    from.SetAutoMarkPosition(false);
    from.SetBarStyle(bsCone);
    from.SetBarWidthPercent(55);
    from.SetBevelSize(3);
    from.SetCustomBarWidth(12);
    from.SetDark3D(false);
    from.SetDarkPen(100);
    from.SetDepthPercent(40);
    from.Gradient().SetRelative(true);
    from.SetMultiBar(mbStacked);
    from.SetOffsetPercent(10);
    from.SetYOrigin(4);
    from.Shadow().SetHorizSize(5);
    from.SetSideMargins(false);
    from.SetStackGroup(2);
    from.TickLines().SetVisible(true);
    from.SetTransparency(30);
    from.SetUseYOrigin(false);
    from.Add(3);
    THorizBarSeries to;
    to.Assign(&from);
    EXPECT_FALSE(to.AutoBarSize());
    EXPECT_FALSE(to.AutoMarkPosition());
    EXPECT_EQ(to.BarStyle(), bsCone);
    EXPECT_EQ(to.BarWidthPercent(), 55);
    EXPECT_EQ(to.BevelSize(), 3);
    EXPECT_EQ(to.CustomBarHeight(), 12);
    EXPECT_FALSE(to.Dark3D());
    EXPECT_EQ(to.DarkPen(), 100);
    EXPECT_EQ(to.DepthPercent(), 40);
    EXPECT_TRUE(to.Gradient().Relative());
    EXPECT_EQ(to.MultiBar(), mbStacked);
    EXPECT_EQ(to.OffsetPercent(), 10);
    EXPECT_EQ(to.YOrigin(), 4);
    EXPECT_EQ(to.Shadow().HorizSize(), 5);
    EXPECT_FALSE(to.SideMargins());
    EXPECT_EQ(to.StackGroup(), 2);
    EXPECT_TRUE(to.TickLines().Visible());
    EXPECT_EQ(to.Transparency(), 30);
    EXPECT_FALSE(to.UseYOrigin());
    EXPECT_EQ(to.Count(), 1);
}

TEST_F(BarSeriesTest, GalleryVariantsAndLook) {
    TBarSeries& s = add({}, kRed);
    std::vector<std::string> items;
    s.FillSubGallery([&](const std::string& item) { items.push_back(item); });
    EXPECT_EQ(items, (std::vector<std::string>{"Normal", "Colors", "Pyramid", "Ellipse",
                                               "Inv. Pyramid", "Gradient", "Stack", "Stack 100%",
                                               "Self Stacked", "Sides", "Side All"}));
    s.ApplySubGalleryStyle(4);
    EXPECT_EQ(s.BarStyle(), bsInvPyramid);
    s.Marks()->SetVisible(true);
    s.ApplySubGalleryStyle(7);
    // Alone in the chart, it gets a companion to stack on.
    ASSERT_EQ(chart->SeriesCount(), 2);
    auto* other = dynamic_cast<TBarSeries*>(chart->SeriesAt(1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Name(), "Series1");
    EXPECT_GT(other->Count(), 0);
    EXPECT_FALSE(other->Marks()->Visible());
    EXPECT_FALSE(s.Marks()->Visible());
    EXPECT_EQ(other->MultiBar(), mbStacked100);
    s.ApplySubGalleryStyle(10);
    EXPECT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(s.MultiBar(), mbSideAll);

    s.PrepareForGallery(true);
    EXPECT_EQ(s.BarWidthPercent(), 85);
    EXPECT_EQ(s.BarStyle(), bsRectGradient);
    EXPECT_EQ(s.MultiBar(), mbNone);
    EXPECT_EQ(s.DarkPen(), 130);
}

TEST_F(BarSeriesTest, SampleValuesFollowTheOtherBars) {
    TBarSeries& a = add({}, kRed);
    EXPECT_EQ(a.DefaultSampleCount(), 6);
    a.AddXY(10, 1);
    a.AddXY(20, 2);
    a.AddXY(30, 3);
    TBarSeries& b = add({}, kBlue);
    EXPECT_EQ(b.DefaultSampleCount(), 3);
    b.FillSampleValues(3);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_NE(b.XValueAt(1), 1); // explicit X like the others

    chart->FreeAllSeries();
    TBarSeries& c = add({1, 2, 3}, kRed);
    TBarSeries& d = add({}, kBlue);
    (void)c;
    d.FillSampleValues(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.XValueAt(i), i);
}

} // namespace

// The tallest bar reaches the top of an automatic axis: its mark must still lie inside the
// panel however tall the box is, also for the bar hanging down to the bottom, in the metafile
// a report draws as on a plain canvas.
TEST_F(BarSeriesTest, TheTallestMarkBoxStaysInsideThePanel) {
    struct Case {
        const char* name;
        bool view3D;
        int fontHeight;
        bool multiLine;
        bool metafile;
    };
    const Case cases[] = {
        {"one small line, 2-D", false, -11, false, true},
        {"big font, 2-D", false, -30, false, true},
        {"two lines, 2-D", false, -11, true, true},
        {"big font, 3-D", true, -30, false, true},
        {"two lines, 3-D", true, -11, true, true},
        {"three lines in a big font, 3-D, on a canvas", true, -20, true, false},
    };
    chart->SetAxisVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetView3D(c.view3D);
        TBarSeries& s = add({10, 20, -15}, kRed);
        s.Marks()->SetVisible(true);
        // Wide labels of neighbouring bars would push each other; the room alone is tested.
        s.SetAutoMarkPosition(false);
        s.Marks()->Font()->SetHeight(c.fontHeight);
        s.Marks()->SetMultiLine(c.multiLine);
        s.Marks()->SetStyle(smsLabelValue);
        s.Labels().SetLabelAt(1, c.metafile ? "Liver" : "Liver\rright lobe");
        s.Labels().SetLabelAt(2, "Spleen");
        if (c.metafile)
            chart->RenderChartToMetafile(false, {0, 0, 400, 250});
        else
            draw();
        TSeriesMarks& marks = *s.Marks();
        for (int i : {1, 2}) {
            const TSeriesMarkPosition* p = marks.Positions().Position(i);
            ASSERT_NE(p, nullptr);
            const TPoint origin = marks.MarkOrigin(*p);
            EXPECT_GE(origin.Y, 0) << "mark " << i;
            EXPECT_LE(origin.Y + p->Height, 250) << "mark " << i;
        }
        chart->FreeAllSeries();
    }
}

namespace {

// Every mark of the series as drawn (frame and shadow included) lies inside the panel.
void expectMarksInside(TCustomBarSeries& s, const TRect& panel) {
    TSeriesMarks& marks = *s.Marks();
    for (int i = 0; i < s.Count(); ++i) {
        const TSeriesMarkPosition* p = marks.Positions().Position(i);
        ASSERT_NE(p, nullptr) << "mark " << i;
        const TRect box = marks.MarkBox(i, *p);
        EXPECT_GE(box.Left, panel.Left) << "mark " << i;
        EXPECT_GE(box.Top, panel.Top) << "mark " << i;
        EXPECT_LE(box.Right, panel.Right) << "mark " << i;
        EXPECT_LE(box.Bottom, panel.Bottom) << "mark " << i;
    }
}

} // namespace

// The longest lying bar reaches the end of an automatic axis: the room beside it holds its whole
// mark box, margins, frame and shadow included, to the right of a positive bar as to the left
// of a negative one, whatever the font, the text and the panel's size.
TEST_F(BarSeriesTest, TheWidestMarkBoxBesideLyingBarsStaysInsideThePanel) {
    struct Case {
        const char* name;
        bool view3D;
        const char* face;
        int fontHeight;
        int frameWidth;
        std::vector<double> values;
        TRect panel;
        bool metafile;
        bool axes;
    };
    const Case cases[] = {
        {"small font, 2-D", false, "Arial", -11, 1, {10, 20, 15}, {0, 0, 400, 250}, true, true},
        {"big serif font, 2-D", false, "Times New Roman", -30, 1, {10, 20, 15},
         {0, 0, 400, 250}, true, false},
        {"wide frame, negative bars, 2-D", false, "Arial", -16, 4, {-20, 12, -5},
         {0, 0, 400, 250}, true, false},
        {"big font, 3-D", true, "Courier New", -16, 1, {10, -20, 15}, {0, 0, 400, 250}, true,
         false},
        {"small panel, 3-D", true, "Arial", -11, 2, {3, 20, 19, 18}, {0, 0, 300, 180}, true,
         true},
        {"on a canvas", false, "Arial", -18, 1, {5, 20, -20}, {0, 0, 400, 250}, false, false},
        {"large panel offset, 2-D", false, "Times New Roman", -36, 3, {-20, 19, 20, 2},
         {30, 20, 930, 620}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetView3D(c.view3D);
        chart->SetAxisVisible(c.axes);
        THorizBarSeries& s = add<THorizBarSeries>(c.values, kRed);
        s.Marks()->SetVisible(true);
        s.Marks()->Font()->SetName(c.face);
        s.Marks()->Font()->SetHeight(c.fontHeight);
        s.Marks()->Pen()->SetWidth(c.frameWidth);
        s.Marks()->SetStyle(smsLabelValue);
        for (int i = 0; i < s.Count(); ++i)
            s.Labels().SetLabelAt(i, i % 2 == 0 ? "Liver" : "Gallbladder");
        if (c.metafile)
            chart->RenderChartToMetafile(false, c.panel);
        else
            draw();
        expectMarksInside(s, c.metafile ? c.panel : TRect{0, 0, 400, 250});
        chart->FreeAllSeries();
    }
}
// Many crowded bars of close values: keeping their marks apart piles them up (or down, under
// hanging bars), but never out of the panel.
TEST_F(BarSeriesTest, MarksKeptApartStayInsideThePanel) {
    struct Case {
        const char* name;
        bool view3D;
        int fontHeight;
        bool multiLine;
        int count;
        double sign;
        TRect panel;
    };
    const Case cases[] = {
        {"12 bars, one line, 2-D", false, -11, false, 12, 1, {0, 0, 400, 250}},
        {"20 bars, two lines, 2-D", false, -13, true, 20, 1, {0, 0, 400, 250}},
        {"hanging bars, 2-D", false, -13, true, 16, -1, {0, 0, 400, 250}},
        {"big font, 3-D", true, -22, false, 10, 1, {0, 0, 400, 250}},
        {"three lines, small panel, 3-D", true, -11, true, 8, 1, {0, 0, 260, 160}},
        {"hanging, large panel, 3-D", true, -20, true, 30, -1, {10, 10, 910, 610}},
    };
    chart->SetAxisVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetView3D(c.view3D);
        std::vector<double> values;
        for (int i = 0; i < c.count; ++i)
            values.push_back(c.sign * (100 - (i % 3)));
        TBarSeries& s = add(values, kRed);
        s.Marks()->SetVisible(true);
        s.Marks()->Font()->SetHeight(c.fontHeight);
        s.Marks()->SetMultiLine(c.multiLine);
        s.Marks()->SetStyle(smsLabelValue);
        for (int i = 0; i < c.count; ++i)
            s.Labels().SetLabelAt(i, i % 2 == 0 ? "Liver\rright lobe" : "Spleen");
        chart->RenderChartToMetafile(false, c.panel);
        expectMarksInside(s, c.panel);
        chart->FreeAllSeries();
    }
}

// Bars of close values with labels wider than the gaps between them, as a chart made in the
// designer labels them (names as labels, callout of 20): keeping the marks apart piles them up
// (down under hanging bars), and the value axis makes room for the pile, so that no mark rides
// on the panel's edge or past the title, whatever the mark style, the view, the legend or title.
TEST_F(BarSeriesTest, MarksPiledUpStayWithinTheValueAxis) {
    struct Case {
        const char* name;
        TSeriesMarksStyle style;
        bool view3D;
        double sign;
        bool legend;
        bool title;
        bool inverted;
        int fontHeight;
    };
    const Case cases[] = {
        {"labels, 2-D", smsLabel, false, 1, true, false, false, -11},
        {"labels, 3-D, title", smsLabel, true, 1, true, true, false, -11},
        {"label and value, 2-D, title", smsLabelValue, false, 1, false, true, false, -11},
        {"values in a big font, 3-D", smsValue, true, 1, false, false, false, -28},
        {"percent, hanging, 2-D", smsLabelPercent, false, -1, true, false, false, -11},
        {"labels, hanging, 3-D, title", smsLabel, true, -1, false, true, false, -13},
        {"legend style, inverted axis", smsLegend, false, 1, true, false, true, -11},
    };
    chart->SetAxisVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetView3D(c.view3D);
        chart->Legend().SetVisible(c.legend);
        chart->Title().Text().SetText(c.title ? "超声检查" : "");
        chart->Title().SetVisible(c.title);
        chart->LeftAxis()->SetInverted(c.inverted);
        TBarSeries& s = add(
            {30 * c.sign, 80 * c.sign, 100 * c.sign, 95 * c.sign, 96 * c.sign, 60 * c.sign}, kRed);
        s.Marks()->SetVisible(true);
        s.Marks()->SetStyle(c.style);
        s.Marks()->Font()->SetHeight(c.fontHeight);
        const char* names[] = {"Alpha", "Beta", "Gammagamma", "Deltadelta", "Epsilonia", "Zeta"};
        for (int i = 0; i < s.Count(); ++i)
            s.Labels().SetLabelAt(i, names[i]);
        chart->RenderChartToMetafile(false, {0, 0, 400, 250});
        TSeriesMarks& marks = *s.Marks();
        const TChartAxis& axis = *chart->LeftAxis();
        bool piled = false;
        for (int i = 0; i < s.Count(); ++i) {
            const TSeriesMarkPosition* p = marks.Positions().Position(i);
            ASSERT_NE(p, nullptr) << "mark " << i;
            // Flat, as the axis ends are: in 3-D the box is drawn shifted by the depth.
            const TPoint origin = marks.MarkOrigin(*p);
            const TRect box =
                OffsetRect(marks.MarkBox(i, *p), p->LeftTop.X - origin.X, p->LeftTop.Y - origin.Y);
            EXPECT_GE(box.Top, axis.PixelStart()) << "mark " << i;
            EXPECT_LE(box.Bottom, axis.PixelEnd()) << "mark " << i;
            piled = piled || std::abs(p->ArrowTo.Y - p->ArrowFrom.Y) > 20;
        }
        EXPECT_TRUE(piled) << "no mark was piled up: the case tests nothing";
        chart->FreeAllSeries();
    }
}

// The callout's arrow is white, made for a grey chart: on a white one (a report's chart) it is
// drawn black, so that a mark standing off its bar shows the line to it; on other colours it
// keeps its own.
TEST_F(BarSeriesTest, TheArrowToAMarkShowsOnTheChartsBackground) {
    struct Case {
        const char* name;
        TColor panel;
        bool wall;
        TColor wallColor;
        TColor arrow;
        TColor expected;
        bool lying;
    };
    const Case cases[] = {
        {"white chart", clWhite, false, clWhite, clWhite, clBlack, false},
        {"white chart, lying bars", clWhite, false, clWhite, clWhite, clBlack, true},
        {"grey chart", clSilver, false, clWhite, clWhite, clWhite, false},
        {"white back wall on grey", clSilver, true, clWhite, clWhite, clBlack, true},
        {"black chart, black arrow", clBlack, false, clWhite, clBlack, clWhite, false},
        {"white chart, red arrow", clWhite, false, clWhite, clRed, clRed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetColor(c.panel);
        chart->Walls().Back()->SetColor(c.wallColor);
        chart->Walls().Back()->SetTransparent(!c.wall);
        TCustomBarSeries& s =
            c.lying ? static_cast<TCustomBarSeries&>(add<THorizBarSeries>({10, 20}, kRed))
                    : static_cast<TCustomBarSeries&>(add({10, 20}, kRed));
        s.Marks()->SetVisible(true);
        s.Marks()->Arrow()->SetColor(c.arrow);
        draw();
        int arrows = 0;
        for (int i = 0; i < s.Count(); ++i) {
            const TSeriesMarkPosition* p = s.Marks()->Positions().Position(i);
            ASSERT_NE(p, nullptr);
            for (const BarShape& l : log->shapes)
                if (l.Kind == 'L' &&
                    std::min(l.Bounds.Left, l.Bounds.Right) ==
                        std::min(p->ArrowFrom.X, p->ArrowTo.X) &&
                    std::min(l.Bounds.Top, l.Bounds.Bottom) ==
                        std::min(p->ArrowFrom.Y, p->ArrowTo.Y) &&
                    std::max(l.Bounds.Left, l.Bounds.Right) ==
                        std::max(p->ArrowFrom.X, p->ArrowTo.X)) {
                    EXPECT_EQ(l.Pen, c.expected) << "arrow " << i;
                    ++arrows;
                }
        }
        EXPECT_EQ(arrows, 2);
        chart->FreeAllSeries();
    }
}
