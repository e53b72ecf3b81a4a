#include "controls/ox_speed_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ox_oxlib_utils.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"

namespace {

TColor rgbOf(std::uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TBitmap solidBitmap(int w, int h, TColor color) {
    TBitmap b(w, h);
    b.Canvas().Brush().SetColor(color);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// A monospaced canvas: every character 8 pixels wide.
std::unique_ptr<TRasterCanvas> monoCanvas(int w = 200, int h = 60) {
    auto c = std::make_unique<TRasterCanvas>(w, h);
    TFont font;
    font.SetName("Courier New");
    font.SetHeight(-13);
    c->SetFont(font);
    return c;
}

// A shown form holding speed buttons.
struct Host {
    Host() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(clWhite);
        form->Show();
        Application()->ProcessMessages();
    }
    TOxImageSpeedButton* Add(int left = 10, int group = 0) {
        auto* b = new TOxImageSpeedButton(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, 10, 25, 25);
        b->SetGroupIndex(group);
        return b;
    }
    std::unique_ptr<TForm> form;
};

TRasterImage painted(TOxCustomSpeedButton& b) {
    TRasterCanvas c(b.Width(), b.Height());
    b.PaintTo(c);
    return c.ToImage();
}

} // namespace

// ---- Glyph drawer ------------------------------------------------------------------------------

TEST(OxButtonGlyph, StripOfSquaresSetsTheGlyphCount) {
    struct Case {
        int width;
        int expected;
    } cases[] = {{64, 4}, {96, 1}, {16, 1}, {80, 5}};
    for (const Case& c : cases) {
        TOxxButtonGlyph g;
        const TBitmap b = solidBitmap(c.width, 16, clRed);
        g.SetGlyph(&b);
        EXPECT_EQ(g.NumGlyphs(), c.expected) << c.width;
    }
    // A strip that is no whole number of squares keeps the count.
    TOxxButtonGlyph g;
    g.SetNumGlyphs(2);
    const TBitmap odd = solidBitmap(40, 16, clRed);
    g.SetGlyph(&odd);
    EXPECT_EQ(g.NumGlyphs(), 2);
}

TEST(OxButtonGlyph, AutomaticMarginAndSpacingSplitTheRestInThree) {
    auto canvas = monoCanvas();
    ASSERT_EQ(canvas->TextWidth("ABCDE"), 40);
    TOxxButtonGlyph g;
    const TBitmap b = solidBitmap(16, 16, clRed);
    g.SetGlyph(&b);
    const TOxGlyphLayout l =
        g.ComputeGlyphLayout(*canvas, Rect(0, 0, 100, 30), -1, nullptr, DT_CENTER, false, -1, -1,
                             blGlyphLeft, "ABCDE", {0, 0});
    EXPECT_EQ(l.Margin, 14);
    EXPECT_EQ(l.Spacing, 14);
    EXPECT_EQ(l.GlyphPos.X, 14);
    EXPECT_EQ(l.TextRect.Left, 44);
    EXPECT_EQ(l.TextRect.Width(), 40);

    // Given values stay; the client's corner and the offset move everything.
    const TOxGlyphLayout moved =
        g.ComputeGlyphLayout(*canvas, Rect(5, 2, 105, 32), -1, nullptr, DT_CENTER, false, 4, 3,
                             blGlyphLeft, "ABCDE", {1, 1});
    EXPECT_EQ(moved.GlyphPos, (TPoint{5 + 3 + 1, 2 + 7 + 1}));
    EXPECT_EQ(moved.TextRect.Left, 5 + 3 + 16 + 4 + 1);
}

TEST(OxButtonGlyph, LongCaptionIsShortenedLineByLine) {
    auto canvas = monoCanvas();
    TOxxButtonGlyph g;
    // No picture: the room is the whole 60-pixel width, 7 characters.
    const TOxGlyphLayout l =
        g.ComputeGlyphLayout(*canvas, Rect(0, 0, 60, 40), -1, nullptr, DT_CENTER, false, 0, 0,
                             blGlyphLeft, "ABCDEFGHIJ\nKLMNOPQRST\nshort", {0, 0});
    const std::string expected = "ABCD...\r\nKLMN...\r\nshort";
    EXPECT_EQ(l.Caption, expected);

    g.SetWordWrap(true);
    const TOxGlyphLayout wrapped =
        g.ComputeGlyphLayout(*canvas, Rect(0, 0, 60, 40), -1, nullptr, DT_CENTER, false, 0, 0,
                             blGlyphLeft, "ABCDEFGHIJ", {0, 0});
    EXPECT_EQ(wrapped.Caption, "ABCDEFGHIJ");
}

TEST(OxButtonGlyph, InactivePictureIsGreyByLuminance) {
    TBitmap cell = solidBitmap(3, 1, RGB(200, 100, 50));
    cell.ScanLine(0)[1] = 0xFFFF00FFu; // the transparent colour stays
    // So does the face colour.
    const TColor face = ColorToRGB(clBtnFace);
    cell.ScanLine(0)[2] =
        0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    const TBitmap grey = GrayedInactiveBitmap(cell, clFuchsia, clBtnFace);
    const int g = (77 * 200 + 150 * 100 + 29 * 50) >> 8;
    EXPECT_EQ(rgbOf(grey.ScanLine(0)[0]), RGB(g, g, g));
    EXPECT_EQ(rgbOf(grey.ScanLine(0)[1]), clFuchsia);
    EXPECT_EQ(rgbOf(grey.ScanLine(0)[2]), face);
}

TEST(OxButtonGlyph, DisabledGlyphIsEmbossed) {
    // A 4 x 4 black square on fuchsia in an 8 x 8 glyph.
    TBitmap b = solidBitmap(8, 8, clFuchsia);
    b.Canvas().Brush().SetColor(clBlack);
    b.Canvas().FillRect(Rect(2, 2, 6, 6));
    for (bool newStyle : {true, false}) {
        TOxxButtonGlyph g;
        g.SetGrayNewStyle(newStyle);
        g.SetGlyph(&b);
        TRasterCanvas c(20, 20, 96, clWhite);
        g.Draw(c, Rect(0, 0, 8, 8), DT_CENTER, bdsDisabled, -1, nullptr, false, 0, 0, blGlyphLeft,
               "", {0, 0});
        EXPECT_EQ(c.Pixel(2, 2), ColorToRGB(clBtnShadow)) << newStyle;
        EXPECT_EQ(c.Pixel(5, 5), ColorToRGB(clBtnShadow)) << newStyle;
        // The highlight shows one pixel right and down of the figure only.
        EXPECT_EQ(c.Pixel(6, 6), ColorToRGB(clBtnHighlight)) << newStyle;
        EXPECT_EQ(c.Pixel(6, 3), ColorToRGB(clBtnHighlight)) << newStyle;
        EXPECT_EQ(c.Pixel(1, 1), clWhite) << newStyle;
    }
}

TEST(OxGlyphCache, ListsAreSharedBySizeAndFreedWhenUnused) {
    auto first = std::make_unique<TOxxButtonGlyph>();
    auto second = std::make_unique<TOxxButtonGlyph>();
    const TBitmap b = solidBitmap(16, 16, clRed);
    first->SetGlyph(&b);
    second->SetGlyph(&b);
    const int i1 = first->CreateButtonGlyph(bdsUp);
    const int i2 = second->CreateButtonGlyph(bdsUp);
    ASSERT_NE(GlyphCache(), nullptr);
    EXPECT_EQ(first->GlyphList(), second->GlyphList());
    EXPECT_NE(i1, i2);
    // Asking again gives the cached picture.
    EXPECT_EQ(first->CreateButtonGlyph(bdsUp), i1);
    // A freed slot is taken by the next picture.
    first->Invalidate();
    EXPECT_EQ(second->CreateButtonGlyph(bdsInactive), i1);
    second.reset();
    first.reset();
    EXPECT_EQ(GlyphCache(), nullptr);
}

// ---- Drawing helpers ---------------------------------------------------------------------------

TEST(OxOxlibUtils, CheckerAndDisabledBitmaps) {
    const TBitmap checker = CreateCheckerBitmap(clRed, clBlue);
    EXPECT_EQ(rgbOf(checker.ScanLine(0)[0]), clBlue);
    EXPECT_EQ(rgbOf(checker.ScanLine(0)[1]), clRed);
    EXPECT_EQ(rgbOf(checker.ScanLine(1)[0]), clRed);
    EXPECT_EQ(rgbOf(checker.ScanLine(7)[7]), clBlue);
    EXPECT_EQ(&CheckerBrushBitmap(clRed, clBlue), &CheckerBrushBitmap(clRed, clBlue));

    // A red pixel and a black pixel on white: the classic look takes only the outline colour,
    // the new one everything but the background and white.
    TBitmap src = solidBitmap(4, 2, clWhite);
    src.ScanLine(0)[0] = 0xFFFF0000u;
    src.ScanLine(0)[2] = 0xFF000000u;
    const TBitmap classic = CreateDisabledBitmap(src, clBlack, clSilver, clWhite, clGray, true);
    EXPECT_EQ(rgbOf(classic.ScanLine(0)[0]), clSilver);
    EXPECT_EQ(rgbOf(classic.ScanLine(0)[2]), clGray);
    const TBitmap noHighlight =
        CreateDisabledBitmap(src, clBlack, clSilver, clWhite, clGray, false);
    EXPECT_EQ(rgbOf(classic.ScanLine(1)[3]), clWhite);
    EXPECT_EQ(rgbOf(noHighlight.ScanLine(1)[3]), clSilver);
    const TBitmap newStyle = CreateDisabledBitmapNewStyle(src, clSilver);
    EXPECT_EQ(rgbOf(newStyle.ScanLine(0)[0]), ColorToRGB(clBtnShadow));
    EXPECT_EQ(rgbOf(newStyle.ScanLine(1)[1]), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(rgbOf(newStyle.ScanLine(0)[2]), ColorToRGB(clBtnShadow));
    EXPECT_EQ(rgbOf(newStyle.ScanLine(1)[3]), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(rgbOf(newStyle.ScanLine(0)[1]), clSilver);
}

TEST(OxOxlibUtils, HotTrackFontFollowsUnlessPreserved) {
    TFont font;
    font.SetName("Courier New");
    font.SetHeight(-20);
    font.SetColor(clRed);
    TFont hot;
    hot.SetColor(clBlue);
    ApplyHotTrackFont(hot, font, OxTrackFontBit(hoFollowFont) | OxTrackFontBit(hoPreserveColor));
    EXPECT_EQ(hot.Name(), "Courier New");
    EXPECT_EQ(hot.Height(), -20);
    EXPECT_EQ(hot.Color(), clBlue);
    TFont untouched;
    ApplyHotTrackFont(untouched, font, OxTrackFontBit(hoPreserveColor));
    EXPECT_NE(untouched.Height(), -20);
}

// ---- Speed button ------------------------------------------------------------------------------

TEST(OxSpeedButton, GroupsWithAndWithoutAllowAllUp) {
    Host h;
    TOxImageSpeedButton* a = h.Add(10, 1);
    TOxImageSpeedButton* b = h.Add(40, 1);
    TOxImageSpeedButton* other = h.Add(70, 2);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };

    MouseClick(*a, 5, 5);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), bsExclusive);
    EXPECT_EQ(clicks, 1);
    // Down without AllowAllUp stays down.
    MouseClick(*a, 5, 5);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks, 2);
    // Another of the group takes over; another group is left alone.
    other->SetDown(true);
    MouseClick(*b, 5, 5);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(other->Down());

    // AllowAllUp spreads through the group and lets the down one go up.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp());
    MouseClick(*b, 5, 5);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), bsUp);

    // An ungrouped button never stays down.
    TOxImageSpeedButton* plain = h.Add(100);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
}

