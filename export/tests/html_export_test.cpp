// The HTML export: the sets of files each option writes, read back by independent readers
// (xmllint's HTML parser, python's html.parser): every document parses cleanly, every picture
// and frame it names exists, every row of every table covers the column count, and the cell
// texts come back as written.

#include "export/html_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw_text.h"
#include "engine/preview_pages.h"
#include "engine/tests/modal_steps.h"
#include "export/export_formats.h"
#include "export/markup_text.h"
#include "export/pdf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/utils.h"
#include "report/view.h"
#include "testing/browser_print.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A template fixture with each @KEY@ replaced by its value.
std::string Filled(std::string text,
                   std::initializer_list<std::pair<std::string, std::string>> values) {
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    return text;
}

// What python's html.parser finds in a document: one line per finding, cell texts as JSON.
constexpr const char* kReader = R"~(
import json, os, re, sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables, self.cell, self.anchors, self.links = [], None, set(), []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'table': self.tables.append([])
        elif tag == 'tr': self.tables[-1].append([])
        elif tag == 'td':
            self.close_cell()
            self.cell = {'cols': int(a.get('colspan', 1)), 'rows': int(a.get('rowspan', 1)),
                         'text': ''}
            self.tables[-1][-1].append(self.cell)
        elif tag == 'br' and self.cell is not None: self.cell['text'] += '\n'
        if tag == 'a' and 'name' in a: self.anchors.add(a['name'])
        for key in ('src', 'background', 'href'):
            if key in a: self.links.append(a[key])
    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag == 'td': self.close_cell()
    def handle_endtag(self, tag):
        if tag in ('td', 'tr', 'table'): self.close_cell()
    def handle_data(self, data):
        if self.cell is not None: self.cell['text'] += data
    def close_cell(self):
        if self.cell is not None: print('CELL ' + json.dumps(self.cell['text']))
        self.cell = None
path = sys.argv[1]
reader = Reader()
reader.feed(open(path, encoding='utf-8').read())
reader.close()
for t, rows in enumerate(reader.tables):
    width = len(rows[0]) if rows else 0
    carry = [0] * (len(rows) + 1)
    for r, cells in enumerate(rows):
        covered = carry[r] + sum(c['cols'] for c in cells)
        if covered != width: print('BADROW %d %d: %d of %d' % (t, r, covered, width))
        for c in cells:
            if r + c['rows'] > len(rows): print('BADSPAN %d %d' % (t, r))
            for below in range(r + 1, min(r + c['rows'], len(rows))): carry[below] += c['cols']
for link in reader.links:
    if link.startswith('#'):
        if link[1:] not in reader.anchors: print('BADANCHOR ' + link)
    elif not re.match('[A-Za-z][A-Za-z0-9+.-]+:', link):
        # As a browser takes it: the path without query and fragment, percent-decoded.
        target = unquote(urlsplit(link).path)
        if not os.path.exists(os.path.join(os.path.dirname(path), target)):
            print('MISSING ' + link)
print('TABLES %d' % len(reader.tables))
)~";

struct ReadBack {
    std::vector<std::string> Cells; // as JSON strings
    std::vector<std::string> Problems;
    int Tables = 0;
};

ReadBack Read(const std::string& file) {
    ReadBack r;
    int status = 0;
    const std::string out =
        RunTool(Python() + " - '" + file + "' <<'EOF'\n" + kReader + "EOF\n", &status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("CELL "))
            r.Cells.push_back(line.substr(5));
        else if (line.starts_with("TABLES "))
            r.Tables = std::stoi(line.substr(7));
        else
            r.Problems.push_back(line);
    }
    return r;
}

// xmllint's HTML parser has nothing to say about the document, and python finds no row short
// of the column count and no picture, frame or link target missing. What python read.
ReadBack ExpectSound(const std::string& file) {
    SCOPED_TRACE(file);
    if (HaveTool("xmllint")) {
        int status = 0;
        const std::string out = RunTool("xmllint --html --noout '" + file + "'", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "");
    } else {
        std::printf("xmllint is not installed: %s not checked by it\n", file.c_str());
    }
    ReadBack r = Read(file);
    EXPECT_EQ(r.Problems, std::vector<std::string>{});
    return r;
}

// The browser's print of DIR/r.html, as a user prints it: as many pages as EXPECTED, each
// holding its texts (followed by END: "\n" where a text is the end of its line).
void ExpectBrowserPrintsEachPage(const TempDir& dir,
                                 const std::vector<std::vector<std::string>>& expected,
                                 const std::string& end) {
    ASSERT_EQ(PrintHtmlToPdf(dir / "r.html", dir / "r.pdf"), "");
    const std::string all = RunTool("pdftotext '" + (dir / "r.pdf") + "' -");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), static_cast<long>(expected.size())) << all;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const std::string n = std::to_string(p + 1);
        const std::string printed =
            RunTool("pdftotext -f " + n + " -l " + n + " '" + (dir / "r.pdf") + "' -");
        std::string missing;
        for (const std::string& tag : expected[p])
            if (!Has(printed, tag + end)) missing += " " + tag;
        EXPECT_EQ(missing, "") << "page " << n;
    }
}

bool HasCell(const ReadBack& r, const std::string& json) {
    for (const std::string& cell : r.Cells)
        if (cell == json) return true;
    return false;
}

class HtmlExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        report->EngineOptions()->SetNewSilentMode(simSilent);
        filter = std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{});
        filter->SetReport(report.get());
        filter->SetShowDialog(false);
        filter->SetShowProgress(false);
    }
    // export_fixture.pg3, prepared silently.
    void PrepareExportFixture() {
        const std::string path = std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3";
        ASSERT_TRUE(report->LoadFromFile(path, false)) << report->Errors().Text();
        report->EngineOptions()->SetNewSilentMode(simSilent);
        report->SetShowProgress(false);
        ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    }
    void TearDown() override {
        filter.reset();
        PageExportFixture::TearDown();
    }
    // Our PDF of the pages (ours.pdf), their HTML (r.html) and the browser's print of it (r.pdf).
    void PrintOursAndTheBrowsers(const TempDir& dir) {
        TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
        TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
        RunToFile(dir / "r.html");
        ASSERT_EQ(report->Errors().Text(), "");
        ASSERT_EQ(PrintHtmlToPdf(dir / "r.html", dir / "r.pdf"), "");
    }
    // Two pages: texts that need escaping, a blank memo, a memo over two columns and one over
    // two rows, a picture, and on the first page a link to the anchor of the second.
    void TwoPages() {
        TpgwReportPage* first = NewPage();
        Memo(first, 0, 0, 100, 20, "<5 mm");
        Memo(first, 100, 0, 200, 20, "a & b");
        Memo(first, 0, 20, 100, 40, "超声检查\r\n两行");
        Memo(first, 100, 20, 100, 20, "   ");
        Memo(first, 200, 20, 100, 20, "to page 2")->SetURL("#Second");
        auto* picture = new TpgwPictureView(first);
        picture->SetParent(first);
        picture->SetBounds(100, 40, 40, 20);
        picture->SetColor(clRed);
        TpgwReportPage* second = NewPage();
        Memo(second, 0, 10, 300, 20, "second page");
        auto& store = static_cast<TpgwPreviewPages&>(*report->PreviewPages());
        store.CurPage = 1;
        store.AddAnchor("Second");
    }
    // A memo at (40, top), width wide, of words numbered from n on (n counts on), in the face
    // and size, as tall as the lines our layout makes of it; each line's last word goes to
    // lineEnds. Null, with a failure, where it makes fewer lines than least.
    TpgwMemoView* FittedMemo(TpgwReportPage* page, double top, double width, const char* font,
                             int size, int words, int& n, std::vector<std::string>& lineEnds,
                             int least) {
        std::string text;
        for (int w = 0; w < words; ++w)
            text += (w ? " " : "") + std::string(w % 7 == 3 ? "检查" : "") + "qz" +
                    std::to_string(++n) + (w % 3 ? "kosu" : "mebisodi");
        TpgwMemoView* memo = Memo(page, 40, top, width, 400, text);
        memo->Font()->SetName(font);
        memo->Font()->SetSize(size);
        std::istringstream lines(Utf16ToUtf8(memo->OutputText(true)));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (line.empty()) continue;
            ++count;
            lineEnds.push_back(line.substr(line.rfind("qz")));
        }
        if (count < least) {
            ADD_FAILURE() << font << " " << size << ": " << count << " lines";
            return nullptr;
        }
        memo->SetHeight(count * TpgwDrawText::LinePitch(size, memo->LineSpacing()) + 8);
        return memo;
    }
    void RunToFile(const std::string& fileName) {
        filter->SetFileName(fileName);
        ASSERT_TRUE(filter->OpenOutput());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            filter->EnterPage(pages[i], static_cast<int>(i));
            for (TpgwComponent* object : pages[i]->AllObjects())
                filter->WriteItem(object);
            filter->LeavePage(pages[i], static_cast<int>(i));
        }
        filter->CloseOutput();
    }
    // Every file under the folder, relative, sorted.
    static std::set<std::string> Files(const TempDir& dir) {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), dir.Path()).string());
        return files;
    }
    std::set<std::string> Listed(const TempDir& dir) const {
        std::set<std::string> files;
        for (int i = 0; i < filter->OutputFiles()->Count(); ++i)
            files.insert(
                std::filesystem::relative(filter->OutputFiles()->Strings(i), dir.Path()).string());
        return files;
    }

    std::unique_ptr<TpgwHTMLExport> filter;
    OpenedFiles openedFiles;
    std::vector<std::string>& opened = openedFiles.names;
};

// ---- the component -----------------------------------------------------------------------------

