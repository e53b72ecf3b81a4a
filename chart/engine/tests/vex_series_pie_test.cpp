// Pie series: slice angles and the pixels of their radials, the "Other" slice, half pies, pies
// of zeros and of unusable values, several pies in a grid, rotation, explosion, 3-D drawing back
// to front, marks on legs, clicks, the chart's 3-D look, the legend, published properties and
// what a slice looks like on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "chart/canvas/vex_utils.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "platform/core/component_stream.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kPieW = 400, kPieH = 250;

// The pies and polygons the platform canvas gets, with their pens and brushes.
struct PieShape {
    char Kind; // 'P' pie, 'G' polygon, 'E' ellipse
    TRect Bounds;
    TPoint From, To;
    std::vector<TPoint> Points;
    TColor Pen;
    TColor Brush;
    TBrushStyle BrushStyle;
};

class PieShapeLog : public TRecordingCanvas {
public:
    PieShapeLog() : TRecordingCanvas(kPieW, kPieH) {}
    std::vector<PieShape> shapes;

    std::vector<PieShape> of(char kind) const {
        std::vector<PieShape> out;
        for (const PieShape& s : shapes)
            if (s.Kind == kind) out.push_back(s);
        return out;
    }

protected:
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Pie || kind == TShapeKind::Ellipse)
            shapes.push_back({kind == TShapeKind::Pie ? 'P' : 'E',
                              bounds,
                              p3,
                              p4,
                              {},
                              penOf(state),
                              state.Brush.Color,
                              state.Brush.Style});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        shapes.push_back(
            {'G', {}, {}, {}, points, penOf(state), state.Brush.Color, state.Brush.Style});
        TRecordingCanvas::DrawPolygon(state, points);
    }

private:
    static TColor penOf(const TCanvasState& s) {
        return s.Pen.Style == psClear ? clNone : s.Pen.Color;
    }
};

class PieTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), kPieW, kPieH);
        chart->SetView3D(false);
        chart->Legend().Hide();
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    // A pie of the values with its marks hidden and no shadow, so the circle fills the chart.
    TPieSeries& add(const std::vector<double>& values) {
        auto* pie = new TPieSeries(owner.get());
        chart->AddSeries(pie);
        pie->Marks()->SetVisible(false);
        pie->Shadow().SetVisible(false);
        for (double v : values)
            pie->Add(v);
        return *pie;
    }

    void draw() {
        log = std::make_unique<PieShapeLog>();
        chart->DrawOnCanvas(*log, {0, 0, kPieW, kPieH});
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<PieShapeLog> log;
};

// The pixel the angle formula gives for an angle of a pie's last drawing.
TPoint radial(const TPieSeries& pie, double angle) {
    const double a = angle + pie.RotationAngle() * kPi / 180;
    return {pie.CircleXCenter() + static_cast<int>(Round(std::cos(a) * pie.XRadius())),
            pie.CircleYCenter() - static_cast<int>(Round(std::sin(a) * pie.YRadius()))};
}

double degrees(double radians) {
    return radians * 180 / kPi;
}

// ---- angles -------------------------------------------------------------------------------------

TEST_F(PieTest, SlicesEndWhereTheirShareOfTheAngleSizeEndsAndRadialsSitOnThoseAnglesPixels) {
    TPieSeries& pie = add({10, 20, 30, 40});
    pie.SetRotationAngle(30);
    draw();
    const std::vector<TPieAngle>& a = pie.Angles();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_DOUBLE_EQ(a[0].StartAngle, 0);
    EXPECT_DOUBLE_EQ(degrees(a[0].EndAngle), 36);
    EXPECT_DOUBLE_EQ(degrees(a[1].EndAngle), 108);
    EXPECT_DOUBLE_EQ(degrees(a[2].EndAngle), 216);
    EXPECT_EQ(a[3].EndAngle, 2 * kPi); // exactly, not a sum of rounded shares
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(a[i].StartAngle, a[i - 1].EndAngle);
    EXPECT_DOUBLE_EQ(a[2].MidAngle, (a[2].StartAngle + a[2].EndAngle) / 2);

    // Without marks the circle is the plot rectangle with even sides.
    const TRect& plot = chart->PlotRect();
    EXPECT_EQ(pie.CircleRect().Left, plot.Left);
    EXPECT_EQ(pie.CircleRect().Top, plot.Top);
    EXPECT_EQ(pie.CircleWidth() % 2, 0);
    EXPECT_EQ(pie.XRadius(), pie.CircleWidth() / 2);

    const std::vector<PieShape> pies = log->of('P');
    ASSERT_EQ(pies.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pies[i].Bounds, pie.CircleRect());
        EXPECT_EQ(pies[i].From, radial(pie, a[i].StartAngle));
        EXPECT_EQ(pies[i].To, radial(pie, a[i].EndAngle));
        EXPECT_EQ(pies[i].Brush, pie.ValueColor(i));
    }
}

