// Frames and outlines in every export: each kind of object that has one, in each frame style,
// comes out in the style the screen draws it in, as far as the format can say it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "export/html_export.h"
#include "export/image_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/tests/reader_prints.h"
#include "export/xml_export.h"
#include "platform/core/format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_image.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/picture_view.h"
#include "report/view.h"
#include "testing/browser_print.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

const TpgwFrameStyle kStyles[] = {fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble};

bool Dashed(TpgwFrameStyle style) {
    return style != fsSolid && style != fsDouble;
}

// The object kinds that draw a frame or an outline, each placed in its own box.
struct Kind {
    const char* name;
    double width, height;
    std::function<TpgwView*(TpgwReportPage*)> make;
    // A path along the outline and one across it, in report units from the box's corner:
    // ax, ay, bx, by.
    double along[4], across[4];
    // Whether a double outline shows two lines across it.
    bool twoLinesWhenDouble = true;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"memo",
         120,
         60,
         [](TpgwReportPage* p) {
             auto* memo = Add<TpgwMemoView>(p);
             memo->Frame()->SetTyp(ftAll);
             return memo;
         },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        {"picture",
         120,
         60,
         [](TpgwReportPage* p) {
             auto* picture = Add<TpgwPictureView>(p);
             picture->Frame()->SetTyp(ftAll);
             return picture;
         },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        {"rectangle",
         120,
         60,
         [](TpgwReportPage* p) { return Shape(p, skRectangle); },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        {"filled rectangle",
         120,
         60,
         [](TpgwReportPage* p) { return Shape(p, skRectangle, clYellow); },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        {"round rectangle",
         120,
         60,
         [](TpgwReportPage* p) { return Shape(p, skRoundRectangle); },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        // Tall, so that its side is straight enough near the middle to follow.
        {"ellipse",
         60,
         120,
         [](TpgwReportPage* p) { return Shape(p, skEllipse); },
         {0, 45, 0, 75},
         {-7, 60, 7, 60}},
        {"triangle",
         120,
         60,
         [](TpgwReportPage* p) { return Shape(p, skTriangle); },
         {20, 60, 100, 60},
         {60, 52, 60, 67}},
        {"diamond",
         120,
         120,
         [](TpgwReportPage* p) { return Shape(p, skDiamond); },
         {12, 48, 48, 12},
         {-6, 60, 12, 60}},
        {"diagonal",
         60,
         120,
         [](TpgwReportPage* p) { return Shape(p, skDiagonal2); },
         {9, 18, 51, 102},
         {24, 60, 42, 60}},
        {"line",
         120,
         0,
         [](TpgwReportPage* p) { return Add<TpgwLineView>(p); },
         {20, 0, 100, 0},
         {60, -7, 60, 7}},
        {"slanted line",
         60,
         120,
         [](TpgwReportPage* p) {
             auto* line = Add<TpgwLineView>(p);
             line->SetDiagonal(true);
             return line;
         },
         {9, 18, 51, 102},
         {24, 60, 42, 60},
         false},
    };
    return kinds;
}

class FrameStyles : public ReaderPrintFixture {
protected:
    // The pages as sheet.ods and Calc's print of it, sheet.pdf, in dir.
    void PrintSheet() {
        TpgwODSExport ods(TpgwCustomExportFilter::UnlistedTag{});
        ods.SetShowProgress(false);
        ods.SetReport(report.get());
        ods.SetFileName(dir / "sheet.ods");
        Drive(ods);
        int status = -1;
        const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " +
                                            Office::Command() + "--convert-to pdf sheet.ods",
                                        &status);
        ASSERT_EQ(status, 0) << log;
    }
    // Short pages: drawing them twice the size is quick.
    static constexpr double kPageHeight = 520;
    // One page of every kind in the style, frames 2 wide (two lines of a double one stand
    // apart); each box's corner, in the order of Kinds().
    // backdrop: the colour of a rectangle under them all, without a frame.
    std::vector<std::pair<double, double>> Page(TpgwFrameStyle style, TColor backdrop = clNone) {
        pages.clear();
        views.clear();
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(0);
        page->SetTopMargin(0);
        page->SetHeight(kPageHeight);
        if (backdrop != clNone) {
            TpgwShapeView* under = Shape(page, skRectangle, backdrop);
            under->SetName("Backdrop" + std::to_string(style));
            under->Frame()->SetColor(clNone);
            under->SetBounds(0, 0, 794, kPageHeight);
            views.push_back(under);
        }
        std::vector<std::pair<double, double>> corners;
        for (std::size_t i = 0; i < Kinds().size(); ++i) {
            const Kind& k = Kinds()[i];
            const double left = 30 + 185 * static_cast<double>(i % 4);
            const double top = 30 + 170 * static_cast<double>(i / 4);
            TpgwView* view = k.make(page);
            view->SetName("o" + std::to_string(style) + "_" + std::to_string(i));
            view->SetBounds(left, top, k.width, k.height);
            view->Frame()->SetStyle(style);
            view->Frame()->SetWidth(2);
            views.push_back(view);
            corners.emplace_back(left, top);
        }
        return corners;
    }
    // The views drawn as the preview draws them at the scale.
    Darkness Screen(double scale) {
        const int width = static_cast<int>(std::lround(794 * scale));
        const int height = static_cast<int>(std::lround(kPageHeight * scale));
        TBitmap screen(width, height, pf24bit);
        screen.Canvas().Brush().SetColor(clWhite);
        screen.Canvas().FillRect(TRect{0, 0, width, height});
        for (TpgwView* view : views)
            view->Draw(screen.Canvas(), scale, scale, 0, 0);
        return Darkness::Of(screen.ToImage());
    }
    // The pages in our PDF (ours.pdf), the RTF with pictures as metafiles and as bitmaps
    // (emf.rtf, bitmap.rtf), the HTML, and with odt the ODT (odt.odt), each reader's print
    // beside it as NAME.pdf.
    void PrintPicturesThroughReaders(bool odt) {
        TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
        TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
        for (const bool emf : {true, false}) {
            TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
            rtf.SetExportEMF(emf);
            rtf.SetFileName(dir / (emf ? "emf.rtf" : "bitmap.rtf"));
            Drive(rtf);
        }
        if (odt) {
            TpgwODTExport text(TpgwCustomExportFilter::UnlistedTag{});
            text.SetFileName(dir / "odt.odt");
            Drive(text);
        }
        TpgwHTMLExport html(TpgwCustomExportFilter::UnlistedTag{});
        html.SetFileName(dir / "html.html");
        Drive(html);
        int status = -1;
        const std::string log =
            RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                        "--convert-to pdf emf.rtf bitmap.rtf" + (odt ? " odt.odt" : ""),
                    &status);
        ASSERT_EQ(status, 0) << log;
        ASSERT_EQ(PrintHtmlToPdf(dir / "html.html", dir / "html.pdf"), "");
    }
    std::vector<TpgwView*> views;
};

Darkness PdfPage(const std::string& pdf, const TempDir& dir) {
    const std::string file = dir / "page.pdf";
    TempDir::WriteAll(file, pdf);
    int status = -1;
    RunTool("pdftoppm -r 96 -f 1 -l 1 -gray -singlefile '" + file + "' '" + (dir / "page") + "'",
            &status);
    const std::string pgm = TempDir::ReadAll(dir / "page.pgm");
    Darkness d;
    int max = 0, consumed = 0;
    if (status != 0 ||
        std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &d.Width, &d.Height, &max, &consumed) != 3)
        return {};
    const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
    d.Dark.resize(static_cast<std::size_t>(d.Width) * static_cast<std::size_t>(d.Height));
    for (std::size_t i = 0; i < d.Dark.size(); ++i)
        d.Dark[i] = 1 - pixels[i] / 255.0;
    return d;
}

