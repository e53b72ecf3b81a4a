// The designer window's code page: the script language, script files, data-tree items dropped
// into the code, completion, the caret status, and the script debugger: runs with breakpoints,
// steps, run to cursor, stop, evaluate and watches.
//
// A paused run sits on the stack inside the report's engine, so while a run is in progress the
// commands that would free or replace what the engine uses (new, open, pages, undo, dialogs,
// preview, closing) are refused; only the debugger, navigation, watches and Evaluate act.

#include <algorithm>
#include <cctype>
#include <functional>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/code_templates.h"
#include "designer/editors/evaluate_form.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "script/language_registry.h"
#include "script/script.h"
#include "script/tools.h"
#include "script/xml_document.h"

namespace {

constexpr std::uint16_t kKeyF2 = 113, kKeyF4 = 115, kKeyF5 = 116, kKeyF7 = 118, kKeyF8 = 119,
                        kKeyF9 = 120;

// The marker condition of Run to Cursor's temporary breakpoint.
constexpr const char* kCursorCondition = "F4";

bool SameName(std::string_view a, std::string_view b) {
    return ksCompareNames(a, b) == 0;
}

std::string Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Runs a closure when the scope ends, also by an exception.
class TRunScope {
public:
    explicit TRunScope(std::function<void()> done) : done_(std::move(done)) {}
    ~TRunScope() { done_(); }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

private:
    std::function<void()> done_;
};

} // namespace

// ---- controls ----------------------------------------------------------------------------------

void TpgwDesignerForm::createCodeControls() {
    // The label and the box are items of the bar, so the buttons are laid out beside them
    // rather than under them.
    LangL = new TLabel(this);
    LangL->SetName("LangL");
    LangL->SetCaption(GetResources().GetTextById(2306));
    CodeTB->AddControl(LangL);
    LangCB = new TComboBox(this);
    LangCB->SetName("LangCB");
    LangCB->SetStyle(csDropDownList);
    LangCB->SetWidth(110);
    CodeTB->AddControl(LangCB);
    GetLanguageList(LangCB->Items());
    LangCB->OnClick = [this](TObject* s) { LangCBClick(s); };
    auto button = [this](TToolButton*& b, const char* name, int image,
                         std::function<void(TObject*)> click) {
        b = new TToolButton(this);
        b->SetName(name);
        b->SetImageIndex(image);
        CodeTB->AddButton(b);
        b->OnClick = std::move(click);
    };
    button(OpenScriptB, "OpenScriptB", diOpen, [this](TObject* s) { OpenScriptBClick(s); });
    button(SaveScriptB, "SaveScriptB", diSave, [this](TObject* s) { SaveScriptBClick(s); });
    button(RunScriptB, "RunScriptB", diRunScript,
           [this](TObject*) { RunScriptBClick(RunScriptB); });
    button(StepScriptB, "StepScriptB", diStepScript, [this](TObject* s) { StepScriptBClick(s); });
    button(StopScriptB, "StopScriptB", diStopScript, [this](TObject* s) { StopScriptBClick(s); });
    button(EvaluateB, "EvaluateB", diEvaluate, [this](TObject* s) { EvaluateBClick(s); });
    button(BreakPointB, "BreakPointB", diBreakPoint, [this](TObject* s) { BreakPointBClick(s); });
    button(RunToCursorB, "RunToCursorB", diRunToCursor,
           [this](TObject* s) { RunToCursorBClick(s); });
}

void TpgwDesignerForm::connectCodeWindow() {
    CodeWindow->OnChange = [this](TObject* s) { CodeChanged(s); };
    CodeWindow->OnChangePos = [this](TObject* s) { ShowCaretPosition(s); };
    CodeWindow->OnCodeCompletion = [this](const std::string& name, TStrings& list) {
        CompleteCode(name, list);
    };
    CodeWindow->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st,
                                    bool& accept) { CodeDragOver(s, src, x, y, st, accept); };
    CodeWindow->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) {
        CodeDragDrop(s, src, x, y);
    };
    if (DataTree)
        for (TTreeView* tree : {DataTree->DataTree, DataTree->VariablesTree,
                                DataTree->FunctionsTree, DataTree->ClassesTree})
            if (tree) tree->OnDblClick = [this](TObject* s) { DataTreeDblClick(s); };
    if (Report()) {
        const int index = LangCB->Items().IndexOf(Report()->ScriptLanguage());
        LangCB->SetItemIndex(index);
    }
    UpdateCodeSyntax();
}