TEST(OxSpeedButton, ReleaseInsideClicksEvenAfterLeavingOnTheWay) {
    Host h;
    TOxImageSpeedButton* b = h.Add();
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };

    MousePress(*b, 5, 5);
    EXPECT_EQ(b->State(), bsDown);
    MouseMoveTo(*b, 40, 5);
    EXPECT_EQ(b->State(), bsUp);
    MouseMoveTo(*b, 5, 5);
    EXPECT_EQ(b->State(), bsDown);
    MouseRelease(*b, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), bsUp);

    MousePress(*b, 5, 5);
    MouseMoveTo(*b, 40, 5);
    MouseRelease(*b, 40, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Dragging());
}

TEST(OxSpeedButton, FlatButtonIsGreyUnlessHovered) {
    Host h;
    TOxImageSpeedButton* b = h.Add();
    TImageList images(h.form.get());
    images.SetSize(16, 16);
    images.AddMasked(solidBitmap(16, 16, RGB(200, 0, 0)), clNone);
    b->SetImages(&images);
    b->SetImageIndex(0);
    b->SetFlat(true);
    const int g = (77 * 200) >> 8;
    // Earlier tests may have left the pointer where the button now shows.
    MouseLeaveControl(*b);
    ASSERT_FALSE(b->MouseOver());
    // Blue-green-less red: the picture sits in the middle of the 25 x 25 button.
    EXPECT_EQ(painted(*b).At(12, 12) & 0xFFFFFFu, static_cast<std::uint32_t>(g << 16 | g << 8 | g));
    MouseEnterControl(*b);
    ASSERT_TRUE(b->MouseOver());
    EXPECT_EQ(painted(*b).At(12, 12) & 0xFFFFFFu, 0xC80000u);
    MouseLeaveControl(*b);
    // The screen shows the same through the back buffer.
    const TRasterImage shown = b->GrabImage();
    ASSERT_EQ(shown.Width, 25);
    EXPECT_EQ(shown.At(12, 12) & 0xFFFFFFu, static_cast<std::uint32_t>(g << 16 | g << 8 | g));
    b->SetGrayedInactive(false);
    EXPECT_EQ(painted(*b).At(12, 12) & 0xFFFFFFu, 0xC80000u);
}

