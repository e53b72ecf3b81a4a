// Transparent controls show what their parent paints behind them, not a block of its colour.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/lx_button.h"
#include "controls/lx_label.h"
#include "controls/lx_panel.h"
#include "controls/lx_tabs.h"
#include "controls/ox_speed_button.h"
#include "controls/tests/paint_test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr TColor kBehindLeft = RGB(230, 20, 0);
constexpr TColor kBehindRight = RGB(0, 30, 240);

// A shown form whose one panel paints a left-to-right gradient.
struct GradientBehind {
    TForm form{nullptr};
    TLxPanel* parent = nullptr;
    GradientBehind() {
        form.SetBounds(0, 0, 340, 220);
        parent = new TLxPanel(&form);
        parent->SetParent(&form);
        parent->SetBounds(0, 0, 320, 180);
        parent->SetBorderOuter(fsNone);
        parent->SetBorderInner(fsNone);
        parent->SetVisualStyle(vsGradient);
        parent->SetGradientColorStyle(gcsCustom);
        parent->SetGradientColorStart(kBehindLeft);
        parent->SetGradientColorStop(kBehindRight);
        parent->SetGradientDirection(gdHorizontalEnd);
        form.Show();
        Application()->ProcessMessages();
    }
};

struct TransparentCase {
    const char* name;
    std::function<TControl*(TComponent* owner)> make;
    // Points of the control (its own coordinates) where nothing of its own is drawn.
    std::vector<TPoint> clear;
};

} // namespace

TEST(LxParentBackground, TransparentControlsShowTheParentsGradient) {
    const TransparentCase cases[] = {
        {"label",
         [](TComponent* o) {
             auto* c = new TLxLabel(o);
             c->SetAutoSize(false);
             c->SetCaption("");
             c->SetTransparent(true);
             return c;
         },
         {{2, 2}, {117, 20}}},
        {"panel",
         [](TComponent* o) {
             auto* c = new TLxPanel(o);
             c->SetBorderOuter(fsNone);
             c->SetBorderInner(fsNone);
             c->SetCaption("");
             c->SetTransparent(true);
             return c;
         },
         {{2, 2}, {117, 30}}},
        {"button's cut corners",
         [](TComponent* o) {
             auto* c = new TLxButton(o);
             c->SetHotTrack(true);
             c->SetTransparent(true);
             return c;
         },
         {{0, 0}, {0, 49}}},
        {"speed button",
         [](TComponent* o) {
             auto* c = new TOxImageSpeedButton(o);
             c->SetFlat(true);
             c->SetTransparent(true);
             return c;
         },
         {{3, 3}, {116, 30}}},
        {"tab control",
         [](TComponent* o) {
             auto* c = new TLxTabControl(o);
             c->Tabs().Add()->Caption = "A";
             c->SetTransparent(true);
             return c;
         },
         {{115, 1}, {115, 12}}},
    };
    for (const TransparentCase& c : cases) {
        SCOPED_TRACE(c.name);
        GradientBehind scene;
        TControl* control = c.make(&scene.form);
        control->SetParent(scene.parent);
        control->SetBounds(40, 30, 120, 50);
        Application()->ProcessMessages();
        const TRasterImage behind = scene.parent->GrabImage(false, false);
        const TRasterImage shown = scene.parent->GrabImage();
        ASSERT_FALSE(behind.IsEmpty());
        ASSERT_EQ(shown.Width, behind.Width);
        std::vector<TColor> seen;
        for (const TPoint p : c.clear) {
            const int x = control->Left() + p.X, y = control->Top() + p.Y;
            EXPECT_EQ(ColorToString(pixel(shown, x, y)), ColorToString(pixel(behind, x, y)))
                << "at " << p.X << "," << p.Y;
            seen.push_back(pixel(behind, x, y));
        }
        // The points lie on different bands: one flat colour cannot match both.
        EXPECT_NE(seen.front(), seen.back());
    }
}

TEST(LxParentBackground, ALabelOnAPlainDialogIsTheDialogsOwnGrey) {
    const struct {
        const char* name;
        std::function<TControl*(TComponent* owner)> make;
    } cases[] = {
        {"plain label", [](TComponent* o) { return new TLabel(o); }},
        {"label",
         [](TComponent* o) {
             auto* c = new TLxLabel(o);
             c->SetAutoSize(false);
             return c;
         }},
        {"transparent label",
         [](TComponent* o) {
             auto* c = new TLxLabel(o);
             c->SetAutoSize(false);
             c->SetTransparent(true);
             return c;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm dialog(nullptr);
        dialog.SetBounds(0, 0, 240, 120);
        TControl* label = c.make(&dialog);
        label->SetParent(&dialog);
        label->SetBounds(10, 10, 100, 30);
        label->SetCaption("");
        dialog.Show();
        Application()->ProcessMessages();
        const TRasterImage shown = dialog.GrabImage(false, true);
        const TRasterImage bare = dialog.GrabImage(false, false);
        EXPECT_EQ(ColorToString(pixel(shown, 50, 25)), ColorToString(pixel(bare, 200, 100)));
    }
}