bool TpgwDesignerForm::debugKeyDown(std::uint16_t key, TShiftState shift) {
    constexpr TShiftState kMods = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    const TShiftState mods = shift & kMods;
    const bool codePage = TabIndex() == 0;
    if (codePage && mods == 0 && key == kKeyF4) {
        RunToCursorBClick(RunToCursorB);
    } else if (codePage && mods == 0 && key == kKeyF5) {
        BreakPointBClick(BreakPointB);
    } else if (mods == ShiftBit(ssCtrl) && key == kKeyF2) {
        StopScriptBClick(StopScriptB);
    } else if (codePage && mods == ShiftBit(ssCtrl) && key == kKeyF7) {
        EvaluateBClick(EvaluateB);
    } else if (mods == 0 && key == kKeyF9) {
        RunScriptBClick(RunScriptB);
    } else if (codePage && mods == 0 && (key == kKeyF7 || key == kKeyF8)) {
        RunScriptBClick(StepScriptB);
    } else {
        return false;
    }
    return true;
}

void TpgwDesignerForm::syncRunCommands() {
    if (!scriptRunning_) return;
    for (TAction* action : {NewReportCmd, NewItemCmd, NewPageCmd, NewDialogCmd, DeletePageCmd,
                            OpenCmd, SaveAsCmd, ReportOptionsCmd, ReportStylesCmd, ReportDataCmd,
                            VariablesCmd, PageSettingsCmd, UndoCmd, RedoCmd})
        action->SetEnabled(false);
    for (TToolButton* b : {OpenScriptB, SaveScriptB})
        b->SetEnabled(false);
    LangCB->SetEnabled(false);
}

// ---- language, syntax and script files ---------------------------------------------------------

void TpgwDesignerForm::UpdateCodeSyntax() {
    TpgwReport* report = Report();
    if (!report) return;
    const std::string& language = report->ScriptLanguage();
    if (CodeWindow) CodeWindow->SetSyntax(language);
    static constexpr std::pair<const char*, const char*> kTypes[] = {
        {"PascalScript", "pas"}, {"C++Script", "cpp"}, {"JScript", "js"}, {"BasicScript", "vb"}};
    scriptFilterIndex_ = 5;
    scriptDefaultExt_.clear();
    for (int i = 0; i < 4; ++i)
        if (SameName(language, kTypes[i].first)) {
            scriptFilterIndex_ = i + 1;
            scriptDefaultExt_ = kTypes[i].second;
        }
}

void TpgwDesignerForm::LangCBClick(TObject*) {
    TpgwReport* report = Report();
    if (!report || scriptRunning_ || LangCB->ItemIndex() < 0) return;
    const std::string chosen = LangCB->Items().Strings(LangCB->ItemIndex());
    if (MessageDlg(GetResources().GetText("dsClearScript"), mtConfirmation, mbYesNo) != mrYes) {
        LangCB->SetItemIndex(LangCB->Items().IndexOf(report->ScriptLanguage()));
        return;
    }
    report->SetScriptLanguage(chosen);
    TStringList script;
    MakeDefaultScript(script, chosen);
    CodeWindow->SetLines(&script);
    UpdateCodeSyntax();
    NotifyChanged(true);
    if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
}

void TpgwDesignerForm::OpenScriptBClick(TObject*) {
    if (scriptRunning_) return;
    std::string fileName;
    {
        TOpenDialog dialog(nullptr);
        dialog.SetFilter(GetResources().GetText("2472"));
        dialog.SetFilterIndex(scriptFilterIndex_);
        dialog.SetDefaultExt(scriptDefaultExt_);
        if (!dialog.Execute()) return;
        fileName = dialog.FileName();
    }
    TStringList lines;
    try {
        lines.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, BtnBit(mbOK));
        return;
    }
    CodeWindow->SetLines(&lines);
    NotifyChanged(true);
}

