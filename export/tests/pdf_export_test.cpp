// The PDF export: the file's structure against golden files, the operators report objects and
// memo text become, and what independent readers (qpdf, poppler's tools) make of the files:
// every file a test writes passes qpdf's check.

#include "export/pdf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/draw_text.h"
#include "engine/tests/modal_steps.h"
#include "export/md5.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/compression.h"
#include "report/line_view.h"
#include "report/options.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

struct ShellResult {
    int Status = -1;
    std::string Out;
};

// Runs a command line through the shell; stdout and stderr together.
ShellResult Shell(const std::string& command) {
    ShellResult r;
    r.Out = RunTool(command, &r.Status);
    return r;
}

// The body of object n, from "n 0 obj" to its "endobj".
std::string Object(const std::string& pdf, int n) {
    const std::string head = "\r\n" + std::to_string(n) + " 0 obj\r\n";
    const std::size_t at = pdf.find(head);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + head.size();
    return pdf.substr(begin, pdf.find("endobj\r\n", begin) - begin);
}

// The data of a stream object, inflated when it is compressed.
std::string StreamData(const std::string& pdf, int n) {
    const std::string object = Object(pdf, n);
    std::smatch m;
    static const std::regex length(R"(/Length (\d+))");
    if (!std::regex_search(object, m, length)) return {};
    const std::size_t begin = object.find("stream\r\n") + 8;
    const std::string data = object.substr(begin, std::stoul(m[1]));
    if (!Has(object.substr(0, begin), "/FlateDecode")) return data;
    const std::vector<std::uint8_t> raw = DecompressBuf(data.data(), data.size());
    return std::string(raw.begin(), raw.end());
}

// The content stream of page index (0-based), as text.
std::string PageContent(const std::string& pdf, int index) {
    static const std::regex contents(R"(/Contents (\d+) 0 R)");
    auto it = std::sregex_iterator(pdf.begin(), pdf.end(), contents);
    std::advance(it, index);
    return StreamData(pdf, std::stoi((*it)[1]));
}

std::vector<std::string> PageObjects(const std::string& pdf) {
    std::vector<std::string> pages;
    for (int n = 1;; ++n) {
        const std::string body = Object(pdf, n);
        if (body.empty() && !Has(pdf, "\r\n" + std::to_string(n) + " 0 obj")) break;
        if (Has(body, "/Type /Page\r\n")) pages.push_back(body);
    }
    return pages;
}

std::string Num(double v) {
    return TpgwPDFExport::Num(v);
}

class PdfExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        guids =
            TpgwPDFExport::SetGuidSource([] { return "{0123ABCD-4567-89EF-0123-456789ABCDEF}"; });
        clock.Set(2026, 12, 11, 9, 5, 7);
        filter = std::make_unique<TpgwPDFExport>(TpgwCustomExportFilter::UnlistedTag{});
    }
    void TearDown() override {
        filter.reset();
        TpgwPDFExport::SetGuidSource(std::move(guids));
        PageExportFixture::TearDown();
    }
    // Exports the pages; the file must pass qpdf's check.
    std::string Export(const std::string& password = {}) {
        const std::string pdf = Run(*filter);
        Check(pdf, password);
        return pdf;
    }
    static void Check(const std::string& pdf, const std::string& password = {}) {
        TempDir dir;
        const std::string file = dir / "checked.pdf";
        TempDir::WriteAll(file, pdf);
        const std::string option = password.empty() ? "" : " --password='" + password + "'";
        const ShellResult r = Shell("qpdf --check" + option + " '" + file + "'");
        EXPECT_EQ(r.Status, 0) << r.Out;
        EXPECT_TRUE(Has(r.Out, "No syntax or stream encoding errors found")) << r.Out;
    }
    TpgwReportPage* Page() {
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(0);
        page->SetTopMargin(0);
        return page;
    }
    // A word "c<case>w<number>" (x's may follow) of a PDF as poppler reads it, its box in report
    // units on a page without margins.
    struct CaseWord {
        std::size_t Case;
        int Number;
        double Left, Top, Right, Bottom;
        std::string Read; // the whole of poppler's element, for messages
    };
    static std::vector<CaseWord> CaseWords(const std::string& file) {
        const ShellResult read = Shell("pdftotext -bbox '" + file + "' -");
        EXPECT_EQ(read.Status, 0) << read.Out;
        static const std::regex word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
            R"re(xMax="([\d.]+)" yMax="([\d.]+)">c(\d+)w(\d+)x*</word>)re");
        std::vector<CaseWord> words;
        for (auto it = std::sregex_iterator(read.Out.begin(), read.Out.end(), word);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            words.push_back({std::stoul(m[5]), std::stoi(m[6]), std::stod(m[1]) / 0.75,
                             std::stod(m[2]) / 0.75, std::stod(m[3]) / 0.75,
                             std::stod(m[4]) / 0.75, m[0]});
        }
        return words;
    }
    // The operators of one view alone on a page with no margins.
    std::string Operators(TpgwView* view) {
        (void)view;
        filter->SetCompressed(false);
        return PageContent(Export(), 0);
    }

    std::unique_ptr<TpgwPDFExport> filter;
    TpgwPDFExport::GuidSource guids;
    FixedExportClock clock;
};

// ---- structure ---------------------------------------------------------------------------------

TEST_F(PdfExports, OneEmptyPageGivesTheSmallestFileCompressedOrNot) {
    ASSERT_EQ(Shell("command -v qpdf").Status, 0) << "qpdf is not installed";
    NewPage();
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        filter->SetCompressed(compressed);
        const std::string pdf = Export();
        const std::string golden =
            Golden(compressed ? "empty_page_compressed.pdf" : "empty_page.pdf");
        if (std::getenv("LUMETRA_UPDATE_GOLDEN")) TempDir::WriteAll(golden, pdf);
        EXPECT_EQ(pdf, TempDir::ReadAll(golden));
        EXPECT_TRUE(Has(Object(pdf, 1), "/Kids [3 0 R ]\r\n/Count 1\r\n"));
        EXPECT_TRUE(Has(Object(pdf, 3), "/Type /Page\r\n"));
        EXPECT_TRUE(Has(Object(pdf, 4), "/Title <FEFF>\r\n"));
        EXPECT_TRUE(Has(Object(pdf, 5), "/Type /Catalog"));
        EXPECT_TRUE(Has(pdf, "/Size 6\r\n"));
        // The dictionary of an uncompressed stream holds its length alone.
        EXPECT_EQ(Has(Object(pdf, 2), "<< /Length 0 >>\r\nstream\r\nendstream"), !compressed);
    }
}

TEST_F(PdfExports, InformationViewerPreferencesAndIndependentRuns) {
    NewPage();
    filter->SetTitle(u"A");
    filter->SetCompressed(false);
    const std::string pdf = Export();
    const std::string info = Object(pdf, 4);
    EXPECT_TRUE(Has(info, "/Title <FEFF0041>\r\n")) << info;
    EXPECT_TRUE(Has(info, "/Author <" + TpgwPDFExport::UnicodeHex(u"Pagewright") + ">"));
    EXPECT_TRUE(Has(info, "/CreationDate (D:20261211090507)\r\n/ModDate (D:20261211090507)"));
    // The identifier twice, both halves equal, from the GUID's text.
    const std::string id = MD5Hex("{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    EXPECT_TRUE(Has(pdf, "/ID [<" + id + "><" + id + ">]"));
    // A second export by the same filter starts from object 1 again.
    EXPECT_EQ(Export(), pdf);

    struct Case {
        void (TpgwPDFExport::*set)(bool);
        bool value;
        const char* entry;
    };
    const Case cases[] = {
        {&TpgwPDFExport::SetHideToolbar, true, "/HideToolbar true"},
        {&TpgwPDFExport::SetHideMenubar, true, "/HideMenubar true"},
        {&TpgwPDFExport::SetHideWindowUI, true, "/HideWindowUI true"},
        {&TpgwPDFExport::SetFitWindow, true, "/FitWindow true"},
        {&TpgwPDFExport::SetCenterWindow, true, "/CenterWindow true"},
        {&TpgwPDFExport::SetPrintScaling, false, "/PrintScaling /None"},
    };
    const std::string plain = Object(pdf, 5);
    EXPECT_TRUE(
        Has(plain, "/ViewerPreferences <<\r\n/DisplayDocTitle true\r\n/PrintScaling /None\r\n>>"))
        << plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        (filter.get()->*c.set)(!c.value);
        EXPECT_FALSE(Has(Object(Export(), 5), c.entry));
        (filter.get()->*c.set)(c.value);
        EXPECT_TRUE(Has(Object(Export(), 5), c.entry));
        (filter.get()->*c.set)(!c.value);
    }
    filter->SetTitle(u"");
    EXPECT_FALSE(Has(Object(Export(), 5), "/DisplayDocTitle"));

    // Without the dialog (a tool's export) the report's name still titles the document.
    report->ReportOptions()->SetName("超声检查报告");
    filter->SetReport(report.get());
    const std::string named = Export();
    EXPECT_TRUE(Has(Object(named, 4), "/Title <" + TpgwPDFExport::UnicodeHex(u"超声检查报告") + ">"))
        << Object(named, 4);
    EXPECT_TRUE(Has(Object(named, 5), "/DisplayDocTitle true"));
}

TEST_F(PdfExports, AFontJoinsThePageResourcesFromThePageOfItsFirstUse) {
    NewPage();
    NewPage();
    TpgwReportPage* third = NewPage();
    TpgwReportPage* fourth = NewPage();
    // One font in two sizes and colours is one PDF font; bold is another.
    Memo(third, 10, 10, 200, 20, "small");
    TpgwMemoView* big = Memo(third, 10, 40, 200, 30, "big");
    big->Font()->SetSize(20);
    big->Font()->SetColor(clRed);
    Memo(fourth, 10, 10, 200, 20, "bold")->Font()->SetStyle({fsBold});
    const std::string pdf = Export();
    const std::vector<std::string> pages = PageObjects(pdf);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(Has(pages[0], "/Font << >>"));
    EXPECT_TRUE(Has(pages[1], "/Font << >>"));
    EXPECT_TRUE(std::regex_search(pages[2], std::regex(R"(/Font << /F0 \d+ 0 R >>)"))) << pages[2];
    EXPECT_TRUE(std::regex_search(pages[3], std::regex(R"(/Font << /F0 \d+ 0 R /F1 \d+ 0 R >>)")))
        << pages[3];
    EXPECT_TRUE(Has(PageContent(pdf, 2), "/F0 20 Tf"));
    EXPECT_TRUE(Has(PageContent(pdf, 3), "/F1 10 Tf"));
    EXPECT_TRUE(Has(pdf, ",Bold\r\n"));
}

