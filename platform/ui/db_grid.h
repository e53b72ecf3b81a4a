#pragma once
// TCustomDBGrid: a grid painted on our canvas over a data source. It shows the data set's
// records; its columns are the ones designed in Columns (field, title, width, alignment) or,
// while Columns is empty, one column per field titled with the field's label. A title row
// (dgTitles) and an indicator column (dgIndicator) are its fixed cells. It keeps a buffer of
// the records that show, from the first visible one; only those are read from the link, and
// the grid's current row follows the data set's cursor both ways. The vertical scroll bar
// moves through the records (by record number when the data set is sequenced, else in five
// positions: first, page up, middle, page down, last).
//
// TDBGrid is the published class.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/collection.h"
#include "platform/core/variant.h"
#include "platform/ui/data_link.h"
#include "platform/ui/grids.h"

class TCustomDBGrid;

class TColumnTitle : public TPersistent {
    LUMETRA_CLASS(TColumnTitle, TPersistent)
public:
    TColumnTitle() = default;
    static void RegisterProperties(TClassBuilder<TColumnTitle>& b);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    void Assign(const TPersistent* source) override;
    std::function<void()> OnChange;

private:
    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
};

class TColumn : public TCollectionItem {
    LUMETRA_CLASS(TColumn, TCollectionItem)
public:
    explicit TColumn(TCollection* collection);
    static void RegisterProperties(TClassBuilder<TColumn>& b);
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& value);
    TColumnTitle* Title() const { return title_.get(); }
    void SetTitle(TColumnTitle* value);
    // Pixels; -1 until set: the field's display width.
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    void Assign(const TPersistent* source) override;
    std::string DisplayName() const override;

private:
    std::string fieldName_;
    std::unique_ptr<TColumnTitle> title_;
    int width_ = -1;
    TAlignment alignment_ = taLeftJustify;
    bool visible_ = true;
    bool readOnly_ = false;
};

class TDBGridColumns : public TCollection {
    LUMETRA_CLASS(TDBGridColumns, TCollection)
public:
    explicit TDBGridColumns(TCustomDBGrid* grid);
    TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
    // Null for an item that is being destroyed (the collection reports changes meanwhile).
    TColumn* Items(int index) const { return dynamic_cast<TColumn*>(TCollection::Items(index)); }

protected:
    void Update(TCollectionItem* item) override;

private:
    TCustomDBGrid* grid_;
};

using TDBGridOptions = std::uint32_t; // bits of TDBGridOption
enum TDBGridOption : std::uint8_t {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
inline constexpr TDBGridOptions kDefaultGridOptions =
    (1u << dgEditing) | (1u << dgTitles) | (1u << dgIndicator) | (1u << dgColumnResize) |
    (1u << dgColLines) | (1u << dgRowLines) | (1u << dgTabs) | (1u << dgConfirmDelete) |
    (1u << dgCancelOnExit);

// A data cell drawn by the program: rect is the cell, dataCol the shown column's index.
using TDrawColumnCellEvent = std::function<void(TObject* sender, const TRect& rect, int dataCol,
                                                TColumn* column, TGridDrawState state)>;

class TCustomDBGrid : public TCustomGrid, private TDataLinkClient {
    LUMETRA_CLASS(TCustomDBGrid, TCustomGrid)
public:
    explicit TCustomDBGrid(TComponent* owner);
    ~TCustomDBGrid() override;

    // The data-source component; its link comes from the registered factories.
    TComponent* DataSource() const { return dataSource_; }
    void SetDataSource(TComponent* value);
    // Shows a link directly (tests, or data not behind a component).
    void SetDataLink(std::unique_ptr<TDataSourceLink> link);
    TDataSourceLink* DataLink() const { return link_.get(); }
    bool DataLinkActive() const { return link_ && link_->Active(); }

    TDBGridColumns* Columns() const { return columns_.get(); }
    void SetColumns(TDBGridColumns* value);
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions value);
    bool HasOption(TDBGridOption o) const { return (options_ & (1u << o)) != 0; }
    TFont* TitleFont() const { return titleFont_.get(); }
    void SetTitleFont(TFont* value);

    // ---- What is shown: the designed columns, or the default ones. Rows are records
    // (0 = the first record), columns shown columns (0 = the first data column).
    int ColumnCount() const;
    // The designed column shown at that index; null for default columns.
    TColumn* ShownColumn(int column) const;
    std::string ColumnTitle(int column) const;
    int ColumnWidth(int column) const;
    TAlignment ColumnAlignment(int column) const;
    // The field a shown column reads (-1: the data set has no such field).
    int ColumnField(int column) const;
    std::string CellText(int row, int column) const;
    // The number of records (hides the grid's own row count: see TCustomGrid::RowCount).
    int RowCount() const;
    int CurrentRow() const;
    // Moves the data set's cursor too.
    void SetCurrentRow(int row);

