// The dot-matrix text export: memos laid out on the character grid and written as bytes, its
// frames and their junctions, the wrapping rules, the options that shape the rows, the output
// file, and printing after export through the recording backend and a private print server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/printers.h"
#include "export/export_formats.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "export/text_export.h"
#include "export/text_matrix.h"
#include "export/txt_export.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/print/print_backend.h"
#include "platform/print/recording_print_backend.h"
#include "platform/print/tests/private_spooler.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "report/band.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/resources.h"
#include "report/view.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

std::string SpacedHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class TXTExport : public PageExportFixture {
protected:
    // The pages through the filter into a file, as the driver hands them over; the file's bytes.
    std::string Export(TpgwTXTExport& filter) {
        filter.SetFileName(dir / "out.prn");
        Drive(filter);
        return TempDir::ReadAll(filter.FileName());
    }
    TpgwMemoView* Framed(TpgwReportPage* page, double left, double top, double width, double height,
                         const std::string& text = "") {
        TpgwMemoView* memo = Memo(page, left, top, width, height, text);
        memo->Frame()->SetTyp(ftAll);
        return memo;
    }

    TempDir dir;
    TpgwTXTExport txt{TpgwCustomExportFilter::UnlistedTag{}};
};

TEST_F(TXTExport, MemosBecomeRowsOfTheirCells) {
    TpgwReportPage* page = NewPage();
    // 70 x 16 units: 10 columns and 2 rows, so one line of 9 characters; the row starts at
    // column 1, which the lead-space cut takes away.
    Memo(page, 0, 0, 70, 16, "abcdefghijklmnop");
    EXPECT_EQ(Export(txt), "abcdefghi\r\n\f");
    EXPECT_EQ(txt.MaxWidth(), 9);
    EXPECT_EQ(txt.LineCount(), 1);

    // Right, centred and bottom-aligned text in wider and higher memos; an unframed memo draws
    // no frame characters with borders on.
    Memo(page, 0, 24, 70, 16, "ab", haRight);
    Memo(page, 0, 48, 70, 16, "ab", haCenter);
    Memo(page, 0, 72, 70, 32, "ab")->SetVAlign(vaBottom);
    txt.SetBorders(true);
    EXPECT_EQ(Export(txt), "abcdefghi\r\n       ab\r\n   ab\r\nab\r\n\f");
    EXPECT_EQ(txt.MaxWidth(), 9);
    EXPECT_EQ(txt.LineCount(), 4);
}

TEST_F(TXTExport, WrapsAtWordsAndHyphensWithinTheRoomGiven) {
    const std::string zhong = Gbk("中"), wen = Gbk("文"), zi = Gbk("字");
    struct Case {
        std::string text;
        int width, maxLines;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // The space after a word that ends inside the width stays on its line...
        {"abcd efgh", 5, 9, {"abcd ", "efgh"}},
        // ...and one right after the width is dropped.
        {"abcde fghi", 5, 9, {"abcde", "fghi"}},
        {"well-known", 6, 9, {"well-", "known"}},
        {"abcdefgh", 3, 9, {"abc", "def", "gh"}},
        {"ab\r\ncdefgh", 5, 9, {"ab", "cdefg", "h"}},
        {"abcde\r\nfg", 5, 9, {"abcde", "fg"}},
        {"ab\r\n\r\ncd", 9, 9, {"ab", "", "cd"}},
        {"aa bb cc dd", 3, 2, {"aa ", "bb "}},
        // Double-byte characters are never split, even when one is wider than the line.
        {zhong + wen + zi, 3, 9, {zhong, wen, zi}},
        {"a" + zhong + wen, 2, 9, {"a", zhong, wen}},
        {zhong + wen, 1, 9, {zhong, wen}},
        // No width or no room: no line, rather than no end.
        {"abc", 0, 9, {}},
        {"abc", -3, 9, {}},
        {"abc", 5, 0, {}},
        {"", 5, 9, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwTXTExport::WrapTextLines(c.text, c.width, c.maxLines), c.lines)
            << "\"" << c.text << "\" in " << c.width << " x " << c.maxLines;
}

// A row of captions whose narrowest one needs every cell its memo spans: without frames that
// memo's last cell, kept for a right frame line, takes its last character, at every width that
// rounds to the cells the text needs, in any face; the neighbours keep their own text. With
// frames the cell stays the frame's.
TEST_F(TXTExport, ANarrowCaptionWithoutFramesKeepsItsLastCharacter) {
    struct Case {
        const char* text;
        double width; // report units
        const char* font;
        int size;
    };
    const Case cases[] = {
        {"性别", 25, "黑体", 10}, {"性别", 30, "宋体", 9},      {"性别", 31, "Arial", 12},
        {"年龄", 27, "黑体", 14}, {"检查部位", 53, "宋体", 10}, {"Sex", 22, "Arial", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width << " units");
        pages.clear(); // the report keeps the earlier cases' pages
        TpgwReportPage* page = NewPage();
        Memo(page, 0, 0, 70, 20, "姓名");
        TpgwMemoView* caption = Memo(page, 70, 0, c.width, 20, c.text, haCenter);
        caption->Font()->SetName(c.font);
        caption->Font()->SetSize(c.size);
        Memo(page, 70 + c.width, 0, 70, 20, "收费");
        txt.SetBorders(false);
        const std::string row = Export(txt);
        EXPECT_NE(row.find(Gbk(c.text)), std::string::npos) << SpacedHex(row);
        EXPECT_NE(row.find(Gbk("姓名")), std::string::npos) << SpacedHex(row);
        EXPECT_NE(row.find(Gbk("收费")), std::string::npos) << SpacedHex(row);
        caption->Frame()->SetTyp(ftAll);
        txt.SetBorders(true);
        EXPECT_EQ(Export(txt).find(Gbk(c.text)), std::string::npos);
    }
}

TEST_F(TXTExport, MemosTooNarrowOrLowShowNoText) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 7, 40, "narrow");   // one column: no room beside the frame
    Memo(page, 100, 0, 70, 8, "low");    // one row
    Memo(page, 200, 0, 0, 0, "nothing"); // no size at all
    EXPECT_EQ(Export(txt), "\f");
    EXPECT_EQ(txt.LineCount(), 0);
}

