// Tab painting probed by pixel: fills, the card's gap under the selected tab, the blended
// shadow, text colours, the selected tab's close button, and the drop marker on the screen.

#include "controls/lx_tab_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/lx_tab_layout.h"
#include "controls/tests/tab_test_support.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/overlay.h"

namespace {

constexpr TColor kCard = RGB(240, 240, 200);
constexpr TColor kUnselected = RGB(0, 200, 0);
constexpr TColor kShadowEnd = RGB(0, 60, 0);
constexpr TColor kLine = RGB(0, 0, 255);
constexpr TColor kCanvasBackground = RGB(255, 255, 255);

// Three tabs on a 300 x 100 control; tab 1 selected.
struct Strip {
    explicit Strip(TLxTabStyle style = tsSquareCorners, TLxTabOrientation orientation = toTop,
                   bool shadow = false) {
        layout.Options.TabStyle = style;
        layout.Options.TabOrientation = orientation;
        layout.Options.ShowShadow = shadow;
        layout.Options.ShowFullFrame = true;
        for (const char* caption : {"One", "Two", "Three"})
            layout.Tabs.push_back({caption});
        ctx.Layout = &layout;
        ctx.RegionCache = &cache;
        ctx.Color = kCard;
        ctx.FlatColor = kLine;
        ctx.UseGradients = false;
        ctx.TabColors.Unselected = kUnselected;
        ctx.TabColors.Shadow = kShadowEnd;
        ctx.TabIndex = 1;
        for (const char* caption : {"One", "Two", "Three"})
            ctx.Tabs.push_back({caption});
    }
    // Lays out and paints the whole strip onto a fresh canvas.
    TRasterCanvas& Paint() {
        layout.Prepare(kMeasure);
        cache.Clear();
        canvas = std::make_unique<TRasterCanvas>(300, 100, 96, kCanvasBackground);
        PaintTabsAndCards(*canvas, ctx);
        return *canvas;
    }
    TColor At(int x, int y) const { return canvas->Pixel(x, y); }
    TRect TabRect(int index) const { return layout.GetTabRect(index, ctx.TabIndex); }

