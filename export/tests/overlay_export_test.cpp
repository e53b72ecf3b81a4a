// A watermark: a memo turned by an angle on an overlay band, across the rows of every page, in
// the table formats (RTF, ODT, ODS, HTML), in LibreOffice's reading of them and in a browser's
// print.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/html_export.h"
#include "export/odf_export.h"
#include "export/rtf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/text_export.h"
#include "export/xml_export.h"
#include "report/band.h"
#include "testing/browser_print.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

struct Watermark {
    int rotation;
    double pageWidth, pageHeight;  // report units
    int pages;
    double left, top, width, height;  // the memo on the paper
    int size;
    const char* text;
    bool onTop;
};

// Papers A4, Letter, A4 across and 241.3 x 279.4 mm; 1, 2, 3 and 5 pages; wide, tall and small
// boxes; short and long texts.
const std::vector<Watermark> kWatermarks = {
    {30, 794, 1123, 2, 80, 300, 640, 320, 60, "内部资料 仅供参考", false},
    {45, 816, 1056, 1, 200, 250, 420, 420, 72, "机密", true},
    {90, 1123, 794, 5, 500, 40, 120, 700, 40, "内部资料仅供参考 DRAFT", false},
    {270, 794, 1123, 3, 40, 120, 100, 500, 36, "COPY 副本", false},
    {330, 912, 1056, 5, 120, 380, 600, 300, 54, "样本 SAMPLE 样本", false},
};

constexpr int kRows = 30;

std::string Marker(int page, int row) {
    return "P" + std::to_string(page) + "R" + std::to_string(row) + "X";
}

class OverlayExports : public PageExportFixture {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        rtf = std::make_unique<TpgwRTFExport>(TpgwCustomExportFilter::UnlistedTag{});
        ods = std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
        odt = std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
        html = std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{});
        for (TpgwCustomExportFilter* f : {static_cast<TpgwCustomExportFilter*>(rtf.get()),
                                          static_cast<TpgwCustomExportFilter*>(ods.get()),
                                          static_cast<TpgwCustomExportFilter*>(odt.get()),
                                          static_cast<TpgwCustomExportFilter*>(html.get())}) {
            f->SetShowProgress(false);
            f->SetReport(report.get());
        }
    }
    void TearDown() override {
        rtf.reset();
        ods.reset();
        odt.reset();
        html.reset();
        PageExportFixture::TearDown();
    }
    // Pages of rows of markers under (or over) the watermark, which covers some of them.
    void Build(const Watermark& w) {
        for (int p = 0; p < w.pages; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetWidth(w.pageWidth);
            page->SetHeight(w.pageHeight);
            for (int r = 0; r < kRows; ++r)
                Memo(page, 40, 40 + r * 22, 400, 20, Marker(p, r) + " 患者 " + std::to_string(r));
            auto* band = new TpgwOverlay(page);
            band->SetParent(page);
            band->SetBounds(0, 20, w.pageWidth, w.pageHeight - 40);
            band->SetPrintOnTop(w.onTop);
            auto* memo = new TpgwMemoView(band);
            memo->SetParent(band);
            memo->SetBounds(w.left, w.top - 20, w.width, w.height);
            memo->SetText(w.text);
            memo->SetRotation(w.rotation);
            memo->SetHAlign(haCenter);
            memo->SetVAlign(vaCenter);
            memo->Font()->SetName("黑体");
            memo->Font()->SetSize(w.size);
            memo->Font()->SetColor(0xC0C0C0);
        }
    }
    std::string Save(TpgwCustomExportFilter& filter, const std::string& name) {
        const std::string file = dir / name;
        TempDir::WriteAll(file, Run(filter));
        return file;
    }
    std::string Part(const std::string& package, const std::string& part) {
        return RunTool("unzip -p '" + package + "' '" + part + "'");
    }

    TempDir dir;
    std::unique_ptr<TpgwRTFExport> rtf;
    std::unique_ptr<TpgwODSExport> ods;
    std::unique_ptr<TpgwODTExport> odt;
    std::unique_ptr<TpgwHTMLExport> html;
};

double Attribute(const std::string& element, const std::string& name) {
    const std::regex value(name + R"re(="(-?[\d.]+)cm")re");
    std::smatch m;
    return std::regex_search(element, m, value) ? std::stod(m[1]) : -1;
}

