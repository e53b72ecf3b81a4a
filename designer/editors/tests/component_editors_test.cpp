// The report objects' component editors: the switches each offers for the object and the
// selection, what they change on which objects, the dialogs a double click opens, and the
// same through the designer window's double click and context menu.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/editors/code_templates.h"
#include "designer/editors/component_editors.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/syntax_buffer.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/text_editors.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/picture_cache.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"

namespace {

class TTestButton : public TpgwDialogControl {
    LUMETRA_CLASS(TTestButton, TpgwDialogControl)
public:
    explicit TTestButton(TComponent* owner) : TpgwDialogControl(owner) {}
};

using TItems = std::vector<std::pair<int, std::string>>; // (tag, caption) offered

// Closes whatever modal dialog runs next; counts how many there were.
int closedDialogs = 0;
void CloseAnyModal() {
    Application()->QueueCall([] {
        if (TCustomForm* f = ModalForm()) {
            ++closedDialogs;
            f->SetModalResult(mrCancel);
        }
    });
}

class ComponentEditors : public ::testing::Test {
protected:
    void SetUp() override {
        page = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 200);
    }
    void TearDown() override { designer.SelectedObjects().clear(); }

    void Select(std::vector<TObject*> objects) { designer.SelectedObjects() = std::move(objects); }

    template <class E> TItems Offered(TpgwComponent* object) {
        TPopupMenu menu(nullptr);
        E editor(object, &designer, &menu);
        editor.GetMenuItems();
        TItems items;
        for (int i = 0; i < menu.Items()->Count(); ++i)
            items.emplace_back(menu.Items()->Items(i)->Tag(), menu.Items()->Items(i)->Caption());
        return items;
    }
    template <class E> bool Run(TpgwComponent* object, int tag, bool checked) {
        TPopupMenu menu(nullptr);
        E editor(object, &designer, &menu);
        return editor.Execute(tag, checked);
    }
    static TItems Expected(std::vector<std::pair<int, const char*>> keys) {
        TItems items;
        for (const auto& [tag, key] : keys)
            items.emplace_back(tag, tag < 0 ? "-" : Res(key));
        return items;
    }
    static void Protect(TpgwComponent* c) { c->SetRestrictions(1u << rfDontModify); }

    TpgwReport report{nullptr};
    TStubDesigner designer{&report};
    TpgwReportPage* page = nullptr;
    TpgwDataBand* band = nullptr;
};

// ---- bands -------------------------------------------------------------------------------------

