// The theme drawing utilities (colour arithmetic, gradients and their ramp cache, glyphs) and the
// theme layer: the registry's counting and errors, the manager's and nexus's notifications, the
// default theme's colours and its scroller buttons probed on a raster canvas.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_theme.h"
#include "toolbar/wd2_theme_utils.h"

namespace {

TColor PixelAt(const TRasterCanvas& c, int x, int y) {
    return c.Pixel(x, y) & 0xFFFFFF;
}

TColor Rgb(TColor c) {
    return ColorToRGB(c) & 0xFFFFFF;
}

// ---- Colour arithmetic

TEST(WdxColorTest, MixShiftAndDarkness) {
    struct Case {
        const char* name;
        TColor got;
        TColor want;
    };
    const Case cases[] = {
        {"white over black at 64", wdtheme::MixColors(clWhite, clBlack, 64), 0x3F3F3F},
        {"white over black at 255 keeps a trace of black",
         wdtheme::MixColors(clWhite, clBlack, 255), 0xFEFEFE},
        {"weight 0 gives a trace of the second", wdtheme::MixColors(clBlack, clWhite, 0), 0xFEFEFE},
        {"channels mix apart", wdtheme::MixColors(RGB(200, 0, 100), RGB(0, 255, 100), 128),
         RGB(100, 126, 99)},
        {"system colours are resolved first", wdtheme::MixColors(clBtnFace, clBtnFace, 255),
         wdtheme::MixColors(Rgb(clBtnFace), Rgb(clBtnFace), 255)},
        {"shift clamps at 255", ShiftColor(0xF0F0F0, 32), 0xFFFFFF},
        {"shift clamps at 0", ShiftColor(RGB(10, 200, 40), -32), RGB(0, 168, 8)},
        {"red and blue swap", SwapRedBlue(0x00123456), 0x00563412},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_TRUE(IsDarkColor(clNavy));
    EXPECT_FALSE(IsDarkColor(clYellow));
}

// ---- Gradients

TEST(WdxGradientTest, OnePixelBandIsTheMiddleColour) {
    TRasterCanvas canvas(4, 3);
    GradientRect(canvas, {0, 1, 4, 2}, clBlack, clWhite, gdVertical);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(canvas, x, 1), RGB(127, 127, 127));
    EXPECT_EQ(PixelAt(canvas, 0, 0), clWhite);
    EXPECT_EQ(PixelAt(canvas, 0, 2), clWhite);
}

TEST(WdxGradientTest, RampEndsOnBothColoursAndOnlyClippedBandsAreDrawn) {
    TRasterCanvas canvas(10, 2);
    GradientRect(canvas, {0, 0, 10, 2}, clBlack, RGB(90, 0, 0), gdHorizontal);
    EXPECT_EQ(PixelAt(canvas, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(canvas, 9, 1), RGB(90, 0, 0));
    // Entry i = (4 + 90 i) div 9.
    EXPECT_EQ(PixelAt(canvas, 4, 0), RGB(40, 0, 0));
    // Falling: 90 + (4 - 90) div 9, truncated towards zero (81, not 80).
    GradientRect(canvas, {0, 0, 10, 2}, RGB(90, 0, 0), clBlack, gdHorizontal);
    EXPECT_EQ(PixelAt(canvas, 1, 0), RGB(81, 0, 0));

    TRasterCanvas clipped(10, 2);
    clipped.IntersectClipRect({3, 0, 5, 2});
    GradientRect(clipped, {0, 0, 10, 2}, clBlack, clBlack, gdHorizontal);
    EXPECT_EQ(PixelAt(clipped, 2, 0), clWhite);
    EXPECT_EQ(PixelAt(clipped, 3, 0), clBlack);
    EXPECT_EQ(PixelAt(clipped, 5, 0), clWhite);

    TRasterCanvas outside(10, 2);
    outside.IntersectClipRect({20, 0, 30, 2});
    GradientRect(outside, {0, 0, 10, 2}, clBlack, clBlack, gdHorizontal);
    EXPECT_EQ(PixelAt(outside, 0, 0), clWhite);
}

TEST(WdxGradientTest, RampsAreReusedAndTheSeventeenthReplacesTheOldest) {
    TWdxRampCache cache;
    int slot = -1;
    const std::vector<TColor>& first = cache.Ramp(5, clBlack, clWhite, &slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first.front(), clBlack);
    EXPECT_EQ(first.back(), clWhite);
    cache.Ramp(5, clBlack, clWhite, &slot);
    EXPECT_EQ(slot, 0) << "the same ramp again takes no new slot";

    for (int n = 6; n < 21; ++n)
        cache.Ramp(n, clBlack, clWhite, &slot); // slots 1..15
    EXPECT_EQ(slot, 15);
    cache.Ramp(2, clRed, clBlue, &slot);
    EXPECT_EQ(slot, 0) << "the seventeenth distinct ramp overwrites the oldest slot";
    cache.Ramp(6, clBlack, clWhite, &slot);
    EXPECT_EQ(slot, 1) << "the others stay";
    cache.Ramp(5, clBlack, clWhite, &slot);
    EXPECT_EQ(slot, 1) << "the replaced ramp is made afresh in the next slot";
}

// ---- Glyphs and frames

TEST(WdxDrawingTest, GlyphIsCentredAndOnlyItsSetBitsArePainted) {
    TRasterCanvas canvas(11, 10);
    // ((0 + 11 - 7 + 1) div 2, (0 + 10 - 6 + 1) div 2) = (2, 2)
    DrawGlyph(canvas, {0, 0, 11, 10}, 7, 6, CloseGlyphPattern(), clRed);
    std::string art;
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 9; ++x)
            art += PixelAt(canvas, x, y) == clRed ? '#' : '.';
        art += '\n';
    }
    EXPECT_EQ(art, "##...##\n.##.##.\n..###..\n..###..\n.##.##.\n##...##\n");
    EXPECT_EQ(PixelAt(canvas, 1, 2), clWhite);
}

