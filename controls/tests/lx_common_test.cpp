#include "controls/lx_common.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/lx_panel.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/settings_store.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/system_profile.h"
#include "testing/golden_image.h"

namespace {

// Controls tested in this program need the widget application; drawing a font or picture first
// would start a plain one, so the widget one starts before any test runs.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
[[maybe_unused]] ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

std::unique_ptr<TRasterCanvas> Blank(int w, int h) {
    return std::make_unique<TRasterCanvas>(w, h, 96, kBackground);
}

// Rows of role letters over a canvas: each letter names the colour expected at that pixel.
void ExpectRoles(const TCanvas& c, const std::vector<std::string>& rows,
                 const std::map<char, TColor>& roles) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            EXPECT_EQ(c.Pixel(x, y), ColorToRGB(roles.at(rows[y][x])))
                << "pixel (" << x << ", " << y << ") role " << rows[y][x];
}

TEST(LxColorMaths, HueSatLumBothWays) {
    struct Case {
        TColor color;
        THueSatLum hsl;
    };
    for (const Case c :
         {Case{clWhite, {0, 0, 240}}, Case{clRed, {0, 240, 120}}, Case{clLime, {80, 240, 120}},
          Case{clBlack, {0, 0, 0}}, Case{clBlue, {160, 240, 120}}})
        EXPECT_EQ(ColorToHueSatLum(c.color), c.hsl) << std::hex << c.color;
    EXPECT_EQ(HueSatLumToColor(0, 0, 240), clWhite);
    EXPECT_EQ(HueSatLumToColor(0, 240, 120), clRed);
    // The hue divisor is 239, so green's hue 80 lands just past pure green.
    EXPECT_EQ(HueSatLumToColor(80, 240, 120), RGB(0, 255, 2));
    // System colours are resolved before any arithmetic.
    EXPECT_EQ(ColorToHueSatLum(clBtnFace), ColorToHueSatLum(ColorToRGB(clBtnFace)));
}

TEST(LxColorMaths, DarkenLightenBlend) {
    EXPECT_EQ(LightenColor(clGray, 200), clWhite);
    for (TColor c : {clWhite, clRed, clGray, clBtnFace, RGB(12, 200, 99)}) {
        EXPECT_EQ(DarkenColor(c, 240), clBlack);
        EXPECT_EQ(BlendColorPair(c, clNavy, 255), ColorToRGB(c));
        EXPECT_EQ(BlendColorPair(c, clNavy, 0), clNavy);
        EXPECT_EQ(ShiftColorLuminance(c, 0), c);
    }
    EXPECT_EQ(ShiftColorLuminance(clGray, -30), DarkenColor(clGray, 30));
    EXPECT_EQ(ShiftColorLuminance(clGray, 30), LightenColor(clGray, 30));
    EXPECT_EQ(BlendColorPair(clWhite, clBlack, 128), RGB(128, 128, 128));
    EXPECT_EQ(XorColors(RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x0F)), RGB(0x0F, 0xF0, 0xF0));
    EXPECT_TRUE(ColorsNearlyEqual(RGB(250, 250, 250), clWhite));
    EXPECT_FALSE(ColorsNearlyEqual(clBlack, clWhite));
    EXPECT_EQ(HueOfColor(OppositeHueColor(clRed, 120)), 120);
}

TEST(LxColorSchemes, SystemColumnWhileStylesAreOff) {
    TColor start = 0, stop = 0, divider = 0;
    PanelGradientColors(gcsMSOffice, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, DarkenColor(clBtnFace, 10));
    StatusBarGradientColors(gcsSystem, start, stop, divider);
    EXPECT_EQ(divider, DarkenColor(clBtnFace, 40));
    GroupBarGradientColors(gcsSystem, start, stop);
    EXPECT_EQ(start, BlendColorPair(clBlack, clBtnFace, 40));
    EXPECT_EQ(GetXPThemeColor(0), clBtnFace);
}

