// A memo's text lines in the PDF take no more room than the layout gave them: a line the layout
// fits into its memo ends inside the memo's text area, not over its frame, and an aligned line
// keeps its edge or centre.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "export/pdf_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

class PdfLineWidth : public PageExportFixture {};

struct LineSpan {
    double Left, Right; // report units from the page's left
    std::string Read;
};

// Each text line as poppler lays the page out.
std::vector<LineSpan> LineSpans(const std::string& file) {
    int status = -1;
    const std::string read = RunTool("pdftotext -bbox-layout '" + file + "' -", &status);
    EXPECT_EQ(status, 0) << read;
    static const std::regex line(R"re(<line xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)")re");
    std::vector<LineSpan> lines;
    for (auto it = std::sregex_iterator(read.begin(), read.end(), line);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        lines.push_back({std::stod(m[1]) / 0.75, std::stod(m[2]) / 0.75, m[0]});
    }
    return lines;
}

TEST_F(PdfLineWidth, EveryLineEndsInsideItsMemosTextAreaAndKeepsItsAlignment) {
    if (!HaveTool("pdftotext")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    const char* latin = "01 Mimapi kelu dorasi fenobu, tarike sunaboto lumeka vesi nobo.";
    const char* cjk = "超声所见：肝脏大小形态正常，包膜光滑，实质回声均匀，血管走行清晰。";
    const char* mixed = "Liver 肝脏大小形态正常 size normal, 包膜光滑 capsule smooth 12.5 mm";
    const char* cjkShort = "超声所见：肝脏大小形态正常，包膜光滑。";
    const char* mixedShort = "Liver 肝脏大小 normal, 包膜光滑 12.5 mm";
    struct Case {
        const char* face;
        int size;
        TFontStyles style;
        TpgwHAlign align;
        double spare; // report units the memo is wider than its text; 0 wraps it at 180
        const char* text;
    };
    const Case cases[] = {
        {"Arial", 6, {}, haLeft, 1, latin},
        {"Arial", 11, {fsBold}, haRight, 40, latin},
        {"Times New Roman", 14, {fsItalic}, haCenter, 40, latin},
        {"Courier New", 9, {fsBold, fsItalic}, haLeft, 1, latin},
        {"黑体", 9, {}, haLeft, 1, cjk},
        // Latin text in a CJK face: its glyphs' advances are furthest from whole pixels.
        {"黑体", 9, {}, haLeft, 1, latin},
        {"黑体", 6, {fsItalic}, haLeft, 1, latin},
        {"黑体", 13, {}, haLeft, 1, latin},
        {"黑体", 13, {fsBold}, haRight, 40, latin},
        {"黑体", 9, {fsItalic}, haCenter, 40, latin},
        {"黑体", 20, {}, haLeft, 1, mixedShort},
        {"宋体", 9, {}, haLeft, 1, latin},
        {"黑体", 6, {fsBold}, haRight, 40, cjk},
        {"黑体", 20, {fsItalic}, haCenter, 30, cjkShort},
        {"宋体", 13, {fsBold, fsItalic}, haLeft, 0, cjk},
        {"Arial", 9, {}, haLeft, 1, mixed},
        {"Arial", 20, {fsBold}, haRight, 30, mixedShort},
        {"Times New Roman", 7, {fsItalic}, haCenter, 1, mixed},
        {"Arial", 12, {}, haRight, 0, mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + " align " +
                     std::to_string(c.align) + " " + c.text);
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(0);
        page->SetTopMargin(0);
        TpgwMemoView* memo = Memo(page, 30, 40, 700, 400, c.text, c.align);
        memo->SetWordWrap(true);
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->Font()->SetStyle(c.style);
        // The narrowest memo the layout keeps the text on one line in, as a memo sized to
        // its text is.
        memo->SetWidth(c.spare > 0 ? std::ceil(memo->CalcWidth()) + c.spare : 180);

        TpgwPDFExport filter(TpgwCustomExportFilter::UnlistedTag{});
        filter.SetCompressed(false);
        TempDir dir;
        const std::string file = dir / "lines.pdf";
        TempDir::WriteAll(file, Run(filter));
        const std::vector<LineSpan> lines = LineSpans(file);
        ASSERT_FALSE(lines.empty());
        if (c.spare > 0) EXPECT_EQ(lines.size(), 1u) << "the memo is as wide as its text";
        if (c.spare == 0) EXPECT_GE(lines.size(), 2u) << "the text should wrap";
        const double left = memo->Left() + memo->GapX();
        const double right = memo->Left() + memo->Width() - memo->GapX();
        for (const LineSpan& line : lines) {
            EXPECT_GE(line.Left, left - 0.5) << line.Read;
            EXPECT_LE(line.Right, right + 0.25) << line.Read;
            // A line drawn narrower than measured keeps the room it was given: it may stop a
            // little short of the edge it is aligned to, never far.
            const double slack = 1 + (line.Right - line.Left) * 0.02;
            if (c.spare == 0) continue;
            if (c.align == haRight) EXPECT_NEAR(line.Right, right, slack) << line.Read;
            if (c.align == haCenter)
                EXPECT_NEAR((line.Left + line.Right) / 2, (left + right) / 2, slack) << line.Read;
        }
        delete memo;
    }
}

} // namespace