void TpgwDesignerForm::SaveScriptBClick(TObject*) {
    std::string fileName;
    {
        TSaveDialog dialog(nullptr);
        dialog.SetFilter(GetResources().GetText("2473"));
        dialog.SetFilterIndex(scriptFilterIndex_);
        dialog.SetDefaultExt(scriptDefaultExt_);
        dialog.SetOptions(dialog.Options() | (1u << ofOverwritePrompt));
        if (!dialog.Execute()) return;
        fileName = dialog.FileName();
    }
    try {
        CodeWindow->Lines()->SaveToFile(fileName);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, BtnBit(mbOK));
    }
}

// ---- typing, caret and completion --------------------------------------------------------------

void TpgwDesignerForm::CodeChanged(TObject*) {
    if (TabIndex() != 0) return;
    SetModified(true);
    SaveCmd->SetEnabled(true);
    if (!scriptRunning_) UndoCmd->SetEnabled(true);
}

void TpgwDesignerForm::ShowCaretPosition(TObject*) {
    if (TabIndex() != 0 || !CodeWindow) return;
    const TpgwSyntaxPoint p = CodeWindow->GetTextPos();
    positionText_ = Format("%d; %d", {p.Y, p.X});
    sizeText_.clear();
    scaleText_.clear();
    StatusBar->Invalidate();
}

void TpgwDesignerForm::CompleteCode(const std::string& text, TStrings& list) {
    TpgwReport* report = Report();
    if (!report) return;
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t dot = text.find('.', from);
        parts.push_back(Trimmed(std::string_view(text).substr(from, dot - from)));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    if (Trimmed(text).empty()) {
        list.Clear();
        for (TpgwComponent* c : report->AllObjects())
            list.Add(c->Name() + " : " + c->ClassName());
        return;
    }
    std::string type;
    const std::string& first = parts.front();
    if (SameName(first, "Report"))
        type = report->ClassName();
    else if (SameName(first, "Engine"))
        type = report->Engine() ? report->Engine()->ClassName() : std::string();
    else if (SameName(first, "Outline"))
        type = report->PreviewPages() && report->PreviewPages()->Outline()
                   ? report->PreviewPages()->Outline()->ClassName()
                   : std::string();
    else if (TpgwComponent* c = report->FindObject(first))
        type = c->ClassName();
    TksScript* script = report->Script();
    // The last part is what is being typed: the members listed are those of the type before it.
    for (std::size_t i = 1; i + 1 < parts.size() && !type.empty(); ++i) {
        TksClassVariable* cls = script->FindClass(type);
        TksCustomHelper* member = cls ? cls->FindMember(parts[i]) : nullptr;
        type = member ? member->TypeName : std::string();
    }
    if (type.empty()) return;
    TksClassVariable* cls = script->FindClass(type);
    if (!cls || !cls->HostClass) return;
    TksXMLItem tree;
    BuildMembersTree(*script, *cls->HostClass, tree);
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetDuplicates(dupIgnore);
    static constexpr std::pair<std::string_view, TpgwCompletionKind> kPrefixes[] = {
        {"property ", ckProperty},
        {"index property ", ckProperty},
        {"procedure ", ckProcedure},
        {"function ", ckFunction}};
    for (int i = 0; i < tree.Count(); ++i) {
        std::string entry = tree.Items(i)->Prop("text");
        TpgwCompletionKind kind = ckVariable;
        for (const auto& [prefix, k] : kPrefixes)
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                entry.erase(0, prefix.size());
                kind = k;
                break;
            }
        sorted.AddObject(entry, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(kind)));
    }
    list.Assign(sorted);
}

// ---- data-tree items in the code ---------------------------------------------------------------

void TpgwDesignerForm::insertIntoCode(const std::string& text) {
    CodeWindow->InsertText(text);
    if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
}

void TpgwDesignerForm::CodeDragOver(TObject*, TObject* source, int, int, TDragState, bool& accept) {
    auto* tree = dynamic_cast<TTreeView*>(source);
    accept = DataTree && tree && tree->Owner() == DataTree && !DataTree->InsertionText().empty();
}