TEST_F(PdfExports, NumbersRoundToHundredthsAsTheExactValueDoes) {
    // The exact decimal value of the double decides, halves to even: printf says the same.
    const auto reference = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", v);
        return std::string(text) == "-0.00" ? std::string("0.00") : std::string(text);
    };
    const double cases[] = {0,      -0.0,        0.004,   -0.004,   0.005,     -0.005,  0.125,
                            0.375,  2.675,       1.005,   1.015,    -1.015,    99.995,  595.5,
                            841.89, -12345.678,  1e-300,  1e14,     123456789012.345,   1e15,
                            -1e17,  4503599627370495.5};
    for (double v : cases)
        EXPECT_EQ(Num(v), reference(v)) << v;
    // Page coordinates as the writer makes them: pixels times 0.75 plus a margin.
    for (int i = -200000; i <= 200000; i += 7) {
        const double v = i / 96.0 * 0.75 + 28.35;
        ASSERT_EQ(Num(v), reference(v)) << v;
        ASSERT_EQ(Num(i / 100.0 + 0.005), reference(i / 100.0 + 0.005)) << i;
    }
}

TEST_F(PdfExports, TextSurvivesTheShapingCacheBeingEmptiedWhileTheFileIsWritten) {
    ASSERT_EQ(Shell("command -v pdftotext").Status, 0) << "poppler-utils is not installed";
    // Far more distinct lines than the writer keeps shaped, and a caption on every page that
    // is shaped once and then found again (or shaped anew after the cache was emptied).
    constexpr int kPages = 50, kMemos = 2, kLines = 30;
    const auto line = [](int p, int m, int l) {
        return "row " + std::to_string(p) + "/" + std::to_string(m) + "/" + std::to_string(l) +
               " abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 中文 "
               "zyxwvutsrqponmlkjihgfedcba ZYXWVUTSRQPONMLKJIHGFEDCBA 0123456789 " +
               std::to_string(p * 7919 + l);
    };
    for (int p = 0; p < kPages; ++p) {
        TpgwReportPage* page = Page();
        Memo(page, 20, 10, 700, 20, "Recurring caption 超声");
        for (int m = 0; m < kMemos; ++m) {
            std::string text;
            for (int l = 0; l < kLines; ++l)
                text += line(p, m, l) + "\r\n";
            Memo(page, 20, 40 + m * 520, 750, 500, text)->Font()->SetSize(6);
        }
    }
    TempDir dir;
    const std::string file = dir / "many.pdf";
    TempDir::WriteAll(file, Export());
    for (int p = 0; p < kPages; p += 7) {
        SCOPED_TRACE(p);
        const std::string n = std::to_string(p + 1);
        const ShellResult text =
            Shell("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + file + "' -");
        ASSERT_EQ(text.Status, 0) << text.Out;
        EXPECT_TRUE(Has(text.Out, "Recurring caption 超声")) << text.Out;
        for (int m = 0; m < kMemos; ++m)
            for (int l : {0, kLines - 1})
                EXPECT_TRUE(Has(text.Out, line(p, m, l))) << line(p, m, l) << "\n" << text.Out;
    }
}

// ---- vector operators --------------------------------------------------------------------------

TEST_F(PdfExports, LinesArrowsShapesAndFramesAsVectorOperators) {
    TpgwReportPage* page = Page();
    const double H = 1123 * 0.75;
    auto* line = new TpgwLineView(page);
    line->SetParent(page);
    line->SetBounds(10, 20, 100, 0);
    std::string ops = Operators(line);
    EXPECT_TRUE(Has(ops, "0 0 0 RG\r\n0.75 w\r\n7.50 " + Num(H - 15) + " m\r\n82.50 " +
                             Num(H - 15) + " l\r\nS\r\n"))
        << ops;

    // A vertical line 10 long with an arrow of length 20 at its start: the base lies beyond the
    // tip, away from the other end.
    line->SetBounds(10, 20, 0, 10);
    line->SetArrowStart(true);
    line->SetArrowLength(20);
    line->SetArrowWidth(4);
    line->SetArrowSolid(true);
    ops = Operators(line);
    const double tip = H - 15, base = tip + 15;
    EXPECT_TRUE(Has(ops, Num(7.5 - 3) + " " + Num(base) + " m\r\n7.50 " + Num(tip) + " l\r\n" +
                             Num(7.5 + 3) + " " + Num(base) + " l\r\n1 j\r\n0 0 0 rg\r\nb\r\n"))
        << ops;
    delete line;

    auto* shape = new TpgwShapeView(page);
    shape->SetParent(page);
    shape->SetBounds(0, 0, 40, 20);
    shape->SetColor(clNone);
    ops = Operators(shape);
    EXPECT_TRUE(Has(ops, "0.00 " + Num(H - 15) + " \r\n30.00 15.00 re\r\nS\r\n")) << ops;
    shape->SetColor(clWhite);
    shape->Frame()->SetColor(0x0080FF); // orange: r 1, g 0.5, b 0
    ops = Operators(shape);
    EXPECT_TRUE(Has(ops, "1.00 0.50 0.00 RG\r\n0.75 w\r\n1 1 1 rg\r\n")) << ops;
    EXPECT_TRUE(Has(ops, "re\r\nB\r\n"));
    shape->SetShape(skDiagonal1);
    ops = Operators(shape);
    EXPECT_TRUE(Has(ops, "0.00 " + Num(H - 15) + " m\r\n30.00 " + Num(H) + " l\r\nS\r\n")) << ops;
    delete shape;

    // Nothing for an empty picture or the page background (unless asked for).
    auto* picture = new TpgwPictureView(page);
    picture->SetParent(page);
    picture->SetBounds(0, 0, 0, 50);
    EXPECT_EQ(Operators(picture), "");
    picture->SetBounds(0, 0, 50, 50);
    picture->SetName("_pagebackground");
    EXPECT_EQ(Operators(picture), "");
    filter->SetBackground(true);
    EXPECT_TRUE(Has(Operators(picture), "BI\r\n"));
    delete picture;

    // A rotated memo is an image drawn at three times the size: with a fill, a JPEG in the
    // page; without, a picture object that lets through what it does not paint. Its top and
    // bottom frame sides are two segments, top first.
    TpgwMemoView* memo = Memo(page, 0, 0, 50, 20, "turned");
    memo->SetRotation(90);
    memo->Frame()->SetTyp(FrameSide(ftTop) | FrameSide(ftBottom));
    const std::string frameOps = "0 0 0 RG\r\n0.75 w\r\n0.00 " + Num(H) + " m\r\n37.50 " + Num(H) +
                                 " l\r\nS\r\n0.00 " + Num(H - 15) + " m\r\n37.50 " + Num(H - 15) +
                                 " l\r\nS\r\n";
    memo->SetColor(clYellow);
    ops = Operators(memo);
    EXPECT_TRUE(
        Has(ops, "q\r\n37.50 0 0 15.00 0.00 " + Num(H - 15) + " cm\r\nBI\r\n/W 153\r\n/H 63\r\n"))
        << ops.substr(0, 200);
    const std::size_t frame = ops.find("EI\r\nQ\r\n");
    ASSERT_NE(frame, std::string::npos);
    EXPECT_EQ(ops.substr(frame + 7), frameOps);

    memo->SetColor(clNone);
    filter->SetCompressed(false);
    const std::string pdf = Export();
    ops = PageContent(pdf, 0);
    const std::smatch named = [&ops] {
        std::smatch m;
        std::regex_search(ops, m,
                          std::regex("q\r\n37.50 0 0 15.00 0.00 [\\d.]+ cm\r\n(/Im(\\d+)) "
                                     "Do\r\nQ\r\n"));
        return m;
    }();
    ASSERT_FALSE(named.empty()) << ops.substr(0, 200);
    EXPECT_EQ(ops.substr(static_cast<std::size_t>(named.position(0) + named.length(0))), frameOps);
    EXPECT_TRUE(Has(pdf, "/XObject <<\r\n" + named[1].str() + " " + named[2].str() + " 0 R >>"));
    EXPECT_TRUE(Has(pdf, named[2].str() + " 0 obj\r\n<< /Type /XObject /Subtype /Image /Width "
                                          "153 /Height 63 /BitsPerComponent 8 /ColorSpace "
                                          "/DeviceRGB /SMask "))
        << pdf.substr(0, 2000);
}

// Pictures are JPEG data inside the page's content stream: the compressed stream keeps their
// bytes as they are and packs only the operators around them, and reads back the same.
TEST_F(PdfExports, PicturesStayVerbatimInACompressedPageAndTheOperatorsArePacked) {
    TpgwReportPage* page = Page();
    Memo(page, 0, 100, 200, 20, "plain text between the pictures");
    for (int k = 0; k < 2; ++k) {
        TpgwMemoView* turned = Memo(page, 10 + 200 * k, 10, 60, 40, "turned " + std::to_string(k));
        turned->SetRotation(90);
        turned->SetColor(clYellow);
    }
    filter->SetCompressed(false);
    const std::string plain = PageContent(Export(), 0);
    filter->SetCompressed(true);
    const std::string pdf = Export();
    EXPECT_EQ(PageContent(pdf, 0), plain);
    EXPECT_FALSE(Has(pdf, " Tf\r\n"));
    int pictures = 0;
    for (std::size_t at = plain.find("ID\r\n"), end = 0; at != std::string::npos;
         at = plain.find("ID\r\n", end)) {
        const std::size_t begin = at + 4;
        end = plain.find("\r\nEI\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(Has(pdf, plain.substr(begin, end - begin))) << "picture " << pictures;
        ++pictures;
    }
    EXPECT_EQ(pictures, 2);
}

// ---- memo text ---------------------------------------------------------------------------------

TEST_F(PdfExports, MemoTextPlacementUnderlineShadowAndFontNames) {
    TpgwReportPage* page = Page();
    const double H = 1123 * 0.75;
    // Right-aligned with character spacing: the line starts three points (4 × 0.75) right of
    // the measured place.
    TpgwMemoView* memo = Memo(page, 0, 0, 200, 20, "Right", haRight);
    memo->SetCharSpacing(4);
    memo->Font()->SetStyle({fsUnderline});
    TpgwDrawText& dt = SharedDrawText();
    dt.Lock();
    dt.SetFont(*memo->Font());
    dt.SetOptions(true, false, false, false, false, true, 0);
    dt.SetSpacing(0, 4, 0);
    dt.SetDimensions({0, 0, 10000, 10000}, {0, 0, 10000, 10000}, 1, 1, 1);
    dt.SetText(std::vector<std::u16string>{u"Right"});
    const double lw = dt.CalcWidth();
    dt.Unlock();
    // The available width leaves out the shadow's width even without a shadow.
    const double ws = 200 - memo->Frame()->ShadowWidth();
    const double xs = 10 * 0.01 + memo->GapX() * 1.5 + (ws - 2 * memo->GapX() - lw);
    const std::string x = Num(xs * 0.75 + 3);
    std::string ops = Operators(memo);
    EXPECT_TRUE(Has(ops, "3.00 Tc\r\n")) << ops;
    EXPECT_TRUE(std::regex_search(
        ops, std::regex("BT\r\n" + x + R"( [\d.]+ Td\r\n<[0-9A-F]+> Tj\r\nET\r\n)")))
        << ops << " expected x " << x;
    // The underline runs exactly the measured width.
    EXPECT_TRUE(
        std::regex_search(ops, std::regex("0.80 w\r\n" + x + R"( [\d.]+ m\r\n)" +
                                          Num(xs * 0.75 + 3 + lw * 0.75) + R"( [\d.]+ l\r\nS)")))
        << ops;
    delete memo;

    // An empty memo: clip, fill and frame, no font and no text object.
    memo = Memo(page, 0, 0, 200, 20, "");
    memo->SetColor(clYellow);
    ops = Operators(memo);
    EXPECT_FALSE(Has(ops, "Tf"));
    EXPECT_FALSE(Has(ops, "BT"));
    EXPECT_TRUE(Has(ops, "re\r\nf\r\n"));

    // A drop shadow takes its width off the fill.
    memo->Frame()->SetDropShadow(true);
    memo->Frame()->SetShadowWidth(4);
    ops = Operators(memo);
    EXPECT_TRUE(Has(ops, "0.00 " + Num(H - 12) + " 147.00 12.00 re\r\nf\r\n")) << ops;
    EXPECT_TRUE(Has(ops, "147.00 " + Num(H - 15) + " 3.00 12.00 re\r\nB\r\n"));
    delete memo;

    memo = Memo(page, 0, 0, 200, 20, "Courier");
    memo->Font()->SetName("Courier New");
    memo->Font()->SetStyle({fsBold});
    const std::string pdf = Export();
    EXPECT_TRUE(
        std::regex_search(pdf, std::regex(R"(/BaseFont /[A-Z]{6}\+Courier#20New,Bold\r\n)")));
}

// ---- fonts and text, read back by independent readers ------------------------------------------

class PdfFiles : public PdfExports {
protected:
    std::string ExportFixture(const std::string& file) {
        const std::string path = std::string(LUMETRA_TESTDATA_DIR) + "/pdf_fonts.pg3";
        report->EngineOptions()->SetNewSilentMode(simSilent);
        EXPECT_TRUE(report->LoadFromFile(path, false)) << report->Errors().Text();
        report->SetShowProgress(false);
        EXPECT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
        filter->SetFileName(file);
        filter->SetShowDialog(false);
        EXPECT_TRUE(report->ExportTo(filter.get())) << report->Errors().Text();
        const std::string pdf = TempDir::ReadAll(file);
        if (filter->UserPassword().empty()) Check(pdf);
        return pdf;
    }
    TempDir dir;
};

TEST_F(PdfFiles, ReadersFindEveryTextInEmbeddedSubsetFonts) {
    ASSERT_EQ(Shell("command -v pdftotext").Status, 0) << "poppler-utils is not installed";
    const std::string file = dir / "fonts.pdf";
    ExportFixture(file);
    const ShellResult text = Shell("pdftotext -enc UTF-8 '" + file + "' -");
    ASSERT_EQ(text.Status, 0) << text.Out;
    for (const char* expected : {"超声检查报告单", "Liver and gallbladder normal",
                                 "Arial 肝脏 mixed", "office fine", "Centered", "two lines"})
        EXPECT_TRUE(Has(text.Out, expected)) << expected << "\n" << text.Out;
    // Right-to-left text reads back in either order, but whole.
    EXPECT_TRUE(Has(text.Out, "שלום") && Has(text.Out, "עולם")) << text.Out;

    const ShellResult fonts = Shell("pdffonts '" + file + "'");
    ASSERT_EQ(fonts.Status, 0) << fonts.Out;
    int listed = 0;
    std::istringstream lines(fonts.Out);
    for (std::string line; std::getline(lines, line);) {
        if (!Has(line, "+")) continue;
        ++listed;
        EXPECT_TRUE(
            std::regex_search(line, std::regex(R"(CID TrueType\s+Identity-H\s+yes yes yes)")))
            << line;
    }
    // 宋体, Arial, its CJK fallback, Tahoma bold and regular, Courier New.
    EXPECT_EQ(listed, 6) << fonts.Out;
}

TEST_F(PdfFiles, TheFirstPageLooksAsThePreviewDrawsIt) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    const std::string file = dir / "look.pdf";
    ExportFixture(file);
    ASSERT_EQ(
        Shell("pdftoppm -r 96 -f 1 -l 1 -gray '" + file + "' '" + (dir / "page") + "'").Status, 0);
    std::string pgm;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".pgm") pgm = TempDir::ReadAll(entry.path().string());
    int width = 0, height = 0, max = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &consumed), 3);
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;

    TBitmap screen(width, height, pf24bit);
    report->PreviewPages()->DrawPage(0, screen.Canvas(), 1, 1, 0, 0);
    // Compared in blocks of 16 × 16 pixels: anti-aliasing, glyph rasterising and the text's
    // fraction of a pixel further right and down differ; places and ink must not (a missing
    // line of text or shape leaves a block far darker or lighter).
    constexpr int kBlock = 16;
    double worst = 0, total = 0;
    int blocks = 0;
    for (int by = 0; by + kBlock <= height; by += kBlock)
        for (int bx = 0; bx + kBlock <= width; bx += kBlock) {
            double a = 0, b = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    a += pixels[y * width + x];
                    const TColor c = screen.Canvas().Pixel(x, y);
                    b += 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c);
                }
            const double d = std::abs(a - b) / (kBlock * kBlock);
            worst = std::max(worst, d);
            total += d;
            ++blocks;
        }
    EXPECT_LT(total / blocks, 1.0);
    EXPECT_LT(worst, 45.0);
}

