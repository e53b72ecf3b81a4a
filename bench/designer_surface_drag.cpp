// Dragging 100 selected memos across an A4 page: the surface's gesture controller gets a press
// on a selected memo, then one mouse move a frame (one grid step), and the whole surface is
// repainted through PaintTo (as the surface does while a drag runs), at zoom 1 and zoom 2. The page
// holds 10 data bands of 30 memos; every third memo is selected, so the selection spreads over all
// bands.
//   bench_designer_surface_drag
// The figures are the median and the worst of 120 frames per zoom; the goal is under 16 ms.

#include <algorithm>
#include <cstdio>

#include "bench/designer_page.h"
#include "bench/timing.h"
#include "designer/surface/design_workspace.h"
#include "platform/graphics/raster_canvas.h"

int main() {
    TBenchDesignPage d;
    TpgwComponent* const page = d.page;
    TpgwObjectList& objects = d.objects;
    // Every third memo, so the selection spreads over all bands.
    TpgwObjectList selection;
    for (std::size_t i = 0; i < d.memos.size() && selection.size() < 100; i += 3)
        selection.push_back(d.memos[i]);

    TpgwDesignerWorkspace ws(nullptr);
    ws.SetPage(page);
    ws.SetPageObjects(&objects);
    ws.SetSelection(&selection);
    for (double zoom : {1.0, 2.0}) {
        ws.SetPageSize(794, 1123, TRect{38, 38, 38, 38});
        ws.SetScale(zoom);
        TRasterCanvas canvas(ws.Width(), ws.Height());
        // One grid step a frame: 60 frames to the right, then 60 back.
        const TpgwComponent* grip = selection.front();
        const int x0 = static_cast<int>((grip->AbsLeft() + 2) * zoom);
        const int y0 = static_cast<int>((grip->AbsTop() + 2) * zoom);
        const TShiftState left = ShiftBit(ssLeft);
        ws.MouseMove(TShiftState{}, x0, y0);
        ws.MouseDown(mbLeft, left, x0, y0);
        const double step = ws.GridStepX * zoom;
        int frame = 0;
        const double startLeft = grip->Left();
        double farthest = startLeft;
        const std::vector<double> frames = TimedRuns(120, [&] {
            const int n = frame++ % 120;
            const int along = n < 60 ? n + 1 : 119 - n;
            ws.MouseMove(left, x0 + static_cast<int>(along * step + 0.5), y0);
            ws.PaintTo(canvas);
            farthest = std::max(farthest, grip->Left());
        });
        ws.MouseUp(mbLeft, TShiftState{}, x0, y0);
        // A bench whose drag moved nothing would time only the repaint.
        if (farthest < startLeft + 50) {
            std::fprintf(stderr, "the drag did not move the selection\n");
            return 1;
        }
        std::printf("dragging 100 of 300 memos, A4, zoom %.0f: median %.2f ms, worst %.2f ms "
                    "per frame (goal < 16)\n",
                    zoom, Median(frames), *std::max_element(frames.begin(), frames.end()));
    }
    return 0;
}
