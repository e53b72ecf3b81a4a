// The chart's drawing from end to end: the order of its steps and events, which axes show,
// the depth order and size of 3-D series, clipping, the titles' bands and the free-colour test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"

namespace {

// A recording that also keeps every clip operation the chart asks for.
class ClipRecorder : public TRecordingCanvas {
public:
    using TRecordingCanvas::TRecordingCanvas;
    std::vector<TClipOp> clips;

protected:
    void Clip(TClipOp op, const TRegion& region) override {
        clips.push_back(op);
        TRecordingCanvas::Clip(op, region);
    }
};

class ChartPipeline : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
        chart->SetBevelOuter(bvNone);
    }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    TTestSeries& add(std::vector<double> ys = {1, 2, 3}) {
        auto* series = new TTestSeries(owner.get());
        for (double y : ys)
            series->Add(y);
        chart->AddSeries(series);
        return *series;
    }

    // The whole chart into the recorder, with no off-screen picture in between.
    void draw() { chart->DrawOnCanvas(recorder, {0, 0, chart->Width(), chart->Height()}); }

    // A 2-D chart without axes or legend: its PlotRect after drawing is what titles and depth left
    // of (0, 0, w, h).
    void plainLayout(int width, int height) {
        chart->SetMarginUnits(muPixels);
        for (int i = 0; i < 4; ++i)
            chart->SetMargin(i, 0);
        chart->SetBounds(0, 0, width, height);
        chart->SetAxisVisible(false);
        chart->SetView3D(false);
        chart->Legend().Hide();
    }

    int fontHeight(TVexFont& font) {
        TCanvas3D& canvas = *chart->Canvas();
        canvas.AssignFont(font);
        return canvas.FontHeight();
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    ClipRecorder recorder{400, 250};
};

} // namespace

TEST_F(ChartPipeline, EventsComeInTheirOrderWithTheAxesBehindOrInFront) {
    struct Case {
        bool axisBehind;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"chart", "axes", "series", "values", "after values", "after draw"}},
        {false, {"chart", "series", "values", "after values", "axes", "after draw"}},
    };
    TTestSeries& series = add();
    std::vector<std::string> log;
    chart->OnBeforeDrawChart = [&](TObject*) { log.push_back("chart"); };
    chart->OnBeforeDrawAxes = [&](TObject*) { log.push_back("axes"); };
    chart->OnBeforeDrawSeries = [&](TObject*) { log.push_back("series"); };
    chart->OnAfterDraw = [&](TObject*) { log.push_back("after draw"); };
    series.BeforeDrawValues = [&](TObject*) { log.push_back("values"); };
    series.AfterDrawValues = [&](TObject*) { log.push_back("after values"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axisBehind);
        log.clear();
        chart->SetAxisBehind(c.axisBehind);
        draw();
        EXPECT_EQ(log, c.expected);
    }
    EXPECT_TRUE(chart->AutoRepaint()); // switched off while drawing, then back on
}

TEST_F(ChartPipeline, AxesShowByTheFirstActiveSeriesThatDecides) {
    struct Case {
        const char* name;
        bool view3D;
        std::vector<bool> usesAxes; // series in list order, all active
        bool axisVisible;
        // bottom, top, left, right, depth
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"no series in 2-D", false, {}, true, {true, true, true, true, false}},
        {"no series in 3-D", true, {}, true, {true, true, true, true, true}},
        {"axes off", false, {}, false, {false, false, false, false, false}},
        {"series on bottom and left", false, {true}, true, {true, false, true, false, false}},
        {"a series without axes first",
         false,
         {false, true},
         true,
         {false, false, false, false, false}},
        {"the axes' series first", false, {true, false}, true, {true, false, true, false, false}},
    };
    chart->DepthAxis()->SetVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        chart->SetView3D(c.view3D);
        chart->SetAxisVisible(c.axisVisible);
        for (bool uses : c.usesAxes)
            add().usesAxes = uses;
        draw();
        TChartAxis* axes[] = {chart->BottomAxis(), chart->TopAxis(), chart->LeftAxis(),
                              chart->RightAxis(), chart->DepthAxis()};
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(axes[i]->IsVisible(), c.expected[i]);
            EXPECT_EQ(chart->ComputeAxisVisible(*axes[i]), c.expected[i]);
        }
    }
}

