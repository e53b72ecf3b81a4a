// The designer window's File, Report and Help commands: new, open and save with the host's
// events, the recent-file list, pages and dialogs, the preview run from inside the designer,
// help and the about box.

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/code_templates.h"
#include "designer/editors/new_item_form.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/std_wizard_generator.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "platform/core/date_time.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/template_fault.h"
#include "report/template_formats.h"
#include "report/variables.h"
#include "script/script.h"

namespace {

constexpr std::size_t kMaxRecentFiles = 8;
constexpr int kRecentFileTag = 100;
constexpr std::uint16_t kKeyF1 = 112;

std::string res(std::string_view key) {
    return GetResources().GetText(key);
}

bool sameFileName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The one name a recent file is listed under, however it was typed or reached: absolute, with
// "." and ".." and the links of the part that exists resolved. A drive-letter or network path
// names nothing here and stays as it is.
std::string recentFileName(const std::string& fileName) {
    if (fileName.empty() || ToNativePath(fileName).empty()) return fileName;
    const std::string expanded = ExpandFileName(fileName);
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(expanded, ec);
    return ec || canonical.empty() ? expanded : canonical.string();
}

// Sets a value for the length of a scope and puts the one before back on every path.
template <class T> class TRestoreOnExit {
public:
    TRestoreOnExit(T& target, T value) : target_(target), before_(target) { target = value; }
    ~TRestoreOnExit() { target_ = before_; }
    TRestoreOnExit(const TRestoreOnExit&) = delete;
    TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

private:
    T& target_;
    T before_;
};

} // namespace

// The about box: product, version, credits and where to reach us.
class TpgwAboutForm : public TForm {
    LUMETRA_CLASS(TpgwAboutForm, TForm)
public:
    // A label with the tag 1 opens its web address, one with the tag 2 mails to its text.
    TpgwAboutForm(TComponent* owner, std::function<bool(const std::string&)> openLink)
        : TForm(owner), openLink_(std::move(openLink)) {
        if (!openLink_) openLink_ = OpenWithDesktop;
        SetName("pgwAboutForm");
        SetCaption(res("2600"));
        SetPosition(poScreenCenter);
        SetKeyPreview(true);
        int top = 12;
        auto label = [this, &top](const std::string& text, int tag) {
            auto* l = new TLabel(this);
            l->SetParent(this);
            l->SetCaption(text);
            l->SetTag(tag);
            l->SetBounds(16, top, 320, 18);
            top += 24;
            if (tag == 1 || tag == 2) {
                l->SetCursor(crHandPoint);
                l->Font()->SetColor(clBlue);
                l->OnClick = [this, l](TObject*) {
                    openLink_(l->Tag() == 2 ? "mailto:" + l->Caption() : l->Caption());
                };
            }
            return l;
        };
        label("Lumetra Pagewright 6.0", 0);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        label("(c) 1998-" + std::to_string(1900 + local.tm_year) + " Lumetra report team", 0);
        label(res("2601"), 0);
        label("https://lumetra.example/pagewright", 1);
        label(res("2602"), 0);
        label("sales@lumetra.example", 2);
        label(res("2603"), 0);
        label("support@lumetra.example", 2);
        auto* ok = new TButton(this);
        ok->SetName("OkB");
        ok->SetParent(this);
        ok->SetCaption(res("1"));
        ok->SetBounds(264, top + 4, 75, 25);
        ok->SetModalResult(mrOk);
        ok->SetDefault(true);
        ok->SetCancel(true);
        SetClientWidth(352);
        SetClientHeight(top + 41);
        MirrorForRightToLeft(*this);
        OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
            if (key == VK_ESCAPE) {
                key = 0;
                SetModalResult(mrCancel);
            }
        };
    }

private:
    std::function<bool(const std::string&)> openLink_;
};

// ---- controls ----------------------------------------------------------------------------------

