#pragma once
// The library's data grid: the platform grid over a data source, painted its own way: flat
// fixed cells, line colours of its own for the fixed and the data area, shading of every
// second row, and whole rows highlighted when their record passes a field comparison ("quick
// compare"). It has the library's frame and state colours (TLxFramedControl, or a
// TLxFrameController), and a vertical scroll bar whose arrows move the current record by
// exactly one.

#include <cstdint>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "controls/lx_framed.h"
#include "platform/core/variant.h"
#include "platform/ui/db_grid.h"

class TLxDBGrid;

// ---- The rules, free of any grid -----------------------------------------------------------

enum TLxQuickCompareOperation : std::uint8_t {
    qcoEqual,
    qcoLessThan,
    qcoLessThanOrEqual,
    qcoGreaterThan,
    qcoGreaterThanOrEqual,
    qcoNotEqual
};
const TTypeInfo& TypeInfoQuickCompareOperation();

// value <op> operand with the variant ordering. A Null on either side matches nothing (not
// even qcoNotEqual), so an unfilled field never highlights a row. Raises what VarCompare
// raises for values that do not compare.
bool LxQuickCompareMatches(const Variant& value, TLxQuickCompareOperation operation,
                           const Variant& operand);

// The colour of the lines between data cells: lineColor, or 50 steps darker when it is the
// background's own colour, so the lines stay visible.
TColor LxGridDataLineColor(TColor lineColor, TColor color);

// Whether a data row is shaded: by its screen row (0 for the first visible one; even ones are
// shaded) or by its record number (1 for the first record; odd ones are shaded).
bool LxRowShaded(bool byScreenRow, int bufferRow, int recNo);

struct TLxCellColors {
    TColor Brush;
    TColor Font;
    friend bool operator==(const TLxCellColors&, const TLxCellColors&) = default;
};

// What a data cell is filled and written with, from the colours the platform gave it: a shaded
// row takes shadingColor unless the cell is highlighted (clHighlight then); a quick-compare hit
// wins over both with its own fill and text colours.
struct TLxCellFill {
    bool Shaded = false;
    TColor ShadingColor = 0;
    bool Highlighted = false;
    bool QuickCompareHit = false;
    TColor QuickCompareColor = 0;
    TColor QuickCompareFontColor = 0;
};
TLxCellColors LxDataCellColors(TLxCellColors platform, const TLxCellFill& fill);

// What a vertical scroll-bar action does to the data set's cursor.
struct TLxGridScroll {
    enum TKind : std::uint8_t { None, MoveBy, First, Last, RecNo } Kind = None;
    int Value = 0; // MoveBy: the distance; RecNo: the record number (1-based)
    friend bool operator==(const TLxGridScroll&, const TLxGridScroll&) = default;
};
// Arrows move one record and pages the visible rows. A sequenced data set's thumb is a record
// number (at most 1: the first, at least recordCount: the last); any other data set's bar has
// five stops: 0 first, 1 a page up, 2 nothing, 3 a page down, 4 last. Tracking does nothing: the
// record moves when the thumb is released.
TLxGridScroll LxGridVScrollAction(TScrollCode code, int trackPos, bool sequenced, int visibleRows,
                                  int recordCount);

// ---- The grid ------------------------------------------------------------------------------

// The comparison that highlights rows. Owned by its grid: a changed value repaints the grid.
class TLxDBGridQuickCompare : public TPersistent {
    LUMETRA_CLASS(TLxDBGridQuickCompare, TPersistent)
public:
    explicit TLxDBGridQuickCompare(TLxDBGrid* grid = nullptr) : grid_(grid) {}
    static void RegisterProperties(TClassBuilder<TLxDBGridQuickCompare>& b);

