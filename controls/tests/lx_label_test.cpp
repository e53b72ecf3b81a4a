#include "controls/lx_label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/numbers.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"

namespace {

int countPixels(const TRasterImage& image, TColor color) {
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (pixel(image, x, y) == color) ++n;
    return n;
}

constexpr TColor kBlink = RGB(250, 200, 0);

// The text records the label draws when painted on a recording canvas.
std::vector<TTextRecord> drawnText(TLxLabel& label) {
    TRecordingCanvas canvas(label.Width(), label.Height());
    label.PaintTo(canvas);
    return canvas.Recording().TextRecords();
}

TSize textSize(const TFont& font, const std::string& text) {
    const auto canvas = MakeMeasuringCanvas(96);
    canvas->SetFont(font);
    return canvas->TextExtent(text);
}

} // namespace

TEST(LxLabelTest, AngleIsKeptInOneTurnAndDrivesRotation) {
    const struct {
        int set;
        int stored;
    } cases[] = {{-30, 330}, {725, 5}, {-400, 320}, {-720, 0}, {360, 0}, {45, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        TLxLabel label(nullptr);
        label.SetAngle(c.set);
        EXPECT_EQ(label.Angle(), c.stored);
        EXPECT_EQ(label.Rotation(), c.stored != 0 ? roFlat : roNone);
    }

    TLxLabel label(nullptr);
    label.SetRotation(roCurve);
    label.SetAngle(45);
    label.SetCenterPoint(cpLowerLeft);
    EXPECT_EQ(label.Rotation(), roCurve);
    label.SetRotation(roFlat);
    EXPECT_EQ(label.Angle(), 0);
    EXPECT_EQ(label.CenterPoint(), cpCenter);

    label.SetRotation(roCurve);
    label.SetAngle(90);
    label.SetCenterPoint(cpUpperLeft);
    label.SetRotation(roNone);
    EXPECT_EQ(label.Angle(), 0);
    EXPECT_EQ(label.CenterPoint(), cpUpperLeft);
}

TEST(LxLabelTest, RotationCenterAndArcRadiusFollowTheCenterPoint) {
    TLxLabel label(nullptr);
    label.SetAutoSize(false);
    label.SetRotation(roCurve);
    label.SetBorderWidth(3);
    label.SetBounds(0, 0, 100, 40);
    const struct {
        TCenterPoint point;
        TPoint center;
        TPoint radius;
    } cases[] = {
        {cpUpperLeft, {3, 3}, {94, 34}},    {cpUpperCenter, {50, 3}, {44, 34}},
        {cpUpperRight, {97, 3}, {94, 34}},  {cpLeftCenter, {3, 20}, {94, 14}},
        {cpCenter, {50, 20}, {44, 14}},     {cpRightCenter, {97, 20}, {94, 14}},
        {cpLowerLeft, {3, 37}, {94, 34}},   {cpLowerCenter, {50, 37}, {44, 34}},
        {cpLowerRight, {97, 37}, {94, 34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.point));
        label.SetCenterPoint(c.point);
        EXPECT_EQ(label.RotationCenter(), c.center);
        EXPECT_EQ(label.ArcRadius(), c.radius);
    }
    // Flat rotation turns around the middle whatever the point says.
    label.SetRotation(roFlat);
    label.SetCenterPoint(cpUpperRight);
    EXPECT_EQ(label.RotationCenter(), (TPoint{50, 20}));
}

TEST(LxLabelTest, BlinkingLabelsChangeTogetherOnTheSharedTimer) {
    TScopedTestClock clock;
    auto a = std::make_unique<TLxLabel>(nullptr);
    auto b = std::make_unique<TLxLabel>(nullptr);
    auto steady = std::make_unique<TLxLabel>(nullptr);
    for (TLxLabel* l : {a.get(), b.get(), steady.get()}) {
        l->Font()->SetColor(kInk);
        l->SetBlinkColor(kBlink);
    }
    a->SetBlinking(true);
    b->SetBlinking(true);
    TLxBlinkingControlsList* list = BlinkingList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->BlinkPhase(), 1);

    auto colors = [&] {
        return std::vector<TColor>{a->CurrentColor(), b->CurrentColor(), steady->CurrentColor()};
    };
    clock.Advance(499);
    EXPECT_EQ(colors(), (std::vector<TColor>{kInk, kInk, kInk}));
    clock.Advance(1); // phase 0: the font colour, for IntervalOff
    EXPECT_EQ(list->BlinkPhase(), 0);
    EXPECT_EQ(colors(), (std::vector<TColor>{kInk, kInk, kInk}));
    clock.Advance(500); // phase 1: the blink colour
    EXPECT_EQ(colors(), (std::vector<TColor>{kBlink, kBlink, kInk}));

    // The intervals belong to the list: set on one label, read on another.
    a->SetBlinkIntervalOff(200);
    EXPECT_EQ(steady->BlinkIntervalOff(), 200);
    clock.Advance(500);
    EXPECT_EQ(colors(), (std::vector<TColor>{kInk, kInk, kInk}));
    clock.Advance(200);
    EXPECT_EQ(colors(), (std::vector<TColor>{kBlink, kBlink, kInk}));

    // Switching blinking off shows the font colour at once.
    b->SetBlinking(false);
    EXPECT_EQ(b->CurrentColor(), kInk);

    // An on-interval of 0 stops the timer at the tick that takes it, and for good.
    steady->SetBlinkIntervalOn(0);
    clock.Advance(500); // phase 0
    EXPECT_TRUE(list->TimerRunning());
    clock.Advance(200); // phase 1 with interval 0
    EXPECT_EQ(list->BlinkPhase(), 1);
    EXPECT_FALSE(list->TimerRunning());
    steady->SetBlinkIntervalOn(500);
    clock.Advance(5000);
    EXPECT_EQ(list->BlinkPhase(), 1);
    EXPECT_FALSE(list->TimerRunning());
}