TEST_F(PdfFiles, AProtectedFileOpensWithEitherPasswordAndKeepsItsChineseTitle) {
    ASSERT_EQ(Shell("command -v pdfinfo").Status, 0) << "poppler-utils is not installed";
    const std::string plainFile = dir / "plain.pdf";
    ExportFixture(plainFile);
    const std::string plainText = Shell("pdftotext -enc UTF-8 '" + plainFile + "' -").Out;

    const std::string file = dir / "protected.pdf";
    filter->SetTitle(u"超声检查报告");
    filter->SetUserPassword("user");
    filter->SetOwnerPassword("owner");
    filter->SetProtectionFlags(1u << ePrint | 1u << eCopy);
    const std::string pdf = ExportFixture(file);
    Check(pdf, "user");
    Check(pdf, "owner");
    EXPECT_FALSE(Has(pdf, "(Adobe)"));
    const ShellResult encryption = Shell("qpdf --password=user --show-encryption '" + file + "'");
    EXPECT_TRUE(Has(encryption.Out, "R = 3")) << encryption.Out;
    EXPECT_TRUE(Has(encryption.Out, "P = -44")) << encryption.Out;
    const ShellResult key =
        Shell("qpdf --password=user --show-encryption-key --show-encryption '" + file + "'");
    EXPECT_TRUE(std::regex_search(key.Out, std::regex("Encryption key = [0-9a-f]{32}\n")))
        << key.Out;

    const ShellResult info = Shell("pdfinfo -upw user '" + file + "'");
    EXPECT_TRUE(std::regex_search(info.Out, std::regex("Title: +超声检查报告\n"))) << info.Out;
    EXPECT_TRUE(std::regex_search(
        info.Out, std::regex(R"(Encrypted: +yes \(print:yes copy:yes change:no addNotes:no)")))
        << info.Out;
    EXPECT_EQ(Shell("pdftotext -enc UTF-8 -upw user '" + file + "' -").Out, plainText);
    EXPECT_NE(Shell("pdftotext -upw wrong '" + file + "' -").Status, 0);

    // A user password alone is the owner's as well, and the filter keeps it after the export;
    // without passwords the owner's stays empty.
    filter->SetOwnerPassword("");
    Check(ExportFixture(file), "user");
    EXPECT_EQ(filter->OwnerPassword(), "user");
    filter->SetOwnerPassword("");
    filter->SetUserPassword("");
    ExportFixture(file);
    EXPECT_EQ(filter->OwnerPassword(), "");
}

