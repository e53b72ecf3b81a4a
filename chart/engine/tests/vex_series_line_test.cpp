// Line, area and point series: nulls, the entry from outside the chart, pointer order, shadow
// and outline passes, 3-D darkening, stacking, extremes, clicks, copying, published properties
// and the gallery variants.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_utils.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_line.h"
#include "platform/core/component_stream.h"
#include "platform/core/properties.h"
#include "platform/graphics/metafile.h"

namespace {

// One drawing call as the platform canvas gets it: a line (its ends), a polygon, a rectangle or
// ellipse (two corners), with the pen and brush it was drawn with.
struct LineCall {
    char Kind;
    std::vector<TPoint> P;
    TColor Pen;
    int Width;
    TColor Brush;
};

class LineCallLog : public TRecordingCanvas {
public:
    LineCallLog() : TRecordingCanvas(400, 250) {}
    std::vector<LineCall> calls;

protected:
    void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            calls.push_back({'L',
                             {points[i - 1], points[i]},
                             penOf(state),
                             state.Pen.Width,
                             state.Brush.Color});
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) override {
        calls.push_back({'P', points, penOf(state), state.Pen.Width, brushOf(state)});
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        calls.push_back({kind == TShapeKind::Rectangle ? 'R' : 'E',
                         {{bounds.Left, bounds.Top}, {bounds.Right, bounds.Bottom}},
                         penOf(state),
                         state.Pen.Width,
                         brushOf(state)});
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }

private:
    static TColor penOf(const TCanvasState& s) {
        return s.Pen.Style == psClear ? clNone : s.Pen.Color;
    }
    static TColor brushOf(const TCanvasState& s) {
        return s.Brush.Style == bsClear ? clNone : s.Brush.Color;
    }
};

bool sameSegment(const LineCall& c, TPoint a, TPoint b) {
    return c.Kind == 'L' && ((c.P[0] == a && c.P[1] == b) || (c.P[0] == b && c.P[1] == a));
}

class LineSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), 400, 250);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
        chart->BottomAxis()->SetAxisRange(0, 10);
        chart->LeftAxis()->SetAxisRange(0, 100);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    template <class S = TLineSeries> S& add(const std::vector<double>& ys, TColor color = kLine) {
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        series->SetSeriesColor(color);
        for (std::size_t i = 0; i < ys.size(); ++i)
            series->AddXY(double(i), ys[i]);
        return *series;
    }

    void draw() {
        log = std::make_unique<LineCallLog>();
        chart->DrawOnCanvas(*log, {0, 0, 400, 250});
    }

    static TPoint at(TChartSeries& s, int i) { return {s.CalcXPos(i), s.CalcYPos(i)}; }

    std::vector<LineCall> linesIn(TColor pen) const {
        std::vector<LineCall> out;
        for (const LineCall& c : log->calls)
            if (c.Kind == 'L' && c.Pen == pen) out.push_back(c);
        return out;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<LineCallLog> log;
};

// ---- nulls, the line's entry, pointers, passes --------------------------------------------------

TEST_F(LineSeriesTest, NullPointsBreakJoinOrStayByTreatNulls) {
    struct Case {
        TTreatNullsStyle nulls;
        std::vector<std::pair<int, int>> segments; // point indexes
    };
    const Case cases[] = {
        {tnDontPaint, {{0, 1}, {3, 4}}},
        {tnSkip, {{0, 1}, {1, 3}, {3, 4}}},
        {tnIgnore, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
    };
    TLineSeries& s = add({10, 20, 30, 40, 50});
    s.SetPointColor(2, clNone); // null, stored at 30
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nulls);
        s.SetTreatNulls(c.nulls);
        draw();
        const std::vector<LineCall> lines = linesIn(kLine);
        ASSERT_EQ(lines.size(), c.segments.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(
                sameSegment(lines[i], at(s, c.segments[i].first), at(s, c.segments[i].second)))
                << i;
    }
}