// The scheme comes from the settings store of the user; a private folder stands in for it.
class LxSchemeStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("lx_scheme_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const char* old = std::getenv("LUMETRA_CONFIG_DIR");
        if (old) saved_ = old, hadOld_ = true;
        ::setenv("LUMETRA_CONFIG_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            ::setenv("LUMETRA_CONFIG_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("LUMETRA_CONFIG_DIR");
        UpdateXPColorScheme();
        std::filesystem::remove_all(dir_);
    }
    static void SetColorName(const std::string& name) {
        TRegistry reg;
        ASSERT_TRUE(
            reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
        reg.WriteString("ColorName", name);
    }
    std::filesystem::path dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(LxSchemeStore, ColorNameSelectsTheScheme) {
    EXPECT_EQ(DetectXPColorScheme(), 0) << "a missing value is blue";
    for (const auto& [name, scheme] : std::vector<std::pair<std::string, int>>{
             {"HomeStead", 1}, {"metallic", 2}, {"NormalColor", 0}}) {
        SetColorName(name);
        EXPECT_EQ(DetectXPColorScheme(), scheme) << name;
    }
}

// A panel reads the scheme again when the desktop's style changes; nothing else does.
TEST_F(LxSchemeStore, AStyleChangeRereadsTheSchemeWhileAPanelExists) {
    UpdateXPColorScheme();
    ASSERT_EQ(XPColorScheme(), 0);
    struct Step {
        const char* colorName;
        TSystemChange change;
        bool panel;
        int scheme;
    };
    const Step steps[] = {
        {"HomeStead", scStyle, false, 0},  {"HomeStead", scColors, true, 0},
        {"HomeStead", scFonts, true, 0},   {"HomeStead", scStyle, true, 1},
        {"Metallic", scDisplay, true, 1},  {"Metallic", scStyle, true, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.colorName) + " " + std::to_string(step.change));
        SetColorName(step.colorName);
        std::unique_ptr<TLxPanel> panel;
        if (step.panel) panel = std::make_unique<TLxPanel>(nullptr);
        TAppHookEvent event;
        event.Kind = ahSystemChanged;
        event.System = step.change;
        RaiseAppHook(event);
        EXPECT_EQ(XPColorScheme(), step.scheme);
    }
}

TEST_F(LxSchemeStore, OfficeColoursFollowTheSchemeWhenStylesAreOn) {
    SetColorName("Metallic");
    UpdateXPColorScheme();
    TSystemProfile themed;
    themed.VisualStylesOn = true;
    TScopedSystemProfile scope(themed);
    TColor start = 0, stop = 0, divider = 0;
    PanelGradientColors(gcsMSOffice, start, stop);
    EXPECT_EQ(start, RGB(249, 249, 255));
    EXPECT_EQ(stop, RGB(189, 188, 208));
    EXPECT_EQ(PanelGradientFrameColor(gcsMSOffice), RGB(159, 159, 177));
    StatusBarGradientColors(gcsMSOffice, start, stop, divider);
    EXPECT_EQ(start, RGB(189, 188, 208));
    EXPECT_EQ(divider, start);
    GroupBarGradientColors(gcsMSOffice, start, stop);
    EXPECT_EQ(stop, RGB(177, 179, 200));
    // gcsSystem keeps the system colours even with styles on.
    PanelGradientColors(gcsSystem, start, stop);
    EXPECT_EQ(start, clWindow);
}

TEST(LxBorders, PaintSidesColoursAndInnerRectangle) {
    auto c = Blank(10, 10);
    EXPECT_EQ(PaintSides(*c, Rect(0, 0, 10, 10), clRed, clBlue, sdAllSides), Rect(1, 1, 9, 9));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c->Pixel(0, i), clRed) << i;
        EXPECT_EQ(c->Pixel(i + 1, 0), i == 8 ? clBlue : clRed) << i;
        EXPECT_EQ(c->Pixel(9, i), clBlue) << i;
        EXPECT_EQ(c->Pixel(i, 9), clBlue) << i;
    }
    EXPECT_EQ(c->Pixel(0, 9), clBlue) << "the lower-right colour wins the bottom-left corner";
    EXPECT_EQ(c->Pixel(5, 5), kBackground);

    auto n = Blank(10, 10);
    EXPECT_EQ(PaintSides(*n, Rect(0, 0, 10, 10), clNone, clBlue, sdAllSides), Rect(1, 1, 9, 9));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(n->Pixel(0, i), kBackground) << i;
        EXPECT_EQ(n->Pixel(i, 0), kBackground) << i;
        EXPECT_EQ(n->Pixel(9, i), clBlue) << i;
        EXPECT_EQ(n->Pixel(i, 9), clBlue) << i;
    }
    // A skipped side still shrinks; an absent side neither draws nor shrinks.
    auto s = Blank(10, 10);
    EXPECT_EQ(PaintSides(*s, Rect(0, 0, 10, 10), clRed, clNone, SideBit(sdTop) | SideBit(sdRight)),
              Rect(0, 1, 9, 10));
    EXPECT_EQ(s->Pixel(0, 5), kBackground);
    EXPECT_EQ(s->Pixel(9, 0), clRed);
}

