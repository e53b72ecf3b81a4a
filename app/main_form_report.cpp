// The main window's report page: the report of the opened exam in the embedded preview, the
// toolbar that zooms, prints and exports it, and the export filters the window holds.

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "app/dm_unit.h"
#include "app/exam_report.h"
#include "app/exam_schema.h"
#include "app/main_form.h"
#include "app/main_unit.h"
#include "chart/report/pgw_chart_view.h"
#include "controls/lx_page_control.h"
#include "data/ado_components.h"
#include "data/db_dataset.h"
#include "designer/designer_component.h"
#include "engine/preview.h"
#include "export/csv_export.h"
#include "export/html_export.h"
#include "export/image_export.h"
#include "export/mail_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/txt_export.h"
#include "export/xls_export.h"
#include "export/xml_export.h"
#include "objects/cross_view.h"
#include "objects/gradient_view.h"
#include "objects/ole_view.h"
#include "objects/rich_view.h"
#include "platform/core/date_time.h"
#include "platform/core/files.h"
#include "platform/core/ini_file.h"
#include "platform/core/numbers.h"
#include "platform/core/string_list.h"
#include "platform/data/ado.h"
#include "platform/data/field.h"
#include "platform/graphics/picture.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/template_fault.h"
#include "script/script.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_toolbar.h"

namespace {

constexpr int kMaxExamPictures = 6;
// The box over the preview while a report prepares: its text on the left, 停止 on the right.
constexpr int kBoxWidth = 360, kBoxHeight = 48, kBoxMargin = 12;
constexpr int kStopWidth = 80, kStopHeight = 28;

// The report date as the platform writes a date and time, then the patient's name.
std::string examBaseName() {
    std::string date;
    if (const TField* f = DM && DM->Mqry ? DM->Mqry->FindField("baogaoriqi") : nullptr;
        f && !f->IsNull())
        date = DateTimeToStr(f->AsDateTime());
    return date + ExamFieldText("name");
}

// Letter case is not relied on: the names were written on Windows.
std::string existing(const std::string& path) {
    const std::string found = ResolveFileCase(path);
    return found.empty() ? path : found;
}

// A file the settings name: a relative name belongs to the program's folder, wherever the
// process happens to stand.
std::string settingsFile(const std::string& name, const std::string& programFolder) {
    if (name.empty()) return {};
    const bool relative = name[0] != '/' && name[0] != '\\' && !(name.size() > 1 && name[1] == ':');
    return existing(relative ? programFolder + name : name);
}

// Each line of a reader's message, for the string table to look up.
void SplitLines(const std::string& text, std::vector<std::string>& lines) {
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
}

template <class T> T* named(TpgwReport& report, const std::string& name) {
    return dynamic_cast<T*>(report.FindObject(name));
}

} // namespace

// A picture that exists but cannot be read keeps its error for the list of each run.
struct TMainForm::ExamPictures {
    struct Entry {
        bool Present = false;
        TPicture Picture;
        std::string Error;
    };
    bool Loaded = false;
    Entry Logo;
    std::array<Entry, kMaxExamPictures> Exam;
    int Count = 0; // of Exam, from the template's name

    static void Load(Entry& entry, const std::string& file) {
        entry = {};
        if (file.empty() || !FileExists(file)) return;
        entry.Present = true;
        try {
            entry.Picture.LoadFromFile(file);
        } catch (const std::exception& e) {
            entry.Error = e.what();
        }
    }
};

TMainForm::ExamPictures& TMainForm::Pictures() {
    if (!pictures_) pictures_ = std::make_shared<ExamPictures>();
    return *pictures_;
}

