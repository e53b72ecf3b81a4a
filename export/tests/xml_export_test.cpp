// The spreadsheet XML export: workbooks of small pages read back by their rows, cells and styles
// (every one checked by xmllint), the conversions of cell text, numbers and styles, the options
// dialog, failures and cancelling, and what LibreOffice makes of the fixture.

#include "export/xml_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/tests/modal_steps.h"
#include "export/export_formats.h"
#include "export/ie_matrix.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/object_handle.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/picture.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/options.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/small_windows.h"
#include "script/automation.h"

namespace {

// xmllint finds the document well-formed.
void ExpectWellFormed(const std::string& xml) {
    if (!HaveTool("xmllint")) {
        std::printf("xmllint is not installed (scripts/setup installs libxml2-utils)\n");
        return;
    }
    const TempDir dir;
    TempDir::WriteAll(dir / "book.xml", xml);
    int status = -1;
    const std::string log = RunTool("xmllint --noout '" + (dir / "book.xml") + "'", &status);
    EXPECT_EQ(status, 0) << log << xml.substr(0, 3000);
}

// The rows of the sheet, each as its cells: "index:text" for a cell with data ("index:" for an
// empty one), merges as "+across" and "v down".
std::vector<std::string> SheetRows(const std::string& xml) {
    std::vector<std::string> rows;
    static const std::regex cell(
        R"re(<Cell ss:Index="(\d+)"(?: ss:MergeAcross="(\d+)")?(?: ss:MergeDown="(\d+)")?(?: ss:StyleID="s\d+l?")?(/?)>(?:\r\n<Data ss:Type="\w+">([^<]*)</Data>)?)re");
    for (std::size_t at = xml.find("<Row ss:Height"); at != std::string::npos;
         at = xml.find("<Row ss:Height", at + 1)) {
        const std::string row = xml.substr(at, xml.find("</Row>", at) - at);
        std::string cells;
        for (auto it = std::sregex_iterator(row.begin(), row.end(), cell);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (!cells.empty()) cells += ' ';
            cells += m[1].str() + ":" + m[5].str();
            if (m[2].matched) cells += "+" + m[2].str();
            if (m[3].matched) cells += "v" + m[3].str();
        }
        rows.push_back(cells);
    }
    return rows;
}

// The Data line of the cell that holds text (as written).
std::string DataOf(const std::string& xml, const std::string& text) {
    static const std::regex data(R"re(<Data ss:Type="(\w+)">([^<]*)</Data>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), data); it != std::sregex_iterator();
         ++it)
        if ((*it)[2] == text) return (*it)[1].str() + " " + (*it)[2].str();
    return "none";
}

// The Style element that the cell holding text refers to.
std::string StyleOf(const std::string& xml, const std::string& text) {
    const std::size_t data = xml.find(">" + text + "</Data>");
    if (data == std::string::npos) return {};
    const std::size_t id = xml.rfind("ss:StyleID=\"", data);
    if (id == std::string::npos) return {};
    const std::string name = xml.substr(id + 12, xml.find('"', id + 12) - id - 12);
    const std::size_t style = xml.find("<Style ss:ID=\"" + name + "\">");
    if (style == std::string::npos) return {};
    return xml.substr(style, xml.find("</Style>", style) - style);
}

// The row numbers of the row breaks.
std::vector<int> RowBreaks(const std::string& xml) {
    std::vector<int> rows;
    static const std::regex row(R"(<RowBreak>\r\n<Row>(\d+)</Row>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), row); it != std::sregex_iterator();
         ++it)
        rows.push_back(std::stoi((*it)[1]));
    return rows;
}

class XmlExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        clock.Set(2026, 3, 4, 9, 5, 7);
        filter = std::make_unique<TpgwXMLExport>(TpgwCustomExportFilter::UnlistedTag{});
        filter->SetShowProgress(false);
        filter->SetReport(report.get());
        settings = FormatSettings();
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
    }
    void TearDown() override {
        FormatSettings() = settings;
        filter.reset();
        PageExportFixture::TearDown();
    }
    std::string Export() {
        const std::string xml = Run(*filter);
        ExpectWellFormed(xml);
        EXPECT_TRUE(xml.ends_with("</Worksheet>\r\n</Workbook>\r\n"));
        return xml;
    }
    // Three pages with one memo each at the top; the first page landscape with its own margins.
    void ThreePages() {
        for (const char* text : {"one", "two", "three"}) {
            TpgwReportPage* page = NewPage();
            Memo(page, 0, 0, 160, 20, text);
        }
        pages[0]->SetPaperSize(1);
        pages[0]->SetOrientation(poLandscape);
        pages[0]->SetLeftMargin(26.6);
        pages[0]->SetTopMargin(13.3);
        pages[0]->SetRightMargin(0);
        pages[0]->SetBottomMargin(53.2);
    }
    TpgwPictureView* Picture(TpgwReportPage* page, double left, double top) {
        auto* view = new TpgwPictureView(page);
        view->SetParent(page);
        view->SetBounds(left, top, 100, 20);
        auto bitmap = std::make_unique<TBitmap>(4, 2);
        bitmap->Canvas().Brush().SetColor(clRed);
        bitmap->Canvas().FillRect({0, 0, 4, 2});
        view->Picture()->SetGraphic(std::move(bitmap));
        return view;
    }

    std::unique_ptr<TpgwXMLExport> filter;
    FixedExportClock clock;
    TFormatSettings settings;
};

// ---- the sheet ---------------------------------------------------------------------------------

// A page whose first row stands below its top (a cross-tab's second strip of columns starts
// level with the first, under the first page's title) keeps that room: the break stands before
// it, not after it on the page before, which would then be taller than the paper holds. Small
// margins round down, never wider than the page's own.
TEST_F(XmlExports, EachPageKeepsItsOwnRoomAboveItsFirstRow) {
    for (const double top : {0.0, 60.0}) {
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(2);
        page->SetRightMargin(2.6);
        page->SetTopMargin(1.9);
        page->SetBottomMargin(0);
        Memo(page, 0, top, 160, 500, top == 0 ? "first" : "second");
    }
    const std::string xml = Export();
    // first, the room above second, second: the break before the room.
    EXPECT_EQ(SheetRows(xml), (std::vector<std::string>{"1:first 2:", "1: 2:", "1:second 2:"}));
    EXPECT_EQ(RowBreaks(xml), (std::vector<int>{1}));
    EXPECT_TRUE(Has(xml, "<PageMargins x:Bottom=\"0.00\" x:Left=\"0.07\" x:Right=\"0.09\" "
                         "x:Top=\"0.07\"/>"))
        << xml;
}