TEST_F(LineSeriesTest, ALineEnteringFromOutsideStartsAtTheEdgeAtTheInterpolatedHeight) {
    TLineSeries& s = add({0, 40, 80, 40, 0});
    chart->BottomAxis()->SetAxisRange(1.5, 4);
    draw();
    EXPECT_EQ(s.FirstValueIndex(), 2);
    const std::vector<LineCall> lines = linesIn(kLine);
    ASSERT_FALSE(lines.empty());
    // Half way from point 1 (40) to point 2 (80).
    const TPoint edge{chart->PlotRect().Left, chart->LeftAxis()->ValueToPixel(60)};
    EXPECT_TRUE(sameSegment(lines.front(), edge, at(s, 2)));

    // Stairs keep the hidden point's level.
    s.SetStairs(true);
    draw();
    const std::vector<LineCall> steps = linesIn(kLine);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().P[0], (TPoint{edge.X, at(s, 1).Y}));

    // On an inverted axis the points are drawn backward and the line enters at the right, last.
    s.SetStairs(false);
    chart->BottomAxis()->SetInverted(true);
    draw();
    const std::vector<LineCall> backward = linesIn(kLine);
    ASSERT_FALSE(backward.empty());
    EXPECT_TRUE(sameSegment(backward.back(), {chart->PlotRect().Right, edge.Y}, at(s, 2)));
}

TEST_F(LineSeriesTest, PointersComeAfterTheSegmentsThatTouchThem) {
    TLineSeries& s = add({20, 60, 30, 70});
    s.Pointer().SetVisible(true);
    draw();
    const auto& calls = log->calls;
    for (int i = 0; i < s.Count(); ++i) {
        SCOPED_TRACE(i);
        const TPoint p = at(s, i);
        const auto pointer = std::find_if(calls.begin(), calls.end(), [&](const LineCall& c) {
            return c.Kind == 'R' && c.P[0] == TPoint{p.X - 4, p.Y - 4};
        });
        ASSERT_NE(pointer, calls.end());
        for (auto c = pointer; c != calls.end(); ++c)
            EXPECT_FALSE(c->Kind == 'L' && (c->P[0] == p || c->P[1] == p))
                << "a segment covers the pointer";
    }
}

TEST_F(LineSeriesTest, TheShadowIsTheLineShiftedInItsColourWithoutPointers) {
    TLineSeries& s = add({20, 60, 30});
    s.Pointer().SetVisible(true);
    s.Shadow().SetColor(clGray);
    s.Shadow().SetHorizSize(3);
    s.Shadow().SetVertSize(2);
    draw();
    const std::vector<LineCall> shadow = linesIn(clGray);
    ASSERT_EQ(shadow.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const TPoint a = at(s, i), b = at(s, i + 1);
        EXPECT_TRUE(sameSegment(shadow[i], {a.X + 3, a.Y + 2}, {b.X + 3, b.Y + 2}));
    }
    int pointers = 0;
    for (const LineCall& c : log->calls)
        if (c.Kind == 'R' && c.P[1].X - c.P[0].X == 9) ++pointers;
    EXPECT_EQ(pointers, 3);
    EXPECT_EQ(s.SeriesColor(), kLine);
    EXPECT_EQ(chart->BottomAxis()->PixelStart(), chart->PlotRect().Left); // axes back in place
    EXPECT_EQ(chart->LeftAxis()->PixelStart(), chart->PlotRect().Top);
}

TEST_F(LineSeriesTest, TheOutlineRunsUnderTheLineWiderByItsWidthOnEachSide) {
    TLineSeries& s = add({20, 60, 30});
    s.LinePen().SetWidth(1);
    s.OutLine().SetVisible(true);
    s.OutLine().SetWidth(2);
    s.OutLine().SetColor(clBlue);
    draw();
    const std::vector<LineCall> under = linesIn(clBlue);
    const std::vector<LineCall> line = linesIn(kLine);
    ASSERT_EQ(under.size(), 2u);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(under[0].Width, 5);
    EXPECT_EQ(line[0].Width, 1);
    // Under, then over.
    const auto index = [&](const LineCall& c) {
        return std::find_if(log->calls.begin(), log->calls.end(),
                            [&](const LineCall& d) { return d.P == c.P && d.Pen == c.Pen; }) -
               log->calls.begin();
    };
    EXPECT_LT(index(under.back()), index(line.front()));
    EXPECT_EQ(s.SeriesColor(), kLine); // the passes leave the series colour alone, 2-D too
}

