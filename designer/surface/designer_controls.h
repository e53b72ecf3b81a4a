#pragma once
// The designer's small controls: rulers beside the page, the scroll box that holds the page and
// passes keys to the surface, the colour and frame-line pickers opened from toolbar buttons, and
// the borderless drop-down window that hosts such pickers.

#include <array>
#include <cstdint>
#include <memory>

#include "designer/surface/design_drag.h"
#include "platform/graphics/color.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"

class TCanvas;

enum TpgwRulerUnits : std::uint8_t { ruCM, ruInches, ruPixels, ruChars };

// Tick count of the moment the last popup form closed: a window whose button opened a popup
// ignores the very click that closed it.
inline std::uint32_t PopupCloseTime = 0;

// Borderless, stay-on-top host of drop-downs; it closes and frees itself when it loses the
// activation.
class TpgwPopupForm : public TForm {
    LUMETRA_CLASS(TpgwPopupForm, TForm)
public:
    explicit TpgwPopupForm(TComponent* owner);

protected:
    void DoClose(TCloseAction& action) override;
    // Shown, it goes with the window it drops from.
    void VisibleChanged() override;
};

// A ruler along the page: vertical when aligned left, horizontal otherwise.
class TpgwRuler : public TCustomControl {
    LUMETRA_CLASS(TpgwRuler, TCustomControl)
public:
    explicit TpgwRuler(TComponent* owner);
    ~TpgwRuler() override;

    int Offset() const { return offset_; }
    void SetOffset(int value);
    double Scale() const { return scale_; }
    void SetScale(double value);
    int Start() const { return start_; }
    void SetStart(int value);
    TpgwRulerUnits Units() const { return units_; }
    void SetUnits(TpgwRulerUnits value);
    double Position() const { return position_; }
    void SetPosition(double value);
    // The page's length along the ruler in pixels; 0: the ruler's own length.
    int Size() const { return size_; }
    void SetSize(int value);

    void PaintTo(TCanvas& canvas) const;

protected:
    void Paint() override;
    // A drag out of the ruler carries a guide: vertical from a ruler at the left.
    void DoStartDrag(TDragObject*& dragObject) override;
    void DoEndDrag(TObject* target, int x, int y) override;

private:
    std::unique_ptr<TpgwDesignDrag> drag_;
    int offset_ = 0;
    double scale_ = 1;
    int start_ = 0;
    TpgwRulerUnits units_ = ruCM;
    double position_ = 0;
    int size_ = 0;
};

// The page's scroll box: arrows and Tab stay with it, and its key events go on to the surface.
class TpgwScrollBox : public TScrollBox {
    LUMETRA_CLASS(TpgwScrollBox, TScrollBox)
public:
    explicit TpgwScrollBox(TComponent* owner);
};

// A picker of cells on a fixed-size panel, living in a popup form of its own.
class TpgwCustomSelector : public TCustomControl {
    LUMETRA_CLASS(TpgwCustomSelector, TCustomControl)
public:
    explicit TpgwCustomSelector(TComponent* owner);

    // Marks the cell under (x, y): hovered, or pressed.
    virtual void HighlightCell(int x, int y, bool pressed);
    void PaintTo(TCanvas& canvas) const;

    TNotifyEvent OnSelected;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    // The cells, over the base's frame.
    virtual void PaintCells(TCanvas& canvas) const = 0;
    virtual void PaintHighlight(TCanvas& canvas, int x, int y, bool pressed) const = 0;
    // A release at (x, y); points outside every cell pass quietly.
    virtual void CellReleased(int x, int y) = 0;
    // Opens the popup form under button with this selector in it.
    void Popup(TControl* button);
    // Repaints, tells OnSelected and hides the popup.
    void Selected();

private:
    bool highlighted_ = false;
    bool pressed_ = false;
    int hx_ = 0;
    int hy_ = 0;
};

class TpgwColorSelector : public TpgwCustomSelector {
    LUMETRA_CLASS(TpgwColorSelector, TpgwCustomSelector)
public:
    // Opens the picker under button; the caller sets SelectedColor and OnSelected after.
    explicit TpgwColorSelector(TControl* button);

    TColor SelectedColor() const { return selectedColor_; }
    void SetSelectedColor(TColor value) { selectedColor_ = value; }

    // The 48 colours all pickers share; the last row collects custom colours.
    static std::array<TColor, 48>& Palette();
    // Puts a colour chosen through the colour dialog into a free custom slot, pushing out the
    // oldest custom colour when none is free; a colour already in the palette stays single.
    static void AddCustomColor(TColor color);

protected:
    void PaintCells(TCanvas& canvas) const override;
    void PaintHighlight(TCanvas& canvas, int x, int y, bool pressed) const override;
    void CellReleased(int x, int y) override;

private:
    TColor selectedColor_ = clNone;
};

class TpgwLineSelector : public TpgwCustomSelector {
    LUMETRA_CLASS(TpgwLineSelector, TpgwCustomSelector)
public:
    explicit TpgwLineSelector(TControl* button);

    // 0 to 5: solid, dash, dot, dash-dot, dash-dot-dot, double.
    int SelectedStyle() const { return selectedStyle_; }
    void SetSelectedStyle(int value) { selectedStyle_ = value; }
    // The row under y, or -1 above the first.
    static int RowAt(int y);

protected:
    void PaintCells(TCanvas& canvas) const override;
    void PaintHighlight(TCanvas& canvas, int x, int y, bool pressed) const override;
    void CellReleased(int x, int y) override;

private:
    int selectedStyle_ = 0;
};
