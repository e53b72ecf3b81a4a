// The designer's data tree: what each item inserts, the no-data panel, datasets the user closed
// staying closed in the next designer, and a field dragged out of the tree.

#include "designer/data_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/surface/design_drag.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"
#include "report/variables.h"
#include "script/program.h"
#include "script/script.h"
#include "script/xml_document.h"

namespace {

const bool registered = [] {
    RegisterDesignerModule();
    return true;
}();

class TBrokenDataSet : public TpgwUserDataSet {
public:
    explicit TBrokenDataSet(TComponent* owner) : TpgwUserDataSet(owner) {}
    void GetFieldList(TStrings& list) override {
        list.Add("Half");
        throw std::runtime_error("connection lost");
    }
};

TTreeNode* Child(TTreeNode* parent, const std::string& text) {
    for (TTreeNode* n = parent ? parent->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (n->Text() == text) return n;
    return nullptr;
}

class DataTree : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CollapsedDataSetList().clear();
        AddDataSet(customers, "Customers", {"Name", "City"});
        AddDataSet(orders, "Orders", {"No"});
        report.Variables()->SetVariables("Var", Variant(1));
    }
    void TearDown() override {
        CollapsedDataSetList().clear();
        UiTest::TearDown();
    }
    void AddDataSet(TpgwUserDataSet& ds, const std::string& name,
                    std::initializer_list<const char*> fields) {
        ds.SetUserName(name);
        for (const char* f : fields)
            ds.Fields()->Add(f);
        report.DataSets()->Add(&ds);
    }
    TTreeNode* DataSetNode(TpgwDataTreeForm& tree, const std::string& name) {
        return Child(tree.DataTree->Items().GetFirstNode(), name);
    }

    TpgwReport report{nullptr};
    TpgwUserDataSet customers{nullptr};
    TpgwUserDataSet orders{nullptr};
};

TEST(DataTreeInsertion, FunctionDeclarationsGiveACallSkeletonOrTheirName) {
    const struct {
        const char* declaration;
        const char* inserted;
    } cases[] = {
        {"Copy(s: String; Index, Count: Integer): String", "Copy(,,)"},
        {"Date: TDateTime", "Date"},
        {"Length(s: String): Integer", "Length()"},
        {"Max(a, b: Extended): Extended", "Max(,)"},
        {"Beep", ""}, // neither parameters nor a result type
    };
    for (const auto& c : cases)
        EXPECT_EQ(FunctionInsertionText(c.declaration), c.inserted) << c.declaration;
}

TEST_F(DataTree, EachTabInsertsItsSelectedItem) {
    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&report);
    tree.RebuildDataTree();

    TTreeNode* customersNode = DataSetNode(tree, "Customers");
    ASSERT_NE(customersNode, nullptr);
    tree.DataTree->SetSelected(Child(customersNode, "Name"));
    EXPECT_EQ(tree.InsertionText(), "<Customers.\"Name\">");
    // The dataset and the root insert nothing.
    tree.DataTree->SetSelected(customersNode);
    EXPECT_EQ(tree.InsertionText(), "");
    tree.DataTree->SetSelected(tree.DataTree->Items().GetFirstNode());
    EXPECT_EQ(tree.InsertionText(), "");

    tree.OpenTab(TpgwDataTreeForm::tabVariables);
    TTreeNode* var = Child(tree.VariablesTree->Items().GetFirstNode(), "Var");
    ASSERT_NE(var, nullptr);
    tree.VariablesTree->SetSelected(var);
    EXPECT_EQ(tree.InsertionText(), "<Var>");
    // The system variables follow the report's, under a root of their own.
    TTreeNode* system = tree.VariablesTree->Items().GetFirstNode()->GetNextSibling();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Text(), GetResources().GetText("dtSysVar"));
    ASSERT_EQ(system->Count(), 9);
    tree.VariablesTree->SetSelected(system->Item(3));
    EXPECT_EQ(tree.InsertionText(), "<Page#>");

    // The classes tab inserts nothing; an index past the tabs changes nothing.
    tree.OpenTab(7);
    EXPECT_EQ(tree.CurrentTab(), TpgwDataTreeForm::tabVariables);
}

