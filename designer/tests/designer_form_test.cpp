// The designer window on a real report, offscreen: start-up, the page tabs, the close question,
// the preview designer's designer component, and undo and redo over whole-report snapshots.

#include "designer/designer_form.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "designer/designer_component.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/report_tree.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/inplace_memo.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/preview.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/stream.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tree_view.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"

namespace {

class DesignerForm : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        RegisterDesignerModule();
        StartModules();
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
        Application()->ProcessMessages();
    }

    // Data, Page1 (a band and a memo), Page2 (a band), the order of a loaded template.
    void BuildThreePages() {
        Named<TpgwDataPage>(&report, "Data");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page1, "MasterData1");
        band->SetBounds(0, 20, 700, 40);
        memo = Named<TpgwMemoView>(band, "Memo1");
        memo->SetBounds(10, 5, 120, 18);
        page2 = Named<TpgwReportPage>(&report, "Page2");
        Named<TpgwPageFooter>(page2, "PageFooter1");
    }
    void Open(bool preview = false) {
        form = new TpgwDesignerForm(nullptr, &report, preview);
        report.SetDesigner(form);
        form->Show();
    }

public:
    std::string TempName(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                          ("designer-form-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir / name);
        return (dir / name).string();
    }
    std::vector<std::string> PageNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < report.PageListCount(); ++i)
            names.push_back(report.PageAt(i)->Name());
        return names;
    }

public:
    TpgwReport report{nullptr};
    TpgwDesignerForm* form = nullptr;
    TpgwDesigner* component = nullptr;
    TRecordingReporter* recorder = nullptr;
    TpgwReportPage *page1 = nullptr, *page2 = nullptr;
    TpgwBand* band = nullptr;
    TpgwMemoView* memo = nullptr;
};

// ---- start-up ----------------------------------------------------------------------------------

TEST_F(DesignerForm, AnEmptyReportShowsANewPage1BesideDataWithUndoOff) {
    Open();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1"}));
    EXPECT_TRUE(dynamic_cast<TpgwDataPage*>(report.PageAt(0)));
    EXPECT_TRUE(dynamic_cast<TpgwReportPage*>(report.PageAt(1)));
    EXPECT_EQ(form->Page(), report.PageAt(1));
    EXPECT_EQ(form->TabTexts(), (std::vector<std::string>{Res("dsCode"), Res("dsData"), "Page1"}));
    EXPECT_EQ(form->TabIndex(), 2);
    // The first snapshot is the state as opened: nothing to undo, nothing modified.
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), 1);
    EXPECT_FALSE(form->UndoCmd->Enabled());
    EXPECT_FALSE(form->RedoCmd->Enabled());
    EXPECT_FALSE(form->Modified());
    // The page's objects, then the report and the page; the page alone is selected.
    ASSERT_EQ(form->PageObjects().size(), 2u);
    EXPECT_EQ(form->PageObjects()[0], &report);
    EXPECT_EQ(form->Selection(), (TpgwObjectList{report.PageAt(1)}));
    EXPECT_EQ(form->SelectedObjects(), (std::vector<TObject*>{report.PageAt(1)}));
}

TEST_F(DesignerForm, TheReportOpensItThroughTheRegisteredWindowClass) {
    ASSERT_TRUE(DesignerClass());
    BuildThreePages();
    report.OpenDesigner(false);
    auto* opened = dynamic_cast<TpgwDesignerForm*>(report.Designer());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Page(), page1);
    // No second window while one is open.
    report.OpenDesigner(false);
    EXPECT_EQ(report.Designer(), opened);
    // The start message runs the host's startup screen.
    component = new TpgwDesigner(nullptr);
    int startups = 0;
    component->OnShowStartupScreen = [&](TObject* sender) {
        EXPECT_EQ(sender, opened);
        ++startups;
    };
    Application()->ProcessMessages();
    EXPECT_EQ(startups, 1);
    opened->SetShowStartup(false);
    opened->FinishStartup();
    EXPECT_EQ(startups, 1);
    opened->Close();
    Application()->ProcessMessages();
    EXPECT_EQ(report.Designer(), nullptr);
}

// The window manager's minimise of a modal designer takes the whole program along, as nothing
// else can be used meanwhile; turning to the designer brings the program back. A designer shown
// without waiting minimises alone.
TEST_F(DesignerForm, AMinimisedModalDesignerTakesTheProgramAlongAndBringsItBack) {
    BuildThreePages();
    TForm main(nullptr);
    TForm* const mainBefore = Application()->MainForm();
    Application()->SetMainForm(&main);
    main.SetBounds(0, 0, 300, 200);
    main.Show();
    form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    bool checked = false;
    Application()->QueueCall([&] {
        checked = true;
        Application()->ProcessMessages();
        form->WindowStateChangedBySystem(wsMinimized);
        Application()->ProcessMessages();
        EXPECT_EQ(main.WindowState(), wsMinimized);
        form->WindowStateChangedBySystem(wsNormal);
        form->Activated(true);
        Application()->ProcessMessages();
        EXPECT_EQ(main.WindowState(), wsNormal);
        form->SetModalResult(mrCancel);
    });
    form->ShowModal();
    EXPECT_TRUE(checked);
    // Closed, the window frees itself.
    form = nullptr;
    Application()->ProcessMessages();
    ASSERT_EQ(main.WindowState(), wsNormal);

    form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    form->Show();
    form->WindowStateChangedBySystem(wsMinimized);
    Application()->ProcessMessages();
    EXPECT_EQ(main.WindowState(), wsNormal);
    form->WindowStateChangedBySystem(wsNormal);
    Application()->SetMainForm(mainBefore);
}

