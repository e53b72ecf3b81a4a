// The CSV and plain-text exports: their edge cases as bytes, from memos placed on a page and
// handed over as the driver does, and the fixture through pgwprep against golden files that
// independent readers (iconv, python's csv module) read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/text_export.h"
#include "export/text_matrix.h"
#include "export/xml_export.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/view.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

using TextExports = PageExportFixture;

TEST_F(TextExports, CsvFieldsRowsAndSeparators) {
    TpgwReportPage* page = NewPage();
    // Row 1: the first column empty, a text in the second; row 2: a memo over both columns.
    Memo(page, 0, 0, 100, 20, "");
    Memo(page, 100, 0, 100, 20, "second");
    Memo(page, 0, 30, 200, 20, "two\r\nlines");
    TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
    const std::string bytes = Run(csv);
    EXPECT_NE(bytes.find("\"second\";"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"two\r\nlines\";;"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    // The OEM code page is the legacy one here: the option changes no byte.
    csv.SetOEMCodepage(true);
    EXPECT_EQ(Run(csv), bytes);

    csv.SetSeparator("");
    EXPECT_EQ(Run(csv).find(';'), std::string::npos);
}

// A memo's line ends come through as line ends inside its quoted field; the lines our layout
// wraps a paragraph into do not, and keep the blanks they broke at.
TEST_F(TextExports, CsvFieldsKeepTheMemosLineEndsAndOnlyThose) {
    struct Case {
        const char* what;
        double width;
        const char* text;
        std::string field;
    };
    const Case cases[] = {
        {"address block", 300, "财务处\r\nAttn: Ledger Office",
         Gbk("财务处") + "\r\nAttn: Ledger Office"},
        {"Latin paragraph wrapped in a narrow memo", 60, "alpha beta gamma delta",
         "alpha beta gamma delta"},
        {"CJK paragraph wrapped in a narrow memo", 40, "账目经财务处复核无误",
         Gbk("账目经财务处复核无误")},
        {"three lines, a quote on the last", 300, "one\r\n\r\nsaid \"yes\"",
         "one\r\n\r\nsaid \"\"yes\"\""},
        {"single line", 300, "single", "single"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        Memo(NewPage(), 0, 0, c.width, 200, c.text);
        TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
        const std::string bytes = Run(csv);
        EXPECT_EQ(bytes.substr(0, c.field.size() + 3), "\"" + c.field + "\";") << bytes;
    }
}

TEST_F(TextExports, CsvQuotesAreDoubledAndTextIsInTheLegacyCodePage) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 300, 20, "他说\"好\" 😀");
    TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
    const std::string bytes = Run(csv);
    // A character the code page lacks becomes "?", the rest stays.
    EXPECT_NE(bytes.find("\"" + Gbk("他说") + "\"\"" + Gbk("好") + "\"\" ?\";"), std::string::npos)
        << bytes;

    // Two pages follow one another, no line between them.
    NewPage();
    Memo(pages[1], 0, 0, 300, 20, "page two");
    const std::string two = Run(csv);
    EXPECT_LT(two.find(Gbk("他说")), two.find("page two"));
    EXPECT_EQ(two.find("\r\n\r\n\"page two"), std::string::npos);
}

TEST_F(TextExports, TextGridAlignsSqueezesAndBreaksPages) {
    TpgwSimpleTextExport text(TpgwCustomExportFilter::UnlistedTag{});
    // A page without objects: only the form feed.
    NewPage();
    EXPECT_EQ(Run(text), "\f");

    TpgwReportPage* page = pages[0];
    // The ten letters make the character 6 units wide and the line 10 high: the right-aligned
    // memo is 5 characters wide, its field 3, so one blank goes before "ab".
    Memo(page, 0, 0, 30, 20, "ab", haRight);
    Memo(page, 300, 60, 100, 20, "abcdefghij");
    const std::string bytes = Run(text);
    // No empty lines between the texts; squeezing leaves two blank columns before the second.
    EXPECT_EQ(bytes, " ab\r\n     abcdefghij\r\n\f");
    EXPECT_EQ(bytes.back(), '\f');

    text.SetEmptyLines(true);
    text.SetPageBreaks(false);
    const std::string withEmpty = Run(text);
    EXPECT_NE(withEmpty.find("\r\n\r\n"), std::string::npos);
    EXPECT_NE(withEmpty.back(), '\f');
}

TEST_F(TextExports, OnlyTheCsvExportNamesItsFileInSlaveMode) {
    NewPage();
    TpgwSimpleTextExport text(TpgwCustomExportFilter::UnlistedTag{});
    text.SetSlaveMode(true);
    EXPECT_FALSE(text.OpenOutput());
    text.SetFileName("/nonexistent-folder/kept.txt");
    EXPECT_THROW(text.OpenOutput(), Exception);
    EXPECT_EQ(text.FileName(), "/nonexistent-folder/kept.txt");

    TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
    csv.SetSlaveMode(true);
    ASSERT_TRUE(csv.OpenOutput());
    EXPECT_EQ(ExtractFileExt(csv.FileName()), ".csv");
    EXPECT_EQ(ExtractFilePath(csv.FileName()), IncludeTrailingPathDelimiter(GetTempDir()));
    // Nothing is left of the name's reservation.
    EXPECT_FALSE(std::filesystem::exists(ChangeFileExt(csv.FileName(), "")));
    csv.CloseOutput();
    std::filesystem::remove(csv.FileName());
}

TEST_F(TextExports, AMemoOfFontSizeZeroDoesNotSizeTheGrid) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 100, 20, "seen");
    Memo(page, 0, 40, 100, 20, "zero")->Font()->SetSize(0);
    TpgwSimpleTextExport text(TpgwCustomExportFilter::UnlistedTag{});
    const std::string bytes = Run(text);
    EXPECT_NE(bytes.find("seen"), std::string::npos) << bytes;
}

