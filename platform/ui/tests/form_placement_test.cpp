// A window opens on a work area, wherever its position put it: centred over a small owner near
// the corner, at coordinates from code, larger than the screen.

#include <algorithm>
#include <vector>

#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

class FormPlacementTest : public UiTest {};

TEST(KeepOnWorkArea, MovesOntoTheWorkAreaOfTheMonitorItOverlapsMost) {
    // A primary screen with a task bar at its bottom and a second one to its right, whose
    // work area has a panel at its top.
    const std::vector<TScreen::TMonitor> monitors = {
        {Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 984)},
        {Rect(1280, 0, 3200, 1080), Rect(1280, 30, 3200, 1080)},
    };
    struct Case {
        const char* what;
        TRect window;
        TRect kept;
    };
    const Case cases[] = {
        {"inside stays", Bounds(100, 80, 400, 300), Bounds(100, 80, 400, 300)},
        {"above and left of the screen", Bounds(-40, -65, 400, 300), Bounds(0, 0, 400, 300)},
        {"below the work area", Bounds(200, 900, 400, 300), Bounds(200, 684, 400, 300)},
        {"mostly on the second screen", Bounds(1200, 0, 400, 300), Bounds(1280, 30, 400, 300)},
        {"beyond the right edge", Bounds(3000, 500, 400, 300), Bounds(2800, 500, 400, 300)},
        {"far off every screen", Bounds(9000, 9000, 400, 300), Bounds(2800, 780, 400, 300)},
        {"far left, nearest the primary", Bounds(-5000, 100, 400, 300), Bounds(0, 100, 400, 300)},
        {"larger than the work area", Bounds(-10, -10, 1400, 1100), Bounds(0, 0, 1400, 1100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepOnWorkArea(c.window, monitors), c.kept);
    }
    EXPECT_EQ(KeepOnWorkArea(Bounds(-40, -65, 10, 10), {}), Bounds(-40, -65, 10, 10));
}

// The shown window lies on the work area; its size is kept.
void ExpectOnWorkArea(const TCustomForm& form, int width, int height) {
    const TRect area = Screen().WorkAreaRect();
    EXPECT_EQ(form.Width(), width);
    EXPECT_EQ(form.Height(), height);
    EXPECT_GE(form.Left(), area.Left);
    EXPECT_GE(form.Top(), area.Top);
    EXPECT_LE(form.Left() + std::min(width, area.Width()), area.Right);
    EXPECT_LE(form.Top() + std::min(height, area.Height()), area.Bottom);
}

TEST_F(FormPlacementTest, EveryPositionOpensOnTheWorkArea) {
    const TRect area = Screen().WorkAreaRect();
    ASSERT_GT(area.Width(), 200);
    struct Case {
        const char* what;
        TPosition position;
        TRect bounds;
    };
    const Case cases[] = {
        {"negative coordinates from code", poDesigned, Bounds(-40, -65, 200, 150)},
        {"beyond the right edge", poDesigned, Bounds(area.Right - 50, area.Top + 10, 200, 150)},
        {"below the bottom", poDesigned, Bounds(area.Left + 10, area.Bottom + 300, 200, 150)},
        {"centred on a screen it is larger than", poScreenCenter,
         Bounds(0, 0, area.Width() + 100, area.Height() + 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form(nullptr);
        form.SetPosition(c.position);
        form.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
        form.Show();
        ExpectOnWorkArea(form, c.bounds.Width(), c.bounds.Height());
        if (c.bounds.Width() > area.Width()) {
            EXPECT_EQ(form.Left(), area.Left);
            EXPECT_EQ(form.Top(), area.Top);
        }
    }
}

TEST_F(FormPlacementTest, ABigDialogCentredOverASmallOwnerInTheCornerStaysOnTheScreen) {
    const TRect area = Screen().WorkAreaRect();
    TForm owner(nullptr);
    owner.SetBounds(area.Left, area.Top, 120, 90);
    owner.Show();
    auto* gallery = new TForm(&owner);
    gallery->SetPosition(poOwnerFormCenter);
    gallery->SetBounds(0, 0, 200, 220);
    gallery->Show();
    ExpectOnWorkArea(*gallery, 200, 220);
    EXPECT_EQ(gallery->Left(), area.Left);
    EXPECT_EQ(gallery->Top(), area.Top);

    // A window the show handler places is kept on the work area too; one inside stays put.
    TForm moved(nullptr);
    moved.SetBounds(area.Left + 20, area.Top + 20, 150, 100);
    moved.OnShow = [&](TObject*) { moved.SetBounds(-300, area.Top + 30, 150, 100); };
    moved.Show();
    EXPECT_EQ(moved.Left(), area.Left);
    EXPECT_EQ(moved.Top(), area.Top + 30);
}

} // namespace
