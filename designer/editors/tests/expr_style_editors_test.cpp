// The expression, variables and style editors: the variables tree and its commands on the
// working copy, the list edit, variables and style files, style names, and both report commands
// of the designer window (Cancel changes nothing, OK is one undo step).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "designer/data_tree.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/style_editor.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/engine_module.h"
#include "engine/tests/modal_steps.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_list.h"
#include "platform/core/variant.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/icon.h"
#include "platform/ui/actions.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/styles.h"
#include "report/variables.h"
#include "report/view.h"
#include "testing/temp_dir.h"
#include "testing/tiny_icon.h"

namespace {

// The tree as "text" lines, children indented by two blanks per level.
std::vector<std::string> TreeLines(TTreeView& tree) {
    std::vector<std::string> lines;
    for (TTreeNode* n = tree.Items().GetFirstNode(); n; n = n->GetNext())
        lines.push_back(std::string(static_cast<std::size_t>(n->Level() * 2), ' ') + n->Text());
    return lines;
}

std::vector<std::string> ItemNames(const TpgwVariables& v) {
    std::vector<std::string> names;
    for (int i = 0; i < v.Count(); ++i)
        names.push_back(v.Items(i)->Name());
    return names;
}

std::vector<std::string> StyleNames(const TpgwStyles& s) {
    std::vector<std::string> names;
    for (int i = 0; i < s.Count(); ++i)
        names.push_back(s.Items(i)->Name());
    return names;
}

TTreeNode* NodeOf(TTreeView& tree, const std::string& text) {
    for (TTreeNode* n = tree.Items().GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == text) return n;
    return nullptr;
}

// A file dialog's answer: confirmed with that file.
TRecordingReporter::DialogAnswer Chosen(const std::string& file) {
    TRecordingReporter::DialogAnswer answer;
    answer.Confirmed = true;
    answer.FileName = file;
    return answer;
}

void AddItem(TpgwVariables& v, const std::string& name, const std::string& value) {
    TpgwVariable* item = v.Add();
    item->SetName(name);
    item->SetValue(Variant(value));
}

class EditorDialogs : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        report.SetIniFile(dir / "designer.ini");
    }
    // Cat A (a = 1, b = 2), Cat B (c = 3).
    void Fill() {
        TpgwVariables& v = *report.Variables();
        AddItem(v, " Cat A", "");
        AddItem(v, "a", "1");
        AddItem(v, "b", "2");
        AddItem(v, " Cat B", "");
        AddItem(v, "c", "3");
    }
    std::string LastMessage() const {
        return recorder->Boxes.empty() ? std::string() : recorder->Boxes.back().Text;
    }
    TempDir dir;
};

TEST_F(EditorDialogs, NewCategoriesAndVariablesTakeTheSmallestFreeNumber) {
    TpgwVarEditorForm dialog(nullptr, &report);
    EXPECT_EQ(TreeLines(*dialog.VarTree), (std::vector<std::string>{Res("vaNoVar")}));
    dialog.NewVarBClick(); // no category yet: nothing
    EXPECT_EQ(dialog.Variables().Count(), 0);

    dialog.NewCategoryBClick();
    dialog.NewCategoryBClick();
    // With the root selected the variable goes to the last category; with a variable, to its.
    dialog.VarTree->SetSelected(dialog.VarTree->Items().GetFirstNode());
    dialog.NewVarBClick();
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "New Category1"));
    dialog.NewVarBClick();
    dialog.NewVarBClick();
    EXPECT_EQ(ItemNames(dialog.Variables()),
              (std::vector<std::string>{" New Category1", "New Variable2", "New Variable3",
                                        " New Category2", "New Variable1"}));
    EXPECT_EQ(
        TreeLines(*dialog.VarTree),
        (std::vector<std::string>{Res("vaVar"), "  New Category1", "    New Variable2",
                                  "    New Variable3", "  New Category2", "    New Variable1"}));
    EXPECT_TRUE(report.Variables()->Count() == 0) << "the report's variables wait for OK";
}