// The drawn exports: the PDF as a reader shows it and an image at twice the size hold
// the dashes and double lines of the screen, for every kind and style.
TEST_F(FrameStyles, DrawnExportsShowEveryKindInTheScreensStyle) {
    if (!HaveTool("pdftoppm")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    for (const TpgwFrameStyle style : kStyles) {
        SCOPED_TRACE("style " + std::to_string(style));
        const auto corners = Page(style);
        const Darkness screen = Screen(1);

        TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
        const Darkness paper = PdfPage(Run(pdf), dir);
        ASSERT_GT(paper.Width, 0);

        constexpr double kScale = 2;
        TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
        bmp.SetResolution(static_cast<int>(96 * kScale));
        const Darkness image = Darkness::OfBmp(Run(bmp));
        ASSERT_GT(image.Width, 0);

        for (std::size_t i = 0; i < Kinds().size(); ++i) {
            const Kind& k = Kinds()[i];
            SCOPED_TRACE(k.name);
            const double left = corners[i].first, top = corners[i].second;
            const auto runs = [&](const Darkness& d, const double(&p)[4], bool along,
                                  double scale) {
                return d.Runs((left + p[0]) * scale, (top + p[1]) * scale, (left + p[2]) * scale,
                              (top + p[3]) * scale, along);
            };
            // Along the outline: dashes, or one line (a double one's lie either side of it).
            if (style != fsDouble) {
                const int glass = runs(screen, k.along, true, 1);
                const int onPaper = runs(paper, k.along, true, 1);
                const int zoomed = runs(image, k.along, true, kScale);
                if (Dashed(style)) {
                    EXPECT_GT(glass, 1) << "dashed on the screen";
                    EXPECT_NEAR(onPaper, glass, 1 + 0.15 * glass) << "in the PDF";
                    EXPECT_GT(zoomed, 1) << "in the image";
                } else {
                    EXPECT_EQ(glass, 1);
                    EXPECT_EQ(onPaper, 1) << "in the PDF";
                    EXPECT_EQ(zoomed, 1) << "in the image";
                }
            }
            // Across the outline (where a dashed one may have a gap): one line or two.
            if (Dashed(style)) continue;
            const int lines = style == fsDouble && k.twoLinesWhenDouble ? 2 : 1;
            EXPECT_EQ(runs(screen, k.across, false, 1), lines) << "across, on the screen";
            EXPECT_EQ(runs(paper, k.across, false, 1), lines) << "across, in the PDF";
            EXPECT_EQ(runs(image, k.across, false, kScale), lines) << "across, in the image";
        }
    }
}

// An outline or frame without a colour is not drawn on the screen, nor in the PDF, over what
// lies under it; a filled rectangle keeps its fill. (The shapes the PDF holds as pictures are
// opaque there, so only the vector-drawn kinds are compared.)
TEST_F(FrameStyles, NoFrameColourDrawsNoOutlineInThePdf) {
    if (!HaveTool("pdftoppm")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    const auto corners = Page(fsSolid, clGray);
    for (std::size_t i = 1; i < views.size(); ++i)
        views[i]->Frame()->SetColor(clNone);
    const Darkness screen = Screen(1);
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    const Darkness paper = PdfPage(Run(pdf), dir);
    ASSERT_GT(paper.Width, 0);
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
        const Kind& k = Kinds()[i];
        const std::string name = k.name;
        if (name != "rectangle" && name != "filled rectangle" && name != "diagonal" &&
            name != "line" && name != "slanted line" && name != "memo")
            continue;
        SCOPED_TRACE(k.name);
        const double left = corners[i].first, top = corners[i].second;
        // Across where the outline would be: the backdrop's grey, as on the screen.
        const double ax = left + k.across[0], ay = top + k.across[1];
        const double bx = left + k.across[2], by = top + k.across[3];
        double worst = 0;
        for (int step = 0; step <= 10; ++step) {
            const int x = static_cast<int>(std::lround(ax + (bx - ax) * step / 10));
            const int y = static_cast<int>(std::lround(ay + (by - ay) * step / 10));
            worst = std::max(worst, std::fabs(paper.At(x, y) - screen.At(x, y)));
        }
        EXPECT_LT(worst, 0.2);
    }
}

// The exports that lay the page out as a table: frames of text, rectangles and lines become
// cell borders in the frame's own line style.
TEST_F(FrameStyles, TableExportsBorderCellsInTheFramesStyle) {
    if (!HaveTool("unzip")) LUMETRA_MISSING_TOOL() << "unzip is not installed";
    struct Format {
        const char* name;
        std::function<std::unique_ptr<TpgwCustomExportFilter>()> make;
        // The file's text that holds the borders.
        std::function<std::string(const std::string& file)> read;
        // The words of the six styles in kStyles' order ("": none of the others).
        std::vector<std::string> words;
    };
    const auto plain = [](const std::string& file) { return TempDir::ReadAll(file); };
    const auto content = [](const std::string& file) {
        return RunTool("unzip -p '" + file + "' content.xml");
    };
    const std::vector<Format> formats = {
        {"odt",
         [this] {
             auto filter = std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
             filter->SetShowProgress(false);
             filter->SetReport(report.get());
             return filter;
         },
         content,
         {"cm solid #", "cm dashed #", "cm dotted #", "cm dash-dot #", "cm dash-dot-dot #",
          "cm double #"}},
        {"ods",
         [this] {
             auto filter = std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
             filter->SetShowProgress(false);
             filter->SetReport(report.get());
             return filter;
         },
         content,
         {"cm solid #", "cm dashed #", "cm dotted #", "cm dash-dot #", "cm dash-dot-dot #",
          "cm double #"}},
        {"html",
         [] { return std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{}); },
         plain,
         {"border-style: solid;", "border-style: dashed;", "border-style: dotted;",
          "border-style: dashed;", "border-style: dashed;", "border-style: double;"}},
        {"rtf",
         [] { return std::make_unique<TpgwRTFExport>(TpgwCustomExportFilter::UnlistedTag{}); },
         plain,
         {"", "\\brdrdash\\", "\\brdrdot\\", "\\brdrdashd\\", "\\brdrdashdd\\", "\\brdrdb\\"}},
        {"xml",
         [] { return std::make_unique<TpgwXMLExport>(TpgwCustomExportFilter::UnlistedTag{}); },
         plain,
         {"ss:LineStyle=\"Continuous\"", "ss:LineStyle=\"Dash\"", "ss:LineStyle=\"Dot\"",
          "ss:LineStyle=\"DashDot\"", "ss:LineStyle=\"DashDotDot\"", "ss:LineStyle=\"Double\""}},
    };
    // The kinds that become cell borders; the others are pictures drawn as on the screen.
    const std::vector<std::string> bordered = {"memo", "rectangle", "filled rectangle", "line"};
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        for (std::size_t s = 0; s < std::size(kStyles); ++s) {
            SCOPED_TRACE("style " + std::to_string(kStyles[s]));
            pages.clear();
            TpgwReportPage* page = NewPage();
            double top = 40;
            for (const Kind& k : Kinds()) {
                if (std::find(bordered.begin(), bordered.end(), k.name) == bordered.end()) continue;
                TpgwView* view = k.make(page);
                view->SetBounds(40, top, k.width, k.height);
                view->Frame()->SetStyle(kStyles[s]);
                view->Frame()->SetWidth(2);
                top += k.height + 40;
            }
            std::unique_ptr<TpgwCustomExportFilter> filter = format.make();
            const std::string file = dir / (std::string("out.") + format.name);
            filter->SetFileName(file);
            Drive(*filter);
            const std::string text = format.read(file);
            if (!format.words[s].empty())
                EXPECT_TRUE(Has(text, format.words[s])) << text.substr(0, 4000);
            for (std::size_t other = 0; other < std::size(kStyles); ++other) {
                // The page draws a double frame over its cell as its two lines, each solid.
                const bool lines = std::string(format.name) == "html" && kStyles[s] == fsDouble &&
                                   kStyles[other] == fsSolid;
                if (!format.words[other].empty() && format.words[other] != format.words[s] &&
                    !lines)
                    EXPECT_FALSE(Has(text, format.words[other])) << format.words[other];
            }
        }
        // A solid frame whose one drawn side is dotted: dotted there.
        pages.clear();
        TpgwMemoView* memo = Memo(NewPage(), 40, 40, 120, 30, "dotted below");
        memo->Frame()->SetTyp(FrameSide(ftBottom));
        memo->Frame()->BottomLine()->SetStyle(fsDot);
        std::unique_ptr<TpgwCustomExportFilter> filter = format.make();
        const std::string file = dir / (std::string("side.") + format.name);
        filter->SetFileName(file);
        Drive(*filter);
        EXPECT_TRUE(Has(format.read(file), format.words[2])) << "one dotted side";
    }
}

// Check boxes as the users draw them (a framed empty memo, a rectangle with and without fill;
// 2 to 6 mm, frames 1 to 4 wide), each right of a label that shares none of its edges, so that
// the box spans rows of its own in the table exports. In each reader's print every box stands
// where ours does, closed on all four sides and with nothing astray around it.
TEST_F(FrameStyles, ReadersDrawEveryCheckBoxClosed) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Box {
        std::string label;
        int kind; // 0 framed memo, 1 rectangle, 2 filled rectangle
        double side;
        int width;
    };
    std::vector<Box> boxes;
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    // A row of the page for each size and frame width, the three kinds side by side: the
    // rectangle's lines, a unit thick, cut the rows the memo's box spans.
    for (int mm = 2; mm <= 6; ++mm)
        for (int width = 1; width <= 4; ++width)
            for (int kind = 0; kind < 3; ++kind) {
                // Inside the paper's margins, as prepared pages place them.
                const double left = 40 + 180 * kind, top = 40 + 40 * ((mm - 2) * 4 + width - 1);
                const double side = mm * 96 / 25.4;
                Box box{"b" + std::to_string(boxes.size()) + "x", kind, side, width};
                TpgwMemoView* label = Memo(page, left, top, 56, 22, box.label);
                label->SetVAlign(vaCenter);
                TpgwView* view = nullptr;
                if (kind == 0) {
                    view = Memo(page, left + 60, top + (22 - side) / 2, side, side, "");
                    view->Frame()->SetTyp(ftAll);
                } else {
                    view = Shape(page, skRectangle, kind == 2 ? clYellow : clNone);
                    view->SetBounds(left + 60, top + (22 - side) / 2, side, side);
                }
                view->Frame()->SetWidth(width);
                boxes.push_back(box);
            }

    PrintThroughReaders("box");

    for (const std::string& name : kReaderFormats) {
        SCOPED_TRACE(name);
        const Printed print = ReadPrint(dir / ("box-" + name + ".pdf"), dir / ("box-" + name));
        ASSERT_GT(print.Page.Width, 0);
        for (const Box& box : boxes) {
            const std::string what = box.label + ": " +
                                     (box.kind == 0   ? "framed memo"
                                      : box.kind == 1 ? "rectangle"
                                                      : "filled rectangle") +
                                     " " + std::to_string(std::lround(box.side * 25.4 / 96)) +
                                     " mm, frame " + std::to_string(box.width);
            const auto word = print.Words.find(box.label);
            if (word == print.Words.end()) {
                ADD_FAILURE() << what << ": its label is not printed";
                continue;
            }
            // The box's ink near where the label puts it: its bounds, then how much of each
            // side's middle those bounds' edges hold.
            const auto& [wl, wt, wr, wb] = word->second;
            const int x0 = static_cast<int>(wl) + 48;
            const int x1 = static_cast<int>(wl + 1.4 * box.side) + 76;
            const int y0 = static_cast<int>((wt + wb - box.side) / 2) - 9;
            const int y1 = static_cast<int>((wt + wb + box.side) / 2) + 9;
            int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
            for (int y = y0; y <= y1; ++y)
                for (int x = std::max(x0, static_cast<int>(wr) + 2); x <= x1; ++x)
                    if (print.Page.At(x, y) >= 0.35) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (right < left) {
                ADD_FAILURE() << what << ": no ink where the box belongs";
                continue;
            }
            // The text document's reader widens the narrow columns and rows of the other boxes'
            // edges to its minimum, and this box with them.
            const double size = 1.35 * box.side + 2 * box.width + 4;
            EXPECT_LE(right - left + 1, size) << what << ": ink astray beside it";
            EXPECT_LE(bottom - top + 1, size) << what << ": ink astray above or below it";
            const int reach = std::max(2, box.width + 1);
            const auto covered = [&](bool across, int from, int to, int at0, int at1) {
                int inked = 0, all = 0;
                for (int t = from; t <= to; ++t, ++all) {
                    bool ink = false;
                    for (int a = at0; a <= at1 && !ink; ++a)
                        ink = (across ? print.Page.At(t, a) : print.Page.At(a, t)) >= 0.35;
                    inked += ink ? 1 : 0;
                }
                return all == 0 ? 1.0 : static_cast<double>(inked) / all;
            };
            const int innerL = left + reach, innerR = right - reach;
            const int innerT = top + reach, innerB = bottom - reach;
            EXPECT_GE(covered(true, innerL, innerR, top, top + reach - 1), 0.8) << what << ": top";
            EXPECT_GE(covered(true, innerL, innerR, bottom - reach + 1, bottom), 0.8)
                << what << ": bottom";
            EXPECT_GE(covered(false, innerT, innerB, left, left + reach - 1), 0.8)
                << what << ": left";
            EXPECT_GE(covered(false, innerT, innerB, right - reach + 1, right), 0.8)
                << what << ": right";
        }
    }
}