TEST_F(PdfFiles, PgwprepWritesAProtectedFileAndAnUnwritableTargetLeavesNothing) {
    const std::string file = dir / "pgwprep.pdf";
    const PgwprepRun r = RunPgwprep({std::string(LUMETRA_TESTDATA_DIR) + "/pdf_fonts.pg3",
                                     "--export", "pdf", file, "--set", "UserPassword=u"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string pdf = TempDir::ReadAll(file);
    EXPECT_TRUE(Has(pdf, "/Encrypt <<"));
    Check(pdf, "u");

    const std::string missing = dir / "missing/x.pdf";
    const std::string path = std::string(LUMETRA_TESTDATA_DIR) + "/pdf_fonts.pg3";
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(report->LoadFromFile(path, false));
    report->SetShowProgress(false);
    ASSERT_TRUE(report->BuildPreparedPages());
    filter->SetFileName(missing);
    filter->SetShowDialog(false);
    EXPECT_FALSE(report->ExportTo(filter.get()));
    EXPECT_FALSE(report->Errors().Text().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// ---- the options dialog ------------------------------------------------------------------------

class TDialogPDFExport : public TpgwPDFExport {
public:
    TDialogPDFExport() : TpgwPDFExport(UnlistedTag{}) {}
    TpgwPDFExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = TpgwPDFExport::CreateDialog();
        Dialog = static_cast<TpgwPDFExportDialog*>(dialog.get());
        return dialog;
    }
};

// Every caption a control of the dialog shows, its own pages' tabs included; not what the
// edits hold.
void CollectCaptions(const TControl& control, std::vector<std::string>& captions) {
    if (dynamic_cast<const TEdit*>(&control)) return;
    if (!control.Caption().empty()) captions.push_back(control.Caption());
    if (const auto* parent = dynamic_cast<const TWinControl*>(&control))
        for (int i = 0; i < parent->ControlCount(); ++i)
            CollectCaptions(*parent->Controls(i), captions);
}

TEST_F(PdfExports, TheDialogHasFourTabsHidesPasswordsAndCancelsWithoutWriting) {
    TDialogPDFExport pdf;
    pdf.SetReport(report.get());
    report->ReportOptions()->SetName("Exam report");
    const TempDir folder;
    const std::string target = folder / "never.pdf";
    for (bool outlineVisible : {false, true}) {
        SCOPED_TRACE(outlineVisible);
        report->PreviewOptions()->SetOutlineVisible(outlineVisible);
        pdf.SetFileName(target);
        Application()->QueueCall([&] {
            TpgwPDFExportDialog* d = pdf.Dialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->PageControl1->PageCount(), 4);
            EXPECT_EQ(d->OwnPassE->PasswordChar(), '*');
            EXPECT_EQ(d->UserPassE->PasswordChar(), '*');
            EXPECT_EQ(d->OutlineCB->Enabled(), outlineVisible);
            EXPECT_EQ(d->TitleE->Text(), "Exam report");
            EXPECT_TRUE(d->CompressedCB->Checked());
            // The department reads Chinese: no English word on any page but the format's name.
            std::vector<std::string> captions;
            CollectCaptions(*d, captions);
            for (const char* tab : {"导出", "资讯", "安全", "查看器"})
                EXPECT_NE(std::find(captions.begin(), captions.end(), tab), captions.end()) << tab;
            const std::regex english("[A-Za-z]{3,}");
            for (const std::string& caption : captions) {
                std::string rest = caption;
                for (const char* name : {"PDF"})
                    for (std::size_t at; (at = rest.find(name)) != std::string::npos;)
                        rest.erase(at, std::string(name).size());
                EXPECT_FALSE(std::regex_search(rest, english)) << caption;
            }
            d->UserPassE->SetText("secret");
            d->CancelB->Click();
        });
        EXPECT_EQ(pdf.AskOptions(), 2);
        // Cancelled: the password typed is not taken over.
        EXPECT_EQ(pdf.UserPassword(), "");
    }

    // Confirmed options, then a cancelled save dialog: the run stops all the same.
    auto recorder = std::make_unique<TRecordingReporter>();
    recorder->QueueDialogAnswer({});
    TScopedReporter scope(std::move(recorder));
    Application()->QueueCall([&] {
        pdf.Dialog->UserPassE->SetText("secret");
        pdf.Dialog->OkB->Click();
    });
    EXPECT_EQ(pdf.AskOptions(), 2);
    EXPECT_EQ(pdf.UserPassword(), "secret");
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Each memo's operators in a page's content, from its clip ("q") to its "Q".
std::vector<std::string> MemoOperators(const std::string& ops) {
    std::vector<std::string> memoOps;
    for (std::size_t at = ops.find("q\r\n"); at != std::string::npos;
         at = ops.find("q\r\n", at + 1))
        memoOps.push_back(ops.substr(at, ops.find("Q\r\n", at) - at));
    return memoOps;
}

// A page as darkness, 0 to 1 a pixel: the first page of a PDF as pdftoppm draws it at 96 dpi, or
// a bitmap the views drew themselves on, as the screen shows them.
struct Gray {
    int Width = 0, Height = 0;
    std::vector<double> Dark;

    double At(int x, int y) const {
        return x < 0 || y < 0 || x >= Width || y >= Height
                   ? 0
                   : Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                          static_cast<std::size_t>(x)];
    }
    double Ink(const TRect& r) const {
        double ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ink += At(x, y);
        return ink;
    }
    // How far the ink of the upper half of the text in r lies right of that of its lower half:
    // a slant. The halves are those of the rows with ink, wherever the text lies in r.
    double Lean(const TRect& r) const {
        int top = r.Bottom, bottom = r.Top;
        for (int y = r.Top; y < r.Bottom; ++y)
            if (Ink({r.Left, y, r.Right, y + 1}) > 0.5) {
                top = std::min(top, y);
                bottom = y + 1;
            }
        const auto centre = [&](int top, int bottom) {
            double ink = 0, moment = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    ink += At(x, y);
                    moment += At(x, y) * x;
                }
            return ink > 0 ? moment / ink : 0;
        };
        const int middle = (top + bottom) / 2;
        return centre(top, middle) - centre(middle, bottom);
    }
    // The dashes along the row y between left and right (a row either side counts too).
    int Dashes(int y, int left, int right) const {
        int dashes = 0;
        bool inDash = false;
        for (int x = left; x < right; ++x) {
            const double d = std::max({At(x, y - 1), At(x, y), At(x, y + 1)});
            if (d >= 0.3 && !inDash) ++dashes;
            inDash = d >= 0.3;
        }
        return dashes;
    }
};

Gray PdfPage(const std::string& pdf, int page = 1) {
    Gray g;
    TempDir dir;
    const std::string file = dir / "page.pdf";
    TempDir::WriteAll(file, pdf);
    const std::string n = std::to_string(page);
    if (Shell("pdftoppm -r 96 -f " + n + " -l " + n + " -gray '" + file + "' '" + (dir / "page") +
              "'")
            .Status != 0)
        return g;
    std::string pgm;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".pgm") pgm = TempDir::ReadAll(entry.path().string());
    int max = 0, consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.Width, &g.Height, &max, &consumed) != 3)
        return {};
    const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
    g.Dark.resize(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height));
    for (std::size_t i = 0; i < g.Dark.size(); ++i)
        g.Dark[i] = 1 - pixels[i] / 255.0;
    return g;
}

Gray Screen(const std::vector<TpgwView*>& views) {
    TBitmap screen(794, 1123, pf24bit);
    screen.Canvas().Brush().SetColor(clWhite);
    screen.Canvas().FillRect(TRect{0, 0, 794, 1123});
    for (TpgwView* view : views)
        view->Draw(screen.Canvas(), 1, 1, 0, 0);
    Gray g;
    g.Width = 794;
    g.Height = 1123;
    g.Dark.reserve(794 * 1123);
    for (int y = 0; y < 1123; ++y)
        for (int x = 0; x < 794; ++x) {
            const TColor c = screen.Canvas().Pixel(x, y);
            g.Dark.push_back(
                1 - (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) / 255);
        }
    return g;
}

// A CJK family has no bold face: its bold text is filled and stroked, as heavy as the screen
// draws it; a family with a bold face is written plainly in that face.
TEST_F(PdfExports, BoldTextOfAFaceWithoutBoldIsEmboldenedAsTheScreenDoes) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    TpgwReportPage* page = Page();
    struct Line {
        const char* font;
        TFontStyles style;
        const char* text;
        bool stroked;
    };
    const std::vector<Line> lines = {
        {"宋体", {fsBold}, "超声检查报告单检查所见", true},
        {"黑体", {fsBold}, "检查结论肝胆脾未见明显异常", true},
        {"宋体", {}, "超声检查报告单检查所见", false},
        {"Arial", {fsBold}, "Liver and gallbladder", false},
        // Latin in the memo's face, the Chinese from the fallback face: only the fallback's
        // glyphs are stroked, and a second line starts stroking anew after the underline.
        {"Arial", {fsBold, fsUnderline}, "Bold 肝脏 mixed\n肝脏 second", true},
    };
    std::vector<TpgwMemoView*> memos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TpgwMemoView* memo = Memo(page, 20, 20 + 60 * static_cast<double>(i), 400, 50,
                                  lines[i].text);
        memo->Font()->SetName(lines[i].font);
        memo->Font()->SetSize(12);
        memo->Font()->SetStyle(lines[i].style);
        memo->Frame()->SetTyp({});
        memos.push_back(memo);
    }
    filter->SetCompressed(false);
    const std::string pdf = Export();
    const std::string ops = PageContent(pdf, 0);

    const std::vector<std::string> memoOps = MemoOperators(ops);
    ASSERT_EQ(memoOps.size(), lines.size()) << ops;
    const std::string stroke = Num(12 * 0.02) + " w\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(Has(memoOps[i], "2 Tr\r\n"), lines[i].stroked) << memoOps[i];
        if (!lines[i].stroked) continue;
        // The stroke has the text's colour and a width from the size, set before the glyphs.
        EXPECT_TRUE(std::regex_search(
            memoOps[i], std::regex("0 0 0 RG\r\n" + stroke + R"(2 Tr\r\n(/F\d+ 12 Tf\r\n)?<)")))
            << memoOps[i];
    }
    // The mixed memo: Latin filled, Chinese filled and stroked, Latin filled again, on both
    // lines; after the underline's own width the stroke's width is set again.
    EXPECT_TRUE(std::regex_search(
        memoOps[4],
        std::regex(R"(<[0-9A-F]+> Tj\r\n/F\d+ 12 Tf\r\n0 0 0 RG\r\n)" + stroke +
                   R"(2 Tr\r\n<[0-9A-F]+> Tj\r\n/F\d+ 12 Tf\r\n0 Tr\r\n<[0-9A-F]+> Tj)")))
        << memoOps[4];
    EXPECT_TRUE(std::regex_search(
        memoOps[4], std::regex(R"(S\r\nBT\r\n[\d. ]+Td\r\n/F\d+ 12 Tf\r\n0 0 0 RG\r\n)" + stroke +
                               R"(2 Tr\r\n)")))
        << memoOps[4];

    // As heavy as on the screen: the ink of each line near the screen's, where the regular
    // face's glyphs alone fall some two fifths short. Thin and heavy families differ a little.
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    const Gray onScreen = Screen({memos.begin(), memos.end()});
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(lines[i].text);
        const int top = 20 + 60 * static_cast<int>(i);
        const TRect box{10, top - 5, 440, top + 55};
        const double paper = onPaper.Ink(box), glass = onScreen.Ink(box);
        ASSERT_GT(glass, 50);
        EXPECT_NEAR(paper / glass, 1.0, 0.15) << paper << " against " << glass;
    }
}

// A sign neither the memo's face nor the CJK face has ("✂ 沿虚线剪下") comes from the symbol
// face, as the screen draws it: the PDF printed the line without it.
TEST_F(PdfExports, ASignTheFacesLackIsDrawnFromTheSymbolFace) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    TpgwReportPage* page = Page();
    struct Line {
        const char* font;
        int size;
        TFontStyles style;
    };
    const std::vector<Line> lines = {{"宋体", 12, {}},           {"Arial", 10, {}},
                                     {"黑体", 14, {fsBold}},     {"Times New Roman", 9, {}},
                                     {"Courier New", 12, {}},    {"Arial", 16, {fsItalic}}};
    std::vector<TpgwMemoView*> memos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TpgwMemoView* memo =
            Memo(page, 20, 20 + 50 * static_cast<double>(i), 300, 40, "✂ 沿虚线剪下");
        memo->Font()->SetName(lines[i].font);
        memo->Font()->SetSize(lines[i].size);
        memo->Font()->SetStyle(lines[i].style);
        memo->Frame()->SetTyp({});
        memos.push_back(memo);
    }
    const std::string pdf = Export();
    TempDir dir;
    const std::string file = dir / "signs.pdf";
    TempDir::WriteAll(file, pdf);
    const ShellResult fonts = Shell("pdffonts '" + file + "'");
    EXPECT_TRUE(Has(fonts.Out, "+" + SymbolFallbackFace() + " ")) << fonts.Out;
    const ShellResult text = Shell("pdftotext -enc UTF-8 '" + file + "' -");
    std::size_t found = 0;
    for (std::size_t at = text.Out.find("✂ 沿虚线剪下"); at != std::string::npos;
         at = text.Out.find("✂ 沿虚线剪下", at + 1))
        ++found;
    EXPECT_EQ(found, lines.size()) << text.Out;

    // The sign's own room on paper holds the ink the screen draws there.
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    const Gray onScreen = Screen({memos.begin(), memos.end()});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].font);
        TFont font;
        font.SetName(lines[i].font);
        font.SetSize(lines[i].size);
        font.SetStyle(lines[i].style);
        const int sign = TFontMeasurer::ForFont(font.Data())->CharAdvance(U'✂');
        const int top = 20 + 50 * static_cast<int>(i);
        const TRect box{20, top, 22 + sign, top + 36};
        const double paper = onPaper.Ink(box), glass = onScreen.Ink(box);
        ASSERT_GT(glass, 8);
        EXPECT_NEAR(paper / glass, 1.0, 0.25) << paper << " against " << glass;
    }
}