void TpgwDesignerForm::CodeDragDrop(TObject* sender, TObject* source, int x, int y) {
    bool accept = false;
    CodeDragOver(sender, source, x, y, dsDragMove, accept);
    if (accept) insertIntoCode(DataTree->InsertionText());
}

void TpgwDesignerForm::DataTreeDblClick(TObject*) {
    if (!DataTree) return;
    if (TabIndex() == 0) {
        const std::string insertion = DataTree->InsertionText();
        if (!insertion.empty()) insertIntoCode(insertion);
    } else if (DataTree->OnDataTab() && Report() && Report()->DataSets()->Count() == 0 &&
               ReportDataCmd->Enabled()) {
        ReportDataCmd->Execute();
    }
}

// ---- the debugger ------------------------------------------------------------------------------

void TpgwDesignerForm::RunScriptBClick(TObject* sender) {
    TpgwReport* report = Report();
    if (!report || !CodeWindow) return;
    TksScript* script = report->Script();
    const bool noBreakpoints = CodeWindow->Buffer().BreakpointCount() == 0;
    if (scriptRunning_) {
        scriptStepping_ = sender == StepScriptB;
        if (sender == RunScriptB && noBreakpoints) script->OnRunLine = nullptr;
        scriptPaused_ = false;
        return;
    }
    if (!PreviewCmd->Enabled()) return;
    // A step started from idle stops at the first statement, breakpoints or not; a run starts
    // stopping at breakpoints only, whatever the last run ended in.
    scriptStepping_ = sender == StepScriptB;
    // The script goes to the report with the text as it stands.
    report->SetScriptText(CodeWindow->Lines());
    const bool freeRun = sender == RunScriptB && noBreakpoints;
    // The run reloads the template when it ends, freeing every object the surface, the lists
    // and the tool windows point to: they let go first and come back on the new objects.
    int pageIndex = 0;
    for (int i = 0; i < report->PageListCount(); ++i)
        if (report->PageAt(i) == Page()) pageIndex = i;
    const int returnIndex = Page() ? pageIndex : -1;
    ResetSelection();
    TpgwCustomDesigner::ShowPage(nullptr);
    // The restrictions bring this one back only when it was on: the run's switching off must
    // not stay.
    const bool newDialogOn = NewDialogCmd->Enabled();
    scriptRunning_ = true;
    scriptFirstStop_ = true;
    if (WatchList) WatchList->SetScriptRunning(true);
    syncRunCommands();
    TRunScope done([this, report, script, pageIndex, newDialogOn] {
        scriptRunning_ = false;
        NewDialogCmd->SetEnabled(newDialogOn);
        // A stopped run leaves the report as it was, not stopping the next one.
        report->SetTerminated(false);
        scriptPaused_ = false;
        script->OnRunLine = nullptr;
        if (WatchList) WatchList->SetScriptRunning(false);
        if (CodeWindow) {
            for (int line = 1; line <= CodeWindow->Buffer().LineCount(); ++line)
                CodeWindow->SetRunLine(line, false);
            CodeWindow->SetActiveLine(-1);
            CodeWindow->DeleteF4Breakpoints();
        }
        RebuildPageTabs(TabIndex() == 0 ? -1 : pageIndex);
        enableByRestrictions();
        SyncCommandStates();
        if (LangCB) LangCB->SetEnabled(true);
        for (TToolButton* b : {OpenScriptB, SaveScriptB})
            if (b) b->SetEnabled(true);
    });
    if (!freeRun)
        script->OnRunLine = [this](TksScript*, const std::string&, const std::string& position) {
            ScriptRunLine(position);
        };
    if (DebugPreviewHook)
        DebugPreviewHook();
    else
        previewReport(returnIndex);
}

