// Stand-in for the chart legend until its own branch lands (see vex_legend.h).
#include "chart/engine/vex_legend.h"

#include "chart/engine/vex_chart.h"

TChartLegend::TChartLegend(TCustomChart* chart) : TVexCustomShapePosition(chart) {}
