#include "designer/surface/designer_controls.h"

#include <algorithm>
#include <string>

#include "platform/core/numbers.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

// ---- popup form

TpgwPopupForm::TpgwPopupForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetStayOnTop(true);
    SetCloseOnDeactivate(true);
    SetColor(clBtnFace);
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
}

void TpgwPopupForm::VisibleChanged() {
    // A window that belongs to no one takes no input while a modal window (the designer run
    // modally) is up: the list would ignore clicks and never close.
    if (Visible() && !WindowOwner()) {
        TCustomForm* from = nullptr;
        if (auto* control = dynamic_cast<TControl*>(Owner())) from = control->ParentForm();
        if (!from) from = Screen().ActiveForm();
        if (from && from != this) SetWindowOwner(from);
    }
    TForm::VisibleChanged();
}

void TpgwPopupForm::DoClose(TCloseAction& action) {
    PopupCloseTime = GetTickCount();
    TForm::DoClose(action);
    action = caFree;
}

// ---- ruler

TpgwRuler::TpgwRuler(TComponent* owner) : TCustomControl(owner) {
    SetDragMode(dmAutomatic);
}

TpgwRuler::~TpgwRuler() = default;

void TpgwRuler::DoStartDrag(TDragObject*& dragObject) {
    drag_ = std::make_unique<TpgwDesignDrag>(TpgwDesignDrag::FromRuler(*this));
    dragObject = drag_.get();
    TCustomControl::DoStartDrag(dragObject);
}

void TpgwRuler::DoEndDrag(TObject* target, int x, int y) {
    TCustomControl::DoEndDrag(target, x, y);
    drag_.reset();
}

void TpgwRuler::SetOffset(int value) {
    offset_ = value;
    Invalidate();
}

void TpgwRuler::SetScale(double value) {
    scale_ = value;
    Invalidate();
}

void TpgwRuler::SetStart(int value) {
    start_ = value;
    Invalidate();
}

void TpgwRuler::SetUnits(TpgwRulerUnits value) {
    units_ = value;
    Invalidate();
}

void TpgwRuler::SetPosition(double value) {
    position_ = value;
    Invalidate();
}

void TpgwRuler::SetSize(int value) {
    size_ = value;
    Invalidate();
}

void TpgwRuler::Paint() {
    PaintTo(*Canvas());
}

void TpgwRuler::PaintTo(TCanvas& canvas) const {
    const bool vertical = Align() == alLeft;
    const int width = Width();
    const int height = Height();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect({0, 0, width, height});
    canvas.Brush().SetColor(clWindow);
    if (vertical)
        canvas.FillRect({3, offset_, width - 5, offset_ + (size_ ? size_ : height)});
    else
        canvas.FillRect({offset_, 3, offset_ + (size_ ? size_ : width), height - 5});
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clBlack);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(7);
    canvas.Font().SetColor(clBlack);
    canvas.Font().SetOrientation(0);

    const double chars = vertical ? 17 : 9.6;
    double step = 0;
    switch (units_) {
    case ruCM:
        step = 3.77953 * scale_;
        break;
    case ruInches:
        step = 9.6 * scale_;
        break;
    case ruChars:
        step = chars * scale_ / 10;
        break;
    case ruPixels:
        step = scale_;
        break;
    }
    // A zero or negative zoom has no ticks to step through.
    if (!(step > 0)) return;
    const bool pixels = units_ == ruPixels;
    const int medium = pixels ? 50 : 5;
    const int longer = pixels ? 100 : 10;
    const double length = (size_ ? size_ : (vertical ? height : width)) + start_;
    int origin = offset_ - start_;
    if (units_ == ruChars) origin += static_cast<int>(Round(chars * scale_ / 2));

    std::int64_t largest = Round(length / step) + start_;
    if (!pixels) largest /= 10;
    const int labelWidth = canvas.TextWidth(std::to_string(largest));
    const double longSpan = longer * step;
    int labelEvery = longer;
    if (labelWidth <= 1.5 * longSpan) {
        if (labelWidth > 0.7 * longSpan) labelEvery = 2 * longer;
    } else {
        labelEvery = 4 * longer;
    }

    const TFont upright = canvas.Font();
    const int textHeight = canvas.TextHeight("0");
    if (vertical) canvas.Font().SetOrientation(900);
    double p = 0;
    for (std::int64_t i = 0; p < length; ++i, p += step) {
        int mark = 0;
        if (i == 0)
            mark = 0;
        else if (i % longer == 0)
            mark = 6;
        else if (i % medium == 0)
            mark = 4;
        else
            mark = pixels ? 0 : 2;
        if (mark == 2 && longSpan < 41) mark = 0;
        if (mark == 4 && longSpan < 21) mark = 0;
        if (p < start_) continue;
        const int at = static_cast<int>(Round(p)) + origin;
        if (mark == 6 && i % labelEvery == 0) {
            const std::string text = std::to_string(pixels ? i : i / 10);
            TFont rotated = canvas.Font();
            canvas.SetFont(upright);
            const int textWidth = canvas.TextWidth(text);
            canvas.SetFont(rotated);
            if (vertical)
                canvas.TextOut(width - textHeight - 6, at + textWidth / 2 + 1, text);
            else
                canvas.TextOut(at - textWidth / 2 + 1, 4, text);
        } else if (mark != 0) {
            const int from = (13 - mark) / 2 + 3;
            if (vertical) {
                canvas.MoveTo(from, at);
                canvas.LineTo(from + mark, at);
            } else {
                canvas.MoveTo(at, from);
                canvas.LineTo(at, from + mark);
            }
        }
    }

    const double q = step * position_ * (pixels ? 1 : 10);
    if (q >= start_) {
        const int at = static_cast<int>(Round(q)) + origin;
        if (vertical) {
            canvas.MoveTo(3, at);
            canvas.LineTo(16, at);
        } else {
            canvas.MoveTo(at, 3);
            canvas.LineTo(at, 16);
        }
    }
}

