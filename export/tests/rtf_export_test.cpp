// The RTF export: documents of small pages against golden files, the rules every document
// keeps (colour and font words name table entries, rows have as many cells as cell edges,
// braces balance), rich text merged into the document's tables, pictures read back by our own
// metafile player, the options dialog, and what LibreOffice shows of the fixture.

#include "export/rtf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tests/modal_steps.h"
#include "export/export_formats.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/tests/reader_prints.h"
#include "export/tests/rich_view_stand_in.h"
#include "report/line_view.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/core/safe_file.h"
#include "testing/scoped_env.h"
#include "tools/pgwprep/tests/run_pgwprep.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/windows_metafile.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/options.h"
#include "report/picture_view.h"
#include "report/report.h"

// A test printing through Writer is skipped, or fails where the tools are required, without it.
#define REQUIRE_WRITER_PRINTS()                                                                \
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdftoppm") ||             \
        !HaveTool("pdfinfo"))                                                                  \
    LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup installs "   \
                              "libreoffice-writer-nogui and poppler-utils"

namespace {

// Writer prints the named files of DIR (names a blank apart) as PDFs beside them: the tool's
// status and what it said.
std::pair<int, std::string> WriterPrints(const TempDir& dir, const std::string& names) {
    int status = -1;
    std::string log = RunTool("cd '" + dir.Path() + "' && timeout 120 " + Office::Command() +
                                  "--convert-to pdf " + names,
                              &status);
    return {status, log};
}

// Of a print read at dpi, the largest share of a line of pixels inked along a side, among the
// lines across a band about it (points): the side runs from0..to0 (down the page where
// vertical), the band across it from1..to1.
double LineDrawn(const Darkness& page, int dpi, bool vertical, double from0, double to0,
                 double from1, double to1) {
    const auto px = [dpi](double points) { return static_cast<int>(points * dpi / 72); };
    double most = 0;
    for (int across = px(from1); across <= px(to1); ++across) {
        int inked = 0;
        for (int along = px(from0); along <= px(to0); ++along)
            inked += (vertical ? page.At(across, along) : page.At(along, across)) >= 0.25;
        most = std::max(most, static_cast<double>(inked) / (px(to0) - px(from0) + 1));
    }
    return most;
}

std::string Blankless(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

// Writer's print of DIR/portrait.rtf and DIR/landscape.rtf shows each of our LINES (without
// blanks) on a line of its own print.
void ExpectWriterShowsEveryLine(const TempDir& dir, const std::vector<std::string>& lines) {
    const auto [status, log] = WriterPrints(dir, "portrait.rtf landscape.rtf");
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"portrait.pdf", "landscape.pdf"}) {
        SCOPED_TRACE(name);
        const std::string text = RunTool("pdftotext -enc UTF-8 -layout '" + (dir / name) + "' -");
        std::vector<std::string> shown;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            shown.push_back(Blankless(line));
        for (const std::string& line : lines)
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const std::string& s) { return Has(s, line); }))
                << line << "\n"
                << text;
    }
}

void ExpectGolden(const std::string& name, const std::string& rtf) {
    const std::string golden = Testdata("golden/" + name);
    if (std::getenv("LUMETRA_UPDATE_GOLDEN")) TempDir::WriteAll(golden, rtf);
    EXPECT_EQ(rtf, TempDir::ReadAll(golden)) << name;
}

// The entries of the table that starts with head ("{\fonttbl" or "{\colortbl;"): font entries
// by number, colour entries "\redR\greenG\blueB" from 1.
std::vector<std::string> TableEntries(const std::string& rtf, const std::string& head) {
    std::vector<std::string> entries;
    const std::size_t begin = rtf.find(head);
    if (begin == std::string::npos) return entries;
    std::string table = rtf.substr(begin + head.size());
    table = std::regex_replace(table, std::regex("\r\n"), "");
    if (head == "{\\fonttbl") {
        // An entry's alternative face ("{\*\falt NAME}") is no part of its name.
        static const std::regex entry(
            R"(^\{\\f\d+\\fcharset\d+ ([^{}]*)(\{\\\*\\falt [^}]*\})?\})");
        std::smatch m;
        while (std::regex_search(table, m, entry)) {
            std::string name = m[1];
            if (name.ends_with(';')) name.pop_back();
            entries.push_back(name);
            table = m.suffix();
        }
    } else {
        for (std::size_t at = 0; at < table.size() && table[at] != '}';) {
            const std::size_t semicolon = table.find(';', at);
            entries.push_back(table.substr(at, semicolon - at));
            at = semicolon + 1;
        }
    }
    return entries;
}

// A table row: its definition (written before and after its cells) and its cells.
struct Row {
    std::string Definition;
    std::string Cells;
};

std::vector<Row> Rows(const std::string& rtf) {
    std::vector<Row> rows;
    const std::string open = "\\pard\\intbl\r\n", close = "\\pard\\intbl{\\trowd";
    for (std::size_t at = rtf.find("\r\n\\trowd"); at != std::string::npos;
         at = rtf.find("\r\n\\trowd", at)) {
        const std::size_t definition = at + 8, cells = rtf.find(open, definition);
        const std::size_t again = rtf.find(close, cells), end = rtf.find("\\row}", again);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a row is not closed: " << rtf.substr(at, 200);
            break;
        }
        Row row{rtf.substr(definition, cells - definition),
                rtf.substr(cells + open.size(), again - cells - open.size())};
        EXPECT_EQ(rtf.substr(again + close.size(), end - again - close.size()), row.Definition);
        rows.push_back(std::move(row));
        at = end;
    }
    return rows;
}

// The row whose cells hold text.
Row RowWith(const std::string& rtf, const std::string& text) {
    for (const Row& row : Rows(rtf))
        if (Has(row.Cells, text)) return row;
    ADD_FAILURE() << "no row holds " << text;
    return {};
}

// What every document keeps: font and colour words name entries of its tables, every row has
// as many cells as its definition has cell edges, and braces balance.
void ExpectSoundRtf(const std::string& rtf) {
    const std::size_t fonts = TableEntries(rtf, "{\\fonttbl").size();
    const std::size_t colors = TableEntries(rtf, "{\\colortbl;").size();
    const std::string body = rtf.substr(rtf.find("{\\info"));
    static const std::regex word(R"(\\(f|cf|clcbpat|brdrcf|highlight)(\d+)(?![a-z]))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::size_t n = std::stoul((*it)[2]);
        EXPECT_LT(n, (*it)[1] == "f" ? fonts : colors + 1) << (*it)[0];
    }
    const std::vector<Row> rows = Rows(rtf);
    for (const Row& row : rows)
        EXPECT_EQ(Count(row.Definition, "\\cellx"), Count(row.Cells, "\\cell}")) << row.Cells;
    EXPECT_EQ(static_cast<int>(rows.size()), Count(rtf, "\\row}"));
    // A vertical merge never reaches over a page join: the reader would join the two pages'
    // cells and keep the next page's rows with the last one.
    for (const char* join : {"\\page\\par\r\n", "\\sect\r\n"}) {
        for (std::size_t at = rtf.find(join); at != std::string::npos;
             at = rtf.find(join, at + 1)) {
            const std::size_t row = rtf.find("\\trowd", at);
            if (row == std::string::npos) continue;
            const std::string definition = rtf.substr(row, rtf.find("\\pard", row) - row);
            EXPECT_FALSE(Has(definition, "\\clvmrg")) << definition;
        }
    }
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            EXPECT_GE(--depth, 0) << i;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

class RtfExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        clock.Set(2026, 3, 4, 9, 5, 0);
        filter = std::make_unique<TpgwRTFExport>(TpgwCustomExportFilter::UnlistedTag{});
        filter->SetShowProgress(false);
        filter->SetReport(report.get());
    }
    void TearDown() override {
        filter.reset();
        PageExportFixture::TearDown();
    }
    std::string Export() {
        const std::string rtf = Run(*filter);
        ExpectSoundRtf(rtf);
        return rtf;
    }
    template <class Band> Band* AddBand(TpgwReportPage* page, double top, double height) {
        auto* band = new Band(page);
        band->SetParent(page);
        band->SetBounds(0, top, 700, height);
        return band;
    }
    TpgwMemoView* BandMemo(TpgwBand* band, double left, const std::string& text) {
        auto* memo = new TpgwMemoView(band);
        memo->SetParent(band);
        memo->SetBounds(left, 0, 200, 20);
        memo->SetText(text);
        memo->Font()->SetName("Arial");
        memo->Font()->SetSize(10);
        return memo;
    }
    // A picture of a red left half and a blue right half.
    TpgwPictureView* Picture(TpgwReportPage* page, double left, double top) {
        auto* view = new TpgwPictureView(page);
        view->SetParent(page);
        view->SetBounds(left, top, 40, 20);
        view->SetStretched(true);
        view->SetKeepAspectRatio(false);
        auto bitmap = std::make_unique<TBitmap>(4, 2);
        bitmap->Canvas().Brush().SetColor(clRed);
        bitmap->Canvas().FillRect({0, 0, 2, 2});
        bitmap->Canvas().Brush().SetColor(clBlue);
        bitmap->Canvas().FillRect({2, 0, 4, 2});
        view->Picture()->SetGraphic(std::move(bitmap));
        return view;
    }

    std::unique_ptr<TpgwRTFExport> filter;
    FixedExportClock clock;
};

// ---- layout --------------------------------------------------------------------------------

TEST_F(RtfExports, OnePageWithMergedCellsFillsFramesAndEscapes) {
    report->ReportOptions()->SetName("Exam {1}");
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 300, 40, "a{b}c\\d é\r\nnext line\r\n");
    // The rows 100-130-160-190 and the column edge 200 come from the memos around "Tall".
    Memo(page, 0, 100, 100, 30, "r1");
    Memo(page, 0, 130, 100, 30, "r2");
    Memo(page, 0, 160, 100, 30, "r3");
    Memo(page, 100, 100, 200, 90, "Tall", haCenter)->SetVAlign(vaCenter);
    Memo(page, 100, 200, 100, 20, "d1");
    Memo(page, 200, 200, 100, 20, "e1", haRight);
    Memo(page, 400, 100, 100, 30, "", haRight);
    Memo(page, 400, 0, 100, 20, "White")->SetColor(clWhite);
    TpgwMemoView* yellow = Memo(page, 520, 0, 100, 20, "Yellow", haBlock);
    yellow->SetColor(clYellow);
    yellow->Frame()->SetTyp(ftAll);
    yellow->Frame()->SetWidth(2);
    yellow->Frame()->SetStyle(fsDouble);
    yellow->Frame()->SetColor(clRed);
    TpgwMemoView* dashed = Memo(page, 520, 40, 100, 20, "Dashed");
    dashed->Frame()->SetTyp(FrameSide(ftBottom));
    dashed->Frame()->SetStyle(fsDash);
    dashed->Font()->SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});

    const std::string rtf = Export();
    ExpectGolden("rtf_one_page.rtf", rtf);
    // One page: no section break, every row at 14.5 twips per unit.
    EXPECT_FALSE(Has(rtf, "\\sect"));
    EXPECT_TRUE(Has(rtf, "\\trrh-435\\trgaph15")) << rtf;
    EXPECT_TRUE(
        Has(rtf, "{\\title Exam \\{1\\}}{\\author Pagewright}{\\creatim\\yr2026\\mo03\\dy04"));
    // Three rows by two columns: one cell opening the merge, centred, up to x 300, and one
    // merged cell in each of the two rows below it; the column edge at x 200 adds none.
    const Row first = RowWith(rtf, "r1");
    EXPECT_TRUE(Has(first.Definition, "\\cellx1505\\clvmgf\\clvertalc\\cltxlrtb\\cellx4515"))
        << first.Definition;
    EXPECT_TRUE(Has(first.Cells, "r1\\cell}\\qc{"));
    for (const char* text : {"r1", "r2", "r3"})
        EXPECT_FALSE(Has(RowWith(rtf, text).Definition, "\\cellx3010")) << text;
    for (const char* text : {"r2", "r3"}) {
        const Row merged = RowWith(rtf, text);
        EXPECT_TRUE(Has(merged.Definition, "\\cellx1505\\clvmrg\\cltxlrtb\\cellx4515"))
            << merged.Definition;
        EXPECT_TRUE(Has(merged.Cells, text + std::string("\\cell}{\\fs20\\cell}")));
    }
    // Only the yellow fill is written; white and transparent give none.
    int fills = 0;
    for (const Row& row : Rows(rtf))
        fills += Count(row.Definition, "\\clcbpat");
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(Has(RowWith(rtf, "Yellow").Definition,
                    "\\clcbpat3\\clvertalt\\clbrdrt\\brdrs\\brdrw30\\brdrcf4\\brdrdb\\clbrdrl"));
    EXPECT_TRUE(Has(RowWith(rtf, "Dashed").Definition,
                    "\\clbrdrb\\brdrs\\brdrw20\\brdrcf2\\brdrdash\\cltxlrtb"));
    EXPECT_TRUE(Has(rtf, "a\\{b\\}c\\\\d \\u233\\'3f\\line\r\nnext line\\cell}"));
    // The reader moves the yellow box's text down by its double top line: no gap above it. Its
    // text keeps off the double sides' inner lines, which the reader draws over it.
    EXPECT_TRUE(Has(rtf, "\\qj{\\f0\\dbch\\af1\\loch\\fs20\\cf2\\sb0\\li60\\ri45\\fi0\\expnd0"
                         "\\expndtw0\\sl-213\\slmult0 Yellow"));
    EXPECT_TRUE(Has(rtf, "\\f0\\dbch\\af1\\loch\\fs20\\i\\b\\ul\\strike\\cf2"));
    // The empty memo: its size from the row height (30 units), no paragraph words.
    EXPECT_TRUE(Has(first.Cells, "\\qr{\\f0\\dbch\\af1\\loch\\fs20\\cf2 \\cell}")) << first.Cells;
}

TEST_F(RtfExports, PageBoundariesBecomeSectionsAndKeepRowsThatStartThere) {
    TpgwReportPage* first = NewPage();
    first->SetLeftMargin(0);
    first->SetTopMargin(0);
    TpgwReportPage* second = NewPage();
    second->SetOrientation(poLandscape);
    second->SetWidth(1123);
    second->SetHeight(794);
    second->SetLeftMargin(0);
    second->SetTopMargin(0);
    second->SetBottomMargin(10);
    // At the very top and left of both pages: the row at the boundary and column 0 hold text.
    Memo(first, 0, 0, 100, 20, "top of one");
    Memo(second, 0, 0, 100, 20, "top of two");
    Memo(second, 0, 30, 100, 20, "below on two");

    std::string rtf = Export();
    const std::string join = "\\pard\\plain\\fs2\\sb0\\sa0\\sl-2\\slmult0\\sect";
    EXPECT_EQ(Count(rtf, "\\sect\r\n"), 1);
    EXPECT_TRUE(Has(rtf, join + "\r\n\\pgwsxn16867\\pghsxn11926\\marglsxn0\\margrsxn0"
                                "\\margtsxn0\\margbsxn565\r\n\\lndscpsxn\r\n"))
        << rtf;
    for (const char* text : {"top of one", "top of two", "below on two"})
        EXPECT_TRUE(Has(rtf, text)) << text << "\n" << rtf;
    EXPECT_LT(rtf.find(join), rtf.find("top of two"));
    // 15 twips per unit on the first page, 14.5 on the last.
    EXPECT_LT(rtf.find("\\trrh-300"), rtf.find(join));
    EXPECT_GT(rtf.find("\\trrh-290"), rtf.find(join));

    filter->SetExportPageBreaks(false);
    rtf = Export();
    EXPECT_FALSE(Has(rtf, "\\sect"));
    EXPECT_FALSE(Has(rtf, "\\page\r\n"));
    EXPECT_TRUE(Has(rtf, "top of two"));
}

// Between pages of one size the join is a page break in a paragraph too low to add height, and
// the next page's section words are not repeated; a page of another size still starts a section.
// A reader draws a double line along a row's edge at the top of the row below, three border
// widths tall, and moves the text under it down by as much; ours stands astride the edge. The
// edge goes up by half the line and the text under it up by the rest (within its top gap), so
// that neither the line nor the data row's text drops into the next row's rule.
// The ink of each word on the first PAGES pages (0: every page) of Writer's print of
// DIR/NAME.rtf, within the word's box with a pixel around it taken in (the most of a word
// printed more than once).
std::map<std::string, double> WriterPagesWordInk(const TempDir& dir, const std::string& name,
                                                 int pages = 0) {
    std::map<std::string, double> ink;
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 300 " + Office::Command() +
                                        "--convert-to pdf " + name + ".rtf",
                                    &status);
    EXPECT_EQ(status, 0) << log;
    const std::string pdf = dir / (name + ".pdf");
    const std::string words = RunTool("pdftotext -bbox '" + pdf + "' -");
    static const std::regex item(
        R"re(<page |xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    int page = 0, width = 0, height = 0;
    std::string pgm;
    const unsigned char* pixels = nullptr;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), item);
         it != std::sregex_iterator(); ++it) {
        if (!(*it)[1].matched) {
            if (++page > pages && pages > 0) break;
            const std::string stem = dir / (name + "-" + std::to_string(page));
            RunTool("pdftoppm -r 96 -gray -singlefile -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " '" + pdf + "' '" + stem + "'",
                    &status);
            pgm = TempDir::ReadAll(stem + ".pgm");
            int max = 0, consumed = 0;
            if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &consumed) != 3) {
                ADD_FAILURE() << "page " << page << " not printed";
                return ink;
            }
            pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
            continue;
        }
        const auto px = [&](int i, int bound, int out) {
            return std::clamp(static_cast<int>(std::stod((*it)[i]) * 4 / 3) + out, 0, bound);
        };
        double sum = 0;
        for (int y = px(2, height, -1); y < px(4, height, 2); ++y)
            for (int x = px(1, width, -1); x < px(3, width, 2); ++x)
                sum += 1 - pixels[static_cast<std::size_t>(y) * width + x] / 255.0;
        ink[(*it)[5]] = std::max(ink[(*it)[5]], sum);
    }
    return ink;
}

// The ink of each word on the first page of Writer's print of RTF, within the word's box with a
// pixel around it taken in.
std::map<std::string, double> WriterWordInk(const std::string& rtf) {
    const TempDir dir;
    TempDir::WriteAll(dir / "rows.rtf", rtf);
    return WriterPagesWordInk(dir, "rows", 1);
}