TEST_F(ChartPipeline, ThreeDSeriesStandFirstAtTheBackUnlessTheDepthAxisIsInverted) {
    TTestSeries* series[] = {&add(), &add(), &add()};
    chart->SetView3D(true);
    draw();
    EXPECT_EQ(chart->HighestDepthOrder(), 2);
    EXPECT_EQ(series[0]->EffectiveZOrder(), 2);
    EXPECT_EQ(series[1]->EffectiveZOrder(), 1);
    EXPECT_EQ(series[2]->EffectiveZOrder(), 0);

    chart->DepthAxis()->SetInverted(true);
    draw();
    EXPECT_EQ(series[0]->EffectiveZOrder(), 0);
    EXPECT_EQ(series[1]->EffectiveZOrder(), 1);
    EXPECT_EQ(series[2]->EffectiveZOrder(), 2);

    chart->SetView3D(false);
    chart->DepthAxis()->SetInverted(false);
    draw();
    for (TTestSeries* s : series)
        EXPECT_EQ(s->EffectiveZOrder(), 0);
}

TEST_F(ChartPipeline, OrthogonalDepthTakesItsRoomAtTheRightAndTop) {
    plainLayout(400, 250);
    for (int i = 0; i < 3; ++i)
        add();
    chart->SetView3D(true);
    chart->View3DOptions()->SetOrthogonal(true);
    chart->View3DOptions()->SetOrthoAngle(45);
    chart->SetChart3DPercent(15);
    const int wall = 4;
    chart->Walls().Back()->SetSize(wall);
    draw();
    EXPECT_EQ(chart->SeriesDepth(), 6);
    EXPECT_EQ(chart->SeriesDepthVert(), 6);
    EXPECT_EQ(chart->TotalDepth(), 18);
    EXPECT_EQ(chart->TotalDepthVert(), 18);
    EXPECT_EQ(chart->PlotRect(), (TRect{0, 18 + wall, 400 - 18 - wall, 250}));

    // Beyond 90 degrees the depth runs to the left, past the (visible) left wall.
    chart->View3DOptions()->SetOrthoAngle(135);
    draw();
    EXPECT_EQ(chart->PlotRect(), (TRect{18 + wall + 1, 18 + wall, 400, 250}));
    EXPECT_TRUE(chart->RotationReversed());
}

TEST_F(ChartPipeline, DepthIsZeroIn2D) {
    plainLayout(400, 250);
    add();
    chart->SetView3D(false);
    draw();
    EXPECT_EQ(chart->TotalDepth(), 0);
    EXPECT_EQ(chart->SeriesDepthVert(), 0);
    EXPECT_EQ(chart->PlotRect(), (TRect{0, 0, 400, 250}));
    EXPECT_FALSE(chart->RotationReversed());
}

TEST_F(ChartPipeline, PointsAreClippedToTheChartOnlyWithClipPoints) {
    add().Marks()->SetVisible(false);
    chart->SetView3D(false);
    draw();
    EXPECT_FALSE(recorder.clips.empty());
    recorder.clips.clear();
    chart->SetClipPoints(false);
    draw();
    EXPECT_TRUE(recorder.clips.empty());
}

TEST_F(ChartPipeline, EverySeriesDrawsItsVisiblePoints) {
    TTestSeries& a = add({1, 2, 3});
    TTestSeries& b = add({4, 5});
    TTestSeries& hidden = add({6});
    hidden.SetActive(false);
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        a.drawn.clear();
        b.drawn.clear();
        chart->SetView3D(view3D);
        draw();
        EXPECT_EQ(a.drawn, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(b.drawn, (std::vector<int>{0, 1}));
        EXPECT_TRUE(hidden.drawn.empty());
    }
}

