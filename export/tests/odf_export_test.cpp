// The OpenDocument exports: packages read back by unzip, xmllint and python's XML parser (the
// table as rows of cells), the table's edge cases (spans, page breaks, numbers, an empty run,
// continuous output, a cancelled run), failures through the silent mode without a package
// folder left behind, the options dialog, and what LibreOffice shows of the fixture.

#include "engine/draw_text.h"
#include "export/odf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/tests/modal_steps.h"
#include "export/export_formats.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/tests/reader_prints.h"
#include "export/xml_export.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/picture.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/small_windows.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

// The table as python's XML parser reads it, one line per row: "break" for a page-break row
// or a further page's table,
// else its cells joined by "|": "." an empty cell, "^" a covered one, "pic" a picture, "[text]"
// a cell with text (lines joined by "/"), then "*N" for N spanned columns and "=float" for a
// number. The script fails when a cell's office:value is not the number its paragraph shows.
constexpr const char* kTableScript = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
D = '{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}'
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
def para(p):
    out = p.text or ''
    for child in p:
        out += ('\n' if child.tag == X + 'line-break' else ''.join(child.itertext()))
        out += child.tail or ''
    return out
rows = []
for n, table in enumerate(root.iter(T + 'table')):
    if n > 0:
        rows.append(None)
    rows += list(table.iter(T + 'table-row'))
for row in rows:
    if row is None or row.get(T + 'style-name') == 'ro_breaked':
        print('break')
        continue
    cells = []
    for c in row:
        if c.tag == T + 'covered-table-cell':
            cells.append('^')
            continue
        if c.find('.//' + D + 'frame') is not None:
            cells.append('pic')
            continue
        paras = [p for p in c.iter(X + 'p') if p.get(X + 'style-name') != 'pb']
        value = c.get(O + 'value')
        if not paras and value is None:
            cells.append('.')
            continue
        text = '\n'.join(para(p) for p in paras)
        # A line end in an attribute is kept as a reference; in content it reads as LF. Only a
        # number has a value: a reader shows any value in the cell's number style.
        if c.get(O + 'value-type') == 'float':
            digits = lambda t: ''.join(ch for ch in t if ch.isdigit() or ch == '-')
            assert digits(value) == digits(text) and '\n' not in text, (value, text)
        else:
            assert value is None, ('a value beside text', value, text)
        cell = '[' + text.replace('\n', '/') + ']'
        if c.get(T + 'number-columns-spanned'):
            cell += '*' + c.get(T + 'number-columns-spanned')
        if c.get(O + 'value-type') == 'float':
            cell += '=float'
        cells.append(cell)
    print('|'.join(cells))
)PY";

class OdfExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        clock.Set(2026, 3, 4, 9, 5, 7);
        ods = std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
        odt = std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
        for (TpgwODFExport* f :
             {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
            f->SetShowProgress(false);
            f->SetReport(report.get());
        }
        TempDir::WriteAll(dir / "table.py", kTableScript);
    }
    void TearDown() override {
        ods.reset();
        odt.reset();
        PageExportFixture::TearDown();
    }
    bool HaveReaders() const {
        return HaveTool("unzip") && HaveTool("xmllint") && HaveTool("python3");
    }
    // The package of a run, kept in the test's folder under name.
    std::string Package(TpgwODFExport& filter, const std::string& name) {
        const std::string file = dir / name;
        TempDir::WriteAll(file, Run(filter));
        return file;
    }
    std::string Part(const std::string& package, const std::string& part) {
        return RunTool("unzip -p '" + package + "' '" + part + "'");
    }
    // The height of each of the package's table rows, in centimetres (their styles are named
    // by it).
    std::vector<double> RowHeights(const std::string& package) {
        const std::string content = Part(package, "content.xml");
        static const std::regex row(R"re(<table:table-row table:style-name="ro([0-9.]+)")re");
        std::vector<double> cm;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), row);
             it != std::sregex_iterator(); ++it)
            cm.push_back(std::stod((*it)[1]));
        return cm;
    }
    std::string Table(const std::string& package) {
        int status = -1;
        const std::string rows =
            RunTool(Python() + " '" + (dir / "table.py") + "' '" + package + "'", &status);
        EXPECT_EQ(status, 0) << rows;
        return rows;
    }
    // What every package keeps: a sound archive whose first entry is "mimetype", stored, and
    // XML parts that parse.
    void ExpectSound(const std::string& package, const std::string& type) {
        int status = -1;
        const std::string log = RunTool("unzip -t '" + package + "'", &status);
        EXPECT_EQ(status, 0) << log;
        const std::string bytes = TempDir::ReadAll(package);
        ASSERT_GT(bytes.size(), 38u);
        EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
        EXPECT_EQ(bytes[8], 0) << "mimetype is deflated";
        const std::string mimetype = "application/vnd.oasis.opendocument." + type;
        EXPECT_EQ(bytes.substr(30, 8), "mimetype");
        EXPECT_EQ(bytes.substr(38, mimetype.size()), mimetype);
        for (const char* part :
             {"content.xml", "styles.xml", "meta.xml", "META-INF/manifest.xml"}) {
            const std::string lint =
                RunTool("unzip -p '" + package + "' '" + part + "' | xmllint --noout -", &status);
            EXPECT_EQ(status, 0) << part << "\n" << lint;
        }
    }
    // The filter's package as its reader prints it: the PDF's path, empty where it failed.
    std::string ReaderPdf(TpgwODFExport& filter, const std::string& stem) {
        const std::string name = stem + filter.FileExtension();
        Package(filter, name);
        int status = -1;
        const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 120 " +
                                            Office::Command() + "--convert-to pdf " + name,
                                        &status);
        EXPECT_EQ(status, 0) << log;
        return status == 0 ? dir / (stem + ".pdf") : std::string();
    }
    TpgwPictureView* Picture(TpgwReportPage* page, double left, double top) {
        auto* view = new TpgwPictureView(page);
        view->SetParent(page);
        view->SetBounds(left, top, 40, 30);
        TPicture picture;
        picture.Bitmap().SetSize(20, 15);
        view->SetPicture(&picture);
        return view;
    }
    // A fresh page whose first memo, 30 high at the top, has a double bottom line this wide.
    TpgwReportPage* UnderADoubleCaption(double width) {
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(0);
        TpgwMemoView* caption = Memo(page, 0, 0, 200, 30, "Caption");
        caption->Frame()->SetTyp(FrameSide(ftBottom));
        caption->Frame()->SetStyle(fsDouble);
        caption->Frame()->SetWidth(width);
        return page;
    }
    TpgwMemoView* Number(TpgwReportPage* page, double top, const std::string& text,
                         const std::string& separator) {
        TpgwMemoView* memo = Memo(page, 0, top, 300, 20, text);
        memo->DisplayFormat()->SetKind(fkNumeric);
        memo->DisplayFormat()->SetDecimalSeparator(separator);
        return memo;
    }

    TempDir dir;
    FixedExportClock clock;
    std::unique_ptr<TpgwODSExport> ods;
    std::unique_ptr<TpgwODTExport> odt;
};

TEST_F(OdfExports, PackagesAreSoundAndTheTextDocumentHoldsItsTableInItsText) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    TpgwReportPage* page = NewPage();
    page->SetLeftMargin(10);
    page->SetTopMargin(12.5);
    Memo(page, 0, 0, 400, 40, "Say \"hi\" <a> & b\r\n腹部超声 😀\x01");
    Picture(page, 0, 50);
    ods->SetCreator("Dr. <Li> & co");
    odt->SetExportEMF(false);

    struct Case {
        TpgwODFExport* filter;
        const char* type;
        const char* body;
        const char* other;
        const char* picture;
    };
    for (const Case& c :
         {Case{ods.get(), "spreadsheet", "<office:spreadsheet>", "<office:text>",
               "Pictures/pic1.emf"},
          Case{odt.get(), "text", "<office:text>", "<office:spreadsheet>", "Pictures/pic1.bmp"}}) {
        SCOPED_TRACE(c.type);
        const std::string package = Package(*c.filter, std::string(c.type) + ".zip");
        ExpectSound(package, c.type);
        const std::string content = Part(package, "content.xml");
        EXPECT_TRUE(Has(content, c.body));
        EXPECT_FALSE(Has(content, c.other));
        // The text keeps its markup characters, its Chinese and the character beyond the
        // basic plane; the control character XML cannot carry is left out.
        EXPECT_EQ(Table(package), "[Say \"hi\" <a> & b/腹部超声 😀]*2|^|.\n.|.|.\npic|.|.\n");
        EXPECT_TRUE(Has(content, "xlink:href=\"" + std::string(c.picture) + "\""));
        // Indented as the XML document writes: two blanks a level, CR LF.
        EXPECT_TRUE(Has(content, "\r\n  <office:scripts/>\r\n"));

        const std::string listing = RunTool("unzip -Z1 '" + package + "'");
        EXPECT_EQ(listing, "mimetype\ncontent.xml\nMETA-INF/manifest.xml\nmeta.xml\n" +
                               std::string(c.picture) + "\nstyles.xml\nThumbnails/thumbnail.bmp\n");
        const std::string manifest = Part(package, "META-INF/manifest.xml");
        EXPECT_TRUE(Has(manifest, "manifest:full-path=\"" + std::string(c.picture) + "\""));
        EXPECT_FALSE(Has(manifest, "thumbnail"));
        EXPECT_TRUE(Has(manifest, "manifest:media-type=\"application/vnd.oasis.opendocument." +
                                      std::string(c.type) + "\" manifest:full-path=\"/\""));

        const std::string styles = Part(package, "styles.xml");
        EXPECT_TRUE(Has(styles, "fo:page-width=\"21.008cm\" fo:page-height=\"29.713cm\" "
                                "fo:margin-top=\"1.250cm\""))
            << styles;
        EXPECT_TRUE(Has(styles, "fo:margin-left=\"1.000cm\""));
    }
    const std::string meta = Part(dir / "spreadsheet.zip", "meta.xml");
    EXPECT_TRUE(Has(meta, "<meta:initial-creator>Dr. &lt;Li&gt; &amp; co</meta:initial-creator>"));
    EXPECT_TRUE(Has(meta, "<meta:creation-date>2026-03-04T09:05:07</meta:creation-date>"));
    EXPECT_TRUE(Has(meta, "/Pagewright/build:4.8.5</meta:generator>"));
    // Only the text document's cells carry paragraph styles.
    EXPECT_TRUE(Has(Part(dir / "text.zip", "content.xml"), "<text:p text:style-name=\"p0\">"));
    EXPECT_FALSE(Has(Part(dir / "spreadsheet.zip", "content.xml"), "text:style-name"));
}

TEST_F(OdfExports, SpansPageBreaksAndNumbers) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    // One memo over three columns; two pages.
    TpgwReportPage* first = NewPage();
    Memo(first, 0, 0, 300, 20, "wide");
    Memo(first, 0, 30, 100, 20, "one");
    Memo(first, 100, 30, 100, 20, "two");
    Memo(first, 200, 30, 100, 20, "three");
    TpgwReportPage* second = NewPage();
    Memo(second, 0, 0, 300, 20, "next page");
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string package = Package(*f, f->DocumentType() + ".zip");
        ExpectSound(package, f->DocumentType());
        EXPECT_EQ(Table(package),
                  "[wide]*3|^|^|.\n.|.|.|.\n[one]|[two]|[three]|.\nbreak\n[next page]*3|^|^|.\n");
    }
    // Without page breaks, and without empty lines whatever the page-break setting.
    ods->SetExportPageBreaks(false);
    EXPECT_EQ(Table(Package(*ods, "no-breaks.ods")),
              "[wide]*3|^|^|.\n.|.|.|.\n[one]|[two]|[three]|.\n[next page]*3|^|^|.\n");
    ods->SetExportPageBreaks(true);
    ods->SetEmptyLines(false);
    EXPECT_EQ(Table(Package(*ods, "continuous.ods")),
              "[wide]*3|^|^|.\n[one]|[two]|[three]|.\n[next page]*3|^|^|.\n");
    EXPECT_FALSE(ods->ExportPageBreaks());

    // Numbers: only a text the cell's number format shows back unchanged; the rest stays text.
    pages.clear();
    TpgwReportPage* numbers = NewPage();
    Number(numbers, 0, "1,234.50元", ".");
    Number(numbers, 20, "1.234,50", ",");
    Number(numbers, 40, "-7", "");
    Number(numbers, 60, "n/a", ".");
    Number(numbers, 80, "1.2.3", ".");
    Memo(numbers, 0, 100, 300, 20, "1234");
    // A numeric memo left empty (a cross-tab's cell without records) stays an empty cell.
    Number(numbers, 120, "", ".");
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        EXPECT_EQ(Table(Package(*f, "numbers" + f->FileExtension())),
                  "[1,234.50元]|.\n[1.234,50]|.\n[-7]=float|.\n[n/a]|.\n[1.2.3]|.\n"
                  "[1234]|.\n[]|.\n");
    }
}

TEST_F(OdfExports, EmptyRunBackgroundAndCancelledRun) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    // No page: a whole package with an empty table and a page of 0.
    const std::string empty = Package(*ods, "empty.ods");
    ExpectSound(empty, "spreadsheet");
    EXPECT_EQ(Table(empty), "");
    EXPECT_TRUE(Has(Part(empty, "styles.xml"), "fo:page-width=\"0.000cm\""));
    EXPECT_TRUE(Has(Part(empty, "content.xml"), "<table:table table:name=\"Table\""));

    // The page background shows with empty lines only.
    TpgwReportPage* page = NewPage();
    auto* background = new TpgwPictureView(page);
    background->SetParent(page);
    background->SetName("_pagebackground");
    background->SetBounds(0, 0, 300, 100);
    background->SetColor(0x00FF00);
    Memo(page, 0, 0, 100, 20, "on it");
    EXPECT_TRUE(Has(Part(Package(*ods, "background.ods"), "content.xml"),
                    "fo:background-color=\"#00FF00\""));
    ods->SetEmptyLines(false);
    EXPECT_FALSE(Has(Part(Package(*ods, "plain.ods"), "content.xml"), "#00FF00"));
    ods->SetEmptyLines(true);

    // Cancelled while the rows are written: shorter, and still whole.
    pages.clear();
    TpgwReportPage* rows = NewPage();
    for (int i = 0; i < 30; ++i)
        Memo(rows, 0, i * 20, 100, 20, "row " + std::to_string(i));
    const int full = Count(Table(Package(*ods, "full.ods")), "\n");
    ods->SetShowProgress(true);
    auto done = std::make_shared<bool>(false);
    auto watch = std::make_shared<std::function<void()>>();
    *watch = [filter = ods.get(), done, weak = std::weak_ptr(watch)] {
        if (*done) return;
        if (TpgwProgress* p = filter->Progress(); p && p->Position() >= 5) {
            p->SetCancelled(true);
            return;
        }
        if (auto again = weak.lock()) Application()->QueueCall(*again);
    };
    Application()->QueueCall(*watch);
    const std::string cancelled = Package(*ods, "cancelled.ods");
    *done = true;
    ExpectSound(cancelled, "spreadsheet");
    const int left = Count(Table(cancelled), "\n");
    EXPECT_GE(left, 1);
    EXPECT_LT(left, full);
}

TEST_F(OdfExports, FailuresGoThroughTheSilentModeAndLeaveNoPackageFolder) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 100, 20, "kept out");
    const TempDir temp;
    ScopedEnv tmpdir("TMPDIR", temp.Path());
    const std::string target = dir / "kept.ods";

    // Runs the filter to its file; the report's errors afterwards.
    const auto run = [&](const std::string& fileName) {
        report->Errors().Clear();
        TempDir::WriteAll(target, "earlier");
        ods->SetFileName(fileName);
        EXPECT_TRUE(ods->OpenOutput());
        ods->EnterPage(page, 0);
        for (TpgwComponent* object : page->AllObjects())
            ods->WriteItem(object);
        ods->LeavePage(page, 0);
        ods->CloseOutput();
        return report->Errors().Text();
    };
    report->EngineOptions()->SetNewSilentMode(simSilent);
    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        std::string file;
        const char* error;
    };
    const Case cases[] = {
        {"an unwritable target", [] {}, [] {}, dir / "no-such-folder/x.ods", "Cannot create file"},
        {"a temporary folder that is a file", [&] { tmpdir.Set(dir / "table.py"); },
         [&] { tmpdir.Set(temp.Path()); }, target, "Cannot create file"},
        {"a full disk", [] { SetSafeFileFailureForTesting(ENOSPC); },
         [] { SetSafeFileFailureForTesting(0); }, target, "No space left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::string errors = run(c.file);
        c.undo();
        EXPECT_TRUE(Has(errors, c.error)) << errors;
        EXPECT_EQ(TempDir::ReadAll(target), "earlier");
        EXPECT_EQ(temp.EntryCount(), 0u);
    }
    // The same failure as an error box, and raised.
    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter* boxes = recorder.get();
    {
        TScopedReporter scope(std::move(recorder));
        report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
        EXPECT_EQ(run(dir / "no-such-folder/x.ods"), "");
        ASSERT_EQ(boxes->Boxes.size(), 1u);
        EXPECT_TRUE(Has(boxes->Boxes[0].Text, "Cannot create file"));
    }
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    EXPECT_THROW(run(dir / "no-such-folder/x.ods"), Exception);

    // A failed run writes nothing at all.
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ods->SetFileName(target);
    ASSERT_TRUE(ods->OpenOutput());
    ods->SetRunFailed(true);
    ods->CloseOutput();
    ods->SetRunFailed(false);
    EXPECT_EQ(TempDir::ReadAll(target), "earlier");
    EXPECT_EQ(temp.EntryCount(), 0u);
}