TEST(WdxDrawingTest, Frame3DDrawsBothEdgesAndInsets) {
    TRasterCanvas canvas(6, 6);
    TRect r{0, 0, 6, 6};
    Frame3D(canvas, r, clRed, clBlue, true);
    EXPECT_EQ(PixelAt(canvas, 0, 0), clRed);
    EXPECT_EQ(PixelAt(canvas, 0, 4), clRed);
    EXPECT_EQ(PixelAt(canvas, 5, 0), clBlue);
    EXPECT_EQ(PixelAt(canvas, 0, 5), clBlue);
    EXPECT_EQ(PixelAt(canvas, 5, 5), clBlue);
    EXPECT_EQ(r, (TRect{1, 1, 5, 5}));
    EXPECT_FALSE(FillRectColor(canvas, {0, 0, 6, 6}, clNone));
    EXPECT_EQ(PixelAt(canvas, 2, 2), clWhite);
}

TEST(WdxImageEffectTest, ShadedDarkensTheBackgroundUnderTheImageOnly) {
    TRasterImage background(2, 1, 0xFF808080u);
    TRasterImage work = background;
    work.At(0, 0) = 0xFF000000u; // the image set a black pixel; (1, 0) is untouched
    ApplyImageEffect(background, work, {ieShaded, 0, 0, clNone});
    // f = (0 shr 8) div 3 + 170; 128 * 170 shr 8 = 85
    EXPECT_EQ(background.At(0, 0) & 0xFFFFFF, 0x555555u);
    EXPECT_EQ(background.At(1, 0) & 0xFFFFFF, 0x808080u);
}

// ---- Registry

struct Probe : TWdxTheme {
    explicit Probe(std::string name) : TWdxTheme(std::move(name)) { ++made; }
    ~Probe() override { ++freed; }
    void WdxMessage(TWdxMessage& m) override { heard.push_back(static_cast<int>(m.WParam)); }
    static std::unique_ptr<TWdxTheme> Make(const std::string& name) {
        return std::make_unique<Probe>(name);
    }
    static inline int made = 0;
    static inline int freed = 0;
    std::vector<int> heard;
};

