// The design surface's full repaint: an A4 page with 10 data bands of 30 memos each (300 memos
// with text), zoom 1, grid on, two memos selected, painted onto an off-screen raster canvas.
//   bench_designer_surface_paint
// The figure is the median of 30 repaints; the goal is under 16 ms.

#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "designer/surface/design_workspace.h"
#include "engine/text_drawing_adapter.h"
#include "platform/graphics/raster_canvas.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

int main() {
    InstallEngineTextDrawing();
    RegisterMemoClasses();
    RegisterBandAndPageClasses();
    TpgwReport report(nullptr);
    auto* page = new TpgwReportPage(&report);
    page->SetName("Page1");
    page->SetPaperWidth(210);
    page->SetPaperHeight(297);
    TpgwObjectList objects{page};
    TpgwObjectList selection;
    for (int b = 0; b < 10; ++b) {
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData" + std::to_string(b + 1));
        band->SetBounds(0, 20 + b * 100, 718, 80);
        objects.push_back(band);
        for (int m = 0; m < 30; ++m) {
            auto* memo = new TpgwMemoView(band);
            memo->SetName("Memo" + std::to_string(b * 30 + m + 1));
            memo->SetBounds((m % 10) * 71, (m / 10) * 25, 68, 22);
            memo->SetText("Exam " + std::to_string(b * 30 + m));
            if (m % 2) memo->Frame()->SetTyp(ftAll);
            objects.push_back(memo);
        }
    }
    selection = {objects[5], objects[40]};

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
