// Markup text measured and drawn on a chart canvas over a raster canvas, with a pinned font.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <string>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_markup.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"

namespace {

class MarkupTest : public testing::Test {
protected:
    void SetUp() override {
        InitializeChartCanvasModule();
        canvas.AttachCanvas(raster);
        canvas.ResetState();
        PinFont();
    }
    void TearDown() override {
        SetMarkupPictureLoader({});
        FinalizeChartCanvasModule();
    }

    void PinFont(int size = 8) {
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(size);
        canvas.Font().SetStyle({});
        canvas.Font().SetColor(clBlack);
    }
    // The width of text in the pinned font with the given size and styles.
    int WidthIn(const std::string& text, int size, TFontStyles styles = {}) {
        const TFontData saved = canvas.Font().Data();
        canvas.Font().SetSize(size);
        canvas.Font().SetStyle(styles);
        const int w = canvas.TextWidth(text);
        canvas.Font().SetData(saved);
        return w;
    }
    int CountPixels(TColor color) const {
        int n = 0;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                n += raster.Pixel(x, y) == color;
        return n;
    }
    std::string TempFile(const std::string& name) const {
        return testing::TempDir() + "vex_markup_" + name;
    }

    TRasterCanvas raster{300, 150};
    TVexCanvas3D canvas;
};

} // namespace

TEST_F(MarkupTest, TextsWithoutTagsMeasureLikeThePlainText) {
    for (const std::string text : {"Hello, chart", "W", "a > b", "Ünïcode ✓"}) {
        const TSize size = MeasureMarkupText(canvas, text);
        EXPECT_EQ(size.cx, canvas.TextWidth(text)) << text;
        EXPECT_EQ(size.cy, canvas.TextHeight(text)) << text;
    }
    EXPECT_EQ(MeasureMarkupText(canvas, ""), (TSize{0, 0}));
}

TEST_F(MarkupTest, LinesMeasureAsWideAsTheWidestAndAsHighAsTheTallestLine) {
    const int fh = canvas.FontHeight();
    const TSize size = MeasureMarkupText(canvas, "a<BR>bbbb");
    EXPECT_EQ(size.cx, std::max(canvas.TextWidth("a"), canvas.TextWidth("bbbb")));
    EXPECT_EQ(size.cy, fh) << "the extent height is the largest line height, not the sum";
    EXPECT_EQ(MeasureMarkupText(canvas, "wide run<P>x").cx, canvas.TextWidth("wide run"));
}

TEST_F(MarkupTest, EmptyClosingTagUndoesTheLastStyleOrFontState) {
    const int boldW = WidthIn("bbbb", 8, {fsBold});
    const int plainW = WidthIn("bbbb", 8);
    ASSERT_NE(boldW, plainW) << "the pinned font must show bold in its widths";
    EXPECT_EQ(MeasureMarkupText(canvas, "<B>bbbb</>bbbb").cx, boldW + plainW);
    EXPECT_TRUE(canvas.Font().Style().IsEmpty());
    EXPECT_EQ(MarkupStyleTags()->Count(), 0);

    EXPECT_EQ(MeasureMarkupText(canvas, "<BIG>bbbb</>bbbb").cx, WidthIn("bbbb", 10) + plainW);
    EXPECT_EQ(canvas.Font().Size(), 8) << "the size in force before <BIG> comes back";
    EXPECT_EQ(MarkupFontStates()->Count(), 0);

    // The closing tag after a closing tag pops a style again, not a font state.
    MeasureMarkupText(canvas, "<I><BIG>x</></>");
    EXPECT_EQ(canvas.Font().Size(), 8);
    EXPECT_TRUE(canvas.Font().Style().IsEmpty());
}

TEST_F(MarkupTest, EntitiesAreReplacedInTheirOrder) {
    EXPECT_EQ(MeasureMarkupText(canvas, "&amp;lt;").cx, canvas.TextWidth("&lt;"));
    EXPECT_EQ(MeasureMarkupText(canvas, "&lt;B&gt; &quot;q&quot;").cx,
              canvas.TextWidth("<B> \"q\""));
    EXPECT_TRUE(canvas.Font().Style().IsEmpty()) << "an entity never becomes a tag";
}

TEST_F(MarkupTest, FontTagsSetColourAndSizeAndAreUndoneByTheirClosingTag) {
    RenderMarkupText(canvas, 5, 5, "<FONT COLOR=#FF0000>WWWW");
    EXPECT_EQ(canvas.Font().Color(), 255);
    EXPECT_GT(CountPixels(clRed), 0);
    EXPECT_EQ(CountPixels(clBlack), 0);

    PinFont();
    EXPECT_EQ(MeasureMarkupText(canvas, "<FONT SIZE=+4>WW</FONT>WW").cx,
              WidthIn("WW", 12) + WidthIn("WW", 8));
    MeasureMarkupText(canvas, "<FONT SIZE=+4>x");
    EXPECT_EQ(canvas.Font().Size(), 12);
}