void TMainForm::BuildReportPage() {
    WdDock1 = new TWdDock(this);
    WdDock1->SetName("WdDock1");
    WdDock1->SetPosition(dpTop);
    WdDock1->SetParent(TabSheet1);
    WdToolbar1 = new TWdToolbar(this);
    WdToolbar1->SetName("WdToolbar1");
    TWdCustomItem* items = WdToolbar1->Items();

    auto command = [this](TWdCustomItem* parent, const char* name, const char* caption,
                          std::function<void(TObject*)> handler) {
        auto* item = new TWdItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        item->OnClick = std::move(handler);
        parent->Add(item);
        return item;
    };
    auto handler = [this](void (TMainForm::*method)(TObject*)) {
        return [this, method](TObject* s) { (this->*method)(s); };
    };
    auto separator = [this, items] { items->Add(new TWdSeparatorItem(this)); };
    WdItem10 = command(items, "WdItem10", "缩小", handler(&TMainForm::WdItem10Click));
    WdItem9 = command(items, "WdItem9", "放大", handler(&TMainForm::WdItem9Click));
    WdItem8 = command(items, "WdItem8", "100%", handler(&TMainForm::WdItem8Click));
    separator();
    WdItem7 = command(items, "WdItem7", "整页显示", handler(&TMainForm::WdItem7Click));
    WdItem6 = command(items, "WdItem6", "页面宽度", handler(&TMainForm::WdItem6Click));
    WdItem5 = command(items, "WdItem5", "多页显示", handler(&TMainForm::WdItem5Click));
    separator();
    WdSubmenuItem2 = new TWdSubmenuItem(this);
    WdSubmenuItem2->SetName("WdSubmenuItem2");
    WdSubmenuItem2->SetCaption("导出");
    items->Add(WdSubmenuItem2);
    const auto exportClick = [this](TObject* s) { ExportClick(s); };
    WdItem1 = command(WdSubmenuItem2, "WdItem1", "PDF", exportClick);
    WdItem2 = command(WdSubmenuItem2, "WdItem2", "TIFF", exportClick);
    WdItem11 = command(WdSubmenuItem2, "WdItem11", "WORD", exportClick);
    WdItem12 = command(WdSubmenuItem2, "WdItem12", "BMP", exportClick);
    WdItem13 = command(WdSubmenuItem2, "WdItem13", "JPG", exportClick);
    WdItem14 = command(WdSubmenuItem2, "WdItem14", "html", exportClick);
    separator();
    WdItem3 = command(items, "WdItem3", "打印", handler(&TMainForm::WdItem3Click));
    WdToolbar1->SetParent(WdDock1);

    pgwPrv = new TpgwPreview(this);
    pgwPrv->SetName("pgwPrv");
    pgwPrv->SetParent(TabSheet1);
    pgwPrv->SetAlign(alClient);
    PreparingPanel = new TPanel(this);
    PreparingPanel->SetName("PreparingPanel");
    PreparingPanel->SetCaption("正在准备报告, 请稍候……");
    PreparingPanel->SetAlignment(taLeftJustify);
    PreparingPanel->SetBorderWidth(kBoxMargin);
    PreparingPanel->SetVisible(false);
    PreparingPanel->SetParent(TabSheet1);
    StopButton = new TButton(this);
    StopButton->SetName("StopButton");
    StopButton->SetCaption("停止");
    StopButton->SetBounds(kBoxWidth - kBoxMargin - kStopWidth, (kBoxHeight - kStopHeight) / 2,
                          kStopWidth, kStopHeight);
    StopButton->OnClick = [this](TObject* s) { StopButtonClick(s); };
    StopButton->SetParent(PreparingPanel);
    // Escape stops the run too, wherever the focus stands: the list would keep the key for
    // itself.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        if (key != VK_ESCAPE || shift != 0 || !PreparingPanel->Visible()) return;
        StopButtonClick(StopButton);
        key = 0;
    };

    db = new TpgwDBDataset(this);
    db->SetName("db");
    db->SetUserName("db");
    db->SetRangeBegin(rbCurrent);
    db->SetRangeEnd(reCurrent);
    db->SetCloseDataSource(false);
    db->SetBCDToCurrency(false);
    {
        std::string aliases;
        for (const TExamColumn& c : ExamColumns())
            aliases += std::string(c.Name) + "=" + c.Name + "\n";
        db->FieldAliases()->SetText(aliases);
    }

    pgwpt = new TpgwReport(this);
    pgwpt->SetName("pgwpt");
    pgwpt->DataSets()->Add(db);
    pgwpt->SetDotMatrixReport(false);
    pgwpt->EngineOptions()->SetDoublePass(true);
    pgwpt->SetIniFile("\\Software\\Quillmark");
    pgwpt->SetPreview(pgwPrv);
    pgwpt->PreviewOptions()->SetOutlineExpand(false);
    pgwpt->PreviewOptions()->SetZoom(1.0);
    pgwpt->PrintOptions()->SetPrinter("预设");
    pgwpt->PrintOptions()->SetPrintOnSheet(0);
    pgwpt->SetScriptLanguage("PascalScript");
    pgwpt->ScriptText()->SetText("begin\n\nend.");
    pgwpt->OnBeforePrint = [this](TpgwComponent* sender) { pgwptBeforePrint(sender); };
    pgwpt->OnBeginDoc = [this](TObject*) { filledThisRun_ = false; };
    // The report prepares from the message loop as it would by itself; here the window knows
    // when a preparation has wholly ended: the engine's run ends before it stops letting events
    // through.
    pgwpt->Timer()->SetOnTimer([this](TObject*) { PrepareReport(); });
    pendingOpen_ = new TTimer(this);
    pendingOpen_->SetEnabled(false);
    pendingOpen_->SetInterval(10);
    pendingOpen_->SetOnTimer([this](TObject*) { OpenPendingExam(); });
    new TpgwDataPage(pgwpt);
    auto* page = new TpgwReportPage(pgwpt);
    page->SetName("Page1");
    page->SetPaperSize(9);
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);

    BuildExportFilters();
}

