#include "designer/editors/report_editor.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/picture_editor.h"
#include "engine/printers.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/options.h"
#include "report/preview_images.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"

namespace {

using namespace dialog_build;

// As wide as the parent leaves it, at most 200.
TCheckBox* check(TWinControl* parent, int left, int top, int id) {
    const int room = parent->ClientWidth() - left - 4;
    auto* c = place<TCheckBox>(parent, left, top, std::min(200, room), 17);
    c->SetCaption(text(id));
    return c;
}

constexpr TColor kPresetPasswordColor = 8421504;

} // namespace

TpgwPictureEditHook& ReportPictureEditHook() {
    static TpgwPictureEditHook hook;
    return hook;
}

TpgwReportEditorForm::TpgwReportEditorForm(TComponent* owner, TpgwReport* report,
                                           TpgwDesignerForm* designer)
    : TForm(owner), report_(report), designer_(designer),
      templates_(std::make_unique<TStringList>()), picture_(std::make_unique<TPicture>()) {
    templates_->SetSorted(true);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(392);
    SetKeyPreview(true);
    SetCaption(text(4700));

    PageControl = place<TPageControl>(this, 4, 4, 392, 350);
    auto sheet = [this](int id) {
        auto* s = new TTabSheet(this);
        s->SetPageControl(PageControl);
        s->SetCaption(text(id));
        return s;
    };
    GeneralTS = sheet(4701);
    DescriptionTS = sheet(4709);
    InheritTS = sheet(4728);

    // ---- general
    PrinterGB = place<TGroupBox>(GeneralTS, 4, 4, 376, 170);
    PrinterGB->SetCaption(text(4702));
    PrintersLB = place<TListBox>(PrinterGB, 8, 18, 360, 110);
    PrintersLB->SetStyle(lbOwnerDrawFixed);
    if (Screen().PixelsPerInch() > 96) PrintersLB->SetItemHeight(19);
    PrintersLB->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        TCanvas* canvas = PrintersLB->Canvas();
        canvas->FillRect(rect);
        GetPreviewButtonImages().Draw(*canvas, rect.Left + 2, rect.Top, 2);
        std::string shown = PrintersLB->Items().Strings(index);
        // Entry 0 is the default printer, the others are the printer list's in its order.
        TpgwPrinters* printers = GetPrinters();
        if (index > 0 && printers && index - 1 < printers->Count())
            if (TpgwCustomPrinter* printer = printers->Items(index - 1);
                printer && !printer->Port().empty())
                shown += " " + text("rePrnOnPort") + " " + printer->Port();
        canvas->TextOut(rect.Left + 24, rect.Top + 1, shown);
    };
    CopiesL = label(PrinterGB, 8, 140, text(4703));
    CopiesE = place<TEdit>(PrinterGB, 120, 136, 49, 21);
    CollateCB = check(PrinterGB, 188, 138, 4706);

    GeneralGB = place<TGroupBox>(GeneralTS, 4, 180, 376, 120);
    GeneralGB->SetCaption(text(4704));
    DoublePassCB = check(GeneralGB, 8, 20, 4707);
    PrintIfEmptyCB = check(GeneralGB, 8, 42, 4708);
    PasswordL = label(GeneralGB, 8, 72, text(4705));
    PasswordE = place<TEdit>(GeneralGB, 120, 68, 160, 21);
    PasswordE->SetPasswordChar('*');

    // ---- description
    DescriptionGB = place<TGroupBox>(DescriptionTS, 4, 4, 376, 230);
    DescriptionGB->SetCaption(text(4720));
    NameL = label(DescriptionGB, 8, 22, text(4710));
    NameE = place<TEdit>(DescriptionGB, 80, 18, 288, 21);
    AuthorL = label(DescriptionGB, 8, 48, text(4713));
    AuthorE = place<TEdit>(DescriptionGB, 80, 44, 288, 21);
    DescriptionL = label(DescriptionGB, 8, 74, text(4711));
    DescriptionE = place<TMemo>(DescriptionGB, 80, 70, 288, 80);
    PictureL = label(DescriptionGB, 8, 160, text(4712));
    PictureImg = place<TImage>(DescriptionGB, 80, 156, 64, 64);
    PictureImg->SetCenter(true);
    PictureB = place<TButton>(DescriptionGB, 152, 156, 75, 25);
    PictureB->SetCaption(text(4722));
    PictureB->OnClick = [this](TObject* s) { PictureBClick(s); };

    VersionGB = place<TGroupBox>(DescriptionTS, 4, 240, 376, 76);
    VersionGB->SetCaption(text(4721));
    int x = 8;
    for (auto [edit, caption, id] :
         {std::tuple{&MajorE, &MajorL, 4714}, std::tuple{&MinorE, &MinorL, 4715},
          std::tuple{&ReleaseE, &ReleaseL, 4716}, std::tuple{&BuildE, &BuildL, 4717}}) {
        *caption = label(VersionGB, x, 18, text(id));
        *edit = place<TEdit>(VersionGB, x, 32, 44, 21);
        x += 50;
    }
    CreatedL = label(VersionGB, 212, 18, text(4718));
    Created1L = label(VersionGB, 240, 18, "");
    ModifiedL = label(VersionGB, 212, 40, text(4719));
    Modified1L = label(VersionGB, 240, 40, "");

    // ---- inheritance
    InheritGB = place<TGroupBox>(InheritTS, 4, 4, 376, 316);
    InheritGB->SetCaption(text(4723));
    InheritStateL = label(InheritGB, 8, 18, "");
    InheritStateL->SetWidth(360);
    OptionsL = label(InheritGB, 8, 40, text(4724));
    DontChangeRB = place<TRadioButton>(InheritGB, 8, 58, 200, 17);
    DontChangeRB->SetCaption(text(4725));
    DetachRB = place<TRadioButton>(InheritGB, 8, 78, 200, 17);
    DetachRB->SetCaption(text(4726));
    InheritRB = place<TRadioButton>(InheritGB, 8, 98, 200, 17);
    InheritRB->SetCaption(text(4727));
    PathE = place<TEdit>(InheritGB, 8, 120, 280, 21);
    BrowseB = place<TButton>(InheritGB, 294, 118, 75, 25);
    BrowseB->SetCaption("...");
    BrowseB->OnClick = [this](TObject* s) { BrowseBClick(s); };
    PathE->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_RETURN || !designer_ || !DirectoryExists(PathE->Text())) return;
        key = 0;
        designer_->SetTemplateDir(PathE->Text());
        FillTemplateList();
    };
    InheritLV = place<TListView>(InheritGB, 8, 148, 360, 160);
    InheritLV->SetViewStyle(vsIcon);
    InheritLV->SetReadOnly(true);
    InheritLV->SetLargeImages(&GetWizardImages());

    OkB = place<TButton>(this, 240, 360, 75, 25);
    OkB->SetCaption(text(1));
    OkB->SetDefault(true);
    OkB->OnClick = [this](TObject* s) { OkBClick(s); };
    CancelB = place<TButton>(this, 321, 360, 75, 25);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    // Enter in the path box must not close the dialog.
    PageControl->OnChange = [this](TObject*) {
        OkB->SetDefault(PageControl->ActivePage() != InheritTS);
    };

    OnShow = [this](TObject* s) { FormShow(s); };
    helpOnF1(this);
}