// ---- scroll box

TpgwScrollBox::TpgwScrollBox(TComponent* owner) : TScrollBox(owner) {
    SetTakesNavigationKeys(true);
    SetHandsKeysToChildren(true);
}

// ---- selectors

TpgwCustomSelector::TpgwCustomSelector(TComponent* owner) : TCustomControl(owner) {}

void TpgwCustomSelector::HighlightCell(int x, int y, bool pressed) {
    highlighted_ = true;
    pressed_ = pressed;
    hx_ = x;
    hy_ = y;
    Invalidate();
}

void TpgwCustomSelector::Paint() {
    PaintTo(*Canvas());
}

void TpgwCustomSelector::PaintTo(TCanvas& canvas) const {
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clWindow);
    canvas.Rectangle(0, 0, Width(), Height());
    PaintCells(canvas);
    if (highlighted_) PaintHighlight(canvas, hx_, hy_, pressed_);
}

void TpgwCustomSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    HighlightCell(x, y, true);
}

void TpgwCustomSelector::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    HighlightCell(x, y, false);
}

void TpgwCustomSelector::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    CellReleased(x, y);
}

void TpgwCustomSelector::Popup(TControl* button) {
    auto* form = new TpgwPopupForm(nullptr);
    SetParent(form);
    SetBounds(0, 0, Width(), Height());
    SetTag(button ? button->Tag() : 0);
    const TPoint at = button ? button->ClientToScreen({0, button->Height() + 2}) : TPoint{0, 0};
    form->SetBounds(at.X, at.Y, Width(), Height());
    form->Show();
}

void TpgwCustomSelector::Selected() {
    Invalidate();
    if (OnSelected) OnSelected(this);
    // The popup closes and frees itself (and this selector) once the event is handled.
    if (auto* form = dynamic_cast<TpgwPopupForm*>(Parent())) {
        form->Hide();
        form->Close();
    }
}

// ---- colour selector

namespace {

constexpr int kFirstCustomSlot = 38;

// The row and column under a point of the colour grid; the row is 6 below the grid.
void ColorCellAt(int x, int y, int& row, int& column) {
    row = (y - 5) / 18;
    column = std::min((x - 5) / 18, 7);
}

} // namespace

std::array<TColor, 48>& TpgwColorSelector::Palette() {
    static std::array<TColor, 48> palette = {
        clNone,
        RGB(255, 255, 255),
        RGB(0, 0, 0),
        RGB(128, 0, 0),
        RGB(0, 128, 0),
        RGB(128, 128, 0),
        RGB(0, 0, 128),
        RGB(128, 0, 128),
        RGB(128, 128, 128),
        RGB(192, 192, 192),
        RGB(0, 128, 128),
        RGB(255, 0, 0),
        RGB(0, 255, 0),
        RGB(255, 255, 0),
        RGB(0, 0, 255),
        RGB(255, 0, 255),
        RGB(204, 204, 204),
        RGB(228, 228, 228),
        RGB(0, 255, 255),
        RGB(255, 204, 0),
        RGB(152, 204, 0),
        RGB(255, 255, 152),
        RGB(0, 204, 255),
        RGB(204, 152, 255),
        RGB(216, 216, 216),
        RGB(240, 240, 240),
        RGB(220, 255, 255),
        RGB(255, 228, 202),
        RGB(204, 255, 204),
        RGB(255, 255, 204),
        RGB(204, 244, 255),
        RGB(255, 152, 204),
        clBtnFace,
        RGB(255, 218, 70),
        RGB(255, 235, 155),
        RGB(123, 164, 0),
        RGB(151, 189, 253),
        RGB(186, 211, 254),
        RGB(255, 207, 106),
        RGB(204, 244, 255),
        clBtnFace,
        clBtnFace,
        clBtnFace,
        clBtnFace,
        clBtnFace,
        clBtnFace,
        clBtnFace,
        clBtnFace,
    };
    return palette;
}

