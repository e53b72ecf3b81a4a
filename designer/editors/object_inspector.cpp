#include "designer/editors/object_inspector.h"

#include <algorithm>

#include "designer/surface/designer_controls.h"
#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tick_source.h"
#include "report/abstract_bases.h"
#include "report/property_editors.h"
#include "report/resources.h"

namespace {

constexpr TColor kValueColor = 0x800000; // navy: red 0, green 0, blue 128
constexpr TColor kBoxFrameColor = 0x808080;

bool HighDpi() {
    return Screen().PixelsPerInch() > 96;
}

int Indent() {
    return HighDpi() ? 2 : 0;
}

bool BoldAtTop(const std::string& name) {
    return name == "Name" || name == "Width" || name == "Height" || name == "Left" || name == "Top";
}

int MeasureRowHeight(TCanvas& canvas) {
    return canvas.TextHeight("Wg") + 3;
}

} // namespace

TpgwObjectInspector::TpgwObjectInspector(TComponent* owner) : TForm(owner) {
    model_ = std::make_unique<TpgwInspectorModel>(owner, MeasureRowHeight(*Canvas()));
    const int rowHeight = model_->RowHeight();
    model_->OnModify = [this](TObject*) { Modified(); };
    model_->OnSelectionChanged = [this](TObject*) {
        if (OnSelectionChanged) OnSelectionChanged(this);
    };

    SetCaption(GetResources().GetTextById(2000));
    SetBorderStyle(bsSizeToolWin);
    SetStayOnTop(true);
    SetDragKind(dkDock);
    SetKeyPreview(true);
    SetBounds(0, 0, 220, 400);
    OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) {
        FormKeyDown(sender, key, shift);
    };
    OnDeactivate = [this](TObject* sender) { FormDeactivate(sender); };
    OnMouseWheel = [this](TObject* sender, TShiftState, int delta, int, int, bool& handled) {
        if (delta < 0)
            FormMouseWheelDown(sender);
        else
            FormMouseWheelUp(sender);
        handled = true;
    };

    ObjectsCB = new TComboBox(this);
    ObjectsCB->SetParent(this);
    ObjectsCB->SetStyle(csOwnerDrawFixed);
    if (HighDpi()) ObjectsCB->SetItemHeight(19);
    ObjectsCB->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        if (model_->UpdatesLocked()) return;
        TCanvas* canvas = ObjectsCB->Canvas();
        canvas->FillRect(rect);
        if (index >= 0 && index < ObjectsCB->Items().Count())
            canvas->TextOut(rect.Left + 2, rect.Top + 1, ObjectsCB->Items().Strings(index));
    };
    ObjectsCB->OnClick = [this](TObject*) { ObjectsCBClick(); };

    Tab = new TTabControl(this);
    Tab->SetParent(this);
    Tab->Tabs().Add(GetResources().GetText("oiProp"));
    Tab->Tabs().Add(GetResources().GetText("oiEvent"));
    Tab->SetTabIndex(0);
    Tab->OnChange = [this](TObject*) { TabChange(); };
    Tab->SendToBack();

    BackPanel = new TPanel(this);
    BackPanel->SetParent(this);
    BackPanel->SetBevelOuter(bvNone);

    HintPanel = new TScrollBox(this);
    HintPanel->SetParent(BackPanel);
    HintPanel->SetAlign(alBottom);
    HintPanel->SetAutoScroll(false);
    HintPanel->HorzScrollBar()->SetVisible(false);
    HintPanel->VertScrollBar()->SetVisible(false);
    HintPanel->SetHeight(65);
    HintPanel->SetColor(clInfoBk);
    PropL = new TLabel(this);
    PropL->SetParent(HintPanel);
    PropL->SetAlign(alTop);
    PropL->SetColor(clInfoBk);
    PropL->Font()->SetStyle(TFontStyles{fsBold});
    DescrL = new TLabel(this);
    DescrL->SetParent(HintPanel);
    DescrL->SetAlign(alClient);
    DescrL->SetWordWrap(true);

    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(BackPanel);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetHeight(3);

    Box = new TScrollBox(this);
    Box->SetParent(BackPanel);
    Box->SetAlign(alClient);
    Box->HorzScrollBar()->SetVisible(false);
    Box->VertScrollBar()->SetIncrement(rowHeight);
    Box->SetColor(clWindow);

    InspPanel = new TInspPanel(this);
    InspPanel->SetParent(Box);

    PB = new TCustomControl(this);
    PB->SetParent(InspPanel);
    PB->SetAlign(alClient);
    PB->OnPaint = [this](TObject*) { PBPaint(); };
    PB->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        PBMouseDown(button, shift, x, y);
    };
    PB->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        PBMouseMove(shift, x, y);
    };
    PB->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        draggingSplitter_ = false;
    };
    PB->OnDblClick = [this](TObject*) { PBDblClick(); };
    PB->OnMouseLeave = [this](TObject*) { PBMouseLeave(); };

    Edit1 = new TEdit(this);
    Edit1->SetParent(InspPanel);
    Edit1->SetVisible(false);
    Edit1->OnChange = [this](TObject*) {
        if (!placing_) model_->TypeText(Edit1->Text());
    };
    Edit1->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        Edit1KeyDown(key, shift);
    };
    Edit1->OnKeyPress = [this](TObject*, char16_t& key) { Edit1KeyPress(key); };
    Edit1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) {
        Edit1MouseDown(shift);
    };
    Edit1->OnDblClick = [this](TObject*) { EditBtnClick(); };

    const auto newButton = [this](TPanel*& panel, TSpeedButton*& button, const char* glyph) {
        panel = new TPanel(this);
        panel->SetParent(InspPanel);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, kButtonSize, kButtonSize);
        panel->SetVisible(false);
        button = new TSpeedButton(this);
        button->SetParent(panel);
        button->SetAlign(alClient);
        button->SetCaption(glyph);
    };
    newButton(EditPanel, EditBtn, "...");
    newButton(ComboPanel, ComboBtn, "v");
    EditBtn->OnClick = [this](TObject*) { EditBtnClick(); };
    ComboBtn->OnClick = [this](TObject*) { ComboBtnClick(); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetAutoPopup(false);
    enum { cut, paste, copy };
    const auto newItem = [this](TShortCut shortCut, int command) {
        auto* item = new TMenuItem(this);
        item->SetShortCut(shortCut);
        TEdit* edit = Edit1;
        item->OnClick = [edit, command](TObject*) {
            if (!edit->Visible()) return;
            if (command == cut)
                edit->CutToClipboard();
            else if (command == paste)
                edit->PasteFromClipboard();
            else
                edit->CopyToClipboard();
        };
        PopupMenu1->Items()->Add(item);
    };
    newItem(ShortCut('X', ShiftBit(ssCtrl)), cut);
    newItem(ShortCut(VK_DELETE, ShiftBit(ssShift)), cut);
    newItem(ShortCut('V', ShiftBit(ssCtrl)), paste);
    newItem(ShortCut(VK_INSERT, ShiftBit(ssShift)), paste);
    newItem(ShortCut('C', ShiftBit(ssCtrl)), copy);
    newItem(ShortCut(VK_INSERT, ShiftBit(ssCtrl)), copy);
    SetPopupMenu(PopupMenu1);

    FormResize();
    model_->SetSplitterPos(PB->Width() / 2);
    FormResize();
}