TEST_F(RtfExports, ADoubleLineAlongARowsEdgeStandsAstrideIt) {
    const auto number = [](const std::string& text, const char* word) {
        std::smatch m;
        const std::regex pattern(std::string("\\\\") + word + "-?(\\d+)");
        return std::regex_search(text, m, pattern) ? std::stoll(m[1].str()) : -1LL;
    };
    struct Case {
        const char* what;
        double width;   // the frame's
        bool onCaption; // the caption's bottom, else the data memo's top
        double captionHeight;
    } cases[] = {{"1 px under the caption", 1, true, 30},
                 {"2 px under the caption", 2, true, 24},
                 {"4 px under the caption", 4, true, 40},
                 {"3 px over the data", 3, false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long long plain[3] = {}, sb = 0;
        for (const bool doubled : {false, true}) {
            pages.clear();
            TpgwReportPage* page = NewPage();
            TpgwMemoView* caption = Memo(page, 0, 0, 200, c.captionHeight, "Caption");
            TpgwMemoView* data = Memo(page, 0, c.captionHeight, 200, 20, "Data");
            Memo(page, 0, c.captionHeight + 20, 200, 20, "Next");
            TpgwMemoView* framed = c.onCaption ? caption : data;
            framed->Frame()->SetTyp(FrameSide(c.onCaption ? ftBottom : ftTop));
            framed->Frame()->SetWidth(c.width);
            framed->Frame()->SetStyle(doubled ? fsDouble : fsSolid);
            const std::string rtf = Export();
            const long long heights[3] = {number(RowWith(rtf, "Caption").Definition, "trrh"),
                                          number(RowWith(rtf, "Data").Definition, "trrh"),
                                          number(RowWith(rtf, "Next").Definition, "trrh")};
            const long long dataGap = number(RowWith(rtf, "Data").Cells, "sb");
            if (!doubled) {
                std::copy(heights, heights + 3, plain);
                sb = dataGap;
                continue;
            }
            // Each line of a double border a pixel wide, as ours.
            const long long border = static_cast<long long>(c.width * 15);
            EXPECT_TRUE(Has(rtf, "\\brdrw" + std::to_string(border) + "\\brdrcf2\\brdrdb"));
            EXPECT_EQ(heights[0], plain[0] - 3 * border / 2);
            EXPECT_EQ(heights[1], plain[1] + 3 * border / 2);
            EXPECT_EQ(heights[2], plain[2]);
            // The row rose by half the line; the reader moves the text down by all of it.
            EXPECT_EQ(dataGap, std::max(0LL, sb - (3 * border - 3 * border / 2)));
        }
    }
}

// Writer moves the text of every cell of a row down by the widest double line along the row's
// top, not only the text under it. Labels beside memos framed on top (double and solid, 1 to 4
// wide, of one and two lines) under a tall caption: in Writer's print each label and each line of
// the memos has the ink of its like in a row without a frame.
TEST_F(RtfExports, LibreOfficeKeepsEveryLineBesideADoubleTopFrameWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width; // the frame's; 0 for none
        TpgwFrameStyle style;
        int lines;
    } cases[] = {{0, fsSolid, 2},  {1, fsDouble, 1}, {2, fsDouble, 2}, {3, fsDouble, 1},
                 {4, fsDouble, 2}, {3, fsSolid, 1},  {4, fsSolid, 2}};
    TpgwReportPage* page = NewPage();
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        Memo(page, 0, top, 300, 30, "CAPTION" + n);
        const double height = 24 + 16 * (c.lines - 1);
        Memo(page, 0, top + 30, 80, 24, "LABEL" + n);
        std::string text = "FRAMED" + n;
        if (c.lines == 2) text += "\nSECOND" + n;
        TpgwMemoView* framed = Memo(page, 100, top + 30, 200, height, text);
        if (c.width > 0) {
            framed->Frame()->SetTyp(FrameSide(ftTop));
            framed->Frame()->SetWidth(c.width);
            framed->Frame()->SetStyle(c.style);
        }
        top += 30 + height + 10;
    }
    std::map<std::string, double> ink = WriterWordInk(Export());
    for (std::size_t k = 1; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(c.width) + (c.style == fsDouble ? " double, " : " solid, ") +
                     std::to_string(c.lines) + " lines");
        std::vector<std::string> stems = {"LABEL", "FRAMED"};
        if (c.lines == 2) stems.push_back("SECOND");
        for (const std::string& stem : stems) {
            const double whole = ink[stem + "0"];
            ASSERT_GT(whole, 0) << stem << "0";
            EXPECT_GT(ink[stem + std::to_string(k)], 0.8 * whole) << stem << k;
        }
    }
}

// A memo framed on top beside rows of another subreport spans those rows as one merged cell.
// Writer takes a top line on the merged cell's later rows for a line along those rows' tops and
// moves the text of every cell starting there down by it: the labels beside a memo framed double
// lost their foot, or all but a sliver. Labels of 8 to 12 points beside memos framed double and
// solid, 1 to 4 wide: each label and line keeps the ink of its like beside an unframed memo.
// Each framed case (width > 0) against its unframed twin of the same size and lines: each of
// its words (a stem and the case's index; "LAST" too of 3 lines) keeps 0.8 of the twin's ink.
template <typename Case, std::size_t N>
void ExpectInkOfTheUnframed(std::map<std::string, double> ink, const Case (&cases)[N],
                            std::vector<std::string> stems) {
    for (std::size_t k = 0; k < N; ++k) {
        const Case& c = cases[k];
        if (c.width == 0) continue;
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.size) + " pt, " +
                     std::to_string(c.lines) + " lines");
        const auto plain = std::find_if(std::begin(cases), std::end(cases), [&](const Case& p) {
            return p.width == 0 && p.size == c.size && p.lines == c.lines;
        });
        const std::string whole = std::to_string(plain - std::begin(cases));
        std::vector<std::string> words = stems;
        if (c.lines == 3) words.push_back("LAST");
        for (const std::string& stem : words) {
            ASSERT_GT(ink[stem + whole], 0) << stem + whole;
            EXPECT_GT(ink[stem + std::to_string(k)], 0.8 * ink[stem + whole]) << stem << k;
        }
    }
}

TEST_F(RtfExports, LibreOfficeKeepsRowsBesideAMemoFramedOnTopWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width; // the frame's; 0 for none, the case the others are held to
        TpgwFrameStyle style;
        int size; // the labels' face, points
    } cases[] = {{0, fsSolid, 10},  {1, fsDouble, 10}, {2, fsDouble, 10}, {3, fsDouble, 10},
                 {4, fsDouble, 10}, {3, fsSolid, 10},  {0, fsSolid, 8},   {2, fsDouble, 8},
                 {4, fsDouble, 8},  {0, fsSolid, 12},  {3, fsDouble, 12}};
    constexpr int kLabels = 3;
    TpgwReportPage* page = NewPage(794, 1600, false, {10, 10, 10, 10});
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        Memo(page, 0, top, 400, 30, "CAPTION" + n);
        // The labels start below the memo's top and end above its foot, so that each of their
        // rows is a later row of the memo's cell.
        const double row = 1.6 * c.size + 3;
        TpgwMemoView* framed = Memo(page, 0, top + 30, 200, 8 + kLabels * (row + 4),
                                    "FRAMED" + n + "\nMIDDLE" + n + "\nLAST" + n);
        if (c.width > 0) {
            framed->Frame()->SetTyp(FrameSide(ftTop));
            framed->Frame()->SetWidth(c.width);
            framed->Frame()->SetStyle(c.style);
        }
        for (int j = 0; j < kLabels; ++j)
            Memo(page, 220, top + 36 + j * (row + 4), 120, row,
                 "SIDE" + n + static_cast<char>('A' + j))
                ->Font()
                ->SetSize(c.size);
        top += 30 + framed->Height() + 12;
    }
    std::map<std::string, double> ink = WriterWordInk(Export());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        if (c.width == 0) continue;
        SCOPED_TRACE(std::to_string(c.width) + (c.style == fsDouble ? " double, " : " solid, ") +
                     std::to_string(c.size) + " pt");
        const auto plain = std::find_if(std::begin(cases), std::end(cases), [&](const Case& p) {
            return p.width == 0 && p.size == c.size;
        });
        const std::string whole = std::to_string(plain - std::begin(cases));
        std::vector<std::string> stems = {"FRAMED", "MIDDLE", "LAST"};
        for (int j = 0; j < kLabels; ++j)
            stems.push_back(std::string("SIDE") + static_cast<char>('A' + j));
        for (const std::string& stem : stems) {
            const auto word = [&](const std::string& number) {
                return stem.starts_with("SIDE") ? "SIDE" + number + stem.substr(4) : stem + number;
            };
            ASSERT_GT(ink[word(whole)], 0) << word(whole);
            EXPECT_GT(ink[word(std::to_string(k))], 0.8 * ink[word(whole)]) << word(std::to_string(k));
        }
    }
}

// Writer moves the text of every cell of a row under a double top line down by the line's
// height, which a row straight under another (a caption a pixel above it) cannot give up: the
// last lines of the framed memo and of the rows beside it ran under the row's foot. Memos of 2
// and 3 lines framed double 1 to 4 wide, rows beside them of 8 to 12 points, each as tall as
// ours needs: every line keeps the ink of its like beside an unframed memo.
TEST_F(RtfExports, LibreOfficeKeepsARowWithoutRoomAboveForItsDoubleTopLineWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width; // the frame's; 0 for none, the case the others are held to
        int size;     // the face of the rows beside it, points
        int lines;    // of the framed memo
    } cases[] = {{0, 9, 3}, {1, 9, 3}, {2, 9, 3}, {3, 9, 3}, {4, 9, 3}, {0, 12, 2},
                 {3, 12, 2}, {4, 12, 2}, {0, 8, 2}, {2, 8, 2}, {4, 8, 2}};
    TpgwReportPage* page = NewPage(794, 1600, false, {10, 10, 10, 10});
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        Memo(page, 0, top, 400, 24, "CAPTION" + n);
        const double line = c.size * 96.0 / 72 * 1.15;
        const double height = std::ceil(c.lines * line + 4);
        std::string text = "FRAMED" + n + "\nMIDDLE" + n;
        if (c.lines == 3) text += "\nLAST" + n;
        TpgwMemoView* framed = Memo(page, 100, top + 25, 200, height, text);
        framed->Font()->SetSize(c.size);
        if (c.width > 0) {
            framed->Frame()->SetTyp(FrameSide(ftTop));
            framed->Frame()->SetWidth(c.width);
            framed->Frame()->SetStyle(fsDouble);
        }
        Memo(page, 0, top + 25, 90, std::ceil(line + 4), "LB" + n)->Font()->SetSize(c.size);
        Memo(page, 320, top + 25, 200, height, "BESIDE" + n + "\nUNDER" + n)
            ->Font()
            ->SetSize(c.size);
        top += 25 + height + 12;
    }
    ExpectInkOfTheUnframed(WriterWordInk(Export()), cases,
                           {"LB", "FRAMED", "MIDDLE", "BESIDE", "UNDER"});
}

// Writer moves the text of every cell starting in a row down by the widest single top line
// among them: a memo as tall as its lines beside a small box framed thick, both starting in the
// row, lost its last line's foot. Boxes framed 2 to 4 wide beside memos of 2 and 3 lines of 8 to
// 12 points: each line keeps the ink of its like beside an unframed box.
TEST_F(RtfExports, LibreOfficeKeepsAMemoBesideAThickFramedBoxWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width; // the box's frame; 0 for none, the case the others are held to
        int size;     // the memo's face, points
        int lines;    // of the memo
    } cases[] = {{0, 8, 3},  {2, 8, 3},  {3, 8, 3}, {4, 8, 3}, {0, 10, 2},
                 {3, 10, 2}, {4, 10, 2}, {0, 12, 2}, {4, 12, 2}};
    TpgwReportPage* page = NewPage(794, 1600, false, {10, 10, 10, 10});
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        Memo(page, 0, top, 400, 24, "CAPTION" + n);
        const double line = c.size * 96.0 / 72 * 1.15;
        const double height = std::ceil(c.lines * line + 4);
        std::string text = "FIRST" + n + "\nMIDDLE" + n;
        if (c.lines == 3) text += "\nLAST" + n;
        Memo(page, 0, top + 25, 300, height, text)->Font()->SetSize(c.size);
        TpgwMemoView* box = Memo(page, 320, top + 25, 14, 14, "");
        if (c.width > 0) {
            box->Frame()->SetTyp(ftAll);
            box->Frame()->SetWidth(c.width);
        }
        top += 25 + height + 12;
    }
    ExpectInkOfTheUnframed(WriterWordInk(Export()), cases, {"FIRST", "MIDDLE"});
}

// Writer takes the bottom line of a memo merged over rows for a line along the top of its second
// row and moves the text of every cell starting there down by it. Memos of 1 to 3 lines of 8 to
// 12 points, as tall as their lines, in that row beside merges framed 1 to 5 wide, solid,
// dash-dot-dot and double, their first rows 1 to 16 units tall: each line keeps the ink of its
// like beside an unframed merge.
TEST_F(RtfExports, LibreOfficeKeepsTheTextInTheSecondRowOfAMergeBesideWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width; // the merge's frame; 0 for none, the case the others are held to
        TpgwFrameStyle style;
        int size;     // the texts' face, points
        int lines;    // of the memo beside
        double first; // the merge's first row
    } cases[] = {{0, fsSolid, 10, 2, 1},       {1, fsSolid, 10, 2, 1},
                 {3, fsDashDotDot, 10, 2, 1},  {5, fsSolid, 10, 2, 4},
                 {2, fsDouble, 10, 2, 1},      {0, fsSolid, 8, 3, 4},
                 {4, fsDashDotDot, 8, 3, 4},   {2, fsSolid, 8, 3, 16},
                 {0, fsSolid, 12, 1, 16},      {3, fsSolid, 12, 1, 16},
                 {5, fsDashDotDot, 12, 1, 1},  {1, fsDouble, 12, 1, 4}};
    TpgwReportPage* page = NewPage(794, 1600, false, {10, 10, 10, 10});
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        Memo(page, 0, top, 400, 24, "CAPTION" + n);
        const double line = c.size * 96.0 / 72 * 1.15;
        const double height = std::ceil(c.lines * line + 4);
        const double row = top + 25 + c.first;
        TpgwMemoView* merged = Memo(page, 0, top + 25, 90, c.first + height + 10, "M");
        if (c.width > 0) {
            merged->Frame()->SetTyp(ftAll);
            merged->Frame()->SetWidth(c.width);
            merged->Frame()->SetStyle(c.style);
        }
        // Words of descenders, which a line moved down loses first.
        std::string text = "gypsy" + n;
        if (c.lines > 1) text += "\njumpy" + n;
        if (c.lines > 2) text += "\npoppy" + n;
        Memo(page, 100, row, 200, height, text)->Font()->SetSize(c.size);
        Memo(page, 320, row, 90, std::ceil(line + 4), "gyp" + n)->Font()->SetSize(c.size);
        top = row + height + 26;
    }
    std::map<std::string, double> ink = WriterWordInk(Export());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        if (c.width == 0) continue;
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.size) + " pt, " +
                     std::to_string(c.lines) + " lines, first row " +
                     std::to_string(static_cast<int>(c.first)));
        const auto plain = std::find_if(std::begin(cases), std::end(cases), [&](const Case& p) {
            return p.width == 0 && p.size == c.size && p.lines == c.lines;
        });
        const std::string whole = std::to_string(plain - std::begin(cases));
        std::vector<std::string> stems = {"gyp", "gypsy"};
        if (c.lines > 1) stems.push_back("jumpy");
        if (c.lines > 2) stems.push_back("poppy");
        for (const std::string& stem : stems) {
            ASSERT_GT(ink[stem + whole], 0) << stem + whole;
            EXPECT_GT(ink[stem + std::to_string(k)], 0.8 * ink[stem + whole]) << stem << k;
        }
    }
}

// A heading framed double all round with a row under it: Writer moves the heading's text down by
// its own top line, so the edge under it, which goes up by half its bottom line, may go up no
// further than the heading's text can spare. Headings 2 to 4 wide, of 9 and 12 points, a few
// units taller than their line, a label beside them: in Writer's print the heading (a word of
// descenders) and the label keep the ink of their like in an unframed row. A picture framed so
// keeps its room, its edge where it is, over one row or merged over two beside two labels: the
// row under it, as tall as its text, a memo under the picture and a label beside that (words of
// descenders too) keep their ink, the picture's bottom line drawn as thin as they need.
TEST_F(RtfExports, LibreOfficeKeepsAHeadingFramedDoubleAllRoundWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width;         // the frame's; 0 for none, the case the others are held to
        int size;             // points
        bool picture = false; // framed double in the heading's place, a tight row under it
        int rows = 1;         // the labels beside the heading, one a row
    } cases[] = {{0, 9},          {2, 9},           {3, 9},           {4, 9},       {0, 12},
                 {3, 12},         {4, 12},          {0, 9, true},     {2, 9, true}, {4, 9, true},
                 {3, 9, true, 2}, {0, 12, true, 2}, {2, 12, true, 2}, {4, 12, true}};
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    double top = 20;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        const double line = c.size * 96.0 / 72 * 1.15;
        const double height = std::ceil(line + 6);
        for (int r = 0; r < c.rows; ++r)
            Memo(page, 0, top + r * height, 90, height, (r == 0 ? "LB" : "LC") + n)
                ->Font()
                ->SetSize(c.size);
        TpgwView* heading = nullptr;
        if (c.picture) {
            TpgwPictureView* picture = Picture(page, 100, top);
            picture->SetBounds(100, top, 200, c.rows * height);
            heading = picture;
        } else {
            TpgwMemoView* memo = Memo(page, 100, top, 200, height, "gypsy" + n);
            memo->Font()->SetSize(c.size);
            heading = memo;
        }
        if (c.width > 0) {
            heading->Frame()->SetTyp(ftAll);
            heading->Frame()->SetWidth(c.width);
            heading->Frame()->SetStyle(fsDouble);
        }
        const double under = c.picture ? std::ceil(line + 2) : std::ceil(line + 8);
        const double below = top + c.rows * height;
        Memo(page, 100, below, 200, under, "gappy" + n)->Font()->SetSize(c.size);
        if (c.picture) Memo(page, 0, below, 90, under, "gyp" + n)->Font()->SetSize(c.size);
        top = below + under + 16;
    }
    std::map<std::string, double> ink = WriterWordInk(Export());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        if (c.width == 0) continue;
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.size) + " pt" +
                     (c.picture ? ", a picture over " + std::to_string(c.rows) + " rows" : ""));
        const auto plain = std::find_if(std::begin(cases), std::end(cases), [&](const Case& p) {
            return p.width == 0 && p.size == c.size && p.picture == c.picture;
        });
        const std::string whole = std::to_string(plain - std::begin(cases));
        const std::vector<std::string> stems = c.picture
                                                   ? std::vector<std::string>{"LB", "gappy", "gyp"}
                                                   : std::vector<std::string>{"LB", "gypsy"};
        for (const std::string& stem : stems) {
            ASSERT_GT(ink[stem + whole], 0) << stem + whole;
            EXPECT_GT(ink[stem + std::to_string(k)], 0.8 * ink[stem + whole]) << stem << k;
        }
    }
}

TEST_F(RtfExports, PagesOfOneSizeJoinByAPageBreakThatAddsNoHeight) {
    for (int i = 0; i < 3; ++i) {
        TpgwReportPage* page = NewPage();
        for (int top = 0; top <= 1000; top += 40)
            Memo(page, 0, top, 300, 20, "page " + std::to_string(i + 1) + " row " + std::to_string(top / 40));
    }
    TpgwReportPage* wide = NewPage();
    wide->SetOrientation(poLandscape);
    wide->SetWidth(1123);
    wide->SetHeight(794);
    Memo(wide, 0, 0, 300, 20, "wide page");

    const std::string rtf = Export();
    const std::string paragraph = "\r\n\\pard\\plain\\fs2\\sb0\\sa0\\sl-2\\slmult0";
    EXPECT_EQ(Count(rtf, paragraph + "\\page\\par\r\n\\trowd"), 2) << rtf;
    EXPECT_EQ(Count(rtf, paragraph + "\\sect\r\n\\pgwsxn16867\\pghsxn11926"), 1) << rtf;
    EXPECT_EQ(Count(rtf, "\\pgwsxn"), 2);
    EXPECT_LT(rtf.find("page 3 row 25"), rtf.find("\\sect\r\n"));
    EXPECT_GT(rtf.find("wide page"), rtf.find("\\sect\r\n"));
}

// A rule along each page's foot, drawn under the page's last row, with the rows down to the foot
// and rules across the page above: the matrix gives each line a unit's row below it, which ran
// past the foot at the last one, and Writer sent the page's break to a page of its own. Each
// page's rows stay within the body the section gives them, rules or not.
TEST_F(RtfExports, ARuleAlongThePageFootKeepsThePageWithinItsBody) {
    // A paper as low as a ticket's: the rows at 15 twips a unit leave the body at 15.02 less
    // than a twip's room to spare than a taller one.
    constexpr double kMargin = 12.7 * 96 / 25.4, kFoot = 461 - kMargin;
    for (int i = 0; i < 3; ++i) {
        TpgwReportPage* page = NewPage(1119, 461, true, {6.35, 6.35, 12.7, 12.7});
        double top = kMargin;
        for (int n = 0; top + 24 <= kFoot; ++n, top += 24)
            Memo(page, 0, top, 300, 24, "p" + std::to_string(i) + " row " + std::to_string(n));
        Memo(page, 0, top, 300, kFoot - top, "p" + std::to_string(i) + " last");
        // Across the page at a row's foot, and at the page's, a little above or on it.
        for (const double at : {kMargin + 48, kFoot - (i == 1 ? 0 : 0.1)}) {
            auto* line = new TpgwLineView(page);
            line->SetParent(page);
            line->SetBounds(0, at, 300, 0);
        }
    }
    const std::string rtf = Export();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rtf, m, std::regex(R"(\\pghsxn(\d+)[\s\S]*?\\margtsxn(\d+)[\s\S]*?\\margbsxn(\d+))")));
    const int body = std::stoi(m[1]) - std::stoi(m[2]) - std::stoi(m[3]);
    int page = 0;
    for (std::size_t from = 0; from < rtf.size(); ++page) {
        const std::size_t end = std::min(rtf.find("\\page\\par", from), rtf.size());
        int used = 0;
        for (const Row& row : Rows(rtf.substr(from, end - from))) {
            ASSERT_TRUE(std::regex_search(row.Definition, m, std::regex(R"(^\\trrh-(\d+))")));
            used += std::stoi(m[1]);
        }
        // With the thin paragraph that ends the page.
        EXPECT_LE(used + 2, body) << "page " << page + 1;
        from = end == rtf.size() ? end : end + 1;
    }
    EXPECT_EQ(page, 3);
}

