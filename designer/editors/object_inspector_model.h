#pragma once
// The object inspector's state without its painting: the rows of the selection's property list
// in depth-first order, the selected row and the edit box over it, the splitter, the object combo,
// the properties and events tabs, scrolling and the drop-down list. The painted window sits on
// top of it and only turns mouse and keys into these calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "report/property_editors.h"

class TComponent;
class TpgwCustomDesigner;

// One entry of the object combo: name, ": " and class name, or empty for a non-component.
struct TpgwInspectorComboEntry {
    std::string Text;
    TObject* Object = nullptr;
};

// One visible row: an item of the shown list or of an expanded sub-list.
struct TpgwInspectorRow {
    TpgwPropertyItem* Item = nullptr;
    TpgwPropertyList* List = nullptr; // the list the item belongs to
    int Level = 0;                    // parent links up to the top list
};

// What the drop-down button opens: the editor's values, the one matching the value text, and
// how many show at once.
struct TpgwInspectorDropDown {
    std::vector<std::string> Entries;
    int Selected = -1;
    int VisibleCount = 0;
    bool ScrollBar = false;
};

// The characters of a UTF-8 value that a template's legacy code page cannot hold, each once,
// in the order typed ("" when it holds them all).
std::string TemplateLostCharacters(const std::string& utf8);

class TpgwInspectorModel {
public:
    static constexpr int kTabProperties = 0;
    static constexpr int kTabEvents = 1;
    static constexpr int kMaxDropDownRows = 8;
    // A press this soon after the drop-down closed only closes it.
    static constexpr std::uint64_t kDropDownReopenMs = 100;

    // Raises Exception unless owner is a TpgwCustomDesigner.
    explicit TpgwInspectorModel(TComponent* owner, int rowHeight = 16);
    ~TpgwInspectorModel();
    TpgwInspectorModel(const TpgwInspectorModel&) = delete;
    TpgwInspectorModel& operator=(const TpgwInspectorModel&) = delete;

    // Makes the objects the object list and the combo's entries, and shows them.
    void InspectObjects(const std::vector<TObject*>& objects);
    void SetObjectList(const std::vector<TObject*>& objects);
    void SetSelection(const std::vector<TObject*>& objects);
    void RefreshProperties() { SetSelection(std::vector<TObject*>(selection_)); }
    // A flag, not a count: the designer locks on every reset of its selection, however often
    // in a row, and one unlock after the page is shown again must bring the grid back.
    void LockUpdates() { locked_ = true; }
    void UnlockUpdates() { locked_ = false; }
    bool UpdatesLocked() const { return locked_; }

    // Commits a pending edit to the current row first; index is clamped to the rows.
    void SelectRow(int index);
    // Commits the pending edit of the selected row, unless updates are locked.
    void FormDeactivate();
    void FormMouseWheelDown() { SetScrollPos(scrollPos_ + rowHeight_); }
    void FormMouseWheelUp() { SetScrollPos(scrollPos_ - rowHeight_); }

    // ---- rows
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TpgwInspectorRow& Row(int index) const {
        return rows_.at(static_cast<std::size_t>(index));
    }
    TpgwPropertyEditor& RowEditor(int index) const { return *Row(index).Item->Editor; }
    int SelectedRow() const { return selected_; }
    const std::string& LastPropertyName() const { return lastProperty_; }
    // Expands or collapses an item with a sub-list; the rows below it follow.
    void ToggleExpanded(int index);
    // A press on a Boolean's value: toggles it through its editor and runs the modification steps.
    void ToggleBoolean(int index);
    // The row's property is a Boolean: a press on its value toggles it.
    bool IsBooleanRow(int index) const;

    // ---- edit box over the selected row
    bool EditVisible() const { return !rows_.empty(); }
    bool EditReadOnly() const;
    bool HasDialogButton() const;
    bool HasDropDownButton() const;
    const std::string& EditText() const { return editText_; }
    bool EditModified() const { return editModified_; }
    // Typing: the text replaces the box's and marks it modified.
    void TypeText(const std::string& text);
    // Esc, Up, Down, Page Up and Page Down; true when the key was consumed.
    bool EditKeyDown(int key);
    // Enter: the dialog for dialog editors, else the modified text is committed.
    void EditEnter();
    // Writes text through the row's editor; a rejected text is reported and the box shows the
    // value that stayed.
    void CommitValue(int row, const std::string& text);
    // The ellipsis button.
    void EditBtnClick();
    // The property name and its description from the resources.
    const std::string& PropertyLabel() const { return propLabel_; }
    const std::string& Description() const { return description_; }

    // ---- drop-down
    TpgwInspectorDropDown DropDownEntries();
    // The drop-down button at time now (ms); false when the press only closes the list.
    bool ComboBtnClick(std::uint64_t now, TpgwInspectorDropDown* list = nullptr);
    // The popup records when it closed.
    void DropDownClosed(std::uint64_t now);
    void PickDropDownEntry(const std::string& text);

    // ---- object combo
    const std::vector<TpgwInspectorComboEntry>& ComboEntries() const { return combo_; }
    int ComboIndex() const { return comboIndex_; }
    // The user picks an entry (-1: none): it becomes the whole selection.
    void ObjectsCBClick(int index);
    const std::vector<TObject*>& Selection() const { return selection_; }

    // ---- tabs
    int TabIndex() const { return tab_; }
    void TabChange(int index);
    TpgwPropertyList* PropertiesList() const { return props_.get(); }
    TpgwPropertyList* EventsList() const { return events_.get(); }

    // ---- geometry
    int RowHeight() const { return rowHeight_; }
    int SplitterPos() const { return splitter_; }
    void SetSplitterPos(int pos) { splitter_ = pos; }
    // The scroll box's visible height; scrolling keeps within the rows.
    int ClientHeight() const { return clientHeight_; }
    void SetClientHeight(int height);
    int ScrollPos() const { return scrollPos_; }
    void SetScrollPos(int pos);
    bool ScrollBarVisible() const { return RowCount() * rowHeight_ > clientHeight_; }
    int FirstVisibleRow() const { return scrollPos_ / rowHeight_; }
    int WholeRowsPerPage() const;

    TNotifyEvent OnModify;
    TNotifyEvent OnSelectionChanged;

private:
    void BuildLists();
    void BuildRows();
    void PlaceEditor();
    void Modified();
    std::string EntryText(TObject* object) const;
    void SelectComboFor(TObject* object);

    TpgwCustomDesigner* designer_;
    std::vector<TObject*> selection_;
    std::vector<TpgwInspectorComboEntry> combo_;
    int comboIndex_ = -1;
    std::unique_ptr<TpgwPropertyList> props_;
    std::unique_ptr<TpgwPropertyList> events_;
    TpgwPropertyList* shown_ = nullptr;
    std::vector<TpgwInspectorRow> rows_;
    int tab_ = kTabProperties;
    int selected_ = -1;
    std::string lastProperty_;
    std::string editText_;
    bool editModified_ = false;
    std::string propLabel_;
    std::string description_;
    int rowHeight_;
    int splitter_ = 0;
    int clientHeight_ = 0;
    int scrollPos_ = 0;
    bool locked_ = false;
    bool settingSelection_ = false;
    std::uint64_t dropDownClosedAt_ = 0;
    bool dropDownEverClosed_ = false;
};