TpgwObjectInspector::~TpgwObjectInspector() {
    // The base destroys the controls and may hide the form after the model is gone: nothing
    // that reaches the model may fire then.
    placing_ = true;
    hintWatch_.Stop();
    OnKeyDown = nullptr;
    OnDeactivate = nullptr;
    OnMouseWheel = nullptr;
    ObjectsCB->OnDrawItem = nullptr;
    ObjectsCB->OnClick = nullptr;
    Tab->OnChange = nullptr;
    PB->OnPaint = nullptr;
    PB->OnMouseDown = nullptr;
    PB->OnMouseMove = nullptr;
    PB->OnMouseLeave = nullptr;
    PB->OnDblClick = nullptr;
    Edit1->OnChange = nullptr;
    Edit1->OnKeyDown = nullptr;
    Edit1->OnKeyPress = nullptr;
    Edit1->OnMouseDown = nullptr;
    Edit1->OnDblClick = nullptr;
    EditBtn->OnClick = nullptr;
    ComboBtn->OnClick = nullptr;
    if (popup_) popup_->OnClose = nullptr;
    if (popupList_) {
        popupList_->OnDrawItem = nullptr;
        popupList_->OnClick = nullptr;
    }
}

// ---- operations of the designer and the chart editor -------------------------------------------

