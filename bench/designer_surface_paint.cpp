// The design surface's full repaint: an A4 page with 10 data bands of 30 memos each (300 memos
// with text), zoom 1, grid on, two memos selected, painted onto an off-screen raster canvas.
//   bench_designer_surface_paint
// The figure is the median of 30 repaints; the goal is under 16 ms.

#include <cstdio>

#include "bench/designer_page.h"
#include "bench/timing.h"
#include "designer/surface/design_workspace.h"
#include "platform/graphics/raster_canvas.h"

int main() {
    TBenchDesignPage d;
    TpgwComponent* const page = d.page;
    TpgwObjectList& objects = d.objects;
    TpgwObjectList selection = {objects[5], objects[40]};

    TpgwDesignerWorkspace ws(nullptr);
    ws.SetPage(page);
    ws.SetPageObjects(&objects);
    ws.SetSelection(&selection);
    ws.SetPageSize(794, 1123, TRect{38, 38, 38, 38});
    ws.SetScale(1);
    TRasterCanvas canvas(ws.Width(), ws.Height());
    const double ms = Median(TimedRuns(30, [&] { ws.PaintTo(canvas); }));
    std::printf("design surface repaint, A4, 300 memos, 10 bands, zoom 1: %.2f ms (goal < 16)\n",
                ms);
    // Where it goes: the objects alone, straight onto the canvas, and the repaint without grid.
    const double objectsMs = Median(TimedRuns(30, [&] { ws.PaintObjects(canvas); }));
    ws.SetShowGrid(false);
    const double noGridMs = Median(TimedRuns(30, [&] { ws.PaintTo(canvas); }));
    std::printf("  objects only: %.2f ms; repaint without grid: %.2f ms\n", objectsMs, noGridMs);
    return 0;
}