TEST_F(ChartPipeline, AChartSmallerThanItsMarginsStillDraws) {
    add();
    chart->SetMarginUnits(muPixels);
    for (int i = 0; i < 4; ++i)
        chart->SetMargin(i, 30);
    chart->Title().Text().Add("T");
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        chart->SetView3D(view3D);
        chart->SetBounds(0, 0, 20, 10);
        draw();
        EXPECT_GT(chart->ChartWidth(), 0);
        EXPECT_GT(chart->ChartHeight(), 0);
        chart->SetBounds(0, 0, 0, 0);
        draw();
    }
}

// ---- titles -------------------------------------------------------------------------------------

TEST_F(ChartPipeline, ANewChartHasFourEmptyTitlesDrawnNowhere) {
    plainLayout(400, 250);
    draw();
    EXPECT_EQ(chart->PlotRect(), (TRect{0, 0, 400, 250}));
    EXPECT_TRUE(recorder.Recording().TextRecords().empty());
    EXPECT_FALSE(chart->Title().Clicked(0, 0));
    EXPECT_TRUE(chart->Title().OnTop());
    EXPECT_FALSE(chart->Foot().OnTop());
    EXPECT_EQ(chart->Title().Font()->Color(), clBlue);
    EXPECT_EQ(chart->Foot().Font()->Color(), clRed);
}

