#include "platform/ui/grids.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/form.h"

namespace {

constexpr std::uint16_t kVkF2 = 113;
// How near the line between two title cells the mouse must be to size a column.
constexpr int kSizingSlack = 3;
constexpr int kMinColWidth = 5;

} // namespace

// ---- TInplaceEdit
// -------------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* owner) : TEdit(owner) {
    SetTabStop(false);
}

void TInplaceEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (grid_) {
        switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
            grid_->EditorDone(key == VK_RETURN);
            key = 0;
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_TAB:
            grid_->EditorKey(key, shift);
            return;
        default:
            break;
        }
    }
    TEdit::KeyDown(key, shift);
}

void TInplaceEdit::DoExit() {
    TEdit::DoExit();
    // Leaving the editor for another control keeps what was typed.
    if (grid_ && grid_->EditorMode() && !grid_->Focused())
        grid_->PostCall([g = grid_] {
            if (g->EditorMode() && !g->Focused() && g->InplaceEditor() &&
                !g->InplaceEditor()->Focused())
                g->HideEditor(true);
        });
}

// ---- TCustomGrid
// -------------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetScrollBars(ssBoth);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int value) {
    value = std::max(1, value);
    if (value == colCount_) return;
    const int old = colCount_;
    colCount_ = value;
    fixedCols_ = std::min(fixedCols_, colCount_);
    ClampPosition();
    SizeChanged(old, rowCount_);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
    value = std::max(1, value);
    if (value == rowCount_) return;
    const int old = rowCount_;
    rowCount_ = value;
    fixedRows_ = std::min(fixedRows_, rowCount_);
    ClampPosition();
    SizeChanged(colCount_, old);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int value) {
    value = std::clamp(value, 0, colCount_);
    if (value == fixedCols_) return;
    fixedCols_ = value;
    ClampPosition();
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
    value = std::clamp(value, 0, rowCount_);
    if (value == fixedRows_) return;
    fixedRows_ = value;
    ClampPosition();
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    if (value == defaultColWidth_) return;
    defaultColWidth_ = value;
    colWidths_.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    if (value == defaultRowHeight_) return;
    defaultRowHeight_ = value;
    rowHeights_.clear();
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int col) const {
    if (col >= 0 && col < static_cast<int>(colWidths_.size()) && colWidths_[col] != INT32_MIN)
        return colWidths_[col];
    return defaultColWidth_;
}

void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0 || ColWidths(col) == width) return;
    if (col >= static_cast<int>(colWidths_.size())) colWidths_.resize(col + 1, INT32_MIN);
    colWidths_[col] = width;
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
    if (row >= 0 && row < static_cast<int>(rowHeights_.size()) && rowHeights_[row] != INT32_MIN)
        return rowHeights_[row];
    return defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || RowHeights(row) == height) return;
    if (row >= static_cast<int>(rowHeights_.size())) rowHeights_.resize(row + 1, INT32_MIN);
    rowHeights_[row] = height;
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
    value = std::max(0, value);
    if (value == gridLineWidth_) return;
    gridLineWidth_ = value;
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetGridOptions(TGridOptions value) {
    if (value == gridOptions_) return;
    gridOptions_ = value;
    if (HasGridOption(goRowSelect)) anchor_ = {fixedCols_, curRow_};
    if (!HasGridOption(goEditing) && editorMode_) HideEditor(false);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor value) {
    if (value == fixedColor_) return;
    fixedColor_ = value;
    Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
    if (value == defaultDrawing_) return;
    defaultDrawing_ = value;
    Invalidate();
}

// ---- position

