// The gestures on the real surface widget, with synthetic mouse and key events: a memo dragged
// onto the grid, a band sized by its bottom edge, the in-place editor, a refused deletion.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "designer/surface/design_gestures.h"
#include "designer/surface/design_workspace.h"
#include "designer/surface/inplace_memo.h"
#include "designer/surface/tests/shift_states.h"
#include "designer/surface/tests/surface_test_support.h"
#include "platform/core/numbers.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

const bool surfaceWidgetClassesRegistered = [] {
    RegisterBandAndPageClasses();
    return true;
}();

class SurfaceWidget : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page->SetName("Page1");
        title->SetName("ReportTitle1");
        title->SetBounds(0, 0, 700, 40);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 700, 100);
        memo = new TpgwMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(5 * kStep, 10, 50, 20);
        memo->SetText("Old\r\n");
        objects = {title, band, memo, page};
        selection = {page};
        form.SetBounds(0, 0, 900, 900);
        ws->SetParent(&form);
        ws->SetPage(page);
        ws->SetPageObjects(&objects);
        ws->SetSelection(&selection);
        ws->SetPageSize(794, 1123, TRect{0, 0, 0, 0});
        ws->OnObjectsChanged = [this](TObject*) { ++changed; };
        form.Show();
    }
    void TearDown() override {
        form.Hide();
        UiTest::TearDown();
    }

    int MemoX() const { return static_cast<int>(memo->AbsLeft()) + 10; }
    int MemoY() const { return static_cast<int>(memo->AbsTop()) + 10; }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwReportTitle* title = new TpgwReportTitle(page);
    TpgwMasterData* band = new TpgwMasterData(page);
    TpgwMemoView* memo = nullptr;
    TpgwObjectList objects;
    TpgwObjectList selection;
    TForm form{nullptr};
    TpgwDesignerWorkspace* ws = new TpgwDesignerWorkspace(&form);
    int changed = 0;
};

TEST_F(SurfaceWidget, MemoDraggedTenMillimetresLandsOnTheGrid) {
    ASSERT_TRUE(ws->GridAlign);
    const int x = MemoX(), y = MemoY();
    const double top = memo->AbsTop();
    MouseMoveTo(*ws, x, y, 0);
    MousePress(*ws, x, y);
    MouseMoveTo(*ws, x + 20, y);
    MouseMoveTo(*ws, x + 38, y); // 10 mm at zoom 1
    MouseRelease(*ws, x + 38, y);
    EXPECT_EQ(selection, (TpgwObjectList{memo}));
    EXPECT_NEAR(memo->Left(), 15 * kStep, 1e-7);
    EXPECT_NEAR(memo->AbsTop(), top, 1e-7);
    EXPECT_EQ(changed, 1);
}

TEST_F(SurfaceWidget, BandSizedByItsBottomEdgeRestacksTheBandsBelow) {
    const double titleBottom = title->Top() + title->Height();
    const double bandTop = band->Top();
    const int edge = static_cast<int>(Round(titleBottom));
    MouseMoveTo(*ws, 400, edge, 0);
    ASSERT_EQ(ws->Mode(), mdBandSize);
    MousePress(*ws, 400, edge);
    MouseMoveTo(*ws, 400, edge + 40);
    MouseRelease(*ws, 400, edge + 40);
    const double grown = title->Height() - (titleBottom - title->Top());
    EXPECT_GT(grown, 0);
    EXPECT_NEAR(band->Top(), bandTop + grown, 1e-6);
    EXPECT_EQ(changed, 1);
}