void TpgwObjectInspector::InspectObjects(const std::vector<TObject*>& objects) {
    model_->InspectObjects(objects);
    SyncCombo();
    FormResize();
}

void TpgwObjectInspector::SetObjectList(const std::vector<TObject*>& objects) {
    model_->SetObjectList(objects);
    SyncCombo();
}

void TpgwObjectInspector::SetSelection(const std::vector<TObject*>& objects) {
    model_->SetSelection(objects);
    SyncCombo();
    FormResize();
}

void TpgwObjectInspector::RefreshProperties() {
    model_->RefreshProperties();
    SyncCombo();
    FormResize();
}

void TpgwObjectInspector::LockUpdates() {
    model_->LockUpdates();
}

void TpgwObjectInspector::UnlockUpdates() {
    model_->UnlockUpdates();
    if (!model_->UpdatesLocked()) {
        ObjectsCB->Invalidate();
        PlaceEditor();
    }
}

void TpgwObjectInspector::SelectRow(int index) {
    SyncScrollToModel();
    model_->SelectRow(index);
    PlaceEditor();
}

void TpgwObjectInspector::FormDeactivate(TObject*) {
    if (model_->UpdatesLocked()) return;
    model_->FormDeactivate();
    PlaceEditor();
}

void TpgwObjectInspector::FormMouseWheelDown(TObject*) {
    SyncScrollToModel();
    model_->FormMouseWheelDown();
    SyncScrollFromModel();
}

void TpgwObjectInspector::FormMouseWheelUp(TObject*) {
    SyncScrollToModel();
    model_->FormMouseWheelUp();
    SyncScrollFromModel();
}

void TpgwObjectInspector::FormKeyDown(TObject*, std::uint16_t& key, TShiftState shift) {
    auto* designer = dynamic_cast<TpgwCustomDesigner*>(Owner());
    if (designer && designer->OnKeyDown) designer->OnKeyDown(designer, key, shift);
}

void TpgwObjectInspector::SetToolColor(TColor color) {
    ObjectsCB->SetColor(color);
    Box->SetColor(color);
    PB->Invalidate();
}

void TpgwObjectInspector::SetSplitterPos(int pos) {
    model_->SetSplitterPos(pos);
    PlaceEditor();
}

int TpgwObjectInspector::HintPanelHeight() const {
    return HintPanel->Height();
}

void TpgwObjectInspector::SetHintPanelHeight(int height) {
    HintPanel->SetHeight(height);
}

// ---- layout and the edit box -------------------------------------------------------------------

void TpgwObjectInspector::Resize() {
    TForm::Resize();
    if (model_ && BackPanel) FormResize();
}

void TpgwObjectInspector::FormResize() {
    const TRect client = ClientRect();
    const int width = client.Width();
    ObjectsCB->SetBounds(0, 0, width, ObjectsCB->Height());
    const int tabTop = ObjectsCB->Top() + ObjectsCB->Height() + 4;
    Tab->SetBounds(0, tabTop, width, HighDpi() ? 26 : 22);
    const int backTop = Tab->Top() + Tab->Height() - 2;
    BackPanel->SetBounds(0, backTop, width, std::max(0, client.Height() - backTop));
    model_->SetClientHeight(Box->ClientHeight());
    InspPanel->SetBounds(0, 0, Box->ClientWidth(), model_->RowCount() * model_->RowHeight());
    // The bar may come or go with the rows' height.
    if (InspPanel->Width() != Box->ClientWidth()) InspPanel->SetWidth(Box->ClientWidth());
    model_->SetClientHeight(Box->ClientHeight());
    PlaceEditor();
}