TEST_F(PieTest, AngleSizeZerosAndUnusableValuesFollowTheAngleRules) {
    TPieSeries& half = add({1, 2, 3});
    half.SetAngleSize(180);
    draw();
    EXPECT_EQ(half.Angles().back().EndAngle, kPi);
    chart->FreeAllSeries();

    // The first slice takes the whole angle size, the others nothing: one full circle.
    TPieSeries& zeros = add({0, 0, 0});
    draw();
    ASSERT_EQ(zeros.Angles().size(), 3u);
    EXPECT_EQ(zeros.Angles()[0].StartAngle, 0);
    EXPECT_EQ(zeros.Angles()[0].EndAngle, 2 * kPi);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(zeros.Angles()[i].StartAngle, 2 * kPi);
        EXPECT_EQ(zeros.Angles()[i].EndAngle, 2 * kPi);
    }
    EXPECT_EQ(log->of('P').size(), 1u);
    chart->FreeAllSeries();

    // Negative values count by their size; infinite and undefined ones never reach pixels.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> values;
        int pies;
    };
    const Case cases[] = {
        {"negative", {-10, -30}, 2}, {"mixed signs", {10, -30}, 2},
        {"infinite", {inf, 10}, 1},  {"all infinite", {inf, -inf}, 1},
        {"undefined", {nan, 10}, 0}, {"all undefined", {nan, nan}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        TPieSeries& pie = add(c.values);
        pie.Marks()->SetVisible(true);
        pie.SetExplodeBiggest(20);
        pie.OtherSlice().SetStyle(poBelowPercent);
        pie.OtherSlice().SetValue(5);
        for (const bool is3D : {false, true}) {
            chart->SetView3D(is3D);
            draw();
            if (!is3D) {
                EXPECT_EQ(static_cast<int>(log->of('P').size()), c.pies);
            }
            // Radials stay on the circle they were drawn in.
            for (const PieShape& s : log->of('P'))
                for (TPoint p : {s.From, s.To}) {
                    EXPECT_TRUE(p.X >= s.Bounds.Left - 1 && p.X <= s.Bounds.Right + 1) << p.X;
                    EXPECT_TRUE(p.Y >= s.Bounds.Top - 1 && p.Y <= s.Bounds.Bottom + 1) << p.Y;
                }
            // Where nothing could be drawn, nothing is hit.
            if (c.pies == 0) {
                EXPECT_EQ(pie.ClickedPoint(pie.CircleXCenter() + 5, pie.CircleYCenter() + 5), -1);
            }
        }
    }
}

// ---- the "Other" slice --------------------------------------------------------------------------

