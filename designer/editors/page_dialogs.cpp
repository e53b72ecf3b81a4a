#include "designer/editors/page_dialogs.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "engine/preview_combos.h"
#include "engine/printers.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"

namespace {

using namespace dialog_build;

TGroupBox* group(TWinControl* parent, int left, int top, int width, int height,
                 const std::string& caption) {
    auto* g = place<TGroupBox>(parent, left, top, width, height);
    g->SetCaption(caption);
    return g;
}

template <class T>
T* checkable(TWinControl* parent, int left, int top, int width, const std::string& caption) {
    auto* c = place<T>(parent, left, top, width, 17);
    c->SetCaption(caption);
    return c;
}

// OK and Cancel at the bottom right of a fixed dialog of that client size, centred on screen.
void dialogFrame(TForm* form, int width, int height, TButton*& ok, TButton*& cancel) {
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    ok = place<TButton>(form, width - 166, height - 33, 75, 25);
    ok->SetCaption(text(1));
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    cancel = place<TButton>(form, width - 83, height - 33, 75, 25);
    cancel->SetCaption(text(2));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    helpOnF1(form);
}

std::string selectedText(TComboBox* box) {
    const int i = box->ItemIndex();
    return i >= 0 ? box->Items().Strings(i) : box->Text();
}

void reportBadNumber(const std::exception& e) {
    const auto* ours = dynamic_cast<const Exception*>(&e);
    MessageDlg(ours ? ours->Message() : std::string(e.what()), mtError, BtnBit(mbOK));
}

// The report's data sets by user name with the set as object, sorted.
void fillDataSetList(TpgwReport* report, TStringList& list) {
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    if (report) report->FillDataSetList(list);
}

// A dialog that closes with OK only once its values read: the form stays open otherwise.
template <class F> bool runModal(F& form, bool (F::*apply)()) {
    form.OnCloseQuery = [&form, apply](TObject*, bool& canClose) {
        if (form.ModalResult() == mrOk) canClose = (form.*apply)();
    };
    return form.ShowModal() == mrOk;
}

} // namespace

// ---- page options --------------------------------------------------------------------------