int TpgwObjectInspector::GridWidth() const {
    return PB->Width();
}

void TpgwObjectInspector::PlaceEditor() {
    if (model_->UpdatesLocked()) return;
    PropL->SetCaption(model_->PropertyLabel());
    DescrL->SetCaption(model_->Description());
    Edit1->SetVisible(model_->EditVisible());
    const int row = model_->SelectedRow();
    if (row < 0) {
        EditPanel->SetVisible(false);
        ComboPanel->SetVisible(false);
        Edit1->SetVisible(false);
        PB->Invalidate();
        return;
    }
    placing_ = true;
    const int h = model_->RowHeight();
    const int top = row * h;
    const int splitter = model_->SplitterPos();
    EditPanel->SetVisible(model_->HasDialogButton());
    ComboPanel->SetVisible(model_->HasDropDownButton());
    Edit1->SetReadOnly(model_->EditReadOnly());
    for (TPanel* panel : {EditPanel, ComboPanel})
        if (panel->Visible()) panel->SetBounds(GridWidth() - kButtonSize, top, kButtonSize, h - 1);
    if (Edit1->Text() != model_->EditText()) Edit1->SetText(model_->EditText());
    Edit1->SetBounds(splitter + 2, top + 1, std::max(0, GridWidth() - splitter - 2), h - 2);
    Edit1->SelectAll();
    SyncScrollFromModel();
    placing_ = false;
    PB->Invalidate();
}

void TpgwObjectInspector::SyncScrollToModel() {
    model_->SetScrollPos(Box->VertScrollBar()->Position());
}

void TpgwObjectInspector::SyncScrollFromModel() {
    if (Box->VertScrollBar()->Position() != model_->ScrollPos())
        Box->VertScrollBar()->SetPosition(model_->ScrollPos());
}

void TpgwObjectInspector::SyncCombo() {
    syncingCombo_ = true;
    TStrings& items = ObjectsCB->Items();
    const auto& entries = model_->ComboEntries();
    bool same = items.Count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < items.Count(); ++i)
        same = items.Strings(i) == entries[static_cast<std::size_t>(i)].Text;
    if (!same) {
        items.BeginUpdate();
        items.Clear();
        for (const TpgwInspectorComboEntry& entry : entries)
            items.Add(entry.Text);
        items.EndUpdate();
    }
    ObjectsCB->SetItemIndex(model_->ComboIndex());
    syncingCombo_ = false;
}

void TpgwObjectInspector::FocusEdit() {
    if (Edit1->Visible() && Edit1->CanFocus()) Edit1->SetFocus();
}

void TpgwObjectInspector::Modified() {
    SyncCombo();
    if (OnModify) OnModify(this);
}

// ---- painting ----------------------------------------------------------------------------------

void TpgwObjectInspector::PBPaint() {
    if (placing_) return;
    bitmap_.SetSize(PB->Width(), PB->Height());
    PaintGrid(bitmap_.Canvas());
    PB->Canvas()->Draw(0, 0, bitmap_);
}

void TpgwObjectInspector::PaintGrid(TCanvas& canvas) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Box->Color());
    canvas.FillRect({0, 0, PB->Width(), PB->Height()});
    if (model_->UpdatesLocked()) return;
    canvas.Font().Assign(*Font());
    const int selected = model_->SelectedRow();
    for (int r = 0; r < model_->RowCount(); ++r)
        if (r != selected) DrawRow(canvas, r);
    if (selected >= 0) DrawRow(canvas, selected);
}

