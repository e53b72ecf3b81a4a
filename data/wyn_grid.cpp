#include "data/wyn_grid.h"

#include <algorithm>
#include <vector>

#include "data/query_builder_geometry.h"
#include "data/wyn_resources.h"
#include "platform/core/persistent.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"

namespace {

constexpr int kColumnCount = 6;
constexpr int kEditorHeight = 19;
constexpr int kWhereEditorHeight = 18;

// The sub-texts of a record: visibility, criteria, sort, function, grouping.
std::vector<std::string> subTexts(const TGridColumn& line, TComboBox* sort, TComboBox* group) {
    auto item = [](TComboBox* combo, int index) {
        return index > 0 && index < combo->Items().Count() ? combo->Items().Strings(index)
                                                           : std::string();
    };
    return {line.Visible ? std::string() : wynGetText(1829), line.Where, item(sort, line.Sort),
            wynFunctionText(line.Function), item(group, line.Group)};
}

} // namespace

// ---- TwynEdit ----------------------------------------------------------------------------------

TwynEdit::TwynEdit(TComponent* owner) : TEdit(owner) {
    panel_ = new TPanel(this);
    panel_->SetBevelOuter(bvNone);
    panel_->SetCaption("");
    panel_->SetParent(this);
    panel_->SetAlign(alRight);
    button_ = new TSpeedButton(this);
    button_->SetParent(panel_);
    button_->SetAlign(alClient);
    button_->OnClick = [this](TObject*) {
        if (CanFocus()) SetFocus();
        if (OnButtonClick) OnButtonClick(this);
    };
    panel_->SetWidth(Height() - 3);
    // The query builder never shows the button.
    SetButtonShown(false);
}

TwynEdit::~TwynEdit() = default;

void TwynEdit::SetButtonShown(bool value) {
    buttonShown_ = value;
    panel_->SetVisible(value);
    UpdateTextRect();
}

void TwynEdit::Resize() {
    TEdit::Resize();
    if (panel_) panel_->SetWidth(Height() - 3);
    UpdateTextRect();
}

void TwynEdit::UpdateTextRect() {
    if (!panel_) return;
    const TRect client = ClientRect();
    const int right = client.Width() - (buttonShown_ ? panel_->Width() + 1 : 0);
    textRect_ = TRect{0, 0, std::max(0, right), client.Height() + 1};
}

// ---- TwynGridControl ---------------------------------------------------------------------------

TwynGridControl::TwynGridControl(TComponent* owner) : TListView(owner) {
    SetViewStyle(vsReport);
    SetGridLines(true);
    SetRowSelect(true);
    SetReadOnly(true);
    SetHideSelection(false);
    SetColumnClick(false);
    SetDragMode(dmAutomatic);
    for (int i = 0; i < kColumnCount; ++i) {
        TListColumn* column = Columns()->Add();
        column->SetCaption(wynGetText(1820 + i));
        column->SetWidth(80);
    }

    // Our controls have their windows from construction, so the editors come with the grid.
    visibleEditor_ = MakeCombo(1, {wynGetText(1828), wynGetText(1829)});
    whereEditor_ = new TwynEdit(this);
    whereEditor_->SetTag(2);
    whereEditor_->SetVisible(false);
    whereEditor_->SetParent(this);
    whereEditor_->OnChange = [this](TObject* sender) { EditorChanged(sender); };
    sortEditor_ = MakeCombo(3, {wynGetText(1830), wynGetText(1831), wynGetText(1832)});
    functionEditor_ = MakeCombo(4, {wynGetText(1830), "AVG", "COUNT", "MAX", "MIN", "SUM"});
    groupEditor_ = MakeCombo(5, {wynGetText(1830), wynGetText(1833)});

    menu_ = new TPopupMenu(this);
    auto addItem = [this](int text, int tag) {
        auto* item = new TMenuItem(this);
        item->SetCaption(wynGetText(text));
        item->SetTag(tag);
        item->OnClick = [this](TObject* sender) { MoveClick(sender); };
        menu_->Items()->Add(item);
        return item;
    };
    moveUp_ = addItem(1826, -1);
    moveDown_ = addItem(1827, +1);
    menu_->OnPopup = [this](TObject*) { MenuPopup(); };
    SetPopupMenu(menu_);

    OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
        LineSelected(item, selected);
    };
    FitColumns();
    // Columns take a dragged width on release, where the editors are placed anew: with the
    // column sizing as the mouse moves they would stand behind it meanwhile.
    SetHeaderFullDrag(false);
}