TEST_F(EditorDialogs, RenamesInPlaceRefuseANameInUse) {
    Fill();
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.Show();
    const struct {
        const char* node;
        const char* typed;
        const char* expected; // the item's name afterwards
        bool refused;
    } cases[] = {
        {"b", "A", "b", true},              // another variable, case ignored
        {"b", "bb", "bb", false},           //
        {"Cat B", "cat a", " Cat B", true}, // categories compare with their blank
        {"Cat B", "Cat C", " Cat C", false},
        {"c", "Cat A", "Cat A", false}, // a variable may share a category's shown name
        {"bb", " ", "bb", false},       // nothing typed: the old name stays
        {"bb", "  d ", "d", false},     // blanks around a name go
    };
    for (const auto& c : cases) {
        recorder->Boxes.clear();
        TTreeNode* node = NodeOf(*dialog.VarTree, c.node);
        ASSERT_NE(node, nullptr) << c.node;
        auto* item = static_cast<TpgwVariable*>(node->Data());
        dialog.VarTree->SetSelected(node);
        dialog.EditBClick();
        ASSERT_TRUE(dialog.VarTree->IsEditing()) << c.node;
        dialog.VarTree->SetEditorText(c.typed);
        dialog.VarTree->EndEdit(false);
        EXPECT_EQ(item->Name(), c.expected) << c.typed;
        EXPECT_EQ(LastMessage(), c.refused ? Res("vaDupName") : "") << c.typed;
    }
    // The root is not renamed.
    dialog.VarTree->SetSelected(dialog.VarTree->Items().GetFirstNode());
    dialog.EditBClick();
    EXPECT_FALSE(dialog.VarTree->IsEditing());

    // A tool button clicked while a name is typed takes the name first.
    const struct {
        TToolButton* button;
        const char *from, *to;
    } clicks[] = {{dialog.NewCategoryB, "d", "e"}, {dialog.OkB, "e", "f"}};
    for (const auto& c : clicks) {
        dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, c.from));
        dialog.EditBClick();
        ASSERT_TRUE(dialog.VarTree->IsEditing());
        dialog.VarTree->SetEditorText(c.to);
        c.button->Click();
        EXPECT_FALSE(dialog.VarTree->IsEditing());
        EXPECT_GE(dialog.Variables().IndexOf(c.to), 0) << c.to;
    }
    EXPECT_EQ(ItemNames(*report.Variables()),
              (std::vector<std::string>{" Cat A", "a", "f", " Cat C", "Cat A", " New Category1"}));
}

TEST_F(EditorDialogs, ValuesCommitWhenTheNodeChangesAndOnOk) {
    Fill();
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "a"));
    EXPECT_EQ(dialog.ExprMemo->Text(), "1");
    dialog.ExprMemo->SetText("<a> * 2");
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "Cat A"));
    EXPECT_EQ(dialog.ExprMemo->Text(), "");
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "c"));
    dialog.ExprMemo->SetText("'x'");
    // A name picked from the data tree is an edit of the value like any typed one.
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "b"));
    dialog.ExprMemo->SetSelStart(1);
    dialog.DataTree->OpenTab(TpgwDataTreeForm::tabVariables);
    TTreeView& names = *dialog.DataTree->VariablesTree;
    names.SetSelected(NodeOf(names, "a"));
    dialog.DataTree->OnDblClick(&names);
    EXPECT_EQ(dialog.ExprMemo->Text(), "2<a>");
    dialog.OkBClick(); // without leaving the node
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(VarToStr(report.Variables()->Variables("a")), "<a> * 2");
    EXPECT_EQ(VarToStr(report.Variables()->Variables("c")), "'x'");
    EXPECT_EQ(VarToStr(report.Variables()->Variables("b")), "2<a>");
}

TEST_F(EditorDialogs, DeleteTakesACategoryWithItsVariables) {
    Fill();
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "Cat A"));
    dialog.DeleteBClick();
    EXPECT_EQ(ItemNames(dialog.Variables()), (std::vector<std::string>{" Cat B", "c"}));
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "c"));
    dialog.DeleteBClick();
    dialog.VarTree->SetSelected(dialog.VarTree->Items().GetFirstNode());
    dialog.DeleteBClick(); // the root stays
    EXPECT_EQ(ItemNames(dialog.Variables()), (std::vector<std::string>{" Cat B"}));
}