void TMainForm::BuildExportFilters() {
    auto common = [](auto* filter, const char* name) {
        filter->SetName(name);
        filter->SetUseFileCache(true);
        filter->SetShowProgress(true);
        filter->SetOverwritePrompt(false);
        return filter;
    };
    pgwPDFExport1 = common(new TpgwPDFExport(this), "pgwPDFExport1");
    pgwPDFExport1->SetPrintOptimized(false);
    pgwPDFExport1->SetOutline(false);
    pgwPDFExport1->SetBackground(false);
    pgwPDFExport1->SetHTMLTags(true);
    pgwPDFExport1->SetAuthor(u"Pagewright");
    pgwPDFExport1->SetSubject(u"Pagewright PDF export");
    pgwPDFExport1->SetProtectionFlags(1u << ePrint | 1u << eModify | 1u << eCopy | 1u << eAnnot);
    pgwPDFExport1->SetHideToolbar(false);
    pgwPDFExport1->SetHideMenubar(false);
    pgwPDFExport1->SetHideWindowUI(false);
    pgwPDFExport1->SetFitWindow(false);
    pgwPDFExport1->SetCenterWindow(false);
    pgwPDFExport1->SetPrintScaling(false);

    pgwTIFFExport1 = common(new TpgwTIFFExport(this), "pgwTIFFExport1");

    pgwRTFExport1 = common(new TpgwRTFExport(this), "pgwRTFExport1");
    pgwRTFExport1->SetExportEMF(true);
    pgwRTFExport1->SetWysiwyg(true);
    pgwRTFExport1->SetCreator("Pagewright");
    pgwRTFExport1->SetSuppressPageHeadersFooters(false);
    pgwRTFExport1->SetHeaderFooterMode(hfText);
    pgwRTFExport1->SetAutoSize(false);

    pgwBMPExport1 = common(new TpgwBMPExport(this), "pgwBMPExport1");
    pgwJPEGExport1 = common(new TpgwJPEGExport(this), "pgwJPEGExport1");

    pgwHTMLExport1 = common(new TpgwHTMLExport(this), "pgwHTMLExport1");
    pgwHTMLExport1->SetFixedWidth(true);
    pgwHTMLExport1->SetBackground(false);
    pgwHTMLExport1->SetCentered(false);
    pgwHTMLExport1->SetEmptyLines(true);

    pgwGIFExport1 = common(new TpgwGIFExport(this), "pgwGIFExport1");

    pgwSimpleTextExport1 = common(new TpgwSimpleTextExport(this), "pgwSimpleTextExport1");
    pgwSimpleTextExport1->SetFrames(false);
    pgwSimpleTextExport1->SetEmptyLines(false);
    pgwSimpleTextExport1->SetOEMCodepage(false);

    pgwCSVExport1 = common(new TpgwCSVExport(this), "pgwCSVExport1");
    pgwCSVExport1->SetSeparator(";");
    pgwCSVExport1->SetOEMCodepage(false);

    pgwXLSExport1 = common(new TpgwXLSExport(this), "pgwXLSExport1");
    pgwXLSExport1->SetExportEMF(true);
    pgwXLSExport1->SetAsText(false);
    pgwXLSExport1->SetBackground(true);
    pgwXLSExport1->SetFastExport(true);
    pgwXLSExport1->SetPageBreaks(true);
    pgwXLSExport1->SetEmptyLines(true);
    pgwXLSExport1->SetSuppressPageHeadersFooters(false);

    pgwXMLExport1 = common(new TpgwXMLExport(this), "pgwXMLExport1");
    pgwXMLExport1->SetBackground(true);
    pgwXMLExport1->SetCreator("Pagewright");
    pgwXMLExport1->SetEmptyLines(true);
    pgwXMLExport1->SetSuppressPageHeadersFooters(false);

    pgwODSExport1 = common(new TpgwODSExport(this), "pgwODSExport1");
    pgwODTExport1 = common(new TpgwODTExport(this), "pgwODTExport1");
    for (TpgwODFExport* odf :
         {static_cast<TpgwODFExport*>(pgwODSExport1), static_cast<TpgwODFExport*>(pgwODTExport1)}) {
        odf->SetExportEMF(true);
        odf->SetBackground(true);
        odf->SetCreator("Pagewright");
        odf->SetEmptyLines(true);
        odf->SetSuppressPageHeadersFooters(false);
    }

    pgwTXTExport1 = common(new TpgwTXTExport(this), "pgwTXTExport1");
    pgwTXTExport1->SetScaleWidth(1.0);
    pgwTXTExport1->SetScaleHeight(1.0);
    pgwTXTExport1->SetBorders(false);
    pgwTXTExport1->SetPseudogrpahic(false);
    pgwTXTExport1->SetPageBreaks(true);
    pgwTXTExport1->SetOEMCodepage(false);
    pgwTXTExport1->SetEmptyLines(false);
    pgwTXTExport1->SetLeadSpaces(false);
    pgwTXTExport1->SetPrintAfter(false);
    pgwTXTExport1->SetPrinterDialog(true);
    pgwTXTExport1->SetUseSavedProps(true);

    pgwMailExport1 = common(new TpgwMailExport(this), "pgwMailExport1");
    pgwMailExport1->SetShowExportDialog(true);
    pgwMailExport1->SetSmtpPort(25);
    pgwMailExport1->SetUseIniFile(true);
    pgwMailExport1->SetTimeOut(60);
    pgwMailExport1->SetConfurmReading(false);

    pgwCrossObject1 = new TpgwCrossObject(this);
    pgwCrossObject1->SetName("pgwCrossObject1");
    pgwCrossObject2 = new TpgwCrossObject(this);
    pgwCrossObject2->SetName("pgwCrossObject2");
    pgwOLEObject1 = new TpgwOLEObject(this);
    pgwOLEObject1->SetName("pgwOLEObject1");
    pgwRichObject1 = new TpgwRichObject(this);
    pgwRichObject1->SetName("pgwRichObject1");
    pgwGradientObject1 = new TpgwGradientObject(this);
    pgwGradientObject1->SetName("pgwGradientObject1");
    pgwChartObject1 = new TpgwChartObject(this);
    pgwChartObject1->SetName("pgwChartObject1");
    pgwADOComponents1 = new TpgwADOComponents(this);
    pgwADOComponents1->SetName("pgwADOComponents1");
    pgwUserDataSet1 = new TpgwUserDataSet(this);
    pgwUserDataSet1->SetName("pgwUserDataSet1");
    pgwUserDataSet1->SetUserName("pgwUserDataSet1");
    pgwDesigner1 = new TpgwDesigner(this);
    pgwDesigner1->SetName("pgwDesigner1");
    pgwDesigner1->DefaultFont()->SetHeight(-13);
}

