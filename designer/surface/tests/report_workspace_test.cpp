// The report designer's surface driven through its mouse and key entry points: zoom clicks,
// guides that moved objects snap to and that a release near the ruler deletes, alignment lines,
// floating pastes, the copy-format and text tools, the field drop-down, a refused deletion.

#include "designer/surface/report_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/surface/design_gestures.h"
#include "designer/surface/inplace_memo.h"
#include "designer/surface/tests/fake_designer_host.h"
#include "designer/surface/tests/shift_states.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/utils.h"

namespace {

const bool reportWorkspaceClassesRegistered = [] {
    RegisterBandAndPageClasses();
    RegisterMemoClasses();
    return true;
}();

class TFieldDataSet : public TpgwUserDataSet {
public:
    explicit TFieldDataSet(TComponent* owner) : TpgwUserDataSet(owner) {}
    void GetFieldList(TStrings& list) override {
        list.Add("CompanyName");
        list.Add("City");
    }
};

template <class T>
T* View(TpgwComponent* parent, const std::string& name, double l, double t, double w, double h) {
    auto* v = new T(parent);
    v->SetName(name);
    v->SetBounds(l, t, w, h);
    return v;
}

class ReportWorkspace : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page->SetName("Page1");
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 100);
        objects = {band, m1, m2, page};
        selection = {page};
        host.Surface = &ws;
        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        ws.FreeBands = true;
        ws.GridAlign = false;
        ws.SetShowGuides(true);
        ws.SetPageSize(794, 1123, TRect{0, 0, 0, 0});
        ws.OnObjectsChanged = [this](TObject*) { ++changed; };
    }

    // Hover, press, one move, release with the left button, in pixels at scale 1.
    void Drag(int x0, int y0, int x1, int y1) {
        ws.MouseMove(0, x0, y0);
        ws.MouseDown(mbLeft, kLeft, x0, y0);
        ws.MouseMove(kLeft, x1, y1);
        ws.MouseUp(mbLeft, 0, x1, y1);
    }
    void Click(int x, int y, TMouseButton button = mbLeft) {
        ws.MouseMove(0, x, y);
        ws.MouseDown(button, button == mbLeft ? kLeft : ShiftBit(ssRight), x, y);
        ws.MouseUp(button, 0, x, y);
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwMasterData* band = new TpgwMasterData(page);
    // Absolute tops 30: Memo1 spans x 10..60, Memo2 x 200..250.
    TpgwMemoView* m1 = View<TpgwMemoView>(band, "Memo1", 10, 10, 50, 20);
    TpgwMemoView* m2 = View<TpgwMemoView>(band, "Memo2", 200, 10, 50, 20);
    TpgwObjectList objects;
    TpgwObjectList selection;
    TFakeDesignerHost host;
    TDesignerWorkspace ws{nullptr, host};
    int changed = 0;
};

TEST_F(ReportWorkspace, ZoomClicksStepTheScaleInAndOut) {
    struct Row {
        double scale;
        TMouseButton button;
        double expected;
    } rows[] = {
        {1, mbLeft, 2},      {0.5, mbLeft, 0.75}, {0.5, mbRight, 0.25},
        {0.4, mbRight, 0.4}, {2, mbRight, 1},
    };
    ws.SetActiveTool(toolZoom);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.scale << " " << r.button);
        ws.SetScale(r.scale);
        Click(100, 100, r.button);
        EXPECT_DOUBLE_EQ(ws.Scale(), r.expected);
        EXPECT_EQ(ws.Mode(), mdIdle);
        EXPECT_FALSE(ws.MouseDownFlag());
    }
    // A rectangle drawn with the middle button zooms onto it like one drawn with the left; only
    // the right button never draws one.
    for (const TMouseButton button : {mbMiddle, mbRight}) {
        SCOPED_TRACE(button);
        ws.SetScale(1);
        const double width = ws.ClientWidth(); // no scroll box: the surface is the frame
        const TShiftState held = ShiftBit(button == mbMiddle ? ssMiddle : ssRight);
        ws.MouseMove(0, 100, 100);
        ws.MouseDown(button, held, 100, 100);
        ws.MouseMove(held, 200, 140);
        ws.MouseUp(button, 0, 200, 140);
        EXPECT_DOUBLE_EQ(ws.Scale(), button == mbMiddle ? (width - 16) / 100 : 0.75);
        EXPECT_FALSE(ws.MouseDownFlag());
    }
    // Zooming never touches the selection.
    EXPECT_EQ(selection, (TpgwObjectList{page}));
    EXPECT_EQ(changed, 0);
}

