// What drag gestures need of the platform: our own tool and split cursors, and a scroll box that
// follows a dragging mouse.

#include <QCursor>
#include <QPixmap>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

class MouseGestures : public UiTest {};

TEST_F(MouseGestures, ToolAndSplitCursorsAreOurDrawingsWithTheirActivePoints) {
    TForm form(nullptr);
    auto* c = new TCustomControl(&form);
    c->SetParent(&form);
    for (TCursor cursor : {crPanHand, crMagnifier, crFormatBrush, crHSplit, crVSplit}) {
        SCOPED_TRACE(cursor);
        TRasterImage image;
        TPoint hotSpot;
        ASSERT_TRUE(StockCursorImage(cursor, image, hotSpot));
        ASSERT_EQ(image.Width, 32);
        int ink = 0, rim = 0;
        for (std::uint32_t p : image.Pixels) {
            ink += p == 0xFF000000u;
            rim += p == 0xFFFFFFFFu;
        }
        EXPECT_GT(ink, 20);
        EXPECT_GT(rim, ink / 2);        // visible on a dark background too
        EXPECT_EQ(image.At(31, 0), 0u); // transparent around the drawing
        c->SetCursor(cursor);
        const QCursor shown = c->Widget()->cursor();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.hotSpot(), QPoint(hotSpot.X, hotSpot.Y));
    }
    // The split cursors run across each other.
    TRasterImage h, v;
    TPoint spot;
    StockCursorImage(crHSplit, h, spot);
    StockCursorImage(crVSplit, v, spot);
    EXPECT_EQ(h.At(14, 8), 0xFF000000u); // a vertical bar
    EXPECT_EQ(v.At(8, 14), 0xFF000000u); // a horizontal bar
    EXPECT_NE(h.At(8, 14), 0xFF000000u);
    TRasterImage none;
    EXPECT_FALSE(StockCursorImage(crDefault, none, spot));
    EXPECT_FALSE(StockCursorImage(153, none, spot));

    // Added cursors never take the tool numbers.
    std::vector<TCursor> added;
    for (int i = 0; i < 160; ++i)
        added.push_back(Screen().AddCursor(h, spot));
    for (TCursor a : added) {
        EXPECT_TRUE(a < crPanHand || a > crFormatBrush) << a;
        Screen().RemoveCursor(a);
    }
}

TEST_F(MouseGestures, AScrollBoxFollowsADraggingMouseByTheLeastScroll) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 400);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 200, 150);
    auto* content = new TCustomControl(&form);
    content->SetParent(box);
    content->SetBounds(0, 0, 1000, 800);
    form.Show();
    const TRect client = box->ClientRect();
    const int w = client.Width(), h = client.Height();
    ASSERT_GT(w, 100);
    struct Step {
        const char* what;
        TPoint point;
        bool moved;
        int x, y;
    } steps[] = {
        {"inside", {w - 1, h - 1}, false, 0, 0},
        {"past the right edge", {w + 50, 10}, true, 50, 0},
        {"past the bottom", {60, h + 70}, true, 50, 70},
        {"inside again", {60, 80}, false, 50, 70},
        {"before the left edge", {20, 80}, true, 20, 70},
        {"above the top", {20, 5}, true, 20, 5},
        {"beyond the content", {5000, 5000}, true, 1000 - w, 800 - h},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(box->ScrollPointInView(s.point), s.moved);
        EXPECT_EQ(box->HorzScrollBar()->Position(), s.x);
        EXPECT_EQ(box->VertScrollBar()->Position(), s.y);
    }
}