void TCustomGrid::ClampPosition() {
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    curCol_ = std::clamp(curCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    curRow_ = std::clamp(curRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    anchor_.X = std::clamp(anchor_.X, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    anchor_.Y = std::clamp(anchor_.Y, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
}

void TCustomGrid::SetLeftCol(int value) {
    value = std::clamp(value, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    if (value == leftCol_) return;
    leftCol_ = value;
    TopLeftChanged();
}

void TCustomGrid::SetTopRow(int value) {
    value = std::clamp(value, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (value == topRow_) return;
    topRow_ = value;
    TopLeftChanged();
}

void TCustomGrid::SetCol(int value) {
    FocusCell(value, curRow_);
}

void TCustomGrid::SetRow(int value) {
    FocusCell(curCol_, value);
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (col == curCol_ && row == curRow_) {
        if (moveAnchor) anchor_ = {col, row};
        ScrollIntoView(col, row);
        return;
    }
    if (!SelectCell(col, row)) return;
    const bool wasEditing = editorMode_;
    if (wasEditing) HideEditor(true);
    const int oldCol = curCol_, oldRow = curRow_;
    curCol_ = col;
    curRow_ = row;
    if (moveAnchor || !HasGridOption(goRangeSelect)) anchor_ = {col, row};
    ScrollIntoView(col, row);
    CurrentCellMoved(oldCol, oldRow);
    if (wasEditing || HasGridOption(goAlwaysShowEditor)) ShowEditor();
}

void TCustomGrid::CurrentCellMoved(int, int) {
    Invalidate();
    UpdateEditorBounds();
}

void TCustomGrid::ScrollIntoView(int col, int row) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int left = leftCol_, top = topRow_;
    if (col >= fixedCols_) {
        if (col < left)
            left = col;
        else if (col > info.Horz.LastFullVisibleCell) {
            // The smallest left column that shows col whole.
            int extent = info.Horz.GridExtent - info.Horz.FixedBoundary;
            left = col;
            int used = ColWidths(col) + info.Horz.EffectiveLineWidth;
            while (left - 1 >= fixedCols_ &&
                   used + ColWidths(left - 1) + info.Horz.EffectiveLineWidth <= extent)
                used += ColWidths(--left) + info.Horz.EffectiveLineWidth;
        }
    }
    if (row >= fixedRows_) {
        if (row < top)
            top = row;
        else if (row > info.Vert.LastFullVisibleCell) {
            int extent = info.Vert.GridExtent - info.Vert.FixedBoundary;
            top = row;
            int used = RowHeights(row) + info.Vert.EffectiveLineWidth;
            while (top - 1 >= fixedRows_ &&
                   used + RowHeights(top - 1) + info.Vert.EffectiveLineWidth <= extent)
                used += RowHeights(--top) + info.Vert.EffectiveLineWidth;
        }
    }
    if (left != leftCol_ || top != topRow_) {
        leftCol_ = left;
        topRow_ = top;
        TopLeftChanged();
    }
}

TGridRect TCustomGrid::Selection() const {
    if (HasGridOption(goRowSelect))
        return {fixedCols_, std::min(anchor_.Y, curRow_), colCount_ - 1,
                std::max(anchor_.Y, curRow_)};
    return {std::min(anchor_.X, curCol_), std::min(anchor_.Y, curRow_),
            std::max(anchor_.X, curCol_), std::max(anchor_.Y, curRow_)};
}

void TCustomGrid::SetSelection(const TGridRect& value) {
    anchor_ = {value.Left, value.Top};
    FocusCell(value.Right, value.Bottom, false);
    Invalidate();
}

int TCustomGrid::VisibleColCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return std::max(0, info.Horz.LastFullVisibleCell - leftCol_ + 1);
}

int TCustomGrid::VisibleRowCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return std::max(0, info.Vert.LastFullVisibleCell - topRow_ + 1);
}

bool TCustomGrid::SelectCell(int, int) {
    return true;
}

void TCustomGrid::TopLeftChanged() {
    UpdateScrollRange();
    UpdateEditorBounds();
    Invalidate();
}

void TCustomGrid::ColWidthsChanged() {
    UpdateScrollRange();
    UpdateEditorBounds();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    UpdateEditorBounds();
    Invalidate();
}

void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ColumnResized(int col, int width) {
    SetColWidths(col, width);
}

void TCustomGrid::Resize() {
    TCustomControl::Resize();
    UpdateScrollRange();
    UpdateEditorBounds();
}

// ---- geometry

void TCustomGrid::CalcAxis(TGridAxisDrawInfo& a, bool horz) const {
    const bool lines = horz ? HasGridOption(goFixedVertLine) || HasGridOption(goVertLine)
                            : HasGridOption(goFixedHorzLine) || HasGridOption(goHorzLine);
    a.EffectiveLineWidth = lines ? gridLineWidth_ : 0;
    a.GridExtent = horz ? ClientWidth() : ClientHeight();
    a.FixedCellCount = horz ? fixedCols_ : fixedRows_;
    a.FirstGridCell = horz ? leftCol_ : topRow_;
    a.GridCellCount = horz ? colCount_ : rowCount_;
    const int lw = a.EffectiveLineWidth;
    int pos = 0;
    a.LastVisibleCell = -1;
    for (int i = 0; i < a.FixedCellCount; ++i) {
        if (pos < a.GridExtent) a.LastVisibleCell = i;
        pos += CellExtent(horz, i) + lw;
    }
    a.FixedBoundary = pos;
    a.LastFullVisibleCell = a.FirstGridCell - 1;
    int i = a.FirstGridCell;
    while (i < a.GridCellCount && pos + CellExtent(horz, i) + lw <= a.GridExtent) {
        pos += CellExtent(horz, i) + lw;
        a.LastFullVisibleCell = a.LastVisibleCell = i;
        ++i;
    }
    a.FullVisBoundary = pos;
    if (i < a.GridCellCount && pos < a.GridExtent) {
        pos += CellExtent(horz, i) + lw;
        a.LastVisibleCell = i;
    }
    a.GridBoundary = std::min(pos, a.GridExtent);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    CalcAxis(info.Horz, true);
    CalcAxis(info.Vert, false);
}

TRect TCustomGrid::CellRect(int col, int row) const {
    auto start = [this](bool horz, int index, int& from) {
        const int lw =
            horz
                ? (HasGridOption(goFixedVertLine) || HasGridOption(goVertLine) ? gridLineWidth_ : 0)
                : (HasGridOption(goFixedHorzLine) || HasGridOption(goHorzLine) ? gridLineWidth_
                                                                               : 0);
        const int fixed = horz ? fixedCols_ : fixedRows_;
        const int first = horz ? leftCol_ : topRow_;
        const int count = horz ? colCount_ : rowCount_;
        if (index < 0 || index >= count || (index >= fixed && index < first)) return false;
        int pos = 0;
        for (int i = 0; i < std::min(index, fixed); ++i)
            pos += CellExtent(horz, i) + lw;
        if (index >= fixed)
            for (int i = first; i < index; ++i)
                pos += CellExtent(horz, i) + lw;
        from = pos;
        return pos < (horz ? ClientWidth() : ClientHeight());
    };
    int x = 0, y = 0;
    if (!start(true, col, x) || !start(false, row, y)) return {};
    return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto find = [this](const TGridAxisDrawInfo& a, bool horz, int p) {
        if (p < 0 || p >= a.GridBoundary) return -1;
        int pos = 0;
        for (int i = 0; i < a.FixedCellCount; ++i) {
            pos += CellExtent(horz, i) + a.EffectiveLineWidth;
            if (p < pos) return i;
        }
        for (int i = a.FirstGridCell; i <= a.LastVisibleCell; ++i) {
            pos += CellExtent(horz, i) + a.EffectiveLineWidth;
            if (p < pos) return i;
        }
        return -1;
    };
    const int col = find(info.Horz, true, x), row = find(info.Vert, false, y);
    if (col < 0 || row < 0) return {-1, -1};
    return {col, row};
}

int TCustomGrid::SizingColumnAt(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (y < 0 || y >= info.Vert.FixedBoundary || x >= info.Horz.GridBoundary) return -1;
    int pos = 0;
    auto check = [&](int i) {
        pos += ColWidths(i) + info.Horz.EffectiveLineWidth;
        return x >= pos - kSizingSlack && x < pos + kSizingSlack - 1;
    };
    // Only scrolling columns size: the fixed ones (the indicator) keep their width.
    for (int i = 0; i < info.Horz.FixedCellCount; ++i)
        pos += ColWidths(i) + info.Horz.EffectiveLineWidth;
    for (int i = info.Horz.FirstGridCell; i <= info.Horz.LastVisibleCell; ++i)
        if (check(i)) return i;
    return -1;
}

// ---- painting

bool TCustomGrid::HasFocusInForm() const {
    if (TForm* form = ParentForm()) {
        TWinControl* active = form->ActiveControl();
        return active == this || (active && active == editor_);
    }
    return Focused();
}

TGridDrawState TCustomGrid::CellDrawState(int col, int row) const {
    TGridDrawState state = 0;
    if (col < fixedCols_ || row < fixedRows_) {
        state |= GridState(gdFixed);
        return state;
    }
    if (col == curCol_ && row == curRow_ && HasFocusInForm()) state |= GridState(gdFocused);
    if (Selection().Contains(col, row)) state |= GridState(gdSelected);
    return state;
}

TColor TCustomGrid::GridLineColor(bool fixed) const {
    return fixed ? clBlack : clSilver;
}

void TCustomGrid::DrawFixedCellEdge(const TRect& r) {
    TCanvas* c = Canvas();
    c->Brush().SetColor(clBtnHighlight);
    c->FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    c->FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    c->Brush().SetColor(clBtnShadow);
    c->FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    c->FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void TCustomGrid::DrawFocusRect(const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // Dotted, every other pixel, as the window system draws it.
    TCanvas* c = Canvas();
    c->Brush().SetColor(clWindowText);
    for (int x = r.Left; x < r.Right; x += 2) {
        c->FillRect({x, r.Top, x + 1, r.Top + 1});
        if ((x - r.Left + r.Height() - 1) % 2 == 0) c->FillRect({x, r.Bottom - 1, x + 1, r.Bottom});
    }
    for (int y = r.Top; y < r.Bottom; y += 2) {
        c->FillRect({r.Left, y, r.Left + 1, y + 1});
        if ((y - r.Top + r.Width() - 1) % 2 == 0) c->FillRect({r.Right - 1, y, r.Right, y + 1});
    }
}

void TCustomGrid::DrawLines(const TGridDrawInfo& info, TColor fixedLineColor,
                            TColor dataLineColor) {
    TCanvas* c = Canvas();
    // One region's lines: vertical lines after each of its columns, horizontal after each row;
    // a line whose option is off takes the region's background.
    auto region = [&](int x0, int y0, int x1, int y1, int firstCol, int lastCol, int firstRow,
                      int lastRow, bool vert, bool horz, TColor line, TColor back) {
        if (x1 <= x0 || y1 <= y0) return;
        if (int lw = info.Horz.EffectiveLineWidth; lw > 0) {
            c->Brush().SetColor(vert ? line : back);
            int x = x0;
            for (int i = firstCol; i <= lastCol && x < x1; ++i) {
                x += ColWidths(i);
                if (ColWidths(i) >= 0) c->FillRect({x, y0, std::min(x + lw, x1), y1});
                x += lw;
            }
        }
        if (int lw = info.Vert.EffectiveLineWidth; lw > 0) {
            c->Brush().SetColor(horz ? line : back);
            int y = y0;
            for (int i = firstRow; i <= lastRow && y < y1; ++i) {
                y += RowHeights(i);
                if (RowHeights(i) >= 0) c->FillRect({x0, y, x1, std::min(y + lw, y1)});
                y += lw;
            }
        }
    };
    const auto& h = info.Horz;
    const auto& v = info.Vert;
    const bool fv = HasGridOption(goFixedVertLine), fh = HasGridOption(goFixedHorzLine);
    const bool dv = HasGridOption(goVertLine), dh = HasGridOption(goHorzLine);
    const int fbx = std::min(h.FixedBoundary, h.GridExtent);
    const int fby = std::min(v.FixedBoundary, v.GridExtent);
    region(0, 0, fbx, fby, 0, h.FixedCellCount - 1, 0, v.FixedCellCount - 1, fv, fh, fixedLineColor,
           fixedColor_);
    region(fbx, 0, h.GridBoundary, fby, h.FirstGridCell, h.LastVisibleCell, 0, v.FixedCellCount - 1,
           fv, fh, fixedLineColor, fixedColor_);
    region(0, fby, fbx, v.GridBoundary, 0, h.FixedCellCount - 1, v.FirstGridCell, v.LastVisibleCell,
           fv, fh, fixedLineColor, fixedColor_);
    region(fbx, fby, h.GridBoundary, v.GridBoundary, h.FirstGridCell, h.LastVisibleCell,
           v.FirstGridCell, v.LastVisibleCell, dv, dh, dataLineColor, Color());
}

void TCustomGrid::DrawCells(const TGridDrawInfo& info) {
    TCanvas* c = Canvas();
    const auto& h = info.Horz;
    const auto& v = info.Vert;
    const bool editorShown = editorMode_ && editor_ && editor_->Visible();
    auto region = [&](int firstCol, int lastCol, int firstRow, int lastRow, bool fixed) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = firstCol; col <= lastCol; ++col) {
                const TRect r = CellRect(col, row);
                if (r.Width() <= 0 || r.Height() <= 0) continue;
                const TGridDrawState state = CellDrawState(col, row);
                const bool focused = (state & GridState(gdFocused)) != 0;
                if (focused && editorShown) continue;
                if (defaultDrawing_) {
                    c->SetFont(*Font());
                    const bool selected = (state & GridState(gdSelected)) != 0;
                    if (selected && (!focused || HasGridOption(goDrawFocusSelected) ||
                                     HasGridOption(goRowSelect))) {
                        c->Brush().SetColor(clHighlight);
                        c->Font().SetColor(clHighlightText);
                    } else {
                        c->Brush().SetColor(fixed ? fixedColor_ : Color());
                    }
                    c->FillRect(r);
                }
                DrawCell(col, row, r, state);
                ++cellsDrawn_;
                if (fixed) DrawFixedCellEdge(r);
                if (defaultDrawing_ && focused &&
                    !(HasGridOption(goEditing) && HasGridOption(goAlwaysShowEditor)) &&
                    !HasGridOption(goRowSelect))
                    DrawFocusRect(r);
            }
        }
    };
    region(0, h.FixedCellCount - 1, 0, v.FixedCellCount - 1, true);
    region(h.FirstGridCell, h.LastVisibleCell, 0, v.FixedCellCount - 1, true);
    region(0, h.FixedCellCount - 1, v.FirstGridCell, v.LastVisibleCell, true);
    region(h.FirstGridCell, h.LastVisibleCell, v.FirstGridCell, v.LastVisibleCell, false);
}

void TCustomGrid::Paint() {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    cellsDrawn_ = 0;
    if (info.Horz.EffectiveLineWidth > 0 || info.Vert.EffectiveLineWidth > 0)
        DrawLines(info, GridLineColor(true), GridLineColor(false));
    DrawCells(info);
    TCanvas* c = Canvas();
    if (HasGridOption(goRowSelect) && defaultDrawing_ && HasFocusInForm()) {
        const TGridRect sel = Selection();
        const int top = std::max(sel.Top, topRow_);
        const int bottom = std::min(sel.Bottom, info.Vert.LastVisibleCell);
        if (top <= bottom) {
            const TRect first = CellRect(std::max(sel.Left, leftCol_), top);
            const TRect last = CellRect(std::min(sel.Right, info.Horz.LastVisibleCell), bottom);
            if (first.Width() > 0 && last.Width() > 0)
                DrawFocusRect({first.Left, first.Top, std::min(last.Right, info.Horz.GridExtent),
                               std::min(last.Bottom, info.Vert.GridExtent)});
        }
    }
    c->Brush().SetColor(Color());
    if (info.Horz.GridBoundary < info.Horz.GridExtent)
        c->FillRect({info.Horz.GridBoundary, 0, info.Horz.GridExtent, info.Vert.GridExtent});
    if (info.Vert.GridBoundary < info.Vert.GridExtent)
        c->FillRect({0, info.Vert.GridBoundary, info.Horz.GridBoundary, info.Vert.GridExtent});
    if (OnPaint) OnPaint(this);
}

void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::InvalidateCell(int, int) {
    Invalidate();
}
void TCustomGrid::InvalidateRow(int) {
    Invalidate();
}
void TCustomGrid::InvalidateCol(int) {
    Invalidate();
}

// ---- scrolling

void TCustomGrid::UpdateScrollRange() {
    // Rows past the fixed ones; the page is the rows that show whole.
    TScrollInfo si;
    si.Min = 0;
    si.Max = std::max(0, rowCount_ - fixedRows_ - 1);
    si.Page = std::max(1, VisibleRowCount());
    si.Pos = topRow_ - fixedRows_;
    const TScrollInfo old = ScrollInfo(sbVertical);
    if (!(si.Min == old.Min && si.Max == old.Max && si.Page == old.Page && si.Pos == old.Pos))
        SetScrollInfo(sbVertical, si);
    UpdateHorzScrollRange();
}

void TCustomGrid::UpdateHorzScrollRange() {
    // Columns past the fixed ones; the page is the columns that show whole.
    TScrollInfo si;
    si.Min = 0;
    si.Max = std::max(0, colCount_ - fixedCols_ - 1);
    si.Page = std::max(1, VisibleColCount());
    si.Pos = leftCol_ - fixedCols_;
    // Every column shows: no bar, whatever the left column.
    TGridDrawInfo info;
    CalcAxis(info.Horz, true);
    if (leftCol_ == fixedCols_ && info.Horz.LastFullVisibleCell >= colCount_ - 1) si = {};
    const TScrollInfo old = ScrollInfo(sbHorizontal);
    if (!(si.Min == old.Min && si.Max == old.Max && si.Page == old.Page && si.Pos == old.Pos))
        SetScrollInfo(sbHorizontal, si);
}

void TCustomGrid::Scroll(TScrollBarKind kind, TScrollCode code, int& pos) {
    if (OnScroll) OnScroll(this, kind, code, pos);
    if (code == scTrack || code == scEndScroll) return;
    if (kind == sbVertical)
        SetTopRow(fixedRows_ + pos);
    else
        SetLeftCol(fixedCols_ + pos);
    UpdateScrollRange();
}

// ---- editing

bool TCustomGrid::CanEditShow() const {
    return HasGridOption(goEditing) && !HasGridOption(goRowSelect) && curCol_ >= fixedCols_ &&
           curRow_ >= fixedRows_;
}

std::string TCustomGrid::GetEditText(int, int) const {
    return {};
}

void TCustomGrid::SetEditText(int, int, const std::string&) {}

TInplaceEdit* TCustomGrid::CreateEditor() {
    auto* e = new TInplaceEdit(this);
    return e;
}

void TCustomGrid::SetEditorMode(bool value) {
    if (value)
        ShowEditor();
    else
        HideEditor(true);
}

void TCustomGrid::ShowEditor() {
    if (!CanEditShow()) return;
    if (!editor_) {
        editor_ = CreateEditor();
        editor_->SetGrid(this);
        editor_->SetParent(this);
    }
    editorMode_ = true;
    editor_->SetText(GetEditText(curCol_, curRow_));
    UpdateEditorBounds();
    editor_->Show();
    if (Focused() && editor_->CanFocus()) editor_->SetFocus();
    editor_->SelectAll();
    Invalidate();
}

void TCustomGrid::HideEditor(bool keep) {
    if (!editorMode_) return;
    editorMode_ = false;
    if (editor_) {
        const bool hadFocus = editor_->Focused();
        if (keep) SetEditText(curCol_, curRow_, editor_->Text());
        editor_->Hide();
        if (hadFocus && CanFocus()) SetFocus();
    }
    Invalidate();
}

void TCustomGrid::EditorDone(bool keep) {
    HideEditor(keep);
}

void TCustomGrid::EditorKey(std::uint16_t& key, TShiftState shift) {
    if (CanFocus()) SetFocus();
    KeyDown(key, shift);
}

void TCustomGrid::UpdateEditorBounds() {
    if (!editor_ || !editorMode_) return;
    const TRect r = CellRect(curCol_, curRow_);
    if (r.Width() <= 0) {
        editor_->SetBounds(-1000, -1000, 10, 10);
        return;
    }
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// ---- input

void TCustomGrid::KeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    const bool ctrl = (shift & ShiftBit(ssCtrl)) != 0;
    const bool extend = (shift & ShiftBit(ssShift)) != 0 && HasGridOption(goRangeSelect);
    const int page = std::max(1, VisibleRowCount());
    int col = curCol_, row = curRow_;
    switch (key) {
    case VK_UP:
        --row;
        break;
    case VK_DOWN:
        ++row;
        break;
    case VK_PRIOR:
        row -= page;
        break;
    case VK_NEXT:
        row += page;
        break;
    case VK_HOME:
        if (ctrl)
            row = fixedRows_;
        else
            col = fixedCols_;
        break;
    case VK_END:
        if (ctrl)
            row = rowCount_ - 1;
        else
            col = colCount_ - 1;
        break;
    case VK_LEFT:
        --col;
        break;
    case VK_RIGHT:
        ++col;
        break;
    case VK_TAB:
        if (!HasGridOption(goTabs)) return;
        col += (shift & ShiftBit(ssShift)) ? -1 : 1;
        break;
    case kVkF2:
        if (HasGridOption(goEditing)) ShowEditor();
        key = 0;
        return;
    default:
        return;
    }
    key = 0;
    FocusCell(col, row, !extend);
}

void TCustomGrid::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    if (key == 0 || editorMode_ || !HasGridOption(goEditing)) return;
    if (key >= 32 && key != 127 && CanEditShow()) {
        ShowEditor();
        if (editorMode_ && editor_) editor_->SetText(Utf16ToUtf8(std::u16string(1, key)));
        key = 0;
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && !(shift & ShiftBit(ssDouble))) {
        if (CanFocus() && !Focused()) SetFocus();
        const int sizing = HasGridOption(goColSizing) ? SizingColumnAt(x, y) : -1;
        if (sizing >= 0) {
            sizingCol_ = sizing;
            sizingStartX_ = x;
            sizingStartWidth_ = ColWidths(sizing);
            SetMouseCapture(true);
        } else {
            const TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                const bool extend =
                    (shift & ShiftBit(ssShift)) != 0 && HasGridOption(goRangeSelect);
                FocusCell(cell.X, cell.Y, !extend);
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    if (sizingCol_ >= 0) {
        SetColWidths(sizingCol_, std::max(kMinColWidth, sizingStartWidth_ + x - sizingStartX_));
    } else if (HasGridOption(goColSizing)) {
        SetCursor(SizingColumnAt(x, y) >= 0 ? crHSplit : crDefault);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (sizingCol_ >= 0 && button == mbLeft) {
        const int col = sizingCol_;
        const int width = std::max(kMinColWidth, sizingStartWidth_ + x - sizingStartX_);
        sizingCol_ = -1;
        SetMouseCapture(false);
        ColumnResized(col, width);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::MouseCaptureLost() {
    // A lost capture ends the sizing where it stands.
    if (sizingCol_ >= 0) {
        const int col = sizingCol_;
        sizingCol_ = -1;
        ColumnResized(col, ColWidths(col));
    }
    TCustomControl::MouseCaptureLost();
}

void TCustomGrid::DoEnter() {
    TCustomControl::DoEnter();
    Invalidate();
}

void TCustomGrid::DoExit() {
    TCustomControl::DoExit();
    Invalidate();
}
