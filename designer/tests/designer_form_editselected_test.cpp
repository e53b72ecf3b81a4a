// The designer window opens the component editor of the selected object: through the Edit
// command, a double click on the surface and, with EditAfterInsert, after an insertion; what the
// editor reports decides whether a change is recorded.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "designer/designer_form.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/view.h"

namespace {

class TEditTestControl : public TpgwDialogControl {
    LUMETRA_CLASS(TEditTestControl, TpgwDialogControl)
public:
    explicit TEditTestControl(TComponent* owner) : TpgwDialogControl(owner) {}
};

// What the test editor does when asked, and what it saw.
struct TEditorScript {
    bool HasEditor = true;
    bool Result = true;
    std::function<void(TpgwComponent&)> Change;
    int Edits = 0;
    TpgwComponent* Edited = nullptr;
    TpgwCustomDesigner* Designer = nullptr;
    // The context menu's commands: offered, then run as (tag, checked).
    bool OfferCommands = false;
    std::vector<std::pair<int, bool>> Executed;
};
TEditorScript script;

class TScriptedEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TScriptedEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return script.HasEditor; }
    bool Edit() override {
        ++script.Edits;
        script.Edited = Component();
        script.Designer = Designer();
        if (script.Change) script.Change(*Component());
        return script.Result;
    }
    void GetMenuItems() override {
        if (!script.OfferCommands) return;
        AddMenuItem("Stretch", 1, true);
        AddMenuItem("Word wrap", 2, false);
    }
    bool Execute(int tag, bool checked) override {
        script.Executed.emplace_back(tag, checked);
        script.Edited = Component();
        if (script.Change) script.Change(*Component());
        return script.Result;
    }
};

class DesignerEditSelected : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        saved_ = GetComponentEditors();
        TpgwComponentEditorCollection& editors = GetComponentEditors();
        // In place of the start-up's editors: the first entry of a class would win.
        for (const TClassInfo* cls :
             {&TpgwMemoView::StaticClass(), &TpgwBand::StaticClass(),
              &TpgwReportPage::StaticClass(), &TEditTestControl::StaticClass()}) {
            editors.Unregister(*cls);
            editors.Register<TScriptedEditor>(*cls);
        }
        script = {};
    }
    void TearDown() override {
        TDesignerWindowTest::TearDown();
        GetComponentEditors() = saved_;
        script = {};
    }

public:
    // Data, Page1 with a master data band holding Memo1, Dialog1.
    void Open() {
        Named<TpgwDataPage>(&report, "Data");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page1, "MasterData1", 0, 20, 793.7013, 80);
        memo = Named<TpgwMemoView>(band, "Memo1", 40, 30, 100, 20);
        Named<TpgwDialogPage>(&report, "Dialog1");
        OpenWindow();
    }
    void Select(TpgwComponent* object) {
        form->SetSelection({object});
        form->PropagateSelection(form);
    }
    // The surface reports a rectangle drawn with the insertion tool of cls.
    void Draw(const TClassInfo& cls) {
        form->Workspace->InsertInfo.ObjectClass = &cls;
        TDesignerWindowTest::Draw(40, 300, 90, 20);
    }

    TpgwReportPage* page1 = nullptr;
    TpgwBand* band = nullptr;
    TpgwMemoView* memo = nullptr;

private:
    TpgwComponentEditorCollection saved_;
};

TEST_F(DesignerEditSelected, TheEditCommandRecordsOnlyWhatTheEditorReportsChanged) {
    struct Case {
        const char* what;
        TpgwRestrictions restrictions;
        bool hasEditor, result, registered;
        int edits;
        bool recorded;
    };
    const Case cases[] = {
        {"changed", 0, true, true, true, 1, true},
        {"the editor says nothing changed", 0, true, false, true, 1, false},
        {"an editor without a dialog", 0, false, true, true, 0, false},
        {"not to be edited", 1u << rfDontEdit, true, true, true, 0, false},
        {"no editor for the class", 0, true, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Open();
        // The view's editor of start-up would serve a memo without one of its own.
        if (!c.registered) {
            GetComponentEditors().Unregister(TpgwMemoView::StaticClass());
            GetComponentEditors().Unregister(TpgwView::StaticClass());
        }
        script = {};
        script.HasEditor = c.hasEditor;
        script.Result = c.result;
        // The editor reports honestly: what it changed is the same either way.
        script.Change = [&c](TpgwComponent& o) {
            if (c.result) static_cast<TpgwMemoView&>(o).SetText("edited");
        };
        memo->SetRestrictions(c.restrictions);
        Select(memo);
        const std::string before = SavedXML(report);
        const int depth = form->UndoBuffer().UndoDepth();

        ASSERT_TRUE(form->EditCmd->Enabled());
        form->EditCmd->Execute();
        EXPECT_EQ(script.Edits, c.edits);
        if (c.edits) {
            EXPECT_EQ(script.Edited, memo);
            EXPECT_EQ(script.Designer, form);
        }
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + (c.recorded ? 1 : 0));
        EXPECT_EQ(form->Modified(), c.recorded);
        EXPECT_EQ(form->SaveCmd->Enabled(), c.recorded);
        if (c.recorded) {
            EXPECT_NE(SavedXML(report), before);
            form->UndoCmdExecute();
            EXPECT_EQ(SavedXML(report), before);
        } else {
            EXPECT_EQ(SavedXML(report), before);
        }
        delete form;
        form = nullptr;
        GetComponentEditors().Register<TScriptedEditor>(TpgwMemoView::StaticClass());
    }
}

