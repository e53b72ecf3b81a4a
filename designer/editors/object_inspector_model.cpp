#include "designer/editors/object_inspector_model.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/persistent.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/ui_types.h"
#include "report/abstract_bases.h"
#include "report/resources.h"
#include "report/xml_serializer.h"

namespace {

// Script events are string properties of their own "Tpgw...Event" types.
bool IsEventItem(TpgwPropertyItem& item) {
    const TPropInfo* info = item.Editor ? item.Editor->GetPropInfo() : nullptr;
    if (!info) return false;
    const std::string& type = info->PropType().Name();
    return type.size() >= 9 && type.compare(0, 4, "Tpgw") == 0 &&
           type.compare(type.size() - 5, 5, "Event") == 0;
}

// The order of a sorted combo box: case does not count.
bool ComboOrder(const TpgwInspectorComboEntry& a, const TpgwInspectorComboEntry& b) {
    return AnsiCompareText(a.Text, b.Text) < 0;
}

void AddRows(std::vector<TpgwInspectorRow>& rows, TpgwPropertyList& list, int level) {
    for (int i = 0; i < list.Count(); ++i) {
        TpgwPropertyItem& item = list.Items(i);
        rows.push_back({&item, &list, level});
        if (item.SubProperty && item.Expanded) AddRows(rows, *item.SubProperty, level + 1);
    }
}

} // namespace

TpgwInspectorModel::TpgwInspectorModel(TComponent* owner, int rowHeight)
    : designer_(dynamic_cast<TpgwCustomDesigner*>(owner)), rowHeight_(std::max(1, rowHeight)) {
    if (!designer_)
        throw Exception("The Owner of the object inspector should be TpgwCustomDesigner");
}

TpgwInspectorModel::~TpgwInspectorModel() = default;

// ---- selection ---------------------------------------------------------------------------------

std::string TpgwInspectorModel::EntryText(TObject* object) const {
    auto* component = dynamic_cast<TComponent*>(object);
    if (!component) return {};
    return component->Name() + ": " + component->ClassName();
}

void TpgwInspectorModel::InspectObjects(const std::vector<TObject*>& objects) {
    // The argument may alias the current selection, which SetSelection replaces.
    const std::vector<TObject*> copy(objects);
    SetObjectList(copy);
    SetSelection(copy);
}

void TpgwInspectorModel::SetObjectList(const std::vector<TObject*>& objects) {
    combo_.clear();
    comboIndex_ = -1;
    for (TObject* object : objects)
        combo_.push_back({EntryText(object), object});
    std::stable_sort(combo_.begin(), combo_.end(), ComboOrder);
}

void TpgwInspectorModel::SelectComboFor(TObject* object) {
    for (std::size_t i = 0; i < combo_.size(); ++i)
        if (combo_[i].Object == object) {
            comboIndex_ = static_cast<int>(i);
            return;
        }
    // The combo is sorted: the new entry takes its place among the others.
    TpgwInspectorComboEntry entry{EntryText(object), object};
    const auto at = std::upper_bound(combo_.begin(), combo_.end(), entry, ComboOrder);
    const auto inserted = combo_.insert(at, std::move(entry));
    comboIndex_ = static_cast<int>(inserted - combo_.begin());
}

void TpgwInspectorModel::BuildLists() {
    rows_.clear();
    shown_ = nullptr;
    events_.reset();
    props_ = CreatePropertyList(selection_, designer_);
    if (props_) {
        events_ = std::make_unique<TpgwPropertyList>(designer_);
        for (int i = 0; i < props_->Count(); ++i) {
            TpgwPropertyItem& item = props_->Items(i);
            if (!IsEventItem(item)) continue;
            TpgwPropertyItem& moved = events_->Add();
            moved.Editor = std::move(item.Editor);
            moved.SubProperty = std::move(item.SubProperty);
            moved.Expanded = item.Expanded;
            props_->Delete(i--);
        }
    }
    shown_ = tab_ == kTabEvents ? events_.get() : props_.get();
}

void TpgwInspectorModel::BuildRows() {
    rows_.clear();
    if (shown_) AddRows(rows_, *shown_, 0);
    SetScrollPos(scrollPos_);
}

void TpgwInspectorModel::SetSelection(const std::vector<TObject*>& objects) {
    // Rows point into the lists about to be freed; a pending edit has no row left to go to.
    selection_ = objects;
    BuildLists();
    settingSelection_ = true;
    if (selection_.size() == 1)
        SelectComboFor(selection_.front());
    else
        comboIndex_ = -1;
    settingSelection_ = false;
    selected_ = -1;
    editModified_ = false;
    BuildRows();
    if (rows_.empty()) {
        SelectRow(-1);
        return;
    }
    const std::string remembered = lastProperty_;
    for (int i = 0; i < RowCount(); ++i)
        if (RowEditor(i).GetName() == remembered) {
            SelectRow(i);
            return;
        }
    SelectRow(0);
    lastProperty_ = remembered;
}

