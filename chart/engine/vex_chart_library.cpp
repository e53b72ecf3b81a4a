#include "chart/engine/vex_chart_library.h"

#include "chart/canvas/vex_canvas_module.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"

void InitializeChartLibrary() {
    InitializeChartCanvasModule();
    InitializeChartUtilsModule();
    InitializeChartEngineModule();
    InitializeSeriesMarksModule();
    InitializeSeriesPointerModule();
    InitializeLineSeriesModule();
}

void FinalizeChartLibrary() {
    FinalizeLineSeriesModule();
    FinalizeChartEngineModule();
    FinalizeChartUtilsModule();
    FinalizeChartCanvasModule();
}