TEST_F(ComponentEditors, BandMenusFollowTheKindAndOrientation) {
    auto* pageHeader = Named<TpgwPageHeader>(page, "PageHeader1", 0, 0, 700, 20);
    auto* pageFooter = Named<TpgwPageFooter>(page, "PageFooter1", 0, 20, 700, 20);
    auto* footer = Named<TpgwFooter>(page, "Footer1", 0, 40, 700, 20);
    auto* group = Named<TpgwGroupHeader>(page, "GroupHeader1", 0, 60, 700, 20);
    auto* groupFooter = Named<TpgwGroupFooter>(page, "GroupFooter1", 0, 80, 700, 20);
    auto* columnHeader = Named<TpgwColumnHeader>(page, "ColumnHeader1", 0, 320, 700, 20);
    auto* columnFooter = Named<TpgwColumnFooter>(page, "ColumnFooter1", 0, 340, 700, 20);
    auto* overlay = Named<TpgwOverlay>(page, "Overlay1", 0, 360, 700, 20);
    auto* vertical = Named<TpgwMasterData>(page, "MasterData2", 0, 380, 100, 700);
    vertical->SetVertical(true);
    auto* header = Named<TpgwHeader>(page, "Header1", 0, 400, 700, 20);

    struct Case {
        const char* what;
        TItems offered, expected;
    };
    const Case cases[] = {
        {"page header: no split, keep child or new page", Offered<TpgwPageHeaderEditor>(pageHeader),
         Expected({{10, "mvStretch"}, {13, "bvPrintChild"}, {0, "bvOnFirst"}})},
        {"master data", Offered<TpgwDataBandEditor>(band),
         Expected({{10, "mvStretch"},
                   {11, "bvSplit"},
                   {12, "bvKeepChild"},
                   {13, "bvPrintChild"},
                   {14, "bvStartPage"},
                   {0, "bvPrintIfEmpty"},
                   {1, "bvFooterAfterEach"},
                   {2, "bvKeepDetail"},
                   {3, "bvKeepFooter"},
                   {4, "bvKeepHeader"}})},
        {"vertical master data: no stretch, split, keep child or keep items",
         Offered<TpgwDataBandEditor>(vertical),
         Expected({{13, "bvPrintChild"},
                   {14, "bvStartPage"},
                   {0, "bvPrintIfEmpty"},
                   {1, "bvFooterAfterEach"}})},
        {"footer: no new page", Offered<TpgwBandEditor>(footer),
         Expected({{10, "mvStretch"}, {11, "bvSplit"}, {12, "bvKeepChild"}, {13, "bvPrintChild"}})},
        {"group footer: no new page", Offered<TpgwBandEditor>(groupFooter),
         Expected({{10, "mvStretch"}, {11, "bvSplit"}, {12, "bvKeepChild"}, {13, "bvPrintChild"}})},
        {"header", Offered<TpgwHeaderEditor>(header),
         Expected({{10, "mvStretch"},
                   {11, "bvSplit"},
                   {12, "bvKeepChild"},
                   {13, "bvPrintChild"},
                   {14, "bvStartPage"},
                   {0, "bvReprint"}})},
        {"group header", Offered<TpgwGroupHeaderEditor>(group),
         Expected({{10, "mvStretch"},
                   {11, "bvSplit"},
                   {12, "bvKeepChild"},
                   {13, "bvPrintChild"},
                   {14, "bvStartPage"},
                   {0, "bvKeepGroup"},
                   {1, "bvReprint"},
                   {2, "bvDrillDown"},
                   {3, "bvResetPageNo"}})},
        {"page footer", Offered<TpgwPageFooterEditor>(pageFooter),
         Expected({{0, "bvOnFirst"}, {1, "bvOnLast"}})},
        {"column header", Offered<TpgwColumnHeaderEditor>(columnHeader),
         Expected({{10, "mvStretch"}})},
        {"column footer", Offered<TpgwColumnFooterEditor>(columnFooter), {}},
        {"overlay", Offered<TpgwOverlayEditor>(overlay), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offered, c.expected) << c.what;

    // Two objects selected: no band offers anything.
    Select({band, header});
    EXPECT_TRUE(Offered<TpgwDataBandEditor>(band).empty());
    EXPECT_TRUE(Offered<TpgwHeaderEditor>(header).empty());
    EXPECT_TRUE(Offered<TpgwPageFooterEditor>(pageFooter).empty());
    EXPECT_TRUE(Offered<TpgwColumnHeaderEditor>(columnHeader).empty());
}

TEST_F(ComponentEditors, BandSwitchesShowAndSetTheFirstSelectedBand) {
    band->SetKeepFooter(true);
    band->SetStretched(true);
    TItems offered = Offered<TpgwDataBandEditor>(band);
    EXPECT_EQ(offered.front(), (std::pair<int, std::string>{10, Res("mvStretch")}));
    {
        TPopupMenu menu(nullptr);
        TpgwDataBandEditor editor(band, &designer, &menu);
        editor.GetMenuItems();
        EXPECT_TRUE(menu.Items()->Items(0)->Checked()) << "stretched";
        EXPECT_FALSE(menu.Items()->Items(1)->Checked()) << "split";
        EXPECT_TRUE(menu.Items()->Items(8)->Checked()) << "keep footer";
    }

    auto* other = Named<TpgwMasterData>(page, "MasterData2", 0, 320, 700, 20);
    Select({band, other});
    EXPECT_TRUE(Run<TpgwDataBandEditor>(band, 11, true));
    EXPECT_TRUE(Run<TpgwDataBandEditor>(band, 4, true));
    EXPECT_TRUE(band->AllowSplit());
    EXPECT_TRUE(band->KeepHeader());
    EXPECT_FALSE(other->AllowSplit()) << "only the first selected band";

    Protect(band);
    EXPECT_FALSE(Run<TpgwDataBandEditor>(band, 14, true));
    EXPECT_FALSE(band->StartNewPage());

    // Resetting page numbers starts the group on a new page; clearing it leaves that.
    auto* group = Named<TpgwGroupHeader>(page, "GroupHeader1", 0, 60, 700, 20);
    Select({group});
    EXPECT_TRUE(Run<TpgwGroupHeaderEditor>(group, 3, true));
    EXPECT_TRUE(group->ResetPageNumbers());
    EXPECT_TRUE(group->StartNewPage());
    EXPECT_TRUE(Run<TpgwGroupHeaderEditor>(group, 3, false));
    EXPECT_FALSE(group->ResetPageNumbers());
    EXPECT_TRUE(group->StartNewPage());

    // The column header takes its stretch switch only.
    auto* columnHeader = Named<TpgwColumnHeader>(page, "ColumnHeader1", 0, 400, 700, 20);
    Select({columnHeader});
    EXPECT_FALSE(Run<TpgwColumnHeaderEditor>(columnHeader, 13, true));
    EXPECT_FALSE(columnHeader->PrintChildIfInvisible());
    EXPECT_TRUE(Run<TpgwColumnHeaderEditor>(columnHeader, 10, true));
    EXPECT_TRUE(columnHeader->Stretched());

    auto* footer = Named<TpgwPageFooter>(page, "PageFooter1", 0, 20, 700, 20);
    Select({footer});
    EXPECT_TRUE(Run<TpgwPageFooterEditor>(footer, 1, false));
    EXPECT_FALSE(footer->PrintOnLastPage());
    EXPECT_TRUE(footer->PrintOnFirstPage());
}

// ---- views -------------------------------------------------------------------------------------

TEST_F(ComponentEditors, ViewAndMemoSwitchesReachEverySelectedObjectOfTheirKind) {
    auto* memo = Named<TpgwMemoView>(band, "Memo1", 0, 0, 100, 20);
    auto* picture = Named<TpgwPictureView>(band, "Picture1", 200, 0, 100, 50);
    Select({memo, picture});

    EXPECT_TRUE(Run<TpgwMemoEditor>(memo, 52, false));
    EXPECT_FALSE(memo->Visible());
    EXPECT_FALSE(picture->Visible());

    memo->SetWordWrap(false);
    EXPECT_TRUE(Run<TpgwMemoEditor>(memo, 4, true));
    EXPECT_TRUE(memo->WordWrap());

    // Unchecking either shift switch leaves the view unshifted, whatever it was.
    picture->SetShiftMode(smAlways);
    EXPECT_TRUE(Run<TpgwPictureEditor>(picture, 51, false));
    EXPECT_EQ(picture->ShiftMode(), smDontShift);
    EXPECT_EQ(memo->ShiftMode(), smDontShift);
    EXPECT_TRUE(Run<TpgwPictureEditor>(picture, 51, true));
    EXPECT_EQ(memo->ShiftMode(), smWhenOverlapped);

    // A view-only tag on text objects counts, a memo tag on a picture alone does not.
    EXPECT_TRUE(Run<TpgwMemoEditor>(memo, 53, false));
    EXPECT_FALSE(memo->Printable());
    Select({picture});
    EXPECT_FALSE(Run<TpgwMemoEditor>(memo, 4, false));
    EXPECT_TRUE(memo->WordWrap());

    // Protected objects are left alone and count for nothing.
    Protect(memo);
    Protect(picture);
    Select({memo, picture});
    EXPECT_FALSE(Run<TpgwMemoEditor>(memo, 52, true));
    EXPECT_FALSE(Run<TpgwMemoEditor>(memo, 2, true));
    EXPECT_FALSE(memo->Visible());
}

TEST_F(ComponentEditors, MemoSwitchesTable) {
    auto* memo = Named<TpgwMemoView>(band, "Memo1", 0, 0, 100, 20);
    auto* second = Named<TpgwMemoView>(band, "Memo2", 0, 40, 100, 20);
    Select({memo, second});
    struct Case {
        int tag;
        bool checked;
        bool (*value)(const TpgwCustomMemoView&);
        bool expected;
    };
    const Case cases[] = {
        {3, true, [](const TpgwCustomMemoView& m) { return m.AutoWidth(); }, true},
        {5, true, [](const TpgwCustomMemoView& m) { return m.SuppressRepeated(); }, true},
        {6, true, [](const TpgwCustomMemoView& m) { return m.HideZeros(); }, true},
        {7, false, [](const TpgwCustomMemoView& m) { return m.AllowExpressions(); }, false},
        {8, true, [](const TpgwCustomMemoView& m) { return m.AllowHTMLTags(); }, true},
        {40, true, [](const TpgwCustomMemoView& m) { return m.StretchMode() == smActualHeight; },
         true},
        {41, true, [](const TpgwCustomMemoView& m) { return m.StretchMode() == smMaxHeight; },
         true},
        {41, false, [](const TpgwCustomMemoView& m) { return m.StretchMode() == smDontStretch; },
         true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run<TpgwMemoEditor>(memo, c.tag, c.checked)) << c.tag;
        EXPECT_EQ(c.value(*memo), c.expected) << c.tag;
        EXPECT_EQ(c.value(*second), c.expected) << c.tag;
    }
    memo->SetText("abc");
    second->SetText("def");
    EXPECT_TRUE(Run<TpgwMemoEditor>(memo, 2, false));
    EXPECT_EQ(memo->Text(), "");
    EXPECT_EQ(second->Text(), "");
}

TEST_F(ComponentEditors, MemoMenusListTheMemoSwitchesThenTheViewOnesAndNoMarkupOnDotMatrix) {
    auto* memo = Named<TpgwMemoView>(band, "Memo1", 0, 0, 100, 20);
    memo->SetStretchMode(smMaxHeight);
    memo->SetShiftMode(smWhenOverlapped);
    memo->SetWordWrap(false);
    const TItems expected = Expected({{1, "mvFormat"},
                                      {2, "mvClear"},
                                      {-1, ""},
                                      {3, "mvAutoWidth"},
                                      {4, "mvWWrap"},
                                      {5, "mvSuppress"},
                                      {6, "mvHideZ"},
                                      {7, "mvExpr"},
                                      {8, "mvHTML"},
                                      {-1, ""},
                                      {40, "mvStretch"},
                                      {41, "mvStretchToMax"},
                                      {50, "mvShift"},
                                      {51, "mvShiftOver"},
                                      {52, "mvVisible"},
                                      {53, "mvPrintable"}});
    EXPECT_EQ(Offered<TpgwMemoEditor>(memo), expected);
    TPopupMenu menu(nullptr);
    TpgwMemoEditor editor(memo, &designer, &menu);
    editor.GetMenuItems();
    std::vector<int> checked;
    for (int i = 0; i < menu.Items()->Count(); ++i)
        if (menu.Items()->Items(i)->Checked()) checked.push_back(menu.Items()->Items(i)->Tag());
    EXPECT_EQ(checked, (std::vector<int>{7, 41, 51, 52, 53}));

    auto* dmp = Named<TpgwDMPMemoView>(band, "DMPMemo1", 0, 40, 100, 20);
    for (const auto& [tag, caption] : Offered<TpgwMemoEditor>(dmp))
        EXPECT_NE(tag, 8) << caption;
    EXPECT_EQ(Offered<TpgwMemoEditor>(dmp).size(), expected.size() - 1);
}

TEST_F(ComponentEditors, DisplayFormatGoesToEveryMemoOnOkOnly) {
    auto* memo = Named<TpgwMemoView>(band, "Memo1", 0, 0, 100, 20);
    auto* second = Named<TpgwMemoView>(band, "Memo2", 0, 40, 100, 20);
    memo->DisplayFormat()->SetFormatStr("%2.2f");
    memo->DisplayFormat()->SetKind(fkNumeric);
    Select({memo, second});

    std::string shown;
    AnswerModal<TpgwFormatEditorForm>(
        [&](TpgwFormatEditorForm& f) {
            shown = f.Format().FormatStr();
            f.Format().SetFormatStr("%3.1f");
        },
        mrCancel);
    EXPECT_FALSE(Run<TpgwMemoEditor>(memo, 1, false));
    EXPECT_EQ(shown, "%2.2f") << "the menu object's format is edited";
    EXPECT_EQ(memo->DisplayFormat()->FormatStr(), "%2.2f");
    EXPECT_EQ(second->DisplayFormat()->Kind(), fkText);

    AnswerModal<TpgwFormatEditorForm>(
        [](TpgwFormatEditorForm& f) {
            f.FormatE->SetText("%3.1f");
            f.CollectFormat();
        },
        mrOk);
    EXPECT_TRUE(Run<TpgwMemoEditor>(memo, 1, false));
    EXPECT_EQ(memo->DisplayFormat()->FormatStr(), second->DisplayFormat()->FormatStr());
    EXPECT_EQ(second->DisplayFormat()->Kind(), fkNumeric);
    EXPECT_NE(memo->DisplayFormat(), second->DisplayFormat());
}

TEST_F(ComponentEditors, PictureAndLineSwitches) {
    TpgwPictureView* pictures[3];
    for (int i = 0; i < 3; ++i)
        pictures[i] =
            Named<TpgwPictureView>(band, "Picture" + std::to_string(i + 1), 120.0 * i, 0, 100, 50);
    Protect(pictures[1]);
    Select({pictures[0], pictures[1], pictures[2]});
    EXPECT_TRUE(Run<TpgwPictureEditor>(pictures[0], 2, true));
    EXPECT_TRUE(pictures[0]->Center());
    EXPECT_FALSE(pictures[1]->Center());
    EXPECT_TRUE(pictures[2]->Center());
    EXPECT_TRUE(Run<TpgwPictureEditor>(pictures[0], 3, true));
    EXPECT_TRUE(pictures[2]->KeepAspectRatio());
    EXPECT_EQ(Offered<TpgwPictureEditor>(pictures[0]), Expected({{0, "pvAutoSize"},
                                                                 {1, "mvStretch"},
                                                                 {2, "pvCenter"},
                                                                 {3, "pvAspect"},
                                                                 {-1, ""},
                                                                 {50, "mvShift"},
                                                                 {51, "mvShiftOver"},
                                                                 {52, "mvVisible"},
                                                                 {53, "mvPrintable"}}));

    auto* line = Named<TpgwLineView>(band, "Line1", 0, 100, 100, 0);
    auto* dmpLine = Named<TpgwDMPLineView>(band, "DMPLine1", 0, 120, 100, 0);
    EXPECT_EQ(Offered<TpgwLineEditor>(line).front(),
              (std::pair<int, std::string>{0, Res("lvDiagonal")}));
    EXPECT_EQ(Offered<TpgwLineEditor>(dmpLine).front(),
              (std::pair<int, std::string>{1, Res("mvStretch")}));
    pictures[0]->SetStretched(false);
    Select({line, dmpLine, pictures[0]});
    EXPECT_TRUE(Run<TpgwLineEditor>(line, 1, true));
    EXPECT_EQ(line->StretchMode(), smMaxHeight);
    EXPECT_EQ(dmpLine->StretchMode(), smMaxHeight);
    EXPECT_FALSE(pictures[0]->Stretched()) << "tag 1 of lines is not the picture's";
    EXPECT_TRUE(Run<TpgwLineEditor>(line, 0, true));
    EXPECT_TRUE(line->Diagonal());
    Protect(dmpLine);
    EXPECT_TRUE(Run<TpgwLineEditor>(line, 1, false));
    EXPECT_EQ(line->StretchMode(), smDontStretch);
    EXPECT_EQ(dmpLine->StretchMode(), smMaxHeight) << "protected";
    Select({pictures[0]});
    EXPECT_FALSE(Run<TpgwLineEditor>(line, 0, false)) << "no line selected";
    EXPECT_TRUE(line->Diagonal());
}

TEST_F(ComponentEditors, SubreportsShowTheirPageAndAPageOfASubreportOpensNothing) {
    auto* subreport = Named<TpgwSubreport>(band, "Subreport1", 0, 0, 100, 20);
    auto* subPage = Named<TpgwReportPage>(&report, "Page2");
    subreport->SetPage(subPage);
    Select({subreport});
    {
        TPopupMenu menu(nullptr);
        TpgwSubreportEditor editor(subreport, &designer, &menu);
        EXPECT_TRUE(editor.HasEditor());
        EXPECT_FALSE(editor.Edit());
        EXPECT_EQ(designer.Page(), subPage);
    }
    EXPECT_EQ(Offered<TpgwSubreportEditor>(subreport), Expected({{0, "srParent"}}));
    EXPECT_TRUE(Run<TpgwSubreportEditor>(subreport, 0, true));
    EXPECT_TRUE(subreport->PrintOnParent());
    Protect(subreport);
    EXPECT_FALSE(Run<TpgwSubreportEditor>(subreport, 0, false));
    EXPECT_TRUE(subreport->PrintOnParent());

    TPopupMenu menu(nullptr);
    TpgwPageEditor pageEditor(subPage, &designer, &menu);
    closedDialogs = 0;
    CloseAnyModal();
    EXPECT_FALSE(pageEditor.Edit());
    Application()->ProcessMessages();
    EXPECT_EQ(closedDialogs, 0);
}

// ---- through the designer window ---------------------------------------------------------------

class ComponentEditorsInWindow : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        saved_ = GetComponentEditors();
        TpgwComponentEditorCollection& editors = GetComponentEditors();
        editors.Register<TpgwMemoEditor>(TpgwMemoView::StaticClass());
        editors.Register<TpgwPictureEditor>(TpgwPictureView::StaticClass());
        editors.Register<TpgwDialogControlEditor>(TpgwDialogControl::StaticClass());
        Named<TpgwDataPage>(&report, "Data");
        page = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 20, 793.7013, 80);
        memo = Named<TpgwMemoView>(band, "Memo1", 40, 30, 100, 20);
        picture = Named<TpgwPictureView>(band, "Picture1", 300, 30, 100, 40);
        Named<TpgwDialogPage>(&report, "Dialog1");
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        form->SetBounds(0, 0, 1100, 900);
        Application()->ProcessMessages();
        form->RebuildPageTabs(1);
    }
    void TearDown() override {
        report.SetDesigner(nullptr);
        TDesignerWindowTest::TearDown();
        GetComponentEditors() = saved_;
    }
    void Select(TpgwComponent* object) {
        form->SetSelection({object});
        form->PropagateSelection(form);
    }
    // The editor's items the context menu shows.
    std::vector<TMenuItem*> Popup() {
        form->PagePopup->OnPopup(form->PagePopup);
        std::vector<TMenuItem*> items;
        for (int i = form->SepMI12->MenuIndex() + 1; i < form->SepMI8->MenuIndex(); ++i)
            items.push_back(form->PagePopup->Items()->Items(i));
        return items;
    }

    TpgwReportPage* page = nullptr;
    TpgwBand* band = nullptr;
    TpgwMemoView* memo = nullptr;
    TpgwPictureView* picture = nullptr;

