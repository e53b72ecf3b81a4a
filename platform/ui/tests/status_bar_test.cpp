// Status bar panels: text panels keep their frames, an owner-drawn panel is painted by the
// bar's handler inside its frame and nowhere else.

#include <QImage>

#include "platform/graphics/canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

class StatusBarTest : public UiTest {};

TEST_F(StatusBarTest, OwnerDrawnPanelIsPaintedByTheHandlerWithinItsFrame) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    for (int width : {60, 100, 50})
        bar->Panels()->Add()->SetWidth(width);
    bar->Panels()->Items(0)->SetText("cm");
    bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    // The last panel takes the rest of the bar.
    EXPECT_EQ(bar->PanelRect(0), (TRect{1, 3, 59, bar->Height() - 1}));
    EXPECT_EQ(bar->PanelRect(1), (TRect{63, 3, 161, bar->Height() - 1}));
    EXPECT_EQ(bar->PanelRect(2).Right, bar->Width() - 1);
    EXPECT_EQ(bar->PanelRect(3), TRect{});

    std::vector<int> drawn;
    TRect given{};
    bar->OnDrawPanel = [&](TStatusBar* sender, TCanvas& canvas, TStatusPanel* panel,
                           const TRect& rect) {
        EXPECT_EQ(sender, bar);
        drawn.push_back(panel->Index());
        given = rect;
        // Beyond the panel on purpose: the clip keeps the neighbours clean.
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(TRect{0, 0, sender->Width(), sender->Height()});
    };
    form.Show();
    const QImage image = bar->Widget()->grab().toImage();
    EXPECT_EQ(drawn, std::vector<int>{1});
    EXPECT_EQ(given, bar->PanelRect(1));
    const int y = bar->Height() / 2;
    EXPECT_EQ(image.pixelColor(100, y), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(30, y), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(62, y), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(200, y), QColor(Qt::red));

    // Without a handler the panel shows its text like the others.
    drawn.clear();
    bar->OnDrawPanel = nullptr;
    const QImage plain = bar->Widget()->grab().toImage();
    EXPECT_NE(plain.pixelColor(100, y), QColor(Qt::red));
}

} // namespace