TEST_F(TXTExport, FramesJoinWhereTheyMeet) {
    TpgwReportPage* page = NewPage();
    // A box of 10 x 4 cells with a 5 x 4 box below it whose right side starts on the first's
    // bottom line.
    Framed(page, 0, 0, 70, 32);
    Framed(page, 0, 32, 35, 32);
    txt.SetBorders(true);
    txt.SetPseudogrpahic(true);
    const std::string v = "\xB3", h = "\xC4";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string inside = v + "         " + v + "\r\n";
    const std::string inner = v + "    " + v + "\r\n";
    EXPECT_EQ(Export(txt), "\xDA" + repeat(h, 9) + "\xBF\r\n" + repeat(inside, 3) + "\xC3" +
                               repeat(h, 4) + "\xC2" + repeat(h, 4) + "\xD9\r\n" +
                               repeat(inner, 3) + "\xC0" + repeat(h, 4) + "\xD9\r\n\f");

    txt.SetPseudogrpahic(false);
    EXPECT_EQ(Export(txt), "+---------+\r\n|         |\r\n|         |\r\n|         |\r\n"
                           "+----+----+\r\n|    |\r\n|    |\r\n|    |\r\n+----+\r\n\f");
    // A set of the caller's own wins over both.
    txt.SetPseudogrpahic(true);
    txt.SetCustomFrameSet("!=ABCDEFGHI");
    EXPECT_EQ(Export(txt).substr(0, 13), "A=========B\r\n");

    // Borders off: the frames are not drawn.
    txt.SetBorders(false);
    EXPECT_EQ(Export(txt), "\f");
}

