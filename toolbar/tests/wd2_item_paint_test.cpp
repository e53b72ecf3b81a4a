// Item painting: the glyphs pixel by pixel, buttons, menu items and separators probed on a raster
// canvas, text placement read back from a recording, and a few small golden images.

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/system_profile.h"
#include "testing/golden_image.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_paint_helpers.h"
#include "toolbar/wd2_view.h"

namespace {

using namespace wdpaint;

// Views here may sit in real controls, which need the widget application; drawing a font first
// would start a plain one, so the widget one starts before any test runs.
const TColor kFace = ColorToRGB(clBtnFace);
const TColor kHighlight = ColorToRGB(clBtnHighlight);
const TColor kShadow = ColorToRGB(clBtnShadow);
const TColor kText = ColorToRGB(clBtnText);

// The canvas's pixels in r as text: one character per pixel from legend (colour -> char),
// '.' for any other colour.
std::string Art(const TCanvas& canvas, const TRect& r,
                const std::vector<std::pair<TColor, char>>& legend) {
    std::string out;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            char c = '.';
            for (const auto& [color, ch] : legend)
                if ((canvas.Pixel(x, y) & 0xFFFFFF) == (ColorToRGB(color) & 0xFFFFFF)) c = ch;
            out += c;
        }
        out += '\n';
    }
    return out;
}

std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows)
        out += std::string(row) + '\n';
    return out;
}

// A view whose font is pinned, so text and goldens do not follow the system's menu font.
class TPinnedFontView : public TWdView {
public:
    using TWdView::TWdView;
    const TFont& GetFont() override { return font_; }

private:
    TFont font_; // Arial, 13 pixels
};

// A root item and a view of it: a toolbar or a popup menu.
struct Bar {
    explicit Bar(bool toolbar, TWinControl* window = nullptr)
        : root(std::make_unique<TWdRootItem>(nullptr)),
          view(std::make_unique<TPinnedFontView>(nullptr, nullptr, root.get(), window, toolbar,
                                                 false, false)) {}
    ~Bar() { view.reset(); }

    template <class T = TWdItem> T* Add(const std::string& caption) {
        auto* item = new T(nullptr);
        item->SetCaption(caption);
        root->Add(item);
        return item;
    }
    TWdItemViewer* ViewerOf(TWdCustomItem* item) {
        view->EnsurePositions();
        return view->ViewerOfItem(item);
    }
    // The whole view drawn on a fresh canvas of the face colour.
    std::unique_ptr<TRasterCanvas> DrawAll(int width = 120, int height = 40) {
        auto canvas = std::make_unique<TRasterCanvas>(width, height, 96, kFace);
        view->DrawAll(*canvas);
        return canvas;
    }
    // One viewer painted alone at (0, 0) into a canvas of its size.
    std::unique_ptr<TRasterCanvas> PaintViewer(TWdItemViewer* viewer, bool selected, bool pushed,
                                               bool embossed, TColor fontColor) {
        const TRect b = viewer->BoundsRect;
        auto canvas = std::make_unique<TRasterCanvas>(b.Width(), b.Height(), 96, kFace);
        canvas->SetFont(view->GetFont());
        canvas->Font().SetColor(fontColor);
        canvas->Brush().SetStyle(bsClear);
        viewer->Paint(*canvas, {0, 0, b.Width(), b.Height()}, selected, pushed, embossed);
        return canvas;
    }

    std::unique_ptr<TWdRootItem> root;
    std::unique_ptr<TPinnedFontView> view;
};

std::vector<TTextRecord> TextsOf(TWdView& view, const TRect& size) {
    TRecordingCanvas recording(size.Width(), size.Height());
    view.DrawAll(recording);
    return recording.Recording().TextRecords();
}

int RightEnd(const TTextRecord& t) {
    int x = t.X;
    for (int a : t.Advances)
        x += a;
    return x;
}

// ---- Glyphs

TEST(WdPaintGlyphs, CheckMarkPixels) {
    TRasterCanvas canvas(13, 13, 96, kFace);
    DrawCheckMark(canvas, {0, 0, 13, 13}, clBtnText, clBtnHighlight);
    // '#' the mark, 'h' its highlight line, relative to (centre X - 2, centre Y + 1) = (4, 7).
    EXPECT_EQ(
        Art(canvas, {0, 0, 13, 13}, {{clBtnText, '#'}, {kHighlight, 'h'}}),
        Rows({".............", ".............", ".............", "........#h...", ".......##h...",
              ".h#...##h....", ".h##.##h.....", "..h###h......", "...h#h.......", "....h........",
              ".............", ".............", "............."}));
}