TEST_F(ChartPipeline, ATopTitleTakesItsLinesAndMarginFromTheTop) {
    plainLayout(400, 250);
    TChartTitle& title = chart->Title();
    title.Font()->SetName("Tahoma");
    title.Font()->SetSize(8);
    title.Text().SetText("one\ntwo\nthree");
    const int h = fontHeight(*title.Font());
    ASSERT_EQ(h, 13);
    struct Case {
        const char* name;
        bool frame;
        int frameWidth;
        int top;    // PlotRect's top after the title
        int firstY; // the first line's cell
    };
    // A frame of width f: the band starts f lower, grows by f and keeps f more margin.
    const Case cases[] = {
        {"no frame", false, 1, 44, 0},
        {"frame 2", true, 2, 44 + 3 * 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        title.Pen()->SetVisible(c.frame);
        title.Pen()->SetWidth(c.frameWidth);
        draw();
        EXPECT_EQ(chart->PlotRect().Top, c.top);
        EXPECT_EQ(chart->PlotRect().Bottom, 250);
        // The three lines, centred, one font height apart.
        const std::vector<TTextRecord> texts = recorder.TakeRecording().TextRecords();
        ASSERT_EQ(texts.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const TTextRecord& t = texts[std::size_t(i)];
            EXPECT_EQ(t.Y, c.firstY + i * h);
            EXPECT_NEAR(t.X + (t.Bounds.Right - t.Bounds.Left) / 2, 200, 1);
        }
    }
}

TEST_F(ChartPipeline, FootTitlesTakeTheBottomAndSubFootLiesAboveFoot) {
    plainLayout(400, 250);
    chart->Foot().Text().Add("foot");
    chart->SubFoot().Text().Add("subfoot");
    const int h = fontHeight(*chart->Foot().Font());
    draw();
    EXPECT_EQ(chart->PlotRect().Bottom, 250 - 2 * (h + 5));

    int footY = -1;
    int subFootY = -1;
    for (const TTextRecord& t : recorder.Recording().TextRecords()) {
        if (Utf8(t.Text) == "foot") footY = t.Y;
        if (Utf8(t.Text) == "subfoot") subFootY = t.Y;
    }
    EXPECT_EQ(footY, 250 - h);
    EXPECT_EQ(subFootY, 250 - h - 5 - h);
}

TEST_F(ChartPipeline, AlignedTitlesFrameTheirWidestLine) {
    plainLayout(400, 250);
    TChartTitle& title = chart->Title();
    title.Pen()->SetVisible(false);
    title.Text().SetText("a\nwider line");
    TCanvas3D& canvas = *chart->Canvas();
    canvas.AssignFont(*title.Font());
    const int w = canvas.TextWidth("W");
    const int widest = canvas.TextWidth("wider line");
    struct Case {
        TAlignment alignment;
        bool adjustFrame;
        int left, right;
    };
    const Case cases[] = {
        {taLeftJustify, true, 0, w + widest},
        {taRightJustify, true, 400 - w - widest, 400},
        {taCenter, true, 200 - (w + widest) / 2, 200 + (w + widest) / 2},
        {taCenter, false, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        title.SetAlignment(c.alignment);
        title.SetAdjustFrame(c.adjustFrame);
        draw();
        EXPECT_EQ(title.ShapeBounds().Left, c.left);
        EXPECT_EQ(title.ShapeBounds().Right, c.right);
        EXPECT_TRUE(title.Clicked(c.left + 1, 3));
        EXPECT_FALSE(title.Clicked(c.left + 1, 3 * 20));
    }
    // Emptied, the title is no longer drawn and no longer hit where it was.
    title.Text().Clear();
    draw();
    EXPECT_FALSE(title.Clicked(1, 3));
}

TEST_F(ChartPipeline, ACustomPositionedTitleLeavesThePlotAlone) {
    plainLayout(400, 250);
    chart->Title().Pen()->SetVisible(false);
    chart->Title().Text().Add("placed");
    chart->Title().SetLeft(50);
    chart->Title().SetTop(60);
    EXPECT_TRUE(chart->Title().CustomPosition());
    draw();
    EXPECT_EQ(chart->PlotRect(), (TRect{0, 0, 400, 250}));
    const std::vector<TTextRecord> texts = recorder.Recording().TextRecords();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Y, 60);
}

// ---- colours ------------------------------------------------------------------------------------

TEST_F(ChartPipeline, AFreeSeriesColourIsNoOtherSeriesColourNorWithTheCheckTheBackground) {
    TTestSeries& red = add();
    red.SetSeriesColor(clRed);
    add().SetSeriesColor(clGreen);
    chart->SetColor(clWhite);
    chart->Walls().Back()->SetColor(clSilver);
    struct Case {
        TColor color;
        bool checkBackground;
        const TChartSeries* series;
        bool free;
    };
    const Case cases[] = {
        {clRed, false, nullptr, false},   {clRed, false, &red, true},
        {clGreen, false, &red, false},    {clBlue, true, nullptr, true},
        {clSilver, false, nullptr, true}, {clSilver, true, nullptr, false},
        {clWhite, false, nullptr, true},  {clWhite, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " " << c.checkBackground);
        EXPECT_EQ(chart->IsFreeSeriesColor(c.color, c.checkBackground, c.series), c.free);
    }
}

TEST_F(ChartPipeline, BackColorFollowsTheBackWallUnlessItIsTransparent) {
    chart->SetColor(clWhite);
    chart->Walls().Back()->SetColor(clSilver);
    chart->Walls().Back()->SetTransparent(true);
    EXPECT_EQ(chart->BackColor(), clWhite);
    chart->Walls().Back()->SetTransparent(false);
    EXPECT_EQ(chart->BackColor(), clSilver);
    chart->SetBackColor(clYellow);
    EXPECT_EQ(chart->Walls().Back()->Color(), clYellow);
}

TEST_F(ChartPipeline, AssignCopiesTitlesAndSettingsButNoSeries) {
    add();
    chart->Title().Text().Add("copied");
    chart->Foot().SetVertMargin(9);
    chart->SetAxisBehind(false);
    chart->SetScrollMouseButton(mbLeft);
    TChart other(owner.get());
    other.Assign(chart);
    EXPECT_EQ(other.Title().Text().Text(), chart->Title().Text().Text());
    EXPECT_EQ(other.Foot().VertMargin(), 9);
    EXPECT_FALSE(other.AxisBehind());
    EXPECT_EQ(other.ScrollMouseButton(), mbLeft);
    EXPECT_EQ(other.SeriesCount(), 0);
}

// ---- series order
// ---------------------------------------------------------------------------------

TEST_F(ChartPipeline, SeriesUpAndDownMoveOnePlaceAndStopAtTheEnds) {
    TTestSeries* s[3] = {&add(), &add(), &add()};
    TTestSeries outsider(owner.get());
    const auto order = [this] {
        std::vector<TChartSeries*> list;
        for (int i = 0; i < chart->SeriesCount(); ++i)
            list.push_back(chart->SeriesAt(i));
        return list;
    };
    struct Step {
        bool up;
        int which;
        std::vector<int> expect; // the order afterwards, as indexes into s
    };
    const Step steps[] = {{true, 0, {0, 1, 2}},  {false, 2, {0, 1, 2}}, {false, 0, {1, 0, 2}},
                          {false, 0, {1, 2, 0}}, {true, 2, {2, 1, 0}},  {true, 2, {2, 1, 0}},
                          {true, 0, {2, 0, 1}}};
    for (const Step& step : steps) {
        if (step.up)
            chart->SeriesUp(s[step.which]);
        else
            chart->SeriesDown(s[step.which]);
        std::vector<TChartSeries*> expect;
        for (int i : step.expect)
            expect.push_back(s[i]);
        EXPECT_EQ(order(), expect) << (step.up ? "up " : "down ") << step.which;
        // The owner's component order follows, so the chart is stored in the new order.
        EXPECT_LT(expect[0]->ComponentIndex(), expect[2]->ComponentIndex());
    }
    chart->SeriesUp(&outsider);
    chart->SeriesDown(&outsider);
    chart->SeriesUp(nullptr);
    EXPECT_EQ(order(), (std::vector<TChartSeries*>{s[2], s[0], s[1]}));
}

namespace {

// Test series that log (name, index) of each point drawn into one shared list; with sharedDepth
// every one of them takes depth order 0, as series types that stack on one plane do.
class LoggingSeries : public TTestSeries {
public:
    LoggingSeries(TComponent* owner, std::vector<std::string>& log, std::string name,
                  bool sharedDepth)
        : TTestSeries(owner), log_(log), name_(std::move(name)), shared_(sharedDepth) {}

    void DrawValue(int valueIndex) override {
        TTestSeries::DrawValue(valueIndex);
        log_.push_back(name_ + std::to_string(valueIndex));
    }
    void CalcZOrder() override {
        if (!shared_) return TTestSeries::CalcZOrder();
        ParentChart()->SetHighestDepthOrder(0);
        SetZOrder(0);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool shared_;
};

} // namespace

TEST_F(ChartPipeline, SeriesDrawInListOrderOrBackwardsWithAnInvertedDepthAxis) {
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        auto* s = new LoggingSeries(owner.get(), log, name, false);
        s->Add(1);
        chart->AddSeries(s);
    }
    chart->SetView3D(false);
    draw();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    log.clear();
    chart->DepthAxis()->SetInverted(true);
    draw();
    EXPECT_EQ(log, (std::vector<std::string>{"b0", "a0"}));
}

TEST_F(ChartPipeline, SeriesSharingADepthDrawPointByPointAcrossTheGroup) {
    std::vector<std::string> log;
    std::vector<std::string> events;
    const std::vector<std::pair<const char*, int>> series = {{"a", 2}, {"b", 3}};
    for (const auto& [name, points] : series) {
        auto* s = new LoggingSeries(owner.get(), log, name, true);
        for (int i = 0; i < points; ++i)
            s->Add(i + 1);
        std::string n = name;
        s->BeforeDrawValues = [&events, n](TObject*) { events.push_back("before " + n); };
        s->AfterDrawValues = [&events, n](TObject*) { events.push_back("after " + n); };
        chart->AddSeries(s);
    }
    chart->SetView3D(true);
    draw();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "b2"}));
    EXPECT_EQ(events, (std::vector<std::string>{"before a", "before b", "after a", "after b"}));
    // One clip for the whole group, and it is removed again.
    EXPECT_EQ(chart->Canvas()->SavedClipCount(), 0);
}