std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(WdxThemeRegistryTest, NamesCompareWithoutCaseAndMisuseIsRefused) {
    TWdxThemeRegistry registry;
    registry.RegisterTheme("Default", &Probe::Make);
    EXPECT_EQ(MessageOf([&] { registry.RegisterTheme("default", &Probe::Make); }),
              "Theme default is already registered");
    EXPECT_EQ(MessageOf([&] { registry.RegisterTheme("", &Probe::Make); }),
              "Cannot register theme");
    EXPECT_EQ(MessageOf([&] { registry.RegisterTheme("Other", nullptr); }),
              "Cannot register theme");
    EXPECT_EQ(MessageOf([&] { registry.AcquireTheme("Office"); }), "Unknown theme Office");
}

TEST(WdxThemeRegistryTest, OneSharedInstanceCountedAndFreedByTheLastRelease) {
    Probe::made = Probe::freed = 0;
    TWdxThemeRegistry registry;
    registry.RegisterTheme("Default", &Probe::Make);
    TWdxTheme* a = registry.AcquireTheme("DEFAULT");
    TWdxTheme* b = registry.AcquireTheme("Default");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Name(), "Default") << "made with the registered name";
    EXPECT_EQ(registry.RefCount("default"), 2);
    EXPECT_EQ(Probe::made, 1);
    // The new instance heard the application's state once (0: no window of ours is active).
    EXPECT_EQ(static_cast<Probe*>(a)->heard, std::vector<int>{AppIsActive() ? 1 : 0});

    TWdxTheme* keep = a;
    registry.ReleaseTheme(a);
    EXPECT_EQ(a, keep) << "the variable stays while others hold the theme";
    EXPECT_EQ(Probe::freed, 0);
    registry.ReleaseTheme(b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(Probe::freed, 1);
    EXPECT_EQ(registry.RefCount("Default"), 0);
    EXPECT_EQ(MessageOf([&] { registry.ReleaseTheme(b); }), "Cannot release theme");
    Probe stranger("x");
    TWdxTheme* s = &stranger;
    EXPECT_EQ(MessageOf([&] { registry.ReleaseTheme(s); }), "Cannot release theme");

    const int madeBefore = Probe::made;
    TWdxTheme* again = registry.AcquireTheme("Default");
    EXPECT_EQ(Probe::made, madeBefore + 1) << "acquired anew after being freed";
    registry.ReleaseTheme(again);
}

TEST(WdxThemeTest, TheAbstractThemeRaisesOnEveryOperation) {
    TWdxTheme base("Base");
    TRasterCanvas canvas(4, 4);
    EXPECT_THROW(base.DrawScrollerButton(canvas, {0, 0, 4, 4}, sbUp, false), EAbstractError);
    EXPECT_THROW(base.IntegerMetric(10), EAbstractError);
}

// ---- Manager, nexus and the default theme

struct Recorder : TWdxListener {
    Recorder(std::vector<std::string>& log, std::string name, int result = 0)
        : log(log), name(std::move(name)), result(result) {}
    void WdxMessage(TWdxMessage& m) override {
        log.push_back(name + " " + std::to_string(m.Msg) + ":" + std::to_string(m.WParam));
        if (result) m.Result = result;
    }
    std::vector<std::string>& log;
    std::string name;
    int result;
};

class WdxLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WdxShutdown();
        WdxStartup();
    }
    void TearDown() override { WdxShutdown(); }
};

TEST_F(WdxLayerTest, StartupMakesTheDefaultThemeActiveAndShutdownFreesIt) {
    ASSERT_NE(ActiveTheme(), nullptr);
    EXPECT_EQ(ActiveTheme()->Name(), "Default");
    EXPECT_NE(dynamic_cast<TWdxDefaultTheme*>(ActiveTheme()), nullptr);
    EXPECT_EQ(WdxThemeRegistry().RefCount("Default"), 1);
    EXPECT_FALSE(UsesVisualStyles()) << "this system has no visual styles";
    WdxShutdown();
    EXPECT_EQ(ActiveTheme(), nullptr);
    EXPECT_EQ(WdxThemeManager(), nullptr);
    TWdxTheme& current = CurrentTheme();
    EXPECT_EQ(&current, ActiveTheme()) << "the layer comes up again on demand";
}