    TLxDBGrid* Grid() const { return grid_; }
    bool Active() const { return active_; }
    void SetActive(bool value);
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& value);
    const Variant& FieldValue() const { return fieldValue_; }
    void SetFieldValue(const Variant& value);
    TLxQuickCompareOperation Operation() const { return operation_; }
    void SetOperation(TLxQuickCompareOperation value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor value);
    // In force: active with a field name.
    bool InForce() const { return active_ && !fieldName_.empty(); }
    // Copies the six values of another quick compare.
    void Assign(const TPersistent* source) override;

private:
    void Changed();

    TLxDBGrid* grid_;
    bool active_ = false;
    std::string fieldName_;
    Variant fieldValue_{1};
    TLxQuickCompareOperation operation_ = qcoEqual;
    TColor color_ = RGB(102, 102, 153);
    TColor fontColor_ = RGB(255, 255, 255);
};

class TLxDBGrid : public TLxFramedControl<TDBGrid> {
    LUMETRA_CLASS(TLxDBGrid, TLxFramedControl<TDBGrid>)
public:
    explicit TLxDBGrid(TComponent* owner);
    ~TLxDBGrid() override;
    static void RegisterProperties(TClassBuilder<TLxDBGrid>& b);

    bool AltRowShading() const { return altRowShading_; }
    void SetAltRowShading(bool value);
    TColor AltRowShadingColor() const { return altRowShadingColor_; }
    void SetAltRowShadingColor(TColor value);
    // Shading follows screen rows (true) or record numbers (false).
    bool AltRowShadingFixed() const { return altRowShadingFixed_; }
    void SetAltRowShadingFixed(bool value);
    TColor LineColor() const { return lineColor_; }
    virtual void SetLineColor(TColor value);
    TColor FixedLineColor() const { return fixedLineColor_; }
    virtual void SetFixedLineColor(TColor value);
    TLxDBGridQuickCompare* QuickCompare() const { return quickCompare_.get(); }
    // Copies the values; the grid keeps its own object.
    virtual void SetQuickCompare(TLxDBGridQuickCompare* value);

    // The frame on (0, 0, Width, Height): a two-pixel ring of FixedColor (upper, left) and
    // Color (lower, right) over the platform's border, then the style's border.
    void DrawGridFrame(TCanvas& canvas, TFrameStyle style, TColor frameColor, TSides sides);
    void PaintNonClient(TCanvas& canvas) override;

protected:
    // Flat fixed cells: an outline in FixedColor in place of the raised edge.
    void DrawFixedCellEdge(const TRect& rect) override;
    // FixedLineColor, or LineColor as LxGridDataLineColor makes it visible.
    TColor GridLineColor(bool fixed) const override;
    // Shading and quick compare; with DefaultDrawing the text is the grid's own and
    // OnDrawColumnCell is not called.
    void PaintColumnCell(const TRect& rect, int dataCol, TColumn* column,
                         TGridDrawState state) override;
    // Shading by screen row must not move with the rows: the whole grid repaints instead.
    void ScrollRecords(int distance) override;
    // The vertical bar moves the current record (LxGridVScrollAction), after taking the focus.
    void Scroll(TScrollBarKind kind, TScrollCode code, int& pos) override;
    TInplaceEdit* CreateEditor() override;
    void ColorChanged() override;
    void Loaded() override;
    // Mouse entry and exit leave the hot state alone while the in-place editor has the focus.
    void SetHotState(bool isMouse, bool value) override;

private:
    // Whether the record the cell shows passes the quick compare. A failure (a field the data
    // set lacks, values that do not compare) would fail every cell of every repaint: it is
    // reported once through the application's handler and quick compare goes off.
    bool QuickCompareHit();
    bool EditorFocused() const;

    bool altRowShading_ = false;
    TColor altRowShadingColor_ = RGB(235, 245, 235);
    bool altRowShadingFixed_ = true;
    TColor lineColor_ = clBtnFace;
    TColor fixedLineColor_ = clBtnShadow;
    std::unique_ptr<TLxDBGridQuickCompare> quickCompare_;
};

void RegisterDBGridClasses();
