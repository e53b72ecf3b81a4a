// The designer window's code page and script debugger on a real report with a PascalScript
// script, offscreen: breakpoints, stepping, run to cursor, stop, watches, evaluate, the
// commands refused during a run, completion, the language box and the caret status.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/evaluate_form.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "designer/tests/designer_test_support.h"
#include "engine/engine_module.h"
#include "engine/preview.h"
#include "platform/core/string_list.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "script/script.h"

namespace {

// Line 3 is the first statement; i is 1 after it, 2 after line 4, 12 after line 5.
constexpr const char* kScript = "var i: Integer;\r\n" // 1
                                "begin\r\n"           // 2
                                "  i := 1;\r\n"       // 3
                                "  i := i + 1;\r\n"   // 4
                                "  i := i + 10;\r\n"  // 5
                                "  i := i * 2;\r\n"   // 6
                                "end.";               // 7

class DesignerDebug : public ::testing::Test {
protected:
    // The report below is made with the fixture: the engine must be there before it.
    static void SetUpTestSuite() {
        RegisterEngineModule();
        RegisterDesignerModule();
        StartModules();
    }
    void SetUp() override {
        Application()->ResetTerminated();
        auto recording = std::make_unique<TRecordingReporter>();
        recorder = recording.get();
        scope = std::make_unique<TScopedReporter>(std::move(recording));
        auto* data = new TpgwDataPage(&report);
        data->SetName("Data");
        page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* band = new TpgwReportTitle(page);
        band->SetName("ReportTitle1");
        band->SetBounds(0, 0, 700, 40);
        memo = new TpgwMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(0, 0, 100, 20);
        memo->SetText("x");
        report.SetScriptLanguage("PascalScript");
        report.ScriptText()->SetText(kScript);
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        // The run prepares the report; the preview window is the file commands' business.
        form->DebugPreviewHook = [this] {
            ++runs;
            prepared = report.BuildPreparedPages(true);
        };
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        Application()->ProcessMessages();
        scope.reset();
    }

public:
    // Runs the report with sender; at each pause the next action runs (recording the line the
    // editor shows), and a pause with no action left stops the run.
    void Debug(TObject* sender, std::deque<std::function<void()>> actions) {
        Debug(
            [&] {
                if (sender == form->RunToCursorB)
                    form->RunToCursorBClick(sender);
                else
                    form->RunScriptBClick(sender);
            },
            std::move(actions));
    }
    void Debug(const std::function<void()>& start, std::deque<std::function<void()>> actions) {
        pending = std::move(actions);
        queueNext();
        start();
        // Actions left over were queued for pauses that never came.
        pending.clear();
        Application()->ProcessMessages();
    }
    void queueNext() {
        Application()->QueueCall([this] {
            if (!form->ScriptPaused()) {
                if (form->ScriptRunning()) queueNext();
                return;
            }
            stops.push_back(form->CodeWindow->Buffer().ActiveLine());
            if (pending.empty()) {
                ++extraStops;
                form->StopScriptBClick(form->StopScriptB);
                return;
            }
            auto action = std::move(pending.front());
            pending.pop_front();
            queueNext();
            action();
        });
    }
    // The watch list's lines.
    std::vector<std::string> WatchLines() {
        std::vector<std::string> lines;
        TStrings& items = form->WatchList->WatchLB->Items();
        for (int i = 0; i < items.Count(); ++i)
            lines.push_back(items.Strings(i));
        return lines;
    }
    void Caret(int column, int line) { form->CodeWindow->SetPos(column, line); }
    // A key as the window gets it first; whether it was taken.
    bool Press(std::uint16_t key, TShiftState shift = 0) {
        form->FormKeyDown(form, key, shift);
        return key == 0;
    }

    TpgwReport report{nullptr};
    TpgwDesignerForm* form = nullptr;
    TpgwReportPage* page = nullptr;
    TpgwMemoView* memo = nullptr;
    TRecordingReporter* recorder = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    std::deque<std::function<void()>> pending;
    std::vector<int> stops;
    int extraStops = 0;
    int runs = 0;
    bool prepared = false;
};

} // namespace

// ---- runs, breakpoints and steps ---------------------------------------------------------------