void TpgwObjectInspector::DrawRow(TCanvas& canvas, int r) {
    const TpgwInspectorRow& row = model_->Row(r);
    TpgwPropertyEditor& editor = *row.Item->Editor;
    const int h = model_->RowHeight();
    const int top = r * h;
    const int splitter = model_->SplitterPos();
    const int width = GridWidth();
    const int indent = Indent();
    const TRect nameCell{0, top, splitter, top + h - 1};
    const bool hasSub = row.Item->SubProperty != nullptr;
    const std::string name = editor.GetName();
    editor.ItemHeight = h;

    canvas.Brush().SetStyle(bsSolid);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clBtnFace);
    canvas.MoveTo(0, top + h - 1);
    canvas.LineTo(width, top + h - 1);

    if (r == model_->SelectedRow()) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(nameCell);
    } else {
        canvas.Pen().SetColor(clBtnFace);
        canvas.MoveTo(splitter - 1, top);
        canvas.LineTo(splitter - 1, top + h);
        canvas.Font().SetColor(kValueColor);
        canvas.Font().SetStyle(TFontStyles{});
        if (editor.GetAttributes() & eaOwnerDraw) {
            // The row above may have left its swatch's colour in the brush.
            canvas.Brush().SetColor(Box->Color());
            editor.DrawValue(canvas, {splitter + 2, top + 1, width, top + h + 1});
        } else {
            canvas.Brush().SetStyle(bsClear);
            canvas.TextRect({splitter, top, width, top + h - 1}, splitter + 2, top + 1,
                            editor.GetValue());
        }
    }

    int x = row.Level * (indent + 12) + (hasSub ? indent + 1 : indent + 13);
    if (hasSub) {
        const int boxTop = top + 3 + indent;
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clWhite);
        canvas.Pen().SetColor(kBoxFrameColor);
        canvas.Rectangle(x + 1, boxTop, x + 10, top + 12 + indent);
        canvas.MoveTo(x + 3, top + 7 + indent);
        canvas.LineTo(x + 8, top + 7 + indent);
        if (!row.Item->Expanded) {
            canvas.MoveTo(x + 5, top + 5 + indent);
            canvas.LineTo(x + 5, top + 10 + indent);
        }
        x += indent + 12;
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(clWindowText);
    canvas.Font().SetStyle(row.Level == 0 && BoldAtTop(name) ? TFontStyles{fsBold} : TFontStyles{});
    canvas.TextRect(nameCell, x, top + 1, name);
    canvas.Font().SetStyle(TFontStyles{});
}

// ---- mouse on the grid -------------------------------------------------------------------------

void TpgwObjectInspector::PBMouseDown(TMouseButton, TShiftState, int x, int y) {
    expandedByClick_ = false;
    if (model_->RowCount() == 0) return;
    if (PB->Cursor() == crHSplit) {
        draggingSplitter_ = true;
        return;
    }
    const int row = y / model_->RowHeight();
    if (row < 0 || row >= model_->RowCount()) return;
    const int splitter = model_->SplitterPos();
    if (x >= splitter && x < splitter + 15 && model_->IsBooleanRow(row)) {
        model_->ToggleBoolean(row);
        PlaceEditor();
        return;
    }
    SelectRow(row);
    FocusEdit();
    rowClickTime_ = GetTickCount();
    const TpgwInspectorRow& item = model_->Row(row);
    const int boxLeft = item.Level * 12;
    if (item.Item->SubProperty && x >= boxLeft && x <= boxLeft + 13) {
        model_->ToggleExpanded(row);
        FormResize();
        expandedByClick_ = true;
    }
}

void TpgwObjectInspector::PBDblClick() {
    const int row = model_->SelectedRow();
    if (row < 0 || expandedByClick_ || !model_->Row(row).Item->SubProperty) return;
    model_->ToggleExpanded(row);
    FormResize();
}

void TpgwObjectInspector::PBMouseMove(TShiftState, int x, int y) {
    const int splitter = model_->SplitterPos();
    if (draggingSplitter_) {
        if (x > 30 && x < PB->ClientWidth() - 30) {
            model_->SetSplitterPos(x);
            PlaceEditor();
        }
        return;
    }
    if (x > splitter - 4 && x < splitter + 2) {
        PB->SetCursor(crHSplit);
        HideHint();
        return;
    }
    PB->SetCursor(crDefault);
    ShowClippedText(x, y);
}

