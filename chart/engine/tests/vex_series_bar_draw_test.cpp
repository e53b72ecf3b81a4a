// Bar drawing: each of the thirteen styles, upright and lying, flat and in depth, draws the
// canvas primitive with its corners and depths; the hit test follows BarStyle; outlines,
// tick lines, shadows, marks and the pixels of a drawn bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

constexpr int kBarW = 400, kBarH = 250;

// Every drawing call as the platform canvas gets it, its geometry as text, with its pen and
// brush colours.
struct BarDrawCall {
    std::string Geometry;
    TColor Pen;
    TColor Brush;
};

class BarDrawCallLog : public TRecordingCanvas {
public:
    BarDrawCallLog() : TRecordingCanvas(kBarW, kBarH) {}
    std::vector<BarDrawCall> calls;

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            add(state, 'L', {points[i - 1], points[i]});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        add(state, 'P', points);
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        add(state, kind == TShapeKind::Rectangle ? 'R' : 'E',
            {{bounds.Left, bounds.Top}, {bounds.Right, bounds.Bottom}});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }

private:
    void add(const TCanvasState& state, char kind, const std::vector<TPoint>& points) {
        std::ostringstream text;
        text << kind;
        for (const TPoint& p : points)
            text << ' ' << p.X << ',' << p.Y;
        calls.push_back({text.str(), state.Pen.Style == psClear ? clNone : state.Pen.Color,
                         state.Brush.Style == bsClear ? clNone : state.Brush.Color});
    }
};

// Whether the calls of part appear one after the other in whole.
bool containsRun(const std::vector<BarDrawCall>& whole, const std::vector<BarDrawCall>& part) {
    if (part.empty()) return false;
    for (std::size_t i = 0; i + part.size() <= whole.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < part.size() && all; ++j)
            all = whole[i + j].Geometry == part[j].Geometry;
        if (all) return true;
    }
    return false;
}

constexpr TColor kBar = 0x6496C8; // RGB(200, 150, 100)

class BarDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), kBarW, kBarH);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    template <class S = TBarSeries> S& add(const std::vector<double>& values) {
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        series->SetSeriesColor(kBar);
        series->Marks()->SetVisible(false);
        for (double v : values)
            series->Add(v);
        return *series;
    }

    void draw() {
        log = std::make_unique<BarDrawCallLog>();
        chart->DrawOnCanvas(*log, {0, 0, kBarW, kBarH});
    }

    // What body draws on the chart's canvas as the chart left it (projection included).
    std::vector<BarDrawCall> reference(const std::function<void(TCanvas3D&)>& body) {
        BarDrawCallLog expected;
        TCanvas3D& canvas = *chart->Canvas();
        canvas.AttachCanvas(expected);
        canvas.Pen().SetStyle(psSolid);
        canvas.Brush().SetStyle(bsSolid);
        body(canvas);
        canvas.FlushLines();
        return expected.calls;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<BarDrawCallLog> log;
};

// The ends of a bar along the value axis and across it.
struct Ends {
    int lo, hi; // across: left and right (upright), top and bottom (lying)
    int s, e;   // along the value axis: the smaller and the larger pixel
    int z0, z1, zm;
};

Ends endsOf(const TCustomBarSeries& series, int index) {
    TRect r{};
    series.GetBarRect(index, r);
    const bool upright = series.YMandatory();
    const int a = upright ? r.Top : r.Left, b = upright ? r.Bottom : r.Right;
    const int lo = upright ? r.Left : r.Top, hi = upright ? r.Right : r.Bottom;
    return {
        lo, hi, std::min(a, b), std::max(a, b), series.StartZ(), series.EndZ(), series.MiddleZ()};
}

using Expected = std::function<void(TCanvas3D&, const Ends&, bool is3D)>;