TEST_F(EditorDialogs, TheListEditMovesAVariableWithItsValue) {
    Fill();
    {
        // Without a stand-in the list edit opens the plain-lines dialog.
        TpgwVarEditorForm plain(nullptr, &report);
        EXPECT_TRUE(plain.EditListB->Enabled());
    }
    std::vector<std::string> shown;
    const auto previous = TpgwVarEditorForm::SetListEditor([&](std::vector<std::string>& lines) {
        shown = lines;
        lines = {"Cat A", " b", "", "Cat B", " c", " a", "   new ", "Cat N"};
        return true;
    });
    {
        TpgwVarEditorForm dialog(nullptr, &report);
        dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "b"));
        dialog.ExprMemo->SetText("20"); // a pending value goes along
        dialog.EditListBClick();
        EXPECT_EQ(shown, (std::vector<std::string>{"Cat A", " a", " b", "Cat B", " c"}));
        EXPECT_EQ(ItemNames(dialog.Variables()),
                  (std::vector<std::string>{" Cat A", "b", " Cat B", "c", "a", "new", " Cat N"}));
        const TpgwVariables& v = dialog.Variables();
        EXPECT_EQ(VarToStr(v.Variables("a")), "1");
        EXPECT_EQ(VarToStr(v.Variables("b")), "20");
        EXPECT_EQ(VarToStr(v.Variables("new")), "");
        EXPECT_EQ(TreeLines(*dialog.VarTree)[5], "    a");
    }
    TpgwVarEditorForm::SetListEditor(previous);
}

TEST_F(EditorDialogs, AVariablesFileRoundTrips) {
    Fill();
    const std::string file = dir / "vars.pgd";
    {
        TpgwVarEditorForm dialog(nullptr, &report);
        dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "c"));
        dialog.ExprMemo->SetText("30");
        recorder->QueueDialogAnswer(Chosen(file));
        dialog.SaveBClick();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    TpgwReport other(nullptr);
    other.SetIniFile(dir / "designer.ini");
    TpgwVarEditorForm dialog(nullptr, &other);
    recorder->QueueDialogAnswer(Chosen(file));
    dialog.LoadBClick();
    EXPECT_EQ(ItemNames(dialog.Variables()), ItemNames(*report.Variables()));
    EXPECT_EQ(VarToStr(dialog.Variables().Variables("c")), "30");
    EXPECT_EQ(TreeLines(*dialog.VarTree).size(), 6u);
    EXPECT_EQ(other.Variables()->Count(), 0) << "loading fills the working copy only";

    // A file that is no variables file says so and leaves the working copy.
    TempDir::WriteAll(dir / "bad.pgd", "<not xml");
    recorder->QueueDialogAnswer(Chosen(dir / "bad.pgd"));
    dialog.LoadBClick();
    EXPECT_FALSE(LastMessage().empty());
    EXPECT_EQ(ItemNames(dialog.Variables()), ItemNames(*report.Variables()));
}

TEST_F(EditorDialogs, TreeKeysActOnlyOutsideANameEdit) {
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.Show();
    PressKey(*dialog.VarTree, VK_INSERT); // no category yet: a category
    PressKey(*dialog.VarTree, VK_INSERT);
    EXPECT_EQ(ItemNames(dialog.Variables()),
              (std::vector<std::string>{" New Category1", "New Variable1"}));
    dialog.VarTree->SetSelected(NodeOf(*dialog.VarTree, "New Variable1"));
    PressKey(*dialog.VarTree, VK_F2);
    ASSERT_TRUE(dialog.VarTree->IsEditing());
    PressKey(*dialog.VarTree, VK_DELETE);
    PressKey(*dialog.VarTree, VK_INSERT);
    EXPECT_EQ(dialog.Variables().Count(), 2);
    dialog.VarTree->EndEdit(true);
    PressKey(*dialog.VarTree, VK_DELETE);
    EXPECT_EQ(ItemNames(dialog.Variables()), (std::vector<std::string>{" New Category1"}));
    PressKey(*dialog.VarTree, VK_RETURN, ShiftBit(ssCtrl));
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(ItemNames(*report.Variables()), (std::vector<std::string>{" New Category1"}));
}