TEST_F(TXTExport, ACustomFrameSetGivenAsTextHoldsOnlyOneByteCharacters) {
    // Characters that take two bytes in the legacy code page cannot fill a cell: the simple
    // set's stand in for them. Bytes that are no UTF-8 are taken as legacy bytes.
    Framed(NewPage(), 0, 0, 70, 32);
    txt.SetBorders(true);
    const auto box = [](const std::string& set) {
        const std::string v(1, set[0]), h(1, set[1]);
        std::string inside, line;
        for (int i = 0; i < 9; ++i)
            line += h;
        for (int i = 0; i < 3; ++i)
            inside += v + "         " + v + "\r\n";
        return set[2] + line + set[3] + "\r\n" + inside + set[4] + line + set[5] + "\r\n\f";
    };
    struct Case {
        const char* given;
        const char* used;
    };
    const Case cases[] = {
        {"│─┌┐└┘┴├┬┤┼", "|-+++++++++"},
        {"#=┌┐└┘┴├┬┤┼", "#=+++++++++"},
        {"\xB3\xC4\xDA\xBF\xC0\xD9\xC1\xC3\xC2\xB4\xC5",
         "\xB3\xC4\xDA\xBF\xC0\xD9\xC1\xC3\xC2\xB4\xC5"},
        {"*~ABCDEFGHI", "*~ABCDEFGHI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        txt.SetCustomFrameSet(c.given);
        EXPECT_EQ(Export(txt), box(c.used));
    }
}

TEST_F(TXTExport, AFrameOneCellAwayMovesOntoItsNeighboursEdge) {
    TpgwReportPage* page = NewPage();
    Framed(page, 0, 0, 70, 16);
    Framed(page, 77, 0, 70, 16);
    txt.SetBorders(true);
    txt.SetPseudogrpahic(true);
    const std::string h9(9, '\xC4'), h10(10, '\xC4');
    EXPECT_EQ(Export(txt), "\xDA" + h9 + "\xC2" + h10 + "\xBF\r\n" + "\xB3" + std::string(9, ' ') +
                               "\xB3" + std::string(10, ' ') + "\xB3\r\n" + "\xC0" + h9 + "\xC1" +
                               h10 + "\xD9\r\n\f");
}

TEST_F(TXTExport, JunctionRulesInTheirOrder) {
    // A set whose corners and junctions all differ: top-left a, top-right b, bottom-left c,
    // bottom-right d, up e, right f, down g, left h, cross i.
    const std::string set = "|-abcdefghi";
    struct Case {
        const char* around; // left, right, up, down
        char result;
    };
    const std::vector<Case> cases = {
        {"   |", '|'}, // 1: only a line below
        {"  | ", '|'}, // 2: only a line above
        {" -  ", '-'}, // 3: only a line right
        {"-   ", '-'}, // 4: only a line left
        {"  ||", '|'}, // 5: a vertical run without neighbours beside
        {"--  ", '-'}, // 6: a horizontal run without neighbours above and below
        {"--||", 'i'}, // 7
        {"-- |", 'g'}, // 8
        {"--| ", 'e'}, // 9
        {"a-||", 'f'}, // 10: left is a frame character but not a line
        {"-a||", 'h'}, // 11
        {"a-a|", 'a'}, // 12
        {"a-|a", 'c'}, // 13
        {"-a|a", 'd'}, // 14
        {"-aa|", 'b'}, // 15
        {"a ||", 'X'}, // none: the frame character beside stops rule 5
        {"    ", 'X'}, {"aaaa", 'X'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpgwTXTExport::ResolveJunction(set, 'X', c.around[0], c.around[1], c.around[2],
                                                 c.around[3]),
                  c.result)
            << "around \"" << c.around << "\"";
}

TEST_F(TXTExport, DrawnByRoundedPlaceThenShortestTextFirst) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, 70, 16, "long text");
    Memo(page, 0, 0, 70, 16, "ab");
    // On one row once rounded, the higher memo further right: rounded, the left one goes first
    // and the right one's padding covers the rest of its line.
    Memo(page, 0, 24.4, 70, 16, "aaaaaaaaa");
    Memo(page, 7, 24, 70, 16, "b");
    EXPECT_EQ(Export(txt), "long text\r\nab\r\n\f");
}

TEST_F(TXTExport, APageTooLargeForAScreenIsRefused) {
    TpgwReportPage* page = NewPage();
    Memo(page, 0, 0, kMaxReportLength, kMaxReportLength, "vast");
    txt.SetFileName(dir / "big.prn");
    ASSERT_TRUE(txt.OpenOutput());
    txt.EnterPage(page, 0);
    for (TpgwComponent* object : page->AllObjects())
        txt.WriteItem(object);
    EXPECT_THROW(txt.LeavePage(page, 0), Exception);
    txt.SetRunFailed(true);
    txt.CloseOutput();
    EXPECT_FALSE(FileExists(dir / "big.prn"));
}

