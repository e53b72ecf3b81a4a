#include "tools/chartdemo/demo_window.h"

#include <algorithm>
#include <memory>

#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_series_listbox.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_series_types.h"
#include "chart/report/pgw_chart_view.h"
#include "platform/core/string_list.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/page.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"

namespace {

// The bar chart's zoom is animated, so both kinds of zoom can be tried side by side.
const TClassInfo& animatedZoomClass() {
    return TBarSeries::StaticClass();
}

// The designer the chart editor is opened with: the sample report needs no window of its own.
class TDemoDesigner : public TpgwCustomDesigner {
public:
    explicit TDemoDesigner(TpgwReport* report) : TpgwCustomDesigner(nullptr, report) {}
    TStrings* GetCodeLines() override { return nullptr; }
    std::string EditExpressionDialog(const std::string& expression) override { return expression; }
    void ResetSelection() override {}
    void RebuildPageTabs() override {}
    void RebuildFromReport() override {}
    void RefreshDataTree() override {}
    void RepaintPage() override {}
};

void fixedValues(TpgwSeriesItem& item, const std::string& labels, const std::string& values) {
    item.SetDataType(dtFixedData);
    item.SetSource(1, labels);
    item.SetSource(2, values);
}

std::string placeLine(const char* kind, const TRect& r, const std::string& name) {
    return std::string(kind) + " " + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " +
           std::to_string(r.Width()) + " " + std::to_string(r.Height()) + " " + name + "\n";
}

TRect onScreen(const TControl& control, const TRect& r) {
    const TPoint origin = control.ClientToScreen(TPoint{0, 0});
    return Rect(origin.X + r.Left, origin.Y + r.Top, origin.X + r.Right, origin.Y + r.Bottom);
}

TRect clientRect(const TControl& control) {
    return Rect(0, 0, control.ClientWidth(), control.ClientHeight());
}

} // namespace

std::vector<const TClassInfo*> DemoSeriesClasses() {
    std::vector<const TClassInfo*> classes;
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    auto add = [&classes](const TClassInfo* c) {
        if (c && std::find(classes.begin(), classes.end(), c) == classes.end())
            classes.push_back(c);
    };
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& entry = types.EntryAt(i);
        if (!entry.EntryFunctionClass && entry.VariantIndex == 0) add(entry.EntrySeriesClass);
    }
    for (const TClassInfo* c : {&TGanttSeries::StaticClass(), &TChartShape::StaticClass(),
                                &TBubbleSeries::StaticClass(), &TArrowSeries::StaticClass()})
        add(c);
    return classes;
}

TChartDemoForm::TChartDemoForm(TComponent* owner, int firstPage) : TForm(owner) {
    SetCaption("Lumetra charts");
    SetClientWidth(1000);
    SetClientHeight(640);
    SetPosition(poScreenCenter);

    ButtonPanel = new TPanel(this);
    ButtonPanel->SetParent(this);
    ButtonPanel->SetAlign(alBottom);
    ButtonPanel->SetHeight(40);
    int left = 8;
    auto button = [this, &left](const std::string& caption, int width, auto action) {
        auto* b = new TButton(this);
        b->SetParent(ButtonPanel);
        b->SetCaption(caption);
        b->SetBounds(left, 8, width, 25);
        b->OnClick = [action](TObject*) { action(); };
        left += width + 8;
        return b;
    };
    GalleryButton = button("Gallery...", 90, [this] { AddSeriesFromGallery(); });
    ChangeTypeButton = button("Change type...", 110, [this] { ChangeSelectedType(); });
    UndoZoomButton = button("Undo zoom", 90, [this] { UndoZoom(); });
    EditorButton = button("Chart editor...", 110, [this] { OpenChartEditor(); });
    CloseButton = button("Close", 75, [this] { Close(); });

    SeriesList = new TChartListBox(this);
    SeriesList->SetParent(this);
    SeriesList->SetAlign(alRight);
    SeriesList->SetWidth(300);

    Pages = new TPageControl(this);
    Pages->SetParent(this);
    Pages->SetAlign(alClient);
    for (const TClassInfo* seriesClass : DemoSeriesClasses()) {
        const TVexSeriesType* entry = SeriesTypeRegistry().EntryForClass(*seriesClass);
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(Pages);
        sheet->SetCaption(entry ? entry->Caption() : seriesClass->ClassName());

        auto* chart = new TChart(this);
        chart->SetParent(sheet);
        chart->SetAlign(alClient);
        TStringList title;
        title.Add(sheet->Caption());
        chart->Title().SetText(&title);
        chart->Legend().SetCheckBoxes(true);
        chart->Zoom()->SetAllow(true);
        chart->SetAllowPanning(pmBoth);
        if (seriesClass == &animatedZoomClass()) {
            chart->Zoom()->SetAnimated(true);
            animated_ = chart;
        }
        const int count = entry ? std::max(1, entry->SampleSeriesCount) : 2;
        for (int i = 0; i < count; ++i)
            CreateNewSeries(chart, chart, *seriesClass, nullptr)->FillSampleValues();
        charts_.push_back(chart);
        classes_.push_back(seriesClass);
    }
    if (!animated_ && !charts_.empty()) {
        animated_ = charts_.front();
        animated_->Zoom()->SetAnimated(true);
    }
    Pages->OnChange = [this](TObject*) { pageChanged(); };
    if (firstPage >= 0 && firstPage < Pages->PageCount()) Pages->SetActivePageIndex(firstPage);
    pageChanged();
}