TEST(OxSpeedButton, FramesByPressedStyleAndFlatness) {
    Host h;
    TOxImageSpeedButton* b = h.Add();
    b->SetColor(RGB(100, 100, 100));
    const TColor light = RGB(164, 164, 164);
    const TColor dark = RGB(36, 36, 36);
    const TColor windowFrame = ColorToRGB(clWindowFrame);
    struct Case {
        bool pressed;
        TButtonStyle style;
        bool flat;
        TColor outerTopLeft;
        TColor outerBottomRight;
        TColor innerTopLeft; // clNone: no second frame
        TColor innerBottomLeft = clNone; // clNone: not checked
    } cases[] = {
        {false, bsNew, false, light, windowFrame, RGB(100, 100, 100)},
        {false, bsWin31, false, windowFrame, windowFrame, light},
        {true, bsNew, false, windowFrame, light, dark},
        {true, bsNew, true, dark, light, clNone},
        {true, bsWin31, true, windowFrame, light, clNone},
        // The shadow line runs from the inner bottom-left corner up and across.
        {true, bsWin31, false, windowFrame, windowFrame, ColorToRGB(clBtnShadow),
         ColorToRGB(clBtnShadow)},
    };
    for (const Case& c : cases) {
        b->SetStyle(c.style);
        b->SetFlat(c.flat);
        // A flat button draws its frame while hovered.
        if (c.flat) MouseEnterControl(*b);
        if (c.pressed) MousePress(*b, 5, 5);
        const TRasterImage img = painted(*b);
        EXPECT_EQ(rgbOf(img.At(0, 5)), c.outerTopLeft) << c.pressed << c.style << c.flat;
        EXPECT_EQ(rgbOf(img.At(24, 5)), c.outerBottomRight) << c.pressed << c.style << c.flat;
        if (c.innerTopLeft != clNone) {
            EXPECT_EQ(rgbOf(img.At(1, 5)), c.innerTopLeft) << c.pressed << c.style << c.flat;
        }
        if (c.innerBottomLeft != clNone) {
            EXPECT_EQ(rgbOf(img.At(1, 23)), c.innerBottomLeft) << c.pressed << c.style << c.flat;
            EXPECT_EQ(rgbOf(img.At(22, 1)), c.innerBottomLeft) << c.pressed << c.style << c.flat;
        }
        if (c.pressed) MouseRelease(*b, 40, 40);
        if (c.flat) MouseLeaveControl(*b);
    }
}

