#pragma once
// Scripts see the report's chart object: TpgwChartView under TpgwView with its chart, its series
// and series items and AddSeries, the TpgwSeriesData collection, TpgwSeriesItem, and the
// enumerations TpgwSeriesDataType and TpgwChartSeries.

void RegisterChartViewBinding();
void UnregisterChartViewBinding();