    TLxTabLayout layout;
    TLxTabRegionCache cache{1};
    TLxTabPaintContext ctx;
    std::unique_ptr<TRasterCanvas> canvas;
};

TEST(LxTabPaintTest, WithoutGradientsUnselectedTabsAreFilledFlatWithTheUnselectedColour) {
    Strip strip;
    strip.Paint();
    const TRect other = strip.TabRect(0);
    const TRect selected = strip.TabRect(1);
    // Corners of the tab interiors, clear of outline and caption.
    EXPECT_EQ(strip.At(other.Left + 2, other.Top + 2), kUnselected);
    EXPECT_EQ(strip.At(other.Left + 2, other.Bottom - 2), kUnselected);
    EXPECT_EQ(strip.At(strip.TabRect(2).Right - 3, other.Top + 3), kUnselected);
    EXPECT_EQ(strip.At(selected.Left + 3, selected.Top + 3), kCard);

    // With gradients the unselected fill runs from the light colour to the shadow colour.
    SetFullColorSupported(true);
    strip.ctx.UseGradients = true;
    strip.Paint();
    const TColor top = strip.At(other.Left + 2, other.Top + 2);
    const TColor bottom = strip.At(other.Left + 2, other.Bottom - 2);
    const TColor right = strip.At(other.Right - 3, other.Top + 2);
    EXPECT_TRUE(top != bottom || top != right);
    EXPECT_EQ(strip.At(selected.Left + 3, selected.Top + 3), kCard);
}

TEST(LxTabPaintTest, TheFrontCardsEdgeIsOpenUnderTheSelectedTabOnly) {
    for (TLxTabStyle style : {tsSquareCorners, tsSingleSlant, tsCutCorner}) {
        SCOPED_TRACE(int(style));
        Strip strip(style);
        strip.Paint();
        const TRect card = strip.layout.CardRect(0);
        const TRect selected = strip.TabRect(1);
        const TRect other = strip.TabRect(0);
        const int mid = (selected.Left + selected.Right) / 2;
        EXPECT_EQ(strip.At(mid, card.Top), kCard);
        EXPECT_EQ(strip.At((other.Left + other.Right) / 2, card.Top), kLine);
        EXPECT_EQ(strip.At(card.Left, (card.Top + card.Bottom) / 2), kLine);
        EXPECT_EQ(strip.At(mid, (card.Top + card.Bottom) / 2), kCard);
    }
}

TEST(LxTabPaintTest, TheShadowBlendsBlackOverTheParentOnTopCardsOnly) {
    Strip top(tsSingleSlant, toTop, true);
    top.ctx.PaintParentImage = [](TCanvas& c) {
        c.Brush().SetColor(RGB(200, 100, 0));
        c.FillRect(Rect(0, 0, 300, 100));
    };
    top.Paint();
    const TRect card = top.layout.CardRect(0);
    const int midY = (card.Top + card.Bottom) / 2;
    // Alpha 30 one pixel in from the right edge, 15 on the edge itself.
    EXPECT_EQ(top.At(card.Right - 1, midY), BlendColorPair(clBlack, RGB(200, 100, 0), 30));
    EXPECT_EQ(top.At(card.Right, midY), BlendColorPair(clBlack, RGB(200, 100, 0), 15));
    EXPECT_EQ(top.At(card.Right - 2, midY), kLine); // the frame two pixels inside
    EXPECT_EQ(top.At(card.Left + 5, card.Bottom), BlendColorPair(clBlack, RGB(200, 100, 0), 15));

    // A hot-tracking repaint records no shadow.
    top.ctx.HotTrackRepaint = true;
    top.Paint();
    EXPECT_EQ(top.At(card.Right - 1, midY), kCard);

    Strip bottom(tsSingleSlant, toBottom, true);
    bottom.ctx.PaintParentImage = top.ctx.PaintParentImage;
    bottom.Paint();
    const TRect low = bottom.layout.CardRect(0);
    EXPECT_EQ(bottom.At(low.Right, (low.Top + low.Bottom) / 2), kLine);
    EXPECT_EQ(bottom.At(low.Right - 1, (low.Top + low.Bottom) / 2), kCard);
}

TEST(LxTabPaintTest, LinesLeaveTheirEndPixelShadedLinesSetBothEnds) {
    TRasterCanvas canvas(20, 10, 96, kCanvasBackground);
    TLxLineCommands commands;
    commands.Add(lcBeginOutline, {lcOutlineCard, 0});
    commands.MoveTo({1, 1});
    commands.LineTo({5, 1});
    commands.MoveTo({1, 3});
    commands.Add(lcShade30, {4, 3});
    commands.Add(lcShade15, {4, 5});
    bool parentDrawn = false;
    RunLineCommands(canvas, commands, kLine,
                    [&](TCanvas& c) {
                        parentDrawn = true;
                        c.Brush().SetColor(RGB(100, 100, 100));
                        c.FillRect(Rect(0, 0, 20, 10));
                    },
                    {20, 10});
    EXPECT_TRUE(parentDrawn);
    EXPECT_EQ(canvas.Pixel(1, 1), kLine);
    EXPECT_EQ(canvas.Pixel(4, 1), kLine);
    EXPECT_EQ(canvas.Pixel(5, 1), kCanvasBackground);
    const TColor dark30 = BlendColorPair(clBlack, RGB(100, 100, 100), 30);
    const TColor dark15 = BlendColorPair(clBlack, RGB(100, 100, 100), 15);
    EXPECT_EQ(canvas.Pixel(1, 3), dark30);
    EXPECT_EQ(canvas.Pixel(4, 3), dark15); // the second line starts where the first ended
    EXPECT_EQ(canvas.Pixel(4, 5), dark15);
    EXPECT_EQ(canvas.Pixel(5, 3), kCanvasBackground);

    // No shaded line: the parent's image is not needed.
    parentDrawn = false;
    TLxLineCommands plain;
    plain.MoveTo({0, 0});
    plain.LineTo({3, 0});
    RunLineCommands(canvas, plain, kLine, [&](TCanvas&) { parentDrawn = true; }, {20, 10});
    EXPECT_FALSE(parentDrawn);
}

TEST(LxTabPaintTest, EachTabAsksForTheTextColourOfItsState) {
    Strip strip;
    strip.ctx.Tabs[2].Enabled = false;
    strip.ctx.HotIndex = 0;
    std::vector<std::pair<int, TLxTextStyle>> asked;
    strip.ctx.GetTextColorHook = [&](int index, TLxTextStyle style, TColor& color) {
        asked.push_back({index, style});
        color = RGB(255, 0, 0);
        return index == 1;
    };
    strip.Paint();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::pair<int, TLxTextStyle>>{
                         {0, tsHotTrack}, {1, tsSelected}, {2, tsDisabled}}));
    // Only the handled answer is used: red ink in the selected tab, none in the others.
    auto inked = [&](int index) {
        const TRect r = strip.TabRect(index);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (strip.At(x, y) == RGB(255, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(inked(1));
    EXPECT_FALSE(inked(0));
    EXPECT_FALSE(inked(2));
}

TEST(LxTabPaintTest, CaptionLinesUnderlineTheAcceleratorAndKeepLiteralAmpersands) {
    auto render = [](const std::string& line, bool raw) {
        TRasterCanvas canvas(80, 24, 96, kCanvasBackground);
        canvas.Font().SetHeight(-13);
        if (raw) {
            canvas.Font().SetColor(clBlack);
            canvas.SetBackgroundMode(bmTransparent);
            canvas.TextOut(2, 2, line);
        } else {
            DrawCaptionLine(canvas, line, 2, 2, false, toTop, clBlack);
        }
        return canvas.ToImage().Pixels;
    };
    EXPECT_EQ(render("&&x", false), render("&x", true));
    EXPECT_EQ(render("ab&", false), render("ab&", true));
    EXPECT_EQ(render("ab", false), render("ab", true));
    // The accelerator is the same text plus an underline.
    const auto marked = render("a&bc", false);
    const auto plain = render("abc", true);
    EXPECT_NE(marked, plain);
    TRasterCanvas probe(80, 24, 96, kCanvasBackground);
    probe.Font().SetHeight(-13);
    const int underlineFrom = 2 + probe.TextMetrics().Ascent;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] != plain[i]) {
            EXPECT_GE(static_cast<int>(i / 80), underlineFrom) << i;
        }
    }
}