TpgwPageEditorForm::TpgwPageEditorForm(TpgwDesignerForm* designer)
    : TForm(designer), designer_(designer) {
    if (designer) page_ = dynamic_cast<TpgwReportPage*>(designer->Page());
    dialogFrame(this, 420, 360, OkB, CancelB);
    SetCaption(text(2700));

    PageControl1 = place<TPageControl>(this, 4, 4, 412, 314);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption(text(2701));
    TabSheet3 = new TTabSheet(this);
    TabSheet3->SetPageControl(PageControl1);
    TabSheet3->SetCaption(text(2716));

    Label11 = group(TabSheet1, 4, 4, 196, 110, text(2704));
    SizeCB = place<TComboBox>(Label11, 8, 20, 180, 21);
    SizeCB->SetStyle(csDropDownList);
    SizeCB->SetDropDownCount(12);
    Label1 = label(Label11, 8, 52, text(2702), 90);
    WidthE = place<TEdit>(Label11, 84, 48, 72, 21);
    UnitL1 = label(Label11, 160, 52, "", 90);
    Label2 = label(Label11, 8, 80, text(2703), 90);
    HeightE = place<TEdit>(Label11, 84, 76, 72, 21);
    UnitL2 = label(Label11, 160, 80, "", 90);

    Label12 = group(TabSheet1, 204, 4, 196, 110, text(2705));
    PortraitImg = place<TImage>(Label12, 8, 24, 32, 40);
    LandscapeImg = place<TImage>(Label12, 8, 24, 40, 32);
    PortraitRB = checkable<TRadioButton>(Label12, 60, 28, 128, text(2714));
    PortraitRB->SetChecked(true);
    LandscapeRB = checkable<TRadioButton>(Label12, 60, 56, 128, text(2715));

    Label13 = group(TabSheet1, 4, 118, 196, 164, text(2710));
    Label3 = label(Label13, 8, 24, text(2706), 90);
    MarginLeftE = place<TEdit>(Label13, 84, 20, 72, 21);
    UnitL3 = label(Label13, 160, 24, "", 90);
    Label4 = label(Label13, 8, 52, text(2707), 90);
    MarginTopE = place<TEdit>(Label13, 84, 48, 72, 21);
    UnitL4 = label(Label13, 160, 52, "", 90);
    Label5 = label(Label13, 8, 80, text(2708), 90);
    MarginRightE = place<TEdit>(Label13, 84, 76, 72, 21);
    UnitL5 = label(Label13, 160, 80, "", 90);
    Label6 = label(Label13, 8, 108, text(2709), 90);
    MarginBottomE = place<TEdit>(Label13, 84, 104, 72, 21);
    UnitL6 = label(Label13, 160, 108, "", 90);

    Label14 = group(TabSheet1, 204, 118, 196, 164, text(2711));
    Label9 = label(Label14, 8, 20, text(2712), 90);
    Tray1CB = place<TComboBox>(Label14, 8, 36, 180, 21);
    Tray1CB->SetStyle(csDropDownList);
    Label10 = label(Label14, 8, 68, text(2713), 90);
    Tray2CB = place<TComboBox>(Label14, 8, 84, 180, 21);
    Tray2CB->SetStyle(csDropDownList);

    Label7 = group(TabSheet3, 4, 4, 196, 278, text(2717));
    Label8 = label(Label7, 8, 24, text(2718), 90);
    ColumnsNumberE = place<TEdit>(Label7, 96, 20, 56, 21);
    ColumnsNumberE->SetReadOnly(true);
    UpDown1 = new TUpDown(this);
    UpDown1->SetParent(Label7);
    UpDown1->SetMin(0);
    UpDown1->SetAssociate(ColumnsNumberE);
    Label15 = label(Label7, 8, 52, text(2719), 90);
    ColumnWidthE = place<TEdit>(Label7, 96, 48, 56, 21);
    UnitL7 = label(Label7, 156, 52, "", 90);
    Label16 = label(Label7, 8, 80, text(2720), 90);
    ColumnPositionsM = place<TMemo>(Label7, 96, 76, 90, 192);
    ColumnPositionsM->SetScrollBars(ssVertical);

    Label17 = group(TabSheet3, 204, 4, 196, 278, text(2721));
    Label18 = label(Label17, 8, 24, text(2722), 90);
    DuplexCB = place<TComboBox>(Label17, 8, 40, 180, 21);
    DuplexCB->SetStyle(csDropDownList);
    for (const char* key : {"dupDefault", "dupVert", "dupHorz", "dupSimpl"})
        DuplexCB->Items().Add(text(key));
    PrintOnPrevCB = checkable<TCheckBox>(Label17, 8, 76, 180, text(2723));
    MirrorMarginsCB = checkable<TCheckBox>(Label17, 8, 100, 180, text(2724));
    LargeHeightCB = checkable<TCheckBox>(Label17, 8, 124, 180, text(2725));
    EndlessWidthCB = checkable<TCheckBox>(Label17, 8, 148, 180, text(2726));
    EndlessHeightCB = checkable<TCheckBox>(Label17, 8, 172, 180, text(2727));

    const int units = designer ? designer->Units() : 0;
    static constexpr const char* kUnitKeys[] = {"uCm", "uInch", "uPix", "uChar"};
    const std::string unit = text(kUnitKeys[std::clamp(units, 0, 3)]);
    for (TLabel* l : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6, UnitL7})
        l->SetCaption(unit);

    PageControl1->SetActivePage(TabSheet1);
    PortraitRB->OnClick = [this](TObject* s) { PortraitRBClick(s); };
    LandscapeRB->OnClick = [this](TObject* s) { PortraitRBClick(s); };
    SizeCB->OnClick = [this](TObject* s) { SizeCBClick(s); };
    WidthE->OnChange = [this](TObject* s) { WidthEChange(s); };
    HeightE->OnChange = [this](TObject* s) { WidthEChange(s); };
    UpDown1->OnClick = [this](TObject* s, TUDBtnType b) { UpDown1Click(s, b); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    mirrorForRightToLeft(*this);
}

TpgwPageEditorForm::~TpgwPageEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
    OnCloseQuery = nullptr;
}

double TpgwPageEditorForm::toUnits(double mm, bool horizontal) const {
    return designer_ ? designer_->MillimetresToUnits(mm, horizontal) : mm / 10;
}

double TpgwPageEditorForm::toMillimetres(double units, bool horizontal) const {
    return designer_ ? designer_->UnitsToMillimetres(units, horizontal) : units * 10;
}

