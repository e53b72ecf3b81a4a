#include "platform/ui/db_grid.h"

#include <algorithm>

#include "platform/core/properties.h"
#include "platform/data/field.h"
#include "platform/graphics/canvas.h"

namespace {

const TTypeInfo& GridOptionsType() {
    static const TTypeInfo& element = DefineEnumType(
        "TDBGridOption",
        {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize",
         "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection",
         "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect"});
    static const TTypeInfo& t = DefineSetType("TDBGridOptions", element);
    return t;
}

} // namespace

// ---- columns
// -------------------------------------------------------------------------------------

void TColumnTitle::RegisterProperties(TClassBuilder<TColumnTitle>& b) {
    b.Add("Alignment", TypeInfoAlignment(), &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
        .Default(taLeftJustify);
    b.Add("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption);
}

void TColumnTitle::SetCaption(const std::string& value) {
    caption_ = value;
    if (OnChange) OnChange();
}

void TColumnTitle::SetAlignment(TAlignment value) {
    alignment_ = value;
    if (OnChange) OnChange();
}

void TColumnTitle::Assign(const TPersistent* source) {
    if (const auto* t = dynamic_cast<const TColumnTitle*>(source)) {
        caption_ = t->caption_;
        alignment_ = t->alignment_;
        if (OnChange) OnChange();
        return;
    }
    TPersistent::Assign(source);
}

void TColumn::RegisterProperties(TClassBuilder<TColumn>& b) {
    b.Add("Alignment", TypeInfoAlignment(), &TColumn::Alignment, &TColumn::SetAlignment)
        .Default(taLeftJustify);
    b.Add("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
    b.Add("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(0);
    b.Add("Title", &TColumn::Title, &TColumn::SetTitle);
    b.Add("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(1);
    b.Add("Width", &TColumn::Width, &TColumn::SetWidth).Default(-1);
}

TColumn::TColumn(TCollection* collection)
    : TCollectionItem(collection), title_(std::make_unique<TColumnTitle>()) {
    title_->OnChange = [this] { Changed(false); };
}

void TColumn::SetFieldName(const std::string& value) {
    fieldName_ = value;
    Changed(false);
}
void TColumn::SetTitle(TColumnTitle* value) {
    if (value) title_->Assign(value);
}
void TColumn::SetWidth(int value) {
    width_ = value;
    Changed(false);
}
void TColumn::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed(false);
}
void TColumn::SetVisible(bool value) {
    visible_ = value;
    Changed(false);
}

void TColumn::Assign(const TPersistent* source) {
    if (const auto* c = dynamic_cast<const TColumn*>(source)) {
        fieldName_ = c->fieldName_;
        title_->Assign(c->title_.get());
        width_ = c->width_;
        alignment_ = c->alignment_;
        visible_ = c->visible_;
        readOnly_ = c->readOnly_;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(source);
}

std::string TColumn::DisplayName() const {
    return fieldName_.empty() ? TCollectionItem::DisplayName() : fieldName_;
}

TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid)
    : TCollection(TColumn::StaticClass(), grid), grid_(grid) {
    SetPropName("Columns");
}

void TDBGridColumns::Update(TCollectionItem*) {
    if (grid_) grid_->ColumnsChanged();
}

// ---- TCustomDBGrid
// -------------------------------------------------------------------------------------

namespace {

constexpr int kIndicatorWidth = 11;

TGridOptions GridOptionsOf(TDBGridOptions o) {
    auto has = [o](TDBGridOption d) { return (o & (1u << d)) != 0; };
    TGridOptions g = 0;
    if (has(dgColLines)) g |= GridOption(goFixedVertLine) | GridOption(goVertLine);
    if (has(dgRowLines)) g |= GridOption(goFixedHorzLine) | GridOption(goHorzLine);
    if (has(dgColumnResize)) g |= GridOption(goColSizing);
    if (has(dgEditing)) g |= GridOption(goEditing);
    if (has(dgAlwaysShowEditor)) g |= GridOption(goAlwaysShowEditor);
    if (has(dgTabs)) g |= GridOption(goTabs);
    if (has(dgRowSelect)) g |= GridOption(goRowSelect);
    return g;
}

// Text with an alignment and the class library's 2-pixel inset, clipped to the cell. The inset
// gives way to a text that fits the cell only without it, so that no text that fits is cut; a
// wider one is cut on the side its alignment leaves free. A centred one cut at both ends would
// show neither where a name begins nor where it ends: it keeps its start, as a left one does.
void CellTextOut(TCanvas& c, const TRect& r, TAlignment align, const std::string& text) {
    const int width = c.TextWidth(text);
    int x = r.Left + 2;
    if (align == taRightJustify)
        x = r.Right - 2 - width;
    else if (align == taCenter && width <= r.Width())
        x = r.Left + (r.Width() - width) / 2;
    if (width <= r.Width()) x = std::clamp(x, r.Left, r.Right - width);
    c.TextRect(r, x, r.Top + 2, text);
}

} // namespace

TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TCustomGrid(owner), columns_(std::make_unique<TDBGridColumns>(this)),
      titleFont_(std::make_unique<TFont>()) {
    SetBounds(0, 0, 320, 120);
    titleFont_->Assign(*Font());
    titleFont_->OnChange = [this](TFont&) { LayoutGrid(); };
    SetGridOptions(GridOptionsOf(options_));
    LayoutGrid();
}

TCustomDBGrid::~TCustomDBGrid() {
    if (link_) link_->SetClient(nullptr);
    titleFont_->OnChange = nullptr;
}

void TCustomDBGrid::SetDataSource(TComponent* value) {
    if (value == dataSource_) return;
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    dataSource_ = value;
    if (dataSource_) dataSource_->FreeNotification(this);
    SetDataLink(CreateDataLink(value));
}

void TCustomDBGrid::SetDataLink(std::unique_ptr<TDataSourceLink> link) {
    if (link_) link_->SetClient(nullptr);
    link_ = std::move(link);
    if (link_) link_->SetClient(this);
    DataSetChanged();
}

void TCustomDBGrid::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == dataSource_) {
        dataSource_ = nullptr;
        SetDataLink(nullptr);
    }
    TCustomGrid::Notification(component, operation);
}

void TCustomDBGrid::SetColumns(TDBGridColumns* value) {
    if (value) columns_->Assign(value);
}

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
    if (value == options_) return;
    options_ = value;
    SetGridOptions(GridOptionsOf(options_));
    LayoutGrid();
}

void TCustomDBGrid::SetTitleFont(TFont* value) {
    if (value) titleFont_->Assign(*value);
}

// ---- columns shown

TColumn* TCustomDBGrid::ShownColumn(int column) const {
    if (columns_->Count() == 0) return nullptr;
    int shown = -1;
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* c = columns_->Items(i);
        if (c && c->Visible() && ++shown == column) return c;
    }
    return nullptr;
}