TEST(LxLabelTest, LastLabelFreesTheBlinkingListAndTheNextStartsAfresh) {
    TScopedTestClock clock;
    {
        TLxLabel first(nullptr);
        first.SetBlinkIntervalOn(100);
        clock.Advance(500);
        EXPECT_EQ(BlinkingList()->BlinkPhase(), 0);
    }
    EXPECT_EQ(BlinkingList(), nullptr);
    EXPECT_EQ(clock.Clock().Pending(), 0);
    TLxLabel second(nullptr);
    ASSERT_NE(BlinkingList(), nullptr);
    EXPECT_EQ(second.BlinkIntervalOn(), 500);
    EXPECT_EQ(second.BlinkIntervalOff(), 500);
    EXPECT_EQ(BlinkingList()->BlinkPhase(), 1);
}

TEST(LxLabelTest, FlyByColourShowsWhileTheMouseIsOverAndIsRestoredOnlyThen) {
    TLxLabel label(nullptr);
    label.Font()->SetColor(kInk);
    label.SetFlyByColor(kHighlight);
    int entered = 0, left = 0;
    label.OnMouseEnter = [&](TObject*) {
        EXPECT_EQ(label.Font()->Color(), kHighlight);
        ++entered;
    };
    label.OnMouseLeave = [&](TObject*) { ++left; };

    // Turning fly-by off before the mouse ever came keeps the colour (not black).
    label.SetFlyByEnabled(true);
    label.SetFlyByEnabled(false);
    EXPECT_EQ(label.Font()->Color(), kInk);

    label.SetFlyByEnabled(true);
    MouseEnterControl(label);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(label.CurrentColor(), kHighlight);
    MouseLeaveControl(label);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(label.Font()->Color(), kInk);
    EXPECT_EQ(label.CurrentColor(), kInk);

    // Off while the mouse is over: the colour comes back then, and leaving changes nothing.
    MouseEnterControl(label);
    label.SetFlyByEnabled(false);
    EXPECT_EQ(label.Font()->Color(), kInk);
    label.Font()->SetColor(kShadow);
    MouseLeaveControl(label);
    EXPECT_EQ(label.Font()->Color(), kShadow);
}

