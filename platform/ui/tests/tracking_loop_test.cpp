// The tracking loop (capture, filter, ending, handing a press on), control timers, the control
// at a screen point and popup windows (no activation, opacity, region).

#include "platform/ui/tracking_loop.h"

#include "platform/core/exception.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/form.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"
#include "ui_test_support.h"

namespace {

// A painted control that logs the mouse input reaching it.
class Pad : public TCustomControl {
public:
    Pad(TComponent* owner, EventLog& log) : TCustomControl(owner), log_(log) {}
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        log_(Name() + " down " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseDown(b, s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        log_(Name() + " up " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseUp(b, s, x, y);
    }

private:
    EventLog& log_;
};

std::string Describe(const TTrackEvent& e) {
    static const char* kinds[] = {"down",    "up",    "move", "wheel",
                                  "keydown", "keyup", "char", "timer"};
    std::string s = kinds[e.Kind];
    switch (e.Kind) {
    case teKeyDown:
    case teKeyUp:
        return s + " " + std::to_string(e.Key);
    case teChar:
        return s + " " + std::string(1, static_cast<char>(e.Char));
    case teTimer:
        return s + " " + std::to_string(e.TimerId);
    case teMouseWheel:
        s += " " + std::to_string(e.WheelDelta);
        [[fallthrough]];
    default:
        return s + " " + std::to_string(e.ScreenPos.X) + "," + std::to_string(e.ScreenPos.Y) +
               (e.Target ? " " + e.Target->Name() : std::string(" -"));
    }
}

class TrackingLoopTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 300);
        bar = new Pad(form.get(), log);
        bar->SetName("bar");
        bar->SetParent(form.get());
        bar->SetBounds(0, 0, 200, 30);
        other = new Pad(form.get(), log);
        other->SetName("other");
        other->SetParent(form.get());
        other->SetBounds(0, 100, 200, 100);
        form->Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        UiTest::TearDown();
    }
    TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }

    EventLog log;
    std::unique_ptr<TForm> form;
    Pad* bar = nullptr;
    Pad* other = nullptr;
};

TEST_F(TrackingLoopTest, FilterSeesPostedMouseInputInOrderAndEndsOnRelease) {
    const TPoint p1 = At(bar, 10, 10), p2 = At(bar, 50, 12);
    PostScreenMousePress(p1.X, p1.Y);
    PostScreenMouseMove(p2.X, p2.Y, ShiftBit(ssLeft));
    PostScreenMouseWheel(p2.X, p2.Y, -120);
    PostScreenMouseRelease(p2.X, p2.Y);
    PostScreenMouseMove(p1.X, p1.Y); // after the end: stays queued for the form

    TTrackingLoop loop(bar);
    std::vector<std::string> seen;
    TControl* captureDuring = nullptr;
    const TTrackEndReason why = loop.Run([&](const TTrackEvent& e) {
        seen.push_back(Describe(e));
        captureDuring = CaptureControl();
        if (e.Kind == teMouseUp) loop.End();
        return trEat;
    });

    const std::string a = std::to_string(p1.X) + "," + std::to_string(p1.Y);
    const std::string b = std::to_string(p2.X) + "," + std::to_string(p2.Y);
    EXPECT_EQ(seen, (std::vector<std::string>{"down " + a + " bar", "move " + b + " bar",
                                              "wheel -120 " + b + " bar", "up " + b + " bar"}));
    EXPECT_EQ(why, terEnded);
    EXPECT_EQ(captureDuring, bar);
    EXPECT_EQ(CaptureControl(), nullptr);
    EXPECT_EQ(CurrentTrackingLoop(), nullptr);
    EXPECT_TRUE(log.lines.empty()) << "eaten input never reaches the control";
    EXPECT_EQ(LastInputPos().X, p2.X);
    Application()->ProcessMessages();
    EXPECT_EQ(LastInputPos().X, p1.X) << "the move queued after the end is still delivered";
}

TEST_F(TrackingLoopTest, KeysAndTheirCharactersReachTheFilterUnlessTheKeyIsEaten) {
    struct Case {
        bool eatKeyDown;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"keydown 65", "char a", "keyup 65", "keydown 66", "char B", "keyup 66"}},
        {true, {"keydown 65", "keyup 65", "keydown 66", "keyup 66"}},
    };
    for (const Case& c : cases) {
        bar->PostKey('A');
        bar->PostKey('B', ShiftBit(ssShift));
        TTrackingLoop loop(bar);
        std::vector<std::string> seen;
        loop.Run([&](const TTrackEvent& e) {
            seen.push_back(Describe(e));
            if (e.Kind == teKeyUp && e.Key == 'B') loop.End();
            if (e.Kind == teKeyDown && !c.eatKeyDown) return trDispatch;
            return trEat;
        });
        EXPECT_EQ(seen, c.expected) << "eat key down " << c.eatKeyDown;
    }
}