TEST_F(HtmlExports, PropertiesAtCreationAndWhatAStoredFilterHolds) {
    RegisterHTMLExport();
    const std::unique_ptr<TpgwCustomExportFilter> made = MakeExportFilter("HTML");
    auto* html = dynamic_cast<TpgwHTMLExport*>(made.get());
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->FilterCaption(), "HTML 文件");
    EXPECT_EQ(html->FileFilter(), "HTML 文件 (*.html)|*.html");
    EXPECT_EQ(html->FileExtension(), ".html");
    ASSERT_NE(html->OutputFiles(), nullptr);
    struct Case {
        const char* name;
        const char* value;
        bool stored;
    };
    const Case cases[] = {
        {"ExportStyles", "True", false},      {"ExportPictures", "True", false},
        {"UseJpeg", "True", false},           {"UseGif", "False", false},
        {"PicsInSameFolder", "False", false}, {"FixedWidth", "True", true},
        {"Centered", "False", true},          {"Multipage", "False", false},
        {"Navigator", "False", false},        {"Background", "False", true},
        {"EmptyLines", "True", true},         {"AbsLinks", "False", false},
        {"MozillaFrames", "False", false},    {"OpenAfterExport", "False", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* info = GetPropInfo(*html, c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(GetPropText(*html, c.name), c.value);
        EXPECT_EQ(!IsDefaultPropValue(*html, *info), c.stored);
    }
    EXPECT_EQ(html->HTMLDocumentBegin().Count(), 4);
    EXPECT_TRUE(html->HTMLDocumentBegin().Strings(3).starts_with(
        R"(<meta name="Generator" content="Pagewright 4.0 )"));
    EXPECT_EQ(html->HTMLDocumentBody().Count(), 0);
    EXPECT_EQ(html->HTMLDocumentEnd().Text(), "</body></html>\r\n");

    // The picture formats exclude each other, in whatever order a stored filter sets them.
    SetPropText(*html, "UseGif", "True");
    EXPECT_EQ(GetPropText(*html, "UseJpeg"), "False");
    SetPropText(*html, "UseJpeg", "True");
    EXPECT_EQ(GetPropText(*html, "UseGif"), "False");
}

// ---- file sets ---------------------------------------------------------------------------------

TEST_F(HtmlExports, EachOptionWritesItsFileSetAndEveryDocumentReadsBackSound) {
    TwoPages();
    struct Case {
        const char* name;
        bool multipage, navigator, sameFolder, absLinks;
        std::set<std::string> files;
        // Where the page with the link is, what the link says, and what is opened afterwards.
        const char* linkPage;
        const char* link;
        const char* opened;
    };
    // clang-format off
    const Case cases[] = {
        {"default", false, false, false, false,
         {"r.html", "r.files/img0.jpg"},
         "r.html", "#PageN2", "r.html"},
        {"multipage", true, false, false, false,
         {"r.files/1.html", "r.files/2.html", "r.files/img0.jpg"},
         "r.files/1.html", "2.html", "r.files/1.html"},
        {"navigator with multipage", true, true, false, false,
         {"r.html", "r.files/nav.html", "r.files/1.html", "r.files/2.html", "r.files/img0.jpg"},
         "r.files/1.html", "2.html", "r.html"},
        {"navigator", false, true, false, false,
         {"r.html", "r.files/nav.html", "r.files/main.html", "r.files/img0.jpg"},
         "r.files/main.html", "#PageN2", "r.html"},
        {"all in one folder", true, true, true, false,
         {"r.html", "r.nav.html", "r.1.html", "r.2.html", "r.img0.jpg"},
         "r.1.html", "r.2.html", "r.html"},
        {"absolute links", false, false, false, true,
         {"r.html", "r.files/img0.jpg"},
         "r.html", "#PageN2", "r.html"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        filter->SetMultipage(c.multipage);
        filter->SetNavigator(c.navigator);
        filter->SetPicsInSameFolder(c.sameFolder);
        filter->SetAbsLinks(c.absLinks);
        filter->SetOpenAfterExport(true);
        opened.clear();
        RunToFile(dir / "r.html");
        EXPECT_EQ(report->Errors().Text(), "");
        EXPECT_EQ(Files(dir), c.files);
        EXPECT_EQ(Listed(dir), c.files);
        EXPECT_EQ(opened, std::vector<std::string>{dir / c.opened});

        ReadBack cells;
        for (const std::string& file : c.files) {
            if (file.ends_with(".html")) {
                ReadBack r = ExpectSound(dir / file);
                if (file == c.linkPage) cells = std::move(r);
            }
            if (file.ends_with(".jpg")) {
                EXPECT_TRUE(TempDir::ReadAll(dir / file).starts_with("\xFF\xD8\xFF")) << file;
            }
        }

        const std::string page = TempDir::ReadAll(dir / c.linkPage);
        EXPECT_TRUE(Has(page, std::string("<a href=\"") + c.link + "\">to page 2</a>")) << page;
        for (const char* text : {R"("<5 mm")", R"("a & b")",
                                 R"("\u8d85\u58f0\u68c0\u67e5\n\u4e24\u884c")", R"("\u00a0")"})
            EXPECT_TRUE(HasCell(cells, text)) << text;
        const std::string picture = *std::find_if(c.files.begin(), c.files.end(),
                                                  [](auto& f) { return f.ends_with(".jpg"); });
        // Relative to the document, or absolute.
        const std::string source = c.absLinks                   ? dir / picture
                                   : c.multipage || c.navigator ? ExtractFileName(picture)
                                                                : picture;
        EXPECT_TRUE(Has(page, "<img src=\"" + source + "\"")) << page;
        // The blank memo: a non-breaking space in a cell of 1-pixel text and no line height.
        EXPECT_TRUE(Has(page, R"(style="font-size:1px; line-height:0">&nbsp;</td>)"));
        if (c.navigator) {
            const std::string frames = TempDir::ReadAll(dir / "r.html");
            const std::string prefix = c.sameFolder ? "r." : "r.files/";
            EXPECT_TRUE(Has(frames, "src=\"" + prefix + "nav.html\"")) << frames;
            EXPECT_TRUE(Has(frames, "src=\"" + prefix + (c.multipage ? "1.html" : "main.html")))
                << frames;
        }
    }
}

TEST_F(HtmlExports, PagesInOneDocumentBreakAndLinkByAnchorAndAStreamGetsNoFiles) {
    TwoPages();
    TpgwMemoView* turned = Memo(pages[1], 0, 40, 20, 60, "turned");
    turned->SetRotation(90);
    // A link from data: its quote must not end the attribute.
    Memo(pages[1], 100, 40, 100, 20, "query")->SetURL("http://host/?a=1&b=\"2\"");
    // A file name beside the stream: nothing may be written there, not even the rotated memo's
    // picture or a folder for it.
    const TempDir dir;
    filter->SetFileName(dir / "r.html");
    const std::string html = Run(*filter);
    EXPECT_EQ(dir.EntryCount(), 0u);
    EXPECT_EQ(filter->OutputFiles()->Count(), 0);
    EXPECT_FALSE(filter->ExportPictures());
    EXPECT_EQ(Occurrences(html, "<html>"), 1);
    EXPECT_FALSE(Has(html, "<img"));

    // The second page's table starts after its anchor, as a page break.
    EXPECT_EQ(Occurrences(html, "<table"), 2);
    EXPECT_EQ(Occurrences(html, "</table>"), 2);
    const std::size_t anchor = html.find("<a name=\"PageN2\"></a>\r\n<table width=\"");
    ASSERT_NE(anchor, std::string::npos) << html;
    EXPECT_LT(anchor, html.find(R"( class="page_break">)"));
    EXPECT_TRUE(Has(html, R"(<a href="#PageN2">to page 2</a>)"));
    EXPECT_TRUE(Has(html, R"(<a href="http://host/?a=1&amp;b=&quot;2&quot;">query</a>)"));
    EXPECT_TRUE(html.ends_with("</tr>\r\n</table>\r\n</div>\r\n</body></html>\r\n"));

    // Without empty rows the gap between the pages goes; each page still ends its own table
    // and the link still finds the second page's anchor.
    filter->SetEmptyLines(false);
    const std::string squeezed = Run(*filter);
    EXPECT_EQ(Occurrences(squeezed, "<table"), 2);
    EXPECT_EQ(Occurrences(squeezed, "</table>"), 2);
    EXPECT_TRUE(Has(squeezed, "<a name=\"PageN2\"></a>"));

    const TempDir check;
    for (const std::string& document : {html, squeezed}) {
        TempDir::WriteAll(check / "stream.html", document);
        const ReadBack r = ExpectSound(check / "stream.html");
        EXPECT_EQ(r.Tables, 2);
        EXPECT_TRUE(HasCell(r, R"("second page")"));
    }
}

// Pages of different columns in one document: every row on the columns of all pages, a cell
// spanning the columns another page adds, a row span, frames merged inside a page, a page that
// starts right at the previous page's end, an empty page, one that starts within half a unit
// of the content before (its last row reaches down) and one after a gap. With empty rows the
// document is that of one matrix of all pages, byte for byte; without them the rows close up
// but every page still ends its own table, so each page's anchor is there for its links.
TEST_F(HtmlExports, PagesOfDifferentColumnsReadAsOneMatrixOfAllPages) {
    TpgwReportPage* first = NewPage();
    Memo(first, 10, 20, 100, 20, "left");
    Memo(first, 110, 20, 200, 20, "wide")->SetColor(clYellow);
    Memo(first, 10, 40, 100, 40, "two rows");
    TpgwMemoView* framed = Memo(first, 110, 40, 100, 20, "framed");
    framed->Frame()->SetTyp(ftAll);
    TpgwMemoView* below = Memo(first, 110, 60, 100, 20, "below");
    below->Frame()->SetTyp(ftAll);
    // Transparent over a coloured memo: the layout makes it a style of its own.
    Memo(first, 150, 20, 30, 10, "over")->SetColor(clNone);
    TpgwReportPage* second = NewPage();
    Memo(second, 60, 0, 100, 20, "at the top");
    Memo(second, 210, 0, 100.2, 30, "almost 310");
    NewPage();
    TpgwReportPage* fourth = NewPage();
    Memo(fourth, 10, 0.3, 50, 20, "close");
    Memo(fourth, 10, 30, 300, 20, "link")->SetURL("#Gap");
    TpgwReportPage* fifth = NewPage();
    Memo(fifth, 110, 15, 100, 20, "after a gap");
    auto& store = static_cast<TpgwPreviewPages&>(*report->PreviewPages());
    store.CurPage = 4;
    store.AddAnchor("Gap");

    const std::string html = Run(*filter);
    EXPECT_EQ(html, TempDir::ReadAll(Golden("html_pages.html")));
    filter->SetEmptyLines(false);
    const std::string squeezed = Run(*filter);
    EXPECT_EQ(squeezed, TempDir::ReadAll(Golden("html_pages_no_empty_lines.html")));

    const TempDir check;
    for (const std::string& document : {html, squeezed}) {
        TempDir::WriteAll(check / "pages.html", document);
        const ReadBack r = ExpectSound(check / "pages.html");
        EXPECT_EQ(r.Tables, 5);
        EXPECT_TRUE(HasCell(r, R"("after a gap")"));
    }
}

// ---- styles, rows and text ---------------------------------------------------------------------

TEST_F(HtmlExports, StylesRowsAndTitleAsWritten) {
    report->ReportOptions()->SetName("Exam <1> & \"x\"");
    TpgwReportPage* page = NewPage();
    TpgwMemoView* decorated = Memo(page, 10, 0, 100, 20, "decorated");
    decorated->Font()->SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
    decorated->Font()->SetName("宋体");
    decorated->SetColor(clNone);
    // Its bottom half a unit below the other memo's: a last row 0.5 high, which is still the
    // page's and no reason for a page break.
    TpgwMemoView* framed = Memo(page, 110, 0, 100, 20.5, "framed", haCenter);
    framed->SetVAlign(vaCenter);
    framed->Frame()->SetTyp(FrameSide(ftLeft) | FrameSide(ftBottom));
    framed->Frame()->SetWidth(2);
    framed->Frame()->SetColor(clBlue);
    framed->SetColor(clYellow);
    const std::string html = Run(*filter);

    EXPECT_TRUE(Has(html, "<title>Exam &lt;1&gt; &amp; &quot;x&quot;</title>")) << html;
    EXPECT_TRUE(Has(
        html, " font-family: 宋体, AR PL UMing CN, serif;\r\n font-size: 13.28px;\r\n color: #000000; "
              "font-weight: bold; font-style: italic; text-decoration: underline "
              "line-through;\r\n line-height: 15.28px; white-space: nowrap;\r\n "
              "background-color: transparent;\r\n"))
        << html;
    EXPECT_TRUE(Has(html, " background-color: #FFFF00;\r\n border-color:#0000FF; border-style: "
                          "solid;\r\n border-left-width: 2;\r\n border-right-width: 0px;\r\n "
                          "border-top-width: 0px;\r\n border-bottom-width: 2;\r\n text-align: "
                          "Center; vertical-align: Middle;\r\n}\r\n"))
        << html;
    // Each text moved onto our PDF's baselines and across to where our PDF sets it (an
    // underlined one drawing its own lines); a frame on the page's first row stays a border
    // inside its cell, whole within the page's box.
    EXPECT_TRUE(Has(html,
                    "<tr style=\"height:20px\">\r\n<td class=\"s0\"><span style=\"position: "
                    "relative; z-index: 1; top: 3.64px; left: 3.10px; display: inline-block; "
                    "vertical-align: top; text-decoration: inherit\">decorated</span></td><td "
                    "rowspan=\"2\" class=\"s1\"><span style=\"position: relative; z-index: 1; "
                    "top: 1.14px; left: -1.90px\">framed</span></td>\r\n</tr>"))
        << html;
    EXPECT_TRUE(Has(html, "<tr style=\"height:1px\">\r\n<td/>\r\n</tr>\r\n</table>")) << html;
    EXPECT_EQ(Occurrences(html, "<table"), 1);
    EXPECT_TRUE(Has(html, R"(<table width="200" style="table-layout: fixed" border="0" )"
                          R"(cellspacing="0" cellpadding="0">)"))
        << html;
    EXPECT_TRUE(Has(html, R"(<tr style="height: 0px"><td width="100"/><td width="100"/></tr>)"));

    filter->SetExportStyles(false);
    filter->SetFixedWidth(false);
    filter->SetCentered(true);
    const std::string plain = Run(*filter);
    // Only the print style: the paper is no style of a cell.
    EXPECT_EQ(Occurrences(plain, "<style"), 1);
    EXPECT_FALSE(Has(plain, ".page_break"));
    EXPECT_FALSE(Has(plain, "class=\"s"));
    EXPECT_TRUE(Has(plain, R"(<table align="center" border="0")"));
}

// A frame our pages draw thinner than a pixel shows as a line of a pixel: rounded to whole pixels,
// a hairline (0.5) was no border at all.
TEST_F(HtmlExports, AFrameThinnerThanAPixelStillShows) {
    struct Case {
        double width;
        TpgwFrameStyle style;
        const char* border; // of each drawn side
    };
    const Case cases[] = {
        {0.5, fsSolid, "1"},  {0.3, fsDash, "1"}, {0.2, fsDouble, "1"},
        {0.5, fsDouble, "2"}, {1.5, fsDot, "2"},  {2.5, fsSolid, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        pages.clear();
        TpgwReportPage* page = NewPage();
        TpgwMemoView* memo = Memo(page, 10, 10, 120, 40, "framed");
        memo->Frame()->SetTyp(FrameSide(ftTop) | FrameSide(ftBottom));
        memo->Frame()->SetStyle(c.style);
        memo->Frame()->SetWidth(c.width);
        const std::string html = Run(*filter);
        EXPECT_TRUE(
            Has(html, std::string(" border-left-width: 0px;\r\n border-right-width: 0px;\r\n "
                                  "border-top-width: ") +
                          c.border + ";\r\n border-bottom-width: " + c.border + ";"))
            << html;
    }
}

// A font name or a text from a template or data may hold anything: the style sheet keeps each
// name inside its own rule, and the text keeps only what a document can hold.
TEST_F(HtmlExports, FontNamesStayInTheirRuleAndTextKeepsOnlyWhatADocumentHolds) {
    struct Case {
        const char* font;
        const char* family; // as the style sheet has it
    };
    const Case cases[] = {
        {"Times New Roman", "Times New Roman"},
        {"宋体", "宋体"},
        {"x</style><script>alert(1)</script>",
         R"("x\3C \2F style\3E \3C script\3E alert\28 1\29 \3C \2F script\3E ")"},
        {"a;b}c", R"("a\3B b\7D c")"},
        {"3 of 9 \"Barcode\"", R"("3 of 9 \22 Barcode\22 ")"},
        {"bad\x01\xEF\xBF\xBF" "name", R"("badname")"},
    };
    TpgwReportPage* page = NewPage();
    double top = 0;
    for (const Case& c : cases) {
        // A size of its own, so each font is a style of its own.
        Memo(page, 0, top, 200, 20, c.font)->Font()->SetName(c.font);
        top += 20;
    }
    // Tall enough for both its lines: a clipped memo's cell holds only those its box shows.
    Memo(page, 0, top, 200, 40,
         "a\x01"
         "b\x1F\x7F\tc\xEF\xBF\xBE\xEF\xBF\xBF"
         "d\r\ne");
    const TempDir dir;
    RunToFile(dir / "r.html");
    const std::string html = TempDir::ReadAll(dir / "r.html");
    for (const Case& c : cases)
        // The template's face comes first; the faces it falls back on follow.
        EXPECT_TRUE(Has(html, std::string(" font-family: ") + c.family + ", ")) << c.font;
    EXPECT_FALSE(Has(html, "<script"));
    EXPECT_FALSE(Has(html, "\x01"));
    const ReadBack cells = ExpectSound(dir / "r.html");
    EXPECT_TRUE(HasCell(cells, R"("ab\tcd\ne")")) << html;
    EXPECT_TRUE(HasCell(cells, R"("x</style><script>alert(1)</script>")"));
}

TEST_F(HtmlExports, LinksNameTheirFilesWhateverTheDocumentIsCalled) {
    TwoPages();
    struct Case {
        const char* name;
        bool multipage, navigator, sameFolder;
    };
    // Each way of naming the extra files, with a name that a link would misread.
    for (const Case& c : {Case{"a#b", false, false, false}, Case{"a?b%41", true, true, false},
                          Case{"c:d 检&1", true, true, true}}) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        filter->SetMultipage(c.multipage);
        filter->SetNavigator(c.navigator);
        filter->SetPicsInSameFolder(c.sameFolder);
        RunToFile(dir / (std::string(c.name) + ".html"));
        EXPECT_EQ(report->Errors().Text(), "");
        int documents = 0;
        for (const std::string& file : Files(dir))
            if (file.ends_with(".html")) {
                ExpectSound(dir / file);
                ++documents;
            }
        EXPECT_GE(documents, c.navigator ? 3 : 1);
    }
}

// A style names the template's face, then the face our layout measured with and that face's
// generic family: a browser without 宋体 draws its Latin and Chinese in a serif (Ming) face,
// and 黑体 in a sans one, as our PDF does, rather than in the browser's default face.
TEST_F(HtmlExports, FontFamiliesFallBackToTheLaidOutFaceAndItsGenericFamily) {
    struct Case {
        const char* face;
        const char* family;
    };
    const std::vector<Case> cases = {
        {"宋体", "宋体, AR PL UMing CN, serif"},
        {"黑体", "黑体, WenQuanYi Zen Hei, sans-serif"},
        {"Arial", "Arial, Liberation Sans, sans-serif"},
        {"Times New Roman", "Times New Roman, Liberation Serif, serif"},
        {"Courier New", "Courier New, Liberation Mono, monospace"},
        {"Liberation Serif", "Liberation Serif, serif"},
        {"No Such Face 7", R"("No Such Face 7", Liberation Sans, sans-serif)"},
        {"Odd'Name</style>", R"("Odd\27 Name\3C \2F style\3E ", Liberation Sans, sans-serif)"},
    };
    TpgwReportPage* page = NewPage();
    for (std::size_t i = 0; i < cases.size(); ++i)
        Memo(page, 0, 25.0 * static_cast<double>(i), 200, 20, "肝脏 Liver")
            ->Font()
            ->SetName(cases[i].face);
    const std::string html = Run(*filter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_TRUE(Has(html, std::string(" font-family: ") + c.family + ";\r\n")) << html;
    }
    EXPECT_EQ(Count(html, "</style>"), 2) << "the print style sheet and the styles";
}

// Bold text draws bold in the browser in every face our font mapping names: the installed CJK
// sans family claims a medium weight, from which Chromium makes no bold of its own. Each face
// a row, regular on the left and bold on the right; Chromium prints the page and poppler draws
// it: the bold half of each row carries clearly more ink than the regular one.
TEST_F(HtmlExports, BoldDrawsBoldInTheBrowserInEveryMappedFace) {
    if (!HaveBrowser() || !HaveTool("pdftoppm"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftoppm is missing: scripts/setup --test installs "
                                  "chromium and poppler-utils";
    const std::vector<const char*> faces = {
        "宋体",   "SimSun",          "新宋体",       "黑体",   "SimHei",
        "微软雅黑", "Arial",           "Times New Roman", "Courier New", "Tahoma",
        "MS Sans Serif", "Microsoft Sans Serif"};
    TpgwReportPage* page = NewPage();
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (const bool bold : {false, true}) {
            TpgwMemoView* memo = Memo(page, bold ? 400 : 0, 40.0 * static_cast<double>(i), 360,
                                      34, "肝胆脾 Bold");
            memo->Font()->SetName(faces[i]);
            memo->Font()->SetSize(16);
            if (bold) memo->Font()->SetStyle({fsBold});
        }
    const TempDir dir;
    RunToFile(dir / "faces.html");
    ASSERT_EQ(report->Errors().Text(), "");
    ASSERT_EQ(PrintHtmlToPdf(dir / "faces.html", dir / "faces.pdf"), "");
    int status = -1;
    const std::string log = RunTool(
        "cd '" + dir.Path() + "' && pdftoppm -r 96 -f 1 -l 1 -gray faces.pdf page", &status);
    ASSERT_EQ(status, 0) << log;
    std::string pgm;
    for (const std::string& file : Files(dir))
        if (file.ends_with(".pgm")) pgm = TempDir::ReadAll(dir / file);
    int width = 0, height = 0, max = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &consumed), 3);
    const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
    const auto dark = [&](int x, int y) {
        return 1 - pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)] / 255.0;
    };
    // The two columns: apart at the middle of the widest run of pixel columns without ink
    // between the first and the last ink (the browser sizes the table's columns itself).
    std::vector<double> columns(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            columns[static_cast<std::size_t>(x)] += dark(x, y);
    int split = width / 2, widest = 0;
    for (int x = 0, last = -1; x < width; ++x) {
        if (columns[static_cast<std::size_t>(x)] < 0.5) continue;
        if (last >= 0 && x - last > widest) {
            widest = x - last;
            split = (x + last) / 2;
        }
        last = x;
    }
    // The rows of text: runs of pixel rows with ink, each split between the columns.
    struct Row {
        double left = 0, right = 0;
    };
    std::vector<Row> rows;
    bool inRow = false;
    for (int y = 0; y < height; ++y) {
        Row line;
        for (int x = 0; x < width; ++x)
            (x < split ? line.left : line.right) += dark(x, y);
        const bool ink = line.left + line.right > 0.5;
        if (ink && !inRow) rows.emplace_back();
        if (ink) {
            rows.back().left += line.left;
            rows.back().right += line.right;
        }
        inRow = ink;
    }
    ASSERT_EQ(rows.size(), faces.size()) << log;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(faces[i]);
        ASSERT_GT(rows[i].left, 100);
        EXPECT_GT(rows[i].right / rows[i].left, 1.2)
            << rows[i].right << " against " << rows[i].left;
    }
}

TEST(HtmlText, EscapingEncodingAndLineEnds) {
    struct Case {
        const char* text;
        bool tags;
        const char* escaped;
    };
    const Case cases[] = {
        {"<5 mm & \"x\" > 3", false, "&lt;5 mm &amp; &quot;x&quot; &gt; 3"},
        {"one\r\ntwo\nthree\rfour", false, "one<br>twothree\rfour"},
        {"<script>alert(1)</script>", false, "&lt;script&gt;alert(1)&lt;/script&gt;"},
        // Tags stay, quotes inside them too; text outside is still escaped.
        {"<b>bold</b> & \"q\" <font color=\"#FF0000\">red</font>", true,
         "<b>bold</b> &amp; &quot;q&quot; <font color=\"#FF0000\">red</font>"},
        {"超声 <5", false, "超声 &lt;5"},
        // What no document holds goes, tags or not.
        {"a\x01\x1F\x7F\xC2\x85\tb\xEF\xBF\xBE\xEF\xBF\xBF", false, "a\tb"},
        {"<b>\x02" "x</b>", true, "<b>x</b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwHTMLExport::EscapeText(c.text, c.tags), c.escaped) << c.text;

    EXPECT_EQ(TpgwHTMLExport::URLEncode("C:\\a b/检.pg3"), "C%3A%5Ca%20b%2F%E6%A3%80%2Epg3");
    EXPECT_EQ(TpgwHTMLExport::ToURLPath("d\\a#b?c%41:d.files/img0.jpg"),
              "d/a%23b%3Fc%2541%3Ad.files/img0.jpg");
    EXPECT_EQ(TpgwHTMLExport::StripLastLineEnd(u"a\r\n\r\n"), u"a\r\n");
    EXPECT_EQ(TpgwHTMLExport::StripLastLineEnd(u"a\n"), u"a\n");
}

// Link targets: only those whose click cannot run code are kept, cleaned of what a reader
// drops; every spelling of another scheme gives no link at all.
TEST(HtmlLinks, OnlyTargetsThatCannotRunCodeAreKept) {
    struct Case {
        const char* target;
        const char* kept; // "" for no link
    };
    const Case cases[] = {
        {"http://example.org/a?b=1&c=2#d", "http://example.org/a?b=1&c=2#d"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"  mailto:us@example.org  ", "mailto:us@example.org"},
        {"ftp://example.org/f.txt", "ftp://example.org/f.txt"},
        {"file:///srv/r.pdf", "file:///srv/r.pdf"},
        {"C:\\reports\\a.html", "C:\\reports\\a.html"},
        {"#PageN2", "#PageN2"},
        {"r.files/2.html", "r.files/2.html"},
        {"../up/a b.html?x=1:2", "../up/a b.html?x=1:2"},
        {"/abs/path:1", "/abs/path:1"},
        {"?q=javascript:alert(1)", "?q=javascript:alert(1)"},
        {"检查/报告.html", "检查/报告.html"},
        {"ht\ttp://exa\nmple.org/\r", "http://example.org/"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {" \t\r\n javascript:alert(1)", ""},
        {"\x01\x1F javascript:alert(1)", ""},
        {"java\tscript:alert(1)", ""},
        {"java\nscript:alert(1)", ""},
        {"java\x01script:alert(1)", ""},
        {"java\xC2\x85script:alert(1)", ""},
        {"java\xE2\x80\x8Bscript:alert(1)", ""},
        {"\xEF\xBB\xBFjavascript:alert(1)", ""},
        {"\xE3\x80\x80javascript:alert(1)", ""},
        {"java&#09;script:alert(1)", ""},
        {"java&#x9script:alert(1)", ""},
        {"javascript&colon;alert(1)", ""},
        {"javascript&#58;alert(1)", ""},
        {"javascript&amp;#58;alert(1)", ""},
        {"&#106;avascript:alert(1)", ""},
        {"jav&Tab;ascript:alert(1)", ""},
        {"vbscript:msgbox(1)", ""},
        {"VBScript:MsgBox(1)", ""},
        {"data:text/html,<script>alert(1)</script>", ""},
        {"DATA:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==", ""},
        {"livescript:x", ""},
        {"smb://host/share/x.exe", ""},
        {"page:1", ""},
        {"", ""},
        {" \t ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeLinkTarget(c.target), c.kept) << c.target;
}

// Only the memo's own tags become elements, rebuilt so that they nest and carry nothing but a
// colour; anything else that looks like markup is text, whatever its case, quotes or entities.
TEST(HtmlText, MemoTagsBecomeBalancedElementsAndEverythingElseIsText) {
    struct Case {
        const char* name;
        const char* text;
        const char* html;
    };
    const Case cases[] = {
        {"script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"img onerror", "<img src=x onerror=\"alert(1)\">",
         "&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"},
        {"iframe", "<IFRAME src='javascript:alert(1)'></iframe>",
         "&lt;IFRAME src='javascript:alert(1)'&gt;&lt;/iframe&gt;"},
        {"style", "<style>td{display:none}</style>x",
         "&lt;style&gt;td{display:none}&lt;/style&gt;x"},
        {"event on a memo tag", "<b onclick=\"alert(1)\">x</b>",
         "&lt;b onclick=&quot;alert(1)&quot;&gt;x"},
        // The memo reads the whole value as a bad number and keeps its own colour.
        {"event after a colour", "<font color=\"#FF0000\" onmouseover=\"alert(1)\">x</font>y",
         "xy"},
        {"event after a colour name", "<font color=red onclick=alert(1)>x",
         "&lt;font color=red onclick=alert(1)&gt;x"},
        {"quote breaking out of a colour", "<font color='\"><script>alert(1)</script>'>x",
         "&lt;font color='&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;'&gt;x"},
        {"quotes in coloured text", "<font color=\"#00FF00\">say \"hi\"</font>",
         "<font color=\"#00FF00\">say &quot;hi&quot;</font>"},
        {"entities stay text", "&lt;script&gt;&#60;b&#62;&amp;",
         "&amp;lt;script&amp;gt;&amp;#60;b&amp;#62;&amp;amp;"},
        {"unfinished tags", "<b>bold <i>both <script", "<b>bold <i>both &lt;script</i></b>"},
        {"lone brackets", "a < b > c <", "a &lt; b &gt; c &lt;"},
        {"tags in any case", "<B>x</B><FONT COLOR = red>y",
         "<b>x</b><font color=\"#FF0000\">y</font>"},
        {"ends that match nothing", "</b></font></sub>x", "x"},
        {"no nesting", "<b><i>x</b>y</i>z", "<b><i>x</i></b><i>y</i>z"},
        {"font ends to the memo colour", "<font color=red>a<font color=blue>b</font>c",
         "<font color=\"#FF0000\">a</font><font color=\"#0000FF\">b</font>c"},
        {"sub and sup", "H<sub>2</sub>O <sub>a<sup>b</sub>c",
         "H<sub>2</sub>O <sub>a</sub><sup>b</sup>c"},
        {"strike underline nowrap", "<u><strike>s</strike></u><nowrap>n w</nowrap>",
         "<u><strike>s</strike></u><span style=\"white-space: nowrap\">n w</span>"},
        {"state runs across lines", "<b>a\r\nb</b>", "<b>a<br>b</b>"},
        {"open font tag takes its line only", "a<font color=blue\r\nb",
         "a<br><font color=\"#0000FF\">b</font>"},
        {"control characters go first", "<b\x01>x", "<b>x</b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwHTMLExport::EscapeText(c.text, true), c.html) << c.name;
}

TEST_F(HtmlExports, HostileTaggedMemosExportAsTextAndLegitimateTagsStillShow) {
    struct Case {
        const char* text;
        const char* shown; // the cell's text as a browser reads it
    };
    const Case cases[] = {
        {"<script>alert(1)</script>", "<script>alert(1)</script>"},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
        {"<iframe src=\"javascript:alert(1)\"></iframe>",
         "<iframe src=\"javascript:alert(1)\"></iframe>"},
        {"<style>body{display:none}</style>", "<style>body{display:none}</style>"},
        {"<b onclick=\"alert(1)\">b</b>", "<b onclick=\"alert(1)\">b"},
        {"<font color=\"#FF0000\" onmouseover=\"alert(1)\">f</font>", "f"},
        {"<font color='\"><svg onload=alert(1)>'>x", "<font color='\"><svg onload=alert(1)>'>x"},
        {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<a href=\"javascript:alert(1)\">link", "<a href=\"javascript:alert(1)\">link"},
    };
    TpgwReportPage* page = NewPage();
    double top = 0;
    for (const Case& c : cases) {
        Memo(page, 0, top, 300, 20, c.text)->SetAllowHTMLTags(true);
        top += 20;
    }
    Memo(page, 0, top, 300, 20, "<b>bold</b> <i>italic</i> <font color=\"#FF0000\">red")
        ->SetAllowHTMLTags(true);
    const TempDir dir;
    RunToFile(dir / "r.html");
    const std::string html = TempDir::ReadAll(dir / "r.html");
    // Every element inside a cell, with its attributes, as a browser's parser sees them.
    int status = 0;
    const std::string elements = RunTool(Python() + " - '" + dir / "r.html" + "' <<'EOF'\n" + R"~(
import sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    cell = False
    def handle_starttag(self, tag, attrs):
        if tag == 'td': self.cell = True
        elif self.cell: print(tag + ''.join(' %s=%s' % a for a in attrs))
    def handle_endtag(self, tag):
        if tag == 'td': self.cell = False
Reader().feed(open(sys.argv[1], encoding='utf-8').read())
)~" + "EOF\n",
                                         &status);
    ASSERT_EQ(status, 0) << elements;
    // Besides the tags, only the span each tagged memo's cell holds to let its lines break.
    std::string spans;
    for (std::size_t i = 0; i <= std::size(cases); ++i)
        spans += "span style=white-space: normal\n";
    EXPECT_EQ(elements, spans + "b\ni\nfont color=#FF0000\n") << html;
    const ReadBack cells = ExpectSound(dir / "r.html");
    for (const Case& c : cases) {
        std::string json = "\"";
        for (const char* p = c.shown; *p; ++p)
            json += *p == '"' ? std::string("\\\"") : std::string(1, *p);
        EXPECT_TRUE(HasCell(cells, json + "\"")) << c.text;
    }
    EXPECT_TRUE(HasCell(cells, R"("bold italic red")"));
}

// Every way a link reaches a page (set in the template, filled from a data field through
// brackets, set by the report's script, one page or many) gives only links that cannot run
// code, as a browser reads the written page; the cells keep their texts.
TEST_F(HtmlExports, NoLinkOfAnyOriginCanRunCode) {
    const char* const hostile[] = {
        "javascript:alert(1)", " \tJaVaScRiPt:alert(1)", "java\tscript:alert(1)",
        "java&#09;script:alert(1)", "vbscript:msgbox(1)", "data:text/html,<script>alert(1)</script>",
        "\x0E\x01javascript:alert(1)", "javascript&colon;alert(1)",
    };
    std::vector<TTable::Row> rows;
    for (const char* url : hostile)
        rows.push_back({{"url", Variant(url)}});
    rows.push_back({{"url", Variant("http://example.org/?a=1&b=2")}});
    Table("Links", rows);
    const std::string pg3 = R"~(<?xml version="1.0" encoding="utf-8"?>
<TpgwReport ScriptLanguage="PascalScript" ScriptText.Text="procedure RowBefore(Sender: Variant);&#13;&#10;begin&#13;&#10;  FromScript.URL := &lt;Links.&quot;url&quot;&gt;;&#13;&#10;end;&#13;&#10;&#13;&#10;begin&#13;&#10;end.">
  <TpgwReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TpgwPageHeader Name="Head" Left="0" Top="0" Width="718" Height="50">
      <TpgwMemoView Name="Literal" Left="0" Top="0" Width="150" Height="20" URL=" &#9;VBScript:MsgBox(1)" Text="literal"/>
      <TpgwMemoView Name="Mail" Left="160" Top="0" Width="150" Height="20" URL="mailto:us@example.org" Text="mail"/>
      <TpgwMemoView Name="Next" Left="320" Top="0" Width="150" Height="20" URL="@1" Text="top"/>
    </TpgwPageHeader>
    <TpgwMasterData Name="Row" Left="0" Top="60" Width="718" Height="40" DataSetName="Links" OnBeforePrint="RowBefore">
      <TpgwMemoView Name="FromData" Left="0" Top="0" Width="300" Height="20" URL="[Links.&quot;url&quot;]" Text="data [Line#]"/>
      <TpgwMemoView Name="FromScript" Left="320" Top="0" Width="300" Height="20" Text="script [Line#]"/>
    </TpgwMasterData>
  </TpgwReportPage>
</TpgwReport>
)~";
    const TempDir dir;
    TempDir::WriteAll(dir / "links.pg3", pg3);
    ASSERT_TRUE(report->LoadFromFile(dir / "links.pg3", false)) << report->Errors().Text();
    report->EngineOptions()->SetNewSilentMode(simSilent);
    for (const auto& table : tables)
        report->DataSets()->Add(table.get());
    Bind("Row", "Links");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ASSERT_EQ(PageCount(), 1);
    // The prepared pages do hold the hostile targets: the export is what must leave them out.
    ASSERT_EQ(Find<TpgwMemoView>("Literal")->URL(), " \tVBScript:MsgBox(1)");

    for (const bool multipage : {false, true}) {
        SCOPED_TRACE(multipage ? "multipage" : "one document");
        const TempDir out;
        filter->SetMultipage(multipage);
        filter->SetFileName(out / "r.html");
        report->ExportTo(filter.get());
        ASSERT_EQ(report->Errors().Text(), "");
        // Every link of every page written, as a browser's parser reads it and its URL parser
        // finds the scheme.
        int status = 0;
        const std::string found = RunTool(Python() + " - '" + out.Path() + "' <<'EOF'\n" + R"~(
import os, re, sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def handle_starttag(self, tag, attrs):
        for key, value in attrs:
            if key in ('href', 'src', 'background', 'action') and value is not None:
                url = re.sub('[\t\n\r]', '', value.strip('\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f '))
                m = re.match('([A-Za-z][A-Za-z0-9+.-]*):', url)
                print((m.group(1).lower() if m else '-') + ' ' + url)
for folder, _, files in sorted(os.walk(sys.argv[1])):
    for name in sorted(files):
        if name.endswith('.html'):
            Reader().feed(open(os.path.join(folder, name), encoding='utf-8').read())
)~" + "EOF\n",
                                          &status);
        ASSERT_EQ(status, 0) << found;
        std::istringstream lines(found);
        int web = 0, mail = 0, pages = 0;
        for (std::string line; std::getline(lines, line);) {
            const std::string scheme = line.substr(0, line.find(' '));
            EXPECT_TRUE(scheme == "-" || scheme == "http" || scheme == "mailto") << line;
            web += line == "http http://example.org/?a=1&b=2";
            mail += line == "mailto mailto:us@example.org";
            pages += line == (multipage ? "- 1.html" : "- #PageN1");
        }
        // The harmless links stay: the data's once from the data and once from the script.
        EXPECT_EQ(web, 2) << found;
        EXPECT_EQ(mail, 1) << found;
        EXPECT_EQ(pages, 1) << found;
        if (!multipage) {
            const ReadBack r = ExpectSound(out / "r.html");
            EXPECT_TRUE(HasCell(r, R"("literal")"));
            EXPECT_TRUE(HasCell(r, R"("data 1")"));
            EXPECT_TRUE(HasCell(r, R"("script 9")"));
        }
    }
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(HtmlExports, AFailedWriteLeavesNoDocumentAndGoesWhereTheSilentModeSays) {
    TwoPages();
    const TempDir dir;
    const std::string target = dir / "r.html";
    TempDir::WriteAll(target, "earlier");
    filter->SetOpenAfterExport(true);
    SetSafeFileFailureForTesting(ENOSPC);
    struct Restore {
        ~Restore() { SetSafeFileFailureForTesting(0); }
    } restore;

    RunToFile(target);
    EXPECT_NE(report->Errors().Text(), "");
    EXPECT_EQ(TempDir::ReadAll(target), "earlier");
    EXPECT_EQ(filter->OutputFiles()->Count(), 0);
    EXPECT_TRUE(opened.empty());

    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter* boxes = recorder.get();
    {
        TScopedReporter scope(std::move(recorder));
        report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
        RunToFile(target);
        EXPECT_EQ(boxes->Boxes.size(), 1u);
    }
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    filter->SetMultipage(true);
    filter->SetFileName(target);
    ASSERT_TRUE(filter->OpenOutput());
    filter->EnterPage(pages[0], 0);
    for (TpgwComponent* object : pages[0]->AllObjects())
        filter->WriteItem(object);
    EXPECT_THROW(filter->LeavePage(pages[0], 0), Exception);
    EXPECT_FALSE(std::filesystem::exists(dir / "r.files/1.html"));
    EXPECT_EQ(TempDir::ReadAll(target), "earlier");
}

// A hatched memo taller than a JPEG can be shows the part on the paper: the document and its
// picture are written and nothing is left in the error list.
TEST_F(HtmlExports, AHatchedMemoTallerThanAPictureCanBeShowsWhatLiesOnThePaper) {
    for (const double height : {70000.0, 1e6}) {
        SCOPED_TRACE(height);
        pages.clear();
        TpgwReportPage* page = NewPage();
        TpgwMemoView* memo = Memo(page, 0, 10, 200, height, "");
        memo->SetBrushStyle(bsCross);
        const TempDir dir;
        RunToFile(dir / "r.html");
        EXPECT_EQ(report->Errors().Text(), "");
        ExpectSound(dir / "r.html");
        EXPECT_TRUE(Has(TempDir::ReadAll(dir / "r.html"),
                        R"(<img src="r.files/img0.jpg" width="201" height="1114")"));
        EXPECT_TRUE(TempDir::ReadAll(dir / "r.files/img0.jpg").starts_with("\xFF\xD8"));
    }
}

TEST_F(HtmlExports, TheFixtureThroughTheDriverReadsBackSound) {
    ASSERT_NO_FATAL_FAILURE(PrepareExportFixture());
    // Without empty rows the rows close up; each page still ends its own table.
    for (const bool emptyLines : {true, false}) {
        SCOPED_TRACE(emptyLines ? "with empty rows" : "without empty rows");
        const TempDir dir;
        filter->SetFileName(dir / "fixture.html");
        filter->SetShowProgress(true);
        filter->SetBackground(true);
        filter->SetEmptyLines(emptyLines);
        ASSERT_TRUE(report->ExportTo(filter.get())) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Text(), "");

        const std::string file = dir / "fixture.html";
        const ReadBack r = ExpectSound(file);
        EXPECT_EQ(r.Tables, 3);
        for (const char* text :
             {R"("Say \"hi\" <a> & b; semi")",
              R"("\u8179\u90e8\u8d85\u58f0\uff1a\u809d\u810f\u5927\u5c0f\u6b63\u5e38")",
              R"("Bold H2O")"})
            EXPECT_TRUE(HasCell(r, text)) << text;
        const std::string html = TempDir::ReadAll(file);
        EXPECT_TRUE(Has(html, "<b>Bold</b> H<sub>2</sub>O"));
        EXPECT_TRUE(Has(html, " background=\"fixture.files/backgrnd.jpg\"\r\n"));
        EXPECT_TRUE(std::filesystem::exists(dir / "fixture.files/backgrnd.jpg"));
    }
}

// The preview's export of a report whose errors go to message boxes: an HTML export that cannot
// write shows its cause in one box and leaves no document.
TEST_F(HtmlExports, AFailedExportFromThePreviewShowsItsCause) {
    ASSERT_NO_FATAL_FAILURE(PrepareExportFixture());
    const TempDir dir;
    const std::string blocked = dir / "blocked";
    TempDir::WriteAll(blocked, "a file where the folder would be");
    filter->SetFileName(blocked + "/r.html");

    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter* boxes = recorder.get();
    TScopedReporter scope(std::move(recorder));
    // Silent, the cause waits in the error list, and the caller still learns the export failed.
    EXPECT_FALSE(report->ExportTo(filter.get()));
    EXPECT_TRUE(Has(report->Errors().Text(), blocked + "/r.html")) << report->Errors().Text();
    EXPECT_TRUE(boxes->Boxes.empty());
    report->Errors().Clear();
    report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
    EXPECT_FALSE(report->ExportTo(filter.get()));
    ASSERT_EQ(boxes->Boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes->Boxes[0].Text, blocked + "/r.html")) << boxes->Boxes[0].Text;
    EXPECT_EQ(filter->OutputFiles()->Count(), 0);
    EXPECT_EQ(TempDir::ReadAll(blocked), "a file where the folder would be");
}

// ---- the options dialog ------------------------------------------------------------------------

class TDialogHTMLExport : public TpgwHTMLExport {
public:
    TDialogHTMLExport() : TpgwHTMLExport(UnlistedTag{}) {}
    TpgwHTMLExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = TpgwHTMLExport::CreateDialog();
        Dialog = static_cast<TpgwHTMLExportDialog*>(dialog.get());
        return dialog;
    }
};

TEST_F(HtmlExports, TheDialogShowsAndReadsTheOptions) {
    TDialogHTMLExport html;
    html.SetReport(report.get());
    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter* boxes = recorder.get();
    TScopedReporter scope(std::move(recorder));
    TRecordingReporter::DialogAnswer answer;
    answer.Confirmed = true;
    answer.FileName = "/tmp/chosen.html";
    boxes->QueueDialogAnswer(answer);

    html.SetUseGif(true);
    html.SetMultipage(true);
    Application()->QueueCall([&] {
        TpgwHTMLExportDialog* d = html.Dialog;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), "导出到 HTML 表格");
        EXPECT_EQ(d->OpenAfterCB->Caption(), "在导出后打开");
        EXPECT_EQ(d->PFormatCB->Style(), csDropDownList);
        EXPECT_EQ(d->PFormatCB->Items().Text(), "无\r\nJPEG\r\nBMP\r\nGIF\r\n");
        EXPECT_EQ(d->PFormatCB->ItemIndex(), 3);
        EXPECT_TRUE(d->MultipageCB->Checked());
        EXPECT_TRUE(d->FixWidthCB->Checked());
        d->PFormatCB->SetItemIndex(2);
        d->StylesCB->SetChecked(false);
        d->OkB->Click();
    });
    ASSERT_EQ(html.AskOptions(), 1);
    EXPECT_TRUE(html.ExportPictures());
    EXPECT_FALSE(html.UseJpeg());
    EXPECT_FALSE(html.UseGif());
    EXPECT_FALSE(html.ExportStyles());
    EXPECT_EQ(html.FileName(), "/tmp/chosen.html");
    ASSERT_EQ(boxes->Dialogs.size(), 1u);
    EXPECT_EQ(boxes->Dialogs[0].Filter, "HTML 文件 (*.html)|*.html");

    // On behalf of another exporter: the file options are fixed, shown and not changeable.
    html.SetSlaveMode(true);
    Application()->QueueCall([&] {
        TpgwHTMLExportDialog* d = html.Dialog;
        for (TCheckBox* box : {d->MultipageCB, d->BackgrCB, d->NavigatorCB, d->PicsSameCB})
            EXPECT_FALSE(box->Enabled());
        EXPECT_TRUE(d->PicsSameCB->Checked());
        EXPECT_FALSE(d->MultipageCB->Checked());
        d->PFormatCB->SetItemIndex(0);
        d->OkB->Click();
    });
    ASSERT_EQ(html.AskOptions(), 1);
    EXPECT_FALSE(html.ExportPictures());
    EXPECT_FALSE(html.Multipage());
    EXPECT_TRUE(html.PicsInSameFolder());
    EXPECT_EQ(boxes->Dialogs.size(), 1u) << "no save dialog in slave mode";
}

// ---- picture formats (GIF last: its writer is the image filters') ------------------------------

TEST_F(HtmlExports, PicturesAsBmpAndAsGif) {
    TwoPages();
    struct Case {
        bool jpeg, gif;
        const char* file;
        const char* magic;
    };
    for (const Case& c : {Case{false, false, "r.files/img0.bmp", "BM"},
                          Case{false, true, "r.files/img0.gif", "GIF89a"}}) {
        SCOPED_TRACE(c.file);
        const TempDir dir;
        filter->SetUseJpeg(c.jpeg);
        filter->SetUseGif(c.gif);
        RunToFile(dir / "r.html");
        EXPECT_EQ(report->Errors().Text(), "");
        EXPECT_TRUE(TempDir::ReadAll(dir / c.file).starts_with(c.magic));
        // The picture's box, 40 x 20, without the blank pixel past it.
        EXPECT_TRUE(Has(TempDir::ReadAll(dir / "r.html"),
                        std::string("<img src=\"") + c.file + "\" width=\"40\" height=\"20\""));
    }
}

// ---- printed from a browser ----------------------------------------------------------------------

// The one browser the prints share stays a faithful printer across them: a page rewritten, or
// another page showing a picture rewritten under the same name, prints its new text and
// picture; a missing page, or one that never finishes loading, fails with the reason and leaves
// no PDF; and the print after a failure succeeds.
TEST(BrowserPrint, EachPrintReadsItsFilesAfreshAndFailuresSayWhy) {
    if (!HaveBrowser() || !HaveTool("pdftotext") || !HaveTool("pdfimages"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    const TempDir dir;
    // A grey square SIDE pixels wide, as a 24-bit BMP.
    const auto bmp = [](int side) {
        const int row = (side * 3 + 3) / 4 * 4, size = 54 + row * side;
        std::string b = "BM";
        const auto put = [&](int value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                b += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        put(size, 4), put(0, 4), put(54, 4), put(40, 4), put(side, 4), put(side, 4), put(1, 2);
        put(24, 2), put(0, 4), put(row * side, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        return b + std::string(static_cast<std::size_t>(row * side), '\x80');
    };
    const auto page = [&](const std::string& name, const std::string& text, int side) {
        TempDir::WriteAll(dir / name,
                          "<html><body><p>" + text + "</p><img src=\"i.bmp\"></body></html>");
        TempDir::WriteAll(dir / "i.bmp", bmp(side));
    };
    const auto printed = [&] {
        const std::string pdf = "'" + (dir / "p.pdf") + "'";
        return RunTool("pdftotext " + pdf + " - | head -1") +
               RunTool("pdfimages -list " + pdf + " | sed -n 3p | awk '{print $4}'");
    };
    page("p.html", "first", 3);
    ASSERT_EQ(PrintHtmlToPdf(dir / "p.html", dir / "p.pdf"), "");
    EXPECT_EQ(printed(), "first\n3\n");
    page("q.html", "second", 5);
    ASSERT_EQ(PrintHtmlToPdf(dir / "q.html", dir / "p.pdf"), "");
    EXPECT_EQ(printed(), "second\n5\n");

    const std::string missing = PrintHtmlToPdf(dir / "none.html", dir / "none.pdf");
    EXPECT_TRUE(Has(missing, "could not open") && Has(missing, "none.html")) << missing;
    TempDir::WriteAll(dir / "hang.html", "<html><body><script>for (;;) {}</script></body></html>");
    const std::string hung = PrintHtmlToPdf(dir / "hang.html", dir / "hang.pdf", 5);
    EXPECT_TRUE(Has(hung, "did not print") && Has(hung, "within 5 s")) << hung;
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "hang.pdf"));

    page("p.html", "third", 7);
    ASSERT_EQ(PrintHtmlToPdf(dir / "p.html", dir / "p.pdf"), "");
    EXPECT_EQ(printed(), "third\n7\n");
}

// Each report page prints as one browser page of the report's paper: headless Chromium prints
// the document, pdfinfo counts its pages and reads their size. The papers (A4, B5, a wide custom
// one), margins, fonts, row heights and page counts vary; every page is full down to a footer on
// its bottom margin, and the pages after the first start with the empty rows of their top margin.
TEST_F(HtmlExports, EachReportPagePrintsAsOneBrowserPageOfItsPaper) {
    if (!HaveBrowser() || !HaveTool("pdfinfo"))
        LUMETRA_MISSING_TOOL() << "chromium or pdfinfo is missing: scripts/setup --test installs "
                                  "chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        int pages;
        const char* font;
        int size;
        double rowHeight;
    };
    const Case cases[] = {
        {"A4", 210, 297, 10, 3, "宋体", 10, 20},
        {"B5", 176, 250, 15, 2, "黑体", 12, 24},
        {"wide custom paper", 257, 182, 5, 4, "Arial", 14, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        for (int p = 0; p < c.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(width);
            page->SetHeight(height);
            page->SetLeftMargin(c.marginMm);
            page->SetRightMargin(c.marginMm);
            page->SetTopMargin(c.marginMm);
            page->SetBottomMargin(c.marginMm);
            const double body = width - 2 * margin;
            int row = 0;
            for (double top = margin; top + 2 * c.rowHeight <= height - margin; top += c.rowHeight) {
                const std::string tag = std::to_string(p + 1) + "." + std::to_string(++row);
                Memo(page, margin, top, body / 3, c.rowHeight, "检查 " + tag)
                    ->Font()->SetName(c.font);
                TpgwMemoView* fee = Memo(page, margin + body * 2 / 3, top, body / 3, c.rowHeight,
                                         "64513.0" + std::to_string(row % 10), haRight);
                fee->Font()->SetName(c.font);
                fee->Font()->SetSize(c.size);
            }
            Memo(page, margin, height - margin - c.rowHeight, body, c.rowHeight,
                 "第 " + std::to_string(p + 1) + " 页", haCenter);
        }
        const TempDir dir;
        RunToFile(dir / "list.html");
        ASSERT_EQ(report->Errors().Text(), "");
        ASSERT_EQ(PrintHtmlToPdf(dir / "list.html", dir / "list.pdf"), "");
        const std::string info = RunTool("pdfinfo -l 100 '" + (dir / "list.pdf") + "'");
        // Page sizes in points, within a point of the paper.
        const double w = c.widthMm * 72 / 25.4, h = c.heightMm * 72 / 25.4;
        std::istringstream lines(info);
        int sized = 0, count = -1;
        for (std::string line; std::getline(lines, line);) {
            double pw = 0, ph = 0;
            int n = 0;
            std::sscanf(line.c_str(), "Pages: %d", &count);
            if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &n, &pw, &ph) == 3) {
                EXPECT_NEAR(pw, w, 1.5) << line;
                EXPECT_NEAR(ph, h, 1.5) << line;
                ++sized;
            }
        }
        EXPECT_EQ(count, c.pages) << info;
        EXPECT_EQ(sized, c.pages) << info;
    }
}

// Rows as tall as their face under a page header of Chinese text, on fanfold papers short and
// long, on office papers upright and across: each page the browser prints starts with its header
// and ends with its footer. A Chinese glyph reaching above a page's first row (a fallback face's
// ascent over a fixed-pitch line) printed as a sliver under the footer of the page before.
TEST_F(HtmlExports, BrowserPrintShowsNothingOfAnotherPageAtAPagesEdges) {
    if (!HaveBrowser() || !HaveTool("pdftotext") || !HaveTool("pdfinfo"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* width;
        const char* height;
        const char* font;
        const char* size; // Font.Height: pixels, negative
    };
    const Case cases[] = {
        {"241.3", "139.7", "Courier New", "-16"}, // short dot-matrix paper
        {"241.3", "279.4", "Courier New", "-16"}, // fanfold
        {"241.3", "139.7", "宋体", "-17"},        // a Chinese face as tall as the row
        {"210", "297", "宋体", "-13"},            // A4
        {"215.9", "279.4", "Arial", "-17"},       // letter
        {"297", "210", "Courier New", "-12"},     // A4 across
    };
    const std::string fixture =
        TempDir::ReadAll(std::string(LUMETRA_TESTDATA_DIR) + "/dot_matrix_rows.pg3");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " mm, " + c.font + " " + c.size);
        const std::string pg3 = Filled(
            fixture,
            {{"@WIDTH@", c.width}, {"@HEIGHT@", c.height}, {"@FONT@", c.font}, {"@SIZE@", c.size}});
        const TempDir dir;
        TempDir::WriteAll(dir / "rows.pg3", pg3);
        const PgwprepRun run =
            RunPgwprep({dir / "rows.pg3", "--export", "html", dir / "rows.html"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        ASSERT_EQ(PrintHtmlToPdf(dir / "rows.html", dir / "rows.pdf"), "");
        // The report's pages, as its last footer counts them.
        const std::string all = RunTool("pdftotext '" + (dir / "rows.pdf") + "' -");
        int pages = 0;
        std::sscanf(all.c_str() + all.rfind("page "), "page %d", &pages);
        ASSERT_GE(pages, 2) << all;
        for (int p = 1; p <= pages; ++p) {
            std::string text = RunTool("pdftotext -f " + std::to_string(p) + " -l " +
                                       std::to_string(p) + " '" + (dir / "rows.pdf") + "' -");
            const std::size_t from = text.find_first_not_of(" \t\r\n\f");
            text.erase(0, from == std::string::npos ? text.size() : from);
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
                text.pop_back();
            EXPECT_TRUE(text.starts_with("点阵报表 页眉")) << "page " << p << ":\n" << text;
            EXPECT_TRUE(text.ends_with("page " + std::to_string(p))) << "page " << p << ":\n"
                                                                     << text;
        }
    }
}

// Printed from a browser, the pages hold what ours hold, row for row: a long memo of many lines,
// headings with a double bottom frame, dotted rules, a small square per row (a shape or an empty
// framed memo, in a frame of each case's style and width: a double or wide frame is thicker than
// the square's sides are high), a footer at the very bottom of the printed area, rows of
// fractional heights; side by side below a turned watermark's picture, the two lists keep their
// columns.
TEST_F(HtmlExports, BrowserPrintKeepsEachPagesRowsOnItsPageAndTheColumnsWhereTheyAre) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        int pages;
        const char* font;
        int size;
        int memoLines; // on the first page, above the rows
        bool sideBySide;
        TpgwFrameStyle boxStyle;
        double boxFrame;
    };
    const Case cases[] = {
        {"241.3 x 279.4, fixed pitch", 241.3, 279.4, 10, 4, "Courier New", 10, 40, false, fsDouble,
         1},
        {"A4, CJK", 210, 297, 10, 3, "宋体", 10, 12, false, fsSolid, 3},
        {"Letter, proportional", 215.9, 279.4, 12.7, 2, "Arial", 11, 25, false, fsDot, 2},
        {"B5, CJK bold face", 176, 250, 15, 3, "黑体", 12, 8, false, fsDouble, 3},
        {"A4 landscape, side by side", 297, 210, 10, 2, "宋体", 9, 0, true, fsSolid, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        const double body = width - 2 * margin;
        const double fontPx = std::round(c.size * 96.0 / 72);
        const double rowHeight = fontPx * 1.37 + 4; // not a whole number of pixels
        const double footer = fontPx + 6;
        const auto text = [&](TpgwReportPage* page, double left, double top, double w, double h,
                              const std::string& s) {
            TpgwMemoView* memo = Memo(page, left, top, w, h, s);
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            return memo;
        };
        const auto ruled = [](TpgwMemoView* memo, TpgwFrameStyle style) {
            memo->Frame()->SetTyp(FrameSide(ftBottom));
            memo->Frame()->SetStyle(style);
            return memo;
        };
        // What each page must show: its rows' tags and its footer.
        std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(c.pages));
        for (int p = 0; p < c.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(width);
            page->SetHeight(height);
            page->SetLeftMargin(c.marginMm);
            page->SetRightMargin(c.marginMm);
            page->SetTopMargin(c.marginMm);
            page->SetBottomMargin(c.marginMm);
            std::vector<std::string>& shown = expected[static_cast<std::size_t>(p)];
            double top = margin;
            if (p == 0 && c.memoLines > 0) {
                std::string lines;
                for (int l = 1; l <= c.memoLines; ++l)
                    lines += (l > 1 ? "\r\n" : "") + std::string("M") + std::to_string(l) +
                             " the ledger entry stands as reviewed";
                // Each line whole in the box at our layout's pitch: a clipped memo's line more
                // than half past its box is hidden.
                const double h =
                    c.memoLines * std::max(fontPx + 2, TpgwDrawText::LinePitch(c.size, 2)) + 4;
                text(page, margin, top, body, h, lines);
                shown.push_back("M" + std::to_string(c.memoLines) +
                                " the ledger entry stands as reviewed");
                top += h;
            }
            if (c.sideBySide) {
                // Above the lists: the matrix holds no object under another.
                TpgwMemoView* mark = text(page, margin + body / 4, top, body / 2, 160, "内部资料");
                mark->SetRotation(30);
                mark->Font()->SetSize(40);
                mark->Font()->SetColor(clSilver);
                top += 170;
            }
            const double half = c.sideBySide ? body / 2 - 10 : body;
            for (double left : c.sideBySide ? std::vector<double>{margin, margin + body / 2 + 10}
                                            : std::vector<double>{margin}) {
                const char side = left == margin ? 'L' : 'R';
                double y = top;
                int row = 0;
                ruled(text(page, left, y, half / 3, rowHeight + 2, "No."), fsDouble);
                ruled(text(page, left + half / 3, y, half * 2 / 3, rowHeight + 2, "金额 Amount"),
                      fsDouble);
                for (y += rowHeight + 2; y + rowHeight <= height - margin - footer;
                     y += rowHeight) {
                    const std::string tag =
                        "#" + std::to_string(p + 1) + "-" + std::to_string(++row) + side;
                    TpgwMemoView* number = text(page, left, y, half / 3, rowHeight, tag);
                    number->Frame()->SetTyp(FrameSide(ftLeft) | FrameSide(ftRight) |
                                            FrameSide(ftTop) | FrameSide(ftBottom));
                    ruled(text(page, left + half / 3, y, half / 2, rowHeight,
                               "-" + std::to_string(row) + ".50"),
                          fsDot)
                        ->Font()
                        ->SetColor(clRed);
                    TpgwFrame* boxFrame = nullptr;
                    if (row % 2 != 0) {
                        auto* box = new TpgwShapeView(page);
                        box->SetParent(page);
                        box->SetBounds(left + half - 16, y + 2, 13, 13);
                        boxFrame = box->Frame();
                    } else {
                        TpgwMemoView* box = Memo(page, left + half - 16, y + 2, 10, 10, "");
                        boxFrame = box->Frame();
                        boxFrame->SetTyp(FrameSide(ftLeft) | FrameSide(ftRight) | FrameSide(ftTop) |
                                         FrameSide(ftBottom));
                    }
                    boxFrame->SetStyle(c.boxStyle);
                    boxFrame->SetWidth(c.boxFrame);
                    shown.push_back(tag);
                }
            }
            const std::string foot = "第" + std::to_string(p + 1) + "页";
            text(page, margin, height - margin - footer, body, footer, foot)->SetHAlign(haRight);
            shown.push_back(foot);
        }
        const TempDir dir;
        RunToFile(dir / "r.html");
        ASSERT_EQ(report->Errors().Text(), "");
        ExpectBrowserPrintsEachPage(dir, expected, "\n");
        if (c.sideBySide) {
            // The right list's first number stands where ours has it, within 3 points (the
            // squeezed left list moved it by a hundred).
            const std::string boxes =
                RunTool("pdftotext -f 1 -l 1 -bbox '" + (dir / "r.pdf") + "' -");
            const std::size_t at = boxes.find(">#1-1R<");
            ASSERT_NE(at, std::string::npos) << boxes;
            const std::size_t x = boxes.rfind("xMin=\"", at);
            const double printed = std::atof(boxes.c_str() + x + 6);
            EXPECT_NEAR(printed, (body / 2 + 10) * 0.75 + c.marginMm * 72 / 25.4, 3) << boxes;
        }
    }
}

// Rows as tall as their face under a page header with a picture, on fanfold and office papers,
// upright and across, in fixed-pitch, proportional, Chinese and missing faces: the browser prints
// our pages and no more (a glyph below the last page's footer reached past the paper and laid out
// a blank page of its own), each with its header's picture, and the line a framed box cuts on
// our page stays inside the frame in the browser's (it ran on over the frame and the paper
// beside the box).
TEST_F(HtmlExports, BrowserPrintEndsEachPageWithinItsPaperAndTextWithinItsFrame) {
    if (!HaveBrowser() || !HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* width;
        const char* height;
        const char* font;
        int row; // the face's pixels and the row's height
        int rows;
    };
    const Case cases[] = {
        {"241.3", "139.7", "Courier New", 16, 300}, // short dot-matrix paper, 12 pages and more
        {"210", "297", "宋体", 13, 90},             // A4
        {"210", "297", "宋体", 17, 90},
        {"215.9", "279.4", "Arial", 12, 90}, // letter
        {"215.9", "279.4", "Arial", 8, 200},
        {"297", "210", "Courier New", 10, 90}, // A4 across
        {"210", "297", "NoSuchFace", 14, 90},  // a face nowhere installed
    };
    const std::string fixture =
        TempDir::ReadAll(std::string(LUMETRA_TESTDATA_DIR) + "/browser_page_rows.pg3");
    // At 96 dots an inch a pixel of the page is a CSS pixel; the margins are 12.7 mm.
    constexpr int kMargin = 48;
    constexpr int kPictureLeft = kMargin + 400, kPictureTop = kMargin, kPicture = 16;
    constexpr int kBoxRight = kMargin + 320; // the framed box of each row that cuts its line
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " mm, " + c.font + " " +
                     std::to_string(c.row) + " px");
        const std::string pg3 = Filled(fixture, {{"@WIDTH@", c.width},
                                                 {"@HEIGHT@", c.height},
                                                 {"@FONT@", c.font},
                                                 {"@ROW@", std::to_string(c.row)},
                                                 {"@ROWS@", std::to_string(c.rows)}});
        const TempDir dir;
        TempDir::WriteAll(dir / "rows.pg3", pg3);
        const PgwprepRun run =
            RunPgwprep({dir / "rows.pg3", "--export", "html", dir / "rows.html"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        int ours = 0;
        ASSERT_EQ(std::sscanf(run.Out.c_str(), "%d pages", &ours), 1) << run.Out;
        ASSERT_EQ(PrintHtmlToPdf(dir / "rows.html", dir / "rows.pdf"), "");
        const std::string info = RunTool("pdfinfo '" + (dir / "rows.pdf") + "'");
        int printed = 0;
        std::sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &printed);
        EXPECT_EQ(printed, ours) << info;

        int status = -1;
        const std::string log =
            RunTool("cd '" + dir.Path() + "' && pdftoppm -r 96 -gray rows.pdf page", &status);
        ASSERT_EQ(status, 0) << log;
        int page = 0;
        for (const std::string& file : Files(dir)) {
            if (!file.ends_with(".pgm")) continue;
            ++page;
            const std::string pgm = TempDir::ReadAll(dir / file);
            int width = 0, height = 0, max = 0, consumed = 0;
            ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &consumed),
                      3);
            const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
            const auto inked = [&](int left, int top, int right, int bottom) {
                int count = 0;
                for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
                    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
                        count += pixels[static_cast<std::size_t>(y) * width + x] < 160;
                return count;
            };
            // The picture a pixel or two off its place is still there; lost, there is no ink.
            EXPECT_GE(inked(kPictureLeft - 2, kPictureTop - 2, kPictureLeft + kPicture + 2,
                            kPictureTop + kPicture + 2),
                      kPicture * kPicture * 3 / 4)
                << "page " << page;
            EXPECT_EQ(inked(kBoxRight + 3, 0, kPictureLeft - 4, height), 0) << "page " << page;
        }
        EXPECT_EQ(page, ours);
    }
}

