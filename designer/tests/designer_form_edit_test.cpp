// The designer window's edit commands on a real report, offscreen: command states, clipboard,
// z-order, select all, find and replace, and undo across the edit commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "designer/designer_clipboard.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/editors/syntax_memo.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/tests/picture_fill.h"
#include "designer/undo_buffer.h"
#include "engine/dock_site.h"
#include "engine/search_dialog.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/timer.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/view.h"
#include "report/xml_serializer.h"

namespace {

// A non-visual component of a dialog page.
class TTestDialogComponent : public TpgwDialogComponent {
    LUMETRA_CLASS(TTestDialogComponent, TpgwDialogComponent)
public:
    explicit TTestDialogComponent(TComponent* owner) : TpgwDialogComponent(owner) {}
};

class DesignerEdit : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterClass(TTestDialogComponent::StaticClass());
    }

public:
    // Data, Page1 (a band with two memos, a line), Page2.
    void Build() {
        Named<TpgwDataPage>(&report, "Data");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page1, "MasterData1", 0, 20, 700, 40);
        memo = Named<TpgwMemoView>(band, "Memo1", 10, 5, 120, 18);
        memo->SetText("alpha");
        memo2 = Named<TpgwMemoView>(band, "Memo2", 200, 5, 120, 18);
        memo2->SetText("beta alpha");
        line = Named<TpgwLineView>(page1, "Line1", 0, 400, 200, 0);
        page2 = Named<TpgwReportPage>(&report, "Page2");
    }
    void Open() {
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
    }
    void Select(const TpgwObjectList& objects) {
        form->SetSelection(objects);
        form->PropagateSelection(form);
    }
    std::vector<std::string> Names(const std::vector<TpgwComponent*>& list) {
        std::vector<std::string> names;
        for (TpgwComponent* c : list)
            names.push_back(c->Name());
        return names;
    }

    TpgwReportPage *page1 = nullptr, *page2 = nullptr;
    TpgwBand* band = nullptr;
    TpgwMemoView *memo = nullptr, *memo2 = nullptr;
    TpgwLineView* line = nullptr;
};

// ---- command states ----------------------------------------------------------------------------