TEST(LxBorders, GrooveTopOnly) {
    auto c = Blank(10, 10);
    EXPECT_EQ(PaintStyleBorderSides(*c, Rect(0, 0, 10, 10), fsGroove, SideBit(sdTop)),
              Rect(0, 2, 10, 10));
    ExpectRoles(*c, {"SSSSSSSSSS", "HHHHHHHHHH", "----------"},
                {{'S', clBtnShadow}, {'H', clBtnHighlight}, {'-', kBackground}});
}

TEST(LxBorders, StyleTablesDrawTheirRings) {
    struct Case {
        TFrameStyle style;
        TColor outerUL, outerLR, innerUL, innerLR;
        int width;
    };
    for (const Case k : {Case{fsFlat, cl3DDkShadow, cl3DDkShadow, kBackground, kBackground, 1},
                         Case{fsRaised, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, 2},
                         Case{fsLowered, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, 2},
                         Case{fsButtonUp, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, 2},
                         Case{fsButtonDown, clBtnText, clBtnText, clBtnShadow, clBtnShadow, 2},
                         Case{fsStatus, clBtnShadow, clBtnHighlight, kBackground, kBackground, 1},
                         Case{fsPopup, clBtnHighlight, clBtnShadow, kBackground, kBackground, 1},
                         Case{fsFlatBold, clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow, 2}}) {
        auto c = Blank(12, 12);
        const TRect inner = PaintStyleBorder(*c, Rect(0, 0, 12, 12), k.style);
        EXPECT_EQ(inner, Rect(k.width, k.width, 12 - k.width, 12 - k.width)) << int(k.style);
        EXPECT_EQ(c->Pixel(0, 5), ColorToRGB(k.outerUL)) << int(k.style);
        EXPECT_EQ(c->Pixel(11, 5), ColorToRGB(k.outerLR)) << int(k.style);
        EXPECT_EQ(c->Pixel(1, 5), ColorToRGB(k.innerUL)) << int(k.style);
        EXPECT_EQ(c->Pixel(10, 5), ColorToRGB(k.innerLR)) << int(k.style);
    }
    auto none = Blank(12, 12);
    EXPECT_EQ(PaintStyleBorder(*none, Rect(0, 0, 12, 12), fsNone), Rect(0, 0, 12, 12));
    EXPECT_EQ(none->Pixel(0, 0), kBackground);
}

TEST(LxBorders, NonClientFrameFlatAndColourDerived) {
    auto c = Blank(8, 8);
    PaintNonClientFrame(*c, 8, 8, clYellow, clRed, fsFlat, sdAllSides, false);
    ExpectRoles(*c, {"RRRRRRRR", "RYYYYYYR", "RY----YR", "RY----YR"},
                {{'R', clRed}, {'Y', clYellow}, {'-', kBackground}});

    // A fill other than clWindow derives the style's colours from it.
    auto d = Blank(8, 8);
    PaintNonClientFrame(*d, 8, 8, clSilver, clRed, fsStatus, sdAllSides, true);
    EXPECT_EQ(d->Pixel(0, 3), DarkenColor(clSilver, 50));
    EXPECT_EQ(d->Pixel(7, 3), LightenColor(clSilver, 100));
    EXPECT_EQ(d->Pixel(1, 3), kBackground) << "NoFill leaves the inner ring alone";
}