TEST_F(DesignerDebug, RunWithoutBreakpointsRunsThroughAndLeavesNoMarks) {
    // The window's own run prepares the pages and shows them modally; the run ends with the
    // preview.
    form->DebugPreviewHook = nullptr;
    bool previewed = false;
    std::function<void()> closePreview = [&] {
        if (TForm* preview = report.PreviewForm()) {
            previewed = form->ScriptRunning();
            preview->Close();
        } else if (form->ScriptRunning()) {
            Application()->QueueCallAfter(10, closePreview);
        }
    };
    Application()->QueueCall(closePreview);
    Debug(form->RunScriptB, {});
    EXPECT_TRUE(previewed);
    EXPECT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
    EXPECT_EQ(report.PreviewPages()->GetCount(), 1);
    EXPECT_TRUE(stops.empty());
    EXPECT_FALSE(form->ScriptRunning());
    EXPECT_EQ(report.Script()->OnRunLine, nullptr);
}

TEST_F(DesignerDebug, BreakpointStopsShowingItsLineWithWatchesEvaluateAndCommandsRefused) {
    ASSERT_TRUE(form->NewDialogCmd->Enabled());
    form->CodeWindow->AddBreakpoint(4, "");
    form->WatchList->Watches().push_back({"i", true});
    std::string evaluated;
    std::vector<std::string> watches;
    std::vector<bool> enabled;
    bool closable = true;
    bool executable3 = false, executable1 = true;
    form->EvaluateDialogHook = [&](TpgwEvaluateForm& evaluate) {
        // The word at the caret presets the expression.
        EXPECT_EQ(evaluate.ExpressionE->Text(), "i");
        evaluate.EvaluateExpression();
        evaluated = evaluate.ResultM->Text();
    };
    Debug(form->RunScriptB, {[&] {
              EXPECT_EQ(form->TabIndex(), 0);
              EXPECT_EQ(form->CodeWindow->GetTextPos().Y, 4);
              executable3 = form->CodeWindow->IsRunLine(3);
              executable1 = form->CodeWindow->IsRunLine(1);
              watches = WatchLines();
              form->EvaluateBClick(form->EvaluateB);
              for (TAction* a : {form->NewReportCmd, form->OpenCmd, form->UndoCmd, form->NewPageCmd,
                                 form->NewDialogCmd})
                  enabled.push_back(a->Enabled());
              closable = form->CloseQuery();
              form->RunScriptBClick(form->RunScriptB);
          }});
    EXPECT_EQ(stops, std::vector<int>{4});
    EXPECT_EQ(extraStops, 0);
    EXPECT_TRUE(prepared) << report.Errors().Text();
    EXPECT_TRUE(executable3);
    EXPECT_FALSE(executable1);
    EXPECT_EQ(watches, std::vector<std::string>{"i: 1"});
    EXPECT_EQ(evaluated, "1");
    EXPECT_EQ(enabled, std::vector<bool>(5, false));
    EXPECT_FALSE(closable);

    // Afterwards: no marks, the commands back, the breakpoint kept.
    EXPECT_FALSE(form->ScriptRunning());
    EXPECT_EQ(form->CodeWindow->Buffer().ActiveLine(), -1);
    EXPECT_FALSE(form->CodeWindow->IsRunLine(3));
    EXPECT_TRUE(form->CodeWindow->IsBreakpoint(4));
    EXPECT_TRUE(form->NewReportCmd->Enabled());
    EXPECT_TRUE(form->OpenCmd->Enabled());
    EXPECT_TRUE(form->PreviewCmd->Enabled());
    // The run switched it off too; the restrictions alone do not bring it back.
    EXPECT_TRUE(form->NewDialogCmd->Enabled());
}

