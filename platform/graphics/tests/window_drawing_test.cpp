// Classic edges, frame controls, formatted text, text alignment and transparent copies.

#include <gtest/gtest.h>

#include <algorithm>

#include "pixel_helpers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"

namespace {

constexpr TColor kBack = RGB(255, 0, 255);

TColor rgb(TColor c) {
    return ColorToRGB(c);
}

void UseFont(TCanvas& c) {
    c.Font().SetName("Arial");
    c.Font().SetHeight(-12);
}

// The texts a DrawText call puts out, with where they go.
std::vector<TTextRecord> Drawn(std::u16string_view text, TRect r, unsigned format,
                               int* result = nullptr) {
    TRecordingCanvas rc(400, 400);
    UseFont(rc);
    const int h = DrawTextW(rc, text, r, format);
    if (result) *result = h;
    return rc.Recording().TextRecords();
}

std::vector<std::u16string> Lines(const std::vector<TTextRecord>& records) {
    std::vector<std::u16string> out;
    for (const auto& t : records)
        out.push_back(t.Text);
    return out;
}

} // namespace

TEST(DrawEdge, StylesTable) {
    // Pixels (0,0) outer top-left, (1,1) inner top-left, (6,6) inner bottom-right, (7,7) outer
    // bottom-right, (7,0) the top-right corner, and the middle.
    struct Case {
        unsigned edge, flags;
        TColor outerTL, innerTL, innerBR, outerBR, middle;
    } cases[] = {
        {EDGE_RAISED, BF_RECT, cl3DLight, clBtnHighlight, clBtnShadow, cl3DDkShadow, kBack},
        {EDGE_RAISED, BF_RECT | BF_SOFT, clBtnHighlight, cl3DLight, clBtnShadow, cl3DDkShadow,
         kBack},
        {EDGE_SUNKEN, BF_RECT | BF_MIDDLE, clBtnShadow, cl3DDkShadow, cl3DLight, clBtnHighlight,
         clBtnFace},
        {EDGE_SUNKEN, BF_RECT | BF_SOFT, cl3DDkShadow, clBtnShadow, cl3DLight, clBtnHighlight,
         kBack},
        {EDGE_ETCHED, BF_RECT, clBtnShadow, clBtnHighlight, clBtnShadow, clBtnHighlight, kBack},
        {EDGE_BUMP, BF_RECT, cl3DLight, cl3DDkShadow, cl3DLight, cl3DDkShadow, kBack},
        {BDR_RAISEDOUTER, BF_RECT, cl3DLight, kBack, kBack, cl3DDkShadow, kBack},
        {EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE, clBtnShadow, clBtnFace, clBtnFace, clBtnShadow,
         clWindow},
        {EDGE_SUNKEN, BF_RECT | BF_MONO, clWindowFrame, clWindow, clWindow, clWindowFrame, kBack},
    };
    for (const auto& k : cases) {
        TRasterCanvas c(8, 8, 96, kBack);
        TRect r{0, 0, 8, 8};
        EXPECT_TRUE(DrawEdge(c, r, k.edge, k.flags));
        const std::string what = std::to_string(k.edge) + "/" + std::to_string(k.flags);
        EXPECT_EQ(c.Pixel(0, 0), rgb(k.outerTL)) << what;
        EXPECT_EQ(c.Pixel(1, 1), rgb(k.innerTL)) << what;
        EXPECT_EQ(c.Pixel(6, 6), rgb(k.innerBR)) << what;
        EXPECT_EQ(c.Pixel(7, 7), rgb(k.outerBR)) << what;
        EXPECT_EQ(c.Pixel(7, 0), rgb(k.outerBR)) << what; // the far corners go bottom-right
        EXPECT_EQ(c.Pixel(0, 7), rgb(k.outerBR)) << what;
        EXPECT_EQ(c.Pixel(4, 4), rgb(k.middle)) << what;
        EXPECT_EQ(r, (TRect{0, 0, 8, 8})) << what; // untouched without BF_ADJUST
    }
}

