// The reversible overlay: a mark shows over the host and its children, the same mark shown
// again is gone, and the window's own pixels are never changed.

#include "platform/ui/overlay.h"

#include <memory>

#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

TColor PixelAt(const TRasterImage& image, int x, int y) {
    const std::uint32_t argb = image.At(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

class OverlayTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 200, 120);
        form->SetColor(RGB(255, 255, 255));
        child = new TCustomControl(form.get());
        child->SetParent(form.get());
        child->SetBounds(100, 0, 100, 120);
        child->SetColor(RGB(0, 0, 200));
        form->Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        UiTest::TearDown();
    }
    TRasterImage Grab() const {
        Application()->ProcessMessages();
        return form->GrabImage();
    }
    std::unique_ptr<TForm> form;
    TCustomControl* child = nullptr;
};

constexpr TColor kMark = RGB(80, 80, 80);

TEST_F(OverlayTest, AMarkShowsOverTheHostAndItsChildrenAndTheSameMarkAgainTakesItAway) {
    const TRasterImage before = Grab();
    TOverlay overlay(*form);
    // Across the boundary between the form and its child.
    const TRegion shape = TRegion(Rect(90, 10, 110, 20)).United(TRegion(Rect(95, 20, 105, 30)));

    overlay.Toggle(shape, kMark);
    const TRasterImage shown = Grab();
    EXPECT_EQ(overlay.Count(), 1);
    EXPECT_EQ(PixelAt(shown, 92, 12), kMark);  // over the form
    EXPECT_EQ(PixelAt(shown, 108, 12), kMark); // over the child
    EXPECT_EQ(PixelAt(shown, 96, 25), kMark);
    EXPECT_EQ(PixelAt(shown, 92, 25), PixelAt(before, 92, 25)); // outside the shape
    EXPECT_EQ(PixelAt(shown, 120, 60), PixelAt(before, 120, 60));

    overlay.Toggle(shape, kMark);
    EXPECT_EQ(overlay.Count(), 0);
    EXPECT_EQ(Grab().Pixels, before.Pixels);
}

TEST_F(OverlayTest, MarksComeAndGoIndependently) {
    const TRasterImage before = Grab();
    TOverlay overlay(*form);
    overlay.Toggle(Rect(10, 10, 20, 20), kMark);
    overlay.Toggle(Rect(30, 10, 40, 20), kMark);
    // The same place in another colour is another mark.
    overlay.Toggle(Rect(10, 10, 20, 20), RGB(200, 0, 0));
    EXPECT_EQ(overlay.Count(), 3);

    overlay.Toggle(Rect(10, 10, 20, 20), kMark);
    TRasterImage img = Grab();
    EXPECT_EQ(PixelAt(img, 15, 15), RGB(200, 0, 0));
    EXPECT_EQ(PixelAt(img, 35, 15), kMark);

    overlay.Clear();
    EXPECT_EQ(overlay.Count(), 0);
    EXPECT_EQ(Grab().Pixels, before.Pixels);
}

// A drag step takes the mark away and shows the next: only where they were and are is
// repainted, not everything under the host.
TEST_F(OverlayTest, ADragStepRepaintsNothingAwayFromItsMarks) {
    struct Counting : TCustomControl {
        using TCustomControl::TCustomControl;
        int paints = 0;
        void Paint() override {
            ++paints;
            TCustomControl::Paint();
        }
    };
    auto* far = new Counting(form.get());
    far->SetParent(form.get());
    far->SetBounds(150, 60, 40, 40);
    const TRasterImage before = Grab();
    TOverlay overlay(*form);
    overlay.Toggle(Rect(10, 10, 17, 110), kMark);
    Grab();
    far->paints = 0;
    for (int x = 18; x <= 42; x += 8) {
        overlay.Toggle(Rect(x - 8, 10, x - 1, 110), kMark);
        overlay.Toggle(Rect(x, 10, x + 7, 110), kMark);
        Application()->ProcessMessages();
    }
    EXPECT_EQ(far->paints, 0);
    const TRasterImage img = Grab();
    EXPECT_EQ(PixelAt(img, 45, 50), kMark);
    EXPECT_EQ(PixelAt(img, 12, 50), PixelAt(before, 12, 50));
    EXPECT_EQ(PixelAt(img, 30, 50), PixelAt(before, 30, 50));

    overlay.Toggle(Rect(42, 10, 49, 110), kMark);
    EXPECT_EQ(Grab().Pixels, before.Pixels);
}

TEST_F(OverlayTest, TheHostGoingFirstLeavesTheOverlaySafeToDestroy) {
    auto overlay = std::make_unique<TOverlay>(*child);
    overlay->Toggle(Rect(0, 0, 5, 5), kMark);
    delete child;
    overlay.reset(); // must not touch the freed widget
    SUCCEED();
}

} // namespace
