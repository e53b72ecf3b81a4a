#pragma once
// TDataSet: a static cursor over the rows its subclass supplies at open, with the class
// library's navigation, bookmarks, Locate, filters, editing, events and data links.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/string_list.h"
#include "platform/core/variant.h"
#include "platform/data/data_links.h"
#include "platform/data/field.h"
#include "platform/data/result_set.h"

const TTypeInfo& TypeInfoFilterOptions();
const TTypeInfo& TypeInfoLocateOptions();

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

using TLocateOptions = unsigned;
inline constexpr TLocateOptions loCaseInsensitive = 1u << 0;
inline constexpr TLocateOptions loPartialKey = 1u << 1;

using TFilterOptions = unsigned;
inline constexpr TFilterOptions foCaseInsensitive = 1u << 0;
inline constexpr TFilterOptions foNoPartialCompare = 1u << 1;

// A row identity that survives scrolling and filtering; invalid when default-made.
struct TBookmark {
    std::int64_t Row = -1;
    bool IsValid() const { return Row >= 0; }
    friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

// What data links hear from their data set.
enum class TDataEvent {
    deOpened,  // after open, fields in place
    deClosing, // before close, fields still in place
    deClosed,
    deScrolled,       // the current row changed
    deDataSetChanged, // rows or filter changed, or controls were enabled again
};

class TDataSet;
class TFilterExpression;
using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;
using TDataLinkHandler = std::function<void(TDataSet& dataSet, TDataEvent event)>;

class TDataSet : public TComponent {
    LUMETRA_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    static void RegisterProperties(TClassBuilder<TDataSet>& b);

    // ---- state
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }

    // ---- navigation (no-ops that raise nothing on an empty set; raise when closed)
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by distance rows; returns the rows actually moved.
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return view_.empty(); }
    // Rows that pass the filter; 0 when closed.
    int RecordCount() const;
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int value);

    // ---- bookmarks
    TBookmark GetBookmark() const;
    // Raises EDatabaseError "Record not found" for a row that is gone or filtered out.
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Order of two rows: -1, 0 or 1; an invalid bookmark sorts first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark{}; }

    // KeyFields "a;b"; KeyValues a single value or an array of one value per field. Moves to
    // the first matching row and answers true, else stays and answers false.
    bool Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options);

    // ---- fields
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    TField* FindField(std::string_view name) const { return fields_.FindField(name); }
    // Raises EDatabaseError "<name>: Field 'x' not found".
    TField* FieldByName(std::string_view name) const;
    void GetFieldNames(TStrings& list) const;
    // Aggregate fields: this layer has none; kept for callers that list them.
    void GetAggregateFieldNames(TStrings& list) const { list.Clear(); }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    // The value of column index (0-based) in the current row; Null when there is no row.
    Variant CurrentValue(int column) const;

    // ---- filtering: Filter text (field comparisons joined by and/or/not; 'x*' ends a partial
    // match) and OnFilterRecord, both applied while Filtered is set.
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& value);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions value);
    // Finds among the filtered rows, moving there; true when one was found.
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();

    // ---- editing. Edit, Insert and Append put the current row in an edit buffer that the
    // fields' setters change; Post writes it through the subclass (WriteRow) and keeps the row
    // in the view, Cancel drops it. Delete writes at once. A data set that cannot write raises
    // EDatabaseError "<name>: Cannot modify a read-only dataset." (with the reason where one is
    // known) and changes nothing; a failed write leaves the buffer and the source as they were.
    void Edit();
    // A new empty row before the current one (Insert) or after the last (Append); OnNewRecord
    // may fill it.
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool CanModify() const;
    // A field was set since Edit, Insert or Append.
    bool Modified() const { return modified_; }
    // Fields write and read the edit buffer through these. SetFieldValue outside dsEdit and
    // dsInsert raises EDatabaseError "<name>: Dataset not in edit or insert mode".
    void SetFieldValue(int column, const Variant& value);
    // The value the current row had before the edit began (Null in an inserted row).
    Variant OldFieldValue(int column) const;

    // ---- controls and data links
    void DisableControls() { ++disableCount_; }
    // At the last call, data links hear deDataSetChanged when anything happened meanwhile.
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // A control that reads other rows by visiting them and coming back has not scrolled: while
    // a visit lasts, BeforeScroll and AfterScroll stay silent (a handler would otherwise run, and
    // see rows come and go, whenever a grid paints).
    void BeginRowVisit() { ++visitCount_; }
    void EndRowVisit() { --visitCount_; }
    // Data links, in the order added; each gets open/close always and scroll/change events
    // while controls are enabled. Removing during a notification is safe.
    int AddDataLink(TDataLinkHandler handler);
    void RemoveDataLink(int id);

    // ---- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TFilterRecordEvent OnFilterRecord;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    // Kept for scripts that assign it: it fires only for calculated fields, which no data set
    // here declares.
    TDataSetNotifyEvent OnCalcFields;
    TDataSetNotifyEvent OnNewRecord;