TEST(OxSpeedButton, RepeatsAfterTheInitialPauseThenByInterval) {
    TScopedTestClock clock;
    Host h;
    TOxImageSpeedButton* b = h.Add();
    b->SetAllowTimer(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    MousePress(*b, 5, 5);
    b->SetMouseCapture(true);
    clock.Advance(499);
    EXPECT_EQ(clicks, 0);
    clock.Advance(1);
    EXPECT_EQ(clicks, 1);
    clock.Advance(99);
    EXPECT_EQ(clicks, 1);
    clock.Advance(1);
    EXPECT_EQ(clicks, 2);
    clock.Advance(200);
    EXPECT_EQ(clicks, 4);
    // Outside, the button is up and repeats nothing.
    MouseMoveTo(*b, 40, 5);
    clock.Advance(300);
    EXPECT_EQ(clicks, 4);
    MouseRelease(*b, 40, 5);
    MousePress(*b, 5, 5);
    MouseRelease(*b, 5, 5);
    EXPECT_EQ(clicks, 5);
    clock.Advance(1000);
    EXPECT_EQ(clicks, 5);
}

TEST(OxSpeedButton, SecondClickOnOpenMenuClosesItWithoutReopening) {
    Host h;
    TOxImageSpeedButton* b = h.Add();
    TPopupMenu menu(h.form.get());
    auto* item = new TMenuItem(nullptr);
    item->SetCaption("One");
    menu.Items()->Add(item);
    int popups = 0;
    menu.OnPopup = [&](TObject*) { ++popups; };
    b->SetDropDownMenu(&menu);
    EXPECT_EQ(b->MenuPopupPoint(), (TPoint{-1, 25}));
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };

    MousePress(*b, 5, 5);
    Application()->ProcessMessages();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(menu.Showing());
    EXPECT_EQ(menu.PopupComponent(), b);
    EXPECT_EQ(b->State(), bsUp);
    MouseRelease(*b, 5, 5);
    EXPECT_EQ(clicks, 0);

    const TPoint over = b->ClientToScreen({5, 5});
    ScreenMouseClick(over.X, over.Y);
    Application()->ProcessMessages();
    EXPECT_FALSE(menu.Showing());
    EXPECT_EQ(popups, 1);
    // Once closed, a press opens it again; a press that reaches the button while it is up
    // changes nothing.
    MouseClick(*b, 5, 5);
    Application()->ProcessMessages();
    EXPECT_EQ(popups, 2);
    MousePress(*b, 5, 5);
    EXPECT_EQ(popups, 2);
    MouseRelease(*b, 5, 5);
}

