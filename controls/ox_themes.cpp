#include "controls/ox_themes.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/ui/control.h"

void EraseThroughParent(TControl& control, TCanvas& canvas, std::optional<TPoint> offset,
                        std::optional<TRect> clip) {
    TWinControl* parent = control.Parent();
    if (!parent) return;
    const TPoint at = offset.value_or(TPoint{control.Left(), control.Top()});
    const TRect client = parent->ClientRect();
    // The parent draws with tools of its own choosing on a canvas that is not its own: the
    // caller gets its canvas back as it gave it.
    const TCanvasState saved = canvas.State();
    const TPoint penPos = canvas.PenPos();
    canvas.SaveClip();
    if (clip) {
        const TRegion region(*clip);
        canvas.SelectClipRegion(&region);
    }
    canvas.IntersectClipRect(
        Rect(client.Left - at.X, client.Top - at.Y, client.Right - at.X, client.Bottom - at.Y));
    // The parent's own erase, with the point at of its client area at the canvas origin.
    parent->PaintBackground(canvas, Bounds(at.X, at.Y, control.Width(), control.Height()));
    canvas.RestoreClip();
    canvas.Pen().SetData(saved.Pen);
    canvas.Brush().SetData(saved.Brush);
    canvas.Font().SetData(saved.Font);
    canvas.SetBackgroundMode(saved.BackgroundMode);
    canvas.SetBackgroundColor(saved.BackgroundColor);
    canvas.SetPolyFillMode(saved.PolyFillMode);
    canvas.SetPenPos(penPos);
}
