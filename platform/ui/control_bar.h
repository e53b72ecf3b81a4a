#pragma once
// TControlBar: a dock site for toolbars laid out in bands. Every child is a band in a row
// RowSize high; a band's row is the one its top lies nearest, and within a row bands keep
// their order by position and never overlap. The band placed last (moved, sized or docked)
// keeps its place and pushes the others along its row, so a layout restored band by band
// comes back as it was whatever order the bands arrive in.

#include "platform/ui/custom_control.h"

class TControlBar : public TCustomControl {
    LUMETRA_CLASS(TControlBar, TCustomControl)
public:
    explicit TControlBar(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TControlBar>& b);

    int RowSize() const { return rowSize_; }
    void SetRowSize(int value);
    // Along the top or bottom of its parent the bar's height follows its rows (none: 0).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // The number of rows the bands take.
    int RowCount() const;
    // The row of a band (its top divided by RowSize, rounded).
    int RowOf(const TControl* band) const;

protected:
    void ControlsAligned() override;
    void ChildBoundsChanged(TControl* child) override;
    void DoAddDockClient(TControl* client, const TRect& rect) override;
    void DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) override;
    void DockDrop(TDragDockObject& source, int x, int y) override;
    void Paint() override;

private:
    int rowSize_ = 26;
    bool autoSize_ = false;
    TControl* lastPlaced_ = nullptr;
    bool arranging_ = false;
    // Where a dropped band goes, in client coordinates.
    TPoint dropAt_;
};
