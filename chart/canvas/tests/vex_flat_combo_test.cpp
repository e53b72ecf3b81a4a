// The flat combo box of the chart editors and the chart colour dialog.

#include <gtest/gtest.h>

#include <memory>

#include "chart/canvas/vex_edit_color.h"
#include "chart/canvas/vex_flat_combo.h"
#include "platform/core/properties.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"

namespace {

// Controls tested in this program need the widget application; drawing first would start a
// plain one, so the widget one starts before any test runs.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
[[maybe_unused]] ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

std::uint32_t Rgb(TColor color) {
    const TColor c = ColorToRGB(color);
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

} // namespace

TEST(VexFlatCombo, ADropDownListWithItsSelectedText) {
    TForm form(nullptr);
    auto* combo = new TComboFlat(&form);
    combo->SetParent(&form);
    EXPECT_EQ(combo->Height(), 21);
    EXPECT_EQ(combo->ItemHeight(), 13);
    EXPECT_EQ(combo->Style(), csDropDownList);

    EXPECT_EQ(combo->SelectedText(), "");
    combo->Items().Add("Line");
    combo->Items().Add("Bar");
    EXPECT_EQ(combo->SelectedText(), "");
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->SelectedText(), "Bar");

    // The list is as wide as the box unless set wider; only a different width is stored.
    combo->SetWidth(120);
    const TPropInfo* width = GetPropInfo(*combo, "DropDownWidth");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(combo->DropDownWidth(), 120);
    EXPECT_FALSE(width->IsStored(*combo));
    combo->SetDropDownWidth(200);
    EXPECT_EQ(combo->DropDownWidth(), 200);
    EXPECT_TRUE(width->IsStored(*combo));
}

TEST(VexFlatCombo, FlatFramePaintsTheRingsAndTheButtonArea) {
    const TColor background = RGB(1, 2, 3);
    TRasterCanvas canvas(100, 21, 96, background);
    PaintComboFlatFrame(canvas, TRect{0, 0, 100, 21}, 18);
    const TRasterImage image = canvas.ToImage();
    struct Probe {
        int x, y;
        TColor color;
    };
    // Button area: x 80 .. 98, y 2 .. 18, with a line at x 97.
    const Probe probes[] = {{0, 10, clBtnFace},   {99, 10, clBtnFace}, {1, 10, clBtnFace},
                            {50, 20, clBtnFace},  {80, 10, clWindow},  {97, 10, clWindow},
                            {90, 2, clWindow},    {90, 18, clWindow},  {50, 10, background},
                            {89, 10, background}, {2, 10, background}};
    for (const Probe& p : probes)
        EXPECT_EQ(image.At(p.x, p.y), Rgb(p.color)) << p.x << "," << p.y;
}

TEST(VexEditColor, RemembersCustomColoursOfConfirmedDialogs) {
    auto reporter = std::make_unique<TRecordingReporter>();
    TRecordingReporter* r = reporter.get();
    TScopedReporter scope(std::move(reporter));
    ClearEditColorCustomColors();

    // Cancelled: the colour comes back unchanged and nothing is remembered.
    EXPECT_EQ(EditColor(nullptr, clRed), clRed);
    TColor color = clRed;
    EXPECT_FALSE(EditColorChanged(nullptr, color));

    r->CustomColorsAnswer = {clAqua, clLime};
    r->QueueDialogAnswer({true, {}, {}, {}, clBlue});
    EXPECT_TRUE(EditColorChanged(nullptr, color));
    EXPECT_EQ(color, clBlue);
    EXPECT_EQ(EditColorCustomColors(), (std::vector<TColor>{clAqua, clLime}));

    // The next dialog starts from the colour and the remembered custom colours.
    r->CustomColorsAnswer.clear();
    r->QueueDialogAnswer({true, {}, {}, {}, clBlue});
    EXPECT_FALSE(EditColorChanged(nullptr, color));
    ASSERT_EQ(r->Dialogs.size(), 4u);
    EXPECT_EQ(r->Dialogs.back().Color, clBlue);
    EXPECT_EQ(r->Dialogs.back().CustomColors, (std::vector<TColor>{clAqua, clLime}));
    ClearEditColorCustomColors();
}
