// Popup animation on the test clock: pacing in quanta of 16, the single outstanding step,
// finishing early (cursor, second start, failed start), slide offsets and stale steps.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/ui/application.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/tick_source.h"
#include "toolbar/wd2_anim.h"

namespace {

// A 100 x 60 window at (200, 100) with a 3-pixel frame; steps queue until Deliver.
class FakeAnimationTarget : public TWdAnimationTarget {
public:
    bool canFade = false;
    TRect window = Bounds(200, 100, 100, 60);
    TRect client = Bounds(203, 103, 94, 54);
    TPoint cursor{0, 0};

    int shown = 0;
    int done = 0;
    std::vector<int> opacities;
    bool regionLimited = false;
    TRegion region;
    std::vector<TPoint> draws;
    TSize drawnSize;
    std::vector<std::uint32_t> queued;
    std::function<void()> onDone;

    ~FakeAnimationTarget() override { StopAnimation(this); }

    bool CanFade() const override { return canFade; }
    TRect WindowScreenRect() const override { return window; }
    TRect ClientScreenRect() const override { return client; }
    TPoint CursorPos() const override { return cursor; }
    void PaintSnapshot(TCanvas&) override {}
    void ShowWithoutActivation() override { ++shown; }
    void SetOpacity(int alpha) override { opacities.push_back(alpha); }
    void SetWindowRegion(const TRegion* r) override {
        regionLimited = r != nullptr;
        region = r ? *r : TRegion();
    }
    void DrawSnapshot(const TBitmap& snapshot, TPoint at) override {
        draws.push_back(at);
        drawnSize = {snapshot.Width(), snapshot.Height()};
    }
    void PostAnimationStep(std::uint32_t generation) override { queued.push_back(generation); }
    void AnimationDone() override {
        ++done;
        if (onDone) onDone();
    }

    void Deliver() {
        const auto steps = std::exchange(queued, {});
        for (std::uint32_t g : steps)
            HandleAnimationStep(g);
    }
};

class AnimTest : public ::testing::Test {
protected:
    // Snapshots are bitmaps: the widget application comes first.
    AnimTest() { Application(); }
    ~AnimTest() override { StopAnimation(nullptr); }

    // Advances ms one millisecond at a time, delivering steps as the window would.
    void Run(FakeAnimationTarget& w, int ms) {
        for (int i = 0; i < ms; ++i) {
            clock_.Advance(1);
            w.Deliver();
        }
    }
    // Advances until a step is queued (at most limit ms); the time it took.
    int UntilStep(FakeAnimationTarget& w, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            clock_.Advance(1);
            if (!w.queued.empty()) return i;
        }
        return -1;
    }

    TScopedTestClock clock_;
    FakeAnimationTarget a_;
    FakeAnimationTarget b_;
};

TEST_F(AnimTest, FadeRisesInQuantaOf16AndEndsComplete) {
    a_.canFade = true;
    StartAnimation(a_, PopupAnimationDuration, true, 0);
    EXPECT_EQ(a_.shown, 1);
    EXPECT_EQ(a_.opacities, (std::vector<int>{32}));
    EXPECT_EQ(a_.drawnSize, (TSize{100, 60}));
    EXPECT_FALSE(a_.regionLimited);

    int endedAt = -1;
    for (int t = 1; t <= 300 && endedAt < 0; ++t) {
        clock_.Advance(1);
        a_.Deliver();
        if (a_.done) endedAt = t;
    }
    ASSERT_EQ(a_.done, 1);
    EXPECT_GE(endedAt, PopupAnimationDuration);
    EXPECT_LE(endedAt, PopupAnimationDuration + 20);

    ASSERT_GE(a_.opacities.size(), 3u);
    EXPECT_EQ(a_.opacities.back(), 255);
    const std::vector<int> steps(a_.opacities.begin() + 1, a_.opacities.end() - 1);
    EXPECT_LE(steps.size(), 15u);
    int last = 32;
    for (int p : steps) {
        EXPECT_EQ(p % 16, 0) << p;
        EXPECT_GT(p, last);
        EXPECT_LT(p, 255);
        last = p;
    }
    EXPECT_EQ(AnimatingTarget(), nullptr);
}