void TpgwDesignerForm::ScriptRunLine(const std::string& position) {
    TpgwReport* report = Report();
    if (!report || !CodeWindow || !scriptRunning_) return;
    const TksPoint p = SourcePosToPoint(position);
    const int line = p.Y;
    if (!scriptStepping_ && CodeWindow->Buffer().BreakpointCount() > 0 &&
        !CodeWindow->IsBreakpoint(line))
        return;
    // The tab control refuses changes during a run; the code page is shown directly.
    if (TabIndex() != 0) ShowPage(nullptr);
    if (CodeWindow->IsBreakpoint(line) &&
        CodeWindow->GetBreakpointCondition(line) == kCursorCondition)
        CodeWindow->DeleteBreakpoint(line);
    if (scriptFirstStop_) {
        MarkExecutableLines();
        scriptFirstStop_ = false;
    }
    // Only the preview, which the report watches, is known to outlive the pause.
    TForm* active = Screen().ActiveForm();
    SetEnabled(true);
    if (CanFocus()) SetFocus();
    CodeWindow->SetActiveLine(line);
    CodeWindow->SetPos(p.X, line);
    RefreshWatches();
    syncRunCommands();
    scriptPaused_ = true;
    // Sleeps until an event comes; Run, Step and Stop clear the flag from their handlers.
    while (scriptPaused_ && !Application()->Terminated())
        Application()->HandleMessage();
    // The application ending under a paused run ends the run too.
    if (scriptPaused_) StopScriptBClick(StopScriptB);
    if (active && active != this && active == report->PreviewForm() && active->CanFocus())
        active->SetFocus();
}

void TpgwDesignerForm::MarkExecutableLines() {
    TpgwReport* report = Report();
    if (!report || !CodeWindow) return;
    TksScript* script = report->Script();
    const int count = CodeWindow->Buffer().LineCount();
    for (int line = 1; line <= count; ++line)
        CodeWindow->SetRunLine(line, script->IsStatementLine(line, ""));
}

void TpgwDesignerForm::StopScriptBClick(TObject*) {
    TpgwReport* report = Report();
    if (!report) return;
    report->Script()->OnRunLine = nullptr;
    report->SetTerminated(true);
    scriptPaused_ = false;
}

void TpgwDesignerForm::StepScriptBClick(TObject*) {
    RunScriptBClick(StepScriptB);
}

void TpgwDesignerForm::RunToCursorBClick(TObject*) {
    if (!CodeWindow) return;
    const int line = CodeWindow->GetTextPos().Y;
    // A breakpoint of the user's own on the line stays as it is.
    if (!CodeWindow->IsBreakpoint(line)) CodeWindow->AddBreakpoint(line, kCursorCondition);
    RunScriptBClick(nullptr);
    // A run that was refused must not leave the temporary breakpoint for the next one.
    if (!scriptRunning_) CodeWindow->DeleteF4Breakpoints();
}

void TpgwDesignerForm::BreakPointBClick(TObject*) {
    if (!CodeWindow) return;
    CodeWindow->ToggleBreakpoint(CodeWindow->GetTextPos().Y, "");
}

void TpgwDesignerForm::EvaluateBClick(TObject*) {
    TpgwReport* report = Report();
    if (!report || !CodeWindow) return;
    TpgwEvaluateForm form(nullptr);
    form.SetScript(report->Script());
    // The selected text; without a selection, the word at the caret when the caret is on or just
    // after one.
    const TpgwSyntaxPoint p = CodeWindow->GetTextPos();
    const TStrings* lines = CodeWindow->Lines();
    if (const std::string selected = CodeWindow->SelText(); !selected.empty()) {
        form.ExpressionE->SetText(selected);
    } else if (p.Y >= 1 && p.Y <= lines->Count()) {
        const std::string s = lines->Strings(p.Y - 1);
        std::size_t end =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(p.X - 1, 0)), s.size());
        std::size_t start = end;
        while (start > 0 && IsWordChar(s[start - 1]))
            --start;
        while (end < s.size() && IsWordChar(s[end]))
            ++end;
        if (end > start) form.ExpressionE->SetText(s.substr(start, end - start));
    }
    if (EvaluateDialogHook)
        EvaluateDialogHook(form);
    else
        form.ShowModal();
}

void TpgwDesignerForm::RefreshWatches() {
    TpgwReport* report = Report();
    if (!WatchList) return;
    TStringList* errors = report ? &report->Errors() : nullptr;
    const int before = errors ? errors->Count() : 0;
    WatchList->RefreshWatches();
    if (errors)
        while (errors->Count() > before)
            errors->Delete(errors->Count() - 1);
}