void TpgwDesignerForm::createFileControls() {
    ExitCmd = newAction("ExitCmd", "Exit", scAlt | 'X');
    HelpContentsCmd = newAction("HelpContentsCmd", "Help Contents...", kKeyF1);
    AboutCmd = newAction("AboutCmd", "About Pagewright...");
    NewReportCmd->OnExecute = [this](TObject* s) { NewReportCmdExecute(s); };
    OpenCmd->OnExecute = [this](TObject* s) { OpenCmdExecute(s); };
    SaveCmd->OnExecute = [this](TObject* s) { SaveCmdExecute(s); };
    SaveAsCmd->OnExecute = [this](TObject* s) { SaveAsCmdExecute(s); };
    NewPageCmd->OnExecute = [this](TObject* s) { NewPageCmdExecute(s); };
    NewDialogCmd->OnExecute = [this](TObject* s) { NewDialogCmdExecute(s); };
    DeletePageCmd->OnExecute = [this](TObject* s) { DeletePageCmdExecute(s); };
    PreviewCmd->OnExecute = [this](TObject* s) { PreviewCmdExecute(s); };
    HelpContentsCmd->OnExecute = [this](TObject* s) { HelpContentsCmdExecute(s); };
    AboutCmd->OnExecute = [this](TObject* s) { AboutCmdExecute(s); };
    ExitCmd->OnExecute = [this](TObject*) { Close(); };
    PageSettingsCmd->OnExecute = [this](TObject* s) { PageSettingsCmdExecute(s); };
    ReportDataCmd->OnExecute = [this](TObject* s) { ReportDataCmdExecute(s); };
    ReportOptionsCmd->OnExecute = [this](TObject* s) { ReportOptionsCmdExecute(s); };
    VariablesCmd->OnExecute = [this](TObject* s) { VariablesCmdExecute(s); };
    ReportStylesCmd->OnExecute = [this](TObject* s) { ReportStylesCmdExecute(s); };
    NewItemCmd->OnExecute = [this](TObject* s) { NewItemCmdExecute(s); };
    ConnectionsMI->SetEnabled(static_cast<bool>(ConnectionsEditorHook()));
    ConnectionsMI->OnClick = [this](TObject*) {
        if (ConnectionsEditorHook() && Report()) ConnectionsEditorHook()(*Report(), this);
    };

    auto item = [this](TMenuItem* parent, const char* name, const std::string& caption,
                       TAction* action) {
        auto* i = new TMenuItem(this);
        if (name) i->SetName(name);
        i->SetCaption(caption);
        if (action) {
            i->SetShortCut(0);
            i->OnClick = [action](TObject*) {
                if (action->Enabled()) action->Execute();
            };
            commandItems_.emplace_back(action, i);
        }
        parent->Add(i);
        return i;
    };
    for (TAction* a : {NewItemCmd, NewReportCmd, NewPageCmd, NewDialogCmd, OpenCmd, SaveCmd,
                       SaveAsCmd, PreviewCmd})
        item(FileMenu, nullptr, a->Caption(), a);
    SepMI11 = item(FileMenu, "SepMI11", "-", nullptr);
    SepMI11->SetVisible(false);
    SepMI4 = item(FileMenu, "SepMI4", "-", nullptr);
    item(FileMenu, nullptr, ExitCmd->Caption(), ExitCmd);
    for (TAction* a : {ReportDataCmd, VariablesCmd, ReportStylesCmd, ReportOptionsCmd})
        item(ReportMenu, nullptr, a->Caption(), a);
    item(HelpMenu, nullptr, HelpContentsCmd->Caption(), HelpContentsCmd);
    item(HelpMenu, nullptr, AboutCmd->Caption(), AboutCmd);
}

// ---- new report --------------------------------------------------------------------------------

void TpgwDesignerForm::MakeEmptyReport() {
    TpgwReport* report = Report();
    if (!report) return;
    report->Clear();
    auto* data = new TpgwDataPage(report);
    data->SetName("Data");
    auto* page = new TpgwReportPage(report);
    page->SetName("Page1");
}

