// The floating form: its hit codes by ShowCaption, Resizable and corner sizing, the resize
// step's limits, Escape in a framed resize, close requests and clicks that leave the form
// active.

#include "toolbar/wd2_floating.h"

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <functional>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_dockable.h"

namespace {

class FloatingTest : public ::testing::Test {
protected:
    FloatingTest() {
        form_.SetBounds(0, 0, 400, 300);
        form_.Show();
        w_ = new Window(&form_);
        w_->SetParent(&form_);
        w_->SetFloating(true);
        fp_ = w_->FloatParent();
        fp_->SetBounds(100, 100, fp_->Width(), fp_->Height());
        Application()->ProcessMessages();
    }
    TForm form_{nullptr};
    Window* w_;
    TWdFloatingWindowParent* fp_;
};

TEST_F(FloatingTest, FrameGeometry) {
    // A 4-px sizing frame and a 15-px caption around 60 x 18.
    EXPECT_EQ(fp_->Width(), 68);
    EXPECT_EQ(fp_->Height(), 41);
    EXPECT_EQ(fp_->CaptionRect(false), Rect(4, 4, 64, 18));
    EXPECT_EQ(fp_->CaptionRect(true), Rect(4, 4, 50, 18));
    EXPECT_EQ(fp_->CloseButtonRect(), Rect(50, 4, 64, 18));
    EXPECT_EQ(w_->ClientWidth(), 60);
    EXPECT_EQ(w_->ClientHeight(), 18);
}

TEST_F(FloatingTest, HitCodes) {
    struct Case {
        int x, y, code;
    };
    const Case eightCorners[] = {
        {10, 8, HitCaption}, {55, 8, HitFloatingCloseButton},
        {20, 30, HTCLIENT},  {0, 20, HTLEFT},
        {0, 5, HTTOPLEFT},   {67, 40, HTBOTTOMRIGHT},
        {30, 1, HTTOP},      {30, 39, HTBOTTOM},
        {10, 1, HTTOPLEFT},  {66, 20, HTRIGHT},
        {80, 20, HTNOWHERE},
    };
    for (const Case& c : eightCorners)
        EXPECT_EQ(fp_->NonClientHitTest(c.x, c.y), c.code) << c.x << "," << c.y;
    // Without corner sizing: sides only, top and bottom first.
    w_->ResizeStyles = 0;
    for (const Case& c : {Case{0, 5, HTLEFT}, Case{0, 1, HTTOP}, Case{67, 40, HTBOTTOM}})
        EXPECT_EQ(fp_->NonClientHitTest(c.x, c.y), c.code) << c.x << "," << c.y;
    // No close button: the whole band is caption.
    w_->SetCloseButton(false);
    EXPECT_EQ(fp_->NonClientHitTest(55, 8), HitCaption);
    // No caption: no band; the frame is a plain border.
    w_->SetShowCaption(false);
    EXPECT_EQ(fp_->Height(), 26);
    EXPECT_EQ(fp_->NonClientHitTest(10, 8), HTCLIENT);
    EXPECT_EQ(fp_->NonClientHitTest(10, 2), HTTOP);
    // Not resizable: a 3-px frame that gives no sizing codes.
    w_->SetShowCaption(true);
    w_->SetResizable(false);
    EXPECT_EQ(fp_->Width(), 66);
    EXPECT_EQ(fp_->NonClientHitTest(0, 20), HTNOWHERE);
    EXPECT_EQ(fp_->NonClientHitTest(65, 38), HTNOWHERE);
    EXPECT_EQ(fp_->NonClientHitTest(10, 8), HitCaption);
}

TEST(WdFloatingResize, EdgesMoveWithinTheLimits) {
    const TRect start = Bounds(100, 100, 68, 41);
    struct Case {
        int side;
        TPoint travel;
        TRect result;
    } cases[] = {
        {1, {30, 50}, Rect(100, 100, 198, 141)},  // right: the width only
        {0, {-30, 5}, Rect(70, 100, 168, 141)},   // left edge
        {0, {50, 0}, Rect(118, 100, 168, 141)},   // left edge stopped by the 50 minimum
        {5, {0, 300}, Rect(100, 100, 168, 241)},  // bottom stopped by the 141 maximum
        {3, {-10, -10}, Rect(90, 90, 168, 141)},  // top-left corner
        {7, {-40, -40}, Rect(100, 100, 150, 130)} // bottom-right shrinks to the minimums
    };
    for (const Case& c : cases)
        EXPECT_EQ(WdSizeTrackRect(start, c.side, c.travel, {50, 30}, {0, 141}), c.result) << c.side;
}

TEST_F(FloatingTest, EscapeInAFramedResizeKeepsTheSize) {
    w_->SetSmoothDrag(false);
    const TRect before = fp_->BoundsRect();
    auto resize = [&](std::function<void()> fromLoop) {
        Application()->QueueCall(std::move(fromLoop));
        auto running = std::make_shared<bool>(true);
        Application()->QueueCallAfter(3000, [running] {
            if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
        });
        fp_->RunSizeLoop(1);
        *running = false;
    };
    const TPoint edge{before.Right - 1, before.Top + 20};
    resize([&] {
        PostScreenMouseMove(edge.X + 40, edge.Y, ShiftBit(ssLeft));
        Application()->QueueCall([&] { PressKey(*w_, VK_ESCAPE); });
    });
    EXPECT_EQ(fp_->BoundsRect(), before);
    EXPECT_EQ(CaptureControl(), nullptr);
}

TEST_F(FloatingTest, ACloseRequestClosesTheTopFormAndTheWindowStays) {
    int closes = 0;
    form_.OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = caHide;
    };
    fp_->WindowCloseRequested(); // what Alt+F4 on the floating form asks
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form_.Visible());
    EXPECT_TRUE(w_->Visible());
}

