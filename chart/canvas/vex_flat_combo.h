#pragma once
// The flat combo box of the chart editors: a drop-down list whose sunken frame is painted over
// in the face colour while the mouse is elsewhere and it has no focus.

#include "platform/graphics/geometry.h"
#include "platform/ui/std_controls.h"

class TCanvas;

// Paints the flat look over a combo face of clientRect: the frame and the ring inside it in the
// button-face colour, the button area framed in the window colour and a line near its right.
void PaintComboFlatFrame(TCanvas& canvas, const TRect& clientRect, int captionButtonWidth);

class TComboFlat : public TComboBox {
    LUMETRA_CLASS(TComboFlat, TComboBox)
public:
    explicit TComboFlat(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TComboFlat>& b);

    int DropDownWidth() const { return DroppedWidth(); }
    void SetDropDownWidth(int value) { SetDroppedWidth(value); }
    bool IsDropDownWidthStored() const { return DropDownWidth() != Width(); }
    // The selected item's text; empty without a selection.
    std::string SelectedText() const;
    // The mouse is over the box.
    bool Inside() const { return MouseOverFace(); }

    // The classic face, then the flat frame unless the mouse is over the box or it has focus.
    bool PaintFace(TCanvas& canvas) override;
};

void RegisterComboFlatClasses();