TEST(WdPaintGlyphs, ArrowsArePixelTriangles) {
    struct Case {
        const char* name;
        std::string expected;
        void (*draw)(TCanvas&);
    };
    const Case cases[] = {
        {"submenu arrow",
         Rows({"...........", "...........", "...........", "....#......", "....##.....",
               "....###....", "....##.....", "....#......", "...........", "...........",
               "..........."}),
         [](TCanvas& c) { DrawMenuArrowGlyph(c, 0, 0, 11, 11, clBtnText); }},
        {"drop-down",
         Rows({"...........", "...........", "...........", "...........", "...#####...",
               "....###....", ".....#.....", "...........", "...........", "...........",
               "..........."}),
         [](TCanvas& c) {
             DrawArrowTriangle(c, {0, 0, 11, 11}, false, clBtnText);
         }},
        {"vertical drop-down",
         Rows({"...........", "...........", "...........", "....#......", "...##......",
               "..###......", "...##......", "....#......", "...........", "...........",
               "..........."}),
         [](TCanvas& c) {
             DrawArrowTriangle(c, {0, 0, 11, 11}, true, clBtnText);
         }},
    };
    for (const Case& c : cases) {
        TRasterCanvas canvas(11, 11, 96, clWhite);
        c.draw(canvas);
        EXPECT_EQ(Art(canvas, {0, 0, 11, 11}, {{clBtnText, '#'}}), c.expected) << c.name;
    }
}

TEST(WdPaintGlyphs, DitherPhaseSwapsTheChecker) {
    TRasterCanvas canvas(4, 2, 96, clWhite);
    FillDithered(canvas, {0, 0, 4, 1});
    FillDithered(canvas, {0, 1, 4, 2}, 1, 0);
    EXPECT_EQ(Art(canvas, {0, 0, 4, 2}, {{kHighlight, 'h'}, {kFace, 'f'}}), Rows({"hfhf", "hfhf"}));
}

// ---- Toolbar buttons

TEST(WdPaintButton, DisabledButtonIsEmbossedHighlightFirst) {
    Bar bar(true);
    TWdItem* save = bar.Add("Save");
    save->SetEnabled(false);
    const TRect b = bar.ViewerOf(save)->BoundsRect;

    const auto texts = TextsOf(*bar.view, {0, 0, 120, 40});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, u"Save");
    EXPECT_EQ(texts[0].Font.Color, clBtnHighlight);
    EXPECT_EQ(texts[1].Font.Color, clBtnShadow);
    EXPECT_EQ(texts[0].X, texts[1].X + 1);
    EXPECT_EQ(texts[0].Y, texts[1].Y + 1);
    // Centred in the button less its two-pixel frame.
    EXPECT_GE(texts[1].X, b.Left + 2);
    EXPECT_LE(RightEnd(texts[1]), b.Right - 2);

    const auto canvas = bar.DrawAll(b.Right + 4, b.Bottom + 4);
    EXPECT_TRUE(golden::MatchesGolden(canvas->ToImage(), "wd2_disabled_button"));
}

TEST(WdPaintButton, CheckedButtonNotHotIsDitheredAndSunken) {
    Bar bar(true);
    TWdItem* bold = bar.Add("B");
    bold->SetChecked(true);
    TWdItemViewer* viewer = bar.ViewerOf(bold);
    const TRect b = viewer->BoundsRect;
    const auto canvas = bar.DrawAll(b.Right + 4, b.Bottom + 4);
    // Sunken: shadow top-left, highlight bottom-right.
    EXPECT_EQ(canvas->Pixel(b.Left + 3, b.Top), kShadow);
    EXPECT_EQ(canvas->Pixel(b.Left, b.Top + 3), kShadow);
    EXPECT_EQ(canvas->Pixel(b.Right - 1, b.Top + 3), kHighlight);
    EXPECT_EQ(canvas->Pixel(b.Left + 3, b.Bottom - 1), kHighlight);
    // The dither starts with the highlight at the item's first inner pixel.
    EXPECT_EQ(canvas->Pixel(b.Left + 1, b.Top + 1), kHighlight);
    EXPECT_EQ(canvas->Pixel(b.Left + 2, b.Top + 1), kFace);
    EXPECT_EQ(canvas->Pixel(b.Left + 2, b.Top + 2), kHighlight);
    EXPECT_TRUE(golden::MatchesGolden(canvas->ToImage(), "wd2_checked_button"));

    // Hot (selected, enabled): no dither, still sunken.
    const auto hot = bar.PaintViewer(viewer, true, false, false, clBtnText);
    EXPECT_EQ(hot->Pixel(1, 1), kFace);
    EXPECT_EQ(hot->Pixel(2, 1), kFace);
    EXPECT_EQ(hot->Pixel(3, 0), kShadow);
}

