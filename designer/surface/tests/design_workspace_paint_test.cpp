// Painting of the design surface at several zooms, read back from an off-screen canvas: band
// strips and captions, columns, corner and event marks, the inherited and data-band images,
// selection marks of 3, 5 and 7 pixels with the group handle, the grids and the page panel.

#include "designer/surface/design_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "designer/surface/tests/surface_test_support.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/image_list.h"
#include "report/band.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "testing/golden_image.h"
#include "report/view.h"

namespace {

const bool paintClassesRegistered = [] {
    RegisterBandAndPageClasses();
    return true;
}();

constexpr TColor kDataImage = RGB(0, 255, 0);
constexpr TColor kInheritedImage = RGB(0, 0, 255);

int R(double v) {
    return static_cast<int>(Round(v));
}

// Text is smoothed: its ink is any dark pixel.
bool Dark(TColor c) {
    return (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
}

int CountDark(const TRasterCanvas& c, const TRect& r) {
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, c.Height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, c.Width()); ++x)
            n += Dark(c.Pixel(x, y));
    return n;
}

// How many pixels of colour lie in the rectangle.
int Count(const TRasterCanvas& c, const TRect& r, TColor color) {
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, c.Height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, c.Width()); ++x)
            n += c.Pixel(x, y) == color;
    return n;
}

// A page of 170 x 110 mm: a group header, a two-column data band with a
// memo (an event handler, no frame), a framed memo, a line and an inherited picture, and a
// vertical band.
class SurfacePaint : public ::testing::Test {
protected:
    SurfacePaint() {
        page->SetName("Page1");
        // 170 x 110 mm with 5 mm margins: the bands span 160 mm.
        page->SetPaperWidth(170);
        page->SetPaperHeight(110);
        for (auto set : {&TpgwReportPage::SetLeftMargin, &TpgwReportPage::SetTopMargin,
                         &TpgwReportPage::SetRightMargin, &TpgwReportPage::SetBottomMargin})
            (page->*set)(5);
        group->SetCondition("[Exam.doctor]");
        data->SetColumns(2);
        data->SetColumnWidth(150);
        data->SetColumnGap(20);
        data->SetRowCount(3);
        memo1->OnBeforePrint = "Memo1OnBeforePrint";
        memo1->Frame()->SetTyp(0);
        memo2->Frame()->SetTyp(ftAll);
        picture->SetInherited(true);
        vertical->SetVertical(true);
        objects = {page, vertical, group, data, memo1, memo2, line, picture};
        selection = {page};

        // The designer's strip: image 53 green, 99 blue, the rest transparent.
        TBitmap strip(16 * 100, 16);
        strip.Canvas().Brush().SetColor(clFuchsia);
        strip.Canvas().FillRect(TRect{0, 0, 1600, 16});
        strip.Canvas().Brush().SetColor(kDataImage);
        strip.Canvas().FillRect(TRect{53 * 16, 0, 54 * 16, 16});
        strip.Canvas().Brush().SetColor(kInheritedImage);
        strip.Canvas().FillRect(TRect{99 * 16, 0, 100 * 16, 16});
        images.AddMasked(strip, clFuchsia);

        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        ws.SetButtonImages(&images);
        // The bands stay where the fixture puts them; stacking has tests of its own.
        ws.FreeBands = true;
        ws.SetPageSize(643, 416, TRect{19, 19, 19, 19});
    }