// The shape each style stands for, upright.
Expected uprightShape(TBarStyle style) {
    return [style](TCanvas3D& c, const Ends& b, bool is3D) {
        const int m = (b.lo + b.hi) / 2, w = b.hi - b.lo, mid = (b.s + b.e) / 2;
        const TPoint diamond[] = {{m, b.s}, {b.hi, mid}, {m, b.e}, {b.lo, mid}};
        const TPoint up[] = {{b.lo, b.e}, {b.hi, b.e}, {m, b.s}};
        const TPoint down[] = {{b.lo, b.s}, {b.hi, b.s}, {m, b.e}};
        switch (style) {
        case bsPyramid:
            return is3D ? c.Pyramid(true, b.lo, b.s, b.hi, b.e, b.z0, b.z1, true)
                        : c.Polygon(up, 2);
        case bsInvPyramid:
            return is3D ? c.Pyramid(true, b.lo, b.e, b.hi, b.s, b.z0, b.z1, true)
                        : c.Polygon(down, 2);
        case bsCone:
            return is3D ? c.Cone(true, b.lo, b.s, b.hi, b.e, b.z0, b.z1, true, 0)
                        : c.Polygon(up, 2);
        case bsInvCone:
            return is3D ? c.Cone(true, b.lo, b.e, b.hi, b.s, b.z0, b.z1, true, 0)
                        : c.Polygon(down, 2);
        case bsCilinder:
            return is3D ? c.Cylinder(true, b.lo, b.s, b.hi, b.e, b.z0, b.z1, true)
                        : c.Rectangle(b.lo, b.s, b.hi, b.e);
        case bsEllipse:
            return is3D ? c.EllipseAtDepth(b.lo, b.s, b.hi, b.e, b.zm)
                        : c.Ellipse(b.lo, b.s, b.hi, b.e);
        case bsArrow:
            return c.ArrowDefault(true, {m, b.e}, {m, b.s}, w, w / 2, b.zm);
        case bsInvArrow:
            return c.ArrowDefault(true, {m, b.s}, {m, b.e}, w, w / 2, b.zm);
        case bsSlantCube:
            if (is3D) {
                const int sides = CylinderSides;
                CylinderSides = 4;
                c.Cylinder(true, b.lo, b.s, b.hi, b.e, b.z0, b.z1, true);
                CylinderSides = sides;
                return;
            }
            c.Rectangle(b.lo, b.s, b.hi, b.e);
            return c.VerticalLine(m, b.s, b.e);
        case bsDiamond:
            return is3D ? c.PolygonAtDepth(diamond, 3, b.zm) : c.Polygon(diamond, 3);
        default:
            return is3D ? c.Cuboid(b.lo, b.hi, b.s, b.e, b.z0, b.z1, true)
                        : c.Rectangle(b.lo, b.s, b.hi, b.e);
        }
    };
}