private:
    TpgwComponentEditorCollection saved_;
};

TEST_F(ComponentEditorsInWindow, DoubleClickingAMemoOpensTheTextEditor) {
    memo->SetText("old");
    memo->SetDataField("Name");
    const int depth = form->UndoBuffer().UndoDepth();
    AnswerModal<TpgwMemoEditorForm>(
        [](TpgwMemoEditorForm& f) { f.TextControl()->SetText("new text"); }, mrOk);
    MouseDoubleClick(*form->Workspace, static_cast<int>(memo->AbsLeft() + 50),
                     static_cast<int>(memo->AbsTop() + 10));
    auto* edited = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->Text(), "new text\r\n");
    EXPECT_EQ(edited->DataField(), "");
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
}

TEST_F(ComponentEditorsInWindow, PictureAndSystemTextDialogsWriteOnOkOnly) {
    auto editPicture = [&](TModalResult result) {
        AnswerModal<TpgwPictureEditorForm>(
            [](TpgwPictureEditorForm& f) { f.Picture().Bitmap().SetSize(8, 6); }, result);
        TPopupMenu menu(nullptr);
        TpgwPictureEditor editor(picture, form, &menu);
        return editor.Edit();
    };
    EXPECT_FALSE(editPicture(mrCancel));
    EXPECT_TRUE(picture->Picture()->Empty());
    EXPECT_EQ(form->PictureCache().Count(), 0);
    EXPECT_TRUE(editPicture(mrOk));
    EXPECT_EQ(picture->Picture()->Width(), 8);
    EXPECT_EQ(form->PictureCache().Count(), 1) << "the designer keeps the new picture";
    EXPECT_EQ(picture->ImageIndex(), 1);

    auto* sys = Named<TpgwSysMemoView>(band, "SysMemo1", 500, 30, 100, 20);
    sys->SetText("[PAGE#]");
    auto editText = [&](TModalResult result) {
        AnswerModal<TpgwSysMemoEditorForm>(
            [](TpgwSysMemoEditorForm& f) {
                f.TextRB->SetChecked(true);
                f.TextE->SetText("Total");
            },
            result);
        TPopupMenu menu(nullptr);
        TpgwSysMemoEditor editor(sys, form, &menu);
        return editor.Edit();
    };
    EXPECT_FALSE(editText(mrCancel));
    EXPECT_EQ(sys->Text(), "[PAGE#]\r\n");
    EXPECT_TRUE(editText(mrOk));
    EXPECT_NE(sys->Text().find("Total"), std::string::npos) << sys->Text();
}

