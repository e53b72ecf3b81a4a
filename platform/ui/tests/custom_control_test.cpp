#include <QScrollBar>

#include "platform/graphics/region.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

class CustomControlTest : public UiTest {};

// A control that often draws off screen: its widget waits until it is placed.
class Windowless : public TCustomControl {
public:
    explicit Windowless(TComponent* owner) : TCustomControl(owner, TWidgetCreation::WhenPlaced) {}
};

TEST_F(CustomControlTest, WhenPlacedMakesTheWidgetOnlyOnAParentWithTheStateSetBefore) {
    TForm form(nullptr);
    auto* control = new Windowless(&form);
    EXPECT_EQ(control->Widget(), nullptr);
    control->SetBounds(5, 6, 120, 80);
    control->SetScrollBars(ssVertical);
    control->SetScrollInfo(sbVertical, {0, 100, 10, 30});
    control->Invalidate();
    EXPECT_EQ(control->Widget(), nullptr);
    EXPECT_EQ(control->Width(), 120);
    EXPECT_TRUE(control->ScrollBarVisible(sbVertical));

    control->SetParent(&form);
    QWidget* widget = control->Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->width(), 120);
    EXPECT_EQ(widget->height(), 80);
    const auto bars = widget->findChildren<QScrollBar*>();
    const auto vertical = std::find_if(bars.begin(), bars.end(), [](QScrollBar* bar) {
        return bar->orientation() == Qt::Vertical;
    });
    ASSERT_NE(vertical, bars.end());
    EXPECT_FALSE((*vertical)->isHidden());
    EXPECT_EQ((*vertical)->value(), 30);

    const TRegion rounded = TRegion::FromRoundRect({0, 0, 120, 80}, 20, 20);
    control->SetWindowRegion(&rounded);
    EXPECT_FALSE(widget->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(widget->mask().contains(QPoint(60, 40)));
    control->SetWindowRegion(nullptr);
    EXPECT_TRUE(widget->mask().isEmpty());

    // Controls made the ordinary way have their widget at once.
    TCustomControl plain(nullptr);
    EXPECT_NE(plain.Widget(), nullptr);
}

} // namespace