TEST(LxTabPaintTest, TheSelectedTabsCloseButtonSitsAtTheEndOfItsContent) {
    struct Case {
        TLxTabSequence sequence;
        bool rightEnd;
    };
    for (const Case& c : {Case{tsStandard, true}, Case{tsReverse, false}}) {
        Strip strip;
        strip.layout.Options.ShowCloseButtonOnActiveTab = true;
        strip.layout.Options.TabSequence = c.sequence;
        std::vector<TRect> placed;
        strip.ctx.PlaceActiveCloseButton = [&](const TRect& r) { placed.push_back(r); };
        strip.Paint();
        ASSERT_EQ(placed.size(), 1u);
        const TRect content = TabContentRect(strip.ctx, strip.TabRect(1));
        EXPECT_EQ(placed[0].Width(), 15);
        EXPECT_EQ(placed[0].Height(), 13);
        if (c.rightEnd)
            EXPECT_EQ(placed[0].Right, content.Right);
        else
            EXPECT_EQ(placed[0].Left, content.Left);
        EXPECT_EQ(placed[0].Top, content.Top + content.Height() / 2 - 6);
    }
}

TEST(LxTabPaintTest, TheDropMarkerDrawnTwiceLeavesTheGrabUnchanged) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(kCanvasBackground);
    form.Show();
    Application()->ProcessMessages();
    auto grab = [&form] {
        Application()->ProcessMessages();
        return form.GrabImage();
    };
    const TRasterImage before = grab();
    TOverlay overlay(form);
    const TRect marker = Rect(92, 20, 107, 28);
    const TColor markerColor = RGB(80, 80, 80);

    DrawDragIndicator(overlay, toTop, marker, markerColor);
    const TRasterImage shown = grab();
    auto pixel = [](const TRasterImage& image, int x, int y) {
        const std::uint32_t argb = image.At(x, y);
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    };
    EXPECT_EQ(pixel(shown, 99, 20), markerColor);       // the broad side
    EXPECT_EQ(pixel(shown, 99, 25), markerColor);       // the point
    EXPECT_EQ(pixel(shown, 93, 27), kCanvasBackground); // a cut corner
    EXPECT_EQ(pixel(shown, 106, 27), kCanvasBackground);

    DrawDragIndicator(overlay, toTop, marker, markerColor);
    EXPECT_EQ(grab().Pixels, before.Pixels);
}

} // namespace