TEST(DrawEdge, SidesAdjustAndToolsKept) {
    TRasterCanvas c(6, 6, 96, kBack);
    c.Brush().SetColor(clRed);
    c.SetBackgroundMode(bmTransparent);
    TRect r{0, 0, 6, 6};
    EXPECT_TRUE(DrawEdge(c, r, EDGE_RAISED, BF_TOP | BF_ADJUST));
    EXPECT_EQ(r, (TRect{0, 2, 6, 6}));
    EXPECT_EQ(PixelMap(c, rgb(cl3DLight)), "######|......|......|......|......|......");
    EXPECT_EQ(PixelMap(c, rgb(clBtnHighlight)), "......|######|......|......|......|......");
    EXPECT_EQ(c.Brush().Color(), clRed);
    EXPECT_EQ(c.BackgroundMode(), bmTransparent);

    r = {0, 0, 6, 6};
    EXPECT_FALSE(DrawEdge(c, r, 0, BF_RECT));
}

TEST(DrawFrameControl, RadioGlyphRoles) {
    struct Case {
        unsigned state;
        TColor interior, dot;
    } cases[] = {
        {DFCS_BUTTONRADIO, clWindow, clWindow},
        {DFCS_BUTTONRADIO | DFCS_CHECKED, clWindow, clWindowText},
        {DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_PUSHED, clBtnFace, clWindowText},
        {DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE, clBtnFace, clGrayText},
    };
    for (const auto& k : cases) {
        // 15 x 15: the glyph is centred at (1, 1).
        TRasterCanvas c(15, 15, 96, kBack);
        EXPECT_TRUE(DrawFrameControl(c, {0, 0, 15, 15}, DFC_BUTTON, k.state));
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                TColor want = kBack;
                switch (kRadioGlyphRoles[y][x]) {
                case 'S':
                    want = clBtnShadow;
                    break;
                case 'D':
                    want = cl3DDkShadow;
                    break;
                case 'H':
                    want = clBtnHighlight;
                    break;
                case 'L':
                    want = cl3DLight;
                    break;
                case 'W':
                    want = k.interior;
                    break;
                case 'O':
                    want = k.dot;
                    break;
                default:
                    break;
                }
                ASSERT_EQ(c.Pixel(x + 1, y + 1), rgb(want)) << k.state << " at " << x << "," << y;
            }
        EXPECT_EQ(InkBounds(c, kBack), (TRect{1, 1, 14, 14}));
    }
}

// The 7 x 7 cell of the check mark in a 13 x 13 box drawn at (0, 0).
std::string MarkCell(const TRasterCanvas& c, TColor color) {
    std::string s;
    for (int y = 3; y < 10; ++y) {
        if (y > 3) s += '|';
        for (int x = 3; x < 10; ++x)
            s += c.Pixel(x, y) == rgb(color) ? '#' : '.';
    }
    return s;
}