// Text aligned in characters keeps its blanks in the browser's print: each marker word stands
// where its leading, inner and trailing blanks and tabs put it on our pages.
TEST_F(HtmlExports, RunsOfBlanksStayWhereTheyStandInTheBrowsersPrint) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    for (const int size : {9, 12}) {
        SCOPED_TRACE(size);
        pages.clear();
        BlankRowsPage(size);
        const TempDir dir;
        RunToFile(dir / "r.html");
        ASSERT_EQ(PrintHtmlToPdf(dir / "r.html", dir / "r.pdf"), "");
        ExpectBlanksKept(dir / "r.pdf");
    }
}

// A small box's or a rule's frame wider than the box is tall (a double line is three times its
// width) took its height from the rows and stretched them, a few pixels a row, until a page's
// last rows printed on a page of their own. Outlined squares, framed empty boxes, rules and
// framed tiny texts of several sizes, styles and widths down full pages; each page prints on its
// page with its footer, and the frames are still drawn.
TEST_F(HtmlExports, FramesWiderThanTheirBoxIsTallStretchNoRowOfThePrint) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    enum Box { kOutline, kFramedMemo, kRule, kFramedText };
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        int pages;
        double rowHeight;
        Box box;
        double size;
        TpgwFrameStyle style;
        double frameWidth;
        const char* drawn; // the frame line the document must still hold
    };
    const Case cases[] = {
        {"241.3 x 279.4, double outlined squares", 241.3, 279.4, 10, 1, 18.3, kOutline, 14,
         fsDouble, 2,
         "border-style: solid; border-color: #000000; border-width: 2.00px 0.00px 0.00px 0.00px"},
        {"Letter across, solid outlined squares", 279.4, 215.9, 12.7, 2, 15.6, kOutline, 10,
         fsSolid, 3,
         "top: -1.50px; height: 3.00px; pointer-events: none; -webkit-print-color-adjust: exact; "
         "print-color-adjust: exact; background-color: #000000"},
        {"A4, double framed empty boxes", 210, 297, 10, 3, 17.2, kFramedMemo, 12, fsDouble, 3,
         "border-style: solid; border-color: #000000; border-width: 3.00px 3.00px 3.00px 3.00px"},
        {"B5, dotted rules", 176, 250, 15, 2, 16.4, kRule, 0, fsDot, 3,
         "stroke=\"#000000\" stroke-width=\"3.00\" stroke-dasharray=\"3 3\"><line x1=\"0\" "
         "y1=\"0\" x2=\"100%\" y2=\"0\"/>"},
        {"A4 across, framed tiny texts", 297, 210, 10, 2, 21.5, kFramedText, 10, fsDash, 6,
         "border-style: dashed; border-color: #000000; border-width: 6px 6px 6px 6px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        const double body = width - 2 * margin;
        const double footer = 20;
        std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(c.pages));
        for (int p = 0; p < c.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(width);
            page->SetHeight(height);
            page->SetLeftMargin(c.marginMm);
            page->SetRightMargin(c.marginMm);
            page->SetTopMargin(c.marginMm);
            page->SetBottomMargin(c.marginMm);
            std::vector<std::string>& shown = expected[static_cast<std::size_t>(p)];
            int row = 0;
            for (double y = margin; y + c.rowHeight <= height - margin - footer;
                 y += c.rowHeight) {
                const std::string tag = "#" + std::to_string(p + 1) + "-" + std::to_string(++row);
                Memo(page, margin, y, body / 2, c.rowHeight, tag);
                shown.push_back(tag);
                const double left = margin + body - 40, top = y + 2;
                TpgwView* box = nullptr;
                switch (c.box) {
                case kOutline:
                    box = new TpgwShapeView(page);
                    box->SetBounds(left, top, c.size, c.size);
                    box->SetColor(clNone);
                    break;
                case kFramedMemo:
                    box = Memo(page, left, top, c.size, c.size, "");
                    break;
                case kRule:
                    box = new TpgwLineView(page);
                    box->SetBounds(margin + body / 2, y + c.rowHeight - 1, body / 2, 0);
                    break;
                case kFramedText:
                    box = Memo(page, left, top, 30, c.size, "V" + std::to_string(row));
                    static_cast<TpgwMemoView*>(box)->Font()->SetSize(7);
                    // Its frame leaves no room for a whole line: clipped, our page hides it.
                    static_cast<TpgwMemoView*>(box)->SetClipped(false);
                    shown.push_back("V" + std::to_string(row));
                    break;
                }
                box->SetParent(page);
                if (c.box != kRule)
                    box->Frame()->SetTyp(FrameSide(ftLeft) | FrameSide(ftRight) |
                                         FrameSide(ftTop) | FrameSide(ftBottom));
                box->Frame()->SetStyle(c.style);
                box->Frame()->SetWidth(c.frameWidth);
            }
            const std::string foot = "第" + std::to_string(p + 1) + "页";
            Memo(page, margin, height - margin - footer, body, footer, foot)->SetHAlign(haRight);
            shown.push_back(foot);
        }
        const TempDir dir;
        RunToFile(dir / "r.html");
        ASSERT_EQ(report->Errors().Text(), "");
        const std::string written = TempDir::ReadAll(dir / "r.html");
        const std::size_t box = written.find("pointer-events");
        EXPECT_TRUE(Has(written, c.drawn))
            << (box == std::string::npos ? "no frame over a cell" : written.substr(box, 160));
        ExpectBrowserPrintsEachPage(dir, expected, "\n");
    }
}

