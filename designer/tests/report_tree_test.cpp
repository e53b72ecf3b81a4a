// The report tree window against a small designer: the tree's shape, the data page, node
// images, picking a node and following a selection made elsewhere.

#include "designer/report_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/tests/designer_test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"

namespace {

class TTestMemo : public TpgwMemoView {
    LUMETRA_CLASS(TTestMemo, TpgwMemoView)
public:
    explicit TTestMemo(TComponent* owner) : TpgwMemoView(owner) {}
};

// The designer's part in a selection: the page switch of a tree pick, then the tree follows.
class TFakeDesigner : public TStubDesigner {
public:
    explicit TFakeDesigner(TpgwReport* report) : TStubDesigner(report) {}

    void ShowPage(TpgwComponent* page) override {
        TpgwCustomDesigner::ShowPage(page);
        shown.push_back(page);
        Objects().clear();
        for (TpgwComponent* o : page->AllObjects())
            Objects().push_back(o);
        SelectedObjects() = {page};
    }
    void PropagateSelection(TObject* source) {
        ++propagated;
        if (Tree && source == Tree) ShowPageOfTreeSelection(*this);
        if (Tree) Tree->SelectCurrentObject();
    }

    TpgwReportTreeForm* Tree = nullptr;
    std::vector<TpgwComponent*> shown;
    int propagated = 0;
};

class ReportTree : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterDesignerModule();
        StartModules();
        data = Named<TpgwDataPage>(&report, "Data");
        dataSet = Named<TpgwUserDataSet>(data, "Customers");
        stray = Named<TpgwMemoView>(data, "Stray");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        header = Named<TpgwPageHeader>(page1, "PageHeader1");
        title = Named<TpgwMemoView>(header, "Title");
        master = Named<TpgwMasterData>(page1, "MasterData1");
        name = Named<TpgwMemoView>(master, "NameMemo");
        page2 = Named<TpgwReportPage>(&report, "Page2");
        footer = Named<TpgwPageFooter>(page2, "PageFooter1");
        pageNo = Named<TpgwMemoView>(footer, "PageNo");
        designer.ShowPage(page1);
        designer.shown.clear();
        tree = new TpgwReportTreeForm(&designer);
        designer.Tree = tree;
        tree->OnSelectionChanged = [this](TObject* s) { designer.PropagateSelection(s); };
    }

    // Node texts with their depths, in display order.
    std::vector<std::pair<std::string, int>> Shape() const {
        std::vector<std::pair<std::string, int>> out;
        TTreeNodes& items = tree->Tree()->Items();
        for (int i = 0; i < items.Count(); ++i)
            out.emplace_back(items.Item(i)->Text(), items.Item(i)->Level());
        return out;
    }
    TpgwComponent* SelectedNodeObject() const {
        TTreeNode* n = tree->Tree()->Selected();
        return n ? static_cast<TpgwComponent*>(n->Data()) : nullptr;
    }

    TpgwReport report{nullptr};
    TpgwComponent *data, *dataSet, *stray, *page1, *header, *title, *master, *name, *page2, *footer,
        *pageNo;
    TFakeDesigner designer{&report};
    TpgwReportTreeForm* tree = nullptr;
};

TEST_F(ReportTree, ShapeFollowsTheChildListsAndTheDataPageShowsOnlyDataComponents) {
    tree->RebuildReportTree();
    const std::vector<std::pair<std::string, int>> expected = {
        {"Report", 0},      {"Data", 1},        {"Customers", 2},   {"Page1", 1},
        {"PageHeader1", 2}, {"Title", 3},       {"MasterData1", 2}, {"NameMemo", 3},
        {"Page2", 1},       {"PageFooter1", 2}, {"PageNo", 3},
    };
    EXPECT_EQ(Shape(), expected);
    EXPECT_EQ(tree->NodeOf(stray), nullptr);
    EXPECT_EQ(tree->NodeOf(&report)->Data(), &report);
    for (TTreeNode* n = tree->Tree()->Items().GetFirstNode(); n; n = n->GetNext())
        EXPECT_TRUE(!n->HasChildren() || n->Expanded()) << n->Text();

    // A rename, a new object and a removed one show at the next rebuild, with nothing doubled.
    name->SetName("PatientName");
    delete footer;
    Named<TpgwMemoView>(master, "Exam");
    tree->RebuildReportTree();
    const std::vector<std::pair<std::string, int>> after = {
        {"Report", 0}, {"Data", 1},        {"Customers", 2},   {"Page1", 1}, {"PageHeader1", 2},
        {"Title", 3},  {"MasterData1", 2}, {"PatientName", 3}, {"Exam", 3},  {"Page2", 1},
    };
    EXPECT_EQ(Shape(), after);
    EXPECT_EQ(tree->NodeOf(pageNo), nullptr);
}