// A memo cut at the page's foot prints its text whole in ours, past its box. Beside it a memo
// framed 3 points wide below ends with the page: the page's last row gives up room for the
// line Writer draws under it, and Writer cut the marker's text at the row's foot, at half its
// height.
TEST_F(RtfExports, APagesLastRowGivingUpRoomKeepsItsTextWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double lastHeight; // units, the text's gap above included
        double gapY;
    };
    // A box as tall as its text, whose gap above is about the room the row gives up; a taller
    // box with a wider gap, of which the text needs a part.
    const Case cases[] = {{18, 2}, {20, 4}};
    constexpr double kMargin = 10 * 96 / 25.4, kFoot = 1123 - kMargin, kRow = 24;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
        const std::string n = std::to_string(k);
        const double last = kFoot - c.lastHeight;
        double top = kMargin;
        Memo(page, 0, top, 100, kRow, "HIGH" + n);
        for (top += kRow; top + kRow <= last - kRow; top += kRow)
            Memo(page, 0, top, 100, kRow, "r");
        Memo(page, 0, top, 100, last - top, "r");
        Memo(page, 0, last, 100, c.lastHeight, "LAST" + n)->SetGapY(c.gapY);
        TpgwMemoView* framed = Memo(page, 200, top, 200, kFoot - top, "framed");
        framed->Frame()->SetTyp(ftAll);
        framed->Frame()->SetWidth(3);
    }
    // The last page's rows are laid shorter, and give up nothing.
    Memo(NewPage(794, 1123, false, {10, 10, 10, 10}), 0, kMargin, 100, kRow, "end");
    const TempDir dir;
    TempDir::WriteAll(dir / "pages.rtf", Export());
    const auto [status, log] = WriterPrints(dir, "pages.rtf");
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 144;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        const std::string n = std::to_string(k);
        const Printed print =
            ReadPrint(dir / "pages.pdf", dir / ("page" + n), kDpi, static_cast<int>(k) + 1);
        ASSERT_TRUE(print.Words.contains("HIGH" + n) && print.Words.contains("LAST" + n));
        // The rows of pixels from a word's first inked one to its last.
        const auto inkHeight = [&](const std::string& word) {
            const auto [x0, y0, x1, y1] = print.Words.at(word);
            int first = -1, end = -1;
            for (int y = static_cast<int>(y0) - 2; y <= static_cast<int>(y1) + 2; ++y)
                for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
                    if (print.Page.At(x, y) >= 0.5) {
                        if (first < 0) first = y;
                        end = y + 1;
                        break;
                    }
            return end - first;
        };
        EXPECT_GE(inkHeight("LAST" + n), inkHeight("HIGH" + n) - 1);
    }
}

// A row cut at the page's foot (a split row) leaves its hairline down a fraction of a unit tall
// under the page's last memo: kept in a row of the next page, it held that page's top margin
// open, and Writer set the whole page lower, its last lines cut off. The next page's first row
// is its own first memo's.
TEST_F(RtfExports, AHairlineCutAtAPagesFootLeavesTheNextPageAtItsTop) {
    HairlineAtFirstPagesFoot();
    const std::string rtf = Export();
    const std::size_t join = rtf.find("\\page\\par\r\n");
    ASSERT_NE(join, std::string::npos) << rtf;
    const std::vector<Row> next = Rows(rtf.substr(join));
    ASSERT_FALSE(next.empty());
    EXPECT_TRUE(Has(next.front().Cells, "page 2")) << next.front().Definition;
}

// A diagonal shape framed on its top and bottom, across the page over a title's text: our page
// draws the diagonal alone, Writer drew the frame's sides as the cell's borders, a thick line
// over the text below. Only the picture draws it.
TEST_F(RtfExports, ADiagonalShapesFrameSidesAreNoCellBorders) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 600, 30, "title");
    for (const TpgwShapeKind kind : {skDiagonal1, skDiagonal2}) {
        TpgwShapeView* shape = Shape(page, kind);
        shape->SetBounds(0, kind == skDiagonal1 ? 36 : 110, 600, 60);
        shape->Frame()->SetTyp(FrameSide(ftTop) | FrameSide(ftBottom));
        shape->Frame()->SetWidth(3);
    }
    Memo(page, 0, 180, 600, 16, "text under them");
    const std::string rtf = Export();
    EXPECT_EQ(Count(rtf, "\\pict"), 2);
    EXPECT_FALSE(Has(rtf, "\\clbrdrt")) << rtf.substr(rtf.find("\\trowd"), 2000);
    EXPECT_FALSE(Has(rtf, "\\clbrdrb"));
}

// A page footer with a gap between its texts and a next page whose header leaves the same
// columns empty: the white cells of the gap end with the page, so that each page's table
// stands on its own page.
TEST_F(RtfExports, TheWhitePageStopsAtEveryPageJoin) {
    for (int i = 1; i <= 3; ++i) {
        TpgwReportPage* page = NewPage();
        Memo(page, 500, 0, 200, 20, "page " + std::to_string(i) + " of 3", haRight);
        for (int top = 40; top <= 960; top += 40)
            Memo(page, 0, top, 700, 20, "p" + std::to_string(i) + " row " + std::to_string(top));
        Memo(page, 0, 1000, 300, 20, "footer text");
        Memo(page, 500, 1000, 200, 20, "footer page", haRight);
    }
    const std::string rtf = Export();
    EXPECT_EQ(Count(rtf, "\\page\\par\r\n"), 2) << rtf;
    // The rows that begin the later pages open their own white cells.
    for (const char* text : {"page 2 of 3", "page 3 of 3"}) {
        const Row row = RowWith(rtf, text);
        EXPECT_FALSE(Has(row.Definition, "\\clvmrg")) << row.Definition;
    }
}

// Each face in the font table is the family the layout measured the text with, so that a reader
// draws the widths the cells were made for; a name that is not installed is the measurer's
// default too. The template's name follows as the entry's alternative, for a reader that has
// that face and not ours.
TEST_F(RtfExports, TheFontTableNamesTheFacesTheLayoutUsed) {
    TpgwReportPage* page = NewPage();
    const std::vector<std::string> requested = {"宋体", "黑体", "Arial", "No Such Face 7"};
    const std::vector<std::string> alternatives = {"\\'cb\\'ce\\'cc\\'e5", "\\'ba\\'da\\'cc\\'e5",
                                                   "Arial", "No Such Face 7"};
    for (std::size_t i = 0; i < requested.size(); ++i)
        Memo(page, 0, 30.0 * static_cast<double>(i), 300, 20, "13240.18 #" + std::to_string(i))
            ->Font()->SetName(requested[i]);

    const std::string rtf = Export();
    const std::vector<std::string> fonts = TableEntries(rtf, "{\\fonttbl");
    for (std::size_t i = 0; i < requested.size(); ++i) {
        SCOPED_TRACE(requested[i]);
        const std::string face = TFontMeasurer::Get(requested[i], {}, 16)->FaceName();
        const auto entry = std::find(fonts.begin(), fonts.end(), face);
        ASSERT_NE(entry, fonts.end()) << rtf.substr(0, 300);
        // The Chinese of a face that has none is drawn from the fallback face, in the reader too.
        const std::string cjk = i < 2 ? face : CjkFallbackFace();
        const auto cjkEntry = std::find(fonts.begin(), fonts.end(), cjk);
        ASSERT_NE(cjkEntry, fonts.end()) << rtf.substr(0, 300);
        const std::string words = "{\\f" + std::to_string(entry - fonts.begin()) + "\\dbch\\af" +
                                  std::to_string(cjkEntry - fonts.begin()) + "\\loch\\fs20";
        const std::string cells = RowWith(rtf, "13240.18 #" + std::to_string(i)).Cells;
        EXPECT_TRUE(Has(cells, words)) << cells;
        const std::string head = "{\\f" + std::to_string(entry - fonts.begin()) + "\\fcharset";
        const std::size_t at = rtf.find(head);
        ASSERT_NE(at, std::string::npos);
        const std::string whole = rtf.substr(at, rtf.find("}}", at) + 2 - at);
        // Names sharing a face share its entry, under the first name's alternative.
        std::size_t first = 0;
        while (TFontMeasurer::Get(requested[first], {}, 16)->FaceName() != face)
            ++first;
        EXPECT_TRUE(whole.ends_with(" " + face + "{\\*\\falt " + alternatives[first] + "}}") ||
                    (face == cjk && whole.ends_with(" " + face + "}")))
            << whole;
    }
    for (const std::string& name : fonts)
        EXPECT_EQ(name.find("\\'"), std::string::npos) << name;
}

TEST_F(RtfExports, HeaderAndFooterModes) {
    TpgwReportPage* first = NewPage();
    BandMemo(AddBand<TpgwPageHeader>(first, 0, 30), 0, "Head text");
    Memo(first, 0, 50, 200, 20, "Body one");
    TpgwReportPage* second = NewPage();
    Memo(second, 0, 50, 200, 20, "Body two");
    BandMemo(AddBand<TpgwPageFooter>(second, 1000, 30), 100, "Foot text");

    struct Case {
        TpgwHeaderFooterMode mode;
        const char* golden;
    };
    for (const Case c : {Case{hfText, "rtf_hf_text.rtf"}, Case{hfPrint, "rtf_hf_print.rtf"},
                         Case{hfNone, "rtf_hf_none.rtf"}}) {
        SCOPED_TRACE(c.golden);
        filter->SetHeaderFooterMode(c.mode);
        const std::string rtf = Export();
        ExpectGolden(c.golden, rtf);
        const std::size_t header = rtf.find("{\\header \r\n"), footer = rtf.find("{\\footer \r\n");
        const std::size_t body = c.mode == hfPrint ? rtf.find("}\r\n", footer) : 0;
        EXPECT_EQ(header != std::string::npos, c.mode == hfPrint);
        EXPECT_EQ(footer != std::string::npos, c.mode == hfPrint);
        if (c.mode == hfPrint) {
            EXPECT_LT(header, rtf.find("Head text"));
            EXPECT_LT(rtf.find("Head text"), footer);
            EXPECT_LT(footer, rtf.find("Foot text"));
        }
        EXPECT_EQ(Has(rtf.substr(body), "Head text"), c.mode == hfText);
        EXPECT_EQ(Has(rtf.substr(body), "Foot text"), c.mode == hfText);
        EXPECT_TRUE(Has(rtf.substr(body), "Body one") && Has(rtf.substr(body), "Body two"));
    }
}

// A report prepared with its page header and footer on every page: the document's own header
// and footer groups hold them once, whether or not the repeats were suppressed beforehand (a
// script or a stored filter sets the mode without the dialog that suppresses them).
class RtfPreparedExports : public PreparedExportFixture {};

TEST_F(RtfPreparedExports, PrintModeWritesThePageHeaderAndFooterOnce) {
    for (const int rows : {1, 3}) {
        SCOPED_TRACE(rows);
        Fixture(rows);
        for (const bool suppressed : {false, true}) {
            SCOPED_TRACE(suppressed);
            TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
            rtf.SetShowDialog(false);
            rtf.SetShowProgress(false);
            rtf.SetHeaderFooterMode(hfPrint);
            rtf.SetSuppressPageHeadersFooters(suppressed);
            TMemoryStream out;
            rtf.SetTargetStream(&out);
            ASSERT_TRUE(report->ExportTo(&rtf));
            const std::string doc(reinterpret_cast<const char*>(out.Memory()),
                                  static_cast<std::size_t>(out.Size()));
            ExpectSoundRtf(doc);
            const std::size_t header = doc.find("{\\header \r\n");
            const std::size_t footer = doc.find("{\\footer \r\n");
            ASSERT_NE(header, std::string::npos);
            ASSERT_NE(footer, std::string::npos);
            const std::size_t body = doc.find("}\r\n", footer);
            const std::string head = doc.substr(header, footer - header);
            const std::string foot = doc.substr(footer, body - footer);
            EXPECT_EQ(Count(head, "Export fixture"), 1) << head;
            EXPECT_EQ(Count(foot, "Footer"), 1) << foot;
            EXPECT_EQ(Count(doc.substr(body), "Export fixture"), 0);
            EXPECT_EQ(Count(doc.substr(body), "Footer"), 0);
            // The filter's own setting stays as it was given.
            EXPECT_EQ(rtf.SuppressPageHeadersFooters(), suppressed);
        }
    }
}

// The title page's heading, framed double over a row as tall as its text, has its bottom drawn
// thinner; each later page is a run of rows of its own, whose objects take memory the first
// page's gave back. A memo in the heading's old place took the heading's thinner bottom, and
// the same report gave another document from one run to the next. Exported by pgwprep a few
// times, with the allocator as it is and with freed memory handed back at once (a sanitizer
// keeps it aside otherwise): one document, and every bottom line but the heading's its frame's.
TEST(RtfExportRuns, EveryBottomLineKeepsItsFramesWidthWhateverMemoryItTakes) {
    const TempDir dir;
    const std::string pg3 = std::string(LUMETRA_TESTDATA_DIR) + "/thin_bottoms.pg3";
    const char* inherited = std::getenv("ASAN_OPTIONS");
    const std::optional<std::string> asIs =
        inherited ? std::optional<std::string>(inherited) : std::nullopt;
    const std::string reused = (inherited ? std::string(inherited) + ":" : std::string()) +
                               "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    static const std::regex bottom(R"(\\clbrdrb\\brdrs\\brdrw(\d+))");
    std::vector<std::string> documents;
    for (const std::optional<std::string>& options : {asIs, std::optional<std::string>(reused)}) {
        const ScopedEnv env("ASAN_OPTIONS", options);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(options.value_or("") + ", run " + std::to_string(run));
            const std::string file = dir / (std::to_string(documents.size()) + ".rtf");
            const PgwprepRun r = RunPgwprep({pg3, "--export", "rtf", file});
            ASSERT_EQ(r.Status, 0) << r.Err;
            const std::string rtf = TempDir::ReadAll(file);
            ExpectSoundRtf(rtf);
            int framed = 0;
            for (const Row& row : Rows(rtf)) {
                for (auto it = std::sregex_iterator(row.Definition.begin(), row.Definition.end(),
                                                    bottom);
                     it != std::sregex_iterator(); ++it) {
                    const int width = std::stoi((*it)[1]);
                    if (Has(row.Cells, "gypsy")) {
                        EXPECT_LT(width, 60) << row.Definition;
                    } else {
                        EXPECT_EQ(width, 20) << row.Cells;
                        ++framed;
                    }
                }
            }
            // Four memos framed below on each of the three pages after the title's.
            EXPECT_EQ(framed, 12);
            // Without the time of writing.
            documents.push_back(std::regex_replace(rtf, std::regex(R"(\{\\creatim[^}]*\})"), ""));
        }
    }
    for (std::size_t i = 1; i < documents.size(); ++i)
        EXPECT_TRUE(documents[i] == documents[0]) << "export " << i << " differs";
}

TEST_F(RtfExports, ColoursOfTagRunsAreInTheTable) {
    TpgwReportPage* page = NewPage();
    TpgwMemoView* tagged =
        Memo(page, 0, 0, 300, 20, "plain <font color=\"#FF0000\">red</font> <b>bold</b> x");
    tagged->SetAllowHTMLTags(true);
    const std::string rtf = Export();
    const std::vector<std::string> colors = TableEntries(rtf, "{\\colortbl;");
    const auto red = std::find(colors.begin(), colors.end(), "\\red255\\green0\\blue0");
    ASSERT_NE(red, colors.end()) << rtf;
    const std::string number = std::to_string(red - colors.begin() + 1);
    EXPECT_TRUE(Has(rtf, "\\cf" + number + " red\\cf")) << rtf;
    EXPECT_TRUE(Has(rtf, " \\b bold\\b0  x\\plain\\cell}")) << rtf;
}

// ---- rich text ---------------------------------------------------------------------------------

// The bytes an RTF name spells as \'hh.
std::string UnescapeRtfBytes(const std::string& spelled) {
    std::string bytes;
    for (std::size_t i = 0; i < spelled.size(); ++i)
        if (spelled.compare(i, 2, "\\'") == 0 && i + 3 < spelled.size()) {
            bytes += static_cast<char>(std::stoi(spelled.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += spelled[i];
        }
    return bytes;
}

// The font names and colours that \f, \cf and \highlight name in order, through the tables.
std::vector<std::string> FormatSequence(const std::string& body,
                                        const std::vector<std::string>& fonts,
                                        const std::vector<std::string>& colors) {
    std::vector<std::string> sequence;
    static const std::regex word(R"(\\(f|cf|highlight)(\d+)(?![a-z]))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::size_t n = std::stoul((*it)[2]);
        const bool font = (*it)[1] == "f";
        if (font ? n >= fonts.size() : n < 1 || n > colors.size())
            sequence.push_back("bad " + (*it)[0].str());
        else
            sequence.push_back((*it)[1].str() + " " + (font ? fonts[n] : colors[n - 1]));
    }
    return sequence;
}

TEST_F(RtfExports, RichTextJoinsTheDocumentTablesAndKeepsItsFormats) {
    TpgwReportPage* page = NewPage();
    // The memo's font and colour come first, so the rich text's numbers all move.
    TpgwMemoView* memo = Memo(page, 0, 0, 200, 20, "memo first");
    memo->Font()->SetName("Verdana");
    memo->Font()->SetColor(clGreen);
    auto* rich = new TpgwRichView(page);
    rich->SetParent(page);
    rich->SetBounds(0, 40, 400, 200);
    const std::string source = TempDir::ReadAll(Testdata("rtf_rich_source.rtf"));
    rich->Rtf = source;

    const std::string rtf = Export();
    ExpectGolden("rtf_rich_view.rtf", rtf);
    const std::size_t begin = rtf.find("{\\par{"), end = rtf.find("}\\pard}");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string fragment = rtf.substr(begin, end - begin);
    // No table, paragraph reset, spacing or language of its own is left.
    for (const char* gone : {"\\fonttbl", "\\colortbl", "\\pard", "\\sb120", "\\sa60", "\\rtf1"})
        EXPECT_FALSE(Has(fragment, gone)) << gone;

    const std::vector<std::string> fonts = TableEntries(rtf, "{\\fonttbl");
    EXPECT_EQ(fonts[0], ResolveFontFace("Verdana"));
    const std::string sourceBody = source.substr(source.find("\\viewkind4"));
    // Each run in the face the layout drew it with, as the memos' faces are named.
    std::vector<std::string> drawnIn;
    for (const std::string& name : TableEntries(source, "{\\fonttbl"))
        drawnIn.push_back(ResolveFontFace(CodePageToUtf8(UnescapeRtfBytes(name))));
    // The rich text's default face opens the fragment: the cell's words before it are the
    // view's own font.
    std::vector<std::string> sequence =
        FormatSequence(sourceBody, drawnIn, TableEntries(source, "{\\colortbl ;"));
    sequence.insert(sequence.begin(), "f " + drawnIn[0]);
    EXPECT_EQ(FormatSequence(fragment, fonts, TableEntries(rtf, "{\\colortbl;")), sequence);
    for (const char* kept : {"\\qc", "\\b Blue serif ten", "\\u23435\\'cb\\'ce\\u20307\\'cc\\'e5",
                             "\\ul Tahoma five\\ulnone", "Mono highlighted eleven"})
        EXPECT_TRUE(Has(fragment, kept)) << kept;
}

// A rich text's faces reach the font table as the memos' do: the installed family the layout
// drew the runs with, the rich text's own name (GBK-spelled 黑体, 宋体) as its alternative; a
// reader given the raw Windows name draws it in a sans face of its own choosing. The first run
// is in the default face (\deff), which the fragment must name too.
TEST_F(RtfExports, RichTextFacesAreTheFacesTheLayoutUsed) {
    TpgwReportPage* page = NewPage();
    auto* rich = new TpgwRichView(page);
    rich->SetParent(page);
    rich->SetBounds(0, 0, 400, 200);
    rich->Rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl"
                "{\\f0\\fcharset134 \\'ba\\'da\\'cc\\'e5;}"
                "{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fnil\\fcharset0 Arial;}"
                "{\\f3\\fcharset134 SimHei;}{\\f4\\fcharset0 Times New Roman;}}\r\n"
                "\\viewkind4\\uc1\\pard\\fs28\\b \\'b3\\'ac\\'c9\\'f9\\b0\\f1  \\'bc\\'ec\\'b2\\'e9"
                "\\f2  Liver\\f3  \\'cb\\'f9\\'bc\\'fb\\f4  Spleen\\par\r\n}\r\n";
    const std::string rtf = Export();
    const std::vector<std::string> fonts = TableEntries(rtf, "{\\fonttbl");
    const std::size_t begin = rtf.find("{\\par{"), end = rtf.find("}\\pard}");
    ASSERT_NE(begin, std::string::npos);
    const std::string fragment = rtf.substr(begin, end - begin);
    const std::vector<std::string> runs = {"黑体", "宋体", "Arial", "SimHei", "Times New Roman"};
    std::vector<std::string> expected;
    for (const std::string& face : runs)
        expected.push_back("f " + ResolveFontFace(face));
    EXPECT_EQ(FormatSequence(fragment, fonts, TableEntries(rtf, "{\\colortbl;")), expected);
    // The Chinese of each run in the face the layout drew it with: the run's own when it has
    // the glyphs, else the fallback face, as a memo's cell says it.
    const auto index = [&fonts](const std::string& face) {
        return std::to_string(std::find(fonts.begin(), fonts.end(), face) - fonts.begin());
    };
    const std::vector<std::string> cjkFaces = {ResolveFontFace("黑体"), ResolveFontFace("宋体"),
                                               CjkFallbackFace(), ResolveFontFace("黑体"),
                                               CjkFallbackFace()};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i]);
        EXPECT_TRUE(Has(fragment, "\\f" + index(ResolveFontFace(runs[i])) + "\\dbch\\af" +
                                      index(cjkFaces[i]) + "\\loch"))
            << fragment;
    }
    const struct {
        const char* face;
        const char* alternative;
    } entries[] = {{"黑体", "\\'ba\\'da\\'cc\\'e5"},
                   {"宋体", "\\'cb\\'ce\\'cc\\'e5"},
                   {"Arial", "Arial"},
                   {"Times New Roman", "Times New Roman"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.face);
        const std::string face = ResolveFontFace(e.face);
        EXPECT_NE(face, e.face);
        EXPECT_TRUE(Has(rtf, " " + face + "{\\*\\falt " + e.alternative + "}}")) << rtf;
    }
    for (const std::string& name : fonts)
        EXPECT_EQ(name.find("\\'"), std::string::npos) << name;
}