TEST_F(FloatingTest, AClickLeavesTheFormActive) {
    auto* edit = new TEdit(&form_);
    edit->SetParent(&form_);
    FocusControl(*edit);
    // The floating form declines the focus (the offscreen platform tracks no active window).
    EXPECT_TRUE(fp_->NoActivate());
    // Not resizable and no caption: a press on the frame starts nothing.
    w_->SetResizable(false);
    w_->SetShowCaption(false);
    WindowMousePress(*fp_, 0, 10);
    WindowMouseRelease(*fp_, 0, 10);
    Application()->ProcessMessages();
    EXPECT_FALSE(fp_->Active());
    EXPECT_EQ(form_.ActiveControl(), edit);
}

// A press on the floating form activates the window's form when another window was active,
// unless ActivateParent is off or the window floats on top of all forms. (Read at once: the
// offscreen platform activates every window it shows, the floating form too, when its events
// are processed.)
TEST_F(FloatingTest, APressActivatesTheWindowsFormWithActivateParent) {
    struct Case {
        bool activateParent;
        TWdFloatingMode mode;
        bool client;
        bool formActive;
    };
    const Case cases[] = {
        {true, fmOnTopOfParentForm, false, true},
        {true, fmOnTopOfParentForm, true, true},
        {false, fmOnTopOfParentForm, false, false},
        {true, fmOnTopOfAllForms, true, false},
    };
    TForm other(nullptr);
    other.SetBounds(500, 0, 200, 100);
    other.Show();
    Application()->ProcessMessages();
    for (const Case& c : cases) {
        w_->SetActivateParent(c.activateParent);
        w_->SetFloatingMode(c.mode);
        Application()->ProcessMessages();
        other.ActivateWindow();
        ASSERT_EQ(Screen().ActiveForm(), &other);
        // Any button activates; the right one starts no move or resize loop.
        if (c.client)
            WindowMousePress(*w_, 5, 5, mbRight);
        else
            WindowMousePress(*fp_, 0, 10, mbRight);
        EXPECT_EQ(Screen().ActiveForm(), c.formActive ? &form_ : &other)
            << c.activateParent << c.mode << c.client;
        if (c.client)
            WindowMouseRelease(*w_, 5, 5, mbRight);
        else
            WindowMouseRelease(*fp_, 0, 10, mbRight);
    }
}

TEST_F(FloatingTest, EscapeGivesTheFocusBackToTheForm) {
    EXPECT_TRUE(fp_->DialogKey(VK_ESCAPE, 0));
    EXPECT_FALSE(fp_->DialogKey(VK_ESCAPE, ShiftBit(ssShift)));
}

} // namespace
