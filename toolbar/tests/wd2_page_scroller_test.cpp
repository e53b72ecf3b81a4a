// The page scroller: range and buttons from the children, moving the content, hover and click
// runs on the test clock, the non-client buttons and the backdrop of a transparent scroller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_page_scroller.h"
#include "toolbar/wd2_theme.h"
#include "toolbar/wd2_theme_utils.h"

namespace {

// Counts how deep alignment passes nest.
class ProbeScroller : public TWdxPageScroller {
public:
    using TWdxPageScroller::TWdxPageScroller;
    int depth = 0;
    int maxDepth = 0;
    int passes = 0;

protected:
    void AligningControls() override {
        ++passes;
        maxDepth = std::max(maxDepth, ++depth);
        TWdxPageScroller::AligningControls();
        --depth;
    }
};

class PageScrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        form_.SetBounds(50, 40, 800, 200);
        scroller_ = new ProbeScroller(&form_);
        scroller_->SetParent(&form_);
        scroller_->SetOrientation(tpsoHorizontal);
        scroller_->SetBounds(0, 0, 716, 60);
        for (int i = 0; i < 10; ++i) {
            auto* thumb = new TCustomControl(&form_);
            thumb->SetAlign(alLeft);
            thumb->SetBounds(100 * i, 0, 100, 60);
            thumb->SetParent(scroller_);
            thumbs_.push_back(thumb);
        }
        scroller_->SetAutoRange(true);
        form_.Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        SetCaptureControl(nullptr);
        Application()->ProcessMessages();
    }
    // The first thumbnail's left edge in the scroller's window coordinates.
    int FirstThumbInWindow() const {
        return thumbs_[0]->Left() + scroller_->NonClientBorders().Left;
    }

    TForm form_{nullptr};
    ProbeScroller* scroller_ = nullptr;
    std::vector<TCustomControl*> thumbs_;
};

TEST_F(PageScrollerTest, RangeFromTheChildrenAndTheButtonsAtEachEnd) {
    EXPECT_EQ(scroller_->Range(), 1000);
    EXPECT_EQ(scroller_->MaxPosition(), 284);
    EXPECT_EQ(scroller_->ShownButtons(), ForwardButton);
    EXPECT_EQ(scroller_->NonClientBorders(), (TBorderWidths{0, 0, 10, 0}));
    EXPECT_EQ(scroller_->NonClientHitTest(710, 30), HTSCROLLFORWARD);
    EXPECT_EQ(scroller_->NonClientHitTest(5, 30), HTCLIENT);

    scroller_->SetPosition(284);
    EXPECT_EQ(scroller_->ShownButtons(), BackButton);
    EXPECT_EQ(scroller_->NonClientHitTest(5, 30), HTSCROLLBACK);
    scroller_->SetPosition(5000);
    EXPECT_EQ(scroller_->Position(), 284) << "clamped";
    scroller_->SetPosition(100);
    EXPECT_EQ(scroller_->ShownButtons(), BackButton | ForwardButton);
    // The same buttons at another size: the frame follows.
    scroller_->SetButtonSize(16);
    EXPECT_EQ(scroller_->NonClientBorders(), (TBorderWidths{16, 0, 16, 0}));
    EXPECT_EQ(scroller_->NonClientHitTest(15, 30), HTSCROLLBACK);
}

TEST_F(PageScrollerTest, ButtonsOnlyWhereTheStripIsLongerAndMoreThanThreeButtonsWide) {
    struct Case {
        const char* name;
        int width;
        TWdxPageScrollerButtons want;
        int maxPosition;
    };
    const Case cases[] = {
        {"longer content", 716, ForwardButton, 284},
        {"exactly three buttons wide", 30, 0, 970},
        {"just wider than three buttons", 31, ForwardButton, 969},
        {"content that fits", 1200, 0, 0},
    };
    for (const Case& c : cases) {
        scroller_->SetWidth(c.width);
        EXPECT_EQ(scroller_->ShownButtons(), c.want) << c.name;
        EXPECT_EQ(scroller_->MaxPosition(), c.maxPosition) << c.name;
        EXPECT_EQ(scroller_->Position(), 0) << c.name;
    }
}

