#include "designer/editors/property_editors_std.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "designer/designer_form.h"
#include "designer/editors/frame_editor.h"
#include "designer/editors/page_dialogs.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/text_editors.h"
#include "engine/printers.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"
#include "platform/print/papers.h"
#include "platform/ui/application.h"
#include "report/component.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/styles.h"
#include "report/utils.h"
#include "report/view.h"

namespace {

[[noreturn]] void InvalidValue() {
    throw Exception(GetResources().GetText("prInvProp"));
}

constexpr int kUnitCentimetres = 0;
constexpr int kUnitInches = 1;
constexpr int kUnitPixels = 2;

constexpr TColor kBoxPen = 0x808080;

// Blanks are ignored and both decimal separators read.
double ReadNumber(const std::string& text) {
    return ParseFloatValue(text);
}

// A typed number that only overflows once converted would store an infinite length.
void SetLength(TpgwPropertyEditor& editor, double value) {
    if (!std::isfinite(value)) InvalidValue();
    editor.SetFloatValue(value);
}

// Conversions leave noise in the last bits (25.4 mm are 96.00000000000001 pixels); such a
// value still reads as the whole number it is.
std::string NumberText(double value) {
    const double whole = std::nearbyint(value);
    if (std::abs(value - whole) < 1e-9 && std::abs(whole) < 1e15)
        return IntToStr(static_cast<std::int64_t>(whole));
    return Format("%.2f", {value});
}

TpgwReport* ReportOf(TObject* object) {
    auto* c = dynamic_cast<TpgwComponent*>(object);
    return c ? dynamic_cast<TpgwReport*>(c->Report()) : nullptr;
}

// A memo bound to a field shows the field's reference.
void BindMemoText(TObject* object) {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
    if (!memo || !memo->DataSet() || memo->DataField().empty()) return;
    TpgwReport* report = ReportOf(memo);
    const std::string alias =
        report ? report->AliasOfDataSet(memo->DataSet()) : memo->DataSet()->UserName();
    memo->SetText("[" + alias + ".\"" + memo->DataField() + "\"]");
}

bool Modifiable(const TpgwComponent& c) {
    return (c.Restrictions() & (1u << rfDontModify)) == 0;
}

// Pen and brush go back as they were, so the next list entry draws with the caller's.
class TKeptPenAndBrush {
public:
    explicit TKeptPenAndBrush(TCanvas& canvas)
        : canvas_(canvas), penColor_(canvas.Pen().Color()), penStyle_(canvas.Pen().Style()),
          brushColor_(canvas.Brush().Color()), brushStyle_(canvas.Brush().Style()) {}
    ~TKeptPenAndBrush() {
        canvas_.Pen().SetColor(penColor_);
        canvas_.Pen().SetStyle(penStyle_);
        canvas_.Brush().SetColor(brushColor_);
        canvas_.Brush().SetStyle(brushStyle_);
    }
    TKeptPenAndBrush(const TKeptPenAndBrush&) = delete;
    TKeptPenAndBrush& operator=(const TKeptPenAndBrush&) = delete;

private:
    TCanvas& canvas_;
    TColor penColor_;
    TPenStyle penStyle_;
    TColor brushColor_;
    TBrushStyle brushStyle_;
};

// The enumeration value of a list entry; -1 outside the list or for an unknown name.
int EntryValue(TpgwPropertyEditor& editor, int index) {
    if (index < 0 || index >= editor.Values().Count()) return -1;
    return GetEnumValue(editor.GetPropInfo()->PropType(), editor.Values().Strings(index));
}

void DrawBrushBox(TCanvas& canvas, int style, const TRect& box) {
    TKeptPenAndBrush keep(canvas);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetColor(clBlack);
    canvas.Brush().SetStyle(static_cast<TBrushStyle>(style));
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

void DrawFrameSample(TCanvas& canvas, int style, const TRect& box, int x, int y) {
    TKeptPenAndBrush keep(canvas);
    canvas.Pen().SetColor(kBoxPen);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    canvas.Pen().SetColor(clBlack);
    if (style == fsDouble) {
        for (int dy : {-1, 1}) {
            canvas.MoveTo(x, y + dy);
            canvas.LineTo(x + 32, y + dy);
        }
        return;
    }
    canvas.Pen().SetStyle(style >= 0 && style <= psAlternate ? static_cast<TPenStyle>(style)
                                                             : psSolid);
    for (int dy : {0, 1}) {
        canvas.MoveTo(x, y + dy);
        canvas.LineTo(x + 32, y + dy);
    }
}

void DrawCheckMark(TCanvas& canvas, int x, int y) {
    TKeptPenAndBrush keep(canvas);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(psSolid);
    if (Screen().PixelsPerInch() > 96) {
        x += 2;
        y += 2;
    }
    for (int i = 0; i < 3; ++i) {
        canvas.MoveTo(x, y + i);
        canvas.LineTo(x + 2, y + 2 + i);
        canvas.LineTo(x + 7, y - 3 + i);
    }
}

} // namespace

// ---- units --------------------------------------------------------------------------------------

int TpgwLocSizeXProperty::Units() const {
    auto* form = dynamic_cast<TpgwDesignerForm*>(Designer());
    return form ? form->Units() : kUnitPixels;
}

std::string TpgwLocSizeXProperty::GetValue() {
    const double v = GetFloatValue();
    switch (Units()) {
    case kUnitCentimetres:
        return NumberText(v / 96 * 2.54);
    case kUnitInches:
        return NumberText(v / 96);
    case kUnitPixels:
        return NumberText(v);
    default:
        return NumberText(v / Ratio());
    }
}

void TpgwLocSizeXProperty::SetValue(const std::string& text) {
    const double t = ReadNumber(text);
    switch (Units()) {
    case kUnitCentimetres:
        SetLength(*this, t * 96 / 2.54);
        break;
    case kUnitInches:
        SetLength(*this, t * 96);
        break;
    case kUnitPixels:
        SetLength(*this, t);
        break;
    default:
        SetLength(*this, t * Ratio());
    }
}

std::string TpgwPaperXProperty::GetValue() {
    const double m = GetFloatValue();
    switch (Units()) {
    case kUnitCentimetres:
        return NumberText(m / 10);
    case kUnitInches:
        return NumberText(m / 25.4);
    case kUnitPixels:
        return NumberText(m * 96 / 25.4);
    default:
        return NumberText(m * 96 / 25.4 / Ratio());
    }
}

void TpgwPaperXProperty::SetValue(const std::string& text) {
    const double t = ReadNumber(text);
    switch (Units()) {
    case kUnitCentimetres:
        SetLength(*this, t * 10);
        break;
    case kUnitInches:
        SetLength(*this, t * 25.4);
        break;
    case kUnitPixels:
        SetLength(*this, t * 25.4 / 96);
        break;
    default:
        SetLength(*this, t * 25.4 / 96 * Ratio());
    }
}

// ---- dialogs ------------------------------------------------------------------------------------

int TpgwMemoProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

bool TpgwMemoProperty::Edit() {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(GetInstance());
    return memo && EditMemoText(*memo, Designer());
}

int TpgwFrameProperty::GetAttributes() {
    return eaDialog | eaMultiSelect | eaReadOnlyValue;
}

bool TpgwFrameProperty::Edit() {
    TpgwFrame frame;
    if (auto* current = dynamic_cast<TpgwFrame*>(GetObjectValue())) frame.Assign(current);
    if (!EditFrame(frame, Designer())) return false;
    for (int i = 0; i < ObjectCount(); ++i) {
        if (Prop(i)->IsWritable())
            SetObjectProp(*Object(i), *Prop(i), &frame);
        else if (auto* f = dynamic_cast<TpgwFrame*>(GetObjectProp(*Object(i), *Prop(i))))
            f->Assign(&frame);
    }
    return true;
}

int TpgwPictureProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

std::string TpgwPictureProperty::GetValue() {
    auto* picture = dynamic_cast<TPicture*>(GetObjectValue());
    return GetResources().GetText(picture && picture->Graphic() ? "prPict" : "prNotAssigned");
}

bool TpgwPictureProperty::Edit() {
    auto* current = dynamic_cast<TPicture*>(GetObjectValue());
    TPicture picture;
    if (current) picture.Assign(*current);
    if (!EditPicture(picture, Designer())) return false;
    if (Prop(0)->IsWritable())
        SetObjectProp(*GetInstance(), *GetPropInfo(), &picture);
    else if (current)
        current->Assign(picture);
    return true;
}

int TpgwBitmapProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

std::string TpgwBitmapProperty::GetValue() {
    return GetResources().GetText("prPict");
}

bool TpgwBitmapProperty::Edit() {
    auto* bitmap = dynamic_cast<TBitmap*>(GetObjectValue());
    TPicture picture;
    if (bitmap && !bitmap->Empty()) picture.Bitmap().Assign(*bitmap);
    if (!EditPicture(picture, Designer())) return false;
    if (!bitmap) return false;
    if (picture.Graphic())
        bitmap->Assign(*picture.Graphic());
    else
        bitmap->Assign(TBitmap());
    return true;
}

int TpgwStringsProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

bool TpgwStringsProperty::Edit() {
    auto* lines = dynamic_cast<TStrings*>(GetObjectValue());
    if (!lines) return false;
    TStringList copy;
    copy.Assign(*lines);
    if (!EditStrings(Designer(), copy)) return false;
    lines->Assign(copy);
    return true;
}

// ---- data sets and fields -----------------------------------------------------------------------

int TpgwDataSetProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwDataSetProperty::GetValue() {
    auto* dataSet = dynamic_cast<TpgwDataSet*>(GetObjectValue());
    TpgwReport* report = ReportOf(GetInstance());
    if (!dataSet || !report) return GetResources().GetText("prNotAssigned");
    return report->AliasOfDataSet(dataSet);
}

void TpgwDataSetProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    TpgwReport* report = ReportOf(GetInstance());
    if (!report) return;
    const auto* self = dynamic_cast<const TpgwDataSet*>(GetInstance());
    TpgwReportDataSets& list = *report->DataSets();
    for (int i = 0; i < list.Count(); ++i) {
        TpgwDataSet* dataSet = list.Items(i)->DataSet();
        // A data set cannot be its own master.
        if (dataSet && dataSet != self) AddValue(report->AliasOfDataSet(dataSet));
    }
}