void TMainForm::ShowExamReport(const Variant& id) {
    TMainUnitValues& v = MainUnit();
    v.RichWysiwyg = true;
    ClearReport();
    TADOQuery* q = DM->Mqry;
    q->Close();
    q->Open();
    if (!q->Locate("id", id, 0)) {
        // The row the query stands on now is another exam's: its report under this exam's
        // details would put two patients on one screen.
        MessageBox(this, "检查数据库中已没有这项检查, 无法显示它的报告。\n\n检查: " + examLabel_,
                   "警告", MB_ICONWARNING);
        return;
    }
    openedExam_ = id;
    v.ExportBaseName = examBaseName();
    const std::string name = ReportTemplateName(ExamFieldText("rep_format"));
    templateFile_ = existing(IncludeTrailingPathDelimiter(v.ReportFormatDir) + name);
    if (!LoadExamTemplate(templateFile_)) return;
    pgwpt->ShowReport(true);
    UpdateReportCommands();
}

void TMainForm::ClearReport() {
    pictures_.reset();
    MainUnit().ExportBaseName.clear();
    pgwpt->Timer()->SetEnabled(false);
    // A run in progress is only stopped: its template and pages go as it ends (see
    // PrepareReport).
    if (ReportRunning()) {
        stopRequested_ = true;
        // Asked for from within the script's run (it lets events through as it runs).
        if (const TksScript* script = pgwpt->Script())
            scriptCut_ = scriptCut_ || script->Running || script->ActiveProgram;
        pgwpt->SetTerminated(true);
        UpdateReportCommands();
        return;
    }
    pgwpt->Clear();
    pgwPrv->Clear();
    UpdateReportCommands();
}

