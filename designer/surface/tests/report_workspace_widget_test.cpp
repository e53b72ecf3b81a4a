// The report designer's surface as a widget: the hand tool scrolling its box with synthetic
// mouse events, a guide pulled from a ruler through the drag entry points, and the guides,
// column lines drawn over the page.

#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"

#include <gtest/gtest.h>

#include "designer/surface/tests/fake_designer_host.h"
#include "platform/core/numbers.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/utils.h"

namespace {

const bool reportWorkspaceWidgetClassesRegistered = [] {
    RegisterBandAndPageClasses();
    return true;
}();

class ReportWorkspaceWidget : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page->SetName("Page1");
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 100);
        objects = {band, page};
        selection = {page};
        form.SetBounds(0, 0, 900, 900);
        box->SetParent(&form);
        box->SetBounds(0, 0, 400, 300);
        ws->SetParent(box);
        ws->SetPage(page);
        ws->SetPageObjects(&objects);
        ws->SetSelection(&selection);
        ws->FreeBands = true;
        ws->GridAlign = false;
        ws->SetShowGuides(true);
        ws->SetPageSize(794, 1123, TRect{0, 0, 0, 0});
        ws->PlacePage(TPoint{0, 0});
        ws->OnObjectsChanged = [this](TObject*) { ++changed; };
        form.Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        form.Hide();
        UiTest::TearDown();
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwMasterData* band = new TpgwMasterData(page);
    TpgwObjectList objects;
    TpgwObjectList selection;
    TFakeDesignerHost host;
    TForm form{nullptr};
    TScrollBox* box = new TScrollBox(&form);
    TDesignerWorkspace* ws = new TDesignerWorkspace(&form, host);
    int changed = 0;
};

TEST_F(ReportWorkspaceWidget, TheHandToolDragsThePageUnderTheMouse) {
    ws->SetActiveTool(toolHand);
    ASSERT_EQ(box->HorzScrollBar()->Position(), 0);
    MouseMoveTo(*ws, 300, 250, 0);
    EXPECT_EQ(ws->Cursor(), crPanHand);
    MousePress(*ws, 300, 250);
    MouseMoveTo(*ws, 250, 210);
    EXPECT_EQ(box->HorzScrollBar()->Position(), 50);
    EXPECT_EQ(box->VertScrollBar()->Position(), 40);
    MouseRelease(*ws, 250, 210);
    // Nothing was selected or changed on the page.
    EXPECT_EQ(selection, (TpgwObjectList{page}));
    EXPECT_EQ(changed, 0);
}

TEST_F(ReportWorkspaceWidget, AZoomRectangleFillsTheBoxAndScrollsToIt) {
    host.Surface = ws;
    ws->SetActiveTool(toolZoom);
    const double w = box->ClientWidth(), h = box->ClientHeight();
    MouseMoveTo(*ws, 100, 100, 0);
    EXPECT_EQ(ws->Cursor(), crMagnifier);
    MousePress(*ws, 100, 100);
    MouseMoveTo(*ws, 200, 140);
    MouseRelease(*ws, 200, 140);
    Application()->ProcessMessages();
    // 100 x 40 pixels: the width decides.
    const double scale = (w - 16) / 100;
    ASSERT_EQ(host.scales.size(), 1u);
    EXPECT_DOUBLE_EQ(ws->Scale(), scale);
    EXPECT_EQ(box->HorzScrollBar()->Position(), static_cast<int>(Round(100 * scale)));
    EXPECT_EQ(box->VertScrollBar()->Position(), static_cast<int>(Round(100 * scale)));
    EXPECT_EQ(selection, (TpgwObjectList{page}));
    ASSERT_GT(h, 16);
}

TEST_F(ReportWorkspaceWidget, ARulerPullsOutAGuideOnlyWhileGuidesShow) {
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        ws->SetShowGuides(show);
        page->ClearGuides();
        const TpgwDesignDrag drag = TpgwDesignDrag::FromRuler(true);
        bool accept = false;
        ws->DragOver(const_cast<TpgwDesignDrag*>(&drag), 120, 50, dsDragMove, accept);
        EXPECT_EQ(accept, show);
        ws->DragDrop(const_cast<TpgwDesignDrag*>(&drag), 120, 50);
        ASSERT_EQ(page->VGuides()->Count(), show ? 1 : 0);
        if (show) EXPECT_EQ(ParseFloatValue(page->VGuides()->Strings(0)), 120);
        EXPECT_EQ(ws->InsertionState(), 0);
    }
}

TEST_F(ReportWorkspaceWidget, APointerDraggingOutOfTheLeftRulerDropsAGuideWhereReleased) {
    auto* ruler = new TpgwRuler(&form);
    ruler->SetParent(&form);
    ruler->SetBounds(500, 0, 20, 300);
    ruler->SetAlign(alLeft);
    Application()->ProcessMessages();
    page->ClearGuides();
    MousePress(*ruler, 10, 100);
    MouseMoveTo(*ruler, 14, 104); // within the threshold: no drag yet
    MouseMoveTo(*ws, 130, 60);
    MouseMoveTo(*ws, 140, 60);
    EXPECT_EQ(DragTargetControl(), ws);
    MouseRelease(*ws, 140, 60);
    ASSERT_EQ(page->VGuides()->Count(), 1);
    EXPECT_EQ(ParseFloatValue(page->VGuides()->Strings(0)), 140);
    EXPECT_EQ(page->HGuides()->Count(), 0);
    EXPECT_EQ(CaptureControl(), nullptr);
}

TEST_F(ReportWorkspaceWidget, AltPressedOverThePageHoversThroughTheToolsToo) {
    // The key's simulated move is the surface's whole move: the tool keeps its cursor.
    ws->SetActiveTool(toolZoom);
    MouseMoveTo(*ws, 300, 250, 0);
    ASSERT_EQ(ws->Cursor(), crMagnifier);
    std::uint16_t key = VK_MENU;
    ws->KeyDown(key, ShiftBit(ssAlt));
    EXPECT_EQ(ws->Cursor(), crMagnifier);
}

TEST_F(ReportWorkspaceWidget, GuidesAndColumnLinesAreDrawnOverThePage) {
    page->VGuides()->Add("150");
    page->HGuides()->Add("200");
    page->SetColumns(2);
    page->ColumnPositions()->Add("0");
    page->ColumnPositions()->Add("50");
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        ws->SetShowGuides(show);
        TRasterCanvas canvas(ws->Width(), ws->Height());
        ws->PaintTo(canvas);
        EXPECT_EQ(canvas.Pixel(150, 400) == kGuideColor, show);
        EXPECT_EQ(canvas.Pixel(400, 200) == kGuideColor, show);
        // The second column starts 50 mm in; its line shows with or without guides.
        EXPECT_EQ(canvas.Pixel(static_cast<int>(Round(50 * 3.77953)), 400), RGB(192, 192, 192));
    }
}

} // namespace