TEST(LxBorders, RoundedAndDotted) {
    auto c = Blank(8, 8);
    EXPECT_EQ(PaintRoundedFlatBorder(*c, Rect(0, 0, 8, 8), clRed, sdAllSides), Rect(2, 2, 6, 6));
    ExpectRoles(*c, {"--RRRR--", "-R----R-", "R------R"}, {{'R', clRed}, {'-', kBackground}});

    auto d = Blank(6, 6);
    EXPECT_EQ(PaintDottedFocusBorder(*d, Rect(0, 0, 6, 6)), Rect(1, 1, 5, 5));
    ExpectRoles(*d, {"-K-K-K", "K----K", "------"}, {{'K', clBlack}, {'-', kBackground}});
}

TEST(LxGlyphs, RadioGlyphRoles) {
    SetFullColorSupported(true);
    const TColor f = clNavy, back = clWhite, fill = clYellow;
    auto c = Blank(13, 13);
    PaintRadioButtonGlyph(*c, Rect(0, 0, 13, 13), false, 0, false, htsFrame, f, clBlack, fill,
                          clAqua, clGray, clRed, clLime, back, false, clFuchsia, false, clSilver,
                          false);
    const TColor a = BlendColorPair(f, back, 128);
    const TColor b = BlendColorPair(f, back, 40);
    const TColor l = LightenColor(f, 10);
    const std::map<char, TColor> roles = {{'k', back}, {'a', a}, {'b', b}, {'F', f}, {'l', l}};
    const char* rows[13] = {"kkkbalFlabkkk", "kkaF.....Fakk", "kal.......lak", "bF.........Fb",
                            "a...........a", "l...........l", "F...........F", "l...........l",
                            "a...........a", "bF.........Fb", "kal.......lak", "kkaF.....Fakk",
                            "kkkbalFlabkkk"};
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (rows[y][x] != '.') {
                EXPECT_EQ(c->Pixel(x, y), roles.at(rows[y][x])) << x << "," << y;
            }
    // Shading blends the frame over the fill; the centre keeps the fill.
    EXPECT_EQ(c->Pixel(4, 1), BlendColorPair(f, fill, 128));
    EXPECT_EQ(c->Pixel(5, 1), BlendColorPair(f, fill, 80));
    EXPECT_EQ(c->Pixel(6, 1), BlendColorPair(f, fill, 40));
    EXPECT_EQ(c->Pixel(6, 6), fill);

    // Transparent: outside corners and edge blends take the key, so they can be keyed out.
    auto t = Blank(13, 13);
    PaintRadioButtonGlyph(*t, Rect(0, 0, 13, 13), true, 0, false, htsFrame, f, clBlack, fill,
                          clAqua, clGray, clRed, clLime, back, true, clFuchsia, false, clSilver,
                          false);
    EXPECT_EQ(t->Pixel(0, 0), clFuchsia);
    EXPECT_EQ(t->Pixel(4, 0), clFuchsia);
    EXPECT_EQ(t->Pixel(6, 6), clBlack) << "the checked dot";
    EXPECT_EQ(t->Pixel(6, 4), clBlack);
    EXPECT_EQ(t->Pixel(5, 4), BlendColorPair(clBlack, t->Pixel(4, 4), 153));
}

