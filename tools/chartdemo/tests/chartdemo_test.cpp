// The demo window offscreen: a page that draws every registered type, the buttons wired to the
// add-series and change-type hooks, and the chart editor's sample object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_series_listbox.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_types.h"
#include "chart/report/pgw_chart_view.h"
#include "engine/engine_module.h"
#include "objects/objects_module.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "report/abstract_bases.h"
#include "report/module_startup.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/view.h"
#include "tools/chartdemo/demo_window.h"

namespace {

class ChartDemo : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        RegisterEngineModule();
        RegisterObjectsModule();
        RegisterChartModule();
        StartModules();
        savedAdd = SetAddSeriesHook({});
        savedChange = SetChangeSeriesTypeHook({});
        auto recording = std::make_unique<TRecordingReporter>();
        reporter = recording.get();
        scopedReporter = std::make_unique<TScopedReporter>(std::move(recording));
        form = std::make_unique<TChartDemoForm>(nullptr);
    }
    void TearDown() override {
        form.reset();
        scopedReporter.reset();
        SetAddSeriesHook(savedAdd);
        SetChangeSeriesTypeHook(savedChange);
        StopModules();
    }

    // Pixels that differ between two pictures of one size.
    static int differing(const TBitmap& a, const TBitmap& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y) {
            const auto* ra = static_cast<const std::uint32_t*>(a.ScanLine(y));
            const auto* rb = static_cast<const std::uint32_t*>(b.ScanLine(y));
            for (int x = 0; x < a.Width(); ++x)
                n += ra[x] != rb[x];
        }
        return n;
    }

    TAddSeriesHook savedAdd;
    TChangeSeriesTypeHook savedChange;
    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scopedReporter;
    std::unique_ptr<TChartDemoForm> form;
};

TEST_F(ChartDemo, EveryRegisteredTypeHasAPageWhoseSeriesDrawInk) {
    const std::vector<const TClassInfo*> classes = DemoSeriesClasses();
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& entry = types.EntryAt(i);
        if (entry.EntryFunctionClass) continue;
        EXPECT_NE(std::find(classes.begin(), classes.end(), entry.EntrySeriesClass), classes.end())
            << entry.Caption();
    }
    ASSERT_EQ(form->Pages->PageCount(), static_cast<int>(classes.size()));
    ASSERT_EQ(form->Charts().size(), classes.size());
    int animated = 0;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        TChart& chart = *form->Charts()[i];
        SCOPED_TRACE(classes[i]->ClassName());
        ASSERT_GT(chart.SeriesCount(), 0);
        EXPECT_EQ(&chart.SeriesAt(0)->ClassType(), classes[i]);
        EXPECT_TRUE(chart.Legend().CheckBoxes());
        EXPECT_TRUE(chart.Zoom()->Allow());
        EXPECT_EQ(chart.AllowPanning(), pmBoth);
        animated += chart.Zoom()->Animated();
        // The series' own ink: the chart with them switched off differs where they drew.
        chart.SetBounds(0, 0, 400, 300);
        const TRect bounds{0, 0, 400, 300};
        const auto on = chart.RenderChartToBitmap(clWhite, bounds, pf32bit);
        for (int s = 0; s < chart.SeriesCount(); ++s)
            chart.SeriesAt(s)->SetActive(false);
        const auto off = chart.RenderChartToBitmap(clWhite, bounds, pf32bit);
        EXPECT_GT(differing(*on, *off), 100);
    }
    EXPECT_EQ(animated, 1);
}

TEST_F(ChartDemo, ButtonsGoThroughTheHooksOnTheCurrentChart) {
    form->Pages->SetActivePageIndex(1);
    TChart* chart = form->CurrentChart();
    ASSERT_EQ(chart, form->Charts()[1]);
    form->Pages->OnChange(form->Pages);
    EXPECT_EQ(form->SeriesList->Chart(), chart);

    // Without hooks nothing happens.
    const int before = chart->SeriesCount();
    form->AddSeriesFromGallery();
    EXPECT_EQ(chart->SeriesCount(), before);

    TCustomAxisPanel* hookChart = nullptr;
    SetAddSeriesHook([&](TComponent*, TChartSeries*, TCustomAxisPanel* c) {
        hookChart = c;
        return CreateNewSeries(c, c, TLineSeries::StaticClass(), nullptr);
    });
    form->AddSeriesFromGallery();
    ASSERT_EQ(chart->SeriesCount(), before + 1);
    EXPECT_EQ(hookChart, chart);
    TChartSeries* added = chart->SeriesAt(before);
    // A new series shows sample values and is the one selected.
    EXPECT_GT(added->Count(), 0);
    EXPECT_EQ(form->SeriesList->SelectedSeries(), added);

    SetChangeSeriesTypeHook([](TComponent*, TChartSeries*& series) {
        ChangeSeriesType(series, TBarSeries::StaticClass());
        return &TBarSeries::StaticClass();
    });
    form->ChangeSelectedType();
    ASSERT_EQ(chart->SeriesCount(), before + 1);
    EXPECT_EQ(&chart->SeriesAt(before)->ClassType(), &TBarSeries::StaticClass());
    EXPECT_EQ(form->SeriesList->SelectedSeries(), chart->SeriesAt(before));

    // No series selected: said so, nothing changed.
    form->SeriesList->FillSeries();
    for (int i = 0; i < form->SeriesList->Items().Count(); ++i)
        form->SeriesList->SelectSeries(form->SeriesList->Series(i), false);
    form->ChangeSelectedType();
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "Select a series in the list first");
}

// Records what the editor was opened on.
class TProbeEditor : public TpgwComponentEditor {
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    static inline int Items = -1;
    static inline int Series = -1;
    bool HasEditor() override { return true; }
    bool Edit() override {
        auto* view = dynamic_cast<TpgwChartView*>(Component());
        Items = view ? view->SeriesData().Count() : -1;
        Series = view ? view->Chart().SeriesCount() : -1;
        return Designer() && Designer()->Report() && Menu();
    }
};

TEST_F(ChartDemo, ChartEditorOpensOnASampleObjectOrSaysNoneIsRegistered) {
    // Neither none nor the menu-only editor every view has opens anything.
    GetComponentEditors().Unregister(TpgwChartView::StaticClass());
    EXPECT_FALSE(form->OpenChartEditor());
    GetComponentEditors().Register<TpgwComponentEditor>(TpgwView::StaticClass());
    EXPECT_FALSE(form->OpenChartEditor());
    GetComponentEditors().Unregister(TpgwView::StaticClass());
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    for (const TMessageBoxRequest& box : reporter->Boxes)
        EXPECT_EQ(box.Text, "No chart editor is registered");

    GetComponentEditors().Register(
        TpgwChartView::StaticClass(), TpgwComponentEditor::StaticClass(),
        [](TpgwComponent* c, TpgwCustomDesigner* d, TPopupMenu* m) -> TpgwComponentEditor* {
            return new TProbeEditor(c, d, m);
        });
    EXPECT_TRUE(form->OpenChartEditor());
    GetComponentEditors().Unregister(TpgwChartView::StaticClass());
    EXPECT_EQ(TProbeEditor::Items, 2);
    EXPECT_EQ(TProbeEditor::Series, 2);
    EXPECT_EQ(reporter->Boxes.size(), 2u);
}

} // namespace