TEST_F(OdfExports, DefaultsRegistrationAndTheOutputFile) {
    TpgwODSExport fresh(TpgwCustomExportFilter::UnlistedTag{});
    EXPECT_TRUE(fresh.ExportEMF() && fresh.ExportStyles() && fresh.ExportPageBreaks() &&
                fresh.Wysiwyg() && fresh.Background() && fresh.EmptyLines() && fresh.ShowDialog() &&
                fresh.ShowProgress());
    EXPECT_FALSE(fresh.OpenAfterExport() || fresh.SuppressPageHeadersFooters() ||
                 fresh.OverwritePrompt());
    EXPECT_EQ(fresh.Creator(), "Pagewright");
    EXPECT_EQ(fresh.FileFilter(), "打开电子表格文档文件 (*.ods)|*.ods");
    EXPECT_EQ(fresh.FileExtension(), ".ods");
    EXPECT_EQ(fresh.FilterCaption(), "打开电子表格文档");
    EXPECT_EQ(odt->FileFilter(), "打开文本文件文档 (*.odt)|*.odt");
    EXPECT_EQ(odt->FileExtension(), ".odt");
    EXPECT_EQ(odt->FilterCaption(), "打开文本文档");
    EXPECT_EQ(TpgwODFExport(TpgwCustomExportFilter::UnlistedTag{}).FilterCaption(), "");

    RegisterODFExports();
    std::unique_ptr<TpgwCustomExportFilter> made = MakeExportFilter("ODS");
    ASSERT_NE(dynamic_cast<TpgwODSExport*>(made.get()), nullptr);
    EXPECT_NE(dynamic_cast<TpgwODTExport*>(MakeExportFilter("odt").get()), nullptr);
    SetPropValue(*made, "EmptyLines", Variant(false));
    SetPropValue(*made, "Creator", Variant(std::string("Lab")));
    EXPECT_FALSE(static_cast<TpgwODSExport&>(*made).EmptyLines());
    EXPECT_EQ(static_cast<TpgwODSExport&>(*made).Creator(), "Lab");

    // Neither file nor stream: nothing runs. In slave mode the name is made in the
    // temporary folder, with nothing left of its reservation.
    EXPECT_FALSE(fresh.OpenOutput());
    fresh.SetSlaveMode(true);
    ASSERT_TRUE(fresh.OpenOutput());
    EXPECT_EQ(ExtractFileExt(fresh.FileName()), ".ods");
    EXPECT_EQ(ExtractFilePath(fresh.FileName()), IncludeTrailingPathDelimiter(GetTempDir()));
    EXPECT_FALSE(std::filesystem::exists(ChangeFileExt(fresh.FileName(), "")));
    fresh.SetRunFailed(true);
    fresh.CloseOutput();
    EXPECT_FALSE(std::filesystem::exists(fresh.FileName()));

    // A bare name goes into DefaultPath; the finished file is opened when asked.
    const OpenedFiles opened;
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 100, 20, "written");
    odt->SetDefaultPath(dir.Path());
    odt->SetFileName("bare.odt");
    odt->SetOpenAfterExport(true);
    ASSERT_TRUE(odt->OpenOutput());
    odt->EnterPage(page, 0);
    for (TpgwComponent* object : page->AllObjects())
        odt->WriteItem(object);
    odt->LeavePage(page, 0);
    odt->CloseOutput();
    EXPECT_EQ(opened.names, std::vector<std::string>{dir / "bare.odt"});
    EXPECT_EQ(TempDir::ReadAll(dir / "bare.odt").substr(30, 8), "mimetype");
}

// ---- the options dialog ------------------------------------------------------------------------

template <class Base> class TDialogExport : public Base {
public:
    TDialogExport() : Base(TpgwCustomExportFilter::UnlistedTag{}) {}
    TpgwODFExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = Base::CreateDialog();
        Dialog = static_cast<TpgwODFExportDialog*>(dialog.get());
        return dialog;
    }
};

TEST_F(OdfExports, TheDialogTurnsContinuousIntoNoEmptyLinesAndNoPageBreaks) {
    TDialogExport<TpgwODSExport> filter;
    filter.SetReport(report.get());
    struct Case {
        bool emptyLines, suppress, pageBreaks;       // before
        bool shownContinuous, shownBreaks;           // as the dialog shows them
        bool continuous, breaks;                     // what the user leaves checked
        bool afterEmpty, afterSuppress, afterBreaks; // what the filter takes
    };
    const Case cases[] = {
        {true, false, true, false, true, false, true, true, false, true},
        {true, false, true, false, true, true, true, false, true, false},
        {false, false, true, true, false, false, false, true, false, false},
        {true, true, true, true, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.emptyLines << c.suppress << c.continuous << c.breaks);
        filter.SetEmptyLines(c.emptyLines);
        filter.SetSuppressPageHeadersFooters(c.suppress);
        filter.SetExportPageBreaks(c.pageBreaks);
        filter.SetBackground(true);
        auto recorder = std::make_unique<TRecordingReporter>();
        TRecordingReporter::DialogAnswer answer;
        answer.Confirmed = true;
        answer.FileName = dir / "chosen.ods";
        recorder->QueueDialogAnswer(answer);
        TScopedReporter scope(std::move(recorder));
        Application()->QueueCall([&] {
            TpgwODFExportDialog* d = filter.Dialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), "打开电子表格文档");
            EXPECT_EQ(d->WCB->Caption(), "所见即所得");
            EXPECT_EQ(d->ContinuousCB->Caption(), "继续");
            EXPECT_EQ(d->BackgrCB->Caption(), "背景");
            EXPECT_EQ(d->ContinuousCB->Checked(), c.shownContinuous);
            EXPECT_EQ(d->PageBreaksCB->Checked(), c.shownBreaks);
            EXPECT_TRUE(d->BackgrCB->Checked());
            d->ContinuousCB->SetChecked(c.continuous);
            d->PageBreaksCB->SetChecked(c.breaks);
            d->BackgrCB->SetChecked(false);
            d->OkB->Click();
        });
        EXPECT_EQ(filter.AskOptions(), 1);
        EXPECT_EQ(filter.EmptyLines(), c.afterEmpty);
        EXPECT_EQ(filter.SuppressPageHeadersFooters(), c.afterSuppress);
        EXPECT_EQ(filter.ExportPageBreaks(), c.afterBreaks);
        EXPECT_FALSE(filter.Background());
        EXPECT_EQ(filter.FileName(), dir / "chosen.ods");
    }
    // The text document's dialog is titled as its own; cancelled, nothing changes.
    TDialogExport<TpgwODTExport> text;
    text.SetReport(report.get());
    Application()->QueueCall([&] {
        EXPECT_EQ(text.Dialog->Caption(), "打开文本文档");
        text.Dialog->ContinuousCB->SetChecked(true);
        text.Dialog->CancelB->Click();
    });
    EXPECT_EQ(text.AskOptions(), 2);
    EXPECT_TRUE(text.EmptyLines());
}

// ---- an independent reader ---------------------------------------------------------------------

// The fixture as LibreOffice reads it: the spreadsheet as CSV with every memo's text and the
// numbers as values, the text document as plain text, Chinese included, and with its pictures.
// One test: soffice is slow to start.
TEST_F(OdfExports, LibreOfficeReadsTheFixtureTextsAndValues) {
    if (!HaveTool("soffice") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, unzip, xmllint or python3 is missing: scripts/setup installs "
                        "libreoffice-calc-nogui, libreoffice-writer-nogui and the readers";
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(
        report->LoadFromFile(std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3", false))
        << report->Errors().Text();
    report->SetShowProgress(false);
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        f->SetShowDialog(false);
        f->SetFileName(dir / ("fixture" + f->FileExtension()));
        ASSERT_TRUE(report->ExportTo(f)) << report->Errors().Text();
        ExpectSound(f->FileName(), f->DocumentType());
    }
    // Two page breaks for three pages.
    EXPECT_EQ(Count(Table(dir / "fixture.ods"), "break\n"), 2);

    const std::string soffice = "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to ";
    int status = -1;
    std::string log =
        RunTool(soffice + "'csv:Text - txt - csv (StarCalc):44,34,76' fixture.ods", &status);
    ASSERT_EQ(status, 0) << log;
    log = RunTool(soffice + "txt:Text fixture.odt", &status);
    ASSERT_EQ(status, 0) << log;
    const std::string csv = TempDir::ReadAll(dir / "fixture.csv");
    const std::string txt = TempDir::ReadAll(dir / "fixture.txt");
    for (const char* expected :
         {"检查报告 Export fixture", "Page 1 of 3", "Page 3 of 3", "Left 1", "Left 3", "Center",
          "Right", "Shadow", "Bold H2O", "腹部超声：肝脏大小正常", "<a> & b; semi", "to the top",
          "Footer"}) {
        EXPECT_TRUE(Has(csv, expected)) << expected << "\n" << csv;
        EXPECT_TRUE(Has(txt, expected)) << expected << "\n" << txt;
    }
    // The pictures (the hatched memo and the picture view of each page) show in the text
    // document too.
    if (HaveTool("pdfimages")) {
        log = RunTool(soffice + "pdf fixture.odt", &status);
        ASSERT_EQ(status, 0) << log;
        const std::string images = RunTool("pdfimages -list '" + (dir / "fixture.pdf") + "'");
        static const std::regex image(R"(\n\s*\d+\s+\d+\s+image\s)");
        EXPECT_EQ(std::distance(std::sregex_iterator(images.begin(), images.end(), image),
                                std::sregex_iterator()),
                  6)
            << images;
    }
    // The numbers arrive as values, shown with the decimals of the memo's format.
    for (const char* value : {"1234\\.50", "2469\\.00", "3703\\.50"})
        EXPECT_TRUE(
            std::regex_search(csv, std::regex(std::string("(^|,)") + value + "(,|\r?\n|$)")))
            << value << "\n"
            << csv;
}

// A memo turned a quarter either way stands turned in Writer too, wrapped in its cell's height
// rather than broken into a narrow column of upright lines; the spreadsheet keeps the cell's
// rotation alone, which its reader turns the text by.
TEST_F(OdfExports, TurnedMemosStandTurnedInTheTextDocumentsReader) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing: "
                                  "scripts/setup installs libreoffice-writer-nogui, "
                                  "poppler-utils and the readers";
    struct Turned {
        int rotation;
        const char* face;
        int size;
        double width, height;
        const char* word;  // a word of the memo found in the reader's text
    };
    const std::vector<Turned> memos = {
        {90, "宋体", 12, 40, 220, "ninety"},
        {270, "黑体", 12, 40, 220, "seventy"},
        {90, "Arial", 10, 30, 160, "leftward"},
        {-90, "Arial", 14, 50, 220, "south"},
        {0, "宋体", 12, 300, 20, "upright"},
    };
    TpgwReportPage* page = NewPage();
    double left = 0;
    for (const Turned& t : memos) {
        TpgwMemoView* memo =
            Memo(page, left, 0, t.width, t.height, std::string("旋转 ") + t.word + " 肝脏");
        memo->SetRotation(t.rotation);
        memo->Font()->SetName(t.face);
        memo->Font()->SetSize(t.size);
        memo->Frame()->SetTyp(ftAll);
        left += t.width + 20;
    }
    const std::string text = Package(*odt, "turned.odt");
    ExpectSound(text, "text");
    const std::string content = Part(text, "content.xml");
    // A cell style for each face turned left, keeping the rotation the spreadsheet reads; the
    // paragraph styles ("p" n and "p" n "l") of those turned right.
    EXPECT_EQ(Count(content, "style:writing-mode=\"bt-lr\""), 2) << content;
    EXPECT_EQ(Count(content, "style:text-rotation-angle=\"270\""), 4) << content;
    EXPECT_TRUE(Has(content, "style:rotation-angle=\"90\" style:rotation-align=\"none\""));
    const std::string sheet = Part(Package(*ods, "turned.ods"), "content.xml");
    EXPECT_FALSE(Has(sheet, "writing-mode=\"bt-lr\"") || Has(sheet, "text-rotation-angle"));

    int status = -1;
    const std::string log =
        RunTool("cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to pdf turned.odt",
                &status);
    ASSERT_EQ(status, 0) << log;
    const std::string words =
        RunTool("pdftotext -bbox '" + (dir / "turned.pdf") + "' -", &status);
    ASSERT_EQ(status, 0) << words;
    struct Box {
        std::string Word;
        double Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    std::vector<Box> boxes;
    static const std::regex box(
        R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
         it != std::sregex_iterator(); ++it)
        boxes.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    for (const Turned& t : memos) {
        SCOPED_TRACE(t.word);
        const auto word = std::find_if(boxes.begin(), boxes.end(),
                                       [&](const Box& b) { return b.Word == t.word; });
        ASSERT_NE(word, boxes.end()) << "the word is whole\n" << words;
        const double wide = word->Right - word->Left, tall = word->Bottom - word->Top;
        if (t.rotation == 0) {
            EXPECT_GT(wide, 2 * tall);
            continue;
        }
        EXPECT_GT(tall, 1.5 * wide) << "the word lies on its side";
        // Turned left, the memo is one column read from the bottom up. (Turned right, the
        // reader turns the characters, but may set the words of a wide cell side by side.)
        if (t.rotation != 90) continue;
        const auto first = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
            return b.Word == "旋转" && std::abs(b.Left - word->Left) < 2;
        });
        ASSERT_NE(first, boxes.end()) << words;
        EXPECT_LE(word->Bottom, first->Top);
    }
}

// Chinese text is laid out by the reader with the -asian attributes, and with the faces our
// layout measured with rather than the template's names, which the reader may replace by a
// wider face. The template's name follows in the face's family list, for a reader that lacks
// our face and has the template's.
TEST_F(OdfExports, TextPropertiesNameTheLaidOutFacesForLatinAndChineseText) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    TpgwReportPage* page = NewPage();
    TpgwMemoView* caption = Memo(page, 0, 0, 200, 20, "检查医生");
    caption->Font()->SetName("宋体");
    caption->Font()->SetSize(12);
    caption->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
    Memo(page, 0, 20, 200, 20, "struck")->Font()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
    const auto measurer = TFontMeasurer::Get("宋体", TFontStyles{fsBold, fsItalic}, 16);
    ASSERT_TRUE(measurer);
    const std::string latin = measurer->FaceName();
    const std::string asian = measurer->UsesFallback(U'中') ? CjkFallbackFace() : latin;
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string content = Part(Package(*f, f->DocumentType() + ".zip"), "content.xml");
        for (const std::string& expected :
             {"style:font-name=\"" + latin + "\" fo:font-size=\"12pt\"",
              "style:font-name-asian=\"" + asian + "\" style:font-size-asian=\"12pt\"",
              "style:font-name-complex=\"" + latin + "\" style:font-size-complex=\"12pt\"",
              std::string("fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                          "style:font-weight-complex=\"bold\""),
              std::string("fo:font-style=\"italic\" style:font-style-asian=\"italic\""),
              std::string("style:text-underline-color=\"font-color\" "
                          "style:text-line-through-style=\"solid\" "
                          "style:text-line-through-type=\"single\""),
              "<style:font-face style:name=\"" + asian + "\""})
            EXPECT_TRUE(Has(content, expected)) << expected;
        // The template's face only as the alternative in the laid-out face's family list.
        EXPECT_EQ(Count(content, "宋体"), 1);
        EXPECT_TRUE(Has(content, "<style:font-face style:name=\"" + latin +
                                     "\" svg:font-family=\"&apos;" + latin +
                                     "&apos;, &apos;宋体&apos;\""))
            << content.substr(0, 2000);
    }
}

// A font name or a creator from a template or a script may hold characters XML cannot; the
// package still opens, the name without them.
TEST_F(OdfExports, NamesWithCharactersXmlLacksLeaveThePackageReadable) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 300, 20, "one")->Font()->SetName("bad\x01" "face");
    Memo(page, 0, 20, 300, 20, "two")->Font()->SetName("x\xEF\xBF\xBFy\xEF\xBF\xBE\x1F");
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        f->SetCreator("Dr.\x02 Li\xEF\xBF\xBF");
        const std::string package = Package(*f, f->DocumentType() + ".zip");
        ExpectSound(package, f->DocumentType());
        const std::string content = Part(package, "content.xml");
        EXPECT_TRUE(Has(content, "&apos;badface&apos;")) << content.substr(0, 2000);
        EXPECT_TRUE(Has(content, "&apos;xy&apos;"));
        EXPECT_TRUE(Has(Part(package, "meta.xml"), "<meta:initial-creator>Dr. Li<"));
    }
}

// A memo's lines stay lines: a line-break element in the text document, a paragraph each in
// the spreadsheet, never a raw line end the reader folds into a blank.
TEST_F(OdfExports, MemoLinesAreKeptApartInBothDocuments) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 300, 40, "甲状腺形态正常。\r\nCDFI：未见异常。\r\n<end>");
    struct Case {
        TpgwODFExport* filter;
        const char* markup;
    };
    for (const Case& c :
         {Case{odt.get(), "甲状腺形态正常。<text:line-break/>CDFI：未见异常。<text:line-break/>"
                          "&lt;end&gt;</text:p>"},
          Case{ods.get(), "<text:p>甲状腺形态正常。</text:p><text:p>CDFI：未见异常。</text:p>"
                          "<text:p>&lt;end&gt;</text:p>"}}) {
        SCOPED_TRACE(c.filter->DocumentType());
        const std::string package = Package(*c.filter, c.filter->DocumentType() + ".zip");
        ExpectSound(package, c.filter->DocumentType());
        const std::string content = Part(package, "content.xml");
        EXPECT_TRUE(Has(content, c.markup)) << content;
        EXPECT_FALSE(Has(content, "正常。\r")) << "a raw line end in the paragraph";
        EXPECT_EQ(Table(package), "[甲状腺形态正常。/CDFI：未见异常。/<end>]|.\n");
    }
}

// The blanks our layout broke a line at are dropped before the text document's line-break:
// Writer keeps them on the line they end and, where that is full, breaks again before them, an
// empty line the row's height then cuts the memo's last line for. Inner, leading and last blanks
// stay, and so do the spreadsheet's, whose lines are paragraphs.
TEST_F(OdfExports, BlanksAtALineBreakAreDroppedInTheTextDocument) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 300, 60, "A1  B1   \r\n  A2\t\r\n   \r\nA4 ");
    struct Case {
        TpgwODFExport* filter;
        const char* markup;
    };
    for (const Case& c :
         {Case{odt.get(), ">A1 <text:s/>B1<text:line-break/><text:s text:c=\"2\"/>A2"
                          "<text:line-break/><text:line-break/>A4<text:s/></text:p>"},
          Case{ods.get(), ">A1 <text:s/>B1<text:s text:c=\"3\"/></text:p><text:p>"
                          "<text:s text:c=\"2\"/>A2<text:s/></text:p><text:p><text:s text:c=\"3\"/>"
                          "</text:p><text:p>A4<text:s/></text:p>"}}) {
        SCOPED_TRACE(c.filter->DocumentType());
        const std::string content =
            Part(Package(*c.filter, c.filter->DocumentType() + ".zip"), "content.xml");
        EXPECT_TRUE(Has(content, c.markup)) << content;
    }
}