TEST_F(DesignerEdit, CommandStatesFollowSelectionPageKindAndRestrictions) {
    struct Case {
        const char* what;
        std::function<void(DesignerEdit&)> setup;
        bool font, align, frameLines, fill, cut, del, edit, selectAll, scale, pageSettings,
            deletePage;
    };
    const Case cases[] = {
        {"page selected", [](DesignerEdit&) {}, true, false, true, true, false, false, true, true,
         true, true, true},
        {"memo", [](DesignerEdit& t) { t.Select({t.memo}); }, true, true, true, true, true, true,
         true, true, true, true, true},
        {"line: no frame lines", [](DesignerEdit& t) { t.Select({t.line}); }, false, false, false,
         false, true, true, true, true, true, true, true},
        {"two objects",
         [](DesignerEdit& t) {
             t.Select({t.memo, t.line});
         },
         true, true, true, true, true, true, false, true, true, true, true},
        {"code page", [](DesignerEdit& t) { t.form->RebuildPageTabs(-1); }, false, false, false,
         false, true, false, false, true, false, false, false},
        {"data page", [](DesignerEdit& t) { t.form->RebuildPageTabs(0); }, true, false, false,
         false, false, false, true, false, false, false, false},
        {"restricted",
         [](DesignerEdit& t) {
             t.component->SetRestrictions(RestrictionBit(drDontChangePageOptions) |
                                          RestrictionBit(drDontDeletePage));
             t.Select({t.memo});
         },
         true, true, true, true, true, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        component = new TpgwDesigner(nullptr);
        Open();
        c.setup(*this);
        EXPECT_EQ(form->FontNameCB->Enabled(), c.font);
        EXPECT_EQ(form->BoldB->Enabled(), c.font);
        EXPECT_EQ(form->TextAlignLeftB->Enabled(), c.align);
        EXPECT_EQ(form->StyleCB->Enabled(), c.align);
        EXPECT_EQ(form->FrameTopB->Enabled(), c.frameLines);
        EXPECT_EQ(form->FillColorB->Enabled(), c.fill);
        EXPECT_EQ(form->CutCmd->Enabled(), c.cut);
        EXPECT_EQ(form->CopyCmd->Enabled(), c.cut);
        EXPECT_EQ(form->DeleteCmd->Enabled(), c.del);
        EXPECT_EQ(form->GroupCmd->Enabled(), c.del);
        EXPECT_EQ(form->SetToGridB->Enabled(), c.del);
        EXPECT_EQ(form->EditCmd->Enabled(), c.edit);
        EXPECT_EQ(form->SelectAllCmd->Enabled(), c.selectAll);
        EXPECT_EQ(form->ScaleCB->Enabled(), c.scale);
        EXPECT_EQ(form->HandToolB->Enabled(), c.scale);
        EXPECT_EQ(form->PageSettingsCmd->Enabled(), c.pageSettings);
        EXPECT_EQ(form->DeletePageCmd->Enabled(), c.deletePage);
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

TEST_F(DesignerEdit, ControlsShowTheSingleSelectedObjectAndAreReleasedForSeveral) {
    Build();
    memo->SetHAlign(haCenter);
    memo->SetVAlign(vaBottom);
    memo->Font()->SetName("Arial");
    memo->Font()->SetSize(13);
    memo->Font()->SetStyle(TFontStyles{fsBold});
    memo->Frame()->SetTyp(FrameSide(ftTop) | FrameSide(ftLeft));
    memo->Frame()->SetDropShadow(true);
    Open();
    Select({memo});
    EXPECT_EQ(form->FontNameCB->Text(), "Arial");
    EXPECT_EQ(form->FontSizeCB->Text(), "13");
    EXPECT_TRUE(form->BoldB->Down());
    EXPECT_FALSE(form->ItalicB->Down());
    EXPECT_TRUE(form->TextAlignCenterB->Down());
    EXPECT_FALSE(form->TextAlignLeftB->Down());
    EXPECT_TRUE(form->TextAlignBottomB->Down());
    EXPECT_TRUE(form->FrameTopB->Down());
    EXPECT_TRUE(form->FrameLeftB->Down());
    EXPECT_FALSE(form->FrameRightB->Down());
    EXPECT_TRUE(form->ShadowB->Down());
    EXPECT_EQ(form->FrameWidthCB->Text(), "1");
    EXPECT_EQ(form->StyleCB->Text(), Res("dsNoStyle"));

    Select({memo, memo2});
    EXPECT_EQ(form->FontNameCB->Text(), "");
    EXPECT_EQ(form->FrameWidthCB->Text(), "");
    for (TToolButton* b : {form->BoldB, form->TextAlignCenterB, form->FrameTopB, form->ShadowB})
        EXPECT_FALSE(b->Down()) << b->Name();
}

TEST_F(DesignerEdit, OnADotMatrixPageTheFontButtonOffersThePrinterStyles) {
    Named<TpgwDataPage>(&report, "Data");
    report.SetDotMatrixReport(true);
    auto* page = Named<TpgwDMPPage>(&report, "Page1");
    auto* dmpMemo = Named<TpgwDMPMemoView>(page, "DMPMemo1");
    dmpMemo->SetFontStyle(DMPStyle(fsxBold) | DMPStyle(fsx15cpi));
    Open();
    Select({dmpMemo});
    EXPECT_FALSE(form->FontNameCB->Enabled());
    EXPECT_TRUE(form->FontB->Enabled());
    EXPECT_FALSE(form->StyleCB->Enabled());
    EXPECT_FALSE(form->FrameColorB->Enabled());
    EXPECT_EQ(form->FontB->DropdownMenu(), form->DMPPopup);
    EXPECT_TRUE(form->BoldMI->Checked());
    EXPECT_FALSE(form->ItalicMI->Checked());
    EXPECT_TRUE(form->N15cpiMI->Checked());
}

TEST_F(DesignerEdit, StatusTextDescribesTheSelectedObject) {
    Build();
    auto* data = Named<TpgwUserDataSet>(report.PageAt(0), "Patients");
    data->SetUserName("Patients");
    auto* bound = Named<TpgwMemoView>(band, "Bound");
    bound->SetDataSet(data);
    bound->SetDataField("Name");
    auto* group = Named<TpgwGroupHeader>(page1, "GroupHeader1", 0, 200, 700, 20);
    group->SetCondition("[Patients.\"Ward\"]");
    std::string longText;
    for (int i = 0; i < 20; ++i)
        longText += "检查报告0123"; // 8 characters, 16 bytes
    auto* longMemo = Named<TpgwMemoView>(page1, "Long");
    longMemo->SetText(longText);
    std::string first128;
    for (int i = 0; i < 16; ++i)
        first128 += "检查报告0123";
    auto* dataBand = dynamic_cast<TpgwDataBand*>(band);
    dataBand->SetDataSet(data);
    Open();
    const struct {
        TpgwObjectList selection;
        std::string status;
    } cases[] = {
        {{memo}, "Memo1: alpha\r\n"},
        {{bound}, "Bound: Patients.\"Name\""},
        {{longMemo}, "Long: " + first128},
        {{band}, "MasterData1: Patients"},
        {{group}, "GroupHeader1: [Patients.\"Ward\"]"},
        {{line}, "Line1"},
        {{memo, memo2}, ""},
    };
    for (const auto& c : cases) {
        Select(c.selection);
        EXPECT_EQ(form->StatusBar->Panels()->Items(2)->Text(), c.status);
    }
}

TEST_F(DesignerEdit, PasteIsOfferedWhileTheClipboardHoldsDesignerObjects) {
    Build();
    Open();
    Clipboard().SetAsText("plain text");
    form->UpdatePasteState();
    EXPECT_FALSE(form->PasteCmd->Enabled());
    Select({memo});
    form->CopyCmd->Execute();
    EXPECT_TRUE(form->PasteCmd->Enabled());
    Clipboard().SetAsText("plain text");
    form->Timer->OnTimer()(form->Timer);
    EXPECT_FALSE(form->PasteCmd->Enabled());
    // The code page's editor takes any text.
    form->RebuildPageTabs(-1);
    EXPECT_TRUE(form->PasteCmd->Enabled());
}

TEST_F(DesignerEdit, AStoppedPasteIsToldInChineseAboveTheWindow) {
    Build();
    Open();
    form->ActivateWindow();
    Application()->ProcessMessages();
    for (const std::string& bad : {std::string("<TpgwMemoView Name=\"Open\" Left=\"1\">"),
                                   std::string("<TNoSuchView Name=\"x\"/>")}) {
        SCOPED_TRACE(bad);
        recorder->Boxes.clear();
        Clipboard().SetAsText(std::string(TpgwClipboard::kMarker) + "\n\r" + bad);
        form->UpdatePasteState();
        form->PasteCmd->Execute();
        ASSERT_EQ(recorder->Boxes.size(), 1u);
        const TMessageBoxRequest& box = recorder->Boxes[0];
        EXPECT_EQ(box.Owner, form);
        EXPECT_EQ(box.Caption, "错误");
        for (const char* english : {"Invalid", "format", "Class", "not found"})
            EXPECT_EQ(box.Text.find(english), std::string::npos) << box.Text;
    }
}

// ---- commands ----------------------------------------------------------------------------------

TEST_F(DesignerEdit, SelectAllTakesTheBandOfTheSelectedObjectOrThePage) {
    Build();
    Open();
    Select({memo});
    form->SelectAllCmd->Execute();
    EXPECT_EQ(form->Selection(), (TpgwObjectList{memo, memo2}));
    EXPECT_EQ(form->SelectedObjects().size(), 2u);
    Select({line});
    form->SelectAllCmd->Execute();
    EXPECT_EQ(form->Selection(), (TpgwObjectList{band, line}));
}

TEST_F(DesignerEdit, ZOrderMovesWithinTheParentAndSkipsFixedObjects) {
    Build();
    auto* memo3 = Named<TpgwMemoView>(band, "Memo3");
    Open();
    Select({memo});
    form->BringToFrontCmd->Execute();
    EXPECT_EQ(Names(band->Objects()), (std::vector<std::string>{"Memo2", "Memo3", "Memo1"}));
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), 2);
    Select({memo3, memo});
    form->SendToBackCmd->Execute();
    EXPECT_EQ(Names(band->Objects()), (std::vector<std::string>{"Memo3", "Memo1", "Memo2"}));
    memo2->SetRestrictions(1u << rfDontMove);
    Select({memo2});
    form->SendToBackCmd->Execute();
    EXPECT_EQ(Names(band->Objects()), (std::vector<std::string>{"Memo3", "Memo1", "Memo2"}));
}

TEST_F(DesignerEdit, EditKeysOnAPageAndInADesignedDialogWindow) {
    Build();
    auto* dialog = Named<TpgwDialogPage>(&report, "Dialog1");
    Named<TTestDialogComponent>(dialog, "Set1");
    Open();
    Select({memo});
    Clipboard().SetAsText("");
    PressKey(*form->ScrollBox, VK_INSERT, ShiftBit(ssCtrl));
    EXPECT_TRUE(IsDesignerClipboardText(Clipboard().AsText()));
    PressKey(*form->ScrollBox, VK_DELETE, ShiftBit(ssShift));
    EXPECT_EQ(band->FindObject("Memo1"), nullptr);

    form->ShowPage(dialog);
    ASSERT_NE(form->DialogForm(), nullptr);
    PressKey(*form->DialogForm(), 'A', ShiftBit(ssCtrl));
    EXPECT_EQ(form->Selection().size(), 1u);
    Clipboard().SetAsText("");
    PressKey(*form->DialogForm(), 'C', ShiftBit(ssCtrl));
    EXPECT_TRUE(IsDesignerClipboardText(Clipboard().AsText()));
    // A non-visual component pasted is a change at once.
    const int depth = form->UndoBuffer().UndoDepth();
    PressKey(*form->DialogForm(), 'V', ShiftBit(ssCtrl));
    EXPECT_EQ(dialog->Objects().size(), 2u);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
}

// Editing keys typed into a toolbar's box edit its text: the designer's Select All, Copy, Cut,
// Paste and the surface's Delete would act on the objects behind the user's back.
TEST_F(DesignerEdit, EditingKeysInAToolbarBoxActOnItsText) {
    Build();
    Open();
    for (TToolBar* bar : {form->StandardTB, form->TextTB, form->FrameTB})
        bar->SetVisible(true);
    Application()->ProcessMessages();
    const auto boxes = {form->FontNameCB, form->FontSizeCB, form->FrameWidthCB, form->ScaleCB};
    const auto keys = [](TComboBox& box) {
        box.SetText("abc");
        Clipboard().SetAsText("zz");
        PressKey(box, 'A', ShiftBit(ssCtrl));
        PressKey(box, 'C', ShiftBit(ssCtrl));
        EXPECT_EQ(Clipboard().AsText(), "abc");
        PressKey(box, VK_END);
        PressKey(box, VK_LEFT);
        PressKey(box, VK_DELETE);
        EXPECT_EQ(box.Text(), "ab");
        PressKey(box, 'A', ShiftBit(ssCtrl));
        PressKey(box, 'X', ShiftBit(ssCtrl));
        EXPECT_EQ(box.Text(), "");
        PressKey(box, 'V', ShiftBit(ssCtrl));
        EXPECT_EQ(box.Text(), "ab");
    };
    for (TComboBox* box : boxes) {
        SCOPED_TRACE(box->Name());
        form->ShowPage(page1);
        Select({memo});
        const int depth = form->UndoBuffer().UndoDepth();
        FocusControl(*box);
        ASSERT_TRUE(box->Focused());
        keys(*box);
        ASSERT_EQ(report.FindObject("Memo1"), memo);
        ASSERT_EQ(report.FindObject("Memo2"), memo2);
        EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));
        EXPECT_EQ(band->Objects().size(), 2u);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
    }
    // On a data page the surface takes the keys the form sees: the toolbars' boxes are off
    // there, the inspector's list of objects is not.
    auto* data = dynamic_cast<TpgwDataPage*>(report.FindObject("Data"));
    ASSERT_NE(data, nullptr);
    auto* set = Named<TTestDialogComponent>(data, "Set1");
    form->ShowPage(data);
    Select({set});
    Application()->ProcessMessages();
    TComboBox& objects = *form->Inspector->ObjectsCB;
    FocusControl(objects);
    ASSERT_TRUE(objects.Focused());
    for (const std::uint16_t key : {VK_DELETE, VK_LEFT, VK_RIGHT})
        PressKey(objects, key);
    PressKey(objects, 'X', ShiftBit(ssCtrl));
    ASSERT_EQ(data->FindObject("Set1"), set);
    EXPECT_EQ(set->Left(), 0);
    EXPECT_EQ(form->Selection(), (TpgwObjectList{set}));
}