    TRasterCanvas& Paint(double scale) {
        ws.SetScale(scale);
        canvas = std::make_unique<TRasterCanvas>(ws.Width(), ws.Height());
        ws.PaintTo(*canvas);
        return *canvas;
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwGroupHeader* group = NewObject<TpgwGroupHeader>(page, "GroupHeader1", 0, 30, 400, 20);
    TpgwMasterData* data = NewObject<TpgwMasterData>(page, "MasterData1", 0, 80, 400, 60);
    TpgwMemoView* memo1 = NewObject<TpgwMemoView>(data, "Memo1", 20, 10, 80, 20);
    TpgwMemoView* memo2 = NewObject<TpgwMemoView>(data, "Memo2", 300, 10, 50, 20);
    TpgwLineView* line = NewObject<TpgwLineView>(data, "Line1", 120, 40, 60, 0);
    TpgwPictureView* picture = NewObject<TpgwPictureView>(data, "Picture1", 200, 5, 40, 40);
    TpgwMasterData* vertical = NewObject<TpgwMasterData>(page, "MasterData2", 520, 0, 60, 300);
    TpgwObjectList objects;
    TpgwObjectList selection;
    TImageList images{nullptr};
    TpgwDesignerWorkspace ws{nullptr};
    std::unique_ptr<TRasterCanvas> canvas;
};

TEST_F(SurfacePaint, BandStripsCaptionsColumnsAndObjectMarksAtEachZoom) {
    const double bch = 5 * 3.77953;
    for (double s : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(s);
        const TRasterCanvas& c = Paint(s);
        const int dataTop = R((80 - bch) * s), groupTop = R((30 - bch) * s);
        // Strips: orange for data bands, button face for the others, blue down a vertical one.
        EXPECT_EQ(c.Pixel(3, R(70 * s)), RGB(224, 167, 48));
        EXPECT_EQ(c.Pixel(3, R(20 * s)), ColorToRGB(clBtnFace));
        EXPECT_EQ(c.Pixel(R(510 * s), R(290 * s)), RGB(0, 187, 238));
        // Grey frames around strip and band.
        EXPECT_EQ(c.Pixel(0, R(100 * s)), RGB(128, 128, 128));
        EXPECT_EQ(c.Pixel(R(200 * s), groupTop), RGB(128, 128, 128));
        // Caption text in black: the kind and name at the left, the row count and the group's
        // condition at the right end, the rotated caption in the vertical strip.
        EXPECT_GT(CountDark(c, TRect{6, dataTop + 1, R(200 * s), R(80 * s)}), 10);
        EXPECT_GT(CountDark(c, TRect{R(560 * s), dataTop + 1, R(605 * s), R(80 * s)}), 2);
        EXPECT_GT(CountDark(c, TRect{R(450 * s), groupTop + 1, R(605 * s), R(30 * s)}), 10);
        EXPECT_GT(CountDark(c, TRect{R((520 - bch) * s), 0, R(520 * s), R(300 * s)}), 10);
        // The data band's image above 0.7 only.
        EXPECT_EQ(Count(c, TRect{0, dataTop, c.Width(), R(80 * s)}, kDataImage) > 0, s > 0.7);
        // Dotted column frames: the second column starts at 170.
        EXPECT_GT(Count(c, TRect{R(170 * s), R(80 * s) + 2, R(170 * s) + 1, R(140 * s)}, clBlack),
                  3);
        // Memo1 without a frame gets corner marks; its event handler a red triangle.
        EXPECT_EQ(c.Pixel(R(21 * s), R(110 * s)), clBlack);
        if (s >= 1) {
            EXPECT_EQ(c.Pixel(R(23 * s), R(95 * s)), clRed);
        }
        EXPECT_GT(Count(c, TRect{R(22 * s), R(91 * s), R(26 * s), R(98 * s)}, clRed), 3);
        // The inherited picture shows image 99 at its top-left corner.
        EXPECT_EQ(c.Pixel(R(202 * s) + 3, R(86 * s) + 3), kInheritedImage);
    }
    // No data-band image at exactly 0.7.
    const TRasterCanvas& c = Paint(0.7);
    EXPECT_EQ(Count(c, TRect{0, 0, c.Width(), c.Height()}, kDataImage), 0);
}

TEST_F(SurfacePaint, WholePageMatchesTheCheckedInImages) {
    selection = {memo1, memo2};
    for (const char* zoom : {"0.5", "1", "2"})
        EXPECT_TRUE(golden::MatchesGolden(Paint(std::stod(zoom)).ToImage(),
                                          std::string("design_workspace_zoom") + zoom));
}

TEST_F(SurfacePaint, SelectionMarksGrowWithTheZoomAndTheGroupHandleStandsOut) {
    ws.SetShowGrid(false);
    selection = {memo1};
    struct Case {
        double scale;
        int size;
    };
    for (const Case& k : {Case{0.5, 3}, Case{1, 5}, Case{1.7, 5}, Case{2, 7}}) {
        const TRasterCanvas& c = Paint(k.scale);
        // The middle of the top side, over white: the XOR mark is black.
        const int cx = R(60 * k.scale), cy = R(90 * k.scale);
        int across = 0, down = 0;
        for (int d = -6; d <= 6; ++d) {
            across += c.Pixel(cx + d, cy) == clBlack;
            down += c.Pixel(cx, cy + d) == clBlack;
        }
        EXPECT_EQ(across, k.size) << k.scale;
        EXPECT_EQ(down, k.size) << k.scale;
    }

    // Two selected: no side middles; Memo2's bottom-right corner is the teal group handle.
    selection = {memo1, memo2};
    const TRasterCanvas& c = Paint(1);
    EXPECT_EQ(c.Pixel(60, 90), clWhite);
    EXPECT_EQ(c.Pixel(348, 108), RGB(255, 127, 127));
    EXPECT_EQ(c.Pixel(98, 108), clBlack);

    // During a drag, or with only the page selected, no marks.
    ws.SetMouseDownFlag(true);
    EXPECT_EQ(Paint(1).Pixel(348, 108), clWhite);
    ws.SetMouseDownFlag(false);
    selection = {page};
    EXPECT_EQ(Paint(1).Pixel(98, 108), clWhite);
}

TEST_F(SurfacePaint, GridsAndThePagePanel) {
    objects = {page};
    ws.SetScale(1);
    // Millimetre lines: every tenth darker, every fifth lighter, the rest left out.
    struct Case {
        bool lcd;
        int x;
        TColor color;
    };
    for (const Case& k : {Case{false, 0, RGB(232, 232, 232)}, Case{false, 19, RGB(248, 248, 248)},
                          Case{false, 4, clWhite}, Case{false, 38, RGB(232, 232, 232)},
                          Case{true, 38, RGB(226, 226, 226)}, Case{true, 19, RGB(242, 242, 242)}}) {
        ws.GridLCD = k.lcd;
        EXPECT_EQ(Paint(1).Pixel(k.x, 301), k.color) << k.x;
    }

    // Dots only when both steps exceed 2 pixels: step 1 at zoom 2 draws none.
    const TColor dot = RGB(128, 128, 128);
    ws.SetGridKind(gtPixels);
    ws.GridStepX = ws.GridStepY = 1;
    {
        const TRasterCanvas& c = Paint(2);
        EXPECT_EQ(Count(c, TRect{0, 0, c.Width(), c.Height()}, dot), 0);
    }
    ws.GridStepX = ws.GridStepY = 2;
    {
        const TRasterCanvas& c = Paint(2);
        EXPECT_EQ(c.Pixel(8, 12), dot);
        EXPECT_EQ(c.Pixel(9, 12), clWhite);
    }
    ws.SetGridKind(gtDialog);
    EXPECT_EQ(Paint(2).Pixel(8, 12), clBlack);
    ws.SetShowGrid(false);
    EXPECT_EQ(Paint(2).Pixel(8, 12), clWhite);

    // The sheet: dark border, grey corners, the dotted margin frame just outside the area.
    ws.SetScale(1);
    TMarginsPanel* panel = ws.MarginsPanel();
    TRasterCanvas p(panel->Width(), panel->Height());
    panel->PaintTo(p);
    const int w = panel->Width(), h = panel->Height();
    EXPECT_EQ(p.Pixel(0, 0), RGB(80, 80, 80));
    EXPECT_EQ(p.Pixel(w - 1, h / 2), RGB(80, 80, 80));
    EXPECT_EQ(p.Pixel(0, h - 1), RGB(128, 128, 128));
    EXPECT_EQ(p.Pixel(w - 1, 0), RGB(128, 128, 128));
    const TColor frame = RGB(192, 192, 192);
    const TRect left{18, 18, 19, h - 18}, top{18, 18, w - 18, 19},
        right{w - 18, 18, w - 17, h - 18};
    EXPECT_GT(Count(p, left, frame), 100);    // L - 1
    EXPECT_GT(Count(p, top, frame), 100);     // T - 1
    EXPECT_GT(Count(p, right, frame), 100);   // R
    EXPECT_LT(Count(p, left, frame), h - 36); // dotted, not solid
    EXPECT_EQ(Count(p, TRect{20, 20, w - 20, h - 20}, frame), 0);
}

} // namespace