void TpgwColorSelector::AddCustomColor(TColor color) {
    auto& palette = Palette();
    if (std::find(palette.begin(), palette.end(), color) != palette.end()) return;
    for (std::size_t i = kFirstCustomSlot; i < palette.size(); ++i)
        if (palette[i] == clBtnFace) {
            palette[i] = color;
            return;
        }
    std::move(palette.begin() + 41, palette.end(), palette.begin() + 40);
    palette[47] = color;
}

TpgwColorSelector::TpgwColorSelector(TControl* button) : TpgwCustomSelector(button) {
    SetBounds(0, 0, 155, 143);
    Popup(button);
}

void TpgwColorSelector::PaintCells(TCanvas& canvas) const {
    const auto& palette = Palette();
    canvas.Pen().SetColor(RGB(128, 128, 128));
    canvas.Brush().SetStyle(bsSolid);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 8; ++j) {
            const int index = 8 * i + j;
            canvas.Brush().SetColor(index == 0 ? clWhite : palette[index]);
            canvas.Rectangle(8 + 18 * j, 8 + 18 * i, 20 + 18 * j, 20 + 18 * i);
        }
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(10, 10);
    canvas.LineTo(18, 18);
    canvas.MoveTo(17, 10);
    canvas.LineTo(9, 18);

    canvas.Pen().SetColor(RGB(128, 128, 128));
    canvas.Brush().SetColor(clBtnFace);
    canvas.Rectangle(8, 116, Width() - 9, Height() - 9);
    canvas.Brush().SetStyle(bsClear);
    canvas.SetFont(*Font());
    const std::string other = "Other...";
    canvas.TextOut((Width() - canvas.TextWidth(other)) / 2, 118, other);
}

void TpgwColorSelector::PaintHighlight(TCanvas& canvas, int x, int y, bool) const {
    int row = 0, column = 0;
    ColorCellAt(x, y, row, column);
    TRect r = row > 5 ? TRect{5, 113, Width() - 6, Height() - 6}
                      : TRect{18 * column + 5, 18 * row + 5, 18 * column + 23, 18 * row + 23};
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetColor(RGB(49, 106, 197));
    canvas.Rectangle(r);
    canvas.Pen().SetColor(RGB(226, 230, 232));
    for (int inset = 1; inset <= 2; ++inset)
        canvas.Rectangle(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
}

void TpgwColorSelector::CellReleased(int x, int y) {
    int row = 0, column = 0;
    ColorCellAt(x, y, row, column);
    // Off the grid's edges (a drag that left the picker) there is no cell.
    if (x < 5 || y < 5 || x >= Width() || y >= Height()) return;
    if (row > 5) {
        auto* form = dynamic_cast<TpgwPopupForm*>(Parent());
        // The colour dialog takes the activation from the popup; closing then would free the
        // popup, and this selector with it, while the dialog still runs.
        if (form) {
            form->SetHeight(0);
            form->SetCloseOnDeactivate(false);
        }
        TColorDialog dialog(this);
        dialog.SetColor(selectedColor_);
        const bool confirmed = dialog.Execute();
        if (form) form->SetCloseOnDeactivate(true);
        if (!confirmed) {
            // Out of sight and no longer active: it goes as a deactivated popup does.
            if (form) form->Close();
            return;
        }
        selectedColor_ = dialog.Color();
        AddCustomColor(selectedColor_);
    } else {
        selectedColor_ = Palette()[8 * row + column];
    }
    Selected();
}

// ---- line selector

TpgwLineSelector::TpgwLineSelector(TControl* button) : TpgwCustomSelector(button) {
    SetBounds(0, 0, 98, 106);
    Popup(button);
}

int TpgwLineSelector::RowAt(int y) {
    int r = y - 5;
    if (r < 0) r = y + 10;
    if (r < 0) return -1;
    return r < 96 ? r / 16 : 5;
}

void TpgwLineSelector::PaintCells(TCanvas& canvas) const {
    static constexpr TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetWidth(1);
    const int right = Width() - 8;
    for (int i = 0; i < 6; ++i) {
        const int y = 12 + 16 * i;
        canvas.Pen().SetStyle(i < 5 ? styles[i] : psSolid);
        const int rows[] = {y, y + 1};
        const int doubled[] = {y - 2, y - 1, y + 2, y + 3};
        const int* first = i < 5 ? rows : doubled;
        const int count = i < 5 ? 2 : 4;
        for (int k = 0; k < count; ++k) {
            canvas.MoveTo(7, first[k]);
            canvas.LineTo(right, first[k]);
        }
    }
    canvas.Pen().SetStyle(psSolid);
}

void TpgwLineSelector::PaintHighlight(TCanvas& canvas, int, int y, bool pressed) const {
    const int row = RowAt(y);
    if (row < 0) return;
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Pen().SetWidth(1);
    const TRect r{5, 16 * row + 5, Width() - 5, 16 * row + 21};
    canvas.Rectangle(r);
    if (pressed) canvas.Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

void TpgwLineSelector::CellReleased(int x, int y) {
    // Off the picker (a drag that left it) there is no row.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    const int row = RowAt(y);
    if (row < 0) return;
    selectedStyle_ = row;
    Selected();
}