TEST_F(PieTest, SmallSlicesGroupIntoAnOtherSliceDrawnLastWithPercentagesOfTheShownSlices) {
    PinnedFormats formats;
    TPieSeries& pie = add({10, 20, 30, 40});
    pie.OtherSlice().SetStyle(poBelowPercent);
    pie.OtherSlice().SetValue(15);
    pie.Marks()->SetStyle(smsPercent);
    for (int round = 0; round < 2; ++round) { // drawing again rebuilds the same slice
        SCOPED_TRACE(round);
        draw();
        ASSERT_EQ(pie.Count(), 5);
        EXPECT_TRUE(pie.IsGrouped(0));
        EXPECT_EQ(pie.OtherSliceIndex(), 4);
        EXPECT_EQ(pie.YValues().ValueAt(4), 10);
        EXPECT_EQ(pie.LabelAt(4), "Other");
        EXPECT_EQ(pie.YValues().SumOfMagnitudes(), 100);
        const double shares[] = {20, 30, 40, 10};
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(pie.MarkText(i), FormatFloat(pie.PercentFormat(), shares[i - 1])) << i;
        const std::vector<PieShape> pies = log->of('P');
        ASSERT_EQ(pies.size(), 4u);
        EXPECT_EQ(pies.back().Brush, pie.ValueColor(4));
        EXPECT_EQ(pies.back().To, radial(pie, 2 * kPi));
        EXPECT_EQ(pie.Angles()[0].StartAngle, pie.Angles()[0].EndAngle);
    }

    // The legend leaves the grouped slice out; the slice's own legend lists only it.
    chart->Legend().Show();
    TChartLegend* grouped = pie.OtherSlice().Legend();
    grouped->Show();
    draw();
    EXPECT_EQ(chart->Legend().TotalItems(), 4);
    EXPECT_EQ(grouped->TotalItems(), 1);
    EXPECT_EQ(pie.MapValueIndex(0), 1);
    EXPECT_EQ(pie.PointCount(), 4);
    // A legend-style mark shows its own point's line, not the one at its index.
    pie.Marks()->SetStyle(smsLegend);
    EXPECT_NE(pie.MarkText(1).find("20"), std::string::npos) << pie.MarkText(1);
    EXPECT_EQ(pie.MarkText(1).find("30"), std::string::npos) << pie.MarkText(1);

    // Below a value; and no style gives the points back their places.
    pie.OtherSlice().SetStyle(poBelowValue);
    pie.OtherSlice().SetValue(25);
    draw();
    EXPECT_TRUE(pie.IsGrouped(0));
    EXPECT_TRUE(pie.IsGrouped(1));
    EXPECT_EQ(pie.YValues().ValueAt(pie.OtherSliceIndex()), 30);
    pie.OtherSlice().SetStyle(poNone);
    draw();
    EXPECT_EQ(pie.Count(), 4);
    EXPECT_EQ(pie.OtherSliceIndex(), -1);
    EXPECT_EQ(pie.XValues().ValueAt(1), 1);
}

TEST_F(PieTest, TheGroupedSlicesLegendFollowsThePieToAnotherChart) {
    TPieSeries& pie = add({2, 20, 30, 40});
    pie.OtherSlice().SetStyle(poBelowValue);
    pie.OtherSlice().SetValue(5);
    pie.OtherSlice().Legend()->Show();
    pie.OtherSlice().Legend()->Title()->Text().Add("Grouped");
    auto* other = new TChart(owner.get());
    other->SetBounds(0, 0, kPieW, kPieH);
    pie.SetParentChart(other);
    delete chart; // the first chart goes; nothing of the pie may keep it
    chart = other;
    draw();
    TChartLegend* legend = pie.OtherSlice().Legend();
    EXPECT_EQ(legend->Chart(), other);
    EXPECT_TRUE(legend->Visible());
    EXPECT_EQ(legend->TotalItems(), 1);
    legend->Title()->Text().Add("Small");
}

// ---- several pies, rotation, explosion ----------------------------------------------------------

TEST_F(PieTest, ThreePiesShareTheChartInATwoByTwoGridTheThirdLowerLeft) {
    TPieSeries* pies[] = {&add({1, 2}), &add({3, 4}), &add({5, 6})};
    draw();
    const TRect plot = chart->PlotRect(); // given back after each pie
    const int midX = (plot.Left + plot.Right) / 2, midY = (plot.Top + plot.Bottom) / 2;
    const auto left = [&](TPieSeries* p) { return p->CircleRect().Right <= midX; };
    const auto top = [&](TPieSeries* p) { return p->CircleRect().Bottom <= midY; };
    EXPECT_TRUE(left(pies[0]) && top(pies[0]));
    EXPECT_TRUE(!left(pies[1]) && top(pies[1]));
    EXPECT_TRUE(left(pies[2]) && !top(pies[2]));

    // Overlapping pies each take the whole chart.
    for (TPieSeries* p : pies)
        p->SetMultiPie(mpDisabled);
    draw();
    EXPECT_EQ(pies[2]->CircleRect(), pies[0]->CircleRect());
}

