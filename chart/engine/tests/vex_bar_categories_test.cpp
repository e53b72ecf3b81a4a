// A bar chart over labelled categories, as a report's chart of names and values shows it: each
// category's label on the category axis under its bar, as many as fit side by side, and the
// bars' marks over them, clear of each other and of every bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/graphics/metafile.h"

namespace {

// A drawn category label: its point and where its text went.
struct DrawnLabel {
    int Index;
    TRect Bounds;
};

class BarCategories : public ::testing::Test {
protected:
    void SetUp() override { InitializeChartLibrary(); }
    void TearDown() override {
        owner.reset();
        FinalizeChartLibrary();
    }

    // A chart of one bar series with a point per label, drawn into a recording.
    template <class S = TBarSeries>
    S& Draw(const std::vector<std::string>& labels, bool marks, int width, bool view3D) {
        owner = std::make_unique<TComponent>(nullptr);
        chart = NewBareChart(owner.get(), width, 250);
        chart->Legend().Hide();
        chart->SetView3D(view3D);
        auto* series = new S(owner.get());
        chart->AddSeries(series);
        series->Marks()->SetVisible(marks);
        const double values[] = {45, 32, 28, 61, 54, 39, 47, 66, 8, 25, 52, 71};
        for (std::size_t i = 0; i < labels.size(); ++i)
            series->Add(values[i % 12], labels[i]);
        recorder = std::make_unique<TRecordingCanvas>(width, 250);
        chart->DrawOnCanvas(*recorder, {0, 0, width, 250});
        return *series;
    }

    // The labels the category axis drew, in drawing order, with their text's cells.
    std::vector<DrawnLabel> Labels(const TChartAxis& axis, const TChartSeries& series) const {
        const std::vector<TTextRecord> texts = recorder->Recording().TextRecords();
        std::vector<DrawnLabel> drawn;
        const TAxisItems& items = const_cast<TChartAxis&>(axis).Items();
        for (int i = 0; i < items.Count(); ++i) {
            const int index = static_cast<int>(items.Items(i).Value());
            EXPECT_EQ(items.Items(i).Text(), series.LabelAt(index));
            // The marks say the same: the label is the text on the axis' side of the plot.
            const TRect& plot = chart->PlotRect();
            const TTextRecord* found = nullptr;
            for (const TTextRecord& t : texts)
                if (Utf8(t.Text) == items.Items(i).Text() &&
                    (axis.Horizontal() ? t.Bounds.Top >= plot.Bottom : t.Bounds.Right <= plot.Left))
                    found = &t;
            if (!found) {
                ADD_FAILURE() << "no text for " << items.Items(i).Text();
                continue;
            }
            drawn.push_back({index, found->Bounds});
        }
        return drawn;
    }

    static std::vector<std::string> Names(int count, bool longNames) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back((longNames ? "Patient of the east ward no. " : "P") +
                            std::to_string(i));
        return names;
    }

    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    std::unique_ptr<TRecordingCanvas> recorder;
};