TEST(LxGlyphs, CheckGlyphGolden) {
    auto c = Blank(13, 13);
    PaintCheckBoxGlyph(*c, Rect(0, 0, 13, 13), 1, 0, false, htsFrame, clNavy, clBlack, clWindow,
                       clYellow, clBtnFace, clRed, clLime, false, clSilver, false);
    EXPECT_TRUE(golden::MatchesGolden(c->ToImage(), "lx_check_glyph"));
    // The fill follows the state: pressed darkens the focus colour, focus shows FocusColor.
    auto p = Blank(13, 13);
    PaintCheckBoxGlyph(*p, Rect(0, 0, 13, 13), 0, 1, false, htsFrame, clNavy, clBlack, clWindow,
                       clYellow, clBtnFace, clRed, clLime, false, clSilver, false);
    EXPECT_EQ(p->Pixel(6, 6), DarkenColor(clYellow, 20));
    auto f = Blank(13, 13);
    PaintCheckBoxGlyph(*f, Rect(0, 0, 13, 13), 2, 2, true, htsFrame, clNavy, clBlack, clWindow,
                       clYellow, clBtnFace, clRed, clLime, true, clSilver, true);
    EXPECT_EQ(f->Pixel(0, 6), clLime) << "hot frame";
    EXPECT_EQ(f->Pixel(1, 6), clLime) << "second hot box";
    EXPECT_EQ(f->Pixel(2, 6), clSilver) << "read-only colour on focus";
    EXPECT_EQ(f->Pixel(6, 6), clBlack) << "grayed mark";
}

TEST(LxGlyphs, ArrowsPointTheirWay) {
    // Classic arrows in a 16 x 16 box: the apex pixel lies on the pointing side.
    struct Case {
        int direction;
        TPoint apex, base;
    };
    for (const Case k : {Case{0, {8, 5}, {5, 8}}, Case{1, {8, 8}, {5, 5}}, Case{2, {6, 7}, {9, 4}},
                         Case{3, {9, 7}, {6, 4}}}) {
        auto c = Blank(16, 16);
        c->Brush().SetColor(clWhite);
        DrawArrow(*c, Rect(0, 0, 16, 16), 0, true, k.direction);
        EXPECT_EQ(c->Pixel(k.apex.X, k.apex.Y), clBlack) << k.direction;
        EXPECT_EQ(c->Pixel(k.base.X, k.base.Y), clBlack) << k.direction;
        EXPECT_EQ(c->Brush().Color(), clWhite) << "brush restored";
    }
    auto d = Blank(16, 16);
    PaintDropDownArrow(*d, Rect(0, 0, 16, 16), 0, false);
    EXPECT_EQ(d->Pixel(8, 9), ColorToRGB(clBtnShadow)) << "disabled apex";
    EXPECT_EQ(d->Pixel(5, 6), ColorToRGB(clBtnShadow));
    EXPECT_EQ(d->Pixel(4, 6), kBackground);
}

TEST(LxUtilities, AmpersandsAndVersions) {
    for (const auto& [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"&File", "File"},
                                                          {"Save && Close", "Save & Close"},
                                                          {"End&", "End&"},
                                                          {"a&&&b", "a&b"},
                                                          {"", ""}})
        EXPECT_EQ(RemoveAmpersands(in), out) << in;
    EXPECT_EQ(LastChar("abc"), 'c');
    EXPECT_EQ(LastChar(""), '\0');
    EXPECT_TRUE(CharIsInSet('b', "abc"));

    EXPECT_TRUE(IsWindowsVersion(5));
    EXPECT_TRUE(IsWindowsVersion(7));
    EXPECT_FALSE(IsWindowsVersion(6));
    TSystemProfile xp;
    xp.MajorVersion = 5;
    xp.MinorVersion = 1;
    TScopedSystemProfile scope(xp);
    EXPECT_TRUE(IsWindowsVersion(5));
    EXPECT_FALSE(IsWindowsVersion(7));
}

TEST(LxUtilities, RotatedFontKeepsTheFace) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-15);
    font.SetStyle({fsBold});
    const auto rotated = MakeRotatedFont(font, 90);
    EXPECT_EQ(rotated->Orientation(), 900);
    EXPECT_EQ(rotated->Name(), "Arial");
    EXPECT_EQ(rotated->Height(), -15);
    EXPECT_TRUE(rotated->Style().Contains(fsBold));
    EXPECT_EQ(font.Orientation(), 0);
}

} // namespace
