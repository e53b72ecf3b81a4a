// The design surface's model: constructor values and geometry, the selection count and bounds,
// groups, deleting with descendants and with objects of the ancestor report.

#include "designer/surface/design_workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/surface/tests/surface_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

const bool workspaceClassesRegistered = [] {
    RegisterBandAndPageClasses();
    return true;
}();

class Workspace : public ::testing::Test {
protected:
    Workspace() {
        page->SetName("Page1");
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 100);
        // As the designer fills it: the page's objects, then the page.
        objects = {band, m1, m2, m3, page};
        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        ws.OnObjectsChanged = [this](TObject*) { ++changed; };
        ws.OnSelectionChanged = [this](TObject*) { ++selectionChanged; };
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwMasterData* band = new TpgwMasterData(page);
    TpgwMemoView* m1 = NewObject<TpgwMemoView>(band, "Memo1", 10, 10, 50, 20);
    TpgwMemoView* m2 = NewObject<TpgwMemoView>(band, "Memo2", 100, 10, 50, 20);
    TpgwMemoView* m3 = NewObject<TpgwMemoView>(band, "Memo3", 200, 40, 30, 30);
    TpgwObjectList objects;
    TpgwObjectList selection;
    TpgwDesignerWorkspace ws{nullptr};
    int changed = 0;
    int selectionChanged = 0;
};

TEST_F(Workspace, StartsWithItsDefaultsAndCaptionHeightFollowsGridAndCaptions) {
    EXPECT_EQ(ws.Scale(), 1);
    EXPECT_EQ(ws.Color(), clWhite);
    EXPECT_EQ(ws.GridKind(), gtCm);
    EXPECT_DOUBLE_EQ(ws.GridStepX, 3.77953);
    EXPECT_DOUBLE_EQ(ws.GridStepY, 3.77953);
    EXPECT_TRUE(ws.GridAlign && ws.ShowGrid() && ws.ShowBandCaptions());
    EXPECT_FALSE(ws.GridLCD || ws.FreeBands);
    EXPECT_EQ(ws.BandGap, 0);
    EXPECT_EQ(ws.InsertionState(), 0);
    EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    EXPECT_EQ(ws.MarginsPanel()->Color(), clWhite);
    TRasterImage pencil;
    TPoint hotSpot;
    ASSERT_TRUE(Screen().CursorImage(crPencil, pencil, hotSpot));
    EXPECT_EQ(pencil.Width, 16);
    EXPECT_EQ(hotSpot, (TPoint{0, 15}));

    struct Case {
        TpgwGridKind kind;
        double height;
    };
    const Case cases[] = {{gtPixels, 16}, {gtCm, 18.89765}, {gtInch, 19.2},
                          {gtDialog, 16}, {gtChar, 17},     {gtNone, 16}};
    for (const Case& c : cases) {
        ws.SetGridKind(c.kind);
        ws.SetShowBandCaptions(true);
        EXPECT_DOUBLE_EQ(ws.BandCaptionHeight(), c.height) << int(c.kind);
        ws.SetShowBandCaptions(false);
        EXPECT_EQ(ws.BandCaptionHeight(), 0) << int(c.kind);
    }
}

TEST_F(Workspace, ScalePlacesPanelAndSurfaceOneUnitBeyondThePrintableArea) {
    int moves = 0;
    ws.OnSurfaceMoved = [&](TObject*) { ++moves; };
    ws.PlacePage({12, 8});
    EXPECT_EQ(moves, 1);
    ws.SetPageSize(794, 1123, TRect{38, 38, 38, 38});
    EXPECT_EQ(moves, 2);
    ws.SetPageSize(794, 1000, TRect{38, 38, 38, 38}); // only the size changes
    ws.SetPageSize(794, 1123, TRect{38, 38, 38, 38});
    EXPECT_EQ(moves, 2);
    for (double scale : {1.0, 0.5, 1.5}) {
        ws.SetScale(scale);
        TMarginsPanel* panel = ws.MarginsPanel();
        const int pw = static_cast<int>(Round(794 * scale)),
                  ph = static_cast<int>(Round(1123 * scale));
        EXPECT_EQ(panel->Width(), pw);
        EXPECT_EQ(panel->Height(), ph);
        EXPECT_EQ(ws.Left(), 12 + Round(38 * scale));
        EXPECT_EQ(ws.Top(), 8 + Round(38 * scale));
        EXPECT_EQ(ws.Width(), pw - Round(75 * scale)) << scale;
        EXPECT_EQ(ws.Height(), ph - Round(75 * scale)) << scale;
    }
}

