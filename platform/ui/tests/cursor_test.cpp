// Cursors made from our own images: numbered, shown by any control with their active point,
// and gone once removed.

#include <QCursor>
#include <QPixmap>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

TRasterImage CrossImage() {
    TRasterImage image(32, 32, 0x00000000u);
    image.HasAlpha = true;
    for (int i = 0; i < 17; ++i) {
        image.At(i, 8) = 0xFF000000u;
        image.At(8, i) = 0xFF000000u;
    }
    return image;
}

} // namespace

class CursorTest : public UiTest {};

TEST_F(CursorTest, AnAddedCursorShowsItsImageWithItsActivePointUntilRemoved) {
    const TRasterImage image = CrossImage();
    const TCursor first = Screen().AddCursor(image, Point(8, 8));
    const TCursor second = Screen().AddCursor(image, Point(0, 0));
    EXPECT_GT(first, crDefault);
    EXPECT_NE(first, second);

    TRasterImage stored;
    TPoint hotSpot;
    ASSERT_TRUE(Screen().CursorImage(second, stored, hotSpot));
    EXPECT_EQ(hotSpot.X, 0);
    EXPECT_EQ(stored.Pixels, image.Pixels);
    EXPECT_FALSE(Screen().CursorImage(crHSplit, stored, hotSpot));

    TForm form(nullptr);
    auto* control = new TCustomControl(&form);
    control->SetParent(&form);
    control->SetCursor(first);
    EXPECT_EQ(control->Cursor(), first);
    const QCursor shown = control->Widget()->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(8, 8));
    EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
    // Transparent pixels stay transparent; the image's own pixels show.
    const QImage pixels = shown.pixmap().toImage();
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    EXPECT_EQ(pixels.pixel(8, 3), 0xFF000000u);

    Screen().RemoveCursor(first);
    Screen().RemoveCursor(second);
    EXPECT_FALSE(Screen().CursorImage(first, stored, hotSpot));
    control->SetCursor(first);
    EXPECT_EQ(control->Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CursorTest, ACursorPlacedUnderAChosenNumberIsNeverHandedOutAgain) {
    const TRasterImage image = CrossImage();
    const TCursor next = Screen().AddCursor(image, Point(0, 0));
    Screen().RemoveCursor(next);
    // The number AddCursor would give next is taken by hand first.
    Screen().SetCursorImage(next + 1, image, Point(4, 5));
    const TCursor added = Screen().AddCursor(image, Point(0, 0));
    EXPECT_NE(added, next + 1);

    TRasterImage stored;
    TPoint hotSpot;
    ASSERT_TRUE(Screen().CursorImage(next + 1, stored, hotSpot));
    EXPECT_EQ(hotSpot, Point(4, 5));
    Screen().SetCursorImage(crHandPoint, image, Point(0, 0));
    EXPECT_FALSE(Screen().CursorImage(crHandPoint, stored, hotSpot));
    Screen().RemoveCursor(next + 1);
    Screen().RemoveCursor(added);
}