// ---- page tabs ---------------------------------------------------------------------------------

TEST_F(DesignerForm, RebuildPageTabsPicksThePageByIndex) {
    BuildThreePages();
    Open();
    struct Case {
        int index;
        TpgwComponent* shown;
        int tab;
    };
    const Case cases[] = {
        {5, report.PageAt(0), 1}, {-1, nullptr, 0}, {-2, page1, 2}, {2, page2, 3},
        {0, report.PageAt(0), 1},
    };
    for (const Case& c : cases) {
        form->RebuildPageTabs(c.index);
        EXPECT_EQ(form->Page(), c.shown) << c.index;
        EXPECT_EQ(form->TabIndex(), c.tab) << c.index;
        EXPECT_EQ(form->CodePanel->Visible(), c.shown == nullptr) << c.index;
        EXPECT_EQ(form->ScrollBoxPanel->Visible(), c.shown != nullptr) << c.index;
    }
}

TEST_F(DesignerForm, AnEntryThatIsNoPageIsReportedAndLeavesTheSurface) {
    BuildThreePages();
    auto* stray = Named<TpgwMemoView>(&report, "Stray");
    Open();
    TWinControl* parent = form->Workspace->Parent();
    const TpgwGridKind grid = form->Workspace->GridKind();
    form->ShowPage(stray);
    EXPECT_GE(report.Errors().IndexOf("Page object is not page"), 0);
    EXPECT_EQ(form->Workspace->Parent(), parent);
    EXPECT_EQ(form->Workspace->GridKind(), grid);
    // The lists are filled from it as from a page.
    EXPECT_EQ(form->Selection(), (TpgwObjectList{stray}));
    EXPECT_EQ(form->TabIndex(), 4);
}

TEST_F(DesignerForm, TabTextsNameDataSubreportAndUnnamedPages) {
    BuildThreePages();
    auto* subreport = Named<TpgwSubreport>(band, "Subreport1");
    auto* subPage = new TpgwReportPage(&report);
    subreport->SetPage(subPage);
    auto* unnamed = new TpgwReportPage(&report);
    unnamed->SetName("");
    Open();
    EXPECT_EQ(form->TabTexts(),
              (std::vector<std::string>{Res("dsCode"), Res("dsData"), "Page1", "Page2",
                                        "Subreport1", Res("dsPage") + "5"}));
}

