// The engine's run over fixture templates: bands of every kind with master, detail and groups,
// page footers on first and last pages, one and two passes, report and page data sets,
// page columns, previous-page and endless pages, and the order of script events.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/tests/engine_fixture.h"
#include "platform/core/date_time.h"
#include "script/program.h"
#include "script/script.h"

namespace {

class EngineRun : public EngineFixture {
protected:
    // Orders of two customers; the first order has two lines, one of them without parts, the
    // second one line with two parts, the third no lines.
    void OrderTables() {
        TTable* orders = Table(
            "Orders",
            {{{"id", 1}, {"cust", "A"}}, {{"id", 2}, {"cust", "A"}}, {{"id", 3}, {"cust", "B"}}});
        TTable* lines = Table("Lines", {});
        lines->SetMaster(orders, "id",
                         {{"1", {{{"id", "L1"}}, {{"id", "L2"}}}}, {"2", {{{"id", "L3"}}}}});
        TTable* parts = Table("Parts", {});
        parts->SetMaster(lines, "id",
                         {{"L1", {{{"id", "P1"}}}}, {"L3", {{{"id", "P2"}}, {{"id", "P3"}}}}});
    }
};

TEST_F(EngineRun, BandsOfEveryKindFollowEachOther) {
    OrderTables();
    Load("bands.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ASSERT_EQ(PageCount(), 1);
    // A line without parts is left out; an order without lines prints (PrintIfDetailEmpty).
    // A footer belongs to the data band right above it: here the parts.
    EXPECT_EQ(
        PageLines(0),
        (Lines{At("Title", 0, "Orders"), At("PageHeader", 50, "Page 1"), At("Header", 80, "Order"),
               At("Group", 100, "Customer A"), At("Master", 120, "Order 1"),
               At("Detail", 145, "Line L1"), At("Sub", 160, "Part P1"),
               At("PartsFooter", 170, "1 parts"), At("Master", 190, "Order 2"),
               At("Detail", 215, "Line L3"), At("Sub", 230, "Part P2"), At("Sub", 240, "Part P3"),
               At("PartsFooter", 250, "2 parts"), At("GroupFooter", 270, "2 orders"),
               At("Group", 290, "Customer B"), At("Master", 310, "Order 3"),
               At("GroupFooter", 335, "1 orders"), At("Summary", 355, "End"),
               At("PageFooter", kA4Height - 30, "1 / 0")}));
}

// Rows of 100 under a page header of 30, above a page footer of 30: nine rows fit a page.
Lines RowsPage(int page, int firstRow, int lastRow, const std::string& footerText) {
    Lines lines{At("PageHeader", 0, "Page " + std::to_string(page))};
    for (int row = firstRow; row <= lastRow; ++row)
        lines.push_back(At("Row", 30 + 100 * (row - firstRow), "Row " + std::to_string(row)));
    if (!footerText.empty()) lines.push_back(At("PageFooter", kA4Height - 30, footerText));
    return lines;
}

TEST_F(EngineRun, TwoPassesShowTheTotalOnlyInTheSecond) {
    for (bool doublePass : {false, true}) {
        SCOPED_TRACE(doublePass);
        Load("rows.pg3");
        report->EngineOptions()->SetDoublePass(doublePass);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_EQ(PageCount(), 2);
        const std::string total = doublePass ? "2" : "0";
        Lines second = RowsPage(2, 10, 12, "");
        second.push_back(At("Footer", 330, "Footer"));
        second.push_back(At("PageFooter", kA4Height - 30, "2 / " + total));
        EXPECT_EQ(AllPages(), (std::vector<Lines>{RowsPage(1, 1, 9, "1 / " + total), second}));
    }
}

// The bands that print at a page's start before the rows (page header, column header, a
// data band's header and a group header reprinted) name the department of the rows below them,
// in a second pass as in a single one.
TEST_F(EngineRun, HeadersAtAPagesStartNameTheRowsOnTheirPage) {
    struct Case {
        std::vector<int> perDept;
        int columns;
        bool titleFirst;
    };
    const char* headers[] = {"PageHeader", "ColumnHeader", "Header", "Group"};
    for (const Case& c :
         {Case{{3}, 1, true}, Case{{5, 12, 4}, 1, true}, Case{{5, 12, 4}, 1, false},
          Case{{9, 9}, 1, false}, Case{{2, 25, 1}, 2, true}, Case{{14, 3}, 2, false}}) {
        std::vector<TTable::Row> rows;
        for (std::size_t d = 0; d < c.perDept.size(); ++d)
            for (int i = 1; i <= c.perDept[d]; ++i)
                rows.push_back({{"dept", std::string(1, static_cast<char>('A' + d))},
                                {"name", "n" + std::to_string(i)}});
        std::vector<std::vector<Lines>> byPasses;
        for (bool doublePass : {false, true}) {
            SCOPED_TRACE(std::to_string(c.perDept.size()) + " depts, " + std::to_string(c.columns) +
                         " columns, two passes " + std::to_string(doublePass));
            TearDown();
            SetUp();
            Table("Staff", rows);
            Load("header_fields.pg3");
            auto* page = Find<TpgwReportPage>("Page1");
            page->SetTitleBeforeHeader(c.titleFirst);
            if (c.columns > 1) {
                page->SetColumns(c.columns);
                page->SetColumnWidth(95);
            }
            report->EngineOptions()->SetDoublePass(doublePass);
            ASSERT_TRUE(Prepare()) << report->Errors().Text();
            ASSERT_GT(PageCount(), 0);
            byPasses.push_back(AllPages());
            for (int p = 0; p < PageCount(); ++p) {
                const Lines lines = PageLines(p);
                std::set<std::string> depts;
                for (const std::string& line : lines)
                    if (line.rfind("Row@", 0) == 0)
                        depts.insert(line.substr(line.rfind(' ') + 1, 1));
                int shown = 0;
                for (const std::string& line : lines)
                    for (const char* header : headers)
                        if (line.rfind(std::string(header) + "@", 0) == 0) {
                            ++shown;
                            const std::string dept = line.substr(line.rfind(' ') + 1);
                            EXPECT_TRUE(depts.count(dept)) << "page " << p + 1 << ": " << line;
                        }
                if (p == 0) EXPECT_GE(shown, 4) << "page 1";
            }
        }
        // Nothing else differs either: the page footers show no total pages.
        EXPECT_EQ(byPasses[1], byPasses[0]);
    }
}

TEST_F(EngineRun, PageFooterFirstAndLastPageRules) {
    struct Case {
        int rows;
        bool onFirst, onLast;
        std::vector<int> pagesWithFooter;
    };
    for (const Case& c :
         {Case{3, true, true, {1}}, Case{3, false, true, {1}}, Case{3, true, false, {1}},
          Case{3, false, false, {}}, Case{12, true, true, {1, 2}}, Case{12, false, true, {2}},
          Case{12, true, false, {1}}, Case{12, false, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, first " + std::to_string(c.onFirst) +
                     ", last " + std::to_string(c.onLast));
        Load("rows.pg3");
        Find<TpgwDataBand>("Row")->SetRowCount(c.rows);
        auto* footer = Find<TpgwPageFooter>("PageFooter");
        footer->SetPrintOnFirstPage(c.onFirst);
        footer->SetPrintOnLastPage(c.onLast);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::vector<int> pages;
        const std::vector<Lines> footers = BandsNamed("PageFooter");
        for (std::size_t i = 0; i < footers.size(); ++i) {
            if (footers[i].empty()) continue;
            pages.push_back(static_cast<int>(i) + 1);
            EXPECT_EQ(footers[i],
                      Lines{At("PageFooter", kA4Height - 30, std::to_string(i + 1) + " / 0")});
        }
        EXPECT_EQ(pages, c.pagesWithFooter);
    }
}

TEST_F(EngineRun, ReportDataSetRunsThePagesOncePerRecord) {
    TTable* rep = Table("Rep", {{{"n", 1}}, {{"n", 2}}, {{"n", 3}}});
    Load("two_pages.pg3");
    report->SetDataSet(rep);
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    std::vector<Lines> expected;
    for (int n = 1; n <= 3; ++n) {
        expected.push_back({At("First", 0, "First " + std::to_string(n))});
        expected.push_back({At("Second", 0, "Second " + std::to_string(n))});
    }
    EXPECT_EQ(AllPages(), expected);
}

TEST_F(EngineRun, OneDataSetInTwoPlacesPreparesNothing) {
    struct Case {
        bool onReport, onPage, onBand;
        const char* message;
    };
    for (const Case& c : {Case{true, true, false,
                               "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
                          Case{true, false, true,
                               "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
                          Case{false, true, true,
                               "Cannot use the same dataset for Page.DataSet and Band.DataSet"}}) {
        SCOPED_TRACE(c.message);
        tables.clear();
        TTable* rep = Table("Rep", {{{"n", 1}}});
        Load("two_pages.pg3");
        if (c.onReport) report->SetDataSet(rep);
        if (c.onPage) Bind("Page1", "Rep");
        if (c.onBand) Bind("First", "Rep");
        EXPECT_FALSE(Prepare());
        EXPECT_TRUE(HasError(c.message)) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Count(), 1) << report->Errors().Text();
        EXPECT_EQ(PageCount(), 0);
    }
}

TEST_F(EngineRun, PageColumnsFollowTheirPositions) {
    // The positions are millimetres with a decimal comma; a list shorter than Columns places
    // the missing columns by the column width.
    struct Case {
        int columns;
        const char* positions;
        std::vector<double> offsets;
    };
    const double third = 190.0 / 3 * pg01cm;
    for (const Case& c : {Case{2, nullptr, {0, 95.5 * pg01cm}}, // the template's "0" and "95,5"
                          Case{3, "0", {0, third, 2 * third}}}) {
        SCOPED_TRACE(c.columns);
        Load("columns.pg3");
        if (c.positions) {
            auto* page = Find<TpgwReportPage>("Page1");
            page->SetColumns(c.columns);
            page->ColumnPositions()->SetText(c.positions);
        }
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        // Nine rows fit below the page header and the column header; the next column starts
        // again below the page header with the column header repeated.
        std::vector<Lines> expected;
        int row = 1;
        while (row <= 20) {
            Lines page{At("PageHeader", 0, "Page " + std::to_string(expected.size() + 1))};
            for (double offset : c.offsets) {
                if (row > 20) break;
                page.push_back(At("ColumnHeader", 30, "Column", offset));
                for (int i = 0; i < 9 && row <= 20; ++i, ++row)
                    page.push_back(At("Row", 50 + 100 * i, "Row " + std::to_string(row), offset));
            }
            expected.push_back(page);
        }
        EXPECT_EQ(AllPages(), expected);
    }
}

TEST_F(EngineRun, PrintOnPreviousPageContinuesBelowTheLastBand) {
    for (bool previous : {true, false}) {
        SCOPED_TRACE(previous);
        Load("previous.pg3");
        Find<TpgwReportPage>("Page2")->SetPrintOnPreviousPage(previous);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const Lines first{At("First", 0, "First 1"), At("First", 100, "First 2"),
                          At("First", 200, "First 3")};
        if (previous) {
            // The title prints there, the page header does not.
            Lines page = first;
            for (const std::string& line :
                 {At("Title", 300, "Title"), At("Second", 340, "Second 1"),
                  At("Second", 440, "Second 2")})
                page.push_back(line);
            EXPECT_EQ(AllPages(), std::vector<Lines>{page});
        } else {
            EXPECT_EQ(AllPages(),
                      (std::vector<Lines>{first,
                                          {At("Title", 0, "Title"), At("PageHeader", 40, "Header"),
                                           At("Second", 70, "Second 1"),
                                           At("Second", 170, "Second 2")}}));
        }
    }
}

TEST_F(EngineRun, EndlessPageIsAsTallAsItsContent) {
    Load("endless.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ASSERT_EQ(PageCount(), 1);
    Lines expected;
    for (int row = 0; row < 15; ++row)
        expected.push_back(At("Row", 100 * row, "1000000"));
    expected.push_back(At("PageFooter", 1500, "End"));
    EXPECT_EQ(PageLines(0), expected);
    int width = 0, height = 0;
    Store().GetPageSize(0, width, height);
    EXPECT_EQ(width, 794);   // 210 mm
    EXPECT_EQ(height, 1606); // margins of 10 mm, 15 rows and the footer
}

TEST_F(EngineRun, EventsOfABandThatBreaksThePage) {
    Load("events.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    EXPECT_EQ(AllPages(),
              (std::vector<Lines>{{At("PageHeader", 0), At("Master", 30, "Row 1"), At("Child", 630),
                                   At("PageFooter", kA4Height - 30)},
                                  {At("PageHeader", 0), At("Master", 30, "Row 2"), At("Child", 630),
                                   At("PageFooter", kA4Height - 30)}}));
    TksCustomVariable* trace = report->Script()->FindOwn("Trace");
    ASSERT_NE(trace, nullptr);
    const std::string record = "Master.before;Memo.before;Memo.fetch;Memo.data;Master.height;";
    const std::string printed = "Memo.after;Master.after;Child.before;Child.after;";
    const std::string pageHeader = "PageHeader.before;PageHeader.after;";
    const std::string pageFooter = "PageFooter.before;PageFooter.after;";
    EXPECT_EQ(trace->GetValue().AsString(), "Page1.before;" + pageHeader + record + printed +
                                                // the second record does not fit: the break comes
                                                // between its height and its output
                                                record + pageFooter + pageHeader + printed +
                                                pageFooter + "Page1.after;");
}

} // namespace

// A memo of the page itself (not of a band) prints once per run of its page, at its own place,
// with its expressions worked out like any band's.
TEST_F(EngineRun, AMemoOfThePageItselfPrintsOnceWithItsExpressionsWorkedOut) {
    struct Case {
        int rows; // 3: one page; 12: two
        double top;
        std::string text, printed;
    };
    for (const Case& c :
         {Case{3, 0, "[1+2*3]", "7"}, Case{12, 600, "Total: [1+2*3] on [Page#]", "Total: 7 on 1"},
          Case{12, 40, "['a' + 'b'] [IIF(1 > 2, 'x', 'y')]", "ab y"},
          Case{3, 900, "plain", "plain"}}) {
        SCOPED_TRACE(c.text);
        Load("rows.pg3");
        Find<TpgwDataBand>("Row")->SetRowCount(c.rows);
        auto* memo = new TpgwMemoView(Find<TpgwReportPage>("Page1"));
        memo->SetName("Loose");
        memo->SetBounds(10, c.top, 300, 20);
        memo->SetText(c.text);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_EQ(PageCount(), c.rows > 9 ? 2 : 1);
        const std::vector<Lines> loose = BandsNamed("");
        ASSERT_EQ(loose[0].size(), 1u);
        EXPECT_EQ(loose[0][0], At("", 0, c.printed));
        if (PageCount() > 1) EXPECT_TRUE(loose[1].empty());
        // Placed where it stands on the page, not where the bands had got to.
        TpgwComponent* printed = Store().GetPage(0)->FindObject("Loose");
        ASSERT_NE(printed, nullptr);
        EXPECT_DOUBLE_EQ(printed->AbsTop(), c.top);
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        // The memo keeps its expressions for the next run.
        auto* kept = Find<TpgwMemoView>("Loose");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(MemoText(*kept), c.text);
    }
}

// [Date] and [Time] are the run's start: a page's memo shows them as a band's memo does.
TEST_F(EngineRun, DateAndTimeOnThePageReadAsOnABand) {
    Load("rows.pg3");
    Find<TpgwDataBand>("Row")->SetRowCount(1);
    auto* memo = new TpgwMemoView(Find<TpgwReportPage>("Page1"));
    memo->SetName("Loose");
    memo->SetBounds(0, 300, 300, 20);
    memo->SetText("[Date] [Time]");
    Find<TpgwMemoView>("RowMemo")->SetText("[Date] [Time]");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    const std::vector<Lines> loose = BandsNamed("");
    const std::vector<Lines> rows = BandsNamed("Row");
    ASSERT_EQ(loose[0].size(), 1u);
    ASSERT_EQ(rows[0].size(), 1u);
    const std::string dated = rows[0][0].substr(rows[0][0].find(' ') + 1);
    EXPECT_NE(dated.find_first_of("0123456789"), std::string::npos) << dated;
    EXPECT_EQ(loose[0][0], At("", 0, dated));
}

// Date and Time are the run's start: Date prints its day, Time its time of day (the footer the
// wizards make, "[Date] [Time]", shows each once), while Time's value stays the whole
// date-time for what computes with it, and a format of the memo's own shows what it asks for.
TEST_F(EngineRun, DateAndTimePrintTheDayAndTheTimeOfDayOfTheRunsStart) {
    auto* page = new TpgwReportPage(report.get());
    page->SetName("Page1");
    auto* title = new TpgwReportTitle(page);
    title->SetName("Title");
    title->SetBounds(0, 0, 0, 30);
    struct Case {
        const char* text;
        TpgwFormatKind kind = fkText;
        const char* picture = "";
    };
    const Case cases[] = {
        {"[Date] [Time]"},
        {"[TIME]"},
        {"[Time]", fkDateTime, "yyyy hh"},
        {"[Time #Dyyyy-mm-dd hh:nn]"},
        // In a script expression the variable is <Time> (Time alone is the script's function).
        {"[FormatDateTime('yyyy-mm-dd', <Time>)]"},
        {"[<Time> >= <Date>]"},
    };
    for (const Case& c : cases) {
        auto* memo = new TpgwMemoView(title);
        memo->SetBounds(0, 0, 300, 20);
        memo->SetText(c.text);
        memo->DisplayFormat()->SetKind(c.kind);
        memo->DisplayFormat()->SetFormatStr(c.picture);
    }
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    const TDateTime day = report->Engine()->StartDate(), start = report->Engine()->StartTime();
    ASSERT_EQ(static_cast<long>(start), static_cast<long>(day)) << "Time is the date and the time";
    const std::string printed = DateToStr(day) + " " + TimeToStr(start) + "|" + TimeToStr(start) +
                                "|" + FormatDateTime("yyyy hh", start) + "|" +
                                FormatDateTime("yyyy-mm-dd hh:nn", start) + "|" +
                                FormatDateTime("yyyy-mm-dd", day) + "|True";
    EXPECT_EQ(PageLines(0), (Lines{At("Title", 0, printed)}));
    EXPECT_NE(TimeToStr(start), DateToStr(day));
}