TEST_F(ReportWorkspace, MovedObjectsSnapToAGuideWithinFiveUnitsOnlyWhileGuidesShow) {
    struct Row {
        bool showGuides;
        const char* guide;
        int dx;
        double left;
    } rows[] = {
        {true, "100", 85, 100}, // left edge at 95: 5 from the guide, lands on it
        {true, "100", 84, 94},  // 6 away: stays where dragged
        {true, "100", 95, 100}, // 105, 5 beyond: back onto it
        {true, "150", 85, 100}, // the right edge (145) lands on the guide
        {false, "100", 85, 95}, // guides hidden: no snapping
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.showGuides << " " << r.guide << " " << r.dx);
        m1->SetLeft(10);
        selection = {page};
        page->VGuides()->Clear();
        page->VGuides()->Add(r.guide);
        ws.SetShowGuides(r.showGuides);
        changed = 0;
        Drag(20, 35, 20 + r.dx, 35);
        EXPECT_DOUBLE_EQ(m1->Left(), r.left);
        EXPECT_DOUBLE_EQ(m1->AbsTop(), 30);
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(ReportWorkspace, HorizontalGuidesSnapTheTopAndABandsBottomEdge) {
    page->HGuides()->Add("200");
    // Memo1's top at 30 + 166 = 196 is 4 from the guide.
    Drag(20, 35, 20, 35 + 166);
    EXPECT_DOUBLE_EQ(m1->AbsTop(), 200);
    // The band's bottom edge (120) dragged to 197 snaps to 200.
    selection = {page};
    page->HGuides()->Clear();
    page->HGuides()->Add("300");
    Drag(350, 120, 350, 297);
    EXPECT_DOUBLE_EQ(band->Top() + band->Height(), 300);
}

TEST_F(ReportWorkspace, ALineBeingDrawnSnapsItsEndToAGuide) {
    // The pending step belongs to the line's end, so the end is what meets the guide; its start
    // stays where the press put it.
    page->VGuides()->Add("100");
    TpgwInsertInfo asked;
    ws.OnInsertRequest = [&](TObject*) { asked = ws.InsertInfo; };
    ws.ArmInsertTool(&TpgwLineView::StaticClass(), 0, 0, 0);
    ws.MouseMove(0, 50, 200);
    ws.MouseDown(mbLeft, kLeft, 50, 200);
    ws.MouseMove(kLeft, 60, 200);
    ws.MouseMove(kLeft, 97, 200);
    EXPECT_DOUBLE_EQ(ws.InsertInfo.Left, 50);
    EXPECT_DOUBLE_EQ(ws.InsertInfo.Width, 50);
    ws.MouseUp(mbLeft, 0, 97, 200);
    EXPECT_DOUBLE_EQ(asked.Left + asked.Width, 100);
    ws.ArmInsertTool(nullptr, 0, 0, 0);
}

TEST_F(ReportWorkspace, AGuideReleasedNearTheRulerIsDeleted) {
    struct Row {
        bool vertical;
        int to;
        bool kept;
    } rows[] = {
        {true, 2, false}, {true, 3, true},   {false, 2, false},
        {false, 3, true}, {true, -2, false}, // within 3 units of the far edge
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.vertical << " " << r.to);
        TStrings* guides = r.vertical ? page->VGuides() : page->HGuides();
        page->ClearGuides();
        guides->Add("400");
        changed = 0;
        const int to = r.to < 0 ? ws.Width() + r.to : r.to;
        if (r.vertical)
            Drag(400, 600, to, 600);
        else
            Drag(600, 400, 600, to);
        ASSERT_EQ(guides->Count(), r.kept ? 1 : 0);
        if (r.kept) EXPECT_EQ(ParseFloatValue(guides->Strings(0)), to);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(ws.Mode(), mdIdle);
    }
    // Nothing on the page moved and nothing was selected.
    EXPECT_DOUBLE_EQ(m1->Left(), 10);
    EXPECT_EQ(selection, (TpgwObjectList{page}));
}