namespace {

// A memo put on the page itself, not on a band, prints once at its page position: the surface
// outlines it so that it does not pass for one of the band it lies over.
TEST_F(SurfacePaint, AViewOfThePageItselfIsOutlinedAndOneOfABandIsNot) {
    // Over the data band, between its memos and its picture.
    auto* loose = NewObject<TpgwMemoView>(page, "Loose", 250, 118, 35, 18);
    auto* rule = NewObject<TpgwLineView>(page, "Rule", 200, 250, 120, 0);
    objects.push_back(loose);
    objects.push_back(rule);
    auto ring = [](const TpgwComponent* o, double s) {
        return TRect{R(o->AbsLeft() * s) - 3, R(o->AbsTop() * s) - 3,
                     R((o->AbsLeft() + o->Width()) * s) + 4,
                     R((o->AbsTop() + o->Height()) * s) + 4};
    };
    for (double s : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(s);
        const TRasterCanvas& c = Paint(s);
        const int all = Count(c, TRect{0, 0, c.Width(), c.Height()}, kPageObjectColor);
        const int aroundLoose = Count(c, ring(loose, s), kPageObjectColor);
        const int aroundRule = Count(c, ring(rule, s), kPageObjectColor);
        // Dashes along every side of the memo, and around the line.
        EXPECT_GT(aroundLoose, R(2 * (35 + 18) * s / 3));
        EXPECT_GT(aroundRule, R(2 * 120 * s / 3));
        EXPECT_EQ(all, aroundLoose + aroundRule);
        // The memos of the data band have none, though the page's memo lies over that band.
        EXPECT_EQ(Count(c, ring(memo1, s), kPageObjectColor), 0);
        EXPECT_EQ(Count(c, ring(memo2, s), kPageObjectColor), 0);
    }
    // While the mouse drags (a paste floating, a move) no outline is drawn.
    ws.SetMouseDownFlag(true);
    EXPECT_EQ(Count(Paint(1), TRect{0, 0, ws.Width(), ws.Height()}, kPageObjectColor), 0);
    ws.SetMouseDownFlag(false);
    // Given to the band, it is the band's: no outline.
    loose->SetParent(data);
    rule->SetParent(data);
    EXPECT_EQ(Count(Paint(1), TRect{0, 0, ws.Width(), ws.Height()}, kPageObjectColor), 0);
}

} // namespace