TEST_F(TXTExport, AScaleBelowOnePercentIsRefusedBeforeTheFileIsMade) {
    // At a scale of 0 every page came out blank; below it the screen size went negative.
    struct Case {
        double x, y;
        bool refused;
    };
    for (const Case c : {Case{0, 1, true}, Case{1, 0, true}, Case{-1, 1, true},
                         Case{1, 0.005, true}, Case{0.01, 0.01, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        txt.SetScaleWidth(c.x);
        txt.SetScaleHeight(c.y);
        txt.SetFileName(dir / "out.prn");
        if (c.refused) {
            EXPECT_THROW(txt.OpenOutput(), EConvertError);
            EXPECT_FALSE(FileExists(dir / "out.prn"));
        } else {
            EXPECT_TRUE(txt.OpenOutput());
            txt.CloseOutput();
            EXPECT_TRUE(FileExists(dir / "out.prn"));
        }
    }
}

TEST_F(TXTExport, LeadSpacesAndEmptyLines) {
    TpgwReportPage* page = NewPage();
    // Three rows of text with empty rows between them, all starting at column 13.
    Memo(page, 84, 0, 70, 16, "a");
    Memo(page, 84, 24, 70, 16, "b");
    Memo(page, 84, 48, 70, 16, "c");
    EXPECT_EQ(Export(txt), "a\r\nb\r\nc\r\n\f");
    EXPECT_EQ(txt.LineCount(), 3);

    txt.SetLeadSpaces(true);
    const std::string pad(13, ' ');
    EXPECT_EQ(Export(txt), pad + "a\r\n" + pad + "b\r\n" + pad + "c\r\n\f");

    // Every row of the screen (2 more than the page is high), empty ones as CR LF alone.
    txt.SetLeadSpaces(false);
    txt.SetEmptyLines(true);
    EXPECT_EQ(Export(txt), "\r\na\r\n\r\n\r\nb\r\n\r\n\r\nc\r\n\r\n\r\n\f");
    EXPECT_EQ(txt.LineCount(), 10);
    EXPECT_EQ(txt.MaxWidth(), 1);
}

TEST_F(TXTExport, PageBreaksAndPreviewRuns) {
    for (const char* text : {"one", "two", "three"})
        Memo(NewPage(), 0, 0, 70, 16, text);
    EXPECT_EQ(Export(txt), "one\r\n\ftwo\r\n\fthree\r\n\f");

    txt.SetPageBreaks(false);
    EXPECT_EQ(Export(txt), "one\r\ntwo\r\nthree\r\n\f");

    // A preview run ends without the form feed, and prints nothing even when asked to.
    TpgwScopedPrinters printers({"Office"});
    txt.SetPreviewMode(true);
    txt.SetPrintAfter(true);
    txt.SetPrinterDialog(false);
    txt.SetInitString("\x1B@");
    EXPECT_EQ(Export(txt), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(printers.Recorder()->Documents().empty());
}

TEST_F(TXTExport, NoBreakSpacesPrintAsSpacesUnlessOem) {
    TpgwReportPage* page = NewPage();
    // 9 characters a line: the no-break space does not break it.
    Memo(page, 0, 0, 70, 24,
         "aaaa\xC2\xA0"
         "bbbbbb");
    EXPECT_EQ(Export(txt), "aaaa bbbb\r\nbb\r\n\f");
    txt.SetOEMCodepage(true);
    EXPECT_EQ(Export(txt), "aaaa\xA0"
                           "bbbb\r\nbb\r\n\f");

    // Legacy text keeps its bytes either way.
    Memo(page, 0, 40, 70, 16, "中文");
    EXPECT_NE(Export(txt).find("\r\n" + Gbk("中文") + "\r\n"), std::string::npos);
    txt.SetOEMCodepage(false);
    EXPECT_NE(Export(txt).find("\r\n" + Gbk("中文") + "\r\n"), std::string::npos);
}

TEST_F(TXTExport, OutputFileNamingAndFailedRuns) {
    Memo(NewPage(), 0, 0, 70, 16, "text");
    // No file name: nothing to do, and a target stream is no substitute.
    TMemoryStream stream;
    txt.SetTargetStream(&stream);
    EXPECT_FALSE(txt.OpenOutput());
    txt.SetTargetStream(nullptr);

    // A bare name goes into DefaultPath.
    txt.SetDefaultPath(dir.Path());
    txt.SetFileName("bare.prn");
    ASSERT_TRUE(txt.OpenOutput());
    txt.CloseOutput();
    EXPECT_EQ(txt.FileName(), dir / "bare.prn");
    EXPECT_TRUE(FileExists(dir / "bare.prn"));

    // Slave mode: the temporary folder, the report file's name, ".prn".
    TempDir temp;
    ScopedEnv tmpdir("TMPDIR", temp.Path());
    txt.SetReport(report.get());
    report->SetFileName("/reports/exam.pg3");
    txt.SetSlaveMode(true);
    ASSERT_TRUE(txt.OpenOutput());
    txt.CloseOutput();
    EXPECT_EQ(txt.FileName(), temp / "exam.prn");
    report->SetFileName("");
    ASSERT_TRUE(txt.OpenOutput());
    txt.CloseOutput();
    EXPECT_EQ(ExtractFilePath(txt.FileName()), temp.Path() + "/");
    EXPECT_EQ(ExtractFileExt(txt.FileName()), ".prn");
    txt.SetSlaveMode(false);

    // A run that failed leaves the earlier file as it was.
    const std::string first = Export(txt);
    ASSERT_TRUE(txt.OpenOutput());
    txt.EnterPage(pages[0], 0);
    txt.SetRunFailed(true);
    txt.CloseOutput();
    txt.SetRunFailed(false);
    EXPECT_EQ(TempDir::ReadAll(txt.FileName()), first);

    // A folder that does not exist fails the run.
    txt.SetFileName(dir / "missing/out.prn");
    EXPECT_THROW(txt.OpenOutput(), Exception);
}

TEST_F(TXTExport, PrinterTypesAndTheInitialisationString) {
    const std::vector<TpgwTXTPrinterType>& types = txt.PrinterTypes();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].Name, "NONE");
    EXPECT_EQ(types[1].Name, "EPSON ESC/P2 Matrix/Stylus)");
    EXPECT_EQ(types[2].Name, "HP PCL (LaserJet/DeskJet)");
    EXPECT_EQ(types[3].Name, "CANON/IBM (Matrix)");
    EXPECT_EQ(types[1].Commands[9].Name, "Linefeed 1/8\"");
    EXPECT_EQ(types[2].Commands[5].Name, "Condenced");
    // Every sequence, all commands on and then all off.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", ""},
        {"1B 40 1B 78 00 1B 78 01 1B 6B 00 1B 78 01 1B 6B 01 0F 1B 47 1B 34 1B 57 01 1B 4D 1B 30 "
         "1B 31 1B 32",
         "12 1B 48 1B 35 1B 57 00 1B 50"},
        {"1B 45 1B 26 6C 31 4F 1B 28 73 31 53 1B 28 73 33 42 1B 28 73 31 51 1B 28 73 31 32 48 1B "
         "26 6C 38 44",
         "1B 26 6C 30 4F 1B 28 73 30 53 1B 28 73 30 42 1B 28 73 32 51 1B 28 73 31 30 48"},
        {"1B 40 1B 78 00 1B 30 49 1B 38 49 0F 1B 47 1B 34 1B 4D", "12 1B 48 1B 35 1B 50"},
    };
    for (int t = 0; t < 4; ++t) {
        txt.SetPrinterTypeIndex(t);
        for (bool on : {true, false}) {
            for (TpgwTXTPrinterCommand& command : txt.PrinterTypes()[t].Commands)
                command.Enabled = on;
            txt.BuildInitString();
            EXPECT_EQ(SpacedHex(txt.InitString()), on ? expected[t].first : expected[t].second)
                << types[t].Name << (on ? " on" : " off");
        }
    }
    txt.SetPrinterTypeIndex(99);
    txt.BuildInitString();
    EXPECT_EQ(txt.InitString(), "");

    // The table's limits: 16 types, 32 commands a type.
    for (int i = 4; i < MaxTXTPrinterTypes; ++i)
        EXPECT_EQ(txt.AddPrinterType("T" + std::to_string(i)), i);
    EXPECT_EQ(txt.AddPrinterType("one too many"), -1);
    for (int i = 0; i < MaxTXTPrinterCommands + 3; ++i)
        txt.AddPrinterCommand(4, "C", "\x1B", "");
    txt.AddPrinterCommand(16, "nowhere", "", "");
    txt.AddPrinterCommand(-1, "nowhere", "", "");
    EXPECT_EQ(txt.PrinterTypes()[4].CommandCount, MaxTXTPrinterCommands);
    EXPECT_EQ(txt.PrinterTypes()[4].Commands.size(), std::size_t(MaxTXTPrinterCommands));
    EXPECT_EQ(txt.PrinterTypes().size(), std::size_t(MaxTXTPrinterTypes));
}