void TpgwObjectInspector::ShowClippedText(int x, int y) {
    const int row = y / model_->RowHeight();
    if (x <= 12 || row < 0 || row >= model_->RowCount()) {
        HideHint();
        return;
    }
    const int splitter = model_->SplitterPos();
    TpgwPropertyEditor& editor = model_->RowEditor(row);
    std::string text;
    int at = 0;
    int room = 0;
    if (x > splitter - 4) {
        text = editor.GetValue();
        room = row == model_->SelectedRow() ? 1000 : GridWidth() - splitter;
        at = splitter + 1;
    } else {
        text = editor.GetName();
        at = model_->Row(row).Level * 12 + 12;
        room = splitter - at;
    }
    TCanvas* canvas = PB->Canvas();
    canvas->Font().Assign(*Font());
    if (text.empty() || canvas->TextWidth(text) <= room) {
        HideHint();
        return;
    }
    if (!hintWindow_) {
        hintWindow_ = new THintWindow(this);
        hintWindow_->SetColor(clInfoBk);
    }
    if (hintWindow_->Visible() && hintWindow_->HintText() == text) return;
    // Shown afresh, so it comes up above whatever window went over it meanwhile.
    HideHint();
    hintWindow_->ActivateHint(PB->ClientToScreen({at - 2, row * model_->RowHeight() - 2}), text);
}

bool TpgwObjectInspector::PointerOverGrid() const {
    const TPoint at = PB->ScreenToClient(GetCursorPos());
    return at.X >= 0 && at.Y >= 0 && at.X < PB->Width() && at.Y < PB->Height();
}

void TpgwObjectInspector::PBMouseLeave() {
    // The hint of a clipped text lies over that text, under the pointer: the window system
    // reports the grid left as the hint appears. The hint stays until the pointer is off the
    // grid, which the grid itself may then never hear of.
    if (hintWindow_ && hintWindow_->Visible() && PointerOverGrid()) {
        hintWatch_.Start(100, true, [this] {
            if (!PointerOverGrid()) HideHint();
        });
        return;
    }
    HideHint();
}

void TpgwObjectInspector::HideHint() {
    hintWatch_.Stop();
    if (hintWindow_ && hintWindow_->Visible()) hintWindow_->ReleaseHint();
}

// ---- the edit box and its buttons --------------------------------------------------------------

void TpgwObjectInspector::Edit1MouseDown(TShiftState shift) {
    // The second press of a double click is the box's double click, which acts on its own: a
    // value list would step twice.
    if (shift & ShiftBit(ssDouble)) return;
    if (GetTickCount() - rowClickTime_ < static_cast<std::uint32_t>(GetDoubleClickTime()))
        EditBtnClick();
}

void TpgwObjectInspector::Edit1KeyDown(std::uint16_t& key, TShiftState shift) {
    if (model_->RowCount() == 0) return;
    // As in a combo box, Alt+Down and F4 open the value's list; Alt+Down does not leave the row.
    const bool alt = (shift & ShiftBit(ssAlt)) != 0;
    constexpr std::uint16_t kF4 = VK_F1 + 3;
    if ((key == VK_DOWN && alt) || (key == kF4 && !alt)) {
        key = 0;
        if (model_->HasDropDownButton()) ComboBtnClick();
        return;
    }
    SyncScrollToModel();
    const bool consumed = model_->EditKeyDown(key);
    if (key == VK_ESCAPE) {
        placing_ = true;
        Edit1->SetText(model_->EditText());
        Edit1->SelectAll();
        placing_ = false;
    }
    if (consumed) {
        key = 0;
        PlaceEditor();
    }
}

void TpgwObjectInspector::Edit1KeyPress(char16_t& key) {
    if (key != u'\r') return;
    key = 0;
    if (model_->RowCount() == 0) return;
    model_->EditEnter();
    PlaceEditor();
    Edit1->SelectAll();
}