void TpgwDesignerForm::ApplyNewReportDefaults() {
    TpgwReport* report = Report();
    if (!report) return;
    TpgwDesigner* component = ProcessDesigner();
    const std::string language = component ? component->DefaultScriptLanguage() : "PascalScript";
    report->SetScriptLanguage(language.empty() ? std::string("PascalScript") : language);
    TpgwReportPage* first = nullptr;
    for (int i = 0; i < report->PageListCount() && !first; ++i)
        if (!dynamic_cast<TpgwDataPage*>(report->PageAt(i)))
            first = dynamic_cast<TpgwReportPage*>(report->PageAt(i));
    if (first) {
        if (component) {
            first->SetLeftMargin(component->DefaultLeftMargin());
            first->SetBottomMargin(component->DefaultBottomMargin());
            first->SetRightMargin(component->DefaultRightMargin());
            first->SetTopMargin(component->DefaultTopMargin());
            first->SetPaperSize(component->DefaultPaperSize());
            first->SetOrientation(component->DefaultOrientation());
        } else {
            first->ApplyDefaults();
        }
    }
    if (CodeWindow) {
        TStrings* lines = CodeWindow->Lines();
        lines->Clear();
        MakeDefaultScript(*lines, report->ScriptLanguage());
        CodeWindow->SetLines(lines);
        report->SetScriptText(CodeWindow->Lines());
    } else {
        report->ScriptText()->Clear();
        MakeDefaultScript(*report->ScriptText(), report->ScriptLanguage());
    }
    showScriptLanguage();
}

void TpgwDesignerForm::showScriptLanguage() {
    if (LangCB && Report())
        LangCB->SetItemIndex(LangCB->Items().IndexOf(Report()->ScriptLanguage()));
    UpdateCodeSyntax();
}

void TpgwDesignerForm::NewReportCmdExecute(TObject*) {
    TpgwReport* report = Report();
    if (!report || !Allowed(drDontCreateReport) || scriptRunning_) return;
    if (Modified()) {
        const TModalResult answer = AskSaveChanges();
        if (answer == mrCancel) return;
        // The old report is dropped only once it is safe on disk.
        if (answer == mrYes && !SaveReport(false, true)) return;
    }
    MakeNewReport();
    RebuildPageTabs(-2);
    ShowWindowTitle();
    // As after an open: the replaced report is no step to undo back to.
    undoBuffer_->DropUndo();
    NotifyChanged(false);
}