TEST(OxSpeedButton, CreatableByNameWithItsDefaults) {
    RegisterOxSpeedButtonClasses();
    Host h;
    const int before = TOxCustomSpeedButton::InstanceCount();
    {
        TOxImageSpeedButton b(nullptr);
        EXPECT_EQ(TOxCustomSpeedButton::InstanceCount(), before + 1);
        EXPECT_EQ(b.Width(), 25);
        EXPECT_EQ(b.Layout(), blGlyphTop);
        EXPECT_EQ(b.HotTrackImageIndex(), 0);
        EXPECT_FALSE(b.HotTrackOptions()->Enabled());
        EXPECT_EQ(b.HotTrackOptions()->Color(), 13811126);
        b.SetMargin(-5);
        EXPECT_EQ(b.Margin(), -1);
    }
    EXPECT_EQ(TOxCustomSpeedButton::InstanceCount(), before);
}

TEST(OxSpeedButton, HotTrackFontIsStoredAndReadBack) {
    Host h;
    TOxImageSpeedButton* b = h.Add();
    TFont hot;
    hot.SetName("Courier New");
    hot.SetHeight(-19);
    hot.SetStyle(TFontStyles{fsBold});
    b->SetHotTrackFont(&hot);
    TMemoryStream out;
    {
        TWriter w(out);
        w.WriteProperties(*b);
    }
    out.SetPosition(0);
    TOxImageSpeedButton copy(nullptr);
    TReader r(out);
    r.ReadPropertiesToEnd(copy);
    EXPECT_EQ(copy.HotTrackFont()->Name(), "Courier New");
    EXPECT_EQ(copy.HotTrackFont()->Height(), -19);
    EXPECT_TRUE(copy.HotTrackFont()->Style().Contains(fsBold));
}

TEST(OxSpeedButton, ADesktopColourChangeDropsTheCachedPictures) {
    Host h;
    TOxImageSpeedButton* first = h.Add(10);
    TOxImageSpeedButton* second = h.Add(40);
    const TBitmap glyph = solidBitmap(16, 16, clRed);
    for (TOxImageSpeedButton* b : {first, second}) {
        b->ButtonGlyph().SetGlyph(&glyph);
        b->ButtonGlyph().CreateButtonGlyph(bdsUp);
        ASSERT_NE(b->ButtonGlyph().GlyphList(), nullptr);
    }
    TAppHookEvent notice;
    notice.Kind = ahSystemChanged;
    notice.System = scFonts;
    RaiseAppHook(notice);
    EXPECT_NE(first->ButtonGlyph().GlyphList(), nullptr); // fonts leave the pictures alone

    notice.System = scColors;
    RaiseAppHook(notice);
    EXPECT_EQ(first->ButtonGlyph().GlyphList(), nullptr);
    EXPECT_EQ(second->ButtonGlyph().GlyphList(), nullptr);

    // A freed button hears no more notices.
    delete second;
    first->ButtonGlyph().CreateButtonGlyph(bdsUp);
    RaiseAppHook(notice);
    EXPECT_EQ(first->ButtonGlyph().GlyphList(), nullptr);
}