TEST(WdPaintButton, DitherKeepsItsPhaseAtAnOddPlaceOnAndOffScreen) {
    Bar bar(true);
    TWdItem* item = bar.Add("B");
    item->SetChecked(true);
    TWdItemViewer* viewer = bar.ViewerOf(item);
    const TRect b = viewer->BoundsRect;
    viewer->BoundsRect = OffsetRect(b, 3, 2); // an odd place; positions stay valid

    std::unique_ptr<TRasterCanvas> canvases[2];
    for (bool offScreen : {false, true}) {
        auto& canvas = canvases[offScreen];
        canvas = std::make_unique<TRasterCanvas>(b.Right + 6, b.Bottom + 6, 96, kFace);
        bar.view->DrawItem(viewer, *canvas, offScreen);
        EXPECT_EQ(canvas->Pixel(b.Left + 3 + 1, b.Top + 2 + 1), kHighlight) << offScreen;
        EXPECT_EQ(canvas->Pixel(b.Left + 3 + 2, b.Top + 2 + 1), kFace) << offScreen;
    }
    EXPECT_EQ(canvases[0]->ToImage().Pixels, canvases[1]->ToImage().Pixels);
}

TEST(WdPaintButton, DropdownArrowMovesWhenPushed) {
    Bar bar(true);
    auto* sub = bar.Add<TWdSubmenuItem>("Export");
    sub->SetOptions(OptionBit(wdoDropdownArrow));
    TWdItemViewer* viewer = bar.ViewerOf(sub);
    const TRect b = viewer->BoundsRect;
    // The arrow part is the 8 pixels before the last 3; its triangle's tip is at its centre.
    const int cx = (b.Width() - 11 + b.Width() - 3) / 2, cy = b.Height() / 2;
    const auto idle = bar.PaintViewer(viewer, false, false, false, clBtnText);
    EXPECT_EQ(idle->Pixel(cx, cy + 1), kText);
    EXPECT_EQ(idle->Pixel(cx + 1, cy + 2), kFace);
    const auto pushed = bar.PaintViewer(viewer, true, true, false, clBtnText);
    EXPECT_EQ(pushed->Pixel(cx + 1, cy + 2), kText);
    EXPECT_EQ(pushed->Pixel(0, 0), kShadow); // sunken
}