// Check boxes of 2 to 8 mm with frames 0.5 to 2 wide (a framed empty memo, a rectangle with and
// without fill), each alone in its row under its label, beside a label and a text, or in a row
// of framed table cells. Each reader's print holds at least half the box's ink ours holds, at
// the place ours draws it from its label.
TEST_F(FrameStyles, ReadersKeepTheInkOfEverySmallBox) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    enum Kind { kMemo, kRectangle, kFilled };
    enum Place { kAlone, kBesideText, kInTable };
    struct Box {
        std::string label, what;
        double side;
        // The box's corner from the label's left and middle.
        double dx, dy;
    };
    std::vector<Box> boxes;
    constexpr double kLabelHeight = 16;
    TpgwReportPage* page = NewPage(794, 1800, false, {10, 10, 10, 10});
    double top = 40;
    for (const Kind kind : {kMemo, kRectangle, kFilled})
        for (const double mm : {2.0, 3.0, 5.0, 8.0})
            for (const double width : {0.5, 1.0, 2.0}) {
                const double side = mm * 96 / 25.4;
                const double row = side + 16; // a table row: the box and room round it
                for (const Place place : {kAlone, kBesideText, kInTable}) {
                    const double left = 40 + 240 * static_cast<double>(place);
                    const std::string n = std::to_string(boxes.size());
                    Box box{"k" + n + "x",
                            std::string(kind == kMemo        ? "framed memo"
                                        : kind == kRectangle ? "rectangle"
                                                             : "filled rectangle") +
                                " " + std::to_string(static_cast<int>(mm)) + " mm, frame " +
                                std::to_string(width) +
                                (place == kAlone        ? ", alone"
                                 : place == kBesideText ? ", beside text"
                                                        : ", in a table row"),
                            side, 0, 0};
                    // Alone: the label in a row of its own above the box's.
                    const double labelTop = place == kAlone ? top : top + (row - kLabelHeight) / 2;
                    const double boxLeft = place == kAlone ? left + 10 : left + 76;
                    const double boxTop = place == kAlone ? top + kLabelHeight + 6 : top + 8;
                    TpgwMemoView* label = Memo(page, left, labelTop, 56, kLabelHeight, box.label);
                    label->SetVAlign(vaCenter);
                    if (place == kBesideText)
                        Memo(page, boxLeft + side + 14, labelTop, 90, kLabelHeight, "t" + n + "x")
                            ->SetVAlign(vaCenter);
                    if (place == kInTable) {
                        // The label's cell, the box's and a text's, framed, the box in the middle.
                        label->SetBounds(left, top, 68, row);
                        label->Frame()->SetTyp(ftAll);
                        Memo(page, left + 68, top, side + 16, row, "")->Frame()->SetTyp(ftAll);
                        TpgwMemoView* text =
                            Memo(page, left + 84 + side, top, 90, row, "t" + n + "x");
                        text->SetVAlign(vaCenter);
                        text->Frame()->SetTyp(ftAll);
                    }
                    TpgwView* view = nullptr;
                    if (kind == kMemo) {
                        view = Memo(page, boxLeft, boxTop, side, side, "");
                        view->Frame()->SetTyp(ftAll);
                    } else {
                        view = Shape(page, skRectangle, kind == kFilled ? clYellow : clNone);
                        view->SetBounds(boxLeft, boxTop, side, side);
                    }
                    view->Frame()->SetWidth(width);
                    box.dx = boxLeft - left;
                    box.dy = boxTop - (labelTop + kLabelHeight / 2);
                    boxes.push_back(box);
                }
                top += (row > kLabelHeight + 6 + side ? row : kLabelHeight + 6 + side) + 6;
            }

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    // Twice a unit's pixel: a half-unit frame keeps its ink whether drawn as a line or filled.
    constexpr int kScale = 2;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    PrintThroughReaders("small");

    // The box's ink (a pixel or two either side of its frame) about where it stands from its
    // label: a reader sets a label's text a few units off ours. The nearest cell frame or text
    // lies beyond the search.
    const auto inkOf = [](const Summed& p, const Box& box, const std::array<double, 4>& label) {
        const double x0 = label[0] + box.dx * kScale;
        const double y0 = (label[1] + label[3]) / 2 + box.dy * kScale;
        const double s = box.side * kScale;
        double best = 0;
        for (int oy = -4 * kScale; oy <= 4 * kScale; ++oy)
            for (int ox = -3 * kScale; ox <= 3 * kScale; ++ox) {
                const double l = x0 + ox, t = y0 + oy;
                best = std::max(best, p.In(static_cast<int>(l) - 2 * kScale,
                                           static_cast<int>(t) - 2 * kScale,
                                           static_cast<int>(l + s) + 2 * kScale,
                                           static_cast<int>(t + s) + 2 * kScale));
            }
        return best;
    };
    const Summed ourInk(ours.Page);

    for (const std::string& name : kReaderFormats) {
        SCOPED_TRACE(name);
        const Printed print =
            ReadPrint(dir / ("small-" + name + ".pdf"), dir / ("small-" + name), 96 * kScale);
        ASSERT_GT(print.Page.Width, 0);
        const Summed theirInk(print.Page);
        for (const Box& box : boxes) {
            const auto word = print.Words.find(box.label);
            const auto our = ours.Words.find(box.label);
            ASSERT_NE(our, ours.Words.end()) << box.what;
            if (word == print.Words.end()) {
                ADD_FAILURE() << box.label << " " << box.what << ": its label is not printed";
                continue;
            }
            const double want = inkOf(ourInk, box, our->second);
            const double got = inkOf(theirInk, box, word->second);
            EXPECT_GE(got, 0.5 * want)
                << box.label << " " << box.what << ": " << got << " of " << want;
        }
    }
}

// Shapes the table exports carry as pictures (a triangle, an ellipse, a diamond), their frame
// lines on some sides: each reader prints the lines beside the picture, none hidden under it,
// across frame widths and styles.
TEST_F(FrameStyles, ReadersPrintTheFrameLinesOfShapesCarriedAsPictures) {
    if (!HaveTool("soffice") || !HaveTool("chromium") || !HaveTool("pdftoppm") ||
        !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    constexpr double kWidth = 240, kHeight = 60;
    struct Case {
        TpgwShapeKind kind;
        TpgwFrameTypes sides;
        double width;
        TpgwFrameStyle style;
    } cases[] = {
        {skTriangle, FrameSide(ftTop) | FrameSide(ftBottom), 0.5, fsDashDot},
        {skTriangle, FrameSide(ftTop) | FrameSide(ftBottom), 2, fsSolid},
        {skEllipse, ftAll, 1, fsDash},
        {skEllipse, FrameSide(ftTop), 3, fsSolid},
        {skDiamond, ftAll, 1, fsDouble},
        {skDiamond, FrameSide(ftLeft) | FrameSide(ftBottom), 2, fsDashDotDot},
    };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double top = 30 + 130 * static_cast<double>(i);
        Memo(page, 40, top, 80, 20, "s" + std::to_string(i) + "x");
        TpgwShapeView* shape = Shape(page, cases[i].kind);
        shape->SetBounds(40, top + 30, kWidth, kHeight);
        shape->Frame()->SetTyp(cases[i].sides);
        shape->Frame()->SetWidth(cases[i].width);
        shape->Frame()->SetStyle(cases[i].style);
    }
    const std::vector<
        std::pair<std::string, std::function<std::unique_ptr<TpgwCustomExportFilter>()>>>
        formats = {
            {"ods",
             [this] {
                 auto f = std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
                 f->SetShowProgress(false);
                 f->SetReport(report.get());
                 return f;
             }},
            {"odt",
             [this] {
                 auto f = std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
                 f->SetShowProgress(false);
                 f->SetReport(report.get());
                 return f;
             }},
            {"html",
             [] {
                 return std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{});
             }},
        };
    std::string files;
    for (const auto& [name, make] : formats) {
        std::unique_ptr<TpgwCustomExportFilter> filter = make();
        filter->SetFileName(dir / ("shape-" + name + "." + name));
        Drive(*filter);
        if (name != "html") files += " shape-" + name + "." + name;
    }
    int status = -1;
    std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                  "--convert-to pdf" + files,
                              &status);
    ASSERT_EQ(status, 0) << log;
    ASSERT_EQ(PrintHtmlToPdf(dir / "shape-html.html", dir / "shape-html.pdf"), "");

    for (const auto& [name, make] : formats) {
        SCOPED_TRACE(name);
        // Twice a unit's pixel: poppler leaves out a line thinner than half a pixel.
        constexpr int kScale = 2;
        const Printed print =
            ReadPrint(dir / ("shape-" + name + ".pdf"), dir / ("shape-" + name), 96 * kScale);
        ASSERT_GT(print.Page.Width, 0);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const std::string what = "shape " + std::to_string(i);
            const auto word = print.Words.find("s" + std::to_string(i) + "x");
            if (word == print.Words.end()) {
                ADD_FAILURE() << what << ": its label is not printed";
                continue;
            }
            // Lines across (or down) most of the shape's box, in the room below its label: a
            // shape's own outline touches its box's sides in a point or two only.
            const int x0 = static_cast<int>(word->second[0]) - 8 * kScale;
            const int y0 = static_cast<int>(word->second[3]) + 2 * kScale;
            const int x1 = x0 + static_cast<int>((kWidth + 16) * kScale);
            const int y1 = y0 + 100 * kScale;
            const auto lines = [&](bool across) {
                std::vector<int> at;
                const int from = across ? y0 : x0, to = across ? y1 : x1;
                for (int t = from; t <= to; ++t) {
                    int inked = 0, all = 0;
                    const int a0 = across ? x0 + 30 * kScale : y0 + 20 * kScale;
                    const int a1 = across ? x1 - 30 * kScale : y1 - 30 * kScale;
                    for (int a = a0; a <= a1; ++a, ++all)
                        inked += (across ? print.Page.At(a, t) : print.Page.At(t, a)) >= 0.2;
                    if (all > 0 && inked >= 0.35 * all) at.push_back(t);
                }
                return at;
            };
            const std::vector<int> rows = lines(true), columns = lines(false);
            const bool top = HasFrameSide(c.sides, ftTop), bottom = HasFrameSide(c.sides, ftBottom);
            const bool left = HasFrameSide(c.sides, ftLeft), right = HasFrameSide(c.sides, ftRight);
            EXPECT_EQ(!rows.empty(), top || bottom) << what;
            EXPECT_EQ(!columns.empty(), left || right) << what;
            if (top && bottom && !rows.empty())
                EXPECT_NEAR(rows.back() - rows.front(), kHeight * kScale, 8 * kScale)
                    << what << ": top and bottom";
            if (left && right && !columns.empty())
                EXPECT_NEAR(columns.back() - columns.front(), kWidth * kScale, 8 * kScale)
                    << what << ": left and right";
        }
    }
}