// A CJK family has no italic face either: its italic text leans through the text matrix, as
// far as the screen slants it; a family with an italic face is written plainly in that face.
TEST_F(PdfExports, ItalicTextOfAFaceWithoutItalicLeansAsTheScreenDoes) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    TpgwReportPage* page = Page();
    struct Line {
        const char* font;
        TFontStyles style;
        int size;
        const char* text;
        bool slanted;
    };
    const std::vector<Line> lines = {
        {"宋体", {fsItalic}, 20, "超声检查报告单 Liver", true},
        {"黑体", {fsBold, fsItalic}, 16, "检查结论肝胆脾未见异常", true},
        {"宋体", {fsItalic}, 12, "检查所见：肝脏大小形态正常", true},
        {"宋体", {}, 20, "超声检查报告单 Liver", false},
        {"Arial", {fsItalic}, 20, "Liver and gallbladder", false},
        // Latin in Arial's italic face, the Chinese from the fallback face, slanted alone.
        {"Arial", {fsItalic}, 20, "Italic 肝脏回声 mixed", true},
    };
    std::vector<TpgwMemoView*> memos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TpgwMemoView* memo =
            Memo(page, 20, 20 + 60 * static_cast<double>(i), 400, 50, lines[i].text);
        memo->Font()->SetName(lines[i].font);
        memo->Font()->SetSize(lines[i].size);
        memo->Font()->SetStyle(lines[i].style);
        memo->Frame()->SetTyp({});
        memos.push_back(memo);
    }
    // Each line's upright twin, on the right: the slant is the lean of a line beyond its twin's.
    std::vector<TpgwMemoView*> twins;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TpgwMemoView* twin =
            Memo(page, 420, 20 + 60 * static_cast<double>(i), 350, 50, lines[i].text);
        twin->Font()->Assign(*memos[i]->Font());
        TFontStyles upright = lines[i].style;
        upright.Exclude(fsItalic);
        twin->Font()->SetStyle(upright);
        twin->Frame()->SetTyp({});
        twins.push_back(twin);
    }
    filter->SetCompressed(false);
    const std::string pdf = Export();
    const std::string ops = PageContent(pdf, 0);
    const std::vector<std::string> memoOps = MemoOperators(ops);
    ASSERT_EQ(memoOps.size(), 2 * lines.size()) << ops;
    const std::regex slant(R"(1 0 0\.21 1 [\d.]+ [\d.]+ Tm\r\n)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(std::regex_search(memoOps[i], slant), lines[i].slanted) << memoOps[i];
    }
    // The mixed line: upright Latin placed by Td, the Chinese run slanted from where the Latin
    // ends, then the matrix upright again at the end of the Chinese run, on the same baseline.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        memoOps[5], m,
        std::regex(R"(BT\r\n([\d.]+) ([\d.]+) Td\r\n<[0-9A-F]+> Tj\r\n/F\d+ 20 Tf\r\n1 0 0\.21 1 )"
                   R"(([\d.]+) ([\d.]+) Tm\r\n<[0-9A-F]+> Tj\r\n/F\d+ 20 Tf\r\n1 0 0 1 ([\d.]+) )"
                   R"(([\d.]+) Tm\r\n<[0-9A-F]+> Tj)")))
        << memoOps[5];
    EXPECT_EQ(m[2], m[4]);
    EXPECT_EQ(m[2], m[6]);
    const auto points = [](std::string_view face, std::u16string_view text) {
        return TFontMeasurer::Get(face, {fsItalic}, 1000)->TextWidth(text) * 20 / 1000.0;
    };
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), points("Arial", u"Italic "), 0.03);
    EXPECT_NEAR(std::stod(m[5]) - std::stod(m[3]), points(CjkFallbackFace(), u"肝脏回声"), 0.03);

    // As slanted as on the screen: the upper half of each line lies as far right of its lower
    // half, beyond its upright twin, on paper as on the glass: some three pixels at 20 pt.
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    std::vector<TpgwView*> views(memos.begin(), memos.end());
    views.insert(views.end(), twins.begin(), twins.end());
    const Gray onScreen = Screen(views);
    const auto slantOf = [](const Gray& g, std::size_t i) {
        const int top = 20 + 60 * static_cast<int>(i);
        return g.Lean({15, top, 418, top + 45}) - g.Lean({418, top, 775, top + 45});
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        const double paper = slantOf(onPaper, i), glass = slantOf(onScreen, i);
        EXPECT_NEAR(paper, glass, 0.8) << paper << " against " << glass;
        EXPECT_EQ(glass > 1, lines[i].style.Contains(fsItalic)) << glass;
    }
}

// Every style of every face at every right angle weighs on paper what it weighs on the screen:
// turned memos go out as pictures, where an emboldening as wide as one pixel of the bitmap
// left bold Chinese three times thinner than the screen draws it.
TEST_F(PdfExports, EveryStyleAndTurnWeighsOnPaperWhatItWeighsOnTheScreen) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    const std::vector<const char*> faces = {"宋体", "黑体", "Arial", "Times New Roman"};
    const std::vector<std::pair<const char*, TFontStyles>> styles = {
        {"regular", {}},
        {"bold", {fsBold}},
        {"italic", {fsItalic}},
        {"bold italic", {fsBold, fsItalic}},
        {"underline", {fsUnderline}},
    };
    const std::vector<int> turns = {0, 90, 180, 270};
    struct Placed {
        TpgwMemoView* memo;
        std::string what;
    };
    std::vector<std::vector<Placed>> onPages;
    for (const char* face : faces) {
        TpgwReportPage* page = Page();
        onPages.emplace_back();
        for (std::size_t s = 0; s < styles.size(); ++s)
            for (std::size_t t = 0; t < turns.size(); ++t) {
                const bool upright = turns[t] % 180 == 0;
                TpgwMemoView* memo = Memo(page, 20 + 190 * static_cast<double>(t),
                                          20 + 215 * static_cast<double>(s), upright ? 160 : 44,
                                          upright ? 44 : 160, "粗体字 Bold");
                memo->Font()->SetName(face);
                memo->Font()->SetSize(14);
                memo->Font()->SetStyle(styles[s].second);
                memo->SetRotation(turns[t]);
                memo->Frame()->SetTyp({});
                onPages.back().push_back(
                    {memo, std::string(face) + " " + styles[s].first + " " +
                               std::to_string(turns[t])});
            }
    }
    const std::string pdf = Export();
    // The darkness of the glyphs alone: the pictures' JPEG background is not ink.
    const auto ink = [](const Gray& g, const TRect& r) {
        double sum = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (const double d = g.At(x, y); d > 0.12) sum += d;
        return sum;
    };
    for (std::size_t p = 0; p < onPages.size(); ++p) {
        const Gray onPaper = PdfPage(pdf, static_cast<int>(p) + 1);
        ASSERT_GT(onPaper.Width, 0);
        std::vector<TpgwView*> views;
        for (const Placed& placed : onPages[p])
            views.push_back(placed.memo);
        const Gray onScreen = Screen(views);
        for (const Placed& placed : onPages[p]) {
            SCOPED_TRACE(placed.what);
            const TpgwMemoView& m = *placed.memo;
            const TRect box{static_cast<int>(m.Left()) - 4, static_cast<int>(m.Top()) - 4,
                            static_cast<int>(m.Left() + m.Width()) + 4,
                            static_cast<int>(m.Top() + m.Height()) + 4};
            const double paper = ink(onPaper, box), glass = ink(onScreen, box);
            ASSERT_GT(glass, 100);
            EXPECT_NEAR(paper / glass, 1.0, 0.15) << paper << " against " << glass;
        }
    }
}

// Dashed frame sides are dashed as the screen draws them, solid ones stay solid, and the dash
// pattern goes with the frame: the line after it is solid again.
TEST_F(PdfExports, DashedFramesAreDashedAsOnTheScreen) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    TpgwReportPage* page = Page();
    struct Framed {
        TpgwFrameStyle style;
        TpgwFrameTypes sides;
        double width, frameWidth;
        const char* dashes;  // the dash operator, "" for a solid frame
    };
    const TpgwFrameTypes all = ftAll, topBottom = FrameSide(ftTop) | FrameSide(ftBottom);
    const std::vector<Framed> frames = {
        {fsDash, all, 300, 1, "[13.5 4.5] 0 d"},
        {fsDot, all, 250, 2, "[2.25 2.25] 0 d"},
        {fsDashDot, topBottom, 330, 1, "[6.75 4.5 2.25 4.5] 0 d"},
        {fsDashDotDot, all, 200, 1, "[6.75 2.25 2.25 2.25 2.25 2.25] 0 d"},
        {fsSolid, all, 300, 2, ""},
        {fsDouble, all, 300, 1, ""},
    };
    std::vector<TpgwView*> views;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        TpgwMemoView* memo = Memo(page, 30, 30 + 50 * static_cast<double>(i), frames[i].width,
                                  30, "框线");
        memo->SetVAlign(vaBottom);
        memo->Frame()->SetTyp(frames[i].sides);
        memo->Frame()->SetStyle(frames[i].style);
        memo->Frame()->SetWidth(frames[i].frameWidth);
        views.push_back(memo);
    }
    auto* line = new TpgwLineView(page);
    line->SetParent(page);
    line->SetBounds(30, 340, 300, 0);
    views.push_back(line);
    filter->SetCompressed(false);
    const std::string pdf = Export();
    const std::string ops = PageContent(pdf, 0);
    const std::vector<std::string> memoOps = MemoOperators(ops);
    ASSERT_EQ(memoOps.size(), frames.size()) << ops;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string dashes = frames[i].dashes;
        if (dashes.empty()) {
            EXPECT_FALSE(Has(memoOps[i], " d\r\n")) << memoOps[i];
            continue;
        }
        const std::size_t on = memoOps[i].find(dashes + "\r\n");
        ASSERT_NE(on, std::string::npos) << memoOps[i];
        EXPECT_LT(on, memoOps[i].find(" m\r\n"));
        EXPECT_EQ(Count(memoOps[i], dashes), 1) << "set once for all of its sides";
        // Cleared after the frame's last side, before the text.
        const std::size_t off = memoOps[i].find("[] 0 d\r\n");
        EXPECT_GT(off, memoOps[i].rfind(" l\r\n", memoOps[i].find("BT\r\n")));
        EXPECT_LT(off, memoOps[i].find("BT\r\n"));
    }
    EXPECT_FALSE(Has(ops.substr(ops.rfind("Q\r\n")), " d\r\n")) << "the line is solid";

    // On paper as on the screen: as many dashes along the top side, one for a solid side.
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    const Gray onScreen = Screen(views);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const int top = 30 + 50 * static_cast<int>(i);
        const int right = 30 + static_cast<int>(frames[i].width);
        const int paper = onPaper.Dashes(top, 35, right - 5);
        const int glass = onScreen.Dashes(top, 35, right - 5);
        if (std::string(frames[i].dashes).empty()) {
            EXPECT_EQ(paper, 1);
            continue;
        }
        EXPECT_GT(glass, 8);
        EXPECT_NEAR(paper, glass, 0.15 * glass) << paper << " against " << glass;
    }
    EXPECT_EQ(onPaper.Dashes(340, 35, 325), 1);
}