TEST_F(DesignerEdit, ThePageMenuOffersAChildBandAndTabOrderWhereTheyApply) {
    Build();
    auto* footer = Named<TpgwColumnFooter>(page1, "ColumnFooter1", 0, 300, 700, 20);
    auto* dialog = Named<TpgwDialogPage>(&report, "Dialog1");
    Open();
    // Without component editors, whose items would show the separator. Put back at the end.
    struct TNoEditors {
        TpgwComponentEditorCollection saved = GetComponentEditors();
        TNoEditors() { GetComponentEditors() = {}; }
        ~TNoEditors() { GetComponentEditors() = saved; }
    } noEditors;
    const struct {
        TpgwComponent* selected;
        bool addChild;
    } cases[] = {{band, true}, {footer, false}, {memo, false}, {page1, false}};
    for (const auto& c : cases) {
        Select({c.selected});
        form->PagePopup->OnPopup(form->PagePopup);
        EXPECT_EQ(form->AddChildMI->Visible(), c.addChild) << c.selected->Name();
        EXPECT_FALSE(form->SepMI12->Visible());
    }
    // Items a component editor left between the separators go at the next popup.
    auto* stale = new TMenuItem(form);
    form->PagePopup->Items()->Insert(form->SepMI8->MenuIndex(), stale);
    const int count = form->PagePopup->Items()->Count();
    form->PagePopup->OnPopup(form->PagePopup);
    EXPECT_EQ(form->PagePopup->Items()->Count(), count - 1);
    EXPECT_EQ(form->SepMI8->MenuIndex(), form->SepMI12->MenuIndex() + 1);
    EXPECT_FALSE(form->TabOrderMI->Visible());
    form->ShowPage(dialog);
    EXPECT_TRUE(form->TabOrderMI->Visible());
    EXPECT_TRUE(form->TabOrderMI->Enabled());
}