// Shapes the table exports carry as pictures, of each kind in every frame style, widths 1 to 4
// (double ones at each width), of several sizes, each under its label. In each reader's print, as
// in our PDF: the outline holds half to one and a half times ours' ink where ours stands from its
// label, and a double one is two lines across where ours is (a picture drawn with a hairline
// pen had one thin line; a recording of the box's size lost the outline along its right and
// bottom edges).
TEST_F(FrameStyles, ReadersDrawTheOutlinesOfShapesAsOurs) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Case {
        std::string label, what;
        double left, top, width, height;
        TpgwFrameStyle style;
        // A path across the outline where a double one's lines stand apart, from the box's
        // corner: ax, ay, bx, by.
        std::array<double, 4> across;
    };
    // A rectangle's sides are cell borders, not a picture.
    const std::pair<TpgwShapeKind, const char*> kinds[] = {{skRoundRectangle, "round rectangle"},
                                                           {skEllipse, "ellipse"},
                                                           {skTriangle, "triangle"},
                                                           {skDiamond, "diamond"},
                                                           {skDiagonal1, "diagonal rising"},
                                                           {skDiagonal2, "diagonal falling"}};
    // Six a row, the shapes of a row of one height: a reader lays a row's cells out whole.
    std::vector<std::tuple<std::size_t, TpgwFrameStyle, double>> shapes;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        for (std::size_t s = 0; s < std::size(kStyles); ++s)
            shapes.emplace_back(k, kStyles[s], 1 + static_cast<double>((k + s) % 4));
    // The double ones at the other widths, the diagonals first in a row of their own.
    for (const std::size_t k : {4, 5, 0, 1, 2, 3})
        for (const double width : {1.0, 2.0, 3.0, 4.0})
            if (1 + static_cast<double>((k + std::size(kStyles) - 1) % 4) != width)
                shapes.emplace_back(k, fsDouble, width);
    TpgwReportPage* page = NewPage(794, 1800, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    constexpr double kPitch = 128, kRow = 150;
    for (const auto& [k, style, frameWidth] : shapes) {
        const std::size_t n = cases.size();
        const TpgwShapeKind kind = kinds[k].first;
        const bool diagonal = kind == skDiagonal1 || kind == skDiagonal2;
        const std::size_t row = n / 6;
        const bool diagonalRow = std::get<0>(shapes[row * 6]) >= 4;
        // Steep diagonals: a shallow one's two lines would run into each other.
        const double w =
            diagonal ? 50 + 5 * static_cast<double>(n % 3) : 80 + 10 * static_cast<double>(n % 4);
        const double h = diagonalRow ? 100 : 40 + 12 * static_cast<double>(row % 3);
        const double left = 30 + kPitch * static_cast<double>(n % 6);
        const double top = 30 + kRow * static_cast<double>(row);
        Case c{"q" + std::to_string(n) + "x",
               std::string(kinds[k].second) + " " + std::to_string(w) + "x" + std::to_string(h) +
                   ", style " + std::to_string(style) + ", width " + std::to_string(frameWidth),
               left,
               top + 30,
               w,
               h,
               style,
               {}};
        // The second line lies up to three widths inside the first (a diagonal's, two to the
        // right of it).
        const double inside = 3 * frameWidth + 6;
        switch (kind) {
        case skTriangle:
            // Along its middle, over its left side into it.
            c.across = {w / 4 - 8, h / 2, w / 2 - 1, h / 2};
            break;
        case skDiagonal1:
        case skDiagonal2:
            c.across = {w / 2 - 8, h / 2, w / 2 + 2 * frameWidth + 8, h / 2};
            break;
        default:
            c.across = {w / 2, -6, w / 2, inside};
            break;
        }
        Memo(page, left, top, 50, 16, c.label);
        TpgwShapeView* shape = Shape(page, kind);
        shape->SetBounds(c.left, c.top, w, h);
        shape->Frame()->SetStyle(style);
        shape->Frame()->SetWidth(frameWidth);
        cases.push_back(c);
    }

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    // Twice a unit's pixel: a double outline a unit wide keeps the gap between its lines.
    constexpr int kScale = 2;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    PrintThroughReaders("outline");

    // The box's corner (pixels) where it stands from its label's left and middle, moved by
    // (ox, oy): the label's text starts a gap inside its memo, in ours as in a reader's.
    const auto box = [](const std::array<double, 4>& label, int ox, int oy) {
        return std::array<double, 2>{label[0] + ox,
                                     (label[1] + label[3]) / 2 + (30 - 8) * kScale + oy};
    };
    const Summed ourInk(ours.Page);
    ForEachPrintedLabel(
        dir, "outline", kReaderFormats, 96 * kScale, ours, cases,
        [&](const std::string&, const Printed& print, const Summed& theirInk, const Case& c,
            const std::array<double, 4>& ourLabel, const std::array<double, 4>& theirLabel) {
            const auto inkAt = [&](const Summed& p, const std::array<double, 4>& label, int ox,
                                   int oy) {
                const auto [x, y] = box(label, ox, oy);
                constexpr int m = 3 * kScale;
                return p.In(static_cast<int>(x) - m, static_cast<int>(y) - m,
                            static_cast<int>(x + c.width * kScale) + m,
                            static_cast<int>(y + c.height * kScale) + m);
            };
            const auto runsAt = [&](const Darkness& d, const std::array<double, 4>& label, int ox,
                                    int oy) {
                const auto [x, y] = box(label, ox, oy);
                return d.Runs(x + c.across[0] * kScale, y + c.across[1] * kScale,
                              x + c.across[2] * kScale, y + c.across[3] * kScale, false);
            };
            // Each print's box where the most ink is: a reader sets a label's text a few units
            // off ours, and our label's text may not start where its memo does.
            const auto best = [&](const Summed& p, const std::array<double, 4>& label) {
                std::pair<double, std::array<int, 2>> most{-1, {0, 0}};
                for (int oy = -4 * kScale; oy <= 4 * kScale; ++oy)
                    for (int ox = -4 * kScale; ox <= 3 * kScale; ++ox)
                        if (const double ink = inkAt(p, label, ox, oy); ink > most.first)
                            most = {ink, {ox, oy}};
                return most;
            };
            const auto [want, at] = best(ourInk, ourLabel);
            const int ourLines = runsAt(ours.Page, ourLabel, at[0], at[1]);
            const double got = best(theirInk, theirLabel).first;
            // The reader's lines may be a pixel or two off the box that holds the most ink.
            bool sameLines = false;
            for (int oy = -4 * kScale; oy <= 4 * kScale && !sameLines; ++oy)
                for (int ox = -4 * kScale; ox <= 3 * kScale && !sameLines; ++ox)
                    sameLines = runsAt(print.Page, theirLabel, ox, oy) == ourLines;
            EXPECT_GE(got, 0.5 * want) << c.label << " " << c.what << ": " << got << " of " << want;
            EXPECT_LE(got, 1.5 * want) << c.label << " " << c.what << ": " << got << " of " << want;
            // A dashed outline may have a gap where the path crosses it.
            if (Dashed(c.style)) return;
            EXPECT_EQ(ourLines, c.style == fsDouble ? 2 : 1)
                << c.label << " " << c.what << " in our PDF";
            EXPECT_TRUE(sameLines)
                << c.label << " " << c.what << ": not " << ourLines << " lines across";
        });
}

// Pictures framed double, 1 to 4 wide, of several sizes, on all sides or on two: our PDF draws
// both lines of each side over the picture, and so does each print, where Writer set the
// picture over the inner lines of its top and left sides and the browser's picture covered them.
// The picture is pale, so that a line across its edge is only the frame's.
TEST_F(FrameStyles, ReadersDrawBothLinesOfAPicturesDoubleFrame) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Case {
        std::string label;
        double width, height, frame;
        TpgwFrameTypes sides;
    };
    const auto pair = [](TpgwFrameType a, TpgwFrameType b) {
        return static_cast<TpgwFrameTypes>(FrameSide(a) | FrameSide(b));
    };
    const TpgwFrameTypes across = pair(ftLeft, ftRight), along = pair(ftTop, ftBottom);
    std::vector<Case> cases;
    for (const double frame : {1.0, 2.0, 3.0, 4.0})
        for (const auto& [width, height] : {std::pair{60.0, 40.0}, {120.0, 50.0}, {90.0, 72.0}})
            cases.push_back(
                {"d" + std::to_string(cases.size()) + "x", width, height, frame, ftAll});
    cases.push_back({"d12x", 100, 45, 2, across});
    cases.push_back({"d13x", 80, 60, 3, along});
    // Tall enough for every case on the browser's first printed page.
    TpgwReportPage* page = NewPage(794, 1400, false, {10, 10, 10, 10});
    constexpr double kLabelToBox = 80;
    double top = 40;
    for (const Case& c : cases) {
        Memo(page, 40, top, 60, 16, c.label);
        auto* picture = Add<TpgwPictureView>(page);
        picture->SetBounds(40 + kLabelToBox, top, c.width, c.height);
        picture->SetStretched(true);
        picture->SetKeepAspectRatio(false);
        auto bitmap = std::make_unique<TBitmap>(4, 2);
        bitmap->Canvas().Brush().SetColor(clYellow);
        bitmap->Canvas().FillRect({0, 0, 4, 2});
        picture->Picture()->SetGraphic(std::move(bitmap));
        picture->Frame()->SetTyp(c.sides);
        picture->Frame()->SetStyle(fsDouble);
        picture->Frame()->SetWidth(c.frame);
        top += c.height + 24;
    }
    // Below them: a frame at the page's last row is cut at the printed page's end.
    Memo(page, 40, top, 100, 20, "end");
    PrintPicturesThroughReaders(false);
    if (HasFatalFailure()) return;

    constexpr int kScale = 2;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    // Across the middle of each framed side, from outside the frame into the picture, the box's
    // corner placed from the label's left and middle and moved by (ox, oy) pixels.
    const auto linesAcross = [](const Printed& p, const Case& c, TpgwFrameType side,
                                const std::array<double, 4>& label, int ox, int oy) {
        const double x = label[0] + kLabelToBox * kScale + ox;
        const double y = (label[1] + label[3]) / 2 - 8 * kScale + oy;
        const double reach = (3 * c.frame + 6) * kScale;
        const double w = c.width * kScale, h = c.height * kScale;
        switch (side) {
        case ftLeft:
            return p.Page.Runs(x - reach, y + h / 2, x + reach, y + h / 2, false);
        case ftRight:
            return p.Page.Runs(x + w + reach, y + h / 2, x + w - reach, y + h / 2, false);
        case ftTop:
            return p.Page.Runs(x + w / 2, y - reach, x + w / 2, y + reach, false);
        default:
            return p.Page.Runs(x + w / 2, y + h + reach, x + w / 2, y + h - reach, false);
        }
    };
    // Two lines somewhere near where the label puts the side: a reader sets a label's text a
    // few units off ours.
    const auto twoLines = [&](const Printed& p, const Case& c, TpgwFrameType side) {
        const auto word = p.Words.find(c.label);
        if (word == p.Words.end()) return false;
        for (int oy = -5 * kScale; oy <= 5 * kScale; ++oy)
            for (int ox = -5 * kScale; ox <= 5 * kScale; ++ox)
                if (linesAcross(p, c, side, word->second, ox, oy) == 2) return true;
        return false;
    };
    const std::pair<TpgwFrameType, const char*> sides[] = {
        {ftLeft, "left"}, {ftTop, "top"}, {ftRight, "right"}, {ftBottom, "bottom"}};
    for (const char* name : {"emf", "bitmap", "html"}) {
        SCOPED_TRACE(name);
        const Printed print =
            ReadPrint(dir / (std::string(name) + ".pdf"), dir / name, 96 * kScale);
        ASSERT_GT(print.Page.Width, 0);
        for (const Case& c : cases)
            for (const auto& [side, sideName] : sides) {
                if (!(c.sides & FrameSide(side))) continue;
                const std::string what = c.label + " " + std::to_string(c.width) + "x" +
                                         std::to_string(c.height) + ", frame " +
                                         std::to_string(c.frame) + ", " + sideName;
                ASSERT_TRUE(twoLines(ours, c, side)) << what << " in our PDF";
                // Left open: the browser sets a double frame a unit wide on whole pixels, and
                // where a side falls between pixels its two lines touch: along a cell's right
                // and bottom edges, and its left one since the table stands where our PDF
                // sets it, a fraction of a pixel from the margin.
                if (std::string(name) == "html" && c.frame == 1 && side != ftTop) continue;
                EXPECT_TRUE(twoLines(print, c, side)) << what;
            }
    }
}