void TpgwDesignerForm::MakeNewReport() {
    TpgwReport* report = Report();
    if (!report) return;
    const double g = Workspace ? Workspace->BandCaptionHeight() : 0;
    double h = 6 * pg01cm;
    if (units_ == 1) h = 3 * pg01in;
    if (units_ == 2) h = 20;
    if (units_ == 3) h = pg1CharY;

    pressSelectTool();
    ResetSelection();
    TpgwCustomDesigner::ShowPage(nullptr);
    // A new report is a new layout over the same data: the host's data sets stay offered, also
    // those of a host that did not name them to the report.
    const std::vector<TpgwDataSet*> hostDataSets = HostDataSetsOf(*report);
    report->Clear();
    for (TpgwDataSet* ds : hostDataSets)
        if (!report->DataSets()->FindByDataSet(ds)) report->DataSets()->Add(ds);
    report->SetFileName("");
    auto* data = new TpgwDataPage(report);
    data->SetName("Data");
    TpgwReportPage* page =
        report->DotMatrixReport() ? new TpgwDMPPage(report) : new TpgwReportPage(report);
    page->SetName("Page1");
    ApplyNewReportDefaults();

    auto* title = new TpgwReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetTop(g);
    title->SetHeight(h);
    auto* master = new TpgwMasterData(page);
    master->SetName("MasterData1");
    master->SetHeight(h);
    master->SetTop(2 * g + 2 * h);
    auto* footer = new TpgwPageFooter(page);
    footer->SetName("PageFooter1");
    footer->SetHeight(h);
    footer->SetTop(3 * g + 4 * h);
    auto* memo = new TpgwMemoView(footer);
    memo->SetName("Memo1");
    memo->SetBounds((page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * pg01cm,
                    0, 2 * pg1cm, 5 * pg01cm);
    memo->SetHAlign(haRight);
    memo->SetText("[Page#]");
}

void TpgwDesignerForm::NewItemCmdExecute(TObject*) {
    if (!Report() || !Allowed(drDontCreateReport) || scriptRunning_) return;
    // A wizard or a template may replace the report: its changes are asked about first.
    if (!confirmDiscard(true)) return;
    {
        // The dialog does its work as it goes.
        TpgwNewItemForm dialog(this);
        if (RunEditorDialog(dialog) != mrOk) return;
    }
    showScriptLanguage();
    ShowWindowTitle();
}

// ---- open --------------------------------------------------------------------------------------

bool TpgwDesignerForm::confirmDiscard(bool useEvents) {
    if (!Modified()) return true;
    const TModalResult answer = AskSaveChanges();
    if (answer == mrCancel) return false;
    // Yes goes on only when the save went through: otherwise the changes would be lost.
    return answer == mrNo || SaveReport(false, useEvents);
}

void TpgwDesignerForm::OpenReport(const std::string& fileName, bool useEvents) {
    TpgwReport* report = Report();
    if (!report || scriptRunning_) return;
    // Errors of loading are shown in message boxes here, whatever the host chose.
    TpgwEngineOptions* options = report->EngineOptions();
    struct TSilentRestore {
        TpgwEngineOptions* options;
        TpgwSilentMode before;
        ~TSilentRestore() { options->SetNewSilentMode(before); }
    } silent{options, options->NewSilentMode()};
    options->SetNewSilentMode(simMessageBoxes);

    TpgwDesigner* component = ProcessDesigner();
    auto load = [this, report](const std::string& name) {
        ResetSelection();
        TpgwCustomDesigner::ShowPage(nullptr);
        const TpgwLegacyTemplateLoader& legacy = LegacyTemplateLoader();
        if (legacy.OnLoad && legacy.Matches(name)) {
            bool loaded = false;
            std::string error;
            try {
                report->Clear();
                loaded = legacy.OnLoad(report, name);
            } catch (const std::exception& e) {
                error = std::string("\n") + e.what();
            }
            // Only this designer's own format is written: a save asks for a new name rather
            // than writing over the older file.
            report->SetFileName("");
            if (!loaded) {
                MessageDlg(res("dsCantLoad") + "\n" + name + error, mtError, BtnBit(mbOK));
                MakeEmptyReport();
                return;
            }
            AddRecentFile(name);
            return;
        }
        // A file that cannot be read leaves the report as it was, and one box names the file
        // and what is wrong with it.
        auto refuse = [&name](const std::vector<std::string>& causes) {
            MessageDlg(CantLoadTemplateText(name, causes), mtError, BtnBit(mbOK));
        };
        if (!FileExists(name)) {
            refuse({"dsFileNotFound"});
            return;
        }
        TMemoryStream before;
        const std::string beforeName = report->FileName();
        report->SaveToStream(before, true, false);
        std::string cause;
        {
            // The reading errors go into that one box rather than a box of their own.
            TpgwEngineOptions* options = report->EngineOptions();
            options->SetNewSilentMode(simSilent);
            try {
                report->LoadFromFile(name, false);
            } catch (const std::exception& e) {
                cause = e.what();
            }
            options->SetNewSilentMode(simMessageBoxes);
        }
        bool pages = false;
        for (int i = 0; i < report->PageListCount(); ++i)
            pages = pages || !dynamic_cast<TpgwDataPage*>(report->PageAt(i));
        // A file that is no template leaves its reading errors and no page to design.
        if (cause.empty() && !pages)
            for (int i = 0; i < report->Errors().Count(); ++i)
                cause += (cause.empty() ? "" : "\n") + report->Errors().Strings(i);
        if (!cause.empty()) {
            before.SetPosition(0);
            // Read back as the undo buffer does: no password is asked for again.
            const bool reloading = report->ReloadingAfterRun();
            report->SetReloadingAfterRun(true);
            try {
                report->LoadFromStream(before);
            } catch (...) {
                report->SetReloadingAfterRun(reloading);
                throw;
            }
            report->SetReloadingAfterRun(reloading);
            report->SetFileName(beforeName);
            // What the file's bytes tell (empty, a picture, cut short) says more than the
            // reader, which fails on each alike; else the readers' messages are looked up, so
            // those the string table knows read in the program's language.
            if (const std::string fault = TemplateFileFault(name); !fault.empty()) {
                refuse({fault});
                return;
            }
            std::vector<std::string> causes{"dsNotTemplate"};
            std::size_t from = 0;
            while (from <= cause.size()) {
                const std::size_t end = std::min(cause.find('\n', from), cause.size());
                causes.push_back(cause.substr(from, end - from));
                from = end + 1;
            }
            refuse(causes);
            return;
        }
        // What was read of a template with faults is kept, and its errors shown as before.
        if (report->Errors().Count() > 0) report->ReportErrors();
        AddRecentFile(report->FileName());
    };

    if (!fileName.empty()) {
        if (!confirmDiscard(useEvents)) return;
        if (useEvents && component && component->OnLoadRecentReport) {
            ResetSelection();
            TpgwCustomDesigner::ShowPage(nullptr);
            if (!component->OnLoadRecentReport(report, fileName)) {
                RebuildPageTabs(-2);
                return;
            }
        } else {
            load(fileName);
        }
        RebuildFromReport();
        showScriptLanguage();
        ShowWindowTitle();
        return;
    }
    if (useEvents && component && component->OnLoadReport) {
        // The host loads what it likes; the changes here are asked about all the same.
        if (!confirmDiscard(useEvents)) return;
        ResetSelection();
        TpgwCustomDesigner::ShowPage(nullptr);
        if (component->OnLoadReport(report)) {
            RebuildFromReport();
            showScriptLanguage();
            ShowWindowTitle();
        } else {
            RebuildPageTabs(-2);
        }
        return;
    }
    TOpenDialog dialog(nullptr);
    if (component) dialog.SetInitialDir(component->OpenDir());
    std::string filter = res("2471");
    if (defaultExt_ != "pg3") filter = "Report (*." + defaultExt_ + ")|*." + defaultExt_;
    const TpgwLegacyTemplateLoader& legacy = LegacyTemplateLoader();
    if (legacy.OnLoad)
        filter = "Report (*." + defaultExt_ + ", " + legacy.FilePattern + ")|*." + defaultExt_ +
                 ";" + legacy.FilePattern;
    dialog.SetFilter(filter);
    dialog.SetDefaultExt(defaultExt_);
    if (!dialog.Execute()) return;
    if (!confirmDiscard(useEvents)) return;
    load(dialog.FileName());
    RebuildFromReport();
    showScriptLanguage();
    ShowWindowTitle();
}

void TpgwDesignerForm::OpenCmdExecute(TObject* sender) {
    if (!Allowed(drDontLoadReport)) return;
    OpenReport("", sender == OpenCmd);
}

void TpgwDesignerForm::RecentFileClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || !Allowed(drDontLoadReport)) return;
    // The item is freed when the list is shown again.
    const std::string name = item->Caption();
    OpenReport(name, true);
}