TwynGridControl::~TwynGridControl() {
    // The model's part goes before the editors and the items: nothing may call back into it.
    OnSelectItem = nullptr;
    for (TComboBox* combo : {visibleEditor_, sortEditor_, functionEditor_, groupEditor_})
        combo->OnChange = nullptr;
    whereEditor_->OnChange = nullptr;
    moveUp_->OnClick = nullptr;
    moveDown_->OnClick = nullptr;
    menu_->OnPopup = nullptr;
    if (wynCore().GridAssigned() && &wynCore().Grid() == this) wynCore().SetGrid(nullptr);
}

TComboBox* TwynGridControl::MakeCombo(int tag, std::initializer_list<std::string> items) {
    auto* combo = new TComboBox(this);
    combo->SetTag(tag);
    combo->SetVisible(false);
    combo->SetParent(this);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(12);
    for (const std::string& text : items)
        combo->Items().Add(text);
    combo->OnChange = [this](TObject* sender) { EditorChanged(sender); };
    return combo;
}

void TwynGridControl::Refresh() {
    refreshing_ = true;
    try {
        TListItems& items = Items();
        items.BeginUpdate();
        while (items.Count() > LineCount())
            items.Delete(items.Count() - 1);
        while (items.Count() < LineCount())
            items.Add();
        for (int i = 0; i < LineCount(); ++i) {
            TGridColumn& line = Lines(i);
            TListItem* item = items.Item(i);
            item->SetData(&line);
            item->SetCaption(line.FieldName);
            const std::vector<std::string> texts = subTexts(line, sortEditor_, groupEditor_);
            TStrings& sub = item->SubItems();
            sub.BeginUpdate();
            while (sub.Count() > static_cast<int>(texts.size()))
                sub.Delete(sub.Count() - 1);
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const int index = static_cast<int>(k);
                if (index < sub.Count()) {
                    if (sub.Strings(index) != texts[k]) sub.SetStrings(index, texts[k]);
                } else {
                    sub.Add(texts[k]);
                }
            }
            sub.EndUpdate();
        }
        items.EndUpdate();
        const int selected = TwynGrid::Selected();
        SetItemIndex(selected);
        if (selected >= 0 && selected < items.Count()) items.Item(selected)->SetFocused(true);
    } catch (...) {
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
    // Lines may have come or gone under the editors.
    PlaceEditors();
}

void TwynGridControl::PlaceEditors() {
    placing_ = true;
    try {
        for (TWinControl* editor : std::initializer_list<TWinControl*>{
                 visibleEditor_, whereEditor_, sortEditor_, functionEditor_, groupEditor_})
            PlaceEditor(editor);
        whereEditor_->SetHeight(kWhereEditorHeight);
    } catch (...) {
        placing_ = false;
        throw;
    }
    placing_ = false;
}

void TwynGridControl::PlaceEditor(TWinControl* editor) {
    editor->SetVisible(false);
    const int selected = TwynGrid::Selected();
    if (selected < 0 || selected >= Items().Count()) return;
    TListItem* top = TopItem();
    if (top && selected < top->Index()) return;
    const int column = editor->Tag();
    TListItem* item = Items().Item(selected);
    const TRect line = item->DisplayRect(drBounds);
    int left = line.Left;
    for (int i = 0; i < column; ++i)
        left += Columns()->Items(i)->Width();
    editor->SetBounds(left, line.Top - 2, Columns()->Items(column)->Width() + 1, kEditorHeight);
    const std::string text = item->SubItems().Strings(column - 1);
    if (auto* combo = dynamic_cast<TComboBox*>(editor))
        combo->SetItemIndex(text.empty() ? -1 : combo->Items().IndexOf(text));
    else
        editor->SetText(text);
    editor->SetVisible(true);
}