// Without a run of the test's own the debugger runs the report as the preview command does:
// the template comes back as it was, also for a host that keeps the run's objects.
TEST_F(DesignerDebug, EvaluateStartsFromTheSelectionElseTheWordAtTheCaret) {
    std::string preset;
    form->EvaluateDialogHook = [&](TpgwEvaluateForm& evaluate) {
        preset = evaluate.ExpressionE->Text();
    };
    const struct {
        TpgwSyntaxPoint caret, anchor, end; // anchor X 0: no selection
        const char* expected;
    } cases[] = {
        {{1, 1}, {8, 5}, {14, 5}, "i + 10"},      // a selection, wherever the caret stands
        {{1, 1}, {14, 5}, {3, 5}, "i := i + 10"}, // made from right to left
        {{4, 4}, {0, 0}, {0, 0}, "i"},            // no selection: the word at the caret
    };
    for (const auto& c : cases) {
        TpgwSyntaxBuffer& buffer = form->CodeWindow->Buffer();
        buffer.SetPos(c.caret.X, c.caret.Y);
        buffer.ClearSelection();
        if (c.anchor.X > 0) buffer.SetSelection(c.anchor, c.end);
        preset.clear();
        form->EvaluateBClick(form->EvaluateB);
        EXPECT_EQ(preset, c.expected) << c.expected;
    }
}

TEST_F(DesignerDebug, TheDebuggersOwnRunPutsTheReportBackAsBefore) {
    form->DebugPreviewHook = nullptr;
    report.SetOldStyleProgress(true);
    report.EngineOptions()->SetDestroyForms(false);
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [](TComponent* owner) -> TpgwCustomPreviewForm* {
        return new TClosingPreviewForm(owner);
    };
    TClosingPreviewForm::shows = 0;
    form->RebuildPageTabs(-1);
    // Typed, not yet recorded as a change.
    form->CodeWindow->SetText("");
    form->CodeWindow->InsertText("begin\n  Memo1.Text := 'changed';\n  Memo1.Left := 50;\nend.");
    form->CodeWindow->AddBreakpoint(3, "");
    Debug(form->RunScriptB, {[&] {
              EXPECT_EQ(dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"))->Text(),
                        "changed\r\n");
              form->RunScriptBClick(form->RunScriptB);
          }});
    PreviewFormClass() = before;
    EXPECT_EQ(stops, std::vector<int>{3});
    EXPECT_EQ(TClosingPreviewForm::shows, 1);
    auto* memo = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Left(), 0);
    EXPECT_EQ(memo->Text().substr(0, 1), "x");
    // The typed script is the report's and stays in the editor.
    EXPECT_NE(report.ScriptText()->Text().find("'changed'"), std::string::npos);
    EXPECT_NE(form->CodeWindow->Lines()->Text().find("'changed'"), std::string::npos);
    EXPECT_FALSE(form->ScriptRunning());
    EXPECT_FALSE(report.EngineOptions()->DestroyForms());
}

TEST_F(DesignerDebug, StepFromIdleStopsAtTheFirstStatementWithOrWithoutBreakpoints) {
    struct Case {
        int Breakpoint; // 0: none
        std::vector<int> Stops;
    };
    for (const Case& c : {Case{0, {3, 4}}, Case{5, {3, 4, 5}}}) {
        SCOPED_TRACE(c.Breakpoint);
        stops.clear();
        if (c.Breakpoint) form->CodeWindow->AddBreakpoint(c.Breakpoint, "");
        Debug(form->StepScriptB, {[&] { form->StepScriptBClick(form->StepScriptB); },
                                  [&] { form->RunScriptBClick(form->RunScriptB); },
                                  [&] { form->RunScriptBClick(form->RunScriptB); }});
        EXPECT_EQ(stops, c.Stops);
        EXPECT_EQ(extraStops, 0);
        EXPECT_TRUE(prepared) << report.Errors().Text();
    }
    // A run after a run that ended stepping stops at the breakpoint only.
    stops.clear();
    Debug(form->StepScriptB, {[&] { form->StepScriptBClick(form->StepScriptB); },
                              [&] { form->StepScriptBClick(form->StepScriptB); },
                              [&] { form->StepScriptBClick(form->StepScriptB); },
                              [&] { form->StepScriptBClick(form->StepScriptB); },
                              [&] { form->StepScriptBClick(form->StepScriptB); }});
    EXPECT_EQ(stops, (std::vector<int>{3, 4, 5, 6}));
    stops.clear();
    Debug(form->RunScriptB, {[&] { form->RunScriptBClick(form->RunScriptB); }});
    EXPECT_EQ(stops, std::vector<int>{5});
}

