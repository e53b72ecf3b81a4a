#include "report/property_editors.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/ui_types.h"
#include "report/abstract_bases.h"
#include "report/component.h"
#include "report/registries.h"
#include "report/resources.h"

namespace {

[[noreturn]] void InvalidValue() {
    throw Exception(GetResources().GetText("prInvProp"));
}

constexpr TColor kSwatchPen = 0x808080; // gray (128, 128, 128)

} // namespace

// ---- base ---------------------------------------------------------------------------------------

TpgwPropertyEditor::TpgwPropertyEditor(TComponent* designer)
    : designer_(dynamic_cast<TpgwCustomDesigner*>(designer)) {}

bool TpgwPropertyEditor::Edit() {
    GetValues();
    const int count = values_.Count();
    if (count == 0) return false;
    const int current = values_.IndexOf(GetValue());
    const int next = current < 0 || current == count - 1 ? 0 : current + 1;
    SetValue(values_.Strings(next));
    return true;
}

int TpgwPropertyEditor::GetAttributes() {
    return eaMultiSelect;
}

std::string TpgwPropertyEditor::GetName() {
    const TPropInfo* info = GetPropInfo();
    return info ? info->Name() : std::string();
}

int TpgwPropertyEditor::GetExtraListSize() {
    return ItemHeight + 2;
}

std::string TpgwPropertyEditor::GetValue() {
    return "(Unknown)";
}

void TpgwPropertyEditor::GetValues() {
    values_.Clear();
    values_.SetSorted((GetAttributes() & eaSortedList) != 0);
}

void TpgwPropertyEditor::SetValue(const std::string&) {}

void TpgwPropertyEditor::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
    canvas.FillRect(rect);
    if (index >= 0 && index < values_.Count())
        canvas.TextOut(rect.Left + ItemHeight + 4, rect.Top + 1, values_.Strings(index));
    canvas.Pen().SetColor(kSwatchPen);
}

void TpgwPropertyEditor::DrawValue(TCanvas& canvas, const TRect& rect) {
    canvas.TextOut(rect.Left + ItemHeight - 2, rect.Top, GetValue());
    canvas.Pen().SetColor(kSwatchPen);
}

bool TpgwPropertyEditor::TrySetValue(const std::string& text) {
    try {
        SetValue(text);
        return true;
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, BtnBit(mbOK));
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, BtnBit(mbOK));
    }
    return false;
}

void TpgwPropertyEditor::AddObject(TObject* instance, const TPropInfo* info) {
    objects_.push_back(instance);
    props_.push_back(info);
}

TpgwComponent* TpgwPropertyEditor::GetComponent() const {
    return dynamic_cast<TpgwComponent*>(GetInstance());
}

std::int64_t TpgwPropertyEditor::GetOrdValue() const {
    return GetOrdProp(*GetInstance(), *GetPropInfo());
}

double TpgwPropertyEditor::GetFloatValue() const {
    return GetFloatProp(*GetInstance(), *GetPropInfo());
}

std::string TpgwPropertyEditor::GetStrValue() const {
    return GetStrProp(*GetInstance(), *GetPropInfo());
}

TObject* TpgwPropertyEditor::GetObjectValue() const {
    return GetObjectProp(*GetInstance(), *GetPropInfo());
}

void TpgwPropertyEditor::SetOrdValue(std::int64_t value) {
    for (int i = 0; i < ObjectCount(); ++i)
        if (Prop(i)->IsWritable()) SetOrdProp(*Object(i), *Prop(i), value);
}

void TpgwPropertyEditor::SetFloatValue(double value) {
    for (int i = 0; i < ObjectCount(); ++i)
        if (Prop(i)->IsWritable()) SetFloatProp(*Object(i), *Prop(i), value);
}

void TpgwPropertyEditor::SetStrValue(const std::string& value) {
    for (int i = 0; i < ObjectCount(); ++i)
        if (Prop(i)->IsWritable()) SetStrProp(*Object(i), *Prop(i), value);
}