// Lying bars point to the larger end of the value axis.
Expected lyingShape(TBarStyle style) {
    return [style](TCanvas3D& c, const Ends& b, bool is3D) {
        const int m = (b.lo + b.hi) / 2, h = b.hi - b.lo, mid = (b.s + b.e) / 2;
        const TPoint diamond[] = {{b.s, m}, {mid, b.lo}, {b.e, m}, {mid, b.hi}};
        const TPoint right[] = {{b.s, b.lo}, {b.s, b.hi}, {b.e, m}};
        const TPoint left[] = {{b.e, b.lo}, {b.e, b.hi}, {b.s, m}};
        switch (style) {
        case bsPyramid:
            return is3D ? c.Pyramid(false, b.s, b.lo, b.e, b.hi, b.z0, b.z1, true)
                        : c.Polygon(right, 2);
        case bsInvPyramid:
            return is3D ? c.Pyramid(false, b.e, b.lo, b.s, b.hi, b.z0, b.z1, true)
                        : c.Polygon(left, 2);
        case bsCone:
            return is3D ? c.Cone(false, b.s, b.lo, b.e, b.hi, b.z0, b.z1, true, 0)
                        : c.Polygon(right, 2);
        case bsInvCone:
            return is3D ? c.Cone(false, b.e, b.lo, b.s, b.hi, b.z0, b.z1, true, 0)
                        : c.Polygon(left, 2);
        case bsCilinder:
            return is3D ? c.Cylinder(false, b.s, b.lo, b.e, b.hi, b.z0, b.z1, true)
                        : c.Rectangle(b.s, b.lo, b.e, b.hi);
        case bsEllipse:
            return is3D ? c.EllipseAtDepth(b.s, b.lo, b.e, b.hi, b.zm)
                        : c.Ellipse(b.s, b.lo, b.e, b.hi);
        case bsArrow:
            return c.ArrowDefault(true, {b.s, m}, {b.e, m}, h, h / 2, b.zm);
        case bsInvArrow:
            return c.ArrowDefault(true, {b.e, m}, {b.s, m}, h, h / 2, b.zm);
        case bsSlantCube:
            if (is3D) {
                const int sides = CylinderSides;
                CylinderSides = 4;
                c.Cylinder(false, b.s, b.lo, b.e, b.hi, b.z0, b.z1, true);
                CylinderSides = sides;
                return;
            }
            c.Rectangle(b.s, b.lo, b.e, b.hi);
            return c.HorizontalLine(b.s, b.e, m);
        case bsDiamond:
            return is3D ? c.PolygonAtDepth(diamond, 3, b.zm) : c.Polygon(diamond, 3);
        default:
            return is3D ? c.Cuboid(b.s, b.e, b.lo, b.hi, b.z0, b.z1, true)
                        : c.Rectangle(b.s, b.lo, b.e, b.hi);
        }
    };
}

TEST_F(BarDrawing, EveryStyleDrawsItsShapeFlatAndInDepth) {
    const int sides = CylinderSides;
    const TBarStyle styles[] = {bsRectangle, bsPyramid,      bsInvPyramid, bsCilinder, bsEllipse,
                                bsArrow,     bsRectGradient, bsCone,       bsBevel,    bsSlantCube,
                                bsDiamond,   bsInvArrow,     bsInvCone};
    for (const bool lying : {false, true}) {
        chart->FreeAllSeries();
        TCustomBarSeries& s =
            lying ? static_cast<TCustomBarSeries&>(add<THorizBarSeries>({30, 60, 45}))
                  : static_cast<TCustomBarSeries&>(add<TBarSeries>({30, 60, 45}));
        for (const bool is3D : {false, true}) {
            chart->SetView3D(is3D);
            for (TBarStyle style : styles) {
                SCOPED_TRACE(std::string(lying ? "lying " : "upright ") + (is3D ? "3-D " : "2-D ") +
                             std::to_string(style));
                s.SetBarStyle(style);
                draw();
                EXPECT_EQ(CylinderSides, sides); // the slanted cube gives the sides back
                const Ends ends = endsOf(s, 1);
                if (is3D) {
                    EXPECT_LT(ends.z0, ends.z1);
                    EXPECT_EQ(ends.z0, s.StartZ());
                }
                const Expected shape = lying ? lyingShape(style) : uprightShape(style);
                const std::vector<BarDrawCall> expected =
                    reference([&](TCanvas3D& c) { shape(c, ends, is3D); });
                EXPECT_TRUE(containsRun(log->calls, expected))
                    << "expected first " << (expected.empty() ? "" : expected[0].Geometry);
            }
        }
    }
    CylinderSides = sides;
}

TEST_F(BarDrawing, APyramidPointsUpEvenForANegativeValue) {
    TBarSeries& s = add({-40, 30});
    s.SetBarStyle(bsPyramid);
    draw();
    const TChartAxis& left = *chart->LeftAxis();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int value = left.ValueToPixel(s.YValueAt(i)), origin = left.ValueToPixel(0);
        const Ends b = endsOf(s, i);
        const int apexX = (b.lo + b.hi) / 2;
        std::ostringstream apex;
        apex << apexX << ',' << std::min(value, origin);
        const bool found =
            std::any_of(log->calls.begin(), log->calls.end(), [&](const BarDrawCall& c) {
                return c.Geometry[0] == 'P' && c.Brush == kBar &&
                       c.Geometry.find(' ' + apex.str()) != std::string::npos;
            });
        EXPECT_TRUE(found) << apex.str();
    }
}

