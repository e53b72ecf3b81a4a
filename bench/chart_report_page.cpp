// A report page holding a chart object: three line series of 1,000 points each, with the legend
// and a mark on every point, typed into the template as fixed values. The report runs over 100
// records, one page each.
// - the chart object's own steps on a page's copy: the series filled from the value texts, the
//   chart recorded into a metafile, the metafile stretched onto a raster canvas;
// - DrawPage of one page on a raster canvas of the page at zoom 1, as the preview draws it (the
//   page already built, and built from the store first);
// - the preview window offscreen: Next until the following page is painted;
// - all pages exported to PDF into memory, the export driver's page loop included.
// Medians of several rounds. With a file name the last PDF is also written there, to look at.
//   bench_chart_report_page [PAGES [PDF-FILE]]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/report/pgw_chart_view.h"
#include "engine/engine_module.h"
#include "engine/preview.h"
#include "engine/preview_pages.h"
#include "export/export_module.h"
#include "export/pdf_export.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

constexpr int kSeries = 3;
constexpr int kPoints = 1000;

// A fixed random walk as the template's ";"-separated value text.
std::string Walk(int count, double start, unsigned state) {
    std::string text;
    double v = start;
    char number[32];
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        v += (static_cast<double>(state >> 16) / 65536.0 - 0.5) * 8;
        std::snprintf(number, sizeof number, "%.1f", v);
        if (i) text += ';';
        text += number;
    }
    return text;
}

void PrintErrors(TpgwReport& report) {
    for (int i = 0; i < report.Errors().Count(); ++i)
        std::fprintf(stderr, "%s\n", report.Errors().Strings(i).c_str());
}

// The report over a data set of count records: a data band of nearly a page, so each record
// starts a page, holding the chart.
struct ChartReport {
    TpgwUserDataSet records{nullptr};
    TpgwReport report{nullptr};

    explicit ChartReport(int count) {
        records.SetName("Records");
        records.SetRangeEnd(reCount);
        records.SetRangeEndCount(count);
        report.DataSets()->Add(&records);
        report.EngineOptions()->SetNewSilentMode(simSilent);
        report.SetShowProgress(false);
        report.PreviewOptions()->SetModal(false);
        report.PreviewOptions()->SetMaximized(false);
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetDataSet(&records);
        band->SetBounds(0, 0, 700, 980);
        auto* view = new TpgwChartView(band);
        view->SetName("Chart1");
        view->SetBounds(0, 0, 700, 960);
        view->Chart().SetView3D(false);
        view->Chart().Legend().SetVisible(true);
        for (int s = 0; s < kSeries; ++s) {
            TChartSeries* series = view->AddSeries(csLine);
            series->SetTitle("Series " + std::to_string(s + 1));
            series->Marks()->SetVisible(true);
            TpgwSeriesItem& item = *view->SeriesData().Items(s);
            item.SetDataType(dtFixedData);
            item.SetSource2(Walk(kPoints, 100 + 60 * s, 17u + static_cast<unsigned>(s)));
        }
    }
    TpgwPreviewPages& Pages() { return *static_cast<TpgwPreviewPages*>(report.PreviewPages()); }
};

void Paint(TpgwPreview& preview) {
    preview.Workspace()->Repaint();
    Application()->ProcessMessages();
}