TEST_F(Workspace, SelectionCountTreatsALonePageOrReportAsNothing) {
    struct Case {
        std::vector<TpgwComponent*> selected;
        int count;
    };
    const Case cases[] = {{{}, 0},   {{page}, 0},     {{&report}, 0},
                          {{m1}, 1}, {{page, m1}, 2}, {{m1, m2, m3}, 3}};
    for (const Case& c : cases) {
        selection = c.selected;
        EXPECT_EQ(ws.SelectionCount(), c.count) << c.selected.size();
    }
    ws.SetSelection(nullptr);
    EXPECT_EQ(ws.SelectionCount(), 0);
}

TEST_F(Workspace, SelectionBoundsAndPositionReport) {
    TpgwRect shown{-1, -1, -1, -1};
    ws.OnShowPosition = [&](const TpgwRect& r) { shown = r; };
    selection = {page};
    ws.RefreshView();
    EXPECT_EQ(shown.Left + shown.Top + shown.Right + shown.Bottom, 0);

    // One object: its bounds within the band; several: the page rectangle around them.
    selection = {m2};
    ws.RefreshView();
    EXPECT_EQ(shown.Left, 100);
    EXPECT_EQ(shown.Top, 10);
    EXPECT_EQ(shown.Right, 50);
    EXPECT_EQ(shown.Bottom, 20);
    selection = {m2, m1, m3};
    const TpgwRect r = ws.SelectionBounds();
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 30);
    EXPECT_EQ(r.Right, 220);
    EXPECT_EQ(r.Bottom, 60);
}

TEST_F(Workspace, BottomRightObjectBreaksTiesByBottomThenListOrder) {
    struct Case {
        const char* what;
        std::vector<TpgwRect> bounds; // left, top, width, height
        int expected;
    };
    const Case cases[] = {
        {"largest right edge", {{0, 0, 50, 10}, {10, 0, 60, 5}, {0, 50, 20, 90}}, 1},
        {"equal rights, lower bottom", {{0, 0, 50, 10}, {40, 0, 10, 12}, {20, 5, 30, 10}}, 2},
        {"full tie, first wins", {{0, 0, 50, 10}, {10, 0, 40, 10}}, 0},
    };
    TpgwMemoView* memos[] = {m1, m2, m3};
    for (const Case& c : cases) {
        selection.clear();
        for (std::size_t i = 0; i < c.bounds.size(); ++i) {
            const TpgwRect& b = c.bounds[i];
            memos[i]->SetBounds(b.Left, b.Top, b.Right, b.Bottom);
            selection.push_back(memos[i]);
        }
        EXPECT_EQ(ws.BottomRightObject(), memos[c.expected]) << c.what;
    }
    selection = {page};
    EXPECT_EQ(ws.BottomRightObject(), nullptr);
}