int TCustomDBGrid::ColumnCount() const {
    if (columns_->Count() == 0) return DataLinkActive() ? link_->FieldCount() : 0;
    int n = 0;
    for (int i = 0; i < columns_->Count(); ++i)
        if (TColumn* c = columns_->Items(i); c && c->Visible()) ++n;
    return n;
}

int TCustomDBGrid::ColumnField(int column) const {
    if (!DataLinkActive()) return -1;
    if (columns_->Count() == 0) return column >= 0 && column < link_->FieldCount() ? column : -1;
    TColumn* c = ShownColumn(column);
    return c ? link_->FieldIndex(c->FieldName()) : -1;
}

std::string TCustomDBGrid::ColumnTitle(int column) const {
    if (TColumn* c = ShownColumn(column)) {
        if (!c->Title()->Caption().empty()) return c->Title()->Caption();
        const int field = ColumnField(column);
        return field >= 0 ? link_->DisplayLabel(field) : c->FieldName();
    }
    const int field = ColumnField(column);
    return field >= 0 ? link_->DisplayLabel(field) : std::string();
}

int TCustomDBGrid::ColumnWidth(int column) const {
    if (TColumn* c = ShownColumn(column); c && c->Width() >= 0) return c->Width();
    const int field = ColumnField(column);
    if (columns_->Count() == 0 && field >= 0 && field < static_cast<int>(defaultWidths_.size()) &&
        defaultWidths_[field] > 0)
        return defaultWidths_[field];
    const int chars = field >= 0 ? link_->DisplayWidth(field) : 10;
    TCanvas* c = Canvas();
    c->SetFont(*Font());
    return chars * std::max(1, c->TextMetrics().AveCharWidth) + 4;
}