TEST_F(TextExports, FramesBesideTheFirstColumnAreLeftOutNotPutAtTheEndOfTheRowBefore) {
    // A memo six characters wide in the first column, on the first row or lower, with all its
    // sides or only the top one; "far" stands at the right of the first row.
    struct Case {
        double top;
        const char* text;
        TpgwFrameTypes sides;
        const char* expected;
    };
    const Case cases[] = {
        {0, "corner", ftAll, "corner  |  far\r\n---------\r\n"},
        {40, "corner", ftAll, "           far\r\n---------\r\ncorner  |\r\n---------\r\n"},
        {40, "topped", FrameSide(ftTop), "           far\r\n---------\r\ntopped\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.top));
        pages.clear();
        TpgwReportPage* page = NewPage();
        Memo(page, 0, c.top, 60, 20, c.text)->Frame()->SetTyp(c.sides);
        Memo(page, 240, 0, 60, 20, "far");
        TpgwSimpleTextExport text(TpgwCustomExportFilter::UnlistedTag{});
        text.SetFrames(true);
        text.SetPageBreaks(false);
        EXPECT_EQ(Run(text), c.expected);
    }
}

// A memo turned a quarter holds lines as long as its box is tall. Laid across the rows they ran
// past its narrow box into the memo beside it; they go down the box instead, as wide pieces as
// it holds, each character whole.
TEST_F(TextExports, AMemoTurnedAQuarterKeepsToItsBox) {
    struct Case {
        int rotation;
        const char16_t* text;
        double width;
        int size;
    };
    const Case cases[] = {
        {90, u"甲组", 24, 8},       {270, u"甲组", 24, 8},         {90, u"Alpha", 24, 8},
        {90, u"丙组 Beta", 40, 12}, {270, u"Gamma Delta", 30, 10}, {90, u"乙组", 60, 9},
    };
    for (const Case& c : cases) {
        const std::string turned = ExportAnsiText(c.text);
        SCOPED_TRACE(turned + " turned " + std::to_string(c.rotation));
        pages.clear();
        TpgwReportPage* page = NewPage();
        Memo(page, 0, 0, 70, 20, "R0001");
        TpgwMemoView* memo = Memo(page, 100, 0, c.width, 60, "");
        memo->SetText(Utf16ToUtf8(c.text));
        memo->SetRotation(c.rotation);
        memo->Font()->SetSize(c.size);
        Memo(page, 100 + c.width + 4, 0, 300, 20, "the neighbour memo");
        TpgwSimpleTextExport text(TpgwCustomExportFilter::UnlistedTag{});
        text.SetPageBreaks(false);
        const std::string bytes = Run(text);
        std::vector<std::string> rows;
        std::istringstream lines(bytes);
        for (std::string line; std::getline(lines, line);)
            rows.push_back(line.substr(0, line.find('\r')));
        ASSERT_FALSE(rows.empty()) << bytes;
        // The neighbour whole on the first row; the turned text, read down the rows between
        // the mark and where the neighbour begins, whole and in order; nothing of it further
        // right.
        const std::size_t at = rows[0].find("the neighbour memo");
        ASSERT_NE(at, std::string::npos) << bytes;
        const std::size_t mark = std::string("R0001").size();
        std::string read;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string& row = rows[r];
            std::string piece = row.substr(std::min(row.size(), mark), at - mark);
            read += piece;
            if (r > 0) EXPECT_EQ(row.find_first_not_of(' ', at), std::string::npos) << bytes;
        }
        std::string want = turned, got = read;
        std::erase(want, ' ');
        std::erase(got, ' ');
        EXPECT_EQ(got, want) << bytes;
    }
}