TEST_F(TXTExport, RegistersTheClassAndThePrnFormat) {
    RegisterTXTExport();
    std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter("prn");
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(dynamic_cast<TpgwTXTExport*>(filter.get()), nullptr);
    EXPECT_TRUE(filter->Unlisted());
    EXPECT_EQ(txt.FileExtension(), ".txt");
    EXPECT_EQ(txt.FilterCaption(), GetResources().GetText("TextExport"));
}

// EPSON with Bold and Condensed switched on.
constexpr const char* kEpsonBoldCondensed = "\x0F\x1B\x47\x1B\x35\x1B\x57\x00\x1B\x50";
const std::string kEpsonInit(kEpsonBoldCondensed, 10);

class TXTPrinting : public TXTExport {
protected:
    void SetUp() override {
        TXTExport::SetUp();
        Memo(NewPage(), 0, 0, 70, 16, "first");
        Memo(NewPage(), 0, 0, 70, 16, "second");
        txt.SetPrintAfter(true);
        txt.SetPrinterDialog(false);
        txt.SetPrinterTypeIndex(1);
        txt.PrinterTypes()[1].Commands[4].Enabled = true; // Condensed
        txt.PrinterTypes()[1].Commands[5].Enabled = true; // Bold
        txt.SetCopies(2);
    }
    const std::string exported = "first\r\n\fsecond\r\n\f";
};