std::string TpgwPageEditorForm::unitsText(double mm, bool horizontal) const {
    return FloatValueToStr(toUnits(mm, horizontal));
}

void TpgwPageEditorForm::FormShow(TObject*) {
    // The tab strip's height follows the font, so the lowest groups end where the sheets do
    // (a hidden sheet is sized only when it shows: the active one tells).
    const int sheetHeight = PageControl1->ActivePage()->ClientHeight();
    for (TTabSheet* sheet : {TabSheet1, TabSheet3}) {
        int lowest = 0;
        for (int i = 0; i < sheet->ControlCount(); ++i)
            lowest = std::max(lowest, sheet->Controls(i)->Top() + sheet->Controls(i)->Height());
        for (int i = 0; i < sheet->ControlCount(); ++i) {
            TControl* c = sheet->Controls(i);
            if (c->Top() + c->Height() == lowest)
                c->SetHeight(std::max(0, sheetHeight - 4 - c->Top()));
        }
    }
    if (!page_) return;
    updating_ = true;
    TpgwCustomPrinter* printer = GetPrinters()->Printer();
    SizeCB->Items().Clear();
    Tray1CB->Items().Clear();
    Tray2CB->Items().Clear();
    if (printer) {
        printerPaper_ = {true, printer->Paper(), printer->Orientation(), printer->PaperWidth(),
                         printer->PaperHeight()};
        for (const TpgwPrinterItem& paper : printer->Papers())
            SizeCB->Items().Add(paper.Name);
        int i = printer->PaperIndex(page_->PaperSize());
        if (i < 0) i = printer->PaperIndex(kCustomPaperSize);
        SizeCB->SetItemIndex(i);
        for (const TpgwPrinterItem& bin : printer->Bins()) {
            Tray1CB->Items().Add(bin.Name);
            Tray2CB->Items().Add(bin.Name);
        }
        const int autoBin = printer->BinIndex(7);
        const int first = printer->BinIndex(page_->Bin());
        const int other = printer->BinIndex(page_->BinOtherPages());
        Tray1CB->SetItemIndex(first >= 0 ? first : autoBin);
        Tray2CB->SetItemIndex(other >= 0 ? other : autoBin);
    }

    WidthE->SetText(unitsText(page_->PaperWidth(), true));
    HeightE->SetText(unitsText(page_->PaperHeight(), false));
    if (page_->Orientation() == poLandscape)
        LandscapeRB->SetChecked(true);
    else
        PortraitRB->SetChecked(true);
    MarginLeftE->SetText(unitsText(page_->LeftMargin(), true));
    MarginTopE->SetText(unitsText(page_->TopMargin(), false));
    MarginRightE->SetText(unitsText(page_->RightMargin(), true));
    MarginBottomE->SetText(unitsText(page_->BottomMargin(), false));

    UpDown1->SetPosition(page_->Columns());
    ColumnWidthE->SetText(unitsText(page_->ColumnWidth(), true));
    ColumnPositionsM->Lines().Clear();
    TStrings* positions = page_->ColumnPositions();
    for (int i = 0; i < positions->Count(); ++i) {
        // A stored position that does not read is shown as it stands.
        const std::string& stored = positions->Strings(i);
        ColumnPositionsM->Lines().Add(
            IsValidFloatText(stored) ? unitsText(ParseFloatValue(stored), true) : stored);
    }

    PrintOnPrevCB->SetChecked(page_->PrintOnPreviousPage());
    MirrorMarginsCB->SetChecked(page_->MirrorMargins());
    EndlessHeightCB->SetChecked(page_->EndlessHeight());
    EndlessWidthCB->SetChecked(page_->EndlessWidth());
    LargeHeightCB->SetChecked(page_->LargeDesignHeight());
    DuplexCB->SetItemIndex(page_->Duplex());
    PortraitRBClick();
    updating_ = false;
}

void TpgwPageEditorForm::FormHide(TObject*) {
    TpgwCustomPrinter* printer = GetPrinters()->Printer();
    const bool restore = printerPaper_.saved && ModalResult() != mrOk && printer;
    printerPaper_.saved = false;
    if (!restore) return;
    printer->SetPageFormat(printerPaper_.paper, printerPaper_.orientation, printerPaper_.width,
                           printerPaper_.height);
}