// Pictures of several sizes, a report's own ultrasound picture among them, at several places
// across two pages: each reader prints each as large as its box, as ours does, bar the fiftieth
// the RTF leaves free, and the RTF as high as its rows, which stand lower on the last page. Writer
// took an RTF picture's size from its extent in hundredths of a millimetre and printed it a
// twentieth narrower and lower than its box.
TEST_F(FrameStyles, ReadersPrintEachPictureAsLargeAsOurs) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Case {
        std::string label;
        double left, width, height;
    };
    const std::vector<Case> cases = {{"p0x", 120, 60, 40},
                                     {"p1x", 300, 120.4, 50.6},
                                     {"p2x", 120, 354, 266},
                                     {"p3x", 200, 33, 90},
                                     {"p4x", 450, 200.7, 61.3}};
    for (int n = 0; n < 2; ++n) {
        TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
        double top = 40;
        for (const Case& c : cases) {
            Memo(page, 40, top, 60, 16, c.label);
            auto* picture = Add<TpgwPictureView>(page);
            picture->SetBounds(c.left, top, c.width, c.height);
            picture->SetStretched(true);
            picture->SetKeepAspectRatio(false);
            auto bitmap = std::make_unique<TBitmap>(4, 2);
            bitmap->Canvas().Brush().SetColor(TColor(0x404040));
            bitmap->Canvas().FillRect({0, 0, 4, 2});
            picture->Picture()->SetGraphic(std::move(bitmap));
            top += c.height + 24;
        }
    }
    PrintPicturesThroughReaders(true);
    if (HasFatalFailure()) return;

    constexpr int kScale = 2;
    // The picture's width and height in pixels: the dark run through its middle, placed from
    // the label; rise: how high a unit stands on the page against ours.
    const auto extent = [](const Printed& p, const Case& c, double rise) -> std::array<int, 2> {
        const auto word = p.Words.find(c.label);
        if (word == p.Words.end()) return {0, 0};
        const auto x = static_cast<int>(word->second[0] + (c.left - 40 + c.width / 2) * kScale);
        const auto y = static_cast<int>((word->second[1] + word->second[3]) / 2 +
                                        (c.height / 2 - 8) * kScale * rise);
        const auto run = [&](int dx, int dy) {
            int n = 0;
            while (p.Page.At(x + (n + 1) * dx, y + (n + 1) * dy) > 0.5 && n < 2000)
                ++n;
            return n;
        };
        if (p.Page.At(x, y) <= 0.5) return {0, 0};
        return {run(-1, 0) + run(1, 0) + 1, run(0, -1) + run(0, 1) + 1};
    };
    for (const int number : {1, 2}) {
        const std::string n = std::to_string(number);
        const Printed ours = ReadPrint(dir / "ours.pdf", dir / ("ours" + n), 96 * kScale, number);
        ASSERT_GT(ours.Page.Width, 0);
        for (const std::string name : {"emf", "bitmap", "odt", "html"}) {
            SCOPED_TRACE(name + " page " + n);
            const Printed print =
                ReadPrint(dir / (name + ".pdf"), dir / (name + n), 96 * kScale, number);
            ASSERT_GT(print.Page.Width, 0);
            const bool rtf = name == "emf" || name == "bitmap";
            // The RTF's rows are 15 twips a unit, 14.5 on the last page; the fiftieth the
            // metafile leaves free is the least an RTF picture keeps.
            const double rise = rtf && number == 2 ? 14.5 / 15 : 1;
            const double least = rtf ? 0.98 : 1;
            for (const Case& c : cases) {
                const auto drawn = extent(ours, c, 1);
                ASSERT_NEAR(drawn[0], c.width * kScale, 3) << c.label << " in our PDF";
                ASSERT_NEAR(drawn[1], c.height * kScale, 3) << c.label << " in our PDF";
                const auto got = extent(print, c, rise);
                const double want[] = {c.width * kScale, c.height * kScale * rise};
                for (const int i : {0, 1})
                    EXPECT_TRUE(got[i] >= least * want[i] - 3 && got[i] <= want[i] + 3)
                        << c.label << (i == 0 ? " wide " : " high ") << got[i]
                        << " where the box is " << want[i];
            }
        }
    }
}

// Check boxes, empty framed boxes (a memo 14 and 40 units square, a rectangle 12 square) and a
// framed memo holding a word, in every frame style, a hairline and 1 to 4 wide: the browser's
// print draws each where ours does and as large, its frame astride the box's edges, with as
// much ink, and a dashed or dotted one with our dashes. The browser drew the border inside the
// box (14 units overall where ours is 17 with a frame 3 wide) in round dots of its own, 8 where
// ours has 10, and a framed word's dashes 8 to a side where ours has 2.
TEST_F(FrameStyles, BrowserDrawsEachBoxsFrameAsOurs) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    const TpgwFrameStyle styles[] = {fsSolid,      fsDash,   fsDot,    fsDashDot,
                                     fsDashDotDot, fsAltDot, fsSquare, fsDouble};
    struct Box {
        std::string what;
        TpgwFrameStyle style;
        double width;
        double left, top, side;
        bool picture; // a rectangle: the browser shows the picture of our drawing of it
    };
    std::vector<Box> boxes;
    // Across, for a style's five widths of four boxes a row.
    TpgwReportPage* page = NewPage(1123, 794, true, {10, 10, 10, 10});
    double top = 60;
    for (const TpgwFrameStyle style : styles) {
        // From the paper's left margin: the browser's table starts there.
        double left = 10 * 96 / 25.4;
        // A hairline of half a unit too, as check boxes are often framed.
        for (const double width : {0.5, 1.0, 2.0, 3.0, 4.0})
            for (const int kind : {0, 1, 2, 3}) {
                const double side = kind == 0 ? 14 : kind == 1 ? 12 : 40;
                TpgwView* view = nullptr;
                if (kind == 1) {
                    view = Shape(page, skRectangle);
                    view->SetBounds(left, top, side, side);
                } else {
                    // The word keeps well inside its frame: the ink about the edges is the
                    // frame's alone.
                    TpgwMemoView* memo =
                        Memo(page, left, top, side, side, kind == 3 ? "ox" : "", haCenter);
                    memo->SetVAlign(vaCenter);
                    memo->Frame()->SetTyp(ftAll);
                    view = memo;
                }
                view->Frame()->SetStyle(style);
                view->Frame()->SetWidth(width);
                boxes.push_back({std::string(kind == 1   ? "rectangle "
                                             : kind == 3 ? "memo with text "
                                                         : "memo ") +
                                     std::to_string(static_cast<int>(side)) + ", style " +
                                     std::to_string(style) + ", width " + FloatToStr(width),
                                 style, width, left, top, side, kind == 1});
                left += side + 16;
            }
        top += 70;
    }
    // Below the boxes: a box's frame at the page's last row is cut at the printed page's end.
    Memo(page, 10 * 96 / 25.4, top, 100, 20, "end");
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    TpgwHTMLExport html(TpgwCustomExportFilter::UnlistedTag{});
    html.SetFileName(dir / "boxes.html");
    Drive(html);
    ASSERT_EQ(PrintHtmlToPdf(dir / "boxes.html", dir / "boxes.pdf"), "");
    constexpr int kScale = 2;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    const Printed print = ReadPrint(dir / "boxes.pdf", dir / "boxes", 96 * kScale);
    ASSERT_GT(print.Page.Width, 0);

    struct Found {
        int left = 0, top = 0, right = -1, bottom = -1;
        double ink = 0;
        int dots = 0; // the runs of ink along the box's top side
    };
    // The ink about the box, a few units round its place; on a frame's top side, its dots.
    const auto find = [](const Darkness& page, const Box& box) {
        Found f;
        const int x0 = static_cast<int>((box.left - 8) * kScale);
        const int y0 = static_cast<int>((box.top - 8) * kScale);
        const int x1 = static_cast<int>((box.left + box.side + 8) * kScale);
        const int y1 = static_cast<int>((box.top + box.side + 8) * kScale);
        f.left = x1;
        f.top = y1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (const double d = page.At(x, y); d >= 0.35) {
                    f.left = std::min(f.left, x);
                    f.top = std::min(f.top, y);
                    f.right = std::max(f.right, x);
                    f.bottom = std::max(f.bottom, y);
                    f.ink += d;
                }
        // Along the middle of the top side's line.
        const int middle = f.top + static_cast<int>(std::max(box.width, 1.0) * kScale - 1) / 2;
        if (f.right >= f.left) f.dots = page.Runs(f.left, middle, f.right, middle, false);
        return f;
    };
    for (const Box& box : boxes) {
        // Left open: the picture of a rectangle framed double 3 or 4 wide reaches 2 to 3 units
        // past our PDF's outline on every side (our drawing of the shape, not the export).
        if (box.picture && box.style == fsDouble && box.width >= 3) continue;
        const Found want = find(ours.Page, box);
        const Found got = find(print.Page, box);
        ASSERT_GE(want.right, want.left) << box.what << ": not in our PDF";
        if (got.right < got.left) {
            ADD_FAILURE() << box.what << ": no ink in the browser's print";
            continue;
        }
        // A unit and a half: the browser's rows and columns are whole pixels.
        constexpr double kNear = 1.5 * kScale;
        EXPECT_NEAR(got.left, want.left, kNear) << box.what << ": left";
        EXPECT_NEAR(got.top, want.top, kNear) << box.what << ": top";
        EXPECT_NEAR(got.right, want.right, kNear) << box.what << ": right";
        EXPECT_NEAR(got.bottom, want.bottom, kNear) << box.what << ": bottom";
        if (box.picture) continue; // its frame is our own drawing, its ink the picture's
        // A hairline is a device pixel in our PDF and the browser's, smoothed over two or three
        // rows there.
        if (box.width < 1)
            EXPECT_TRUE(got.ink >= 0.6 * want.ink && got.ink <= 2.5 * want.ink)
                << box.what << ": ink " << got.ink << " against our " << want.ink;
        else
            EXPECT_NEAR(got.ink, want.ink, 0.4 * want.ink) << box.what << ": ink";
        // (A hairline's one-pixel dots come out too faint there to count.)
        if (box.width >= 1 && (box.style == fsDot || box.style == fsDash ||
                               box.style == fsDashDot || box.style == fsDashDotDot))
            EXPECT_NEAR(got.dots, want.dots, 1) << box.what << ": dashes";
    }
}