int Bench(int count, const char* pdfFile) {
    ChartReport r(count);
    if (!r.report.BuildPreparedPages() || r.report.Errors().Count() > 0) {
        PrintErrors(r.report);
        return 1;
    }
    TpgwPreviewPages& pages = r.Pages();
    std::printf("chart report: %d pages of a chart of %d x %d points with marks and legend\n",
                pages.GetCount(), kSeries, kPoints);
    if (pages.GetCount() != count) {
        std::fprintf(stderr, "expected %d pages\n", count);
        return 1;
    }

    // A bench that drew an empty chart would time nothing: the page's recording must hold the
    // marks' texts.
    int width = 0, height = 0;
    pages.GetPageSize(0, width, height);
    {
        TRecordingCanvas recorded(width, height);
        pages.DrawPage(0, recorded, 1, 1, 0, 0);
        const std::size_t texts = recorded.Recording().TextRecords().size();
        std::printf("page recorded: %zu records, %zu texts\n", recorded.Recording().RecordCount(),
                    texts);
        if (texts < std::size_t(kSeries * kPoints)) {
            std::fprintf(stderr, "the page does not show every mark\n");
            return 1;
        }
    }

    // The chart object's own steps on the page's copy: filling the series from the value texts,
    // recording the chart, and the recording stretched onto the raster canvas.
    TRasterCanvas canvas(width, height);
    constexpr int kRounds = 15;
    {
        TpgwChartView* view = nullptr;
        for (TpgwComponent* c : pages.GetPage(1)->AllObjects())
            if (auto* v = dynamic_cast<TpgwChartView*>(c)) view = v;
        if (!view) {
            std::fprintf(stderr, "the page holds no chart\n");
            return 1;
        }
        const TRect rect{0, 0, static_cast<int>(view->Width()), static_cast<int>(view->Height())};
        const double fill = Median(TimedRuns(kRounds, [&] { view->FillAllSeries(); }));
        const double record = Median(
            TimedRuns(kRounds, [&] { return view->Chart().RenderChartToMetafile(false, rect); }));
        const std::unique_ptr<TMetafile> metafile =
            view->Chart().RenderChartToMetafile(false, rect);
        const double replay =
            Median(TimedRuns(kRounds, [&] { canvas.StretchDraw(rect, *metafile); }));
        std::printf(
            "the chart's steps: series filled %.1f ms, recorded %.1f ms, replayed %.1f ms\n", fill,
            record, replay);
    }

    std::vector<double> warm, cold;
    for (int i = 0; i <= kRounds; ++i) {
        pages.ClearPageCache();
        auto start = Clock::now();
        pages.DrawPage(1, canvas, 1, 1, 0, 0);
        const double c = Ms(start);
        start = Clock::now();
        pages.DrawPage(1, canvas, 1, 1, 0, 0);
        const double w = Ms(start);
        if (i == 0) continue; // warm-up
        cold.push_back(c);
        warm.push_back(w);
    }
    std::printf("DrawPage, raster %d x %d at zoom 1: %.1f ms (page built), %.1f ms (built from "
                "the store first); medians of %d\n",
                width, height, Median(warm), Median(cold), kRounds);

    // The preview window, offscreen: Next paints the following page.
    r.report.ShowPreparedReport();
    auto* preview = dynamic_cast<TpgwPreview*>(r.report.Preview());
    if (!preview) {
        std::fprintf(stderr, "no preview window is installed\n");
        return 1;
    }
    Paint(*preview);
    std::vector<double> next;
    for (int i = 0; i < 10 && preview->PageNo() < count; ++i) {
        const auto start = Clock::now();
        preview->Next();
        Paint(*preview);
        next.push_back(Ms(start));
    }
    if (next.empty() || preview->PageNo() != 1 + static_cast<int>(next.size())) {
        std::fprintf(stderr, "Next does not move to the following page\n");
        return 1;
    }
    std::printf("preview, Next until the following page is painted: %.1f ms; median of %zu\n",
                Median(next), next.size());
    if (TForm* form = r.report.PreviewForm()) delete form;
    Application()->ProcessMessages();

    std::vector<double> pdf;
    std::int64_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
        TpgwPDFExport filter(TpgwCustomExportFilter::UnlistedTag{});
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        TMemoryStream out;
        filter.SetTargetStream(&out);
        const auto start = Clock::now();
        if (!r.report.ExportTo(&filter)) {
            PrintErrors(r.report);
            return 1;
        }
        pdf.push_back(Ms(start));
        bytes = out.Size();
        if (pdfFile && round == 4) out.SaveToFile(pdfFile);
    }
    std::printf("PDF export of %d pages: %.0f ms (%lld bytes); median of %zu\n", count, Median(pdf),
                static_cast<long long>(bytes), pdf.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100;
    if (count < 2) {
        std::fprintf(stderr, "usage: bench_chart_report_page [PAGES (at least 2) [PDF-FILE]]\n");
        return 2;
    }
    Application();
    RegisterEngineModule();
    RegisterExportModule();
    RegisterChartModule();
    StartModules();
    const int status = Bench(count, argc > 2 ? argv[2] : nullptr);
    StopModules();
    return status;
}