TEST_F(PageScrollerTest, VerticalStripUsesTopAlignedChildrenAndTheHeight) {
    auto* column = new TWdxPageScroller(&form_);
    column->SetParent(&form_);
    column->SetBounds(0, 0, 80, 150);
    std::vector<TCustomControl*> rows;
    for (int i = 0; i < 4; ++i) {
        auto* row = new TCustomControl(&form_);
        row->SetAlign(alTop);
        row->SetBounds(0, 50 * i, 80, 50);
        row->SetParent(column);
        rows.push_back(row);
    }
    column->SetAutoRange(true);
    EXPECT_EQ(column->Range(), 200);
    EXPECT_EQ(column->NonClientBorders(), (TBorderWidths{0, 0, 0, 10}));
    EXPECT_EQ(column->NonClientHitTest(40, 145), HTSCROLLFORWARD);
    EXPECT_EQ(rows[0]->Width(), column->ClientWidth());
    column->SetPosition(20);
    EXPECT_EQ(column->NonClientBorders(), (TBorderWidths{0, 10, 0, 10}));
    EXPECT_EQ(rows[0]->Top(), -30);
    EXPECT_EQ(column->NonClientHitTest(40, 3), HTSCROLLBACK);
}

TEST_F(PageScrollerTest, ChildrenMoveByThePositionAndTheBackButton) {
    EXPECT_EQ(FirstThumbInWindow(), 0);
    scroller_->SetPosition(50);
    // The client area now starts after the back button: 60 in client coordinates, 50 on screen.
    EXPECT_EQ(thumbs_[0]->Left(), -60);
    EXPECT_EQ(FirstThumbInWindow(), -50);
    EXPECT_EQ(thumbs_[1]->Left(), 40);
    scroller_->SetPosition(0);
    EXPECT_EQ(thumbs_[0]->Left(), 0);
    EXPECT_EQ(scroller_->ShownButtons(), ForwardButton);
}

TEST_F(PageScrollerTest, RangeSettersAndAutoRange) {
    scroller_->SetRange(400);
    EXPECT_FALSE(scroller_->AutoRange());
    EXPECT_EQ(scroller_->MaxPosition(), 0);
    scroller_->SetRange(-5);
    EXPECT_EQ(scroller_->Range(), 0);
    scroller_->SetAutoRange(true);
    EXPECT_EQ(scroller_->Range(), 1000);
    scroller_->SetMargin(20);
    thumbs_[9]->SetWidth(150);
    EXPECT_EQ(scroller_->Range(), 1070) << "the margin counts at the next computation";
    scroller_->SetAutoRange(false);
    EXPECT_EQ(scroller_->Range(), 0);
    EXPECT_EQ(scroller_->ShownButtons(), 0);
}

TEST_F(PageScrollerTest, HandPlacedChildrenSetTheRangeAndTheirRemovalRealigns) {
    // The thumbnail strip's way: children placed one by one after AutoRange is on.
    auto* strip = new TWdxPageScroller(&form_);
    strip->SetParent(&form_);
    strip->SetOrientation(tpsoHorizontal);
    strip->SetBounds(0, 100, 300, 60);
    strip->SetAutoRange(true);
    std::vector<TCustomControl*> thumbs;
    for (int i = 0; i < 5; ++i) {
        auto* thumb = new TCustomControl(&form_);
        thumb->SetParent(strip);
        thumb->SetBounds(2 + 108 * i, 0, 106, 60);
        thumbs.push_back(thumb);
    }
    EXPECT_EQ(strip->Range(), 2 + 108 * 4 + 106);
    EXPECT_EQ(strip->ShownButtons(), ForwardButton);
    strip->SetPosition(100);
    EXPECT_EQ(thumbs[0]->Left() + strip->NonClientBorders().Left, 2 - 100);
    EXPECT_EQ(strip->Range(), 2 + 108 * 4 + 106) << "scrolling keeps the range";

    for (TCustomControl* thumb : thumbs)
        delete thumb;
    EXPECT_EQ(strip->Position(), 0);
    EXPECT_EQ(strip->ShownButtons(), 0);
    auto* next = new TCustomControl(&form_);
    next->SetParent(strip);
    next->SetBounds(2, 0, 106, 60);
    EXPECT_EQ(strip->Range(), 108);
    EXPECT_EQ(next->Left(), 2);
}