// Ellipses, triangles, diamonds and round rectangles are pictures of the shape drawn by
// itself: its outline keeps the frame's width and is whole at the bounds, as heavy as on the
// screen.
TEST_F(PdfExports, ShapeOutlinesAreAsHeavyAsOnTheScreen) {
    ASSERT_EQ(Shell("command -v pdftoppm").Status, 0) << "poppler-utils is not installed";
    TpgwReportPage* page = Page();
    struct Outline {
        TpgwShapeKind kind;
        double width, height, frameWidth;
    };
    const std::vector<Outline> outlines = {
        {skEllipse, 120, 60, 2},   {skTriangle, 80, 70, 2},       {skDiamond, 60, 90, 3},
        {skRoundRectangle, 150, 40, 2}, {skEllipse, 45, 45, 1}, {skTriangle, 140, 50, 4},
    };
    std::vector<TpgwView*> views;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        auto* shape = new TpgwShapeView(page);
        shape->SetParent(page);
        shape->SetBounds(40 + 200 * static_cast<double>(i % 3),
                         40 + 150 * static_cast<double>(i / 3), outlines[i].width,
                         outlines[i].height);
        shape->SetShape(outlines[i].kind);
        shape->Frame()->SetWidth(outlines[i].frameWidth);
        views.push_back(shape);
    }
    const std::string pdf = Export();
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    const Gray onScreen = Screen(views);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        SCOPED_TRACE(i);
        const int left = 40 + 200 * static_cast<int>(i % 3), top = 40 + 150 * static_cast<int>(i / 3);
        const TRect box{left - 5, top - 5, left + static_cast<int>(outlines[i].width) + 5,
                        top + static_cast<int>(outlines[i].height) + 5};
        const double paper = onPaper.Ink(box), glass = onScreen.Ink(box);
        ASSERT_GT(glass, 50);
        EXPECT_NEAR(paper / glass, 1.0, 0.2) << paper << " against " << glass;
    }
}

// A shape drawn as a bitmap keeps the right and bottom tips of its outline whatever the
// fractions of its place and size.
TEST_F(PdfExports, ShapeBitmapsKeepTheirRightAndBottomTips) {
    const std::vector<TpgwShapeKind> kinds = {skEllipse, skRoundRectangle, skDiamond, skTriangle};
    const std::vector<double> sizes = {0.02, 0.3, 0.49, 0.5, 0.51, 0.98};
    const std::vector<double> places = {0, 0.25, 0.5, 0.75};
    const std::vector<double> pens = {0.5, 1, 2};
    struct Case {
        TpgwShapeKind kind;
        double left, top, width, height, pen;
    };
    std::vector<std::vector<Case>> onPages;
    for (TpgwShapeKind kind : kinds) {
        TpgwReportPage* page = Page();
        std::vector<Case>& cases = onPages.emplace_back();
        for (double pen : pens)
            for (std::size_t i = 0; i < sizes.size(); ++i)
                for (std::size_t j = 0; j < places.size(); ++j) {
                    const std::size_t n = cases.size();
                    const Case c{kind,
                                 10 + 130 * static_cast<double>(n % 6) + places[j],
                                 10 + 90 * static_cast<double>(n / 6) + places[(j + 1) % 4],
                                 100 + sizes[i],
                                 40 + sizes[(i + j) % sizes.size()],
                                 pen};
                    auto* shape = new TpgwShapeView(page);
                    shape->SetParent(page);
                    shape->SetBounds(c.left, c.top, c.width, c.height);
                    shape->SetShape(kind);
                    shape->Frame()->SetWidth(pen);
                    cases.push_back(c);
                }
    }
    filter->SetCompressed(false);
    const std::string pdf = Export();
    int failed = 0;
    for (std::size_t p = 0; p < onPages.size(); ++p) {
        const std::string content = PageContent(pdf, static_cast<int>(p));
        std::size_t at = 0;
        for (const Case& c : onPages[p]) {
            SCOPED_TRACE(::testing::Message()
                         << "shape " << int(c.kind) << " at " << c.left << "," << c.top << " size "
                         << c.width << "x" << c.height << " pen " << c.pen);
            const std::size_t begin = content.find("ID\r\n", at);
            ASSERT_NE(begin, std::string::npos);
            const std::size_t end = content.find("\xFF\xD9\r\nEI\r\n", begin);
            ASSERT_NE(end, std::string::npos);
            at = end;
            TJPEGImage jpeg;
            jpeg.LoadFromBytes(
                std::span(reinterpret_cast<const std::uint8_t*>(content.data()) + begin + 4,
                          end + 2 - begin - 4));
            const TBitmap& bitmap = jpeg.Bitmap();
            const auto dark = [&](int x, int y) {
                const std::uint32_t px = bitmap.ScanLine(y)[x];
                return ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 300;
            };
            // The outermost inked column (or row) from one side: where it is, and its first and
            // last inked pixel.
            const auto outermost = [&](bool columns, bool fromEnd) {
                const int count = columns ? bitmap.Width() : bitmap.Height();
                const int across = columns ? bitmap.Height() : bitmap.Width();
                for (int i = 0; i < count; ++i) {
                    const int at = fromEnd ? count - 1 - i : i;
                    int first = -1, last = -1;
                    for (int j = 0; j < across; ++j)
                        if (columns ? dark(at, j) : dark(j, at)) {
                            if (first < 0) first = j;
                            last = j;
                        }
                    if (first >= 0) return std::array<int, 3>{at, first, last};
                }
                return std::array<int, 3>{-1, -1, -1};
            };
            const auto column = [&](bool fromRight) { return outermost(true, fromRight); };
            const auto row = [&](bool fromBottom) { return outermost(false, fromBottom); };
            // A tip holds the middle of the opposite extreme, or is inked as that extreme
            // where a flat ellipse's end is drawn as two dots; a triangle's base holds its apex.
            const auto top = row(false), bottom = row(true);
            ASSERT_GE(top[0], 0) << "no outline";
            const bool bottomTip =
                dark((top[1] + top[2]) / 2, bottom[0]) ||
                dark((top[1] + top[2] + 1) / 2, bottom[0]) ||
                (c.kind != skTriangle && bottom[1] == top[1] && bottom[2] == top[2]);
            EXPECT_TRUE(bottomTip)
                << "bottom tip lost: row " << bottom[0] << " of " << bitmap.Height() << ", inked "
                << bottom[1] << ".." << bottom[2] << " against " << top[1] << ".." << top[2];
            bool rightTip = true;
            // A triangle's right extreme is the corner of its base, alike whether cut or not.
            if (c.kind != skTriangle) {
                const auto left = column(false), right = column(true);
                rightTip = dark(right[0], (left[1] + left[2]) / 2) ||
                           dark(right[0], (left[1] + left[2] + 1) / 2) ||
                           (right[1] == left[1] && right[2] == left[2]);
                EXPECT_TRUE(rightTip) << "right tip lost: column " << right[0] << " of "
                                      << bitmap.Width() << ", inked " << right[1] << ".."
                                      << right[2] << " against " << left[1] << ".." << left[2];
            }
            if (!bottomTip || !rightTip) ++failed;
        }
        EXPECT_EQ(content.find("ID\r\n", at), std::string::npos) << "a bitmap more than shapes";
    }
    EXPECT_EQ(failed, 0) << "of " << kinds.size() * pens.size() * sizes.size() * places.size();
}

TEST_F(PdfExports, EmbeddedFontsPutTheWholeFaceInTheFile) {
    Memo(Page(), 0, 0, 200, 20, "whole face");
    filter->SetCompressed(false);
    const std::string subset = Export();
    EXPECT_TRUE(Has(subset, "/CIDToGIDMap"));
    filter->SetEmbeddedFonts(true);
    const std::string whole = Export();
    EXPECT_FALSE(Has(whole, "/CIDToGIDMap"));
    EXPECT_TRUE(Has(whole, "/BaseFont /Arial\r\n"));
    EXPECT_TRUE(Has(whole, "/FontFile2 "));
    // Far larger than the few glyphs of the subset.
    EXPECT_GT(whole.size(), subset.size() + 100000);
}

} // namespace

// ---- inputs beyond any page ----------------------------------------------------------------------