TEST_F(AnimTest, OnlyOneStepIsOutstandingAndItDrawsTheLatestProgress) {
    a_.canFade = true;
    StartAnimation(a_, 150, true, 0);
    clock_.Advance(100);
    ASSERT_EQ(a_.queued.size(), 1u);
    EXPECT_EQ(AnimationProgress(), 160);
    a_.Deliver();
    EXPECT_EQ(a_.opacities.back(), 160);
    // Once handled, the next quantum is posted again.
    EXPECT_GT(UntilStep(a_), 0);
}

TEST_F(AnimTest, TheCursorEnteringTheClientAreaShowsThePopupAtOnce) {
    a_.cursor = {10, 10};
    StartAnimation(a_, 150, false, adDownward);
    Run(a_, 20);
    a_.cursor = {150, 50}; // moved, still outside
    Run(a_, 20);
    EXPECT_EQ(a_.done, 0);
    EXPECT_TRUE(a_.regionLimited);

    // The pacer wakes at least once per quantum (under 10 ms at 150 ms).
    a_.cursor = {250, 130};
    Run(a_, 10);
    EXPECT_EQ(a_.done, 1);
    EXPECT_FALSE(a_.regionLimited);
    EXPECT_EQ(a_.draws.back(), (TPoint{0, 0}));
}

TEST_F(AnimTest, ASecondStartFinishesTheFirstAndItsStepsAreIgnored) {
    StartAnimation(a_, 150, false, adDownward);
    const std::uint32_t first = AnimationGeneration();
    ASSERT_GT(UntilStep(a_), 0);
    const auto staleSteps = a_.queued;

    StartAnimation(b_, 150, false, adUpward);
    EXPECT_EQ(a_.done, 1);
    EXPECT_FALSE(a_.regionLimited);
    EXPECT_EQ(a_.draws.back(), (TPoint{0, 0}));
    EXPECT_EQ(AnimationGeneration(), first + 1);
    EXPECT_EQ(AnimatingTarget(), &b_);

    // A step of the first animation reaching the window late draws nothing of the second.
    for (std::uint32_t g : staleSteps)
        HandleAnimationStep(g);
    EXPECT_TRUE(b_.regionLimited);
    EXPECT_TRUE(b_.region.IsEmpty());
    EXPECT_TRUE(b_.draws.empty());

    // Stopping another window leaves it running; stopping it ends it, and its queued step,
    // though of the current generation, no longer cuts the window.
    ASSERT_GT(UntilStep(b_), 0);
    StopAnimation(&a_);
    EXPECT_EQ(AnimatingTarget(), &b_);
    StopAnimation(&b_);
    EXPECT_EQ(b_.done, 1);
    b_.Deliver();
    EXPECT_FALSE(b_.regionLimited);
}

TEST_F(AnimTest, AWindowMayStartAnotherAnimationFromItsDoneHandler) {
    a_.onDone = [this] { StartAnimation(b_, 150, false, adDownward); };
    StartAnimation(a_, 150, false, adDownward);
    StopAnimation(&a_);
    EXPECT_EQ(a_.done, 1);
    EXPECT_EQ(AnimatingTarget(), &b_);
    EXPECT_EQ(b_.done, 0);
}

class FailingClock : public TTestClock {
public:
    TTickTimerId Start(int, bool, std::function<void()>) override {
        throw std::runtime_error("no timer");
    }
};

TEST_F(AnimTest, AStartWithoutAPacerShowsCompleteAndStillSendsDone) {
    TScopedTickSource failing(std::make_unique<FailingClock>());
    const std::uint32_t generation = AnimationGeneration();
    StartAnimation(a_, 150, false, adRightward);
    EXPECT_EQ(a_.shown, 1);
    EXPECT_EQ(a_.done, 1);
    EXPECT_FALSE(a_.regionLimited);
    EXPECT_EQ(a_.draws, (std::vector<TPoint>{{0, 0}}));
    EXPECT_EQ(AnimatingTarget(), nullptr);
    EXPECT_EQ(AnimationGeneration(), generation);
}