void TpgwDataSetProperty::SetValue(const std::string& text) {
    if (text.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TpgwReport* report = ReportOf(GetInstance());
    TpgwDataSetItem* item = report ? report->DataSets()->Find(text) : nullptr;
    if (!item || !item->DataSet()) InvalidValue();
    SetObjectValue(item->DataSet());
    for (int i = 0; i < ObjectCount(); ++i)
        BindMemoText(Object(i));
}

int TpgwDataFieldProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwDataFieldProperty::GetValue() {
    return GetStrValue();
}

void TpgwDataFieldProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    auto* view = dynamic_cast<TpgwView*>(GetInstance());
    if (!view || !view->DataSet()) return;
    TStringList fields;
    view->DataSet()->GetFieldList(fields);
    for (int i = 0; i < fields.Count(); ++i)
        AddValue(fields.Strings(i));
}

void TpgwDataFieldProperty::SetValue(const std::string& text) {
    SetStrValue(text);
    for (int i = 0; i < ObjectCount(); ++i)
        BindMemoText(Object(i));
}

// ---- display format, styles, printers and papers ------------------------------------------------

int TpgwDisplayFormatProperty::GetAttributes() {
    return eaDialog | eaMultiSelect | eaReadOnlyValue;
}

// The memo's format is an object; a plain string property keeps the string editor's text.
std::string TpgwDisplayFormatProperty::GetValue() {
    if (GetPropInfo()->Kind() == TTypeKind::tkClass) return "(TpgwFormat)";
    return TpgwStringProperty::GetValue();
}