// Ctrl+P, the preview's key, lets a paused run go on as Run does: to the next breakpoint, not
// to the next line, whether the pause came from a breakpoint or from a step.
TEST_F(DesignerDebug, CtrlPWhilePausedRunsOnToTheNextBreakpoint) {
    form->CodeWindow->AddBreakpoint(6, "");
    const auto ctrlP = [this] { PressKey(*form->CodeWindow, 'P', ShiftBit(ssCtrl)); };
    const struct {
        TObject* start;
        int breakpoint; // 0: none more
        std::vector<int> stops;
    } cases[] = {{form->RunScriptB, 4, {4, 6}}, {form->StepScriptB, 0, {3, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stops.front());
        stops.clear();
        runs = 0;
        if (c.breakpoint) form->CodeWindow->AddBreakpoint(c.breakpoint, "");
        Debug(c.start, {ctrlP, ctrlP});
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(extraStops, 0);
        EXPECT_EQ(runs, 1) << "no second run starts";
        EXPECT_TRUE(prepared) << report.Errors().Text();
        if (c.breakpoint) form->CodeWindow->DeleteBreakpoint(c.breakpoint);
    }
}

TEST_F(DesignerDebug, RunToCursorStopsOnceAndLeavesNoBreakpoint) {
    // From idle, then from a pause at a breakpoint.
    Caret(3, 5);
    Debug(form->RunToCursorB, {[&] { form->RunScriptBClick(form->RunScriptB); }});
    EXPECT_EQ(stops, std::vector<int>{5});
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);

    stops.clear();
    form->CodeWindow->AddBreakpoint(3, "");
    Caret(1, 1);
    Debug(form->RunScriptB, {[&] {
                                 Caret(1, 6);
                                 form->RunToCursorBClick(form->RunToCursorB);
                             },
                             [&] { form->RunScriptBClick(form->RunScriptB); }});
    EXPECT_EQ(stops, (std::vector<int>{3, 6}));
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 1);
    EXPECT_FALSE(form->CodeWindow->IsBreakpoint(6));

    // A cursor line the run never reaches leaves nothing either.
    stops.clear();
    form->CodeWindow->DeleteBreakpoint(3);
    Caret(1, 1);
    Debug(form->RunToCursorB, {});
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);

    // A run that may not start (no preview allowed) leaves nothing for the next one.
    const int runsBefore = runs;
    form->PreviewCmd->SetEnabled(false);
    Caret(1, 5);
    form->RunToCursorBClick(form->RunToCursorB);
    EXPECT_EQ(runs, runsBefore);
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);
}

TEST_F(DesignerDebug, FailingWatchesLeaveTheErrorListAlone) {
    form->CodeWindow->AddBreakpoint(5, "");
    // A watch whose evaluation files an error on the report, as a failing calculation does.
    form->WatchList->Watches() = {
        {"i + 1", true}, {"<Nowhere>", true}, {"Grumble", true}, {"i", false}};
    int before = -1, after = -1;
    std::vector<std::string> watches;
    Debug(form->RunScriptB, {[&] {
              report.Script()->AddMethod(
                  "function Grumble: Integer",
                  [&](TObject*, const TClassInfo*, const std::string&, TksMethodHelper&) {
                      report.Errors().Add("grumble");
                      return Variant(7);
                  });
              report.Errors().Add("kept");
              before = report.Errors().Count();
              form->RefreshWatches();
              after = report.Errors().Count();
              watches = WatchLines();
              report.Errors().Clear();
              form->RunScriptBClick(form->RunScriptB);
          }});
    EXPECT_EQ(after, before);
    EXPECT_EQ(watches,
              (std::vector<std::string>{"i + 1: 3", watches.at(1), "Grumble: 7", "i: disabled"}));
    EXPECT_TRUE(watches.at(1).starts_with("<Nowhere>: ")) << watches.at(1);
}