// A long memo filling the page to its bottom: its lines are as far apart in the browser as on
// our page. At the font size rounded to whole pixels (8, 11 and 14 points round up) each line
// was a quarter pixel taller, and the memo's last lines ran past the page's end onto the next
// printed page. Papers, faces, sizes, line spacings and page counts vary.
TEST_F(HtmlExports, LongMemosKeepTheirLastLinesOnTheirPrintedPage) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        int pages;
        const char* font;
        int size;
        double lineSpacing;
    };
    const Case cases[] = {
        {"B5, CJK 11 points", 176, 250, 15, 2, "宋体", 11, 2},
        {"A4, Latin 8 points", 210, 297, 10, 1, "Arial", 8, 2},
        {"241.3 x 279.4, fixed pitch 14 points", 241.3, 279.4, 10, 3, "Courier New", 14, 2},
        {"Letter across, CJK bold face 11 points, wide spacing", 279.4, 215.9, 12.7, 2, "黑体",
         11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        const double header = 24;
        // Our layout's pitch: the font's height in whole pixels at 600 dots an inch.
        const double pitch = std::round(c.size * 600.0 / 72) * 96 / 600 + c.lineSpacing;
        std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(c.pages));
        for (int p = 0; p < c.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(width);
            page->SetHeight(height);
            page->SetLeftMargin(c.marginMm);
            page->SetRightMargin(c.marginMm);
            page->SetTopMargin(c.marginMm);
            page->SetBottomMargin(c.marginMm);
            const std::string head = "第" + std::to_string(p + 1) + "页";
            Memo(page, margin, margin, width - 2 * margin, header, head);
            std::vector<std::string>& shown = expected[static_cast<std::size_t>(p)];
            shown.push_back(head);
            const double room = height - 2 * margin - header;
            const int lines = static_cast<int>(room / pitch);
            std::string text;
            for (int l = 1; l <= lines; ++l) {
                shown.push_back("L" + std::to_string(p + 1) + "-" + std::to_string(l) + "X");
                text += (l > 1 ? "\r\n" : "") + shown.back() + " 检查所见 normal";
            }
            TpgwMemoView* memo =
                Memo(page, margin, margin + header, width - 2 * margin, room, text);
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            memo->SetLineSpacing(c.lineSpacing);
        }
        const TempDir dir;
        RunToFile(dir / "r.html");
        ASSERT_EQ(report->Errors().Text(), "");
        ExpectBrowserPrintsEachPage(dir, expected, "");
    }
}