// Text aligned in characters keeps its blanks in both readers: Writer sets each marker word
// where its leading, inner and trailing blanks put it, and both documents hand the cells' texts
// back blank for blank.
TEST_F(OdfExports, RunsOfBlanksStayWhereTheyStandInTheReaders) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing";
    for (const int size : {9, 12}) {
        SCOPED_TRACE(size);
        pages.clear();
        BlankRowsPage(size);
        const std::string stem = "blanks" + std::to_string(size);
        ExpectBlanksKept(ReaderPdf(*odt, stem));

        Package(*ods, stem + ".ods");
        const std::string soffice =
            "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to ";
        int status = -1;
        std::string log = RunTool(soffice + "txt:Text " + stem + ".odt", &status);
        ASSERT_EQ(status, 0) << log;
        log = RunTool(soffice + "'csv:Text - txt - csv (StarCalc):44,34,76' " + stem + ".ods",
                      &status);
        ASSERT_EQ(status, 0) << log;
        const std::string txt = TempDir::ReadAll(dir / (stem + ".txt"));
        const std::string csv = TempDir::ReadAll(dir / (stem + ".csv"));
        // Each cell a line of its own (the text document's reader puts a mark in front), a tab
        // one blank as our pages show it.
        for (const BlankRow& row : BlankRows()) {
            SCOPED_TRACE(std::string("\"") + row.Text + "\"");
            std::string shown = row.Text;
            std::replace(shown.begin(), shown.end(), '\t', ' ');
            const std::string line = "\n" + shown + "\n";
            EXPECT_TRUE(Has("\n" + txt, line) || Has(txt, "\xEF\xBB\xBF" + line.substr(1))) << txt;
            EXPECT_TRUE(Has("\n" + csv, line)) << csv;
        }
    }
}

// Numeric cells carry the decimals (and grouping) of the memo's display format, so 91.30 does
// not show as 91.3; a format that says nothing of decimals leaves the reader's own.
TEST_F(OdfExports, NumericCellsCarryTheNumberStyleOfTheirFormat) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        const char* format;
        const char* text;
        const char* style;  // "" for none
        const char* number;
    };
    const Case cases[] = {
        {"%2.2f", "91.30", "N2", "number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"},
        {"%10.0n", "1,234", "N0g",
         "number:decimal-places=\"0\" number:min-integer-digits=\"1\" number:grouping=\"true\""},
        {"#,##0.000", "1,234.500", "N3g", "number:decimal-places=\"3\""},
        {"%g", "91.3", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        pages.clear();
        TpgwReportPage* page = NewPage();
        Number(page, 0, c.text, ".")->DisplayFormat()->SetFormatStr(c.format);
        const std::string package = Package(*ods, "numbers.ods");
        const std::string content = Part(package, "content.xml");
        EXPECT_TRUE(Has(Table(package), "]=float"));
        if (*c.style == 0) {
            EXPECT_FALSE(Has(content, "style:data-style-name")) << content;
            continue;
        }
        EXPECT_TRUE(Has(content, "style:data-style-name=\"" + std::string(c.style) + "\""))
            << content;
        EXPECT_TRUE(Has(content, "<number:number-style style:name=\"" + std::string(c.style) +
                                     "\">\r\n      <number:number " + c.number))
            << content;
    }
}

// A reader shows a number cell's value in the cell's number format, not the memo's text: only a
// text that format shows back as it stands is a number. A caption, unit, currency sign or percent
// beside the number, or digits the format would show otherwise, keep the text (once the cell
// printed "3118.93" for "本页小计 Page subtotal：¥3,118.93", and eighty for "80.0%").
TEST_F(OdfExports, OnlyATextItsNumberFormatShowsAgainIsANumberCell) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        const char* format;
        const char* separator;
        const char* text;
        const char* cell;
    };
    const Case cases[] = {
        {"%2.2n", ".", "本页小计 Page subtotal：¥3,118.93", "[本页小计 Page subtotal：¥3,118.93]"},
        {"%2.2n", ".", "转下页 Carried forward：¥3,118.93", "[转下页 Carried forward：¥3,118.93]"},
        {"%2.2f", ".", "腹部超声 小计 Subtotal：5 例 | 费用 ¥1,234.00 | 自付 ¥56.70",
         "[腹部超声 小计 Subtotal：5 例 | 费用 ¥1,234.00 | 自付 ¥56.70]"},
        {"%2.1f", ".", "26.8 mm", "[26.8 mm]"},
        {"%2.1f", ".", "80.0%", "[80.0%]"},
        {"%2.2n", ".", "¥3,118.93", "[¥3,118.93]"},
        {"%2.2f", ".", "12.50\r\n13.00", "[12.50/13.00]"},
        {"%2.2n", ".", "3,118.93", "[3,118.93]=float"},
        {"%2.2n", ".", "-118.93", "[-118.93]=float"},
        {"%2.2f", ",", "3118,93", "[3118,93]=float"},
        {"%g", ".", "91.3", "[91.3]=float"},
        // Digits the format shows otherwise: grouped, ungrouped, other decimals, a minus on zero,
        // a leading zero.
        {"%2.2n", ".", "3118.93", "[3118.93]"},
        {"%2.2f", ".", "3,118.93", "[3,118.93]"},
        {"%2.2f", ".", "91.3", "[91.3]"},
        {"%g", ".", "91.30", "[91.30]"},
        {"%2.2f", ".", "-0.00", "[-0.00]"},
        {"%2.0f", ".", "042", "[042]"},
    };
    TpgwReportPage* page = NewPage();
    std::string table;
    double top = 0;
    for (const Case& c : cases) {
        const std::string text = c.text;
        TpgwMemoView* memo = Number(page, top, text, c.separator);
        memo->DisplayFormat()->SetFormatStr(c.format);
        memo->SetBounds(0, top, 560, text.find('\r') == std::string::npos ? 20 : 40);
        top += memo->Height();
        table += std::string(c.cell) + "|.\n";
    }
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        EXPECT_EQ(Table(Package(*f, "formatted" + f->FileExtension())), table);
    }
}

// A line with a sign its faces lack ("✂ 沿虚线剪下"): our layout measures the sign in the face it
// draws it from, as the reader does, so a box made for the line holds it on one line in Writer.
// Measured as the missing glyph, the line wrapped there.
TEST_F(OdfExports, ALineWithASignItsFacesLackStaysOneLineInWriter) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing";
    struct Case {
        const char* face;
        int size;
    };
    const Case cases[] = {{"宋体", 12}, {"黑体", 10}, {"Arial", 11},
                          {"Times New Roman", 14}, {"Courier New", 9}, {"宋体", 16}};
    const std::string line = "✂ 沿虚线剪下";
    TpgwReportPage* page = NewPage();
    double top = 10;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(page, 0, top, 100, 30, line);
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        const int width = TFontMeasurer::ForFont(memo->Font()->Data())->TextWidth(u"✂ 沿虚线剪下");
        memo->SetBounds(0, top, width + 8, 30);
        // Something beside it, so that the cell is no wider than the memo.
        Memo(page, width + 8, top, 200, 30, "beside");
        top += 40;
    }
    TempDir::WriteAll(dir / "signs.odt", Run(*odt));
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 120 " + Office::Command() +
                                        "--convert-to pdf signs.odt",
                                    &status);
    ASSERT_EQ(status, 0) << log;
    const std::string text = RunTool("pdftotext -layout '" + (dir / "signs.pdf") + "' -");
    std::size_t whole = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++whole;
    EXPECT_EQ(whole, std::size(cases)) << text;
}

// A number its clipped box cuts (1813.23 in a box holding "1813.2") is a number all the same:
// the sheet's cell holds its whole value, and the text document prints the piece our page
// prints. Given the piece as its value, both readers printed "1813.20", a number nobody wrote.
TEST_F(OdfExports, ANumberItsBoxCutsKeepsItsValueInTheSheetAndItsPieceInTheText) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing";
    struct Case {
        const char* face;
        int size;
        double width, height;
        const char* value;
        bool cut; // our page hides part of it
    };
    const Case cases[] = {
        {"Courier New", 12, 62.25, 22, "1813.23", true},
        {"Arial", 10, 34, 16, "-12345.67", true},
        {"宋体", 9, 30, 14, "98765.43", true},
        {"Courier New", 12, 44, 36, "4242424.42", true}, // two lines of three shown
        {"Courier New", 12, 120, 22, "2718.28", false},
        {"Arial", 10, 90, 16, "-31415.93", false},
    };
    pages.clear();
    TpgwReportPage* page = NewPage();
    double top = 20;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Number(page, top, c.value, ".");
        memo->SetBounds(40, top, c.width, c.height);
        memo->DisplayFormat()->SetFormatStr("%2.2f");
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->SetClipped(true);
        top += c.height + 30;
    }
    const std::string sheet = Table(Package(*ods, "cut.ods"));
    const std::string text = Table(Package(*odt, "cut.odt"));
    const auto valued = [](const std::string& table, const std::string& value) {
        return std::regex_search(
            table, std::regex("\\[" + std::regex_replace(value, std::regex("[.]"), "\\.") +
                              "\\](\\*[0-9]+)?=float"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(valued(sheet, c.value)) << sheet;
        EXPECT_EQ(valued(text, c.value), !c.cut) << text;
    }
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 120 " + Office::Command() +
                                        "--convert-to pdf cut.odt",
                                    &status);
    ASSERT_EQ(status, 0) << log;
    const std::string printed = RunTool("pdftotext -layout '" + (dir / "cut.pdf") + "' -");
    // Every figure printed is a piece of a value (none made up), and a value prints whole only
    // where our page shows it whole.
    const std::regex figure(R"(-?[0-9][0-9.]*)");
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), figure);
         it != std::sregex_iterator(); ++it) {
        const std::string piece = it->str();
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return Has(c.value, piece); }))
            << piece << " in\n"
            << printed;
    }
    for (const Case& c : cases)
        EXPECT_EQ(Has(printed, c.value), !c.cut) << c.value << " in\n" << printed;
}

// A page of the report is a page of the reader's: the top margin below a page break is not
// repeated as empty rows, a page's rows fit the page's body, and the text document starts
// every further page with a table that breaks before it and ends with no room for an empty
// page.
// A text document's reader draws a double line inside the cell whose side it is, three frame
// widths tall: the edge under a caption's double bottom goes down by half the line, so that the
// line stands astride it as ours does instead of over the caption's text. The memo below keeps
// its height: taken from its rows, its text started lower and lost the foot of its last line.
// A check box's top in the row below is a frame line that stays where ours is: the double line
// goes down only as far as the row above the box gives, and the memo's foot stays too. A
// spreadsheet's reader draws the line astride the edge already.
TEST_F(OdfExports, ADoubleLineUnderACaptionStandsAstrideTheEdgeInTheTextDocument) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        double width;
        double boxTop; // below the caption's bottom at 30; 0: no box
    } cases[] = {{1, 0}, {2, 0}, {4, 0}, {2, 3}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, box " + std::to_string(c.boxTop));
        TpgwReportPage* page = UnderADoubleCaption(c.width);
        Memo(page, 0, 30, 200, 20, "Data");
        if (c.boxTop > 0) Memo(page, 220, 30 + c.boxTop, 13, 13, "")->Frame()->SetTyp(ftAll);
        Memo(page, 0, 60, 200, 20, "Foot");
        const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
        const std::vector<double> text = RowHeights(Package(*odt, "text.zip"));
        ASSERT_EQ(text.size(), sheet.size());
        ASSERT_GE(text.size(), 2u);
        const double half = 1.5 * c.width / 37.82;
        const bool boxed = c.boxTop > 0;
        EXPECT_NEAR(sheet[0], 30 / 37.82, 0.002);
        EXPECT_NEAR(text[0], sheet[0] + (boxed ? std::min(half, c.boxTop / 37.82 - 0.045) : half),
                    0.002);
        // The memo under the line keeps its height, standing lower by as much: the gap above
        // the next memo gives the room, and that one stands where ours does.
        double total = 0, sheetTotal = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            total += text[i];
            sheetTotal += sheet[i];
            EXPECT_GE(text[i], 0.045 - 0.001) << i;
            if (boxed && std::abs(sheetTotal - (30 + c.boxTop) / 37.82) < 0.002)
                EXPECT_NEAR(total, sheetTotal, 0.003) << "the box's top";
            if (std::abs(sheetTotal - 50 / 37.82) < 0.002)
                EXPECT_NEAR(total, sheetTotal + (boxed ? 0 : half), 0.003)
                    << "the memo under the line";
            if (std::abs(sheetTotal - 60 / 37.82) < 0.002)
                EXPECT_NEAR(total, sheetTotal, 0.003) << "the memo under the gap";
        }
        EXPECT_NEAR(total, sheetTotal, 0.004);
    }
}

// Under a caption framed double all round, the rows down to the page's end hold text with no
// gap between (as a page column of records does): no row is free to give the line its half.
// The room comes from the foot of a text that has some (a page footer), or, where none has,
// the edge moves only as far as the caption's own text needs: the memo right under the line
// keeps its height either way. Taken from its first row, it lost the foot of its last line.
TEST_F(OdfExports, AMemoUnderADoubleCaptionKeepsItsHeightWhereNoRowBelowIsFree) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        double width;
        const char* face;
        int size;
        int lines;          // of the memo under the caption
        double captionRoom; // the caption's height beyond its line
        double footRoom;    // the footer's height beyond its line
    } cases[] = {{2, "Arial", 10, 3, 20, 6},       {3, "宋体", 9, 4, 14, 5},
                 {4, "Courier New", 12, 2, 26, 8}, {3, "Arial", 12, 5, 30, 0},
                 {1, "宋体", 12, 1, 10, 0},        {4, "黑体", 10, 4, 12, 7}};
    static const char* words[] = {"bosiga", "掳吧丰迹", "nazavi", "柄剥", "galifare", "tito"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.width) + " px, " +
                     std::to_string(c.lines) + " lines");
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(0);
        const auto fitted = [&](double top, const std::string& text, double room) {
            TpgwMemoView* memo = Memo(page, 0, top, 300, 20, text);
            memo->Font()->SetName(c.face);
            memo->Font()->SetSize(c.size);
            // Lines a whole line height apart, no gap: the height is the lines' and no more.
            memo->SetGapY(0);
            memo->SetLineSpacing(0);
            memo->SetHeight(memo->CalcHeight() + room);
            return memo;
        };
        TpgwMemoView* caption = fitted(0, "Caption", c.captionRoom);
        caption->Frame()->SetTyp(ftAll);
        caption->Frame()->SetStyle(fsDouble);
        caption->Frame()->SetWidth(c.width);
        std::string text;
        for (int l = 0; l < c.lines; ++l)
            text += std::string(l ? "\n" : "") + words[l % std::size(words)] + " " +
                    std::to_string(l);
        const double memoTop = caption->Height();
        const double memoBottom = memoTop + fitted(memoTop, text, 0)->Height();
        double top = memoBottom;
        for (int r = 0; r < 3; ++r)
            top += fitted(top, "row " + std::to_string(r), 0)->Height();
        fitted(top, "footer", c.footRoom);
        const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
        const std::vector<double> rows = RowHeights(Package(*odt, "text.zip"));
        ASSERT_EQ(rows.size(), sheet.size());
        // The text document's rows at the sheet's (our) edges of the caption and the memo.
        double total = 0, sheetTotal = 0, captionFoot = -1, memoHead = -1, memoFoot = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            total += rows[i];
            sheetTotal += sheet[i];
            EXPECT_GE(rows[i], 0.045 - 0.001) << i;
            if (std::abs(sheetTotal - memoTop / 37.82) < 0.002) captionFoot = memoHead = total;
            if (std::abs(sheetTotal - memoBottom / 37.82) < 0.002) memoFoot = total;
        }
        ASSERT_GE(memoHead, 0);
        ASSERT_GE(memoFoot, 0);
        // (Less a hair where the reader's line height, whole 600ths of an inch, is a little
        // under ours.)
        EXPECT_GE(memoFoot - memoHead, (memoBottom - memoTop) / 37.82 - 0.01);
        // The line stands astride the edge where a footer gives the room; else no lower than
        // that, and never above ours.
        const double half = 1.5 * c.width / 37.82;
        if (c.footRoom >= 1.5 * c.width)
            EXPECT_NEAR(captionFoot, memoTop / 37.82 + half, 0.003);
        EXPECT_GE(captionFoot, memoTop / 37.82 - 0.002);
        EXPECT_LE(captionFoot, memoTop / 37.82 + half + 0.002);
        EXPECT_NEAR(total, sheetTotal, 0.004);
    }
}

// A gap too thin for a double line's half below a caption gives all it has: kept a line's
// room, it gave a few tenths, and the rows under it down to the next gap stood lower than
// ours, a check box there a point and more below its place (its top side read as lost).
TEST_F(OdfExports, ABoxBelowAThinGapUnderADoubleCaptionStandsWhereOursDoes) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        double width;  // of the caption's double bottom, whose half is 1.5 widths
        double gap;    // under the caption, above the row holding the box: room for the half
        double boxTop; // below the row's top
    } cases[] = {{1, 2, 3}, {2, 3.5, 0}, {2, 4, 6}, {3, 5, 2}, {4, 6.5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, gap " + std::to_string(c.gap) + ", box " +
                     std::to_string(c.boxTop));
        TpgwReportPage* page = UnderADoubleCaption(c.width);
        const double row = 30 + c.gap, box = row + c.boxTop;
        Memo(page, 0, row, 200, 20, "Data");
        Memo(page, 220, box, 12, 12, "")->Frame()->SetTyp(ftAll);
        Memo(page, 0, row + 30, 200, 20, "Foot");
        const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
        const std::vector<double> text = RowHeights(Package(*odt, "text.zip"));
        ASSERT_EQ(text.size(), sheet.size());
        double total = 0, sheetTotal = 0, captionFoot = -1, boxEdge = -1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            total += text[i];
            sheetTotal += sheet[i];
            if (std::abs(sheetTotal - 30 / 37.82) < 0.002) captionFoot = total;
            if (std::abs(sheetTotal - box / 37.82) < 0.002) boxEdge = total;
        }
        ASSERT_GE(boxEdge, 0);
        EXPECT_NEAR(captionFoot, (30 + 1.5 * c.width) / 37.82, 0.003) << "the line astride";
        EXPECT_NEAR(boxEdge, box / 37.82, 0.003) << "the box where ours is";
        EXPECT_NEAR(total, sheetTotal, 0.004);
    }
}