std::vector<std::string> Frames(const std::string& content) {
    static const std::regex frame(R"re(<draw:frame [^>]*draw:name="Overlay\d+"[^>]*>)re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), frame);
         it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// The height (cm) of the rows from the one holding from to the one before the one holding to.
double RowsBetween(const std::string& content, std::size_t from, std::size_t to) {
    static const std::regex row(R"re(<table:table-row table:style-name="ro([\d.]+)")re");
    const std::size_t start = content.rfind("<table:table-row", from);
    const std::size_t end = content.rfind("<table:table-row", to);
    double sum = 0;
    for (auto it = std::sregex_iterator(content.begin() + static_cast<std::ptrdiff_t>(start),
                                        content.begin() + static_cast<std::ptrdiff_t>(end), row);
         it != std::sregex_iterator(); ++it)
        sum += std::stod((*it)[1]);
    return sum;
}

} // namespace

// Each page's watermark stands beside the rows, on its page, at its place and size, as a
// picture of the memo turned as ours draws it: a table cell cannot hold a memo lying across
// other cells (cut up, it lost its picture on the first page in RTF, stood upright in ODT
// and turned a sliver in ODS).
TEST_F(OverlayExports, EachPageCarriesItsWatermarkAtItsPlaceBesideTheRows) {
    for (const Watermark& w : kWatermarks) {
        SCOPED_TRACE(std::to_string(w.rotation) + "° on " + std::to_string(w.pages) + " pages");
        pages.clear();
        Build(w);
        const double cm = 1 / 37.8;

        const std::string doc = Run(*rtf);
        const std::string picture = "\\pngblip\\picw" + std::to_string(std::lround(w.width * 2)) +
                                    "\\pich" + std::to_string(std::lround(w.height * 2));
        EXPECT_EQ(Count(doc, "\\shpinst"), w.pages);
        EXPECT_EQ(Count(doc, picture), w.pages);
        EXPECT_EQ(Count(doc, "\\shpleft" + std::to_string(std::lround(w.left * 15)) + "\\shptop" +
                                 std::to_string(std::lround(w.top * 15)) + "\\shpright" +
                                 std::to_string(std::lround((w.left + w.width) * 15))),
                  w.pages);
        EXPECT_EQ(Count(doc, w.onTop ? "\\shpfblwtxt0" : "\\shpfblwtxt1"), w.pages);
        // Each after its page's rows and before the next page's, in no row's cell.
        std::size_t at = 0;
        for (int p = 0; p < w.pages; ++p) {
            const std::size_t last = doc.find(Marker(p, kRows - 1));
            const std::size_t shape = doc.find("\\shpinst", at);
            ASSERT_NE(last, std::string::npos);
            ASSERT_NE(shape, std::string::npos);
            EXPECT_LT(last, shape) << "page " << p;
            if (p + 1 < w.pages) EXPECT_LT(shape, doc.find(Marker(p + 1, 0))) << "page " << p;
            EXPECT_GT(doc.find("\\trowd", doc.rfind("\\row}", shape)), shape) << "in a row";
            at = shape + 1;
        }
        EXPECT_FALSE(Has(doc, "SAMPLE") || Has(doc, "DRAFT"));

        for (TpgwODFExport* filter :
             {static_cast<TpgwODFExport*>(odt.get()), static_cast<TpgwODFExport*>(ods.get())}) {
            const bool text = filter == odt.get();
            SCOPED_TRACE(text ? "odt" : "ods");
            const std::string package = Save(*filter, text ? "w.odt" : "w.ods");
            const std::string content = Part(package, "content.xml");
            const std::vector<std::string> frames = Frames(content);
            ASSERT_EQ(static_cast<int>(frames.size()), w.pages) << content;
            const std::string manifest = Part(package, "META-INF/manifest.xml");
            for (int p = 0; p < w.pages; ++p) {
                const std::string& frame = frames[static_cast<std::size_t>(p)];
                const std::string name = "overlay" + std::to_string(p + 1) + ".png";
                EXPECT_TRUE(Has(manifest, "\"image/png\" manifest:full-path=\"Pictures/" + name));
                if (p == 0) {
                    // With alpha: the rows show where the memo leaves the paper white.
                    const std::string png = Part(package, "Pictures/" + name);
                    ASSERT_GT(png.size(), 26u);
                    EXPECT_EQ(png.substr(1, 3), "PNG");
                    EXPECT_EQ(png[25], 6) << "RGBA";
                }
                EXPECT_NEAR(Attribute(frame, "svg:width"), w.width * cm, 0.01);
                EXPECT_NEAR(Attribute(frame, "svg:height"), w.height * cm, 0.01);
                if (text) {
                    EXPECT_TRUE(Has(frame, "text:anchor-page-number=\"" + std::to_string(p + 1)));
                    EXPECT_NEAR(Attribute(frame, "svg:x"), w.left * cm, 0.01);
                    EXPECT_NEAR(Attribute(frame, "svg:y"), w.top * cm, 0.01);
                } else {
                    // In the first cell of its page's first row, as far below the first
                    // marker's row as ours.
                    const std::size_t place = content.find(frame);
                    const std::size_t first = content.find(Marker(p, 0));
                    EXPECT_LT(place, first);
                    if (p > 0) EXPECT_GT(place, content.find(Marker(p - 1, kRows - 1)));
                    EXPECT_NEAR(Attribute(frame, "svg:x"), (w.left - 40) * cm, 0.01);
                    EXPECT_NEAR(Attribute(frame, "svg:y") - RowsBetween(content, place, first),
                                (w.top - 40) * cm, 0.01);
                }
            }
            // The rows keep their cells, which the watermark no longer cuts.
            for (int p = 0; p < w.pages; ++p)
                EXPECT_EQ(Count(content, Marker(p, kRows / 2)), 1);
            EXPECT_FALSE(Has(content, "SAMPLE") || Has(content, "DRAFT"));
            int status = -1;
            const std::string lint = RunTool(
                "unzip -p '" + package + "' content.xml | xmllint --noout -", &status);
            EXPECT_EQ(status, 0) << lint;
        }
    }
}

// A watermark drawn alike on every page of a long report is drawn once (it took four fifths
// of a long RTF export), but a page whose watermark differs in text, angle, colour or its
// band's face keeps its own picture, in every table format.
TEST_F(OverlayExports, EachPageKeepsItsOwnWatermarkWhereTheyDiffer) {
    if (!HaveTool("unzip")) LUMETRA_MISSING_TOOL() << "unzip is missing";
    const std::size_t count = DifferingWatermarkPages();
    // Each page's picture, as each format holds it.
    const auto expect = [&](const std::vector<std::string>& pictures) {
        ASSERT_EQ(pictures.size(), count);
        EXPECT_EQ(pictures.back(), pictures.front());
        for (std::size_t i = 0; i + 1 < pictures.size(); ++i)
            for (std::size_t j = i + 1; j + 1 < pictures.size(); ++j)
                EXPECT_NE(pictures[i], pictures[j]) << "pages " << i + 1 << " and " << j + 1;
    };
    {
        SCOPED_TRACE("rtf");
        const std::string doc = Run(*rtf);
        std::vector<std::string> pictures;
        for (std::size_t at = doc.find("\\pngblip"); at != std::string::npos;
             at = doc.find("\\pngblip", at + 1))
            pictures.push_back(doc.substr(at, doc.find('}', at) - at));
        expect(pictures);
    }
    {
        SCOPED_TRACE("odt");
        const std::string package = Save(*odt, "w.odt");
        std::vector<std::string> pictures;
        for (std::size_t k = 1; k <= count; ++k)
            pictures.push_back(Part(package, "Pictures/overlay" + std::to_string(k) + ".png"));
        expect(pictures);
    }
    {
        SCOPED_TRACE("html");
        html->SetFileName(dir / "w.html");
        Drive(*html);
        const std::string text = TempDir::ReadAll(dir / "w.html");
        std::vector<std::string> pictures;
        static const std::regex img(R"re(<img src="([^"]+\.png)")re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), img);
             it != std::sregex_iterator(); ++it)
            pictures.push_back(TempDir::ReadAll(dir / (*it)[1].str()));
        expect(pictures);
    }
}