TEST_F(DesignerEditSelected, AnEditedPageGivesTheSurfaceItsNewSize) {
    Open();
    script.Change = [](TpgwComponent& o) { static_cast<TpgwReportPage&>(o).SetPaperWidth(254); };
    const int before = form->Workspace->PageWidth();
    Select(page1);
    form->EditSelected();
    EXPECT_EQ(script.Edited, page1);
    EXPECT_NE(before, 960);
    EXPECT_EQ(form->Workspace->PageWidth(), 960);

    // Another object's editor leaves the surface's page alone.
    script.Change = [this](TpgwComponent&) { page1->SetPaperWidth(127); };
    Select(memo);
    form->EditSelected();
    EXPECT_EQ(script.Edited, memo);
    EXPECT_EQ(form->Workspace->PageWidth(), 960);
}

TEST_F(DesignerEditSelected, ADoubleClickOnTheSurfaceEditsTheObjectUnderIt) {
    Open();
    TDesignerWorkspace& ws = *form->Workspace;
    const int x = static_cast<int>(memo->AbsLeft() + memo->Width() / 2);
    const int y = static_cast<int>(memo->AbsTop() + memo->Height() / 2);
    MouseDoubleClick(ws, x, y);
    EXPECT_EQ(script.Edits, 1);
    EXPECT_EQ(script.Edited, memo);
    EXPECT_TRUE(form->Modified());
}

TEST_F(DesignerEditSelected, EditAfterInsertOpensTheEditorOfWhatWasInsertedButDialogControls) {
    struct Case {
        const char* what;
        bool editAfterInsert;
        int pageIndex;         // the page shown
        const TClassInfo* cls; // drawn; none: a master data band from the band menu
        int edits;
    };
    const Case cases[] = {
        {"a text object", true, 1, &TpgwMemoView::StaticClass(), 1},
        {"a text object, the setting off", false, 1, &TpgwMemoView::StaticClass(), 0},
        {"a dialog control", true, 2, &TEditTestControl::StaticClass(), 0},
        {"a band", true, 1, nullptr, 1},
        {"a band, the setting off", false, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Open();
        form->RebuildPageTabs(c.pageIndex);
        form->SetEditAfterInsert(c.editAfterInsert);
        script = {};
        script.Change = [](TpgwComponent& o) { o.SetTag(7); };
        const int depth = form->UndoBuffer().UndoDepth();
        if (c.cls)
            Draw(*c.cls);
        else
            BandItem(6)->Click();
        ASSERT_EQ(form->Selection().size(), 1u);
        TpgwComponent* inserted = form->Selection().front();
        EXPECT_NE(inserted, memo);
        EXPECT_EQ(script.Edits, c.edits);
        if (c.edits) EXPECT_EQ(script.Edited, inserted);
        // The insertion, then the edit, each one step back.
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1 + c.edits);
        delete form;
        form = nullptr;
    }
}

TEST_F(DesignerEditSelected, TheContextMenuOffersTheEditorsCommands) {
    Open();
    TMenuItem* items = form->PagePopup->Items();
    auto offered = [&] {
        std::vector<TMenuItem*> between;
        for (int i = form->SepMI12->MenuIndex() + 1; i < form->SepMI8->MenuIndex(); ++i)
            between.push_back(items->Items(i));
        return between;
    };
    auto popup = [&] { form->PagePopup->OnPopup(form->PagePopup); };
    script.OfferCommands = true;
    script.Change = [](TpgwComponent& o) { o.SetTag(o.Tag() + 1); };
    Select(memo);
    popup();
    popup(); // the items of the first popup make way
    std::vector<TMenuItem*> commands = offered();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(form->SepMI12->Visible());
    EXPECT_TRUE(form->EditMI1->Enabled());
    EXPECT_EQ(commands[0]->Caption(), "Stretch");
    EXPECT_TRUE(commands[0]->Checked());
    EXPECT_EQ(commands[1]->Tag(), 2);

    // A command that changed something is one step; one that did not, none.
    const int depth = form->UndoBuffer().UndoDepth();
    commands[0]->Click();
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    script.Result = false;
    commands[1]->Click();
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    EXPECT_EQ(script.Executed, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));

    // An editor without a dialog still offers its commands; no editor offers nothing.
    script.HasEditor = false;
    popup();
    EXPECT_FALSE(form->EditMI1->Enabled());
    EXPECT_EQ(offered().size(), 2u);
    GetComponentEditors().Unregister(TpgwMemoView::StaticClass());
    GetComponentEditors().Unregister(TpgwView::StaticClass());
    popup();
    EXPECT_FALSE(form->EditMI1->Enabled());
    EXPECT_FALSE(form->SepMI12->Visible());
    EXPECT_TRUE(offered().empty());
}

} // namespace