// ---- save --------------------------------------------------------------------------------------

bool TpgwDesignerForm::SaveReport(bool saveAs, bool useEvents) {
    TpgwReport* report = Report();
    if (!report || !Allowed(drDontSaveReport)) return false;
    if (CodeWindow) report->SetScriptText(CodeWindow->Lines());
    report->ReportOptions()->SetLastChange(Now());
    TpgwDesigner* component = ProcessDesigner();
    if (useEvents && component && component->OnSaveReport) {
        // A host that says it did not save leaves the changes marked.
        if (!component->OnSaveReport(report, saveAs)) return false;
        AddRecentFile(report->FileName());
        ShowWindowTitle();
        noteSaved();
        return true;
    }
    std::string fileName = report->FileName();
    TpgwSaveFormat* hook = SaveFormatHook();
    bool throughHook = false;
    if (saveAs || fileName.empty()) {
        TSaveDialog dialog(nullptr);
        dialog.SetDefaultExt(defaultExt_);
        std::string filter = res("dsRepFilter");
        if (defaultExt_ != "pg3") filter = "Report (*." + defaultExt_ + ")|*." + defaultExt_;
        const bool compressor = static_cast<bool>(TemplateCompressorClass());
        if (compressor) filter += "|" + res("dsComprRepFilter");
        // The hook's entry follows every entry before it.
        const int hookIndex =
            static_cast<int>(std::count(filter.begin(), filter.end(), '|')) / 2 + 2;
        if (hook) filter += "|" + hook->Filter;
        dialog.SetFilter(filter);
        dialog.SetFilterIndex(compressor && report->ReportOptions()->Compressed() ? 2 : 1);
        dialog.SetOptions(dialog.Options() | (1u << ofOverwritePrompt));
        if (component) dialog.SetInitialDir(component->SaveDir());
        dialog.SetFileName(fileName);
        if (!dialog.Execute()) return false;
        fileName = dialog.FileName();
        throughHook = hook && dialog.FilterIndex() >= hookIndex;
        if (!throughHook)
            report->ReportOptions()->SetCompressed(compressor && dialog.FilterIndex() == 2);
    }
    try {
        if (throughHook) {
            if (hook->Save) hook->Save(report, fileName);
        } else {
            report->SaveToFile(fileName);
        }
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, BtnBit(mbOK));
        return false;
    }
    if (!throughHook) report->SetFileName(fileName);
    AddRecentFile(report->FileName());
    ShowWindowTitle();
    noteSaved();
    return true;
}