void TpgwPageEditorForm::PortraitRBClick(TObject*) {
    PortraitImg->SetVisible(PortraitRB->Checked());
    LandscapeImg->SetVisible(LandscapeRB->Checked());
    SizeCBClick();
}

void TpgwPageEditorForm::SizeCBClick(TObject*) {
    TpgwCustomPrinter* printer = GetPrinters()->Printer();
    if (updating_ || !printer) return;
    const int code = printer->PaperNameToNumber(selectedText(SizeCB));
    double width = 0, height = 0;
    if (code == kCustomPaperSize) {
        // A custom size needs the typed one; while that does not read, nothing is chosen yet.
        if (!IsValidFloatText(WidthE->Text()) || !IsValidFloatText(HeightE->Text())) return;
        width = toMillimetres(ParseFloatValue(WidthE->Text()), true);
        height = toMillimetres(ParseFloatValue(HeightE->Text()), false);
    }
    updating_ = true;
    printer->SetPageFormat(code, LandscapeRB->Checked() ? poLandscape : poPortrait, width, height);
    WidthE->SetText(unitsText(printer->PaperWidth(), true));
    HeightE->SetText(unitsText(printer->PaperHeight(), false));
    updating_ = false;
}

void TpgwPageEditorForm::WidthEChange(TObject*) {
    if (updating_) return;
    SizeCB->SetItemIndex(0);
}

void TpgwPageEditorForm::UpDown1Click(TObject*, TUDBtnType) {
    if (updating_) return;
    for (TEdit* e : {WidthE, MarginLeftE, MarginRightE})
        if (!IsValidFloatText(e->Text())) return; // reported on OK
    const int n = std::max(1, UpDown1->Position());
    const double width = (toMillimetres(ParseFloatValue(WidthE->Text()), true) -
                          toMillimetres(ParseFloatValue(MarginLeftE->Text()), true) -
                          toMillimetres(ParseFloatValue(MarginRightE->Text()), true)) /
                         n;
    ColumnWidthE->SetText(unitsText(width, true));
    ColumnPositionsM->Lines().Clear();
    for (int i = 0; i < n; ++i)
        ColumnPositionsM->Lines().Add(unitsText(i * width, true));
}

bool TpgwPageEditorForm::ApplyChanges() {
    if (!page_) return false;
    double width, height, left, top, right, bottom, columnWidth;
    std::vector<double> positions;
    try {
        width = toMillimetres(ParseFloatValue(WidthE->Text()), true);
        height = toMillimetres(ParseFloatValue(HeightE->Text()), false);
        left = toMillimetres(ParseFloatValue(MarginLeftE->Text()), true);
        top = toMillimetres(ParseFloatValue(MarginTopE->Text()), false);
        right = toMillimetres(ParseFloatValue(MarginRightE->Text()), true);
        bottom = toMillimetres(ParseFloatValue(MarginBottomE->Text()), false);
        columnWidth = toMillimetres(ParseFloatValue(ColumnWidthE->Text()), true);
        TStrings& lines = ColumnPositionsM->Lines();
        for (int i = 0; i < lines.Count(); ++i) {
            // Blank lines (a trailing line break) are no column.
            if (Trim(lines.Strings(i)).empty()) continue;
            positions.push_back(toMillimetres(ParseFloatValue(lines.Strings(i)), true));
        }
    } catch (const std::exception& e) {
        reportBadNumber(e);
        return false;
    }

    TpgwCustomPrinter* printer = GetPrinters()->Printer();
    const std::string paperName = selectedText(SizeCB);
    const int paper = printer ? printer->PaperNameToNumber(paperName) : kCustomPaperSize;
    const int bin = printer ? printer->BinNameToNumber(selectedText(Tray1CB)) : page_->Bin();
    const int binOther =
        printer ? printer->BinNameToNumber(selectedText(Tray2CB)) : page_->BinOtherPages();
    const int duplex = std::max(0, DuplexCB->ItemIndex());

    std::vector<TpgwReportPage*> pages{page_};
    for (TpgwComponent* c : page_->AllObjects())
        if (auto* sub = dynamic_cast<TpgwSubreport*>(c))
            if (sub->Page() && std::find(pages.begin(), pages.end(), sub->Page()) == pages.end())
                pages.push_back(sub->Page());

    for (TpgwReportPage* p : pages) {
        p->SetOrientation(LandscapeRB->Checked() ? poLandscape : poPortrait);
        p->SetPaperDimensions(paper, width, height);
        p->SetLeftMargin(left);
        p->SetRightMargin(right);
        p->SetTopMargin(top);
        p->SetBottomMargin(bottom);
        p->SetBin(bin);
        p->SetBinOtherPages(binOther);
        p->SetColumns(UpDown1->Position());
        p->SetColumnWidth(columnWidth);
        TStrings* stored = p->ColumnPositions();
        stored->Clear();
        for (double position : positions)
            stored->Add(FloatValueToStr(position));
        p->SetPrintOnPreviousPage(PrintOnPrevCB->Checked());
        p->SetMirrorMargins(MirrorMarginsCB->Checked());
        p->SetEndlessWidth(EndlessWidthCB->Checked());
        p->SetEndlessHeight(EndlessHeightCB->Checked());
        p->SetLargeDesignHeight(LargeHeightCB->Checked());
        p->SetDuplex(static_cast<TpgwDuplexMode>(duplex));
    }
    return true;
}

