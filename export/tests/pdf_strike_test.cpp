// Strike-out in the PDF export: a memo whose font asks for it is crossed out on paper as on the
// screen, every wrapped line through its middle, in the text's colour.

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

class PdfStrikeOut : public PageExportFixture {};

// A stroked horizontal segment of the content stream, in points from the page's top.
struct Bar {
    std::string Colour;
    double Width, Left, Right, Y;
};

std::vector<Bar> Bars(const std::string& pdf, double pageHeight) {
    static const std::regex bar(R"re(((?:[\d.]+ ){3})RG\r\n([\d.]+) w\r\n([\d.]+) ([\d.]+) m)re"
                                R"re(\r\n([\d.]+) ([\d.]+) l\r\nS\r\n)re");
    std::vector<Bar> bars;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), bar); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m[4] != m[6]) continue;
        bars.push_back({m[1], std::stod(m[2]), std::stod(m[3]), std::stod(m[5]),
                        pageHeight - std::stod(m[4])});
    }
    return bars;
}

struct LineBox {
    double Left, Top, Right, Bottom;
    std::string Read;
};

// Each text line as poppler lays the page out, in points from the page's top.
std::vector<LineBox> TextLines(const std::string& file) {
    int status = -1;
    const std::string read = RunTool("pdftotext -bbox-layout '" + file + "' -", &status);
    EXPECT_EQ(status, 0) << read;
    static const std::regex line(
        R"re(<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    std::vector<LineBox> lines;
    for (auto it = std::sregex_iterator(read.begin(), read.end(), line);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        lines.push_back(
            {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[0]});
    }
    return lines;
}

TEST_F(PdfStrikeOut, EveryWrappedLineIsCrossedThroughItsMiddleInTheTextsColour) {
    if (!HaveTool("pdftotext")) LUMETRA_MISSING_TOOL() << "poppler-utils is not installed";
    struct Case {
        const char* face;
        int size;
        TFontStyles style;
        TColor colour;
        const char* colourOps; // the colour as the stream sets it
        const char* text;
    };
    const Case cases[] = {
        {"Arial", 10, {fsStrikeOut}, 0x000000, "0 0 0 ",
         "Struck words running on past the width of the memo wrap onto further lines"},
        {"Arial", 18, {fsStrikeOut, fsUnderline}, 0xC00000, "0.00 0.00 0.75 ",
         "Large struck and underlined words wrap too"},
        {"宋体", 10, {fsStrikeOut}, 0x008000, "0.00 0.50 0.00 ",
         "检查结果未见明显异常，建议三个月后复查，必要时进一步检查。"},
        {"黑体", 18, {fsStrikeOut, fsUnderline, fsBold}, 0x000080, "0.50 0.00 0.00 ",
         "超声所见：肝脏大小形态正常，包膜光滑。"},
    };
    const double pageHeight = 1123 * 0.75;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size));
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetLeftMargin(0);
        page->SetTopMargin(0);
        TpgwMemoView* memo = Memo(page, 40, 40, 180, 300, c.text);
        memo->SetWordWrap(true);
        memo->Font()->SetName(c.face);
        memo->Font()->SetSize(c.size);
        memo->Font()->SetStyle(c.style);
        memo->Font()->SetColor(c.colour);

        TpgwPDFExport filter(TpgwCustomExportFilter::UnlistedTag{});
        filter.SetCompressed(false);
        const std::string pdf = Run(filter);
        TempDir dir;
        const std::string file = dir / "struck.pdf";
        TempDir::WriteAll(file, pdf);
        const std::vector<Bar> bars = Bars(pdf, pageHeight);
        const std::vector<LineBox> lines = TextLines(file);
        ASSERT_GE(lines.size(), 2u) << "the text should wrap";
        for (const LineBox& line : lines) {
            const double middle = (line.Top + line.Bottom) / 2;
            const double band = (line.Bottom - line.Top) / 6;
            bool crossed = false;
            for (const Bar& b : bars) {
                if (std::abs(b.Y - middle) > band) continue;
                crossed = true;
                EXPECT_EQ(b.Colour, c.colourOps);
                EXPECT_LE(b.Left, line.Left + 1) << line.Read;
                EXPECT_GE(b.Right, line.Right - 1) << line.Read;
                // As heavy as the face's own bar: more than a hairline, less than a stroke of
                // the glyphs' height.
                EXPECT_GT(b.Width, c.size * 0.03);
                EXPECT_LT(b.Width, c.size * 0.15);
            }
            EXPECT_TRUE(crossed) << line.Read;
        }
        // Underline stays where it was: below the text, not through it.
        const bool underlined = c.style.Contains(fsUnderline);
        EXPECT_EQ(bars.size(), lines.size() * (underlined ? 2 : 1));
        delete memo;
    }
}

} // namespace