TEST_F(XmlExports, PagesFormOneSheetWithRowBreaksWhereTheNextPagesStart) {
    ThreePages();
    std::string xml = Export();
    EXPECT_EQ(Count(xml, "<Worksheet "), 1);
    EXPECT_TRUE(Has(xml, "<Worksheet ss:Name=\"Page 1\">\r\n<Table ss:ExpandedColumnCount=\"2\" "
                         "ss:ExpandedRowCount=\"6\" x:FullColumns=\"1\" x:FullRows=\"1\">\r\n"
                         "<Column ss:AutoFitWidth=\"0\" ss:Width=\"120.00\"/>\r\n<Row "))
        << xml;
    // Each page's memo lies half a unit below the page's start: a thin row apart from the page
    // before, and the page's break stands before it.
    EXPECT_EQ(SheetRows(xml),
              (std::vector<std::string>{"1:one 2:", "1: 2:", "1:two 2:", "1: 2:", "1:three 2:"}));
    EXPECT_EQ(RowBreaks(xml), (std::vector<int>{2, 4}));
    // Points are three quarters of a unit: the sheet's cells are as wide as the report's.
    EXPECT_EQ(Count(xml, "<Row ss:Height=\"15.00\">"), 3);
    // Each row the difference of its rounded edges: the half unit of a page's start is 0.37 or
    // 0.38 points as its edges round.
    EXPECT_EQ(Count(xml, "<Row ss:Height=\"0.38\">") + Count(xml, "<Row ss:Height=\"0.37\">"), 2);
    // The first page's orientation, margins and paper only.
    EXPECT_TRUE(Has(xml, "<PageSetup>\r\n<Layout x:Orientation=\"Landscape\"/>\r\n"
                         "<PageMargins x:Bottom=\"2.00\" x:Left=\"1.00\" x:Right=\"0.00\" "
                         "x:Top=\"0.50\"/>\r\n</PageSetup>\r\n<Print>\r\n<ValidPrinterInfo/>\r\n"
                         "<PaperSizeIndex>1</PaperSizeIndex>\r\n</Print>\r\n"))
        << xml;

    // Without empty lines the breaks go, for good.
    struct Case {
        bool emptyLines, pageBreaks, breaksWritten;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(c.emptyLines);
        filter->SetEmptyLines(c.emptyLines);
        filter->SetExportPageBreaks(c.pageBreaks);
        xml = Export();
        EXPECT_EQ(Has(xml, "<PageBreaks"), c.breaksWritten);
        EXPECT_FALSE(filter->ExportPageBreaks());
    }
    EXPECT_EQ(SheetRows(xml), (std::vector<std::string>{"1:one 2:", "1:two 2:", "1:three 2:"}));
}

// The pages the sheet prints on paper of width x height millimetres with the margins, column
// widths, row heights and row breaks it states: a page at every break and wherever the rows or
// columns outgrow the page, as a spreadsheet lays out its printout.
int SheetPages(const std::string& xml, double width, double height) {
    if (Has(xml, "<Layout x:Orientation=\"Landscape\"/>")) std::swap(width, height);
    std::smatch m;
    static const std::regex margins(
        R"re(<PageMargins x:Bottom="([\d.]+)" x:Left="([\d.]+)" x:Right="([\d.]+)" x:Top="([\d.]+)")re");
    if (!std::regex_search(xml, m, margins)) return -1;
    const double across = width * 72 / 25.4 - (std::stod(m[2]) + std::stod(m[3])) * 72;
    const double down = height * 72 / 25.4 - (std::stod(m[1]) + std::stod(m[4])) * 72;
    const auto lengths = [&xml](const std::regex& re) {
        std::vector<double> out;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re);
             it != std::sregex_iterator(); ++it)
            out.push_back(std::stod((*it)[1]));
        return out;
    };
    const auto pages = [](const std::vector<double>& lengths, double room,
                          const std::vector<int>& starts) {
        int count = 0;
        double used = -1;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const bool start =
                std::find(starts.begin(), starts.end(), static_cast<int>(i)) != starts.end();
            if (used < 0 || start || used + lengths[i] > room + 0.005) {
                ++count;
                used = 0;
            }
            used += lengths[i];
        }
        return count;
    };
    return pages(lengths(std::regex(R"re(<Column [^>]*ss:Width="([\d.]+)")re")), across, {}) *
           pages(lengths(std::regex(R"re(<Row ss:Height="([\d.]+)")re")), down, RowBreaks(xml));
}

// The sheet prints on the page as wide as ours: a template may give a size wider than tall
// without turning the page (a wide custom paper), which the spreadsheet only knows as its
// standard paper turned.
TEST_F(XmlExports, APageWiderThanTallPrintsLandscape) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 160, 20, "wide");
    struct Case {
        int paperSize;
        double width, height;
        bool turned, landscape;
        const char* index;
    };
    for (const Case c : {Case{256, 257, 182, false, true, "13"}, Case{256, 297, 210, false, true, "9"},
                         Case{256, 182, 257, false, false, "13"}, Case{9, 210, 297, true, true, "9"},
                         Case{9, 210, 297, false, false, "9"}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        page->SetOrientation(poPortrait);
        page->SetPaperDimensions(c.paperSize, c.width, c.height);
        if (c.turned) page->SetOrientation(poLandscape);
        const std::string xml = Export();
        EXPECT_EQ(Has(xml, "<Layout x:Orientation=\"Landscape\"/>"), c.landscape);
        EXPECT_TRUE(Has(xml, std::string("<PaperSizeIndex>") + c.index + "</PaperSizeIndex>"));
    }
}