TEST_F(ReportWorkspace, AMoveShowsAlignmentLinesToEdgesItMeetsExactly) {
    m1->SetTop(50);
    selection = {m1};
    ws.MouseMove(0, 20, 75);
    ws.MouseDown(mbLeft, kLeft, 20, 75);
    // Memo1's left edge onto Memo2's left edge (200), its right edge onto Memo2's right (250):
    // a line from Memo2's top down to Memo1's.
    ws.MouseMove(kLeft, 210, 75);
    ASSERT_EQ(ws.VirtualGuides().size(), 2u);
    const TpgwGuideItem left = ws.VirtualGuides()[0], right = ws.VirtualGuides()[1];
    EXPECT_EQ((std::vector<double>{left.X1, left.Y1, left.X2, left.Y2}),
              (std::vector<double>{200, 30, 200, 70}));
    EXPECT_EQ((std::vector<double>{right.X1, right.Y1, right.X2, right.Y2}),
              (std::vector<double>{250, 30, 250, 70}));
    // Off by a pixel: no line.
    ws.MouseMove(kLeft, 211, 75);
    EXPECT_TRUE(ws.VirtualGuides().empty());
    ws.MouseUp(mbLeft, 0, 211, 75);
    EXPECT_TRUE(ws.Snapshot().empty());
}

TEST_F(ReportWorkspace, EscapeRightAfterAPasteTakesTheFloatingObjectsBack) {
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed);
        auto* pasted = View<TpgwMemoView>(band, placed ? "Placed" : "Pasted", 300, 10, 40, 20);
        objects.push_back(pasted);
        selection = {pasted};
        ws.FloatSelection();
        ASSERT_TRUE(ws.Floating());
        // The pasted memo follows the mouse: pressed at its corner + 20 pixels.
        ws.MouseMove(kLeft, 320 + 40, 20 + 20);
        EXPECT_DOUBLE_EQ(pasted->Left(), 340);
        if (placed) {
            ws.MouseDown(mbLeft, kLeft, 360, 40);
            ws.MouseUp(mbLeft, 0, 360, 40);
            EXPECT_FALSE(ws.Floating());
        }
        std::uint16_t key = VK_ESCAPE;
        ws.KeyDown(key, 0);
        const bool still = std::find(objects.begin(), objects.end(), pasted) != objects.end();
        EXPECT_EQ(still, placed);
        EXPECT_FALSE(ws.Floating());
    }
}

// An undo rebuilds the page while a paste floats: the pasted objects are gone, and a later
// click on an object of the page only selects it, without landing it in a band as if pasted.
TEST_F(ReportWorkspace, APasteFloatingWhenThePageIsRebuiltLandsNothingLater) {
    auto* onPage = View<TpgwMemoView>(page, "OnPage", 400, 130, 40, 20);
    auto* pasted = View<TpgwMemoView>(band, "Pasted", 300, 10, 40, 20);
    objects.insert(objects.end(), {onPage, pasted});
    selection = {pasted};
    ws.FloatSelection();
    ASSERT_TRUE(ws.Floating());
    ws.MouseMove(kLeft, 340, 40);
    ws.Suspend();
    objects.pop_back();
    delete pasted;
    selection = {page};
    ws.Resume();
    EXPECT_FALSE(ws.Floating());
    EXPECT_FALSE(ws.MouseDownFlag());
    changed = 0;
    Click(410, 140);
    EXPECT_EQ(selection, (TpgwObjectList{onPage}));
    EXPECT_EQ(onPage->Parent(), page);
    EXPECT_DOUBLE_EQ(onPage->Top(), 130);
    EXPECT_EQ(changed, 0);
}

// A right press while a paste floats opens the page menu, which takes the release: the paste
// is put down there and then, and a later click only selects what it hits.
TEST_F(ReportWorkspace, ARightPressPutsAFloatingPasteDown) {
    auto* onPage = View<TpgwMemoView>(page, "OnPage", 400, 130, 40, 20);
    auto* pasted = View<TpgwMemoView>(band, "Pasted", 300, 10, 40, 20);
    objects.insert(objects.end(), {onPage, pasted});
    TPopupMenu menu{nullptr};
    menu.Items()->Add(new TMenuItem(&menu));
    ws.SetPopupMenu(&menu);
    selection = {pasted};
    ws.FloatSelection();
    ws.MouseMove(kLeft, 340, 40);
    ASSERT_DOUBLE_EQ(pasted->Left(), 320);
    ws.MouseDown(mbRight, ShiftBit(ssRight), 340, 40);
    EXPECT_FALSE(ws.Floating());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(pasted->Parent(), band);
    EXPECT_DOUBLE_EQ(pasted->Left(), 320);
    EXPECT_FALSE(ws.MouseDownFlag());
    ws.SetPopupMenu(nullptr);
    Click(410, 140);
    EXPECT_EQ(selection, (TpgwObjectList{onPage}));
    EXPECT_EQ(onPage->Parent(), page);
    EXPECT_DOUBLE_EQ(pasted->Left(), 320);
    EXPECT_EQ(changed, 1);
}