TAlignment TCustomDBGrid::ColumnAlignment(int column) const {
    if (TColumn* c = ShownColumn(column)) return c->Alignment();
    const int field = ColumnField(column);
    return field >= 0 ? link_->FieldAlignment(field) : taLeftJustify;
}

int TCustomDBGrid::RowCount() const {
    return DataLinkActive() ? link_->RowCount() : 0;
}

std::string TCustomDBGrid::CellText(int row, int column) const {
    const int field = ColumnField(column);
    if (field < 0 || row < 0 || row >= RowCount()) return {};
    return link_->CellText(row, field);
}

int TCustomDBGrid::CurrentRow() const {
    return DataLinkActive() ? link_->CurrentRow() : -1;
}

void TCustomDBGrid::SetCurrentRow(int row) {
    if (DataLinkActive() && row >= 0 && row < RowCount() && row != link_->CurrentRow()) {
        link_->SetCurrentRow(row);
        UpdateBuffer(true);
    }
}

void TCustomDBGrid::RowActivated(int row) {
    SetCurrentRow(row);
}

void TCustomDBGrid::CellClicked(int column) {
    if (OnCellClick) OnCellClick(this, ShownColumn(column));
}

// ---- record buffer

int TCustomDBGrid::ActiveRecord() const {
    const int cur = CurrentRow();
    if (cur < 0 || firstRecord_ < 0 || cur < firstRecord_ || cur >= firstRecord_ + bufferCount_)
        return -1;
    return cur - firstRecord_;
}

int TCustomDBGrid::RecordNumber() const {
    const int cur = CurrentRow();
    return cur < 0 ? -1 : cur + 1;
}

bool TCustomDBGrid::IsSequenced() const {
    return DataLinkActive() && link_->IsSequenced();
}

int TCustomDBGrid::MoveBy(int distance) {
    if (!DataLinkActive() || RowCount() == 0) return 0;
    const int cur = std::max(0, CurrentRow());
    const int target = std::clamp(cur + distance, 0, RowCount() - 1);
    if (target != link_->CurrentRow()) link_->SetCurrentRow(target);
    UpdateBuffer(true);
    return target - cur;
}

void TCustomDBGrid::First() {
    MoveBy(-RowCount());
}

void TCustomDBGrid::Last() {
    MoveBy(RowCount());
}

int TCustomDBGrid::RecordOfRow(int gridRow) const {
    const int i = gridRow - TitleOffset();
    if (i < 0 || i >= bufferCount_) return -1;
    return firstRecord_ + i;
}

Variant TCustomDBGrid::FieldValue(int record, std::string_view fieldName) const {
    if (!link_) throw EDatabaseError("Field '" + std::string(fieldName) + "' not found");
    return link_->FieldValue(record, fieldName);
}

int TCustomDBGrid::DataRowsThatFit() const {
    const int lw = HasOption(dgRowLines) ? GridLineWidth() : 0;
    int space = ClientHeight();
    if (TitleOffset()) space -= RowHeights(0) + lw;
    return std::max(1, space / std::max(1, DefaultRowHeight() + lw));
}