// The list lets go of the chart before the charts go: a list box that outlives its chart while
// being destroyed itself still reads the series it listed.
TChartDemoForm::~TChartDemoForm() {
    SeriesList->SetChart(nullptr);
}

TChart* TChartDemoForm::CurrentChart() const {
    const int index = Pages->ActivePageIndex();
    return index >= 0 && index < static_cast<int>(charts_.size())
               ? charts_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TChartDemoForm::pageChanged() {
    SeriesList->SetChart(CurrentChart());
    SeriesList->FillSeries();
}

void TChartDemoForm::AddSeriesFromGallery() {
    TChart* chart = CurrentChart();
    if (!chart) return;
    if (TChartSeries* series = CallAddSeriesHook(this, SeriesList->SelectedSeries(), chart)) {
        if (series->Count() == 0) series->FillSampleValues();
        SeriesList->FillSeries(series);
    }
}

void TChartDemoForm::ChangeSelectedType() {
    TChartSeries* series = SeriesList->SelectedSeries();
    if (!series) {
        ShowMessage("Select a series in the list first");
        return;
    }
    if (CallChangeSeriesTypeHook(this, series) && series) SeriesList->FillSeries(series);
}

void TChartDemoForm::UndoZoom() {
    if (TChart* chart = CurrentChart()) chart->UndoZoom();
}

bool TChartDemoForm::OpenChartEditor() {
    TpgwReport report(nullptr);
    auto* page = new TpgwReportPage(&report);
    page->SetName("Page1");
    auto* band = new TpgwMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 240);
    auto* view = new TpgwChartView(band);
    view->SetName("Chart1");
    view->SetBounds(10, 10, 420, 220);
    view->AddSeries(csBar);
    view->AddSeries(csLine);
    fixedValues(*view->SeriesData().Items(0), "Liver;Spleen;Kidney", "12;7;9");
    fixedValues(*view->SeriesData().Items(1), "Liver;Spleen;Kidney", "10;8;11");
    view->FillAllSeries();

    TDemoDesigner designer(&report);
    designer.ShowPage(page);
    TPopupMenu menu(nullptr);
    std::unique_ptr<TpgwComponentEditor> editor =
        GetComponentEditors().GetComponentEditor(view, &designer, &menu);
    // Every view has the designer's menu-only editor; the chart editor is one with a window.
    if (!editor || !editor->HasEditor()) {
        ShowMessage("No chart editor is registered");
        return false;
    }
    return editor->Edit();
}

std::string TChartDemoForm::Places() const {
    std::string lines;
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        const TChart& chart = *charts_[i];
        if (!chart.Showing() || chart.PlotRect().Width() <= 0) continue;
        lines += placeLine("chart", onScreen(chart, chart.PlotRect()),
                           std::to_string(i) + " " + classes_[i]->ClassName());
    }
    if (SeriesList->Showing())
        lines += placeLine("list", onScreen(*SeriesList, clientRect(*SeriesList)), "series");
    for (const TButton* b :
         {GalleryButton, ChangeTypeButton, UndoZoomButton, EditorButton, CloseButton})
        lines += placeLine("button", onScreen(*b, clientRect(*b)), b->Caption());
    return lines;
}