// The alignment lines of an armed insertion tool are measured against the objects as they were
// when it was armed; Delete pressed meanwhile must take the deleted ones out of that count.
TEST_F(ReportWorkspace, AnArmedToolAlignsOnlyWithObjectsStillThere) {
    selection = {m1};
    ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 50, 20, 0);
    ASSERT_FALSE(ws.Snapshot().empty());
    std::uint16_t key = VK_DELETE;
    ws.KeyDown(key, 0);
    ASSERT_EQ(std::find(objects.begin(), objects.end(), m1), objects.end());
    EXPECT_EQ(std::find(ws.Snapshot().begin(), ws.Snapshot().end(), m1), ws.Snapshot().end());
    // The frame's left edge meets Memo2's left edge (x 200): a line to it, none to the gone memo.
    ws.MouseMove(0, 200, 300);
    ASSERT_EQ(ws.Mode(), mdInsertObject);
    EXPECT_DOUBLE_EQ(ws.InsertInfo.Left, 200);
    ASSERT_FALSE(ws.VirtualGuides().empty());
    EXPECT_DOUBLE_EQ(ws.VirtualGuides().front().X1, 200);
    ws.ArmInsertTool(nullptr, 0, 0, 0);
}

// Save, preview or a page change read the report: text typed into the in-place editor is in
// the memo by then, as one change.
TEST_F(ReportWorkspace, CommandsThatReadTheReportTakeTheTextTypedInPlace) {
    ws.SetActiveTool(toolText);
    Click(220, 35);
    TInplaceMemo* editor = ws.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditedMemo(), m2);
    editor->SetText("Typed");
    ASSERT_TRUE(editor->TextModified());
    changed = 0;
    ws.FinishFloat();
    EXPECT_EQ(m2->Text(), "Typed\r\n");
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(editor->Visible());
    // Nothing typed, nothing changes.
    ws.FinishFloat();
    EXPECT_EQ(changed, 1);
}

TEST_F(ReportWorkspace, CopyFormatTakesAMemosLookAndNothingFromABand) {
    m1->SetColor(clRed);
    m1->SetHAlign(haRight);
    m1->SetBrushStyle(bsClear);
    m1->Font()->SetSize(20);
    m1->Frame()->SetColor(clBlue);
    struct Row {
        TpgwComponent* source;
        bool locked;
        bool copied;
    } rows[] = {
        {m1, false, true},
        {band, false, false}, // a band has no memo's properties: nothing changes
        {m1, true, false},    // the target refuses changes
    };
    ws.SetActiveTool(toolFormat);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.source->Name() << " " << r.locked);
        m2->SetColor(clNone);
        m2->SetHAlign(haLeft);
        m2->Font()->SetSize(10);
        m2->SetRestrictions(r.locked ? (1u << rfDontModify) : 0);
        selection = {r.source};
        changed = 0;
        Click(220, 35);
        EXPECT_EQ(m2->Color(), r.copied ? clRed : clNone);
        EXPECT_EQ(m2->HAlign(), r.copied ? haRight : haLeft);
        EXPECT_EQ(m2->Font()->Size(), r.copied ? 20 : 10);
        EXPECT_EQ(m2->BrushStyle(), r.copied ? bsClear : bsSolid);
        EXPECT_EQ(changed, r.copied ? 1 : 0);
        EXPECT_EQ(selection, (TpgwObjectList{r.source}));
        m2->SetBrushStyle(bsSolid);
    }
    EXPECT_EQ(m1->Color(), clRed);
}