TEST_F(TXTPrinting, CopiesGoRawWithTheInitialisationStringInFront) {
    TpgwScopedPrinters printers({"Office", "Matrix"});
    GetPrinters()->SelectPrinter(GetPrinters()->IndexOf("Matrix"));
    // The temporary copy goes to its own folder, which must be empty afterwards.
    TempDir temp;
    ScopedEnv tmpdir("TMPDIR", temp.Path());
    EXPECT_EQ(Export(txt), exported);
    EXPECT_EQ(txt.InitString(), kEpsonInit);

    const std::vector<TRecordedDocument>& docs = printers.Recorder()->Documents();
    ASSERT_EQ(docs.size(), 2u);
    for (const TRecordedDocument& doc : docs) {
        EXPECT_EQ(doc.Printer, "Matrix");
        EXPECT_TRUE(doc.Raw);
        EXPECT_TRUE(doc.Ended);
        EXPECT_EQ(doc.Info.Title, dir / "out.prn");
        EXPECT_EQ(doc.RawData, kEpsonInit + exported);
    }
    EXPECT_EQ(temp.EntryCount(), 0u);
}

TEST_F(TXTPrinting, PrintFileSendsAFileInPiecesOf1024Bytes) {
    TpgwScopedPrinters printers({"Office"});
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += static_cast<char>(i % 251);
    TempDir::WriteAll(dir / "big.bin", big);
    txt.PrintFile(dir / "big.bin");
    ASSERT_EQ(printers.Recorder()->Documents().size(), 1u);
    EXPECT_EQ(printers.Recorder()->Documents()[0].RawData, big);
    EXPECT_EQ(printers.Recorder()->Documents()[0].Info.Title, dir / "big.bin");
    std::vector<std::string> writes;
    for (const std::string& call : printers.Recorder()->Log())
        if (call.starts_with("WriteRawData")) writes.push_back(call);
    EXPECT_EQ(writes, (std::vector<std::string>{"WriteRawData 1024", "WriteRawData 1024",
                                                "WriteRawData 952"}));
    // A file that is not there: the file error, nothing printed.
    EXPECT_THROW(txt.PrintFile(dir / "missing.prn"), EFOpenError);
    EXPECT_EQ(printers.Recorder()->Documents().size(), 1u);
}

TEST_F(TXTPrinting, NoPrinterInstalledSkipsPrintingSilently) {
    TpgwScopedPrinters none;
    // Not even the print dialog shows: anything modal would be answered and noted.
    txt.SetPrinterDialog(true);
    bool dialogShown = false;
    Application()->QueueCall([&dialogShown] {
        if (TCustomForm* form = ModalForm()) {
            dialogShown = true;
            form->SetModalResult(mrCancel);
        }
    });
    EXPECT_EQ(Export(txt), exported);
    Application()->ProcessMessages();
    EXPECT_FALSE(dialogShown);
}

TEST_F(TXTPrinting, ThePrintDialogDecides) {
    TpgwScopedPrinters printers({"Office"});
    txt.SetPrinterDialog(true);
    const auto answer = [](TModalResult result) {
        Application()->QueueCall([result] {
            if (TCustomForm* form = ModalForm()) form->SetModalResult(result);
        });
    };
    // Cancel: nothing printed, the copies as they were.
    answer(mrCancel);
    EXPECT_EQ(Export(txt), exported);
    EXPECT_TRUE(printers.Recorder()->Documents().empty());
    EXPECT_EQ(txt.Copies(), 2);
    // OK: the dialog's copies (it starts at one).
    answer(mrOk);
    EXPECT_EQ(Export(txt), exported);
    EXPECT_EQ(txt.Copies(), 1);
    ASSERT_EQ(printers.Recorder()->Documents().size(), 1u);
    EXPECT_EQ(printers.Recorder()->Documents()[0].RawData, kEpsonInit + exported);
    Application()->ProcessMessages();
}