TEST_F(LineSeriesTest, ASteep3DSegmentIsDrawnDarker) {
    chart->SetView3D(true);
    chart->View3DOptions()->SetOrthogonal(true);
    chart->View3DOptions()->SetOrthoAngle(45);
    TLineSeries& s = add({});
    s.AddXY(0, 0);
    s.AddXY(1, 100); // about 36 pixels across, far more up
    s.AddXY(10, 100);
    draw();
    const TColor dark = DarkerColor(kLine, 64);
    int darkFaces = 0, plainFaces = 0;
    for (const LineCall& c : log->calls) {
        if (c.Kind != 'P') continue;
        darkFaces += c.Brush == dark;
        plainFaces += c.Brush == kLine;
    }
    EXPECT_EQ(darkFaces, 1);
    EXPECT_EQ(plainFaces, 1);

    s.SetDark3D(false);
    draw();
    for (const LineCall& c : log->calls)
        EXPECT_NE(c.Brush, dark);
}

// ---- stacking and extremes ----------------------------------------------------------------------

TEST_F(LineSeriesTest, StackedSeriesSumValuesOfTheirOwnSign) {
    chart->LeftAxis()->SetAxisRange(-50, 50);
    TLineSeries& a = add({10, -5, 2});
    TLineSeries& b = add({20, -10, -3});
    b.SetStacked(cssStack);
    EXPECT_EQ(a.Stacked(), cssStack); // set on one, set on the other
    draw();
    TChartAxis& left = *chart->LeftAxis();
    const double expected[] = {30, -15, -3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.CalcYPos(i), left.ValueToPixel(a.YValueAt(i)));
        EXPECT_EQ(b.CalcYPos(i), left.ValueToPixel(expected[i]));
    }
    EXPECT_EQ(b.LargestYValue(), 30);
    EXPECT_EQ(b.SmallestYValue(), -15);
    EXPECT_EQ(b.OriginPos(0), left.ValueToPixel(10)); // an area would start on the one below
}

TEST_F(LineSeriesTest, StackedToAHundredPercentAndZerosLieAtTheAxisEnd) {
    TLineSeries& a = add({0, 1});
    TLineSeries& b = add({0, 3});
    a.SetStacked(cssStack100);
    draw();
    TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(a.CalcYPos(0), left.PixelEnd());
    EXPECT_EQ(b.CalcYPos(0), left.PixelEnd());
    EXPECT_EQ(a.CalcYPos(1), left.ValueToPixel(25));
    EXPECT_EQ(b.CalcYPos(1), left.ValueToPixel(100));
    EXPECT_EQ(b.LargestYValue(), 100);
    EXPECT_EQ(b.SmallestYValue(), 0);
}

TEST_F(LineSeriesTest, ExtremesLeaveNullsOutAndAreasReachTheirOrigin) {
    TLineSeries& line = add({5, 50, 20});
    line.SetPointColor(1, clNone);
    EXPECT_EQ(line.LargestYValue(), 20);
    line.SetTreatNulls(tnIgnore);
    EXPECT_EQ(line.LargestYValue(), 50);

    TAreaSeries& area = add<TAreaSeries>({5, 8});
    area.SetUseYOrigin(true);
    area.SetYOrigin(30);
    EXPECT_EQ(area.LargestYValue(), 30);
    EXPECT_EQ(area.SmallestYValue(), 5);

    // A horizontal stacked series stacks along X, its minimum too.
    auto* h1 = new THorizLineSeries(owner.get());
    auto* h2 = new THorizLineSeries(owner.get());
    for (auto* h : {h1, h2}) {
        chart->AddSeries(h);
        h->Add(-4);
        h->Add(6);
    }
    h2->SetStacked(cssStack);
    EXPECT_EQ(h2->SmallestXValue(), -8);
    EXPECT_EQ(h2->LargestXValue(), 12);
}