// Places, gaps and font sizes far beyond a page come out as a valid file (the sanitized build
// stops on any overflow on the way).
TEST_F(PdfExports, PlacesGapsAndFontSizesBeyondAnyPageStillGiveAValidFile) {
    struct Case {
        const char* what;
        double left, top, gapX;
        int rotation, fontSize;
    };
    const Case cases[] = {
        {"far left", -1e308, 0, 2, 0, 10},
        {"huge gap", 0, 0, 1e10, 0, 10},
        {"rotated far down", 0, 1e10, 2, 90, 10},
        {"smallest font size", 0, 0, 2, 0, std::numeric_limits<int>::min()},
        {"largest font size", 0, 0, 2, 0, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        TpgwMemoView* memo = Memo(Page(), c.left, c.top, 100, 20, "far");
        memo->SetGapX(c.gapX);
        memo->SetRotation(c.rotation);
        memo->Font()->SetSize(c.fontSize);
        filter = std::make_unique<TpgwPDFExport>(TpgwCustomExportFilter::UnlistedTag{});
        filter->SetCompressed(false);
        const std::string pdf = Export();
        EXPECT_TRUE(Has(pdf, "%%EOF"));
    }
}

// A hatched memo far taller than a JPEG can be is drawn only where it lies on the page; a
// page-sized one is drawn whole as before.
TEST_F(PdfExports, AHatchedMemoTallerThanAnImageCanBeIsDrawnWhereItLiesOnThePage) {
    TpgwMemoView* memo = Memo(Page(), 0, 10, 200, 1000000, "");
    memo->SetBrushStyle(bsCross);
    std::string ops = Operators(memo);
    const double H = 1123 * 0.75;
    EXPECT_TRUE(Has(ops, "150.00 0 0 " + TpgwPDFExport::Num((1123 - 10) * 0.75) + " 0.00 0.00 cm\r\nBI\r\n/W "
                         "201\r\n/H 1114\r\n"))
        << ops.substr(0, 200);

    memo->SetBounds(0, 10, 200, 100);
    ops = Operators(memo);
    EXPECT_TRUE(Has(ops, "150.00 0 0 75.00 0.00 " + TpgwPDFExport::Num(H - 82.5) + " cm\r\nBI\r\n/W 201\r\n/H "
                         "101\r\n"))
        << ops.substr(0, 200);

    // Wholly off the page: no picture at all.
    memo->SetBounds(0, 2000, 200, 1000000);
    EXPECT_FALSE(Has(Operators(memo), "BI\r\n"));
}

// A watermark turned across the page and printed over the rows goes out as a picture: it
// hides no row where it paints nothing, as on the screen, on any paper, at any angle. A protected
// file carries the picture as well.
TEST_F(PdfExports, ATurnedWatermarkOverTheRowsLeavesThemToBeSeen) {
    if (!HaveTool("pdftoppm")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    struct Case {
        int rotation;
        double width, height; // report units
        const char* face;
        const char* password;
    };
    const Case cases[] = {{30, 794, 1123, "黑体", ""},
                          {45, 816, 1056, "Arial", ""},
                          {90, 1123, 794, "宋体", ""},
                          {330, 912, 1056, "黑体", "secret"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " " + std::to_string(c.width));
        pages.clear();
        TpgwReportPage* page = Page();
        page->SetWidth(c.width);
        page->SetHeight(c.height);
        std::vector<TpgwView*> views;
        for (int r = 0; r < 18; ++r) {
            TpgwMemoView* row = Memo(page, 40, 40 + r * 25, c.width - 80, 20,
                                     "第" + std::to_string(r) + "行 患者 张三 ABDOMEN 123.45");
            views.push_back(row);
        }
        auto* band = new TpgwOverlay(page);
        band->SetParent(page);
        band->SetBounds(0, 0, c.width, 500);
        band->SetPrintOnTop(true);
        TpgwMemoView* mark = Memo(page, 60, 60, c.width - 120, 400, "样本 DRAFT 样本");
        mark->SetParent(band);
        mark->SetRotation(c.rotation);
        mark->SetHAlign(haCenter);
        mark->SetVAlign(vaCenter);
        mark->Font()->SetName(c.face);
        mark->Font()->SetSize(48);
        mark->Font()->SetColor(0xC0C0C0);
        views.push_back(mark);
        filter->SetUserPassword(c.password);
        const std::string pdf = Export(c.password);
        if (*c.password) continue;
        const Gray onPaper = PdfPage(pdf);
        ASSERT_GT(onPaper.Width, 0);
        TBitmap screen(static_cast<int>(c.width), static_cast<int>(c.height), pf24bit);
        screen.Canvas().Brush().SetColor(clWhite);
        screen.Canvas().FillRect(TRect{0, 0, screen.Width(), screen.Height()});
        for (TpgwView* view : views)
            view->Draw(screen.Canvas(), 1, 1, 0, 0);
        int rows = 0;
        for (std::size_t r = 0; r + 1 < views.size(); ++r) {
            const TpgwView& row = *views[r];
            const TRect box{static_cast<int>(row.Left()), static_cast<int>(row.Top()),
                            static_cast<int>(row.Left() + row.Width()),
                            static_cast<int>(row.Top() + row.Height())};
            // Under the watermark's box the row shows as it does on the screen.
            if (row.Top() < 60 || row.Top() + row.Height() > 460) continue;
            ++rows;
            double glass = 0;
            for (int y = box.Top; y < box.Bottom; ++y)
                for (int x = box.Left; x < box.Right; ++x) {
                    const TColor p = screen.Canvas().Pixel(x, y);
                    glass +=
                        1 -
                        (0.299 * GetRValue(p) + 0.587 * GetGValue(p) + 0.114 * GetBValue(p)) / 255;
                }
            EXPECT_NEAR(onPaper.Ink(box) / glass, 1.0, 0.2) << "row " << r;
        }
        EXPECT_GT(rows, 12);
    }

    // The same watermark on every page is one picture in the file, on each page's resources.
    pages.clear();
    for (int p = 0; p < 3; ++p) {
        TpgwReportPage* page = Page();
        Memo(page, 40, 40, 300, 20, "第" + std::to_string(p) + "页");
        auto* band = new TpgwOverlay(page);
        band->SetParent(page);
        band->SetBounds(0, 0, 794, 300);
        TpgwMemoView* mark = Memo(page, 60, 60, 300, 200, "样本");
        mark->SetParent(band);
        mark->SetRotation(30);
    }
    filter->SetUserPassword("");
    const std::string pdf = Export();
    EXPECT_EQ(Count(pdf, "/SMask "), 1);
    const std::vector<std::string> objects = PageObjects(pdf);
    ASSERT_EQ(objects.size(), 3u);
    for (const std::string& page : objects)
        EXPECT_TRUE(std::regex_search(page, std::regex("/XObject <<\r\n/Im\\d+ \\d+ 0 R >>")))
            << page;
}

// Watermarks that differ from page to page each keep their own picture, however alike the
// pages' overlays are otherwise: the text, the angle, the colour, the band's face a memo takes.
TEST_F(PdfExports, EachPageKeepsItsOwnWatermarkWhereTheyDiffer) {
    const std::size_t count = DifferingWatermarkPages();
    const std::string pdf = Export();
    const std::vector<std::string> objects = PageObjects(pdf);
    ASSERT_EQ(objects.size(), count);
    std::vector<std::string> images;
    for (const std::string& page : objects) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(page, m, std::regex("/XObject <<\r\n(/Im\\d+) \\d+ 0 R >>")))
            << page;
        images.push_back(m[1]);
    }
    // The last page's watermark is the first's again: the one picture serves both.
    EXPECT_EQ(images.back(), images.front());
    images.pop_back();
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << "pages " << i + 1 << " and " << j + 1;
    EXPECT_EQ(Count(pdf, "/SMask "), static_cast<int>(images.size()));
}

// Memos whose text is taller than they are: what the clip hides is not in the file's text
// either, or text extraction, search and copying find it over the row below (or above) the
// memo. Each word must read back within its own memo's box; the lines in view stay.
TEST_F(PdfExports, TextPastAMemosBoxIsNeitherSeenNorReadBack) {
    if (!HaveTool("pdftotext")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    struct Case {
        const char* face;
        int size;
        double width, height;
        int frameWidth; // 0: no frame
        TpgwVAlign valign;
        bool clipped;
        int words;
        bool fits; // the whole text lies within the box
    };
    const Case cases[] = {
        {"宋体", 8, 700, 26, 1, vaTop, true, 60, false},   // two lines of many in view
        {"Arial", 10, 300, 14, 0, vaTop, true, 30, false}, // a one-line child row
        {"Courier New", 12, 260, 40, 3, vaBottom, true, 40, false},
        {"黑体", 14, 400, 50, 0, vaCenter, true, 50, false}, // runs out at both ends
        {"Arial", 9, 500, 20, 2, vaTop, false, 50, false},   // the file clips it all the same
        {"Tahoma", 10, 300, 120, 1, vaTop, true, 24, true},
        {"宋体", 11, 200, 18, 1, vaBottom, true, 4, true},
    };
    TpgwReportPage* page = Page();
    std::vector<TpgwMemoView*> memos;
    double top = 30;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        std::string text;
        for (int w = 1; w <= c.words; ++w)
            text += (w > 1 ? " " : "") + ("c" + std::to_string(k) + "w" + std::to_string(w));
        TpgwMemoView* memo = Memo(page, 40, top, c.width, c.height, text);
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->SetVAlign(c.valign);
        memo->SetClipped(c.clipped);
        if (c.frameWidth > 0) {
            memo->Frame()->SetTyp(15);
            memo->Frame()->SetWidth(c.frameWidth);
        }
        memos.push_back(memo);
        // Rows close together, as a report's are: a line past a box lands in the next box's gap.
        top += c.height + 30;
    }
    TempDir dir;
    const std::string file = dir / "memos.pdf";
    const std::string pdf = Export();
    TempDir::WriteAll(file, pdf);
    // No ink between the rows either. The screen draws the text of a memo that is not clipped
    // on below it; the file clips every memo to its frame.
    const Gray onPaper = PdfPage(pdf);
    ASSERT_GT(onPaper.Width, 0);
    const Gray onScreen = Screen(std::vector<TpgwView*>(memos.begin(), memos.end()));
    for (std::size_t k = 0; k + 1 < memos.size(); ++k) {
        const TpgwMemoView& a = *memos[k];
        const TpgwMemoView& b = *memos[k + 1];
        const TRect gap{30, static_cast<int>(a.Top() + a.Height()) + 4, 794,
                        static_cast<int>(b.Top()) - 4};
        EXPECT_LT(onPaper.Ink(gap), 1.0) << "below case " << k;
        if (cases[k].clipped || cases[k].fits || cases[k].valign != vaTop)
            EXPECT_LT(onScreen.Ink(gap), 1.0) << "below case " << k;
        else
            EXPECT_GT(onScreen.Ink(gap), 50.0) << "below case " << k;
    }
    std::vector<std::vector<int>> found(std::size(cases));
    for (const CaseWord& w : CaseWords(file)) {
        const std::size_t k = w.Case;
        ASSERT_LT(k, std::size(cases)) << w.Read;
        const TpgwMemoView& memo = *memos[k];
        const double cx = (w.Left + w.Right) / 2, cy = (w.Top + w.Bottom) / 2;
        EXPECT_TRUE(cx >= memo.Left() && cx <= memo.Left() + memo.Width() && cy >= memo.Top() &&
                    cy <= memo.Top() + memo.Height())
            << "case " << k << ": " << w.Read << " outside the box at " << memo.Top() << " to "
            << memo.Top() + memo.Height();
        found[k].push_back(w.Number);
    }
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE("case " + std::to_string(k));
        std::vector<int>& words = found[k];
        std::sort(words.begin(), words.end());
        ASSERT_FALSE(words.empty());
        // The words in view run on from the first line shown, none lost in between.
        for (std::size_t i = 1; i < words.size(); ++i)
            EXPECT_EQ(words[i], words[i - 1] + 1);
        if (c.fits) EXPECT_EQ(words.size(), static_cast<std::size_t>(c.words));
        if (c.valign == vaTop) EXPECT_EQ(words.front(), 1);
        if (c.valign == vaBottom) EXPECT_EQ(words.back(), c.words);
        if (!c.fits) EXPECT_LT(words.size(), static_cast<std::size_t>(c.words));
    }
}