TEST_F(DesignerDebug, StopEndsTheRunLeavingTheReportAsBefore) {
    // A whole run first: the reload after it lays the bands out.
    Debug(form->RunScriptB, {});
    const std::string before = SavedXML(report);
    form->CodeWindow->AddBreakpoint(4, "");
    std::uint16_t key = 113; // Ctrl+F2
    Debug(form->RunScriptB, {[&] { form->FormKeyDown(form, key, ShiftBit(ssCtrl)); }});
    EXPECT_EQ(stops, std::vector<int>{4});
    EXPECT_EQ(extraStops, 0);
    EXPECT_FALSE(form->ScriptRunning());
    EXPECT_FALSE(form->ScriptPaused());
    EXPECT_EQ(report.Script()->OnRunLine, nullptr);
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_FALSE(report.Terminated());
    // The next run is a whole one again.
    stops.clear();
    Debug(form->RunScriptB, {[&] { form->RunScriptBClick(form->RunScriptB); }});
    EXPECT_EQ(stops, std::vector<int>{4});
    EXPECT_TRUE(prepared) << report.Errors().Text();
}

// ---- keys, caret, language and completion ------------------------------------------------------

// The language label and box share the code toolbar with the script buttons: every button lies
// beside them and answers a click at its place, none is hidden under the box.
TEST_F(DesignerDebug, TheCodeToolbarShowsEveryButtonBesideTheLanguageBox) {
    EXPECT_EQ(form->LangL->Caption(), "语言:");
    EXPECT_LE(form->LangL->Left() + form->LangL->Width(), form->LangCB->Left());
    const int boxRight = form->LangCB->Left() + form->LangCB->Width();
    for (TToolButton* b : {form->OpenScriptB, form->SaveScriptB, form->RunScriptB,
                           form->StepScriptB, form->StopScriptB, form->EvaluateB,
                           form->BreakPointB, form->RunToCursorB}) {
        SCOPED_TRACE(b->Name());
        const TRect r = b->BoundsRect();
        ASSERT_GT(r.Right, r.Left);
        EXPECT_GE(r.Left, boxRight);
        EXPECT_EQ(form->CodeTB->ButtonAtPos((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), b);
    }
}


TEST_F(DesignerDebug, CodePageKeysToggleBreakpointsAndShowTheCaret) {
    form->RebuildPageTabs(-1);
    ASSERT_EQ(form->TabIndex(), 0);
    Caret(2, 4);
    form->ShowCaretPosition(form->CodeWindow);
    EXPECT_EQ(form->PositionText(), "4; 2");
    EXPECT_EQ(form->SizeText(), "");
    std::uint16_t key = 116; // F5
    form->FormKeyDown(form, key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(form->CodeWindow->IsBreakpoint(4));
    key = 116;
    form->FormKeyDown(form, key, 0);
    EXPECT_FALSE(form->CodeWindow->IsBreakpoint(4));
}

TEST_F(DesignerDebug, KeysDriveTheDebuggerOnTheCodePage) {
    constexpr std::uint16_t kF4 = 115, kF5 = 116, kF7 = 118, kF8 = 119, kF9 = 120;
    form->RebuildPageTabs(-1);
    Caret(1, 4);
    EXPECT_TRUE(Press(kF5));
    // F9 runs to the breakpoint, F7 and F8 step, F9 runs on to the end.
    Debug([&] { Press(kF9); }, {[&] { Press(kF7); }, [&] { Press(kF8); }, [&] { Press(kF9); }});
    EXPECT_EQ(stops, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(extraStops, 0);
    // F4 runs to the caret line.
    stops.clear();
    Caret(1, 4);
    EXPECT_TRUE(Press(kF5));
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);
    Caret(1, 5);
    Debug([&] { Press(kF4); }, {[&] { Press(kF9); }});
    EXPECT_EQ(stops, std::vector<int>{5});
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);

    // On a page F5, F7 and F4 are not the debugger's; F9 still runs.
    form->RebuildPageTabs(1);
    stops.clear();
    EXPECT_FALSE(Press(kF5));
    EXPECT_EQ(form->CodeWindow->Buffer().BreakpointCount(), 0);
    EXPECT_FALSE(Press(kF7));
    runs = 0;
    Debug([&] { EXPECT_TRUE(Press(kF9)); }, {});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(stops.empty());
}

TEST_F(DesignerDebug, LanguageChangeAsksAndNoKeepsScriptAndLanguage) {
    const std::string script = form->CodeWindow->Text();
    const int pascal = form->LangCB->Items().IndexOf("PascalScript");
    const int basic = form->LangCB->Items().IndexOf("BasicScript");
    ASSERT_GE(pascal, 0);
    ASSERT_GE(basic, 0);
    EXPECT_EQ(form->LangCB->ItemIndex(), pascal);
    EXPECT_EQ(form->ScriptFilterIndex(), 1);
    EXPECT_EQ(form->ScriptDefaultExt(), "pas");

    recorder->QueueAnswer(mrNo);
    form->LangCB->SetItemIndex(basic);
    form->LangCBClick(form->LangCB);
    EXPECT_EQ(form->LangCB->ItemIndex(), pascal);
    EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
    EXPECT_EQ(form->CodeWindow->Text(), script);
    ASSERT_EQ(recorder->Boxes.size(), 1u);

    recorder->QueueAnswer(mrYes);
    form->LangCB->SetItemIndex(basic);
    form->LangCBClick(form->LangCB);
    EXPECT_EQ(report.ScriptLanguage(), "BasicScript");
    EXPECT_NE(form->CodeWindow->Text(), script);
    EXPECT_EQ(form->ScriptFilterIndex(), 4);
    EXPECT_EQ(form->ScriptDefaultExt(), "vb");
    EXPECT_EQ(form->CodeWindow->Syntax(), "BasicScript");
    EXPECT_TRUE(form->Modified());
}

// Undo and redo bring back the report's language with its script: the box, the editor's syntax
// and the script files' type go with it.
TEST_F(DesignerDebug, UndoAndRedoOfALanguageChangeTakeTheBoxAndSyntaxAlong) {
    ASSERT_NE(form->Page(), nullptr);
    recorder->QueueAnswer(mrYes);
    form->LangCB->SetItemIndex(form->LangCB->Items().IndexOf("BasicScript"));
    form->LangCBClick(form->LangCB);
    ASSERT_EQ(report.ScriptLanguage(), "BasicScript");

    struct Step {
        TAction* command;
        const char* language;
        int filterIndex;
        const char* ext;
    };
    for (const Step& step : {Step{form->UndoCmd, "PascalScript", 1, "pas"},
                             Step{form->RedoCmd, "BasicScript", 4, "vb"},
                             Step{form->UndoCmd, "PascalScript", 1, "pas"}}) {
        SCOPED_TRACE(step.command->Name());
        ASSERT_TRUE(step.command->Enabled());
        step.command->Execute();
        EXPECT_EQ(report.ScriptLanguage(), step.language);
        EXPECT_EQ(form->LangCB->ItemIndex(), form->LangCB->Items().IndexOf(step.language));
        EXPECT_EQ(form->CodeWindow->Syntax(), step.language);
        EXPECT_EQ(form->ScriptFilterIndex(), step.filterIndex);
        EXPECT_EQ(form->ScriptDefaultExt(), step.ext);
    }
}

TEST_F(DesignerDebug, CompletionListsMembersSortedAndObjects) {
    ASSERT_TRUE(report.SetUpScript()) << report.Errors().Text();
    TStringList list;
    form->CompleteCode("Memo1.Font.", list);
    ASSERT_GT(list.Count(), 3);
    bool hasSize = false;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string entry = list.Strings(i);
        EXPECT_FALSE(entry.starts_with("property ")) << entry;
        if (i > 0) EXPECT_LT(ksCompareNames(list.Strings(i - 1), entry), 0) << entry;
        if (entry.starts_with("Size")) {
            hasSize = true;
            EXPECT_EQ(reinterpret_cast<std::intptr_t>(list.Objects(i)), ckProperty);
        }
    }
    EXPECT_TRUE(hasSize);

    TStringList kept;
    kept.Add("kept");
    form->CompleteCode("Nobody.Font.", kept);
    EXPECT_EQ(kept.Text(), "kept\r\n");

    form->CompleteCode(" ", kept);
    EXPECT_NE(kept.IndexOf("Memo1 : TpgwMemoView"), -1) << kept.Text();
}