// ---- legend texts and symbols -------------------------------------------------------------------

TEST_F(ChartPipeline, LegendItemTextIsTheSeriesTextInTheLegendStyleOnOneLine) {
    TTestSeries& series = add({});
    series.Add(5, "two\rlines");
    chart->Legend().SetTextStyle(ltsPlain);
    std::string text = "old";
    chart->LegendItemText(&series, -1, text);
    EXPECT_EQ(text, "");
    chart->LegendItemText(nullptr, 0, text);
    EXPECT_EQ(text, "");
    chart->LegendItemText(&series, 0, text);
    EXPECT_EQ(text, "two lines");
    chart->Legend().SetTextStyle(ltsValue);
    chart->LegendItemText(&series, 0, text);
    EXPECT_EQ(text, "5");
}

TEST_F(ChartPipeline, ALegendSymbolInTheLegendsColourIsOutlinedToStayVisible) {
    struct Case {
        const char* name;
        TColor brush, legend;
        TColor edge; // the symbol's outline
    };
    const Case cases[] = {
        {"black on white", clBlack, clWhite, clBlack},
        {"black on black: white outline", clBlack, clBlack, clWhite},
        {"red on red: pen outline", clRed, clRed, clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        bitmap.SetSize(20, 20);
        TCanvas3D& canvas = *chart->Canvas();
        canvas.AttachCanvas(bitmap.Canvas());
        canvas.ResetState();
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(c.brush);
        canvas.Brush().SetStyle(bsSolid);
        chart->SetLegendColor(c.legend);
        chart->DrawLegendSymbol({2, 2, 12, 12});
        EXPECT_EQ(At(bitmap, 5, 2), c.edge);
        EXPECT_EQ(At(bitmap, 6, 6), c.brush);
    }
}

TEST_F(ChartPipeline, ATitleStoresOnlyWhatDiffersFromItsDefaults) {
    TChartFootTitle foot(chart);
    // The shadow writes its own switches whatever they are; nothing of the title itself.
    for (const auto& [name, value] : WrittenValues(foot))
        if (name.rfind("Shadow.", 0) != 0) ADD_FAILURE() << name;
    foot.Text().Add("x");
    foot.SetVertMargin(7);
    foot.SetTransparent(false);
    const auto values = WrittenValues(foot);
    EXPECT_TRUE(values.count("VertMargin"));
    EXPECT_TRUE(values.count("Transparent"));
    EXPECT_TRUE(values.count("Text.Strings"));
    EXPECT_FALSE(values.count("Font.Color"));
    EXPECT_FALSE(values.count("Left"));
}

TEST_F(ChartPipeline, AxisOffsetsLeaveRoomAtTheEndOfTheirValues) {
    add({1, 2, 3}); // x 0 to 2, y 1 to 3
    chart->SetView3D(false);
    chart->Legend().Hide();
    TChartAxis& bottom = *chart->BottomAxis();
    TChartAxis& left = *chart->LeftAxis();
    bottom.SetMinimumOffset(10);
    left.SetMaximumOffset(8);
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        bottom.SetInverted(inverted);
        left.SetInverted(inverted);
        draw();
        const TRect& r = chart->PlotRect();
        // Minimum 10 pixels in from its end, the maximum at the other.
        EXPECT_EQ(bottom.ValueToPixel(0), inverted ? r.Right - 10 : r.Left + 10);
        EXPECT_EQ(bottom.ValueToPixel(2), inverted ? r.Left : r.Right);
        EXPECT_EQ(left.ValueToPixel(3), inverted ? r.Bottom - 8 : r.Top + 8);
        EXPECT_EQ(left.ValueToPixel(1), inverted ? r.Top : r.Bottom);
    }
}