void TpgwPropertyEditor::SetObjectValue(TObject* value) {
    for (int i = 0; i < ObjectCount(); ++i)
        if (Prop(i)->IsWritable()) SetObjectProp(*Object(i), *Prop(i), value);
}

// ---- standard editors ---------------------------------------------------------------------------

std::string TpgwIntegerProperty::GetValue() {
    return IntToStr(GetOrdValue());
}

// 64-bit, so cardinal values above the integer range reach the property's own range check.
void TpgwIntegerProperty::SetValue(const std::string& text) {
    SetOrdValue(StrToInt64(text));
}

std::string TpgwFloatProperty::GetValue() {
    return FloatToStr(GetFloatValue());
}

void TpgwFloatProperty::SetValue(const std::string& text) {
    SetFloatValue(EditorStrToFloat(text));
}

std::string TpgwCharProperty::GetValue() {
    const std::int64_t code = GetOrdValue();
    const bool wide = GetPropInfo()->Kind() == TTypeKind::tkWChar;
    // A lone byte above 127 is no character of the UTF-8 text the inspector shows.
    if (code < 33 || (!wide && code > 127)) return "#" + IntToStr(code);
    if (wide) return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
    return std::string(1, static_cast<char>(code));
}

void TpgwCharProperty::SetValue(const std::string& text) {
    std::int64_t code = 0;
    const bool wide = GetPropInfo()->Kind() == TTypeKind::tkWChar;
    const std::u16string units = wide ? Utf8ToUtf16(text) : std::u16string();
    if (text.empty()) {
        code = 0;
    } else if (!wide && text.size() == 1) {
        code = static_cast<unsigned char>(text[0]);
    } else if (wide && units.size() == 1) {
        code = units[0];
    } else {
        const std::string_view digits = std::string_view(text).substr(1);
        if (text[0] != '#' || digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            InvalidValue();
        code = std::stoll(std::string(digits));
    }
    SetOrdValue(code);
}

std::string TpgwStringProperty::GetValue() {
    return GetStrValue();
}

void TpgwStringProperty::SetValue(const std::string& text) {
    SetStrValue(text);
}

int TpgwEnumProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

std::string TpgwEnumProperty::GetValue() {
    return GetEnumName(GetPropInfo()->PropType(), GetOrdValue());
}

void TpgwEnumProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    const TTypeInfo& type = GetPropInfo()->PropType();
    for (std::int64_t v = type.MinValue(); v <= type.MaxValue(); ++v)
        AddValue(GetEnumName(type, v));
}

void TpgwEnumProperty::SetValue(const std::string& text) {
    const int value = GetEnumValue(GetPropInfo()->PropType(), text);
    if (value < 0) InvalidValue();
    SetOrdValue(value);
}

int TpgwSetProperty::GetAttributes() {
    return eaMultiSelect | eaSubProperties | eaReadOnlyValue;
}

std::string TpgwSetProperty::GetValue() {
    return SetToString(GetPropInfo()->PropType(), static_cast<std::uint32_t>(GetOrdValue()), true);
}

int TpgwSetElementProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

std::string TpgwSetElementProperty::GetName() {
    const TTypeInfo* element = GetPropInfo()->PropType().CompType();
    return element ? GetEnumName(*element, Element) : IntToStr(Element);
}

std::string TpgwSetElementProperty::GetValue() {
    return (GetOrdValue() >> Element) & 1 ? "True" : "False";
}

void TpgwSetElementProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    AddValue("False");
    AddValue("True");
}

void TpgwSetElementProperty::SetValue(const std::string& text) {
    bool on = false;
    if (SameText(text, "True"))
        on = true;
    else if (!SameText(text, "False"))
        InvalidValue();
    // Each object keeps its other elements.
    const std::int64_t bit = std::int64_t{1} << Element;
    for (int i = 0; i < ObjectCount(); ++i) {
        if (!Prop(i)->IsWritable()) continue;
        const std::int64_t value = GetOrdProp(*Object(i), *Prop(i));
        SetOrdProp(*Object(i), *Prop(i), on ? value | bit : value & ~bit);
    }
}