// The room for a double line's half comes from rows above the next edge a frame line runs
// along: a row giving it lower down moves that edge too. Under a check box framed double, the
// rows down to its row's end were too thin to give, and a blank gap under the row gave it all:
// the row's dotted rule (or the next row's top, a box's top) stood lower than ours, the
// memos' bottoms with it. The double line then stands as low as the rows above the rule
// let it.
TEST_F(OdfExports, AnEdgeAFrameLineRunsAlongStaysWhereOursIsUnderADoubleLine) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    enum Lined { kRowBottom, kNextTop, kBoxTop };
    struct Case {
        double width; // of the double line, whose half is 1.5 widths
        double boxed; // 0: a caption 40 high framed double below; else a box this big
        double below; // from the double line down to the lined edge
        Lined lined;  // what frame line runs along that edge
        TpgwFrameStyle style;
        double ruleWidth;
    } cases[] = {{3, 12, 2, kRowBottom, fsDot, 1}, {2, 12, 1, kRowBottom, fsSolid, 0.5},
                 {4, 0, 1, kRowBottom, fsDash, 2}, {1, 0, 0.5, kNextTop, fsSolid, 1},
                 {3, 0, 1.5, kNextTop, fsDot, 1},  {2, 10, 1, kBoxTop, fsSolid, 1},
                 {4, 0, 1, kBoxTop, fsDashDot, 1}, {2, 0, 12, kRowBottom, fsDot, 1},
                 {3, 12, 14, kNextTop, fsSolid, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, box " + std::to_string(c.boxed) + ", edge " +
                     std::to_string(c.below) + " below, kind " + std::to_string(c.lined) +
                     ", style " + std::to_string(c.style));
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(0);
        const double top = c.boxed > 0 ? 2 : 0;
        // A caption with room for its line beside its text: one whose text the line inside
        // would cut moves the edge whatever it carries.
        const double line = top + (c.boxed > 0 ? c.boxed : 40);
        const double edge = line + c.below;
        TpgwMemoView* doubled = c.boxed > 0 ? Memo(page, 320, top, c.boxed, c.boxed, "")
                                            : Memo(page, 320, 0, 80, 40, "Cap");
        doubled->Frame()->SetTyp(c.boxed > 0 ? ftAll : FrameSide(ftBottom));
        doubled->Frame()->SetStyle(fsDouble);
        doubled->Frame()->SetWidth(c.width);
        const auto rule = [&](TpgwMemoView* memo, TpgwFrameType side) {
            memo->Frame()->SetTyp(FrameSide(side));
            memo->Frame()->SetStyle(c.style);
            memo->Frame()->SetWidth(c.ruleWidth);
        };
        // The row beside, down to the edge, and a blank gap under it down to the next row.
        TpgwMemoView* row = Memo(page, 0, 0, 300, edge, "Row");
        if (c.lined == kRowBottom) rule(row, ftBottom);
        if (c.lined == kNextTop) rule(Memo(page, 0, edge, 300, 20, "Next"), ftTop);
        if (c.lined == kBoxTop) rule(Memo(page, 420, edge, 12, 12, ""), ftTop);
        Memo(page, 0, edge + 40, 300, 20, "Foot");
        const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
        const std::vector<double> text = RowHeights(Package(*odt, "text.zip"));
        ASSERT_EQ(text.size(), sheet.size());
        double total = 0, sheetTotal = 0, lineEdge = -1, linedEdge = -1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            total += text[i];
            sheetTotal += sheet[i];
            if (std::abs(sheetTotal - line / 37.82) < 0.002) lineEdge = total;
            if (std::abs(sheetTotal - edge / 37.82) < 0.002) linedEdge = total;
        }
        ASSERT_GE(lineEdge, 0);
        ASSERT_GE(linedEdge, 0);
        EXPECT_NEAR(linedEdge, edge / 37.82, 0.003) << "the frame line where ours is";
        // The double line no lower than astride the edge, nor above ours; astride where the
        // rows above the rule have the room.
        const double half = 1.5 * c.width / 37.82;
        EXPECT_GE(lineEdge, line / 37.82 - 0.002);
        EXPECT_LE(lineEdge, line / 37.82 + half + 0.002);
        if (c.below >= 1.5 * c.width + 0.045 * 37.82)
            EXPECT_NEAR(lineEdge, line / 37.82 + half, 0.003) << "the line astride";
        EXPECT_NEAR(total, sheetTotal, 0.004);
    }
}

// A group header framed double on top, its line set anywhere in the row, right above a memo
// framed double above and below whose lines fill it, under a gap too thin for the header
// line's half. The memo's double top took its room from the header's row, whose text needed
// all of it with its own line drawn inside: the header's line lost its foot in the reader's
// print. The header keeps what its lines and its line need, the memo gets what it lacks at
// its foot, and the rows below the gap under it stand where ours do. Frame widths, the room
// beyond the lines, the gap, faces, sizes, line counts and the header's alignment vary.
TEST_F(OdfExports, AHeaderAboveADoubleToppedMemoKeepsTheRoomItsTextNeeds) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        double headerWidth, memoWidth; // of the double lines, whose halves are 1.5 widths
        const char* face;
        int size;
        TpgwVAlign align;  // the header's
        double headerRoom; // beyond the header's line: at least its line's half
        double gap;        // above the header: less than its line's half
        int lines;         // the memo's
        double memoRoom;   // beyond the memo's lines: at least its lines' halves
    } cases[] = {
        {3, 2, "宋体", 9, vaCenter, 6, 3, 3, 8},    {2, 1, "Arial", 10, vaCenter, 4, 2, 2, 4},
        {4, 3, "黑体", 12, vaBottom, 7, 4, 1, 10},  {1, 2, "Courier New", 11, vaTop, 2, 1, 4, 7},
        {3, 3, "Arial", 14, vaCenter, 8, 0, 2, 12}, {2, 4, "宋体", 12, vaBottom, 3.5, 2.5, 3, 13}};
    static const char* words[] = {"bosiga", "掳吧丰迹", "nazavi", "柄剥", "galifare", "tito"};
    for (const Case& c : cases) {
        std::ostringstream trace;
        trace << c.face << " " << c.size << ", double lines " << c.headerWidth << " and "
              << c.memoWidth << " px, header room " << c.headerRoom << " under a gap of " << c.gap;
        SCOPED_TRACE(trace.str());
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(0);
        // Lines a whole line height apart, no gap: the height is the lines' and no more.
        const auto fitted = [&](double top, const std::string& text) {
            TpgwMemoView* memo = Memo(page, 0, top, 300, 20, text);
            memo->Font()->SetName(c.face);
            memo->Font()->SetSize(c.size);
            memo->SetGapY(0);
            memo->SetLineSpacing(0);
            memo->SetHeight(memo->CalcHeight());
            return memo;
        };
        const auto doubled = [](TpgwMemoView* memo, TpgwFrameTypes sides, double width) {
            memo->Frame()->SetTyp(sides);
            memo->Frame()->SetStyle(fsDouble);
            memo->Frame()->SetWidth(width);
        };
        Memo(page, 0, 0, 300, 20, "Title");
        const double headerTop = 20 + c.gap;
        TpgwMemoView* header = fitted(headerTop, "分组：Alpha");
        const double headerText = header->Height();
        header->SetHeight(headerText + c.headerRoom);
        header->SetVAlign(c.align);
        doubled(header, FrameSide(ftTop), c.headerWidth);
        std::string text;
        for (int l = 0; l < c.lines; ++l)
            text +=
                std::string(l ? "\n" : "") + words[l % std::size(words)] + " " + std::to_string(l);
        const double memoTop = headerTop + header->Height();
        TpgwMemoView* memo = fitted(memoTop, text);
        const double memoText = memo->Height();
        memo->SetHeight(memoText + c.memoRoom);
        doubled(memo, FrameSide(ftTop) | FrameSide(ftBottom), c.memoWidth);
        const double memoBottom = memoTop + memo->Height(), footTop = memoBottom + 30;
        Memo(page, 0, footTop, 300, 20, "Foot");

        const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
        const std::vector<double> rows = RowHeights(Package(*odt, "text.zip"));
        ASSERT_EQ(rows.size(), sheet.size());
        // The text document's edges at our (the sheet's) edges of the header, the memo and
        // the footer.
        std::map<double, double> edges;
        double total = 0, sheetTotal = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            total += rows[i];
            sheetTotal += sheet[i];
            EXPECT_GE(rows[i], 0.001) << i;
            for (const double ours : {headerTop, memoTop, memoBottom, footTop})
                if (std::abs(sheetTotal - ours / 37.82) < 0.002) edges[ours] = total;
        }
        ASSERT_EQ(edges.size(), 4u);
        // The reader draws each double line inside its cell, three widths tall: the header's
        // and the memo's lines stay whole beside theirs (less a hair: the heights fitted to
        // the lines are whole units, the lines up to half a unit less).
        constexpr double kHair = 0.015;
        EXPECT_GE(edges[memoTop] - edges[headerTop],
                  (headerText + 3 * c.headerWidth) / 37.82 - kHair)
            << "the header's row";
        EXPECT_GE(edges[memoBottom] - edges[memoTop], (memoText + 6 * c.memoWidth) / 37.82 - kHair)
            << "the memo's rows";
        // The header's line stands astride its edge as far as the room above allows (a gap
        // gives all it has), and never lower; the footer where ours does.
        const double half = 1.5 * c.headerWidth / 37.82;
        EXPECT_LE(edges[headerTop], headerTop / 37.82 + 0.002);
        EXPECT_GE(edges[headerTop], headerTop / 37.82 - half - 0.002);
        if (c.gap > 0) EXPECT_NEAR(edges[headerTop], (headerTop - c.gap) / 37.82, 0.003);
        EXPECT_NEAR(edges[footTop], footTop / 37.82, 0.003) << "the footer";
        EXPECT_NEAR(total, sheetTotal, 0.004);
    }
}

TEST_F(OdfExports, EveryPageFitsOnePageOfTheReader) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    for (int p = 0; p < 2; ++p) {
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(10);
        page->SetBottomMargin(10);
        // From the top margin down to the bottom one: the page's whole body.
        Memo(page, 0, 38, 300, 520, "top " + std::to_string(p));
        Memo(page, 0, 558, 300, 527, "bottom " + std::to_string(p));
    }
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string package = Package(*f, f->DocumentType() + ".zip");
        ExpectSound(package, f->DocumentType());
        EXPECT_EQ(Table(package), "[top 0]|.\n[bottom 0]|.\nbreak\n[top 1]|.\n[bottom 1]|.\n");
        const std::string content = Part(package, "content.xml");
        // A page's two rows together stay within the 27.7 cm between the margins (the margin
        // row below the break would add 1 cm to the second page).
        static const std::regex height(R"re(style:name="ro([0-9.]+)")re");
        std::vector<double> heights;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), height);
             it != std::sregex_iterator(); ++it)
            heights.push_back(std::stod((*it)[1]));
        ASSERT_EQ(heights.size(), 2u) << content;
        EXPECT_GT(heights[0] + heights[1], 27.0);
        EXPECT_LT(heights[0] + heights[1], 27.7) << content;
    }
    const std::string text = Part(dir / "text.zip", "content.xml");
    EXPECT_TRUE(Has(text, "<table:table table:name=\"Table2\" table:style-name=\"ta2\""));
    EXPECT_TRUE(Has(text, "style:name=\"ta2\" style:family=\"table\""));
    EXPECT_TRUE(Has(text, "fo:break-before=\"page\""));
    EXPECT_TRUE(Has(text, "</table:table>\r\n      <text:p text:style-name=\"pe\"/>"));
    EXPECT_TRUE(Has(Part(dir / "spreadsheet.zip", "styles.xml"),
                    "style:print-orientation=\"portrait\""));
}

// A row cut at the page's foot (a split row) leaves its hairline down a fraction of a unit tall
// under the page's last memo. Kept in a row of the next page, it held that page's top margin
// open, and the readers set the whole page a centimetre lower, its last rows on a page of
// their own.
TEST_F(OdfExports, AHairlineCutAtAPagesFootLeavesTheNextPageAtItsTop) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    HairlineAtFirstPagesFoot();
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string package = Package(*f, f->DocumentType() + ".zip");
        EXPECT_EQ(Table(package), "[page 1]*2|^|.\nbreak\n[page 2]*2|^|.\n");
    }
}

// What LibreOffice prints: as many pages as the report has, in both documents.
TEST_F(OdfExports, LibreOfficePrintsAsManyPagesAsTheReport) {
    if (!HaveTool("soffice") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdfinfo, unzip, xmllint or python3 is missing: scripts/setup "
                        "installs libreoffice-calc-nogui, libreoffice-writer-nogui, "
                        "poppler-utils and the readers";
    for (int p = 0; p < 3; ++p) {
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(10);
        page->SetBottomMargin(10);
        for (int row = 0; row < 50; ++row)
            Memo(page, 0, 38 + row * 20.94, 300, 20.94,
                 "p" + std::to_string(p + 1) + " r" + std::to_string(row));
    }
    const std::string soffice =
        "cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to pdf --outdir ";
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string name = "pages" + f->FileExtension();
        Package(*f, name);
        const std::string out = f->DocumentType();
        int status = -1;
        const std::string log = RunTool(soffice + out + " " + name, &status);
        ASSERT_EQ(status, 0) << log;
        const std::string info = RunTool("pdfinfo '" + (dir / (out + "/pages.pdf")) + "'");
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+3\n)"))) << info;
        // Each page starts where the report's does.
        const std::string second =
            RunTool("pdftotext -f 2 -l 2 '" + (dir / (out + "/pages.pdf")) + "' -");
        EXPECT_TRUE(Has(second, "p2 r0\n")) << second;
        EXPECT_TRUE(Has(second, "p2 r49\n")) << second;
    }
}

// A memo of one line beside boxes framed one inside another (a check box and its frame) is cut
// into rows of a fraction of a point, and the rows below fill the page down to its foot: in
// each reader's print the next row starts as far under the memo as ours does, and in the
// sheet's the last row as far under the first. Each thin row raised to over a point made the
// memo's row twice as tall; a sheet's page scaled to keep room for a paragraph after the
// table, which only a text document has, set its last rows some points higher than ours.
TEST_F(OdfExports, ReadersPrintThinRowsAndAFullPageAsTallAsOurs) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing: "
                                  "scripts/setup installs libreoffice-calc-nogui, "
                                  "libreoffice-writer-nogui, poppler-utils and the readers";
    TpgwReportPage* page = NewPage();
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
    Memo(page, 0, 0, 300, 19, "upper");
    for (int k = 0; k < 8; ++k)
        Memo(page, 320 + k, 0.5 * (k + 1), 40 - 2 * k, 19 - (k + 1), "")->Frame()->SetTyp(ftAll);
    constexpr int kRows = 40;
    const double foot = page->Height() - 20 * 96 / 25.4 - 1;  // the body, less a unit
    const double h = (foot - 19) / kRows;
    for (int r = 0; r < kRows; ++r)
        Memo(page, 0, 19 + r * h, 300, h, "row" + std::to_string(r + 1));
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string name = "thin" + f->FileExtension();
        Package(*f, name);
        int status = -1;
        const std::string log =
            RunTool("cd '" + dir.Path() + "' && " + Office::Command() + "--convert-to pdf --outdir " +
                        f->DocumentType() + " " + name,
                    &status);
        ASSERT_EQ(status, 0) << log;
        const std::string pdf = dir / (f->DocumentType() + "/thin.pdf");
        const std::string words = RunTool("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -", &status);
        ASSERT_EQ(status, 0) << words;
        std::map<std::string, double> tops;
        static const std::regex box(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)<)re");
        for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
             it != std::sregex_iterator(); ++it)
            tops[(*it)[2]] = std::stod((*it)[1]);
        const std::string last = "row" + std::to_string(kRows);
        ASSERT_TRUE(tops.count("upper") && tops.count("row1") && tops.count(last)) << words;
        EXPECT_NEAR(tops["row1"] - tops["upper"], 19 * 0.75, 1.0);
        // The text document keeps its room for the paragraph after the table.
        if (f == ods.get()) EXPECT_NEAR(tops[last] - tops["row1"], (kRows - 1) * h * 0.75, 1.5);
    }
}

