// Stand-in for the series' mark and legend texts until their own branch lands: no marks drawn.
// Replace this file wholesale.
#include "chart/engine/vex_series.h"

void TChartSeries::DrawMarks() {}