TEST_F(DesignerForm, DraggingTabThreeOntoTwoSwapsThePagesAsAChange) {
    BuildThreePages();
    Open();
    form->RebuildPageTabs(2); // Page2, tab 3
    const int depth = form->UndoBuffer().UndoDepth();
    auto centre = [&](int tab) {
        const TRect r = form->PageTabs->TabRect(tab);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    // Onto the data page's tab or the code tab: nothing moves.
    for (int target : {1, 0}) {
        const TPoint p = centre(target);
        form->TabDragDrop(form->PageTabs, form->PageTabs, p.X, p.Y);
        EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1", "Page2"}));
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
    }
    // Something else than a tab control is refused.
    const TPoint two = centre(2);
    bool accept = true;
    form->TabDragOver(form->PageTabs, form->ScrollBox, two.X, two.Y, dsDragMove, accept);
    EXPECT_FALSE(accept);

    form->TabDragDrop(form->PageTabs, form->PageTabs, two.X, two.Y);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page2", "Page1"}));
    EXPECT_EQ(form->TabTexts()[2], "Page2");
    EXPECT_EQ(form->TabTexts()[3], "Page1");
    EXPECT_EQ(form->TabIndex(), 2);
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(report.Modified());
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    // And it undoes.
    form->UndoCmd->Execute();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1", "Page2"}));
}

TEST_F(DesignerForm, ATabDraggedWithTheMouseMovesItsPage) {
    BuildThreePages();
    Open();
    form->SetBounds(0, 0, 700, 500);
    Application()->ProcessMessages();
    form->RebuildPageTabs(2);
    const TRect from = form->PageTabs->TabRect(3);
    const TRect to = form->PageTabs->TabRect(2);
    ASSERT_FALSE(from.IsEmpty());
    const int y = (from.Top + from.Bottom) / 2;
    MousePress(*form->PageTabs, from.Left + 3, y);
    MouseMoveTo(*form->PageTabs, from.Left + 1, y);
    MouseMoveTo(*form->PageTabs, (to.Left + to.Right) / 2, y);
    MouseRelease(*form->PageTabs, (to.Left + to.Right) / 2, y);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page2", "Page1"}));
    EXPECT_EQ(form->Page(), page2);
    EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerForm, KeysTheWindowTakesFirst) {
    BuildThreePages();
    Open();
    // F11 passed on by the inspector toggles it, and only that.
    const bool shown = form->Inspector->Visible();
    std::uint16_t key = 122;
    form->FormKeyDown(form->Inspector, key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_NE(form->Inspector->Visible(), shown);
    // Ctrl+E shows the code page.
    PressKey(*form->ScrollBox, 'E', ShiftBit(ssCtrl));
    EXPECT_EQ(form->Page(), nullptr);
    EXPECT_EQ(form->TabIndex(), 0);
    // Undo is not taken while there is nothing to undo: the key goes on to the control.
    key = 'Z';
    form->FormKeyDown(form, key, ShiftBit(ssCtrl));
    EXPECT_EQ(key, 'Z');
    // Enter and Escape are no dialog keys here: a default or cancel button is not pressed.
    form->ShowPage(report.PageAt(1));
    int clicks = 0;
    auto* button = new TButton(form);
    button->SetParent(form->BackPanel);
    button->SetDefault(true);
    button->SetCancel(true);
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    // Enter opens the selected page's editor instead.
    AnswerModal<TForm>([](TForm&) {}, mrCancel);
    PressKey(*form->ScrollBox, VK_RETURN);
    PressKey(*form->ScrollBox, VK_ESCAPE);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DesignerForm, ScriptRestrictionKeepsThePageAndSelectsTabOne) {
    BuildThreePages();
    component = new TpgwDesigner(nullptr);
    component->SetRestrictions(RestrictionBit(drDontEditReportScript));
    Open();
    ASSERT_EQ(form->Page(), page1);
    form->PageTabs->TabClicked(0);
    EXPECT_EQ(form->Page(), page1);
    EXPECT_EQ(form->TabIndex(), 1);
    EXPECT_TRUE(form->ScrollBoxPanel->Visible());

    component->SetRestrictions(RestrictionBit(drDontEditInternalDatasets));
    form->PageTabs->TabClicked(3);
    ASSERT_EQ(form->Page(), page2);
    form->PageTabs->TabClicked(1);
    EXPECT_EQ(form->Page(), page2);
    EXPECT_EQ(form->TabIndex(), 2);
}

TEST_F(DesignerForm, EachTabKeepsItsScrollPosition) {
    BuildThreePages();
    Open();
    form->SetBounds(0, 0, 500, 400);
    Application()->ProcessMessages();
    TControlScrollBar* vert = form->ScrollBox->VertScrollBar();
    vert->SetPosition(120);
    const int kept = vert->Position();
    ASSERT_GT(kept, 0) << "the page must be taller than the scroll box";
    form->PageTabs->TabClicked(0);
    EXPECT_EQ(form->TabScroll(2), "0:" + std::to_string(kept));
    EXPECT_EQ(form->Page(), nullptr);
    form->PageTabs->TabClicked(3);
    EXPECT_EQ(vert->Position(), 0); // Page2 had none stored
    form->PageTabs->TabClicked(2);
    EXPECT_EQ(vert->Position(), kept);
}

TEST_F(DesignerForm, ThePreviewDesignerRefusesTabChanges) {
    Named<TpgwReportPage>(&report, "Page1");
    Named<TpgwReportPage>(&report, "Page2");
    Open(true);
    // No data page is added to a prepared page.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page1", "Page2"}));
    const TpgwComponent* shown = form->Page();
    form->PageTabs->TabClicked(2);
    EXPECT_EQ(form->Page(), shown);
}

TEST_F(DesignerForm, OnlyThePreviewDesignerWithholdsTheBandButton) {
    Named<TpgwReportPage>(&report, "Page1");
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview designer" : "designer");
        Open(preview);
        ASSERT_NE(form->ObjectBandB, nullptr);
        EXPECT_EQ(form->ObjectBandB->Enabled(), !preview);
        // Showing a page adapts the palette; the button stays as the start left it.
        form->ShowPage(report.PageAt(report.PageListCount() - 1));
        EXPECT_EQ(form->ObjectBandB->Enabled(), !preview);
        delete form;
        form = nullptr;
    }
}

// ---- closing -----------------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    std::function<void(DesignerForm&, TpgwDesigner&, TpgwDesignerForm&)> setup;
    TModalResult answer;
    bool closes;
    int boxes;
    bool modifiedAfter;
};