void TpgwDesignerForm::noteSaved() {
    // A save is no step to undo: the state saved (its time of change) replaces the last record,
    // so that the next undo takes back the last change, and what can be redone stays.
    const bool held = holdingSnapshots_;
    holdingSnapshots_ = true;
    try {
        NotifyChanged(false);
    } catch (...) {
        holdingSnapshots_ = held;
        throw;
    }
    holdingSnapshots_ = held;
    if (undoBuffer_ && snapshotRoot() && !held) undoBuffer_->ReplaceLast(snapshotRoot());
}

void TpgwDesignerForm::SaveCmdExecute(TObject* sender) {
    if (Workspace) Workspace->FinishFloat();
    if (Inspector) Inspector->FormDeactivate();
    if (!Allowed(drDontSaveReport) || scriptRunning_) return;
    SaveReport(false, sender == SaveCmd);
}

void TpgwDesignerForm::SaveAsCmdExecute(TObject* sender) {
    if (Workspace) Workspace->FinishFloat();
    if (Inspector) Inspector->FormDeactivate();
    if (!Allowed(drDontSaveReport) || scriptRunning_) return;
    SaveReport(true, sender == SaveAsCmd);
}

// ---- recent files and the caption -------------------------------------------------------------

void TpgwDesignerForm::rememberRecentFile(const std::string& name) {
    const std::string fileName = recentFileName(name);
    if (fileName.empty()) return;
    recentFiles_.erase(
        std::remove_if(recentFiles_.begin(), recentFiles_.end(),
                       [&](const std::string& f) { return sameFileName(f, fileName); }),
        recentFiles_.end());
    recentFiles_.push_back(fileName);
}