TEST_F(TrackingLoopTest, ATranslatedKeyTypesItsCharactersButReachesNoControl) {
    FocusControl(*bar);
    int keyDowns = 0, keyPresses = 0;
    bar->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { ++keyDowns; };
    bar->OnKeyPress = [&](TObject*, char16_t&) { ++keyPresses; };
    bar->PostKey('A');
    Application()->ProcessMessages();
    ASSERT_EQ(keyDowns, 1) << "without a loop the key reaches the control";
    ASSERT_EQ(keyPresses, 1);
    keyDowns = keyPresses = 0;
    bar->PostKey('A');
    bar->PostKey('B');
    bar->PostKey(VK_F5);
    TTrackingLoop loop(bar);
    std::vector<std::string> seen;
    loop.Run([&](const TTrackEvent& e) {
        seen.push_back(Describe(e));
        if (e.Kind == teKeyUp && e.Key == VK_F5) loop.End();
        if (e.Kind == teChar && e.Char == u'b') return trEndLoop; // the character ends it
        return e.Kind == teKeyDown ? trTranslate : trEat;
    });
    // The loop ended on "b": the rest of the keys wait in the queue; the "b" itself is gone.
    EXPECT_EQ(seen, (std::vector<std::string>{"keydown 65", "char a", "keyup 65", "keydown 66",
                                              "char b"}));
    EXPECT_EQ(keyDowns, 0);
    EXPECT_EQ(keyPresses, 0);
    Application()->ProcessMessages();
    EXPECT_EQ(keyDowns, 1) << "only F5, queued after the end, reaches the control";
    EXPECT_EQ(keyPresses, 0);
}

TEST_F(TrackingLoopTest, LosingTheCaptureEndsTheLoopAndLaterInputIsDeliveredNormally) {
    const TPoint p = At(other, 20, 30);
    PostScreenMouseMove(p.X, p.Y);
    PostScreenMousePress(p.X, p.Y);
    PostScreenMouseRelease(p.X, p.Y);
    TTrackingLoop loop(bar);
    std::vector<std::string> seen;
    const TTrackEndReason why = loop.Run([&](const TTrackEvent& e) {
        seen.push_back(Describe(e));
        other->SetMouseCapture(true); // someone else takes the capture
        return trEat;
    });
    EXPECT_EQ(why, terCaptureLost);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(CaptureControl(), other) << "the loop does not take back what it lost";
    other->SetMouseCapture(false);
    Application()->ProcessMessages();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"other down 20,30", "other up 20,30"}));
}

TEST_F(TrackingLoopTest, PressOutsideEndsTheLoopAndStillReachesTheControlUnderIt) {
    const TPoint inBar = At(bar, 5, 5), outside = At(other, 40, 50);
    PostScreenMouseMove(inBar.X, inBar.Y);
    PostScreenMousePress(outside.X, outside.Y);
    PostScreenMouseRelease(outside.X, outside.Y);
    TTrackingLoop loop(bar);
    std::vector<std::string> seen;
    bool running = true;
    other->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log(running ? "press inside the loop" : "press after the loop");
    };
    const TTrackEndReason why = loop.Run([&](const TTrackEvent& e) {
        seen.push_back(Describe(e));
        if (e.Kind == teMouseDown && FindDragTarget(e.ScreenPos, true) != bar) return trEndLoop;
        return trEat;
    });
    running = false;
    EXPECT_EQ(why, terEnded);
    ASSERT_EQ(seen.size(), 2u) << "the press is offered once; the release waits unseen";
    EXPECT_EQ(seen[1].substr(0, 4), "down");
    EXPECT_TRUE(log.lines.empty());
    Application()->ProcessMessages();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"other down 40,50", "press after the loop",
                                                   "other up 40,50"}));
}