void TwynGridControl::EditorChanged(TObject* sender) {
    if (placing_ || refreshing_) return;
    const int selected = TwynGrid::Selected();
    if (selected < 0 || selected >= Items().Count()) return;
    auto* editor = static_cast<TWinControl*>(sender);
    const int tag = editor->Tag();
    int index = 0;
    std::string text;
    if (auto* combo = dynamic_cast<TComboBox*>(editor)) {
        index = combo->ItemIndex();
        if (index != 0 && index >= 0) text = combo->Items().Strings(index);
    } else {
        text = editor->Text();
    }
    Items().Item(selected)->SubItems().SetStrings(tag - 1, text);
    TGridColumn& line = Lines(selected);
    switch (tag) {
    case 1:
        line.Visible = index == 0;
        break;
    case 2:
        line.Where = text;
        break;
    case 3:
        line.Sort = index;
        break;
    case 4:
        line.Function = index;
        break;
    case 5:
        line.Group = index;
        break;
    default:
        break;
    }
}

void TwynGridControl::LineSelected(TListItem* item, bool selected) {
    if (refreshing_) return;
    if (selected) {
        const int index = item->Index();
        SetSelected(index);
        PlaceEditors();
        SelectLine(index);
    } else if (ItemIndex() < 0) {
        SetSelected(-1);
        PlaceEditors();
    }
}

void TwynGridControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TListItem* item = GetItemAt(5, y);
    SetSelected(item);
    if (item) item->SetFocused(true);
    TListView::MouseUp(button, shift, x, y);
}

void TwynGridControl::MenuPopup() {
    moveUp_->SetEnabled(CanMove(-1));
    moveDown_->SetEnabled(CanMove(+1));
}

void TwynGridControl::MoveClick(TObject* sender) {
    MoveSelected(static_cast<TComponent*>(sender)->Tag());
}

void TwynGridControl::LinesSwapped(int a, int b) {
    if (a < Items().Count() && b < Items().Count()) {
        TListItem* first = Items().Item(a);
        TListItem* second = Items().Item(b);
        const std::string caption = first->Caption();
        first->SetCaption(second->Caption());
        second->SetCaption(caption);
        first->SetData(&Lines(a));
        second->SetData(&Lines(b));
    }
    PlaceEditors();
}

void TwynGridControl::FitColumns() {
    std::vector<int> widths;
    for (int i = 0; i < Columns()->Count(); ++i)
        widths.push_back(Columns()->Items(i)->Width());
    const std::vector<int> fitted = wynFitColumns(widths, Width());
    for (std::size_t i = 0; i < fitted.size(); ++i)
        Columns()->Items(static_cast<int>(i))->SetWidth(fitted[i]);
}

void TwynGridControl::Resize() {
    TListView::Resize();
    if (!visibleEditor_) return;
    FitColumns();
    PlaceEditors();
}

void TwynGridControl::Scrolled(bool vertical) {
    TListView::Scrolled(vertical);
    PlaceEditors();
}

void TwynGridControl::EndTrack(TListColumn* column, int width) {
    TListView::EndTrack(column, width);
    if (column) ColumnResized(column->Index(), width);
}

void TwynGridControl::ColumnResized(int column, int width) {
    PlaceEditors();
    if (OnColumnResized) OnColumnResized(this, column, width);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterWynGridClasses() {
    RegisterClasses<TComboBox, TwynEdit>();
}

// TComboBox comes from the platform's own registration; only TwynEdit leaves with the module.
void UnregisterWynGridClasses() {
    UnRegisterClass(TwynEdit::StaticClass());
}