TEST_F(RtfExports, RichTextThatCannotBeMergedGoesInPlain) {
    struct Case {
        const char* name;
        std::string rtf;
        const char* plain;
    };
    const Case cases[] = {
        {"not rtf", "Just words {1}", "Just words \\{1\\}"},
        {"no font table", "{\\rtf1\\ansi Words only\\par}", "Words only"},
        {"font table never closed", "{\\rtf1 Before{\\fonttbl{\\f0\\fcharset0 Arial;}", "Before"},
        {"font entry without a name", "{\\rtf1{\\fonttbl{\\f0;}}Nameless\\par}", "Nameless"},
        {"colour table never closed",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}{\\colortbl\\red1\\green2\\blue3}Tinted}",
         "Tinted"},
        {"nothing after the tables", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}", ""},
        {"unicode", "{\\rtf1\\uc1{\\fonttbl{\\f0 A;}}\\u32925?\\'b8\\'ce",
         "\\u32925\\'3f\\u32925\\'3f"},
        // A rich view in plain text mode keeps its text in the legacy code page.
        {"legacy plain text", "\xb3\xac\xc9\xf9", "\\u36229\\'3f\\u22768\\'3f"},
    };
    TpgwReportPage* page = NewPage();
    auto* rich = new TpgwRichView(page);
    rich->SetParent(page);
    rich->SetBounds(0, 0, 400, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rich->Rtf = c.rtf;
        const std::string rtf = Export();
        EXPECT_TRUE(Has(rtf, std::string(" ") + c.plain + "\\cell}")) << rtf;
        EXPECT_FALSE(Has(rtf, "{\\par{"));
        EXPECT_EQ(Count(rtf, "\\fonttbl"), 1);
    }
}

// RTF may carry legacy bytes as they are (a face name, an object's class, a byte after a
// control symbol): they reach the document byte for byte, under the font's character set; a
// face name is read in that set, so that its entry names the face the layout drew it with.
TEST_F(RtfExports, RichTextKeepsItsLegacyBytes) {
    TpgwReportPage* page = NewPage();
    auto* rich = new TpgwRichView(page);
    rich->SetParent(page);
    rich->SetBounds(0, 0, 400, 40);
    rich->Rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \xcb\xce\xcc\xe5;}}\r\n"
                "\\f0 A\\\xb0\xa1 B{\\object\\objemb{\\*\\objclass Pkg\xb0\xfc}"
                "{\\*\\objdata 0105}}\\par\r\n}";
    const std::string rtf = Export();
    EXPECT_TRUE(Has(rtf, "{\\par{")) << "merged as rich text";
    for (const std::string& kept :
         {"\\fcharset134 " + ResolveFontFace("宋体") + "{\\*\\falt \\'cb\\'ce\\'cc\\'e5}}",
          std::string(" A\\\xb0\xa1 B"), std::string("{\\*\\objclass Pkg\xb0\xfc}")})
        EXPECT_TRUE(Has(rtf, kept)) << kept;
    EXPECT_FALSE(Has(rtf, "\xEF\xBF\xBD")) << "bytes read as UTF-8";
}

// ---- pictures ----------------------------------------------------------------------------------

