#include "chart/engine/vex_chart_library.h"

#include "chart/canvas/vex_canvas_module.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"

void InitializeChartLibrary() {
    InitializeChartCanvasModule();
    InitializeChartUtilsModule();
    InitializeChartEngineModule();
    InitializeFunctionModule();
    InitializeSeriesMarksModule();
    InitializeSeriesPointerModule();
    InitializeLineSeriesModule();
    InitializeBarSeriesModule();
}

void FinalizeChartLibrary() {
    FinalizeBarSeriesModule();
    FinalizeLineSeriesModule();
    FinalizeFunctionModule();
    FinalizeChartEngineModule();
    FinalizeChartUtilsModule();
    FinalizeChartCanvasModule();
}