TEST_F(DataTree, TheTabStripSitsAboveTheShownPanelAndMovesWithIt) {
    TpgwDataTreeForm tree(nullptr);
    // Closed before the tree, it takes the borrowed controls with it.
    TForm host(nullptr);
    // A dockable tool window that stays on top.
    EXPECT_EQ(tree.BorderStyle(), bsSizeToolWin);
    EXPECT_TRUE(tree.StayOnTop());
    EXPECT_EQ(tree.DragKind(), dkDock);
    tree.SetBounds(0, 0, 200, 300);
    const int width = tree.ClientWidth();
    EXPECT_EQ(tree.TabControl->BoundsRect(), (TRect{0, 0, width, 22}));
    // The panels tuck under the strip by 2 pixels and fill the rest; only the open one shows.
    EXPECT_EQ(tree.FunctionsPn->BoundsRect(), (TRect{0, 20, width, tree.ClientHeight()}));
    tree.OpenTab(TpgwDataTreeForm::tabFunctions);
    EXPECT_TRUE(tree.FunctionsPn->Visible());
    EXPECT_FALSE(tree.DataPn->Visible());

    // A dialog that embeds the tree takes the strip and all four panels.
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(0, 0, 150, 120);
    tree.MoveControlsTo(panel);
    for (TWinControl* c : std::initializer_list<TWinControl*>{tree.TabControl, tree.DataPn,
                                                              tree.FunctionsPn, tree.ClassesPn})
        EXPECT_EQ(c->Parent(), panel);
    EXPECT_EQ(tree.ClassesPn->BoundsRect(),
              (TRect{0, 20, panel->ClientWidth(), panel->ClientHeight()}));
}

TEST_F(DataTree, AReportWithoutDatasetsShowsTheNoDataText) {
    TpgwReport empty(nullptr);
    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&empty);
    tree.RebuildDataTree();
    EXPECT_TRUE(tree.NoDataPn->Visible());
    EXPECT_EQ(tree.DataTree->Items().Count(), 0);
    EXPECT_EQ(tree.NoDataL->Caption(), GetResources().GetText("dtNoData") + ".\r\n\r\n" +
                                           GetResources().GetText("dtNoData1"));
    // Datasets arriving later replace the text by the tree.
    tree.SetReport(&report);
    tree.RebuildDataTree();
    EXPECT_FALSE(tree.NoDataPn->Visible());
    EXPECT_EQ(DataSetNode(tree, "Orders")->Count(), 1);
}

TEST_F(DataTree, SortingOrdersDatasetsAndFieldsAndKeepsEqualNames) {
    TpgwUserDataSet alpha(nullptr);
    AddDataSet(alpha, "Alpha", {"b", "A", "b"});
    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&report);
    const auto texts = [](TTreeNode* parent) {
        std::vector<std::string> list;
        for (TTreeNode* n = parent->GetFirstChild(); n; n = n->GetNextSibling())
            list.push_back(n->Text());
        return list;
    };
    tree.RebuildDataTree();
    TTreeNode* root = tree.DataTree->Items().GetFirstNode();
    EXPECT_EQ(texts(root), (std::vector<std::string>{"Customers", "Orders", "Alpha"}));
    EXPECT_EQ(texts(DataSetNode(tree, "Customers")), (std::vector<std::string>{"Name", "City"}));
    tree.SortCB->SetChecked(true);
    tree.RebuildDataTree();
    root = tree.DataTree->Items().GetFirstNode();
    EXPECT_EQ(texts(root), (std::vector<std::string>{"Alpha", "Customers", "Orders"}));
    EXPECT_EQ(texts(DataSetNode(tree, "Customers")), (std::vector<std::string>{"City", "Name"}));
    // A sorted list still holds every field, equal names included.
    EXPECT_EQ(texts(DataSetNode(tree, "Alpha")), (std::vector<std::string>{"A", "b", "b"}));
}