TEST(DrawFrameControl, CheckGlyph) {
    const char* mark = "......#|.....##|#...###|##.###.|#####..|.###...|..#....";
    TRasterCanvas c(13, 13, 96, kBack);
    EXPECT_TRUE(DrawFrameControl(c, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(MarkCell(c, clWindowText), mark);
    EXPECT_EQ(c.Pixel(0, 0), rgb(clBtnShadow)); // a sunken box
    EXPECT_EQ(c.Pixel(1, 1), rgb(cl3DDkShadow));
    EXPECT_EQ(c.Pixel(12, 12), rgb(clBtnHighlight));
    EXPECT_EQ(c.Pixel(11, 11), rgb(cl3DLight));
    EXPECT_EQ(c.Pixel(2, 2), rgb(clWindow));
    EXPECT_EQ(c.Pixel(10, 10), rgb(clWindow));

    TRasterCanvas off(13, 13, 96, kBack);
    DrawFrameControl(off, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(MarkCell(off, clWindow), "#######|#######|#######|#######|#######|#######|#######");

    TRasterCanvas grey(13, 13, 96, kBack);
    DrawFrameControl(grey, {0, 0, 13, 13}, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
    EXPECT_EQ(MarkCell(grey, clGrayText), mark);
    EXPECT_EQ(grey.Pixel(2, 2), rgb(clBtnFace));

    TRasterCanvas flat(13, 13, 96, kBack);
    DrawFrameControl(flat, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
    EXPECT_EQ(PixelMap(flat, rgb(clBtnShadow)),
              "#############|#...........#|#...........#|#...........#|#...........#|#...........#|"
              "#...........#|#...........#|#...........#|#...........#|#...........#|#...........#|"
              "#############");

    EXPECT_FALSE(DrawFrameControl(c, {0, 0, 13, 13}, DFC_MENU, 0));
}

TEST(DrawFrameControl, ButtonsScrollArrowsAndCaptions) {
    TRasterCanvas push(20, 10, 96, kBack);
    DrawFrameControl(push, {0, 0, 20, 10}, DFC_BUTTON, DFCS_BUTTONPUSH);
    EXPECT_EQ(push.Pixel(0, 0), rgb(clBtnHighlight));
    EXPECT_EQ(push.Pixel(19, 9), rgb(cl3DDkShadow));
    EXPECT_EQ(push.Pixel(10, 5), rgb(clBtnFace));

    // Arrows: a triangle of rows 1, 3, 5, ... pixels, its point in the direction named.
    for (const unsigned kind :
         {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT}) {
        TRasterCanvas c(16, 16, 96, kBack);
        EXPECT_TRUE(DrawFrameControl(c, {0, 0, 16, 16}, DFC_SCROLL, kind));
        const bool vertical = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLDOWN;
        std::vector<int> runs;
        for (int i = 0; i < 16; ++i) {
            int n = 0;
            for (int j = 0; j < 16; ++j)
                n += c.Pixel(vertical ? j : i, vertical ? i : j) == rgb(clBtnText);
            if (n) runs.push_back(n);
        }
        if (kind == DFCS_SCROLLDOWN || kind == DFCS_SCROLLRIGHT)
            std::reverse(runs.begin(), runs.end());
        ASSERT_GE(runs.size(), 2u) << kind;
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], 2 * static_cast<int>(i) + 1) << kind;
    }
    TRasterCanvas pushed(16, 16, 96, kBack), inactive(16, 16, 96, kBack);
    DrawFrameControl(pushed, {0, 0, 16, 16}, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
    EXPECT_EQ(pushed.Pixel(0, 0), rgb(clBtnShadow));
    DrawFrameControl(inactive, {0, 0, 16, 16}, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE);
    EXPECT_EQ(PixelMap(inactive, rgb(clBtnText)).find('#'), std::string::npos);
    EXPECT_NE(PixelMap(inactive, rgb(clBtnShadow)).find('#'), std::string::npos);

    for (const unsigned kind :
         {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE}) {
        TRasterCanvas c(16, 14, 96, kBack);
        EXPECT_TRUE(DrawFrameControl(c, {0, 0, 16, 14}, DFC_CAPTION, kind));
        EXPECT_NE(PixelMap(c, rgb(clBtnText)).find('#'), std::string::npos) << kind;
    }
}

TEST(DrawText, CalcRectAndLines) {
    TRasterCanvas c(1, 1);
    UseFont(c);
    const int h = c.TextMetrics().Height;
    struct Case {
        std::u16string text;
        int width;
        unsigned format;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"Patient", 300, 0, {u"Patient"}},
        {u"one\r\ntwo\rthree\nfour\n", 300, 0, {u"one", u"two", u"three", u"four"}},
        {u"a\nb", 300, DT_SINGLELINE, {u"a b"}},
        {u"one two three", c.TextWidth("one two"), DT_WORDBREAK, {u"one two", u"three"}},
        {u"one  two", c.TextWidth("one"), DT_WORDBREAK, {u"one", u"two"}},
        {u"abcdefghij k", c.TextWidth("abc"), DT_WORDBREAK, {u"abcdefghij", u"k"}},
        {u"青禾镇康宁医院", c.TextWidth("青禾镇"), DT_WORDBREAK, {u"青禾镇", u"康宁医", u"院"}},
        {u"&File", 300, 0, {u"File"}},
        {u"&File", 300, DT_NOPREFIX, {u"&File"}},
        {u"A && B&", 300, 0, {u"A & B"}},
        {u"abcdefghij", c.TextWidth("abcd..."), DT_END_ELLIPSIS, {u"abcd..."}},
        {u"abc", c.TextWidth("abc"), DT_END_ELLIPSIS, {u"abc"}},
        {u"C:\\dir\\sub\\file.txt",
         c.TextWidth("C:\\d...\\file.txt"),
         DT_PATH_ELLIPSIS,
         {u"C:\\d...\\file.txt"}},
    };
    for (const auto& k : cases) {
        const std::string name = Utf16ToUtf8Lenient(k.text) + " / " + std::to_string(k.format);
        int result = 0;
        EXPECT_EQ(Lines(Drawn(k.text, {0, 0, k.width, 200}, k.format, &result)), k.lines) << name;
        EXPECT_EQ(result, h * static_cast<int>(k.lines.size())) << name;

        TRect r{5, 7, 5 + k.width, 207};
        EXPECT_EQ(DrawTextW(c, k.text, r, k.format | DT_CALCRECT), result) << name;
        int widest = 0;
        for (const auto& l : k.lines)
            widest = std::max(widest, c.TextExtentW(l).cx);
        EXPECT_EQ(r, (TRect{5, 7, 5 + widest, 7 + result})) << name;
    }

    TRect r{0, 0, 100, 100};
    EXPECT_EQ(DrawText(c, "", r, 0), 0);
    EXPECT_EQ(DrawText(c, "", r, DT_CALCRECT), h);
    EXPECT_EQ(r, (TRect{0, 0, 0, h}));
}

TEST(DrawText, PlacementTabsAndPrefixUnderline) {
    TRasterCanvas c(1, 1);
    UseFont(c);
    const int h = c.TextMetrics().Height;
    const int w = c.TextWidth("ab");
    struct Case {
        unsigned format;
        int x, y, result;
    } cases[] = {
        {DT_SINGLELINE, 10, 20, h},
        {DT_SINGLELINE | DT_RIGHT, 110 - w, 20, h},
        {DT_SINGLELINE | DT_CENTER, 10 + (100 - w) / 2, 20, h},
        {DT_SINGLELINE | DT_VCENTER, 10, 20 + (50 - h) / 2, (50 - h) / 2 + h},
        {DT_SINGLELINE | DT_BOTTOM, 10, 70 - h, 50},
        {DT_BOTTOM, 10, 20, h}, // a multi-line layout is not placed vertically
    };
    for (const auto& k : cases) {
        int result = 0;
        const auto t = Drawn(u"ab", {10, 20, 110, 70}, k.format, &result);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].X, k.x) << k.format;
        EXPECT_EQ(t[0].Y, k.y) << k.format;
        EXPECT_EQ(result, k.result) << k.format;
        EXPECT_EQ(t[0].Options & ETO_CLIPPED, ETO_CLIPPED);
    }
    EXPECT_EQ(Drawn(u"ab", {0, 0, 1, 1}, DT_NOCLIP)[0].Options & ETO_CLIPPED, 0u);

    // Tabs stop at multiples of eight average widths.
    const int stop = 8 * c.TextMetrics().AveCharWidth;
    const auto tabbed = Drawn(u"a\tb", {0, 0, 400, 50}, DT_EXPANDTABS);
    ASSERT_EQ(tabbed[0].Advances.size(), 3u);
    EXPECT_EQ(tabbed[0].Advances[0] + tabbed[0].Advances[1], stop);

    // The prefixed character is underlined one pixel below the baseline; hidden prefixes are not.
    for (const unsigned hide : {0u, DT_HIDEPREFIX}) {
        TRasterCanvas p(60, 30);
        UseFont(p);
        p.Font().SetColor(clBlack);
        p.SetBackgroundMode(bmTransparent);
        TRect r{0, 0, 60, 30};
        DrawText(p, "x&W", r, hide);
        const int row = p.TextMetrics().Ascent + 1;
        const int from = p.TextWidth("x"), to = from + p.TextWidth("W");
        int under = 0;
        for (int x = from; x < to; ++x)
            under += p.Pixel(x, row) == clBlack;
        EXPECT_EQ(under, hide ? 0 : to - from) << hide;
    }
}

TEST(TextAlign, PointNamedByTheAlignment) {
    TRasterCanvas m(1, 1);
    UseFont(m);
    const TTextMetric tm = m.TextMetrics();
    const int w = m.TextWidth("Mg");
    struct Case {
        unsigned align;
        int x, y;
    } cases[] = {
        {TA_LEFT | TA_TOP, 50, 40},      {TA_BASELINE, 50, 40 - tm.Ascent},
        {TA_BOTTOM, 50, 40 - tm.Height}, {TA_CENTER | TA_BASELINE, 50 - w / 2, 40 - tm.Ascent},
        {TA_RIGHT | TA_TOP, 50 - w, 40},
    };
    for (const auto& k : cases) {
        TRecordingCanvas rc(100, 100);
        UseFont(rc);
        rc.SetTextAlign(k.align);
        rc.TextOut(50, 40, "Mg");
        const auto t = rc.Recording().TextRecords();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].X, k.x) << k.align;
        EXPECT_EQ(t[0].Y, k.y) << k.align;
    }

    // Baseline text on a raster canvas: the glyph bottoms sit on the row above y.
    TRasterCanvas c(60, 40);
    UseFont(c);
    c.Font().SetColor(clBlack);
    c.SetTextAlign(TA_BASELINE);
    c.TextOut(5, 30, "HH");
    EXPECT_EQ(InkBounds(c).Bottom, 30);

    // Turned text turns the offset with it: at 90 degrees the baseline lies to the right.
    TRecordingCanvas turned(100, 100);
    UseFont(turned);
    turned.Font().SetOrientation(900);
    turned.SetTextAlign(TA_BASELINE);
    turned.TextOut(50, 50, "Mg");
    EXPECT_EQ(turned.Recording().TextRecords()[0].X, 50 - tm.Ascent);
    EXPECT_EQ(turned.Recording().TextRecords()[0].Y, 50);

    // TA_UPDATECP starts at the pen and moves it past the text.
    TRecordingCanvas cp(100, 100);
    UseFont(cp);
    cp.SetTextAlign(TA_UPDATECP);
    cp.MoveTo(7, 9);
    cp.TextOut(0, 0, "Mg");
    cp.TextOut(0, 0, "Mg");
    const auto t = cp.Recording().TextRecords();
    EXPECT_EQ(t[0].X, 7);
    EXPECT_EQ(t[1].X, 7 + w);
    EXPECT_EQ(cp.PenPos(), Point(7 + 2 * w, 9));
}