// A page that holds nothing the sheet has a cell for (an empty report's only page, or a page
// with just a watermark, which the sheet leaves out) is still a page of the printout: without
// it the sheet prints fewer pages than ours, none at all for an empty report.
TEST_F(XmlExports, EveryPageOfOursIsAPageOfTheSheet) {
    struct Paper {
        int code;
        double width, height;
        bool landscape;
    };
    const Paper papers[] = {{9, 210, 297, false},
                            {1, 215.9, 279.4, false},
                            {9, 210, 297, true},
                            {256, 241.3, 279.4, false}};
    // e: nothing at all; w: only a turned watermark; h: a page header's line; r: rows down
    // the page.
    const char* runs[] = {"e", "w", "h", "ee", "we", "rw", "erw", "rer", "hwr"};
    for (const Paper& paper : papers) {
        for (const std::string run : runs) {
            SCOPED_TRACE(std::to_string(paper.width) + (paper.landscape ? " across " : " ") + run);
            for (TpgwReportPage* page : pages)
                delete page;
            pages.clear();
            for (const char kind : run) {
                TpgwReportPage* page = NewPage();
                page->SetPaperDimensions(paper.code, paper.width, paper.height);
                if (paper.landscape) page->SetOrientation(poLandscape);
                page->SetLeftMargin(15);
                page->SetRightMargin(10);
                page->SetTopMargin(20);
                page->SetBottomMargin(15);
                if (kind == 'h') Memo(page, 0, 0, 500, 20, "检查报告");
                for (int r = 0; kind == 'r' && r < 20; ++r)
                    Memo(page, 0, 30 + r * 25, 300, 20, "row " + std::to_string(r));
                if (kind == 'w') {
                    auto* band = new TpgwOverlay(page);
                    band->SetParent(page);
                    band->SetBounds(0, 0, 600, 400);
                    auto* mark = Memo(page, 50, 50, 500, 300, "样本 DRAFT");
                    mark->SetParent(band);
                    mark->SetRotation(30);
                }
            }
            const std::string xml = Export();
            EXPECT_EQ(SheetPages(xml, paper.width, paper.height), static_cast<int>(run.size()))
                << xml;
            // Each page of the sheet holds the text of its page of ours, and nothing else.
            const std::vector<std::string> rows = SheetRows(xml);
            std::vector<int> breaks = RowBreaks(xml);
            EXPECT_EQ(breaks.size() + 1, run.size());
            if (breaks.size() + 1 != run.size()) continue;
            breaks.push_back(static_cast<int>(rows.size()));
            for (std::size_t p = 0, row = 0; p < run.size(); ++p) {
                std::string text;
                for (; row < static_cast<std::size_t>(breaks[p]); ++row)
                    text += rows[row];
                EXPECT_EQ(Count(text, ":row "), run[p] == 'r' ? 20 : 0) << p;
                EXPECT_EQ(Count(text, ":检查报告"), run[p] == 'h' ? 1 : 0) << p;
            }
        }
    }
}

// A page whose rows fill its body, a footer reaching a few units into the bottom margin (as a
// dot-matrix page's footer snapped to its character lines does), on a page a little larger
// than the standard paper it names (a dot-matrix page cut up to whole cells): the sheet still
// prints each page of ours on one page of that paper, and keeps our top margin where it can.
TEST_F(XmlExports, RowsFillingThePagePrintOnOnePageOfTheNamedPaper) {
    struct Paper {
        int code;
        double width, height; // mm, as the page prints
        bool landscape;
    };
    const Paper papers[] = {{9, 297, 210, true}, {9, 210, 297, false}, {1, 215.9, 279.4, false},
                            {13, 257, 182, true}};
    const std::array<double, 4> marginSets[] = {{20, 20, 12, 8}, {10, 10, 10, 10}, {0, 0, 5, 5}};
    constexpr double kUnitsPerMm = 96 / 25.4;
    for (const Paper& paper : papers) {
        for (const double larger : {0.0, 1.4}) {
            for (const double into : {0.0, 8.0}) {
                for (const auto& margins : marginSets) {
                    for (const int count : {1, 3}) {
                        SCOPED_TRACE(std::to_string(paper.width) + " x " +
                                     std::to_string(paper.height) + " +" + std::to_string(larger) +
                                     " into " + std::to_string(into) + " margins " +
                                     std::to_string(margins[0]) + " pages " +
                                     std::to_string(count));
                        for (TpgwReportPage* page : pages)
                            delete page;
                        pages.clear();
                        for (int p = 0; p < count; ++p) {
                            TpgwReportPage* page = NewPage();
                            if (paper.landscape) page->SetOrientation(poLandscape);
                            page->SetPaperDimensions(paper.code, paper.width + larger / 10,
                                                     paper.height + larger);
                            page->SetLeftMargin(margins[0]);
                            page->SetRightMargin(margins[1]);
                            page->SetTopMargin(margins[2]);
                            page->SetBottomMargin(margins[3]);
                            const double across =
                                page->Width() - (margins[0] + margins[1]) * kUnitsPerMm;
                            const double body =
                                page->Height() - (margins[2] + margins[3]) * kUnitsPerMm;
                            Memo(page, 0, 0, across, 17, "title " + std::to_string(p));
                            // Two columns: a column wider than the paper still prints on
                            // one page across.
                            Memo(page, 0, body - 17 + into, across / 2, 17,
                                 "footer " + std::to_string(p));
                            Memo(page, across / 2, body - 17 + into, across / 2, 17,
                                 "of " + std::to_string(count));
                        }
                        const std::string xml = Export();
                        EXPECT_EQ(SheetPages(xml, paper.width < paper.height ? paper.width
                                                                             : paper.height,
                                             paper.width < paper.height ? paper.height
                                                                        : paper.width),
                                  count)
                            << xml;
                        EXPECT_EQ(RowBreaks(xml).size() + 1, static_cast<std::size_t>(count));
                        // Our top margin, or less only where the rows need more room.
                        std::smatch m;
                        static const std::regex top(R"re(x:Top="([\d.]+)")re");
                        ASSERT_TRUE(std::regex_search(xml, m, top));
                        EXPECT_LE(std::stod(m[1]), margins[2] / 26.6 + 1e-9);
                        if (larger == 0 && into == 0)
                            EXPECT_NEAR(std::stod(m[1]), margins[2] / 26.6, 0.01);
                    }
                }
            }
        }
    }
}