TEST_F(DesignerDebug, TypingMarksTheReportChangedOnTheCodePageOnly) {
    form->NotifyChanged(false);
    form->CodeWindow->InsertText("x");
    EXPECT_FALSE(form->Modified());
    form->RebuildPageTabs(-1);
    form->CodeWindow->InsertText("y");
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(form->SaveCmd->Enabled());
    EXPECT_TRUE(form->UndoCmd->Enabled());
}

TEST_F(DesignerDebug, DataTreeItemsGoIntoTheCodeAtTheCaret) {
    form->RebuildPageTabs(-1);
    TpgwDataTreeForm& tree = *form->DataTree;
    tree.OpenTab(TpgwDataTreeForm::tabVariables);
    TTreeNode* system = tree.VariablesTree->Items().GetFirstNode()->GetNextSibling();
    ASSERT_NE(system, nullptr);
    tree.VariablesTree->SetSelected(system);
    bool accept = true;
    form->CodeDragOver(form->CodeWindow, tree.VariablesTree, 0, 0, dsDragMove, accept);
    EXPECT_FALSE(accept) << "a node that inserts nothing";
    tree.VariablesTree->SetSelected(system->Item(3));
    form->CodeDragOver(form->CodeWindow, tree.VariablesTree, 0, 0, dsDragMove, accept);
    EXPECT_TRUE(accept);
    form->CodeDragOver(form->CodeWindow, form->Inspector, 0, 0, dsDragMove, accept);
    EXPECT_FALSE(accept) << "not a tree of the data tree";

    Caret(3, 3);
    form->CodeDragDrop(form->CodeWindow, tree.VariablesTree, 0, 0);
    EXPECT_EQ(form->CodeWindow->Lines()->Strings(2), "  <Page#>i := 1;");
    tree.VariablesTree->OnDblClick(tree.VariablesTree);
    EXPECT_EQ(form->CodeWindow->Lines()->Strings(2), "  <Page#><Page#>i := 1;");

    // On a page the data tab of a report without datasets asks for the report's data.
    form->RebuildPageTabs(1);
    tree.OpenTab(TpgwDataTreeForm::tabData);
    int asked = 0;
    form->ReportDataCmd->SetEnabled(true);
    form->ReportDataCmd->OnExecute = [&](TObject*) { ++asked; };
    tree.DataTree->OnDblClick(tree.DataTree);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form->CodeWindow->Lines()->Strings(2), "  <Page#><Page#>i := 1;");
}