// A right press on the page selects what lies under the pointer and opens the page menu for it,
// with the selected object's own commands.
TEST_F(DesignerEdit, ARightPressOnThePageOpensThePageMenuForTheObjectUnderIt) {
    Build();
    Open();
    form->SetBounds(0, 0, 1100, 900);
    Application()->ProcessMessages();
    TDesignerWorkspace& ws = *form->Workspace;
    int popups = 0;
    const TNotifyEvent onPopup = form->PagePopup->OnPopup;
    form->PagePopup->OnPopup = [&](TObject* s) {
        ++popups;
        onPopup(s);
    };
    const struct {
        TpgwComponent* under;
        bool addChild;
        int x, y;
    } cases[] = {{memo, false, 0, 0}, {band, true, 0, 0}, {page1, false, 400, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under->Name());
        // Inside the object, clear of its handles; on the page, clear of every object.
        const int x = c.x ? c.x : static_cast<int>(c.under->AbsLeft() + c.under->Width() / 2);
        const int y = c.y ? c.y : static_cast<int>(c.under->AbsTop() + c.under->Height() / 2);
        MouseMoveTo(ws, x, y, 0);
        MousePress(ws, x, y, mbRight);
        MouseRelease(ws, x, y, mbRight);
        EXPECT_EQ(popups, &c - cases + 1);
        EXPECT_TRUE(form->PagePopup->Showing());
        EXPECT_EQ(form->Selection(), (TpgwObjectList{c.under}));
        EXPECT_EQ(form->AddChildMI->Visible(), c.addChild);
        EXPECT_TRUE(form->EditMI1->Enabled());
        // The commands' items show whether they can run for what is selected now.
        const int first = form->SepMI8->MenuIndex() + 1;
        const TAction* commands[] = {form->CutCmd, form->CopyCmd, form->PasteCmd,
                                     form->DeleteCmd, form->SelectAllCmd};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(form->PagePopup->Items()->Items(first + i)->Enabled(),
                      commands[i]->Enabled())
                << commands[i]->Name();
        EXPECT_EQ(form->PagePopup->Items()->Items(first)->Enabled(), c.under != page1);
    }
}

TEST_F(DesignerEdit, PasteKeepsWhatPrecedesAnElementItCannotMake) {
    Build();
    Open();
    Select({memo});
    const std::string text = form->Clipboard().SelectionText();
    Clipboard().SetAsText(text + "<TpgwReportPage Name=\"Bad\"/>");
    Select({band});
    const std::size_t boxes = recorder->Boxes.size();
    form->PasteCmd->Execute();
    EXPECT_EQ(form->Selection().size(), 1u);
    ASSERT_FALSE(form->Selection().empty());
    EXPECT_NE(dynamic_cast<TpgwMemoView*>(form->Selection().front()), nullptr);
    EXPECT_EQ(report.FindObject("Bad"), nullptr);
    EXPECT_EQ(recorder->Boxes.size(), boxes + 1);
}

TEST_F(DesignerEdit, APastedSubreportBringsAPageWithItsTabAndFloatsWhereItWasPasted) {
    Build();
    auto* sub = Named<TpgwSubreport>(band, "Subreport1", 300, 5, 100, 20);
    sub->SetPage(page2);
    Open();
    ASSERT_EQ(form->Page(), page1);
    Select({sub});
    form->CopyCmd->Execute();
    const int tabs = form->PageTabs->Tabs().Count();
    const int shown = form->PageTabs->TabIndex();
    form->PasteCmd->Execute();
    ASSERT_EQ(form->Selection().size(), 1u);
    auto* copy = dynamic_cast<TpgwSubreport*>(form->Selection().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(form->Workspace->Floating());
    EXPECT_EQ(form->Page(), page1);
    EXPECT_EQ(form->PageTabs->TabIndex(), shown);
    ASSERT_EQ(form->PageTabs->Tabs().Count(), tabs + 1);
    EXPECT_EQ(form->PageTabs->Tabs().Strings(tabs), copy->Name());
    EXPECT_EQ(report.PageAt(report.PageListCount() - 1), copy->Page());
    EXPECT_EQ(page2->Subreport(), sub);

    // Cut, a subreport takes its page along; pasted back, it brings what that page held.
    Named<TpgwMemoView>(Named<TpgwMasterData>(page2, "Rows2", 0, 20, 700, 30), "Held", 0, 0);
    form->Workspace->FinishFloat();
    const int pages = report.PageListCount();
    Select({sub});
    form->CutCmd->Execute();
    EXPECT_EQ(report.PageListCount(), pages - 1);
    EXPECT_EQ(report.FindObject("Page2"), nullptr);
    EXPECT_EQ(form->PageTabs->Tabs().Count(), tabs);
    form->PasteCmd->Execute();
    ASSERT_EQ(form->Selection().size(), 1u);
    auto* moved = dynamic_cast<TpgwSubreport*>(form->Selection().front());
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->Page(), nullptr);
    EXPECT_EQ(moved->Page()->Subreport(), moved);
    EXPECT_NE(moved->Page()->FindObject("Held"), nullptr);
    EXPECT_EQ(report.PageListCount(), pages);
    EXPECT_EQ(form->PageTabs->Tabs().Count(), tabs + 1);
}

TEST_F(DesignerEdit, ACopyPastedOverABandLandsInThatBandUnderThePointer) {
    Build();
    auto* footer = Named<TpgwPageFooter>(page1, "PageFooter1", 0, 200, 700, 60);
    Open();
    form->SetBounds(0, 0, 1100, 900);
    Application()->ProcessMessages();
    Select({memo});
    form->CopyCmd->Execute();
    // The pointer rests over the footer band when Ctrl+V comes.
    TDesignerWorkspace& ws = *form->Workspace;
    const double s = ws.Scale();
    const int px = RoundInt((footer->AbsLeft() + 300) * s);
    const int py = RoundInt((footer->AbsTop() + 30) * s);
    WindowMouseMove(ws, px, py);
    const std::size_t before = footer->Objects().size();
    form->PasteCmd->Execute();
    ASSERT_TRUE(ws.Floating());
    // The copy is at the pointer at once (to a grid step), not at the page's corner.
    ASSERT_EQ(form->Selection().size(), 1u);
    TpgwComponent* copy = form->Selection().front();
    EXPECT_NEAR(copy->AbsLeft() * s + 20, px, 4);
    EXPECT_NEAR(copy->AbsTop() * s + 20, py, 4);
    // A command that reads the report (here Copy; preview and save alike) places it first:
    // in the band it lies on, in the report tree, and as a change.
    form->CopyCmd->Execute();
    EXPECT_FALSE(ws.Floating());
    EXPECT_EQ(copy->Parent(), footer);
    EXPECT_EQ(footer->Objects().size(), before + 1);
    EXPECT_TRUE(form->Modified());
    EXPECT_NE(copy->Name(), memo->Name());
}