TEST_F(ComponentEditorsInWindow, BandAndPageDialogsReportAChangeOnOkOnly) {
    auto* group = Named<TpgwGroupHeader>(page, "GroupHeader1", 0, 120, 793.7013, 20);
    auto* dataBand = dynamic_cast<TpgwDataBand*>(band);
    ASSERT_NE(dataBand, nullptr);
    struct Case {
        const char* dialog;
        std::function<bool()> edit;
    };
    TPopupMenu menu(nullptr);
    TpgwDataBandEditor bandEditor(band, form, &menu);
    TpgwGroupHeaderEditor groupEditor(group, form, &menu);
    TpgwPageEditor pageEditor(page, form, &menu);
    const Case cases[] = {
        {"TpgwDataBandEditorForm", [&] { return bandEditor.Edit(); }},
        {"TpgwGroupEditorForm", [&] { return groupEditor.Edit(); }},
        {"TpgwPageEditorForm", [&] { return pageEditor.Edit(); }},
    };
    for (const Case& c : cases) {
        for (TModalResult result : {mrCancel, mrOk}) {
            std::string shown;
            Application()->QueueCall([&shown, result] {
                if (TCustomForm* f = ModalForm()) {
                    shown = f->ClassName();
                    f->SetModalResult(result);
                }
            });
            EXPECT_EQ(c.edit(), result == mrOk) << c.dialog;
            EXPECT_EQ(shown, c.dialog);
        }
    }
}

