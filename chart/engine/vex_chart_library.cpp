#include "chart/engine/vex_chart_library.h"

#include "chart/canvas/vex_canvas_module.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_procs.h"

void InitializeChartLibrary() {
    InitializeChartCanvasModule();
    InitializeChartUtilsModule();
    InitializeChartEngineModule();
}

void FinalizeChartLibrary() {
    FinalizeChartEngineModule();
    FinalizeChartUtilsModule();
    FinalizeChartCanvasModule();
}