TEST_F(DesignerDebug, ScriptFilesSaveAndLoadTheEditorsLines) {
    const std::string dir = ::testing::TempDir();
    const std::string saved = dir + "debug_saved.pas", loaded = dir + "debug_loaded.pas";
    recorder->QueueDialogAnswer({true, saved});
    form->SaveScriptBClick(form->SaveScriptB);
    ASSERT_EQ(recorder->Dialogs.size(), 1u);
    EXPECT_EQ(recorder->Dialogs[0].FilterIndex, 1);
    EXPECT_EQ(recorder->Dialogs[0].DefaultExt, "pas");
    EXPECT_TRUE(recorder->Dialogs[0].OverwritePrompt);
    TStringList file;
    file.LoadFromFile(saved);
    EXPECT_EQ(file.Strings(2), "  i := 1;");

    file.SetText("begin\r\n  i := 5;\r\nend.");
    file.SaveToFile(loaded);
    form->NotifyChanged(false);
    recorder->QueueDialogAnswer({true, loaded});
    form->OpenScriptBClick(form->OpenScriptB);
    EXPECT_EQ(form->CodeWindow->Lines()->Strings(1), "  i := 5;");
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(report.ScriptText()->Strings(1), "  i := 5;");

    // A cancelled dialog and a missing file change nothing.
    form->OpenScriptBClick(form->OpenScriptB);
    recorder->QueueDialogAnswer({true, dir + "debug_missing.pas"});
    form->OpenScriptBClick(form->OpenScriptB);
    EXPECT_EQ(form->CodeWindow->Lines()->Strings(1), "  i := 5;");
    std::remove(saved.c_str());
    std::remove(loaded.c_str());
}