void TpgwObjectInspector::EditBtnClick() {
    model_->EditBtnClick();
    PlaceEditor();
}

void TpgwObjectInspector::ComboBtnClick() {
    TpgwInspectorDropDown list;
    if (!model_->ComboBtnClick(GetTickCount(), &list)) {
        FocusEdit();
        return;
    }
    const int row = model_->SelectedRow();
    TpgwPropertyEditor& editor = model_->RowEditor(row);
    const bool ownerDraw = (editor.GetAttributes() & eaOwnerDraw) != 0;
    const int h = model_->RowHeight();

    if (popup_) popup_->Close();
    auto* form = new TpgwPopupForm(this);
    popup_ = form;
    form->OnClose = [this, form](TObject*, TCloseAction&) {
        model_->DropDownClosed(GetTickCount());
        if (popup_ == form) {
            popup_ = nullptr;
            popupList_ = nullptr;
        }
    };
    popupList_ = new TListBox(form);
    popupList_->SetParent(form);
    popupList_->SetAlign(alClient);
    if (ownerDraw) popupList_->SetStyle(lbOwnerDrawFixed);
    popupList_->SetItemHeight(h);
    // The editor is looked up at each draw: a refresh may have rebuilt the rows meanwhile.
    popupList_->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        const int selected = model_->SelectedRow();
        if (popupList_ && selected >= 0)
            model_->RowEditor(selected).DrawListItem(*popupList_->Canvas(), index, rect);
    };
    popupList_->OnClick = [this](TObject*) { PickDropDownEntry(); };
    for (const std::string& entry : list.Entries)
        popupList_->Items().Add(entry);
    popupList_->SetItemIndex(list.Selected);

    TCanvas* canvas = popupList_->Canvas();
    int width = 0;
    for (const std::string& entry : list.Entries)
        width = std::max(width, canvas->TextWidth(entry));
    width += 8;
    if (ownerDraw) width += editor.GetExtraListSize();
    if (list.ScrollBar) width += VerticalScrollBarWidth();
    const int height = list.VisibleCount * h + 2;

    const TPoint under = Edit1->ClientToScreen({0, Edit1->Height()});
    const int column = GridWidth() - model_->SplitterPos();
    int left = 0;
    if (width < column) {
        width = column + 1;
        left = under.X - 3;
    } else {
        left = PB->ClientToScreen({GridWidth(), 0}).X - width;
    }
    int top = under.Y;
    if (left < 0) left = 0;
    if (top + height > Screen().Height()) top = Screen().Height() - height;
    form->SetBounds(left, top, width, height);
    // The inspector loses the activation to its own list: nothing is committed then. A lock
    // the designer holds stays.
    const bool wasLocked = model_->UpdatesLocked();
    model_->LockUpdates();
    try {
        form->Show();
    } catch (...) {
        if (!wasLocked) model_->UnlockUpdates();
        throw;
    }
    if (!wasLocked) model_->UnlockUpdates();
}

void TpgwObjectInspector::PickDropDownEntry() {
    if (!popupList_ || !popup_) return;
    const int index = popupList_->ItemIndex();
    if (index < 0) return;
    const std::string text = popupList_->Items().Strings(index);
    TpgwPopupForm* form = popup_;
    form->Hide();
    form->Close();
    placing_ = true;
    Edit1->SetText(text);
    placing_ = false;
    FocusEdit();
    Edit1->SelectAll();
    model_->PickDropDownEntry(text);
    PlaceEditor();
}

// ---- combo and tabs ----------------------------------------------------------------------------

void TpgwObjectInspector::ObjectsCBClick() {
    if (syncingCombo_) return;
    model_->ObjectsCBClick(ObjectsCB->ItemIndex());
    SyncCombo();
    FormResize();
    FocusEdit();
}

void TpgwObjectInspector::TabChange() {
    model_->TabChange(Tab->TabIndex());
    if (Tab->TabIndex() != model_->TabIndex()) Tab->SetTabIndex(model_->TabIndex());
    FormResize();
}