// A record's last line (a memo of a line's height under its text) and the next record's row in
// the CSV's grid, whose boundaries nearer than 5 units merge: short memos of the other page
// column lying between make a chain of close boundaries that merged both edges of the line into
// the next row's top. There the line gave way to what has text (the next record's label and
// text, or a check box's X moved into its box), and with the row above not wholly free (the
// record's text beside it) it was left without a cell: its text was lost. It takes the free
// cells of the row above, where it lies; every other text stays, the X too.
TEST_F(TextExports, CsvKeepsTheTextOfALineWhoseEdgesMergedIntoTheNextRow) {
    // What lies in the next record's row under the line's columns; whether the other column's
    // memos chain the line's edges together, and the record's text runs down beside the line.
    enum Next { kLabelAndText, kBoxThenX, kXThenBox, kLabelOnly };
    struct Case {
        const char* what;
        Next next;
        bool chain, textBeside;
    };
    const Case cases[] = {
        {"the next record's label and text", kLabelAndText, true, true},
        {"a check box, its X over it, and the text", kBoxThenX, true, true},
        {"an X, the check box over it, and the text", kXThenBox, true, true},
        {"the label alone (the line keeps the cells past it)", kLabelOnly, true, true},
        {"nothing beside the line in the row above", kLabelAndText, true, false},
        {"no chain: the line keeps a row of its own", kLabelAndText, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        TpgwReportPage* page = NewPage();
        std::vector<std::string> texts = {"R0087", "R0090", "last line " + Gbk("堵烟牵忍骗")};
        Memo(page, 0, 40, 70, 19, "R0087");
        if (c.textBeside) {
            Memo(page, 72, 40, 133, 60, "text of R0087");
            texts.push_back("text of R0087");
        }
        Memo(page, 0, 100, 160, 15, "last line 堵烟牵忍骗");
        if (c.chain) {
            Memo(page, 400, 103, 60, 4, "q1");
            Memo(page, 400, 111, 60, 29, "q2");
            texts.insert(texts.end(), {"q1", "q2"});
        }
        // The check box's X moves into the box, whose top joins the chain.
        const auto mark = [&] {
            TpgwMemoView* x = Memo(page, 0, 115, 14, 19, "X", haCenter);
            x->Font()->SetSize(8);
            x->SetVAlign(vaCenter);
        };
        const auto box = [&] { Memo(page, 2, 116, 10, 10, "")->Frame()->SetTyp(ftAll); };
        const bool checkBox = c.next == kBoxThenX || c.next == kXThenBox;
        if (c.next == kBoxThenX) box(), mark();
        if (c.next == kXThenBox) mark(), box();
        Memo(page, 0, checkBox ? 134 : 115, 70, 19, "R0090");
        if (c.next != kLabelOnly) {
            const double left = checkBox ? 16 : 72;
            Memo(page, left, 115, 205 - left, 85, "text of R0090");
            texts.push_back("text of R0090");
        }
        TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
        const std::string bytes = Run(csv);
        for (const std::string& text : texts)
            EXPECT_EQ(Count(bytes, "\"" + text + "\""), 1) << text << "\n" << bytes;
        EXPECT_EQ(Count(bytes, "\"X\""), checkBox ? 1 : 0) << bytes;
        // On the next record's line or above it, not below.
        const auto lineOf = [&](const std::string& text) {
            const std::size_t at = bytes.find(text);
            return at == std::string::npos ? -1 : Count(bytes.substr(0, at), "\r\n");
        };
        const int line = lineOf("\"last line ");
        if (line < 0) continue; // lost, as said above
        EXPECT_LE(line, lineOf(c.next == kLabelOnly ? "\"R0090\"" : "\"text of R0090\""))
            << bytes;
    }
}

// Short records whose row holds a check box, a small box and a rule set a little below the
// row's top: each object's edges lie nearer than the tolerance to the next, row after row, a
// chain of close boundaries running down the page. Merged whole into one boundary, three
// records' rows became one and the CSV printed one record's label with another's text and
// lost the rest; the XML with its wider tolerance lost as many.
TEST_F(TextExports, ShortRowsOfCloseEdgesKeepEveryRecordOnItsOwnLine) {
    const auto Fields = [](const std::string& bytes, const std::string& lead) {
        std::vector<std::string> found;
        for (std::size_t at = bytes.find(lead); at != std::string::npos;
             at = bytes.find(lead, at + 1))
            found.push_back(bytes.substr(at + lead.size(), 2));
        return found;
    };
    for (const double height : {12.0, 17.0, 20.0, 25.0}) {
        for (const bool xml : {false, true}) {
            SCOPED_TRACE((xml ? "XML, height " : "CSV, height ") + std::to_string(height));
            pages.clear();
            TpgwReportPage* page = NewPage();
            std::vector<std::string> labels, texts;
            for (int r = 0; r < 12; ++r) {
                const double top = 40 + r * height;
                const std::string n = std::to_string(10 + r);
                labels.push_back("R00" + n);
                texts.push_back("T00" + n);
                Memo(page, 0, top, 70, height, labels.back());
                Memo(page, 72, top, 300, height, texts.back() + " note");
                Memo(page, 380, top + 2, 12, height - 5, "")->Frame()->SetTyp(ftAll);
                Memo(page, 400, top + 4.5, 8, 8, "")->Frame()->SetTyp(ftAll);
                Memo(page, 420, top + 8.5, 14, 0, "")->Frame()->SetTyp(FrameSide(ftTop));
            }
            std::string bytes;
            if (xml) {
                TpgwXMLExport filter(TpgwCustomExportFilter::UnlistedTag{});
                filter.SetWysiwyg(false);
                bytes = Run(filter);
            } else {
                TpgwCSVExport filter(TpgwCustomExportFilter::UnlistedTag{});
                bytes = Run(filter);
            }
            const std::string lead = xml ? ">" : "\"";
            EXPECT_EQ(Fields(bytes, lead + "R00"), [&] {
                std::vector<std::string> v;
                for (const std::string& l : labels) v.push_back(l.substr(3));
                return v;
            }()) << bytes;
            EXPECT_EQ(Fields(bytes, lead + "T00").size(), texts.size()) << bytes;
            if (!xml) {
                // Each record's label and text on one line, in the records' order.
                std::istringstream lines(bytes);
                std::size_t next = 0;
                for (std::string line; std::getline(lines, line);) {
                    if (line.find("\"R00") == std::string::npos) continue;
                    ASSERT_LT(next, labels.size()) << bytes;
                    EXPECT_NE(line.find("\"" + labels[next] + "\""), std::string::npos) << line;
                    EXPECT_NE(line.find("\"" + texts[next] + " note\""), std::string::npos)
                        << line;
                    ++next;
                }
                EXPECT_EQ(next, labels.size()) << bytes;
            }
        }
    }
}

TEST(TextGrid, SqueezingLeavesTwoBlankColumnsAndDropsWhatFallsOutside) {
    TpgwTextGrid grid(12, 2);
    grid.Put(0, 'a');
    grid.Put(8, 'b');
    grid.Put(-1, 'x');
    grid.Put(12 * 2, 'y');
    grid.SqueezeColumns();
    EXPECT_EQ(grid.Row(0), "a  b");
    EXPECT_EQ(grid.Row(1), "");
}

// The fixture through pgwprep equals the golden files, which iconv and python's csv module read.
TEST(TextExportFiles, FixtureThroughPgwprepEqualsTheGoldenFiles) {
    const std::string data = std::string(LUMETRA_TESTDATA_DIR);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumetra_txt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string csv = (dir / "fixture.csv").string();
    const std::string txt = (dir / "fixture.txt").string();
    const PgwprepRun r = RunPgwprep({data + "/export_fixture.pg3", "--export", "csv", csv, "--set",
                                     "Separator=;", "--export", "txt", txt});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(TempDir::ReadAll(csv), TempDir::ReadAll(data + "/golden/fixture.csv"));
    EXPECT_EQ(TempDir::ReadAll(txt), TempDir::ReadAll(data + "/golden/fixture.txt"));

    const std::string check = Python() + " - '" + csv +
                              "' <<'EOF'\n"
                              "import csv, io, sys\n"
                              "text = open(sys.argv[1], 'rb').read().decode('gbk')\n"
                              "rows = list(csv.reader(io.StringIO(text, newline=''), "
                              "delimiter=';'))\n"
                              "fields = [f for row in rows for f in row]\n"
                              "assert sum(1 for f in fields if f) == 3 * 14, len(fields)\n"
                              "assert 'Say \"hi\" <a> & b; semi' in fields, fields\n"
                              "assert '腹部超声：肝脏大小正常' in fields, fields\n"
                              "EOF";
    EXPECT_EQ(std::system(check.c_str()), 0);
    EXPECT_EQ(std::system(("iconv -f GBK -t UTF-8 '" + txt + "' > /dev/null").c_str()), 0);

    // An unknown property of a known format is an argument error.
    const PgwprepRun bad =
        RunPgwprep({data + "/export_fixture.pg3", "--export", "csv", csv, "--set", "Bogus=1"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("the csv export has no property Bogus"), std::string::npos) << bad.Err;
    std::filesystem::remove_all(dir);
}

} // namespace