TEST_F(PageScrollerTest, ReAlignmentAskedDuringOneIsDropped) {
    scroller_->maxDepth = 0;
    scroller_->passes = 0;
    scroller_->SetPosition(120); // the back button appears: the frame changes mid-pass
    scroller_->SetWidth(500);
    scroller_->SetPosition(0);
    EXPECT_GT(scroller_->passes, 0);
    EXPECT_EQ(scroller_->maxDepth, 1);
}

TEST_F(PageScrollerTest, HoverRunAcceleratesAndStopsOnTheClientArea) {
    TScopedTestClock clock;
    WindowMouseMove(*scroller_, 710, 30);
    EXPECT_EQ(scroller_->RunDirection(), 1);
    clock.Advance(299);
    EXPECT_EQ(scroller_->Position(), 0);
    clock.Advance(1);
    EXPECT_EQ(scroller_->Position(), 1);
    clock.Advance(74);
    EXPECT_EQ(scroller_->Position(), 1);
    clock.Advance(1);
    EXPECT_EQ(scroller_->Position(), 3);
    clock.Advance(75);
    EXPECT_EQ(scroller_->Position(), 6);
    WindowMouseMove(*scroller_, 711, 31); // same button: the run goes on
    clock.Advance(75);
    EXPECT_EQ(scroller_->Position(), 10);

    WindowMouseMove(*scroller_, 300, 30);
    EXPECT_EQ(scroller_->RunDirection(), 0);
    EXPECT_FALSE(scroller_->StepTimerEnabled());
    clock.Advance(1000);
    EXPECT_EQ(scroller_->Position(), 10);
}

TEST_F(PageScrollerTest, HoverRunStopsAtTheEndOfTheRange) {
    TScopedTestClock clock;
    scroller_->SetPosition(280);
    WindowMouseMove(*scroller_, 710, 30);
    clock.Advance(300 + 75 * 3);
    EXPECT_EQ(scroller_->Position(), 284);
    EXPECT_FALSE(scroller_->StepTimerEnabled());
    EXPECT_EQ(scroller_->ShownButtons(), BackButton);
}

TEST_F(PageScrollerTest, WithoutAutoScrollHoveringDoesNothing) {
    TScopedTestClock clock;
    scroller_->SetAutoScroll(false);
    WindowMouseMove(*scroller_, 710, 30);
    clock.Advance(1000);
    EXPECT_EQ(scroller_->Position(), 0);
    EXPECT_EQ(scroller_->RunDirection(), 0);
}

class ClickRunTest : public PageScrollerTest {
protected:
    void SetUp() override {
        PageScrollerTest::SetUp();
        scroller_->SetAutoScroll(false);
        other_ = new TCustomControl(&form_);
        other_->SetParent(&form_);
        other_->SetBounds(0, 100, 50, 50);
    }
    // Presses the forward button; inLoop runs inside the click run's loop. A run the test
    // failed to end is ended after a while, so that the failure shows.
    void PressForward(std::function<void()> inLoop) {
        Application()->QueueCall([this, inLoop] {
            ranInLoop_ = CurrentTrackingLoop() != nullptr;
            inLoop();
        });
        Application()->QueueCall([this] { Guard(200); });
        WindowMousePress(*scroller_, 710, 30);
    }
    void Guard(int left) {
        if (!CurrentTrackingLoop()) return;
        if (left == 0) {
            endedByTest_ = true;
            CurrentTrackingLoop()->End();
            return;
        }
        Application()->QueueCall([this, left] { Guard(left - 1); });
    }
    static void OfferKey(std::uint16_t key) {
        TTrackEvent e;
        e.Kind = teKeyDown;
        e.Key = key;
        CurrentTrackingLoop()->Offer(e);
    }

