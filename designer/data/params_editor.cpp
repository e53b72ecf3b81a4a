#include "designer/data/params_editor.h"

#include <algorithm>
#include <iterator>

#include "data/custom_db.h"
#include "designer/data/db_dialogs.h"
#include "designer/editors/dialog_build.h"
#include "platform/ui/containers.h"
#include "platform/ui/list_view.h"
#include "report/abstract_bases.h"

using namespace dialog_build;

namespace {

const char* const kTypeNames[] = {
    "Unknown",     "String",       "SmallInt",   "Integer",    "Word",     "Boolean",    "Float",
    "Currency",    "BCD",          "Date",       "Time",       "DateTime", "Bytes",      "VarBytes",
    "AutoInc",     "Blob",         "Memo",       "Graphic",    "FmtMemo",  "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor",       "FixedChar",  "WideString", "LargeInt", "ADT",        "Array",
    "Reference",   "DataSet",      "HugeBlob",   "HugeClob",   "Variant",  "Interface",  "Dispatch",
    "Guid",        "SQLTimeStamp", "FMTBcdField"};
static_assert(std::size(kTypeNames) == static_cast<std::size_t>(ftFMTBcd) + 1);

// The row's type text and expression text live in its two sub-items.
std::string subItem(TListItem* item, int index) {
    TStrings& s = item->SubItems();
    return index < s.Count() ? s.Strings(index) : std::string();
}

void setSubItem(TListItem* item, int index, const std::string& value) {
    TStrings& s = item->SubItems();
    while (s.Count() <= index)
        s.Add(std::string());
    s.SetStrings(index, value);
}

} // namespace

const char* ParamTypeName(TFieldType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : kTypeNames[0];
}

bool ParamTypeByName(std::string_view name, TFieldType& type) {
    const auto* found = std::find(std::begin(kTypeNames), std::end(kTypeNames), name);
    if (found == std::end(kTypeNames)) return false;
    type = static_cast<TFieldType>(found - std::begin(kTypeNames));
    return true;
}

TpgwParamsEditorForm::TpgwParamsEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(240);
    SetCaption(text(3700));

    ParamsLV = place<TListView>(this, 8, 8, 344, 192);
    ParamsLV->SetName("ParamsLV");
    ParamsLV->SetViewStyle(vsReport);
    ParamsLV->SetRowSelect(true);
    ParamsLV->SetReadOnly(true);
    ParamsLV->SetHideSelection(false);
    const std::pair<const char*, int> columns[] = {
        {"qpName", 100}, {"qpDataType", 100}, {"qpValue", 120}};
    for (const auto& [key, width] : columns) {
        TListColumn* c = ParamsLV->Columns()->Add();
        c->SetCaption(text(key));
        c->SetWidth(width);
    }
    ParamsLV->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
        if (selected && item && !selecting_) SelectRow(item->Index());
    };
    ParamsLV->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int y) {
        // Any point of the row counts, not only its caption.
        if (TListItem* item = ParamsLV->GetItemAt(5, y)) {
            ParamsLV->SetSelected(item);
            ParamsLV->SetItemFocused(item);
        }
    };

    TypeCB = place<TComboBox>(this, 0, 0, 100, 21);
    TypeCB->SetName("TypeCB");
    TypeCB->SetStyle(csDropDown);
    for (const char* name : kTypeNames)
        TypeCB->Items().Add(name);
    ValueE = place<TEdit>(this, 0, 0, 100, 21);
    ValueE->SetName("ValueE");
    ExprPanel = place<TPanel>(this, 0, 0, 21, 21);
    ExprPanel->SetName("ExprPanel");
    ExprPanel->SetBevelOuter(bvNone);
    ExpressionB = place<TButton>(ExprPanel, 0, 0, 21, 21, "...");
    ExpressionB->SetName("ExpressionB");
    ExpressionB->OnClick = [this](TObject*) { ExpressionBClick(); };
    for (TControl* c : {static_cast<TControl*>(TypeCB), static_cast<TControl*>(ValueE),
                        static_cast<TControl*>(ExprPanel)})
        c->SetVisible(false);

    okCancel(this, OkB, CancelB, 196, 208);
    OkB->OnClick = [this](TObject*) { SelectRow(0); };

    helpOnF1(this);
    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwParamsEditorForm::~TpgwParamsEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    ParamsLV->OnSelectItem = nullptr;
    ParamsLV->OnMouseUp = nullptr;
}