// As LibreOffice prints them: as many pages as ours, on each its rows, and its watermark
// picture at its size.
TEST_F(OverlayExports, LibreOfficePrintsTheWatermarkOnEveryPageAndKeepsTheRows) {
    if (!HaveTool("soffice") || !HaveTool("pdftotext") || !HaveTool("pdfimages") ||
        !HaveTool("unzip") || !HaveTool("xmllint"))
        LUMETRA_MISSING_TOOL() << "soffice, poppler-utils, unzip or xmllint is missing";
    for (const Watermark& w : {kWatermarks[0], kWatermarks[4]}) {
        SCOPED_TRACE(std::to_string(w.rotation) + "° on " + std::to_string(w.pages) + " pages");
        pages.clear();
        Build(w);
        Save(*rtf, "rtf.rtf");
        Save(*odt, "odt.odt");
        Save(*ods, "ods.ods");
        int status = -1;
        const std::string log = RunTool("cd '" + dir.Path() + "' && " + Office::Command() +
                                            "--convert-to pdf rtf.rtf odt.odt ods.ods",
                                        &status);
        ASSERT_EQ(status, 0) << log;
        for (const std::string format : {"rtf", "odt", "ods"}) {
            SCOPED_TRACE(format);
            const std::string pdf = "'" + (dir / (format + ".pdf")) + "'";
            const std::string info = RunTool("pdfinfo " + pdf);
            EXPECT_TRUE(Has(info, "Pages:           " + std::to_string(w.pages))) << info;
            // "page num type width height ...": one picture of the watermark a page.
            const std::string images = RunTool("pdfimages -list " + pdf);
            const std::regex line(R"re(\n\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+))re");
            std::vector<int> perPage(static_cast<std::size_t>(w.pages) + 1, 0);
            for (auto it = std::sregex_iterator(images.begin(), images.end(), line);
                 it != std::sregex_iterator(); ++it) {
                const int page = std::stoi((*it)[1]);
                if (page >= 1 && page <= w.pages &&
                    std::abs(std::stoi((*it)[2]) - std::lround(w.width * 2)) <= 2 &&
                    std::abs(std::stoi((*it)[3]) - std::lround(w.height * 2)) <= 2)
                    ++perPage[static_cast<std::size_t>(page)];
            }
            for (int p = 1; p <= w.pages; ++p) {
                EXPECT_EQ(perPage[static_cast<std::size_t>(p)], 1) << "page " << p << "\n" << images;
                const std::string words =
                    RunTool("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                            " " + pdf + " -");
                for (int r = 0; r < kRows; ++r)
                    EXPECT_TRUE(Has(words, Marker(p - 1, r))) << "page " << p << "\n" << words;
            }
        }
    }
}

// The formats of bare cells (the spreadsheet XML, CSV, plain text) have no place for a picture
// over the rows: the watermark stays out, and every row under it keeps its cell and text.
TEST_F(OverlayExports, TheCellFormatsKeepEveryRowUnderTheWatermark) {
    for (const Watermark& w : kWatermarks) {
        SCOPED_TRACE(std::to_string(w.rotation) + "° on " + std::to_string(w.pages) + " pages");
        pages.clear();
        Build(w);
        // Beside the rows, a short text the watermark covers whole.
        const double inner = std::max(w.left + 5, 450.0);
        const bool covered = inner + 50 <= w.left + w.width - 5;
        if (covered)
            for (int p = 0; p < w.pages; ++p)
                Memo(pages[static_cast<std::size_t>(p)], inner, w.top + w.height / 2 - 10, 50, 20,
                     "Q" + std::to_string(p) + "X");
        // An overlay printed on top comes after the rows, as the engine hands it over.
        for (TpgwReportPage* page : pages)
            for (TpgwComponent* object : page->AllObjects())
                if (auto* band = dynamic_cast<TpgwOverlay*>(object); band && w.onTop) {
                    band->SetParent(nullptr);
                    band->SetParent(page);
                    break;
                }
        TpgwXMLExport xml(TpgwCustomExportFilter::UnlistedTag{});
        TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
        TpgwSimpleTextExport txt(TpgwCustomExportFilter::UnlistedTag{});
        for (TpgwCustomExportFilter* filter : {static_cast<TpgwCustomExportFilter*>(&xml),
                                               static_cast<TpgwCustomExportFilter*>(&csv),
                                               static_cast<TpgwCustomExportFilter*>(&txt)}) {
            SCOPED_TRACE(filter == &xml ? "xml" : filter == &csv ? "csv" : "txt");
            filter->SetShowProgress(false);
            filter->SetReport(report.get());
            const std::string out = Run(*filter);
            for (int p = 0; p < w.pages; ++p)
                for (int r = 0; r < kRows; ++r)
                    EXPECT_EQ(Count(out, Marker(p, r)), 1) << Marker(p, r);
            for (int p = 0; covered && p < w.pages; ++p)
                EXPECT_EQ(Count(out, "Q" + std::to_string(p) + "X"), 1) << "page " << p;
        }
    }
}

// In HTML the watermark is a picture placed on its page beside the table: in the table it took
// the cells of the rows under it, whose text then went from the document and from the print.
TEST_F(OverlayExports, HtmlKeepsEveryRowUnderTheWatermarkAndPrintsItOnItsPage) {
    const bool browser = HaveBrowser() && HaveTool("pdftotext") && HaveTool("pdfimages");
    if (!browser) std::cerr << "chromium or poppler-utils is missing: the print goes unchecked\n";
    // 30°, 45°, 90° and 330°; 1, 2 and 3 pages; A4, Letter, A4 across and 241.3 x 279.4 mm;
    // under and over the rows.
    std::vector<Watermark> cases = {kWatermarks[0], kWatermarks[1], kWatermarks[2], kWatermarks[4]};
    cases[2].pages = 3;
    cases[3].pages = 2;
    cases[3].onTop = true;
    cases.push_back({30, 794, 1123, 1, 20, 30, 700, 700, 110, "内部资料", false});
    for (const Watermark& w : cases) {
        SCOPED_TRACE(std::to_string(w.rotation) + "° on " + std::to_string(w.pages) + " pages");
        pages.clear();
        Build(w);
        const TempDir out;
        html->SetFileName(out / "r.html");
        Drive(*html);
        const std::string doc = TempDir::ReadAll(out / "r.html");
        for (int p = 0; p < w.pages; ++p)
            for (int r = 0; r < kRows; ++r)
                EXPECT_EQ(Count(doc, Marker(p, r) + " 患者"), 1) << Marker(p, r);
        // One picture a page at the memo's size, outside the rows' cells' flow.
        const std::string picture = "width=\"" + std::to_string(std::lround(w.width)) +
                                    "\" height=\"" + std::to_string(std::lround(w.height)) + "\"";
        EXPECT_EQ(Count(doc, picture), w.pages) << doc;
        EXPECT_EQ(Count(doc, w.onTop ? "z-index: 2" : "z-index: -1"), w.pages);
        // A document a page: each holds its own page's picture and rows.
        html->SetMultipage(true);
        html->SetFileName(out / "m.html");
        Drive(*html);
        html->SetMultipage(false);
        for (int p = 0; p < w.pages; ++p) {
            const std::string page =
                TempDir::ReadAll(out / ("m.files/" + std::to_string(p + 1) + ".html"));
            EXPECT_EQ(Count(page, picture), 1) << "page " << p;
            for (int r = 0; r < kRows; ++r)
                EXPECT_EQ(Count(page, Marker(p, r) + " 患者"), 1) << Marker(p, r);
        }
        if (!browser) continue;
        ASSERT_EQ(PrintHtmlToPdf(out / "r.html", out / "r.pdf"), "");
        const std::string pdf = "'" + (out / "r.pdf") + "'";
        const std::string all = RunTool("pdftotext " + pdf + " -");
        EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), w.pages) << all;
        const std::string images = RunTool("pdfimages -list " + pdf);
        const std::regex line(R"re(\n\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+))re");
        std::vector<int> perPage(static_cast<std::size_t>(w.pages) + 1, 0);
        for (auto it = std::sregex_iterator(images.begin(), images.end(), line);
             it != std::sregex_iterator(); ++it) {
            const int page = std::stoi((*it)[1]);
            if (page >= 1 && page <= w.pages &&
                std::abs(std::stoi((*it)[2]) - std::lround(w.width * 2)) <= 2)
                ++perPage[static_cast<std::size_t>(page)];
        }
        for (int p = 1; p <= w.pages; ++p) {
            EXPECT_EQ(perPage[static_cast<std::size_t>(p)], 1) << "page " << p << "\n" << images;
            const std::string n = std::to_string(p);
            const std::string printed =
                RunTool("pdftotext -f " + n + " -l " + n + " " + pdf + " -");
            for (int r = 0; r < kRows; ++r)
                EXPECT_TRUE(Has(printed, Marker(p - 1, r))) << "page " << p << "\n" << printed;
        }
    }
}