TEST_F(WdxLayerTest, BroadcastReachesListenersInOrderAndTheNexusPassesItOn) {
    std::vector<std::string> log;
    TWdxThemeManager& manager = *WdxThemeManager();
    Recorder first(log, "first", 7), second(log, "second");
    // Only the manager's own listeners (the default theme, the nexus) hear this one.
    EXPECT_EQ(TWdxThemeManager().Broadcast(WDXM_SYSNOTIFY, 4, 0), 0) << "no listeners";
    AddThemeListener(&first);
    AddThemeListener(&second);
    AddThemeListener(&first); // once only
    EXPECT_EQ(manager.Broadcast(WDXM_SYSNOTIFY, 9, 0), 7) << "the record's last Result";
    EXPECT_EQ(log, (std::vector<std::string>{"first 1336:9", "second 1336:9"}));

    log.clear();
    Recorder downstream(log, "down");
    WdxNexus()->AddListener(&downstream);
    RemoveThemeListener(&first);
    manager.NotifySystemChange();
    // The nexus listened before "second" did.
    EXPECT_EQ(log, (std::vector<std::string>{"down 1338:1", "second 1336:1", "down 1338:2",
                                             "second 1336:2", "down 1338:3", "second 1336:3"}));
    log.clear();
    TAppHookEvent activated;
    activated.Kind = ahAppActivation;
    activated.Active = false;
    RaiseAppHook(activated);
    EXPECT_EQ(log, (std::vector<std::string>{"down 1338:5", "second 1336:5"}));
    RemoveThemeListener(&second);
    WdxNexus()->RemoveListener(&downstream);
}

struct CountingTheme : TWdxDefaultTheme {
    using TWdxDefaultTheme::TWdxDefaultTheme;
    void SetupColors() override {
        ++setups;
        TWdxDefaultTheme::SetupColors();
    }
    int setups = 0;
};

TEST_F(WdxLayerTest, DefaultThemeColoursFollowOnlyTheColourChangeCode) {
    auto* theme = static_cast<TWdxDefaultTheme*>(ActiveTheme());
    EXPECT_EQ(theme->ToolbarColor(), clBtnFace);
    EXPECT_EQ(theme->DockPanelColor(), wdtheme::MixColors(clBtnFace, clWindow, 64));
    EXPECT_EQ(theme->ViewFillColor(vkDockPanel), theme->DockPanelColor());
    EXPECT_EQ(theme->ViewFillColor(vkPopup | vkMenuPopup), clMenu);

    CountingTheme counting("Counting");
    counting.setups = 0;
    for (int code : {1, 3, 4, 5}) {
        TWdxMessage m{WDXM_SYSNOTIFY, code, 0, 0};
        counting.WdxMessage(m);
    }
    EXPECT_EQ(counting.setups, 0);
    WdxThemeManager()->SystemChanged();
    EXPECT_EQ(counting.setups, 1) << "1, 2, 3 in turn: the colours are set up on 2 only";
    // The desktop's notices reach the manager; a font change is not one of its.
    TAppHookEvent notice;
    notice.Kind = ahSystemChanged;
    notice.System = scColors;
    RaiseAppHook(notice);
    EXPECT_EQ(counting.setups, 2);
    notice.System = scFonts;
    RaiseAppHook(notice);
    EXPECT_EQ(counting.setups, 2);
}