TEST_F(XmlExports, MergedCellsAndPicturesLeaveCellsOutAndTheNextCellCarriesItsIndex) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 100, 20, "a1");
    Memo(page, 100, 0, 100, 20, "a2");
    Memo(page, 200, 0, 100, 20, "a3");
    Picture(page, 300, 0);
    // Three columns wide, two rows high.
    Memo(page, 0, 20, 300, 40, "Big");
    Memo(page, 300, 20, 100, 20, "r1");
    Memo(page, 300, 40, 100, 20, "r2");
    const std::string xml = Export();
    EXPECT_EQ(SheetRows(xml),
              (std::vector<std::string>{"1:a1 2:a2 3:a3 5:", "1:Big+2v1 4:r1 5:", "4:r2 5:"}));
    EXPECT_EQ(Count(xml, "<Data "), 6);
}

TEST_F(XmlExports, CellTextStylesAndNumbers) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 100, 20, "Say \"hi\" <a> & b\r\nline\r\n2nd 3\r\n");
    TpgwMemoView* framed = Memo(page, 0, 20, 100, 20, "Framed", haBlock);
    framed->Frame()->SetTyp(ftAll);
    framed->Frame()->SetWidth(2);
    framed->Frame()->SetColor(clRed);
    framed->SetColor(clYellow);
    framed->SetVAlign(vaCenter);
    TpgwMemoView* thin = Memo(page, 0, 40, 100, 20, "Thin", haRight);
    thin->Frame()->SetTyp(FrameSide(ftBottom) | FrameSide(ftLeft));
    thin->Frame()->SetWidth(1);
    thin->Font()->SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
    thin->Font()->SetName("Courier & Co");
    struct Number {
        const char* text;
        const char* format;
        double top;
    };
    for (const Number n : {Number{"1234.50", "%2.2f", 60}, Number{"7.00", "%2.2n", 80}}) {
        TpgwMemoView* memo = Memo(page, 0, n.top, 100, 20, n.text);
        memo->DisplayFormat()->SetKind(fkNumeric);
        memo->DisplayFormat()->SetFormatStr(n.format);
    }
    std::string xml = Export();

    EXPECT_EQ(DataOf(xml, "Say &quot;hi&quot; &lt;a&gt; &amp; b&#10;line&#10;&#50;nd 3"),
              "String Say &quot;hi&quot; &lt;a&gt; &amp; b&#10;line&#10;&#50;nd 3")
        << xml;
    EXPECT_EQ(DataOf(xml, "1234.50"), "Number 1234.50");
    // A text of one line as laid out takes its style's twin that does not wrap.
    EXPECT_EQ(StyleOf(xml, "Framed"),
              "<Style ss:ID=\"s1l\">\r\n"
              "<Font ss:FontName=\"" +
                  ResolveFontFace("Arial") +
                  "\" ss:Size=\"10\" ss:Color=\"#000000\"/>\r\n"
                  "<Interior ss:Color=\"#FFFF00\" ss:Pattern=\"Solid\"/>\r\n"
                  "<Alignment ss:Horizontal=\"Justify\" ss:Vertical=\"Center\"/>\r\n"
                  "<Borders>\r\n"
                  "<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"3\" "
                  "ss:Color=\"#FF0000\"/>\r\n"
                  "<Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"3\" "
                  "ss:Color=\"#FF0000\"/>\r\n"
                  "<Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"3\" "
                  "ss:Color=\"#FF0000\"/>\r\n"
                  "<Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"3\" "
                  "ss:Color=\"#FF0000\"/>\r\n"
                  "</Borders>\r\n");
    const std::string thinStyle = StyleOf(xml, "Thin");
    EXPECT_TRUE(Has(thinStyle, "<Font ss:FontName=\"" + ResolveFontFace("Courier & Co") +
                                   "\" ss:Size=\"10\" ss:Color=\"#000000\" ss:Bold=\"1\" "
                                   "ss:Italic=\"1\" ss:Underline=\"Single\" "
                                   "ss:StrikeThrough=\"1\"/>"))
        << thinStyle;
    // Transparent comes out white.
    EXPECT_TRUE(Has(thinStyle, "<Interior ss:Color=\"#FFFFFF\" ss:Pattern=\"Solid\"/>"));
    EXPECT_TRUE(Has(thinStyle, "<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" "
                               "ss:Weight=\"1\" ss:Color=\"#000000\"/>\r\n<Border "
                               "ss:Position=\"Bottom\""))
        << thinStyle;
    EXPECT_TRUE(Has(StyleOf(xml, "1234.50"), "<NumberFormat ss:Format=\"0.00\"/>"));
    // The default money format keeps its grouping: without it 12,345.60 would read 12345.6.
    EXPECT_TRUE(Has(StyleOf(xml, "7.00"), "<NumberFormat ss:Format=\"#,##0.00\"/>"));
    EXPECT_EQ(DataOf(xml, "7.00"), "Number 7.00");

    filter->SetExportStyles(false);
    xml = Export();
    EXPECT_FALSE(Has(xml, "<Styles>"));
    EXPECT_FALSE(Has(xml, "ss:StyleID"));
}