// A framed heading over a row of text, as a ledger's headings stand over its first row: each
// frame style and width 1 to 4, framed all round, on its top, on its bottom, or on its left and
// right, centred, and framed double as a ledger's amount caption set against its right side,
// framed double 4 wide in faces of 12 and 14 points, and framed double 3 and 4 wide over rows as
// tight as their face.
// Beside each heading a plain label in the same row holds the row's place. In each reader's
// print, as in our PDF: the heading's text and the row's under it stand where ours do against
// the label, whole and unstruck (no frame line across their glyphs or down their boxes, none of
// their glyphs' rows cut off, their ink as ours), and every framed side is drawn near the
// heading's text as ours is. Captions set against a double side, right or left, keep off its
// inner line. Words are read by their glyphs' ink: under a heading framed double 4 wide, Calc
// and the browser set the row's text a unit nearer the line than ours, clear of it, and their
// word boxes, higher about the glyphs than ours, took in the line's last row. Writer's row
// under a heading framed double 4 wide in 10 points stood 3 units low and lost its foot.
TEST_F(FrameStyles, ReadersKeepTextBesideEveryFrame) {
    if (!HaveTool("soffice") || !HaveTool("chromium") || !HaveTool("pdftoppm") ||
        !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Heading {
        std::string name; // the heading's text; "r" and "g" in its place name the label and row
        TpgwFrameStyle style;
        int width;
        TpgwFrameTypes sides;
        TpgwHAlign align;
        // The row under it less its text's line (a face's size and a half), in units.
        double under;
    };
    const TpgwFrameTypes sideSets[] = {ftAll, FrameSide(ftTop), FrameSide(ftBottom),
                                       FrameSide(ftLeft) | FrameSide(ftRight)};
    std::vector<Heading> headings;
    TpgwReportPage* page = NewPage(794, 2160, false, {10, 10, 10, 10});
    double top = 50;
    // tall: the heading's height and the row's under it; size: their font's, in points (the
    // label's stays 10, as narrow as it is).
    const auto row = [&](TpgwFrameStyle style, int width, TpgwHAlign align,
                         std::pair<double, double> tall = {26, 20}, int size = 10) {
        for (std::size_t k = 0; k < std::size(sideSets); ++k) {
            const double left = 40 + 180 * static_cast<double>(k);
            const std::string n = std::to_string(headings.size());
            Heading h{"f" + n + "x", style, width, sideSets[k], align, tall.second - 1.5 * size};
            TpgwMemoView* label = Memo(page, left, top, 46, tall.first, "r" + n + "x");
            label->SetVAlign(vaCenter);
            TpgwMemoView* head = Memo(page, left + 50, top, 110, tall.first, h.name, align);
            head->SetVAlign(vaCenter);
            head->Font()->SetStyle(TFontStyles{fsBold});
            head->Frame()->SetTyp(h.sides);
            head->Frame()->SetStyle(style);
            head->Frame()->SetWidth(width);
            TpgwMemoView* under =
                Memo(page, left + 50, top + tall.first, 110, tall.second, "g" + n + "x", haCenter);
            under->SetVAlign(vaCenter);
            for (TpgwMemoView* memo : {head, under})
                memo->Font()->SetSize(size);
            headings.push_back(h);
        }
        top += tall.first + tall.second + 10;
    };
    for (const TpgwFrameStyle style : kStyles)
        for (int width = 1; width <= 4; ++width)
            row(style, width, haCenter);
    // A ledger's amount caption, set against its frame's right edge, and a caption set against
    // its left one.
    for (const TpgwHAlign align : {haRight, haLeft})
        for (int width = 1; width <= 4; ++width)
            row(fsDouble, width, align);
    // Double headings 4 wide in larger faces, their rows as tall as the face asks.
    row(fsDouble, 4, haCenter, {30, 24}, 12);
    row(fsDouble, 4, haCenter, {36, 28}, 14);
    // Rows as tight as the face allows, under double headings 3 and 4 wide.
    for (int width = 3; width <= 4; ++width)
        row(fsDouble, width, haCenter, {22, 17});

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours");
    ASSERT_GT(ours.Page.Width, 0);
    PrintThroughReaders("text");

    using Box = std::array<double, 4>;
    // Whether row y is a line's across a word's box: inked across the whole box and beyond.
    const auto lineRow = [](const Darkness& d, const Box& b, int y) {
        int inked = 0, all = 0;
        for (int x = static_cast<int>(b[0]) - 2; x <= static_cast<int>(b[2]) + 2; ++x, ++all)
            inked += d.At(x, y) >= 0.35 ? 1 : 0;
        return inked >= 0.9 * all;
    };
    // Whether column x is a line's down a word's box: inked down the whole box and beyond.
    const auto lineColumn = [](const Darkness& d, const Box& b, int x) {
        int inked = 0, all = 0;
        for (int y = static_cast<int>(b[1]) - 2; y <= static_cast<int>(b[3]) + 2; ++y, ++all)
            inked += d.At(x, y) >= 0.35 ? 1 : 0;
        return inked >= 0.9 * all;
    };
    // The rows of a word's glyphs, top and bottom, in pixels down the page: the inked rows met
    // up and down from the row of its box nearest the box's middle, a line's rows at either end
    // left out (one through the glyphs stays within them). Empty: no glyph in the box.
    using Rows = std::pair<int, int>;
    const auto glyphs = [&](const Darkness& d, const Box& b) -> std::optional<Rows> {
        std::vector<int> columns;
        for (int x = static_cast<int>(b[0]); x <= static_cast<int>(b[2]); ++x)
            if (!lineColumn(d, b, x)) columns.push_back(x);
        const auto inked = [&](int y) {
            return std::any_of(columns.begin(), columns.end(),
                               [&](int x) { return d.At(x, y) >= 0.35; });
        };
        const int lo = static_cast<int>(b[1]) - 3, hi = static_cast<int>(b[3]) + 3;
        const int centre = static_cast<int>((b[1] + b[3]) / 2);
        std::optional<int> start;
        for (int k = 0; !start && centre - k >= static_cast<int>(b[1]); ++k)
            for (const int y : {centre - k, centre + k})
                if (!start && y <= static_cast<int>(b[3]) && inked(y) && !lineRow(d, b, y))
                    start = y;
        if (!start) return std::nullopt;
        int top = *start, bottom = *start;
        while (top > lo && inked(top - 1))
            --top;
        while (bottom < hi && inked(bottom + 1))
            ++bottom;
        while (lineRow(d, b, top))
            ++top;
        while (lineRow(d, b, bottom))
            --bottom;
        return Rows{top, bottom};
    };
    // The rows of a line through a word's glyphs. One that only meets their top or foot, as a
    // reader sees it, is not through them.
    const auto struck = [&](const Darkness& d, const Box& b) {
        int rows = 0;
        if (const std::optional<Rows> g = glyphs(d, b))
            for (int y = g->first; y <= g->second; ++y)
                rows += lineRow(d, b, y) ? 1 : 0;
        return rows;
    };
    // A word held to our box's size and set on the print's glyphs as ours is on our glyphs, by
    // their tops (a foot cut off shows as a word moved): each print's own face measures a
    // word's box otherwise (a CJK face's box is taller; Calc's and the browser's stand half a
    // pixel higher about the glyphs than ours).
    const auto placed = [&](const Darkness& print, const Box& printed, const Darkness& ourPage,
                            const Box& ours) {
        const double cx = (printed[0] + printed[2]) / 2;
        const double w = (ours[2] - ours[0]) / 2, h = (ours[3] - ours[1]) / 2;
        double cy = (printed[1] + printed[3]) / 2;
        const std::optional<Rows> theirs = glyphs(print, printed), our = glyphs(ourPage, ours);
        if (theirs && our) cy = theirs->first + (ours[1] + ours[3]) / 2 - our->first;
        return Box{cx - w, cy - h, cx + w, cy + h};
    };
    // The columns of a word's box a line runs down.
    const auto crossed = [&lineColumn](const Darkness& d, const Box& b) {
        int columns = 0;
        for (int x = static_cast<int>(std::lround(b[0])); x <= static_cast<int>(b[2]); ++x)
            columns += lineColumn(d, b, x) ? 1 : 0;
        return columns;
    };
    // The glyphs' ink in a word's box, the rows a line crosses left out.
    const auto ink = [&lineRow](const Darkness& d, const Box& b) {
        double sum = 0;
        for (int y = static_cast<int>(std::lround(b[1])); y <= static_cast<int>(b[3]); ++y) {
            if (lineRow(d, b, y)) continue;
            for (int x = static_cast<int>(b[0]); x <= static_cast<int>(b[2]); ++x)
                sum += d.At(x, y);
        }
        return sum;
    };
    // How far from the word's middle a frame side's first ink lies (-1: none within reach):
    // a top or bottom searched beside the word, a left or right side from the word's end
    // outwards; a window along the side finds a dashed one.
    const auto sideAt = [](const Darkness& d, const Box& b, TpgwFrameType side, int reach) {
        const int cx = static_cast<int>((b[0] + b[2]) / 2),
                  cy = static_cast<int>((b[1] + b[3]) / 2);
        const bool across = side == ftLeft || side == ftRight;
        const int from = side == ftLeft    ? cx - static_cast<int>(b[0]) + 1
                         : side == ftRight ? static_cast<int>(b[2]) - cx + 1
                                           : 1;
        const int sign = side == ftLeft || side == ftTop ? -1 : 1;
        for (int step = from; step <= reach; ++step) {
            double most = 0;
            int rows = 0;
            for (int along = -5; along <= 5; ++along) {
                if (across) {
                    rows += d.At(cx + sign * step, cy + along) >= 0.35 ? 1 : 0;
                } else {
                    for (const int x : {static_cast<int>(b[0]) - 8, static_cast<int>(b[2]) + 8})
                        most = std::max(most, d.At(x + along, cy + sign * step));
                }
            }
            // A side runs down a few of the window's rows at least, a dotted one every other
            // row; a glyph reaching a pixel past the word's box (a bold f's bar) is no side.
            if (across ? rows >= 3 : most >= 0.35) return step;
        }
        return -1;
    };

    for (const std::string name : kReaderFormats) {
        SCOPED_TRACE(name);
        const Printed print = ReadPrint(dir / ("text-" + name + ".pdf"), dir / ("text-" + name));
        ASSERT_GT(print.Page.Width, 0);
        for (std::size_t i = 0; i < headings.size(); ++i) {
            const Heading& h = headings[i];
            const std::string n = std::to_string(i);
            const std::string what = h.name + ": style " + std::to_string(h.style) + ", width " +
                                     std::to_string(h.width) + ", sides " +
                                     std::to_string(h.sides) +
                                     (h.align == haRight  ? ", right-aligned"
                                      : h.align == haLeft ? ", left-aligned"
                                                          : "");
            const auto find = [&](const Printed& p, const std::string& word) -> const Box* {
                const auto it = p.Words.find(word);
                return it == p.Words.end() ? nullptr : &it->second;
            };
            const auto middle = [](const Box& b) { return (b[1] + b[3]) / 2; };
            const Box* label = find(print, "r" + n + "x");
            const Box* ourLabel = find(ours, "r" + n + "x");
            ASSERT_NE(ourLabel, nullptr) << what;
            if (!label) {
                ADD_FAILURE() << what << ": the label is not printed";
                continue;
            }
            // Left open, a heading framed double over a row as tight as its face (17 units,
            // 10 points). The text document's reader draws both double lines inside the
            // heading, 3 widths each: the heading (22 units) needs 33 to 39 for them and its
            // text, and the rows about it give 9 to 12, half of it from the row under, which
            // has 2 to spare: that row loses the foot of its text (its glyphs 2 to 3 pixels
            // short), and 4 wide the heading's own foot lies under its inner line. Writer
            // reading the RTF, 4 wide: the heading's text and its top line leave its bottom
            // line 10 twips, drawn that thin; the row under stands whole and unstruck, but 3
            // units nearer its label than ours.
            const bool tight = h.style == fsDouble && h.under < 3;
            const bool openHeading = tight && name == "odt" && h.width >= 4;
            for (const std::string& word : {h.name, "g" + n + "x"}) {
                const bool open = word == h.name
                                      ? openHeading
                                      : tight && (name == "odt" || (name == "rtf" && h.width >= 4));
                if (open) continue;
                const Box* printed = find(print, word);
                const Box* want = find(ours, word);
                ASSERT_NE(want, nullptr) << what << ", " << word;
                if (!printed) {
                    ADD_FAILURE() << what << ": " << word << " is not printed";
                    continue;
                }
                const Box got = placed(print.Page, *printed, ours.Page, *want);
                // The text document's reader draws a double line inside the cell, the row's
                // height moved to make up for it: its text may stand half the line apart.
                const double moved = name == "odt" && h.style == fsDouble ? 1.5 * h.width : 0;
                EXPECT_NEAR(middle(got) - middle(placed(print.Page, *label, ours.Page, *ourLabel)),
                            middle(*want) - middle(*ourLabel), 2.5 + moved)
                    << what << ": " << word << " moved up or down";
                EXPECT_LE(struck(print.Page, got), struck(ours.Page, *want))
                    << what << ": a line strikes " << word;
                // A cell's edge or a line over the glyphs' top or foot cuts them short: two
                // rows fewer than ours, or one where a line meets them and none meets ours (a
                // row either way is the print's own drawing of the face).
                const std::optional<Rows> theirRows = glyphs(print.Page, *printed);
                const std::optional<Rows> ourRows = glyphs(ours.Page, *want);
                const auto lineMeets = [&](const Darkness& d, const Box& b, const Rows& g) {
                    return lineRow(d, b, g.first - 1) || lineRow(d, b, g.second + 1);
                };
                // Left open: Writer cuts 2 pixels off the foot of the row under a heading framed
                // dash-dot-dot 4 wide in the RTF (the other single lines a pixel at most). The
                // browser sets a cell's text about a point higher than ours (as far as its
                // baselines may stand off ours): in a tight heading the inner top line takes
                // the glyphs' top pixel.
                const bool openCut = word == h.name
                                         ? tight && name == "html"
                                         : name == "rtf" && h.style == fsDashDotDot && h.width >= 4;
                if (theirRows && ourRows && !openCut) {
                    const int short_ =
                        (ourRows->second - ourRows->first) - (theirRows->second - theirRows->first);
                    EXPECT_TRUE(short_ <= 0 ||
                                (short_ == 1 && (!lineMeets(print.Page, got, *theirRows) ||
                                                 lineMeets(ours.Page, *want, *ourRows))))
                        << what << ": " << word << " cut short by " << short_ << " rows";
                }
                EXPECT_LE(crossed(print.Page, got), crossed(ours.Page, *want))
                    << what << ": a line runs down " << word;
                const double inkWanted = ink(ours.Page, *want);
                EXPECT_NEAR(ink(print.Page, got), inkWanted, 0.3 * inkWanted)
                    << what << ": " << word << " inked otherwise than ours";
            }
            const Box* printed = find(print, h.name);
            const Box* want = find(ours, h.name);
            if (!printed) continue;
            const Box got = placed(print.Page, *printed, ours.Page, *want);
            for (const TpgwFrameType side : {ftTop, ftBottom, ftLeft, ftRight}) {
                if (!(h.sides & FrameSide(side)) || openHeading) continue;
                // A caption is set against its right or left side; the other sides are the
                // centred headings' to show.
                if (h.align != haCenter && side != (h.align == haRight ? ftRight : ftLeft))
                    continue;
                const std::string where = ": side " + std::to_string(static_cast<int>(side));
                // Where our own side runs down the word (a left-aligned caption's inner line
                // 4 wide), there is no distance of ours to keep: the readers keep clear of it.
                if ((side == ftLeft || side == ftRight) && crossed(ours.Page, *want) > 0) continue;
                const int reach = side == ftLeft || side == ftRight ? 110 : 24;
                const int wanted = sideAt(ours.Page, *want, side, reach);
                ASSERT_GT(wanted, 0) << what << where << " not in our PDF";
                const int found = sideAt(print.Page, got, side, reach);
                // A reader draws a single line inside the cell where ours stands astride its
                // edge (the text document's reader a double one too): half its width nearer is
                // the reader's drawing.
                const int inside = h.style != fsDouble ? h.width / 2
                                   : name == "odt"     ? (3 * h.width + 1) / 2
                                                       : 0;
                EXPECT_GE(found, wanted - 2 - inside)
                    << what << where << " nearer the text than ours";
                EXPECT_LE(found, wanted + 2 * h.width + 1) << what << where << " missing or astray";
            }
        }
    }
}

// The rows the glyphs of a word at box (pixels) ink, a line's rows and columns (inked across or
// down the box and beyond) left out: a line over the glyphs' top takes those rows from them.
// The run of them through the box's middle, and whether a line's row borders it above or below.
struct GlyphRun {
    int Top = 0, Bottom = -1;
    bool LineAbove = false, LineBelow = false;
    int Rows() const { return Bottom - Top + 1; }
};

GlyphRun GlyphRunOf(const Darkness& d, const std::array<double, 4>& b) {
    const int x0 = static_cast<int>(b[0]), x1 = static_cast<int>(b[2]);
    const int y0 = static_cast<int>(b[1]) - 6, y1 = static_cast<int>(b[3]) + 6;
    std::vector<int> columns;
    for (int x = x0; x <= x1; ++x) {
        int down = 0;
        for (int y = y0; y <= y1; ++y)
            down += d.At(x, y) >= 0.35 ? 1 : 0;
        if (down < 0.9 * (y1 - y0 + 1)) columns.push_back(x);
    }
    const auto lineRow = [&](int y) {
        int across = 0;
        for (int x = x0 - 4; x <= x1 + 4; ++x)
            across += d.At(x, y) >= 0.35 ? 1 : 0;
        return across >= 0.9 * (x1 - x0 + 9);
    };
    const auto glyphRow = [&](int y) {
        return !lineRow(y) && std::any_of(columns.begin(), columns.end(),
                                          [&](int x) { return d.At(x, y) >= 0.35; });
    };
    const int middle = static_cast<int>((b[1] + b[3]) / 2);
    GlyphRun run;
    int top = y1 + 1;
    for (int k = 0; top > y1 && middle - k >= y0; ++k)
        for (const int y : {middle - k, middle + k})
            if (top > y1 && y <= y1 && glyphRow(y)) top = y;
    if (top > y1) return run;
    int bottom = top;
    while (top > y0 && glyphRow(top - 1))
        --top;
    while (bottom < y1 && glyphRow(bottom + 1))
        ++bottom;
    run.Top = top;
    run.Bottom = bottom;
    run.LineAbove = lineRow(top - 1);
    run.LineBelow = lineRow(bottom + 1);
    return run;
}

// Top-aligned memos framed double on top, in faces and sizes, one line or two or three, in
// cells as tall as their lines and frames ask or roomier. Calc sets a cell's text from its top
// edge whatever its borders: the inner line of the double top cut the tops off the first
// line's glyphs. In its print the first and last lines' words keep as many rows of glyphs as
// the same words in a memo without a frame beside (Calc sets both in the same size, and its
// size is not ours).
TEST_F(FrameStyles, CalcKeepsTheLinesUnderADoubleTopWhole) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Case {
        const char* face;
        int size;
        int width;
        TpgwFrameTypes sides;
        int lines;
        int slack; // units beyond what the lines and frames ask
    };
    const TpgwFrameTypes top = FrameSide(ftTop);
    const Case cases[] = {
        {"黑体", 9, 3, ftAll, 2, 0},  {"黑体", 9, 3, top, 1, 0},
        {"黑体", 9, 4, ftAll, 2, 8},  {"黑体", 12, 2, ftAll, 3, 0},
        {"黑体", 12, 4, top, 2, 0},   {"宋体", 10, 3, ftAll, 2, 0},
        {"宋体", 14, 4, ftAll, 1, 0}, {"Arial", 9, 3, ftAll, 2, 0},
        {"Arial", 12, 4, top, 3, 4},  {"Courier New", 10, 3, ftAll, 2, 0},
    };
    // Words of the same glyphs' height in the framed memo and (suffix "r") the bare one.
    const auto first = [](std::size_t i) { return "hd" + std::to_string(i); };
    const auto last = [](std::size_t i) { return "dh" + std::to_string(i); };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double y = 40 + 90 * static_cast<double>(i);
        const int pitch = static_cast<int>(std::lround(c.size * 96.0 / 72)) + 2;
        const double height = c.lines * pitch + 3 * c.width + 2 + c.slack;
        for (const bool framed : {true, false}) {
            const std::string mark = framed ? "" : "r";
            std::string text = first(i) + mark + " 又晋芹坠油旅";
            for (int line = 1; line < c.lines; ++line)
                text += "\r\n" + (line + 1 == c.lines ? last(i) + mark : "mm") + " 法魄阶椽";
            TpgwMemoView* memo = Memo(page, framed ? 60 : 400, y, 260, height, text);
            memo->Font()->SetName(c.face);
            memo->Font()->SetSize(c.size);
            if (!framed) continue;
            memo->Frame()->SetTyp(c.sides);
            memo->Frame()->SetStyle(fsDouble);
            memo->Frame()->SetWidth(c.width);
        }
    }
    ASSERT_NO_FATAL_FAILURE(PrintSheet());
    const Printed print = ReadPrint(dir / "sheet.pdf", dir / "sheet", 192);
    ASSERT_GT(print.Page.Width, 0);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (const std::string& word : {first(i), last(i)}) {
            if (word == last(i) && c.lines < 2) continue;
            const std::string what = std::string(c.face) + " " + std::to_string(c.size) +
                                     "pt, double " + std::to_string(c.width) + ", " +
                                     std::to_string(c.lines) + " lines: " + word;
            const auto got = print.Words.find(word);
            const auto bare = print.Words.find(word + "r");
            ASSERT_NE(bare, print.Words.end()) << what;
            if (got == print.Words.end()) {
                ADD_FAILURE() << what << " is not printed";
                continue;
            }
            // A row either way is the print's own drawing of the face.
            EXPECT_GE(GlyphRunOf(print.Page, got->second).Rows(),
                      GlyphRunOf(print.Page, bare->second).Rows() - 1)
                << what << " cut short";
        }
    }
}

