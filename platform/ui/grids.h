#pragma once
// TCustomGrid: a grid of cells painted on our canvas. Columns have widths and rows heights (a
// default each, overridable per index); the first FixedCols columns and FixedRows rows stay in
// place while the rest scrolls. The grid draws its lines and cells itself (DrawCell per cell,
// only cells inside the area being painted), keeps a current cell and a selection, resizes
// columns when the line between two fixed title cells is dragged, drives its own vertical
// scroll bar and shows an in-place editor (the platform edit) over the current cell.
//
// Coordinates are of the client area: (0, 0) is its top-left corner.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/custom_control.h"
#include "platform/ui/std_controls.h"

class TCustomGrid;

enum TGridOption : std::uint8_t {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = std::uint32_t; // bits of TGridOption
constexpr TGridOptions GridOption(TGridOption o) {
    return 1u << o;
}
inline constexpr TGridOptions kDefaultGridLineOptions =
    GridOption(goFixedVertLine) | GridOption(goFixedHorzLine) | GridOption(goVertLine) |
    GridOption(goHorzLine) | GridOption(goRangeSelect);

// How a cell is being drawn: bits of TGridDrawStateBit.
enum TGridDrawStateBit : std::uint8_t { gdSelected, gdFocused, gdFixed };
using TGridDrawState = std::uint8_t;
constexpr TGridDrawState GridState(TGridDrawStateBit b) {
    return static_cast<TGridDrawState>(1u << b);
}

struct TGridCoord {
    int X = 0; // column
    int Y = 0; // row
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells, bounds included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// One axis of what is visible, in client pixels.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0; // the line after each cell (0 when no line of the axis shows)
    int FixedBoundary = 0;      // end of the fixed cells, line included
    int GridBoundary = 0;       // end of the last cell that shows (partly), line included
    int GridExtent = 0;         // the client size along the axis
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0; // end of the last cell that shows whole, line included
    int FixedCellCount = 0;
    int FirstGridCell = 0; // the first scrolling cell shown (LeftCol / TopRow)
    int GridCellCount = 0; // ColCount / RowCount
    // The cells shown, fixed and scrolling: the last index that shows (partly), or -1.
    int LastVisibleCell = -1;
};
struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

// The platform edit over the current cell while the grid edits.
class TInplaceEdit : public TEdit {
    LUMETRA_CLASS(TInplaceEdit, TEdit)
public:
    explicit TInplaceEdit(TComponent* owner);
    TCustomGrid* Grid() const { return grid_; }
    void SetGrid(TCustomGrid* grid) { grid_ = grid; }

protected:
    // Enter keeps the text, Escape throws it away; both close the editor. Up, Down, Page Up,
    // Page Down and Tab go to the grid.
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void DoExit() override;

private:
    TCustomGrid* grid_ = nullptr;
};

class TCustomGrid : public TCustomControl {
    LUMETRA_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    // ---- Shape
    int ColCount() const { return colCount_; }
    void SetColCount(int value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    // Per index; a width or height never set is the default.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    TGridOptions GridOptions() const { return gridOptions_; }
    void SetGridOptions(TGridOptions value);
    bool HasGridOption(TGridOption o) const { return (gridOptions_ & GridOption(o)) != 0; }
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    // The grid paints cell backgrounds, focus rectangles and its text itself.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);

    // ---- Position
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int value);
    int TopRow() const { return topRow_; }
    void SetTopRow(int value);
    int Col() const { return curCol_; }
    void SetCol(int value);
    int Row() const { return curRow_; }
    void SetRow(int value);
    // Moves the current cell (through SelectCell) and scrolls it into view.
    void FocusCell(int col, int row, bool moveAnchor = true);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    // Scrolling cells that show whole.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // ---- Geometry
    void CalcDrawInfo(TGridDrawInfo& info) const;
    // The cell's pixels without its lines; empty when it does not show.
    TRect CellRect(int col, int row) const;
    // The cell under a client point; {-1, -1} outside the cells.
    TGridCoord MouseCoord(int x, int y) const;

    // ---- Editing
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    TInplaceEdit* InplaceEditor() const { return editor_; }
    void ShowEditor();
    // Closes the editor; keep writes its text to the cell first.
    void HideEditor(bool keep = true);

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid() { Invalidate(); }

    // The cells Paint drew last (a count per paint: tests see that only visible cells draw).
    int CellsDrawn() const { return cellsDrawn_; }

    // ---- Plumbing (the in-place editor)
    void EditorKey(std::uint16_t& key, TShiftState shift);
    void EditorDone(bool keep);

protected:
    // Lines, then the cells region by region, the focus rectangle, and the strips right of and
    // below the cells in Color.
    void Paint() override;
    // Draws one cell; the base writes nothing (the background is filled before when
    // DefaultDrawing is set).
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // The draw state Paint gives the cell: fixed, focused (the grid has the focus and the cell
    // is current), selected.
    TGridDrawState CellDrawState(int col, int row) const;
    // The colour of the lines between fixed cells (fixed) or data cells.
    virtual TColor GridLineColor(bool fixed) const;
    // What edges a fixed cell gets after DrawCell: the base's raised edge.
    virtual void DrawFixedCellEdge(const TRect& rect);
    // Pieces of Paint for a descendant that paints its own way.
    void DrawLines(const TGridDrawInfo& info, TColor fixedLineColor, TColor dataLineColor);
    void DrawCells(const TGridDrawInfo& info);
    void DrawFocusRect(const TRect& rect);
    bool HasFocusInForm() const;

    // May the current cell move there? The base allows every cell.
    virtual bool SelectCell(int col, int row);
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // The user dragged a column's width.
    virtual void ColumnResized(int col, int width);
    // Sets the bars from the grid's shape: the base scrolls the vertical bar by rows and the
    // horizontal one by columns.
    virtual void UpdateScrollRange();
    void UpdateHorzScrollRange();
    void Scroll(TScrollBarKind kind, TScrollCode code, int& pos) override;
    void Resize() override;

    // The editor: may it show now, what it starts with, where its text goes.
    virtual bool CanEditShow() const;
    virtual std::string GetEditText(int col, int row) const;
    virtual void SetEditText(int col, int row, const std::string& value);
    // Makes the editor (the grid is its parent and owner); descendants colour it.
    virtual TInplaceEdit* CreateEditor();
    void UpdateEditorBounds();

    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseCaptureLost() override;
    void DoEnter() override;
    void DoExit() override;
    TColor DefaultColor() const override { return clWindow; }
    // Column resize hit test: the column whose right line is under (x, y) within the fixed
    // rows, or -1.
    int SizingColumnAt(int x, int y) const;
    // The current cell changed; the base repaints it and moves the editor.
    virtual void CurrentCellMoved(int oldCol, int oldRow);

private:
    void CalcAxis(TGridAxisDrawInfo& axis, bool horz) const;
    int CellExtent(bool horz, int index) const {
        return horz ? ColWidths(index) : RowHeights(index);
    }
    void ClampPosition();
    void ScrollIntoView(int col, int row);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int gridLineWidth_ = 1;
    TGridOptions gridOptions_ = kDefaultGridLineOptions;
    TColor fixedColor_ = clBtnFace;
    bool defaultDrawing_ = true;
    int leftCol_ = 1;
    int topRow_ = 1;
    int curCol_ = 1;
    int curRow_ = 1;
    TGridCoord anchor_{1, 1};
    bool editorMode_ = false;
    TInplaceEdit* editor_ = nullptr;
    int cellsDrawn_ = 0;
    // Column sizing by drag.
    int sizingCol_ = -1;
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
};