void TCustomDBGrid::UpdateBuffer(bool) {
    const int oldFirst = firstRecord_;
    const int count = RowCount();
    if (count == 0) {
        firstRecord_ = -1;
        bufferCount_ = 0;
    } else {
        const int fit = DataRowsThatFit();
        const int cur = std::clamp(CurrentRow(), 0, count - 1);
        int first = std::max(0, firstRecord_);
        if (cur < first) first = cur;
        if (cur >= first + fit) first = cur - fit + 1;
        // The buffer stays full while there are records for it.
        first = std::clamp(first, 0, std::max(0, count - fit));
        firstRecord_ = first;
        bufferCount_ = std::min(fit, count - first);
    }
    const bool was = syncing_;
    syncing_ = true;
    struct Reset {
        bool& flag;
        bool value;
        ~Reset() { flag = value; }
    } reset{syncing_, was};
    SetRowCount(TitleOffset() + std::max(1, bufferCount_));
    const int active = ActiveRecord();
    FocusCell(Col(), TitleOffset() + std::max(0, active));
    if (oldFirst >= 0 && firstRecord_ >= 0 && firstRecord_ != oldFirst)
        ScrollRecords(firstRecord_ - oldFirst);
    UpdateScrollRange();
    Invalidate();
}

void TCustomDBGrid::ScrollRecords(int) {
    Invalidate();
}

void TCustomDBGrid::LayoutGrid() {
    if (laying_) return;
    laying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{laying_};
    const int columns = ColumnCount();
    SetColCount(IndicatorOffset() + std::max(1, columns));
    SetFixedCols(IndicatorOffset());
    if (RowCount() == 0 && TCustomGrid::RowCount() < TitleOffset() + 1)
        SetRowCount(TitleOffset() + 1);
    SetFixedRows(TitleOffset());
    if (IndicatorOffset()) SetColWidths(0, kIndicatorWidth);
    for (int i = 0; i < columns; ++i)
        SetColWidths(IndicatorOffset() + i, ColumnWidth(i));
    if (columns == 0) SetColWidths(IndicatorOffset(), DefaultColWidth());
    TCanvas* c = Canvas();
    c->SetFont(*Font());
    SetDefaultRowHeight(c->TextHeight("Wg") + 4);
    if (TitleOffset()) {
        c->SetFont(*titleFont_);
        SetRowHeights(0, c->TextHeight("Wg") + 4);
    }
    UpdateBuffer(true);
}

void TCustomDBGrid::ColumnsChanged() {
    LayoutGrid();
}

void TCustomDBGrid::DataSetChanged() {
    if (!DataLinkActive()) defaultWidths_.clear();
    firstRecord_ = std::min(firstRecord_, std::max(-1, RowCount() - 1));
    LayoutGrid();
}

void TCustomDBGrid::CurrentRowChanged(int) {
    UpdateBuffer(true);
}

void TCustomDBGrid::Resize() {
    TCustomGrid::Resize();
    LayoutGrid();
}

void TCustomDBGrid::FontChanged() {
    TCustomGrid::FontChanged();
    LayoutGrid();
}

void TCustomDBGrid::ColumnResized(int col, int width) {
    const int dataCol = col - IndicatorOffset();
    if (TColumn* c = ShownColumn(dataCol)) {
        c->SetWidth(width);
        return;
    }
    if (const int field = ColumnField(dataCol); field >= 0) {
        if (field >= static_cast<int>(defaultWidths_.size())) defaultWidths_.resize(field + 1, 0);
        defaultWidths_[field] = width;
    }
    LayoutGrid();
}

// ---- moving

bool TCustomDBGrid::SelectCell(int, int row) {
    if (syncing_) return true;
    const int record = RecordOfRow(row);
    if (record >= 0 && DataLinkActive() && record != link_->CurrentRow()) {
        const bool was = syncing_;
        syncing_ = true;
        try {
            link_->SetCurrentRow(record);
        } catch (...) {
            syncing_ = was;
            throw;
        }
        syncing_ = was;
    }
    return true;
}

void TCustomDBGrid::KeyDown(std::uint16_t& key, TShiftState shift) {
    const bool ctrl = (shift & ShiftBit(ssCtrl)) != 0;
    const bool recordKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                           (ctrl && (key == VK_HOME || key == VK_END));
    // Column keys are the grid's own.
    if (!recordKey) {
        TCustomGrid::KeyDown(key, shift);
        return;
    }
    // The handlers first; a key they consume moves nothing.
    TCustomControl::KeyDown(key, shift);
    const int page = std::max(1, VisibleRowCount());
    switch (key) {
    case VK_UP:
        MoveBy(-1);
        break;
    case VK_DOWN:
        MoveBy(1);
        break;
    case VK_PRIOR:
        MoveBy(-page);
        break;
    case VK_NEXT:
        MoveBy(page);
        break;
    case VK_HOME:
        First();
        break;
    case VK_END:
        Last();
        break;
    default:
        return;
    }
    key = 0;
}

void TCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const bool plain = button == mbLeft && !(shift & ShiftBit(ssDouble));
    const bool sizing = plain && HasOption(dgColumnResize) && SizingColumnAt(x, y) >= 0;
    TCustomGrid::MouseDown(button, shift, x, y);
    if (!plain || sizing) return;
    const TGridCoord cell = MouseCoord(x, y);
    const int dataCol = cell.X - IndicatorOffset();
    if (cell.X < 0 || dataCol < 0) return;
    if (cell.Y < TitleOffset()) {
        if (OnTitleClick) OnTitleClick(this, ShownColumn(dataCol));
    } else if (RecordOfRow(cell.Y) >= 0) {
        CellClicked(dataCol);
    }
}

bool TCustomDBGrid::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    if (TCustomGrid::MouseWheel(shift, wheelDelta, x, y)) return true;
    if (!DataLinkActive()) return false;
    MoveBy(wheelDelta > 0 ? -1 : 1);
    return true;
}

void TCustomDBGrid::UpdateScrollRange() {
    TScrollInfo si;
    const int count = RowCount();
    if (count > 0) {
        if (IsSequenced()) {
            si.Min = 1;
            si.Page = std::max(1, VisibleRowCount());
            si.Max = count + si.Page - 1;
            si.Pos = std::max(1, RecordNumber());
        } else {
            si.Min = 0;
            si.Max = 4;
            si.Page = 0;
            const int cur = CurrentRow();
            si.Pos = cur <= 0 ? 0 : cur >= count - 1 ? 4 : 2;
        }
    }
    const TScrollInfo old = ScrollInfo(sbVertical);
    if (!(si.Min == old.Min && si.Max == old.Max && si.Page == old.Page && si.Pos == old.Pos))
        SetScrollInfo(sbVertical, si);
    // The horizontal bar coming or going changes the rows that fit.
    const int height = ClientHeight();
    UpdateHorzScrollRange();
    if (ClientHeight() != height && !laying_) LayoutGrid();
}

void TCustomDBGrid::Scroll(TScrollBarKind kind, TScrollCode code, int& pos) {
    if (kind == sbHorizontal) {
        TCustomGrid::Scroll(kind, code, pos);
        return;
    }
    if (OnScroll) OnScroll(this, kind, code, pos);
    if (!DataLinkActive()) return;
    const int page = std::max(1, VisibleRowCount());
    switch (code) {
    case scLineUp:
        // The record above the first visible row.
        MoveBy(-std::max(0, ActiveRecord()) - 1);
        break;
    case scLineDown:
        // The record below the last visible row.
        MoveBy(bufferCount_ - std::max(0, ActiveRecord()));
        break;
    case scPageUp:
        MoveBy(-page);
        break;
    case scPageDown:
        MoveBy(page);
        break;
    case scPosition:
        if (IsSequenced()) {
            if (pos <= 1)
                First();
            else if (pos >= RowCount())
                Last();
            else
                SetCurrentRow(pos - 1);
        } else {
            switch (pos) {
            case 0:
                First();
                break;
            case 1:
                MoveBy(-page);
                break;
            case 3:
                MoveBy(page);
                break;
            case 4:
                Last();
                break;
            default:
                break;
            }
        }
        break;
    case scTop:
        First();
        break;
    case scBottom:
        Last();
        break;
    case scTrack:
    case scEndScroll:
        break;
    }
    UpdateScrollRange();
}

// ---- editing

bool TCustomDBGrid::CanEditShow() const {
    if (!HasOption(dgEditing) || HasOption(dgRowSelect) || !DataLinkActive() || !link_->CanModify())
        return false;
    const int dataCol = Col() - IndicatorOffset();
    if (RecordOfRow(Row()) < 0 || ColumnField(dataCol) < 0) return false;
    const TColumn* c = ShownColumn(dataCol);
    return !(c && c->ReadOnly());
}