int TpgwClassProperty::GetAttributes() {
    return eaMultiSelect | eaSubProperties | eaReadOnlyValue;
}

std::string TpgwClassProperty::GetValue() {
    const TTypeInfo& type = GetPropInfo()->PropType();
    return "(" + (type.ClassType() ? type.ClassType()->ClassName() : type.Name()) + ")";
}

int TpgwComponentProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

std::string TpgwComponentProperty::GetValue() {
    auto* value = dynamic_cast<TComponent*>(GetObjectValue());
    return value ? value->Name() : std::string();
}

void TpgwComponentProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    TpgwComponent* edited = GetComponent();
    const TClassInfo* wanted = GetPropInfo()->PropType().ClassType();
    if (!edited || !wanted) return;
    const TpgwComponent* root = edited->Page() ? edited->Page() : edited;
    for (TpgwComponent* c : root->AllObjects())
        if (c != edited && !c->Name().empty() && c->InheritsFrom(*wanted)) AddValue(c->Name());
}

void TpgwComponentProperty::SetValue(const std::string& text) {
    if (text.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TpgwComponent* edited = GetComponent();
    const TClassInfo* wanted = GetPropInfo()->PropType().ClassType();
    TpgwComponent* found = nullptr;
    if (edited) {
        // Outside a report the names of the listed objects still resolve.
        const TpgwComponent* root = edited->Report();
        if (!root) root = edited->Page() ? edited->Page() : edited;
        found = root->FindObject(text);
    }
    // An object of another class would only fail deeper in the setter with a vaguer message.
    if (!found || (wanted && !found->InheritsFrom(*wanted))) InvalidValue();
    SetObjectValue(found);
}

int TpgwNameProperty::GetAttributes() {
    return 0;
}

// ---- colours and fonts --------------------------------------------------------------------------

namespace {

void DrawSwatch(TCanvas& canvas, TColor color, const TRect& r) {
    canvas.Brush().SetColor(color);
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

} // namespace

int TpgwColorProperty::GetAttributes() {
    return eaValueList | eaMultiSelect | eaOwnerDraw;
}

std::string TpgwColorProperty::GetValue() {
    return ColorToString(static_cast<TColor>(GetOrdValue()));
}

void TpgwColorProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    GetColorValues([this](const char* name) { AddValue(name); });
}

void TpgwColorProperty::SetValue(const std::string& text) {
    SetOrdValue(StringToColor(Trim(text)));
}

bool TpgwColorProperty::Edit() {
    TColorDialog dialog(nullptr);
    dialog.SetColor(static_cast<TColor>(GetOrdValue()));
    if (!dialog.Execute()) return false;
    SetOrdValue(dialog.Color());
    return true;
}

void TpgwColorProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
    TpgwPropertyEditor::DrawListItem(canvas, index, rect);
    const std::optional<TColor> color = index >= 0 && index < Values().Count()
                                            ? IdentToColor(Values().Strings(index))
                                            : std::nullopt;
    if (!color) return;
    const int height = rect.Bottom - rect.Top;
    DrawSwatch(canvas, *color,
               {rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2});
}

void TpgwColorProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
    TpgwPropertyEditor::DrawValue(canvas, rect);
    const int height = rect.Bottom - rect.Top;
    DrawSwatch(canvas, static_cast<TColor>(GetOrdValue()),
               {rect.Left, rect.Top + 1, rect.Left + height - 5, rect.Bottom - 4});
}

int TpgwFontProperty::GetAttributes() {
    return eaDialog | eaMultiSelect | eaSubProperties | eaReadOnlyValue;
}