TEST_F(ReportWorkspace, TheTextToolEditsTheClickedMemoOrDrawsANewOne) {
    ws.SetActiveTool(toolText);
    Click(220, 35);
    ASSERT_NE(ws.InplaceEditor(), nullptr);
    EXPECT_EQ(ws.InplaceEditor()->EditedMemo(), m2);
    EXPECT_EQ(selection, (TpgwObjectList{m2}));

    // A drawn rectangle asks the designer for a memo there and edits the memo it selected.
    ws.GridAlign = true;
    TpgwInsertInfo asked;
    TpgwMemoView* made = nullptr;
    ws.OnInsertRequest = [&](TObject*) {
        asked = ws.InsertInfo;
        made = View<TpgwMemoView>(band, "Memo3", asked.Left, asked.Top - 20, asked.Width,
                                  asked.Height);
        objects.push_back(made);
        selection = {made};
    };
    Drag(400, 200, 500, 260);
    EXPECT_EQ(asked.ObjectClass, &TpgwMemoView::StaticClass());
    const double step = ws.GridStepX;
    EXPECT_DOUBLE_EQ(asked.Left, std::trunc(400 / step) * step);
    EXPECT_DOUBLE_EQ(asked.Width, std::trunc(500 / step) * step - std::trunc(400 / step) * step);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ws.InplaceEditor()->EditedMemo(), made);
    // The tool leaves no insertion class armed.
    EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    EXPECT_EQ(ws.Mode(), mdIdle);
}

// An undo reloads the page and frees the memo under the field button: the next paint must not
// reach it.
TEST_F(ReportWorkspace, TheFieldButtonForgetsAMemoFreedUnderIt) {
    TFieldDataSet customers{nullptr};
    customers.SetUserName("Customers");
    band->SetDataSet(&customers);
    ws.MouseMove(0, 20, 35);
    ASSERT_EQ(ws.FieldMemo(), m1);
    // As a reload does: the page's object list goes with the freed objects.
    objects.erase(std::find(objects.begin(), objects.end(), m1));
    delete m1;
    m1 = nullptr;
    EXPECT_EQ(ws.FieldMemo(), nullptr);
    TRasterCanvas canvas(ws.Width(), ws.Height());
    ws.PaintTo(canvas);
    band->SetDataSet(nullptr);
}

TEST_F(ReportWorkspace, TheFieldDropDownBindsADataMemoToTheChosenField) {
    TFieldDataSet customers{nullptr};
    customers.SetUserName("Customers");
    band->SetDataSet(&customers);
    // Hovering a memo of a data band with fields shows the button; elsewhere none.
    ws.MouseMove(0, 20, 35);
    EXPECT_EQ(ws.FieldMemo(), m1);
    // Over a guide the mouse drags the guide; the memo's button stays until the mouse is off it.
    page->VGuides()->Add("30");
    ws.MouseMove(0, 31, 35);
    EXPECT_EQ(ws.Mode(), mdGuideDrag);
    EXPECT_EQ(ws.FieldMemo(), m1);
    page->VGuides()->Clear();
    ws.MouseMove(0, 400, 400);
    EXPECT_EQ(ws.FieldMemo(), nullptr);
    host.DropFieldsOn = false;
    ws.MouseMove(0, 50, 35);
    ws.MouseDown(mbLeft, kLeft, 50, 35);
    ws.MouseUp(mbLeft, 0, 50, 35);
    EXPECT_EQ(ws.FieldPopup(), nullptr);

    host.DropFieldsOn = true;
    selection = {page};
    changed = 0;
    ws.MouseMove(0, 50, 35);
    ws.MouseDown(mbLeft, kLeft, 50, 35);
    ASSERT_NE(ws.FieldPopup(), nullptr);
    EXPECT_EQ(ws.FieldList()->Items().Count(), 2);
    EXPECT_FALSE(ws.MouseDownFlag());
    // The press opened the list and selected nothing.
    EXPECT_EQ(selection, (TpgwObjectList{page}));
    ws.ChooseField(1);
    EXPECT_EQ(m1->DataSet(), &customers);
    EXPECT_EQ(m1->DataField(), "City");
    EXPECT_EQ(changed, 1);
    Application()->ProcessMessages();
    EXPECT_EQ(ws.FieldPopup(), nullptr);
    band->SetDataSet(nullptr);
    m1->SetDataSet(nullptr);
}