// Pages of a sheet filled down to the body's foot with rows of several heights, thin ones
// among them, the second page after a break, a small black disc (a picture in the sheet) in
// every ninth row: the reader stacks the rows in whole twips, each row's height rounded, and
// every labelled row's top so summed stands within a third of a point of ours, down to the
// foot of each page, whose rows stay within its body; in Calc's print each disc stands as far
// below its page's first as ours. Each row rounded apart, and the page scaled to a room short
// by every row's rounding, the rows at a full page's foot stood one to two points higher than
// ours, a check box there out of its place.
TEST_F(OdfExports, ASheetsRowsStandWhereOursDoDownAFullPage) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Paper {
        const char* name;
        double width, height; // mm
        bool landscape;
        std::array<double, 4> margins; // mm: left, right, top, bottom
    };
    const Paper papers[] = {{"A4 landscape", 297, 210, true, {20, 20, 12, 8}},
                            {"A4", 210, 297, false, {10, 10, 10, 10}},
                            {"letter", 215.9, 279.4, false, {6.35, 6.35, 12.7, 12.7}}};
    const double pattern[] = {18, 16, 4.5, 1, 10, 19, 0.5, 12, 16};
    constexpr double kUnitsPerMm = 96 / 25.4, kTolerance = 0.3; // points
    // Ours in the file's centimetres, 37.82 units each, as points.
    constexpr double kPoints = 72 / 2.54 / 37.82;
    constexpr double kDiscLeft = 320, kDisc = 8;
    const auto twips = [](long long thousandths) {
        return std::llround(static_cast<double>(thousandths) * 1440 / 2540);
    };
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        pages.clear();
        const double body = (paper.height - paper.margins[2] - paper.margins[3]) * kUnitsPerMm;
        std::map<std::string, double> ours; // each label's top on its page, units
        std::vector<double> discs[2];       // each disc's top on its page, units
        for (int p = 1; p <= 2; ++p) {
            TpgwReportPage* page = NewPage(paper.width * kUnitsPerMm, paper.height * kUnitsPerMm,
                                           paper.landscape, paper.margins);
            double top = 0;
            for (int n = 0; top < body; ++n) {
                const double h = std::min(pattern[n % std::size(pattern)], body - top);
                const std::string label = "p" + std::to_string(p) + "r" + std::to_string(n);
                if (h >= 16) {
                    Memo(page, 0, top, 300, h, label);
                    ours[label] = top;
                } else {
                    Memo(page, 0, top, 300, h, "")->Frame()->SetTyp(FrameSide(ftBottom));
                }
                if (n % std::size(pattern) == 0 && h >= kDisc + 8) {
                    TpgwShapeView* disc = Shape(page, skEllipse, clBlack);
                    disc->SetBounds(kDiscLeft, top + 4, kDisc, kDisc);
                    discs[p - 1].push_back(top + 4);
                }
                top += h;
            }
        }
        const std::string content = Part(Package(*ods, "rows.ods"), "content.xml");
        static const std::regex token(
            R"re(<table:table-row table:style-name="ro([^"]+)"|>(p\d+r\d+)<)re");
        std::map<std::string, long long> theirs; // twips from the page's top
        std::vector<long long> totals{0};
        long long rowTop = 0;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), token);
             it != std::sregex_iterator(); ++it) {
            if ((*it)[2].matched) {
                theirs[(*it)[2]] = rowTop;
                continue;
            }
            const bool pageBreak = (*it)[1] == "_breaked";
            if (pageBreak) totals.push_back(0);
            rowTop = totals.back();
            const std::string cm = pageBreak ? "0.001" : (*it)[1].str();
            totals.back() += twips(std::llround(std::stod(cm) * 1000));
        }
        ASSERT_EQ(totals.size(), 2u) << content;
        const long long bodyThousandths =
            std::llround((paper.height - paper.margins[2] - paper.margins[3]) * 100);
        for (const long long total : totals)
            EXPECT_LE(total, twips(bodyThousandths - 3));
        ASSERT_EQ(theirs.size(), ours.size());
        for (const auto& [label, top] : ours)
            EXPECT_NEAR(static_cast<double>(theirs[label]) / 20, top * kPoints, kTolerance)
                << label;

        // Calc prints a cell's text a hundredth of a millimetre higher for each row above it
        // (it truncates each row's twips), its pictures where the twips put them.
        if (!HaveTool("soffice") || !HaveTool("pdftoppm")) continue;
        const std::string pdf = ReaderPdf(*ods, "rows");
        ASSERT_FALSE(pdf.empty());
        constexpr int kDpi = 288;
        constexpr double kPixel = 72.0 / kDpi; // points
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const Printed print = ReadPrint(pdf, dir / "rows", kDpi, p);
            ASSERT_GT(print.Page.Width, 0);
            // The discs' tops: where the ink starts in their strip, right of the labels.
            const double units = kDpi / 96.0, left = paper.margins[0] * kUnitsPerMm * units;
            const int from = static_cast<int>(left + (kDiscLeft - 6) * units);
            const int to = static_cast<int>(left + (kDiscLeft + kDisc + 6) * units);
            std::vector<double> printed;
            bool inked = false;
            for (int y = 0; y < print.Page.Height; ++y) {
                double ink = 0;
                for (int x = from; x < to; ++x)
                    ink = std::max(ink, print.Page.At(x, y));
                if (ink >= 0.5 && !inked) printed.push_back(y * kPixel);
                inked = ink >= 0.5;
            }
            const std::vector<double>& want = discs[p - 1];
            ASSERT_EQ(printed.size(), want.size());
            for (std::size_t k = 1; k < want.size(); ++k)
                EXPECT_NEAR(printed[k] - printed[0], (want[k] - want[0]) * kPoints, kTolerance)
                    << "disc " << k << " at " << want[k];
        }
    }
}

// Rows of one pitch fill a page down to the paper's foot, into its bottom margin as a
// dot-matrix report's do, with a memo of several lines beside two taller rows, and a short
// page follows: in Writer's print the memo keeps all its lines on the page, the row under it
// starts where ours does, below the memo's last line, and so does the page's last row. Scaled
// to the body, the rows lost a few points while the memo's lines kept their height: its last
// line ran under the next row's text.
TEST_F(OdfExports, WriterKeepsRowsFillingThePaperWhereOursAre) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup installs libreoffice-writer-nogui, "
                                  "poppler-utils and the readers";
    struct Case {
        double paper, bottom; // mm
        int lines;
    };
    const Case cases[] = {{159, 10, 13}, {159, 3, 13}, {120, 5, 6}, {279.4, 10, 30}, {100, 2, 3}};
    constexpr double kUnitsPerMm = 96 / 25.4, kPitch = 16;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + " mm, bottom " + std::to_string(c.bottom) + " mm, " +
                     std::to_string(c.lines) + " lines");
        pages.clear();
        TpgwReportPage* page = NewPage(794, c.paper * kUnitsPerMm, false, {10, 10, 10, c.bottom});
        std::string text;
        for (int l = 1; l <= c.lines; ++l)
            text += (l > 1 ? "\r\n" : "") + std::string("memo") + std::to_string(l);
        std::map<std::string, double> ours;
        double top = 0;
        const auto row = [&](const std::string& name, double height) {
            Memo(page, 0, top, 280, height, name);
            ours[name] = top;
            top += height;
        };
        for (int r = 1; r <= 3; ++r)
            row("row" + std::to_string(r), kPitch);
        TpgwMemoView* memo = Memo(page, 300, top, 300, 20, text);
        memo->SetHeight(memo->CalcHeight());
        const double half = std::round(memo->Height() / 2);
        row("upper", half);
        row("lower", memo->Height() - half);
        // The paper's foot, less half a unit, from the top margin.
        const double foot = page->Height() - 10 * kUnitsPerMm - 0.5;
        ASSERT_GT(foot - top, 3 * kPitch) << "the memo leaves no room below it";
        row("next", kPitch);
        while (top + 2 * kPitch <= foot)
            row("row" + std::to_string(ours.size()), kPitch);
        row("last", foot - top);
        Memo(NewPage(794, c.paper * kUnitsPerMm, false, {10, 10, 10, c.bottom}), 0, 0, 280, kPitch,
             "end");

        const std::string pdf = ReaderPdf(*odt, "paper" + std::to_string(++n));
        ASSERT_FALSE(pdf.empty());
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
        int status = -1;
        const std::string words = RunTool("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -", &status);
        ASSERT_EQ(status, 0) << words;
        std::map<std::string, double> tops; // points
        static const std::regex box(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)<)re");
        for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
             it != std::sregex_iterator(); ++it)
            tops[(*it)[2]] = std::stod((*it)[1]);
        const std::string first = "memo1", last = "memo" + std::to_string(c.lines);
        for (int l = 1; l <= c.lines; ++l)
            EXPECT_TRUE(tops.count("memo" + std::to_string(l))) << l << "\n" << words;
        for (const char* name : {"row1", "next", "last"})
            ASSERT_TRUE(tops.count(name)) << name << "\n" << words;
        for (const char* name : {"next", "last"})
            EXPECT_NEAR(tops[name] - tops["row1"], ours[name] * 0.75, 1.0) << name;
        if (!tops.count(first) || !tops.count(last)) continue;
        // The memo's lines, a step apart, end above the next row's text.
        const double step = (tops[last] - tops[first]) / (c.lines - 1);
        EXPECT_LE(tops[last] + step, tops["next"] + 0.5) << step;
    }
}

// Content that fills the page to within a unit across and down, with a memo ending a few units
// beyond the right edge as our layout allows, fits the page the spreadsheets give: their
// columns, each rounded to the reader's whole twips, and each page's rows, add up to no more
// than the page between its margins as the file states them, and Calc prints as many pages as
// the report has.
TEST_F(OdfExports, ContentFillingThePageFitsTheSpreadsheetsPage) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    constexpr double kUnitsPerMm = 96 / 25.4;
    constexpr int kColumns = 23, kRows = 31;
    for (int p = 0; p < 2; ++p) {
        TpgwReportPage* page = NewPage();
        page->SetOrientation(poLandscape);
        page->SetWidth(1122.52);  // A4 landscape
        page->SetHeight(793.7);
        page->SetLeftMargin(2);
        page->SetRightMargin(2);
        page->SetTopMargin(3);
        page->SetBottomMargin(2);
        // A prepared page's objects stand from its margins.
        const double left = 0, top = 0;
        const double width = page->Width() - 4 * kUnitsPerMm - 0.4;
        const double height = page->Height() - 5 * kUnitsPerMm - 0.6;
        const double w = width / kColumns, h = (height - 20) / kRows;
        Memo(page, left, top, width + 3, 20, "title " + std::to_string(p));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                Memo(page, left + c * w, top + 20 + r * h, w, h, std::to_string(r * 100 + c));
    }
    // The spreadsheet package: the page, its margins, the columns and each page's rows.
    const std::string package = Package(*ods, "full.ods");
    const std::string styles = Part(package, "styles.xml");
    EXPECT_TRUE(Has(styles, "fo:page-width=\"29.700cm\" fo:page-height=\"21.000cm\"")) << styles;
    const std::string content = Part(package, "content.xml");
    const auto sum = [](const std::string& text, const std::regex& pattern) {
        double total = 0;
        int count = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
             it != std::sregex_iterator(); ++it, ++count)
            total += std::stod((*it)[1]);
        return std::make_pair(total, count);
    };
    const std::regex column(R"re(<table:table-column table:style-name="co([0-9.]+)")re");
    long long columnTwips = 0;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), column);
         it != std::sregex_iterator(); ++it)
        columnTwips += std::llround(std::stod((*it)[1]) * 1440 / 2.54);
    EXPECT_LE(columnTwips, std::llround((29.7 - 0.4 - 0.003) * 1440 / 2.54));
    const std::size_t pageBreak = content.find("ro_breaked\"/>");
    ASSERT_NE(pageBreak, std::string::npos);
    const std::regex rowHeight(R"re(<table:table-row table:style-name="ro([0-9.]+)")re");
    for (const std::string& page :
         {content.substr(0, pageBreak), content.substr(pageBreak)})
        EXPECT_LE(sum(page, rowHeight).first, 21.0 - 0.5);

    // The spreadsheet XML: the same, in points of the sheet, margins in its inches.
    TpgwXMLExport xml(TpgwCustomExportFilter::UnlistedTag{});
    xml.SetShowProgress(false);
    xml.SetReport(report.get());
    const std::string sheet = Run(xml);
    std::smatch margins;
    ASSERT_TRUE(std::regex_search(sheet, margins,
                                  std::regex(R"re(<PageMargins x:Bottom="([0-9.]+)" )re"
                                             R"re(x:Left="([0-9.]+)" x:Right="([0-9.]+)" )re"
                                             R"re(x:Top="([0-9.]+)"/>)re")));
    const double points = 72 / 25.4;
    const double across = 297 * points - (std::stod(margins[2]) + std::stod(margins[3])) * 72;
    const double down = 210 * points - (std::stod(margins[1]) + std::stod(margins[4])) * 72;
    EXPECT_LE(std::stod(margins[2]) * 25.4, 2.0);
    const auto [sheetColumns, sheetColumnCount] =
        sum(sheet, std::regex(R"re(<Column ss:AutoFitWidth="0" ss:Width="([0-9.]+)")re"));
    // The page in the sheet's hundredths of a point.
    EXPECT_LE(sheetColumns, across - 0.01 * sheetColumnCount + 0.005) << sheetColumnCount;
    std::smatch first;
    ASSERT_TRUE(std::regex_search(sheet, first, std::regex(R"(<RowBreak>\r\n<Row>(\d+)</Row>)")));
    const int breakRow = std::stoi(first[1]);
    std::vector<double> heights;
    const std::regex sheetRow(R"re(<Row ss:Height="([0-9.]+)">)re");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), sheetRow);
         it != std::sregex_iterator(); ++it)
        heights.push_back(std::stod((*it)[1]));
    ASSERT_GT(heights.size(), static_cast<std::size_t>(breakRow));
    EXPECT_LE(std::accumulate(heights.begin(), heights.begin() + breakRow, 0.0), down + 0.005);
    EXPECT_LE(std::accumulate(heights.begin() + breakRow, heights.end(), 0.0), down + 0.005);

    // What Calc prints of the spreadsheet package.
    if (!HaveTool("soffice") || !HaveTool("pdfinfo")) return;
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 120 " +
                                        Office::Command() + "--convert-to pdf full.ods",
                                    &status);
    ASSERT_EQ(status, 0) << log;
    const std::string info = RunTool("pdfinfo '" + (dir / "full.pdf") + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
}

// Content as wide as the page's body (a page header across it, two page columns of rows with a
// small framed box along each): every cell's left edge, as the readers take the columns
// (each rounded to whole twips), stands where ours does. The columns were narrowed alike to a
// body a thousandth of a centimetre less for each column, and the boxes of the second page
// column stood two points left of ours, their right side out of its place in Writer and Calc.
TEST_F(OdfExports, CellsOfContentAsWideAsTheBodyStandWhereOursDo) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Paper {
        const char* name;
        double width, left, right; // mm
    };
    const Paper papers[] = {{"letter", 215.9, 20, 20}, {"B5", 176, 15, 10}, {"A4", 210, 10, 10}};
    // Where each box stands in its page column, as a share of the column's width.
    const double shares[] = {0.2, 0.55, 0.8, 0.93};
    constexpr double kUnitsPerMm = 96 / 25.4;
    for (const Paper& paper : papers)
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(paper.name) + (text ? " text document" : " spreadsheet"));
            pages.clear();
            TpgwReportPage* page = NewPage(paper.width * kUnitsPerMm, 279.4 * kUnitsPerMm,
                                           false, {paper.left, paper.right, 10, 10});
            const double body = (paper.width - paper.left - paper.right) * kUnitsPerMm;
            const double half = body / 2;
            Memo(page, 0, 0, body, 20, "header")->Frame()->SetTyp(FrameSide(ftBottom));
            std::vector<double> lefts;
            double top = 30;
            for (int c = 0; c < 2; ++c)
                for (const double share : shares) {
                    const double rowLeft = c * half;
                    Memo(page, rowLeft, top, 60, 19, "row");
                    const double left = rowLeft + 4 + share * (half - 30);
                    TpgwMemoView* box = Memo(page, left, top + 3.5, 20, 12,
                                             "b" + std::to_string(lefts.size()) + "x", haCenter);
                    box->Frame()->SetTyp(ftAll);
                    box->Frame()->SetWidth(2);
                    box->Font()->SetSize(6);
                    Memo(page, rowLeft + half - 8, top, 8, 19, "");
                    lefts.push_back(left);
                    top += 19;
                }
            TpgwODFExport& filter = text ? static_cast<TpgwODFExport&>(*odt) : *ods;
            const std::string content =
                Part(Package(filter, std::string(paper.name) + (text ? ".odt" : ".ods")),
                     "content.xml");
            // The readers' column edges in twips from the table's left.
            std::vector<long long> edges{0};
            static const std::regex column(
                R"re(<table:table-column table:style-name="co([0-9.]+)"( table:number-columns-repeated="(\d+)")?)re");
            for (auto it = std::sregex_iterator(content.begin(), content.end(), column);
                 it != std::sregex_iterator(); ++it)
                for (int k = (*it)[3].matched ? std::stoi((*it)[3]) : 1; k > 0; --k)
                    edges.push_back(edges.back() + std::llround(std::stod((*it)[1]) * 1440 / 2.54));
            // Each box's cell: the cells before it in its row.
            static const std::regex cell(
                R"re(<table:(table-cell|covered-table-cell)([^>]*?)(/?)>|<table:table-row[ >]|>b(\d+)x<)re");
            std::size_t at = 0;
            int seen = 0;
            for (auto it = std::sregex_iterator(content.begin(), content.end(), cell);
                 it != std::sregex_iterator(); ++it) {
                const std::string token = (*it)[0];
                if (token.rfind("<table:table-row", 0) == 0) {
                    at = 0;
                } else if ((*it)[4].matched) {
                    const std::size_t box = std::stoul((*it)[4]);
                    ASSERT_LT(box, lefts.size());
                    ASSERT_LE(at, edges.size());
                    ++seen;
                    // The cell just opened holds the box: its left edge is the column before.
                    // Ours in the file's centimetres, 37.82 units each, as twips.
                    const double ours = lefts[box] / 37.82 * 1440 / 2.54;
                    EXPECT_NEAR(static_cast<double>(edges[at - 1]), ours, 1.5)
                        << "box " << box << " at " << lefts[box];
                } else {
                    static const std::regex repeated(R"re(number-columns-repeated="(\d+)")re");
                    std::smatch m;
                    const std::string attrs = (*it)[2];
                    at += std::regex_search(attrs, m, repeated) ? std::stoul(m[1]) : 1;
                }
            }
            EXPECT_EQ(seen, static_cast<int>(lefts.size()));
        }
}

