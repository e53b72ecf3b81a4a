#pragma once
// Stand-in for the chart legend until its own branch lands: the settings the chart's drawing
// reads, drawing nothing and taking no room. Replace this file wholesale.

#include <cstdint>

#include "chart/engine/vex_shape.h"

class TCustomChart;

enum TLegendAlignment : std::uint8_t { laLeft, laRight, laTop, laBottom };

class TChartLegend : public TVexCustomShapePosition {
    LUMETRA_CLASS(TChartLegend, TVexCustomShapePosition)
public:
    explicit TChartLegend(TCustomChart* chart);

    TLegendAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLegendAlignment value) { alignment_ = value; }
    bool ShouldDrawLegend() const { return false; }
    void DrawLegend() {}

private:
    TLegendAlignment alignment_ = laRight;
};