// A paste becomes a change only once it is put down. Undo or Redo clicked while it floats put
// it down first, so Undo takes back the paste alone (not the change before it as well) and Redo
// finds nothing to redo instead of dropping the pasted copy.
TEST_F(DesignerEdit, UndoOrRedoWhileAPasteFloatsActsOnThePaste) {
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "Undo" : "Redo");
        report.Clear();
        Build();
        OpenWindow();
        memo->SetLeft(40);
        form->NoteChange(form->Workspace);
        if (!undo) {
            form->UndoCmd->Execute();
            ASSERT_EQ(form->UndoBuffer().RedoDepth(), 1);
        }
        const double left = undo ? 40 : 10;
        Select({static_cast<TpgwComponent*>(report.FindObject("Memo1"))});
        form->CopyCmd->Execute();
        form->PasteCmd->Execute();
        ASSERT_TRUE(form->Workspace->Floating());
        ASSERT_EQ(form->Selection().size(), 1u);
        const std::string copy = form->Selection().front()->Name();
        ASSERT_NE(copy, "Memo1");
        (undo ? form->UndoCmd : form->RedoCmd)->Execute();
        EXPECT_FALSE(form->Workspace->Floating());
        ASSERT_NE(report.FindObject("Memo1"), nullptr);
        EXPECT_DOUBLE_EQ(report.FindObject("Memo1")->Left(), left);
        EXPECT_EQ(report.FindObject(copy) != nullptr, !undo);
        if (undo) {
            form->RedoCmd->Execute();
            EXPECT_NE(report.FindObject(copy), nullptr);
            EXPECT_DOUBLE_EQ(report.FindObject("Memo1")->Left(), left);
        }
        delete form;
        form = nullptr;
    }
}

// A paste is one step to undo wherever and however it is put down: the key that pasted it is
// released while it floats under the pointer, and that must record nothing. Taken back with
// Escape it leaves no step at all.
TEST_F(DesignerEdit, OnePasteIsOneUndoStepWhereverItIsPutDown) {
    const TShiftState ctrl = ShiftBit(ssCtrl);
    struct Case {
        const char* what;
        std::function<void(DesignerEdit&, TDesignerWorkspace&)> act;
        int steps;
    };
    // A point over the band, in the surface's pixels.
    auto overBand = [](DesignerEdit& t, TDesignerWorkspace& ws) {
        return TPoint{RoundInt((t.band->AbsLeft() + 400) * ws.Scale()),
                      RoundInt((t.band->AbsTop() + 20) * ws.Scale())};
    };
    const Case cases[] = {
        {"put down with a click on the page",
         [&](DesignerEdit&, TDesignerWorkspace& ws) {
             WindowMouseMove(ws, 300, 500);
             PressKey(ws, 'V', ctrl);
             MouseMoveTo(ws, 340, 520, 0);
             MouseClick(ws, 340, 520);
         },
         1},
        {"put down with a click over a band",
         [&](DesignerEdit& t, TDesignerWorkspace& ws) {
             const TPoint p = overBand(t, ws);
             WindowMouseMove(ws, p.X, p.Y);
             PressKey(ws, 'V', ctrl);
             MouseClick(ws, p.X, p.Y);
             ASSERT_EQ(t.form->Selection().size(), 1u);
             EXPECT_EQ(t.form->Selection().front()->Parent(), t.band);
         },
         1},
        {"put down by a command",
         [&](DesignerEdit& t, TDesignerWorkspace& ws) {
             WindowMouseMove(ws, 300, 500);
             PressKey(ws, 'V', ctrl);
             t.form->CopyCmd->Execute();
         },
         1},
        {"put down by Undo", // the step undone is the paste, nothing is left
         [&](DesignerEdit& t, TDesignerWorkspace& ws) {
             WindowMouseMove(ws, 300, 500);
             PressKey(ws, 'V', ctrl);
             PressKey(ws, 'Z', ctrl);
             EXPECT_FALSE(ws.Floating());
             EXPECT_TRUE(t.form->RedoCmd->Enabled());
         },
         0},
        {"a second paste puts the first down",
         [&](DesignerEdit&, TDesignerWorkspace& ws) {
             WindowMouseMove(ws, 300, 500);
             PressKey(ws, 'V', ctrl);
             PressKey(ws, 'V', ctrl);
             MouseMoveTo(ws, 340, 520, 0);
             MouseClick(ws, 340, 520);
         },
         2},
        {"taken back with Escape",
         [&](DesignerEdit&, TDesignerWorkspace& ws) {
             WindowMouseMove(ws, 300, 500);
             PressKey(ws, 'V', ctrl);
             PressKey(ws, VK_ESCAPE);
             EXPECT_FALSE(ws.Floating());
         },
         0},
        {"cut, then pasted back",
         [&](DesignerEdit& t, TDesignerWorkspace& ws) {
             PressKey(ws, 'X', ctrl);
             EXPECT_EQ(t.report.FindObject("Memo1"), nullptr);
             const TPoint p = overBand(t, ws);
             WindowMouseMove(ws, p.X, p.Y);
             PressKey(ws, 'V', ctrl);
             MouseClick(ws, p.X, p.Y);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        // A line made here reads back with another frame than it has: not what is tested.
        delete line;
        line = nullptr;
        OpenWindow();
        TDesignerWorkspace& ws = *form->Workspace;
        Select({memo});
        PressKey(ws, 'C', ctrl);
        const std::string before = SavedXML(report);
        const int depth = form->UndoBuffer().UndoDepth();
        c.act(*this, ws);
        EXPECT_FALSE(ws.Floating());
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + c.steps);
        for (int i = 0; i < c.steps; ++i)
            form->UndoCmd->Execute();
        EXPECT_EQ(SavedXML(report), before);
        delete form;
        form = nullptr;
    }
}

TEST_F(DesignerEdit, AMemoPictureAndBandWithChildrenPasteIntoAnotherDesigner) {
    Build();
    auto* picture = Named<TpgwPictureView>(page1, "Logo", 300, 150, 80, 40);
    FillPicture(picture, clRed);
    Open();
    auto* header = Named<TpgwReportTitle>(page1, "Title1", 0, 0, 700, 20);
    auto* cell = Named<TpgwMemoView>(header, "Cell1", 0, 0);
    cell->SetText("[Patient.\"Id\"]");
    auto* standalone = Named<TpgwMemoView>(page1, "Standalone", 0, 300);
    standalone->SetText("检查");
    standalone->Font()->SetSize(14);
    form->NoteChange(form->Workspace);
    std::vector<std::string> expected;
    for (TpgwComponent* c :
         {static_cast<TpgwComponent*>(standalone), static_cast<TpgwComponent*>(picture),
          static_cast<TpgwComponent*>(header), static_cast<TpgwComponent*>(cell)})
        expected.push_back(c->Name() + Properties(c));
    Select({standalone, picture, header});
    form->CopyCmd->Execute();

    TpgwReport other(nullptr);
    TpgwDesignerForm* second = new TpgwDesignerForm(nullptr, &other);
    other.SetDesigner(second);
    second->Show();
    // The pointer is off the page: the copy stays where the clipboard puts it.
    WindowMouseMove(*second->StatusBar, 2, 2);
    second->PasteCmd->Execute();
    // The pasted objects float with the mouse until they are dropped.
    second->Workspace->MouseUp(mbLeft, 0, 0, 0);
    std::vector<std::string> got;
    for (TpgwComponent* c : second->Page()->AllObjects())
        got.push_back(c->Name() + Properties(c));
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    // A band's place and width follow the stacking of the page it lands on (placing a paste is
    // a change); everything else is equal.
    auto withoutBandTop = [](std::vector<std::string>& list) {
        for (std::string& entry : list)
            if (entry.rfind("Title1 ", 0) == 0)
                for (const char* key : {" Top=\"", " Width=\""}) {
                    const auto at = entry.find(key);
                    const std::size_t open = at + std::string(key).size();
                    entry.erase(at, entry.find('"', open) + 1 - at);
                }
    };
    withoutBandTop(got);
    withoutBandTop(expected);
    EXPECT_EQ(got, expected);
    auto* pasted = dynamic_cast<TpgwPictureView*>(other.FindObject("Logo"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Picture()->Graphic()->SaveToBytes(),
              picture->Picture()->Graphic()->SaveToBytes());
    auto* pastedMemo = dynamic_cast<TpgwMemoView*>(other.FindObject("Standalone"));
    ASSERT_NE(pastedMemo, nullptr);
    EXPECT_EQ(pastedMemo->Text(), standalone->Text());
    EXPECT_EQ(pastedMemo->Font()->Size(), 14);
    ASSERT_NE(other.FindObject("Cell1"), nullptr);
    EXPECT_EQ(other.FindObject("Cell1")->Parent(), other.FindObject("Title1"));
    delete second;
}

// ---- offscreen, with synthetic input -----------------------------------------------------------

int RowNamed(TpgwInspectorModel& model, const std::string& name, int from = 0) {
    for (int i = from; i < model.RowCount(); ++i)
        if (model.RowEditor(i).GetName() == name) return i;
    return -1;
}

// Dark pixels (text) inside a rectangle of a grab.
int DarkPixels(const TRasterImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.Height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.Width); ++x) {
            const std::uint32_t p = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
            if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++count;
        }
    return count;
}