TEST(DrawTransparent, KeyColourLeavesTheCanvas) {
    TBitmap b(3, 2);
    b.Canvas().SetPixel(0, 0, clRed);
    b.Canvas().SetPixel(1, 0, clLime);
    b.Canvas().SetPixel(2, 0, clBlue);
    b.Canvas().SetPixel(0, 1, clLime);
    b.Canvas().SetPixel(1, 1, clLime);
    b.Canvas().SetPixel(2, 1, clRed);

    TRasterCanvas c(8, 4, 96, clWhite);
    c.DrawTransparent(1, 1, b, clLime);
    EXPECT_EQ(c.Pixel(1, 1), clRed);
    EXPECT_EQ(c.Pixel(2, 1), clWhite);
    EXPECT_EQ(c.Pixel(3, 1), clBlue);
    EXPECT_EQ(c.Pixel(1, 2), clWhite);
    EXPECT_EQ(c.Pixel(3, 2), clRed);

    // Stretched two to one, the key still drops out pixel by pixel.
    TRasterCanvas s(6, 2, 96, clWhite);
    s.StretchDrawTransparent({0, 0, 6, 2}, b, {0, 0, 3, 1}, clLime);
    EXPECT_EQ(PixelMap(s, clWhite), "..##..|..##..");
    EXPECT_EQ(s.Pixel(0, 1), clRed);
    EXPECT_EQ(s.Pixel(5, 0), clBlue);
}