// A page of a PDF as a reader shows it: its gray pixels at the resolution given and where
// poppler puts each word (points).
struct PrintedPage {
    int Dpi = 0, Width = 0, Height = 0;
    std::string Gray;
    std::map<std::string, std::array<double, 4>> Words; // left, top, right, bottom
    bool Inked(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height &&
               static_cast<unsigned char>(Gray[static_cast<std::size_t>(y) * Width + x]) < 128;
    }
    // The baseline of a word without descenders, in points from the page's top: the foot of the
    // lowest row of its ink across the middle of its box. A frame line along the word, inked
    // across that middle whole, is left out.
    double Baseline(const std::string& word) const {
        const auto found = Words.find(word);
        if (found == Words.end()) return -1;
        const auto& [l, t, r, b] = found->second;
        const double k = Dpi / 72.0;
        const int x0 = static_cast<int>((l + 0.2 * (r - l)) * k);
        const int x1 = static_cast<int>((r - 0.2 * (r - l)) * k);
        int foot = -1;
        for (int y = static_cast<int>(t * k); y <= static_cast<int>(b * k); ++y) {
            int inked = 0;
            for (int x = x0; x <= x1; ++x)
                inked += Inked(x, y) ? 1 : 0;
            if (inked > 0 && inked < 0.9 * (x1 - x0 + 1)) foot = y;
        }
        return foot < 0 ? -1 : (foot + 1) / k;
    }
    // The lines drawn across a word (an underline, a strike-out): the middles of the runs of
    // rows inked across nearly all the middle of its box, in points from the page's top.
    std::vector<double> LinesAcross(const std::string& word) const {
        const auto found = Words.find(word);
        if (found == Words.end()) return {};
        const auto& [l, t, r, b] = found->second;
        const double k = Dpi / 72.0;
        const int x0 = static_cast<int>((l + 0.2 * (r - l)) * k);
        const int x1 = static_cast<int>((r - 0.2 * (r - l)) * k);
        std::vector<double> lines;
        int start = -1;
        const int y1 = static_cast<int>((b + 0.25 * (b - t)) * k);
        for (int y = static_cast<int>(t * k); y <= y1 + 1; ++y) {
            int inked = 0;
            for (int x = x0; x <= x1; ++x)
                inked += Inked(x, y) ? 1 : 0;
            const bool across = y <= y1 && inked >= 0.97 * (x1 - x0 + 1);
            if (across && start < 0) start = y;
            if (!across && start >= 0) {
                lines.push_back((start + y) / 2.0 / k);
                start = -1;
            }
        }
        return lines;
    }
};