// ---- data band ------------------------------------------------------------------------------

TpgwDataBandEditorForm::TpgwDataBandEditorForm(TComponent* owner) : TForm(owner) {
    dialogFrame(this, 240, 300, OkB, CancelB);
    SetCaption(text(3100));
    DatasetsLB = place<TListBox>(this, 8, 8, 224, 212);
    DatasetsLB->SetStyle(lbOwnerDrawFixed);
    DatasetsLB->SetItemHeight(18);
    RecordsL = label(this, 8, 234, text(3101), 90);
    RecordsE = place<TEdit>(this, 120, 230, 60, 21);
    RecordsUD = new TUpDown(this);
    RecordsUD->SetParent(this);
    RecordsUD->SetMin(0);
    RecordsUD->SetMax(32767);
    RecordsUD->SetAssociate(RecordsE);

    DatasetsLB->OnClick = [this](TObject* s) { DatasetsLBClick(s); };
    DatasetsLB->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    DatasetsLB->OnDrawItem = [this](TWinControl* c, int i, const TRect& r, TOwnerDrawState s) {
        DatasetsLBDrawItem(c, i, r, s);
    };
    OnShow = [this](TObject* s) { FormShow(s); };
    mirrorForRightToLeft(*this);
}

TpgwDataBandEditorForm::~TpgwDataBandEditorForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

void TpgwDataBandEditorForm::FormShow(TObject*) {
    if (!band_) return;
    TStringList sets;
    fillDataSetList(dynamic_cast<TpgwReport*>(band_->Report()), sets);
    // A data set the band uses but the report does not list is offered too: otherwise OK
    // would drop it unasked.
    if (TpgwDataSet* own = band_->DataSet(); own && sets.IndexOfObject(own) < 0)
        sets.AddObject(own->UserName(), own);
    TStrings& items = DatasetsLB->Items();
    items.Clear();
    items.AddObject(text("dbNotAssigned"), nullptr);
    for (int i = 0; i < sets.Count(); ++i)
        items.AddObject(sets.Strings(i), sets.Objects(i));
    int selected = 0;
    for (int i = 1; i < items.Count(); ++i)
        if (items.Objects(i) == band_->DataSet()) selected = i;
    DatasetsLB->SetItemIndex(selected);
    RecordsUD->SetPosition(band_->RowCount());
}

void TpgwDataBandEditorForm::DatasetsLBClick(TObject*) {
    if (DatasetsLB->ItemIndex() > 0) RecordsUD->SetPosition(0);
}

void TpgwDataBandEditorForm::DatasetsLBDrawItem(TWinControl*, int index, const TRect& rect,
                                                TOwnerDrawState) {
    TCanvas* canvas = DatasetsLB->Canvas();
    canvas->FillRect(rect);
    if (index > 0) GetMainButtonImages().Draw(*canvas, rect.Left + 2, rect.Top + 1, 53);
    canvas->TextOut(rect.Left + 22, rect.Top + 2, DatasetsLB->Items().Strings(index));
}