void TpgwDisplayFormatProperty::SetValue(const std::string& text) {
    if (GetPropInfo()->Kind() != TTypeKind::tkClass) TpgwStringProperty::SetValue(text);
}

bool TpgwDisplayFormatProperty::Edit() {
    TpgwFormat format;
    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(GetInstance()))
        format.Assign(memo->DisplayFormat());
    else if (auto* current = dynamic_cast<TpgwFormat*>(GetObjectValue()))
        format.Assign(current);
    if (!EditDisplayFormat(format, Designer())) return false;
    for (int i = 0; i < ObjectCount(); ++i) {
        auto* memo = dynamic_cast<TpgwCustomMemoView*>(Object(i));
        if (memo && Modifiable(*memo)) memo->DisplayFormat()->Assign(&format);
    }
    return true;
}

int TpgwStyleProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

void TpgwStyleProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    TpgwReport* report = ReportOf(GetInstance());
    if (!report || !report->Styles()) return;
    TStringList names;
    report->Styles()->GetList(names);
    for (int i = 0; i < names.Count(); ++i)
        AddValue(names.Strings(i));
}

int TpgwPrinterProperty::GetAttributes() {
    return eaValueList;
}

void TpgwPrinterProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    AddValue(GetResources().GetText("prDefault"));
    for (const std::string& name : GetPrinters()->Printers())
        AddValue(name);
}