TEST_F(DesignerForm, TheCloseQuestion) {
    const CloseCase cases[] = {
        {"CloseQuery off", [](auto&, TpgwDesigner& c, auto&) { c.SetCloseQuery(false); }, mrNone,
         true, 0, true},
        {"unmodified", [](auto&, auto&, TpgwDesignerForm& f) { f.NotifyChanged(false); }, mrNone,
         true, 0, false},
        {"save restricted",
         [](auto&, TpgwDesigner& c, auto&) { c.SetRestrictions(RestrictionBit(drDontSaveReport)); },
         mrNone, true, 0, true},
        {"host refuses the save",
         [](auto&, TpgwDesigner& c, auto&) {
             c.OnSaveReport = [](TpgwReport*, bool) { return false; };
         },
         mrYes, false, 1, true},
        {"host saves",
         [](auto&, TpgwDesigner& c, auto&) {
             c.OnSaveReport = [](TpgwReport*, bool) { return true; };
         },
         mrYes, true, 1, true},
        {"the file cannot be written",
         [](DesignerForm& t, auto&, auto&) { t.report.SetFileName("/nonexistent-dir/x/r.pg3"); },
         mrYes, false, 2, true},
        {"saved to its file",
         [](DesignerForm& t, auto&, auto&) { t.report.SetFileName(t.TempName("kept.pg3")); }, mrYes,
         true, 1, true},
        {"saved where the dialog says",
         [](DesignerForm& t, auto&, auto&) {
             t.recorder->QueueDialogAnswer({true, t.TempName("chosen.pg3")});
         },
         mrYes, true, 1, true},
        {"the save dialog cancelled", [](auto&, auto&, auto&) {}, mrYes, false, 1, true},
        {"a script runs", [](auto&, auto&, TpgwDesignerForm& f) { f.SetScriptRunning(true); },
         mrNone, false, 0, true},
        {"No", [](auto&, auto&, auto&) {}, mrNo, true, 1, false},
        {"Cancel", [](auto&, auto&, auto&) {}, mrCancel, false, 1, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        report.Clear();
        report.SetFileName("");
        component = new TpgwDesigner(nullptr);
        Open();
        form->NoteChange(form->Workspace);
        recorder = new TRecordingReporter;
        TScopedReporter scoped{std::unique_ptr<TMessageReporter>(recorder)};
        if (c.answer != mrNone) recorder->QueueAnswer(c.answer);
        c.setup(*this, *component, *form);
        const int undo = form->UndoBuffer().UndoDepth();
        EXPECT_EQ(form->CloseQuery(), c.closes);
        EXPECT_EQ(static_cast<int>(recorder->Boxes.size()), c.boxes);
        EXPECT_EQ(form->Modified(), c.modifiedAfter);
        if (c.answer == mrCancel) EXPECT_EQ(form->UndoBuffer().UndoDepth(), undo);
        // A save that went through wrote the template there.
        if (c.closes && c.answer == mrYes && !report.FileName().empty())
            EXPECT_TRUE(std::filesystem::exists(report.FileName())) << report.FileName();
        recorder = nullptr;
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

// Text typed into the in-place editor is a change like any other: closing asks about it and
// the memo holds it, whether the answer keeps it or not.
TEST_F(DesignerForm, ClosingWithTextTypedInPlaceAsksAboutIt) {
    for (const TModalResult answer : {mrNo, mrCancel}) {
        SCOPED_TRACE(answer);
        report.Clear();
        BuildThreePages();
        memo->SetText("Old\r\n");
        Open();
        form->ShowPage(page1);
        ASSERT_FALSE(form->Modified());
        TInplaceMemo* editor = form->Workspace->InplaceEditor(true);
        editor->BeginEdit(memo);
        editor->SetText("Typed");
        ASSERT_TRUE(editor->TextModified());
        auto* boxes = new TRecordingReporter;
        TScopedReporter scoped{std::unique_ptr<TMessageReporter>(boxes)};
        boxes->QueueAnswer(answer);
        EXPECT_EQ(form->CloseQuery(), answer != mrCancel);
        EXPECT_EQ(boxes->Boxes.size(), 1u);
        EXPECT_EQ(memo->Text(), "Typed\r\n");
        EXPECT_FALSE(editor->Visible());
        delete form;
        form = nullptr;
    }
}

TEST_F(DesignerForm, TheQuestionNamesTheFileAndCancelKeepsRedo) {
    BuildThreePages();
    Open();
    memo->SetLeft(40);
    form->NoteChange(form->Workspace);
    memo->SetLeft(60);
    form->NoteChange(form->Workspace);
    form->UndoCmd->Execute();
    ASSERT_EQ(form->UndoBuffer().RedoDepth(), 1);
    auto* recorder = new TRecordingReporter;
    TScopedReporter scoped{std::unique_ptr<TMessageReporter>(recorder)};
    recorder->QueueAnswer(mrCancel);
    EXPECT_FALSE(form->CloseQuery());
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(recorder->Boxes[0].Text, Res("dsSaveChangesTo") + " Untitled.pg3?");
    EXPECT_EQ(form->UndoBuffer().RedoDepth(), 1);
    EXPECT_TRUE(form->RedoCmd->Enabled());

    report.SetFileName("/tmp/reports/exam.pg3");
    recorder->QueueAnswer(mrCancel);
    form->CloseQuery();
    EXPECT_EQ(recorder->Boxes.back().Text, Res("dsSaveChangesTo") + " exam.pg3?");
}

TEST_F(DesignerForm, ClosingHandsTheModifiedFlagToTheReport) {
    BuildThreePages();
    Open();
    form->NoteChange(form->Workspace);
    auto* recorder = new TRecordingReporter;
    TScopedReporter scoped{std::unique_ptr<TMessageReporter>(recorder)};
    recorder->QueueAnswer(mrNo);
    TWinControl* alive = form;
    (void)alive;
    form->Close();
    EXPECT_FALSE(report.Modified());
    EXPECT_EQ(report.Designer(), nullptr);
    Application()->ProcessMessages(); // the window frees itself
    form = nullptr;
}

// A window opened on a report names its file in the caption from the start, as an opened or
// saved one does; a report without a file is untitled.
TEST_F(DesignerForm, TheCaptionNamesTheReportsFileFromTheStart) {
    const struct {
        const char* fileName;
        const char* caption;
    } cases[] = {
        {"/tmp/reports/exam.pg3", "Pagewright - exam.pg3"},
        {"", "Pagewright - Untitled.pg3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        report.Clear();
        BuildThreePages();
        report.SetFileName(c.fileName);
        Open();
        EXPECT_EQ(form->Caption(), c.caption);
        delete form;
        form = nullptr;
    }
}

// ---- the preview designer's designer component -------------------------------------------------

TEST_F(DesignerForm, ThePreviewDesignerOutlivesADestroyedDesignerComponent) {
    Named<TpgwReportPage>(&report, "Page1");
    component = new TpgwDesigner(nullptr);
    component->SetRestrictions(RestrictionBit(drDontEditReportData));
    Open(true);
    ASSERT_NE(form->PreviewDesignerComponent(), nullptr);
    EXPECT_EQ(ProcessDesigner(), form->PreviewDesignerComponent());
    EXPECT_FALSE(form->Allowed(drDontEditReportData));
    EXPECT_FALSE(form->Allowed(drDontCreatePage));
    EXPECT_TRUE(form->Allowed(drDontSaveReport));
    EXPECT_FALSE(form->NewPageCmd->Enabled());
    EXPECT_FALSE(form->PreviewCmd->Enabled());

    delete component;
    component = nullptr;
    delete form;
    form = nullptr;
    EXPECT_EQ(ProcessDesigner(), nullptr);
}

TEST_F(DesignerForm, ThePreviewDesignerPutsBackALivingDesignerComponent) {
    Named<TpgwReportPage>(&report, "Page1");
    component = new TpgwDesigner(nullptr);
    Open(true);
    EXPECT_NE(ProcessDesigner(), component);
    delete form;
    form = nullptr;
    EXPECT_EQ(ProcessDesigner(), component);
}

// The preview designer restores no dock sites: its inspector still stands at its width, and the
// watch window goes into the code page's site instead of standing alone over the menu.
TEST_F(DesignerForm, ThePreviewDesignerDocksItsInspectorWholeAndItsWatchWindow) {
    Named<TpgwReportPage>(&report, "Page1");
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        delete form;
        form = nullptr;
        Open(preview);
        form->SetBounds(0, 0, 1100, 900);
        Application()->ProcessMessages();
        ASSERT_NE(form->Inspector->HostDockSite(), nullptr);
        EXPECT_GE(form->Inspector->Width(), 100);
        EXPECT_EQ(form->WatchList->HostDockSite(), form->CodeDockSite);
    }
}

TEST_F(DesignerForm, PreviewDesignerNoLeavesTheReportUnmodified) {
    Named<TpgwReportPage>(&report, "Page1");
    Open(true);
    form->NoteChange(form->Workspace);
    auto* recorder = new TRecordingReporter;
    TScopedReporter scoped{std::unique_ptr<TMessageReporter>(recorder)};
    recorder->QueueAnswer(mrNo);
    EXPECT_TRUE(form->CloseQuery());
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(recorder->Boxes[0].Text, Res("dsSavePreviewChanges"));
    EXPECT_FALSE(form->Modified());
}

// ---- undo and redo -----------------------------------------------------------------------------

TEST_F(DesignerForm, UndoAndRedoRestoreTheReportByteForByte) {
    BuildThreePages();
    Open();
    const std::string opened = SavedXML(report);

    // A move on the surface: the memo dragged 10 mm to the right.
    TpgwDesignerWorkspace& ws = *form->Workspace;
    const double left = memo->AbsLeft();
    const int x = static_cast<int>(memo->AbsLeft()) + 10, y = static_cast<int>(memo->AbsTop()) + 5;
    MouseMoveTo(ws, x, y, 0);
    MousePress(ws, x, y);
    MouseMoveTo(ws, x + 20, y);
    MouseMoveTo(ws, x + 38, y);
    MouseRelease(ws, x + 38, y);
    ASSERT_NEAR(memo->AbsLeft() - left, 37.8, 0.5);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), 2);
    const std::string moved = SavedXML(report);
    EXPECT_TRUE(form->UndoCmd->Enabled());

    // An edit in the inspector: the memo selected there, its Width written.
    form->SetSelection({memo});
    form->PropagateSelection(form->Workspace);
    TpgwInspectorModel& model = form->Inspector->Model();
    int widthRow = -1;
    for (int i = 0; i < model.RowCount(); ++i)
        if (model.RowEditor(i).GetName() == "Width") widthRow = i;
    ASSERT_GE(widthRow, 0);
    model.CommitValue(widthRow, "2"); // centimetres, the designer's units
    ASSERT_NEAR(dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"))->Width(), 75.59, 0.01);
    const std::string edited = SavedXML(report);
    ASSERT_NE(edited, moved);

    PressKey(*form->ScrollBox, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(SavedXML(report), moved);
    EXPECT_EQ(form->Page()->Name(), "Page1");
    PressKey(*form, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(SavedXML(report), opened);
    EXPECT_FALSE(form->UndoCmd->Enabled());
    EXPECT_TRUE(form->RedoCmd->Enabled());

    form->RedoCmd->Execute();
    EXPECT_EQ(SavedXML(report), moved);
    form->RedoCmd->Execute();
    EXPECT_EQ(SavedXML(report), edited);
    EXPECT_FALSE(form->RedoCmd->Enabled());
    // A new change drops what could be redone.
    form->UndoCmd->Execute();
    form->NoteChange(form->Workspace);
    EXPECT_EQ(form->UndoBuffer().RedoDepth(), 0);
}

// The surface fits the bands to the page as it paints; undo must not bring back the widths the
// template had before.
TEST_F(DesignerForm, UndoGivesBackTheBandsFittedToThePage) {
    BuildThreePages();
    Open();
    Application()->ProcessMessages();
    page1->AlignChildren();
    const double fitted = band->Width();
    ASSERT_NE(fitted, 700);
    memo->SetLeft(30);
    form->NoteChange(form->Workspace);
    form->UndoCmd->Execute();
    auto* restored = dynamic_cast<TpgwBand*>(report.FindObject("MasterData1"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Width(), fitted);
}

// A save records no step of its own: the first undo after it takes back the last change, in
// whatever order the changes and the saves came.
TEST_F(DesignerForm, AfterASaveTheFirstUndoTakesBackTheLastChange) {
    BuildThreePages();
    report.SetFileName(TempName("saved.pg3"));
    const auto shownLeft = [this] {
        return dynamic_cast<TpgwComponent*>(report.FindObject("Memo1"))->Left();
    };
    // m: the memo moved 20 further right as a change on the surface; s: Save.
    for (const std::string steps : {"ms", "mss", "mms", "msm", "smm", "msms"}) {
        SCOPED_TRACE(steps);
        delete form;
        form = nullptr;
        dynamic_cast<TpgwComponent*>(report.FindObject("Memo1"))->SetLeft(10);
        Open();
        int moves = 0;
        for (const char step : steps) {
            if (step == 's') {
                // Nothing to save is not offered.
                if (!form->SaveCmd->Enabled()) continue;
                std::filesystem::remove(report.FileName());
                form->SaveCmd->Execute();
                ASSERT_TRUE(std::filesystem::exists(report.FileName()));
                continue;
            }
            dynamic_cast<TpgwComponent*>(report.FindObject("Memo1"))->SetLeft(10 + 20 * ++moves);
            form->NoteChange(form->Workspace);
        }
        ASSERT_EQ(shownLeft(), 10 + 20 * moves);
        form->UndoCmd->Execute();
        EXPECT_EQ(shownLeft(), 10 + 20 * (moves - 1));
        // What was undone comes back.
        form->RedoCmd->Execute();
        EXPECT_EQ(shownLeft(), 10 + 20 * moves);
    }
}

// An undo that takes away the page on show shows the page before it, not the data page.
TEST_F(DesignerForm, AnUndoThatRemovesThePageShownShowsThePageBeforeIt) {
    BuildThreePages();
    for (const bool withPage2 : {true, false}) {
        SCOPED_TRACE(withPage2);
        delete form;
        form = nullptr;
        if (!withPage2) delete report.FindObject("Page2");
        Open();
        const int pages = report.PageListCount();
        form->RebuildPageTabs(1);
        form->NewPageCmd->Execute();
        ASSERT_EQ(report.PageListCount(), pages + 1);
        ASSERT_EQ(form->Page(), report.PageAt(pages));
        form->UndoCmd->Execute();
        ASSERT_EQ(report.PageListCount(), pages);
        ASSERT_NE(form->Page(), nullptr);
        EXPECT_EQ(form->Page()->Name(), withPage2 ? "Page2" : "Page1");
        EXPECT_EQ(form->PageTabs->TabIndex(), pages);
        EXPECT_EQ(form->Workspace->Page(), form->Page());
    }
}

TEST_F(DesignerForm, ThePreviewDesignerUndoesOnItsPage) {
    auto* page = Named<TpgwReportPage>(&report, "Page1");
    auto* text = Named<TpgwMemoView>(page, "Memo1");
    text->SetBounds(10, 10, 100, 20);
    Open(true);
    const std::string before = SavedXML(report);
    text->SetLeft(70);
    form->NoteChange(form->Workspace);
    const std::string after = SavedXML(report);
    form->UndoCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
    // The page object stays the one the preview handed in: it reads it back afterwards.
    ASSERT_EQ(report.PageListCount(), 1);
    EXPECT_EQ(report.PageAt(0), page);
    EXPECT_EQ(form->Page(), page);
    EXPECT_EQ(form->Workspace->Page(), page);
    form->RedoCmd->Execute();
    EXPECT_EQ(SavedXML(report), after);
    EXPECT_EQ(report.PageAt(0), page);
    EXPECT_EQ(form->Page(), page);
}

TEST_F(DesignerForm, OnTheCodePageUndoUndoesTyping) {
    BuildThreePages();
    Open();
    form->RebuildPageTabs(-1);
    const std::string before = form->CodeWindow->Text();
    TypeText(*form->CodeWindow, u"x := 1;");
    ASSERT_NE(form->CodeWindow->Text(), before);
    PressKey(*form->CodeWindow, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(form->CodeWindow->Text(), before);
    // Leaving the code tab with unsaved typing records it as a change.
    TypeText(*form->CodeWindow, u"y");
    form->PageTabs->TabClicked(2);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), 2);
}

TEST_F(DesignerForm, CtrlZInADesignedDialogWindowUndoes) {
    BuildThreePages();
    auto* dialog = Named<TpgwDialogPage>(&report, "Dialog1");
    Open();
    form->ShowPage(dialog);
    ASSERT_NE(form->DialogForm(), nullptr);
    const std::string before = SavedXML(report);
    dialog->SetCaption("Changed");
    form->NoteChange(form->Workspace);
    PressKey(*form->DialogForm(), 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->Page()->Name(), "Dialog1");

    // Moving or sizing the designed window is a change of the page.
    ASSERT_NE(form->DialogForm(), nullptr);
    const int depth = form->UndoBuffer().UndoDepth();
    form->DialogForm()->SetBounds(30, 40, 300, 200);
    Application()->ProcessMessages();
    auto* shown = dynamic_cast<TpgwDialogPage*>(form->Page());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 300);
    EXPECT_EQ(shown->Height(), 200);
    EXPECT_GT(form->UndoBuffer().UndoDepth(), depth);
    // Leaving the page hands the surface back to the scroll box.
    form->RebuildPageTabs(1);
    EXPECT_EQ(form->DialogForm(), nullptr);
    EXPECT_EQ(form->Workspace->Parent(), form->ScrollBox);
}

// ---- the report tree and the inspector ---------------------------------------------------------

TEST_F(DesignerForm, APickInTheReportTreeSwitchesThePage) {
    BuildThreePages();
    Open();
    ASSERT_EQ(form->Page(), page1);
    TpgwComponent* footer = report.FindObject("PageFooter1");
    form->ReportTree->RebuildReportTree();
    form->ReportTree->Tree()->SetSelected(form->ReportTree->NodeOf(footer));
    EXPECT_EQ(form->Page(), page2);
    EXPECT_EQ(form->TabIndex(), 3);
    ASSERT_FALSE(form->Selection().empty());
    EXPECT_EQ(form->Selection().front(), footer);
    EXPECT_EQ(form->Inspector->Model().Selection(), (std::vector<TObject*>{footer}));
}

TEST_F(DesignerForm, APickInTheInspectorsListSelectsOnTheSurface) {
    BuildThreePages();
    Open();
    TpgwInspectorModel& model = form->Inspector->Model();
    int index = -1;
    for (std::size_t i = 0; i < model.ComboEntries().size(); ++i)
        if (model.ComboEntries()[i].Object == memo) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    model.ObjectsCBClick(index);
    EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));
    EXPECT_EQ(form->SelectedObjects(), (std::vector<TObject*>{memo}));
    EXPECT_EQ(form->Workspace->SelectionCount(), 1);
}

TEST_F(DesignerForm, RenamingAPageInTheInspectorRenamesItsTab) {
    BuildThreePages();
    Open();
    TpgwInspectorModel& model = form->Inspector->Model();
    ASSERT_EQ(model.Selection(), (std::vector<TObject*>{page1}));
    int nameRow = -1;
    for (int i = 0; i < model.RowCount(); ++i)
        if (model.RowEditor(i).GetName() == "Name") nameRow = i;
    ASSERT_GE(nameRow, 0);
    model.CommitValue(nameRow, "Cover");
    EXPECT_EQ(form->TabTexts()[2], "Cover");
    EXPECT_EQ(form->Page(), page1);
    EXPECT_TRUE(form->Modified());
}

} // namespace