TEST_F(TXTPrinting, ThroughAPrintServerQueue) {
    // A queue that hands every job to its device file unchanged.
    const print_test::SpoolerQueue queue{"RawQ", LUMETRA_SOURCE_DIR
                                         "/platform/print/tests/testdata/file_queue.ppd"};
    print_test::PrivateSpooler spooler(std::vector<print_test::SpoolerQueue>{queue});
    if (!spooler.Running()) GTEST_SKIP() << "private print server: " << spooler.Problem();
    ScopedEnv server("CUPS_SERVER", spooler.Server());
    TpgwScopedPrinters spoolerPrinters(CreateSpoolerPrintBackend());
    const int index = GetPrinters()->IndexOf("RawQ");
    if (index < 0)
        GTEST_SKIP() << "the spooler client of this process already talks to another server; "
                        "the test needs a process of its own (as ctest runs it)";
    GetPrinters()->SelectPrinter(index);

    EXPECT_EQ(Export(txt), exported);
    ASSERT_TRUE(spooler.WaitForJobs());
    const std::vector<int> jobs = spooler.JobIds();
    ASSERT_EQ(jobs.size(), 2u);
    for (const int job : jobs)
        EXPECT_EQ(spooler.JobAttribute(job, "job-name"), dir / "out.prn");
    // The device file holds the last job, byte for byte.
    EXPECT_EQ(spooler.Output("RawQ"), kEpsonInit + exported);
    EXPECT_EQ(TempDir::ReadAll(dir / "out.prn"), exported);
}

// A ruled table on a dot-matrix page as users build one: rules of dashes, and data rows whose
// columns are parted by memos one character wide holding "|". Both text exports print it on the
// page's own character grid: every "|" where it stands, every row as wide as the rules.
struct RuledTable {
    const char* name;
    int lead;                // cells before the table
    std::vector<int> widths; // of the data columns, in cells
    std::vector<std::string> texts;
    std::vector<TpgwHAlign> aligns;
    TpgwDMPFontStyles pitch; // the printer styles of the memos
};

void PrintTo(const RuledTable& table, std::ostream* out) {
    *out << table.name;
}

class DotMatrixTable : public PageExportFixture, public ::testing::WithParamInterface<RuledTable> {
protected:
    void SetUp() override {
        PageExportFixture::SetUp();
        const RuledTable& t = GetParam();
        auto* page = new TpgwDMPPage(report.get());
        page->SetParent(report.get());
        page->SetBounds(0, 0, 768, 1088);
        pages.push_back(page);
        const auto memo = [&](int column, int row, int cells, const std::string& text,
                              TpgwHAlign align = haLeft) {
            auto* m = new TpgwDMPMemoView(page);
            m->SetParent(page);
            m->SetBoundsDirect((t.lead + column) * pg1CharX, row * pg1CharY, cells * pg1CharX,
                               pg1CharY);
            m->SetText(text);
            m->SetHAlign(align);
            m->SetFontStyle(t.pitch);
        };
        int total = 1;
        for (const int w : t.widths)
            total += w + 1;
        std::string data = "|";
        for (int column = 0, i = 0; i < static_cast<int>(t.widths.size()); ++i) {
            const int w = t.widths[static_cast<std::size_t>(i)];
            const std::string& text = t.texts[static_cast<std::size_t>(i)];
            const TpgwHAlign align = t.aligns[static_cast<std::size_t>(i)];
            memo(column, 1, 1, "|");
            memo(column + 1, 1, w, text, align);
            const std::size_t room = static_cast<std::size_t>(w) - text.size();
            const std::size_t before = align == haRight ? room
                                       : align == haCenter
                                           ? static_cast<std::size_t>(w / 2) - text.size() / 2
                                           : 0;
            data += std::string(before, ' ') + text + std::string(room - before, ' ') + "|";
            column += w + 1;
        }
        memo(total - 1, 1, 1, "|");
        memo(0, 0, total, std::string(static_cast<std::size_t>(total), '-'));
        memo(0, 2, total, std::string(static_cast<std::size_t>(total), '='));
        expected = {std::string(static_cast<std::size_t>(total), '-'), data,
                    std::string(static_cast<std::size_t>(total), '=')};
    }
    // The rows of the first page, lead blanks kept so that columns can be compared.
    static std::vector<std::string> Rows(const std::string& bytes, std::size_t lead) {
        std::vector<std::string> rows;
        std::size_t from = 0;
        for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
            rows.push_back(bytes.substr(from, end - from).substr(std::min(lead, end - from)));
        return rows;
    }
    std::vector<std::string> expected;
    TempDir dir;
};