TEST_F(EditorDialogs, TheVariablesEditorKeepsItsPlaceAndSplitters) {
    {
        TpgwVarEditorForm dialog(nullptr, &report);
        dialog.Show();
        EXPECT_TRUE(report.OpenIniFile()->ReadBool("Form4.TpgwVarEditorForm", "Visible", false));
        EXPECT_EQ(dialog.ExprMemo->Height(), 76);
        EXPECT_EQ(dialog.Panel->Width(), 400);
        // The splitters size what their settings keep.
        EXPECT_EQ(dialog.Splitter1->ResizeControl(), dialog.ExprMemo);
        EXPECT_EQ(dialog.Splitter2->ResizeControl(), dialog.Panel);
        dialog.ExprMemo->SetHeight(90);
        dialog.Panel->SetWidth(300);
        dialog.Hide();
    }
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.Show();
    EXPECT_EQ(dialog.ExprMemo->Height(), 90);
    EXPECT_EQ(dialog.Panel->Width(), 300);
}

TEST_F(EditorDialogs, TheVariablesEditorShowsEveryPartWithoutOverlap) {
    TpgwVarEditorForm dialog(nullptr, &report);
    dialog.Show();
    const int width = dialog.ClientWidth();
    const int height = dialog.ClientHeight();
    const TToolBar& bar = *dialog.ToolBar;
    EXPECT_EQ(bar.Top(), 0);
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        const TRect r = bar.Buttons(i)->BoundsRect();
        EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= bar.Height())
            << bar.Buttons(i)->Name();
    }
    // Top to bottom on the left: tool bar, tree, caption bar, splitter, value.
    EXPECT_EQ(dialog.VarTree->Top(), bar.Height());
    EXPECT_GT(dialog.VarTree->Height(), 100);
    EXPECT_GT(dialog.VarTree->Width(), 100);
    EXPECT_EQ(dialog.ExprPanel->Top(), dialog.VarTree->Top() + dialog.VarTree->Height());
    EXPECT_EQ(dialog.ExprPanel->Height(), 20);
    EXPECT_EQ(dialog.Splitter1->Top(), dialog.ExprPanel->Top() + dialog.ExprPanel->Height());
    EXPECT_LE(dialog.Splitter1->Height(), 5);
    EXPECT_EQ(dialog.ExprMemo->Top(), dialog.Splitter1->Top() + dialog.Splitter1->Height());
    EXPECT_EQ(dialog.ExprMemo->Top() + dialog.ExprMemo->Height(), height);
    // The data tree's panel fills the right side between the tool bar and the bottom part.
    EXPECT_EQ(dialog.Panel->Left() + dialog.Panel->Width(), width);
    EXPECT_EQ(dialog.Panel->Top(), bar.Height());
    EXPECT_EQ(dialog.Panel->Height(), dialog.VarTree->Height());
    EXPECT_LE(dialog.VarTree->Left() + dialog.VarTree->Width(), dialog.Splitter2->Left());
}

TEST_F(EditorDialogs, TheExpressionEditorInsertsTheTreesNodeAtTheCaret) {
    AddItem(*report.Variables(), "Var", "1");
    TpgwExprEditorForm dialog(nullptr, &report);
    dialog.ExprMemo->SetText("1 +  * 2");
    dialog.ExprMemo->SetSelStart(4);
    dialog.DataTree->OpenTab(TpgwDataTreeForm::tabVariables);
    TTreeView& tree = *dialog.DataTree->VariablesTree;
    tree.SetSelected(tree.Items().GetFirstNode()); // the root inserts nothing
    dialog.InsertFromTree();
    EXPECT_EQ(dialog.ExprMemo->Text(), "1 +  * 2");
    // Drops come only from the data tree, and only with a node that inserts text.
    bool accept = true;
    dialog.ExprMemo->DragOver(&tree, 0, 0, dsDragMove, accept);
    EXPECT_FALSE(accept);
    tree.SetSelected(NodeOf(tree, "Var"));
    dialog.ExprMemo->DragOver(&tree, 0, 0, dsDragMove, accept);
    EXPECT_TRUE(accept);
    dialog.ExprMemo->DragOver(dialog.OkB, 0, 0, dsDragMove, accept);
    EXPECT_FALSE(accept);
    dialog.DataTree->OnDblClick(&tree);
    EXPECT_EQ(dialog.ExprMemo->Text(), "1 + <Var> * 2");
}