PrintedPage ReadPrintedPage(const std::string& pdf, int page, int dpi, const std::string& stem) {
    PrintedPage p;
    p.Dpi = dpi;
    const std::string n = std::to_string(page);
    int status = -1;
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                " -gray -singlefile '" + pdf + "' '" + stem + "'",
            &status);
    const std::string pgm = TempDir::ReadAll(stem + ".pgm");
    int max = 0, consumed = 0;
    if (status != 0 ||
        std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &p.Width, &p.Height, &max, &consumed) != 3)
        return p;
    p.Gray = pgm.substr(static_cast<std::size_t>(consumed) + 1);
    const std::string words = RunTool("pdftotext -f " + n + " -l " + n + " -bbox '" + pdf + "' -");
    static const std::regex word(
        R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word);
         it != std::sregex_iterator(); ++it)
        p.Words[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4])};
    return p;
}

// Memos in four faces, sizes 8 to 16 points, aligned to the top, the middle and the foot, with
// no vertical gap and with one of 3, plain on a first page and framed (all round, above,
// below; 1 to 3 wide) on a second, under top margins of 10 to 20 mm with the first row 3.6 to
// 20 units below: in the browser's print every line stands where our PDF sets it. The browser
// started page 1 at the margin (the room above the first row lost), set no vertical gap, and
// put the baseline by its own reckoning of the face: lines stood 2 to 20 points off ours.
TEST_F(HtmlExports, BrowserPrintSetsEachLineOnOurPdfsBaseline) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, topMm;
        double first; // the first row below the top margin
    };
    const Case cases[] = {
        {"A4, 10 mm, 20 below", 210, 297, 10, 20},
        {"Letter, 12.7 mm, 7.3 below", 215.9, 279.4, 12.7, 7.3},
        {"B5, 20.4 mm, 3.6 below", 176, 250, 20.4, 3.6},
    };
    const char* const faces[] = {"Arial", "宋体", "Times New Roman", "Courier New"};
    const TpgwFrameTypes frames[] = {ftAll, FrameSide(ftTop), FrameSide(ftBottom)};
    constexpr int kDpi = 288;
    // The browser's rows are whole pixels, up to one above ours, and it sets a baseline to
    // whole units of its own; a row of ink is read to a quarter point. Measured: -2.5 to +0.4.
    constexpr double kNear = 2.75;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        std::map<std::string, std::string> words; // the word and what it shows
        for (int p = 0; p < 2; ++p) {
            TpgwReportPage* page =
                NewPage(c.widthMm * px, c.heightMm * px, false, {10, 10, c.topMm, 10});
            double top = c.topMm * px + c.first + 5 * p;
            for (const char* face : faces)
                for (const int size : {8, 11, 16}) {
                    const double height = 24 + 2 * size;
                    int column = 0;
                    for (const TpgwVAlign align : {vaTop, vaCenter, vaBottom})
                        for (const double gap : {0.0, 3.0}) {
                            const std::string word = "mx" + std::to_string(words.size());
                            TpgwMemoView* memo =
                                Memo(page, 10 * px + 96 * column, top, 92, height, word);
                            memo->Font()->SetName(face);
                            memo->Font()->SetSize(size);
                            memo->SetVAlign(align);
                            memo->SetGapY(gap);
                            std::string what = std::string(face) + " " + std::to_string(size) +
                                               ", align " + std::to_string(align) + ", gap " +
                                               std::to_string(static_cast<int>(gap));
                            if (p == 1) {
                                const int k = column % 3;
                                memo->Frame()->SetTyp(frames[k]);
                                memo->Frame()->SetWidth(k + 1);
                                what += ", frame " + std::to_string(frames[k]) + " " +
                                        std::to_string(k + 1) + " wide";
                            }
                            words[word] = "page " + std::to_string(p + 1) + ": " + what;
                            ++column;
                        }
                    top += height + 6;
                }
        }
        const TempDir dir;
        ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
        for (int p = 1; p <= 2; ++p) {
            const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", p, kDpi, dir / "ours");
            const PrintedPage print = ReadPrintedPage(dir / "r.pdf", p, kDpi, dir / "print");
            ASSERT_GT(print.Width, 0);
            for (const auto& [word, what] : words) {
                const double want = ours.Baseline(word);
                if (want < 0) continue; // the other page's
                const double got = print.Baseline(word);
                if (got < 0) {
                    ADD_FAILURE() << what << ": " << word << " is not on the browser's page";
                    continue;
                }
                EXPECT_NEAR(got, want, kNear) << what << ": " << word;
            }
        }
    }
}