bool TMainForm::ReportRunning() const {
    return preparing_ || (pgwpt->Engine() && pgwpt->Engine()->Running());
}

void TMainForm::PrepareReport() {
    pgwpt->Timer()->SetEnabled(false);
    preparing_ = true;
    stopRequested_ = false;
    UpdateReportCommands();
    ShowPreparing(true);
    // The report's own box names neither the template nor the exam: its errors are told here.
    TpgwEngineOptions* options = pgwpt->EngineOptions();
    const TpgwSilentMode mode = options->NewSilentMode();
    options->SetNewSilentMode(simSilent);
    try {
        pgwpt->BuildPreparedPages(false);
    } catch (...) {
        options->SetNewSilentMode(mode);
        RunEnded();
        throw;
    }
    options->SetNewSilentMode(mode);
    // A run stopped for another exam, the query or the closing is no one's concern any more;
    // but a script that would not end is the template's fault, told before the next exam opens
    // (the user closing the program needs no word).
    const bool stopped = stopRequested_;
    const bool cut = scriptCut_ && !pendingClose_;
    scriptCut_ = false;
    // The run is over: its 停止 is not offered beside the box that tells of it.
    ShowPreparing(false);
    if (stopped && cut)
        MessageBox(this,
                   "报告模板的脚本一直没有结束, 已被中止, 这份报告没有做完。\n" + templateFile_ +
                       "\n\n检查: " + cutExam_,
                   "警告", MB_ICONWARNING);
    cutExam_.clear();
    RunEnded();
    if (stopped || pgwpt->Errors().Count() == 0) return;
    std::string text = templateFile_ + "\n" + GetResources().GetText("clErrors");
    for (int i = 0; i < pgwpt->Errors().Count(); ++i)
        text += "\n" + pgwpt->Errors().Strings(i);
    MessageBox(this, text + "\n\n检查: " + examLabel_, "错误", MB_ICONERROR);
}

