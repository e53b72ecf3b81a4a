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
    const TBrushData savedBrush = canvas.Brush().Data();
    canvas.SaveClip();
    if (clip) {
        const TRegion region(*clip);
        canvas.SelectClipRegion(&region);
    }
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(parent->Color());
    canvas.FillRect(
        Rect(client.Left - at.X, client.Top - at.Y, client.Right - at.X, client.Bottom - at.Y));
    canvas.RestoreClip();
    canvas.Brush().SetData(savedBrush);
}