void TpgwInspectorModel::ObjectsCBClick(int index) {
    if (settingSelection_) return;
    std::vector<TObject*> picked;
    if (index >= 0 && index < static_cast<int>(combo_.size()))
        picked.push_back(combo_[index].Object);
    SetSelection(picked);
    if (OnSelectionChanged) OnSelectionChanged(nullptr);
}

// ---- rows --------------------------------------------------------------------------------------

void TpgwInspectorModel::SelectRow(int index) {
    propLabel_.clear();
    description_.clear();
    if (index >= RowCount()) index = RowCount() - 1;
    if (index < 0) index = -1;
    if (rows_.empty()) {
        selected_ = -1;
        editText_.clear();
        editModified_ = false;
        return;
    }
    if (selected_ >= 0 && editModified_) {
        editModified_ = false;
        CommitValue(selected_, editText_);
    }
    selected_ = index;
    if (selected_ < 0) return;
    TpgwPropertyEditor& editor = RowEditor(selected_);
    lastProperty_ = editor.GetName();
    propLabel_ = lastProperty_;
    const std::string key = "prop" + lastProperty_;
    if (auto* owner = dynamic_cast<TPersistent*>(editor.GetInstance())) {
        const std::string classKey = key + "." + owner->ClassName();
        const std::string text = GetResources().GetText(classKey);
        description_ = text != classKey ? text : GetResources().GetText(key);
        // A key without text reads as itself: the property's name says more.
        if (description_ == key) description_ = lastProperty_;
    }
    PlaceEditor();
}

void TpgwInspectorModel::PlaceEditor() {
    if (UpdatesLocked() || selected_ < 0) return;
    editText_ = RowEditor(selected_).GetValue();
    editModified_ = false;
    const int top = selected_ * rowHeight_;
    if (top + 1 + rowHeight_ > scrollPos_ + clientHeight_)
        SetScrollPos(top + 1 + rowHeight_ - clientHeight_);
    else if (top + 1 < scrollPos_)
        SetScrollPos(top);
}

void TpgwInspectorModel::FormDeactivate() {
    if (!UpdatesLocked()) SelectRow(selected_);
}

void TpgwInspectorModel::ToggleExpanded(int index) {
    if (index < 0 || index >= RowCount()) return;
    TpgwPropertyItem& item = *Row(index).Item;
    if (!item.SubProperty) return;
    // Rows shift under the selection: the edit box stays with its property, and a pending edit
    // on a row that is about to be folded away is committed first.
    TpgwPropertyItem* selectedItem = selected_ >= 0 ? Row(selected_).Item : nullptr;
    item.Expanded = !item.Expanded;
    BuildRows();
    int moved = -1;
    for (int i = 0; i < RowCount(); ++i)
        if (Row(i).Item == selectedItem) moved = i;
    if (selectedItem && moved < 0) {
        item.Expanded = !item.Expanded;
        BuildRows();
        SelectRow(selected_);
        item.Expanded = !item.Expanded;
        BuildRows();
        selected_ = -1;
        SelectRow(index);
        return;
    }
    selected_ = moved;
    if (selected_ >= 0 && !editModified_) PlaceEditor();
}

bool TpgwInspectorModel::IsBooleanRow(int index) const {
    if (index < 0 || index >= RowCount()) return false;
    const TPropInfo* info = RowEditor(index).GetPropInfo();
    return info && &info->PropType() == &TypeInfoBoolean();
}

void TpgwInspectorModel::ToggleBoolean(int index) {
    if (!IsBooleanRow(index) || !RowEditor(index).Edit()) return;
    if (index == selected_) PlaceEditor();
    Modified();
}

// ---- edit box ----------------------------------------------------------------------------------

bool TpgwInspectorModel::EditReadOnly() const {
    return selected_ >= 0 && (RowEditor(selected_).GetAttributes() & eaReadOnlyValue) != 0;
}

bool TpgwInspectorModel::HasDialogButton() const {
    return selected_ >= 0 && (RowEditor(selected_).GetAttributes() & eaDialog) != 0;
}

bool TpgwInspectorModel::HasDropDownButton() const {
    return selected_ >= 0 && (RowEditor(selected_).GetAttributes() & eaValueList) != 0;
}

void TpgwInspectorModel::TypeText(const std::string& text) {
    if (selected_ < 0 || EditReadOnly()) return;
    editText_ = text;
    editModified_ = true;
}

int TpgwInspectorModel::WholeRowsPerPage() const {
    return std::max(1, clientHeight_ / rowHeight_);
}

bool TpgwInspectorModel::EditKeyDown(int key) {
    if (rows_.empty()) return false;
    switch (key) {
    case VK_ESCAPE:
        if (selected_ >= 0) editText_ = RowEditor(selected_).GetValue();
        editModified_ = false;
        return false;
    case VK_UP:
        if (selected_ > 0) SelectRow(selected_ - 1);
        return true;
    case VK_DOWN:
        if (selected_ < RowCount() - 1) SelectRow(selected_ + 1);
        return true;
    case VK_PRIOR:
        SelectRow(std::max(0, selected_ - WholeRowsPerPage()));
        return true;
    case VK_NEXT:
        SelectRow(selected_ + WholeRowsPerPage());
        return true;
    default:
        return false;
    }
}