TEST_F(PieTest, RotationIsKeptWithinATurnAndTheBiggestSliceExplodesFirstOfEquals) {
    TPieSeries& pie = add({10, 40, 40, 20});
    pie.SetRotationAngle(400);
    EXPECT_EQ(pie.RotationAngle(), 40);
    EXPECT_DOUBLE_EQ(pie.RotationRadians(), 40 * kPi / 180);
    pie.SetRotationAngle(-30);
    EXPECT_EQ(pie.RotationAngle(), -30);

    pie.SetExplodeBiggest(30);
    EXPECT_EQ(pie.ExplodedSlice(1), 30);
    EXPECT_EQ(pie.ExplodedSlice(2), 0);
    draw();
    const std::vector<PieShape> pies = log->of('P');
    ASSERT_EQ(pies.size(), 4u);
    // Only the exploded slice moves out, along its middle angle; the circle shrank to make room.
    int dx = 0, dy = 0;
    pie.ExplodeOffset(1, dx, dy);
    EXPECT_NE(dx, 0);
    EXPECT_EQ(pies[1].Bounds.Left, pie.CircleRect().Left + dx);
    EXPECT_EQ(pies[1].Bounds.Top, pie.CircleRect().Top - dy);
    EXPECT_EQ(pies[2].Bounds, pie.CircleRect());
    EXPECT_LT(pie.CircleHeight(), chart->PlotRect().Bottom - chart->PlotRect().Top - 1);
}

// ---- 3-D ----------------------------------------------------------------------------------------

TEST_F(PieTest, ThreeDSlicesAreDrawnBackToFront) {
    chart->SetView3D(true);
    TPieSeries& pie = add({10, 20, 25, 45});
    const TColor colors[] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0};
    for (int i = 0; i < 4; ++i)
        pie.SetPointColor(i, colors[i]);

    // A whole pie standing still needs no order: its slices come as they are.
    draw();
    EXPECT_TRUE(pie.SortedSlices().empty());

    // Middles at 18, 72, 153 and 279 degrees; the back is at 90.
    pie.SetExplodedSlice(0, 10);
    draw();
    const std::vector<int> expected = {1, 2, 0, 3};
    EXPECT_EQ(pie.SortedSlices(), expected);
    // The face of each slice, in its own colour, comes in that order.
    std::vector<int> faces;
    for (const PieShape& s : log->of('G'))
        for (int i = 0; i < 4; ++i)
            if (s.Brush == colors[i] && std::find(faces.begin(), faces.end(), i) == faces.end())
                faces.push_back(i);
    EXPECT_EQ(faces, expected);
}

TEST_F(PieTest, ThePieGivesTheChartItsThreeDLookAndRemovingItRestoresTheChartsOwn) {
    TView3DOptions& view = *chart->View3DOptions();
    view.SetRotation(20);
    view.SetElevation(340);
    const auto look = [&] {
        return std::vector<int>{view.Orthogonal(), view.Rotation(), view.Elevation(),
                                view.Perspective(), view.Tilt()};
    };
    const std::vector<int> own = look();
    const std::vector<int> pies = {false, 360, 315, 0, 0};

    TPieSeries& pie = add({1, 2});
    EXPECT_EQ(look(), pies);
    chart->DetachSeries(&pie);
    EXPECT_EQ(look(), own);
    chart->AddSeries(&pie);
    EXPECT_EQ(look(), pies);
    pie.SetActive(false);
    EXPECT_EQ(look(), own);
    pie.SetActive(true);
    EXPECT_EQ(look(), pies);
    pie.SetParentChart(nullptr);
    EXPECT_EQ(look(), own);
    chart->AddSeries(&pie);
    delete &pie; // freed while on the chart
    EXPECT_EQ(look(), own);
    EXPECT_EQ(chart->SeriesCount(), 0);
}

// ---- marks, clicks and pixels -------------------------------------------------------------------

TEST_F(PieTest, MarksStandOnLegsOutsideTheirSlices) {
    TPieSeries& pie = add({10, 20, 30, 40});
    pie.Marks()->SetVisible(true);
    pie.SetAutoMarkPosition(false);
    pie.PieMarks().SetLegSize(12);
    draw();
    // The marks took their room out of the circle.
    EXPECT_LT(pie.CircleWidth(), chart->PlotRect().Right - chart->PlotRect().Left - 20);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TSeriesMarkPosition* p = pie.Marks()->Positions().Position(i);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->ArrowFix);
        ASSERT_TRUE(p->HasBend);
        EXPECT_EQ(p->Bend.Y, p->ArrowTo.Y);
        const bool right = p->ArrowTo.X > pie.CircleXCenter();
        // The leg runs away from the circle and the mark stands at its end.
        EXPECT_EQ(std::abs(p->ArrowTo.X - p->Bend.X) >= 12, true);
        EXPECT_EQ(p->LeftTop.X, right ? p->ArrowTo.X : p->ArrowTo.X - p->Width);
        // The arrow starts on the circle at the slice's middle angle.
        const TPoint onCircle = radial(pie, pie.Angles()[i].MidAngle);
        EXPECT_EQ(p->ArrowFrom, onCircle);
    }

    // Centred arrows end half way down their marks.
    pie.PieMarks().SetVertCenter(true);
    draw();
    for (int i = 0; i < 4; ++i) {
        const TSeriesMarkPosition* p = pie.Marks()->Positions().Position(i);
        ASSERT_NE(p, nullptr);
        EXPECT_LE(std::abs(p->ArrowTo.Y - (p->LeftTop.Y + p->Height / 2)), 1) << i;
    }
}