TEST_F(BarCategories, LabelsStandUnderTheirBarsAndMarksKeepClear) {
    struct Case {
        const char* what;
        int count;
        bool longNames;
        int width;
        bool view3D;
        int allFit; // 1: every label has room, 0: some have none, -1: either
    };
    const Case cases[] = {
        {"three", 3, false, 400, false, 1},
        {"twelve", 12, false, 400, false, 1},
        {"twelve in a narrow chart", 12, false, 220, false, 0},
        {"twelve in depth", 12, false, 300, true, -1},
        {"thirty", 30, false, 500, false, 0},
        {"long names", 6, true, 400, false, 0},
        {"one", 1, true, 300, false, 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = Names(c.count, c.longNames);
        std::vector<int> withMarks;
        for (const bool marks : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (marks ? ", marks" : ", no marks"));
            TBarSeries& series = Draw(names, marks, c.width, c.view3D);
            const std::vector<DrawnLabel> labels = Labels(*chart->BottomAxis(), series);
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front().Index, 0);
            std::vector<int> indexes;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const DrawnLabel& l = labels[i];
                indexes.push_back(l.Index);
                // Centred under its bar, below the plot.
                TRect bar;
                series.GetBarRect(l.Index, bar);
                const int middle = (l.Bounds.Left + l.Bounds.Right) / 2;
                if (!c.view3D) EXPECT_NEAR(middle, (bar.Left + bar.Right) / 2, 2) << l.Index;
                if (i == 0) continue;
                // In order and apart.
                EXPECT_GT(l.Index, labels[i - 1].Index);
                EXPECT_GE(l.Bounds.Left, labels[i - 1].Bounds.Right) << l.Index;
            }
            if (c.allFit == 1) EXPECT_EQ(static_cast<int>(labels.size()), c.count);
            if (c.allFit == 0) EXPECT_LT(static_cast<int>(labels.size()), c.count);
            // The marks change nothing on the axis.
            if (marks)
                withMarks = indexes;
            else
                EXPECT_EQ(indexes, withMarks);

            TSeriesMarks& m = *series.Marks();
            std::vector<TRect> boxes;
            for (int i = 0; i < c.count; ++i) {
                const TSeriesMarkPosition* p = m.Positions().Position(i);
                if (!marks) {
                    EXPECT_EQ(p, nullptr);
                    continue;
                }
                ASSERT_NE(p, nullptr) << i;
                boxes.push_back(m.MarkBox(i, *p));
                // Above its own bar and off every bar (in the chart's flat pixels).
                const TRect flat{p->LeftTop.X, p->LeftTop.Y, p->LeftTop.X + p->Width,
                                 p->LeftTop.Y + p->Height};
                for (int k = 0; k < c.count; ++k) {
                    TRect bar;
                    series.GetBarRect(k, bar);
                    EXPECT_FALSE(RectsIntersect(flat, bar)) << "mark " << i << ", bar " << k;
                    if (k == i) EXPECT_LE(flat.Bottom, bar.Top) << i;
                }
            }
            // Apart, except where the pile of marks has reached the panel's top: a mark held
            // there in view may lie on another.
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                EXPECT_GE(boxes[a].Top, 0) << a;
                for (std::size_t b = a + 1; b < boxes.size(); ++b)
                    if (boxes[a].Top > 0 && boxes[b].Top > 0)
                        EXPECT_FALSE(RectsIntersect(boxes[a], boxes[b])) << a << " and " << b;
            }
        }
    }
}

// Lying bars name their categories on the vertical axis, each level with its bar; with the
// mark style, the axis shows the marks' texts.
TEST_F(BarCategories, LyingBarsAndTheMarkStyleLabelTheirAxis) {
    const std::vector<std::string> names = Names(4, false);
    THorizBarSeries& lying = Draw<THorizBarSeries>(names, true, 400, false);
    const std::vector<DrawnLabel> labels = Labels(*chart->LeftAxis(), lying);
    ASSERT_EQ(labels.size(), 4u);
    for (const DrawnLabel& l : labels) {
        TRect bar;
        lying.GetBarRect(l.Index, bar);
        EXPECT_NEAR((l.Bounds.Top + l.Bounds.Bottom) / 2, (bar.Top + bar.Bottom) / 2, 2) << l.Index;
    }

    PinnedFormats pinned;
    owner = std::make_unique<TComponent>(nullptr);
    chart = NewBareChart(owner.get(), 400, 250);
    chart->Legend().Hide();
    chart->SetView3D(false);
    auto* bars = new TBarSeries(owner.get());
    chart->AddSeries(bars);
    bars->Marks()->SetStyle(smsLabelValue);
    for (int i = 0; i < 3; ++i)
        bars->Add(10 * (i + 1), names[i]);
    chart->BottomAxis()->SetLabelStyle(talMark);
    recorder = std::make_unique<TRecordingCanvas>(400, 250);
    chart->DrawOnCanvas(*recorder, {0, 0, 400, 250});
    const TAxisItems& items = chart->BottomAxis()->Items();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Items(0).Text(), "P1 10");
    EXPECT_EQ(items.Items(2).Text(), "P3 30");
}

} // namespace