// The bytes of the hexadecimal lines after head up to the line that starts with end.
std::vector<std::uint8_t> HexData(const std::string& rtf, const std::string& head,
                                  const std::string& end) {
    std::vector<std::uint8_t> bytes;
    std::size_t at = rtf.find(head);
    if (at == std::string::npos) return bytes;
    at += head.size();
    for (std::size_t next; rtf.compare(at, end.size(), end) != 0; at = next + 2) {
        next = rtf.find("\r\n", at);
        for (std::size_t i = at; i + 1 < next; i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(rtf.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void ExpectRedThenBlue(const TWindowsMetafile& meta) {
    const TRasterImage image = meta.ToImage();
    ASSERT_FALSE(image.IsEmpty());
    const int y = image.Height / 2;
    EXPECT_EQ(image.At(image.Width / 4, y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.At(image.Width * 3 / 4, y) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(RtfExports, PicturesAsEmfOrAsBitmapsInAWindowsMetafile) {
    TpgwReportPage* page = NewPage();
    Picture(page, 0, 0);
    Memo(page, 60, 0, 100, 20, "beside");

    std::string rtf = Export();
    ASSERT_TRUE(Has(rtf,
                    "{\\sb0\\li-15\\sl0\\slmult0 {\\pict\\picw1012\\pich506\\picwgoal602\\pichgoal290"
                    "\\picscalex100\\picscaley100"
                    "\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\emfblip\r\n"))
        << rtf.substr(0, 2000);
    TWindowsMetafile emf;
    emf.LoadFromBytes(HexData(rtf, "\\emfblip\r\n", "}\\cell}"));
    EXPECT_TRUE(emf.Enhanced());
    EXPECT_EQ(emf.Width(), 40);
    EXPECT_EQ(emf.Height(), 20);
    ExpectRedThenBlue(emf);

    filter->SetExportEMF(false);
    rtf = Export();
    const std::string head =
        "{\\pict\\wmetafile8\\picw1012\\pich506\\picwgoal602\\pichgoal290\\picbmp\\picbpp4\r\n";
    ASSERT_TRUE(Has(rtf, head)) << rtf.substr(0, 2000);
    const std::size_t first = rtf.find(head) + head.size();
    EXPECT_EQ(rtf.compare(first, 12, "010009000003"), 0);
    EXPECT_TRUE(Has(rtf, "\r\n030000000000}\r\n\\cell}"));
    // With a placeable header in front, the player draws the bitmap the records carry.
    std::vector<std::uint8_t> wmf = HexData(rtf, head, "030000000000}");
    for (std::uint8_t b : {0x03, 0x00, 0x00, 0x00, 0x00, 0x00})
        wmf.push_back(b);
    std::vector<std::uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0,  0, 0, 0, 0, 0,
                                           41,   0,    21,   0,    96, 0, 0, 0, 0, 0};
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(placeable[i] | placeable[i + 1] << 8);
    placeable.push_back(static_cast<std::uint8_t>(checksum));
    placeable.push_back(static_cast<std::uint8_t>(checksum >> 8));
    wmf.insert(wmf.begin(), placeable.begin(), placeable.end());
    TWindowsMetafile bitmapInMetafile;
    bitmapInMetafile.LoadFromBytes(wmf);
    EXPECT_EQ(bitmapInMetafile.Width(), 41);
    ExpectRedThenBlue(bitmapInMetafile);

    // Without pictures the picture view is not taken; a rotated memo still becomes a picture
    // and keeps an (empty) cell, so the memo beside it stays in its place.
    filter->SetExportPictures(false);
    Memo(page, 0, 40, 20, 60, "turned")->SetRotation(90);
    Memo(page, 30, 40, 100, 20, "next to it");
    rtf = Export();
    EXPECT_FALSE(Has(rtf, "\\pict"));
    EXPECT_TRUE(Has(rtf, "next to it"));
}

// ---- text, defaults, files ---------------------------------------------------------------------

TEST(RtfExportText, EscapingAndEncoding) {
    struct Case {
        std::u16string text;
        std::string encoded;
    };
    const Case cases[] = {
        {u"a\\b{c}", "a\\\\b\\{c\\}"},
        {u"one\r\ntwo", "one\\line\r\ntwo"},
        // A line break ending the text is no line of its own.
        {u"last\r\n", "last\r\n"},
        // The blanks a line was broken at go: a reader breaks a full line again before them.
        {u"full   \r\nnext \t\r\n  end  ", "full\\line\r\nnext\\line\r\n  end  "},
        {u"   \r\nx", "\\line\r\nx"},
        {u"é肝", "\\u233\\'3f\\u32925\\'3f"},
        {u"😀", "\\u55357\\'3f\\u56832\\'3f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwRTFExport::EncodeText(TpgwRTFExport::EscapeText(c.text)), c.encoded)
            << c.encoded;
}

TEST_F(RtfExports, DefaultsRegistrationAndTheOutputFile) {
    TpgwRTFExport fresh(TpgwCustomExportFilter::UnlistedTag{});
    EXPECT_TRUE(fresh.ExportEMF() && fresh.ExportPageBreaks() && fresh.ExportPictures() &&
                fresh.Wysiwyg() && fresh.ShowDialog());
    EXPECT_FALSE(fresh.OpenAfterExport() || fresh.AutoSize() || fresh.OverwritePrompt() ||
                 fresh.SuppressPageHeadersFooters());
    EXPECT_EQ(fresh.Creator(), "Pagewright");
    EXPECT_EQ(fresh.HeaderFooterMode(), hfText);
    EXPECT_EQ(fresh.FileFilter(), "RTF 文件 (*.rtf)|*.rtf");
    EXPECT_EQ(fresh.FileExtension(), ".rtf");
    EXPECT_EQ(fresh.FilterCaption(), "RTF 文件");

    RegisterRTFExport();
    std::unique_ptr<TpgwCustomExportFilter> made = MakeExportFilter("RTF");
    ASSERT_NE(dynamic_cast<TpgwRTFExport*>(made.get()), nullptr);
    SetPropValue(*made, "HeaderFooterMode", Variant(std::string("hfNone")));
    SetPropValue(*made, "SuppressPageHeadersFooters", Variant(true));
    EXPECT_EQ(static_cast<TpgwRTFExport&>(*made).HeaderFooterMode(), hfNone);
    EXPECT_TRUE(made->SuppressPageHeadersFooters());

    // Neither file nor stream: nothing runs. A run without pages, or of an empty page, still
    // gives a whole document.
    EXPECT_FALSE(fresh.OpenOutput());
    fresh.SetShowProgress(false);
    ExpectSoundRtf(Run(fresh));
    NewPage();
    ExpectSoundRtf(Run(fresh));

    // A failed run keeps the file that was there; a finished one replaces it.
    const TempDir dir;
    const std::string file = dir / "kept.rtf";
    TempDir::WriteAll(file, "earlier");
    TpgwReportPage* page = pages[0];
    Memo(page, 0, 0, 100, 20, "written");
    fresh.SetFileName(file);
    ASSERT_TRUE(fresh.OpenOutput());
    fresh.EnterPage(page, 0);
    fresh.SetRunFailed(true);
    fresh.CloseOutput();
    fresh.SetRunFailed(false);
    EXPECT_EQ(TempDir::ReadAll(file), "earlier");
    ASSERT_TRUE(fresh.OpenOutput());
    fresh.EnterPage(page, 0);
    for (TpgwComponent* object : page->AllObjects())
        fresh.WriteItem(object);
    fresh.LeavePage(page, 0);
    fresh.CloseOutput();
    EXPECT_TRUE(Has(TempDir::ReadAll(file), "written\\cell}"));
}

// The rows wait in temporary files until the tables before them are complete: a finished run
// gives the document a memory stream gets and leaves no temporary file; a failed one keeps the
// earlier file and leaves none either.
TEST_F(RtfExports, TemporaryFilesGoWhetherTheFileIsWrittenOrNot) {
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        TpgwReportPage* page = NewPage();
        BandMemo(AddBand<TpgwPageHeader>(page, 0, 30), 0, "Head " + n);
        for (int top = 50; top <= 900; top += 50)
            Memo(page, 100 * (top % 3), top, 200, 20, "page " + n + " row " + std::to_string(top));
        BandMemo(AddBand<TpgwPageFooter>(page, 1000, 30), 100, "Foot " + n);
    }
    filter->SetHeaderFooterMode(hfPrint);
    const TempDir out, temp;
    const std::string target = out / "kept.rtf";
    ScopedEnv tmpdir("TMPDIR", temp.Path());
    const std::string expected = Export();
    EXPECT_TRUE(Has(expected, "Head 0") && Has(expected, "Foot 2") &&
                Has(expected, "page 2 row 900"));
    EXPECT_EQ(temp.EntryCount(), 0u);

    const auto run = [&] {
        TempDir::WriteAll(target, "earlier");
        filter->SetFileName(target);
        try {
            Drive(*filter);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(run(), "");
    EXPECT_EQ(TempDir::ReadAll(target), expected);
    EXPECT_EQ(temp.EntryCount(), 0u);

    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        const char* error;
    };
    const Case cases[] = {
        {"a temporary folder that is a file", [&] { tmpdir.Set(target); },
         [&] { tmpdir.Set(temp.Path()); }, "Cannot create file"},
        {"a full disk", [] { SetSafeFileFailureForTesting(ENOSPC); },
         [] { SetSafeFileFailureForTesting(0); }, "No space left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::string error = run();
        c.undo();
        EXPECT_TRUE(Has(error, c.error)) << error;
        EXPECT_EQ(TempDir::ReadAll(target), "earlier");
        EXPECT_EQ(temp.EntryCount(), 0u);
        EXPECT_EQ(out.EntryCount(), 1u);
    }
}

// ---- the options dialog ------------------------------------------------------------------------

class TDialogRTFExport : public TpgwRTFExport {
public:
    TDialogRTFExport() : TpgwRTFExport(UnlistedTag{}) {}
    TpgwRTFExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = TpgwRTFExport::CreateDialog();
        Dialog = static_cast<TpgwRTFExportDialog*>(dialog.get());
        return dialog;
    }
};

TEST_F(RtfExports, TheDialogMapsTheHeaderFooterListAndPrintSuppressesRepeats) {
    const TempDir dir;
    TDialogRTFExport rtf;
    rtf.SetReport(report.get());
    struct Case {
        int item;
        bool continuous;
        TpgwHeaderFooterMode mode;
        bool suppress;
    };
    const Case cases[] = {{0, false, hfText, false},
                          {0, true, hfText, true},
                          {1, false, hfPrint, true},
                          {2, false, hfNone, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto recorder = std::make_unique<TRecordingReporter>();
        TRecordingReporter::DialogAnswer answer;
        answer.Confirmed = true;
        answer.FileName = dir / "chosen.rtf";
        recorder->QueueDialogAnswer(answer);
        TScopedReporter scope(std::move(recorder));
        const TpgwHeaderFooterMode before = rtf.HeaderFooterMode();
        Application()->QueueCall([&] {
            TpgwRTFExportDialog* d = rtf.Dialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), "导出到 RTF");
            EXPECT_EQ(d->PColontitulCB->Style(), csDropDownList);
            ASSERT_EQ(d->PColontitulCB->Items().Count(), 3);
            EXPECT_EQ(d->PColontitulCB->Items().Strings(1), "头/尾");
            EXPECT_EQ(d->PColontitulCB->ItemIndex(), static_cast<int>(before));
            EXPECT_TRUE(d->PicturesCB->Checked());
            d->PColontitulCB->SetItemIndex(c.item);
            d->ContinuousCB->SetChecked(c.continuous);
            d->PicturesCB->SetChecked(false);
            d->OkB->Click();
        });
        EXPECT_EQ(rtf.AskOptions(), 1);
        EXPECT_EQ(rtf.HeaderFooterMode(), c.mode);
        EXPECT_EQ(rtf.SuppressPageHeadersFooters(), c.suppress);
        EXPECT_FALSE(rtf.ExportPictures());
        EXPECT_EQ(rtf.FileName(), dir / "chosen.rtf");
        rtf.SetExportPictures(true);
    }
    // Cancelled: nothing changes.
    Application()->QueueCall([&] {
        rtf.Dialog->PColontitulCB->SetItemIndex(0);
        rtf.Dialog->CancelB->Click();
    });
    EXPECT_EQ(rtf.AskOptions(), 2);
    EXPECT_EQ(rtf.HeaderFooterMode(), hfNone);
}

// ---- an independent reader ---------------------------------------------------------------------

// The text runs of an OpenDocument text, one line each: text, colour, weight, background, font.
constexpr const char* kRunsScript = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
      'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'}
def q(p, n): return '{%s}%s' % (ns[p], n)
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
styles = {}
for s in root.iter(q('style', 'style')):
    e = s.find('style:text-properties', ns)
    styles[s.get(q('style', 'name'))] = dict(e.attrib) if e is not None else {}
def show(text, props):
    if text.strip():
        print('%s|%s|%s|%s|%s' % (text.strip(), props.get(q('fo', 'color'), '-'),
              props.get(q('fo', 'font-weight'), 'normal'),
              props.get(q('fo', 'background-color'), '-'), props.get(q('style', 'font-name'), '-')))
for para in root.iter(q('text', 'p')):
    ps = styles.get(para.get(q('text', 'style-name')), {})
    show(para.text or '', ps)
    for span in para:
        eff = dict(ps)
        eff.update(styles.get(span.get(q('text', 'style-name')), {}))
        show(''.join(span.itertext()), eff)
        show(span.tail or '', ps)
)PY";

// Three pages filled to their bottom as LibreOffice lays them out: the joins add no height, so
// Writer shows three pages, each starting with its own first row and ending with its last;
// also when each page opens with a row that is not whole-width (a page number on the right).
TEST_F(RtfExports, LibreOfficeStartsEveryPageAtTheTopOfItsOwnPage) {
    REQUIRE_WRITER_PRINTS();
    const TempDir dir;
    for (const bool numbered : {false, true}) {
        pages.clear();
        for (int i = 1; i <= 3; ++i) {
            TpgwReportPage* page = NewPage();
            const std::string p = "p" + std::to_string(i);
            if (numbered) Memo(page, 500, 0, 200, 18, p + " number", haRight);
            for (int top = numbered ? 20 : 0; top <= 1000; top += 40)
                Memo(page, 0, top, 700, 20, p + "r" + std::to_string(top / 40));
        }
        TempDir::WriteAll(dir / (numbered ? "numbered.rtf" : "pages.rtf"), Export());
    }
    int status = -1;
    const std::string log =
        RunTool("cd '" + dir.Path() + "' && " + Office::Command() +
                    "--convert-to pdf pages.rtf numbered.rtf",
                &status);
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"pages.pdf", "numbered.pdf"}) {
        SCOPED_TRACE(name);
        const std::string pdf = dir / name;
        EXPECT_TRUE(Has(RunTool("pdfinfo '" + pdf + "'"), "Pages:           3"));
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            const std::string text =
                RunTool("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + pdf + "' -");
            EXPECT_TRUE(Has(text, "p" + n + "r0")) << text;
            EXPECT_TRUE(Has(text, "p" + n + "r24")) << text;
        }
    }
}

// A page whose first object stands below its top (a cross-tab's strip going on at its own
// height): Writer set all of it up at the margin. Papers and margins, white from none to most
// of a page; the last page, drawn a little closer, stays at the top.
TEST_F(RtfExports, LibreOfficeKeepsTheWhiteAboveAPagesFirstObject) {
    REQUIRE_WRITER_PRINTS();
    const TempDir dir;
    struct Paper {
        double Width, Height, Top; // units, units, mm
    };
    const Paper papers[] = {{794, 1123, 10}, {559, 794, 0}, {1123, 794, 25}};
    const double whites[] = {0, 6, 150, 420};
    std::string names;
    for (std::size_t k = 0; k < std::size(papers); ++k) {
        const Paper& paper = papers[k];
        pages.clear();
        for (std::size_t i = 0; i <= std::size(whites); ++i) {
            TpgwReportPage* page = NewPage(paper.Width, paper.Height, paper.Width > paper.Height,
                                           {10, 10, paper.Top, 10});
            // Below the paper's margin, as a prepared page's objects stand.
            const double top = paper.Top * 96 / 25.4 + (i < std::size(whites) ? whites[i] : 0);
            Memo(page, 40, top, 200, 20, "p" + std::to_string(i + 1) + "w");
            Memo(page, 40, top + 30, 200, 20, "below" + std::to_string(i + 1));
        }
        const std::string stem = "paper" + std::to_string(k);
        TempDir::WriteAll(dir / (stem + ".rtf"), Export());
        names += " " + stem + ".rtf";
    }
    int status = -1;
    const std::string log = RunTool(
        "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to pdf" + names, &status);
    ASSERT_EQ(status, 0) << log;
    for (std::size_t k = 0; k < std::size(papers); ++k) {
        const std::string stem = "paper" + std::to_string(k);
        SCOPED_TRACE(stem);
        EXPECT_TRUE(Has(RunTool("pdfinfo '" + (dir / (stem + ".pdf")) + "'"),
                        "Pages:           " + std::to_string(std::size(whites) + 1)));
        double origin = 0;
        for (std::size_t i = 0; i <= std::size(whites); ++i) {
            const std::string word = "p" + std::to_string(i + 1) + "w";
            const Printed print =
                ReadPrint(dir / (stem + ".pdf"), dir / (stem + word), 96, static_cast<int>(i + 1));
            const auto at = print.Words.find(word);
            ASSERT_NE(at, print.Words.end()) << word;
            if (i == 0) origin = at->second[1];
            const double white = i < std::size(whites) ? whites[i] : 0;
            EXPECT_NEAR(at->second[1] - origin, white, 2) << word;
        }
    }
}

// Rows down to the bottom margin of the last page: Writer needs a paragraph after a table, and
// at its default size the document's last one fell onto a blank page of its own below a small
// paper's full last page. On several papers, with one page and with two.
TEST_F(RtfExports, LibreOfficeAddsNoPageAfterAFullLastPage) {
    REQUIRE_WRITER_PRINTS();
    struct Paper {
        const char* name;
        double width, height, margin; // units; the margin in millimetres
        int pages;
        int rows;
    };
    const Paper papers[] = {{"small", 835, 453, 9.5, 2, 15},
                            {"slip", 794, 378, 10, 1, 12},
                            {"wide", 1123, 794, 15, 2, 30},
                            {"a4", 794, 1123, 10, 1, 52}};
    const TempDir dir;
    std::string names;
    for (const Paper& paper : papers) {
        pages.clear();
        const double margin = paper.margin * 96 / 25.4;
        const double row = (paper.height - 2 * margin) / paper.rows;
        for (int i = 0; i < paper.pages; ++i) {
            TpgwReportPage* page = NewPage();
            if (paper.width > paper.height) page->SetOrientation(poLandscape);
            page->SetWidth(paper.width);
            page->SetHeight(paper.height);
            page->SetTopMargin(paper.margin);
            page->SetBottomMargin(paper.margin);
            for (int r = 0; r < paper.rows; ++r)
                Memo(page, 40, margin + r * row, 300, row,
                     "p" + std::to_string(i + 1) + " row " + std::to_string(r + 1));
        }
        TempDir::WriteAll(dir / (std::string(paper.name) + ".rtf"), Export());
        names += std::string(" ") + paper.name + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        const std::string pdf = dir / (std::string(paper.name) + ".pdf");
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(Has(info, "Pages:           " + std::to_string(paper.pages))) << info;
        const std::string last = std::to_string(paper.pages);
        EXPECT_TRUE(Has(RunTool("pdftotext -f " + last + " -l " + last + " '" + pdf + "' -"),
                        "p" + last + " row " + std::to_string(paper.rows)));
    }
}

// Converts the RTFs in dir, named in docs with their page counts, in Writer: each prints that
// many pages, and page p of document d holds the memos "d p<p> <row>" of every row given.
void ExpectWriterPrintsEveryPage(const TempDir& dir,
                                 const std::vector<std::pair<std::string, int>>& docs,
                                 std::initializer_list<const char*> rows) {
    std::string names;
    for (const auto& doc : docs)
        names += " " + doc.first + ".rtf";
    int status = -1;
    const std::string log = RunTool(
        "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to pdf" + names, &status);
    ASSERT_EQ(status, 0) << log;
    for (const auto& [name, pages] : docs) {
        SCOPED_TRACE(name);
        const std::string pdf = dir / (name + ".pdf");
        EXPECT_TRUE(
            Has(RunTool("pdfinfo '" + pdf + "'"), "Pages:           " + std::to_string(pages)));
        for (int p = 1; p <= pages; ++p) {
            const std::string n = std::to_string(p);
            const std::string text =
                RunTool("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + pdf + "' -");
            for (const char* row : rows)
                EXPECT_TRUE(Has(text, name + " p" + n + " " + row)) << text;
        }
    }
}

// Pages filled to their printable bottom, papers and margins, row heights and page counts
// varied: Writer draws the bottom line of a page's last row below the row (a double one three
// widths tall) and ends the document with a paragraph of its own, and a page that lacked the
// room for either moved its last row's rest, or that paragraph, to a page of its own. Writer
// shows as many pages as ours, each ending with its own last row.
TEST_F(RtfExports, LibreOfficeKeepsFullPagesWithTheirLastLineAndNoPageMore) {
    REQUIRE_WRITER_PRINTS();
    constexpr double kUnitsPerMm = 96 / 25.4;
    struct Case {
        const char* name;
        double width, height;            // report units
        double left, right, top, bottom; // mm
        int pages;
        double rowHeight;
        TpgwFrameStyle style;
        double frameWidth; // 0: no frame
        bool allRound;
        bool landscape;
    } cases[] = {
        {"a4", 794, 1123, 10, 10, 10, 10, 3, 20, fsDouble, 1, false, false},
        {"a4-landscape", 1123, 794, 5, 5, 5, 5, 2, 27, fsDouble, 3, true, true},
        {"letter", 816, 1056, 6.35, 6.35, 12.7, 12.7, 3, 16, fsSolid, 3, false, false},
        {"b5", 665, 945, 25, 15, 25, 25, 2, 41, fsDot, 2, true, false},
        {"fanfold", 912, 1056, 15, 10, 20, 15, 4, 33, fsDouble, 2, false, false},
        // Small papers whose last page is full to its bottom, framed or not.
        {"small", 620, 476, 15, 10, 20, 15, 2, 20, fsSolid, 0, false, false},
        {"small-one-page", 620, 476, 10, 10, 10, 10, 1, 23, fsSolid, 0, false, false},
        {"small-framed", 476, 620, 10, 10, 12, 8, 3, 18, fsDouble, 1, true, false},
        // Heights a little over a standard paper's, which Writer takes the paper's own,
        // some twips shorter.
        {"b5-landscape", 945, 665, 25, 15, 25, 25, 3, 23, fsDouble, 2, true, true},
        {"a5-landscape", 794, 559, 10, 10, 10, 10, 2, 19, fsSolid, 1, false, true},
        {"b6", 472, 665, 5, 5, 15, 10, 3, 29, fsDot, 2, true, false},
        {"a6-landscape", 559, 397, 10, 10, 8, 8, 4, 17, fsSolid, 0, false, true},
    };
    const TempDir dir;
    std::vector<std::pair<std::string, int>> docs;
    for (const Case& c : cases) {
        pages.clear();
        const double printable = c.height - (c.top + c.bottom) * kUnitsPerMm;
        for (int p = 1; p <= c.pages; ++p) {
            TpgwReportPage* page =
                NewPage(c.width, c.height, c.landscape, {c.left, c.right, c.top, c.bottom});
            const std::string prefix = std::string(c.name) + " p" + std::to_string(p) + " ";
            int row = 0;
            for (double top = 0; top < printable; top += c.rowHeight, ++row) {
                // The last row ends at the printable bottom, framed.
                const bool last = top + 2 * c.rowHeight > printable;
                const double height = last ? printable - top : c.rowHeight;
                TpgwMemoView* memo = Memo(page, 0, top, 400, height,
                                          prefix + (last ? "last" : "r" + std::to_string(row)));
                if (last && c.frameWidth > 0) {
                    memo->Frame()->SetTyp(c.allRound ? ftAll : FrameSide(ftBottom));
                    memo->Frame()->SetStyle(c.style);
                    memo->Frame()->SetWidth(c.frameWidth);
                }
                if (last) break;
            }
        }
        TempDir::WriteAll(dir / (std::string(c.name) + ".rtf"), Export());
        docs.emplace_back(c.name, c.pages);
    }
    ExpectWriterPrintsEveryPage(dir, docs, {"r0", "last"});
}

// A framed memo down to the page's foot beside one that ends a little higher: the page's last
// row is too short to give up the room the frame's bottom lines take in Writer, and without
// them every page keeps its rows and its memos' lines.
TEST_F(RtfExports, LibreOfficeKeepsAPageWhoseShortLastRowEndsAFrame) {
    REQUIRE_WRITER_PRINTS();
    constexpr double kUnitsPerMm = 96 / 25.4;
    struct Case {
        const char* name;
        double width, height; // report units
        double margin;        // mm, every side
        int pages;
        double rowHeight, lastRow; // report units
        TpgwFrameStyle style;
        double frameWidth;
        bool landscape;
    } cases[] = {
        {"b5-landscape", 945, 665, 25, 3, 24, 1, fsDouble, 2, true},
        {"a4", 794, 1123, 10, 2, 31, 2, fsDouble, 3, false},
        {"letter", 816, 1056, 12.7, 2, 19, 1, fsSolid, 4, false},
        {"small", 620, 476, 8, 4, 27, 3, fsDouble, 1.5, false},
    };
    const TempDir dir;
    std::vector<std::pair<std::string, int>> docs;
    for (const Case& c : cases) {
        pages.clear();
        const double printable = c.height - 2 * c.margin * kUnitsPerMm;
        for (int p = 1; p <= c.pages; ++p) {
            TpgwReportPage* page =
                NewPage(c.width, c.height, c.landscape, {c.margin, c.margin, c.margin, c.margin});
            const std::string prefix = std::string(c.name) + " p" + std::to_string(p) + " ";
            int row = 0;
            double top = 0;
            for (; top + 3 * c.rowHeight <= printable; top += c.rowHeight, ++row)
                Memo(page, 0, top, 300, c.rowHeight, prefix + "r" + std::to_string(row));
            TpgwMemoView* last = Memo(page, 0, top, 300, printable - top, prefix + "last");
            last->Frame()->SetTyp(ftAll);
            last->Frame()->SetStyle(c.style);
            last->Frame()->SetWidth(c.frameWidth);
            Memo(page, 320, top, 150, printable - top - c.lastRow, prefix + "beside");
        }
        TempDir::WriteAll(dir / (std::string(c.name) + ".rtf"), Export());
        docs.emplace_back(c.name, c.pages);
    }
    ExpectWriterPrintsEveryPage(dir, docs, {"r0", "last", "beside"});
}

// The fixture as LibreOffice reads it, with pictures as EMF and as bitmaps in a metafile: every
// memo's text, Chinese beyond U+7FFF too, and the pictures as images; and the rich text of the
// golden file with its fonts, colours and highlight. One test: soffice is slow to start.
TEST_F(RtfExports, LibreOfficeShowsEveryMemoTextAndThePictures) {
    REQUIRE_WRITER_PRINTS();
    const TempDir dir;
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(report->LoadFromFile(Testdata("export_fixture.pg3"), false))
        << report->Errors().Text();
    report->SetShowProgress(false);
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    filter->SetShowDialog(false);
    filter->SetShowProgress(true);
    for (const bool emf : {true, false}) {
        filter->SetExportEMF(emf);
        filter->SetFileName(dir / (emf ? "emf.rtf" : "wmf.rtf"));
        ASSERT_TRUE(report->ExportTo(filter.get())) << report->Errors().Text();
        ExpectSoundRtf(TempDir::ReadAll(dir / (emf ? "emf.rtf" : "wmf.rtf")));
    }

    const std::string soffice = "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to ";
    int status = -1;
    std::string log = RunTool(soffice + "txt:Text emf.rtf wmf.rtf", &status);
    ASSERT_EQ(status, 0) << log;
    log = RunTool(soffice + "pdf emf.rtf wmf.rtf", &status);
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"emf", "wmf"}) {
        SCOPED_TRACE(name);
        const std::string text = TempDir::ReadAll(dir / (std::string(name) + ".txt"));
        const std::string pdfText =
            RunTool("pdftotext -enc UTF-8 '" + (dir / (std::string(name) + ".pdf")) + "' -");
        for (const char* expected :
             {"检查报告 Export fixture", "Page 1 of 3", "Page 3 of 3", "Left 1", "Left 3", "Center",
              "Right", "Block text that", "Shadow", "Bold H2O", "腹部超声：肝脏大小正常",
              "Say \"hi\" <a> & b; semi", "1234.50", "3703.50", "to the top", "Footer"}) {
            EXPECT_TRUE(Has(text, expected)) << expected << "\n" << text;
            EXPECT_TRUE(Has(pdfText, expected)) << expected << "\n" << pdfText;
        }
        // The rotated memo, the hatched memo and the picture view on each of the three pages,
        // at their own size as metafiles, one pixel larger as bitmaps.
        const std::string images =
            RunTool("pdfimages -list '" + (dir / (std::string(name) + ".pdf")) + "'");
        std::map<std::string, int> sizes;
        static const std::regex image(R"(\n\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+)\s)");
        for (auto it = std::sregex_iterator(images.begin(), images.end(), image);
             it != std::sregex_iterator(); ++it)
            ++sizes[(*it)[1].str() + "x" + (*it)[2].str()];
        const std::map<std::string, int> expected =
            std::string(name) == "emf"
                ? std::map<std::string, int>{{"20x80", 3}, {"170x20", 3}, {"40x40", 3}}
                : std::map<std::string, int>{{"21x81", 3}, {"171x21", 3}, {"41x41", 3}};
        EXPECT_EQ(sizes, expected) << images;
    }

    TempDir::WriteAll(dir / "rich.rtf", TempDir::ReadAll(Testdata("golden/rtf_rich_view.rtf")));
    TempDir::WriteAll(dir / "runs.py", kRunsScript);
    log = RunTool(soffice + "odt rich.rtf", &status);
    ASSERT_EQ(status, 0) << log;
    const std::string runs =
        RunTool(Python() + " '" + (dir / "runs.py") + "' '" + (dir / "rich.odt") + "'");
    // Every face is the one the layout used, the memo's and the rich text's runs' alike.
    const auto face = [](const char* name) { return ResolveFontFace(name); };
    EXPECT_EQ(runs, "memo first|#008000|normal|-|" + face("Verdana") + "\n" +
                        "Red Arial one|#ff0000|normal|-|" + face("Arial") + "\n" +
                        "Blue serif ten|#0064c8|bold|-|Liberation Serif\n"
                        "宋体 green zero|#008000|normal|-|" + face("宋体") + "\n" +
                        "Times three|#0000ff|normal|-|" + face("Times New Roman") + "\n" +
                        "Courier four|#800080|normal|-|" + face("Courier New") + "\n" +
                        "Tahoma five|#008080|normal|-|" + face("Tahoma") + "\n" +
                        "Verdana six|#808000|normal|-|" + face("Verdana") + "\n" +
                        "Georgia seven|#ff8000|normal|-|" + face("Georgia") + "\n" +
                        "Sans eight|#404040|normal|-|Liberation Sans\n"
                        "DejaVu nine|#c80064|normal|-|DejaVu Sans\n"
                        "黑体|#ff0000|normal|-|" + face("黑体") + "\n" +
                        "Mono highlighted eleven|#c80064|normal|#ffff00|Liberation Mono\n");
}

// A report's picture fills its frame in Writer's print as in ours, up to the lines and not over
// them: Writer printed an EMF picture a fiftieth smaller than its cell, a white strip between
// it and its frame's right and bottom lines, and a bitmap over half its right line. Grey
// pictures of several sizes, framed solid 0.5 to 3 wide or not at all, stretched or keeping
// their aspect: no white between the grey and a line and each line whole, the unframed picture
// as large as its cell (15.05 twips a unit across, 14.5 down on a page alone). A bitmap keeps
// the pixel past its box (the outline of a shape), white here: a unit of white is allowed it.
TEST_F(RtfExports, LibreOfficePrintsAPictureFillingItsFrame) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width, height;
        double frame; // the frame's width; 0 for none
        bool keepAspect = false;
    } cases[] = {{200, 140, 1},   {120, 90, 0.5}, {300, 180, 2},  {80, 140, 3},
                 {250, 110, 1.5}, {160, 90, 0},   {120, 120, 1, true}};
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    double top = 40;
    for (const Case& c : cases) {
        auto* view = new TpgwPictureView(page);
        view->SetParent(page);
        view->SetBounds(10 * 96 / 25.4, top, c.width, c.height);
        view->SetStretched(true);
        view->SetKeepAspectRatio(c.keepAspect);
        auto bitmap = std::make_unique<TBitmap>(16, 12);
        bitmap->Canvas().Brush().SetColor(0x808080);
        bitmap->Canvas().FillRect({0, 0, 16, 12});
        view->Picture()->SetGraphic(std::move(bitmap));
        if (c.frame > 0) {
            view->Frame()->SetTyp(ftAll);
            view->Frame()->SetWidth(c.frame);
        }
        top += c.height + 16;
    }
    const TempDir dir;
    for (const bool emf : {true, false}) {
        filter->SetExportEMF(emf);
        TempDir::WriteAll(dir / (emf ? "emf.rtf" : "wmf.rtf"), Export());
    }
    const auto [status, log] = WriterPrints(dir, "emf.rtf wmf.rtf");
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 288; // four pixels a point
    for (const std::string name : {"emf", "wmf"}) {
        SCOPED_TRACE(name);
        const int allowed = name == "emf" ? 0 : kDpi / 96;
        const Printed print = ReadPrint(dir / (name + ".pdf"), dir / name, kDpi);
        ASSERT_GT(print.Page.Width, 0);
        const Darkness& ink = print.Page;
        const auto grey = [&](int x, int y) {
            const double d = ink.At(x, y);
            return d > 0.35 && d < 0.65;
        };
        // Each picture's grey, top down: the rows holding grey, split where none does.
        std::vector<std::array<int, 4>> boxes; // left, top, right, bottom
        bool open = false;
        for (int y = 0; y < ink.Height; ++y) {
            int x0 = -1, x1 = -1;
            for (int x = 0; x < ink.Width; ++x)
                if (grey(x, y) && grey(x + 1, y) && grey(x + 2, y)) {
                    if (x0 < 0) x0 = x;
                    x1 = x + 2;
                }
            if (x0 < 0) {
                open = false;
                continue;
            }
            if (!open) boxes.push_back({x0, y, x1, y});
            open = true;
            auto& b = boxes.back();
            b = {std::min(b[0], x0), b[1], std::max(b[2], x1), y};
        }
        ASSERT_EQ(boxes.size(), std::size(cases));
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " framed " +
                         std::to_string(c.frame) + (c.keepAspect ? ", aspect kept" : ""));
            const auto [x0, y0, x1, y1] = boxes[k];
            if (c.frame == 0) {
                EXPECT_NEAR(x1 - x0 + 1, c.width * 15.05 / 20 * kDpi / 72, 2 + allowed);
                EXPECT_NEAR(y1 - y0 + 1, c.height * 14.5 / 20 * kDpi / 72, 2 + allowed);
                continue;
            }
            const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
            // From the grey's edge outwards: the white pixels before the line, and the line's.
            const auto outwards = [&](int x, int y, int dx, int dy) {
                int white = 0, line = 0;
                for (x += dx, y += dy; ink.At(x, y) < 0.8 && white < 40; x += dx, y += dy)
                    white += ink.At(x, y) < 0.1;
                for (; ink.At(x, y) >= 0.8; x += dx, y += dy)
                    ++line;
                return std::pair{white, line};
            };
            const std::pair<int, int> sides[] = {outwards(x0, my, -1, 0), outwards(mx, y0, 0, -1),
                                                 outwards(x1, my, 1, 0), outwards(mx, y1, 0, 1)};
            const char* names[] = {"left", "top", "right", "bottom"};
            // The picture keeping its aspect is as wide as its box and a quarter lower, at its top
            // (to a line's width: the picture is fitted within the lines).
            for (int s = 0; s < (c.keepAspect ? 3 : 4); ++s) {
                EXPECT_LE(sides[s].first, allowed) << names[s] << ": white before the line";
                // A line's edge pixel may be half grey.
                EXPECT_GE(sides[s].second, c.frame * kDpi / 72 - 1) << names[s] << ": the line";
            }
            if (c.keepAspect)
                EXPECT_NEAR(y1 - y0 + 1, c.height * 0.75 * 14.5 / 20 * kDpi / 72,
                            c.frame * kDpi / 72 + 1 + allowed);
        }
    }
}