TEST_F(MarkupTest, HeadingsSubscriptsAndPreformattedTextChangeTheFont) {
    struct Case {
        const char* text;
        int size;
        const char* name;
    };
    for (const Case& c :
         {Case{"<H1>x", 48, "Arial"}, Case{"<H6>x", 8, "Arial"}, Case{"<SMALL>x", 6, "Arial"},
          Case{"<SUB>x", 4, "Arial"}, Case{"<SUPER>x", 4, "Arial"},
          Case{"<PRE>x", 8, "COURIER NEW"}, Case{"<H3>x</H3>", 24, "Arial"}}) {
        PinFont();
        MeasureMarkupText(canvas, c.text);
        EXPECT_EQ(canvas.Font().Size(), c.size) << c.text;
        EXPECT_EQ(canvas.Font().Name(), c.name) << c.text;
    }
    // The stacks are shared by every reading: unclosed tags above left their states there.
    MarkupFontStates()->Clear();
    PinFont();
    MeasureMarkupText(canvas, "<SUB>x</SUB><SUPER>y</SUPER><PRE>z</PRE>");
    EXPECT_EQ(canvas.Font().Size(), 8);
    EXPECT_EQ(canvas.Font().Name(), "Arial");
    EXPECT_EQ(MarkupFontStates()->Count(), 0);
}