TpgwReportEditorForm::~TpgwReportEditorForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

void TpgwReportEditorForm::FormShow(TObject*) {
    if (!report_) return;
    TpgwPrintOptions& print = *report_->PrintOptions();
    TStrings& entries = PrintersLB->Items();
    entries.Clear();
    entries.Add(text("prDefault"));
    if (TpgwPrinters* printers = GetPrinters())
        for (const std::string& name : printers->Printers())
            entries.Add(name);
    int selected = -1;
    for (int i = 0; i < entries.Count() && selected < 0; ++i)
        if (entries.Strings(i) == print.Printer()) selected = i;
    PrintersLB->SetItemIndex(selected);

    CopiesE->SetText(IntToStr(print.Copies()));
    CollateCB->SetChecked(print.Collate());
    DoublePassCB->SetChecked(report_->EngineOptions()->DoublePass());
    PrintIfEmptyCB->SetChecked(report_->EngineOptions()->PrintIfEmpty());
    TpgwReportOptions& options = *report_->ReportOptions();
    presetPassword_ = !options.PresetPassword().empty();
    if (presetPassword_) {
        PasswordE->SetEnabled(false);
        PasswordE->SetColor(kPresetPasswordColor);
        PasswordE->SetText("");
    } else {
        PasswordE->SetText(options.Password());
    }

    const bool inherited = !report_->ParentReport().empty();
    InheritStateL->SetCaption(inherited ? Format(text("riInherited"), {report_->ParentReport()})
                                        : text("riNotInherited"));
    DetachRB->SetEnabled(inherited);
    DontChangeRB->SetChecked(true);
    FillTemplateList();

    NameE->SetText(options.Name());
    AuthorE->SetText(options.Author());
    DescriptionE->SetText(options.Description()->Text());
    picture_->Assign(*options.Picture());
    showPicture();
    MajorE->SetText(options.VersionMajor());
    MinorE->SetText(options.VersionMinor());
    ReleaseE->SetText(options.VersionRelease());
    BuildE->SetText(options.VersionBuild());
    Created1L->SetCaption(DateTimeToStr(options.CreateDate()));
    Modified1L->SetCaption(DateTimeToStr(options.LastChange()));
}