TEST_F(DesignerEdit, DragSizeInspectUndoRedoCopyAndPasteWithTheMouseAndKeys) {
    Build();
    memo->SetText("WWWW");
    Open();
    form->SetBounds(0, 0, 1100, 900);
    Application()->ProcessMessages();
    TDesignerWorkspace& ws = *form->Workspace;
    const std::string opened = SavedXML(report);

    // Drag the memo 10 mm (38 pixels at zoom 1) to the right.
    int x = static_cast<int>(memo->AbsLeft()) + 10, y = static_cast<int>(memo->AbsTop()) + 9;
    const double left = memo->Left();
    MouseMoveTo(ws, x, y, 0);
    MousePress(ws, x, y);
    MouseMoveTo(ws, x + 20, y);
    MouseMoveTo(ws, x + 38, y);
    MouseRelease(ws, x + 38, y);
    EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));
    EXPECT_GT(memo->Left(), left + 30);
    const std::string dragged = SavedXML(report);
    EXPECT_NE(dragged, opened);

    // Size it by its bottom-right handle.
    const double width = memo->Width();
    x = static_cast<int>(memo->AbsLeft() + memo->Width());
    y = static_cast<int>(memo->AbsTop() + memo->Height());
    MouseMoveTo(ws, x, y, 0);
    MousePress(ws, x, y);
    MouseMoveTo(ws, x + 20, y);
    MouseMoveTo(ws, x + 40, y);
    MouseRelease(ws, x + 40, y);
    EXPECT_GT(memo->Width(), width + 30);
    const std::string sized = SavedXML(report);

    // Font.Size in the inspector.
    TpgwInspectorModel& model = form->Inspector->Model();
    const int font = RowNamed(model, "Font");
    ASSERT_GE(font, 0);
    model.ToggleExpanded(font);
    const int size = RowNamed(model, "Size", font + 1);
    ASSERT_GT(size, font);
    model.CommitValue(size, "20");
    EXPECT_EQ(memo->Font()->Size(), 20);
    EXPECT_NE(SavedXML(report), sized);

    PressKey(ws, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(SavedXML(report), sized);
    PressKey(*form->ScrollBox, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(SavedXML(report), dragged);
    // Redo has no key in the designer window: the Edit menu's item.
    form->RedoMI->Click();
    EXPECT_EQ(SavedXML(report), sized);

    // The undo made new objects: the memo is found again and selected with a click.
    auto* restored = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(restored, nullptr);
    x = static_cast<int>(restored->AbsLeft()) + 10;
    y = static_cast<int>(restored->AbsTop()) + 9;
    MouseMoveTo(ws, x, y, 0);
    MouseClick(ws, x, y);
    ASSERT_EQ(form->Selection(), (TpgwObjectList{restored}));
    Clipboard().SetAsText("");
    PressKey(ws, 'C', ShiftBit(ssCtrl));
    EXPECT_TRUE(form->PasteCmd->Enabled());
    PressKey(ws, 'V', ShiftBit(ssCtrl));
    ASSERT_EQ(form->Selection().size(), 1u);
    TpgwComponent* pasted = form->Selection().front();
    EXPECT_NE(pasted, restored);
    // The pasted memo follows the mouse until a click drops it.
    MouseMoveTo(ws, 300, 400);
    MouseClick(ws, 300, 400);
    const int depth = form->UndoBuffer().UndoDepth();
    EXPECT_GE(depth, 3);
    Application()->ProcessMessages();
    // Its text shows where it was dropped: dark pixels inside it, away from the handles.
    const int pl = static_cast<int>(pasted->AbsLeft()), pt = static_cast<int>(pasted->AbsTop());
    EXPECT_GT(DarkPixels(ws.GrabImage(), pl + 5, pt + 4, pl + 40, pt + 15), 20);
    form->SetSelection({});
    form->UndoCmd->Execute();
    Application()->ProcessMessages();
    EXPECT_EQ(DarkPixels(ws.GrabImage(), pl + 5, pt + 4, pl + 40, pt + 15), 0);
}

// ---- find and replace --------------------------------------------------------------------------

class DesignerSearch : public DesignerEdit {
protected:
    // Answers the search dialog with OK and these settings.
    void Answer(const std::string& find, const std::string& replace, bool matchCase) {
        form->SearchDialogHook = [this, find, replace, matchCase](TpgwSearchDialog& d) {
            shownReplace = d.ReplacePanel->Visible();
            topEnabled = d.TopCB->Enabled();
            d.TextE->SetText(find);
            d.ReplaceE->SetText(replace);
            d.CaseCB->SetChecked(matchCase);
            return mrOk;
        };
    }
    bool shownReplace = false;
    bool topEnabled = true;
};

TEST_F(DesignerSearch, FindSelectsEachMatchingTextObjectInTurn) {
    Build();
    Open();
    Answer("ALPHA", "", false);
    form->FindCmd->Execute();
    EXPECT_FALSE(shownReplace);
    EXPECT_FALSE(topEnabled);
    EXPECT_TRUE(form->FindNextCmd->Enabled());
    EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));
    form->FindNextCmd->Execute();
    EXPECT_EQ(form->Selection(), (TpgwObjectList{memo2}));
    EXPECT_TRUE(recorder->Boxes.empty());
    form->FindNextCmd->Execute();
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(recorder->Boxes[0].Text, Format(Res("dsTextNotFound"), {"ALPHA"}));
    // Matching case, nothing matches: reported once.
    Answer("ALPHA", "", true);
    form->FindCmd->Execute();
    EXPECT_EQ(recorder->Boxes.size(), 2u);
}