bool TpgwFontProperty::Edit() {
    TFontDialog dialog(nullptr);
    dialog.SetDevice(fdBoth);
    dialog.SetOptions(dialog.Options() | (1u << fdForceFontExist));
    if (auto* font = dynamic_cast<TFont*>(GetObjectValue())) dialog.SetFont(font);
    if (!dialog.Execute()) return false;
    for (int i = 0; i < ObjectCount(); ++i) {
        if (Prop(i)->IsWritable()) {
            SetObjectProp(*Object(i), *Prop(i), dialog.Font());
        } else if (auto* font = dynamic_cast<TFont*>(GetObjectProp(*Object(i), *Prop(i)))) {
            font->Assign(*dialog.Font());
        }
    }
    return true;
}

// ---- modal results and shortcuts ----------------------------------------------------------------

namespace {

constexpr const char* kModalResultNames[] = {"mrNone",  "mrOk",      "mrCancel",  "mrAbort",
                                             "mrRetry", "mrIgnore",  "mrYes",     "mrNo",
                                             "mrAll",   "mrNoToAll", "mrYesToAll"};
constexpr int kModalResultCount = 11;

constexpr const char* kNoShortCut = "(None)";

std::vector<TShortCut> OfferedShortCuts() {
    std::vector<TShortCut> list;
    const TShiftState ctrl = ShiftBit(ssCtrl), alt = ShiftBit(ssAlt), shift = ShiftBit(ssShift);
    for (std::uint16_t k = 'A'; k <= 'Z'; ++k)
        list.push_back(ShortCut(k, ctrl));
    for (std::uint16_t k = 'A'; k <= 'Z'; ++k)
        list.push_back(ShortCut(k, ctrl | alt));
    for (TShiftState s : {TShiftState{0}, ctrl, shift, shift | ctrl})
        for (std::uint16_t k = VK_F1; k <= VK_F12; ++k)
            list.push_back(ShortCut(k, s));
    for (std::uint16_t k : {VK_INSERT, VK_DELETE})
        for (TShiftState s : {TShiftState{0}, shift, ctrl})
            list.push_back(ShortCut(k, s));
    list.push_back(ShortCut(VK_BACK, alt));
    list.push_back(ShortCut(VK_BACK, shift | alt));
    return list;
}

} // namespace

int TpgwModalResultProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwModalResultProperty::GetValue() {
    const std::int64_t value = GetOrdValue();
    if (value >= 0 && value < kModalResultCount) return kModalResultNames[value];
    return IntToStr(value);
}

void TpgwModalResultProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    for (const char* name : kModalResultNames)
        AddValue(name);
}

void TpgwModalResultProperty::SetValue(const std::string& text) {
    for (int i = 0; i < kModalResultCount; ++i)
        if (SameText(text, kModalResultNames[i])) return SetOrdValue(i);
    TpgwIntegerProperty::SetValue(text.empty() ? "0" : text);
}

int TpgwShortCutProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwShortCutProperty::GetValue() {
    const auto value = static_cast<TShortCut>(GetOrdValue() & 0xFFFF);
    return value == 0 ? kNoShortCut : ShortCutToText(value);
}

void TpgwShortCutProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    AddValue(kNoShortCut);
    for (TShortCut s : OfferedShortCuts())
        AddValue(ShortCutToText(s));
}

void TpgwShortCutProperty::SetValue(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || SameText(trimmed, kNoShortCut)) return SetOrdValue(0);
    const TShortCut value = TextToShortCut(trimmed);
    // A text that names no shortcut would otherwise clear it silently.
    if (value == 0) InvalidValue();
    SetOrdValue(value);
}

// ---- font names, character sets, cursors -------------------------------------------------------

namespace {

struct TIdent {
    int Value;
    const char* Name;
};

constexpr TIdent kCharsets[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"}};

constexpr TIdent kCursors[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};

template <std::size_t N> const char* IdentName(const TIdent (&table)[N], std::int64_t value) {
    for (const TIdent& i : table)
        if (i.Value == value) return i.Name;
    return nullptr;
}

template <std::size_t N> const TIdent* FindIdent(const TIdent (&table)[N], std::string_view name) {
    for (const TIdent& i : table)
        if (SameText(i.Name, name)) return &i;
    return nullptr;
}

} // namespace

int TpgwFontNameProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

void TpgwFontNameProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    Values().SetDuplicates(dupIgnore);
    for (const std::string& family : InstalledFontFamilies())
        AddValue(family);
}

int TpgwFontCharsetProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

std::string TpgwFontCharsetProperty::GetValue() {
    const std::int64_t value = GetOrdValue();
    const char* name = IdentName(kCharsets, value);
    return name ? name : IntToStr(value);
}

void TpgwFontCharsetProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    for (const TIdent& i : kCharsets)
        AddValue(i.Name);
}

void TpgwFontCharsetProperty::SetValue(const std::string& text) {
    if (const TIdent* i = FindIdent(kCharsets, Trim(text))) return SetOrdValue(i->Value);
    TpgwIntegerProperty::SetValue(text);
}

int TpgwCursorProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

std::string TpgwCursorProperty::GetValue() {
    const std::int64_t value = GetOrdValue();
    const char* name = IdentName(kCursors, value);
    return name ? name : IntToStr(value);
}

void TpgwCursorProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    for (const TIdent& i : kCursors)
        AddValue(i.Name);
}

void TpgwCursorProperty::SetValue(const std::string& text) {
    if (const TIdent* i = FindIdent(kCursors, Trim(text))) return SetOrdValue(i->Value);
    TpgwIntegerProperty::SetValue(text);
}

// ---- dates and times ----------------------------------------------------------------------------

std::string TpgwDateTimeProperty::GetValue() {
    const double value = GetFloatValue();
    return value == 0 ? std::string() : DateTimeToStr(value);
}

void TpgwDateTimeProperty::SetValue(const std::string& text) {
    const std::string t = Trim(text);
    SetFloatValue(t.empty() ? 0 : StrToDateTime(t));
}

std::string TpgwDateProperty::GetValue() {
    const double value = GetFloatValue();
    return value == 0 ? std::string() : DateToStr(value);
}

void TpgwDateProperty::SetValue(const std::string& text) {
    const std::string t = Trim(text);
    SetFloatValue(t.empty() ? 0 : StrToDate(t));
}

std::string TpgwTimeProperty::GetValue() {
    const double value = GetFloatValue();
    return value == 0 ? std::string() : TimeToStr(value);
}

void TpgwTimeProperty::SetValue(const std::string& text) {
    const std::string t = Trim(text);
    SetFloatValue(t.empty() ? 0 : StrToTime(t));
}

// ---- component editors --------------------------------------------------------------------------

TpgwComponentEditor::TpgwComponentEditor(TpgwComponent* component, TpgwCustomDesigner* designer,
                                         TPopupMenu* menu)
    : component_(component), designer_(designer), menu_(menu) {}

bool TpgwComponentEditor::Edit() {
    return false;
}

bool TpgwComponentEditor::HasEditor() {
    return false;
}

void TpgwComponentEditor::GetMenuItems() {}

bool TpgwComponentEditor::Execute(int, bool) {
    return false;
}

TMenuItem* TpgwComponentEditor::AddMenuItem(const std::string& caption, int tag, bool checked) {
    auto* item = new TMenuItem(menu_);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->SetChecked(checked);
    if (menu_) menu_->Items()->Add(item);
    return item;
}

// ---- property lists -----------------------------------------------------------------------------

namespace {

const TClassInfo* DefaultEditorClass(const TPropInfo& info) {
    switch (info.Kind()) {
    case TTypeKind::tkInteger:
        return &TpgwIntegerProperty::StaticClass();
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return &TpgwCharProperty::StaticClass();
    case TTypeKind::tkEnumeration:
        return &TpgwEnumProperty::StaticClass();
    case TTypeKind::tkFloat:
        return &TpgwFloatProperty::StaticClass();
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        return &TpgwStringProperty::StaticClass();
    case TTypeKind::tkSet:
        return &TpgwSetProperty::StaticClass();
    case TTypeKind::tkClass: {
        const TClassInfo* cls = info.PropType().ClassType();
        if (!cls) return nullptr;
        if (cls->InheritsFrom(TComponent::StaticClass()))
            return &TpgwComponentProperty::StaticClass();
        return &TpgwClassProperty::StaticClass();
    }
    default:
        return nullptr;
    }
}

bool InChain(const TpgwPropertyList* list, const TObject* object) {
    for (; list; list = list->Parent())
        if (list->Instance() == object) return true;
    return false;
}

} // namespace