    // ---- The record buffer
    int RecordCount() const { return RowCount(); }
    // The record in the first data row (-1 without records).
    int FirstVisibleRecord() const { return firstRecord_; }
    // Records in the buffer: those the data rows show.
    int BufferCount() const { return bufferCount_; }
    // The current record's place in the buffer (-1: none).
    int ActiveRecord() const;
    // The current record's number, 1 for the first (-1: none).
    int RecordNumber() const;
    // Whether record numbers are known (the link's word); the scroll bar follows them.
    bool IsSequenced() const;
    // Moves the current record by distance, clamped to the records; returns the distance moved.
    int MoveBy(int distance);
    void First();
    void Last();
    // Grid rows and columns before the data: the title row and the indicator column.
    int TitleOffset() const { return HasOption(dgTitles) ? 1 : 0; }
    int IndicatorOffset() const { return HasOption(dgIndicator) ? 1 : 0; }
    // The record a grid row shows (-1: none).
    int RecordOfRow(int gridRow) const;
    // While a data cell is drawn: its place in the buffer (0 for the first data row) and its
    // record (-1 outside drawing).
    int DrawingBufferRow() const { return drawingRow_; }
    int DrawingRecord() const { return drawingRow_ < 0 ? -1 : firstRecord_ + drawingRow_; }
    // A field's value in a record (the link's conversion); an unknown field raises the data
    // set's "field not found" error.
    Variant FieldValue(int record, std::string_view fieldName) const;

    // ---- Drawing of data cells
    // The class library's default: the cell's text with the column's alignment, 2-pixel
    // inset, in the canvas's font and brush.
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);
    // Fires OnDrawColumnCell.
    virtual void DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state);
    // Whether a data cell shows in the highlight colours: selected, and the grid focused or
    // dgAlwaysShowSelection, and not the cell being edited.
    virtual bool HighlightCell(int dataCol, int dataRow, const std::string& value,
                               TGridDrawState state) const;

    // Plumbing (kept for the widget-less callers and tests).
    void ColumnsChanged();
    void RowActivated(int row);
    void CellClicked(int column);

    TDrawColumnCellEvent OnDrawColumnCell;
    std::function<void(TObject* sender, TColumn* column)> OnCellClick;
    std::function<void(TObject* sender, TColumn* column)> OnTitleClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Titles, indicator and data cells; a data cell gets the column's font and colour (the
    // highlight colours when highlighted, grey text when disabled) and goes to PaintColumnCell.
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    // The per-column drawing of a data cell: the base draws the default text when
    // DefaultDrawing is set, then DrawColumnCell.
    virtual void PaintColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                 TGridDrawState state);
    // The buffer moved by distance records (the first visible one changed); the base
    // repaints the data rows.
    virtual void ScrollRecords(int distance);
    // Lines: moves one record above the first / below the last visible row; pages by the
    // visible rows; the thumb as IsSequenced says; top and bottom.
    void Scroll(TScrollBarKind kind, TScrollCode code, int& pos) override;
    void UpdateScrollRange() override;
    bool SelectCell(int col, int row) override;
    void ColumnResized(int col, int width) override;
    void Resize() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    bool CanEditShow() const override;
    std::string GetEditText(int col, int row) const override;
    void SetEditText(int col, int row, const std::string& value) override;
    void FontChanged() override;

private:
    void DataSetChanged() override;
    void CurrentRowChanged(int row) override;
    void LayoutGrid();
    void UpdateBuffer(bool keepFirst);
    void DrawTitleCell(int dataCol, const TRect& rect);
    void DrawIndicatorCell(int gridRow, const TRect& rect);
    int DataRowsThatFit() const;

    TComponent* dataSource_ = nullptr;
    std::unique_ptr<TDataSourceLink> link_;
    std::unique_ptr<TDBGridColumns> columns_;
    std::unique_ptr<TFont> titleFont_;
    TDBGridOptions options_ = kDefaultGridOptions;
    // Widths the user dragged for default columns, by field.
    std::vector<int> defaultWidths_;
    int firstRecord_ = -1;
    int bufferCount_ = 0;
    int drawingRow_ = -1;
    bool syncing_ = false;
    bool laying_ = false;
};

class TDBGrid : public TCustomDBGrid {
    LUMETRA_CLASS(TDBGrid, TCustomDBGrid)
public:
    explicit TDBGrid(TComponent* owner) : TCustomDBGrid(owner) {}
    static void RegisterProperties(TClassBuilder<TDBGrid>& b);
};