TEST_F(ComponentEditorsInWindow, APicturesMenuShowsItsItemsThenTheViewItems) {
    Select(picture);
    std::vector<std::string> captions;
    for (TMenuItem* item : Popup())
        captions.push_back(item->Caption());
    EXPECT_EQ(captions,
              (std::vector<std::string>{Res("pvAutoSize"), Res("mvStretch"), Res("pvCenter"),
                                        Res("pvAspect"), "-", Res("mvShift"), Res("mvShiftOver"),
                                        Res("mvVisible"), Res("mvPrintable")}));
}

TEST_F(ComponentEditorsInWindow, TogglingStretchRecordsOneUndoStep) {
    Select(memo);
    TMenuItem* stretch = nullptr;
    for (TMenuItem* item : Popup())
        if (item->Tag() == 40) stretch = item;
    ASSERT_NE(stretch, nullptr);
    EXPECT_FALSE(stretch->Checked());
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    stretch->Click();
    EXPECT_EQ(memo->StretchMode(), smActualHeight);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    form->UndoCmdExecute();
    EXPECT_EQ(SavedXML(report), before);
}

TEST_F(ComponentEditorsInWindow, ADialogButtonDoubleClickedTwiceGetsOneHandler) {
    form->RebuildPageTabs(2);
    auto* dialog = dynamic_cast<TpgwComponent*>(report.FindObject("Dialog1"));
    ASSERT_NE(dialog, nullptr);
    auto* button = Named<TTestButton>(dialog, "Button1", 20, 20, 80, 24);
    TStrings* code = form->GetCodeLines();
    ASSERT_NE(code, nullptr);
    const std::string language = report.ScriptLanguage();
    auto edit = [&] {
        TPopupMenu menu(nullptr);
        TpgwDialogControlEditor editor(button, form, &menu);
        return editor.Edit();
    };
    // A script with no main block has no place for the handler: the button stays unbound.
    code->BeginUpdate();
    code->Clear();
    code->EndUpdate();
    EXPECT_FALSE(edit());
    EXPECT_EQ(button->OnClick, "");
    EXPECT_EQ(code->Text().find("Button1OnClick"), std::string::npos) << code->Text();

    code->BeginUpdate();
    MakeDefaultScript(*code, language);
    code->EndUpdate();

    EXPECT_TRUE(edit());
    EXPECT_EQ(button->OnClick, "Button1OnClick");
    const int header = FindProcedureLine(*code, language, "Button1OnClick");
    ASSERT_GE(header, 0);
    EXPECT_EQ(form->CodeWindow->Buffer().GetTextPos().Y, header + 3)
        << "the caret on the body line";
    EXPECT_EQ(form->CodeWindow->Buffer().GetTextPos().X, 3);
    const int lines = code->Count();
    EXPECT_FALSE(edit()) << "the second double click only shows the handler";
    EXPECT_EQ(code->Count(), lines);
    EXPECT_EQ(FindProcedureLine(*code, language, "Button1OnClick"), header);
    EXPECT_EQ(form->CodeWindow->Buffer().GetTextPos().X, 1);

    // Unbound again, the button takes the handler that is there instead of writing a second.
    button->OnClick.clear();
    EXPECT_TRUE(edit());
    EXPECT_EQ(button->OnClick, "Button1OnClick");
    EXPECT_EQ(code->Count(), lines);
    EXPECT_EQ(form->CodeWindow->Buffer().GetTextPos().Y, header + 3);
    EXPECT_EQ(form->CodeWindow->Buffer().GetTextPos().X, 3);
}

} // namespace