// Pages whose last row runs on into the paper's bottom margin, as a dot-matrix page rounded to
// whole lines puts its footer, print that row whole in the browser, each on its own page, as
// ours: the page's box ended at the printed area and cut the footer's line in half.
TEST_F(HtmlExports, BrowserPrintKeepsARowRunningIntoTheBottomMarginWhole) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext") || !HaveTool("pdfinfo"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        const char* font;
        int size;
        double row;  // the rows' height
        double past; // how far the footer's foot lies below the printed area (units)
    };
    const Case cases[] = {
        {"dot-matrix 213 x 157, half the footer past", 213.3, 157.43, 10, "Courier New", 12, 17, 8},
        {"B5, the footer wholly in the margin", 176, 250, 15, "宋体", 11, 20, 30},
        {"letter, the footer down to the paper's foot", 215.9, 279.4, 6.35, "Arial", 12, 24,
         6.35 * 96 / 25.4},
        {"A4, the footer within the printed area", 210, 297, 10, "Arial", 10, 20, -2},
    };
    constexpr int kPages = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        const double foot = height - margin + c.past;
        for (int p = 0; p < kPages; ++p) {
            TpgwReportPage* page =
                NewPage(width, height, false, {c.marginMm, c.marginMm, c.marginMm, c.marginMm});
            for (double top = margin; top + 2 * c.row <= foot - c.row; top += c.row)
                Memo(page, margin, top, 200, c.row, "row " + std::to_string(top))
                    ->Font()
                    ->SetName(c.font);
            TpgwMemoView* footer = Memo(page, margin, foot - c.row, width - 2 * margin, c.row,
                                        "Hg" + std::to_string(p + 1) + "qy", haRight);
            footer->Font()->SetName(c.font);
            footer->Font()->SetSize(c.size);
        }
        const TempDir dir;
        ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
        const std::string info = RunTool("pdfinfo '" + (dir / "r.pdf") + "'");
        int printed = 0;
        std::sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &printed);
        EXPECT_EQ(printed, kPages) << info;
        // The rows of the footer's word that hold ink, in its box and a little around it.
        const auto inkedRows = [](const PrintedPage& page, const std::string& word) {
            const auto found = page.Words.find(word);
            if (found == page.Words.end()) return -1;
            const auto& [l, t, r, b] = found->second;
            const double k = page.Dpi / 72.0;
            int rows = 0;
            for (int y = static_cast<int>((t - 2) * k); y <= static_cast<int>((b + 2) * k); ++y) {
                bool inked = false;
                for (int x = static_cast<int>(l * k); x <= static_cast<int>(r * k) && !inked; ++x)
                    inked = page.Inked(x, y);
                rows += inked ? 1 : 0;
            }
            return rows;
        };
        for (int p = 1; p <= kPages; ++p) {
            const std::string word = "Hg" + std::to_string(p) + "qy";
            const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", p, 192, dir / "ours");
            const PrintedPage print = ReadPrintedPage(dir / "r.pdf", p, 192, dir / "print");
            const int want = inkedRows(ours, word);
            ASSERT_GT(want, 10) << "page " << p;
            EXPECT_GE(inkedRows(print, word), want - 2) << "page " << p << ": " << word;
        }
    }
}

// Underlined and struck-out memos of one and two lines, in four faces, left, centred and right,
// with vertical gaps of 0 and 4: in the browser's print each line across a word stands as far
// from its baseline as in our PDF. The browser drew the cell's underline on the cell's own line,
// above the text moved onto our baseline: through the letters, read as struck out.
TEST_F(HtmlExports, BrowserPrintDrawsUnderlinesAndStrikesUnderTheirOwnWords) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    const char* const faces[] = {"Arial", "Courier New", "Times New Roman", "宋体"};
    const TFontStyles styles[] = {TFontStyles{fsUnderline}, TFontStyles{fsStrikeOut},
                                  TFontStyles{fsUnderline, fsStrikeOut, fsItalic}};
    const TpgwHAlign aligns[] = {haLeft, haCenter, haRight};
    constexpr int kDpi = 288;
    TpgwReportPage* page = NewPage();
    std::map<std::string, std::string> words; // the word and what it shows
    double top = 20;
    for (const char* face : faces)
        for (const double gap : {0.0, 4.0}) {
            int column = 0;
            for (const int size : {10, 14})
                for (const int lines : {1, 2}) {
                    const TFontStyles& style = styles[column % 3];
                    const TpgwHAlign align = aligns[(column + lines) % 3];
                    const std::string word = "mx" + std::to_string(words.size());
                    std::string text = word;
                    if (lines == 2) text += "\r\nmz" + std::to_string(words.size());
                    TpgwMemoView* memo = Memo(page, 20 + 170 * column, top, 160, 80, text);
                    memo->Font()->SetName(face);
                    memo->Font()->SetSize(size);
                    memo->Font()->SetStyle(style);
                    memo->SetHAlign(align);
                    memo->SetGapY(gap);
                    words[word] = std::string(face) + " " + std::to_string(size) + ", gap " +
                                  std::to_string(static_cast<int>(gap)) + ", " +
                                  std::to_string(lines) + " lines, style " +
                                  std::to_string(column % 3) + ", align " +
                                  std::to_string(align);
                    ++column;
                }
            top += 90;
        }
    const TempDir dir;
    ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
    const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", 1, kDpi, dir / "ours");
    const PrintedPage print = ReadPrintedPage(dir / "r.pdf", 1, kDpi, dir / "print");
    for (const auto& [word, what] : words) {
        SCOPED_TRACE(what + ": " + word);
        const std::vector<double> want = ours.LinesAcross(word), got = print.LinesAcross(word);
        EXPECT_FALSE(want.empty());
        if (got.size() != want.size()) {
            ADD_FAILURE() << got.size() << " lines across it, ours " << want.size();
            continue;
        }
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i] - print.Baseline(word), want[i] - ours.Baseline(word), 1.5);
        // Set as a block, the text stays where it stood: on our baseline, against its side.
        EXPECT_NEAR(print.Baseline(word), ours.Baseline(word), 2.75);
        const auto& a = print.Words.at(word);
        const auto& b = ours.Words.at(word);
        EXPECT_NEAR(a[0] + a[2], b[0] + b[2], 2 * 1.5) << "across";
    }
}

// Memos left-aligned, centred and right-aligned, with no horizontal gap and with gaps of 2 and
// 5, in four faces at 8 to 16 points, unframed and framed (all round 1 and 3 wide, on the left
// 2 wide, on the right 4 wide, dashed and dotted), at edges between pixels, on papers whose
// left margins are 5 to 25 mm with the first column 0 to 52 units right of it: in the browser's
// print each word stands across the page where our PDF sets it. The browser started the table
// at the margin, the room right of it lost, and set the text against the cell's edges, inside
// its borders, without the gap: words stood up to 40 units left of ours.
TEST_F(HtmlExports, BrowserPrintSetsEachWordAcrossThePageWhereOurPdfDoes) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, leftMm;
        double first; // the first column right of the left margin
    };
    const Case cases[] = {
        {"A4, 10 mm, 30.4 right of it", 210, 297, 10, 30.4},
        {"Letter across, 12.7 mm, 7.3 right of it", 279.4, 215.9, 12.7, 7.3},
        {"B5, 25 mm, at the margin", 176, 250, 25, 0},
        {"wide custom paper, 5 mm, 51.65 right of it", 257, 230, 5, 51.65},
    };
    const char* const faces[] = {"Arial", "宋体", "Times New Roman", "Courier New"};
    struct Frame {
        TpgwFrameTypes sides;
        TpgwFrameStyle style;
        int width;
    };
    const Frame frames[] = {{0, fsSolid, 1},
                            {ftAll, fsSolid, 1},
                            {ftAll, fsDash, 3},
                            {FrameSide(ftLeft), fsSolid, 2},
                            {FrameSide(ftRight), fsDot, 4}};
    const TpgwHAlign aligns[] = {haLeft, haCenter, haRight};
    const int sizes[] = {8, 11, 16};
    const double gaps[] = {0, 2, 5};
    // Measured: -0.37 to +0.55 units (the faces' advances differ a little at some sizes).
    constexpr double kNear = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        TpgwReportPage* page =
            NewPage(c.widthMm * px, c.heightMm * px, false, {c.leftMm, 5, 10, 10});
        struct Word {
            std::string what;
            TpgwHAlign align;
        };
        std::map<std::string, Word> words;
        double top = 10 * px + 4;
        int row = 0;
        for (const char* face : faces)
            for (const Frame& frame : frames) {
                for (int column = 0; column < 3; ++column) {
                    const int k = (row + column) % 3;
                    const std::string word = "hq" + std::to_string(words.size()) + "x";
                    TpgwMemoView* memo = Memo(page, c.leftMm * px + c.first + 130.35 * column,
                                              top, 124.3, 30, word, aligns[column]);
                    memo->Font()->SetName(face);
                    memo->Font()->SetSize(sizes[k]);
                    memo->SetGapX(gaps[(row + 2 * column) % 3]);
                    memo->Frame()->SetTyp(frame.sides);
                    memo->Frame()->SetStyle(frame.style);
                    memo->Frame()->SetWidth(frame.width);
                    words[word] = {std::string(face) + " " + std::to_string(sizes[k]) +
                                       ", align " + std::to_string(aligns[column]) + ", gap " +
                                       std::to_string(std::lround(memo->GapX())) + ", frame " +
                                       std::to_string(frame.sides) + " " +
                                       std::to_string(frame.width) + " wide",
                                   aligns[column]};
                }
                top += 34;
                ++row;
            }
        const TempDir dir;
        ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
        const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", 1, 72, dir / "ours");
        const PrintedPage print = ReadPrintedPage(dir / "r.pdf", 1, 72, dir / "print");
        ASSERT_EQ(ours.Words.size(), words.size());
        for (const auto& [word, w] : words) {
            const auto found = print.Words.find(word);
            if (found == print.Words.end()) {
                ADD_FAILURE() << w.what << ": " << word << " is not on the browser's page";
                continue;
            }
            // The side the word is set against, or its middle, in units.
            const auto at = [align = w.align](const std::array<double, 4>& box) {
                const double x = align == haLeft    ? box[0]
                                 : align == haRight ? box[2]
                                                    : (box[0] + box[2]) / 2;
                return x * 96 / 72;
            };
            EXPECT_NEAR(at(found->second), at(ours.Words.at(word)), kNear) << w.what << ": " << word;
        }
    }
}

// Memos whose lines our layout fits to their boxes, beside a right-aligned amount: every line
// prints whole in the browser. The browser sets a line a little wider than ours (a CJK face's
// hinted Latin glyphs at small sizes, a size rounded to whole pixels), and a cell cutting its
// text at its edges cut the last word of each full line. Faces, sizes, widths and the number of
// lines vary; the lines are our layout's own.
TEST_F(HtmlExports, LinesOurLayoutFitsPrintWholeInTheBrowser) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* font;
        int size;
        double width;
        int words;
    };
    const Case cases[] = {
        {"宋体", 8, 420, 45}, {"宋体", 11, 560, 50}, {"宋体", 10, 300, 30},
        {"Arial", 8, 380, 45}, {"黑体", 9, 500, 40}, {"Courier New", 11, 460, 30},
    };
    pages.clear();
    TpgwReportPage* page = NewPage();
    std::vector<std::string> lineEnds;
    double top = 60;
    int n = 0;
    for (const Case& c : cases) {
        TpgwMemoView* memo =
            FittedMemo(page, top, c.width, c.font, c.size, c.words, n, lineEnds, 3);
        ASSERT_NE(memo, nullptr);
        Memo(page, 44 + c.width, top, 90, 20, "6451" + std::to_string(n) + ".25", haRight)
            ->Font()->SetName(c.font);
        top += memo->Height() + 6;
    }
    ASSERT_LT(top, 1080);
    const TempDir dir;
    RunToFile(dir / "r.html");
    ASSERT_EQ(report->Errors().Text(), "");
    ExpectBrowserPrintsEachPage(dir, {lineEnds}, "");
}

// Memos whose lines our layout fits to their boxes, a turned memo (a picture, opaque) beside
// each: the last word of every line keeps its ink in the browser's print. The browser sets a
// CJK face's Latin glyphs at 8 and 11 points from its bitmaps, wider than ours, and the picture
// beside the memo covered each line's last word. Faces, sizes, widths, turns and the number
// of lines vary.
TEST_F(HtmlExports, LinesTheBrowserSetsWiderStayOverThePictureBesideThem) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* font;
        int size;
        double width;
        int words, turn;
    };
    const Case cases[] = {
        {"宋体", 8, 420, 30, 90},  {"宋体", 11, 560, 36, 180}, {"宋体", 8, 250, 18, 270},
        {"宋体", 10, 300, 20, 90}, {"Arial", 8, 380, 30, 180}, {"宋体", 8, 333, 26, 180},
    };
    pages.clear();
    TpgwReportPage* page = NewPage();
    std::vector<std::string> lineEnds;
    double top = 40;
    int n = 0;
    for (const Case& c : cases) {
        TpgwMemoView* memo =
            FittedMemo(page, top, c.width, c.font, c.size, c.words, n, lineEnds, 2);
        ASSERT_NE(memo, nullptr);
        const double height = memo->Height();
        TpgwMemoView* turned = Memo(page, 40 + c.width, top, 60, height, "转 " + std::to_string(n));
        turned->SetRotation(c.turn);
        top += height + 6;
    }
    ASSERT_LT(top, 1080);
    const TempDir dir;
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    RunToFile(dir / "r.html");
    ASSERT_EQ(report->Errors().Text(), "");
    ASSERT_TRUE(Has(TempDir::ReadAll(dir / "r.html"), ".jpg")) << "the turned memos as pictures";
    ASSERT_EQ(PrintHtmlToPdf(dir / "r.html", dir / "r.pdf"), "");
    constexpr int kDpi = 144;
    const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", 1, kDpi, dir / "ours");
    const PrintedPage print = ReadPrintedPage(dir / "r.pdf", 1, kDpi, dir / "print");
    // The ink of a word's last quarter, where a picture over it covered it first. A line's last
    // word may follow Chinese text without a blank: the word poppler reads ends with it.
    const auto tailInk = [](const PrintedPage& p, const std::string& word) {
        const auto found = std::find_if(p.Words.begin(), p.Words.end(), [&](const auto& w) {
            return w.first.size() >= word.size() &&
                   w.first.compare(w.first.size() - word.size(), word.size(), word) == 0;
        });
        if (found == p.Words.end()) return -1;
        const double k = p.Dpi / 72.0;
        const auto& [l, t, r, b] = found->second;
        const double from = r - (r - l) * word.size() / found->first.size() / 4;
        int inked = 0;
        for (int y = static_cast<int>(t * k); y <= b * k; ++y)
            for (int x = static_cast<int>(from * k); x <= r * k; ++x)
                inked += p.Inked(x, y) ? 1 : 0;
        return inked;
    };
    for (const std::string& word : lineEnds) {
        const int want = tailInk(ours, word), got = tailInk(print, word);
        ASSERT_GT(want, 0) << word << " in our PDF";
        // Measured: 0.93 or more; a word the picture cut, 0.74 or less.
        EXPECT_GE(got, 0.85 * want) << word << ": " << got << " of " << want << " in its tail";
    }
}

// A CJK face's memo as wide as the printed area, its lines fitted by our layout, and a word
// near the page's foot: each line ends in the browser's print where it ends in ours, and the
// word stands where ours does. The browser set the face's Latin glyphs at some sizes (8 and 11
// points) from its bitmaps, half a pixel wider each: a line ran on past the printed area and
// the browser shrank the whole document to fit it. Each case is a document of its own, as the
// browser scales a document as a whole; sizes without bitmaps and short memos stand beside.
TEST_F(HtmlExports, LinesOfBitmapSizesEndWhereOursDoAndShrinkNoPage) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        int size, words;
        bool bold;
    };
    const Case cases[] = {{8, 40, false}, {8, 10, false}, {9, 40, false}, {10, 40, false},
                          {10, 40, true}, {11, 40, false}, {11, 14, false}, {12, 30, false}};
    const double px = 96 / 25.4;
    // The box of the word that ends with END, in points.
    const auto ending = [](const PrintedPage& p, const std::string& end) -> std::array<double, 4> {
        for (const auto& [word, box] : p.Words)
            if (word.size() >= end.size() && word.ends_with(end)) return box;
        return {-1, -1, -1, -1};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " points, " + std::to_string(c.words) + " words" +
                     (c.bold ? ", bold" : ""));
        pages.clear();
        TpgwReportPage* page = NewPage(127 * px, 180 * px, false, {10, 10, 10, 10});
        std::vector<std::string> lineEnds;
        int n = 0;
        TpgwMemoView* memo =
            FittedMemo(page, 10 * px, 107 * px - 2, "宋体", c.size, c.words, n, lineEnds, 1);
        ASSERT_NE(memo, nullptr);
        memo->SetLeft(10 * px);
        if (c.bold) memo->Font()->SetStyle(TFontStyles{fsBold});
        Memo(page, 10 * px, 160 * px, 120, 20, "footmark");
        const TempDir dir;
        ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
        const PrintedPage ours = ReadPrintedPage(dir / "ours.pdf", 1, 144, dir / "ours");
        const PrintedPage print = ReadPrintedPage(dir / "r.pdf", 1, 144, dir / "print");
        for (const std::string& end : lineEnds) {
            const auto want = ending(ours, end), got = ending(print, end);
            ASSERT_GE(want[2], 0) << end << " in our PDF";
            // Measured: within 1.6 points; the bitmaps' advances put it 10 or more further.
            EXPECT_NEAR(got[2], want[2], 3) << end << "'s right end";
        }
        ASSERT_GE(ours.Baseline("footmark"), 0);
        EXPECT_NEAR(print.Baseline("footmark"), ours.Baseline("footmark"), 1.5) << "its baseline";
    }
}

