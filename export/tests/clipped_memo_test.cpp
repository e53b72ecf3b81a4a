// A memo whose text is taller than its box: clipped, our pages show only the lines its box
// holds, and so must every export that lays the text out as our pages do; the lines past it
// would stand over the rows below (or above) it. A memo that is not clipped keeps them all, and
// the data exports keep a memo's whole text whatever its box shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw_text.h"
#include "export/csv_export.h"
#include "export/html_export.h"
#include "export/odf_export.h"
#include "export/rtf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/text_export.h"
#include "report/memo_view.h"
#include "testing/browser_print.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

class ClippedMemos : public PageExportFixture {
protected:
    struct Case {
        const char* face;
        int size;
        double height;
        int frame; // its width, 0 for none
        TpgwVAlign valign;
        bool clipped;
    };
    // Faces, sizes, heights, frames and alignments: a line or two in view of six, one cut in
    // half at either end, none past the box (the last case).
    static const std::vector<Case>& Cases() {
        static const std::vector<Case> cases = {
            {"宋体", 11, 26, 1, vaTop, true},
            {"Arial", 10, 15, 0, vaTop, true},
            {"Arial", 10, 44, 2, vaTop, true},
            {"Courier New", 12, 34, 0, vaBottom, true},
            {"黑体", 14, 50, 1, vaCenter, true},
            {"Times New Roman", 9, 22, 3, vaBottom, true},
            {"宋体", 9, 30, 0, vaCenter, true},
            {"宋体", 11, 26, 1, vaTop, false},
            {"Courier New", 10, 34, 0, vaBottom, false},
            {"Arial", 10, 110, 1, vaTop, true},
        };
        return cases;
    }
    static std::string Tag(std::size_t c, int line) {
        return "K" + std::to_string(c + 1) + "L" + std::to_string(line) + "X";
    }
    static constexpr int kLines = 6;

    // One page of every case, each memo in a row of its own with a gap below it, and which of
    // their lines a reader must see, which not, and the lines of the memos that are not clipped.
    // A line within a few units of the box's edge is left unjudged.
    void MakePage(std::vector<std::string>& shown, std::vector<std::string>& hidden,
                  std::vector<std::string>& unclipped) {
        TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
        double top = 60;
        for (std::size_t c = 0; c < Cases().size(); ++c) {
            const Case& k = Cases()[c];
            std::string text;
            for (int l = 1; l <= kLines; ++l)
                text += (l > 1 ? "\r\n" : "") + Tag(c, l);
            TpgwMemoView* memo = Memo(page, 60 + 90.0 * static_cast<double>(c % 2), top,
                                      240 + 40.0 * static_cast<double>(c % 3), k.height, text);
            memo->Font()->SetName(k.face);
            memo->Font()->SetSize(k.size);
            memo->SetVAlign(k.valign);
            memo->SetClipped(k.clipped);
            if (k.frame > 0) {
                memo->Frame()->SetTyp(ftAll);
                memo->Frame()->SetWidth(k.frame);
            }
            top += k.height + 36;
            const double pitch = TpgwDrawText::LinePitch(k.size, 2);
            const double room = k.height - 2 - k.frame;
            const double total = kLines * pitch;
            const double start = k.valign == vaBottom   ? room - total
                                 : k.valign == vaCenter ? (room - total) / 2
                                                        : 0;
            for (int l = 1; l <= kLines; ++l) {
                const double from = start + (l - 1) * pitch, to = from + pitch;
                if (!k.clipped)
                    unclipped.push_back(Tag(c, l));
                else if (from >= -2 && to <= room + 2)
                    shown.push_back(Tag(c, l));
                else if (to <= pitch / 2 - 3 || from >= room - pitch / 2 + 3)
                    hidden.push_back(Tag(c, l));
            }
        }
    }

    std::unique_ptr<TpgwCustomExportFilter> Make(const std::string& name) {
        const TpgwCustomExportFilter::UnlistedTag tag;
        std::unique_ptr<TpgwCustomExportFilter> f;
        if (name == "html") f = std::make_unique<TpgwHTMLExport>(tag);
        if (name == "rtf") f = std::make_unique<TpgwRTFExport>(tag);
        if (name == "txt") f = std::make_unique<TpgwSimpleTextExport>(tag);
        if (name == "csv") f = std::make_unique<TpgwCSVExport>(tag);
        if (name == "odt") f = std::make_unique<TpgwODTExport>(tag);
        if (name == "ods") f = std::make_unique<TpgwODSExport>(tag);
        f->SetShowProgress(false);
        f->SetReport(report.get());
        return f;
    }

    TempDir dir;
};

std::string Missing(const std::string& text, const std::vector<std::string>& tags) {
    std::string s;
    for (const std::string& tag : tags)
        if (!Has(text, tag)) s += " " + tag;
    return s;
}

std::string Present(const std::string& text, const std::vector<std::string>& tags) {
    std::string s;
    for (const std::string& tag : tags)
        if (Has(text, tag)) s += " " + tag;
    return s;
}

// Each reader's print of the documents shows the lines our page shows, and none it hides.
TEST_F(ClippedMemos, ReadersShowTheLinesTheBoxHoldsAndNoneItHides) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    std::vector<std::string> shown, hidden, unclipped;
    MakePage(shown, hidden, unclipped);
    ASSERT_GE(hidden.size(), 8u);
    const std::vector<std::string> formats = {"html", "odt", "ods", "rtf"};
    for (const std::string& name : formats) {
        std::unique_ptr<TpgwCustomExportFilter> filter = Make(name);
        filter->SetFileName(dir / ("m-" + name + "." + name));
        Drive(*filter);
    }
    int status = -1;
    std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                  "--convert-to pdf m-odt.odt m-ods.ods m-rtf.rtf",
                              &status);
    ASSERT_EQ(status, 0) << log;
    ASSERT_EQ(PrintHtmlToPdf(dir / "m-html.html", dir / "m-html.pdf"), "");
    for (const std::string& name : formats) {
        SCOPED_TRACE(name);
        const std::string printed = RunTool("pdftotext '" + (dir / ("m-" + name + ".pdf")) + "' -");
        EXPECT_EQ(Missing(printed, shown), "") << printed;
        EXPECT_EQ(Present(printed, hidden), "") << printed;
        // Writer's rows are as tall as ours and hide what runs past them, clipped or not.
        if (name == "html" || name == "ods") EXPECT_EQ(Missing(printed, unclipped), "") << printed;
    }
}

// The plain text places the lines as our page shows them; the CSV is the report's data and
// keeps every line of every memo.
TEST_F(ClippedMemos, PlainTextKeepsTheShownLinesAndCsvTheWholeText) {
    std::vector<std::string> shown, hidden, unclipped;
    MakePage(shown, hidden, unclipped);
    const std::string txt = Run(*Make("txt"));
    EXPECT_EQ(Missing(txt, shown), "") << txt;
    EXPECT_EQ(Present(txt, hidden), "") << txt;
    EXPECT_EQ(Missing(txt, unclipped), "") << txt;
    const std::string csv = Run(*Make("csv"));
    EXPECT_EQ(Missing(csv, shown), "") << csv;
    EXPECT_EQ(Missing(csv, hidden), "") << csv;
    EXPECT_EQ(Missing(csv, unclipped), "") << csv;
}

} // namespace