void TpgwParamsEditorForm::FormShow() {
    if (shown_ || !params_) return;
    shown_ = true;
    row_ = -1;
    ParamsLV->Items().Clear();
    for (int i = 0; i < params_->Count(); ++i) {
        TpgwParamItem* p = params_->GetItems(i);
        TListItem* item = ParamsLV->Items().Add();
        item->SetCaption(p->Name());
        setSubItem(item, 0, ParamTypeName(p->DataType()));
        setSubItem(item, 1, p->Expression());
    }
    const int h = std::max(ParamsLV->ItemHeight(), 16);
    TypeCB->SetHeight(h);
    ValueE->SetHeight(h);
    ExprPanel->SetHeight(h);
    ExpressionB->SetHeight(h);
    if (ParamsLV->Items().Count() > 0) SelectRow(0);
}

void TpgwParamsEditorForm::commitRow() {
    if (row_ < 0 || row_ >= ParamsLV->Items().Count()) return;
    TListItem* item = ParamsLV->Items().Item(row_);
    setSubItem(item, 0, TypeCB->Text());
    setSubItem(item, 1, ValueE->Text());
}

void TpgwParamsEditorForm::SelectRow(int index) {
    if (index < 0 || index >= ParamsLV->Items().Count()) return;
    commitRow();
    row_ = index;
    TListItem* item = ParamsLV->Items().Item(index);
    selecting_ = true;
    ParamsLV->SetSelected(item);
    selecting_ = false;
    const TRect r = item->DisplayRect(drBounds);
    const int top = r.Top + ParamsLV->Top();
    const auto columnLeft = [this](int column) {
        int x = ParamsLV->Left() + 2;
        for (int i = 0; i < column; ++i)
            x += ParamsLV->Columns()->Items(i)->Width();
        return x;
    };
    const int typeLeft = columnLeft(1), valueLeft = columnLeft(2);
    const int valueWidth = ParamsLV->Columns()->Items(2)->Width() - ExprPanel->Width();
    TypeCB->SetBounds(typeLeft, top, valueLeft - typeLeft, TypeCB->Height());
    ValueE->SetBounds(valueLeft, top, valueWidth, ValueE->Height());
    ExprPanel->SetBounds(valueLeft + valueWidth, top, ExprPanel->Width(), ExprPanel->Height());
    TypeCB->SetText(subItem(item, 0));
    ValueE->SetText(subItem(item, 1));
    for (TControl* c : {static_cast<TControl*>(TypeCB), static_cast<TControl*>(ValueE),
                        static_cast<TControl*>(ExprPanel)}) {
        c->SetVisible(true);
        c->BringToFront();
    }
}

void TpgwParamsEditorForm::ExpressionBClick() {
    // Opened from the connection wizard the owner is the wizard, which the designer owns.
    TpgwCustomDesigner* designer = designerOf(this);
    if (!designer) return;
    const std::string result = designer->EditExpressionDialog(ValueE->Text());
    if (!result.empty()) ValueE->SetText(result);
}

void TpgwParamsEditorForm::FormHide() {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() != mrOk) return;
    commitRow();
    const int count = std::min(params_->Count(), ParamsLV->Items().Count());
    for (int i = 0; i < count; ++i) {
        TListItem* item = ParamsLV->Items().Item(i);
        TpgwParamItem* p = params_->GetItems(i);
        // Typed text that names no type leaves the type as it was.
        if (TFieldType type; ParamTypeByName(subItem(item, 0), type)) p->SetDataType(type);
        p->SetExpression(subItem(item, 1));
    }
}

bool EditQueryParams(TpgwParams& params, TComponent* owner) {
    TpgwParamsEditorForm dialog(owner);
    dialog.SetParams(&params);
    return dialog.ShowModal() == mrOk;
}