TEST_P(DotMatrixTable, PrintsOnThePagesCharacterGrid) {
    const RuledTable& t = GetParam();
    const auto lead = static_cast<std::size_t>(t.lead);
    TpgwTXTExport prn(TpgwCustomExportFilter::UnlistedTag{});
    prn.SetLeadSpaces(true);
    prn.SetFileName(dir / "table.prn");
    Drive(prn);
    EXPECT_EQ(Rows(TempDir::ReadAll(dir / "table.prn"), lead), expected) << "prn";

    // Framed memos: the frame goes in the cells around the text, which keeps all of its cells.
    prn.SetBorders(true);
    Drive(prn);
    const std::vector<std::string> framed = Rows(TempDir::ReadAll(dir / "table.prn"), lead);
    ASSERT_EQ(framed.size(), 3u);
    EXPECT_EQ(framed[1], expected[1]) << "prn with borders";

    TpgwSimpleTextExport txt(TpgwCustomExportFilter::UnlistedTag{});
    txt.SetFileName(dir / "table.txt");
    Drive(txt);
    const std::string text = TempDir::ReadAll(dir / "table.txt");
    EXPECT_EQ(Rows(text, lead), expected) << "txt";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DotMatrixTable,
    ::testing::Values(
        RuledTable{"Plain", 0, {4, 10, 7}, {"No.", "Liver", "12.5"}, {haLeft, haLeft, haRight}, 0},
        RuledTable{"OneCharacterColumns",
                   2,
                   {1, 1, 1, 1},
                   {"A", "B", "C", "D"},
                   {haLeft, haRight, haCenter, haLeft},
                   0},
        RuledTable{"Pitch12Indented",
                   9,
                   {20, 3},
                   {"Gallbladder", "Yes"},
                   {haLeft, haCenter},
                   DMPStyle(fsx12cpi)},
        RuledTable{"CondensedWide",
                   1,
                   {7, 12, 9, 5, 16},
                   {"Exam", "Kidney", "3703.5", "M", "Normal"},
                   {haLeft, haCenter, haRight, haCenter, haLeft},
                   static_cast<TpgwDMPFontStyles>(DMPStyle(fsxCondensed) | DMPStyle(fsxWide))}),
    [](const ::testing::TestParamInfo<RuledTable>& info) { return std::string(info.param.name); });

using TXTExportOfAReport = PreparedExportFixture;

// The export fixture's pages as the driver hands them over (bands, the page background, page
// macros expanded): texts and framed memos on their rows, one page after another.
TEST_F(TXTExportOfAReport, ThePreparedPagesThroughTheDriver) {
    Fixture(3);
    TempDir dir;
    TpgwTXTExport txt(TpgwCustomExportFilter::UnlistedTag{});
    txt.SetShowDialog(false);
    txt.SetBorders(true);
    txt.SetFileName(dir / "fixture.prn");
    ASSERT_TRUE(report->ExportTo(&txt)) << report->Errors().Text();
    const std::string bytes = TempDir::ReadAll(dir / "fixture.prn");
    const std::string golden = std::string(LUMETRA_TESTDATA_DIR) + "/golden/txt_fixture.prn";
    if (std::getenv("LUMETRA_UPDATE_GOLDEN")) TempDir::WriteAll(golden, bytes);
    EXPECT_EQ(bytes, TempDir::ReadAll(golden));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3);
    EXPECT_NE(bytes.find(Gbk("检查报告") + " Export fixture"), std::string::npos);
    EXPECT_NE(bytes.find("Page 3 of 3\r\n"), std::string::npos);
}

// A report laid out for a character printer (dot-matrix page, memos on the cell grid, a printer
// command, a line) through pgwprep, as a user would export it, with box-drawing frames.
TEST(TXTExportFiles, DotMatrixFixtureThroughPgwprepEqualsTheGoldenFile) {
    const std::string data = std::string(LUMETRA_TESTDATA_DIR);
    TempDir dir;
    const std::string prn = dir / "dmp.prn";
    const PgwprepRun r = RunPgwprep({data + "/dmp_fixture.pg3", "--export", "prn", prn, "--set",
                                     "Borders=True", "--set", "Pseudogrpahic=True"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string bytes = TempDir::ReadAll(prn);
    const std::string golden = data + "/golden/dmp_fixture.prn";
    if (std::getenv("LUMETRA_UPDATE_GOLDEN")) TempDir::WriteAll(golden, bytes);
    EXPECT_EQ(bytes, TempDir::ReadAll(golden));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3);
    EXPECT_NE(bytes.find(Gbk("超声检查报告")), std::string::npos);
    EXPECT_EQ(bytes.find('\x0f'), std::string::npos) << "printer commands are not written";
}

} // namespace