TEST_F(DesignerSearch, ReplaceAllEndsWhenTheReplacementContainsTheSearchText) {
    Build();
    memo->SetText("alpha Alpha");
    Open();
    Answer("alpha", "[alpha]", false);
    recorder->QueueAnswer(mrAll);
    form->ReplaceCmd->Execute();
    EXPECT_TRUE(shownReplace);
    EXPECT_EQ(memo->Text(), "[alpha] [alpha]\r\n");
    EXPECT_EQ(memo2->Text(), "beta [alpha]\r\n");
    // One question; All answers the rest.
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(recorder->Boxes[0].Text, Format(Res("dsReplace"), {"alpha"}));
}

TEST_F(DesignerSearch, NoSkipsAnObjectAndCancelStops) {
    Build();
    Open();
    Answer("alpha", "x", true);
    recorder->QueueAnswer(mrNo);
    form->ReplaceCmd->Execute();
    EXPECT_EQ(memo->Text(), "alpha\r\n");
    recorder->QueueAnswer(mrYes);
    form->FindNextCmd->Execute();
    EXPECT_EQ(memo2->Text(), "beta x\r\n");
    EXPECT_EQ(recorder->Boxes.size(), 2u);
}

TEST_F(DesignerSearch, OnTheCodePageTheEditorReplaces) {
    Build();
    report.ScriptText()->SetText("a := 1;\r\na := a + 1;");
    Open();
    form->RebuildPageTabs(-1);
    // The replacement holds the search text: the search goes on after it.
    Answer("a", "aa", true);
    recorder->QueueAnswer(mrAll);
    form->ReplaceCmd->Execute();
    EXPECT_EQ(form->CodeWindow->Text(), "aa := 1;\r\naa := aa + 1;");
    EXPECT_EQ(recorder->Boxes.size(), 1u);
}

// ---- undo across the edit commands -------------------------------------------------------------