// Captions and totals at the narrowest width our layout shows them on one line stand whole in
// LibreOffice: no caption's second character wrapped onto a line the row hides, no total shown
// as "###" or broken in two. Faces, sizes, weights and lengths (1 to 9 digits) vary; some totals
// span two columns, some cells are framed (the text document draws frame lines inside a cell).
TEST_F(OdfExports, NarrowCaptionsAndTotalsStandWholeInTheReaders) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing: "
                                  "scripts/setup --test installs them";
    struct Case {
        const char* text;
        const char* font;
        int size;
        bool bold;
        bool number;
        bool spans;
        int frame = 0; // width of a frame on all four sides
    };
    const Case cases[] = {
        {"性别", "黑体", 10, true, false, false},
        {"性别", "宋体", 9, true, false, false},
        {"姓名", "Arial", 12, false, false, false},
        {"费用", "黑体", 14, true, false, false},
        {"年龄", "宋体", 11, false, false, false},
        {"64513.03", "黑体", 11, true, true, true},
        {"7", "Arial", 9, true, true, false},
        {"1234.50", "宋体", 12, false, true, false},
        {"123456789", "Arial", 14, true, true, true},
        {"98765.4", "黑体", 10, false, true, false},
        {"3.14", "宋体", 13, true, true, true},
        {"性别", "黑体", 10, true, false, false, 1},
        {"年龄", "宋体", 9, false, false, false, 1},
        {"检查部位", "黑体", 12, true, false, false, 1},
        {"Sex", "Arial", 11, true, false, false, 1},
        {"4321.5", "宋体", 10, false, true, false, 1},
        {"性别", "宋体", 14, false, false, true, 3},
    };
    TpgwReportPage* page = NewPage();
    double top = 40;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(page, 0, top, 10, 24, c.text);
        memo->Font()->SetName(c.font);
        memo->Font()->SetSize(c.size);
        if (c.bold) memo->Font()->SetStyle(TFontStyles{fsBold});
        if (c.frame > 0) {
            memo->Frame()->SetTyp(ftAll);
            memo->Frame()->SetWidth(c.frame);
        }
        if (c.number) {
            // The decimals the text shows, as the format gives them to the reader.
            const std::string text = c.text;
            const std::size_t point = text.find('.');
            memo->DisplayFormat()->SetKind(fkNumeric);
            memo->DisplayFormat()->SetDecimalSeparator(".");
            memo->DisplayFormat()->SetFormatStr(
                "%2." + std::to_string(point == std::string::npos ? 0 : text.size() - point - 1) +
                "f");
            memo->SetHAlign(haRight);
        }
        // The narrowest width our layout keeps the text on one line at.
        const auto lines = [memo] {
            std::u16string laid = memo->OutputText(true);
            while (!laid.empty() && (laid.back() == u'\n' || laid.back() == u'\r'))
                laid.pop_back();
            return 1 + std::count(laid.begin(), laid.end(), u'\n');
        };
        double width = 4;
        memo->SetWidth(width);
        while (lines() > 1 && width < 400) {
            width += 1;
            memo->SetWidth(width);
        }
        ASSERT_EQ(lines(), 1) << c.text;
        // A neighbour up to the paper's right edge, so that the text has no empty cell to run
        // into and the text document's table is as wide as its page (a narrower one is
        // stretched); a spanning total lies under two cells of the row above.
        Memo(page, width, top, page->Width() - width, 24, "x");
        if (c.spans) {
            Memo(page, 0, top - 24, width / 2, 24, "a");
            Memo(page, width / 2, top - 24, width / 2, 24, "b");
        }
        top += 60;
    }
    const std::string soffice =
        "cd '" + dir.Path() + "' && timeout 120 " + Office::Command() + "--convert-to pdf ";
    // The spreadsheet XML export lays its cells out through the same matrix.
    TpgwXMLExport xml(TpgwCustomExportFilter::UnlistedTag{});
    xml.SetShowProgress(false);
    xml.SetReport(report.get());
    for (TpgwCustomExportFilter* f : {static_cast<TpgwCustomExportFilter*>(ods.get()),
                                      static_cast<TpgwCustomExportFilter*>(odt.get()),
                                      static_cast<TpgwCustomExportFilter*>(&xml)}) {
        SCOPED_TRACE(f->FileExtension());
        const std::string name = "narrow" + f->FileExtension();
        TempDir::WriteAll(dir / name, Run(*f));
        int status = -1;
        const std::string log =
            RunTool(soffice + (f == &xml ? "--infilter='MS Excel 2003 XML' " : "") + name, &status);
        ASSERT_EQ(status, 0) << log;
        const std::string text =
            RunTool("pdftotext -layout '" + (dir / "narrow.pdf") + "' -");
        // The spreadsheet XML has no shrinking cell, and its reader shows a number a little
        // wider than its cell as "###": numbers are checked in the OpenDocument files.
        if (f != &xml) EXPECT_FALSE(Has(text, "###")) << text;
        for (const Case& c : cases) {
            if (f == &xml && c.number) continue;
            static const std::regex blanks("[ \t]+");
            bool whole = false;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
                for (const std::string& token :
                     std::vector<std::string>(std::sregex_token_iterator(line.begin(), line.end(),
                                                                         blanks, -1),
                                              std::sregex_token_iterator()))
                    whole = whole || token == c.text || token == std::string(c.text) + "x";
            EXPECT_TRUE(whole) << c.text << " " << c.font << " " << c.size << "\n" << text;
        }
    }
}

// A blank after Chinese text is drawn by the reader in the face of the character before it,
// the Chinese face, whose blank is twice as wide as the Latin one our layout measured, and the
// reader's default puts a step between Chinese and Latin text that our layout does not: a
// mixed line laid out to fill its cell broke once more in the reader, and the row cut the
// extra line off. Each line our layout made stays one line in the reader.
TEST_F(OdfExports, MixedChineseAndLatinLinesBreakWhereOurLayoutBrokeThem) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing: "
                                  "scripts/setup --test installs them";
    struct Case {
        const char* text;
        const char* font;
        int size;
        int lines;
    };
    const Case cases[] = {
        {"副主任医师，专注 obstetric screening 及 breast BI-RADS 评估，参与 contrast-enhanced US",
         "Arial", 9, 1},
        {"主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二 CDFI 门诊",
         "宋体", 10, 2},
        {"进修医师 来自 county hospital 学习 MSK ultrasound 与 elastography 及 vascular Doppler",
         "黑体", 12, 2},
        // No blanks: the reader's own spacing between Chinese and Latin text must stay off.
        {"住院医师（第3年），完成routine abdomen与urinary tract检查，须经senior review后签发",
         "Arial", 9, 1},
        {"超声造影CEUS与弹性成像SWE联合评估肝脏局灶性病变，BI-RADS 4a类建议穿刺活检", "宋体", 11, 2},
    };
    TpgwReportPage* page = NewPage();
    double top = 20;
    std::vector<std::vector<std::string>> laid;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(page, 0, top, 10, 80, c.text);
        memo->Font()->SetName(c.font);
        memo->Font()->SetSize(c.size);
        const auto lines = [memo] { return LaidLines(memo); };
        // The narrowest width at which our layout makes the case's number of lines.
        double width = 40;
        memo->SetWidth(width);
        while (lines().size() > static_cast<std::size_t>(c.lines) && width < 700) {
            width += 1;
            memo->SetWidth(width);
        }
        ASSERT_EQ(lines().size(), static_cast<std::size_t>(c.lines)) << c.text;
        laid.push_back(lines());
        Memo(page, width, top, page->Width() - width, 80, "x");
        top += 120;
    }
    // The text document: the spreadsheet's reader lays a wrapping cell out by its own rules.
    TempDir::WriteAll(dir / "mixed.odt", Run(*odt));
    int status = -1;
    const std::string log =
        RunTool("cd '" + dir.Path() + "' && timeout 120 " + Office::Command() +
                    "--convert-to pdf mixed.odt",
                &status);
    ASSERT_EQ(status, 0) << log;
    const std::string text = RunTool("pdftotext -layout '" + (dir / "mixed.pdf") + "' -");
    // The reader's lines without their blanks, as our lines are compared.
    std::vector<std::string> shown;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::erase(line, ' ');
        shown.push_back(line);
    }
    for (const auto& lines : laid)
        for (const std::string& line : lines)
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const std::string& s) { return Has(s, line); }))
                << line << "\n"
                << text;
}

} // namespace

// The spreadsheet and document formats from the command line, in one run: each writes its
// file, the packages whole.
TEST(SpreadsheetFormatsThroughPgwprep, EachFormatWritesItsFile) {
    const TempDir dir;
    const std::string data = std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3";
    const PgwprepRun r = RunPgwprep({data, "--export", "ods", dir / "f.ods", "--export", "odt",
                                     dir / "f.odt", "--export", "xml", dir / "f.xls"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* package : {"f.ods", "f.odt"})
        EXPECT_EQ(TempDir::ReadAll(dir / package).substr(0, 4), std::string("PK\x03\x04", 4))
            << package;
    EXPECT_EQ(TempDir::ReadAll(dir / "f.xls").substr(0, 5), "<?xml");
}

namespace {

// Text of a memo filling its width: words of both scripts, paragraphs numbered.
std::string LetterText(int paragraphs, bool chinese, int draw) {
    static const char* latin[] = {"ledger",   "account", "balance",   "invoice",   "payment",
                                  "schedule", "memo",    "transfer",  "department", "finance",
                                  "approval", "receipt", "quarterly", "statement", "reconcile"};
    static const char* han[] = {"财务处", "结算", "报销", "审批", "付款", "发票", "凭证", "预算"};
    std::string text;
    unsigned state = static_cast<unsigned>(draw) * 2654435761u + 1;
    const auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0) text += "\r\n";
        text += (p < 9 ? "0" : "") + std::to_string(p + 1);
        for (unsigned w = 0, n = 12 + next(30); w < n; ++w)
            text += std::string(" ") + (chinese && next(2) ? han[next(8)] : latin[next(15)]);
    }
    return text;
}

} // namespace

// The readers are given the size our layout measured the font at (its em at 600 dpi, in their
// twentieths of a point), the text document our line height, and the spreadsheet a print range
// over the report's columns and rows.
TEST_F(OdfExports, ReadersGetOurLayoutsSizesLineHeightsAndPrintRange) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    struct Case {
        int size;
        const char* points;
        const char* lineHeight; // the text document's, with LineSpacing 2
    };
    const Case cases[] = {{8, "8pt", "0.336cm"},   {9, "9pt", "0.370cm"},
                          {10, "9.95pt", "0.404cm"}, {11, "11pt", "0.442cm"},
                          {13, "12.95pt", "0.510cm"}, {16, "15.95pt", "0.616cm"}};
    TpgwReportPage* page = NewPage();
    double top = 0;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(page, 0, top, 200, 60, "size " + std::to_string(c.size) +
                                                             "\r\nsecond line");
        memo->Font()->SetSize(c.size);
        memo->SetLineSpacing(2);
        top += 70;
    }
    const std::string text = Part(Package(*odt, "sizes.odt"), "content.xml");
    const std::string sheet = Part(Package(*ods, "sizes.ods"), "content.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string size = std::string("fo:font-size=\"") + c.points + "\"";
        EXPECT_TRUE(Has(text, size)) << text;
        EXPECT_TRUE(Has(sheet, size)) << sheet;
        EXPECT_TRUE(Has(text, std::string("fo:line-height=\"") + c.lineHeight + "\"")) << text;
    }
    // Six memos, each a row and the gap below it; the last gap holds nothing.
    EXPECT_TRUE(Has(sheet, "table:print-ranges=\"Table.A1:Table.A11\"")) << sheet;
    EXPECT_FALSE(Has(text, "table:print-ranges"));
}

// A sheet's cell spaces its lines by its faces' own height, a line holding Chinese and Latin
// text by the higher ascent over the lower descent of the two: Courier New beside the Chinese
// face is 1.2 em, either alone 1.13. Sized for one face, a memo as tight as a dot-matrix page's
// (12 pt lines 17 units apart) set each line lower than ours and the cell cut its last one. In
// Calc's print the last line stands no further below the first than ours does.
TEST_F(OdfExports, MixedLinesInASheetsCellStandNoFurtherApartThanOurs) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, unzip, xmllint or python3 is missing";
    struct Case {
        const char* face;
        int size;
        double spacing;
    };
    const Case cases[] = {{"Courier New", 12, 0}, {"Courier New", 9, 1}, {"Courier New", 14, 2},
                          {"Arial", 10, 0},       {"宋体", 11, 0},      {"Times New Roman", 12, 1}};
    constexpr int kLines = 6;
    TpgwReportPage* page = NewPage();
    double top = 20;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::string text;
        for (int l = 0; l < kLines; ++l)
            text += (l ? "\r\n" : "") + std::string("M") + std::to_string(c) + "L" +
                    std::to_string(l) + "x 都湘 kepesene";
        const double pitch = TpgwDrawText::LinePitch(cases[c].size, cases[c].spacing);
        TpgwMemoView* memo = Memo(page, 40, top, 300, kLines * pitch + 4, text);
        memo->Font()->SetName(cases[c].face);
        memo->Font()->SetSize(cases[c].size);
        memo->SetLineSpacing(cases[c].spacing);
        top += kLines * pitch + 20;
    }
    const std::string pdf = ReaderPdf(*ods, "mixed");
    ASSERT_FALSE(pdf.empty());
    const std::string words = RunTool("pdftotext -bbox '" + pdf + "' -");
    static const std::regex box(R"re(yMin="(-?[\d.]+)"[^>]*>(M\d+L\d+x)<)re");
    std::map<std::string, double> tops;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
         it != std::sregex_iterator(); ++it)
        tops[(*it)[2]] = std::stod((*it)[1]);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(std::string(cases[c].face) + " " + std::to_string(cases[c].size));
        // Over the memo's lines, within the reader's rounding of each to its own units.
        const double ours = TpgwDrawText::LinePitch(cases[c].size, cases[c].spacing) * 0.75;
        const std::string first = "M" + std::to_string(c) + "L0x";
        const std::string last = "M" + std::to_string(c) + "L" + std::to_string(kLines - 1) + "x";
        ASSERT_TRUE(tops.count(first) && tops.count(last)) << words;
        EXPECT_LE(tops[last] - tops[first], (kLines - 1) * ours + 0.3);
    }
}

// Memos filling their width, as a letter's memo does, each as tall as its lines: every line our
// layout made prints whole, as one line, in Writer and Calc, on as many pages as ours. Before,
// the readers drew the lines a little wider (the font at its named points, the gap on both
// sides, the face's own rounding) and taller (the face's own line height): a line broke a word
// early and the row cut off the lines it pushed down. Faces, sizes, widths and scripts vary.
TEST_F(OdfExports, EveryLineOfAFullMemoPrintsInTheReaders) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Case {
        const char* face;
        int size;
        double width; // 0: the page's
        bool chinese;
        int page;
    };
    const Case cases[] = {
        {"Arial", 10, 180, false, 0},       {"Courier New", 14, 333, true, 0},
        {"黑体", 9, 420, false, 0},          {"黑体", 11, 180, false, 1},
        {"Arial", 8, 420, true, 1},         {"Courier New", 11, 0, false, 1},
        {"宋体", 12, 333, true, 1},
    };
    // The letter's paper, 241.3 x 279.4 mm, with 15 mm margins.
    const double width = 241.3 * 96 / 25.4 - 2 * 15 * 96 / 25.4;
    for (int p = 0; p < 2; ++p) {
        TpgwReportPage* page = NewPage();
        page->SetWidth(241.3 * 96 / 25.4);
        page->SetHeight(279.4 * 96 / 25.4);
        page->SetLeftMargin(15);
        page->SetRightMargin(15);
        page->SetTopMargin(15);
        page->SetBottomMargin(15);
    }
    std::vector<std::vector<std::string>> laid;
    std::vector<double> tops(2, 0);
    int draw = 0;
    for (const Case& c : cases) {
        TpgwReportPage* page = pages[static_cast<std::size_t>(c.page)];
        TpgwMemoView* memo = Memo(page, 0, tops[static_cast<std::size_t>(c.page)],
                                  c.width > 0 ? c.width : width, 20,
                                  LetterText(2, c.chinese, ++draw));
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->SetHeight(memo->CalcHeight());
        tops[static_cast<std::size_t>(c.page)] += memo->Height() + 4;
        std::vector<std::string> lines;
        std::string line;
        for (char16_t ch : memo->OutputText(true)) {
            if (ch == u'\r' || ch == u'\n') {
                if (!line.empty()) lines.push_back(line);
                line.clear();
            } else if (ch != u' ') {
                AppendUtf8(line, ch);
            }
        }
        if (!line.empty()) lines.push_back(line);
        laid.push_back(lines);
    }
    for (double top : tops)
        ASSERT_LT(top, 279.4 * 96 / 25.4 - 30 * 96 / 25.4) << "the cases overflow a page";

    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string pdf = ReaderPdf(*f, "letter");
        ASSERT_FALSE(pdf.empty());
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
        for (int p = 0; p < 2; ++p) {
            const std::string text = RunTool("pdftotext -layout -f " + std::to_string(p + 1) +
                                             " -l " + std::to_string(p + 1) + " '" + pdf + "' -");
            std::vector<std::string> shown;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) {
                std::erase(line, ' ');
                shown.push_back(line);
            }
            for (std::size_t k = 0; k < std::size(cases); ++k) {
                if (cases[k].page != p) continue;
                for (const std::string& line : laid[k])
                    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                            [&](const std::string& s) { return Has(s, line); }))
                        << cases[k].face << " " << cases[k].size << ": " << line << "\n"
                        << text;
            }
        }
    }
}

namespace {

// The reader's print has a page for each list of lines, and each line of it on its page: a line
// of the reader's alone (whole), or within one (a row's other cells beside it).
void ExpectLinesOnTheirPages(const std::string& pdf,
                             const std::vector<std::vector<std::string>>& laid, bool whole,
                             const std::function<std::string(std::size_t)>& label) {
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(
        info, std::regex("Pages:\\s+" + std::to_string(laid.size()) + "\n")))
        << info;
    for (std::size_t p = 0; p < laid.size(); ++p) {
        const std::string page = std::to_string(p + 1);
        const std::string text =
            RunTool("pdftotext -layout -f " + page + " -l " + page + " '" + pdf + "' -");
        std::vector<std::string> shown;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::erase(line, ' ');
            shown.push_back(line);
        }
        int missing = 0;
        for (const std::string& line : laid[p])
            if (!std::any_of(shown.begin(), shown.end(), [&](const std::string& s) {
                    return whole ? s == line : Has(s, line);
                }))
                ADD_FAILURE() << label(p) << ": " << line << (++missing > 1 ? "" : "\n" + text);
    }
}

} // namespace