std::string TCustomDBGrid::GetEditText(int col, int row) const {
    return CellText(RecordOfRow(row), col - IndicatorOffset());
}

void TCustomDBGrid::SetEditText(int col, int row, const std::string& value) {
    const int record = RecordOfRow(row), field = ColumnField(col - IndicatorOffset());
    if (record < 0 || field < 0 || !DataLinkActive()) return;
    if (link_->CellText(record, field) == value) return;
    link_->SetCellText(record, field, value);
    Invalidate();
}

// ---- drawing

bool TCustomDBGrid::HighlightCell(int, int, const std::string&, TGridDrawState state) const {
    return (state & GridState(gdSelected)) != 0 &&
           (HasOption(dgAlwaysShowSelection) || HasFocusInForm()) && !EditorMode();
}

void TCustomDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas* c = Canvas();
    const int dataCol = col - IndicatorOffset();
    if (row < TitleOffset()) {
        if (dataCol >= 0) DrawTitleCell(dataCol, rect);
        return;
    }
    if (dataCol < 0) {
        DrawIndicatorCell(row, rect);
        return;
    }
    const int bufferRow = row - TitleOffset();
    if (bufferRow >= bufferCount_ || dataCol >= ColumnCount()) return;
    drawingRow_ = bufferRow;
    struct Reset {
        int& row;
        ~Reset() { row = -1; }
    } reset{drawingRow_};
    TColumn* column = ShownColumn(dataCol);
    c->SetFont(*Font());
    c->Brush().SetColor(Color());
    if (HighlightCell(dataCol, bufferRow, CellText(DrawingRecord(), dataCol), state)) {
        c->Brush().SetColor(clHighlight);
        c->Font().SetColor(clHighlightText);
    }
    if (!Enabled()) c->Font().SetColor(clGrayText);
    PaintColumnCell(rect, dataCol, column, state);
}

void TCustomDBGrid::PaintColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                    TGridDrawState state) {
    if (DefaultDrawing()) DefaultDrawColumnCell(rect, dataCol, column, state);
    DrawColumnCell(rect, dataCol, column, state);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn*,
                                          TGridDrawState) {
    TCanvas* c = Canvas();
    const int record = drawingRow_ >= 0 ? DrawingRecord() : CurrentRow();
    c->FillRect(rect);
    CellTextOut(*c, rect, ColumnAlignment(dataCol), CellText(record, dataCol));
}

void TCustomDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                   TGridDrawState state) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGrid::DrawTitleCell(int dataCol, const TRect& rect) {
    if (dataCol >= ColumnCount()) return;
    TCanvas* c = Canvas();
    c->SetFont(*titleFont_);
    c->Brush().SetColor(FixedColor());
    TColumn* column = ShownColumn(dataCol);
    CellTextOut(*c, rect, column ? column->Title()->Alignment() : taLeftJustify,
                ColumnTitle(dataCol));
}

void TCustomDBGrid::DrawIndicatorCell(int row, const TRect& rect) {
    if (RecordOfRow(row) < 0 || RecordOfRow(row) != CurrentRow()) return;
    // The current record's arrow, a small solid triangle pointing right.
    TCanvas* c = Canvas();
    const int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
    c->Brush().SetColor(clWindowText);
    c->Pen().SetColor(clWindowText);
    c->Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
}

// ---- TDBGrid
// -------------------------------------------------------------------------------------

void TDBGrid::RegisterProperties(TClassBuilder<TDBGrid>& b) {
    b.Add("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns);
    b.Add("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
    b.Add("Options", GridOptionsType(), &TDBGrid::Options, &TDBGrid::SetOptions)
        .Default(kDefaultGridOptions);
    b.Add("TitleFont", &TDBGrid::TitleFont, &TDBGrid::SetTitleFont);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.AddMethod("OnCellClick", "TDBGridClickEvent");
    b.AddMethod("OnTitleClick", "TDBGridClickEvent");
}
