// What drag gestures need of the platform: double clicks timed by the tick source, our own
// tool and split cursors, and a scroll box that follows a dragging mouse.

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/tick_source.h"
#include "ui_test_support.h"

// The window system's events are marked spontaneous; Qt lets this one class mark them.
class QSpontaneKeyEvent {
public:
    static void SetSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace {

class TRecordingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> heard;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        heard.push_back(std::string(shift & ShiftBit(ssDouble) ? "down double" : "down") +
                        (button == mbRight ? " right" : ""));
        TCustomControl::MouseDown(button, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        heard.push_back("up");
        TCustomControl::MouseUp(button, shift, x, y);
    }
    void DblClick() override {
        heard.push_back("dbl");
        TCustomControl::DblClick();
    }
};

// What the window system delivers, with the toolkit's own double-click notice after a second
// quick press.
void SystemMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QSpontaneKeyEvent::SetSpontaneous(&e);
    // sendEvent would clear the mark; notify delivers it as the event loop does.
    QApplication::instance()->notify(w, &e);
}

void SystemClick(QWidget* w, QPoint p, bool toolkitSaysDouble = false) {
    SystemMouse(w, QEvent::MouseButtonPress, p);
    if (toolkitSaysDouble) SystemMouse(w, QEvent::MouseButtonDblClick, p);
    SystemMouse(w, QEvent::MouseButtonRelease, p);
}

} // namespace

class MouseGestures : public UiTest {};

TEST_F(MouseGestures, APressPairsWithTheOneBeforeOnlyWithinTheTimeTheDistanceAndTheControl) {
    TScopedTestClock clock(1000);
    const int interval = GetDoubleClickTime();
    TForm form(nullptr);
    auto* a = new TCustomControl(&form);
    auto* b = new TCustomControl(&form);
    struct Case {
        const char* what;
        const TControl* second;
        TMouseButton button;
        TPoint point;
        int wait;
        bool pairs;
    } cases[] = {
        {"at once", a, mbLeft, {10, 10}, 0, true},
        {"just inside the time", a, mbLeft, {10, 10}, interval - 1, true},
        {"at the time", a, mbLeft, {10, 10}, interval, false},
        {"4 pixels off", a, mbLeft, {14, 6}, 10, true},
        {"5 pixels off", a, mbLeft, {15, 10}, 10, false},
        {"another button", a, mbRight, {10, 10}, 10, false},
        {"another control", b, mbLeft, {10, 10}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClicks().Reset();
        EXPECT_FALSE(DoubleClicks().Press(a, mbLeft, {10, 10}));
        clock.Advance(c.wait);
        EXPECT_EQ(DoubleClicks().Press(c.second, c.button, c.point), c.pairs);
    }
    // Four quick presses are two double clicks, never three.
    DoubleClicks().Reset();
    std::vector<bool> pairs;
    for (int i = 0; i < 4; ++i) {
        pairs.push_back(DoubleClicks().Press(a, mbLeft, {10, 10}));
        clock.Advance(50);
    }
    EXPECT_EQ(pairs, (std::vector<bool>{false, true, false, true}));
}

TEST_F(MouseGestures, ADoubleClickFromTheWindowSystemIsOnePressWithDblClickFirst) {
    TScopedTestClock clock(5000);
    DoubleClicks().Reset();
    TForm form(nullptr);
    auto* c = new TRecordingControl(&form);
    c->SetParent(&form);
    c->SetBounds(0, 0, 100, 100);
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };

    SystemClick(c->Widget(), {20, 20});
    clock.Advance(100);
    SystemClick(c->Widget(), {21, 20}, true);
    // A third quick click is a plain click (the press a control skips after DblClick is the
    // one that carried ssDouble, never this one).
    clock.Advance(100);
    SystemClick(c->Widget(), {21, 20});
    EXPECT_EQ(c->heard,
              (std::vector<std::string>{"down", "up", "dbl", "down double", "up", "down", "up"}));
    EXPECT_EQ(clicks, 2);

    // Slower than the double-click time: two clicks, whatever the toolkit thought.
    c->heard.clear();
    clock.Advance(GetDoubleClickTime());
    SystemClick(c->Widget(), {21, 20});
    clock.Advance(GetDoubleClickTime());
    SystemClick(c->Widget(), {21, 20}, true);
    EXPECT_EQ(c->heard, (std::vector<std::string>{"down", "up", "down", "up"}));

    // Input made by the program itself keeps its own meaning.
    c->heard.clear();
    SendMouse(c->Widget(), QEvent::MouseButtonDblClick, {21, 20});
    EXPECT_EQ(c->heard, (std::vector<std::string>{"dbl", "down double"}));
}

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
