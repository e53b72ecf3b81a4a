#include "chart/engine/vex_chart_library.h"

#include "chart/canvas/vex_canvas_module.h"
#include "chart/engine/vex_procs.h"

void InitializeChartLibrary() {
    InitializeChartCanvasModule();
    InitializeChartUtilsModule();
}

void FinalizeChartLibrary() {
    FinalizeChartUtilsModule();
    FinalizeChartCanvasModule();
}