TEST_F(ReportWorkspace, DeleteOnAnInheritedObjectShowsTheMessageAndDeletesNothing) {
    m1->SetInherited(true);
    selection = {m1, m2};
    std::uint16_t key = VK_DELETE;
    EXPECT_NO_THROW(ws.KeyDown(key, 0));
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("Memo1"), std::string::npos);
    EXPECT_EQ(reporter->Boxes[0].Icon, mtError);
    EXPECT_EQ(objects.size(), 4u);
    EXPECT_EQ(changed, 0);
}

TEST_F(ReportWorkspace, DeletingASubreportRebuildsThePageTabs) {
    auto* sub = View<TpgwSubreport>(band, "Subreport1", 300, 10, 40, 20);
    objects.push_back(sub);
    selection = {sub};
    std::uint16_t key = VK_DELETE;
    ws.KeyDown(key, 0);
    EXPECT_EQ(host.rebuilt, (std::vector<int>{0}));
    selection = {m2};
    ws.KeyDown(key, 0);
    EXPECT_EQ(host.rebuilt.size(), 1u);
}

} // namespace

namespace {

class TManyFields : public TpgwUserDataSet {
public:
    TManyFields(TComponent* owner, int count) : TpgwUserDataSet(owner), count_(count) {}
    void GetFieldList(TStrings& list) override {
        for (int i = 0; i < count_; ++i)
            list.Add((i % 7 == 3 ? "linchuanzhenduan" : "field") + std::to_string(i));
    }

private:
    int count_;
};

// The drop-down of a data memo is 140 x 162 pixels with rows of 16: past nine fields it scrolls
// up and down, never sideways, so that every field can be reached.
TEST_F(ReportWorkspace, TheFieldDropDownScrollsDownToEveryFieldAndNeverSideways) {
    for (int count : {5, 12, 50}) {
        SCOPED_TRACE(count);
        TManyFields fields{nullptr, count};
        fields.SetUserName("Patients");
        band->SetDataSet(&fields);
        ws.MouseMove(0, 20, 35);
        ws.MouseMove(0, 50, 35);
        ASSERT_EQ(ws.FieldMemo(), m1);
        ws.MouseDown(mbLeft, kLeft, 50, 35);
        ASSERT_NE(ws.FieldPopup(), nullptr);
        Application()->ProcessMessages();
        TListBox& list = *ws.FieldList();
        ASSERT_EQ(list.Items().Count(), count);
        const TRect client = list.ClientRect();
        // No horizontal bar: the rows take the list's whole height inside its frame.
        EXPECT_GE(client.Height(), list.Height() - 4);
        // A vertical bar once the rows do not fit; the rows are as wide as what it leaves.
        EXPECT_EQ(client.Width() < list.Width() - 10, count * 16 > client.Height());
        EXPECT_LE(list.ItemRect(0).Width(), client.Width());
        ws.FieldPopup()->Close();
        Application()->ProcessMessages();
        ASSERT_EQ(ws.FieldPopup(), nullptr);
        band->SetDataSet(nullptr);
        ws.MouseMove(0, 400, 400);
    }
}

} // namespace

namespace {

// Ctrl+V with the pointer over a data memo's field button, then a click: the click puts the
// pasted copy down; it does not open the memo's field list.
TEST_F(ReportWorkspace, AClickThatPutsAPasteDownOpensNoFieldList) {
    TFieldDataSet customers{nullptr};
    customers.SetUserName("Customers");
    band->SetDataSet(&customers);
    for (const int x : {45, 55}) { // on the button of Memo1 (its right end is 60)
        SCOPED_TRACE(x);
        ws.MouseMove(0, x, 35);
        ASSERT_EQ(ws.FieldMemo(), m1);
        auto* pasted = View<TpgwMemoView>(page, "Pasted", 0, 0, 40, 20);
        objects.push_back(pasted);
        selection = {pasted};
        ws.FloatSelection();
        EXPECT_EQ(ws.FieldMemo(), nullptr);
        ws.MouseDown(mbLeft, kLeft, x, 35);
        EXPECT_EQ(ws.FieldPopup(), nullptr);
        ws.MouseUp(mbLeft, 0, x, 35);
        EXPECT_FALSE(ws.Floating());
        EXPECT_EQ(pasted->Parent(), band);
        EXPECT_EQ(selection, (TpgwObjectList{pasted}));
        objects.erase(std::find(objects.begin(), objects.end(), pasted));
        delete pasted;
        selection = {page};
    }
    band->SetDataSet(nullptr);
}

} // namespace