// Memos of many lines, Latin words our layout broke at their width, so that many lines end
// within a point or two of the room, beside labels a unit apart (as frame lines and small
// objects leave columns narrower than the text document's reader allows). The reader widened
// those columns and took the room from the memo's: lines broke a word early, and the cell's
// fixed height cut off the lines they pushed down. A double frame's sides stand inside the cell
// there, three times the frame's width each, and took as much from the lines' room. Every line
// prints whole on its page. Faces, sizes, widths, scripts and frames vary.
TEST_F(OdfExports, LinesEndingAtTheirRoomsEdgeStayWholeInTheTextDocument) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Case {
        const char* face;
        int size;
        double width;
        bool chinese;
        double frameWidth; // framed on every side when above 0
        TpgwFrameStyle frameStyle;
    };
    const Case cases[] = {{"黑体", 12, 563.7, false, 0, fsSolid},
                          {"黑体", 9, 438.8, false, 0, fsSolid},
                          {"Arial", 12, 563.7, false, 0, fsSolid},
                          {"宋体", 11, 420, false, 0, fsSolid},
                          {"Courier New", 10, 500, false, 0, fsSolid},
                          {"黑体", 14, 300, false, 0, fsSolid},
                          {"Arial", 9, 640, false, 0, fsSolid},
                          {"黑体", 8, 640, true, 2, fsDouble},
                          {"宋体", 10, 500, true, 1, fsDouble},
                          {"Arial", 10, 420, false, 3, fsDouble},
                          {"黑体", 9, 560, true, 2, fsDashDot}};
    std::vector<std::vector<std::string>> laid;
    int draw = 100;
    for (const Case& c : cases) {
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(6.35);
        page->SetRightMargin(6.35);
        page->SetTopMargin(12.7);
        page->SetBottomMargin(12.7);
        // Labels across the body's width, a unit apart on both sides of the memos.
        const double end = 72 + c.width, body = 794 - 2 * 6.35 * 96 / 25.4;
        for (const auto& [left, right] : std::initializer_list<std::pair<double, double>>{
                 {0, 20}, {21, 45}, {46, 71}, {end + 1, end + 15}, {end + 16, body}})
            Memo(page, left, 0, right - left, 16, "x");
        double top = 24;
        std::vector<std::string> lines;
        // Memos down the page until it is nearly full.
        while (top < 600) {
            TpgwMemoView* memo = Memo(page, 72, top, c.width, 20, LetterText(2, c.chinese, ++draw));
            memo->Font()->SetName(c.face);
            memo->Font()->SetSize(c.size);
            if (c.frameWidth > 0) {
                memo->Frame()->SetTyp(ftAll);
                memo->Frame()->SetStyle(c.frameStyle);
                memo->Frame()->SetWidth(c.frameWidth);
            }
            memo->SetHeight(memo->CalcHeight());
            top += memo->Height() + 6;
            for (std::string& line : LaidLines(memo))
                lines.push_back(std::move(line));
        }
        ASSERT_LT(top, 1000) << c.face << " " << c.size;
        laid.push_back(lines);
    }
    const std::string pdf = ReaderPdf(*odt, "edges");
    ASSERT_FALSE(pdf.empty());
    ExpectLinesOnTheirPages(pdf, laid, true, [&cases](std::size_t p) {
        return std::string(cases[p].face) + " " + std::to_string(cases[p].size) + " " +
               std::to_string(cases[p].width);
    });
}

// Lines exactly as wide as their memos: dot-matrix memos (a fixed-pitch face, no gap, a whole
// number of characters wide) of widths from a few characters to the paper's, and ordinary
// memos as wide as their line. The text document's reader rounds every character's advance
// on its own, so that a line of 64 characters narrowed to fit its cell to the hair still came
// out a few twips wider and broke its last word. Every line prints whole on its page. Papers,
// faces, sizes and widths in characters vary.
TEST_F(OdfExports, LinesFillingTheirMemosExactlyStayWholeInTheTextDocument) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    static const char* words[] = {"bosiga",   "nazavi", "tito.", "Fosati", "kushfo",   "gebudi",
                                  "galifare", "sodepe", "gepo",  "rozusa", "mapudago."};
    // A line of exactly count characters, words a blank apart (a wider gap reads in the PDF's
    // text as two columns, though the reader prints one line).
    const auto line = [](int count, unsigned from) {
        std::string text;
        for (unsigned w = from; static_cast<int>(text.size()) < count; ++w) {
            if (!text.empty()) text += " ";
            text += words[w % std::size(words)];
        }
        text.resize(static_cast<std::size_t>(count));
        if (text.back() == ' ') text.back() = 'x';
        return text;
    };
    struct Paper {
        double width, height, margin; // millimetres
        double past;                  // units the widest caption reaches past the body
    };
    struct Case {
        const char* face;
        std::vector<int> sizes;
        // A dot-matrix page's narrowest memo in characters, every other width down to it from
        // the widest the body holds; 0: an ordinary page, memos as wide as their line.
        int first;
    };
    const Paper papers[] = {
        {241.3, 279.4, 6.35, 20}, {297, 420, 6.35, 16}, {210, 297, 10, 1}, {420, 297, 8, 3}};
    const std::vector<int> sizes = {8, 9, 10, 11, 12, 13, 14};
    const Case cases[] = {{"Courier New", {12}, 5},
                          {"Courier New", {12}, 6},
                          {"Courier New", sizes, 0},
                          {"Arial", sizes, 0},
                          {"宋体", sizes, 0}};
    constexpr double kUnitsPerMm = 96 / 25.4;
    unsigned lineNumber = 0;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.width);
        for (TpgwReportPage* page : pages)
            delete page;
        pages.clear();
        std::vector<std::vector<std::string>> laid;
        const double body = (paper.width - 2 * paper.margin) * kUnitsPerMm;
        for (const Case& c : cases) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(paper.width * kUnitsPerMm);
            page->SetHeight(paper.height * kUnitsPerMm);
            page->SetLeftMargin(paper.margin);
            page->SetRightMargin(paper.margin);
            page->SetTopMargin(paper.margin);
            page->SetBottomMargin(paper.margin);
            // A caption reaching past the body's right edge: the columns are narrowed to the
            // body, and the memos' lines with them, each to a size of its own.
            Memo(page, 0, 0, body + paper.past, 16, "x");
            std::vector<std::string> lines;
            double top = 20;
            const auto add = [&](TpgwMemoView* memo) {
                memo->SetHeight(memo->CalcHeight());
                top += memo->Height();
                for (std::string& l : LaidLines(memo))
                    lines.push_back(std::move(l));
            };
            if (c.first > 0) {
                // From the widest memo the body holds down, while the page has room.
                const int widest = static_cast<int>(body / 9.6);
                for (int count = widest - (widest - c.first) % 2;
                     count >= c.first && top + 17 < (paper.height - 2 * paper.margin) * kUnitsPerMm;
                     count -= 2) {
                    TpgwMemoView* memo =
                        Memo(page, 0, top, count * 9.6, 17, line(count, ++lineNumber));
                    memo->SetGapX(0);
                    memo->Font()->SetName(c.face);
                    memo->Font()->SetSize(12);
                    add(memo);
                }
            } else {
                for (const int size : c.sizes)
                    for (const int count : {19, 41, 64}) {
                        TpgwMemoView* memo = Memo(page, 0, top, 800, 17, line(count, ++lineNumber));
                        memo->Font()->SetName(c.face);
                        memo->Font()->SetSize(size);
                        memo->SetWidth(memo->CalcWidth());
                        add(memo);
                    }
            }
            ASSERT_LT(top, (paper.height - 2 * paper.margin) * kUnitsPerMm) << c.face;
            laid.push_back(lines);
        }
        const std::string pdf = ReaderPdf(*odt, "filled");
        ASSERT_FALSE(pdf.empty());
        ExpectLinesOnTheirPages(pdf, laid, true, [&cases](std::size_t p) {
            return std::string(cases[p].face) + (cases[p].first > 0 ? " dot-matrix" : "");
        });
    }
}

// A table of many columns, each a width of its own (labels of varied widths either side of the
// memos, as a row's fields and check boxes leave them): the text document's reader rounds
// every column to whole twips, and where they came to more than the table's width it laid
// all of them out anew, the memos' cell some points narrower than ours, so that their lines
// broke a word early and the row cut the last. Every line prints whole on its page. Papers,
// margins, label widths, faces and scripts vary.
TEST_F(OdfExports, MemosAmongManyColumnsKeepEveryLineInTheTextDocument) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Paper {
        const char* name;
        double width, height, margin; // mm
    };
    struct Case {
        const char* face;
        int size;
        bool chinese;
        double labels[5]; // widths, repeated on each side of the memos
    };
    const Paper papers[] = {{"a4", 210, 297, 6.35}, {"letter", 215.9, 279.4, 12}};
    const Case cases[] = {{"黑体", 10, true, {27.54, 22.18, 28.52, 29.47, 14.79}},
                          {"Arial", 9, false, {22.78, 13.37, 24.92, 25.72, 6.61}},
                          {"宋体", 11, true, {3.35, 8.78, 18.8, 13.23, 3.25}}};
    int draw = 300;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        for (TpgwReportPage* page : pages)
            delete page;
        pages.clear();
        std::vector<std::vector<std::string>> laid;
        for (const Case& c : cases) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(paper.width * 96 / 25.4);
            page->SetHeight(paper.height * 96 / 25.4);
            page->SetLeftMargin(paper.margin);
            page->SetRightMargin(paper.margin);
            page->SetTopMargin(paper.margin);
            page->SetBottomMargin(paper.margin);
            const double body = page->Width() - 2 * paper.margin * 96 / 25.4;
            // Labels 4 units apart: four runs of the case's widths, two either side.
            double left = 0;
            for (int run = 0; run < 2; ++run)
                for (const double width : c.labels) {
                    Memo(page, left, 0, width, 16, "x");
                    left += width + 4;
                }
            double right = body;
            for (int run = 0; run < 2; ++run)
                for (const double width : c.labels) {
                    Memo(page, right - width, 0, width, 16, "y");
                    right -= width + 4;
                }
            double top = 24;
            std::vector<std::string> lines;
            while (top < paper.height * 96 / 25.4 * 0.6) {
                TpgwMemoView* memo =
                    Memo(page, left, top, right - left, 20, LetterText(2, c.chinese, ++draw));
                memo->Font()->SetName(c.face);
                memo->Font()->SetSize(c.size);
                memo->SetHeight(memo->CalcHeight());
                top += memo->Height() + 6;
                for (std::string& line : LaidLines(memo))
                lines.push_back(std::move(line));
            }
            laid.push_back(lines);
        }
        const std::string pdf = ReaderPdf(*odt, std::string("columns-") + paper.name);
        ASSERT_FALSE(pdf.empty());
        ExpectLinesOnTheirPages(pdf, laid, false, [&cases](std::size_t p) {
            return std::string(cases[p].face) + " " + std::to_string(cases[p].size);
        });
    }
}

// Memos stacked without a gap, each as tall as its lines, framed above and below with a double
// line, as a subreport's rows print: where one memo's bottom line and the next one's top line
// fall on the same edge ours draw one line, and the text document's reader drew both, the
// lower inside the cell below, so that the text under it ran past the row and a memo of one
// line vanished whole. Every line prints on its page in both readers. Papers, faces, sizes,
// frame widths, the sides framed and the line counts vary; a solid top under a double bottom
// and a double top under a solid bottom stand among them.
TEST_F(OdfExports, StackedDoubleFramedMemosKeepEveryLineInTheReaders) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Stack {
        double paperWidth, paperHeight; // millimetres
        const char* face;
        int size;
        double frameWidth;
        TpgwFrameTypes sides;
        double extra;      // units above the memo's own height
        const char* memos; // the line counts from the top, "s": framed with solid lines
    };
    const TpgwFrameTypes topBottom = FrameSide(ftTop) | FrameSide(ftBottom);
    const Stack stacks[] = {
        {215.9, 279.4, "Courier New", 9, 3, topBottom, 0, "1 6 1 3 1 2 1 4"},
        {210, 297, "Arial", 10, 2, ftAll, 0, "2 1 1 5 1"},
        {210, 297, "Arial", 9, 3, ftAll, 0, "1 3 1 1 2"},
        {297, 210, "宋体", 12, 1, topBottom, 2, "1 1 2 1"},
        {297, 210, "宋体", 11, 3, topBottom, 1, "2 1 1 3"},
        {148, 210, "黑体", 10, 2.5, topBottom, 0, "1 1 1 1 2"},
        {241.3, 279.4, "Courier New", 12, 3, topBottom, 0, "1 1s 1 2s 1"},
    };
    // Each stack's line counts, memo by memo.
    std::vector<std::vector<int>> lineCounts;
    constexpr double kUnitsPerMm = 96 / 25.4;
    for (std::size_t p = 0; p < std::size(stacks); ++p) {
        const Stack& s = stacks[p];
        TpgwReportPage* page = NewPage();
        page->SetWidth(s.paperWidth * kUnitsPerMm);
        page->SetHeight(s.paperHeight * kUnitsPerMm);
        page->SetLeftMargin(10);
        page->SetRightMargin(10);
        page->SetTopMargin(10);
        page->SetBottomMargin(10);
        double top = 30;
        lineCounts.emplace_back();
        std::istringstream memos(s.memos);
        for (std::string m; memos >> m;) {
            const std::size_t k = lineCounts.back().size();
            lineCounts.back().push_back(std::stoi(m));
            std::string text;
            for (int l = 0; l < lineCounts.back().back(); ++l)
                text += (l > 0 ? "\r\n" : "") +
                        ("p" + std::to_string(p + 1) + "m" + std::to_string(k + 1) + "l" +
                         std::to_string(l + 1)) +
                        " 肝内回声均匀 echo";
            TpgwMemoView* memo = Memo(page, 0, top, 400, 20, text);
            memo->Font()->SetName(s.face);
            memo->Font()->SetSize(s.size);
            memo->Frame()->SetTyp(s.sides);
            memo->Frame()->SetStyle(m.ends_with('s') ? fsSolid : fsDouble);
            memo->Frame()->SetWidth(s.frameWidth);
            memo->SetHeight(memo->CalcHeight() + s.extra);
            top += memo->Height();
        }
        ASSERT_LT(top, (s.paperHeight - 20) * kUnitsPerMm) << "stack " << p + 1;
    }
    for (TpgwODFExport* f :
         {static_cast<TpgwODFExport*>(ods.get()), static_cast<TpgwODFExport*>(odt.get())}) {
        SCOPED_TRACE(f->DocumentType());
        const std::string pdf = ReaderPdf(*f, "stacks");
        ASSERT_FALSE(pdf.empty());
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(
            info, std::regex("Pages:\\s+" + std::to_string(std::size(stacks)) + "\n")))
            << info;
        for (std::size_t p = 0; p < std::size(stacks); ++p) {
            const std::string page = std::to_string(p + 1);
            const std::string text =
                RunTool("pdftotext -f " + page + " -l " + page + " '" + pdf + "' -");
            for (std::size_t k = 0; k < lineCounts[p].size(); ++k)
                for (int l = 0; l < lineCounts[p][k]; ++l) {
                    const std::string marker = "p" + page + "m" + std::to_string(k + 1) + "l" +
                                               std::to_string(l + 1) + " ";
                    EXPECT_TRUE(Has(text, marker)) << marker << "\n" << text;
                }
        }
    }
}

// A page's last memo and the next page's first one on the edge between pages without margins:
// the text document starts a table on each page, and the lower memo's double top is the only
// line its page has there, so it keeps it.
TEST_F(OdfExports, ADoubleTopUnderThePageBeforesDoubleBottomKeepsItsLine) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    for (int p = 0; p < 2; ++p) {
        TpgwReportPage* page = NewPage();
        page->SetTopMargin(0);
        page->SetBottomMargin(0);
        TpgwMemoView* memo =
            Memo(page, 0, p == 0 ? 1123 - 20 : 0, 300, 20, "p" + std::to_string(p));
        memo->Frame()->SetTyp(FrameSide(ftTop) | FrameSide(ftBottom));
        memo->Frame()->SetStyle(fsDouble);
        memo->Frame()->SetWidth(2);
    }
    const std::string content = Part(Package(*odt, "pages.odt"), "content.xml");
    EXPECT_FALSE(Has(content, "table:style-name=\"ce0t\"")) << content;
    EXPECT_TRUE(Has(content, "<text:p text:style-name=\"p0l\">p1</text:p>")) << content;
}

// The text document's table declares a column for every cell its rows hold, the grid's last,
// empty one included. Left to the reader to add, that column let a row go whose other cells
// all reach into the next row: a memo of five lines beside such cells, on a page full of rows,
// showed its first line and a half. Pages, spans and row counts vary.
TEST_F(OdfExports, TheTextDocumentsTablesDeclareEveryColumnTheirRowsHold) {
    if (!HaveReaders()) LUMETRA_MISSING_TOOL() << "unzip, xmllint or python3 is missing";
    for (int p = 0; p < 3; ++p) {
        TpgwReportPage* page = NewPage();
        for (int r = 0; r <= p * 3; ++r) {
            const double top = r * 60;
            Memo(page, 0, top, 60, 18, "R" + std::to_string(r));
            Memo(page, 72, top, 300 + p * 50, 48, "memo\r\nof\r\nlines");
            Memo(page, 0, top + 18, 60, 36, "");
            Memo(page, 400 + p * 50, top, 200, 54, "");
        }
    }
    const std::string content = Part(Package(*odt, "columns.odt"), "content.xml");
    const std::string script = R"PY(
import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
root = ET.fromstring(sys.stdin.buffer.read())
for table in root.iter(T + 'table'):
    columns = len(table.findall(T + 'table-column'))
    for row in table.findall(T + 'table-row'):
        cells = [c for c in row if c.tag in (T + 'table-cell', T + 'covered-table-cell')]
        print(table.get(T + 'name'), columns, len(cells))
)PY";
    TempDir::WriteAll(dir / "columns.py", script);
    TempDir::WriteAll(dir / "content.xml", content);
    int status = -1;
    const std::string counts = RunTool(Python() + " '" + (dir / "columns.py") + "' < '" +
                                           (dir / "content.xml") + "'",
                                       &status);
    ASSERT_EQ(status, 0) << counts;
    std::istringstream in(counts);
    int rows = 0;
    std::set<std::string> tables;
    for (std::string name; in >> name;) {
        int columns = 0, cells = 0;
        in >> columns >> cells;
        tables.insert(name);
        ++rows;
        EXPECT_EQ(columns, cells) << name << "\n" << counts;
    }
    EXPECT_EQ(tables.size(), 3u) << counts;
    EXPECT_GT(rows, 10) << counts;
}