TEST_F(BarDrawing, TheHitTestFollowsBarStyleNotTheEvent) {
    TBarSeries& s = add({30, 60, 45});
    s.SetBarStyle(bsPyramid);
    s.OnGetBarStyle = [](TCustomBarSeries*, int, TBarStyle& style) { style = bsRectangle; };
    draw();
    // The event draws a rectangle ...
    const Ends b = endsOf(s, 1);
    const std::vector<BarDrawCall> rect =
        reference([&](TCanvas3D& c) { c.Rectangle(b.lo, b.s, b.hi, b.e); });
    EXPECT_TRUE(containsRun(log->calls, rect));
    // ... but clicks meet the pyramid: its top corners are outside.
    const int x0 = s.CalcXPos(1);
    EXPECT_EQ(s.ClickedPoint(x0 + 1, b.s + 2), -1);
    EXPECT_EQ(s.ClickedPoint(x0 + s.BarSize() / 2, b.e - 2), 1);
    s.OnGetBarStyle = nullptr;
    s.SetBarStyle(bsRectangle);
    EXPECT_EQ(s.ClickedPoint(x0 + 1, b.s + 2), 1);
    EXPECT_EQ(s.ClickedPoint(x0 - 1, b.s + 2), -1);
    s.SetBarStyle(bsInvPyramid);
    EXPECT_EQ(s.ClickedPoint(x0 + 1, b.s + 2), 1);
    EXPECT_EQ(s.ClickedPoint(x0 + 1, b.e - 2), -1);

    // In depth the front face counts; null points cannot be hit.
    chart->SetView3D(true);
    s.SetBarStyle(bsRectangle);
    draw();
    const Ends d = endsOf(s, 1);
    const TPoint front =
        chart->Canvas()->ProjectPoint((d.lo + d.hi) / 2, (d.s + d.e) / 2, s.StartZ());
    EXPECT_EQ(s.ClickedPoint(front.X, front.Y), 1);
    s.SetPointColor(1, clNone);
    EXPECT_EQ(s.ClickedPoint(front.X, front.Y), -1);
}

TEST_F(BarDrawing, DarkPenOutlinesInTheBarColourDarkened) {
    TBarSeries& s = add({30, 60});
    draw();
    const auto outline = [&] {
        for (const BarDrawCall& c : log->calls)
            if (c.Geometry[0] == 'R' && c.Brush == kBar) return c.Pen;
        return clNone;
    };
    EXPECT_EQ(outline(), clBlack);
    s.SetDarkPen(130);
    draw();
    EXPECT_EQ(outline(), RGB(75, 25, 0)); // 125 off each channel, none below 0
}

TEST_F(BarDrawing, TickLinesCrossBarsAndArrowsOnlyInTheirMiddleHalf) {
    chart->SetAxisVisible(true);
    TBarSeries& s = add({800, 900});
    s.TickLines().SetVisible(true);
    s.TickLines().SetColor(clRed);
    const auto ticks = [&] {
        std::vector<std::string> out;
        for (const BarDrawCall& c : log->calls)
            if (c.Geometry[0] == 'L' && c.Pen == clRed) out.push_back(c.Geometry);
        return out;
    };
    draw();
    const std::vector<std::string> across = ticks();
    ASSERT_FALSE(across.empty());
    s.SetBarStyle(bsArrow);
    draw();
    const std::vector<std::string> arrow = ticks();
    ASSERT_EQ(arrow.size(), across.size());
    const Ends b = endsOf(s, 0);
    const int quarter = (b.hi - b.lo) / 4;
    int x0, y0, x1, y1, a0, c0, a1, c1;
    std::sscanf(across[0].c_str(), "L %d,%d %d,%d", &x0, &y0, &x1, &y1);
    std::sscanf(arrow[0].c_str(), "L %d,%d %d,%d", &a0, &c0, &a1, &c1);
    EXPECT_EQ(y0, c0);
    EXPECT_EQ(a0 - x0, quarter);
    EXPECT_EQ(x1 - a1, quarter);
    s.SetBarStyle(bsCilinder);
    draw();
    EXPECT_TRUE(ticks().empty());
}