TEST_F(PieTest, AClickInsideASliceFindsItAndAPixelInsideHasItsColour) {
    TPieSeries& pie = add({10, 20, 30, 40});
    pie.SetExplodedSlice(3, 20);
    chart->SetColor(clWhite);
    const std::unique_ptr<TBitmap> bitmap =
        chart->RenderChartToBitmap(chart->PanelColor(), {0, 0, kPieW, kPieH}, pf32bit);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        int dx = 0, dy = 0;
        pie.ExplodeOffset(i, dx, dy);
        const TPieAngle& a = pie.Angles()[i];
        // The centroid of a sector lies on its middle at 2/3 r sin(h) / h, h the half angle.
        const double h = (a.EndAngle - a.StartAngle) / 2;
        const double k = 2 * std::sin(h) / (3 * h);
        const TPoint c = radial(pie, a.MidAngle);
        const TPoint centroid{
            pie.CircleXCenter() + dx + static_cast<int>((c.X - pie.CircleXCenter()) * k),
            pie.CircleYCenter() - dy + static_cast<int>((c.Y - pie.CircleYCenter()) * k)};
        EXPECT_EQ(pie.ClickedPoint(centroid.X, centroid.Y), i);
        const TColor color = pie.ValueColor(i);
        const std::uint32_t rgb =
            ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
        EXPECT_EQ(bitmap->ScanLine(centroid.Y)[centroid.X] & 0xFFFFFF, rgb);
    }
    EXPECT_EQ(pie.ClickedPoint(0, 0), -1);
    // Clicks through the 3-D view land on the slices' faces.
    chart->SetView3D(true);
    draw();
    const TPoint face =
        chart->Canvas()->ProjectPoint(pie.CircleXCenter() - pie.XRadius() / 2,
                                      pie.CircleYCenter() + pie.YRadius() / 4, pie.EndZ());
    EXPECT_EQ(pie.ClickedPoint(face.X, face.Y), 2);
}

// ---- looks --------------------------------------------------------------------------------------

TEST_F(PieTest, SliceLooksPatternsDarkPenAndTheForcedCircle) {
    TPieSeries& pie = add({10, 20, 30, 40});
    pie.SetPointColor(1, 0x508CC8);
    pie.SetDarkPen(130);
    pie.SetUsePatterns(true);
    draw();
    std::vector<PieShape> pies = log->of('P');
    ASSERT_EQ(pies.size(), 4u);
    EXPECT_EQ(pies[1].Pen, DarkerColor(0x508CC8, 125));
    EXPECT_EQ(pies[0].BrushStyle, bsHorizontal);
    EXPECT_EQ(pies[1].BrushStyle, bsVertical);

    // A null slice is drawn hollow.
    pie.SetPointColor(2, clNone);
    draw();
    pies = log->of('P');
    ASSERT_EQ(pies.size(), 4u);
    EXPECT_EQ(pies[2].BrushStyle, bsClear);

    EXPECT_NE(pie.XRadius(), pie.YRadius());
    pie.SetCircled(true);
    draw();
    EXPECT_EQ(pie.XRadius(), pie.YRadius()); // square pixels: a round circle
    pie.SetCustomXRadius(50);
    pie.SetCustomYRadius(30);
    draw();
    EXPECT_EQ(pie.CircleRect().Right - pie.CircleRect().Left, 100);
    EXPECT_EQ(pie.CircleRect().Bottom - pie.CircleRect().Top, 60);

    // The shadow lies under the circle, before the slices.
    pie.Shadow().SetVisible(true);
    pie.Shadow().SetSmooth(false);
    draw();
    ASSERT_FALSE(log->shapes.empty());
    const PieShape& shadow = log->shapes.front();
    EXPECT_EQ(shadow.Kind, 'E');
    EXPECT_EQ(shadow.Brush, TCircledShadow::kCircleShadowColor);
    EXPECT_EQ(shadow.Bounds.Left, pie.CircleRect().Left + 3);
    EXPECT_EQ(shadow.Bounds.Top, pie.CircleRect().Top + 3);
}