// A style names the face the layout drew with, not the name the report asked for, so that the
// reader draws the text in the widths it was laid out for.
TEST_F(XmlExports, StylesNameTheFaceTheLayoutDrewWith) {
    TpgwReportPage* page = NewPage();
    const char* const names[] = {"Arial", "宋体", "黑体", "No Such Face"};
    double top = 0;
    for (const char* name : names) {
        TpgwMemoView* memo = Memo(page, 0, top, 100, 20, std::string("in ") + name);
        memo->Font()->SetName(name);
        top += 20;
    }
    const std::string xml = Export();
    for (const char* name : names) {
        const std::string face = ResolveFontFace(name);
        ASSERT_NE(face, name) << "the test needs a name that resolves to another face";
        EXPECT_TRUE(Has(StyleOf(xml, std::string("in ") + name),
                        "<Font ss:FontName=\"" + TpgwXMLExport::EscapeData(face) + "\" "))
            << name << " -> " << face << "\n"
            << StyleOf(xml, std::string("in ") + name);
        // The Chinese faces carry their character set, for a reader that lacks the face.
        const bool chinese = std::string(name) == "宋体" || std::string(name) == "黑体";
        EXPECT_EQ(Has(StyleOf(xml, std::string("in ") + name), "\" x:CharSet=\"134\" "), chinese)
            << StyleOf(xml, std::string("in ") + name);
    }
}

TEST_F(XmlExports, NumericMemosBecomeNumbersOnlyWhenTheyReadAsNumbers) {
    struct Case {
        const char* text;
        TpgwFormatKind kind;
        const char* decimalSeparator;
        const char* format;
        const char* data;
    };
    const Case cases[] = {
        {"1,234.50", fkNumeric, "", "%2.2n", "Number 1234.50"},
        {" -12.5 ", fkNumeric, ".", "", "Number -12.5"},
        {"1,234.50", fkText, "", "%2.2n", "String 1,234.50"},
        {"12 kg", fkNumeric, "", "%2.0f", "String 12 kg"},
        // The format's decimal comma is the system's thousands separator: not dropped, or the
        // value would be a hundred times too large.
        {"1234,50", fkNumeric, ",", "%2.2f", "Number 1234.50"},
        // Made of number characters without being a number: kept as text.
        {"1-2", fkNumeric, "", "", "String 1-2"},
        {"--", fkNumeric, "", "", "String --"},
        // A number the cell's number format would show otherwise: without the grouping, with
        // two decimals, grouped and with two decimals, without its decimals ("0.##").
        {"1,234.50", fkNumeric, "", "", "String 1,234.50"},
        {"1,234.500", fkNumeric, "", "#,##0.000", "String 1,234.500"},
        {"1234", fkNumeric, "", "%d", "String 1234"},
        {"91.3", fkNumeric, ".", "%g", "String 91.3"},
    };
    TpgwReportPage* page = NewPage();
    TpgwMemoView* memo = Memo(page, 0, 0, 100, 20, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        memo->SetText(c.text);
        memo->DisplayFormat()->SetKind(c.kind);
        memo->DisplayFormat()->SetDecimalSeparator(c.decimalSeparator);
        memo->DisplayFormat()->SetFormatStr(c.format);
        const std::string xml = Export();
        const std::string expected = c.data;
        EXPECT_EQ(DataOf(xml, expected.substr(expected.find(' ') + 1)), expected) << xml;
    }
    // An empty numeric memo is an empty text cell, never an empty number.
    memo->SetText("");
    memo->DisplayFormat()->SetKind(fkNumeric);
    EXPECT_TRUE(Has(Export(), "<Data ss:Type=\"String\"></Data>"));
}

TEST(XmlExportText, EscapingCellText) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
        // Digits right after a break are references until another character comes; entities
        // keep the run going.
        {"a\r\n12x3", "a&#10;&#49;&#50;x3"},
        {"x\r\n&1\r\n\r\n9", "x&#10;&amp;&#49;&#10;&#10;&#57;"},
        {"超声\r\n5", "超声&#10;&#53;"},
        // A lone line feed goes; a lone carriage return stays.
        {"x\ny\rz", "xy\rz"},
        // Characters an XML document cannot hold go too; the tab stays.
        {std::string("a\x01"
                     "b\tc\x1f",
                     6),
         "ab\tc"},
        {"U+FFFE \xEF\xBF\xBE, U+FFFF \xEF\xBF\xBF, U+FFFD \xEF\xBF\xBD",
         "U+FFFE , U+FFFF , U+FFFD \xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwXMLExport::EscapeData(c.text), c.escaped) << c.escaped;

    EXPECT_TRUE(TpgwXMLExport::IsNumericText(""));
    EXPECT_TRUE(TpgwXMLExport::IsNumericText(" 1,234.50-"));
    EXPECT_FALSE(TpgwXMLExport::IsNumericText("1e5"));
    EXPECT_FALSE(TpgwXMLExport::IsNumericText("¥12"));
}