TEST_F(BarDrawing, AShadowOnAPyramidIsASecondPyramidInTheShadowColour) {
    TBarSeries& s = add({30, 60});
    s.SetBarStyle(bsPyramid);
    s.Shadow().SetColor(clGray);
    s.Shadow().SetHorizSize(4);
    s.Shadow().SetVertSize(3);
    draw();
    const Ends b = endsOf(s, 0);
    const int m = (b.lo + b.hi) / 2;
    std::ostringstream shadow;
    // Moved right by 4, its top lowered by 3.
    shadow << "P " << b.lo + 4 << ',' << b.e << ' ' << b.hi + 4 << ',' << b.e << ' '
           << (b.lo + b.hi + 8) / 2 << ',' << b.s + 3;
    std::size_t shadowAt = log->calls.size(), barAt = log->calls.size();
    std::ostringstream bar;
    bar << "P " << b.lo << ',' << b.e << ' ' << b.hi << ',' << b.e << ' ' << m << ',' << b.s;
    for (std::size_t i = 0; i < log->calls.size(); ++i) {
        if (log->calls[i].Geometry == shadow.str() && log->calls[i].Brush == clGray) shadowAt = i;
        if (log->calls[i].Geometry == bar.str() && log->calls[i].Brush == kBar) barAt = i;
    }
    ASSERT_LT(shadowAt, log->calls.size());
    ASSERT_LT(barAt, log->calls.size());
    EXPECT_LT(shadowAt, barAt);
    EXPECT_EQ(s.BarBounds().Left, endsOf(s, 1).lo); // the last bar's own bounds come back
}

TEST_F(BarDrawing, MarksStandOverUprightBarsApartAndBesideLyingBarsAsPlaced) {
    std::vector<double> same(16, 500);
    TBarSeries& upright = add(same);
    upright.Marks()->SetVisible(true);
    draw();
    TSeriesMarks& marks = *upright.Marks();
    const TSeriesMarkPosition* first = marks.Positions().Position(0);
    const TSeriesMarkPosition* second = marks.Positions().Position(1);
    ASSERT_TRUE(first && second);
    // Side by side the boxes would overlap: the second one moves.
    EXPECT_EQ(first->LeftTop.X, upright.CalcXPos(0) - first->Width / 2 + upright.BarSize() / 2);
    EXPECT_EQ(first->ArrowTo.Y, upright.CalcYPos(0) - 20);
    EXPECT_NE(second->LeftTop.Y, first->LeftTop.Y);

    chart->FreeAllSeries();
    THorizBarSeries& lying = add<THorizBarSeries>(same);
    lying.Marks()->SetVisible(true);
    ASSERT_TRUE(lying.AutoMarkPosition());
    draw();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSeriesMarkPosition* p = lying.Marks()->Positions().Position(i);
        ASSERT_NE(p, nullptr);
        const int x = lying.CalcXPos(i), y = lying.CalcYPos(i), half = lying.BarSize() / 2;
        EXPECT_EQ(p->LeftTop.Y, y - p->Height + 1 + half + p->Height / 2); // not moved
        EXPECT_EQ(p->LeftTop.X, x + 20);
        EXPECT_EQ(p->ArrowTo, (TPoint{x + 20, y + half}));
    }
}