TEST_F(EditorDialogs, TheExpressionEditorsMemoAndButtonsFollowTheWindow) {
    TpgwExprEditorForm dialog(nullptr, &report);
    dialog.Show();
    const int memoWidth = dialog.ExprMemo->Width();
    const int cancelLeft = dialog.CancelB->Left();
    dialog.SetClientWidth(dialog.ClientWidth() + 200);
    EXPECT_EQ(dialog.ExprMemo->Width(), memoWidth + 200);
    EXPECT_EQ(dialog.CancelB->Left(), cancelLeft + 200);
    EXPECT_EQ(dialog.OkB->Left() + dialog.OkB->Width() + 6, dialog.CancelB->Left());
}

// The variables editor shows the designer's icon.
TEST_F(EditorDialogs, TheVariablesEditorTakesTheDesignersIcon) {
    OpenWindow();
    TIcon icon;
    icon.LoadFromBytes(TinyIconBytes());
    form->SetIcon(&icon);
    TpgwVarEditorForm dialog(nullptr, &report);
    EXPECT_TRUE(dialog.Icon().Empty());
    dialog.Show();
    EXPECT_EQ(dialog.Icon().Width(), 2);
    EXPECT_EQ(dialog.Icon().SaveToBytes(), icon.SaveToBytes());
}

TEST_F(EditorDialogs, TheDataTreeOpensWhereTheLastOneOfItsKindWasLeft) {
    {
        TpgwExprEditorForm dialog(nullptr, &report);
        dialog.Show();
        dialog.DataTree->OpenTab(TpgwDataTreeForm::tabFunctions);
        dialog.Hide();
    }
    TpgwVarEditorForm variables(nullptr, &report);
    variables.Show();
    EXPECT_NE(variables.DataTree->CurrentTab(), TpgwDataTreeForm::tabFunctions);
    TpgwExprEditorForm dialog(nullptr, &report);
    dialog.Show();
    EXPECT_EQ(dialog.DataTree->CurrentTab(), TpgwDataTreeForm::tabFunctions);
}

// ---- styles

TEST_F(EditorDialogs, NewStylesTakeTheSmallestFreeNumber) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    EXPECT_EQ(dialog.SelectedStyle(), nullptr);
    for (TButton* b : {dialog.ColorB, dialog.FontB, dialog.FrameB})
        EXPECT_FALSE(b->Enabled());
    for (int i = 0; i < 3; ++i) {
        dialog.AddBClick();
        dialog.StylesTV->EndEdit(true);
    }
    EXPECT_EQ(StyleNames(dialog.Styles()),
              (std::vector<std::string>{"Style1", "Style2", "Style3"}));
    dialog.StylesTV->SetSelected(NodeOf(*dialog.StylesTV, "Style2"));
    dialog.DeleteBClick();
    // The one that took its place is selected.
    ASSERT_NE(dialog.SelectedStyle(), nullptr);
    EXPECT_EQ(dialog.SelectedStyle()->Name(), "Style3");
    EXPECT_TRUE(dialog.ColorB->Enabled());
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    EXPECT_EQ(StyleNames(dialog.Styles()),
              (std::vector<std::string>{"Style1", "Style3", "Style2"}));
    EXPECT_EQ(dialog.SelectedStyle()->Name(), "Style2");
    EXPECT_EQ(report.Styles()->Count(), 0);
    dialog.OkBClick();
    EXPECT_EQ(StyleNames(*report.Styles()), StyleNames(dialog.Styles()));
}