// Writer draws a blank in the face of the character before it, so a blank after Chinese text
// took the Chinese face's blank, wider than the Latin one our layout measured: a mixed memo
// filling its width broke a word early in Writer and the row cut the line it pushed down off.
// Each memo at the narrowest width our layout gives its lines, on a portrait and a landscape
// page: every line our layout made is a line in Writer (also where tagged text holds runs of
// blanks, which Writer reads as wider ones when they are written together).
TEST_F(RtfExports, LibreOfficeBreaksMixedChineseAndLatinMemosWhereOurLayoutBrokeThem) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        const char* text;
        const char* font;
        int size;
        int lines;
        bool tags = false;
    };
    const Case cases[] = {
        {"01 主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二、四上午 "
         "CDFI 专家门诊，兼任科室 quality control 组长。",
         "Arial", 9, 2},
        {"副主任医师，专注 obstetric screening 及 breast BI-RADS 评估，参与 contrast-enhanced US",
         "Arial", 9, 1},
        {"主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二 CDFI 门诊",
         "宋体", 10, 2},
        {"进修医师 来自 county hospital 学习 MSK ultrasound 与 elastography 及 vascular Doppler",
         "黑体", 12, 2},
        {"检查所见 liver 肝脏 size 大小 normal 正常 echo 回声 均匀 CDFI 未见 flow 异常 血流 信号",
         "Courier New", 10, 3},
        {"肝 liver 胆 gall 脾 spleen 胰 pancreas 肾 kidney 膀胱 bladder 子宫 uterus 卵巢 ovary",
         "Tahoma", 11, 2},
        // Tagged runs are written a character at a time.
        {"<b>副主任医师</b>，专注 <i>obstetric</i> screening 及 breast BI-RADS 评估，参与 contrast "
         "enhanced US 课题",
         "Arial", 10, 2, true},
        // Runs of blanks in tagged text (each a wider blank to Writer when written together).
        {"<b>主任医师</b>     擅长 <i>abdominal</i>    ultrasound 与   thyroid nodule    的 TI-RADS "
         "分级     每周 <b>CDFI</b>   门诊",
         "Tahoma", 11, 2, true},
    };
    const TempDir dir;
    std::vector<std::string> laid; // our lines, without blanks
    for (const bool landscape : {false, true}) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        if (landscape) {
            page->SetOrientation(poLandscape);
            page->SetWidth(1056);
            page->SetHeight(912);
            page->SetLeftMargin(25);
        }
        double top = 10;
        for (const Case& c : cases) {
            TpgwMemoView* memo = Memo(page, landscape ? 100 : 0, top, 40, 20, c.text);
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            memo->SetAllowHTMLTags(c.tags);
            const auto lines = [memo] { return LaidLines(memo); };
            while (lines().size() > static_cast<std::size_t>(c.lines) && memo->Width() < 700)
                memo->SetWidth(memo->Width() + 1);
            ASSERT_EQ(lines().size(), static_cast<std::size_t>(c.lines)) << c.text;
            if (!landscape) {
                const std::vector<std::string> ours = lines();
                laid.insert(laid.end(), ours.begin(), ours.end());
            }
            memo->SetHeight(memo->CalcHeight());
            top += memo->Height() + 20;
        }
        TempDir::WriteAll(dir / (landscape ? "landscape.rtf" : "portrait.rtf"), Export());
    }
    ExpectWriterShowsEveryLine(dir, laid);
}

// Writer joins the cells of a vertical merge by their left edges, taken as one where they lie
// a few twips apart: a merged cell that narrow (a sliver of white page between a check box and
// the amounts beside it) gave its rows to the merged cell on its right, whose text Writer then
// left out. Gaps of a fraction of a unit up to two, on papers of several widths: Writer shows
// every amount, and no merged cell of the document is that narrow.
TEST_F(RtfExports, LibreOfficeShowsMergedCellsBesideANarrowMergedOne) {
    REQUIRE_WRITER_PRINTS();
    struct Paper {
        const char* name;
        double width, height; // report units
        bool landscape;
    };
    const Paper papers[] = {{"a4-landscape", 1123, 794, true},
                            {"letter-landscape", 1056, 816, true},
                            {"fanfold", 912, 1056, false}};
    const double gaps[] = {0.6, 1, 1.4, 2};
    const TempDir dir;
    std::string names;
    for (const Paper& paper : papers) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        if (paper.landscape) page->SetOrientation(poLandscape);
        page->SetWidth(paper.width);
        page->SetHeight(paper.height);
        double top = 0;
        int n = 0;
        for (const double gap : gaps) {
            // A check box at the right, the gap, then an amount at the block's top and one
            // lower down whose rows a second box cuts.
            const double box = paper.width - 260, amount = box + 10 + gap;
            Memo(page, 0, top, 60, 160, "block " + std::to_string(++n));
            for (const double at : {top + 20, top + 90}) {
                TpgwMemoView* check = Memo(page, box, at, 10, 10, "");
                check->Frame()->SetTyp(ftAll);
            }
            Memo(page, amount, top, 90, 20, std::to_string(n) + "11.11", haRight);
            Memo(page, amount, top + 60, 90, 40, std::to_string(n) + "22.22", haRight);
            top += 180;
        }
        const std::string rtf = Export();
        // No merged cell narrower than Writer keeps apart.
        for (const Row& row : Rows(rtf)) {
            static const std::regex cell(R"(((?:\\cl\w+|\\brdr\w+)*)\\cellx(\d+))");
            long left = 0;
            for (auto it = std::sregex_iterator(row.Definition.begin(), row.Definition.end(), cell);
                 it != std::sregex_iterator(); ++it) {
                const long right = std::stol((*it)[2]);
                if (Has((*it)[1], "\\clvm"))
                    EXPECT_GE(right - left, 90) << paper.name << ": " << row.Definition;
                left = right;
            }
        }
        TempDir::WriteAll(dir / (std::string(paper.name) + ".rtf"), rtf);
        names += std::string(" ") + paper.name + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        const std::string text =
            RunTool("pdftotext -enc UTF-8 '" + (dir / (std::string(paper.name) + ".pdf")) + "' -");
        for (int n = 1; n <= static_cast<int>(std::size(gaps)); ++n)
            for (const char* amount : {"11.11", "22.22"})
                EXPECT_TRUE(Has(text, std::to_string(n) + amount)) << n << amount << "\n" << text;
    }
}

// Lines our layout keeps whole in their memo, the memo at the narrowest width that keeps them
// so: Writer's advances, the face's own, the fifth of an em it sets between Chinese and Latin
// text, and the sixth of an em it added to each blank of a run made some lines a little wider
// than the cell's room, and Writer broke them a word or a character early and the row cut off
// the rest. Faces, sizes, frames, Latin, Chinese and mixed lines, runs of blanks, one line or
// several, on a portrait and a landscape page: each line is whole in Writer.
TEST_F(RtfExports, LibreOfficeKeepsALineOurLayoutKeptWhole) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        const char* text;
        const char* font;
        int size;
        bool framed;
    };
    const Case cases[] = {
        {"01 Doppler report balance liver pattern spleen review spleen lumen calibre echo.", "黑体",
         9, false},
        {"02 Attn finance finance shape spleen spleen wall flow kidney invoice report.", "黑体", 12,
         true},
        {"03 Calibre lumen review calibre nodule size review balance attn balance doppler.",
         "宋体", 10, false},
        {"04 Kidney flow lumen quarter contour margin liver lesion shape memo amount.", "Arial", 9,
         true},
        {"05 Report finance shape finance margin vessel thyroid kidney office ledger.",
         "Courier New", 10, false},
        {"06 主治医师，vascular Doppler 与颈动脉 IMT 测量，周末 on-call。", "黑体", 11, false},
        {"07 Follow pattern balance attn spleen echo quarter calibre wall ledger.", "Tahoma", 11,
         false},
        {"08 右肾见一强回声，后伴声影。 住院医师（第3年），在上级医师指导下完成routine abdomen与urinary "
         "tract检查，报告须经senior review后签发。\n09 未见明显异常。 Pattern amount ledger review.",
         "黑体", 8, false},
        {"10 住院医师（第3年）完成routine abdomen与urinary tract检查\n11 报告须经senior review后签发",
         "宋体", 10, true},
        {"12 CDFI专家门诊每周2次，TI-RADS分级4a与4b，BI-RADS 3类", "Arial", 10, false},
        // Runs of blanks, after Latin text and after Chinese (in a face of its own or one face
        // for both), inside a line and leading one.
        {"13 Liver     size normal      echo pattern    homogeneous flow review.", "Arial", 9,
         false},
        {"14 肝脏  大小正常     回声均匀    CDFI     未见异常 flow", "宋体", 12, false},
        {"15 主任医师     abdominal    ultrasound 门诊     quality control", "Arial", 10, true},
        {"16 Kidney      flow\n         Indented    ledger  amount   memo", "Tahoma", 11, false},
        {"17 回声   均匀 Doppler    flow      spleen", "黑体", 10, false},
        {"18 Amount      12.50     total    ledger", "Courier New", 10, false},
    };
    const TempDir dir;
    std::vector<std::string> lines;
    for (const bool landscape : {false, true}) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        if (landscape) {
            page->SetOrientation(poLandscape);
            page->SetWidth(1056);
            page->SetHeight(816);
        }
        double top = 10;
        for (const Case& c : cases) {
            // Landscape: beside a mark at the left, so that its cell starts at its own edge.
            if (landscape) Memo(page, 0, top, 40, 20, "mark");
            TpgwMemoView* memo = Memo(page, landscape ? 300 : 0, top, 700, 30, c.text);
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            if (c.framed) {
                memo->Frame()->SetTyp(ftAll);
                memo->Frame()->SetWidth(2);
            }
            const std::size_t own = memo->Memo()->Count();
            while (LaidLines(memo).size() == own && memo->Width() > 20)
                memo->SetWidth(memo->Width() - 1);
            memo->SetWidth(memo->Width() + 1);
            ASSERT_EQ(LaidLines(memo).size(), own) << c.text;
            memo->SetHeight(memo->CalcHeight());
            if (!landscape)
                for (const std::string& line : LaidLines(memo))
                    lines.push_back(line);
            top += memo->Height() + 12;
        }
        TempDir::WriteAll(dir / (landscape ? "landscape.rtf" : "portrait.rtf"), Export());
    }
    ExpectWriterShowsEveryLine(dir, lines);
}

// Text aligned in characters keeps its blanks in Writer: each marker word stands where its
// leading, inner and trailing blanks put it, though Writer reads blanks that follow one another
// in the document as wider ones.
TEST_F(RtfExports, LibreOfficeSetsRunsOfBlanksWhereTheyStand) {
    REQUIRE_WRITER_PRINTS();
    const TempDir dir;
    std::string names;
    for (const int size : {9, 12}) {
        pages.clear();
        BlankRowsPage(size);
        const std::string stem = "blanks" + std::to_string(size);
        TempDir::WriteAll(dir / (stem + ".rtf"), Export());
        names += " " + stem + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    for (const int size : {9, 12}) {
        SCOPED_TRACE(size);
        ExpectBlanksKept(dir / ("blanks" + std::to_string(size) + ".pdf"));
    }
}

// Rich text aligned in characters keeps its blanks in Writer as our layout keeps them: runs of
// blanks leading a paragraph, inside it, after a formatted group, on both sides of a control
// word and after a word the cell drops. Faces and sizes: each marker word stands where its
// blanks put it.
TEST_F(RtfExports, LibreOfficeSetsRunsOfBlanksInRichTextWhereTheyStand) {
    REQUIRE_WRITER_PRINTS();
    struct Row {
        const char* rtf;
        int column; // of the marker, in characters from the first row's
        const char* marker;
    };
    const Row rows[] = {
        {"C0", 0, "C0"},
        {" C1", 1, "C1"},
        {"    C2", 4, "C2"},
        {"A3      C3", 8, "C3"},
        {"{\\b A4}     C4", 7, "C4"},
        {"A5   \\i    C5\\i0", 8, "C5"},
        {"A6  {\\ul B6}   C6 ", 9, "C6"},
        // A word the cell cannot take (\lang) between a word and the text.
        {"A7 \\b\\lang1033 C7\\b0", 3, "C7"},
        {"A8\\i\\lang1033    C8\\i0", 5, "C8"},
        {"W123456789", 0, "W123456789"},
    };
    struct Case {
        const char* face;
        int halfPoints;
    };
    const Case cases[] = {{"Courier New", 18}, {"Courier New", 24}, {"DejaVu Sans Mono", 21}};
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        auto* rich = new TpgwRichView(page);
        rich->SetParent(page);
        rich->SetBounds(40, 80, 500, 400);
        std::string body = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 ") +
                           cases[k].face + ";}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs" +
                           std::to_string(cases[k].halfPoints) + " ";
        for (const Row& row : rows)
            body += std::string(row.rtf) + "\\par ";
        rich->Rtf = body + "}\r\n";
        const std::string stem = "rich" + std::to_string(k);
        TempDir::WriteAll(dir / (stem + ".rtf"), Export());
        names += " " + stem + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(std::string(cases[k].face) + " " + std::to_string(cases[k].halfPoints));
        const std::map<std::string, WordBox> boxes =
            PdfWordBoxes(dir / ("rich" + std::to_string(k) + ".pdf"));
        ASSERT_TRUE(boxes.contains("C0") && boxes.contains("W123456789"));
        const WordBox ruler = boxes.at("W123456789");
        const double pitch = (ruler.Right - ruler.Left) / 10;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.rtf);
            const auto it = boxes.find(row.marker);
            ASSERT_NE(it, boxes.end()) << "not printed whole";
            EXPECT_NEAR((it->second.Left - boxes.at("C0").Left) / pitch, row.column, 0.34);
        }
    }
}

// Rich text's paragraphs in Writer as each one's own settings make them, not the cell's: in a
// larger face than the view's each line below the one before, and a paragraph after an
// indented one at the margin.
TEST_F(RtfExports, LibreOfficeSetsRichParagraphsOnTheirOwnSettings) {
    REQUIRE_WRITER_PRINTS();
    struct Paragraph {
        const char* words;
        int halfPoints;
        int indent; // twips
    };
    const std::vector<std::vector<Paragraph>> cases = {
        {{"Aone", 20, 0}, {"Btwo", 28, 0}, {"Cthree", 40, 0}, {"Dfour", 20, 0}},
        {{"Aone", 18, 720}, {"Btwo", 56, 0}, {"Cthree", 24, 360}, {"Dfour", 32, 0}},
        {{"Aone", 48, 0}, {"Btwo", 48, 1440}, {"Cthree", 16, 0}, {"Dfour", 36, 0}},
    };
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        auto* rich = new TpgwRichView(page);
        rich->SetParent(page);
        rich->SetBounds(40, 80, 500, 300);
        std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                           "\\viewkind4\\uc1";
        for (const Paragraph& p : cases[k])
            body += "\\pard" + (p.indent ? "\\li" + std::to_string(p.indent) : std::string()) +
                    "\\f0\\fs" + std::to_string(p.halfPoints) + " " + p.words + "\\par\r\n";
        rich->Rtf = body + "}\r\n";
        const std::string stem = "paragraphs" + std::to_string(k);
        TempDir::WriteAll(dir / (stem + ".rtf"), Export());
        names += " " + stem + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const std::map<std::string, WordBox> boxes =
            PdfWordBoxes(dir / ("paragraphs" + std::to_string(k) + ".pdf"));
        const Paragraph* above = nullptr;
        for (const Paragraph& p : cases[k]) {
            SCOPED_TRACE(p.words);
            ASSERT_TRUE(boxes.contains(p.words));
            if (!above) {
                above = &p;
                continue;
            }
            const WordBox& up = boxes.at(above->words);
            const WordBox& box = boxes.at(p.words);
            // A face's box reaches past its line (its whole design box): a line may start in
            // the lower part of the box above, not over its letters.
            EXPECT_GE(box.Top, up.Top + 0.6 * (up.Bottom - up.Top)) << "over the line above";
            EXPECT_NEAR(box.Left - up.Left, (p.indent - above->indent) / 20.0, 2.0);
            above = &p;
        }
    }
}

// Memos our layout wraps, in narrow page columns: at a face's pixel height between two half
// points Writer's text is a little larger than ours and broke words a character early ("ledge"
// for "ledger"), and it never starts a line with a Chinese comma, pulling the character before
// it down; the exact row cut off the lines pushed down. Faces, sizes, widths, frames and every
// page column, on a portrait and a landscape page: each of our lines is a line in Writer.
TEST_F(RtfExports, LibreOfficeBreaksWrappedMemosWhereOurLayoutBrokeThem) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        const char* text;
        const char* font;
        int height; // pixels
        double width;
        TpgwFrameTypes frame;
        bool punctuationFirst = false; // widened until one of our lines starts with "，" or "。"
    };
    const auto topBottom = static_cast<TpgwFrameTypes>(FrameSide(ftTop) | FrameSide(ftBottom));
    const Case cases[] = {
        {"01 Margin wall flow ledger review balance lumen amount vessel. Review contour lesion "
         "report kidney pattern lumen contour margin nodule.",
         "黑体", -13, 40.5, topBottom},
        {"02 Follow report normal flow pattern finance follow memo office.", "黑体", -13, 40.5, 0},
        {"03 Spleen size invoice flow spleen invoice size balance normal vessel doppler.", "Arial",
         -11, 52, ftAll},
        {"04 Kidney vessel spleen lumen kidney finance liver office spleen margin.", "Courier New",
         -13, 75, topBottom},
        {"05 主治医师，vascular Doppler 与颈动脉 IMT 测量，周末 on-call。", "宋体", -15, 90, 0},
        {"06 Quarter echo calibre attn shape memo wall report.", "Tahoma", -15, 61, 0},
        {"双侧颈动脉内中膜不厚，管腔内未见明显斑块。", "黑体", -12, 40, 0, true},
        {"肝内回声均匀，胆囊壁光滑。脾脏大小正常，回声均匀，未见占位。", "宋体", -13, 40, topBottom,
         true},
    };
    const TempDir dir;
    std::vector<std::string> lines;
    for (const bool landscape : {false, true}) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        if (landscape) {
            page->SetOrientation(poLandscape);
            page->SetWidth(1056);
            page->SetHeight(816);
        } else {
            page->SetWidth(665);
            page->SetHeight(945);
        }
        // Page columns, each case in the next: a record mark, then the memo.
        const int columns = landscape ? 3 : 2;
        const double column = page->Width() / columns - 20;
        double tops[3] = {10, 10, 10};
        int n = 0;
        for (const Case& c : cases) {
            const int side = n++ % columns;
            const double left = side * column;
            Memo(page, left, tops[side], 60, 20, "R" + std::to_string(n));
            TpgwMemoView* memo = Memo(page, left + 64, tops[side], c.width, 20, c.text);
            memo->Font()->SetName(c.font);
            memo->Font()->SetHeight(c.height);
            if (c.frame) {
                memo->Frame()->SetTyp(c.frame);
                memo->Frame()->SetWidth(2);
                memo->Frame()->SetStyle(fsDouble);
            }
            const auto punctuationFirst = [memo] {
                for (const std::string& line : LaidLines(memo))
                    if (line.starts_with("，") || line.starts_with("。")) return true;
                return false;
            };
            while (c.punctuationFirst && !punctuationFirst() && memo->Width() < 200)
                memo->SetWidth(memo->Width() + 1);
            ASSERT_TRUE(!c.punctuationFirst || punctuationFirst()) << c.text;
            ASSERT_GT(LaidLines(memo).size(), 2U) << c.text;
            memo->SetHeight(memo->CalcHeight());
            if (!landscape)
                for (const std::string& line : LaidLines(memo))
                    lines.push_back(line);
            tops[side] += memo->Height() + 14;
        }
        TempDir::WriteAll(dir / (landscape ? "landscape.rtf" : "portrait.rtf"), Export());
    }
    ExpectWriterShowsEveryLine(dir, lines);
}