TEST(LxLabelTest, AutoSizeAddsBordersMarginsShadowAndRotation) {
    const std::string caption = "Patient name";
    TLxLabel probe(nullptr);
    const TSize text = textSize(*probe.Font(), caption);
    const struct {
        const char* name;
        TFrameStyleEx outer;
        TSides sides;
        int borderWidth;
        int margin;
        TTextStyle style;
        int angle;
        TSize size;
    } cases[] = {
        {"plain", fsNone, sdAllSides, 0, 0, tsNormal, 0, text},
        {"raised outer, width 3, margin 1",
         fsRaised,
         sdAllSides,
         3,
         1,
         tsNormal,
         0,
         {text.cx + 12, text.cy + 12}},
        {"flat on the left only",
         fsFlat,
         SideBit(sdLeft),
         0,
         0,
         tsNormal,
         0,
         {text.cx + 1, text.cy}},
        {"shadow", fsNone, sdAllSides, 0, 0, tsShadow, 0, {text.cx + 2, text.cy + 2}},
        {"turned 90", fsNone, sdAllSides, 0, 0, tsNormal, 90, {text.cy, text.cx}},
        {"turned 180", fsNone, sdAllSides, 0, 0, tsNormal, 180, text},
        // Second quadrant: the box of the turned text, not of the mirrored angle.
        {"turned 120",
         fsNone,
         sdAllSides,
         0,
         0,
         tsNormal,
         120,
         {static_cast<int>(RoundHalfEven(0.5 * text.cx + 0.8660254 * text.cy)),
          static_cast<int>(RoundHalfEven(0.8660254 * text.cx + 0.5 * text.cy))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLxLabel label(nullptr);
        label.SetBorderOuter(c.outer);
        label.SetBorderSides(c.sides);
        label.SetBorderWidth(c.borderWidth);
        label.SetTextMargin(c.margin);
        label.SetTextStyle(c.style);
        label.SetAngle(c.angle);
        label.SetCaption(caption);
        EXPECT_NEAR(label.Width(), c.size.cx, c.angle == 120 ? 1 : 0);
        EXPECT_NEAR(label.Height(), c.size.cy, c.angle == 120 ? 1 : 0);
    }

    // A right-aligned label keeps its right edge.
    TLxLabel label(nullptr);
    label.SetAlignment(taRightJustify);
    label.SetBounds(200, 10, 300, 20);
    label.SetCaption(caption);
    EXPECT_EQ(label.Left() + label.Width(), 500);
    EXPECT_EQ(label.Width(), text.cx);
}

TEST(LxLabelTest, CondensedCaptionTurnsAutoSizeOffAndEndsInAnEllipsis) {
    TLxLabel label(nullptr);
    label.SetCaption("Abdominal ultrasound, second examination");
    ASSERT_TRUE(label.AutoSize());
    label.SetCondenseCaption(ccAtEnd);
    EXPECT_FALSE(label.AutoSize());
    label.SetBounds(0, 0, 80, 20);
    const auto records = drawnText(label);
    ASSERT_EQ(records.size(), 1u);
    const std::string shown = Utf16ToUtf8Lenient(records[0].Text);
    EXPECT_TRUE(shown.ends_with("...")) << shown;
    EXPECT_TRUE(shown.starts_with("Abd")) << shown;
    EXPECT_LE(textSize(*label.Font(), shown).cx, 80);
}

TEST(LxLabelTest, TextStylesDrawTheirPassesInOrder) {
    struct Pass {
        int dx;
        int dy;
        TColor color;
    };
    const struct {
        const char* name;
        TTextStyle style;
        bool light;
        std::vector<Pass> passes;
    } cases[] = {
        {"normal", tsNormal, false, {{0, 0, kInk}}},
        {"raised", tsRaised, false, {{1, 1, kShadow}, {-1, -1, kHighlight}, {0, 0, kInk}}},
        {"raised light", tsRaised, true, {{-1, -1, kHighlight}, {0, 0, kInk}}},
        {"recessed", tsRecessed, false, {{1, 1, kHighlight}, {-1, -1, kShadow}, {0, 0, kInk}}},
        {"recessed light", tsRecessed, true, {{1, 1, kHighlight}, {0, 0, kInk}}},
        {"shadow", tsShadow, false, {{3, 3, kShadow}, {0, 0, kInk}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLxLabel label(nullptr);
        label.SetCaption("Liver");
        label.SetAutoSize(false);
        label.SetBounds(0, 0, 80, 30);
        label.Font()->SetColor(kInk);
        label.SetShadowColor(kShadow);
        label.SetHighlightColor(kHighlight);
        label.SetShadowDepth(3);
        label.SetTextStyle(c.style);
        label.SetLightTextStyle(c.light);
        const auto records = drawnText(label);
        ASSERT_EQ(records.size(), c.passes.size());
        const TTextRecord& text = records.back();
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].X - text.X, c.passes[i].dx) << i;
            EXPECT_EQ(records[i].Y - text.Y, c.passes[i].dy) << i;
            EXPECT_EQ(records[i].Font.Color, c.passes[i].color) << i;
        }
    }

    // Disabled: once, in the grey-text colour.
    TLxLabel label(nullptr);
    label.SetCaption("Liver");
    label.SetTextStyle(tsRaised);
    label.SetEnabled(false);
    const auto records = drawnText(label);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Font.Color, clGrayText);
}

TEST(LxLabelTest, FlatRotationTurnsTheFont) {
    TLxLabel label(nullptr);
    label.SetCaption("Spleen");
    label.SetAngle(90);
    const auto records = drawnText(label);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Font.Orientation, 900);
    // Turned upwards, the text stands inside the label.
    EXPECT_GE(records[0].Bounds.Top, -1);
    EXPECT_LE(records[0].Bounds.Bottom, label.Height() + 1);
}