// ---- the preview designer on a prepared page ---------------------------------------------------

namespace {

class PreviewDesigner : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterDesignerModule();
        StartModules();
        auto recording = std::make_unique<TRecordingReporter>();
        recorder = recording.get();
        scope = std::make_unique<TScopedReporter>(std::move(recording));
        window = std::make_unique<TForm>(nullptr);
        window->SetBounds(0, 0, 900, 700);
        preview = new TpgwPreview(window.get());
        preview->SetParent(window.get());
        preview->SetAlign(alClient);
        window->Show();

        auto* page = Named<TpgwReportPage>(report.get(), "Page1");
        auto* row = Named<TpgwMasterData>(page, "Row");
        row->SetBounds(0, 40, 700, 100);
        row->SetRowCount(2);
        row->SetStartNewPage(true);
        auto* title = Named<TpgwMemoView>(row, "Title");
        title->SetBounds(0, 0, 300, 20);
        title->SetText("Finding");
        report->SetPreview(preview);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_EQ(PageCount(), 2);
        Application()->ProcessMessages();
    }
    void TearDown() override {
        window.reset();
        EngineFixture::TearDown();
        scope.reset();
    }
    // Left of the first text object of prepared page index.
    double PreparedLeft(int index) {
        for (TpgwComponent* o : Store().GetPage(index)->AllObjects())
            if (dynamic_cast<TpgwMemoView*>(o)) return o->Left();
        return -1;
    }
    // Edits the page on the screen: the designer moves its text object, then closes, and the
    // close question gets answer.
    void EditAndClose(TModalResult answer) {
        recorder->QueueAnswer(answer);
        Application()->QueueCall([] {
            auto* designer = dynamic_cast<TpgwDesignerForm*>(ModalForm());
            ASSERT_NE(designer, nullptr);
            EXPECT_TRUE(designer->PreviewPageMode());
            for (TpgwComponent* o : designer->Page()->AllObjects())
                if (dynamic_cast<TpgwMemoView*>(o)) o->SetLeft(55);
            designer->NoteChange(designer->Workspace);
            designer->Close();
        });
        preview->EditPage();
        Application()->ProcessMessages();
    }

    TRecordingReporter* recorder = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    std::unique_ptr<TForm> window;
    TpgwPreview* preview = nullptr;
};