TpgwPropertyList::TpgwPropertyList(TComponent* designer, TpgwPropertyList* parent)
    : designer_(designer), parent_(parent) {}

TpgwPropertyList::~TpgwPropertyList() = default;

TpgwPropertyItem& TpgwPropertyList::Add() {
    items_.push_back(std::make_unique<TpgwPropertyItem>());
    return *items_.back();
}

void TpgwPropertyList::Delete(int index) {
    items_.erase(items_.begin() + index);
}

void TpgwPropertyList::SetInstance(TObject* instance) {
    RegisterStandardPropertyEditors();
    instance_ = instance;
    items_.clear();
    auto* persistent = dynamic_cast<TPersistent*>(instance);
    if (!persistent) return;
    std::vector<const TPropInfo*> props;
    for (const TPropInfo* info : persistent->ClassType().Properties())
        if (info->Kind() != TTypeKind::tkMethod && info->Kind() != TTypeKind::tkUnknown)
            props.push_back(info);
    std::stable_sort(props.begin(), props.end(), [](const TPropInfo* a, const TPropInfo* b) {
        return CompareText(a->Name(), b->Name()) < 0;
    });
    const TpgwPropertyEditorCollection& registry = GetPropertyEditors();
    for (const TPropInfo* info : props) {
        const int index =
            registry.GetPropertyEditorIndex(&info->PropType(), *instance, info->Name());
        const TClassInfo* editorClass =
            index >= 0 ? registry.Items(index).EditorClass : DefaultEditorClass(*info);
        if (!editorClass) continue;
        std::unique_ptr<TpgwPropertyEditor> editor(
            dynamic_cast<TpgwPropertyEditor*>(editorClass->Create(designer_)));
        if (!editor) continue;
        editor->AddObject(instance, info);
        TpgwPropertyItem& item = Add();
        const bool nested = (editor->GetAttributes() & eaSubProperties) != 0;
        item.Editor = std::move(editor);
        if (!nested || !info->IsReadable()) continue;
        if (info->Kind() == TTypeKind::tkSet) {
            const TTypeInfo* element = info->PropType().CompType();
            if (!element) continue;
            item.SubProperty = std::make_unique<TpgwPropertyList>(designer_, this);
            item.SubProperty->instance_ = instance;
            for (std::int64_t v = element->MinValue(); v <= element->MaxValue(); ++v) {
                auto sub = std::make_unique<TpgwSetElementProperty>(designer_);
                sub->Element = static_cast<int>(v);
                sub->AddObject(instance, info);
                item.SubProperty->Add().Editor = std::move(sub);
            }
        } else if (info->Kind() == TTypeKind::tkClass) {
            TObject* nestedObject = GetObjectProp(*instance, *info);
            // A nested object that leads back up the chain would recurse without end.
            if (!nestedObject || InChain(this, nestedObject)) continue;
            item.SubProperty = std::make_unique<TpgwPropertyList>(designer_, this);
            item.SubProperty->SetInstance(nestedObject);
            if (item.SubProperty->Count() == 0) item.SubProperty.reset();
        }
    }
}