TEST_F(EditorDialogs, ThePreviewShowsTheSelectedStyleOnly) {
    RegisterEngineModule(); // the memos' text drawing measures the sample
    TpgwStyleEditorForm dialog(nullptr, &report);
    TBitmap image(200, 120, pf32bit);
    const auto centreIsBlank = [&] {
        dialog.DrawPreview(image.Canvas(), 200, 120);
        return image.ScanLine(60)[100] == image.ScanLine(3)[3];
    };
    EXPECT_TRUE(centreIsBlank());
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    dialog.SelectedStyle()->SetColor(clRed);
    EXPECT_FALSE(centreIsBlank());
}

TEST_F(EditorDialogs, AStyleNameInUseIsRefused) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    dialog.Show();
    dialog.AddBClick();
    ASSERT_TRUE(dialog.StylesTV->IsEditing()); // a new style's name opens for editing
    dialog.StylesTV->SetEditorText("Header");
    dialog.StylesTV->EndEdit(false);
    dialog.AddBClick();
    dialog.StylesTV->SetEditorText("header");
    dialog.StylesTV->EndEdit(false);
    EXPECT_EQ(LastMessage(), "Duplicate name");
    EXPECT_EQ(StyleNames(dialog.Styles()), (std::vector<std::string>{"Header", "Style1"}));
    EXPECT_EQ(dialog.StylesTV->Selected()->Text(), "Style1");
}

TEST_F(EditorDialogs, OkTakesANameStillBeingTyped) {
    struct Case {
        const char* typed;
        bool closes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Header", true, {"Data", "Header"}},
        {"data", false, {}}, // refused: the dialog stays for another name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        report.Styles()->Clear();
        report.Styles()->Add()->SetName("Data");
        TpgwStyleEditorForm dialog(nullptr, &report);
        dialog.Show();
        dialog.AddBClick();
        ASSERT_TRUE(dialog.StylesTV->IsEditing());
        dialog.StylesTV->SetEditorText(c.typed);
        dialog.OkBClick();
        EXPECT_EQ(dialog.ModalResult(), c.closes ? mrOk : mrNone);
        if (c.closes) {
            EXPECT_EQ(StyleNames(*report.Styles()), c.names);
        } else {
            EXPECT_EQ(LastMessage(), "Duplicate name");
            EXPECT_EQ(StyleNames(*report.Styles()), (std::vector<std::string>{"Data"}));
        }
    }
}

TEST_F(EditorDialogs, StylesSaveWithTheirOwnExtensionAndLoadBack) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    dialog.SelectedStyle()->SetColor(clRed);
    recorder->QueueDialogAnswer(Chosen(dir / "x.xml"));
    dialog.SaveBClick();
    EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
    ASSERT_TRUE(std::filesystem::exists(dir / "x.pgy"));
    ASSERT_FALSE(recorder->Dialogs.empty());

    TpgwStyleEditorForm other(nullptr, &report);
    recorder->QueueDialogAnswer(Chosen(dir / "x.pgy"));
    other.LoadBClick();
    EXPECT_EQ(StyleNames(other.Styles()), (std::vector<std::string>{"Style1"}));
    ASSERT_NE(other.SelectedStyle(), nullptr);
    EXPECT_EQ(other.SelectedStyle()->Color(), clRed);
}

TEST_F(EditorDialogs, TheFrameButtonEditsACopyThatOnlyOkTakesOver) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    auto& frame = dynamic_cast<TpgwFrame&>(*dialog.SelectedStyle()->Frame());
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        auto previous = TpgwStyleEditorForm::SetFrameEditor([&](TPersistent& edited) {
            EXPECT_NE(&edited, &frame) << "the editor gets a copy";
            dynamic_cast<TpgwFrame&>(edited).SetWidth(3);
            return confirm;
        });
        dialog.FrameBClick();
        TpgwStyleEditorForm::SetFrameEditor(std::move(previous));
        EXPECT_DOUBLE_EQ(frame.Width(), confirm ? 3 : 1);
    }
}