    TCustomControl* other_ = nullptr;
    bool ranInLoop_ = false;
    bool endedByTest_ = false;
};

TEST_F(ClickRunTest, MovesNineAtOnceThenTenAfterTheDelayAndEndsOnEscape) {
    TScopedTestClock clock;
    int otherTicks = 0;
    SetControlTimer(*other_, 5, 100, [&] { ++otherTicks; });
    std::vector<int> seen;
    PressForward([&] {
        seen.push_back(scroller_->Position());
        clock.Advance(299);
        seen.push_back(scroller_->Position());
        clock.Advance(1);
        seen.push_back(scroller_->Position());
        clock.Advance(75);
        seen.push_back(scroller_->Position());
        OfferKey('A'); // other keys are discarded
        EXPECT_NE(CurrentTrackingLoop(), nullptr);
        OfferKey(VK_ESCAPE);
    });
    EXPECT_TRUE(ranInLoop_);
    EXPECT_FALSE(endedByTest_) << "Escape ended the run";
    EXPECT_EQ(seen, (std::vector<int>{9, 9, 19, 30}));
    EXPECT_EQ(otherTicks, 3) << "another timer keeps its ticks during the run";
    EXPECT_EQ(scroller_->RunDirection(), 0);
    EXPECT_FALSE(scroller_->StepTimerEnabled());
    EXPECT_EQ(CaptureControl(), nullptr);
    clock.Advance(1000);
    EXPECT_EQ(scroller_->Position(), 30);
    EXPECT_EQ(otherTicks, 13);
    KillControlTimer(*other_, 5);
}