protected:
    enum class TRowChange { Insert, Update, Delete };
    // Whether the source takes changes; reason (when false) says why for the error text.
    virtual bool CanWriteRows(std::string& reason) const {
        reason.clear();
        return false;
    }
    // Writes one change to the source: oldValues are the row as read (Update, Delete),
    // values the row to store (Insert, Update), one per column of the result, hidden ones
    // included. The subclass may fill in values the source assigned (keys, defaults). Raising
    // leaves the data set unchanged.
    virtual void WriteRow(TRowChange change, const std::vector<Variant>& oldValues,
                          std::vector<Variant>& values);
    // Trailing columns of the result that no field shows: a row identity the subclass needs
    // to write rows back.
    virtual int HiddenColumns() const { return 0; }
    // An order for the view: true when OrderRows sorts it (then every row is read first).
    virtual bool HasRowOrder() const { return false; }
    // Sorts rows (row numbers of the result) stably; raising leaves the view as it was.
    virtual void OrderRows(std::vector<int>& rows) const { (void)rows; }
    // Builds the view again for a new order, keeping the current row current.
    void ReorderView();
    // A cell of the result, hidden columns included.
    const Variant& RowValue(int row, int column) const { return result_.At(row, column); }
    // The rows of the source; raising leaves the data set closed. Rows left in its More are
    // read as navigation reaches them (all of them at once for a filter, Last or a count the
    // source cannot give).
    virtual TDbResultSet OpenResult() = 0;
    // Column definitions without opening; the base opens a result for them.
    virtual std::vector<TDbColumn> DescribeColumns() { return OpenResult().Columns; }
    // Subclasses call this when their command changes.
    void InvalidateFieldDefs() { fieldDefs_.SetUpdated(false); }
    void CheckInactive(std::string_view what) const;
    void CheckActive() const;
    // Posts a modified edit buffer, drops an unmodified one; raises when closed.
    void CheckBrowseMode();

private:
    friend class TFieldDefs;
    void OpenCursor();
    void CloseCursor();
    void BuildView();
    // Reads up to rows more rows of the result into the view (unfiltered while any are left);
    // false when none came.
    bool FetchMore(int rows);
    // Until the view holds count rows or the result is read whole.
    void FetchTo(int count);
    void FetchAll();
    bool RowAccepted(int row);
    void SetPosition(int index); // into view_, with scroll events
    void Notify(TDataEvent event);
    void DataChanged();
    void CheckCanModify() const;
    void BeginNewRow(bool append);
    void DropEdit();
    std::string Prefix() const; // "<name>: " for messages, empty without a name
    int VisibleColumns() const { return result_.ColumnCount() - HiddenColumns(); }
    // The columns of the result that fields show.
    std::vector<TDbColumn> ShownColumns() const {
        return {result_.Columns.begin(), result_.Columns.begin() + VisibleColumns()};
    }
    // Where row stands in the view; -1 when it is not there.
    int ViewPosOf(std::int64_t row) const;
    void ViewChanged() { viewIndexValid_ = false; }
    int FieldIndexOrRaise(std::string_view name) const;
    int ColumnOf(std::string_view name) const; // -1 when there is no such field

    TDataSetState state_ = TDataSetState::dsInactive;
    bool modified_ = false;
    std::vector<Variant> buffer_; // the row being edited or inserted, hidden columns included
    std::size_t insertAt_ = 0;    // where in the view an inserted row goes when posted
    TDbResultSet result_;
    std::vector<bool> deleted_;          // rows of result_ deleted from the source
    std::vector<int> view_;              // rows of result_ that pass the filter, in order
    mutable std::vector<int> viewIndex_; // row -> position in view_, -1 when absent
    mutable bool viewIndexValid_ = false;
    int pos_ = -1;       // index into view_
    int filterRow_ = -1; // the row a filter is testing: fields read it meanwhile
    bool bof_ = true;
    bool eof_ = true;
    bool inScroll_ = false;
    TFields fields_;
    TFieldDefs fieldDefs_;
    std::string filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::unique_ptr<TFilterExpression> filterExpr_;
    int disableCount_ = 0;
    int visitCount_ = 0;
    bool changedWhileDisabled_ = false;
    TDataLinks<TDataSet&, TDataEvent> links_;
};
