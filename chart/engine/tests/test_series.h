#pragma once
// A small series for the engine's tests: it draws one 5 x 5 rectangle per point in the point's
// colour, answers UsesAxes as told, and records what its source tells it.

#include <utility>
#include <vector>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_series.h"

class TTestSeries : public TChartSeries {
    LUMETRA_CLASS(TTestSeries, TChartSeries)
public:
    explicit TTestSeries(TComponent* owner = nullptr) : TChartSeries(owner) {}

    bool UsesAxes() const override { return usesAxes; }

    void DrawValue(int valueIndex) override {
        TCustomAxisPanel* chart = ParentChart();
        if (!chart || IsNull(valueIndex)) return;
        int x = 0;
        int y = 0;
        CalcPointPosition(valueIndex, x, y);
        TCanvas3D& canvas = *chart->Canvas();
        canvas.Brush().SetColor(ValueColor(valueIndex));
        canvas.FillRect({x - 2, y - 2, x + 3, y + 3});
        drawn.push_back(valueIndex);
    }

    // What this series, as the source of others, sent them (outside update brackets only).
    void NotifyLinkedSeries(TLinkedSeriesChange change, int index) override {
        if (!Updating()) sent.emplace_back(change, index);
        TChartSeries::NotifyLinkedSeries(change, index);
    }

    void AssignValuesFrom(TChartSeries& source) override {
        ++refills;
        TChartSeries::AssignValuesFrom(source);
    }

    bool usesAxes = true;
    std::vector<int> drawn;
    std::vector<std::pair<TLinkedSeriesChange, int>> sent;
    int refills = 0;
};