TEST_F(DesignerEdit, UndoRestoresTheReportByteForByteAndRedoReappliesIt) {
    struct Case {
        const char* what;
        std::function<void(DesignerEdit&)> edit;
        std::function<void(DesignerEdit&)> prepare = nullptr;
    };
    auto note = [](DesignerEdit& t) { t.form->NoteChange(t.form->Workspace); };
    const Case cases[] = {
        {"move",
         [&](DesignerEdit& t) {
             t.memo->SetLeft(48);
             note(t);
         }},
        {"size",
         [&](DesignerEdit& t) {
             t.memo->SetWidth(200);
             note(t);
         }},
        {"band size",
         [&](DesignerEdit& t) {
             t.band->SetHeight(90);
             note(t);
         }},
        {"inspector edit",
         [](DesignerEdit& t) {
             t.Select({t.memo});
             TpgwInspectorModel& model = t.form->Inspector->Model();
             for (int i = 0; i < model.RowCount(); ++i)
                 if (model.RowEditor(i).GetName() == "Name") {
                     model.CommitValue(i, "Renamed");
                     break;
                 }
             ASSERT_EQ(t.memo->Name(), "Renamed");
         }},
        {"cut",
         [](DesignerEdit& t) {
             t.Select({t.memo});
             t.form->CutCmd->Execute();
         }},
        {"paste",
         [](DesignerEdit& t) {
             t.Select({t.memo});
             t.form->CopyCmd->Execute();
             t.form->PasteCmd->Execute();
             t.form->Workspace->MouseMove(ShiftBit(ssLeft), 200, 200);
             t.form->Workspace->MouseUp(mbLeft, 0, 200, 200);
         }},
        {"delete",
         [](DesignerEdit& t) {
             t.Select({t.memo2});
             t.form->DeleteCmd->Execute();
         }},
        {"group",
         [](DesignerEdit& t) {
             t.Select({t.memo, t.memo2});
             t.form->GroupCmd->Execute();
         }},
        {"ungroup",
         [](DesignerEdit& t) {
             t.Select({t.memo, t.memo2});
             t.form->UngroupCmd->Execute();
         },
         [](DesignerEdit& t) {
             t.memo->SetGroupIndex(1);
             t.memo2->SetGroupIndex(1);
         }},
        {"bring to front",
         [](DesignerEdit& t) {
             t.Select({t.memo});
             t.form->BringToFrontCmd->Execute();
         }},
        {"send to back",
         [](DesignerEdit& t) {
             t.Select({t.memo2});
             t.form->SendToBackCmd->Execute();
         }},
        {"tab drag",
         [](DesignerEdit& t) {
             t.form->RebuildPageTabs(2);
             const TRect r = t.form->PageTabs->TabRect(2);
             t.form->TabDragDrop(t.form->PageTabs, t.form->PageTabs, (r.Left + r.Right) / 2,
                                 (r.Top + r.Bottom) / 2);
             ASSERT_EQ(t.report.PageAt(1), t.page2);
         }},
        {"delete guides",
         [&](DesignerEdit& t) {
             t.page1->ClearGuides();
             note(t);
         },
         [](DesignerEdit& t) {
             t.page1->HGuides()->Add("40");
             t.page1->VGuides()->Add("120");
         }},
        {"replace",
         [](DesignerEdit& t) {
             t.form->SearchDialogHook = [](TpgwSearchDialog& d) {
                 d.TextE->SetText("alpha");
                 d.ReplaceE->SetText("gamma");
                 return mrOk;
             };
             t.recorder->QueueAnswer(mrYes);
             t.form->ReplaceCmd->Execute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        if (c.prepare) c.prepare(*this);
        Open();
        const std::string before = SavedXML(report);
        c.edit(*this);
        const std::string after = SavedXML(report);
        EXPECT_NE(after, before);
        ASSERT_TRUE(form->UndoCmd->Enabled());
        form->UndoCmd->Execute();
        EXPECT_EQ(SavedXML(report), before);
        ASSERT_TRUE(form->RedoCmd->Enabled());
        form->RedoCmd->Execute();
        EXPECT_EQ(SavedXML(report), after);
        delete form;
        form = nullptr;
    }
}

} // namespace

TEST_F(DesignerEdit, ClipboardKeysInTheInspectorsEditBoxActOnTheText) {
    Build();
    auto* stored = Named<TpgwMemoView>(report.Objects().front(), "Stored", 10, 10, 50, 20);
    Open();
    form->SetBounds(0, 0, 1100, 900);
    form->Inspector->Show();
    Application()->ProcessMessages();
    TEdit& edit = *form->Inspector->Edit1;
    struct Case {
        TpgwComponent* page;
        std::uint16_t key;
        TShiftState shift;
        std::string clipboard;         // before the key
        std::string expectedText;      // the edit box's text begins with it
        std::string expectedClipboard; // empty: not checked
    };
    const TShiftState ctrl = ShiftBit(ssCtrl), shift = ShiftBit(ssShift);
    const Case cases[] = {
        {page1, 'C', ctrl, "", "Memo1", "Memo1"},
        {page1, VK_INSERT, ctrl, "", "Memo1", "Memo1"},
        {page1, 'X', ctrl, "", "", "Memo1"},
        {page1, VK_DELETE, shift, "", "", "Memo1"},
        {page1, 'V', ctrl, "Pasted", "Pasted", "Pasted"},
        {page1, VK_INSERT, shift, "Pasted", "Pasted", "Pasted"},
        // Designer objects on the clipboard are pasted as text too, not as objects.
        {page1, 'V', ctrl, "#PG3 clipboard#\n\r<TpgwMemoView Name=\"M\"/>", "#PG3 clipboard#", ""},
        // On the data page keys go to the surface, except while the edit box has the focus.
        {report.Objects().front(), 'X', ctrl, "", "", "Stored"},
        {report.Objects().front(), VK_DELETE, 0, "", "", ""},
    };
    // Floating, then docked in the designer window as it is by default.
    for (const bool docked : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.key << "/" << c.shift << (docked ? " docked" : ""));
            if (docked && form->Inspector->HostDockSite() == nullptr) {
                ASSERT_TRUE(form->Inspector->ManualDock(form->LeftDockSite1));
                Application()->ProcessMessages();
            }
            form->ShowPage(c.page);
            TpgwComponent* object = c.page == page1 ? static_cast<TpgwComponent*>(memo) : stored;
            Select({object});
            const std::string xml = SavedXML(report);
            const int depth = form->UndoBuffer().UndoDepth();
            const int row = RowNamed(form->Inspector->Model(), "Name");
            ASSERT_GE(row, 0);
            form->Inspector->SelectRow(row);
            ASSERT_TRUE(edit.Visible());
            edit.SetFocus();
            Application()->ProcessMessages();
            ASSERT_TRUE(form->InspectorEditing());
            edit.SelectAll();
            Clipboard().SetAsText(c.clipboard);
            PressKey(edit, c.key, c.shift);
            EXPECT_EQ(edit.Text().rfind(c.expectedText, 0), 0u) << edit.Text();
            if (c.expectedText.empty()) EXPECT_EQ(edit.Text(), "");
            if (!c.expectedClipboard.empty()) EXPECT_EQ(Clipboard().AsText(), c.expectedClipboard);
            // The objects are untouched until the edit is committed.
            EXPECT_EQ(SavedXML(report), xml);
            EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
            EXPECT_EQ(form->Selection(), (TpgwObjectList{object}));
            edit.SetText(object->Name());
        }
    // With the docked inspector in the active window but the focus elsewhere, the designer's
    // own keys work.
    form->ShowPage(page1);
    Select({memo});
    form->ScrollBox->SetFocus();
    Application()->ProcessMessages();
    ASSERT_FALSE(form->InspectorEditing());
    Clipboard().SetAsText("");
    PressKey(*form->ScrollBox, VK_INSERT, ShiftBit(ssCtrl));
    EXPECT_TRUE(IsDesignerClipboardText(Clipboard().AsText()));
}