void TpgwDesignerForm::AddRecentFile(const std::string& fileName) {
    if (!fileName.empty()) {
        rememberRecentFile(fileName);
        while (recentFiles_.size() > kMaxRecentFiles)
            recentFiles_.erase(recentFiles_.begin());
    }
    if (!FileMenu || !SepMI4) return;
    SepMI11->SetVisible(!recentFiles_.empty());
    for (int i = FileMenu->Count() - 1; i >= 0; --i)
        if (FileMenu->Items(i)->Tag() == kRecentFileTag) delete FileMenu->Items(i);
    if (!Allowed(drDontShowRecentFiles)) return;
    for (auto it = recentFiles_.rbegin(); it != recentFiles_.rend(); ++it) {
        auto* item = new TMenuItem(this);
        item->SetCaption(*it);
        item->SetTag(kRecentFileTag);
        // Opening rebuilds these items: the click's own item must not be freed while its
        // handler runs, so the open follows from the event loop.
        item->OnClick = [this](TObject* s) {
            const std::string name = static_cast<TMenuItem*>(s)->Caption();
            Application()->PostCall(this, [this, name] {
                if (Allowed(drDontLoadReport)) OpenReport(name, true);
            });
        };
        FileMenu->Insert(SepMI4->MenuIndex(), item);
    }
}

void TpgwDesignerForm::ShowWindowTitle() {
    SetCaption("Pagewright - " + ShowFileTitle());
}

void TpgwDesignerForm::ListTemplates(TStrings& list) {
    list.Clear();
    TpgwDesigner* component = ProcessDesigner();
    if (component && component->OnGetTemplateList) {
        component->OnGetTemplateList(&list);
        return;
    }
    std::string folder = templateDir_;
    if (folder.empty() || folder == ".")
        folder = std::filesystem::path(Application()->ExeName()).parent_path().string();
    std::error_code ec;
    const std::string ext = "." + defaultExt_;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() > ext.size() && sameFileName(name.substr(name.size() - ext.size()), ext))
            list.Add((std::filesystem::path(folder) / name).string());
    }
}

// ---- pages -------------------------------------------------------------------------------------

void TpgwDesignerForm::NewPageCmdExecute(TObject*) {
    TpgwReport* report = Report();
    if (!report || !Allowed(drDontCreatePage) || scriptRunning_) return;
    ResetSelection();
    TpgwReportPage* page =
        report->DotMatrixReport() ? new TpgwDMPPage(report) : new TpgwReportPage(report);
    page->MakeUniqueName();
    page->ApplyDefaults();
    RebuildPageTabs(report->PageListCount() - 1);
    NotifyChanged(true);
}

void TpgwDesignerForm::NewDialogCmdExecute(TObject*) {
    TpgwReport* report = Report();
    if (!report || !Allowed(drDontCreatePage) || scriptRunning_) return;
    ResetSelection();
    auto* page = new TpgwDialogPage(report);
    page->MakeUniqueName();
    page->SetBounds(265, 150, 300, 200);
    if (TpgwDesigner* component = ProcessDesigner()) page->SetFont(component->DefaultFont());
    RebuildPageTabs(report->PageListCount() - 1);
    NotifyChanged(true);
}

void TpgwDesignerForm::DeletePageCmdExecute(TObject*) {
    TpgwReport* report = Report();
    TpgwComponent* page = Page();
    if (!report || !page || !Allowed(drDontDeletePage) || scriptRunning_) return;
    ResetSelection();
    TpgwCustomDesigner::ShowPage(nullptr);
    if (auto* reportPage = dynamic_cast<TpgwReportPage*>(page)) delete reportPage->Subreport();
    // The pages its subreports printed must not stay behind to print on their own.
    const std::vector<TpgwReportPage*> inner = SubreportPages(page->Objects());
    delete page;
    FreeUnprintedPages(inner, nullptr);
    RebuildPageTabs(-2);
    NotifyChanged(true);
}

// ---- preview -----------------------------------------------------------------------------------

void TpgwDesignerForm::PreviewCmdExecute(TObject*) {
    if (Workspace) Workspace->FinishFloat();
    TpgwReport* report = Report();
    if (Inspector) Inspector->FormDeactivate();
    if (!report || !Allowed(drDontPreviewReport)) return;
    // While the debugger holds the script the command lets it run on (to the next breakpoint).
    if (scriptRunning_) {
        if (scriptPaused_) RunScriptBClick(PreviewCmd);
        return;
    }
    int index = -1;
    for (int i = 0; i < report->PageListCount(); ++i)
        if (report->PageAt(i) == Page()) index = i;
    previewReport(index);
}