TEST_F(WdxLayerTest, DefaultThemeMetricsAndMargins) {
    TWdxTheme& t = CurrentTheme();
    EXPECT_EQ(t.IntegerMetric(10), 11);
    EXPECT_EQ(t.IntegerMetric(65), 13);
    EXPECT_EQ(t.IntegerMetric(99), -1);
    EXPECT_FALSE(t.BooleanMetric(5));
    EXPECT_EQ(t.MarginsFor(3), (TWdxMargins{1, 3, 1, 1}));
    EXPECT_EQ(t.ViewMargins(vkToolbar | vkFloating), (TWdxMargins{4, 4, 2, 1}));
    EXPECT_EQ(t.ViewBorderSize(vkPopup | vkMenuPopup), (TSize{1, 1}));
    EXPECT_EQ(t.ViewBorderSize(vkToolbar | vkFloating | vkResizable), (TSize{4, 4}));
    TWdxItemState hotMenu;
    hotMenu.ViewKind = vkPopup | vkMenuPopup;
    hotMenu.HotKind = hkMouse;
    EXPECT_EQ(t.ItemFillColor(hotMenu), clHighlight);
    EXPECT_EQ(t.ItemTextColor(hotMenu), clHighlightText);
    hotMenu.Enabled = false;
    EXPECT_EQ(t.ItemTextColor(hotMenu), clGrayText);
}

// ---- Scroller buttons

TEST(WdxScrollerButtonTest, ArrowGeometry) {
    const TWdxScrollerArrow right = ScrollerArrowOf({0, 0, 10, 83}, sbRight);
    EXPECT_EQ(right.CX, 5);
    EXPECT_EQ(right.CY, 41);
    EXPECT_EQ(right.S, 3);
    // x = (0 + 10 - 1) div 2 - 3 div 2 = 3
    EXPECT_EQ(right.Points, (std::vector<TPoint>{{3, 44}, {6, 41}, {3, 38}}));
    const TWdxScrollerArrow up = ScrollerArrowOf({0, 0, 20, 10}, sbUp);
    // cx 10, cy 5, S = min(10, 5) * 3 div 4 = 3; y = 5 + 1
    EXPECT_EQ(up.Points, (std::vector<TPoint>{{13, 6}, {10, 3}, {7, 6}}));
}

TEST_F(WdxLayerTest, ClassicButtonIsFlatWhenHotAndRaisedAtRest) {
    TRasterCanvas canvas(20, 83);
    CurrentTheme().DrawScrollerButton(canvas, {0, 0, 10, 83}, sbRight, true);
    CurrentTheme().DrawScrollerButton(canvas, {10, 0, 20, 83}, sbRight, false);
    // Hot: one flat shadow line all round.
    EXPECT_EQ(PixelAt(canvas, 0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(canvas, 9, 82), Rgb(clBtnShadow));
    // At rest: light top-left, dark shadow bottom-right.
    EXPECT_EQ(PixelAt(canvas, 10, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(PixelAt(canvas, 19, 82), Rgb(cl3DDkShadow));
    // Both carry the arrow in the button text colour near the middle.
    EXPECT_EQ(PixelAt(canvas, 5, 41), Rgb(clBtnText));
    EXPECT_EQ(PixelAt(canvas, 15, 41), Rgb(clBtnText));
}

TEST_F(WdxLayerTest, ThemedButtonDrawsTheTriangleWhenStylesAreForced) {
    WdxThemeState().UsesVisualStyles = true;
    TRasterCanvas canvas(10, 83);
    canvas.Pen().SetColor(clRed);
    CurrentTheme().DrawScrollerButton(canvas, {0, 0, 10, 83}, sbRight, false);
    WdxThemeState().UsesVisualStyles = false;
    // At rest the triangle takes the canvas's pen colour; its tip is (6, 41).
    EXPECT_EQ(PixelAt(canvas, 4, 41), clRed);
    EXPECT_EQ(PixelAt(canvas, 6, 41), clRed);
    EXPECT_NE(PixelAt(canvas, 8, 41), clRed);

    WdxThemeState().UsesVisualStyles = true;
    CurrentTheme().DrawScrollerButton(canvas, {0, 0, 10, 83}, sbRight, true);
    WdxThemeState().UsesVisualStyles = false;
    EXPECT_EQ(PixelAt(canvas, 4, 41), Rgb(clBtnText)) << "hot: the button text colour";
}

} // namespace
