// Memos whose text holds a formatted value (currency, units, percent, dates) with captions
// around it, as every text export's reader prints them: the reader must print what the memo
// prints. A cell made a number is shown by the reader in its number format, so a caption, unit
// or percent beside the number was lost, and the sheet read "80.0%" as eighty.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/export_formats.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "report/memo_view.h"
#include "testing/browser_print.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

using FormattedValues = PageExportFixture;

// Without blanks: a reader sets the blanks between a line's words its own way.
std::string Flat(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\f') out += c;
    return out;
}

TEST_F(FormattedValues, EveryReaderPrintsTheMemosText) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Case {
        const char* text;
        TpgwFormatKind kind;
        const char* format;
        const char* face;
    };
    const Case cases[] = {
        {"本页小计 Page subtotal：¥3,118.93", fkNumeric, "%2.2n", "宋体"},
        {"转下页 Carried forward：¥2,007.15", fkNumeric, "%2.2n", "Arial"},
        {"腹部超声 小计 Subtotal：5 例 | 费用 ¥1,234.00 | 自付 ¥56.70", fkNumeric, "%2.2f", "黑体"},
        {"总计 Total：¥98,765.43 元整", fkNumeric, "%2.2n", "Times New Roman"},
        {"26.8 mm", fkNumeric, "%2.1f", "Arial"},
        {"80.0%", fkNumeric, "%2.1f", "宋体"},
        {"¥4,321.09", fkNumeric, "%2.2n", "Courier New"},
        {"检查日期 2026-03-04", fkDateTime, "yyyy-mm-dd", "宋体"},
        {"2025-12-31", fkDateTime, "yyyy-mm-dd", "Arial"},
        // Plain numbers, number cells where a format shows them so.
        {"7,654.32", fkNumeric, "%2.2n", "Arial"},
        {"-118.93", fkNumeric, "%2.2f", "宋体"},
        {"91.3", fkNumeric, "%g", "Arial"},
        {"1357", fkNumeric, "%d", "Arial"},
    };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    double top = 20;
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(page, 20, top, 520, 22, c.text);
        memo->Font()->SetName(c.face);
        memo->DisplayFormat()->SetKind(c.kind);
        memo->DisplayFormat()->SetFormatStr(c.format);
        memo->DisplayFormat()->SetDecimalSeparator(".");
        top += 30;
    }
    const std::vector<std::string> formats = {"odt", "ods", "rtf", "xml", "html"};
    TempDir dir;
    for (const std::string& name : formats) {
        std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter(name);
        ASSERT_TRUE(filter) << name;
        filter->SetShowProgress(false);
        filter->SetReport(report.get());
        filter->SetFileName(dir / ("f-" + name + "." + name));
        Drive(*filter);
    }
    int status = -1;
    std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                  "--convert-to pdf f-odt.odt f-ods.ods f-rtf.rtf",
                              &status);
    ASSERT_EQ(status, 0) << log;
    log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                      "--infilter='MS Excel 2003 XML' --convert-to pdf f-xml.xml",
                  &status);
    ASSERT_EQ(status, 0) << log;
    ASSERT_EQ(PrintHtmlToPdf(dir / "f-html.html", dir / "f-html.pdf"), "");
    for (const std::string& name : formats) {
        SCOPED_TRACE(name);
        const std::string printed =
            RunTool("pdftotext -raw '" + (dir / ("f-" + name + ".pdf")) + "' -");
        const std::string flat = Flat(printed);
        for (const Case& c : cases)
            EXPECT_TRUE(Has(flat, Flat(c.text))) << c.text << "\n" << printed;
    }
}

} // namespace