// A memo framed double, or with a shadow, prints the lines the screen lays out: the same words
// on each line, the lines a clipped box hides left out, every word inside the box. Faces, sizes,
// frame widths and sides, alignments and heights vary.
TEST_F(PdfExports, FramedMemosPrintTheLinesTheScreenLaysOut) {
    if (!HaveTool("pdftotext")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    struct Case {
        const char* face;
        int size;
        double width, height;
        int frameWidth;
        int sides; // frame sides; 0: none
        TpgwFrameStyle style;
        bool shadow;
        TpgwHAlign halign;
    };
    const Case cases[] = {
        {"宋体", 9, 230, 60, 3, 15, fsDouble, false, haLeft},
        {"Arial", 10, 181, 44, 4, 15, fsDouble, false, haRight},
        {"Courier New", 11, 263, 80, 2, 1, fsDouble, false, haLeft},  // left side only
        {"Tahoma", 8, 157, 30, 1, 2, fsDouble, false, haCenter},    // right side only
        {"黑体", 12, 317, 95, 4, 12, fsDouble, false, haLeft},      // top and bottom
        {"Arial", 9, 205, 50, 2, 15, fsSolid, true, haLeft},
        {"宋体", 10, 244, 47, 3, 15, fsDouble, true, haBlock},
    };
    TpgwReportPage* page = Page();
    std::vector<TpgwMemoView*> memos;
    double top = 20;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        std::string text;
        // Words of uneven lengths, so that some line ends just fit.
        for (int w = 1; w <= 40; ++w)
            text += (w > 1 ? " " : "") + ("c" + std::to_string(k) + "w" + std::to_string(w)) +
                    std::string(static_cast<std::size_t>((w * 7 + static_cast<int>(k)) % 5), 'x');
        TpgwMemoView* memo = Memo(page, 30 + 9.37 * static_cast<double>(k), top, c.width,
                                  c.height, text);
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->SetHAlign(c.halign);
        memo->SetClipped(true);
        memo->Frame()->SetTyp(c.sides);
        memo->Frame()->SetWidth(c.frameWidth);
        memo->Frame()->SetStyle(c.style);
        memo->Frame()->SetDropShadow(c.shadow);
        memos.push_back(memo);
        top += c.height + 30.5;
    }
    // The lines the screen shows, each a list of word numbers.
    const auto numbers = [](std::string_view line, std::size_t k) {
        std::vector<int> found;
        static const std::regex word(R"re(c(\d+)w(\d+)x*)re");
        const std::string s(line);
        for (auto it = std::sregex_iterator(s.begin(), s.end(), word); it != std::sregex_iterator();
             ++it)
            if (std::stoul((*it)[1]) == k) found.push_back(std::stoi((*it)[2]));
        return found;
    };
    std::vector<std::vector<std::vector<int>>> expected(std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        std::u16string shown;
        memos[k]->OutputText(true, &shown);
        const std::string lines = Utf16ToUtf8(shown);
        for (std::size_t from = 0; from < lines.size();) {
            std::size_t end = lines.find("\r\n", from);
            if (end == std::string::npos) end = lines.size();
            if (std::vector<int> line = numbers(std::string_view(lines).substr(from, end - from), k);
                !line.empty())
                expected[k].push_back(std::move(line));
            from = end + 2;
        }
        ASSERT_GE(expected[k].size(), 2u) << "case " << k;
    }
    TempDir dir;
    const std::string file = dir / "framed.pdf";
    TempDir::WriteAll(file, Export());
    // Each case's words by their line's top.
    std::vector<std::map<long, std::vector<int>>> printed(std::size(cases));
    for (const CaseWord& w : CaseWords(file)) {
        const std::size_t k = w.Case;
        ASSERT_LT(k, std::size(cases)) << w.Read;
        const TpgwMemoView& memo = *memos[k];
        const double x0 = w.Left, x1 = w.Right, cy = (w.Top + w.Bottom) / 2;
        // The screen puts a line's middle a pitch's half below its top, the extraction half way
        // down the face's box: they part by a pixel or so at a line the box's foot halves.
        EXPECT_TRUE(x0 >= memo.Left() && x1 <= memo.Left() + memo.Width() &&
                    cy >= memo.Top() - 2 && cy <= memo.Top() + memo.Height() + 2)
            << "case " << k << ": " << w.Read << " outside its box";
        printed[k][std::lround(cy)].push_back(w.Number);
    }
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        std::vector<std::vector<int>> lines;
        for (auto& [y, words] : printed[k]) lines.push_back(words);
        EXPECT_EQ(lines, expected[k]) << "case " << k << " (" << cases[k].face << " "
                                      << cases[k].size << ", frame " << cases[k].frameWidth << ")";
    }
}

// A fixed memo whose note wraps past its box, in prepared rows: under a sibling that grows and
// moves it, in one and two page columns, in a row split at the page's foot, with a one-line
// child row below. What a reader sees of each page keeps to the objects: no ink outside their
// boxes in the page's picture, and every word our PDF holds within the box of an object whose
// text has it.
TEST_F(PdfExports, PreparedRowsKeepEveryMemosTextInItsBox) {
    if (!HaveTool("pdftotext")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    struct Case {
        int columns;
        double title;  // pushes the first row to the page's foot: the row splits
        int growWords; // the sibling above grows by its lines and moves the memo down
        double fixedHeight;
        int fontHeight;
        int frameWidth;
        const char* face;
    };
    const Case cases[] = {
        {1, 600, 1, 26, -11, 1, "宋体"},  {2, 600, 30, 26, -11, 1, "宋体"},
        {1, 960, 60, 26, -11, 1, "宋体"}, {2, 985, 10, 40, -15, 3, "黑体"},
        {1, 0, 5, 14, -12, 0, "Arial"},
    };
    const double margin = 10 * pg01cm;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, title " + std::to_string(c.title) +
                     ", " + c.face);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(
            report->LoadFromFile(std::string(LUMETRA_TESTDATA_DIR) + "/fixed_memos.pg3", false))
            << report->Errors().Text();
        report->SetShowProgress(false);
        auto* page = dynamic_cast<TpgwReportPage*>(report->FindObject("Page1"));
        ASSERT_NE(page, nullptr);
        page->SetColumns(c.columns);
        report->FindObject("Title")->SetHeight(c.title);
        std::string grow;
        for (int w = 1; w <= c.growWords; ++w)
            grow += (w > 1 ? " gr" : "gr") + std::to_string(w);
        dynamic_cast<TpgwMemoView*>(report->FindObject("Grow"))->SetText(grow);
        auto* fixed = dynamic_cast<TpgwMemoView*>(report->FindObject("Fixed"));
        fixed->SetHeight(c.fixedHeight);
        fixed->Font()->SetName(c.face);
        fixed->Font()->SetHeight(c.fontHeight);
        fixed->Frame()->SetTyp(c.frameWidth > 0 ? 15 : 0);
        fixed->Frame()->SetWidth(std::max(c.frameWidth, 1));
        ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();

        TempDir dir;
        const std::string file = dir / "rows.pdf";
        filter->SetFileName(file);
        filter->SetShowDialog(false);
        ASSERT_TRUE(report->ExportTo(filter.get())) << report->Errors().Text();
        const ShellResult read = Shell("pdftotext -bbox '" + file + "' -");
        ASSERT_EQ(read.Status, 0) << read.Out;
        std::vector<std::string> pdfPages;
        for (std::size_t at = read.Out.find("<page "); at != std::string::npos;
             at = read.Out.find("<page ", at + 1))
            pdfPages.push_back(read.Out.substr(at, read.Out.find("</page>", at) - at));
        auto& store = *report->PreviewPages();
        ASSERT_EQ(static_cast<int>(pdfPages.size()), store.GetCount());

        int firstWords = 0;
        for (int p = 0; p < store.GetCount(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            struct Box {
                double left, top, right, bottom; // report units on the paper
                std::vector<std::string> words;
            };
            std::vector<Box> boxes;
            for (TpgwComponent* object : store.GetPage(p)->AllObjects()) {
                auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                if (!memo) continue;
                Box box{margin + memo->AbsLeft(),
                        margin + memo->AbsTop(),
                        margin + memo->AbsLeft() + memo->Width(),
                        margin + memo->AbsTop() + memo->Height(),
                        {}};
                std::string text = memo->Text();
                std::replace(text.begin(), text.end(), '\r', ' ');
                std::replace(text.begin(), text.end(), '\n', ' ');
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t end = std::min(text.find(' ', at), text.size());
                    if (end > at) box.words.push_back(text.substr(at, end - at));
                    at = end + 1;
                }
                boxes.push_back(std::move(box));
            }

            static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                                         R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
            for (auto it = std::sregex_iterator(pdfPages[p].begin(), pdfPages[p].end(), word);
                 it != std::sregex_iterator(); ++it) {
                const std::smatch& m = *it;
                const double cx = (std::stod(m[1]) + std::stod(m[3])) / 2 / 0.75;
                const double cy = (std::stod(m[2]) + std::stod(m[4])) / 2 / 0.75;
                const std::string w = m[5];
                firstWords += w == "fx01";
                const bool held = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                    return cx >= b.left - 2 && cx <= b.right + 2 && cy >= b.top - 2 &&
                           cy <= b.bottom + 2 &&
                           std::find(b.words.begin(), b.words.end(), w) != b.words.end();
                });
                EXPECT_TRUE(held) << "'" << w << "' at " << cx << "," << cy;
            }

            TBitmap picture(794, 1123, pf24bit);
            picture.Canvas().Brush().SetColor(clWhite);
            picture.Canvas().FillRect(TRect{0, 0, 794, 1123});
            store.DrawPage(p, picture.Canvas(), 1, 1, 0, 0);
            int stray = 0;
            for (int y = 0; y < 1123; ++y)
                for (int x = 0; x < 794; ++x) {
                    const TColor px = picture.Canvas().Pixel(x, y);
                    if (GetRValue(px) + GetGValue(px) + GetBValue(px) > 3 * 128) continue;
                    stray += std::none_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                        return x >= b.left - 3 && x <= b.right + 3 && y >= b.top - 3 &&
                               y <= b.bottom + 3;
                    });
                }
            EXPECT_EQ(stray, 0) << "dark pixels outside every object";
        }
        // Each row's note begins in view, none lost.
        EXPECT_EQ(firstWords, 5);
    }
}