TEST(WdPaintButton, ImageSitsBesideTheCaptionAndGreysOutWhenDisabled) {
    TImageList images(nullptr);
    images.SetSize(16, 16);
    TBitmap red(16, 16);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect({0, 0, 16, 16});
    images.AddMasked(red, clNone);

    for (bool enabled : {true, false}) {
        Bar bar(true);
        TWdItem* go = bar.Add("Go");
        go->SetImages(&images);
        go->SetImageIndex(0);
        go->SetDisplayMode(nbdmImageAndText);
        go->SetEnabled(enabled);
        const TRect b = bar.ViewerOf(go)->BoundsRect;
        ASSERT_EQ(b.Height(), 22);
        const auto canvas = bar.DrawAll(b.Right, b.Bottom);
        // Inside the 2-pixel frame space, centred in a cell 2 wider than the image.
        int red = 0;
        for (int y = 0; y < b.Bottom; ++y)
            for (int x = 0; x < b.Right; ++x)
                red += canvas->Pixel(x, y) == clRed;
        if (enabled) {
            EXPECT_EQ(red, 16 * 16);
            EXPECT_EQ(canvas->Pixel(b.Left + 3, b.Top + 3), clRed);
            EXPECT_EQ(canvas->Pixel(b.Left + 18, b.Top + 18), clRed);
            EXPECT_EQ(canvas->Pixel(b.Left + 19, b.Top + 3), kFace);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
}

// ---- Menu items

TEST(WdPaintMenu, ShortcutIsRightAlignedWithItsAmpersandLiteral) {
    Bar bar(false);
    TWdItem* item = bar.Add("&Print\tCtrl+&P");
    const TRect b = bar.ViewerOf(item)->BoundsRect;

    const auto texts = TextsOf(*bar.view, {0, 0, b.Right, b.Bottom});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, u"Print"); // the caption's marker underlines, it is not drawn
    EXPECT_EQ(texts[1].Text, u"Ctrl+&P");
    EXPECT_EQ(RightEnd(texts[1]), b.Right - b.Height());
    EXPECT_EQ(texts[1].Y, texts[0].Y);

    const auto canvas = bar.DrawAll(b.Right, b.Bottom);
    EXPECT_TRUE(golden::MatchesGolden(canvas->ToImage(), "wd2_menu_shortcut"));
}

TEST(WdPaintMenu, SelectedSubmenuItemIsHighlightedWithItsArrow) {
    Bar bar(false);
    auto* sub = bar.Add<TWdSubmenuItem>("Export");
    TWdItemViewer* viewer = bar.ViewerOf(sub);
    bar.view->Select(viewer, false);
    const TRect b = viewer->BoundsRect;
    const auto canvas = bar.DrawAll(b.Right, b.Bottom);

    const TColor selected = ColorToRGB(clHighlight);
    EXPECT_EQ(canvas->Pixel(b.Left + 1, b.Top + 1), selected);
    // The arrow glyph, in the selected text colour, right-aligned and centred vertically.
    const int x = b.Right - kMenuCheckWidth, y = b.Top + (b.Height() - kMenuCheckHeight) / 2;
    EXPECT_EQ(
        Art(*canvas, {x, y, b.Right, y + kMenuCheckHeight}, {{clHighlightText, '#'}}),
        Rows({".............", ".............", ".............", "....#........", "....##.......",
              "....###......", "....####.....", "....###......", "....##.......", "....#........",
              ".............", ".............", "............."}));
    EXPECT_TRUE(golden::MatchesGolden(canvas->ToImage(), "wd2_menu_submenu"));
}

TEST(WdPaintMenu, CheckedItemShowsTheMarkInADitheredSunkenCell) {
    Bar bar(false);
    TWdItem* item = bar.Add("Grid");
    item->SetChecked(true);
    const TRect b = bar.ViewerOf(item)->BoundsRect;
    const auto canvas = bar.DrawAll(b.Right, b.Bottom);
    const int column = b.Height(); // no image list: the image column is the item's height
    EXPECT_EQ(canvas->Pixel(b.Left + 3, b.Top), kShadow);
    EXPECT_EQ(canvas->Pixel(b.Left + column - 1, b.Top + 3), kHighlight);
    int mark = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Left + column; ++x)
            mark += canvas->Pixel(x, y) == kText;
    EXPECT_EQ(mark, 14); // the mark's outline, whole
    EXPECT_TRUE(golden::MatchesGolden(canvas->ToImage(), "wd2_menu_checked"));
}

TEST(WdPaintMenu, DisabledItemIsEmbossedOnlyOnAFaceColouredWindow) {
    struct Case {
        TColor window;
        std::vector<TColor> colours;
    };
    const Case cases[] = {
        {clBtnFace, {clBtnHighlight, clBtnShadow}},
        {clWindow, {clGrayText}},
    };
    for (const Case& c : cases) {
        TCustomControl window(nullptr);
        window.SetColor(c.window);
        Bar bar(false, &window);
        TWdItem* item = bar.Add("Undo");
        item->SetEnabled(false);
        const TRect b = bar.ViewerOf(item)->BoundsRect;
        // The change was repainted through a bitmap once; what follows paints directly.
        TRasterCanvas first(b.Right, b.Bottom);
        bar.view->DrawAll(first);
        std::vector<TColor> colours;
        for (const TTextRecord& t : TextsOf(*bar.view, {0, 0, b.Right, b.Bottom}))
            colours.push_back(t.Font.Color);
        EXPECT_EQ(colours, c.colours) << c.window;
    }
}

