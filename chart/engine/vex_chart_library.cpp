#include "chart/engine/vex_chart_library.h"

#include "chart/canvas/vex_canvas_module.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_pointer.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_series_types.h"

void InitializeChartLibrary() {
    InitializeChartCanvasModule();
    InitializeChartUtilsModule();
    InitializeChartEngineModule();
    InitializeChartModule();
    InitializeFunctionModule();
    InitializeSeriesMarksModule();
    InitializeSeriesPointerModule();
    InitializeLineSeriesModule();
    InitializeBarSeriesModule();
    InitializePieSeriesModule();
    InitializeFastLineSeriesModule();
    // Where the series gallery's start-up would enter them.
    AddStandardSeriesTypes();
    // After the standard types, so the gallery lists them in its order.
    InitializeGanttSeriesModule();
    InitializeShapeSeriesModule();
    InitializeBubbleSeriesModule();
    InitializeArrowSeriesModule();
}

void FinalizeChartLibrary() {
    FinalizeArrowSeriesModule();
    FinalizeBubbleSeriesModule();
    FinalizeShapeSeriesModule();
    FinalizeGanttSeriesModule();
    FinalizeFastLineSeriesModule();
    FinalizePieSeriesModule();
    FinalizeBarSeriesModule();
    FinalizeLineSeriesModule();
    FinalizeFunctionModule();
    FinalizeChartModule();
    FinalizeChartEngineModule();
    FinalizeChartUtilsModule();
    FinalizeChartCanvasModule();
}
