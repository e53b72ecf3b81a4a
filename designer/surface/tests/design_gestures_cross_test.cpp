// A cross-tab on the design surface: its cell memos are sized by their edges through its own
// design-time handling, and a rubber band picks the memos, never the cross-tab.

#include <gtest/gtest.h>

#include <algorithm>

#include "designer/surface/design_gestures.h"
#include "designer/surface/design_workspace.h"
#include "objects/cross_view.h"
#include "objects/objects_module.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"

namespace {

class CrossOnSurface : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterBandAndPageClasses();
        RegisterObjectsModule();
        StartModules();
        report = std::make_unique<TpgwReport>(nullptr);
        page = new TpgwReportPage(report.get());
        page->SetName("Page1");
        band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 300);
        cross = new TpgwCrossView(band);
        cross->SetName("CrossView1");
        cross->SetBounds(10, 10, 50, 50);
        cross->SetAutoSize(false);
        // Drawing lays the sample table out, as the surface's painting does.
        TRasterCanvas measure(1, 1);
        cross->Draw(measure, 1, 1, 0, 0);
        ASSERT_FALSE(cross->ContainedObjects().empty());
        objects = {band, cross, page};
        selection = {page};
        ws.FreeBands = true;
        ws.GridAlign = false;
        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        ws.OnObjectsChanged = [this](TObject*) { ++changed; };
    }
    void TearDown() override {
        report.reset();
        StopModules();
        UiTest::TearDown();
    }

    std::unique_ptr<TpgwReport> report;
    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
    TpgwCrossView* cross = nullptr;
    TpgwObjectList objects;
    TpgwObjectList selection;
    TpgwDesignerWorkspace ws{nullptr};
    int changed = 0;
};

TEST_F(CrossOnSurface, CellMemosAreSizedByTheirEdge) {
    TpgwCustomMemoView* header = cross->ColumnMemos()[0].get();
    const double width = header->Width();
    const int x = static_cast<int>(header->AbsLeft() + header->Width());
    const int y = static_cast<int>(header->AbsTop() + header->Height() / 2);
    TpgwDesignGestures& g = ws.Gestures();
    g.MouseMove(0, x, y);
    EXPECT_EQ(ws.Cursor(), crHSplit);
    g.MouseDown(mbLeft, ShiftBit(ssLeft), x, y);
    EXPECT_EQ(ws.Mode(), mdContainer);
    g.MouseMove(ShiftBit(ssLeft), x + 12, y);
    g.MouseUp(mbLeft, 0, x + 12, y);
    EXPECT_DOUBLE_EQ(header->Width(), width + 12);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ws.Mode(), mdIdle);
}

TEST_F(CrossOnSurface, RubberBandSelectsTheCellMemosNotTheCrossTab) {
    TpgwDesignGestures& g = ws.Gestures();
    const int x0 = static_cast<int>(cross->AbsLeft()) - 2;
    const int y0 = static_cast<int>(cross->AbsTop()) - 2;
    const int x1 = static_cast<int>(cross->AbsLeft() + cross->Width()) + 2;
    const int y1 = static_cast<int>(cross->AbsTop() + cross->Height()) + 2;
    const TShiftState ctrl = ShiftBit(ssCtrl);
    g.MouseMove(ctrl, x0, y0);
    g.MouseDown(mbLeft, ctrl | ShiftBit(ssLeft), x0, y0);
    g.MouseMove(ctrl | ShiftBit(ssLeft), x1, y1);
    g.MouseUp(mbLeft, ctrl, x1, y1);
    ASSERT_FALSE(selection.empty());
    EXPECT_EQ(std::count(selection.begin(), selection.end(), cross), 0);
    const auto& parts = cross->ContainedObjects();
    for (TpgwComponent* o : selection)
        EXPECT_NE(std::find(parts.begin(), parts.end(), o), parts.end()) << o->Name();
    std::size_t visible = 0;
    for (const TpgwComponent* o : parts)
        if (o->Visible()) ++visible;
    EXPECT_EQ(selection.size(), visible);
}

} // namespace
