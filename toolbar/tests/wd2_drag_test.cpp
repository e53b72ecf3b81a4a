// The drag-and-dock loop: its geometry as pure functions (grab proportion, docking zone, row
// choice, keeping a floating frame reachable), then drags of fake windows in a real dock driven
// step by step, and the loop itself on posted input.

#include "toolbar/wd2_drag.h"

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/overlay.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"

namespace {

// ---- Geometry

TEST(WdDragGeometry, TheGrabPointKeepsItsProportion) {
    // Grabbed at the middle of a 101-wide window: a 51-wide one hangs 25 px left of the cursor.
    const TWdDragGrab grab{{50, 10}, {100, 20}};
    EXPECT_EQ(WdDragRectAt({200, 100}, {51, 21}, grab), Bounds(175, 90, 51, 21));
    // A one-pixel window (outer size less one is 0) sits at the cursor.
    EXPECT_EQ(WdDragRectAt({7, 8}, {4, 4}, TWdDragGrab{{0, 0}, {0, 0}}), Bounds(7, 8, 4, 4));
}

TEST(WdDragGeometry, DockingZoneHasTwentyFivePixelsOfSlackByTheGrabPoint) {
    const TRect dock = Bounds(0, 100, 400, 22); // grown by 3: (-3, 97) - (403, 125)
    const TPoint size{100, 22};
    const TWdDragGrab left{{0, 0}, {99, 21}};    // grabbed at the top-left corner: gx = gy = 0
    const TWdDragGrab right{{99, 21}, {99, 21}}; // bottom-right: gx = gy = 25
    struct Case {
        TPoint p;
        const TWdDragGrab& grab;
        bool in;
    } cases[] = {
        {{10, 110}, left, true},   {{10, 76}, left, true},    // above, the window overlapping
        {{10, 75}, left, false},   {{10, 125}, left, false},  // the bottom of the grown dock
        {{10, 145}, right, true},  {{10, 146}, right, false}, // the window must overlap it
        {{-28, 110}, left, true},  {{-29, 110}, left, false}, // left by the slack
        {{427, 110}, right, true}, {{428, 110}, right, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WdInDockingZone(c.p, dock, false, size, c.grab), c.in) << c.p.X << "," << c.p.Y;
    // A vertical dock also wants the cursor within its own height.
    const TRect vdock = Bounds(0, 100, 22, 300);
    EXPECT_TRUE(WdInDockingZone({10, 97}, vdock, true, {22, 100}, left));
    EXPECT_FALSE(WdInDockingZone({10, 96}, vdock, true, {22, 100}, left));
}

TEST(WdDragGeometry, RowChoiceByQuartersAndHalves) {
    const std::vector<int> rows{20, 0, 28}; // row 1 is empty (skipped)
    struct Case {
        int centre;
        bool fullWindow;
        TWdRowChoice choice;
    } cases[] = {
        {0, false, {0, true}},   {4, false, {0, true}},   // first quarter: new row before
        {5, false, {0, false}},  {14, false, {0, false}}, // middle half: join
        {15, false, {2, true}},  {26, false, {2, true}},  // last quarter, then the next row's first
        {27, false, {2, false}}, {40, false, {2, false}}, {41, false, {3, false}}, // after the last
        {9, true, {0, true}},    {10, true, {2, true}},   {33, true, {2, true}},
        {34, true, {3, false}}, // a full-size window never joins
    };
    for (const Case& c : cases)
        EXPECT_EQ(WdChooseRow(c.centre, rows, c.fullWindow), c.choice) << c.centre;
    // A full-size row splits at its half for any window.
    EXPECT_EQ(WdChooseRow(9, {20 | kWdFullSizeRow}, false), (TWdRowChoice{0, true}));
    EXPECT_EQ(WdChooseRow(10, {20 | kWdFullSizeRow}, false), (TWdRowChoice{1, false}));
}

TEST(WdDragGeometry, AFloatingFrameStaysWithinReach) {
    const TRect work{0, 0, 800, 600};
    const TPoint border{4, 4};
    // Entirely left of the area shrunk by 8: moved back to touch it.
    EXPECT_EQ(WdKeepFloatingReachable(Bounds(-200, 100, 100, 40), work, border, 19),
              Bounds(-92, 100, 100, 40));
    EXPECT_EQ(WdKeepFloatingReachable(Bounds(900, 700, 100, 40), work, border, 19),
              Bounds(792, 592, 100, 40));
    // The caption may rise above the top by no more than its band less 4.
    EXPECT_EQ(WdKeepFloatingReachable(Bounds(50, -30, 100, 40), work, border, 19),
              Bounds(50, -15, 100, 40));
    EXPECT_EQ(WdKeepFloatingReachable(Bounds(50, 50, 100, 40), work, border, 19),
              Bounds(50, 50, 100, 40));
}

// ---- Drags in a dock

class DragTest : public ::testing::Test {
protected:
    DragTest() {
        form_.SetBounds(0, 0, 400, 300);
        dock_ = new TWdDock(&form_);
        dock_->SetParent(&form_);
        form_.Show();
        Application()->ProcessMessages();
    }
    FakeWindow* Add(int width, int row = 0, int pos = -1, TWdShrinkMode mode = wdsmNone,
                    int minimum = 0) {
        auto* w = new FakeWindow(&form_, {width, 18}, mode, minimum);
        w->SetDockRow(row);
        w->SetDockPos(pos);
        w->SetParent(dock_);
        return w;
    }
    // The screen point of a window's client point.
    static TPoint At(TWdCustomDockableWindow* w, TPoint client = {10, 5}) {
        return w->ClientToScreen(client);
    }
    static TPoint Moved(TPoint p, int dx, int dy) { return {p.X + dx, p.Y + dy}; }
    // A press on the window at a client point starts its drag loop; fromLoop runs once it is
    // pumping. A loop the test failed to end ends after a while, so that the failure shows.
    static void Drag(TWdCustomDockableWindow* w, TPoint client, std::function<void()> fromLoop) {
        const TPoint p = w->ClientToScreen(client);
        PostScreenMousePress(p.X, p.Y);
        Application()->QueueCall(std::move(fromLoop));
        auto running = std::make_shared<bool>(true);
        Application()->QueueCallAfter(3000, [running] {
            if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
        });
        Application()->ProcessMessages();
        *running = false;
    }
    TForm form_{nullptr};
    TWdDock* dock_;
};

TEST_F(DragTest, CtrlFloatsAndItsReleaseDocksAgain) {
    FakeWindow* w = Add(100);
    const TPoint p = At(w);
    TWdDragLoop drag(*w, {10, 5}, p, false);
    drag.Begin();
    drag.MouseMovedTo(Moved(p, 30, 0));
    EXPECT_EQ(drag.DropTarget(), dock_);
    EXPECT_TRUE(w->Docked());
    drag.SetCtrlDown(true);
    EXPECT_EQ(drag.DropTarget(), nullptr);
    EXPECT_TRUE(w->Floating());
    drag.SetCtrlDown(false);
    EXPECT_TRUE(w->Docked());
    drag.Finish(true);
    EXPECT_EQ(w->FloatParent(), nullptr); // the form of the excursion is gone
    EXPECT_EQ(dock_->DragToolbar, nullptr);
}

TEST_F(DragTest, CannotFloatAwayFromDocksShowsNotAllowedAndStaysDocked) {
    FakeWindow* w = Add(100);
    w->SetDockMode(dmCannotFloat);
    const TRect before = w->BoundsRect();
    const TPoint p = At(w);
    TWdDragLoop drag(*w, {10, 5}, p, false);
    drag.Begin();
    drag.MouseMovedTo(Moved(p, 0, 200));
    EXPECT_EQ(drag.Cursor(), crNo);
    EXPECT_TRUE(drag.DragRect().IsEmpty());
    drag.Finish(true);
    EXPECT_TRUE(w->Docked());
    EXPECT_EQ(w->BoundsRect(), before);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(DragTest, TheFirstUpdateKeepsAFloatingWindowFloating) {
    Add(100); // keeps the dock 22 high
    FakeWindow* w = Add(100);
    w->SetFloating(true);
    ASSERT_TRUE(w->Floating());
    // Its form right over the dock.
    const TPoint dockAt = dock_->ClientToScreen({50, 2});
    TWdFloatingWindowParent* fp = w->FloatParent();
    fp->SetBounds(dockAt.X, dockAt.Y, fp->Width(), fp->Height());
    const TPoint p = Moved(dockAt, 10, 8);
    TWdDragLoop drag(*w, w->ScreenToClient(p), p, false);
    drag.Begin();
    EXPECT_TRUE(w->Floating());
    EXPECT_EQ(drag.DropTarget(), nullptr);
    drag.MouseMovedTo(Moved(p, 1, 0));
    EXPECT_EQ(drag.DropTarget(), dock_);
    EXPECT_TRUE(w->Docked());
    drag.Finish(true);
    EXPECT_EQ(w->LastDock(), dock_);
}

TEST_F(DragTest, EscapeInAFramedDragChangesNothing) {
    FakeWindow* w = Add(100);
    w->SetSmoothDrag(false);
    const TRect before = w->BoundsRect();
    const TPoint p = At(w);
    {
        TWdDragLoop drag(*w, {10, 5}, p, false);
        drag.Begin();
        drag.MouseMovedTo(Moved(p, 20, 150));
        EXPECT_EQ(drag.DropTarget(), nullptr);
        ASSERT_NE(drag.Frame(), nullptr);
        EXPECT_EQ(drag.Frame()->Count(), 1); // the frame moved: one shape shows
        EXPECT_TRUE(w->Docked());
        drag.Finish(false);
        EXPECT_EQ(drag.Frame()->Count(), 0);
    }
    EXPECT_TRUE(w->Docked());
    EXPECT_EQ(w->BoundsRect(), before);
    // Released instead, the framed drag floats it where the frame was.
    TWdDragLoop drag(*w, {10, 5}, p, false);
    drag.Begin();
    drag.MouseMovedTo(Moved(p, 20, 150));
    const TRect frame = drag.DragRect();
    drag.Finish(true);
    ASSERT_TRUE(w->Floating());
    EXPECT_EQ(w->FloatParent()->BoundsRect(), frame);
}

TEST_F(DragTest, EscapeInASmoothDragLeavesTheLastUpdate) {
    FakeWindow* w = Add(100);
    const TPoint p = At(w);
    TWdDragLoop drag(*w, {10, 5}, p, false);
    drag.Begin();
    drag.MouseMovedTo(Moved(p, 20, 150));
    ASSERT_TRUE(w->Floating());
    const TRect placed = w->FloatParent()->BoundsRect();
    drag.Finish(false);
    EXPECT_TRUE(w->Floating());
    EXPECT_EQ(w->FloatParent()->BoundsRect(), placed);
    EXPECT_EQ(w->DockRow(), 0); // the start row kept for docking again
}

TEST_F(DragTest, MoreThanNinePixelsAlongACrowdedRowSplitsAndShrinksThePredecessors) {
    // Three 160-wide windows in a 400-wide row: the last is shrunk to 80 to fit.
    FakeWindow* a = Add(150, 0, 0, wdsmChevron, 40);
    FakeWindow* b = Add(150, 0, 160, wdsmChevron, 40);
    FakeWindow* c = Add(150, 0, 320, wdsmChevron, 40);
    ASSERT_EQ(c->Width(), 80);
    ASSERT_EQ(b->Width(), 160);
    const TPoint p = At(c);
    TWdDragLoop drag(*c, {10, 5}, p, false);
    EXPECT_TRUE(drag.CanSplit());
    drag.Begin();
    drag.MouseMovedTo(Moved(p, -5, 0));
    drag.MouseMovedTo(Moved(p, -9, 0));
    EXPECT_FALSE(dock_->DragSplitting);
    drag.MouseMovedTo(Moved(p, -20, 0)); // the step before was 9 px from the start: not yet
    EXPECT_FALSE(dock_->DragSplitting);
    drag.MouseMovedTo(Moved(p, -25, 0));
    EXPECT_TRUE(dock_->DragSplitting);
    EXPECT_EQ(drag.Cursor(), crSizeWE);
    drag.MouseMovedTo(Moved(p, -30, 2));
    for (FakeWindow* w : {a, b, c})
        EXPECT_EQ(w->EffectiveDockRow, 0);
    EXPECT_EQ(b->Width(), 130); // its successor's 30 px came out of it
    EXPECT_EQ(a->Width(), 160);
    EXPECT_EQ(c->Left(), 290);
    drag.Finish(true);
    EXPECT_FALSE(dock_->DragSplitting);
}

TEST_F(DragTest, ADropInARowsFirstQuarterStartsANewRowBeforeIt) {
    FakeWindow* a = Add(100, 0, 0);
    FakeWindow* b = Add(100, 0, 120);
    ASSERT_EQ(dock_->Height(), 22);
    b->SetSmoothDrag(false);
    const TPoint p = At(b, {10, 10});
    TWdDragLoop drag(*b, {10, 10}, p, false);
    drag.Begin();
    drag.MouseMovedTo(Moved(p, -100, -10)); // the frame's centre 1 px into the row
    EXPECT_EQ(drag.DropTarget(), dock_);
    drag.Finish(true);
    EXPECT_EQ(b->EffectiveDockRow, 0);
    EXPECT_EQ(a->EffectiveDockRow, 1);
    EXPECT_EQ(dock_->Height(), 44);
    EXPECT_EQ(a->DockRow(), 1); // a framed drop writes the new places back
}

TEST_F(DragTest, OnRequestDockCanRefuse) {
    FakeWindow* w = Add(100);
    int asked = 0;
    dock_->OnRequestDock = [&](TObject*, TWdCustomDockableWindow* bar, bool& accept) {
        EXPECT_EQ(bar, w);
        ++asked;
        accept = false;
    };
    const TPoint p = At(w);
    TWdDragLoop drag(*w, {10, 5}, p, false);
    drag.Begin();
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(w->Floating());
    drag.Finish(false);
}

TEST_F(DragTest, OnlyTheCurrentDockWithCannotFloatOrChangeDocks) {
    auto* bottom = new TWdDock(&form_);
    bottom->SetPosition(dpBottom);
    bottom->SetParent(&form_);
    FakeWindow* w = Add(100);
    {
        TWdDragLoop drag(*w, {10, 5}, At(w), false);
        EXPECT_EQ(drag.Candidates(), (std::vector<TWdDock*>{dock_, bottom}));
    }
    w->SetDockMode(dmCannotFloatOrChangeDocks);
    TWdDragLoop drag(*w, {10, 5}, At(w), false);
    EXPECT_EQ(drag.Candidates(), (std::vector<TWdDock*>{dock_}));
}

// ---- The loop on posted input

TEST_F(DragTest, TheLoopDropsOnReleaseAndEscapeEndsIt) {
    FakeWindow* w = Add(100);
    w->SetSmoothDrag(false);
    const TPoint p = At(w);
    const TPoint away = Moved(p, 30, 150);
    Drag(w, {10, 5}, [&] {
        PostScreenMouseMove(away.X, away.Y, ShiftBit(ssLeft));
        Application()->QueueCall([&] { PressKey(*w, VK_ESCAPE); });
    });
    EXPECT_TRUE(w->Docked());
    EXPECT_EQ(CaptureControl(), nullptr);

    Drag(w, {10, 5}, [&] {
        PostScreenMouseMove(away.X, away.Y, ShiftBit(ssLeft));
        PostScreenMouseRelease(away.X, away.Y);
    });
    EXPECT_TRUE(w->Floating());
}

TEST_F(DragTest, AWindowFreedDuringItsDragIsLeftAlone) {
    // Framed and smooth drags, freed before and after the pointer moved it off its dock.
    for (const bool smooth : {false, true})
        for (const bool moved : {false, true}) {
            SCOPED_TRACE(std::string(smooth ? "smooth" : "framed") + (moved ? ", moved" : ""));
            FakeWindow* w = Add(100);
            w->SetSmoothDrag(smooth);
            const TPoint away = Moved(At(w), 30, 150);
            const TCursor before = Screen().Cursor();
            Drag(w, {10, 5}, [&] {
                if (moved) PostScreenMouseMove(away.X, away.Y, ShiftBit(ssLeft));
                Application()->QueueCall([&] { delete w; });
            });
            EXPECT_EQ(dock_->DragToolbar, nullptr);
            EXPECT_FALSE(dock_->DragSplitting);
            EXPECT_EQ(Screen().Cursor(), before);
            EXPECT_EQ(CurrentTrackingLoop(), nullptr);
        }
}

} // namespace