TEST_F(BarDrawing, APixelAtABarsCentreHasTheSeriesColour) {
    for (const bool is3D : {false, true}) {
        SCOPED_TRACE(is3D);
        chart->FreeAllSeries();
        chart->SetView3D(is3D);
        TBarSeries& s = add({300, 600, 450});
        s.SetColorEachPoint(false);
        const std::unique_ptr<TBitmap> bitmap =
            chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kBarW, kBarH}, pf32bit);
        const Ends b = endsOf(s, 1);
        const TPoint c =
            chart->Canvas()->ProjectPoint((b.lo + b.hi) / 2, (b.s + b.e) / 2, s.StartZ());
        const std::uint32_t pixel = bitmap->ScanLine(c.Y)[c.X] & 0xFFFFFF;
        EXPECT_EQ(pixel, 0xC89664u); // RGB(200, 150, 100)
    }
}

TEST_F(BarDrawing, GradientBarsEndInTheirColourOrPartWayWhenRelative) {
    TBarSeries& s = add({500, 1000});
    s.SetBarStyle(bsRectGradient);
    s.BarPen().SetVisible(false);
    chart->LeftAxis()->SetAxisRange(0, 1000);
    const auto endPixel = [&](int index) {
        const std::unique_ptr<TBitmap> bitmap =
            chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kBarW, kBarH}, pf32bit);
        const Ends b = endsOf(s, index);
        // The canvas paints a top-to-bottom gradient's end colour at the top.
        return bitmap->ScanLine(b.s + 2)[(b.lo + b.hi) / 2] & 0xFFFFFF;
    };
    const auto near = [](std::uint32_t pixel, int r, int g, int b) {
        const int pr = int(pixel >> 16 & 0xFF), pg = int(pixel >> 8 & 0xFF), pb = int(pixel & 0xFF);
        return std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8;
    };
    EXPECT_TRUE(near(endPixel(0), 200, 150, 100)) << std::hex << endPixel(0);
    // Half way to the largest value: half way from white to the bar's colour.
    s.Gradient().SetRelative(true);
    EXPECT_TRUE(near(endPixel(0), 228, 202, 178)) << std::hex << endPixel(0);
    EXPECT_TRUE(near(endPixel(1), 200, 150, 100)) << std::hex << endPixel(1);
}

TEST_F(BarDrawing, EveryLookDrawsInEveryLayoutWithoutFault) {
    // Shadows, transparency, gradients, bevels, tick lines and marks over every layout, both
    // orientations, flat and in depth: the sanitizers watch.
    for (const bool lying : {false, true})
        for (TMultiBar mode : {mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack})
            for (const bool is3D : {false, true}) {
                chart->FreeAllSeries();
                chart->SetView3D(is3D);
                chart->SetAxisVisible(true);
                for (int k = 0; k < 2; ++k) {
                    TCustomBarSeries& s =
                        lying ? static_cast<TCustomBarSeries&>(add<THorizBarSeries>({3, -2, 5}))
                              : static_cast<TCustomBarSeries&>(add<TBarSeries>({3, -2, 5}));
                    s.Marks()->SetVisible(true);
                    s.Shadow().SetHorizSize(3);
                    s.Shadow().SetVertSize(2);
                    s.SetTransparency(30);
                    s.TickLines().SetVisible(true);
                    s.SetBarStyle(k == 0 ? bsRectGradient : bsBevel);
                    s.Gradient().SetRelative(true);
                    s.SetMultiBar(mode);
                }
                const std::unique_ptr<TBitmap> bitmap =
                    chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kBarW, kBarH}, pf32bit);
                ASSERT_TRUE(bitmap);
            }
}

TEST_F(BarDrawing, TheLegendSymbolTakesTheBarBrushAndOutline) {
    TBarSeries& s = add({1, 2});
    s.BarBrush().SetStyle(bsCross);
    TColor back = clNone;
    TBrushStyle style = bsSolid;
    draw();
    chart->Canvas()->AttachCanvas(*log);
    s.PrepareLegendCanvas(-1, back, style);
    EXPECT_EQ(style, bsCross);
    EXPECT_EQ(back, chart->Color());
    s.BarBrush().SetColor(clYellow);
    s.PrepareLegendCanvas(-1, back, style);
    EXPECT_EQ(back, clYellow);
}

} // namespace