TEST_F(AnimTest, WithoutFadeSupportTheFirstStepSlidesByTheDirectionBits) {
    // 100 x 60 at progress 16: 6 and 4 pixels shown.
    struct Case {
        std::uint8_t direction;
        TPoint offset;
    };
    const Case cases[] = {
        {0, {0, 0}},
        {adDownward, {0, -56}},
        {adUpward, {0, 56}},
        {adRightward, {-94, 0}},
        {adLeftward, {94, 0}},
        {adDownward | adRightward, {-94, -56}},
        {adUpward | adLeftward, {94, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        FakeAnimationTarget w;
        StartAnimation(w, 150, true, c.direction);
        EXPECT_TRUE(w.opacities.empty());
        EXPECT_TRUE(w.regionLimited);
        EXPECT_TRUE(w.region.IsEmpty());
        ASSERT_GT(UntilStep(w), 0);
        EXPECT_EQ(AnimationProgress(), 16);
        w.Deliver();
        const TPoint o = c.offset;
        EXPECT_TRUE(w.region == TRegion(Rect(o.X, o.Y, o.X + 100, o.Y + 60)));
        ASSERT_EQ(w.draws.size(), 1u);
        EXPECT_EQ(w.draws[0], o);
        StopAnimation(&w);
        EXPECT_EQ(w.done, 1);
    }
}

// A red popup window that paints the animation's frame while there is one, as menus do.
class RedPopup : public TPopupWindow {
public:
    RedPopup() : TPopupWindow(nullptr), target(*this) {}
    TWdPopupWindowTarget target;

protected:
    void Paint() override {
        if (target.PaintFrame(*Canvas(), false)) return;
        Canvas()->Brush().SetColor(clRed);
        Canvas()->FillRect(ClientRect());
    }
};

TEST(PopupWindowTargetTest, SlidesThePopupWindowInThroughItsRegionAndSnapshot) {
    Application();
    TScopedTestClock clock;
    RedPopup popup;
    popup.SetBounds(100, 100, 80, 40);
    int done = 0;
    popup.target.OnAnimationDone = [&] { ++done; };

    StartAnimation(popup.target, 150, false, adDownward);
    EXPECT_TRUE(popup.Visible());
    EXPECT_TRUE(popup.HasWindowRegion());
    EXPECT_TRUE(popup.WindowRegion().IsEmpty());

    clock.Advance(10);
    Application()->ProcessMessages();
    // Progress 16 shows the bottom 3 rows of the snapshot at the top of the window.
    EXPECT_TRUE(popup.WindowRegion() == TRegion(Rect(0, -37, 80, 3)));
    TBitmap frame(80, 40);
    frame.Canvas().Brush().SetColor(clWhite);
    frame.Canvas().FillRect(Rect(0, 0, 80, 40));
    ASSERT_TRUE(popup.target.PaintFrame(frame.Canvas(), false));
    EXPECT_EQ(frame.Canvas().Pixel(40, 1), clRed);
    EXPECT_EQ(frame.Canvas().Pixel(40, 10), clWhite);

    clock.Advance(200);
    Application()->ProcessMessages();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(popup.HasWindowRegion());
    EXPECT_FALSE(popup.target.PaintFrame(frame.Canvas(), false));
}

TEST(PopupAppearanceTest, FollowsTheMenuSettingsAndTheShowingPopup) {
    struct Case {
        bool animation;
        bool fade;
        TWdPopupShowing showing;
        TWdPopupAppearance expected;
    };
    using A = TWdPopupAppearance;
    const Case cases[] = {
        {false, true, {false, false, false, adDownward}, A::Show},
        {true, false, {false, false, false, 0}, A::Show},
        {true, false, {false, false, false, adDownward}, A::Slide},
        {true, true, {false, false, false, 0}, A::Fade},
        // A later popup of the same loop, and one opened from the keyboard with its first item
        // selected, show at once.
        {true, true, {true, false, false, adDownward}, A::Show},
        {true, true, {false, true, false, adDownward}, A::Show},
        {true, true, {false, false, true, adDownward}, A::Show},
    };
    for (const Case& c : cases) {
        TSystemProfile profile;
        profile.MenuAnimation = c.animation;
        profile.MenuFade = c.fade;
        TScopedSystemProfile scope(profile);
        EXPECT_EQ(PopupAppearance(c.showing), c.expected)
            << c.animation << c.fade << c.showing.ParentNoAnimation << c.showing.HasSelection
            << c.showing.AlreadyVisible << int(c.showing.Direction);
    }
}

TEST(PopupAppearanceTest, IsOffByDefault) {
    EXPECT_EQ(PopupAppearance({false, false, false, adDownward}), TWdPopupAppearance::Show);
}

} // namespace