// Memos our layout wraps into lines of its own, the row as high as those lines: Writer wraps
// them again with its own advances and the room it sets between Chinese and Latin text, and
// where one of our lines came out wider it broke a word or a character early and the row cut
// off the memo's last line (a Latin line in WenQuanYi Zen Hei at 9 pt; a mixed paragraph full
// of Chinese/Latin pairs at 8 pt). Latin and mixed text, one paragraph or several, faces, sizes,
// frames and widths, on a portrait and a landscape page: each memo is whole in Writer's print.
TEST_F(RtfExports, LibreOfficeNeedsNoMoreLinesThanOurLayoutWrappedAMemoInto) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        const char* text;
        const char* font;
        int size;
        TpgwFrameTypes frame; // double lines
        double frameWidth;
        double width;
    };
    const char* mixed = "01 Memo kidney nodule lumen pattern vessel lesion echo review balance "
                        "lesion. 主治医师，vascular Doppler 与颈动脉 IMT 测量，周末 on-call。";
    const char* paragraphs =
        "14 住院医师（第3年），在上级医师指导下完成routine abdomen与urinary tract检查，报告须经"
        "senior review后签发。 主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS "
        "分级，每周二、四上午 CDFI 专家门诊，兼任科室 quality control 组长。 主任医师，擅长 "
        "abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二、四上午 CDFI 专家门诊，兼任"
        "科室 quality control 组长。 肝内回声均匀，胆囊壁光滑。\n"
        "15 右肾见一强回声，后伴声影。 进修医师，来自 county hospital，学习 MSK ultrasound 与 "
        "elastography。";
    const char* latin =
        "02 Echo flow lesion finance office liver normal wall follow amount attn echo kidney. "
        "Calibre liver amount attn report lumen calibre lesion invoice review. Finance size "
        "pattern ledger vessel.";
    const TpgwFrameTypes rules = FrameSide(ftTop) | FrameSide(ftBottom);
    const Case cases[] = {
        {mixed, "黑体", 9, rules, 1, 385.41}, {mixed, "宋体", 11, 0, 0, 300},
        {mixed, "Arial", 10, ftAll, 2, 330},  {paragraphs, "黑体", 8, ftAll, 2, 684},
        {paragraphs, "宋体", 10, 0, 0, 380},  {paragraphs, "Tahoma", 9, rules, 1, 450},
        {latin, "黑体", 9, 0, 0, 360},        {latin, "Arial", 10, ftAll, 1, 290},
        {latin, "Courier New", 10, 0, 0, 400}};
    const TempDir dir;
    // Each text without blanks, and the memos of a page that print it: a memo cut short is
    // one less.
    std::map<std::string, int> texts;
    for (const bool landscape : {false, true}) {
        pages.clear();
        TpgwReportPage* page = nullptr;
        double top = 0;
        for (const Case& c : cases) {
            if (!page || top > 800) {
                page = NewPage();
                page->SetWidth(landscape ? 1056 : 912);
                page->SetHeight(landscape ? 912 : 1056);
                if (landscape) page->SetOrientation(poLandscape);
                top = 10;
            }
            // Landscape: beside a mark at the left, so that its cell starts at its own edge.
            if (landscape) Memo(page, 0, top, 60, 18, "mark");
            TpgwMemoView* memo = Memo(page, landscape ? 250 : 0, top, c.width, 30, c.text);
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            // As templates set Chinese faces.
            if (static_cast<unsigned char>(c.font[0]) >= 0x80)
                memo->Font()->SetCharset(GB2312_CHARSET);
            if (c.frame) {
                memo->Frame()->SetTyp(c.frame);
                memo->Frame()->SetStyle(fsDouble);
                memo->Frame()->SetWidth(c.frameWidth);
            }
            ASSERT_GT(LaidLines(memo).size(), memo->Memo()->Count()) << c.text;
            memo->SetHeight(memo->CalcHeight());
            if (!landscape) {
                std::string whole;
                for (const std::string& line : LaidLines(memo))
                    whole += line;
                ++texts[whole];
            }
            top += memo->Height() + 12;
        }
        TempDir::WriteAll(dir / (landscape ? "landscape.rtf" : "portrait.rtf"), Export());
    }
    const auto [status, log] = WriterPrints(dir, "portrait.rtf landscape.rtf");
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"portrait.pdf", "landscape.pdf"}) {
        SCOPED_TRACE(name);
        const std::string text = RunTool("pdftotext -enc UTF-8 '" + (dir / name) + "' -");
        std::string shown;
        for (const char c : text)
            if (c != ' ' && c != '\n' && c != '\f') shown += c;
        for (const auto& [whole, memos] : texts)
            EXPECT_EQ(Count(shown, whole), memos) << whole;
    }
}

// A page's first row starting with a framed title whose frame is wider than the cell's gaps:
// without paddings of its own, Writer took that cell's frame for the padding of every cell of
// the page's table, and lines fitted to their cell lost the last word. Frames of every style,
// width and side, faces, widths and papers: each memo line below the title is whole in Writer.
TEST_F(RtfExports, LibreOfficeKeepsEveryCellsRoomUnderAWideFramedTitle) {
    REQUIRE_WRITER_PRINTS();
    struct Title {
        TpgwFrameStyle style;
        double width; // pixels
        TpgwFrameTypes sides;
    };
    const auto sides = [](std::initializer_list<TpgwFrameType> list) {
        int s = 0;
        for (TpgwFrameType side : list)
            s |= FrameSide(side);
        return static_cast<TpgwFrameTypes>(s);
    };
    const Title titles[] = {{fsDashDot, 3, ftAll},
                            {fsDouble, 2, sides({ftLeft, ftRight})},
                            {fsDash, 4, sides({ftRight})},
                            {fsSolid, 3.5, sides({ftLeft, ftRight, ftBottom})}};
    struct Line {
        const char* text;
        const char* font;
        int size;
    };
    const Line memos[] = {
        {"Margin wall flow ledger review balance memo office.", "Arial", 9},
        {"Spleen size invoice flow spleen nodule vessel doppler.", "Courier New", 10},
        {"Kidney vessel spleen lumen kidney finance liver office.", "Liberation Serif", 11},
        {"双侧颈动脉内中膜不厚，管腔内未见明显斑块。", "宋体", 10},
        {"主治医师，vascular Doppler 与颈动脉 IMT 测量。", "黑体", 9},
        {"Quarter echo calibre attn shape memo wall report ledger.", "Tahoma", 10},
    };
    const TempDir dir;
    std::vector<std::string> lines;
    for (const bool landscape : {false, true}) {
        pages.clear();
        for (const Title& t : titles) {
            TpgwReportPage* page = NewPage();
            if (landscape) {
                page->SetOrientation(poLandscape);
                page->SetWidth(1056);
                page->SetHeight(816);
            } else {
                page->SetWidth(912);
                page->SetHeight(1056);
            }
            TpgwMemoView* title = Memo(page, 0, 10, 260, 30, "Ledger 账目汇总", haCenter);
            title->Font()->SetSize(14);
            title->Frame()->SetTyp(t.sides);
            title->Frame()->SetStyle(t.style);
            title->Frame()->SetWidth(t.width);
            double top = 60;
            int n = 0;
            for (const Line& l : memos) {
                // Each at the narrowest width that keeps its lines, leaving no room to lose.
                const double left = (n++ % 2) * 300.0;
                TpgwMemoView* memo = Memo(page, left, top, 140 + 10 * n, 20, l.text);
                memo->Font()->SetName(l.font);
                memo->Font()->SetSize(l.size);
                const std::size_t own = LaidLines(memo).size();
                while (LaidLines(memo).size() == own && memo->Width() > 20)
                    memo->SetWidth(memo->Width() - 1);
                memo->SetWidth(memo->Width() + 1);
                ASSERT_EQ(LaidLines(memo).size(), own) << l.text;
                memo->SetHeight(memo->CalcHeight());
                if (!landscape)
                    for (const std::string& line : LaidLines(memo))
                        lines.push_back(line);
                if (n % 2 == 0) top += 90;
            }
        }
        TempDir::WriteAll(dir / (landscape ? "landscape.rtf" : "portrait.rtf"), Export());
    }
    ExpectWriterShowsEveryLine(dir, lines);
}

} // namespace

// A closing line under two columns of rows that print over it, leaving no free part as wide as
// its text: the text goes to the widest part, and Writer cut what passed that cell's edge (the
// closing dashes). Its face shrinks to the part, so the whole line prints; faces, sizes, the
// gap between the columns and the paper vary.
TEST_F(RtfExports, LibreOfficePrintsAWholeLineInAPartNarrowerThanIt) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width, height; // the paper, units
        const char* face;
        int size;
        double left, gap; // where the free part between the columns starts, its width
        TpgwHAlign align;
    };
    const Case cases[] = {{794, 1123, "黑体", 8, 300, 60, haCenter},
                          {816, 1056, "宋体", 10, 250, 80, haCenter},
                          {1123, 794, "Arial", 9, 500, 50, haLeft},
                          {912, 1056, "Courier New", 10, 380, 70, haRight}};
    const std::string closing = "—— 附表止 ——";
    for (const Case& c : cases) {
        TpgwReportPage* page = NewPage();
        page->SetWidth(c.width);
        page->SetHeight(c.height);
        const double width = c.width - 100;
        TpgwMemoView* line = Memo(page, 0, 100, width, 20, closing, c.align);
        line->Font()->SetName(c.face);
        line->Font()->SetSize(c.size);
        // The rows of the two columns, over the line but for the gap between them.
        Memo(page, 0, 80, c.left, 60, "Vessel finance amount nodule quarter amount echo.");
        Memo(page, c.left + c.gap, 80, width - c.left - c.gap, 60, "双侧颈动脉内中膜不厚。");
        ASSERT_GT(line->CalcWidth(), c.gap + 10) << c.face;
    }
    const TempDir dir;
    TempDir::WriteAll(dir / "parts.rtf", Export());
    const auto [status, log] = WriterPrints(dir, "parts.rtf");
    ASSERT_EQ(status, 0) << log;
    const std::string text = RunTool("pdftotext '" + (dir / "parts.pdf") + "' -");
    EXPECT_EQ(Count(text, closing), static_cast<int>(std::size(cases))) << text;
}

// Pages of master rows, each over two columns of rows side by side that end where their memos
// end (a label beside each memo, the right column's memos framed left and right) and a closing
// line framed all round: the white between and below the columns was merged down the rows,
// across the merged cells of the memos beside it, and Writer left some of those memos as tall
// as their first row, the lines below it lost. Papers, faces, sizes and the columns' widths
// vary; the word that ends each memo keeps its ink in Writer's print.
TEST_F(RtfExports, LibreOfficeKeepsEveryLineOfMemosBesideColumnsOfRows) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        double width, height; // the paper, units
        const char* face;
        int size;
        double split; // where the right column starts
        unsigned stir; // where the case's run of word choices starts
        bool chinese = false; // every third word Chinese
    };
    const Case cases[] = {{794, 1123, "Arial", 9, 400, 1},
                          {1056, 816, "宋体", 10, 560, 2, true},
                          {665, 945, "Times New Roman", 8, 300, 4},
                          {665, 945, "Courier New", 8, 300, 7}};
    static const char* kLatin[] = {"liver",   "spleen", "kidney", "thyroid", "nodule", "echo",
                                   "Doppler", "review", "margin", "lesion",  "vessel", "flow"};
    static const char* kChinese[] = {"肝脏", "回声", "均匀", "血流", "结节", "未见", "包膜"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.stir));
        pages.clear();
        unsigned state = c.stir;
        const auto next = [&state](int n) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
        };
        std::vector<std::string> markers;
        // Words ending in a marker of their own, in a memo as tall as its lines.
        const auto memo = [&](TpgwReportPage* page, double left, double top, double width,
                              int words, TpgwFrameTypes sides = 0, TpgwFrameStyle style = fsSolid) {
            std::string text;
            for (int k = 0; k < words; ++k)
                text += k % 3 == 2 && c.chinese
                            ? kChinese[next(std::size(kChinese))]
                            : std::string(kLatin[next(std::size(kLatin))]) + " ";
            markers.push_back("Q" + std::to_string(1000 + markers.size()));
            TpgwMemoView* view = Memo(page, left, top, width, 20, text + markers.back());
            view->Font()->SetName(c.face);
            view->Font()->SetSize(c.size);
            view->Frame()->SetTyp(sides);
            view->Frame()->SetWidth(2);
            view->Frame()->SetStyle(style);
            view->SetHeight(std::max(18.0, view->CalcHeight()));
            return view->Top() + view->Height();
        };
        const double width = c.width - 2 * 10 * 96 / 25.4;
        for (int p = 0; p < 4; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(c.width);
            page->SetHeight(c.height);
            if (c.width > c.height) page->SetOrientation(poLandscape);
            const double bottom = c.height - (page->TopMargin() + page->BottomMargin()) * 96 / 25.4;
            for (double y = 0; y < bottom - 420;) {
                // The labels are 18 tall, the memos at least as tall.
                memo(page, 0, y, 55, 0);
                const double head = memo(page, 60, y, c.split - 100, 5 + next(25));
                memo(page, width - 100, y, 100, 0);
                double left = head + 2, right = head + 2;
                for (int k = 1 + next(3); k > 0; --k) {
                    memo(page, 0, left, 55, 0);
                    left = memo(page, 60, left, c.split - 65, 3 + next(20)) + 2;
                    memo(page, c.split, right, 50, 0);
                    const auto sides =
                        static_cast<TpgwFrameTypes>(FrameSide(ftLeft) | FrameSide(ftRight));
                    right = memo(page, c.split + 55, right, width - c.split - 55, 3 + next(20),
                                 sides, fsDash);
                    right += 4 * next(2);
                }
                const double closing = std::max(left, right) + 2;
                y = memo(page, 0, closing, width, 15 + next(15), ftAll, fsDot) + 4;
                ASSERT_LE(y, bottom);
            }
        }
        const TempDir dir;
        TempDir::WriteAll(dir / "memos.rtf", Export());
        const std::map<std::string, double> ink = WriterPagesWordInk(dir, "memos");
        std::vector<double> all;
        for (const std::string& m : markers)
            if (ink.contains(m)) all.push_back(ink.at(m));
        ASSERT_GT(all.size(), markers.size() / 2);
        std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
        const double median = all[all.size() / 2];
        for (const std::string& m : markers)
            EXPECT_GT(ink.contains(m) ? ink.at(m) : 0, median / 2) << m;
    }
}

// Writer takes the bottom side of a memo merged over rows from the continuing cells at the
// memo's place in the rows below, counted in cells from the row's start: where the rows below
// have fewer or more cells left of the memo, another merge's cell stands there, and the memo
// printed open below. Framed memos over 2 and 3 rows beside merged memos, with as many cells
// left of them in every row, fewer in the rows below or only in the last, or more; solid,
// double and dashed frames 0.5 to 2 wide: Writer draws each of the memo's sides where ours does,
// and those of a framed merged memo beside it.
TEST_F(RtfExports, LibreOfficeDrawsEverySideOfAMemoMergedOverRows) {
    REQUIRE_WRITER_PRINTS();
    enum Left { Same, Fewer, LastFewer, More };
    struct Case {
        int rows;
        Left left;
        TpgwFrameStyle style;
        double width;
        TColor colour = clBlack;
        bool framedBeside = false; // the merged memo two cells right of it framed too
    };
    const Case cases[] = {{2, Same, fsSolid, 1},
                          {3, Same, fsDouble, 1},
                          {2, Fewer, fsDouble, 0.5, clTeal},
                          {3, Fewer, fsSolid, 1},
                          {3, LastFewer, fsDouble, 0.5, clTeal},
                          {3, LastFewer, fsDash, 2},
                          {2, More, fsDash, 1},
                          {3, More, fsDouble, 2},
                          {2, Fewer, fsSolid, 2},
                          {3, More, fsSolid, 0.5, clBlack, true}};
    constexpr double kRow = 24, kGap = 36;
    TpgwReportPage* page = NewPage();
    double top = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        const auto frame = [&](TpgwMemoView* memo, TpgwFrameStyle style, double width) {
            memo->Frame()->SetTyp(ftAll);
            memo->Frame()->SetStyle(style);
            memo->Frame()->SetWidth(width);
            memo->Frame()->SetColor(c.colour);
        };
        for (int r = 0; r < c.rows; ++r) {
            const double y = top + r * kRow;
            const bool many = c.left == Same || (c.left == Fewer && r == 0) ||
                              (c.left == LastFewer && r + 1 < c.rows);
            if (many) {
                for (const double x : {0, 60, 120})
                    Memo(page, x, y, x == 120 ? 70 : 60, kRow, "a");
            } else if (c.left == More) {
                if (r == 0) {
                    Memo(page, 0, y, 120, kRow, "w");
                    Memo(page, 120, y, 70, c.rows * kRow, "m");
                } else {
                    Memo(page, 0, y, 60, kRow, "x");
                    Memo(page, 60, y, 60, kRow, "y");
                }
            } else {
                Memo(page, 0, y, 190, kRow, "l");
            }
        }
        frame(Memo(page, 190, top, 100, c.rows * kRow, "F" + n), c.style, c.width);
        Memo(page, 290, top, 60, c.rows * kRow, "r");
        TpgwMemoView* beside = Memo(page, 350, top, 60, c.rows * kRow, "B" + n);
        if (c.framedBeside) frame(beside, fsSolid, 1);
        top += c.rows * kRow + kGap;
    }
    const TempDir dir;
    TempDir::WriteAll(dir / "merged.rtf", Export());
    const auto [status, log] = WriterPrints(dir, "merged.rtf");
    ASSERT_EQ(status, 0) << log;
    // Four pixels a point: a double line half a unit wide is two hairlines.
    constexpr int kDpi = 288;
    const Printed print = ReadPrint(dir / "merged.pdf", dir / "merged", kDpi);
    ASSERT_GT(print.Page.Width, 0);
    // A side looked for in a band about its place, in points: running from0 to to0, the band
    // across it from from1 to to1. Its share drawn: the largest share of a line of pixels
    // along it inked, among the lines across the band; its weight: the band's ink a pixel along.
    struct Side {
        double Drawn = 0, Weight = 0;
    };
    const auto side = [&](bool vertical, double from0, double to0, double from1, double to1) {
        const auto px = [](double points) { return static_cast<int>(points * kDpi / 72); };
        Side found;
        for (int across = px(from1); across <= px(to1); ++across) {
            int inked = 0;
            for (int along = px(from0); along <= px(to0); ++along) {
                const double ink =
                    vertical ? print.Page.At(across, along) : print.Page.At(along, across);
                inked += ink >= 0.25;
                found.Weight += ink;
            }
            found.Drawn =
                std::max(found.Drawn, static_cast<double>(inked) / (px(to0) - px(from0) + 1));
        }
        found.Weight /= px(to0) - px(from0) + 1;
        return found;
    };
    // The memo showing WORD, UNITS wide, its text at the top left: each side drawn where ours
    // draws it (15.05 twips a unit across, 14.5 down on a page alone), and the bottom as heavy
    // as the top, which Writer takes from the memo's first row, the frame being one all round.
    const auto expectFrame = [&](const std::string& word, double units, int rows) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(print.Words.contains(word)) << "not printed";
        const auto [x0, y0, x1, y1] = print.Words.at(word);
        const double left = x0 * 72 / kDpi, top = y0 * 72 / kDpi, right = x1 * 72 / kDpi,
                     bottom = y1 * 72 / kDpi;
        const double w = units * 15.05 / 20, h = rows * kRow * 14.5 / 20;
        const Side sides[] = {side(true, bottom + 2, top + 0.8 * h, left - 12, left - 0.5),
                              side(false, right + 2, left + 0.8 * w, top - 12, top + 3),
                              side(true, bottom + 2, top + 0.8 * h, left + w - 14, left + w + 4),
                              side(false, left + 2, left + 0.8 * w, top + h - 14, top + h + 4)};
        const char* names[] = {"left", "top", "right", "bottom"};
        for (int s = 0; s < 4; ++s)
            EXPECT_GT(sides[s].Drawn, 0.3) << names[s];
        // To a pixel and a half: a line takes whole pixels.
        EXPECT_NEAR(sides[3].Weight, sides[1].Weight, 1.5) << "bottom against top";
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        static const char* const kLefts[] = {"as many cells left", "fewer below",
                                             "fewer in the last row", "more below"};
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + kLefts[c.left] + ", " +
                     (c.style == fsSolid ? "solid " : c.style == fsDouble ? "double " : "dashed ") +
                     std::to_string(c.width));
        expectFrame("F" + std::to_string(k), 100, c.rows);
        if (c.framedBeside) expectFrame("B" + std::to_string(k), 60, c.rows);
    }
}