TEST(WdPaintMenu, SelectionHighlightFollowsFlatMenus) {
    ASSERT_NE(ColorToRGB(clMenuHighlight), ColorToRGB(clHighlight));
    for (bool flat : {false, true}) {
        TSystemProfile profile = SystemProfile();
        profile.FlatMenus = flat;
        const TScopedSystemProfile scope(profile);
        Bar bar(false);
        TWdItem* item = bar.Add("Cut");
        TWdItemViewer* viewer = bar.ViewerOf(item);
        bar.view->Select(viewer, false);
        const auto canvas = bar.DrawAll(viewer->BoundsRect.Right, viewer->BoundsRect.Bottom);
        EXPECT_EQ(canvas->Pixel(1, 1), ColorToRGB(flat ? clMenuHighlight : clHighlight)) << flat;
    }
}

TEST(WdPaintMenu, AcceleratorUnderlineHidesUntilTheKeyboardIsUsed) {
    struct Case {
        bool cuesAlwaysOn;
        bool accelsShown;
        bool underlined;
    };
    const Case cases[] = {
        {true, false, true},
        {false, true, true},
        {false, false, false},
    };
    auto render = [](const std::string& caption, bool cuesAlwaysOn, bool accelsShown) {
        TSystemProfile profile = SystemProfile();
        profile.KeyboardCuesAlwaysOn = cuesAlwaysOn;
        const TScopedSystemProfile scope(profile);
        Bar bar(false);
        bar.view->Style |= vopHiddenAccels;
        if (accelsShown) bar.view->State |= vfAccelsShown;
        TWdItem* item = bar.Add(caption);
        const TRect b = bar.ViewerOf(item)->BoundsRect;
        return bar.DrawAll(b.Right, b.Bottom)->ToImage().Pixels;
    };
    for (const Case& c : cases) {
        const bool plain = render("&Print", c.cuesAlwaysOn, c.accelsShown) ==
                           render("Print", c.cuesAlwaysOn, c.accelsShown);
        EXPECT_EQ(plain, !c.underlined) << c.cuesAlwaysOn << c.accelsShown;
    }
}

// ---- Separators

TEST(WdPaintSeparator, EtchedLinesAndBlankOnes) {
    struct Case {
        bool toolbar;
        bool blank;
        const char* shape; // "none", "vertical" or "horizontal"
    };
    const Case cases[] = {
        {true, false, "vertical"},
        {false, false, "horizontal"},
        {true, true, "none"},
        {false, true, "none"},
    };
    for (const Case& c : cases) {
        Bar bar(c.toolbar);
        bar.Add("A");
        auto* separator = bar.Add<TWdSeparatorItem>("");
        separator->SetBlank(c.blank);
        bar.Add("B");
        TWdItemViewer* viewer = bar.ViewerOf(separator);
        const TRect b = viewer->BoundsRect;
        ASSERT_TRUE(viewer->Show);
        ASSERT_FALSE(b.IsEmpty());
        const auto canvas = bar.PaintViewer(viewer, false, false, false, clBtnText);
        int changed = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                changed += canvas->Pixel(x, y) != kFace;
        const std::string shape = c.shape;
        if (shape == "none") {
            EXPECT_EQ(changed, 0) << c.toolbar;
        } else if (shape == "vertical") {
            const int x = b.Width() / 2 - 1;
            EXPECT_EQ(canvas->Pixel(x, b.Height() / 2), kShadow);
            EXPECT_EQ(canvas->Pixel(x + 1, b.Height() / 2), kHighlight);
            EXPECT_EQ(changed, 2 * b.Height());
        } else {
            const int y = b.Height() / 2 - 1;
            EXPECT_EQ(canvas->Pixel(12, y), kShadow);
            EXPECT_EQ(canvas->Pixel(12, y + 1), kHighlight);
            EXPECT_EQ(canvas->Pixel(11, y), kFace); // inset 12 at either end
            EXPECT_EQ(canvas->Pixel(b.Width() - 12, y), kFace);
            EXPECT_EQ(changed, 2 * (b.Width() - 24));
        }
    }
}

} // namespace