// ---- properties ---------------------------------------------------------------------------------

TEST_F(PieTest, PublishedPropertiesInTheirOrderWithDefaultsAndStreamsCreateTheClassByName) {
    std::vector<std::string> names;
    bool on = false;
    for (const TPropInfo* p : TPieSeries::StaticClass().Properties()) {
        on = on || p->Name() == "Circled";
        if (on) names.push_back(p->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Circled",        "CustomXRadius",    "CustomYRadius",   "Shadow",
                         "AngleSize",      "AutoMarkPosition", "CircleBackColor", "ColorEachPoint",
                         "Dark3D",         "DarkPen",          "ExplodeBiggest",  "Gradient",
                         "GradientBright", "MultiPie",         "OtherSlice",      "PieMarks",
                         "PiePen",         "PieValues",        "RotationAngle",   "UsePatterns"}));

    TPieSeries pie;
    for (const char* name : {"AngleSize", "AutoMarkPosition", "ColorEachPoint", "Dark3D",
                             "MultiPie", "RotationAngle", "Circled", "UsePatterns"})
        EXPECT_TRUE(IsDefaultPropValue(pie, *GetPropInfo(pie, name))) << name;
    EXPECT_EQ(pie.YValues().Name(), "Pie");
    EXPECT_EQ(pie.XValues().Name(), "");
    EXPECT_TRUE(pie.Marks()->Visible());
    EXPECT_EQ(pie.Marks()->ArrowLength(), 8);
    EXPECT_EQ(pie.Gradient().Direction(), gdRadial);
    EXPECT_EQ(pie.Shadow().Color(), TCircledShadow::kCircleShadowColor);
    EXPECT_EQ(pie.Shadow().HorizSize(), 3);
    EXPECT_EQ(GetPropText(pie, "OtherSlice.Style"), "poNone");

    // The other slice's text reads "Other" until it has its own, and is stored only then.
    const TPropTarget text = FindPropPath(pie, "OtherSlice.Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(pie.OtherSlice().Text(), "Other");
    EXPECT_FALSE(IsStoredProp(*text.Instance, *text.Info));
    pie.OtherSlice().SetText("Rest");
    EXPECT_TRUE(IsStoredProp(*text.Instance, *text.Info));
    EXPECT_FALSE(pie.OtherSlice().HasLegend());

    // Copying takes the pie's settings and keeps each point in its own colour.
    pie.SetAngleSize(180);
    pie.SetExplodedSlice(2, 15);
    pie.SetRotationAngle(90);
    TPieSeries copy;
    copy.SetColorEachPoint(false);
    copy.Assign(&pie);
    EXPECT_EQ(copy.AngleSize(), 180);
    EXPECT_EQ(copy.ExplodedSlice(2), 15);
    EXPECT_EQ(copy.RotationAngle(), 90);
    EXPECT_EQ(copy.OtherSlice().Text(), "Rest");
    EXPECT_TRUE(copy.ColorEachPoint());

    const TClassInfo* cls = GetClass("TPieSeries");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<TPersistent> made(cls->Create(nullptr));
    EXPECT_EQ(made->ClassName(), "TPieSeries");
}

TEST_F(PieTest, AStoredPieKeepsItsValuesAndSettingsButNotTheOtherSlice) {
    TChart source(nullptr);
    source.SetName("Chart1");
    source.SetBounds(0, 0, kPieW, kPieH);
    auto* pie = new TPieSeries(&source);
    pie->SetName("Pie1");
    source.AddSeries(pie);
    for (double v : {3, 20, 30, 40})
        pie->Add(v);
    pie->SetManualData(true);
    pie->OtherSlice().SetStyle(poBelowPercent);
    pie->OtherSlice().SetValue(5);
    pie->OtherSlice().SetText("Rest");
    pie->SetAngleSize(270);
    source.DrawOnCanvas(*std::make_unique<PieShapeLog>(), {0, 0, kPieW, kPieH});
    ASSERT_EQ(pie->Count(), 5);

    TMemoryStream stream;
    WriteComponentToStream(stream, source);
    EXPECT_EQ(pie->Count(), 4); // the slice was the drawing's
    stream.SetPosition(0);
    TChart back(nullptr);
    ReadComponentFromStream(stream, &back);
    ASSERT_EQ(back.SeriesCount(), 1);
    auto* read = dynamic_cast<TPieSeries*>(back.SeriesAt(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), 4);
    EXPECT_EQ(read->YValues().ValueAt(0), 3);
    EXPECT_EQ(read->AngleSize(), 270);
    EXPECT_EQ(read->OtherSlice().Style(), poBelowPercent);
    EXPECT_EQ(read->OtherSlice().Text(), "Rest");
    back.SetBounds(0, 0, kPieW, kPieH);
    back.DrawOnCanvas(*std::make_unique<PieShapeLog>(), {0, 0, kPieW, kPieH});
    EXPECT_EQ(read->Count(), 5);
    EXPECT_EQ(read->LabelAt(4), "Rest");
}