// Writer drew a merged memo's side frame on past its foot, over the rows between, down to a later
// memo merged at the same edges whose continuing cells had no line on that side. Framed memos
// over two rows, rows without anything at their place below them, then a memo over two rows at
// the same place, a unit left of it or ending earlier, and a framed memo right against it:
// Writer draws the framed memos' sides along them and nowhere below, and the later memo's
// sides where it is framed only. Moving the later merge's edges apart instead broke the merges
// beside it, whose cells Writer joins across the rows by their left edges.
TEST_F(RtfExports, LibreOfficeDrawsNoSideOfAMergedMemoPastItsFoot) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        const char* name;
        TpgwFrameTypes sides; // the upper memo's
        TpgwFrameStyle style;
        double laterLeft, laterWidth;
        bool laterFramed;
        bool framedRight = false; // a framed memo right against the later one, over its rows
    };
    const TpgwFrameTypes leftOnly = FrameSide(ftLeft), rightOnly = FrameSide(ftRight);
    const Case cases[] = {
        {"same place", ftAll, fsSolid, 190, 100, false},
        {"same place, double", ftAll, fsDouble, 190, 100, false},
        {"same place, both framed", ftAll, fsSolid, 190, 100, true},
        {"left side only", leftOnly, fsSolid, 190, 100, false},
        {"right side only", rightOnly, fsDouble, 190, 100, false},
        {"a unit further left", ftAll, fsSolid, 189, 101, false},
        {"narrower", ftAll, fsSolid, 190, 60, false},
        {"a framed memo right of the later", ftAll, fsSolid, 190, 100, false, true}};
    constexpr double kLeft = 190, kWidth = 100, kRow = 20, kBetween = 200;
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        pages.clear();
        TpgwReportPage* page = NewPage();
        const std::string n = std::to_string(k);
        // Cells left of the memos cut their rows; the row between holds nothing at their place.
        for (const double top : {0.0, kRow, 2 * kRow + kBetween, 3 * kRow + kBetween})
            Memo(page, 0, top, 180, kRow, "a");
        Memo(page, 0, 2 * kRow, 180, kBetween, "between");
        TpgwMemoView* upper = Memo(page, kLeft, 0, kWidth, 2 * kRow, "UPPER" + n);
        upper->Frame()->SetTyp(c.sides);
        upper->Frame()->SetStyle(c.style);
        TpgwMemoView* later =
            Memo(page, c.laterLeft, 2 * kRow + kBetween, c.laterWidth, 2 * kRow, "LATER" + n);
        if (c.laterFramed) later->Frame()->SetTyp(ftAll);
        if (c.framedRight)
            Memo(page, c.laterLeft + c.laterWidth, 2 * kRow + kBetween, 50, 2 * kRow, "m")
                ->Frame()
                ->SetTyp(ftAll);
        TempDir::WriteAll(dir / ("case" + n + ".rtf"), Export());
        names += " case" + n + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 144;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(k);
        const Printed print =
            ReadPrint(dir / ("case" + n + ".pdf"), dir / ("case" + n), kDpi);
        ASSERT_TRUE(print.Words.contains("UPPER" + n) && print.Words.contains("LATER" + n));
        // A line down from y0 to y1 between x0 and x1 (points): its share drawn.
        const auto line = [&](double x0, double x1, double y0, double y1) {
            return LineDrawn(print.Page, kDpi, true, y0, y1, x0, x1);
        };
        // Sides from the text's corner: a point or two of gap left of it, 0.75 points a unit.
        const auto [ux, uy, ux1, uy1] = print.Words.at("UPPER" + n);
        const double left = ux * 72 / kDpi - 2, top = uy * 72 / kDpi;
        const double right = left + kWidth * 0.75, foot = top + 2 * kRow * 0.75;
        const auto [lx, ly, lx1, ly1] = print.Words.at("LATER" + n);
        const double laterTop = ly * 72 / kDpi;
        for (const bool leftSide : {true, false}) {
            SCOPED_TRACE(leftSide ? "left side" : "right side");
            const double at = leftSide ? left : right;
            if (c.sides & FrameSide(leftSide ? ftLeft : ftRight))
                EXPECT_GT(line(at - 4, at + 4, top + 4, foot - 4), 0.5) << "along the memo";
            EXPECT_LT(line(at - 4, at + 4, foot + 8, laterTop - 8), 0.1) << "below its foot";
        }
        const double laterLeft = lx * 72 / kDpi - 2;
        // Short of the later memo's text, which starts two points right of its left edge.
        const auto drawnAlongLater = [&](double at) {
            return line(at - 4, at + 1, laterTop + 4, laterTop + 2 * kRow * 0.75 - 4);
        };
        for (const double at : {laterLeft, laterLeft + c.laterWidth * 0.75}) {
            if (c.laterFramed)
                EXPECT_GT(drawnAlongLater(at), 0.5) << "the later memo's side at " << at;
            else if (!c.framedRight)
                EXPECT_LT(drawnAlongLater(at), 0.1) << "the unframed later memo's side at " << at;
        }
        if (c.framedRight)
            EXPECT_GT(drawnAlongLater(laterLeft + c.laterWidth * 0.75), 0.5)
                << "the left side of the memo right of the later one";
    }
}

// Writer takes a merge's bottom side from the last continuing cell at its place counted in cells
// from the row's start: where the cells left of them had joined, a memo framed below, merged
// over three rows, stood at the place of an unframed memo merged over the two above, in its own
// last row or in the unframed one's, and Writer drew the framed memo's bottom under the unframed
// one as well, a double line too where a cell at the framed memo's own place carries its
// bottom. So too where the framed memo runs on past that row, and where it takes the unframed
// memo's place only in the row below the unframed one's last and a memo left of it ends that
// place's run there (side-by-side subreports, one's memo cut at a page's head): the line,
// single or double, stood under the unframed memo and moved the text below down.
TEST_F(RtfExports, LibreOfficeDrawsNoBottomUnderAnUnframedMergeBeside) {
    REQUIRE_WRITER_PRINTS();
    enum class Layout {
        // Gaps either side of the short memo: below it they join into one cell with it, in the
        // framed memo's last row. A memo right of it over the two lower rows stands at the
        // framed memo's place there.
        JoinBelow,
        // Three cells left of the short memo in its first row, one in its second: the framed
        // memo takes the short one's place in the short one's last row.
        JoinInShortsLastRow,
        // As that, the framed memo a row longer, a memo "d" left of it in its last.
        JoinInShortsLastRowRunOn,
        // Two cells left of the short memo in both its rows, two left of the framed memo in
        // the row below ("c" and a gap), one in its last ("d" right of it): the framed memo
        // stands at the short one's place in a row that is the last of neither.
        RunEndsBetween,
    };
    struct Case {
        const char* name;
        TpgwFrameTypes sides; // the framed memo's
        TpgwFrameStyle style;
        double width;
        Layout layout = Layout::JoinBelow;
    };
    const TpgwFrameTypes topAndBottom = FrameSide(ftTop) | FrameSide(ftBottom);
    const TpgwFrameTypes rightAndBottom = FrameSide(ftRight) | FrameSide(ftBottom);
    const Case cases[] = {
        {"left and bottom, dashed", FrameSide(ftLeft) | FrameSide(ftBottom), fsDash, 2},
        {"all round", ftAll, fsSolid, 1},
        {"all round double", ftAll, fsDouble, 2},
        {"bottom double and thin", FrameSide(ftBottom), fsDouble, 0.5},
        {"top and bottom dash-dot, the unframed memo's last row", topAndBottom, fsDashDot, 1,
         Layout::JoinInShortsLastRow},
        {"all round, the unframed memo's last row", ftAll, fsSolid, 2,
         Layout::JoinInShortsLastRow},
        {"top and bottom double, run on", topAndBottom, fsDouble, 2,
         Layout::JoinInShortsLastRowRunOn},
        {"bottom double and thin, run on", FrameSide(ftBottom), fsDouble, 0.5,
         Layout::JoinInShortsLastRowRunOn},
        {"right and bottom dash-dot, run on", rightAndBottom, fsDashDot, 3,
         Layout::JoinInShortsLastRowRunOn},
        {"bottom double, the run ends between", FrameSide(ftBottom), fsDouble, 2,
         Layout::RunEndsBetween},
        {"all round double and thin, the run ends between", ftAll, fsDouble, 0.5,
         Layout::RunEndsBetween},
        {"all round, the run ends between", ftAll, fsSolid, 1, Layout::RunEndsBetween},
        {"right and bottom dashed, the run ends between", rightAndBottom, fsDash, 3,
         Layout::RunEndsBetween}};
    constexpr double kRow = 24, kShortLeft = 50, kShortWidth = 60, kFramedLeft = 120,
                     kFramedWidth = 120;
    // The framed memo's rows: four where a memo "d" stands in the last, under the rows the
    // short memo's place runs through.
    const auto runsOn = [](Layout layout) {
        return layout == Layout::JoinInShortsLastRowRunOn || layout == Layout::RunEndsBetween;
    };
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        pages.clear();
        TpgwReportPage* page = NewPage();
        const std::string n = std::to_string(k);
        switch (c.layout) {
        case Layout::JoinBelow:
            Memo(page, 0, 0, 40, 3 * kRow, "a");
            // Memos right of them cut the rows.
            Memo(page, 250, 0, 50, kRow, "r");
            Memo(page, 250, kRow, 50, 2 * kRow, "r");
            break;
        case Layout::JoinInShortsLastRow:
            Memo(page, 0, 0, 20, kRow, "a");
            Memo(page, 30, 0, kShortLeft - 30, kRow, "b");
            break;
        case Layout::JoinInShortsLastRowRunOn:
            Memo(page, 0, 0, 20, kRow, "a");
            Memo(page, 30, 0, kShortLeft - 30, kRow, "b");
            Memo(page, 0, 3 * kRow, 20, kRow, "d");
            break;
        case Layout::RunEndsBetween:
            Memo(page, 0, 0, 20, kRow, "a");
            Memo(page, 0, kRow, 20, kRow, "b");
            Memo(page, 0, 2 * kRow, 20, kRow, "c");
            Memo(page, kFramedLeft + kFramedWidth + 10, 3 * kRow, 40, kRow, "d");
            break;
        }
        Memo(page, kShortLeft, 0, kShortWidth, 2 * kRow, "SH" + n);
        TpgwMemoView* framed = Memo(page, kFramedLeft, 0, kFramedWidth,
                                    (runsOn(c.layout) ? 4 : 3) * kRow, "FRAMED" + n);
        framed->Frame()->SetTyp(c.sides);
        framed->Frame()->SetStyle(c.style);
        framed->Frame()->SetWidth(c.width);
        TempDir::WriteAll(dir / ("case" + n + ".rtf"), Export());
        names += " case" + n + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 144;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        const std::string n = std::to_string(k);
        const Printed print = ReadPrint(dir / ("case" + n + ".pdf"), dir / ("case" + n), kDpi);
        ASSERT_TRUE(print.Words.contains("SH" + n) && print.Words.contains("FRAMED" + n));
        // A line across from x0 to x1 between y0 and y1 (points): its share drawn.
        const auto line = [&](double x0, double x1, double y0, double y1) {
            return LineDrawn(print.Page, kDpi, false, x0, x1, y0, y1);
        };
        // Sides from the text's corner, 0.75 points a unit across, 14.5 twips a unit down on a
        // page alone.
        const auto foot = [&](const std::string& word, double units) {
            const double top = print.Words.at(word)[1] * 72 / kDpi;
            return top + units * 14.5 / 20;
        };
        const double left = print.Words.at("SH" + n)[0] * 72 / kDpi - 2;
        const double shortFoot = foot("SH" + n, 2 * kRow);
        EXPECT_LT(line(left + 4, left + kShortWidth * 0.75 - 4, shortFoot - 6, shortFoot + 6), 0.1)
            << "a line under the unframed memo";
        const double framedLeft = print.Words.at("FRAMED" + n)[0] * 72 / kDpi - 2;
        const double framedFoot = foot("FRAMED" + n, (runsOn(cases[k].layout) ? 4 : 3) * kRow);
        EXPECT_GT(line(framedLeft + 4, framedLeft + kFramedWidth * 0.75 - 4, framedFoot - 6,
                       framedFoot + 6),
                  0.5)
            << "the framed memo's bottom";
        // The line under the unframed memo moved the text below down by its width, three
        // times a double one's. (A double top moves the first row's text: none in these.)
        if (cases[k].layout == Layout::RunEndsBetween) {
            ASSERT_TRUE(print.Words.contains("a") && print.Words.contains("d"));
            EXPECT_NEAR((print.Words.at("d")[1] - print.Words.at("a")[1]) * 72 / kDpi,
                        3 * kRow * 14.5 / 20, 1.5)
                << "the memo below the run's end moved";
        }
    }
}

// Writer takes a merge's bottom side from the last continuing cell at its place counted in cells
// from the row's start. Two memos framed below, merged over the same two rows, and a memo
// unframed below right of them: where the cells left of them joined in the lower row (two into
// one, or three with gaps between the memos), the right memo's last cell stood at the left memo's
// place and the unframed memo's at the right one's, and Writer drew the right memo's bottom under
// the left one (a picture's dotted bottom under a memo framed double beside it). Each memo's
// bottom is drawn in its own style: double as two lines across, solid whole, dotted or dashed
// broken.
TEST_F(RtfExports, LibreOfficeDrawsEachMergesBottomInItsOwnStyleWhereTheirPlacesShift) {
    REQUIRE_WRITER_PRINTS();
    struct Case {
        TpgwFrameStyle left, right; // the framed memos' styles
        double leftWidth, rightWidth;
        bool gaps; // between the memos and right of them
        TpgwFrameTypes rightSides = ftAll;
    };
    const Case cases[] = {
        {fsDouble, fsDot, 2, 2, false},
        {fsDouble, fsDash, 1, 1, true},
        {fsSolid, fsDouble, 3, 2, true},
        {fsDash, fsSolid, 2, 1, false},
        {fsDot, fsDouble, 1, 3, false, FrameSide(ftBottom)},
        {fsDouble, fsSolid, 3, 0.5, true, FrameSide(ftLeft) | FrameSide(ftBottom)}};
    constexpr double kRow = 24, kWidth = 100, kGap = 10;
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        pages.clear();
        TpgwReportPage* page = NewPage();
        const std::string n = std::to_string(k);
        // The cells left of the memos: two or three in the upper row, one in the lower.
        const int cells = c.gaps ? 3 : 2;
        for (int i = 0; i < cells; ++i)
            Memo(page, i * 120.0 / cells, 0, 120.0 / cells, kRow, "a");
        Memo(page, 0, kRow, 120, kRow, "l");
        const double gap = c.gaps ? kGap : 0;
        const auto framed = [&](double left, const std::string& word, TpgwFrameStyle style,
                                double width, TpgwFrameTypes sides) {
            TpgwMemoView* memo = Memo(page, left, 0, kWidth, 2 * kRow, word);
            memo->Frame()->SetTyp(sides);
            memo->Frame()->SetStyle(style);
            memo->Frame()->SetWidth(width);
        };
        framed(120, "LM" + n, c.left, c.leftWidth, ftAll);
        framed(120 + kWidth + gap, "RM" + n, c.right, c.rightWidth, c.rightSides);
        Memo(page, 120 + 2 * (kWidth + gap), 0, 80, 2 * kRow, "q");
        TempDir::WriteAll(dir / ("case" + n + ".rtf"), Export());
        names += " case" + n + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 288; // four pixels a point: a double line a unit wide is two of 3 px
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string n = std::to_string(k);
        const Printed print = ReadPrint(dir / ("case" + n + ".pdf"), dir / ("case" + n), kDpi);
        for (const bool leftMemo : {true, false}) {
            const std::string word = (leftMemo ? "LM" : "RM") + n;
            const TpgwFrameStyle style = leftMemo ? c.left : c.right;
            SCOPED_TRACE(word + (style == fsDouble  ? " double"
                                 : style == fsSolid ? " solid"
                                                    : " broken"));
            ASSERT_TRUE(print.Words.contains(word));
            // The bottom under the text's corner, 0.75 points a unit across, 14.5 twips a unit
            // down on a page alone.
            const double left = print.Words.at(word)[0] * 72 / kDpi - 2;
            const double foot = print.Words.at(word)[1] * 72 / kDpi + 2 * kRow * 14.5 / 20;
            const double right = left + kWidth * 0.75;
            const double drawn =
                LineDrawn(print.Page, kDpi, false, left + 6, right - 6, foot - 6, foot + 6);
            // The lines met going down across the band, the most at any point along it.
            int across = 0;
            for (double x = left + 6; x < right - 6; x += 0.5)
                across =
                    std::max(across, print.Page.Runs(x * kDpi / 72, (foot - 6) * kDpi / 72,
                                                     x * kDpi / 72, (foot + 6) * kDpi / 72, false));
            if (style == fsDot || style == fsDash) {
                EXPECT_GT(drawn, 0.2) << "drawn";
                EXPECT_LT(drawn, 0.85) << "broken";
                EXPECT_EQ(across, 1) << "one line";
            } else {
                EXPECT_GT(drawn, 0.9) << "whole";
                EXPECT_EQ(across, style == fsDouble ? 2 : 1) << "lines across";
            }
        }
    }
}

// Writer takes the bottom of a merge's continuing cell that its run goes on below for a line
// along the next row's top, unseen as it is, and moves the text starting in that row down by
// it: three widths for a double one. A memo framed double over rows 1 to 3 beside a label
// starting in each row: the label under the run's middle stands as far below the one above the
// memo as ours, and the memo keeps its bottom (framed solid too).
TEST_F(RtfExports, LibreOfficeKeepsALabelUnderAMergesMiddleFramedDoubleBelowInPlace) {
    REQUIRE_WRITER_PRINTS();
    const TpgwFrameStyle styles[] = {fsDouble, fsSolid};
    constexpr double kRow = 24, kWidth = 3;
    const TempDir dir;
    std::string names;
    for (std::size_t k = 0; k < std::size(styles); ++k) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        TpgwMemoView* framed = Memo(page, 0, kRow, 120, 3 * kRow, "FRAMED");
        framed->Frame()->SetTyp(ftAll);
        framed->Frame()->SetStyle(styles[k]);
        framed->Frame()->SetWidth(kWidth);
        for (int r = 0; r < 4; ++r)
            Memo(page, 150, r * kRow, 80, kRow, "LABEL" + std::to_string(r));
        const std::string rtf = Export();
        ExpectSoundRtf(rtf);
        // Only the run's last cell carries the double bottom Writer draws.
        const std::string bottom = "\\clbrdrb\\brdrs\\brdrw45\\brdrcf2\\brdrdb";
        if (styles[k] == fsDouble) {
            EXPECT_FALSE(Has(RowWith(rtf, "LABEL1").Definition, bottom));
            EXPECT_FALSE(Has(RowWith(rtf, "LABEL2").Definition, bottom));
            EXPECT_TRUE(Has(RowWith(rtf, "LABEL3").Definition, bottom));
        }
        TempDir::WriteAll(dir / ("case" + std::to_string(k) + ".rtf"), rtf);
        names += " case" + std::to_string(k) + ".rtf";
    }
    const auto [status, log] = WriterPrints(dir, names);
    ASSERT_EQ(status, 0) << log;
    constexpr int kDpi = 144;
    for (std::size_t k = 0; k < std::size(styles); ++k) {
        SCOPED_TRACE(styles[k] == fsDouble ? "double" : "solid");
        const std::string n = std::to_string(k);
        const Printed print = ReadPrint(dir / ("case" + n + ".pdf"), dir / ("case" + n), kDpi);
        ASSERT_TRUE(print.Words.contains("LABEL0") && print.Words.contains("LABEL3") &&
                    print.Words.contains("FRAMED"));
        // 14.5 twips a unit down on a page alone. A single line moves the label by its width
        // alone, and stays.
        if (styles[k] == fsDouble)
            EXPECT_NEAR((print.Words.at("LABEL3")[1] - print.Words.at("LABEL0")[1]) * 72 / kDpi,
                        3 * kRow * 14.5 / 20, 1.5);
        // The memo's bottom, under its text's corner.
        const double left = print.Words.at("FRAMED")[0] * 72 / kDpi;
        const double foot = (print.Words.at("LABEL0")[1] * 72 / kDpi) + 4 * kRow * 14.5 / 20;
        EXPECT_GT(LineDrawn(print.Page, kDpi, false, left, left + 60, foot - 6, foot + 4), 0.5)
            << "the memo's bottom";
    }
}