TEST_F(TrackingLoopTest, EndingTerminationAndMisuse) {
    // Ending from a queued call while the loop waits.
    {
        TTrackingLoop loop(nullptr);
        Application()->QueueCall([&] { loop.End(); });
        EXPECT_EQ(loop.Run([](const TTrackEvent&) { return trEat; }), terEnded);
        EXPECT_NE(loop.CaptureHolder(), nullptr) << "a hidden control of its own holds it";
    }
    // Terminating the application ends it.
    {
        TTrackingLoop loop(bar);
        Application()->QueueCall([] { Application()->Terminate(); });
        EXPECT_EQ(loop.Run([](const TTrackEvent&) { return trEat; }), terTerminated);
        Application()->ResetTerminated();
    }
    // Running twice at once is refused; a throwing filter eats the event and the loop goes on.
    {
        const TPoint p = At(bar, 1, 1);
        PostScreenMouseMove(p.X, p.Y);
        PostScreenMouseMove(p.X + 1, p.Y);
        TTrackingLoop loop(bar);
        int calls = 0;
        bool refused = false;
        std::vector<std::string> errors;
        Application()->OnException = [&](TObject*, const std::exception& e) {
            errors.push_back(e.what());
        };
        loop.Run([&](const TTrackEvent&) -> TTrackResult {
            if (++calls == 2) {
                loop.End();
                return trEat;
            }
            try {
                loop.Run([](const TTrackEvent&) { return trEat; });
            } catch (const EInvalidOperation&) {
                refused = true;
            }
            throw Exception("filter failed");
        });
        EXPECT_TRUE(refused);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(errors, (std::vector<std::string>{"filter failed"}));
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(TrackingLoopTest, ControlTimersGoThroughTheLoopFilterFirst) {
    TScopedTestClock clock;
    int fired = 0;
    SetControlTimer(*other, 9001, 100, [&] { ++fired; });
    clock.Advance(100);
    EXPECT_EQ(fired, 1) << "without a loop the timer runs its call";

    std::vector<std::string> seen;
    TTrackingLoop loop(bar);
    Application()->QueueCall([&] { clock.Advance(200); });
    loop.Run([&](const TTrackEvent& e) {
        seen.push_back(Describe(e) + " " + e.Target->Name());
        if (seen.size() == 2) loop.End();
        return seen.size() == 1 ? trEat : trDispatch;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"timer 9001 other", "timer 9001 other"}));
    EXPECT_EQ(fired, 2) << "the eaten tick did not run the call, the one let through did";

    EXPECT_TRUE(ControlTimerActive(*other, 9001));
    KillControlTimer(*other, 9001);
    EXPECT_FALSE(ControlTimerActive(*other, 9001));
    clock.Advance(500);
    EXPECT_EQ(fired, 2);

    // A timer that kills itself, and one whose control is freed, stop.
    SetControlTimer(*other, 1, 10, [&] {
        ++fired;
        KillControlTimer(*other, 1);
    });
    auto* doomed = new Pad(form.get(), log);
    SetControlTimer(*doomed, 2, 10, [&] { fired += 100; });
    delete doomed;
    clock.Advance(50);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(clock.Clock().Pending(), 0);
}

TEST_F(TrackingLoopTest, ControlAtScreenPointIncludesDisabledOnesAndRespectsShapes) {
    other->SetEnabled(false);
    TPopupWindow popup(nullptr);
    popup.SetName("popup");
    const TPoint over = At(other, 150, 50);
    popup.SetBounds(over.X, over.Y, 40, 40);
    popup.SetWindowRegion(TRegion(TRect{0, 0, 20, 20}));
    popup.Show();
    Application()->ProcessMessages();

    struct Case {
        TPoint at;
        bool allowDisabled;
        TControl* expected;
    };
    const Case cases[] = {
        {At(bar, 3, 3), true, bar},
        {At(other, 3, 3), true, other},
        {At(other, 3, 3), false, form.get()},
        {TPoint{over.X + 5, over.Y + 5}, true, &popup},
        {TPoint{over.X + 30, over.Y + 30}, true, other}, // outside the popup's shape
        {TPoint{5000, 5000}, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDragTarget(c.at, c.allowDisabled), c.expected)
            << c.at.X << "," << c.at.Y << " disabled " << c.allowDisabled;
}

TEST_F(TrackingLoopTest, PopupWindowKeepsTheActiveWindowActiveAndStaysWhereItIsPlaced) {
    form->Widget()->activateWindow();
    Application()->ProcessMessages();
    ASSERT_EQ(Screen().ActiveForm(), form.get());

    TPopupWindow window(nullptr);
    window.SetBounds(650, 420, 120, 80);
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(window.Showing());
    window.Show();
    Application()->ProcessMessages();
    EXPECT_TRUE(window.Showing());
    EXPECT_EQ(Screen().ActiveForm(), form.get());
    EXPECT_EQ(window.Widget()->geometry(), QRect(650, 420, 120, 80));
    EXPECT_EQ(window.ClientToScreen({0, 0}).X, 650);
    EXPECT_TRUE(window.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);

    int presses = 0;
    window.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        ++presses;
    };
    PostScreenMousePress(660, 440);
    PostScreenMouseRelease(660, 440);
    Application()->ProcessMessages();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(Screen().ActiveForm(), form.get()) << "a click on it does not activate it";

    window.SetBounds(10, 15, 50, 60);
    EXPECT_EQ(window.Widget()->geometry(), QRect(10, 15, 50, 60));
    window.Hide();
    EXPECT_FALSE(window.Showing());
    EXPECT_THROW(window.SetParent(form.get()), EInvalidOperation);
    EXPECT_EQ(window.Parent(), nullptr);
}

// A popup window with borders of its own: the outer window carries them and the popup's
// nature, the client area lies inside.
class FramedPopup : public TPopupWindow {
public:
    explicit FramedPopup(EventLog& log) : TPopupWindow(nullptr), log_(log) {
        SetNonClientBorders({3, 3, 3, 3});
    }
    void PaintNonClient(TCanvas& canvas) override {
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({0, 0, Width(), Height()});
    }
    void Paint() override {
        Canvas()->Brush().SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
    void NonClientMouseDown(TMouseButton, int hit, TShiftState, int x, int y) override {
        log_("nc down " + std::to_string(hit) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override {
        log_("down " + std::to_string(x) + "," + std::to_string(y));
    }

private:
    EventLog& log_;
};

TEST_F(TrackingLoopTest, APopupWithBordersKeepsItsPlaceFlagsAndLook) {
    form->Widget()->activateWindow();
    Application()->ProcessMessages();
    FramedPopup window(log);
    window.SetBounds(650, 420, 120, 80);
    window.Show();
    Application()->ProcessMessages();
    EXPECT_TRUE(window.Showing());
    EXPECT_EQ(Screen().ActiveForm(), form.get());
    const TPoint client = window.ClientToScreen({0, 0});
    EXPECT_EQ(client.X, 653);
    EXPECT_EQ(client.Y, 423);
    EXPECT_EQ(window.ClientWidth(), 114);

    const TRasterImage image = window.GrabImage(true, false);
    ASSERT_EQ(image.Width, 120);
    EXPECT_EQ(image.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(image.At(60, 40), 0xFF0000FFu);

    PostScreenMousePress(651, 440);
    PostScreenMousePress(663, 440);
    Application()->ProcessMessages();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"nc down " + std::to_string(HTBORDER) + " 1,20",
                                                   "down 10,17"}));
    EXPECT_EQ(Screen().ActiveForm(), form.get());

    window.SetOpacity(64);
    window.SetWindowRegion(TRegion::FromEllipse(TRect{0, 0, 120, 80}));
    window.SetBounds(10, 15, 50, 60);
    EXPECT_EQ(window.ClientToScreen({0, 0}).X, 13);
    window.Hide();
    EXPECT_FALSE(window.Showing());
}

TEST_F(TrackingLoopTest, PopupOpacityAndRegionRoundTrip) {
    TPopupWindow window(nullptr);
    window.SetBounds(20, 20, 100, 50);
    window.Show();
    EXPECT_EQ(window.Opacity(), 255);
    window.SetOpacity(64);
    EXPECT_EQ(window.Opacity(), 64);
    EXPECT_NEAR(window.Widget()->windowOpacity(), 64 / 255.0, 0.01);

    EXPECT_FALSE(window.HasWindowRegion());
    const TRegion shape = TRegion::FromEllipse(TRect{0, 0, 100, 50});
    window.SetWindowRegion(shape);
    EXPECT_TRUE(window.HasWindowRegion());
    EXPECT_EQ(window.WindowRegion(), shape);
    EXPECT_TRUE(window.Widget()->mask().contains(QPoint(50, 25)));
    EXPECT_FALSE(window.Widget()->mask().contains(QPoint(1, 1)));

    // An empty region hides every pixel; clearing shows the whole window again.
    window.SetWindowRegion(TRegion());
    EXPECT_TRUE(window.HasWindowRegion());
    EXPECT_TRUE(window.WindowRegion().IsEmpty());
    EXPECT_FALSE(window.Widget()->mask().isEmpty());
    EXPECT_FALSE(window.Widget()->mask().contains(QPoint(0, 0)));
    window.ClearWindowRegion();
    EXPECT_FALSE(window.HasWindowRegion());
    EXPECT_TRUE(window.Widget()->mask().isEmpty());
}

} // namespace