int TpgwPaperProperty::GetAttributes() {
    return eaValueList;
}

std::string TpgwPaperProperty::GetValue() {
    const TpgwCustomPrinter* printer = GetPrinters()->Printer();
    if (!printer) return TpgwIntegerProperty::GetValue();
    int index = printer->PaperIndex(static_cast<int>(GetOrdValue()));
    if (index < 0) index = printer->PaperIndex(kCustomPaperSize);
    if (index < 0) return TpgwIntegerProperty::GetValue();
    return printer->Papers()[static_cast<std::size_t>(index)].Name;
}

void TpgwPaperProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    if (const TpgwCustomPrinter* printer = GetPrinters()->Printer())
        for (const TpgwPrinterItem& paper : printer->Papers())
            AddValue(paper.Name);
}

// The printer maps an unknown name to its custom paper; a typing slip would then silently
// replace the page's paper, so only listed names are taken.
void TpgwPaperProperty::SetValue(const std::string& text) {
    const TpgwCustomPrinter* printer = GetPrinters()->Printer();
    if (!printer) InvalidValue();
    for (const TpgwPrinterItem& paper : printer->Papers())
        if (paper.Name == text) {
            SetOrdValue(paper.Code);
            return;
        }
    InvalidValue();
}

// ---- swatches -----------------------------------------------------------------------------------

int TpgwBrushProperty::GetAttributes() {
    return eaValueList | eaMultiSelect | eaOwnerDraw;
}

void TpgwBrushProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
    TpgwPropertyEditor::DrawListItem(canvas, index, rect);
    const int style = EntryValue(*this, index);
    if (style < 0) return;
    const int height = rect.Bottom - rect.Top;
    DrawBrushBox(canvas, style,
                 {rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2});
}

void TpgwBrushProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
    TpgwPropertyEditor::DrawValue(canvas, rect);
    const int height = rect.Bottom - rect.Top;
    DrawBrushBox(canvas, static_cast<int>(GetOrdValue()),
                 {rect.Left, rect.Top + 1, rect.Left + height - 5, rect.Bottom - 4});
}

int TpgwFrameStyleProperty::GetAttributes() {
    return eaValueList | eaMultiSelect | eaOwnerDraw;
}

void TpgwFrameStyleProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
    canvas.FillRect(rect);
    if (index < 0 || index >= Values().Count()) return;
    canvas.TextOut(rect.Left + 40, rect.Top + 1, Values().Strings(index));
    DrawFrameSample(canvas, EntryValue(*this, index),
                    {rect.Left + 2, rect.Top + 2, rect.Left + 36, rect.Bottom - 2}, rect.Left + 3,
                    (rect.Top + rect.Bottom) / 2);
}

void TpgwFrameStyleProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
    canvas.TextOut(rect.Left + 38, rect.Top, GetValue());
    DrawFrameSample(canvas, static_cast<int>(GetOrdValue()),
                    {rect.Left, rect.Top + 1, rect.Left + 34, rect.Bottom - 4}, rect.Left + 1,
                    (rect.Top + rect.Bottom) / 2 - 1);
}

int TpgwBooleanProperty::GetAttributes() {
    return eaValueList | eaMultiSelect | eaOwnerDraw;
}

std::string TpgwBooleanProperty::GetValue() {
    return GetOrdValue() ? "True" : "False";
}

void TpgwBooleanProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    AddValue("False");
    AddValue("True");
}

void TpgwBooleanProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
    TpgwPropertyEditor::DrawListItem(canvas, index, rect);
    if (index < 0 || index >= Values().Count()) return;
    const int height = rect.Bottom - rect.Top;
    {
        TKeptPenAndBrush keep(canvas);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clWindow);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2);
    }
    if (Values().Strings(index) == "True") DrawCheckMark(canvas, rect.Left + 5, rect.Top + 6);
}

void TpgwBooleanProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
    TpgwPropertyEditor::DrawValue(canvas, rect);
    const int height = rect.Bottom - rect.Top;
    {
        TKeptPenAndBrush keep(canvas);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clWindow);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Rectangle(rect.Left, rect.Top + 1, rect.Left + height - 5, rect.Bottom - 4);
    }
    if (GetOrdValue()) DrawCheckMark(canvas, rect.Left + 2, rect.Top + 5);
}