TEST_F(MarkupTest, FontTagClosedInBoldItalicTextRestoresBoldItalic) {
    EXPECT_NO_THROW(RenderMarkupText(canvas, 0, 0, "<B><I><FONT size=+6>big</FONT>after"));
    EXPECT_EQ(canvas.Font().Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(canvas.Font().Size(), 8);
}

TEST_F(MarkupTest, ReaderErrorsReachDirectCallers) {
    const auto messageOf = [&](const std::string& text) -> std::string {
        try {
            MeasureMarkupText(canvas, text);
        } catch (const HtmlParserException& e) {
            return e.Message();
        }
        return "(nothing raised)";
    };
    EXPECT_EQ(messageOf("<FONT FACE=Arial>x"), "Unknown field in FONT: FACE");
    EXPECT_EQ(messageOf("<FONT weight=heavy>x"), "Unknown field in FONT WEIGHT=heavy");
    EXPECT_EQ(messageOf("ab<B x"), "Missing > at <B x");
    EXPECT_THROW(RenderMarkupText(canvas, 0, 0, "x<"), HtmlParserException);
    for (const char* bad :
         {"<FONT size=big>", "<IMG src=a.png width=wide>", "<IMG src=a.png height=1.5>"})
        EXPECT_THROW(RenderMarkupText(canvas, 0, 0, bad), EConvertError) << bad;
}

TEST_F(MarkupTest, MalformedChartTextsAreDrawnPlainly) {
    for (const std::string text : {"a < b", "<FONT FACE=Arial>x", "<FONT size=big>x"}) {
        TRasterCanvas plain(300, 150);
        TVexCanvas3D plainCanvas;
        plainCanvas.AttachCanvas(plain);
        plainCanvas.ResetState();
        plainCanvas.Font().Assign(canvas.Font());
        plainCanvas.TextOut(4, 6, text);

        raster.FillRect(TRect{0, 0, 300, 150});
        MarkupStyleTags()->Add("<U>");
        canvas.TextOutMarkup(4, 6, /*isMarkup=*/true, text);
        EXPECT_EQ(raster.ToImage().Pixels, plain.ToImage().Pixels) << text;
        EXPECT_EQ(canvas.Font().Data(), plainCanvas.Font().Data()) << text;
        ASSERT_EQ(MarkupStyleTags()->Count(), 1) << "the stacks stay as they were";
        MarkupStyleTags()->Clear();
    }
    canvas.TextOutMarkup(4, 6, true, "<B>fine");
    EXPECT_TRUE(canvas.Font().Style().Contains(fsBold)) << "sound markup is still read";
}

TEST_F(MarkupTest, ChartTextsWithOpenTagsLeaveTheStacksAsTheyFoundThem) {
    for (int paint = 0; paint < 3; ++paint) {
        PinFont();
        canvas.TextOutMarkup(4, 6, true, "<B><FONT size=12>Title");
        EXPECT_TRUE(canvas.Font().Style().Contains(fsBold));
    }
    EXPECT_EQ(MarkupStyleTags()->Count(), 0);
    EXPECT_EQ(MarkupFontStates()->Count(), 0);
}

TEST_F(MarkupTest, RuleIsAGreyLineAtTheLeftMargin) {
    RenderMarkupText(canvas, 10, 20, "ab<HR>");
    for (int x : {10, 60, 109})
        EXPECT_EQ(raster.Pixel(x, 20), 8421504) << x;
    EXPECT_NE(raster.Pixel(110, 20), 8421504);
    EXPECT_NE(raster.Pixel(9, 20), 8421504);
}

TEST_F(MarkupTest, CentredRunsSitInTheMiddleOfTheBounds) {
    canvas.SetBounds(TRect{0, 0, 200, 100});
    RenderMarkupText(canvas, 0, 0, "<CENTER>WWWW");
    const int w = canvas.TextWidth("WWWW");
    EXPECT_EQ(MeasureMarkupText(canvas, "<CENTER>WWWW").cx, 100 - w / 2 + w);
}

TEST_F(MarkupTest, PicturesThatCannotBeHadDrawAPlaceholder) {
    const std::string corrupt = TempFile("corrupt.png");
    {
        std::FILE* f = std::fopen(corrupt.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("\x89PNG but nothing after", f);
        std::fclose(f);
    }
    TScopedFileDeletion deletion(corrupt);
    // A pipe would wait for a writer and a device never end: a chart text must not hang or
    // exhaust the program while it paints.
    const std::string pipe = TempFile("pipe.png");
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TScopedFileDeletion pipeDeletion(pipe);
    for (const std::string& src :
         {std::string("/no/such/picture.png"), std::string("http://example.com/a.png"), corrupt,
          std::string("C:\\pictures\\a.bmp"), pipe, std::string("/dev/zero"),
          std::string("/tmp")}) {
        raster.FillRect(TRect{0, 0, 300, 150});
        RenderMarkupText(canvas, 10, 10, "<IMG SRC=\"" + src + "\">");
        EXPECT_EQ(raster.Pixel(10, 10), clRed) << src;
        EXPECT_EQ(raster.Pixel(49, 10), clRed) << src;
        EXPECT_EQ(raster.Pixel(10, 49), clRed) << src;
        EXPECT_EQ(raster.Pixel(49, 49), clRed) << src;
        EXPECT_EQ(raster.Pixel(30, 30), clRed) << src << ": the diagonals";
        EXPECT_EQ(raster.Pixel(30, 14), clWhite) << src << ": a white inside";
        EXPECT_EQ(raster.Pixel(50, 30), clWhite) << src;
    }
    raster.FillRect(TRect{0, 0, 300, 150});
    RenderMarkupText(canvas, 0, 0, "<IMG src=missing.png width=20 height=10>x");
    EXPECT_EQ(raster.Pixel(19, 9), clRed);
    EXPECT_EQ(raster.Pixel(20, 10), clWhite);

    raster.FillRect(TRect{0, 0, 300, 150});
    RenderMarkupText(canvas, 0, 0, "<IMG width=20>");
    EXPECT_EQ(CountPixels(clWhite), 300 * 150) << "without a source nothing is drawn";
}

TEST_F(MarkupTest, LocalPicturesAreDrawnAtTheirSizeOrStretched) {
    TBitmap bitmap(4, 3);
    bitmap.Canvas().Brush().SetColor(clBlue);
    bitmap.Canvas().FillRect(TRect{0, 0, 4, 3});
    const std::string path = TempFile("blue.dat"); // found by content, not by name
    bitmap.SaveToFile(path);
    TScopedFileDeletion deletion(path);

    RenderMarkupText(canvas, 10, 10, "<IMG SRC=" + path + ">");
    EXPECT_EQ(raster.Pixel(10, 10), clBlue);
    EXPECT_EQ(raster.Pixel(13, 12), clBlue);
    EXPECT_EQ(raster.Pixel(14, 12), clWhite);
    EXPECT_EQ(raster.Pixel(13, 13), clWhite);

    raster.FillRect(TRect{0, 0, 300, 150});
    RenderMarkupText(canvas, 10, 10, "<IMG WIDTH=8 HEIGHT=6 SRC=\"" + path + "\">");
    EXPECT_EQ(raster.Pixel(17, 15), clBlue);
    EXPECT_EQ(raster.Pixel(18, 15), clWhite);

    int loads = 0;
    SetMarkupPictureLoader([&](const std::string& source) -> std::unique_ptr<TGraphic> {
        ++loads;
        EXPECT_EQ(source, "chart:logo");
        return std::make_unique<TBitmap>(bitmap);
    });
    raster.FillRect(TRect{0, 0, 300, 150});
    RenderMarkupText(canvas, 50, 50, "<IMG SRC=chart:logo>");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(raster.Pixel(50, 50), clBlue);
}