TEST_F(PieTest, DeletingAndSwappingCarryTheExplodeListAndSamplesHaveLabels) {
    TPieSeries& pie = add({1, 2, 3});
    pie.SetExplodedSlice(1, 20);
    pie.SwapValueIndex(0, 1);
    EXPECT_EQ(pie.ExplodedSlice(0), 20);
    EXPECT_EQ(pie.ExplodedSlice(1), 0);
    pie.Delete(0);
    EXPECT_EQ(pie.ExplodedSlice(0), 0);

    pie.FillSampleValues(10);
    ASSERT_EQ(pie.Count(), 10);
    EXPECT_EQ(pie.LabelAt(0), "Cars");
    EXPECT_EQ(pie.LabelAt(8), "Cars");
    for (int i = 0; i < pie.Count(); ++i)
        EXPECT_TRUE(pie.YValues().ValueAt(i) >= 1 && pie.YValues().ValueAt(i) <= 1000);
    EXPECT_FALSE(pie.HasExplodedSlices());

    std::vector<std::string> items;
    pie.FillSubGallery([&](const std::string& s) { items.push_back(s); });
    EXPECT_EQ(items, (std::vector<std::string>{"Normal", "Patterns", "Exploded", "Shadow", "Marks",
                                               "Semi Pie", "No Border", "Dark Border"}));

    // The gallery's pie: eight samples seen from above at a slant.
    pie.PrepareForGallery(true);
    EXPECT_EQ(pie.Count(), 8);
    EXPECT_EQ(chart->Chart3DPercent(), 75);
    EXPECT_EQ(chart->View3DOptions()->Elevation(), 305);
    EXPECT_EQ(chart->View3DOptions()->Rotation(), 0);
    EXPECT_TRUE(pie.Gradient().Visible());
    pie.GallerySwitched3D(false);
    EXPECT_TRUE(pie.Circled());
    pie.ApplySubGalleryStyle(4);
    ASSERT_EQ(pie.Count(), 2);
    EXPECT_EQ(pie.LabelAt(1), "B");
    pie.ApplySubGalleryStyle(2);
    EXPECT_EQ(pie.ExplodedSlice(1), 30);
}

} // namespace

// Many thin slices side by side: their marks, kept apart, pile up (or down) from the crowded
// spot, but stay inside the panel, on any side of the pie, in 2-D and 3-D.
TEST_F(PieTest, MarksKeptApartStayInsideThePanel) {
    struct Case {
        int rotation;
        bool view3D;
        int fontHeight;
    };
    const Case cases[] = {{0, false, -11}, {90, false, -13}, {180, true, -11},
                          {270, false, -16}, {45, true, -13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.view3D ? ", 3-D" : ""));
        chart->SetView3D(c.view3D);
        TPieSeries& pie = add({300, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        pie.Marks()->SetVisible(true);
        pie.Marks()->Font()->SetHeight(c.fontHeight);
        pie.SetRotationAngle(c.rotation);
        draw();
        TSeriesMarks& marks = *pie.Marks();
        for (int i = 0; i < pie.Count(); ++i) {
            const TSeriesMarkPosition* p = marks.Positions().Position(i);
            ASSERT_NE(p, nullptr) << "mark " << i;
            const TRect box = marks.MarkBox(i, *p);
            EXPECT_GE(box.Left, 0) << "mark " << i;
            EXPECT_GE(box.Top, 0) << "mark " << i;
            EXPECT_LE(box.Right, kPieW) << "mark " << i;
            EXPECT_LE(box.Bottom, kPieH) << "mark " << i;
        }
        chart->FreeAllSeries();
    }
}