void TMainForm::ShowPreparing(bool show) {
    if (show) {
        PreparingPanel->SetBounds(pgwPrv->Left() + std::max(0, (pgwPrv->Width() - kBoxWidth) / 2),
                                  pgwPrv->Top() + std::max(0, (pgwPrv->Height() - kBoxHeight) / 3),
                                  kBoxWidth, kBoxHeight);
        PreparingPanel->BringToFront();
    }
    PreparingPanel->SetVisible(show);
}

void TMainForm::StopButtonClick(TObject*) {
    if (!ReportRunning()) return;
    // The exam stays open: its template is named as for a stop that opens another.
    if (!examLabel_.empty()) cutExam_ = examLabel_;
    ClearReport();
}

void TMainForm::RunEnded() {
    preparing_ = false;
    ShowPreparing(false);
    // A run stopped half-way made some of the pages, and its page totals count only those:
    // they are never shown, printed or exported as the report.
    if (stopRequested_) {
        stopRequested_ = false;
        pgwpt->Clear();
        pgwPrv->Clear();
    }
    UpdateReportCommands();
}

void TMainForm::UpdateReportCommands() {
    // Pages still being made, or those of a run that was stopped, are no report to print.
    if (!WdItem3 || !pendingOpen_) return;
    const bool whole = !ReportPreparing();
    WdItem3->SetEnabled(whole);
    WdSubmenuItem2->SetEnabled(whole);
}

bool TMainForm::LoadExamTemplate(const std::string& file) {
    // The reader's own box names neither the file nor the exam: its errors are told here.
    TpgwEngineOptions* options = pgwpt->EngineOptions();
    const TpgwSilentMode mode = options->NewSilentMode();
    options->SetNewSilentMode(simSilent);
    std::vector<std::string> causes;
    bool failed = false;
    try {
        // A missing file leaves the report empty, without a word.
        if (!pgwpt->LoadFromFile(file, false)) {
            options->SetNewSilentMode(mode);
            return true;
        }
    } catch (const std::exception& e) {
        failed = true;
        SplitLines(e.what(), causes);
    }
    options->SetNewSilentMode(mode);
    if (!failed && pgwpt->Errors().Count() == 0) return true;
    for (int i = 0; i < pgwpt->Errors().Count(); ++i)
        SplitLines(pgwpt->Errors().Strings(i), causes);
    bool pages = false;
    for (int i = 0; i < pgwpt->PageListCount(); ++i)
        pages = pages || !dynamic_cast<TpgwDataPage*>(pgwpt->PageAt(i));
    const std::string exam = "\n\n检查: " + examLabel_;
    if (failed || !pages) {
        // What the file's bytes tell (empty, a picture, cut short) says more than the reader,
        // which fails on each alike.
        if (std::string fault = TemplateFileFault(file); !fault.empty())
            causes = {std::move(fault)};
        else
            causes.insert(causes.begin(), "dsNotTemplate");
        // Nothing read in part is prepared.
        pgwpt->Clear();
        MessageBox(this, CantLoadTemplateText(file, causes) + exam, "错误", MB_ICONERROR);
        return false;
    }
    // A template read with faults prepares what was read, as it always has; the user learns
    // which template is at fault and for which exam.
    const TpgwResources& res = GetResources();
    std::string text = file + "\n" + res.GetText("clErrors");
    for (const std::string& cause : causes)
        text += "\n" + res.GetText(cause);
    MessageBox(this, text + exam, "错误", MB_ICONERROR);
    return true;
}