// The paper goes by the format's code: the page's own standard code, or the standard paper of a
// size of its own in either orientation; none for a size no standard paper has.
TEST(XmlExportText, PaperSizeIndex) {
    struct Case {
        int code;
        double width, height;
        int index;
    };
    const Case cases[] = {{9, 210, 297, 9},      {1, 215.9, 279.4, 1}, {256, 176, 250, 34},
                          {256, 257, 182, 13},   {256, 279, 216, 1},   {256, 200, 140, 0},
                          {0, 210, 297, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(TpgwXMLExport::SpreadsheetPaperSizeIndex(c.code, c.width, c.height), c.index)
            << c.code << " " << c.width << "x" << c.height;
}

TEST(XmlExportText, NumberFormatsAndAlignment) {
    struct Format {
        const char* format;
        std::string spreadsheet;
    };
    const Format formats[] = {{"%2.2f", "0.00"},      {"%2.0f", "0"},
                              {"%g", "0.##"},         {"%2.2m", "#,##0.00"},
                              {"%2.3n", "#,##0.000"}, {"%n", "#,##0"},
                              {"%d", "#,##0.00"},     {"%2.xf", "0"},
                              {"", "#,##0.00"},       {"%.99f", "0." + std::string(30, '0')}};
    for (const Format& f : formats)
        EXPECT_EQ(TpgwXMLExport::SpreadsheetNumberFormat(f.format), f.spreadsheet) << f.format;

    struct Rotation {
        int rotation;
        const char* attribute;
    };
    const Rotation rotations[] = {{0, ""},
                                  {1, " ss:Rotate=\"1\""},
                                  {90, " ss:Rotate=\"90\""},
                                  {91, ""},
                                  {180, ""},
                                  {269, ""},
                                  {270, " ss:Rotate=\"-90\""},
                                  {300, " ss:Rotate=\"-60\""},
                                  {359, " ss:Rotate=\"-1\""}};
    TpgwIEMStyle style;
    for (const Rotation& r : rotations) {
        style.Rotation = r.rotation;
        EXPECT_EQ(TpgwXMLExport::SpreadsheetAlignment(style),
                  std::string("<Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Top\" "
                              "ss:WrapText=\"1\"") +
                      r.attribute + "/>")
            << r.rotation;
    }
    style.Rotation = 0;
    style.HAlign = haCenter;
    style.VAlign = vaBottom;
    EXPECT_EQ(TpgwXMLExport::SpreadsheetAlignment(style),
              "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\" ss:WrapText=\"1\"/>");
}

TEST_F(XmlExports, PrologueAndDocumentPropertiesWithTheTimeInUtc) {
    const char* zone = std::getenv("TZ");
    const std::string savedZone = zone ? zone : "";
    struct RestoreZone {
        const char* zone;
        std::string saved;
        ~RestoreZone() {
            if (zone)
                setenv("TZ", saved.c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
    } restoreZone{zone, savedZone};
    // Eight hours east of UTC.
    setenv("TZ", "CST-8", 1);
    tzset();

    report->ReportOptions()->SetName("Exam <1> & co");
    report->ReportOptions()->SetAuthor("Dr. \"Li\"");
    report->ReportOptions()->SetVersionMajor("1");
    report->ReportOptions()->SetVersionMinor("2");
    report->ReportOptions()->SetVersionRelease("3");
    report->ReportOptions()->SetVersionBuild("4");
    filter->SetCreator("Lumetra <x>?");
    Memo(NewPage(), 0, 0, 100, 20, "x");
    std::string xml = Export();
    EXPECT_TRUE(xml.starts_with(
        "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
        "<?pg-application created=\"Lumetra &lt;x&gt;?\"?>\r\n<?pg-application homesite="))
        << xml.substr(0, 300);
    EXPECT_TRUE(Has(xml, "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"
                         "\r\n<Title>Exam &lt;1&gt; &amp; co</Title>\r\n"
                         "<Author>Dr. &quot;Li&quot;</Author>\r\n"
                         "<Created>2026-03-04T01:05:07Z</Created>\r\n"
                         "<Version>1.2.3.4</Version>\r\n</DocumentProperties>\r\n"))
        << xml;
    // Every line ends in CR LF.
    EXPECT_EQ(Count(xml, "\n"), Count(xml, "\r\n"));

    // Early in the morning here is the day before in UTC.
    clock.Set(2026, 1, 1, 3, 0, 0);
    xml = Export();
    EXPECT_TRUE(Has(xml, "<Created>2025-12-31T19:00:00Z</Created>")) << xml;
}

// Noncharacters from data or a script in a cell, the title or the author: the workbook stays
// well-formed.
TEST_F(XmlExports, NoncharactersLeaveTheWorkbookWellFormed) {
    report->ReportOptions()->SetName("Exam\xEF\xBF\xBF");
    report->ReportOptions()->SetAuthor("Li\xEF\xBF\xBE");
    Memo(NewPage(), 0, 0, 100, 20, "a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c");
    const std::string xml = Export();
    ExpectWellFormed(xml);
    EXPECT_TRUE(Has(xml, "<Title>Exam</Title>\r\n<Author>Li</Author>")) << xml;
    EXPECT_TRUE(Has(xml, ">abc</Data>"));
}

// ---- properties, registration, dialog ----------------------------------------------------------

TEST_F(XmlExports, DefaultsAndRegistration) {
    TpgwXMLExport fresh(TpgwCustomExportFilter::UnlistedTag{});
    EXPECT_TRUE(fresh.ExportStyles() && fresh.ExportPageBreaks() && fresh.ShowProgress() &&
                fresh.Wysiwyg() && fresh.Background() && fresh.EmptyLines() && fresh.ShowDialog());
    EXPECT_FALSE(fresh.OpenExcelAfterExport() || fresh.SuppressPageHeadersFooters() ||
                 fresh.OverwritePrompt());
    EXPECT_EQ(fresh.Creator(), "Pagewright");
    EXPECT_EQ(fresh.FileFilter(), "XML Excel 文件 (*.xls)|*.xls");
    EXPECT_EQ(fresh.FileExtension(), ".xls");
    EXPECT_EQ(fresh.FilterCaption(), "Excel 表格 (XML)");
    // Neither file nor stream: nothing runs.
    EXPECT_FALSE(fresh.OpenOutput());

    RegisterXMLExport();
    std::unique_ptr<TpgwCustomExportFilter> made = MakeExportFilter("XML");
    ASSERT_NE(dynamic_cast<TpgwXMLExport*>(made.get()), nullptr);
    SetPropValue(*made, "OpenExcelAfterExport", Variant(true));
    SetPropValue(*made, "EmptyLines", Variant(false));
    EXPECT_TRUE(static_cast<TpgwXMLExport&>(*made).OpenExcelAfterExport());
    EXPECT_FALSE(static_cast<TpgwXMLExport&>(*made).EmptyLines());
}

class TDialogXMLExport : public TpgwXMLExport {
public:
    TDialogXMLExport() : TpgwXMLExport(UnlistedTag{}) {}
    TpgwXMLExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = TpgwXMLExport::CreateDialog();
        Dialog = static_cast<TpgwXMLExportDialog*>(dialog.get());
        return dialog;
    }
};

TEST_F(XmlExports, TheDialogTiesPageBreaksEmptyLinesAndHeadersToContinuous) {
    const TempDir dir;
    TDialogXMLExport xml;
    xml.SetReport(report.get());
    struct Case {
        bool emptyLines, suppress, pageBreaks; // the options before
        bool shownContinuous, shownBreaks;     // the boxes as shown
        bool continuous, breaks;               // the boxes as left
        bool exportBreaks;                     // ExportPageBreaks after; EmptyLines and
                                               // suppression follow continuous
    };
    const Case cases[] = {
        {true, false, true, false, true, false, true, true},
        {true, false, true, false, true, true, true, false},
        {false, false, true, true, false, false, true, true},
        {true, true, true, true, false, true, false, false},
        {true, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        auto recorder = std::make_unique<TRecordingReporter>();
        TRecordingReporter::DialogAnswer answer;
        answer.Confirmed = true;
        answer.FileName = dir / "chosen.xls";
        recorder->QueueDialogAnswer(answer);
        TRecordingReporter* boxes = recorder.get();
        TScopedReporter scope(std::move(recorder));
        xml.SetEmptyLines(c.emptyLines);
        xml.SetSuppressPageHeadersFooters(c.suppress);
        xml.SetExportPageBreaks(c.pageBreaks);
        xml.SetOpenExcelAfterExport(true);
        Application()->QueueCall([&] {
            TpgwXMLExportDialog* d = xml.Dialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), "导出到 Excel");
            EXPECT_EQ(d->OpenExcelCB->Caption(), "在导出后打开 Excel");
            EXPECT_EQ(d->ContinuousCB->Caption(), "继续");
            EXPECT_TRUE(d->OpenExcelCB->Checked());
            EXPECT_EQ(d->ContinuousCB->Checked(), c.shownContinuous);
            EXPECT_EQ(d->PageBreaksCB->Checked(), c.shownBreaks);
            d->ContinuousCB->SetChecked(c.continuous);
            d->PageBreaksCB->SetChecked(c.breaks);
            d->WCB->SetChecked(false);
            d->BackgrCB->SetChecked(false);
            d->OpenExcelCB->SetChecked(false);
            d->OkB->Click();
        });
        ASSERT_EQ(xml.AskOptions(), 1);
        EXPECT_EQ(xml.ExportPageBreaks(), c.exportBreaks);
        EXPECT_EQ(xml.EmptyLines(), !c.continuous);
        EXPECT_EQ(xml.SuppressPageHeadersFooters(), c.continuous);
        EXPECT_FALSE(xml.Wysiwyg() || xml.Background() || xml.OpenExcelAfterExport());
        EXPECT_EQ(xml.FileName(), dir / "chosen.xls");
        ASSERT_EQ(boxes->Dialogs.size(), 1u);
        EXPECT_EQ(boxes->Dialogs[0].Filter, "XML Excel 文件 (*.xls)|*.xls");
        xml.SetWysiwyg(true);
        xml.SetBackground(true);
    }

    // On behalf of another exporter: the box is hidden and opening is off.
    xml.SetSlaveMode(true);
    xml.SetOpenExcelAfterExport(true);
    Application()->QueueCall([&] {
        EXPECT_FALSE(xml.Dialog->OpenExcelCB->Visible());
        xml.Dialog->OkB->Click();
    });
    ASSERT_EQ(xml.AskOptions(), 1);
    EXPECT_FALSE(xml.OpenExcelAfterExport());
}

// ---- failures and cancelling -------------------------------------------------------------------

TEST_F(XmlExports, FailuresGoWhereTheSilentModeSaysAndLeaveNothingHalfWritten) {
    Memo(NewPage(), 0, 0, 100, 20, "written");
    const TempDir dir;
    const auto runTo = [&](const std::string& file) {
        report->Errors().Clear();
        filter->SetFileName(file);
        ASSERT_TRUE(filter->OpenOutput());
        filter->EnterPage(pages[0], 0);
        for (TpgwComponent* object : pages[0]->AllObjects())
            filter->WriteItem(object);
        filter->LeavePage(pages[0], 0);
        filter->CloseOutput();
    };
    report->EngineOptions()->SetNewSilentMode(simSilent);

    // A folder that is not there: an error, no file.
    runTo(dir / "missing/book.xls");
    EXPECT_TRUE(Has(report->Errors().Text(), "Cannot create file")) << report->Errors().Text();
    EXPECT_EQ(dir.EntryCount(), 0u);

    // A full disk: the earlier file stays as it was, and no temporary file is left.
    const std::string target = dir / "book.xls";
    TempDir::WriteAll(target, "earlier");
    SetSafeFileFailureForTesting(ENOSPC);
    struct Restore {
        ~Restore() { SetSafeFileFailureForTesting(0); }
    } restore;
    runTo(target);
    EXPECT_NE(report->Errors().Text(), "");
    EXPECT_EQ(TempDir::ReadAll(target), "earlier");
    EXPECT_EQ(dir.EntryCount(), 1u);

    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter* boxes = recorder.get();
    {
        TScopedReporter scope(std::move(recorder));
        report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
        runTo(target);
        EXPECT_EQ(boxes->Boxes.size(), 1u);
    }
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    EXPECT_THROW(runTo(target), Exception);
    SetSafeFileFailureForTesting(0);

    // The spreadsheet program cannot be reached: said so, and the written file stays whole.
    report->EngineOptions()->SetNewSilentMode(simSilent);
    filter->SetOpenExcelAfterExport(true);
    runTo(target);
    EXPECT_TRUE(Has(report->Errors().Text(), "Excel.Application")) << report->Errors().Text();
    const std::string xml = TempDir::ReadAll(target);
    EXPECT_TRUE(Has(xml, ">written</Data>"));
    ExpectWellFormed(xml);
}

// The spreadsheet program's automation server as far as the export drives it: every call in
// one log, and at "Open" whether the file is complete by then.
class TSpreadsheetServer : public IksDispatch {
public:
    explicit TSpreadsheetServer(std::vector<std::string>& log) : log_(log) {}
    std::int32_t GetIDsOfNames(std::u16string_view name, std::uint32_t,
                               std::int32_t& dispId) override {
        names_.push_back(Utf16ToUtf8(name));
        dispId = static_cast<std::int32_t>(names_.size()) - 1;
        return S_OK;
    }
    std::int32_t Invoke(std::int32_t dispId, std::uint32_t, std::uint16_t flags,
                        TksDispParams& params, Variant* result, TksExcepInfo&) override {
        const std::string& name = names_.at(static_cast<std::size_t>(dispId));
        std::string call = name;
        if (flags == DISPATCH_PROPERTYPUT) call += params.Args.at(0).AsBool() ? "=true" : "=?";
        if (name == "Open") {
            const std::string file = VarToStr(params.Args.at(0));
            call += " " + file;
            if (TempDir::ReadAll(file).ends_with("</Workbook>\r\n")) call += " (complete)";
        }
        log_.push_back(call);
        if (name == "WorkBooks" && result) {
            books_ =
                std::make_unique<TksAutomationObject>(std::make_shared<TSpreadsheetServer>(log_));
            *result = ObjectToVariant<TObject>(books_.get());
        }
        return S_OK;
    }

private:
    std::vector<std::string>& log_;
    std::vector<std::string> names_;
    std::unique_ptr<TksAutomationObject> books_;
};

TEST_F(XmlExports, TheWrittenFileIsHandedToTheSpreadsheetProgram) {
    std::vector<std::string> log;
    int servers = 0;
    RegisterOleFactory("Excel.Application", [&]() -> std::shared_ptr<IksDispatch> {
        ++servers;
        return std::make_shared<TSpreadsheetServer>(log);
    });
    struct Unregister {
        ~Unregister() { UnregisterOleFactory("Excel.Application"); }
    } unregister;
    Memo(NewPage(), 0, 0, 100, 20, "x");
    const TempDir dir;
    filter->SetOpenExcelAfterExport(true);
    filter->SetFileName(dir / "book.xls");
    ASSERT_TRUE(filter->OpenOutput());
    filter->CloseOutput();
    EXPECT_EQ(report->Errors().Text(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"Visible=true", "WorkBooks",
                                             "Open " + (dir / "book.xls") + " (complete)"}));
    // A stream is never opened.
    Export();
    EXPECT_EQ(servers, 1);
}

// Cancels its progress window at the first page boundary: the window ticks there, and the call
// queued while it opens runs at that tick.
class TCancellingXMLExport : public TpgwXMLExport {
public:
    TCancellingXMLExport() : TpgwXMLExport(UnlistedTag{}) {}

protected:
    std::unique_ptr<TpgwProgress> CreateProgress() override {
        std::unique_ptr<TpgwProgress> progress = TpgwXMLExport::CreateProgress();
        TpgwProgress* window = progress.get();
        Application()->QueueCall([window] {
            EXPECT_EQ(window->Position(), 0);
            Application()->QueueCall([window] {
                EXPECT_EQ(window->Position(), 1);
                window->SetCancelled(true);
            });
        });
        return progress;
    }
};

TEST_F(XmlExports, CancellingEndsTheRowsAndTheWorkbookStaysWhole) {
    ThreePages();
    TCancellingXMLExport cancelling;
    cancelling.SetReport(report.get());
    cancelling.SetShowProgress(true);
    const std::string xml = Run(cancelling);
    ExpectWellFormed(xml);
    // The first page and the row where the second begins, left empty.
    EXPECT_EQ(SheetRows(xml), (std::vector<std::string>{"1:one 2:", ""}));
    EXPECT_EQ(RowBreaks(xml), (std::vector<int>{2}));
    EXPECT_TRUE(xml.ends_with("</PageBreaks>\r\n</Worksheet>\r\n</Workbook>\r\n"));
}

// ---- an independent reader ---------------------------------------------------------------------

// The fixture through the driver, as LibreOffice reads it: every memo's text, numbers as
// numbers, and the merged cells of the memos that span several columns.
TEST_F(XmlExports, LibreOfficeReadsTheFixture) {
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(
        report->LoadFromFile(std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3", false))
        << report->Errors().Text();
    report->SetShowProgress(false);
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    const TempDir dir;
    filter->SetShowDialog(false);
    filter->SetShowProgress(true);
    filter->SetFileName(dir / "fixture.xls");
    ASSERT_TRUE(report->ExportTo(filter.get())) << report->Errors().Text();
    EXPECT_EQ(report->Errors().Text(), "");
    const std::string xml = TempDir::ReadAll(dir / "fixture.xls");
    ExpectWellFormed(xml);
    EXPECT_EQ(RowBreaks(xml).size(), 2u);
    EXPECT_EQ(DataOf(xml, "3703.50"), "Number 3703.50");

    if (!HaveTool("soffice") || !HaveTool("unzip"))
        LUMETRA_MISSING_TOOL() << "soffice or unzip is missing: scripts/setup installs "
                        "libreoffice-calc-nogui and unzip";
    const std::string soffice = "cd '" + dir.Path() + "' && " + Office::Command() +
                                "--infilter=\"Calc MS Excel 2003 XML\" --convert-to ";
    int status = -1;
    // Comma, quote, UTF-8, and cells as their values rather than as shown.
    std::string log = RunTool(
        soffice + "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false' fixture.xls",
        &status);
    ASSERT_EQ(status, 0) << log;
    const std::string csv = TempDir::ReadAll(dir / "fixture.csv");
    for (const char* expected :
         {"检查报告 Export fixture", "Page 1 of 3", "Page 3 of 3", "Left 1", "Left 3", "Center",
          "Right", "Block text that wraps", "Shadow", "Bold H2O", "腹部超声：肝脏大小正常",
          "\"Say \"\"hi\"\" <a> & b; semi\"", "to the top", "Footer"})
        EXPECT_TRUE(Has(csv, expected)) << expected << "\n" << csv;
    // Numbers as the numbers they are: their text would keep its two decimals.
    for (const char* number : {",1234.5,", ",2469,", ",3703.5,"})
        EXPECT_TRUE(Has(csv, number)) << number << "\n" << csv;

    log = RunTool(soffice + "ods fixture.xls", &status);
    ASSERT_EQ(status, 0) << log;
    const std::string content = RunTool("unzip -p '" + (dir / "fixture.ods") + "' content.xml");
    EXPECT_TRUE(Has(content, "office:value-type=\"float\" office:value=\"3703.5\""));
    EXPECT_GT(Count(content, "table:number-columns-spanned=\""), 3) << content.substr(0, 3000);
    EXPECT_GT(Count(content, "table:number-rows-spanned=\""), 0);
}

} // namespace