TEST(LxLabelTest, CurvedTextIsEmbossedWhenDisabledAndSkippedWithoutRoom) {
    TForm form(nullptr);
    auto* label = new TLxLabel(&form);
    label->SetParent(&form);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 160, 90);
    label->SetColor(kFace);
    label->Font()->SetName("DejaVu Sans");
    label->Font()->SetSize(20);
    label->Font()->SetStyle(TFontStyles{fsBold});
    label->Font()->SetColor(kInk);
    label->SetCaption("ARC");
    label->SetRotation(roCurve);
    label->SetCenterPoint(cpLowerCenter);
    label->SetAngle(30);
    form.Show();

    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    TRasterImage img = label->GrabImage();
    EXPECT_GT(countPixels(img, kInk), 20);
    EXPECT_EQ(countPixels(img, shadow), 0);

    label->SetEnabled(false);
    img = label->GrabImage();
    EXPECT_EQ(countPixels(img, kInk), 0);
    EXPECT_GT(countPixels(img, shadow), 20);
    EXPECT_GT(countPixels(img, highlight), 5);
    // Embossed: some shadow pixel has the highlight one step down and to the right.
    bool embossed = false;
    for (int y = 0; y + 1 < img.Height && !embossed; ++y)
        for (int x = 0; x + 1 < img.Width && !embossed; ++x)
            embossed = pixel(img, x, y) == shadow && pixel(img, x + 1, y + 1) == highlight;
    EXPECT_TRUE(embossed);

    // Too small for the arc's radius: no text at all, and no fault.
    label->SetBorderWidth(25);
    EXPECT_LE(label->ArcRadius().X, 160 / 2 - 50);
    label->SetBounds(0, 0, 60, 40);
    ASSERT_LE(label->ArcRadius().Y, 0);
    EXPECT_TRUE(drawnText(*label).empty());
}

TEST(LxLabelTest, BordersFollowThePanelsRules) {
    TLxLabel label(nullptr);
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 40, 20);
    label.SetColor(kFace);
    label.SetBorderOuter(fsFlat);
    label.SetFlatColor(kShadow);
    label.SetFlatColorAdjustment(0);
    label.SetBorderWidth(2);
    label.SetBorderColor(kHighlight);
    const TRasterImage img = label.GrabImage();
    EXPECT_EQ(pixel(img, 0, 10), kShadow);
    EXPECT_EQ(pixel(img, 1, 10), kHighlight);
    EXPECT_EQ(pixel(img, 2, 10), kHighlight);
    EXPECT_EQ(pixel(img, 3, 10), kFace);
    TRect r{0, 0, 40, 20};
    label.FixClientRect(r, true);
    EXPECT_EQ(r, (TRect{3, 3, 37, 17}));
}

TEST(LxLabelTest, FrameControllerSetsTheBorderOnlyWhenItsFrameIsVisible) {
    TLxFrameController controller(nullptr);
    TLxLabel label(nullptr);
    label.SetFrameController(&controller);
    controller.SetFrameStyle(fsLowered);
    controller.SetFrameColor(kShadow);
    EXPECT_EQ(label.BorderOuter(), fsNone);

    controller.SetFrameVisible(true);
    EXPECT_EQ(label.BorderOuter(), fsLowered);
    EXPECT_EQ(label.FlatColor(), kShadow);
    EXPECT_EQ(label.FlatColorAdjustment(), 0);
}

TEST(LxLabelTest, StreamedLabelKeepsItsTurnAndDropsObsoleteSides) {
    TComponent owner(nullptr);
    auto* source = new TLxLabel(&owner);
    source->SetAngle(45);
    source->Font()->SetColor(kInk);
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("FrameSides");
        w.WriteSet({"sdLeft"});
        w.WriteProperties(*source);
    }
    const std::string bytes(reinterpret_cast<const char*>(stream.Memory()),
                            static_cast<std::size_t>(stream.Size()));
    EXPECT_NE(bytes.find("roFlat"), std::string::npos);

    auto* label = new TLxLabel(&owner);
    stream.SetPosition(0);
    label->BeginLoading();
    TReader r(stream);
    r.ReadPropertiesToEnd(*label);
    label->Loaded();
    EXPECT_EQ(label->Angle(), 45);
    EXPECT_EQ(label->Rotation(), roFlat);
    EXPECT_EQ(label->BorderSides(), sdAllSides);
    EXPECT_EQ(label->FontColor(), kInk);
    EXPECT_EQ(label->CurrentColor(), kInk);
}