TEST_F(Workspace, GroupsTakeTheFirstFreeIndexAndSelectTogether) {
    auto* m4 = NewObject<TpgwMemoView>(band, "Memo4", 0, 0, 5, 5);
    auto* m5 = NewObject<TpgwMemoView>(band, "Memo5", 0, 0, 5, 5);
    objects.push_back(m4);
    objects.push_back(m5);
    m1->SetGroupIndex(1);
    m2->SetGroupIndex(2);
    m3->SetGroupIndex(4);
    m4->SetGroupIndex(3);
    m5->SetGroupIndex(3);
    selection = {m4, m5};
    ws.GroupSelection();
    EXPECT_EQ(m4->GroupIndex(), 3); // their own index is free again once cleared
    EXPECT_EQ(m5->GroupIndex(), 3);

    // Picking one member brings in the rest of its group, and nothing else.
    selection = {m5};
    ws.NotifySelection();
    EXPECT_EQ(selection, (TpgwObjectList{m5, m4}));
    EXPECT_EQ(selectionChanged, 1);

    selection = {m1, m3};
    ws.GroupSelection();
    EXPECT_EQ(m1->GroupIndex(), 1); // 1 and 4 cleared; 1 is the smallest free
    EXPECT_EQ(m3->GroupIndex(), 1);
    ws.UngroupSelection();
    EXPECT_EQ(m1->GroupIndex() + m3->GroupIndex(), 0);
}

TEST_F(Workspace, DeletingABandTakesEveryDescendantOutOfBothLists) {
    auto* grandchild = NewObject<TpgwMemoView>(m1, "Memo9", 1, 1, 5, 5);
    objects.push_back(grandchild);
    selection = {band, grandchild, m2};
    ws.DeleteSelection();
    EXPECT_EQ(objects, (TpgwObjectList{page}));
    EXPECT_EQ(selection, (TpgwObjectList{page})); // an empty selection becomes the page
    EXPECT_TRUE(page->Objects().empty());
    EXPECT_EQ(report.FindObject("Memo9"), nullptr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(selectionChanged, 1);
    EXPECT_FALSE(ws.Modified());
}

TEST_F(Workspace, ProtectedObjectsAndThePageStayWhileTheRestGoes) {
    m2->SetRestrictions(1u << rfDontDelete);
    selection = {page, m1, m2};
    ws.DeleteSelection();
    EXPECT_EQ(selection, (TpgwObjectList{page, m2}));
    EXPECT_EQ(objects, (TpgwObjectList{band, m2, m3, page}));
    EXPECT_EQ(band->Objects(), (std::vector<TpgwComponent*>{m2, m3}));

    // Nothing selected: nothing happens, no events.
    selection = {page};
    ws.DeleteSelection();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(objects.size(), 4u);
}

TEST_F(Workspace, AnInheritedObjectInTheSelectionLeavesEveryObjectInPlace) {
    m3->SetInherited(true);
    selection = {m1, m2, m3};
    const TpgwObjectList before = objects;
    try {
        ws.DeleteSelection();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not delete Memo3, it was introduced in the ancestor report");
    }
    EXPECT_EQ(objects, before);
    EXPECT_EQ(selection, (TpgwObjectList{m1, m2, m3}));
    EXPECT_EQ(band->Objects().size(), 3u);
    EXPECT_EQ(changed + selectionChanged, 0);
}

TEST_F(Workspace, ChangesOfPageCaptionsOrGridStackTheBandsUnlessTheyAreFree) {
    ws.SetPageSize(700, 1000, TRect{0, 0, 0, 0});
    EXPECT_NEAR(band->Top(), 5 * 3.77953, 1e-6); // room for its caption strip
    EXPECT_EQ(m3->Parent(), band);
    ws.SetShowBandCaptions(false);
    EXPECT_NEAR(band->Top(), 0, 1e-6);
    ws.FreeBands = true;
    band->SetTop(50);
    ws.SetShowBandCaptions(true);
    EXPECT_NEAR(band->Top(), 50, 1e-6);
}

TEST_F(Workspace, EditAndSuspend) {
    int edits = 0;
    ws.OnEditRequest = [&](TObject* sender) {
        EXPECT_EQ(sender, &ws);
        ++edits;
    };
    selection = {m1, m2};
    ws.EditSelection();
    selection = {m1};
    ws.EditSelection();
    EXPECT_EQ(edits, 1);

    ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 94.5, 18.9, 0);
    EXPECT_EQ(ws.InsertionState(), 1);
    ws.Suspend();
    EXPECT_TRUE(ws.Locked());
    EXPECT_EQ(ws.InsertionState(), 0);
    ws.Resume();
    EXPECT_FALSE(ws.Locked());
}

} // namespace
