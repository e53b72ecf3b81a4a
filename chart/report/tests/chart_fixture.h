#pragma once
// A report with the chart module started: pages, bands and chart views made in code, in-memory
// tables for data-set items, and a template saved and loaded through its text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/report/pgw_chart_view.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/stream.h"
#include "report/band.h"
#include "report/page.h"
#include "report/report.h"

class ChartFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterChartModule();
        StartModules();
        report->EngineOptions()->SetNewSilentMode(simSilent);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        StopModules();
    }

    TpgwReportPage* NewPage(const std::string& name = "Page1") {
        auto* page = new TpgwReportPage(report.get());
        page->SetName(name);
        page->SetPaperDimensions(256, 210, 297);
        page->SetLeftMargin(0);
        page->SetRightMargin(0);
        page->SetTopMargin(0);
        page->SetBottomMargin(0);
        return page;
    }
    template <class T = TpgwMasterData>
    T* NewBand(TpgwReportPage* page, const std::string& name, double top, double height,
               int rows = 1) {
        auto* band = new T(page);
        band->SetName(name);
        band->SetBounds(0, top, 700, height);
        if constexpr (std::is_base_of_v<TpgwDataBand, T>) band->SetRowCount(rows);
        return band;
    }
    // A chart view with one series of the type and its item.
    TpgwChartView* NewChart(TpgwComponent* parent, const std::string& name, int seriesType,
                            double left = 10, double top = 10, double width = 300,
                            double height = 200) {
        auto* view = new TpgwChartView(parent);
        view->SetName(name);
        view->SetBounds(left, top, width, height);
        view->AddSeries(seriesType);
        return view;
    }
    static TpgwSeriesItem& Item(TpgwChartView* view, int index = 0) {
        return *view->SeriesData().Items(index);
    }
    static TChartSeries& Series(TpgwChartView* view, int index = 0) {
        return *view->Chart().SeriesAt(index);
    }
    // The fixed lists of item 0 (labels and values), taken as the run would.
    static void Fixed(TpgwChartView* view, const std::string& labels, const std::string& values) {
        TpgwSeriesItem& item = Item(view);
        item.SetDataType(dtFixedData);
        item.SetSource(1, labels);
        item.SetSource(2, values);
    }

    std::string SaveText() {
        TStringStream out;
        report->SaveToStream(out);
        return out.DataString();
    }
    // A new report loaded from the text; its read errors stay in its list.
    static std::unique_ptr<TpgwReport> LoadText(const std::string& text) {
        auto loaded = std::make_unique<TpgwReport>(nullptr);
        loaded->EngineOptions()->SetNewSilentMode(simSilent);
        TStringStream in(text);
        loaded->LoadFromStream(in);
        return loaded;
    }
};