void TpgwDesignerForm::previewReport(int returnIndex) {
    TpgwReport* report = Report();
    if (!report) return;
    SaveTabScroll();
    if (CodeWindow) report->SetScriptText(CodeWindow->Lines());
    // The run ends by reading the last recorded state back: typing not yet recorded (as it is
    // on leaving the code page) would be lost.
    if (CodeWindow && CodeWindow->Modified()) {
        NotifyChanged(true);
        CodeWindow->SetModified(false);
    }
    if (!report->SetUpScript()) {
        TksScript* script = report->Script();
        const std::string position = script->ErrorPosition;
        const std::size_t colon = position.find(':');
        int line = 1, column = 1;
        try {
            line = std::stoi(position.substr(0, colon));
            if (colon != std::string::npos) column = std::stoi(position.substr(colon + 1));
        } catch (const std::exception&) {
        }
        RebuildPageTabs(-1);
        if (CodeWindow) {
            CodeWindow->SetPos(column, line);
            CodeWindow->SetErrorText(script->ErrorText);
        }
        return;
    }

    AttachDialogForm(false);
    const int index = returnIndex;
    TpgwPreviewOptions* preview = report->PreviewOptions();
    TpgwEngineOptions* engine = report->EngineOptions();
    const bool modal = preview->Modal(), mdiChild = preview->MDIChild();
    const bool destroyForms = engine->DestroyForms();
    TpgwVariables variables;
    variables.Assign(report->Variables());
    undoBuffer_->PushSnapshot(report);
    TpgwCustomPreview* control = report->Preview();
    report->SetPreview(nullptr);
    preview->SetModal(true);
    engine->SetDestroyForms(false);
    preview->SetMDIChild(false);
    if (WatchList) WatchList->SetScriptRunning(true);

    // The run prepares the template again and frees every object the window points at: the
    // lists let go first and are rebuilt from the snapshot afterwards.
    ResetSelection();
    TpgwCustomDesigner::ShowPage(nullptr);
    try {
        report->ShowReport(true);
    } catch (...) {
    }

    if (WatchList) WatchList->SetScriptRunning(false);
    ResetSelection();
    undoBuffer_->RestoreUndo(report);
    report->Script()->ClearOwnedItems(report);
    report->SetPreview(control);
    preview->SetModal(modal);
    preview->SetMDIChild(mdiChild);
    engine->SetDestroyForms(destroyForms);
    report->Variables()->Assign(&variables);
    if (CodeWindow) CodeWindow->SetLines(report->ScriptText());
    if (index < 0) {
        RebuildPageTabs(-2);
        RebuildPageTabs(-1);
    } else {
        RebuildPageTabs(index);
    }
    RestoreTabScroll();
    if (WatchList) WatchList->RefreshWatches();
}

// ---- help and about ----------------------------------------------------------------------------

void TpgwDesignerForm::HelpContentsCmdExecute(TObject*) {
    std::string topic = ClassName();
    TpgwComponent* page = Page();
    if (!page && CodeWindow) {
        topic = CodeWindow->ClassName();
    } else if (dynamic_cast<TpgwDialogPage*>(page)) {
        topic = page->ClassName();
    } else if (!selection_.empty() && dynamic_cast<TpgwDialogComponent*>(selection_.front())) {
        topic = selection_.front()->ClassName();
    }
    lastHelpTopic_ = topic;
    OpenHelp(topic);
}

void TpgwDesignerForm::AboutCmdExecute(TObject*) {
    TpgwAboutForm about(this, LinkOpener);
    if (AboutBoxHook)
        AboutBoxHook(about);
    else
        about.ShowModal();
}

TpgwSaveFormat*& SaveFormatHook() {
    static TpgwSaveFormat* hook = nullptr;
    return hook;
}

TpgwConnectionsEditor& ConnectionsEditorHook() {
    static TpgwConnectionsEditor editor;
    return editor;
}
