#include "platform/data/data_set.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/data/filter_expression.h"

const TTypeInfo& TypeInfoFilterOptions() {
    static const TTypeInfo& t =
        DefineSetType("TFilterOptions",
                      DefineEnumType("TFilterOption", {"foCaseInsensitive", "foNoPartialCompare"}));
    return t;
}

const TTypeInfo& TypeInfoLocateOptions() {
    static const TTypeInfo& t = DefineSetType(
        "TLocateOptions", DefineEnumType("TLocateOption", {"loCaseInsensitive", "loPartialKey"}));
    return t;
}

void MakeColumnNamesUnique(std::vector<TDbColumn>& columns) {
    auto taken = [&](std::size_t upTo, const std::string& name) {
        for (std::size_t i = 0; i < upTo; ++i)
            if (AnsiSameText(columns[i].Name, name)) return true;
        return false;
    };
    for (std::size_t c = 1; c < columns.size(); ++c) {
        if (!taken(c, columns[c].Name)) continue;
        const std::string base = columns[c].Name;
        std::string name;
        int n = 0;
        do
            name = base + "_" + std::to_string(++n);
        while (taken(c, name));
        columns[c].Name = std::move(name);
    }
}

void TDataSet::RegisterProperties(TClassBuilder<TDataSet>& b) {
    b.Add("Active", &TDataSet::Active, &TDataSet::SetActive).Default(0);
    b.Add("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
    b.Add("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(0);
    b.Add("FilterOptions", TypeInfoFilterOptions(), &TDataSet::FilterOptions,
          &TDataSet::SetFilterOptions)
        .Default(0);
    // Script bridges assign the events through these.
    const TTypeInfo& notify = DefineMethodType("TDataSetNotifyEvent");
    static constexpr struct {
        const char* name;
        TDataSetNotifyEvent TDataSet::*event;
    } notifyEvents[] = {
        {"BeforeOpen", &TDataSet::BeforeOpen},     {"AfterOpen", &TDataSet::AfterOpen},
        {"BeforeClose", &TDataSet::BeforeClose},   {"AfterClose", &TDataSet::AfterClose},
        {"BeforeScroll", &TDataSet::BeforeScroll}, {"AfterScroll", &TDataSet::AfterScroll},
        {"BeforeInsert", &TDataSet::BeforeInsert}, {"AfterInsert", &TDataSet::AfterInsert},
        {"BeforeEdit", &TDataSet::BeforeEdit},     {"AfterEdit", &TDataSet::AfterEdit},
        {"BeforePost", &TDataSet::BeforePost},     {"AfterPost", &TDataSet::AfterPost},
        {"BeforeCancel", &TDataSet::BeforeCancel}, {"AfterCancel", &TDataSet::AfterCancel},
        {"BeforeDelete", &TDataSet::BeforeDelete}, {"AfterDelete", &TDataSet::AfterDelete},
        {"OnCalcFields", &TDataSet::OnCalcFields}, {"OnNewRecord", &TDataSet::OnNewRecord},
    };
    for (const auto& e : notifyEvents)
        b.Add(e.name, notify, e.event, e.event);
    b.Add("OnFilterRecord", DefineMethodType("TFilterRecordEvent"), &TDataSet::OnFilterRecord,
          &TDataSet::OnFilterRecord);
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fieldDefs_(this) {}

TDataSet::~TDataSet() {
    // No user events while dying, but links must drop what they hold of our fields.
    if (Active()) {
        Notify(TDataEvent::deClosing);
        CloseCursor();
        Notify(TDataEvent::deClosed);
    }
}

std::string TDataSet::Prefix() const {
    return Name().empty() ? std::string() : Name() + ": ";
}

void TDataSet::CheckActive() const {
    if (!Active())
        throw EDatabaseError(Prefix() + "Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive(std::string_view what) const {
    if (Active())
        throw EDatabaseError(Prefix() + "Cannot " + std::string(what) + " on an open dataset");
}

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        if (BeforeOpen) BeforeOpen(this);
        OpenCursor();
        if (AfterOpen) AfterOpen(this);
        Notify(TDataEvent::deOpened);
    } else {
        if (BeforeClose) BeforeClose(this);
        Notify(TDataEvent::deClosing);
        CloseCursor();
        if (AfterClose) AfterClose(this);
        Notify(TDataEvent::deClosed);
    }
}

void TDataSet::OpenCursor() {
    try {
        result_ = OpenResult();
        MakeColumnNamesUnique(result_.Columns);
        fields_.Clear();
        if (HiddenColumns() < 0 || HiddenColumns() > result_.ColumnCount())
            throw EDatabaseError(Prefix() + "The result lacks the columns that identify rows");
        for (int i = 0; i < VisibleColumns(); ++i) {
            const TDbColumn& c = result_.Columns[static_cast<std::size_t>(i)];
            fields_.Add(CreateField(this, c.Name, c.DataType, c.Size, i + 1));
        }
        state_ = TDataSetState::dsBrowse;
        fieldDefs_.Update();
        BuildView();
    } catch (...) {
        CloseCursor();
        throw;
    }
    pos_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

void TDataSet::CloseCursor() {
    state_ = TDataSetState::dsInactive;
    buffer_.clear();
    modified_ = false;
    fields_.Clear();
    result_ = TDbResultSet{};
    deleted_.clear();
    view_.clear();
    ViewChanged();
    filterExpr_.reset();
    pos_ = -1;
    bof_ = eof_ = true;
}

void TDataSet::BuildView() {
    view_.clear();
    ViewChanged();
    filterExpr_.reset();
    if (filtered_ && !Trim(filter_).empty()) {
        filterExpr_ = std::make_unique<TFilterExpression>(
            filter_, [this](std::string_view n) { return ColumnOf(n); });
    }
    // A filter and an order see every row; otherwise the view grows as rows are read.
    const bool ordered = HasRowOrder();
    if (filtered_ || ordered) FetchAll();
    const int rows = result_.RowCount();
    view_.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        if (static_cast<std::size_t>(r) < deleted_.size() && deleted_[static_cast<std::size_t>(r)])
            continue;
        if (!filtered_ || RowAccepted(r)) view_.push_back(r);
    }
    if (ordered) OrderRows(view_);
    if (view_.empty()) FetchTo(1);
}

bool TDataSet::FetchMore(int rows) {
    if (!result_.More) return false;
    const int before = result_.RowCount();
    // Rows read before a failure stay in the view.
    struct Sync {
        TDataSet& ds;
        int before;
        ~Sync() {
            ds.ViewChanged();
            if (ds.filtered_) return; // BuildView makes the view from all rows
            for (int r = before, end = ds.result_.RowCount(); r < end; ++r)
                ds.view_.push_back(r);
        }
    } sync{*this, before};
    std::shared_ptr<TDbRowSource> source = result_.More;
    if (!source->Fetch(result_, rows)) result_.More.reset();
    return result_.RowCount() > before;
}

void TDataSet::FetchTo(int count) {
    // Batches keep a long scroll from stepping the statement row by row.
    constexpr int kBatch = 1000;
    while (result_.More && static_cast<int>(view_.size()) < count)
        FetchMore(std::max(kBatch, count - static_cast<int>(view_.size())));
}

void TDataSet::FetchAll() {
    if (!result_.More) return;
    const int total = result_.More->TotalRows();
    if (total > 0) result_.Cells.reserve(static_cast<std::size_t>(total) * result_.Columns.size());
    while (result_.More)
        FetchMore(1 << 16);
}

int TDataSet::RecordCount() const {
    if (result_.More && !filtered_) {
        const int total = result_.More->TotalRows();
        if (total >= 0) return std::max(total, static_cast<int>(view_.size()));
        // Counting is reading: the rows are the data set's own, only not read yet.
        const_cast<TDataSet*>(this)->FetchAll();
    }
    return static_cast<int>(view_.size());
}

bool TDataSet::RowAccepted(int row) {
    filterRow_ = row;
    struct Reset {
        int& r;
        ~Reset() { r = -1; }
    } reset{filterRow_};
    if (filterExpr_ &&
        !filterExpr_->Matches([this, row](int c) { return result_.At(row, c); }, filterOptions_))
        return false;
    bool accept = true;
    if (OnFilterRecord) OnFilterRecord(this, accept);
    return accept;
}

Variant TDataSet::CurrentValue(int column) const {
    if (!Active() || column < 0 || column >= VisibleColumns()) return Variant::Null();
    if (filterRow_ >= 0) return result_.At(filterRow_, column);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return buffer_[static_cast<std::size_t>(column)];
    if (pos_ < 0 || pos_ >= static_cast<int>(view_.size())) return Variant::Null();
    return result_.At(view_[static_cast<std::size_t>(pos_)], column);
}

// ---- navigation --------------------------------------------------------------------------------

void TDataSet::SetPosition(int index) {
    const bool heard = visitCount_ == 0;
    if (heard && BeforeScroll) BeforeScroll(this);
    bool moved = index != pos_;
    pos_ = index;
    if (heard && AfterScroll) AfterScroll(this);
    if (moved) Notify(TDataEvent::deScrolled);
}

void TDataSet::First() {
    CheckBrowseMode();
    SetPosition(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
}

void TDataSet::Last() {
    CheckBrowseMode();
    FetchAll();
    SetPosition(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void TDataSet::Next() {
    CheckBrowseMode();
    FetchTo(pos_ + 2);
    if (pos_ + 1 < static_cast<int>(view_.size())) {
        SetPosition(pos_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior() {
    CheckBrowseMode();
    if (pos_ > 0) {
        SetPosition(pos_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    while (distance > 0 && !eof_) {
        int before = pos_;
        Next();
        if (pos_ != before) ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        int before = pos_;
        Prior();
        if (pos_ != before) --moved;
        ++distance;
    }
    return moved;
}

int TDataSet::RecNo() const {
    return Active() && pos_ >= 0 ? pos_ + 1 : 0;
}

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    if (value > static_cast<int>(view_.size())) FetchTo(value);
    if (value < 1 || value > static_cast<int>(view_.size())) return;
    SetPosition(value - 1);
    bof_ = eof_ = false;
}

// ---- bookmarks ---------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || pos_ < 0) return TBookmark{};
    return TBookmark{view_[static_cast<std::size_t>(pos_)]};
}

int TDataSet::ViewPosOf(std::int64_t row) const {
    if (row < 0 || row >= result_.RowCount()) return -1;
    if (!viewIndexValid_) {
        viewIndex_.assign(static_cast<std::size_t>(result_.RowCount()), -1);
        for (std::size_t i = 0; i < view_.size(); ++i)
            viewIndex_[static_cast<std::size_t>(view_[i])] = static_cast<int>(i);
        viewIndexValid_ = true;
    }
    return viewIndex_[static_cast<std::size_t>(row)];
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (!Active() || !bookmark.IsValid() || bookmark.Row >= INT32_MAX) return false;
    // Rows come in order, so a row not read yet is read before the answer.
    auto* self = const_cast<TDataSet*>(this);
    while (self->result_.More && result_.RowCount() <= bookmark.Row)
        self->FetchMore(1000);
    return ViewPosOf(bookmark.Row) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    if (!BookmarkValid(bookmark)) throw EDatabaseError("Record not found");
    SetPosition(ViewPosOf(bookmark.Row));
    bof_ = eof_ = false;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a.Row == b.Row) return 0;
    if (!a.IsValid() || !b.IsValid()) return a.IsValid() ? 1 : -1;
    // In the order the rows are shown; rows no longer shown by their place in the source.
    const int pa = ViewPosOf(a.Row), pb = ViewPosOf(b.Row);
    if (pa >= 0 && pb >= 0) return pa < pb ? -1 : 1;
    return a.Row < b.Row ? -1 : 1;
}

// ---- Locate ------------------------------------------------------------------------------------

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options) {
    CheckBrowseMode();
    std::vector<int> columns;
    std::size_t start = 0;
    while (start <= keyFields.size()) {
        std::size_t end = keyFields.find(';', start);
        if (end == std::string_view::npos) end = keyFields.size();
        std::string name = Trim(keyFields.substr(start, end - start));
        if (!name.empty()) columns.push_back(FieldIndexOrRaise(name));
        start = end + 1;
    }
    if (columns.empty()) return false;
    std::vector<Variant> keys;
    if (keyValues.IsArray()) {
        int lo = VarArrayLowBound(keyValues, 1), hi = VarArrayHighBound(keyValues, 1);
        for (int i = lo; i <= hi; ++i)
            keys.push_back(VarArrayGet(keyValues, {i}));
    } else {
        keys.push_back(keyValues);
    }
    if (keys.size() != columns.size())
        throw EDatabaseError("Locate: the number of key values does not match the key fields");

    const bool ci = (options & loCaseInsensitive) != 0;
    const bool partial = (options & loPartialKey) != 0;
    std::vector<std::string> keyText(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k].IsString())
            keyText[k] = ci ? AnsiUpperCase(keys[k].StringValue()) : keys[k].StringValue();

    auto matches = [&](int row) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Variant& v = result_.At(row, columns[k]);
            const Variant& key = keys[k];
            if (key.IsNull() || v.IsNull()) {
                if (key.IsNull() != v.IsNull()) return false;
                continue;
            }
            if (key.IsString()) {
                std::string s = VarToStr(v);
                if (v.Kind() == VariantKind::Date) {
                    TDateTime d;
                    if (TryStrToDateTime(key.StringValue(), d)) {
                        if (v.DoubleValue() != d) return false;
                        continue;
                    }
                }
                if (v.IsNumeric() && !partial) {
                    double d;
                    if (TryStrToFloat(key.StringValue(), d)) {
                        if (v.AsDouble() != d) return false;
                        continue;
                    }
                }
                if (ci) s = AnsiUpperCase(s);
                if (partial ? s.compare(0, keyText[k].size(), keyText[k]) != 0 : s != keyText[k])
                    return false;
                continue;
            }
            try {
                if (VarCompare(v, key) != 0) return false;
            } catch (const EVariantError&) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < view_.size() || FetchMore(1000); ++i) {
        if (matches(view_[i])) {
            SetPosition(static_cast<int>(i));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// ---- fields ------------------------------------------------------------------------------------

int TDataSet::ColumnOf(std::string_view name) const {
    const TField* f = fields_.FindField(name);
    return f ? f->FieldNo() - 1 : -1;
}

int TDataSet::FieldIndexOrRaise(std::string_view name) const {
    return FieldByName(name)->FieldNo() - 1;
}

TField* TDataSet::FieldByName(std::string_view name) const {
    TField* f = fields_.FindField(name);
    if (!f) throw EDatabaseError(Prefix() + "Field '" + std::string(name) + "' not found");
    return f;
}

void TDataSet::GetFieldNames(TStrings& list) const {
    list.BeginUpdate();
    list.Clear();
    for (const auto& f : fields_)
        list.Add(f->FieldName());
    list.EndUpdate();
}

// ---- filtering ---------------------------------------------------------------------------------

void TDataSet::DataChanged() {
    if (!Active()) return;
    CheckBrowseMode();
    BuildView();
    pos_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    Notify(TDataEvent::deDataSetChanged);
}

void TDataSet::SetFilter(const std::string& value) {
    if (Active() && filtered_) CheckBrowseMode();
    if (Active() && filtered_ && !Trim(value).empty()) {
        // Check the text before taking it, so a bad filter leaves the old one in force.
        TFilterExpression check(value, [this](std::string_view n) { return ColumnOf(n); });
    }
    filter_ = value;
    if (filtered_) DataChanged();
}

void TDataSet::SetFiltered(bool value) {
    if (value == filtered_) return;
    if (Active()) CheckBrowseMode();
    filtered_ = value;
    try {
        DataChanged();
    } catch (...) {
        filtered_ = !value;
        DataChanged();
        throw;
    }
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
    filterOptions_ = value;
    if (filtered_) DataChanged();
}

bool TDataSet::FindFirst() {
    CheckActive();
    if (view_.empty()) return false;
    First();
    return true;
}

bool TDataSet::FindLast() {
    CheckActive();
    FetchAll();
    if (view_.empty()) return false;
    Last();
    return true;
}

bool TDataSet::FindNext() {
    CheckActive();
    FetchTo(pos_ + 2);
    if (pos_ + 1 >= static_cast<int>(view_.size())) return false;
    Next();
    return true;
}

bool TDataSet::FindPrior() {
    CheckActive();
    if (pos_ <= 0) return false;
    Prior();
    return true;
}

// ---- data links --------------------------------------------------------------------------------

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        Notify(TDataEvent::deDataSetChanged);
    }
}

int TDataSet::AddDataLink(TDataLinkHandler handler) { return links_.Add(std::move(handler)); }

void TDataSet::RemoveDataLink(int id) { links_.Remove(id); }

void TDataSet::Notify(TDataEvent event) {
    if ((event == TDataEvent::deScrolled || event == TDataEvent::deDataSetChanged) &&
        disableCount_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    links_.Notify(*this, event);
}

// ---- editing -----------------------------------------------------------------------------------

bool TDataSet::CanModify() const {
    std::string reason;
    return Active() && CanWriteRows(reason);
}

void TDataSet::CheckCanModify() const {
    std::string reason;
    if (!CanWriteRows(reason))
        throw EDatabaseError(Prefix() + "Cannot modify a read-only dataset." +
                             (reason.empty() ? "" : " " + reason));
}

void TDataSet::WriteRow(TRowChange, const std::vector<Variant>&, std::vector<Variant>&) {
    CheckCanModify();
    throw EDatabaseError(Prefix() + "Cannot modify a read-only dataset.");
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::DropEdit() {
    state_ = TDataSetState::dsBrowse;
    buffer_.clear();
    modified_ = false;
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    if (pos_ < 0) {
        Insert();
        return;
    }
    CheckCanModify();
    if (BeforeEdit) BeforeEdit(this);
    const int row = view_[static_cast<std::size_t>(pos_)];
    buffer_.assign(result_.Cells.begin() + static_cast<std::ptrdiff_t>(row) * result_.ColumnCount(),
                   result_.Cells.begin() +
                       static_cast<std::ptrdiff_t>(row + 1) * result_.ColumnCount());
    state_ = TDataSetState::dsEdit;
    modified_ = false;
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::Insert() {
    BeginNewRow(false);
}

void TDataSet::Append() {
    BeginNewRow(true);
}

void TDataSet::BeginNewRow(bool append) {
    CheckBrowseMode();
    CheckCanModify();
    // A posted row joins the rows read, after all of the source's.
    FetchAll();
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    insertAt_ = append || pos_ < 0 ? view_.size() : static_cast<std::size_t>(pos_);
    buffer_.assign(static_cast<std::size_t>(result_.ColumnCount()), Variant::Null());
    state_ = TDataSetState::dsInsert;
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        DropEdit();
        Notify(TDataEvent::deDataSetChanged);
        throw;
    }
    if (state_ != TDataSetState::dsInsert) return; // the handler left the new row itself
    // Defaults the handler set are not changes of the user's.
    modified_ = false;
    bof_ = eof_ = false;
    Notify(TDataEvent::deDataSetChanged);
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::SetFieldValue(int column, const Variant& value) {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError(Prefix() + "Dataset not in edit or insert mode");
    if (column < 0 || column >= VisibleColumns())
        throw EDatabaseError(Prefix() + "Field index out of range");
    buffer_[static_cast<std::size_t>(column)] = value;
    modified_ = true;
}

Variant TDataSet::OldFieldValue(int column) const {
    if (state_ == TDataSetState::dsInsert) return Variant::Null();
    if (state_ != TDataSetState::dsEdit || column < 0 || column >= VisibleColumns())
        return CurrentValue(column);
    return result_.At(view_[static_cast<std::size_t>(pos_)], column);
}

void TDataSet::Post() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    if (BeforePost) BeforePost(this);
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    const std::size_t n = static_cast<std::size_t>(result_.ColumnCount());
    // The source may fill in what it assigned; the buffer stays as it was if writing fails.
    std::vector<Variant> values = buffer_;
    if (state_ == TDataSetState::dsEdit) {
        const std::size_t row = static_cast<std::size_t>(view_[static_cast<std::size_t>(pos_)]);
        auto first = result_.Cells.begin() + static_cast<std::ptrdiff_t>(row * n);
        const std::vector<Variant> old(first, first + static_cast<std::ptrdiff_t>(n));
        WriteRow(TRowChange::Update, old, values);
        if (values.size() != n) throw EDatabaseError(Prefix() + "The row written lost columns");
        std::move(values.begin(), values.end(), first);
    } else {
        WriteRow(TRowChange::Insert, {}, values);
        if (values.size() != n) throw EDatabaseError(Prefix() + "The row written lost columns");
        const int row = result_.RowCount();
        result_.Cells.insert(result_.Cells.end(), std::make_move_iterator(values.begin()),
                             std::make_move_iterator(values.end()));
        view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(insertAt_), row);
        ViewChanged();
        pos_ = static_cast<int>(insertAt_);
    }
    DropEdit();
    Notify(TDataEvent::deDataSetChanged);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    if (BeforeCancel) BeforeCancel(this);
    // Leaving a new row goes back to the row that was current.
    const bool inserting = state_ == TDataSetState::dsInsert;
    if (inserting && BeforeScroll) BeforeScroll(this);
    DropEdit();
    eof_ = view_.empty();
    Notify(TDataEvent::deDataSetChanged);
    if (AfterCancel) AfterCancel(this);
    if (inserting && AfterScroll) AfterScroll(this);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (pos_ < 0)
        throw EDatabaseError(Prefix() + "Cannot perform this operation on an empty dataset");
    CheckCanModify();
    // The next row becomes current: have it read.
    FetchTo(pos_ + 2);
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    const int row = view_[static_cast<std::size_t>(pos_)];
    const std::size_t n = static_cast<std::size_t>(result_.ColumnCount());
    auto first =
        result_.Cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * n);
    std::vector<Variant> values(first, first + static_cast<std::ptrdiff_t>(n));
    WriteRow(TRowChange::Delete, std::vector<Variant>(values), values);
    if (deleted_.size() <= static_cast<std::size_t>(row))
        deleted_.resize(static_cast<std::size_t>(row) + 1);
    deleted_[static_cast<std::size_t>(row)] = true;
    view_.erase(view_.begin() + pos_);
    ViewChanged();
    if (pos_ >= static_cast<int>(view_.size())) pos_ = static_cast<int>(view_.size()) - 1;
    DropEdit();
    bof_ = pos_ <= 0;
    eof_ = view_.empty();
    Notify(TDataEvent::deDataSetChanged);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::ReorderView() {
    if (!Active()) return;
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    std::vector<int> before = view_;
    try {
        BuildView();
    } catch (...) {
        view_ = std::move(before);
        ViewChanged();
        throw;
    }
    const int at = current.IsValid() ? ViewPosOf(current.Row) : -1;
    pos_ = at >= 0 ? at : (view_.empty() ? -1 : 0);
    bof_ = pos_ <= 0;
    eof_ = view_.empty();
    Notify(TDataEvent::deDataSetChanged);
}