// Memos framed double on top, at the foot or all round, their text set against the top, the
// middle or the foot, in lines 1 to 4 wide, one line or three, in cells as tall as their lines,
// gaps and frames ask or roomier, faces, sizes and gaps taking turns. Calc sets a cell's text
// from its edges whatever its borders and centres a double line on the edge: the inner line of
// a double foot ran through a bottom-aligned last line, and one 4 wide took the heads of a
// top-aligned first line's Chinese glyphs. In its print the first and last lines keep as many
// rows of glyphs as the same words in a memo without a frame beside. A line set against a
// double side stands as far from the cell's edge as in our PDF, or, where our PDF runs the
// glyphs into the inner line, clear of it and no further in than our layout's text rectangle.
// The edges are read off a memo beside each, ruled on top and at the foot: Calc's rows drift
// from ours down a page.
TEST_F(FrameStyles, CalcKeepsTheLinesBesideADoubleTopOrFootWhole) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Case {
        TpgwVAlign align;
        TpgwFrameTypes sides;
        const char* sideName;
        int width;
        int lines;
        int slack; // units beyond what the lines and frames ask
        const char* face;
        int size;
        int gap;       // the memo's vertical gap
        int page, row; // where it stands: our page and its place among the page's cases
    };
    const char* const faces[] = {"黑体", "Arial", "宋体", "Courier New"};
    const int sizes[] = {9, 12, 10, 14};
    const int gaps[] = {1, 0, 1, 3, 1};
    const std::pair<TpgwFrameTypes, const char*> sideSets[] = {
        {FrameSide(ftTop), "top"}, {FrameSide(ftBottom), "foot"}, {ftAll, "all round"}};
    const char* const alignNames[] = {"top", "foot", "middle"}; // by TpgwVAlign
    // The first and last lines' words, of the framed memo and (bare) of the one without.
    const auto word = [](std::size_t i, bool bare, int line) {
        return "hg" + std::to_string(i) + (bare ? "r" : "x") + std::to_string(line) + "晋";
    };
    std::vector<Case> cases;
    constexpr int kDpi = 192, kPx = 2; // pixels a report unit
    TpgwReportPage* page = nullptr;
    double y = 0;
    int row = 0;
    for (const TpgwVAlign align : {vaTop, vaCenter, vaBottom})
        for (const auto& [sides, sideName] : sideSets)
            for (int width = 1; width <= 4; ++width)
                for (const int lines : {1, 3})
                    for (const int slack : {0, 10}) {
                        const std::size_t i = cases.size();
                        const char* face = faces[i / 2 % 4];
                        const int size = sizes[i / 3 % 4];
                        Case c{align, sides, sideName, width,      lines,
                               slack, face,  size,     gaps[i % 5]};
                        const int pitch = static_cast<int>(std::lround(c.size * 96.0 / 72)) + 2;
                        const double height = lines * pitch + 3 * width + 2 * c.gap + slack;
                        if (!page || y + height > 1000) {
                            page = NewPage(794, 1123, false, {10, 10, 10, 10});
                            y = 40;
                            row = 0;
                        }
                        c.page = static_cast<int>(pages.size());
                        c.row = row++;
                        for (const int kind : {0, 1, 2}) { // framed, bare, the edges' rules
                            std::string text;
                            for (int line = 0; kind < 2 && line < lines; ++line) {
                                const bool end = line == 0 || line + 1 == lines;
                                text += (line ? "\r\n" : "") +
                                        (end ? word(i, kind == 1, line) : std::string("mm")) +
                                        " 又坠";
                            }
                            TpgwMemoView* memo =
                                Memo(page, 40 + 300 * kind, y, kind < 2 ? 280 : 60, height, text);
                            memo->Font()->SetName(c.face);
                            memo->Font()->SetSize(c.size);
                            memo->SetVAlign(align);
                            memo->SetGapY(c.gap);
                            if (kind == 1) continue;
                            memo->Frame()->SetTyp(kind ? FrameSide(ftTop) | FrameSide(ftBottom)
                                                       : sides);
                            memo->Frame()->SetStyle(kind ? fsSolid : fsDouble);
                            memo->Frame()->SetWidth(kind ? 1 : width);
                        }
                        cases.push_back(c);
                        y += height + 14;
                    }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    ASSERT_NO_FATAL_FAILURE(PrintSheet());

    // The rows of the rules across the ruled memos' middle, top to bottom: two for each case.
    const auto rules = [](const Darkness& d) {
        std::vector<double> found;
        int start = -1;
        for (int y = 0; y <= d.Height; ++y) {
            int across = 0;
            for (int x = 660 * kPx; y < d.Height && x <= 680 * kPx; ++x)
                across += d.At(x, y) >= 0.35 ? 1 : 0;
            const bool rule = across >= 0.9 * (20 * kPx + 1);
            if (rule && start < 0) start = y;
            if (!rule && start >= 0) {
                found.push_back((start + y - 1) / 2.0);
                start = -1;
            }
        }
        return found;
    };
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", kDpi, p);
        const Printed print = ReadPrint(dir / "sheet.pdf", dir / "sheet", kDpi, p);
        ASSERT_GT(ours.Page.Width, 0);
        ASSERT_GT(print.Page.Width, 0);
        const int onPage = static_cast<int>(
            std::count_if(cases.begin(), cases.end(), [p](const Case& c) { return c.page == p; }));
        const std::vector<double> ourEdges = rules(ours.Page), theirEdges = rules(print.Page);
        ASSERT_EQ(ourEdges.size(), 2U * static_cast<std::size_t>(onPage));
        ASSERT_EQ(theirEdges.size(), ourEdges.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            if (c.page != p) continue;
            for (int line = 0; line < c.lines; line += std::max(1, c.lines - 1)) {
                const std::string what =
                    std::string(c.face) + " " + std::to_string(c.size) + "pt set to the " +
                    alignNames[c.align] + ", gap " + std::to_string(c.gap) + ", double " +
                    std::to_string(c.width) + " on " + c.sideName + ", " + std::to_string(c.lines) +
                    " lines" + (c.slack ? ", roomy" : "") + ": " + word(i, false, line);
                const auto got = print.Words.find(word(i, false, line));
                const auto bare = print.Words.find(word(i, true, line));
                const auto mine = ours.Words.find(word(i, false, line));
                ASSERT_NE(bare, print.Words.end()) << what;
                ASSERT_NE(mine, ours.Words.end()) << what;
                if (got == print.Words.end()) {
                    ADD_FAILURE() << what << " is not printed";
                    continue;
                }
                const GlyphRun theirs = GlyphRunOf(print.Page, got->second);
                // A row either way is the print's own drawing of the face.
                EXPECT_GE(theirs.Rows(), GlyphRunOf(print.Page, bare->second).Rows() - 1)
                    << what << " cut short";
                const bool top = c.align == vaTop && line == 0 && (c.sides & FrameSide(ftTop));
                const bool foot =
                    c.align == vaBottom && line + 1 == c.lines && (c.sides & FrameSide(ftBottom));
                if (!top && !foot) continue;
                // From the edge the line is set against to its glyphs, in ours and in Calc's.
                const GlyphRun our = GlyphRunOf(ours.Page, mine->second);
                const std::size_t edge = 2 * static_cast<std::size_t>(c.row) + (top ? 0 : 1);
                const double want = top ? our.Top - ourEdges[edge] : ourEdges[edge] - our.Bottom;
                const double gotGap =
                    top ? theirs.Top - theirEdges[edge] : theirEdges[edge] - theirs.Bottom;
                const bool ourCut = top ? our.LineAbove : our.LineBelow;
                // Our face and size against Calc's, and a pixel of rounding either way.
                constexpr double kSlack = 3;
                if (ourCut)
                    EXPECT_FALSE(top ? theirs.LineAbove : theirs.LineBelow)
                        << what << " runs into the inner line";
                else
                    EXPECT_GE(gotGap, want - kSlack) << what << " stands nearer the edge than ours";
                // Kept off the inner line, it moves no more than a double side and the gap.
                EXPECT_LE(gotGap, want + (1.5 * c.width + c.gap) * kPx + kSlack)
                    << what << " moved further in than a double side and the gap";
            }
        }
    }
}