TEST_F(SurfaceWidget, AltClickEditsAMemoInPlace) {
    const int x = MemoX(), y = MemoY();
    auto altClick = [&] {
        MouseMoveTo(*ws, x, y, kAlt);
        ASSERT_EQ(ws->Mode(), mdTextHover);
        MousePress(*ws, x, y, mbLeft, kAlt);
        MouseRelease(*ws, x, y, mbLeft, kAlt);
    };
    altClick();
    TInplaceMemo* editor = ws->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), "Old");
    // Opened with its text selected and without a frame, so typing replaces the text in place.
    EXPECT_EQ(editor->SelLength(), 3);
    EXPECT_EQ(editor->BorderStyle(), bsNone);
    EXPECT_EQ(selection, (TpgwObjectList{memo}));
    TypeText(*editor, u"New");
    EXPECT_EQ(editor->Text(), "New");
    PressKey(*editor, VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(memo->Text(), "Old\r\n");
    EXPECT_EQ(changed, 0);

    altClick();
    ASSERT_TRUE(editor->Visible());
    editor->SetText("");
    TypeText(*editor, u"A line much wider than the memo");
    // The editor grows with its text, and the memo takes the new size.
    const int grown = editor->Width();
    EXPECT_GT(grown, 51);
    // A click elsewhere on the surface takes the new text.
    MouseMoveTo(*ws, 600, 500, 0);
    MousePress(*ws, 600, 500);
    MouseRelease(*ws, 600, 500);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(memo->Text(), "A line much wider than the memo\r\n");
    EXPECT_DOUBLE_EQ(memo->Width(), grown + 5);
    EXPECT_EQ(changed, 1);
}

// The memo under the in-place editor can go while the editor shows: an undo rebuilds the page,
// the menu's Delete deletes the selected memo. The edit goes with it, and the next click on the
// page must not hand the typed text to the freed memo.
TEST_F(SurfaceWidget, AMemoFreedWhileEditedInPlaceTakesTheEditWithIt) {
    for (const bool rebuilt : {true, false}) {
        SCOPED_TRACE(rebuilt ? "page rebuilt" : "memo deleted");
        if (!memo) {
            memo = new TpgwMemoView(band);
            memo->SetName("Memo1");
            memo->SetBounds(5 * kStep, 10, 50, 20);
        }
        objects = {title, band, memo, page};
        selection = {page};
        changed = 0;
        const int x = MemoX(), y = MemoY();
        MouseMoveTo(*ws, x, y, kAlt);
        MousePress(*ws, x, y, mbLeft, kAlt);
        MouseRelease(*ws, x, y, mbLeft, kAlt);
        TInplaceMemo* editor = ws->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Visible());
        TypeText(*editor, u"Typed");
        ASSERT_TRUE(editor->TextModified());
        if (rebuilt) {
            ws->Suspend();
            objects = {title, band, page};
            selection = {page};
            delete memo;
            ws->Resume();
        } else {
            ASSERT_EQ(selection, (TpgwObjectList{memo}));
            ws->DeleteSelection();
        }
        memo = nullptr;
        EXPECT_FALSE(editor->Visible());
        EXPECT_EQ(editor->EditedMemo(), nullptr);
        const int before = changed;
        MouseMoveTo(*ws, 600, 500, 0);
        MousePress(*ws, 600, 500);
        MouseRelease(*ws, 600, 500);
        EXPECT_EQ(changed, before);
        EXPECT_EQ(objects.size(), 3u);
    }
}

TEST_F(SurfaceWidget, DraggingBelowTheVisibleAreaScrollsTheBox) {
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 400, 300);
    ws->SetParent(box);
    ws->PlacePage(TPoint{0, 0});
    Application()->ProcessMessages();
    ASSERT_EQ(box->VertScrollBar()->Position(), 0);
    const int x = MemoX(), y = MemoY();
    MouseMoveTo(*ws, x, y, 0);
    MousePress(*ws, x, y);
    MouseMoveTo(*ws, x, 500);
    EXPECT_GT(box->VertScrollBar()->Position(), 150);
    MouseRelease(*ws, x, 500);
    EXPECT_EQ(changed, 1);
}

TEST_F(SurfaceWidget, DeleteOnAnInheritedObjectShowsTheMessageAndDeletesNothing) {
    memo->SetInherited(true);
    selection = {memo};
    // The refusal never leaves the key handler.
    std::uint16_t key = VK_DELETE;
    EXPECT_NO_THROW(ws->KeyDown(key, 0));
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("Memo1"), std::string::npos);
    EXPECT_EQ(reporter->Boxes[0].Icon, mtError);
    EXPECT_EQ(objects.size(), 4u);
    EXPECT_EQ(selection, (TpgwObjectList{memo}));
    EXPECT_EQ(changed, 0);
}

} // namespace