TEST_F(LineSeriesTest, StackedAreasShareOneDepthAndStackOnlyWithinTheirGroup) {
    chart->SetView3D(true);
    TAreaSeries& a = add<TAreaSeries>({10, 10});
    TAreaSeries& b = add<TAreaSeries>({5, 5});
    TAreaSeries& c = add<TAreaSeries>({1, 1});
    b.SetMultiArea(maStacked);
    EXPECT_EQ(c.Stacked(), cssStack);
    c.SetStackGroup(1);
    draw();
    EXPECT_EQ(a.EffectiveZOrder(), b.EffectiveZOrder());
    EXPECT_EQ(b.StackSum(0, false), 10);
    EXPECT_EQ(c.StackSum(0, false), 0);
}

// ---- areas
// ---------------------------------------------------------------------------------------

TEST_F(LineSeriesTest, AreaPiecesReachDownToTheAxisWithTheLineOnTop) {
    TAreaSeries& s = add<TAreaSeries>({20, 60, 30});
    s.LinePen().SetColor(clBlack);
    draw();
    const int bottom = chart->LeftAxis()->PixelEnd();
    std::vector<LineCall> pieces;
    for (const LineCall& c : log->calls)
        if (c.Kind == 'P' && c.Brush == kLine) pieces.push_back(c);
    ASSERT_EQ(pieces.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const TPoint a = at(s, i), b = at(s, i + 1);
        const std::vector<TPoint> expected{{a.X, bottom}, a, b, {b.X, bottom}};
        EXPECT_EQ(pieces[i].P, expected);
    }
    const std::vector<LineCall> tops = linesIn(clBlack);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_TRUE(sameSegment(tops[1], at(s, 1), at(s, 2)));
}

// ---- clicks
// ---------------------------------------------------------------------------------------

TEST_F(LineSeriesTest, ClicksFindPointsSegmentsStepsAndAreaPieces) {
    struct Case {
        const char* name;
        bool stairs, area;
        TPoint (*click)(TChartSeries&);
        int expected;
    };
    const Case cases[] = {
        {"on a point", false, false, [](TChartSeries& s) { return at(s, 1); }, 1},
        {"on a segment", false, false,
         [](TChartSeries& s) {
             return TPoint{(at(s, 1).X + at(s, 2).X) / 2, (at(s, 1).Y + at(s, 2).Y) / 2};
         },
         1},
        {"nowhere", false, false,
         [](TChartSeries& s) {
             return TPoint{at(s, 1).X, 5};
         },
         -1},
        {"on a step's tread", true, false,
         [](TChartSeries& s) {
             return TPoint{(at(s, 0).X + at(s, 1).X) / 2, at(s, 0).Y};
         },
         0},
        {"on a step's riser", true, false,
         [](TChartSeries& s) {
             return TPoint{at(s, 1).X, (at(s, 0).Y + at(s, 1).Y) / 2};
         },
         0},
        {"inside an area piece", false, true,
         [](TChartSeries& s) {
             return TPoint{(at(s, 1).X + at(s, 2).X) / 2, 240};
         },
         1},
        {"under a line", false, false,
         [](TChartSeries& s) {
             return TPoint{(at(s, 1).X + at(s, 2).X) / 2, 240};
         },
         -1},
    };
    TLineSeries& s = add({10, 90, 50});
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.SetStairs(c.stairs);
        s.SetDrawArea(c.area);
        draw();
        EXPECT_EQ(s.ClickedPoint(c.click(s).X, c.click(s).Y), c.expected);
    }
}

TEST_F(LineSeriesTest, APointerIsHitWithinItsSizeUnlessItDrawsNothing) {
    TPointSeries& s = add<TPointSeries>({10, 90, 50});
    std::vector<int> clicked;
    s.OnClickPointer = [&](TCustomSeries*, int index, int, int) { clicked.push_back(index); };
    EXPECT_TRUE(s.HasClickEvents());
    draw();
    const TPoint p = at(s, 1);
    EXPECT_EQ(s.ClickedPoint(p.X + 3, p.Y - 3), 1);
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_EQ(s.ClickedPoint(p.X + 4, p.Y), -1); // the size is exclusive

    s.Pointer().SetStyle(psNothing);
    EXPECT_EQ(s.ClickedPoint(p.X + 3, p.Y - 3), -1);
    s.OnGetPointerStyle = [](TChartSeries*, int) { return psNothing; };
    s.Pointer().SetStyle(psCircle);
    EXPECT_EQ(s.ClickedPoint(p.X + 3, p.Y - 3), -1);
    EXPECT_EQ(s.ClickedPoint(p.X, p.Y), 1); // the point's own pixel still counts
    EXPECT_EQ(clicked.size(), 1u);
}