void TMainForm::pgwptBeforePrint(TpgwComponent*) {
    TMainUnitValues& v = MainUnit();
    // Every call would do the same; one per run serves every object.
    if (filledThisRun_) return;
    filledThisRun_ = true;
    v.ExportBaseName = examBaseName();

    ExamPictures& pictures = Pictures();
    const std::string templateName = ReportTemplateName(ExamFieldText("rep_format"));
    const bool withPictures = !ExamFieldText("imagepath").empty();
    if (!pictures.Loaded) {
        pictures.Loaded = true;
        ExamPictures::Load(pictures.Logo, settingsFile(v.LogoFile, v.ExeFolder));
        pictures.Count = withPictures ? TemplatePictureCount(templateName) : 0;
        for (int k = 0; k < pictures.Count; ++k) {
            const std::string file =
                IncludeTrailingPathDelimiter(ExamFolder()) + "rpt" + std::to_string(k + 1) + ".jpg";
            ExamPictures::Load(pictures.Exam[static_cast<std::size_t>(k)],
                               ExamFolder().empty() ? std::string() : existing(file));
        }
    }

    if (auto* host = named<TpgwCustomMemoView>(*pgwpt, "hostname")) host->SetText(v.HospitalName);
    for (const char* rich : {"Rich1", "Rich2"})
        if (auto* r = named<TpgwRichView>(*pgwpt, rich)) {
            r->SetWysiwyg(v.RichWysiwyg);
            r->SetExpressionDelimiters("[]");
        }
    // An unreadable picture leaves its object as the template has it; its error joins the
    // report's list and the rest of the report still prints.
    auto fill = [this](const ExamPictures::Entry& entry, const std::string& objectName) {
        if (!entry.Present) return;
        auto* view = named<TpgwPictureView>(*pgwpt, objectName);
        if (!view) return;
        if (!entry.Error.empty())
            pgwpt->Errors().Add(objectName + ": " + entry.Error);
        else
            view->Picture()->Assign(entry.Picture);
    };
    fill(pictures.Logo, "logo");
    for (int k = 0; k < pictures.Count; ++k)
        fill(pictures.Exam[static_cast<std::size_t>(k)], "Picture" + std::to_string(k + 1));
}

bool TMainForm::ReportPreparing() const {
    return pendingOpen_->Enabled() || pgwpt->Timer()->Enabled() || ReportRunning();
}

void TMainForm::UpdateZoomText() {
    if (WdItem8 && pgwPrv)
        WdItem8->SetCaption(std::to_string(Round(pgwPrv->Zoom() * 100)) + "%");
}

// The preview lays its pages out again (and tells its host) only when it has pages: an empty
// report's zoom is shown here.
void TMainForm::WdItem10Click(TObject*) {
    pgwPrv->SetZoom(pgwPrv->Zoom() - 0.1);
    UpdateZoomText();
}
void TMainForm::WdItem9Click(TObject*) {
    pgwPrv->SetZoom(pgwPrv->Zoom() + 0.1);
    UpdateZoomText();
}
void TMainForm::WdItem8Click(TObject*) {
    pgwPrv->SetZoom(1.0);
    UpdateZoomText();
}
void TMainForm::WdItem7Click(TObject*) {
    pgwPrv->SetZoomMode(zmWholePage);
    UpdateZoomText();
}
void TMainForm::WdItem6Click(TObject*) {
    pgwPrv->SetZoomMode(zmPageWidth);
    UpdateZoomText();
}
void TMainForm::WdItem5Click(TObject*) {
    pgwPrv->SetZoomMode(zmManyPages);
    UpdateZoomText();
}

void TMainForm::WdItem3Click(TObject*) {
    if (ReportPreparing()) return;
    TpgwPrintOptions* o = pgwpt->PrintOptions();
    o->SetPrinter("Default");
    o->SetCopies(1);
    o->SetPrintPages(ppAll);
    o->SetCollate(true);
    o->SetShowDialog(false);
    pgwpt->PrintPrepared();
}

TpgwCustomExportFilter* TMainForm::ExportFilterOf(TObject* sender) const {
    if (sender == WdItem1) return pgwPDFExport1;
    if (sender == WdItem2) return pgwTIFFExport1;
    if (sender == WdItem11) return pgwRTFExport1;
    if (sender == WdItem12) return pgwBMPExport1;
    if (sender == WdItem13) return pgwJPEGExport1;
    if (sender == WdItem14) return pgwHTMLExport1;
    return nullptr;
}

void TMainForm::ExportClick(TObject* sender) {
    TpgwCustomExportFilter* filter = ExportFilterOf(sender);
    if (!filter || ReportPreparing()) return;
    filter->SetFileName(CleanExportName(MainUnit().ExportBaseName));
    pgwpt->ExportTo(filter);
}