TEST_F(DataTree, FunctionsAndClassesTabsShowTheScriptContents) {
    TksScript* script = report.Script();
    ASSERT_NE(script, nullptr);
    script->AddMethod("function Twice(i: Integer): Integer", {}, "ctTreeTest", "dtNoData");
    script->AddMethod("function Secret: Integer", {}, "HIDDEN", "dtNoData");
    TksClassVariable* broken = script->AddClass(TBrokenDataSet::StaticClass(), "TpgwDataSet");
    ASSERT_NE(broken, nullptr);
    broken->AddProperty("Depth", "Integer", {});
    broken->AddEvent("OnBreak", {});
    broken->AddMember("procedure Break", {});
    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&report);
    tree.OpenTab(TpgwDataTreeForm::tabFunctions);
    TTreeNode* root = tree.FunctionsTree->Items().GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Text(), GetResources().GetText("dtFunc"));
    TTreeNode* category = Child(root, GetResources().GetText("ctTreeTest"));
    ASSERT_NE(category, nullptr);
    TTreeNode* twice = Child(category, "Twice(i: Integer): Integer"); // without its keyword
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(root->Bold() && category->Bold() && category->Expanded());
    EXPECT_FALSE(twice->Bold());
    EXPECT_EQ(twice->ImageIndex(), 52);
    // A "hidden" category is left out with its functions.
    for (TTreeNode* n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        EXPECT_FALSE(SameText(n->Text(), "hidden"));
        EXPECT_EQ(Child(n, "Secret: Integer"), nullptr) << n->Text();
    }

    tree.FunctionsTree->SetSelected(twice);
    EXPECT_EQ(tree.FunctionNameL->Caption(), "function Twice(i: Integer): Integer");
    EXPECT_EQ(tree.FunctionDescL->Caption(), GetResources().GetText("dtNoData"));
    EXPECT_EQ(tree.InsertionText(), "Twice()");
    tree.FunctionsTree->SetSelected(category);
    EXPECT_EQ(tree.FunctionNameL->Caption(), "");
    EXPECT_EQ(tree.FunctionDescL->Caption(), "");

    // Classes: a placeholder each until expanded, then the members, once.
    tree.OpenTab(TpgwDataTreeForm::tabClasses);
    TTreeNode* classes = tree.ClassesTree->Items().GetFirstNode();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->Text(), GetResources().GetTextById(2106));
    EXPECT_TRUE(classes->Bold());
    TTreeNode* cls =
        Child(classes, TBrokenDataSet::StaticClass().ClassName() + " = class(TpgwDataSet)");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ImageIndex(), 78);
    ASSERT_EQ(cls->Count(), 1);
    EXPECT_EQ(cls->GetFirstChild()->Text(), "more...");
    cls->Expand(false);
    EXPECT_EQ(cls->Data(), nullptr);
    std::vector<int> images;
    for (TTreeNode* m = cls->GetFirstChild(); m; m = m->GetNextSibling())
        images.push_back(m->ImageIndex());
    // The published properties come first, then the added members in order.
    ASSERT_GE(images.size(), 3u);
    EXPECT_EQ(std::vector<int>(images.end() - 3, images.end()), (std::vector<int>{73, 79, 74}))
        << "property, event, other member";
    cls->Collapse(false);
    cls->Expand(false);
    EXPECT_EQ(cls->Count(), static_cast<int>(images.size()));
    tree.ClassesTree->SetSelected(cls->GetFirstChild());
    EXPECT_EQ(tree.InsertionText(), "");
}

TEST_F(DataTree, ADatasetWhoseFieldsFailIsListedWithoutFields) {
    TBrokenDataSet broken(nullptr);
    AddDataSet(broken, "Broken", {});
    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&report);
    tree.RebuildDataTree();
    TTreeNode* node = DataSetNode(tree, "Broken");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(DataSetNode(tree, "Customers")->Count(), 2);
    // Being a leaf does not make it a field.
    tree.DataTree->SetSelected(node);
    EXPECT_EQ(tree.InsertionText(), "");
}

TEST_F(DataTree, ACollapsedDatasetStaysCollapsedInTheNextDesigner) {
    {
        TStubDesigner designer(&report);
        auto* tree = new TpgwDataTreeForm(&designer);
        tree->SetReport(&report);
        tree->RebuildDataTree();
        EXPECT_TRUE(DataSetNode(*tree, "Customers")->Expanded());
        DataSetNode(*tree, "Customers")->Collapse(false);
        // A rebuild keeps what the user closed.
        tree->RebuildDataTree();
        EXPECT_FALSE(DataSetNode(*tree, "Customers")->Expanded());
    }
    EXPECT_EQ(CollapsedDataSetList(), "Customers,");
    TStubDesigner next(&report);
    auto* tree = new TpgwDataTreeForm(&next);
    tree->SetReport(&report);
    tree->RebuildDataTree();
    EXPECT_FALSE(DataSetNode(*tree, "Customers")->Expanded());
    EXPECT_TRUE(DataSetNode(*tree, "Orders")->Expanded());
    // A tree that no designer owns leaves the list alone.
    { TpgwDataTreeForm loose(nullptr); }
    EXPECT_EQ(CollapsedDataSetList(), "Customers,");
}