// A closing line across a band under two columns of rows that print over it, as side-by-side
// subreports leave it: the columns cut it, and the first part in scan order was the gap between
// a row's label and its text, units wide, where the readers showed nothing of it. Every closing
// line prints on its page in Writer (ODT and RTF) and Calc; widths, faces, alignments and the
// rows over it vary from page to page.
TEST_F(OdfExports, ALineUnderSideBySideRowsPrintsInTheReaders) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Case {
        double width; // the band's, units
        const char* face;
        int size;
        TpgwHAlign align;
        bool rightRows;
    } cases[] = {{745.7, "黑体", 8, haCenter, false},
                 {700, "Courier New", 8, haCenter, false},
                 {640, "Arial", 9, haRight, false},
                 {745.7, "宋体", 10, haLeft, true}};
    const std::string closing = "—— 附表止 ——";
    for (const Case& c : cases) {
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(6.35);
        page->SetRightMargin(6.35);
        page->SetTopMargin(12.7);
        page->SetBottomMargin(12.7);
        const double width = c.width;
        const double column = (width - 10) / 2;
        // The page footer at the foot of the page, as every page of a report has it.
        Memo(page, 0, page->Height() - 2 * 12.7 * 96 / 25.4 - 22, 260, 18,
             "page " + std::to_string(pages.size()));
        // Two blocks a page, one of them below the other's rows.
        for (const double top : {0.0, 300.0}) {
            TpgwMemoView* line = Memo(page, 0, top + 43, width, 16, closing, c.align);
            line->Font()->SetName(c.face);
            line->Font()->SetSize(c.size);
            line->Frame()->SetTyp(FrameSide(ftTop));
            line->Frame()->SetWidth(2);
            Memo(page, 0, top + 21, 60, 18, "L0002");
            Memo(page, 62, top + 21, column - 62, 18, "Shape lumen shape ledger memo.");
            Memo(page, 0, top + 39, 60, 18, "L0003");
            TpgwMemoView* text =
                Memo(page, 62, top + 39, column - 62, 54,
                     "Vessel finance amount nodule quarter amount echo lumen thyroid. "
                     "双侧颈动脉内中膜不厚，管腔内未见明显斑块。");
            text->SetWordWrap(true);
            if (c.rightRows) {
                Memo(page, column + 10, top + 21, 60, 18, "K0001");
                Memo(page, column + 72, top + 21, column - 62, 20, "Report spleen memo.");
            }
        }
    }
    TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
    rtf.SetShowProgress(false);
    rtf.SetReport(report.get());
    TempDir::WriteAll(dir / "sides.rtf", Run(rtf));
    Package(*odt, "sides.odt");
    Package(*ods, "sides.ods");
    int status = -1;
    const std::string log =
        RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                    "--convert-to pdf --outdir rtf sides.rtf && " + Office::Command() +
                    "--convert-to pdf --outdir odt sides.odt && " + Office::Command() +
                    "--convert-to pdf --outdir ods sides.ods",
                &status);
    ASSERT_EQ(status, 0) << log;
    const int count = static_cast<int>(std::size(cases));
    for (const std::string& pdf :
         {dir / "rtf/sides.pdf", dir / "odt/sides.pdf", dir / "ods/sides.pdf"}) {
        SCOPED_TRACE(pdf);
        const std::string info = RunTool("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(
            std::regex_search(info, std::regex("Pages:\\s+" + std::to_string(count) + "\n")))
            << info;
        for (int p = 1; p <= count; ++p) {
            const std::string text = RunTool("pdftotext -f " + std::to_string(p) + " -l " +
                                             std::to_string(p) + " '" + pdf + "' -");
            int shown = 0;
            for (std::size_t at = text.find("附表止"); at != std::string::npos;
                 at = text.find("附表止", at + 1))
                ++shown;
            EXPECT_EQ(shown, 2) << "page " << p << "\n" << text;
        }
    }
}

// Memos our layout filled, beside labels and amounts, under a framed title that reaches past
// the body's right edge (and on some pages its left edge too), as a band's frame half outside
// the band leaves it: the text document's reader fits its table to the body and narrows every
// column alike, so the memo's cell lost a point or two of the room its lines were fitted to;
// lines broke a word early, and the row's fixed height cut off the lines they pushed down.
// Every line prints whole on its page. Papers, margins, faces, sizes, widths, frames, mixed
// Chinese and Latin text and how far the title reaches vary.
TEST_F(OdfExports, MemosKeepEveryLineWhereContentReachesPastTheBodyInTheTextDocument) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfinfo") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftotext, pdfinfo, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Paper {
        double width, height, left, right; // millimetres
    };
    // A document's pages share their paper, as a report's do.
    const Paper papers[] = {{176, 250, 25, 15}, {210, 297, 10, 10}, {297, 210, 6.35, 6.35}};
    struct Case {
        int paper;
        const char* face;
        int size;
        double width;          // the memos', units
        double before, beyond; // how far the title reaches past the body's edges, units
        double frameWidth;     // the memos framed on every side when above 0
        TpgwFrameStyle frameStyle;
    };
    const Case cases[] = {
        {0, "黑体", 12, 350.02, 0, 1, 0, fsSolid},
        {0, "宋体", 11, 420, 0, 3, 0, fsSolid},
        {0, "Arial", 9, 380, 2, 2, 1, fsDash},
        {1, "Arial", 10, 560, 0, 6, 0, fsSolid},
        {1, "Courier New", 10, 500, 0, 2, 1, fsSolid},
        {1, "黑体", 9, 600, 0, 12, 2, fsDouble},
        {2, "宋体", 12, 700, 2, 4, 0, fsSolid},
        {2, "Courier New", 11, 900, 0, 30, 0, fsSolid},
    };
    static const char* sentences[] = {
        "副主任医师，专注 obstetric screening（NT、fetal echo）及 breast BI-RADS 评估，参与 "
        "contrast-enhanced US 课题。",
        "主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二、四上午 "
        "CDFI 专家门诊，兼任科室 quality control 组长。",
        "甲状腺右叶见低回声结节，边界清，形态规则，内见点状血流信号，建议随访复查。",
        "主治医师，vascular Doppler 与颈动脉 IMT 测量，周末 on-call。",
        "进修医师，来自 county hospital，学习 MSK ultrasound 与 elastography。",
        "住院医师（第3年），在上级医师指导下完成routine abdomen与urinary tract检查，报告须经senior "
        "review后签发。",
        "Ledger balance reconciled against the quarterly statement; invoice approval pending.",
        "肝内回声均匀，胆囊壁光滑。",
    };
    constexpr double kUnitsPerMm = 96 / 25.4;
    unsigned next = 7;
    for (int d = 0; d < static_cast<int>(std::size(papers)); ++d) {
        SCOPED_TRACE(d);
        const Paper& paper = papers[d];
        pages.clear();
        std::vector<const Case*> shown;
        std::vector<std::vector<std::string>> laid;
        for (const Case& c : cases) {
            if (c.paper != d) continue;
            TpgwReportPage* page = NewPage();
            page->SetWidth(paper.width * kUnitsPerMm);
            page->SetHeight(paper.height * kUnitsPerMm);
            page->SetLeftMargin(paper.left);
            page->SetRightMargin(paper.right);
            page->SetTopMargin(15);
            page->SetBottomMargin(15);
            const double body = (paper.width - paper.left - paper.right) * kUnitsPerMm;
            TpgwMemoView* title =
                Memo(page, -c.before, 0, body + c.before + c.beyond, 30, "随机组合报表", haCenter);
            title->Frame()->SetTyp(ftAll);
            title->Frame()->SetWidth(2);
            std::vector<std::string> lines;
            double top = 40;
            const double bottom = (paper.height - 30) * kUnitsPerMm;
            for (int row = 1; top < bottom - 220; ++row) {
                std::string text = (row < 10 ? "0" : "") + std::to_string(row);
                for (unsigned s = 0, n = 2 + next % 3; s < n; ++s) {
                    next = next * 1103515245u + 12345u;
                    text += ((next >> 8) % 3 == 0 ? "\r\n" : " ") +
                            std::string(sentences[(next >> 16) % std::size(sentences)]);
                }
                Memo(page, 0, top, 70, 18, "R" + std::to_string(1000 + row));
                TpgwMemoView* memo = Memo(page, 72, top, c.width, 20, text);
                memo->SetWordWrap(true);
                memo->Font()->SetName(c.face);
                memo->Font()->SetSize(c.size);
                if (c.frameWidth > 0) {
                    memo->Frame()->SetTyp(ftAll);
                    memo->Frame()->SetStyle(c.frameStyle);
                    memo->Frame()->SetWidth(c.frameWidth);
                }
                memo->SetHeight(memo->CalcHeight());
                if (72 + c.width + 60 <= body)
                    Memo(page, 72 + c.width + 2, top, body - c.width - 74, 18,
                         std::to_string(row * 37) + ".50", haRight);
                top += memo->Height() + 4;
                for (std::string& line : LaidLines(memo))
                    lines.push_back(std::move(line));
            }
            ASSERT_LT(top, bottom) << c.face << " " << c.size;
            shown.push_back(&c);
            laid.push_back(lines);
        }
        TpgwODTExport filter(TpgwCustomExportFilter::UnlistedTag{});
        filter.SetShowProgress(false);
        filter.SetReport(report.get());
        const std::string pdf = ReaderPdf(filter, "beyond" + std::to_string(d));
        ASSERT_FALSE(pdf.empty());
        ExpectLinesOnTheirPages(pdf, laid, false, [&shown](std::size_t p) {
            return std::string(shown[p]->face) + " " + std::to_string(shown[p]->size) + " " +
                   std::to_string(shown[p]->width);
        });
    }
}

// A memo framed on every side beside columns narrower than the text document's reader allows
// (small objects whose edges lie a unit or less apart, rows below the memo), right of the memo
// or left of it. The reader's minimum for each came out of the memo's own column, the widest:
// the side beyond the narrow columns stood all their added room away from ours, a few points
// across the page. Each side prints within a pixel or two of ours.
TEST_F(OdfExports, NarrowColumnsBesideAFramedMemoLeaveItsSidesWhereOursAre) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, pdftoppm, unzip, xmllint or python3 is missing: "
                                  "scripts/setup --test installs them";
    struct Case {
        double memoLeft, narrowLeft; // units from the body's left
    };
    const Case cases[] = {{0, 410}, {110, 0}};
    constexpr double kTop = 20, kHeight = 60, kWidth = 400;
    for (const Case& c : cases) {
        TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
        TpgwMemoView* memo = Memo(page, c.memoLeft, kTop, kWidth, kHeight, "Framed memo");
        memo->Frame()->SetTyp(ftAll);
        // Each small memo a little further along than the one above it: its two edges and the
        // next one's leave columns of 0.7 units.
        for (int k = 0; k < 12; ++k)
            Memo(page, c.narrowLeft + 0.7 * k, kTop + kHeight + 10 + 18 * k, 30, 16, "x");
    }
    const std::string pdf = ReaderPdf(*odt, "narrow");
    ASSERT_FALSE(pdf.empty());
    const double margin = 10 * 96 / 25.4;
    for (std::size_t p = 0; p < std::size(cases); ++p) {
        const Printed print = ReadPrint(pdf, dir / ("narrow" + std::to_string(p)), 96,
                                        static_cast<int>(p) + 1);
        ASSERT_GT(print.Page.Width, 0);
        const Summed ink(print.Page);
        const int top = static_cast<int>(margin + kTop) + 5;
        const int bottom = static_cast<int>(margin + kTop + kHeight) - 5;
        for (const double side : {cases[p].memoLeft, cases[p].memoLeft + kWidth}) {
            // The line: the pixel column near ours with ink down the memo's height.
            const int ours = static_cast<int>(std::lround(margin + side));
            int found = -1;
            double most = 0;
            for (int x = ours - 20; x <= ours + 20; ++x)
                if (const double down = ink.In(x, top, x, bottom); down > most)
                    most = down, found = x;
            EXPECT_GE(most, 0.5 * (bottom - top)) << "page " << p + 1 << " side at " << side;
            EXPECT_LE(std::abs(found - ours), 2)
                << "page " << p + 1 << " side at " << side << ": pixel " << found << " for "
                << ours;
        }
    }
}

// Memos whose lines fill them to the foot (a fixed memo cut to the lines it shows), framed in
// single lines, between a row above and one right below that have room to spare, or between
// blank gaps. The text document's reader draws each frame line inside its cell, where ours
// stands astride the edge over the text's foot, and cuts the cell's text at the lines' inner
// edges: the last line lost its foot to the bottom line, the top line pushing the text down.
// In Writer's print the room between each memo's lines holds all its lines, the lines stand
// at most half their width off ours, and every other row edge stays where ours is. Faces,
// sizes, line counts, frame widths, styles and neighbours vary.
TEST_F(OdfExports, ALastLineFillingAFramedMemoKeepsItsFootInTheTextDocument) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext") || !HaveReaders())
        LUMETRA_MISSING_TOOL() << "soffice, poppler-utils, unzip, xmllint or python3 is "
                                  "missing: scripts/setup --test installs them";
    struct Case {
        const char* face;
        int size;
        int lines;
        double width; // of the frame line, on every side
        TpgwFrameStyle style;
        bool labels; // rows of text right above and below; else blank gaps
    };
    const Case cases[] = {
        {"Arial", 10, 2, 2, fsSolid, true},     {"黑体", 9, 2, 2, fsSolid, true},
        {"宋体", 12, 3, 3, fsSolid, true},      {"Courier New", 11, 4, 3, fsSolid, false},
        {"Arial", 14, 2, 3, fsSolid, false},    {"黑体", 12, 2, 2, fsSolid, true},
        {"宋体", 9, 2, 1, fsSolid, false},      {"Arial", 8, 3, 2, fsDashDot, true},
        {"黑体", 11, 2, 3, fsDashDotDot, true}, {"Courier New", 9, 2, 2, fsDash, false},
    };
    constexpr double kMargin = 10 * 96 / 25.4;
    struct Placed {
        std::string first, last; // a word of the memo's first and last line
        double top, bottom;      // the memo's edges, units from the page's top
        double need;             // the room its lines need in the reader
    };
    std::vector<Placed> placed;
    // One tall page: its rows' edges are read from the top down.
    TpgwReportPage* page = NewPage(794, 1600, false, {10, 10, 10, 10});
    double top = 0;
    int word = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const double around = c.labels ? 20 : 8;
        if (c.labels) Memo(page, 0, top, 300, around, "Above" + std::to_string(k));
        // The step between the lines: a memo of one line is that and twice its gap high.
        TpgwMemoView* memo = Memo(page, 0, top + around, 360, 20, "x");
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        const double pitch = memo->CalcHeight() - 2 * memo->GapY();
        std::string text;
        for (int w = 0; w < 12 * c.lines; ++w)
            text += "gypsy" + std::to_string(++word) + " ";
        memo->SetText(text);
        memo->SetHeight(c.lines * pitch);
        memo->Frame()->SetTyp(ftAll);
        memo->Frame()->SetStyle(c.style);
        memo->Frame()->SetWidth(c.width);
        const std::vector<std::string> lines = LaidLines(memo);
        ASSERT_GT(lines.size(), static_cast<std::size_t>(c.lines)) << c.face;
        // LaidLines drops the blanks: each line's first word ends where the next begins.
        const auto firstWord = [](const std::string& line) {
            const std::size_t next = line.find("gypsy", 5);
            return line.substr(0, next);
        };
        const double memoTop = top + around, memoBottom = memoTop + c.lines * pitch;
        // The reader sets a line's baseline four fifths down it; the face reaches its
        // descent below.
        const double descent = TFontMeasurer::ForFont(memo->Font()->Data())->Metrics().Descent;
        placed.push_back({firstWord(lines[0]),
                          firstWord(lines[static_cast<std::size_t>(c.lines) - 1]), memoTop,
                          memoBottom, (c.lines - 0.2) * pitch + std::min(0.2 * pitch, descent)});
        if (c.labels) Memo(page, 0, memoBottom, 300, around, "Below" + std::to_string(k));
        top = memoBottom + around + 12;
    }
    Memo(page, 0, top, 300, 20, "End");

    // Every row edge but the memos' own stands where ours does; those go out by the line's
    // width at most.
    const std::vector<double> sheet = RowHeights(Package(*ods, "sheet.zip"));
    const std::vector<double> text = RowHeights(Package(*odt, "text.zip"));
    ASSERT_EQ(text.size(), sheet.size());
    double total = 0, sheetTotal = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        total += text[i];
        sheetTotal += sheet[i];
        const double ours = sheetTotal * 37.82;
        const auto edgeOf = [&](std::size_t k) {
            return std::abs(ours - placed[k].top) < 0.1 || std::abs(ours - placed[k].bottom) < 0.1;
        };
        std::size_t k = 0;
        while (k < placed.size() && !edgeOf(k))
            ++k;
        const double off = (total - sheetTotal) * 37.82;
        if (k == placed.size()) {
            EXPECT_NEAR(off, 0, 0.15) << "the edge at " << ours;
        } else {
            const bool isTop = std::abs(ours - placed[k].top) < 0.1;
            const double out = isTop ? -off : off;
            EXPECT_GE(out, -0.15) << "case " << k << (isTop ? " top" : " bottom");
            EXPECT_LE(out, cases[k].width + 0.15) << "case " << k << (isTop ? " top" : " bottom");
        }
    }

    const std::string print = ReaderPdf(*odt, "feet");
    ASSERT_FALSE(print.empty());
    constexpr int kDpi = 192;
    constexpr double kPx = kDpi / 96.0;
    const Printed theirs = ReadPrint(print, dir / "feet", kDpi);
    ASSERT_GT(theirs.Page.Width, 0);
    // Whether row y is a frame line's across the memo (inked along most of it, dashes too).
    const auto lineRow = [&theirs](int y) {
        int inked = 0, all = 0;
        for (int x = static_cast<int>((kMargin + 8) * kPx); x < (kMargin + 352) * kPx; ++x, ++all)
            inked += theirs.Page.At(x, y) >= 0.35 ? 1 : 0;
        return inked >= 0.25 * all;
    };
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + ", " +
                     std::to_string(c.lines) + " lines, frame " + std::to_string(c.width) +
                     " style " + std::to_string(c.style));
        const auto first = theirs.Words.find(placed[k].first);
        const auto last = theirs.Words.find(placed[k].last);
        ASSERT_NE(first, theirs.Words.end()) << placed[k].first << " is not printed";
        ASSERT_NE(last, theirs.Words.end()) << placed[k].last << " is not printed";
        // The inner edges of the top and bottom lines: up from the first line's words, down
        // from the last line's baseline (below it only descenders stand).
        int lineAbove = static_cast<int>(first->second[1]);
        while (lineAbove > 0 && !lineRow(lineAbove))
            --lineAbove;
        const auto& b = last->second;
        int lineBelow = static_cast<int>(b[1] + 0.75 * (b[3] - b[1]));
        while (lineBelow < theirs.Page.Height && !lineRow(lineBelow))
            ++lineBelow;
        ASSERT_LT(lineBelow, theirs.Page.Height) << "no bottom line";
        // The reader cuts its text at those edges: its lines, each as tall as ours, and the
        // last one's glyphs need the room (a unit less is the rows' and lines' rounding).
        EXPECT_GE(lineBelow - lineAbove - 1, placed[k].need * kPx - kPx - 0.5)
            << "the room between the lines is short of the text";
        const double ourLine = (kMargin + placed[k].bottom - c.width / 2) * kPx;
        EXPECT_NEAR(lineBelow, ourLine, (c.width / 2 + 1) * kPx + 1) << "the bottom line";
    }
}