// The prepared page's objects by their place on it: "top text", top to bottom.
std::vector<std::string> MemoLines(TpgwComponent* page) {
    std::vector<std::pair<double, std::string>> memos;
    for (TpgwComponent* o : page->AllObjects())
        if (auto* memo = dynamic_cast<TpgwMemoView*>(o))
            memos.emplace_back(memo->AbsTop(), memo->Text());
    std::sort(memos.begin(), memos.end());
    std::vector<std::string> lines;
    for (const auto& [top, text] : memos)
        lines.push_back(std::to_string(static_cast<int>(top)) + " " + text);
    return lines;
}

TEST_F(PreviewDesigner, TheEditorShowsEveryRowThePageHoldsAndKeepsThem) {
    for (const int rows : {1, 12, 90}) {
        // A run reads the template back: its objects are found anew each time.
        auto* row = dynamic_cast<TpgwMasterData*>(report->FindObject("Row"));
        auto* title = dynamic_cast<TpgwMemoView*>(report->FindObject("Title"));
        ASSERT_TRUE(row && title);
        row->SetStartNewPage(false);
        row->SetHeight(24);
        title->SetText("Row [Line#]");
        row->SetRowCount(rows);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        for (const int index : {0, PageCount() - 1}) {
            SCOPED_TRACE(std::to_string(rows) + " rows, page " + std::to_string(index + 1));
            const std::vector<std::string> printed = MemoLines(Store().GetPage(index));
            ASSERT_FALSE(printed.empty());
            std::vector<std::string> shown;
            recorder->QueueAnswer(mrYes);
            Application()->QueueCall([&shown] {
                auto* designer = dynamic_cast<TpgwDesignerForm*>(ModalForm());
                ASSERT_NE(designer, nullptr);
                shown = MemoLines(designer->Page());
                designer->NoteChange(designer->Workspace);
                designer->Close();
            });
            preview->SetPageNo(index + 1);
            preview->EditPage();
            Application()->ProcessMessages();
            EXPECT_EQ(shown, printed);
            // Stored back, the page still holds every row.
            EXPECT_EQ(MemoLines(Store().GetPage(index)), printed);
        }
    }
}

TEST_F(PreviewDesigner, YesReplacesThePreparedPageAndNoLeavesIt) {
    const double left = PreparedLeft(0);
    ASSERT_GE(left, 0);
    EditAndClose(mrNo);
    EXPECT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(PreparedLeft(0), left);
    EXPECT_EQ(report->Designer(), nullptr);

    EditAndClose(mrYes);
    EXPECT_EQ(PreparedLeft(0), 55);
    EXPECT_EQ(PreparedLeft(1), left);
    EXPECT_EQ(report->Designer(), nullptr);
}

} // namespace