void TpgwReportEditorForm::showPicture() {
    PictureImg->Picture().Assign(*picture_);
    PictureImg->SetStretch(picture_->Width() > PictureImg->Width() ||
                           picture_->Height() > PictureImg->Height());
}

void TpgwReportEditorForm::FillTemplateList() {
    templates_->Clear();
    InheritLV->Items().Clear();
    if (!designer_) return;
    PathE->SetText(designer_->TemplateDir());
    TStringList found;
    designer_->ListTemplates(found);
    for (int i = 0; i < found.Count(); ++i)
        templates_->Add(found.Strings(i));
    for (int i = 0; i < templates_->Count(); ++i) {
        TListItem* item = InheritLV->Items().Add();
        item->SetCaption(std::filesystem::path(templates_->Strings(i)).filename().string());
        item->SetData(reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        item->SetImageIndex(5);
    }
}

bool TpgwReportEditorForm::ApplyReport() {
    if (!report_) return false;
    // The only value that can be wrong is checked before anything is written.
    int copies = 0;
    if (!TryStrToInt(CopiesE->Text(), copies)) {
        MessageDlg(Format("'%s' is not a valid integer value", {CopiesE->Text()}), mtError, mbOK);
        PageControl->SetActivePage(GeneralTS);
        return false;
    }

    TpgwPrintOptions& print = *report_->PrintOptions();
    if (PrintersLB->ItemIndex() >= 0) {
        print.SetPrinter(PrintersLB->Items().Strings(PrintersLB->ItemIndex()));
        report_->UsePrintOptionsPrinter();
    }
    print.SetCollate(CollateCB->Checked());
    print.SetCopies(copies);
    report_->EngineOptions()->SetDoublePass(DoublePassCB->Checked());
    report_->EngineOptions()->SetPrintIfEmpty(PrintIfEmptyCB->Checked());
    TpgwReportOptions& options = *report_->ReportOptions();
    if (!presetPassword_) options.SetPassword(PasswordE->Text());

    if (!DontChangeRB->Checked()) {
        if (designer_) designer_->ResetSelection();
        std::string failure;
        try {
            if (DetachRB->Checked()) {
                report_->SetParentReport("");
            } else if (InheritRB->Checked() && InheritLV->Selected()) {
                const auto index = static_cast<int>(
                    reinterpret_cast<std::intptr_t>(InheritLV->Selected()->Data()));
                report_->SetParentReport("");
                report_->AttachAncestorTemplate(templates_->Strings(index), 0);
            }
        } catch (const Exception& e) {
            failure = e.Message();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // The surface shows what the report now holds, whatever happened above.
        if (designer_) designer_->RebuildFromReport();
        if (!failure.empty()) MessageDlg(failure, mtError, mbOK);
    }

    options.SetName(NameE->Text());
    options.SetAuthor(AuthorE->Text());
    TStringList lines;
    lines.SetText(DescriptionE->Text());
    options.SetDescription(&lines);
    options.SetPicture(picture_.get());
    options.SetVersionMajor(MajorE->Text());
    options.SetVersionMinor(MinorE->Text());
    options.SetVersionRelease(ReleaseE->Text());
    options.SetVersionBuild(BuildE->Text());
    return true;
}

void TpgwReportEditorForm::OkBClick(TObject*) {
    if (ApplyReport()) SetModalResult(mrOk);
}

void TpgwReportEditorForm::BrowseBClick(TObject*) {
    if (!designer_) return;
    const std::string folder = BrowseForFolder("Select folder", PathE->Text());
    if (folder.empty()) return;
    designer_->SetTemplateDir(folder);
    FillTemplateList();
}

void TpgwReportEditorForm::PictureBClick(TObject*) {
    TpgwPictureEditHook& edit = ReportPictureEditHook();
    TPicture edited;
    edited.Assign(*picture_);
    if (!(edit ? edit(edited) : EditPicture(edited, this))) return;
    picture_->Assign(edited);
    showPicture();
}

bool EditReportSettings(TpgwDesignerForm& designer) {
    if (!designer.Report()) return false;
    TpgwReportEditorForm editor(&designer, designer.Report(), &designer);
    return editor.ShowModal() == mrOk;
}