bool TpgwDataBandEditorForm::ApplyChanges() {
    if (!band_) return false;
    // The up-down reads a typed count only when it steps; OK takes what the edit shows.
    int records = 0;
    try {
        records = std::clamp(StrToInt(Trim(RecordsE->Text())), RecordsUD->Min(), RecordsUD->Max());
    } catch (const std::exception& e) {
        reportBadNumber(e);
        return false;
    }
    const int i = DatasetsLB->ItemIndex();
    band_->SetDataSet(i > 0 ? static_cast<TpgwDataSet*>(DatasetsLB->Items().Objects(i)) : nullptr);
    band_->SetRowCount(records);
    return true;
}

// ---- group header ---------------------------------------------------------------------------

TpgwGroupEditorForm::TpgwGroupEditorForm(TComponent* owner, TpgwCustomDesigner* designer)
    : TForm(owner), designer_(designer) {
    dialogFrame(this, 260, 330, OkB, CancelB);
    SetCaption(text(3200));
    BreakOnL = group(this, 8, 4, 244, 146, text(3201));
    DataFieldRB = checkable<TRadioButton>(BreakOnL, 8, 20, 228, text(3203));
    DataFieldRB->SetChecked(true);
    DataSetCB = place<TComboBox>(BreakOnL, 24, 40, 212, 21);
    DataSetCB->SetStyle(csDropDownList);
    DataFieldCB = place<TComboBox>(BreakOnL, 24, 66, 212, 21);
    ExpressionRB = checkable<TRadioButton>(BreakOnL, 8, 94, 228, text(3204));
    ExpressionE = new TpgwComboEdit(this);
    ExpressionE->SetParent(BreakOnL);
    ExpressionE->SetBounds(24, 114, 212, 21);

    OptionsL = group(this, 8, 154, 244, 136, text(3202));
    KeepGroupTogetherCB = checkable<TCheckBox>(OptionsL, 8, 20, 228, text(3205));
    StartNewPageCB = checkable<TCheckBox>(OptionsL, 8, 42, 228, text(3206));
    OutlineCB = checkable<TCheckBox>(OptionsL, 8, 64, 228, text(3207));
    DrillCB = checkable<TCheckBox>(OptionsL, 8, 86, 228, text("bvDrillDown"));
    ResetCB = checkable<TCheckBox>(OptionsL, 8, 108, 228, text("bvResetPageNo"));

    DataSetCB->OnChange = [this](TObject* s) { DataSetCBChange(s); };
    DataFieldRB->OnClick = [this](TObject* s) { DataFieldRBClick(s); };
    ExpressionRB->OnClick = [this](TObject* s) { DataFieldRBClick(s); };
    ExpressionE->OnButtonClick = [this](TObject* s) { ExpressionEButtonClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    DataFieldRBClick();
    mirrorForRightToLeft(*this);
}

TpgwGroupEditorForm::~TpgwGroupEditorForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

void TpgwGroupEditorForm::FormShow(TObject*) {
    if (!header_) return;
    auto* report = dynamic_cast<TpgwReport*>(header_->Report());
    TStringList sets;
    fillDataSetList(report, sets);
    DataSetCB->Items().Assign(sets);

    const std::string& condition = header_->Condition();
    TpgwDataSet* dataSet = nullptr;
    std::string field;
    if (condition.empty()) {
        DataSetCB->SetItemIndex(DataSetCB->Items().Count() > 0 ? 0 : -1);
        DataSetCBChange();
        DataFieldRB->SetChecked(true);
        SetActiveControl(DataFieldCB);
    } else if (report && report->ResolveDataField(condition, dataSet, field) && dataSet) {
        DataSetCB->SetItemIndex(DataSetCB->Items().IndexOf(report->AliasOfDataSet(dataSet)));
        DataSetCBChange();
        DataFieldCB->SetText(field);
        DataFieldRB->SetChecked(true);
        SetActiveControl(DataFieldCB);
    } else {
        ExpressionE->SetText(condition);
        ExpressionRB->SetChecked(true);
        SetActiveControl(ExpressionE);
    }
    DataFieldRBClick();
    KeepGroupTogetherCB->SetChecked(header_->KeepTogether());
    StartNewPageCB->SetChecked(header_->StartNewPage());
    OutlineCB->SetChecked(!Trim(header_->OutlineText()).empty());
    DrillCB->SetChecked(header_->DrillDown());
    ResetCB->SetChecked(header_->ResetPageNumbers());
}

void TpgwGroupEditorForm::DataSetCBChange(TObject*) {
    DataFieldCB->Items().Clear();
    auto* report = header_ ? dynamic_cast<TpgwReport*>(header_->Report()) : nullptr;
    if (!report) return;
    if (TpgwDataSet* ds = report->GetDataset(selectedText(DataSetCB))) {
        TStringList fields;
        try {
            ds->GetFieldList(fields);
        } catch (const std::exception&) {
            // A set that cannot list its fields (no connection) offers none; typing still works.
        }
        DataFieldCB->Items().Assign(fields);
    }
}

void TpgwGroupEditorForm::DataFieldRBClick(TObject*) {
    const bool field = DataFieldRB->Checked();
    DataSetCB->SetEnabled(field);
    DataFieldCB->SetEnabled(field);
    ExpressionE->SetEnabled(!field);
}

void TpgwGroupEditorForm::ExpressionEButtonClick(TObject*) {
    if (!designer_) return;
    const std::string result = designer_->EditExpressionDialog(ExpressionE->Text());
    if (!result.empty()) ExpressionE->SetText(result);
}

void TpgwGroupEditorForm::ApplyChanges() {
    if (!header_) return;
    // A data set without a field would be a condition that never reads; none is written.
    const std::string fieldName = Trim(DataFieldCB->Text());
    const std::string condition =
        !DataFieldRB->Checked() ? ExpressionE->Text()
        : fieldName.empty()     ? std::string()
                                : selectedText(DataSetCB) + ".\"" + DataFieldCB->Text() + "\"";
    header_->SetCondition(condition);
    header_->SetKeepTogether(KeepGroupTogetherCB->Checked());
    header_->SetStartNewPage(StartNewPageCB->Checked());
    header_->SetDrillDown(DrillCB->Checked());
    header_->SetResetPageNumbers(ResetCB->Checked());
    header_->SetOutlineText(OutlineCB->Checked() ? condition : std::string());
}

// ---- plain lines ----------------------------------------------------------------------------

TpgwStringsEditorForm::TpgwStringsEditorForm(TComponent* owner) : TForm(owner) {
    SetCaption(text(4800));
    SetClientWidth(360);
    SetClientHeight(240);
    SetShowHint(true);
    ToolBar = new TToolBar(this);
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetFlat(true);
    ToolBar->SetShowHint(true);
    ToolBar->SetImages(&GetMainButtonImages());
    CancelB = new TToolButton(this);
    ToolBar->AddButton(CancelB);
    CancelB->SetImageIndex(55);
    CancelB->SetHint(text(2));
    CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OkB = new TToolButton(this);
    ToolBar->AddButton(OkB);
    OkB->SetImageIndex(56);
    OkB->SetHint(text(1));
    OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(ssBoth);
    Memo->OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) {
        MemoKeyDown(s, k, sh);
    };
    mirrorForRightToLeft(*this);
}