// ---- classes, properties, copying ---------------------------------------------------------------

TEST_F(LineSeriesTest, TheTypesStartWithTheirOwnParts) {
    TLineSeries line;
    THorizLineSeries horizLine;
    TPointSeries point;
    TAreaSeries area;
    THorizAreaSeries horizArea;
    struct Case {
        TCustomSeries* s;
        bool line, area, pointer, clickable, yMandatory;
        const char* editor;
    };
    const Case cases[] = {
        {&line, true, false, false, true, true, "TCustomSeriesEditor"},
        {&horizLine, true, false, false, true, false, "TCustomSeriesEditor"},
        {&point, false, false, true, false, true, "TSeriesPointerEditor"},
        {&area, true, true, false, true, true, "TAreaSeriesEditor"},
        {&horizArea, true, true, false, true, false, "TAreaSeriesEditor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s->ClassName());
        EXPECT_EQ(c.s->DrawLine(), c.line);
        EXPECT_EQ(c.s->DrawArea(), c.area);
        EXPECT_EQ(c.s->Pointer().Visible(), c.pointer);
        EXPECT_EQ(c.s->ClickableLine(), c.clickable);
        EXPECT_EQ(c.s->YMandatory(), c.yMandatory);
        EXPECT_EQ(c.s->EditorClassName(), c.editor);
        EXPECT_EQ(c.s->TreatNulls(), tnDontPaint);
        EXPECT_EQ(c.s->AreaColor(), clDefault);
    }
    EXPECT_FALSE(horizLine.LimitToVisible());
    EXPECT_EQ(horizLine.XValues().Order(), loNone);
    EXPECT_EQ(horizArea.YValues().Order(), loAscending);
    EXPECT_EQ(horizArea.Gradient().Direction(), gdRightLeft);
    EXPECT_EQ(horizArea.DefaultSampleCount(), 10);
    EXPECT_FALSE(line.SinglePointAllowed());
    EXPECT_TRUE(line.DrawBetweenPoints());
}

TEST_F(LineSeriesTest, PublishedPropertiesInTheirOrderAndStreamsCreateTheClassesByName) {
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
        names(TLineSeries::StaticClass(), "ClickableLine"),
        (std::vector<std::string>{"ClickableLine", "ColorEachLine", "Dark3D", "InvertedStairs",
                                  "LineBrush", "LineHeight", "LinePen", "OutLine", "Pointer",
                                  "Shadow", "Stacked", "Stairs", "Gradient", "Transparency",
                                  "TreatNulls", "OnClickPointer", "OnGetPointerStyle"}));
    EXPECT_EQ(names(TPointSeries::StaticClass(), "ClickableLine"),
              (std::vector<std::string>{"ClickableLine", "Pointer", "Stacked", "Transparency",
                                        "OnClickPointer", "OnGetPointerStyle"}));
    EXPECT_EQ(names(TAreaSeries::StaticClass(), "AreaBrush"),
              (std::vector<std::string>{"AreaBrush", "AreaChartBrush", "AreaColor", "AreaLinesPen",
                                        "MultiArea", "StackGroup", "UseYOrigin", "YOrigin",
                                        "OnClickPointer", "OnGetPointerStyle"}));

    TAreaSeries area;
    EXPECT_EQ(GetPropText(area, "MultiArea"), "maNone");
    SetPropText(area, "MultiArea", "maStacked100");
    EXPECT_EQ(area.Stacked(), cssStack100);
    const TPropInfo* yOrigin = GetPropInfo(area, "YOrigin");
    EXPECT_FALSE(IsStoredProp(area, *yOrigin));
    area.SetYOrigin(2.5);
    EXPECT_TRUE(IsStoredProp(area, *yOrigin));
    EXPECT_TRUE(IsDefaultPropValue(area, *GetPropInfo(area, "TreatNulls")));

    for (const char* name :
         {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries"}) {
        SCOPED_TRACE(name);
        const TClassInfo* cls = GetClass(name);
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<TPersistent> made(cls->Create(nullptr));
        EXPECT_EQ(made->ClassName(), name);
    }
}

TEST_F(LineSeriesTest, PointersShownOrHiddenComeBackFromAStoredChart) {
    // Lines and areas start with their pointer hidden, points with it shown: either state must
    // survive saving whatever the type's own start.
    for (const char* name :
         {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries"}) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(name) + (shown ? " shown" : " hidden"));
            TComponent root(nullptr);
            TChart* saved = NewBareChart(&root, 200, 100);
            saved->SetName("Chart1");
            auto* series = static_cast<TCustomSeries*>(GetClass(name)->Create(&root));
            series->SetName("Series1");
            saved->AddSeries(series);
            series->Pointer().SetVisible(shown);
            TComponent other(nullptr);
            TChart read(&other);
            SaveAndReadBack(*saved, read);
            ASSERT_EQ(read.SeriesCount(), 1);
            EXPECT_EQ(static_cast<TCustomSeries*>(read.SeriesAt(0))->Pointer().Visible(), shown);
            EXPECT_EQ(ComponentStreamBytes(read), ComponentStreamBytes(*saved));
        }
    }
}

TEST_F(LineSeriesTest, AChartFreedAfterLettingGoLeavesThePointerNothingToRepaint) {
    auto* s = new TPointSeries(owner.get());
    chart->AddSeries(s);
    chart->DetachSeries(s); // the series stays with its owner
    delete chart;
    chart = nullptr;
    EXPECT_EQ(s->ParentChart(), nullptr);
    s->Pointer().SetStyle(psCircle); // would repaint the freed chart
    EXPECT_EQ(s->Pointer().ParentPanel(), nullptr);
}

TEST_F(LineSeriesTest, StackedLinesShareTheFrontDepthWithTheDepthAxisInverted) {
    chart->SetView3D(true);
    chart->DepthAxis()->SetInverted(true);
    TLineSeries& a = add({1, 2});
    TLineSeries& b = add({3, 4});
    a.SetStacked(cssStack);
    draw();
    EXPECT_EQ(a.EffectiveZOrder(), 0);
    EXPECT_EQ(b.EffectiveZOrder(), 0);
    EXPECT_EQ(a.StartZ(), 0); // not in front of the chart
}

TEST_F(LineSeriesTest, PointSeriesPassTransparencyAndColoursToTheirPointer) {
    TPointSeries& s = add<TPointSeries>({1, 2});
    s.SetTransparency(40);
    EXPECT_EQ(s.Pointer().Transparency(), 40);
    EXPECT_EQ(s.Transparency(), 40);
    s.Pointer().Brush()->SetColor(clRed);
    s.SetColorEachPoint(true);
    EXPECT_EQ(s.Pointer().Brush()->Color(), clDefault);
}

TEST_F(LineSeriesTest, CopyingKeepsEachTypesOwnParts) {
    TLineSeries line;
    line.SetStairs(true);
    line.SetTreatNulls(tnSkip);
    line.Pointer().SetVisible(true);
    line.SetLineHeight(3);
    line.SetStacked(cssStack);

    TAreaSeries area;
    area.Assign(&line);
    EXPECT_TRUE(area.Stairs());
    EXPECT_EQ(area.TreatNulls(), tnSkip);
    EXPECT_EQ(area.LineHeight(), 3);
    EXPECT_EQ(area.Stacked(), cssStack);
    EXPECT_TRUE(area.DrawArea());
    EXPECT_FALSE(area.Pointer().Visible()); // not from an area

    TPointSeries point;
    point.Assign(&area);
    EXPECT_FALSE(point.DrawLine());
    EXPECT_FALSE(point.DrawArea());
    EXPECT_TRUE(point.Pointer().Visible());
    EXPECT_FALSE(point.ClickableLine());

    TLineSeries back;
    back.Assign(&point);
    EXPECT_TRUE(back.DrawLine());
    EXPECT_FALSE(back.DrawArea());
    EXPECT_FALSE(back.Pointer().Visible()); // a point series is no line series

    area.SetYOrigin(7);
    area.SetUseYOrigin(true);
    THorizAreaSeries horiz;
    horiz.Assign(&area);
    EXPECT_EQ(horiz.YOrigin(), 7);
    EXPECT_TRUE(horiz.UseYOrigin());
}

TEST_F(LineSeriesTest, GalleryVariants) {
    TLineSeries line;
    TPointSeries point;
    TAreaSeries area;
    std::vector<std::string> items;
    const auto collect = [&](std::string_view s) { items.emplace_back(s); };
    line.FillSubGallery(collect);
    EXPECT_EQ(items, (std::vector<std::string>{"Normal", "Stairs", "Points", "Height", "Hollow",
                                               "Colors", "Marks", "No Border", "Outline"}));
    items.clear();
    point.FillSubGallery(collect);
    EXPECT_EQ(items.size(), 14u);
    EXPECT_EQ(items[6], "Point 2D");
    EXPECT_EQ(items[10], "Down Tri.");
    items.clear();
    area.FillSubGallery(collect);
    EXPECT_EQ(items.back(), "Gradient");
    EXPECT_EQ(items[7], "Stack 100%");

    line.ApplySubGalleryStyle(3);
    EXPECT_EQ(line.LineHeight(), 5);
    line.ApplySubGalleryStyle(8);
    EXPECT_TRUE(line.OutLine().Visible());
    point.ApplySubGalleryStyle(9);
    EXPECT_EQ(point.Pointer().Style(), psCircle);
    EXPECT_EQ(point.Pointer().HorizSize(), 8);
    area.ApplySubGalleryStyle(7);
    EXPECT_EQ(area.MultiArea(), maStacked100);
}

TEST_F(LineSeriesTest, GalleryLookOfPointsAndAreas) {
    TPointSeries& first = add<TPointSeries>({});
    TPointSeries& second = add<TPointSeries>({});
    TAreaSeries& area = add<TAreaSeries>({});
    first.PrepareForGallery(true);
    second.PrepareForGallery(true);
    area.PrepareForGallery(true);
    EXPECT_EQ(first.Count(), 4);
    EXPECT_EQ(first.Pointer().HorizSize(), 6);
    EXPECT_NE(first.Pointer().Style(), psTriangle);
    EXPECT_EQ(second.Pointer().Style(), psTriangle);
    EXPECT_TRUE(area.Gradient().Visible());
    EXPECT_EQ(area.SeriesColor(), chart->PaletteColor(3));
    EXPECT_EQ(area.Gradient().EndColor(), chart->PaletteColor(0));
}

// ---- margins and legend
// ---------------------------------------------------------------------------

TEST_F(LineSeriesTest, MarginsMakeRoomForPointersOutlinesAndTheLineHeight) {
    TLineSeries& s = add({1, 2});
    int top = 0, bottom = 0, left = 0, right = 0;
    s.VertMargins(top, bottom);
    EXPECT_EQ(top, 0);
    s.Pointer().SetVisible(true);
    s.OutLine().SetVisible(true);
    s.OutLine().SetWidth(9);
    s.HorizMargins(left, right);
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 9);
    s.OutLine().SetVisible(false);
    s.SetLineHeight(12);
    s.VertMargins(top, bottom);
    EXPECT_EQ(bottom, 5); // 2-D: the height takes no room
    chart->SetView3D(true);
    s.VertMargins(top, bottom);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 12);
}

TEST_F(LineSeriesTest, LegendSymbolsShowTheLineOrThePointer) {
    TLineSeries& s = add({1, 2});
    draw();
    const TRect r{10, 10, 40, 22};
    log->calls.clear();
    TCanvas3D& canvas = *chart->Canvas();
    canvas.AttachCanvas(*log);
    s.DrawLegendShape(-1, r);
    canvas.FlushLines();
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_TRUE(sameSegment(log->calls[0], {10, 16}, {40, 16}));
    EXPECT_EQ(log->calls[0].Pen, kLine);

    s.Pointer().SetVisible(true);
    log->calls.clear();
    s.DrawLegendShape(-1, r);
    canvas.FlushLines();
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[1].Kind, 'R');
    // A third of the width and height at most: 4 (its own size) by 4.
    EXPECT_EQ(log->calls[1].P[0], (TPoint{25 - 4, 16 - 4}));
}

} // namespace