// The font button offers installed faces only: a style whose face is missing, confirmed
// unchanged, takes the face the dialog showed for it; an installed one stays.
TEST_F(EditorDialogs, TheFontButtonKeepsNoFaceThatIsNotInstalled) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    TFont& font = *dialog.SelectedStyle()->Font();
    for (const char* face : {"Gone Sans", "Arial", "宋体"}) {
        SCOPED_TRACE(face);
        font.SetName(face);
        TRecordingReporter::DialogAnswer same;
        same.Confirmed = true;
        same.Font = font.Data();
        recorder->QueueDialogAnswer(same);
        dialog.FontBClick();
        ASSERT_EQ(recorder->Dialogs.back().Kind, TDialogKind::Font);
        EXPECT_EQ(recorder->Dialogs.back().FontOptions & (1u << fdForceFontExist),
                  1u << fdForceFontExist);
        EXPECT_EQ(font.Name(), FontFaceExists(face) ? face : ResolveFontFace(face));
        EXPECT_TRUE(FontFaceExists(font.Name()));
    }
}

TEST_F(EditorDialogs, AFileThatIsNoStyleFileIsReportedAndKeepsTheStyles) {
    TpgwStyleEditorForm dialog(nullptr, &report);
    dialog.AddBClick();
    dialog.StylesTV->EndEdit(true);
    const std::filesystem::path broken = dir / "broken.pgy";
    std::ofstream(broken) << "not a style file";
    recorder->QueueDialogAnswer(Chosen(broken));
    dialog.LoadBClick();
    EXPECT_FALSE(LastMessage().empty());
    EXPECT_EQ(StyleNames(dialog.Styles()), (std::vector<std::string>{"Style1"}));
    EXPECT_NE(dialog.SelectedStyle(), nullptr);
}

// ---- through the designer window

class EditorCommands : public EditorDialogs {
protected:
    void Open() {
        Named<TpgwReportPage>(&report, "Page1");
        Fill();
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
    }
    // Runs the command with the dialog answered by answer; checks Cancel and OK.
    template <class Dialog>
    void CheckCancelAndOk(TAction* command, const std::function<void(Dialog&)>& change) {
        ASSERT_TRUE(command->Enabled());
        const std::string before = SavedXML(report);
        const int depth = form->UndoBuffer().UndoDepth();
        form->EditorDialogHook = [&](TForm& f) {
            change(dynamic_cast<Dialog&>(f));
            f.SetModalResult(mrCancel);
        };
        command->Execute();
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

        form->EditorDialogHook = [&](TForm& f) {
            auto& d = dynamic_cast<Dialog&>(f);
            change(d);
            d.OkBClick();
        };
        command->Execute();
        EXPECT_NE(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
        form->UndoCmdExecute();
        EXPECT_EQ(SavedXML(report), before);
    }
};

TEST_F(EditorCommands, VariablesAndStylesCancelChangeNothingAndOkIsOneUndoStep) {
    Open();
    CheckCancelAndOk<TpgwVarEditorForm>(form->VariablesCmd,
                                        [](TpgwVarEditorForm& d) { d.NewCategoryBClick(); });
    CheckCancelAndOk<TpgwStyleEditorForm>(form->ReportStylesCmd, [](TpgwStyleEditorForm& d) {
        d.AddBClick();
        d.StylesTV->EndEdit(true);
    });
}

TEST_F(EditorCommands, TheExpressionDialogGivesTheTextOnOkAndNothingOnCancel) {
    Open();
    for (const TModalResult result : {mrOk, mrCancel}) {
        form->EditorDialogHook = [&](TForm& f) {
            auto& d = dynamic_cast<TpgwExprEditorForm&>(f);
            EXPECT_EQ(d.ExprMemo->Text(), "<a> + 1");
            d.ExprMemo->SetText("<b> + 2");
            d.SetModalResult(result);
        };
        EXPECT_EQ(form->EditExpressionDialog("<a> + 1"), result == mrOk ? "<b> + 2" : "");
    }
}

TEST_F(EditorCommands, TheStyleDialogRunsModallyFromItsCommand) {
    Open();
    const std::string before = SavedXML(report);
    bool seen = false;
    Application()->QueueCall([&] {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TpgwStyleEditorForm*>(form->Components(i))) {
                seen = d->Visible();
                d->CancelB->Click();
            }
    });
    form->ReportStylesCmd->Execute();
    EXPECT_TRUE(seen);
    EXPECT_EQ(SavedXML(report), before);
}

} // namespace