TEST_F(ClickRunTest, RightClickIsIgnoredAndALeftPressEndsTheRun) {
    TScopedTestClock clock;
    bool stillRunning = false;
    PressForward([&] {
        const TPoint p = scroller_->ClientToScreen({100, 30});
        PostScreenMousePress(p.X, p.Y, mbRight);
        PostScreenMouseRelease(p.X, p.Y, mbRight);
        Application()->QueueCall([&, p] {
            stillRunning = CurrentTrackingLoop() != nullptr;
            clock.Advance(300);
            PostScreenMousePress(p.X, p.Y, mbLeft);
        });
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(endedByTest_);
    EXPECT_EQ(scroller_->Position(), 19);
}

TEST_F(ClickRunTest, LeavingTheWindowStopsTheStepsForGood) {
    TScopedTestClock clock;
    PressForward([&] {
        WindowMouseMove(form_, 400, 150, ShiftBit(ssLeft));
        clock.Advance(1000);
        EXPECT_EQ(scroller_->Position(), 9);
        EXPECT_FALSE(scroller_->StepTimerEnabled());
    });
    EXPECT_EQ(scroller_->Position(), 9);
}

// ---- Painting

TEST_F(PageScrollerTest, ButtonsArePaintedByTheThemeRaisedAtRestFlatWhenHot) {
    TScopedTestClock clock;
    const TColor dark = ColorToRGB(cl3DDkShadow) & 0xFFFFFF;
    const TColor shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
    TRasterImage rest = scroller_->GrabImage(true, false);
    EXPECT_EQ(rest.At(715, 59) & 0xFFFFFF, static_cast<std::uint32_t>(SwapRedBlue(dark)));
    WindowMouseMove(*scroller_, 710, 30);
    TRasterImage hot = scroller_->GrabImage(true, false);
    EXPECT_EQ(hot.At(715, 59) & 0xFFFFFF, static_cast<std::uint32_t>(SwapRedBlue(shadow)));
}

// A background of two colours split at x = 40 of the dock, so that where it lands shows the
// offset.
class SplitBackground : public TWdBasicBackground {
public:
    SplitBackground() : TWdBasicBackground(nullptr) {}
    void Draw(TCanvas& canvas, const TRect& rect) override {
        FillRectColor(canvas, {rect.Left, rect.Top, 40, rect.Bottom}, clRed);
        FillRectColor(canvas, {40, rect.Top, rect.Right, rect.Bottom}, clBlue);
    }
    void RegisterChanges(TChangeProc, void*) override {}
    void SysColorChanged() override {}
    void UnregisterChanges(TChangeProc, void*) override {}
    bool InUse() override { return inUse; }
    bool inUse = true;
};

// A dock site whose dock manager places the children keeps no range of its own.
TEST_F(PageScrollerTest, ADockSiteWithADockManagerHasNoAutomaticRange) {
    struct Case {
        bool dockSite, manager;
        int range;
    };
    for (const Case c : {Case{true, true, 0}, Case{true, false, 1000}, Case{false, true, 1000}}) {
        scroller_->SetDockSite(c.dockSite);
        scroller_->SetUseDockManager(c.manager);
        scroller_->Realign();
        EXPECT_EQ(scroller_->Range(), c.range) << c.dockSite << c.manager;
        EXPECT_TRUE(scroller_->AutoRange());
        EXPECT_EQ(scroller_->ShownButtons(), c.range ? ForwardButton : 0);
    }
}

// With ParentColor the scroller takes what its parent shows as background, and follows it.
TEST_F(PageScrollerTest, ParentColorIsTheParentsBackgroundColour) {
    class Answering : public TCustomControl, public TWdxBackdropSource {
    public:
        using TCustomControl::TCustomControl;
        TColor answer = clNone;
        bool PaintBackdrop(TCanvas&, const TRect&, TPoint) override { return false; }
        bool QueryBackgroundColor(TColor& color) override {
            if (answer == clNone) return false;
            color = answer;
            return true;
        }
    };
    auto* parent = new Answering(&form_);
    parent->SetParent(&form_);
    parent->SetColor(clBlue);
    parent->answer = clYellow;
    scroller_->SetParent(parent);
    scroller_->SetParentColor(true);
    EXPECT_EQ(scroller_->Color(), clYellow);
    parent->answer = clRed;
    parent->SetColor(clGreen);
    EXPECT_EQ(scroller_->Color(), clRed);
    parent->answer = clNone;
    parent->SetColor(clAqua);
    EXPECT_EQ(scroller_->Color(), clAqua);
}

TEST_F(PageScrollerTest, TransparentScrollerShowsTheDockBehindIt) {
    auto* dock = new TWdDock(&form_);
    dock->SetParent(&form_);
    dock->SetColor(clLime);
    SplitBackground background;
    dock->SetBackground(&background);
    for (TCustomControl* t : thumbs_)
        t->Hide();
    scroller_->SetAutoRange(false);
    scroller_->SetParent(dock);
    scroller_->SetBounds(30, 0, 60, 20);
    scroller_->SetColor(clNone);
    TRasterImage image = scroller_->GrabImage(false, false);
    EXPECT_EQ(image.At(5, 10) & 0xFFFFFF, 0xFF0000u) << "dock x 35: the background's red";
    EXPECT_EQ(image.At(15, 10) & 0xFFFFFF, 0x0000FFu) << "dock x 45: its blue";

    background.inUse = false;
    scroller_->Invalidate();
    image = scroller_->GrabImage(false, false);
    EXPECT_EQ(image.At(15, 10) & 0xFFFFFF, 0x00FF00u) << "without a background, the dock's colour";
    dock->SetBackground(nullptr);
    EXPECT_EQ(EffectiveBackgroundColor(nullptr), clBtnFace);
    EXPECT_EQ(EffectiveBackgroundColor(&form_), form_.Color());
}

} // namespace