// A row-wide memo's framed sides in the browser's print, each with the ink our PDF draws along
// it: alone, under a turned memo framed alike over its top's right end, beside a memo framed
// alike along its left side's foot, under a memo as wide framed alike (their shared line drawn
// once); double frames 1 to 5 wide, solid and dashed ones. A double side shows two lines, each
// with ours' ink. The browser prints a border floored to whole pixels, on whole pixels: of the
// outer line 3 wide it printed a pixel of the one and a half ours shows, of an inner line 1.5
// wide a pixel, and the two lines of a side 1 wide ran into one. A turned memo over a corner
// took the memo's whole top away.
TEST_F(HtmlExports, BrowserPrintKeepsEachFramedSidesInk) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    enum Neighbour { Alone, TurnedAbove, Beside, AsWideAbove };
    const char* const neighbours[] = {"alone", "a turned memo over its top's right end",
                                      "a memo along its left side's foot", "a memo as wide above"};
    struct Case {
        TpgwFrameStyle style;
        double width;
        Neighbour neighbour;
    };
    std::vector<Case> cases;
    for (const Neighbour n : {Alone, TurnedAbove, Beside, AsWideAbove}) {
        for (const double w : {1.0, 1.5, 2.0, 3.0, 5.0})
            cases.push_back({fsDouble, w, n});
        cases.push_back({fsSolid, 1, n});
        cases.push_back({fsSolid, 3, n});
        cases.push_back({fsDash, 2, n});
        // Dashes and dots thinner than a pixel.
        cases.push_back({fsDash, 0.5, n});
        cases.push_back({fsDot, 0.5, n});
        cases.push_back({fsDashDot, 0.5, n});
    }
    struct Framed {
        std::string what;
        int page;
        double left, top, right, bottom; // units
        bool twoLines, sharedTop;
    };
    std::vector<Framed> framed;
    pages.clear();
    const double width = 300, height = 60, pitch = 130;
    const int perPage = 14;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A footer under the cases: the page's box cuts what passes its last row.
        if (i % perPage == 0)
            Memo(NewPage(794, 1123, false, {10, 10, 10, 10}), 90, 1040, 600, 20, "footer");
        TpgwReportPage* page = pages.back();
        const std::size_t k = i % perPage;
        const double left = 90 + 360 * static_cast<double>(k % 2);
        const double top = 100 + pitch * static_cast<double>(k / 2);
        const auto frame = [&c](TpgwMemoView* memo) {
            memo->Frame()->SetTyp(ftAll);
            memo->Frame()->SetStyle(c.style);
            memo->Frame()->SetWidth(c.width);
        };
        // The text in the middle, clear of the sides measured.
        TpgwMemoView* memo =
            Memo(page, left, top, width, height, "fs" + std::to_string(i), haCenter);
        memo->SetVAlign(vaCenter);
        frame(memo);
        if (c.neighbour == TurnedAbove) {
            TpgwMemoView* turned = Memo(page, left + width - 30, top - 50, 20, 50, "转");
            turned->SetRotation(90);
            frame(turned);
        } else if (c.neighbour == Beside) {
            frame(Memo(page, left - 40, top + height - 20, 40, 20, ""));
        } else if (c.neighbour == AsWideAbove) {
            frame(Memo(page, left, top - 40, width, 40, ""));
        }
        framed.push_back({std::string(c.style == fsDouble    ? "double"
                                      : c.style == fsDash    ? "dashed"
                                      : c.style == fsDot     ? "dotted"
                                      : c.style == fsDashDot ? "dash-dotted"
                                                             : "solid") +
                              " " + FloatToFixedStr(c.width, 1, '.') + " wide, " +
                              neighbours[c.neighbour],
                          static_cast<int>(pages.size()), left, top, left + width, top + height,
                          c.style == fsDouble, c.neighbour == AsWideAbove});
    }
    const TempDir dir;
    ASSERT_NO_FATAL_FAILURE(PrintOursAndTheBrowsers(dir));
    // Read as printed and as a screen shows the page.
    constexpr int kDpi = 288, kScreenDpi = 96;
    // The ink along a side (units from its edge outwards, each a pixel row's darkness across its
    // stretch), outer and inner: split between its two lines where it shows two, else at the
    // edge. A side is measured along its middle, clear of the corners and the neighbours.
    struct Ink {
        double outer = 0, inner = 0;
        int lines = 0;
    };
    const auto sideInk = [](const PrintedPage& p, const Framed& f, TpgwFrameType side) {
        const double k = p.Dpi / 96.0; // pixels a unit
        const bool across = side == ftTop || side == ftBottom;
        const double edge = side == ftTop      ? f.top
                            : side == ftBottom ? f.bottom
                            : side == ftLeft   ? f.left
                                               : f.right;
        const double from =
            across ? f.left + 0.1 * (f.right - f.left) : f.top + 0.25 * (f.bottom - f.top);
        const double to =
            across ? f.left + 0.4 * (f.right - f.left) : f.top + 0.75 * (f.bottom - f.top);
        const int out = side == ftTop || side == ftLeft ? -1 : 1;
        const int reach = static_cast<int>(14 * k);
        // darkness[d]: the row d pixels out from the edge (inwards when negative).
        std::map<int, double> darkness;
        for (int d = -reach; d <= reach; ++d) {
            const int at = static_cast<int>(std::lround(edge * k)) + out * d;
            double sum = 0;
            int n = 0;
            for (int a = static_cast<int>(from * k); a <= static_cast<int>(to * k); ++a, ++n) {
                const int x = across ? a : at, y = across ? at : a;
                if (x >= 0 && y >= 0 && x < p.Width && y < p.Height)
                    sum += 1 - static_cast<unsigned char>(
                                   p.Gray[static_cast<std::size_t>(y) * p.Width + x]) /
                                   255.0;
            }
            darkness[d] = n ? sum / n : 0;
        }
        // The lines: runs of rows dark along most of the stretch.
        std::vector<std::pair<int, int>> runs;
        for (const auto& [d, v] : darkness)
            if (v >= 0.5) {
                if (!runs.empty() && runs.back().second == d - 1)
                    runs.back().second = d;
                else
                    runs.push_back({d, d});
            }
        Ink ink;
        ink.lines = static_cast<int>(runs.size());
        // The split: between the outermost line and the one inside it.
        const double split =
            runs.size() >= 2 ? (runs[runs.size() - 2].second + runs.back().first) / 2.0 : 0;
        for (const auto& [d, v] : darkness)
            (d > split ? ink.outer : ink.inner) += v > 0.1 ? v / k : 0;
        return ink;
    };
    std::map<int, std::pair<PrintedPage, PrintedPage>> read, screen;
    for (const Framed& f : framed) {
        if (!read.count(f.page)) {
            read[f.page] = {ReadPrintedPage(dir / "ours.pdf", f.page, kDpi, dir / "ours"),
                            ReadPrintedPage(dir / "r.pdf", f.page, kDpi, dir / "print")};
            screen[f.page] = {
                ReadPrintedPage(dir / "ours.pdf", f.page, kScreenDpi, dir / "ours"),
                ReadPrintedPage(dir / "r.pdf", f.page, kScreenDpi, dir / "print")};
            ASSERT_GT(read[f.page].second.Width, 0) << "page " << f.page << " of the print";
            ASSERT_GT(screen[f.page].second.Width, 0) << "page " << f.page << " of the print";
        }
        const auto& [ours, print] = read[f.page];
        const auto& [oursOnScreen, printOnScreen] = screen[f.page];
        for (const auto& [side, name] :
             {std::pair{ftTop, "top"}, std::pair{ftRight, "right"}, std::pair{ftBottom, "bottom"},
              std::pair{ftLeft, "left"}}) {
            const Ink want = sideInk(ours, f, side), got = sideInk(print, f, side);
            const std::string what = f.what + ", " + name;
            if (!f.twoLines) {
                const Ink wantOnScreen = sideInk(oursOnScreen, f, side),
                          gotOnScreen = sideInk(printOnScreen, f, side);
                const double all = want.outer + want.inner, gotAll = got.outer + got.inner;
                const double allOnScreen = wantOnScreen.outer + wantOnScreen.inner,
                             gotAllOnScreen = gotOnScreen.outer + gotOnScreen.inner;
                // Measured: 0.83 to 1.11 printed, 0.34 to 1.04 on the screen (the browser
                // blends a stroke thinner than a pixel into its pixel, ours darkens the pixel).
                // Painted as gradients, dashes thinner than a pixel held 0.4 to 1.5 of ours
                // printed and none on the screen but where they lay astride a pixel's edge. A
                // line shared with the memo above is drawn once, where ours draws both memos'
                // dashes over each other (0.52 of ours, 0.23 on the screen, a hairline's).
                const double once = f.sharedTop && side == ftTop ? 0.5 : 1;
                EXPECT_GE(gotAll, 0.6 * once * all) << what;
                EXPECT_LE(gotAll, 1.3 * all) << what;
                EXPECT_GE(gotAllOnScreen, 0.25 * once * allOnScreen) << what << " on the screen";
                continue;
            }
            ASSERT_EQ(want.lines, 2) << what << " in our PDF";
            EXPECT_EQ(got.lines, 2) << what << ": the lines of a double side apart";
            // Measured: each line 0.96 of ours or more. Floored, the outer line 3 wide held 0.6
            // to 0.75 of ours, 5 wide 0.75 to 0.86, the inner line 1.5 wide 0.6. A line shared
            // with the memo above is drawn once, as that memo's bottom side, where ours draws both
            // memos' lines over each other: of the line inside this memo the half ours shows of
            // an outer line (0.5 to 0.67 of ours).
            const bool shared = f.sharedTop && side == ftTop;
            EXPECT_GE(got.outer, 0.85 * want.outer) << what << ": the outer line";
            EXPECT_GE(got.inner, (shared ? 0.45 : 0.85) * want.inner) << what << ": the inner line";
        }
    }
}

// A memo split at a page's foot: its last lines, fitted to their part's height under a framed
// edge, with a caption and an amount beside them. Our pages draw the frame over the text's edge;
// the browser's border took room from the lines, which ran out of their cell past the page's
// end, and the browser printed the row on a page of its own, each page after it one further.
// Papers, faces, sizes, frames and the number of lines left for the foot vary.
TEST_F(HtmlExports, FramedMemoPartsAtThePageFootKeepTheirPrintedPage) {
    if (!HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or pdftotext is missing: scripts/setup --test "
                                  "installs chromium and poppler-utils";
    struct Case {
        const char* what;
        double widthMm, heightMm, marginMm;
        int pages;
        const char* font;
        int size;
        double lineSpacing;
        TpgwFrameTypes sides;
        TpgwFrameStyle style;
        double frameWidth;
        int footLines;
        double spare;      // the part's height beyond its lines
        const char* drawn; // the style of the frame over the foot's cell
    };
    const TpgwFrameTypes top = FrameSide(ftTop);
    const Case cases[] = {
        {"A4 across, fixed pitch 10 points, double rule above, 2 lines", 297, 210, 15, 2,
         "Courier New", 10, 2, top, fsDouble, 0.5, 2, 0.42, "double"},
        {"A4, CJK 11 points, wide double rule above, 2 lines", 210, 297, 10, 1, "宋体", 11, 2, top,
         fsDouble, 1, 2, 0.4, "double"},
        {"Letter, Latin 8 points, wide solid rule above, 3 lines", 215.9, 279.4, 12.7, 2, "Arial",
         8, 2, top, fsSolid, 3, 3, 0.6, "solid"},
        {"B5 across, CJK bold face 14 points, dashed rule above, 5 lines", 250, 176, 15, 3, "黑体",
         14, 5, top, fsDash, 2, 5, 0.1, "dashed"},
        {"A4, Latin 10 points, framed around, 2 lines", 210, 297, 10, 2, "Arial", 10, 2, ftAll,
         fsSolid, 1, 2, 0.42, "solid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        const double px = 96 / 25.4;
        const double width = c.widthMm * px, height = c.heightMm * px, margin = c.marginMm * px;
        const double header = 24, caption = 64, amount = 90;
        const double pitch = std::round(c.size * 600.0 / 72) * 96 / 600 + c.lineSpacing;
        const double foot = c.footLines * pitch + c.spare;
        const double text = width - 2 * margin - caption - amount;
        std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(c.pages));
        const auto framed = [&](TpgwMemoView* memo) {
            memo->Font()->SetName(c.font);
            memo->Font()->SetSize(c.size);
            memo->SetLineSpacing(c.lineSpacing);
            memo->Frame()->SetTyp(c.sides);
            memo->Frame()->SetStyle(c.style);
            memo->Frame()->SetWidth(c.frameWidth);
        };
        for (int p = 0; p < c.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(width);
            page->SetHeight(height);
            page->SetLeftMargin(c.marginMm);
            page->SetRightMargin(c.marginMm);
            page->SetTopMargin(c.marginMm);
            page->SetBottomMargin(c.marginMm);
            const std::string n = std::to_string(p + 1);
            std::vector<std::string>& shown = expected[static_cast<std::size_t>(p)];
            shown.push_back("第" + n + "页");
            Memo(page, margin, margin, width - 2 * margin, header, shown.back());
            // The page's body: a memo whose lines fit well inside its frame.
            const double bottom = height - margin, body = bottom - foot - margin - header;
            const int lines = static_cast<int>((body - 8) / pitch);
            std::string lead;
            for (int l = 1; l <= lines; ++l) {
                shown.push_back("B" + n + "-" + std::to_string(l) + "X");
                lead += (l > 1 ? "\r\n" : "") + shown.back() + " 检查所见 normal";
            }
            framed(Memo(page, margin + caption, margin + header, text, body, lead));
            // The foot: the next record's caption, its memo's first lines and its amount.
            const double y = bottom - foot;
            shown.push_back("R" + n + "Z");
            Memo(page, margin, y, caption, 16, shown.back());
            std::string last;
            for (int l = 1; l <= c.footLines; ++l) {
                shown.push_back("F" + n + "-" + std::to_string(l) + "X");
                last += (l > 1 ? "\r\n" : "") + shown.back() + " 随访复查 follow";
            }
            framed(Memo(page, margin + caption, y, text, foot, last));
            shown.push_back("313" + n + ".66");
            Memo(page, width - margin - amount, y, amount, 16, shown.back(), haRight);
        }
        const TempDir dir;
        RunToFile(dir / "r.html");
        ASSERT_EQ(report->Errors().Text(), "");
        const std::string written = TempDir::ReadAll(dir / "r.html");
        // The foot's frame is still drawn, within its cell.
        EXPECT_EQ(Occurrences(written, std::string("top: 0; right: 0; bottom: 0; left: 0; "
                                                   "pointer-events: none; border-style: ") +
                                           c.drawn),
                  c.pages);
        ExpectBrowserPrintsEachPage(dir, expected, "");
    }
}

} // namespace