TpgwStringsEditorForm::~TpgwStringsEditorForm() = default;

void TpgwStringsEditorForm::MemoKeyDown(TObject*, std::uint16_t& key, TShiftState shift) {
    textDialogKey(*this, key, shift);
}

// ---- running them ---------------------------------------------------------------------------

bool EditPageOptions(TpgwDesignerForm* designer, TpgwReportPage* page) {
    TpgwPageEditorForm form(designer);
    if (page) form.SetPage(page);
    if (!form.Page()) return false;
    return runModal(form, &TpgwPageEditorForm::ApplyChanges);
}

bool EditDataBand(TComponent* owner, TpgwDataBand* band) {
    if (!band) return false;
    TpgwDataBandEditorForm form(owner);
    form.SetDataBand(band);
    return runModal(form, &TpgwDataBandEditorForm::ApplyChanges);
}

bool EditGroupHeader(TComponent* owner, TpgwCustomDesigner* designer, TpgwGroupHeader* header) {
    if (!header) return false;
    TpgwGroupEditorForm form(owner, designer);
    form.SetGroupHeader(header);
    if (form.ShowModal() != mrOk) return false;
    form.ApplyChanges();
    return true;
}

bool EditStrings(TComponent* owner, TStrings& lines) {
    TpgwStringsEditorForm form(owner);
    form.Memo->Lines().Assign(lines);
    if (form.ShowModal() != mrOk) return false;
    lines.Assign(form.Memo->Lines());
    return true;
}