TEST_F(DataTree, SelectsTheDesignersOnlyDatasetAndReturnsToASavedPlace) {
    TStubDesigner designer(&report);
    auto* tree = new TpgwDataTreeForm(&designer);
    tree->SetReport(&report);
    tree->RebuildDataTree();
    const struct {
        std::vector<TObject*> selection;
        int tab;
        const char* selected; // dataset node, or none
    } cases[] = {
        {{&orders}, TpgwDataTreeForm::tabData, "Orders"},
        {{&orders, &customers}, TpgwDataTreeForm::tabData, nullptr},
        {{&report}, TpgwDataTreeForm::tabData, nullptr},
        {{&customers}, TpgwDataTreeForm::tabVariables, nullptr}, // the data tab only
    };
    for (const auto& c : cases) {
        tree->OpenTab(TpgwDataTreeForm::tabData);
        tree->DataTree->SetSelected(Child(DataSetNode(*tree, "Customers"), "City"));
        tree->OpenTab(c.tab);
        designer.SelectedObjects() = c.selection;
        tree->SelectDataSetNode();
        TTreeNode* expected = c.selected ? DataSetNode(*tree, c.selected) : nullptr;
        if (c.tab == TpgwDataTreeForm::tabData)
            EXPECT_EQ(tree->DataTree->Selected(), expected) << c.selection.size();
        else
            EXPECT_NE(tree->DataTree->Selected(), nullptr) << "left alone off the data tab";
    }

    // A dialog that embeds the tree comes back to the tab and the top item it left.
    tree->SetBounds(0, 0, 150, 60);
    tree->OpenTab(TpgwDataTreeForm::tabVariables);
    TTreeView* vars = tree->VariablesTree;
    vars->SetTopItem(vars->Items().Item(4));
    int tab = -1, top = -1;
    tree->SaveTreePlace(tab, top);
    EXPECT_EQ(tab, TpgwDataTreeForm::tabVariables);
    EXPECT_EQ(top, 4);
    tree->OpenTab(TpgwDataTreeForm::tabData);
    vars->SetTopItem(vars->Items().GetFirstNode());
    tree->RestoreTreePlace(tab, top);
    EXPECT_EQ(tree->CurrentTab(), TpgwDataTreeForm::tabVariables);
    EXPECT_EQ(vars->TopItem()->AbsoluteIndex(), top);
}

TEST_F(DataTree, DraggingAFieldHandsTheDropTargetTheDesignDrag) {
    TForm host(nullptr);
    host.SetBounds(0, 0, 600, 400);
    auto* treePanel = new TPanel(&host);
    treePanel->SetParent(&host);
    treePanel->SetAlign(alLeft);
    treePanel->SetWidth(250);
    auto* target = new TPanel(&host);
    target->SetParent(&host);
    target->SetAlign(alClient);
    const TpgwDesignDrag* dropped = nullptr;
    target->OnDragOver = [](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        accept = dynamic_cast<TpgwDesignDrag*>(source) != nullptr;
    };
    target->OnDragDrop = [&](TObject*, TObject* source, int, int) {
        dropped = dynamic_cast<TpgwDesignDrag*>(source);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->Text, "<Customers.\"City\">");
        EXPECT_EQ(dropped->Tab, TpgwDataTreeTab::Data);
        EXPECT_FALSE(dropped->InsertField);
        EXPECT_TRUE(dropped->InsertCaption);
    };

    TpgwDataTreeForm tree(nullptr);
    tree.SetReport(&report);
    tree.RebuildDataTree();
    tree.InsFieldCB->SetChecked(false);
    tree.InsCaptionCB->SetChecked(true);
    tree.MoveControlsTo(treePanel);
    host.Show();
    Application()->ProcessMessages();

    TTreeNode* city = Child(DataSetNode(tree, "Customers"), "City");
    TTreeView& view = *tree.DataTree;
    int y = 0;
    while (y < view.Height() && view.GetNodeAt(60, y) != city)
        ++y;
    ASSERT_LT(y, view.Height());
    MousePress(view, 60, y + 2);
    EXPECT_EQ(view.Selected(), city);
    MouseMoveTo(view, 64, y + 4); // within the threshold
    MouseMoveTo(*target, 100, 100);
    MouseMoveTo(*target, 110, 100);
    EXPECT_EQ(DragTargetControl(), target);
    MouseRelease(*target, 110, 100);
    EXPECT_NE(dropped, nullptr);
    host.Hide();
}

} // namespace