void TpgwInspectorModel::EditEnter() {
    if (selected_ < 0) return;
    if (HasDialogButton()) {
        EditBtnClick();
        return;
    }
    if (!editModified_) return;
    editModified_ = false;
    CommitValue(selected_, editText_);
}

std::string TemplateLostCharacters(const std::string& utf8) {
    // Named by the characters themselves: in a long value (an address) the user finds them.
    std::string lost;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string one = utf8.substr(i, length);
        i += length;
        if (!TemplateKeepsText(one) && lost.find(one) == std::string::npos) lost += one;
    }
    return lost;
}

void TpgwInspectorModel::CommitValue(int row, const std::string& text) {
    if (row < 0 || row >= RowCount()) return;
    TpgwPropertyEditor& editor = RowEditor(row);
    if (!editor.TrySetValue(text)) {
        editText_ = editor.GetValue();
        editModified_ = false;
        return;
    }
    if (row == selected_) editText_ = editor.GetValue();
    // A template holds string values in the legacy code page: a character it lacks would
    // come back as "?" after saving, which the user is told now rather than finding later.
    if (const TPropInfo* info = editor.GetPropInfo();
        info && info->Kind() == TTypeKind::tkLString && !TemplateKeepsText(text))
        MessageDlg(Format(GetResources().GetText("oiLegacyText"),
                          {editor.GetName(), TemplateLostCharacters(text)}),
                   mtWarning, BtnBit(mbOK));
    Modified();
}

void TpgwInspectorModel::EditBtnClick() {
    if (selected_ < 0) return;
    if (!RowEditor(selected_).Edit()) return;
    SelectRow(selected_);
    Modified();
}

void TpgwInspectorModel::Modified() {
    if (selection_.size() == 1) {
        TObject* object = selection_.front();
        settingSelection_ = true;
        for (std::size_t i = 0; i < combo_.size(); ++i)
            if (combo_[i].Object == object) {
                combo_[i].Text = EntryText(object);
                comboIndex_ = static_cast<int>(i);
            }
        settingSelection_ = false;
    }
    if (OnModify) OnModify(nullptr);
}

// ---- drop-down ---------------------------------------------------------------------------------

TpgwInspectorDropDown TpgwInspectorModel::DropDownEntries() {
    TpgwInspectorDropDown result;
    if (selected_ < 0) return result;
    TpgwPropertyEditor& editor = RowEditor(selected_);
    editor.GetValues();
    const TStringList& values = editor.Values();
    const std::string current = editor.GetValue();
    for (int i = 0; i < values.Count(); ++i) {
        result.Entries.push_back(values.Strings(i));
        if (result.Selected < 0 && result.Entries.back() == current) result.Selected = i;
    }
    const int count = static_cast<int>(result.Entries.size());
    result.VisibleCount = std::min(count, kMaxDropDownRows);
    result.ScrollBar = count > kMaxDropDownRows;
    return result;
}

bool TpgwInspectorModel::ComboBtnClick(std::uint64_t now, TpgwInspectorDropDown* list) {
    if (dropDownEverClosed_ && now >= dropDownClosedAt_ &&
        now - dropDownClosedAt_ < kDropDownReopenMs)
        return false;
    TpgwInspectorDropDown entries = DropDownEntries();
    if (entries.Entries.empty()) return false;
    if (list) *list = std::move(entries);
    return true;
}

void TpgwInspectorModel::DropDownClosed(std::uint64_t now) {
    dropDownClosedAt_ = now;
    dropDownEverClosed_ = true;
}

void TpgwInspectorModel::PickDropDownEntry(const std::string& text) {
    if (selected_ < 0) return;
    editText_ = text;
    editModified_ = false;
    CommitValue(selected_, text);
}

// ---- tabs and geometry -------------------------------------------------------------------------

void TpgwInspectorModel::TabChange(int index) {
    // A prepared page has no script: the events tab is refused and the rows stay as they are.
    if (designer_->PreviewPageMode()) {
        if (tab_ == kTabProperties) return;
        index = kTabProperties;
    }
    tab_ = index == kTabEvents ? kTabEvents : kTabProperties;
    shown_ = tab_ == kTabEvents ? events_.get() : props_.get();
    selected_ = -1;
    editModified_ = false;
    scrollPos_ = 0;
    BuildRows();
    SelectRow(-1);
}

void TpgwInspectorModel::SetClientHeight(int height) {
    clientHeight_ = std::max(0, height);
    SetScrollPos(scrollPos_);
}

void TpgwInspectorModel::SetScrollPos(int pos) {
    const int range = std::max(0, RowCount() * rowHeight_ - clientHeight_);
    scrollPos_ = std::clamp(pos, 0, range);
}