namespace {

bool SameRow(TpgwPropertyItem& item, const std::string& name, TTypeKind kind) {
    return item.Editor->GetPropInfo()->Kind() == kind && SameText(item.Editor->GetName(), name);
}

// Lists of objects of one class line up row for row, so the same position is tried first.
TpgwPropertyItem* FindShared(TpgwPropertyList& list, TpgwPropertyItem& like, int hint) {
    const std::string name = like.Editor->GetName();
    const TTypeKind kind = like.Editor->GetPropInfo()->Kind();
    if (hint < list.Count() && SameRow(list.Items(hint), name, kind)) return &list.Items(hint);
    for (int i = 0; i < list.Count(); ++i)
        if (SameRow(list.Items(i), name, kind)) return &list.Items(i);
    return nullptr;
}

// Keeps in first what every other list has too, and hands their objects to first's editors.
void MergeLists(TpgwPropertyList& first, const std::vector<TpgwPropertyList*>& others) {
    for (int i = first.Count() - 1; i >= 0; --i) {
        TpgwPropertyItem& item = first.Items(i);
        std::vector<TpgwPropertyItem*> matches;
        if (item.Editor->GetAttributes() & eaMultiSelect)
            for (TpgwPropertyList* other : others) {
                TpgwPropertyItem* match = FindShared(*other, item, i);
                if (!match) break;
                matches.push_back(match);
            }
        if (matches.size() != others.size()) {
            first.Delete(i);
            continue;
        }
        std::vector<TpgwPropertyList*> subLists;
        for (TpgwPropertyItem* match : matches) {
            for (int k = 0; k < match->Editor->ObjectCount(); ++k) {
                TpgwPropertyEditor& from = *match->Editor;
                item.Editor->AddObject(from.Object(k), from.Prop(k));
            }
            if (match->SubProperty) subLists.push_back(match->SubProperty.get());
        }
        if (!item.SubProperty) continue;
        if (subLists.size() != others.size())
            item.SubProperty.reset();
        else
            MergeLists(*item.SubProperty, subLists);
    }
}

} // namespace

std::unique_ptr<TpgwPropertyList> CreatePropertyList(const std::vector<TObject*>& objects,
                                                     TComponent* designer) {
    if (objects.empty()) return nullptr;
    std::vector<std::unique_ptr<TpgwPropertyList>> lists;
    for (TObject* object : objects) {
        lists.push_back(std::make_unique<TpgwPropertyList>(designer));
        lists.back()->SetInstance(object);
    }
    if (lists.size() > 1) {
        std::vector<TpgwPropertyList*> others;
        for (std::size_t i = 1; i < lists.size(); ++i)
            others.push_back(lists[i].get());
        MergeLists(*lists.front(), others);
    }
    return std::move(lists.front());
}

double EditorStrToFloat(std::string_view text) {
    std::string s = Trim(text);
    const char separator = FormatSettings().DecimalSeparator;
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == ',' || c == '.'; }, separator);
    return StrToFloat(s);
}

void RegisterStandardPropertyEditors() {
    static const bool registered = [] {
        TpgwPropertyEditorCollection& registry = GetPropertyEditors();
        registry.Register(&TypeInfoColor(), nullptr, {}, &TpgwColorProperty::StaticClass());
        registry.Register(&TypeInfoModalResult(), nullptr, {},
                          &TpgwModalResultProperty::StaticClass());
        registry.Register(&TypeInfoShortCut(), nullptr, {}, &TpgwShortCutProperty::StaticClass());
        registry.Register(&TypeInfoComponentName(), nullptr, {}, &TpgwNameProperty::StaticClass());
        registry.Register(&TypeInfoOfClass(TFont::StaticClass()), nullptr, {},
                          &TpgwFontProperty::StaticClass());
        registry.Register(&TypeInfoString(), &TFont::StaticClass(), "Name",
                          &TpgwFontNameProperty::StaticClass());
        registry.Register(&TypeInfoFontCharset(), nullptr, {},
                          &TpgwFontCharsetProperty::StaticClass());
        registry.Register(&TypeInfoCursor(), nullptr, {}, &TpgwCursorProperty::StaticClass());
        registry.Register(&TypeInfoDateTime(), nullptr, {}, &TpgwDateTimeProperty::StaticClass());
        registry.Register(&TypeInfoDate(), nullptr, {}, &TpgwDateProperty::StaticClass());
        registry.Register(&TypeInfoTime(), nullptr, {}, &TpgwTimeProperty::StaticClass());
        return true;
    }();
    (void)registered;
}