TEST_F(ReportTree, NodeImagesByKindAndByExactRegisteredClass) {
    // The designer module registers the memo with image 2 (a first entry of its class).
    TpgwDialogPage dialog(nullptr);
    TTestMemo derived(nullptr);
    struct Case {
        const TpgwComponent* object;
        int image;
    } cases[] = {
        {&report, rtiReport},
        {page1, rtiReportPage},
        {&dialog, rtiDialogPage},
        {data, rtiDataPage},
        {master, rtiBand},
        {header, rtiBand},
        {name, 2},
        {&derived, -1},
        {dataSet, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwReportTreeForm::ImageIndexOf(c.object), c.image) << c.object->Name();
    tree->RebuildReportTree();
    // Drawn from the object pictures.
    EXPECT_EQ(tree->Tree()->Images(), &GetDesignerObjectImages());
    EXPECT_EQ(tree->NodeOf(name)->ImageIndex(), 2);
    EXPECT_EQ(tree->NodeOf(name)->SelectedIndex(), 2);
}

TEST_F(ReportTree, PickingANodeSelectsTheObjectAndSwitchesToItsPage) {
    tree->RebuildReportTree();
    // Same page: the selection is the object alone, the page stays.
    designer.SelectedObjects() = {page1, master};
    tree->Tree()->SetSelected(tree->NodeOf(name));
    EXPECT_EQ(designer.SelectedObjects(), std::vector<TObject*>{name});
    EXPECT_EQ(designer.propagated, 1);
    EXPECT_TRUE(designer.shown.empty());
    EXPECT_EQ(SelectedNodeObject(), name);

    // Another page: it is shown and the object, not the page, ends up selected.
    tree->Tree()->SetSelected(tree->NodeOf(pageNo));
    EXPECT_EQ(designer.shown, std::vector<TpgwComponent*>{page2});
    EXPECT_EQ(designer.Page(), page2);
    EXPECT_EQ(designer.SelectedObjects(), std::vector<TObject*>{pageNo});
    EXPECT_EQ(SelectedNodeObject(), pageNo);

    // The report and a page itself switch nothing more.
    tree->Tree()->SetSelected(tree->NodeOf(&report));
    EXPECT_EQ(designer.SelectedObjects(), std::vector<TObject*>{&report});
    EXPECT_EQ(designer.Page(), page2);
    EXPECT_EQ(designer.propagated, 3);
}

TEST_F(ReportTree, FollowsASelectionMadeElsewhereWithoutEchoingIt) {
    tree->RebuildReportTree();
    EXPECT_EQ(SelectedNodeObject(), page1);

    designer.SelectedObjects() = {title, name};
    designer.PropagateSelection(&designer);
    EXPECT_EQ(SelectedNodeObject(), title);
    // Moving the node is not a pick: the selection keeps both objects.
    EXPECT_EQ(designer.SelectedObjects(), (std::vector<TObject*>{title, name}));
    EXPECT_EQ(designer.propagated, 1);

    // An object without a node (left out under the data page) leaves the node where it was.
    designer.SelectedObjects() = {stray};
    designer.PropagateSelection(&designer);
    EXPECT_EQ(SelectedNodeObject(), title);
    // So does an empty selection.
    designer.SelectedObjects().clear();
    tree->SelectCurrentObject();
    EXPECT_EQ(SelectedNodeObject(), title);

    // A rebuild keeps the node of the selection.
    designer.SelectedObjects() = {pageNo};
    tree->RebuildReportTree();
    EXPECT_EQ(SelectedNodeObject(), pageNo);
    EXPECT_EQ(designer.propagated, 2);
}

TEST_F(ReportTree, CaptionShowAndDeleteKey) {
    EXPECT_EQ(tree->Caption(), GetResources().GetTextById(2200));
    EXPECT_NE(tree->Caption(), "2200");
    EXPECT_EQ(tree->Designer(), &designer);
    EXPECT_EQ(tree->Report(), &report);

    // Showing builds the tree.
    EXPECT_EQ(tree->Tree()->Items().Count(), 0);
    tree->Show();
    Application()->ProcessMessages();
    EXPECT_EQ(tree->Tree()->Items().Count(), 11);
    // The tree fills the window without a frame of its own: its left column below the items is
    // the window colour, where a sunken frame would draw its shadow.
    const TRasterImage image = tree->Tree()->GrabImage();
    ASSERT_GT(image.Height, 0);
    const TColor window = ColorToRGB(clWindow);
    EXPECT_EQ(image.At(0, image.Height - 2) & 0xFFFFFFu,
              (GetRValue(window) << 16u) | (GetGValue(window) << 8u) | GetBValue(window));

    // Delete goes to the designer's key handling; other keys stay in the tree.
    std::vector<std::uint16_t> keys;
    designer.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
    SendKey(tree->Tree()->Widget(), Qt::Key_Delete);
    SendKey(tree->Tree()->Widget(), Qt::Key_Down);
    EXPECT_EQ(keys, std::vector<std::uint16_t>{VK_DELETE});
    tree->Hide();

    // A window owned by something other than a designer shows an empty tree.
    TpgwReportTreeForm orphan(nullptr);
    orphan.RebuildReportTree();
    EXPECT_EQ(orphan.Tree()->Items().Count(), 0);
}

} // namespace