// A ledger's rows: a label, a memo framed on its left and right in one style, empty or with a
// text, an amount, and the row's rule drawn as the bottom of an empty memo over the whole row
// in another style, laid before or after the rest. In each reader's print the rule runs on
// under the framed memo as in ours, in its own dots or dashes: a cell there once took the memo's
// sides alone, and the rule stopped at its ends.
TEST_F(FrameStyles, ReadersRunARowsRuleUnderAMemoFramedOtherwise) {
    if (!HaveTool("soffice") || !HaveTool("chromium") || !HaveTool("pdftoppm") ||
        !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Line {
        TpgwFrameStyle style;
        double width;
    };
    const Line memoFrames[] = {{fsDouble, 1}, {fsDouble, 2}, {fsSolid, 2}, {fsDash, 1}};
    const Line rules[] = {{fsDot, 1}, {fsDash, 1}};
    struct Row {
        std::string label, what;
    };
    std::vector<Row> rows;
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    constexpr double kRow = 24, kLeft = 20, kMemoLeft = 84, kMemoWidth = 440;
    double top = 30;
    for (const Line& frame : memoFrames)
        for (const Line& rule : rules)
            for (const bool text : {false, true}) {
                const std::string n = std::to_string(rows.size());
                const bool ruleFirst = (rows.size() / 4 + rows.size()) % 2 == 0;
                const auto ruleMemo = [&] {
                    TpgwMemoView* m = Memo(page, kLeft, top, 610, kRow, "");
                    m->Frame()->SetTyp(FrameSide(ftBottom));
                    m->Frame()->SetStyle(rule.style);
                    m->Frame()->SetWidth(rule.width);
                };
                if (ruleFirst) ruleMemo();
                Memo(page, kLeft, top, 60, kRow, "r" + n + "x")->SetVAlign(vaCenter);
                TpgwMemoView* memo =
                    Memo(page, kMemoLeft, top, kMemoWidth, kRow, text ? "m" + n + "x" : "");
                memo->SetVAlign(vaCenter);
                memo->Frame()->SetTyp(FrameSide(ftLeft) | FrameSide(ftRight));
                memo->Frame()->SetStyle(frame.style);
                memo->Frame()->SetWidth(frame.width);
                Memo(page, kMemoLeft + kMemoWidth + 4, top, 100, kRow, "a" + n + "x", haRight)
                    ->SetVAlign(vaCenter);
                if (!ruleFirst) ruleMemo();
                rows.push_back({"r" + n + "x", "memo style " + std::to_string(frame.style) +
                                                   " width " + std::to_string(frame.width) +
                                                   ", rule style " + std::to_string(rule.style) +
                                                   (text ? ", with text" : ", empty") +
                                                   (ruleFirst ? ", rule first" : ", rule last")});
                top += kRow;
            }

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours");
    ASSERT_GT(ours.Page.Width, 0);
    PrintThroughReaders("rule");

    // The share of the columns of [x0, x1] inked within a pixel of row y.
    const auto drawn = [](const Darkness& d, int x0, int x1, int y) {
        int inked = 0;
        for (int x = x0; x <= x1; ++x)
            inked += std::max({d.At(x, y - 1), d.At(x, y), d.At(x, y + 1)}) >= 0.3 ? 1 : 0;
        return static_cast<double>(inked) / (x1 - x0 + 1);
    };
    // The row under the framed memo's middle, from the label's foot down, where a rule is most
    // drawn, and how much.
    const auto rule = [&](const Darkness& d, double dx, double dy, int from, int to) {
        const int x0 = static_cast<int>(dx + 20), x1 = static_cast<int>(dx + kMemoWidth - 40);
        std::pair<int, double> best{from, -1};
        for (int y = from; y <= to; ++y)
            if (const double share = drawn(d, x0, x1, static_cast<int>(dy) + y);
                share > best.second)
                best = {y, share};
        return best;
    };
    for (const std::string name : kReaderFormats) {
        SCOPED_TRACE(name);
        const Printed print = ReadPrint(dir / ("rule-" + name + ".pdf"), dir / ("rule-" + name));
        ASSERT_GT(print.Page.Width, 0);
        for (const Row& r : rows) {
            const auto our = ours.Words.find(r.label);
            ASSERT_NE(our, ours.Words.end()) << r.what;
            const auto word = print.Words.find(r.label);
            if (word == print.Words.end()) {
                ADD_FAILURE() << r.what << ": the label is not printed";
                continue;
            }
            // The memo's left edge in our page, as far from the label's as in the template.
            const double memoX = our->second[0] + (kMemoLeft - kLeft);
            const auto [at, want] = rule(ours.Page, memoX, our->second[3], 0, 12);
            ASSERT_GT(want, 0.3) << r.what << ": the rule is not in our PDF";
            const auto [found, got] = rule(print.Page, memoX + word->second[0] - our->second[0],
                                           word->second[3], at - 4, at + 4);
            EXPECT_GE(got, 0.5 * want) << r.what << ": the rule under the memo, " << got
                                       << " of the columns where ours has " << want;
            // In its own dots or dashes, not in the memo's solid or double line.
            EXPECT_LT(got, 0.9) << r.what << ": the rule under the memo drawn solid";
        }
    }
}

} // namespace
