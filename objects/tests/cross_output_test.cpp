// Cross-tabs printed into prepared pages: strips across and down, repeated headers, split
// header cells, borders, joined cells and the events of printed cells, compared with the page
// dumps in testdata/cross/output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/preview_form.h"
#include "objects/tests/cross_fixture.h"
#include "platform/ui/application.h"
#include "report/dmp_class.h"

namespace {

// Sales of six cities in three regions over six months of two quarters. Amounts repeat and
// include 0; Fenn's March amount is Null and Eck has no May record at all.
std::vector<std::string> SalesTable() {
    const char* cities[][2] = {{"North", "Anton"}, {"North", "Berg"}, {"South", "Cole"},
                               {"South", "Dorn"},  {"South", "Eck"},  {"West", "Fenn"}};
    std::vector<std::string> sql{"create table sales (region TEXT, city TEXT, quarter TEXT, "
                                 "month INTEGER, amount INTEGER)"};
    for (int c = 0; c < 6; ++c)
        for (int m = 1; m <= 6; ++m) {
            if (c == 4 && m == 5) continue;
            const std::string amount =
                c == 5 && m == 3 ? "NULL" : std::to_string((c * 3 + m * 7) % 11 * 5);
            sql.push_back(std::string("insert into sales values ('") + cities[c][0] + "', '" +
                          cities[c][1] + "', '" + (m <= 3 ? "Q1" : "Q2") + "', " +
                          std::to_string(m) + ", " + amount + ")");
        }
    return sql;
}

class CrossOutput : public CrossFixture {
protected:
    // cross: a table in holder of rows by columns numbered from 1, each cell r * 100 + c,
    // without totals.
    void GridCross(TpgwBand* holder, int rows, int columns) {
        std::vector<std::string> sql{"create table grid (r INTEGER, c INTEGER, amount INTEGER)"};
        for (int r = 1; r <= rows; ++r)
            for (int k = 1; k <= columns; ++k)
                sql.push_back("insert into grid values (" + std::to_string(r) + ", " +
                              std::to_string(k) + ", " + std::to_string(r * 100 + k) + ")");
        SqliteData(sql, "select * from grid");
        cross = NewCross(holder, "Cross1");
        cross->SetDataSet(dataSet.get());
        cross->RowFields()->SetText("r");
        cross->ColumnFields()->SetText("c");
        cross->CellFields()->SetText("amount");
        cross->SetShowColumnTotal(false);
        cross->SetShowRowTotal(false);
    }
    // What a prepared page shows: each object's box on the page, the band it stands in ("table"
    // for the cross-tab's own pieces) and a memo's text.
    struct Placed {
        std::string of, name, text;
        double left, top, right, bottom;
    };
    std::vector<Placed> PlacedOn(int page) {
        std::vector<Placed> boxes;
        for (TpgwComponent* object : Store().GetPage(page)->Objects()) {
            auto* band = dynamic_cast<TpgwBand*>(object);
            if (!band) {
                // A corner caption stands on the page by itself.
                boxes.push_back({"table", object->Name(), "", object->Left(), object->Top(),
                                 object->Left() + object->Width(),
                                 object->Top() + object->Height()});
                continue;
            }
            const std::string of = dynamic_cast<TpgwNullBand*>(band) ? "table" : band->Name();
            for (TpgwComponent* child : band->Objects()) {
                auto* memo = dynamic_cast<TpgwCustomMemoView*>(child);
                boxes.push_back({of, child->Name(), memo ? MemoText(*memo) : "",
                                 band->Left() + child->Left(), band->Top() + child->Top(),
                                 band->Left() + child->Left() + child->Width(),
                                 band->Top() + child->Top() + child->Height()});
            }
        }
        return boxes;
    }
    // A memo "Above" the table in holder, of lines numbered lines that it grows to hold; its text.
    std::string LinesAbove(TpgwBand* holder, int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "line " + std::to_string(i) + "\n";
        TpgwMemoView* above = Text(holder, "Above", text);
        above->SetBounds(0, 20, 200, lines ? 20 : 4);
        above->SetStretchMode(smActualHeight);
        return text;
    }
    // Nothing lies over another band's objects; with tableOnly, two objects of one band other
    // than the table's may not meet either.
    static void ExpectNoneOver(const std::vector<Placed>& boxes, bool tableOnly) {
        for (const Placed& a : boxes)
            for (const Placed& b : boxes)
                if (&a < &b && (tableOnly ? a.of != "table" || b.of != "table" : a.of != b.of))
                    EXPECT_TRUE(a.right <= b.left + 0.01 || b.right <= a.left + 0.01 ||
                                a.bottom <= b.top + 0.01 || b.bottom <= a.top + 0.01)
                        << a.of << " " << a.name << " at " << a.left << "," << a.top << " over "
                        << b.of << " " << b.name << " at " << b.left << "," << b.top;
    }
    // The kinds of band that can hold a table larger than a page, each made named "Holder"
    // on a page after (or around) a record band.
    struct Kind {
        const char* name;
        std::function<TpgwBand*(TpgwReportPage*, TpgwMasterData*)> make;
    };
    std::vector<Kind> HolderKinds(std::initializer_list<std::string_view> names) {
        const Kind all[] = {
            {"title",
             [this](TpgwReportPage* p, TpgwMasterData*) {
                 return NewBand<TpgwReportTitle>(p, "Holder", 0, 100);
             }},
            {"group header",
             [this](TpgwReportPage* p, TpgwMasterData*) {
                 auto* group = NewBand<TpgwGroupHeader>(p, "Holder", 50, 100);
                 group->SetCondition("1");
                 return group;
             }},
            {"group footer",
             [this](TpgwReportPage* p, TpgwMasterData*) {
                 NewBand<TpgwGroupHeader>(p, "Group", 50, 0)->SetCondition("1");
                 return NewBand<TpgwGroupFooter>(p, "Holder", 400, 100);
             }},
            {"child",
             [this](TpgwReportPage* p, TpgwMasterData* before) {
                 auto* child = NewBand<TpgwChild>(p, "Holder", 300, 100);
                 before->SetChild(child);
                 return child;
             }},
            {"footer",
             [this](TpgwReportPage* p, TpgwMasterData*) {
                 return NewBand<TpgwFooter>(p, "Holder", 400, 100);
             }},
            {"master data",
             [this](TpgwReportPage* p, TpgwMasterData*) { return NewBand(p, "Holder", 500, 100); }},
            {"summary",
             [this](TpgwReportPage* p, TpgwMasterData*) {
                 return NewBand<TpgwReportSummary>(p, "Holder", 600, 100);
             }},
        };
        std::vector<Kind> kinds;
        for (const std::string_view name : names)
            for (const Kind& kind : all)
                if (name == kind.name) kinds.push_back(kind);
        return kinds;
    }
    // A fresh report: a page of the paper with a footer, a record band and KIND's band, which
    // holds a caption at its top.
    TpgwBand* FreshHolder(const Kind& kind, double width, double height) {
        TearDown();
        SetUp();
        page = NewPage(width, height);
        Text(NewBand<TpgwPageFooter>(page, "Footer", 900, 20), "FooterMemo", "foot");
        auto* before = NewBand(page, "Before", 100, 30);
        Text(before, "BeforeMemo", "before");
        TpgwBand* holder = kind.make(page, before);
        Text(holder, "Caption", "caption");
        return holder;
    }
    // A page of width x height millimetres with a page footer, the band of the cross-tab and a
    // band printed after it; the cross-tab reads the sales by region (and city with two row
    // levels) and month (under quarter with two column levels), every memo 50 x 20.
    void Build(double width, double height, int rowLevels = 2, int columnLevels = 1) {
        page = NewPage(width, height);
        auto* footer = NewBand<TpgwPageFooter>(page, "Footer", 300, 20);
        Text(footer, "FooterMemo", "foot");
        band = NewBand(page, "Band1", 0);
        Text(NewBand(page, "After", 100), "AfterMemo", "after");
        cross = NewCross(band, "Cross1", 10);
        SqliteData(SalesTable(), "select * from sales");
        cross->SetDataSet(dataSet.get());
        cross->SetRowLevels(rowLevels);
        cross->SetColumnLevels(columnLevels);
        const char* rowFields[] = {"", "region", "region\ncity"};
        const char* columnFields[] = {"", "month", "quarter\nmonth"};
        cross->RowFields()->SetText(rowFields[rowLevels]);
        cross->ColumnFields()->SetText(columnFields[columnLevels]);
        cross->CellFields()->SetText("amount");
        FixSizes(cross);
        cross->CornerMemos()[0]->SetText("corner");
        cross->CornerMemos()[1]->SetText("title");
    }
    static TpgwMemoView* Text(TpgwComponent* parent, const std::string& name,
                              const std::string& text) {
        auto* memo = new TpgwMemoView(parent);
        memo->SetName(name);
        memo->SetBounds(0, 0, 60, 20);
        memo->SetText(text);
        return memo;
    }
    // A second cross-tab in the band, of cities by quarter, that the first places beside it.
    void NextCross() {
        auto* second = NewCross(band, "Cross2");
        second->SetDataSet(dataSet.get());
        second->RowFields()->SetText("city");
        second->ColumnFields()->SetText("quarter");
        second->CellFields()->SetText("amount");
        FixSizes(second);
        cross->SetNextCross(second);
        cross->SetNextCrossGap(10);
        cross->SetShowColumnTotal(false);
    }
    // Amount and double amount of the first two months in each cell.
    void TwoCellLevels(bool plain) {
        query->SQL().SetText("select *, amount * 2 as doubled from sales where month < 3");
        cross->SetCellLevels(2);
        cross->CellFields()->SetText("amount\ndoubled");
        cross->SetPlainCells(plain);
        FixSizes(cross);
        for (const auto& memo : cross->CellMemos())
            memo->Frame()->SetTyp(0);
        for (std::size_t i = 0; i < cross->CellHeaderMemos().size(); ++i)
            cross->CellHeaderMemos()[i]->SetText(i % 2 ? "doubled" : "amount");
    }
    // Widens the printed header memo of a month.
    static void WidenMonth(TpgwCustomCrossView* cross, int month, double by) {
        cross->HostPrintColumnHeader = [month, by](TpgwCustomMemoView* memo, const Variant&,
                                                   const Variant&, const Variant& value) {
            if (!value.IsString() && !value.IsNull() && value.AsInteger() == month)
                memo->SetWidth(memo->Width() + by);
        };
    }

    // The cross-tab's amounts by region and city down, by month across, over the sales rows
    // that pass where.
    void CitiesByMonth(const std::string& where = "") {
        SqliteData(SalesTable(), "select * from sales" + where);
        cross->SetDataSet(dataSet.get());
        cross->SetRowLevels(2);
        cross->RowFields()->SetText("region\ncity");
        cross->ColumnFields()->SetText("month");
        cross->CellFields()->SetText("amount");
    }

    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
    TpgwDBCrossView* cross = nullptr;
};

// Each case builds the sales layout on a page of its size, changes what it tests, prepares and
// compares the page dump with its golden. The goldens were written once and checked by hand:
// positions against the 50 x 20 grid, page breaks against the page sizes, the strips' page
// order, and where the band after the table and the page footers land.
TEST_F(CrossOutput, PreparedPagesMatchTheirGoldens) {
    struct Case {
        const char* name;
        double width, height;
        int rowLevels, columnLevels;
        std::function<void()> change;
    };
    // 120 x 60 mm holds 454 x 227 units: seven 50-wide columns after the 100-wide row header
    // need two column strips, the ten rows below the 40-high column header two row strips.
    const Case cases[] = {
        {"one_page", 210, 297, 1, 1, nullptr},
        {"across_repeat", 120, 60, 2, 1, nullptr},
        {"across_no_repeat", 120, 60, 2, 1, [this] { cross->SetRepeatHeaders(false); }},
        {"down_repeat", 120, 60, 2, 1, [this] { cross->SetDownThenAcross(true); }},
        {"down_no_repeat", 120, 60, 2, 1,
         [this] {
             cross->SetDownThenAcross(true);
             cross->SetRepeatHeaders(false);
         }},
        // The cut falls before Q2's total: the title and Q2 are split and lose the frame line
        // at the cut; June, widened to end 4 units beyond the cut, moves whole.
        {"split_header", 120, 100, 1, 2, [this] { WidenMonth(cross, 6, 4); }},
        // 8 units beyond the cut June is split too.
        {"split_leaf", 120, 100, 1, 2, [this] { WidenMonth(cross, 6, 8); }},
        {"endless_width", 120, 100, 1, 2, [this] { page->SetEndlessWidth(true); }},
        // Two filler records leave room for the column header and a few rows only.
        {"keep_together", 210, 100, 2, 1,
         [this] {
             auto* filler = NewBand(page, "Filler", -50, 100);
             filler->SetRowCount(2);
             cross->SetKeepTogether(true);
         }},
        // Zeros print empty in data and total cells, Null cells empty in any case; Dorn's
        // February amount is the text "0" and stays.
        {"hide_zeros_null", 210, 297, 2, 1,
         [this] {
             query->SQL().SetText("select region, city, month, case when city = 'Dorn' and "
                                  "month = 2 then '0' else amount end as amount from sales");
             for (const auto& memo : cross->CellMemos())
                 memo->SetHideZeros(true);
         }},
        // The first quarter's months all hold 20: they join in the data rows, not in totals.
        {"join_equal_cells", 210, 297, 2, 1,
         [this] {
             query->SQL().SetText("select region, city, month, case when month < 4 then 20 "
                                  "else amount end as amount from sales");
             cross->SetJoinEqualCells(true);
         }},
        // Cell memos without frames: Border draws the table's outer edge only.
        {"border", 210, 297, 2, 1,
         [this] {
             for (const auto& memo : cross->CellMemos())
                 memo->Frame()->SetTyp(0);
         }},
        {"no_border", 210, 297, 2, 1,
         [this] {
             for (const auto& memo : cross->CellMemos())
                 memo->Frame()->SetTyp(0);
             cross->SetBorder(false);
         }},
        {"next_cross", 210, 297, 1, 1, [this] { NextCross(); }},
        // Down then across, the next cross-tab stands beside the last column strip, level
        // with the first row strip.
        {"down_next_cross", 100, 100, 1, 1,
         [this] {
             NextCross();
             cross->SetShowColumnTotal(true);
             cross->SetDownThenAcross(true);
         }},
        // Only the first two months: a page holds the row header and one column beside it.
        {"oversize_columns", 120, 100, 1, 1,
         [this] {
             query->SQL().SetText("select * from sales where month < 3");
             cross->SetMaxWidth(1000);
             for (const auto& memo : cross->ColumnMemos())
                 memo->SetWidth(400);
             for (const auto& memo : cross->ColumnTotalMemos())
                 memo->SetWidth(400);
         }},
        // The filler leaves room for the column header but not for the first row: the table
        // starts on the next page rather than leaving its header alone at the bottom.
        {"tall_first_row", 210, 100, 2, 1, [this] { NewBand(page, "Filler", -50, 300); }},
        {"two_row_strips", 210, 60, 2, 1, nullptr},
        {"no_row_levels", 210, 297, 0, 1, nullptr},
        {"no_column_levels", 210, 297, 1, 0, nullptr},
        // Two values per cell, one above the other with a caption column, and side by side
        // with a caption row; the border follows the outer edge in both.
        {"two_cell_levels", 210, 297, 1, 1, [this] { TwoCellLevels(false); }},
        {"plain_cells", 210, 297, 1, 1, [this] { TwoCellLevels(true); }},
        // The cells' highlight sees each cell's value.
        {"highlight", 210, 297, 1, 1,
         [this] {
             for (const auto& memo : cross->CellMemos())
                 memo->Highlight()->SetCondition("Value >= 100");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(c.width, c.height, c.rowLevels, c.columnLevels);
        if (c.change) c.change();
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ExpectGolden(c.name, Dump());
    }
}

TEST_F(CrossOutput, ATableThatFitsEndsNoPageOfItsOwn) {
    Build(210, 297, 1, 1);
    std::vector<int> pagesEnded;
    report->OnProgress = [&](TObject*, int type, int progress) {
        if (type == ptRunning) pagesEnded.push_back(progress);
    };
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    // The report's own end of its only page, and no other.
    EXPECT_EQ(pagesEnded, std::vector<int>{1});
}

// A page that grows with its table grows only as wide as a page may be (a million pixels): a
// wider table goes on in strips, every column of it printed, none cut off at the limit.
TEST_F(CrossOutput, AnEndlessPagePrintsEveryColumnOfATableWiderThanAPageMayBe) {
    for (const double columnWidth : {100000.0, 250000.0}) {
        SCOPED_TRACE("columns " + Num(columnWidth) + " wide");
        TearDown();
        SetUp();
        Build(120, 100, 1, 1);
        page->SetEndlessWidth(true);
        query->SQL().SetText("select region, 'M' || month as month, amount from sales");
        cross->SetMaxWidth(static_cast<int>(columnWidth));
        for (const auto* list : {&cross->ColumnMemos(), &cross->ColumnTotalMemos()})
            for (const auto& memo : *list)
                memo->SetWidth(columnWidth);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::map<std::string, int> months;
        for (int i = 0; i < PageCount(); ++i)
            for (const Placed& box : PlacedOn(i))
                if (box.of == "table" && box.text.size() == 2 && box.text[0] == 'M')
                    ++months[box.text];
        EXPECT_EQ(months.size(), 6u) << testing::PrintToString(months);
    }
}

TEST_F(CrossOutput, EveryHeadingPieceHoldsItsTextOnEveryPage) {
    // Measured headings whose quarter is cut at a strip's edge: the piece on either side, as
    // narrow as one month, prints the quarter's whole text again and wraps it onto more lines
    // than it needs over its three months. Every memo the table prints, on every page across
    // and down, must be tall enough for its text's lines.
    const char* labels[] = {"Q", "Early spring", "First quarter of the busy year"};
    int cutHeadings = 0;
    for (const char* label : labels)
        for (int minWidth : {0, 30, 45})
            for (double width : {60.0, 75.0, 90.0, 110.0})
                for (bool down : {false, true}) {
                    SCOPED_TRACE(std::string(label) + ", columns from " + std::to_string(minWidth) +
                                 ", paper " + Num(width) + (down ? ", down first" : ""));
                    TearDown();
                    SetUp();
                    Build(width, down ? 45 : 297, 1, 2);
                    query->SQL().SetText(std::string("select region, month, amount, case when "
                                                     "month <= 3 then '1 ' else '2 ' end || '") +
                                         label + "' as quarter from sales");
                    cross->SetAutoSize(true);
                    cross->SetMinWidth(minWidth);
                    cross->SetDownThenAcross(down);
                    for (const auto* list :
                         {&cross->ColumnMemos(), &cross->ColumnTotalMemos(), &cross->CornerMemos(),
                          &cross->RowMemos(), &cross->RowTotalMemos(), &cross->CellMemos()})
                        for (const auto& memo : *list) {
                            memo->Font()->SetName("Liberation Sans");
                            memo->Font()->SetSize(10);
                            memo->SetWordBreak(true);
                        }
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();
                    for (int i = 0; i < PageCount(); ++i)
                        for (TpgwComponent* placed : Store().GetPage(i)->Objects()) {
                            if (!dynamic_cast<TpgwNullBand*>(placed)) continue;
                            for (TpgwComponent* object : placed->Objects()) {
                                auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                                if (!memo || memo->Text().empty()) continue;
                                if (memo->Text().find(label) != std::string::npos &&
                                    memo->Width() < 60)
                                    ++cutHeadings;
                                EXPECT_LE(CrossMeasureMemo(memo).Y, memo->Height() + 0.5)
                                    << "page " << i + 1 << " " << memo->Text() << " at "
                                    << placed->Left() + memo->Left() << ","
                                    << placed->Top() + memo->Top() << ", " << Num(memo->Width())
                                    << "x" << Num(memo->Height());
                            }
                        }
                }
    // The widths cut quarters down to a single month's piece.
    EXPECT_GT(cutHeadings, 0);
}

TEST_F(CrossOutput, WithoutAMatrixAnEmptyTablePrints) {
    // A script cross-tab that keeps its matrix but never began one, and a data-set cross-tab
    // without a data set, print the same empty table.
    for (bool script : {true, false}) {
        SCOPED_TRACE(script ? "no matrix begun" : "not valid");
        TearDown();
        SetUp();
        page = NewPage(210, 297);
        band = NewBand(page, "Band1");
        TpgwCustomCrossView* empty =
            script ? static_cast<TpgwCustomCrossView*>(NewCross<TpgwCrossView>(band, "Cross1", 10))
                   : NewCross<TpgwDBCrossView>(band, "Cross1", 10);
        empty->ClearBeforePrint = !script;
        FixSizes(empty);
        empty->CornerMemos()[1]->SetText("title");
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ExpectGolden("empty_matrix", Dump());
    }
}

TEST_F(CrossOutput, ItsProgressTextsLeaveThePreviewsStatusBarWhenTheRunEnds) {
    // Filling and building the matrix are run progress: shown in the panel the run clears, not
    // in the one that keeps what the pointer last showed.
    Build(120, 60);
    auto* form = new TpgwPreviewForm(nullptr);
    report->SetPreview(form->Preview);
    report->SetPreviewForm(form);
    form->FreeNotification(report.get());
    form->Show();
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    for (int panel : {1, 2})
        EXPECT_EQ(form->StatusBar->Panels()->Items(panel)->Text(), "") << panel;
    delete form;
}

TEST_F(CrossOutput, ACancelStopsAfterTheCurrentStrip) {
    // Cancelled while the first strip prints: the strips across the page are finished, the
    // run ends there.
    Build(120, 60);
    cross->HostPrintCell = [this](TpgwCustomMemoView*, int, int, int, const Variant&,
                                  const Variant&, const Variant&) { report->SetTerminated(true); };
    Prepare();
    ExpectGolden("cancel", Dump());
}

TEST_F(CrossOutput, PendingEventsRunAfterEachStrip) {
    // The window system's events wait until the first strip is done; one that closes the
    // preview stops the table there, one that asks for a new preparation has the whole report
    // prepared once this run has ended.
    struct Case {
        const char* what;
        bool prepareAgain;
        const char* golden;
    };
    for (const Case& c : {Case{"closed", false, "cancel_pending"},
                          Case{"prepared again", true, "two_row_strips"}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(210, 60);
        bool queued = false;
        cross->HostPrintCell = [&](TpgwCustomMemoView*, int, int, int, const Variant&,
                                   const Variant&, const Variant&) {
            if (queued) return;
            queued = true;
            TpgwReport* r = report.get();
            const bool again = c.prepareAgain;
            Application()->QueueCall([r, again] {
                if (again)
                    r->BuildPreparedPages();
                else
                    r->SetTerminated(true);
            });
        };
        Prepare();
        ExpectGolden(c.golden, Dump());
    }
}

TEST_F(CrossOutput, DotMatrixCellsSitOneCharacterCellIn) {
    auto* dmp = new TpgwDMPPage(report.get());
    dmp->SetName("Page1");
    auto* dmpBand = NewBand(dmp, "Band1", 0, 34);
    auto* table = NewCross(dmpBand, "Cross1", 0);
    ASSERT_TRUE(table->DotMatrixMode());
    SqliteData(SalesTable(), "select * from sales where month < 3");
    table->SetDataSet(dataSet.get());
    table->RowFields()->SetText("region");
    table->ColumnFields()->SetText("month");
    table->CellFields()->SetText("amount");
    // Ten characters by two lines.
    FixSizes(table, 96, 34);
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ExpectGolden("dot_matrix", Dump());
}

// The header events see the node's path: indexes and values of the nodes below the root.
TEST_F(CrossOutput, HeaderEventsSeeTheNodesPath) {
    Build(210, 297, 2, 2);
    query->SQL().SetText("select * from sales where month in (1, 4) and region <> 'South'");
    std::vector<std::string> columns, rows;
    auto text = [](const Variant& v) {
        if (!v.IsArray()) return v.IsNull() ? std::string("null") : v.AsString();
        std::string s = "[";
        for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
            s += (i ? " " : "") + VarArrayGet(v, {i}).AsString();
        return s + "]";
    };
    auto record = [&](std::vector<std::string>& into) {
        return [&, text](TpgwCustomMemoView*, const Variant& indexes, const Variant& values,
                         const Variant& value) {
            into.push_back(text(indexes) + " " + text(values) + " " + text(value));
        };
    };
    cross->HostPrintColumnHeader = record(columns);
    cross->HostPrintRowHeader = record(rows);
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    EXPECT_EQ(columns, (std::vector<std::string>{"[] [] title\r\n", "[0] [Q1] Q1", "[0 0] [Q1 1] 1",
                                                 "[0 1] [Q1 Total] Total", "[1] [Q2] Q2",
                                                 "[1 0] [Q2 4] 4", "[1 1] [Q2 Total] Total",
                                                 "[2] [Grand Total] Grand Total"}));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "[0] [North] North", "[0 0] [North Anton] Anton", "[0 1] [North Berg] Berg",
                        "[0 2] [North Total] Total", "[1] [West] West", "[1 0] [West Fenn] Fenn",
                        "[1 1] [West Total] Total", "[2] [Grand Total] Grand Total"}));
}

// A script cross-tab filled from its before-print event prints the same table in every
// language; its print events write what they see into the printed texts.
TEST_F(CrossOutput, ScriptFilledTablePrintsAlikeInEveryLanguage) {
    struct Language {
        const char* name;
        const char* script;
    };
    const Language languages[] = {
        {"PascalScript",
         "procedure Fill(Sender: Variant);\r\nbegin\r\n"
         "  Cross1.AddValue(['North'], [1], [10]);\r\n"
         "  Cross1.AddValue(['North'], [2], [20]);\r\n"
         "  Cross1.AddValue(['South'], [1], [5]);\r\n"
         "  Cross1.AddValue(['South'], [1], [7]);\r\nend;\r\n"
         "procedure Cell(Memo: TpgwMemoView; RowIndex, ColumnIndex, CellIndex: Integer; "
         "RowValues, ColumnValues, Value: Variant);\r\nbegin\r\n"
         "  Memo.Text := VarToStr(Value) + ' r' + IntToStr(RowIndex) + 'c' + "
         "IntToStr(ColumnIndex) + 'l' + IntToStr(CellIndex) + ' ' + VarToStr(RowValues[0]) + "
         "':' + VarToStr(ColumnValues[0]);\r\nend;\r\n"
         "procedure Row(Memo: TpgwMemoView; HeaderIndexes, HeaderValues, Value: Variant);\r\n"
         "begin\r\n  Memo.Text := VarToStr(Value) + ' ' + VarToStr(HeaderIndexes[0]) + ':' + "
         "VarToStr(HeaderValues[0]);\r\nend;\r\n"
         "procedure Before(Sender: TpgwMemoView);\r\nbegin\r\n"
         "  Sender.Text := Sender.Text + ' @' + VarToStr(Get('RowIndex')) + ',' + "
         "VarToStr(Get('ColumnIndex'));\r\nend;\r\n"
         "begin\r\nend."},
        {"C++Script",
         "void Fill(variant Sender) {\r\n"
         "  Cross1.AddValue([\"North\"], [1], [10]);\r\n"
         "  Cross1.AddValue([\"North\"], [2], [20]);\r\n"
         "  Cross1.AddValue([\"South\"], [1], [5]);\r\n"
         "  Cross1.AddValue([\"South\"], [1], [7]);\r\n}\r\n"
         "void Cell(TpgwMemoView Memo, int RowIndex, int ColumnIndex, int CellIndex, variant "
         "RowValues, variant ColumnValues, variant Value) {\r\n"
         "  Memo.Text = VarToStr(Value) + \" r\" + IntToStr(RowIndex) + \"c\" + "
         "IntToStr(ColumnIndex) + \"l\" + IntToStr(CellIndex) + \" \" + "
         "VarToStr(RowValues[0]) + \":\" + VarToStr(ColumnValues[0]);\r\n}\r\n"
         "void Row(TpgwMemoView Memo, variant HeaderIndexes, variant HeaderValues, variant "
         "Value) {\r\n  Memo.Text = VarToStr(Value) + \" \" + VarToStr(HeaderIndexes[0]) + "
         "\":\" + VarToStr(HeaderValues[0]);\r\n}\r\n"
         "void Before(TpgwMemoView Sender) {\r\n"
         "  Sender.Text = Sender.Text + \" @\" + VarToStr(Get(\"RowIndex\")) + \",\" + "
         "VarToStr(Get(\"ColumnIndex\"));\r\n}\r\n"
         "{\r\n}"},
        {"BasicScript",
         "Sub Fill(Sender)\r\n"
         "  Cross1.AddValue([\"North\"], [1], [10])\r\n"
         "  Cross1.AddValue([\"North\"], [2], [20])\r\n"
         "  Cross1.AddValue([\"South\"], [1], [5])\r\n"
         "  Cross1.AddValue([\"South\"], [1], [7])\r\nEnd Sub\r\n"
         "Sub Cell(Memo, RowIndex, ColumnIndex, CellIndex, RowValues, ColumnValues, Value)\r\n"
         "  Memo.Text = VarToStr(Value) + \" r\" + IntToStr(RowIndex) + \"c\" + "
         "IntToStr(ColumnIndex) + \"l\" + IntToStr(CellIndex) + \" \" + "
         "VarToStr(RowValues[0]) + \":\" + VarToStr(ColumnValues[0])\r\nEnd Sub\r\n"
         "Sub Row(Memo, HeaderIndexes, HeaderValues, Value)\r\n"
         "  Memo.Text = VarToStr(Value) + \" \" + VarToStr(HeaderIndexes[0]) + \":\" + "
         "VarToStr(HeaderValues[0])\r\nEnd Sub\r\n"
         "Sub Before(Sender)\r\n"
         "  Sender.Text = Sender.Text + \" @\" + VarToStr(Get(\"RowIndex\")) + \",\" + "
         "VarToStr(Get(\"ColumnIndex\"))\r\nEnd Sub\r\n"},
        {"JScript",
         "function Fill(Sender) {\r\n"
         "  Cross1.AddValue([\"North\"], [1], [10]);\r\n"
         "  Cross1.AddValue([\"North\"], [2], [20]);\r\n"
         "  Cross1.AddValue([\"South\"], [1], [5]);\r\n"
         "  Cross1.AddValue([\"South\"], [1], [7]);\r\n}\r\n"
         "function Cell(Memo, RowIndex, ColumnIndex, CellIndex, RowValues, ColumnValues, "
         "Value) {\r\n"
         "  Memo.Text = VarToStr(Value) + \" r\" + IntToStr(RowIndex) + \"c\" + "
         "IntToStr(ColumnIndex) + \"l\" + IntToStr(CellIndex) + \" \" + "
         "VarToStr(RowValues[0]) + \":\" + VarToStr(ColumnValues[0]);\r\n}\r\n"
         "function Row(Memo, HeaderIndexes, HeaderValues, Value) {\r\n"
         "  Memo.Text = VarToStr(Value) + \" \" + VarToStr(HeaderIndexes[0]) + \":\" + "
         "VarToStr(HeaderValues[0]);\r\n}\r\n"
         "function Before(Sender) {\r\n"
         "  Sender.Text = Sender.Text + \" @\" + VarToStr(Get(\"RowIndex\")) + \",\" + "
         "VarToStr(Get(\"ColumnIndex\"));\r\n}\r\n"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        TearDown();
        SetUp();
        page = NewPage(210, 297);
        band = NewBand(page, "Band1");
        auto* table = NewCross<TpgwCrossView>(band, "Cross1", 10);
        FixSizes(table, 100, 20);
        table->OnBeforePrint = "Fill";
        table->OnPrintCell = "Cell";
        table->OnPrintRowHeader = "Row";
        for (const auto& memo : table->CellMemos())
            memo->OnBeforePrint = "Before";
        report->SetScriptLanguage(language.name);
        report->ScriptText()->SetText(language.script);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ExpectGolden("script_table", Dump());
    }
}

} // namespace

TEST_F(CrossOutput, ATableInALaterPageColumnPrintsThere) {
    // Records fill the first page columns; the band holding the table comes in a later one (or
    // the first, or too low in the last to hold it all). The table begins where its band is,
    // stays on the paper (cut into strips where the rest of it is too narrow), covers no record,
    // and the band after it goes on in its column. A summary holding it, page-wide as it is,
    // keeps its part above the table to the paper as well.
    struct Case {
        int Columns, Records;
        double Width, Height, Cell;
        bool Summary = false;
    };
    std::vector<Case> cases{{2, 10, 210, 297, 40},  {2, 60, 210, 297, 40}, {2, 100, 210, 297, 60},
                            {2, 108, 210, 297, 40}, {3, 90, 297, 210, 40}, {3, 50, 297, 210, 40},
                            {3, 80, 250, 176, 30}};
    for (std::size_t i = 0, n = cases.size(); i < n; ++i) {
        cases.push_back(cases[i]);
        cases.back().Summary = true;
    }
    struct Box {
        std::string Of;
        double Left, Top, Right, Bottom;
    };
    for (const Case& c : cases) {
        const bool summary = c.Summary;
        SCOPED_TRACE(std::to_string(c.Columns) + " columns, " + std::to_string(c.Records) +
                     " records, " + Num(c.Width) + "x" + Num(c.Height) + ", cells " + Num(c.Cell) +
                     (summary ? ", in the summary" : ""));
        TearDown();
        SetUp();
        page = NewPage(c.Width, c.Height);
        page->SetColumns(c.Columns);
        Text(NewBand<TpgwPageFooter>(page, "Footer", 300, 20), "FooterMemo", "foot");
        auto* records = NewBand(page, "Records", 0);
        records->SetRowCount(c.Records);
        Text(records, "RecordMemo", "R[Line]");
        TpgwBand* held =
            summary ? static_cast<TpgwBand*>(NewBand<TpgwReportSummary>(page, "Band1", 200))
                    : NewBand(page, "Band1", 40);
        Text(NewBand(page, "After", 100), "AfterMemo", "after");
        // A caption above the table prints before it, beside the table's first rows' place.
        if (summary) Text(held, "Caption", "caption")->SetWidth(40);
        cross = NewCross(held, "Cross1", 10);
        if (summary) cross->SetTop(20);
        SqliteData(SalesTable(), "select * from sales");
        cross->SetDataSet(dataSet.get());
        cross->RowFields()->SetText("region");
        cross->ColumnFields()->SetText("month");
        cross->CellFields()->SetText("amount");
        FixSizes(cross, c.Cell, 20);
        if (summary) {
            // Rows by city, taller and wider than a page: the table runs on to pages of its
            // own, down and across.
            cross->SetRowLevels(2);
            cross->RowFields()->SetText("region\ncity");
            FixSizes(cross, 3 * c.Cell, 100);
        }
        ASSERT_TRUE(Prepare()) << report->Errors().Text();

        const double paper = c.Width * pg01cm;
        int tablePages = 0;
        for (int i = 0; i < PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            std::vector<Box> boxes;
            double holder = -1;
            for (TpgwComponent* object : Store().GetPage(i)->Objects()) {
                auto* placed = dynamic_cast<TpgwBand*>(object);
                if (!placed) {
                    // A corner caption stands on the page by itself.
                    boxes.push_back({"table", object->Left(), object->Top(),
                                     object->Left() + object->Width(),
                                     object->Top() + object->Height()});
                    continue;
                }
                if (placed->Name() == "Band1" && holder < 0) holder = placed->Left();
                const std::string of =
                    dynamic_cast<TpgwNullBand*>(placed) ? "table" : placed->Name();
                if (of != "table")
                    EXPECT_LE(placed->Left() + placed->Width(), paper + 0.01)
                        << of << " at " << placed->Left() << "," << placed->Top();
                for (TpgwComponent* memo : placed->Objects())
                    boxes.push_back({of, placed->Left() + memo->Left(), placed->Top() + memo->Top(),
                                     placed->Left() + memo->Left() + memo->Width(),
                                     placed->Top() + memo->Top() + memo->Height()});
            }
            double leftmost = paper;
            for (const Box& a : boxes) {
                EXPECT_GE(a.Left, -0.01) << a.Of;
                EXPECT_LE(a.Right, paper + 0.01) << a.Of << " at " << a.Left << "," << a.Top;
                if (a.Of == "table") leftmost = std::min(leftmost, a.Left);
                for (const Box& b : boxes)
                    if (&a < &b && a.Of != b.Of)
                        EXPECT_TRUE(a.Right <= b.Left + 0.01 || b.Right <= a.Left + 0.01 ||
                                    a.Bottom <= b.Top + 0.01 || b.Bottom <= a.Top + 0.01)
                            << a.Of << " at " << a.Left << "," << a.Top << " over " << b.Of
                            << " at " << b.Left << "," << b.Top;
            }
            if (leftmost == paper) continue;
            // The band goes on below the table's last strip: a later column strip begins at
            // the column's left, without the table's offset in its band.
            if (holder >= 0 && (tablePages == 0 || std::abs(leftmost - holder) > 0.01))
                EXPECT_NEAR(leftmost, holder + 10, 0.01);
            ++tablePages;
        }
        EXPECT_GE(tablePages, 1);
    }
}

TEST_F(CrossOutput, PagesATableRunsOnToCountInTheTotalOfPages) {
    // The band after the table goes on on the page of its last strip, after the pages its
    // other strips took: every page footer still shows its number of all the pages made.
    struct Case {
        double Width, Height;
        bool Down;
    };
    const Case cases[] = {{120, 60, false}, {120, 60, true}, {100, 80, true}, {120, 297, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.Width) + "x" + Num(c.Height) + (c.Down ? ", down then across" : ""));
        TearDown();
        SetUp();
        Build(c.Width, c.Height);
        Find<TpgwMemoView>("FooterMemo")->SetText("[Page] of [TotalPages]");
        cross->SetDownThenAcross(c.Down);
        report->EngineOptions()->SetDoublePass(true);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_GE(PageCount(), 2);
        for (int i = 0; i < PageCount(); ++i) {
            auto* memo =
                dynamic_cast<TpgwCustomMemoView*>(Store().GetPage(i)->FindObject("FooterMemo"));
            ASSERT_TRUE(memo) << "page " << i + 1;
            EXPECT_EQ(MemoText(*memo),
                      std::to_string(i + 1) + " of " + std::to_string(PageCount()));
        }
    }
}

TEST_F(CrossOutput, WhatItsBandHoldsAboveAndBelowATablePrintsBeforeAndAfterIt) {
    // A caption and a box above the table and a note below it, in bands of every kind that can
    // hold a table larger than a page, after a record or before it; the table fits a page,
    // is too wide, too tall or both, printed across then down or down then across. The band's
    // objects print once each: the caption and the box above the table on the page it begins,
    // the note below where it ends, none over another object.
    const std::vector<Kind> kinds =
        HolderKinds({"title", "group header", "child", "footer", "master data", "summary"});
    struct Size {
        double width, height;
    };
    // One page; too wide; too tall; both (two strips each way).
    const Size sizes[] = {{210, 297}, {120, 297}, {210, 60}, {120, 60}};
    for (const Kind& kind : kinds)
        for (const Size& size : sizes)
            for (bool down : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + Num(size.width) + "x" +
                             Num(size.height) + (down ? ", down then across" : ", across"));
                TpgwBand* holder = FreshHolder(kind, size.width, size.height);
                Text(holder, "BoxMemo", "box")->SetTop(20);
                Text(holder, "Note", "note")->SetTop(80);
                cross = NewCross(holder, "Cross1", 10);
                cross->SetTop(50);
                CitiesByMonth();
                cross->SetDownThenAcross(down);
                FixSizes(cross);
                ASSERT_TRUE(Prepare()) << report->Errors().Text();

                std::map<std::string, std::pair<int, Placed>> named;
                int tableStart = -1;
                for (int i = 0; i < PageCount(); ++i) {
                    SCOPED_TRACE("page " + std::to_string(i + 1));
                    const std::vector<Placed> boxes = PlacedOn(i);
                    double tableTop = HUGE_VAL, tableBottom = -HUGE_VAL;
                    for (const Placed& a : boxes) {
                        if (a.of == "table") {
                            tableTop = std::min(tableTop, a.top);
                            tableBottom = std::max(tableBottom, a.bottom);
                        } else if (a.of == "Holder") {
                            EXPECT_FALSE(named.count(a.name)) << a.name << " printed twice";
                            named[a.name] = {i, a};
                        }
                    }
                    ExpectNoneOver(boxes, false);
                    if (tableStart < 0 && tableTop != HUGE_VAL) tableStart = i;
                    for (const auto& [name, at] : named)
                        if (at.first == i && name != "Note")
                            EXPECT_LE(at.second.bottom, tableTop + 0.01) << name;
                    if (named.count("Note") && named["Note"].first == i)
                        EXPECT_GE(named["Note"].second.top, tableBottom - 0.01);
                }
                ASSERT_EQ(named.size(), 3u) << Dump();
                EXPECT_EQ(named["Caption"].first, tableStart);
                EXPECT_EQ(named["BoxMemo"].first, tableStart);
                EXPECT_EQ(named["BoxMemo"].second.top, named["Caption"].second.bottom);
                EXPECT_GE(named["Note"].first, tableStart);
            }
}

TEST_F(CrossOutput, WhatStandsAboveATableNeverPrintsOverIt) {
    // A caption and a memo above the table, a note below it, in every band that can hold one;
    // the memo a few units high or grown by its text to half a page; the table of
    // one row, of a page or of several pages, across or down, on a tall and a short paper. On
    // every page nothing lies over anything else and all stays on the paper; the caption and
    // the note print once and the memo's lines once in order; what stands above the table ends
    // above its first row on the page it begins, and the note follows its last.
    const std::vector<Kind> kinds = HolderKinds(
        {"title", "group header", "group footer", "child", "master data", "summary"});
    struct Table {
        const char* name;
        const char* where;
        double cellHeight;
    };
    const Table tables[] = {{"one row", " where city = 'Anton' and month = 1", 20},
                            {"a page", "", 20},
                            {"pages", "", 40}};
    struct Paper {
        double width, height;
    };
    const Paper papers[] = {{210, 297}, {150, 110}};
    // Lines of the memo above the table: none (a few units high), or as many as half a short
    // page holds.
    const int memoLines[] = {0, 12};
    for (const Kind& kind : kinds)
        for (const Table& table : tables)
            for (int lines : memoLines)
                for (bool down : {false, true}) {
                    const Paper& paper = papers[(lines / 12 + (down ? 1 : 0)) % 2];
                    SCOPED_TRACE(std::string(kind.name) + ", table of " + table.name + ", " +
                                 std::to_string(lines) + " lines above, " +
                                 (down ? "down then across" : "across") + " on " +
                                 Num(paper.width) + "x" + Num(paper.height));
                    TpgwBand* holder = FreshHolder(kind, paper.width, paper.height);
                    const std::string text = LinesAbove(holder, lines);
                    Text(holder, "Note", "note")->SetTop(80);
                    cross = NewCross(holder, "Cross1", 10);
                    cross->SetTop(50);
                    CitiesByMonth(table.where);
                    cross->SetDownThenAcross(down);
                    FixSizes(cross, 50, table.cellHeight);
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();

                    std::map<std::string, int> printed;
                    std::string aboveText;
                    int firstTablePage = -1, lastTablePage = -1, notePage = -1;
                    int lastAbovePage = -1;
                    double firstTableTop = 0, lastTableBottom = 0, noteTop = 0;
                    double lastAboveBottom = 0;
                    for (int i = 0; i < PageCount(); ++i) {
                        SCOPED_TRACE("page " + std::to_string(i + 1));
                        TpgwComponent* sheet = Store().GetPage(i);
                        // A band's part after the table starts on the page, not above it.
                        for (TpgwComponent* object : sheet->Objects())
                            if (dynamic_cast<TpgwBand*>(object))
                                EXPECT_GE(object->Top(), -0.01) << object->Name();
                        const std::vector<Placed> boxes = PlacedOn(i);
                        double tableTop = HUGE_VAL, tableBottom = -HUGE_VAL;
                        for (const Placed& a : boxes) {
                            EXPECT_GE(a.top, -0.01) << a.of << " " << a.name;
                            EXPECT_LE(a.bottom, sheet->Height() + 0.01) << a.of << " " << a.name;
                            if (a.of == "table") {
                                tableTop = std::min(tableTop, a.top);
                                tableBottom = std::max(tableBottom, a.bottom);
                            } else if (a.of == "Holder") {
                                ++printed[a.name];
                            }
                        }
                        ExpectNoneOver(boxes, true);
                        for (const Placed& a : boxes)
                            if (a.of == "Holder" && a.name == "Above") {
                                aboveText += a.text;
                                lastAbovePage = i;
                                lastAboveBottom = a.bottom;
                            } else if (a.of == "Holder" && a.name == "Note") {
                                notePage = i;
                                noteTop = a.top;
                            }
                        if (tableTop != HUGE_VAL) {
                            if (firstTablePage < 0) {
                                firstTablePage = i;
                                firstTableTop = tableTop;
                            }
                            lastTablePage = i;
                            lastTableBottom = tableBottom;
                        }
                    }
                    ASSERT_GE(firstTablePage, 0) << Dump();
                    EXPECT_EQ(printed["Caption"], 1) << Dump();
                    EXPECT_EQ(printed["Note"], 1);
                    auto bare = [](std::string s) {
                        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '/'; });
                        return s;
                    };
                    EXPECT_EQ(bare(aboveText), bare(text));
                    EXPECT_EQ(lastAbovePage, firstTablePage) << Dump();
                    EXPECT_LE(lastAboveBottom, firstTableTop + 0.01);
                    EXPECT_TRUE(notePage > lastTablePage ||
                                (notePage == lastTablePage && noteTop >= lastTableBottom - 0.01));
                }
}

TEST_F(CrossOutput, ALongPartAboveATableRunsOnOverPagesAndTheTableFollowsIt) {
    // A caption and a memo of up to more lines than a page holds above the table, a box beside
    // it and a note below it, in every kind of band that can hold a table larger than a page,
    // on pages of one or two columns with a header and a footer; the table of one row or of
    // pages across and down. On every page all stays between the header and the footer and on
    // the paper, nothing lies over anything else and no page is left empty; the memo's lines
    // print once in order before the table, every cell of the table once, and the box and the
    // note after the table's end.
    const std::vector<Kind> kinds =
        HolderKinds({"title", "group footer", "master data", "summary"});
    struct Paper {
        double width, height;
    };
    const Paper papers[] = {{150, 110}, {210, 148}, {297, 210}};
    struct Table {
        const char* name;
        const char* where;
        double cellHeight;
    };
    const Table tables[] = {{"one row", " where city = 'Anton' and month = 1", 20},
                            {"pages", "", 40}};
    int n = 0;
    for (const Kind& kind : kinds)
        for (int lines : {0, 12, 60})
            for (int columns : {1, 2})
                for (const Table& table : tables) {
                    const bool down = n % 2;
                    const Paper& paper = papers[n++ % 3];
                    if (columns > 1 && std::string_view(kind.name) == "title") continue;
                    SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(lines) +
                                 " lines above, " + std::to_string(columns) +
                                 " page columns, table of " + table.name + ", " +
                                 (down ? "down then across" : "across") + " on " +
                                 Num(paper.width) + "x" + Num(paper.height));
                    TpgwBand* holder = FreshHolder(kind, paper.width, paper.height);
                    const bool title = std::string_view(kind.name) == "title";
                    page->SetColumns(columns);
                    Text(NewBand<TpgwPageHeader>(page, "Header", 0, 20), "HeaderMemo", "head");
                    const std::string text = LinesAbove(holder, lines);
                    Text(holder, "Side", "side")->SetBounds(220, 50, 40, 20);
                    Text(holder, "Note", "note")->SetTop(80);
                    cross = NewCross(holder, "Cross1", 10);
                    cross->SetTop(50);
                    CitiesByMonth(table.where);
                    cross->SetDownThenAcross(down);
                    // In page columns the table is as narrow as a column.
                    FixSizes(cross, columns > 1 ? 25 : 50, table.cellHeight);
                    std::map<std::string, int> cells;
                    cross->HostPrintCell = [&cells](TpgwCustomMemoView* memo, int row, int column,
                                                    int, const Variant&, const Variant&,
                                                    const Variant&) {
                        const std::string key =
                            "cell " + std::to_string(row) + "/" + std::to_string(column);
                        memo->SetText(key);
                        cells[key] = 0;
                    };
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();

                    std::map<std::string, int> printed, pageOf;
                    std::string aboveText;
                    int lastAbovePage = -1, firstTablePage = -1;
                    for (int i = 0; i < PageCount(); ++i) {
                        SCOPED_TRACE("page " + std::to_string(i + 1));
                        TpgwComponent* sheet = Store().GetPage(i);
                        const std::vector<Placed> boxes = PlacedOn(i);
                        double headerBottom = 0, footerTop = sheet->Height();
                        for (const Placed& a : boxes)
                            if (a.of == "Header")
                                headerBottom = std::max(headerBottom, a.bottom);
                            else if (a.of == "Footer")
                                footerTop = std::min(footerTop, a.top);
                        int shown = 0;
                        double tableTop = HUGE_VAL, tableBottom = -HUGE_VAL, tableRight = 0;
                        for (const Placed& a : boxes) {
                            if (a.of == "Header" || a.of == "Footer") continue;
                            ++shown;
                            EXPECT_GE(a.left, -0.01) << a.of << " " << a.name;
                            EXPECT_LE(a.right, sheet->Width() + 0.01) << a.of << " " << a.name;
                            // The title alone comes above the first page's header.
                            EXPECT_GE(a.top, (i == 0 && title ? 0 : headerBottom) - 0.01)
                                << a.of << " " << a.name;
                            EXPECT_LE(a.bottom, footerTop + 0.01) << a.of << " " << a.name;
                            if (a.of == "table") {
                                tableTop = std::min(tableTop, a.top);
                                tableBottom = std::max(tableBottom, a.bottom);
                                tableRight = std::max(tableRight, a.right);
                                if (cells.count(a.text)) ++cells[a.text];
                            } else if (a.of == "Holder") {
                                ++printed[a.name];
                                pageOf[a.name] = i;
                                if (a.name == "Above") {
                                    aboveText += a.text;
                                    lastAbovePage = i;
                                }
                            }
                        }
                        ExpectNoneOver(boxes, true);
                        EXPECT_GT(shown, 0) << "a page with its header and footer alone";
                        if (tableTop != HUGE_VAL && firstTablePage < 0) firstTablePage = i;
                        // What follows the table begins below its end, or in a later
                        // page column.
                        for (const Placed& a : boxes)
                            if (a.of == "Holder" && (a.name == "Side" || a.name == "Note"))
                                EXPECT_TRUE(a.top >= tableBottom - 0.01 ||
                                            a.left >= tableRight - 0.01)
                                    << a.name << " at " << a.left << "," << a.top;
                    }
                    ASSERT_GE(firstTablePage, 0) << Dump();
                    for (const char* name : {"Caption", "Side", "Note"})
                        EXPECT_EQ(printed[name], 1) << name;
                    EXPECT_LE(pageOf["Caption"], firstTablePage);
                    EXPECT_GE(pageOf["Side"], firstTablePage);
                    EXPECT_GE(pageOf["Note"], firstTablePage);
                    auto bare = [](std::string s) {
                        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '/'; });
                        return s;
                    };
                    EXPECT_EQ(bare(aboveText), bare(text));
                    EXPECT_LE(lastAbovePage, firstTablePage);
                    EXPECT_FALSE(cells.empty());
                    for (const auto& [cell, count] : cells)
                        EXPECT_EQ(count, 1) << cell;
                    if (HasFailure()) return;
                }
}

// A table placed so far down its band that below its headers (40 high) the page has too
// little room for its first row (20 high), on the page the band begins and on any fresh one,
// or just enough: no page is left with nothing but its footer, no row prints over the page
// footer, and every city prints once.
TEST_F(CrossOutput, AFirstRowWithoutRoomBelowItsHeadersPrintsOnTheNextPage) {
    const std::vector<Kind> kinds = HolderKinds({"title", "master data", "summary"});
    for (const Kind& kind : kinds)
        for (double height : {100.0, 160.0})
            for (double room : {2.0, 9.0, 15.0, 19.0, 21.0, 60.0}) {
                // The page's room above its footer (20 high), less the headers and the room
                // left below them.
                const double offset = height * 96 / 25.4 - 20 - 40 - room;
                SCOPED_TRACE(std::string(kind.name) + ", paper height " + Num(height) +
                             ", room below the headers " + Num(room));
                TpgwBand* holder = FreshHolder(kind, 150, height);
                holder->SetHeight(offset + 30);
                cross = NewCross(holder, "Cross1", 10);
                cross->SetTop(offset);
                CitiesByMonth();
                FixSizes(cross);
                ASSERT_TRUE(Prepare()) << report->Errors().Text();
                std::map<std::string, int> cities;
                for (int i = 0; i < PageCount(); ++i) {
                    SCOPED_TRACE("page " + std::to_string(i + 1));
                    TpgwComponent* sheet = Store().GetPage(i);
                    double footerTop = sheet->Height();
                    int shown = 0;
                    for (TpgwComponent* object : sheet->Objects())
                        if (object->Name() == "Footer")
                            footerTop = object->Top();
                        else
                            ++shown;
                    EXPECT_GT(shown, 0) << "a page with its footer alone\n" << Dump();
                    for (TpgwComponent* object : sheet->Objects()) {
                        if (!dynamic_cast<TpgwNullBand*>(object)) continue;
                        for (TpgwComponent* child : object->Objects()) {
                            EXPECT_LE(object->Top() + child->Top() + child->Height(),
                                      footerTop + 0.01)
                                << "over the page footer\n"
                                << Dump();
                            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                                for (const char* city :
                                     {"Anton", "Berg", "Cole", "Dorn", "Eck", "Fenn"})
                                    if (MemoText(*memo) == city) ++cities[city];
                        }
                    }
                }
                for (const char* city : {"Anton", "Berg", "Cole", "Dorn", "Eck", "Fenn"})
                    EXPECT_EQ(cities[city], 1) << city;
            }
}

TEST_F(CrossOutput, ATableInItsOwnBandAfterMasterAndDetailRowsLiesOverNothing) {
    // Master and detail rows, then a band of its own holding a small table (a few cells, or
    // none at all when the data has no record: its headings alone; in a box as tall as the
    // band or taller than the table), then a summary with its caption at its top. The rows are
    // as many as put the table near the page's top, down to its foot and on the next page, on
    // a short and a taller paper, under one and two column levels. On every page no band lies over another
    // and no object over another, the table's pieces included.
    struct Table {
        const char* name;
        const char* where;
        double box;
    };
    const Table tables[] = {
        {"no record", " where 0", 30},
        {"one cell in a taller box", " where city = 'Anton' and month = 1", 120},
        {"one row of three months", " where city = 'Anton' and month <= 3", 30},
        {"two regions", " where region <> 'West' and month <= 2", 30}};
    for (double height : {100.0, 130.0})
        for (int columnLevels : {1, 2})
            for (const Table& table : tables)
                for (int masters : {1, 4, 5, 6, 7}) {
                    const int details = height < 120 ? 2 : 3;
                    SCOPED_TRACE("paper height " + Num(height) + ", " +
                                 std::to_string(columnLevels) + " column levels, table of " +
                                 table.name + ", " + std::to_string(masters) + " masters of " +
                                 std::to_string(details) + " details");
                    TearDown();
                    SetUp();
                    page = NewPage(150, height);
                    Text(NewBand<TpgwPageFooter>(page, "Footer", 900, 20), "FooterMemo", "foot");
                    auto* master = NewBand(page, "Master", 100, 24);
                    master->SetRowCount(masters);
                    Text(master, "MasterMemo", "master");
                    auto* detail = NewBand<TpgwDetailData>(page, "Detail", 200, 18);
                    detail->SetRowCount(details);
                    Text(detail, "DetailMemo", "detail")->SetHeight(18);
                    auto* holder = NewBand(page, "Holder", 300, table.box);
                    auto* summary = NewBand<TpgwReportSummary>(page, "Summary", 400, 30);
                    Text(summary, "Caption", "total")->SetTop(2);
                    cross = NewCross(holder, "Cross1");
                    cross->SetHeight(table.box);
                    CitiesByMonth(table.where);
                    cross->SetColumnLevels(columnLevels);
                    cross->ColumnFields()->SetText(columnLevels == 1 ? "month" : "quarter\nmonth");
                    FixSizes(cross);
                    for (std::size_t i = 0; i < cross->CornerMemos().size(); ++i)
                        cross->CornerMemos()[i]->SetText("corner " + std::to_string(i));
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();

                    for (int i = 0; i < PageCount(); ++i) {
                        SCOPED_TRACE("page " + std::to_string(i + 1));
                        std::vector<TpgwComponent*> bands;
                        for (TpgwComponent* object : Store().GetPage(i)->Objects())
                            if (dynamic_cast<TpgwBand*>(object) &&
                                !dynamic_cast<TpgwNullBand*>(object))
                                bands.push_back(object);
                        for (TpgwComponent* a : bands)
                            for (TpgwComponent* b : bands)
                                if (a < b)
                                    EXPECT_TRUE(a->Top() + a->Height() <= b->Top() + 0.01 ||
                                                b->Top() + b->Height() <= a->Top() + 0.01)
                                        << a->Name() << "@" << a->Top() << " over " << b->Name()
                                        << "@" << b->Top() << "\n"
                                        << Dump();
                        const std::vector<Placed> boxes = PlacedOn(i);
                        for (const Placed& a : boxes)
                            for (const Placed& b : boxes)
                                if (&a < &b)
                                    EXPECT_TRUE(
                                        a.right <= b.left + 0.01 || b.right <= a.left + 0.01 ||
                                        a.bottom <= b.top + 0.01 || b.bottom <= a.top + 0.01)
                                        << a.of << " " << a.name << " " << a.text << " at "
                                        << a.left << "," << a.top << " over " << b.of << " "
                                        << b.name << " " << b.text << " at " << b.left << ","
                                        << b.top << "\n"
                                        << Dump();
                    }
                }
}

TEST_F(CrossOutput, CopiesOfATableAndAChartPastedIntoTheirBandLeaveTheOriginalsInPlace) {
    // A table of cities by quarter and a chart beside it, both at the size the designer gives
    // them; copies of both dropped into the band beside them, below them, or one beside and one
    // below; tables of three or six cities. The original chart prints where it printed without
    // the copies, the original table too, and nothing lies over a table.
    struct Copies {
        const char* name;
        double crossLeft, crossTop, chartLeft, chartTop;
    };
    const Copies copies[] = {{"none", -1, 0, 0, 0},
                             {"beside", 520, 10, 800, 10},
                             {"below", 10, 150, 300, 150},
                             {"below, swapped", 300, 150, 10, 150},
                             {"table beside, chart below", 520, 10, 300, 150},
                             {"table below, chart beside", 10, 150, 520, 10}};
    for (const char* where : {" where city < 'D'", ""}) {
        std::map<std::string, double> alone;
        for (const Copies& c : copies) {
            SCOPED_TRACE(std::string(c.name) + where);
            TearDown();
            SetUp();
            page = NewPage(297, 420);
            band = NewBand(page, "Band1", 50, 300);
            Text(NewBand(page, "After", 600), "AfterMemo", "after");
            SqliteData(SalesTable(), std::string("select * from sales") + where);
            auto table = [&](const char* name, double left, double top) {
                auto* made = NewCross(band, name, left);
                made->SetTop(top);
                made->SetDataSet(dataSet.get());
                made->RowFields()->SetText("city");
                made->ColumnFields()->SetText("quarter");
                made->CellFields()->SetText("amount");
                FixSizes(made);
                made->SetWidth(261);
                made->SetHeight(128);
            };
            table("Cross1", 10, 10);
            Text(band, "Chart", "chart")->SetBounds(300, 10, 200, 128);
            if (c.crossLeft >= 0) {
                table("Cross2", c.crossLeft, c.crossTop);
                Text(band, "Chart2", "chart2")->SetBounds(c.chartLeft, c.chartTop, 200, 128);
            }
            ASSERT_TRUE(Prepare()) << report->Errors().Text();
            ASSERT_EQ(PageCount(), 1) << Dump();
            const std::vector<Placed> boxes = PlacedOn(0);
            ExpectNoneOver(boxes, false);
            std::map<std::string, double> tops;
            for (const Placed& p : boxes)
                if (p.of == "Band1" || (p.of == "table" && p.left < 20))
                    tops.emplace(p.of == "table" ? "table" : p.name, p.top);
            if (c.crossLeft < 0) {
                alone = tops;
                continue;
            }
            EXPECT_EQ(tops["Chart"], alone["Chart"]) << Dump();
            EXPECT_EQ(tops["table"], alone["table"]);
        }
    }
}

TEST_F(CrossOutput, WhatFollowsATableLargerThanAPagePrintsAfterItsLastStrip) {
    // A table of numbered rows by numbered columns, each cell's amount its own (row x 100 +
    // column, no totals), wider and taller than a page: 2 or 3 column strips by 1 to 3 row
    // strips, across then down or down then across, headers repeated or not, in a band of its
    // own or in the summary, on one or two page columns, with a second table beside it. After
    // it come records, a summary with a total, a note and a chart-sized box, a column footer and
    // a page footer. Every strip prints once, in the order asked; what follows the table lies
    // on its last strip's page below it or later; nothing lies over another band's objects,
    // and no piece of a table in its own band or record lies below its column's footer. A box
    // taller than the table's last strip leaves room empty below it that runs past the column's
    // foot: the column footer stays at the foot, above the page footer.
    struct Case {
        double width, height;
        int rows, columns, rowStrips, columnStrips;
        bool down, repeat, inSummary;
        int pageColumns = 1;
        bool nextCross = false;
        double box = 0; // the table's height in the summary, 0 for its cells' own
    };
    // 120 mm across holds the row header and 7 columns, then 8 (9 without the row header):
    // 12 columns take 2 strips, 18 take 3. 100 mm down holds 13 rows below the record, then
    // 15 (17): 20 rows take 2 strips; 80 mm holds 9, then 11 (13): 25 rows take 3.
    const Case cases[] = {
        {120, 100, 20, 12, 2, 2, false, true, false},
        {120, 100, 20, 12, 2, 2, true, true, false},
        {120, 100, 20, 18, 2, 3, false, false, false},
        {120, 100, 20, 18, 2, 3, true, false, false},
        {120, 297, 6, 12, 1, 2, false, true, false},
        {120, 297, 6, 18, 1, 3, true, true, false},
        {120, 80, 25, 12, 3, 2, false, true, false},
        {120, 80, 25, 18, 3, 3, true, true, false},
        {120, 80, 25, 12, 3, 2, false, false, true},
        {120, 100, 20, 18, 2, 3, true, true, true},
        {120, 297, 6, 12, 1, 2, true, false, true},
        {120, 100, 20, 12, 2, 2, false, true, false, 2},
        {120, 100, 20, 18, 2, 3, true, true, true, 2},
        {120, 100, 20, 12, 2, 2, false, true, false, 1, true},
        {120, 100, 20, 12, 2, 2, true, true, false, 1, true},
        {120, 297, 6, 18, 1, 3, false, true, true, 1, true},
        {120, 100, 20, 12, 2, 2, false, true, true, 2, false, 300},
        {120, 100, 20, 18, 2, 3, true, true, true, 2, false, 280},
        {120, 80, 25, 12, 3, 2, false, true, true, 2, false, 250},
        {150, 100, 20, 12, 2, 2, false, false, true, 2, false, 320},
        {120, 100, 20, 12, 2, 2, false, true, true, 1, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.width) + "x" + Num(c.height) + ", " + std::to_string(c.rows) + "x" +
                     std::to_string(c.columns) + (c.down ? ", down then across" : ", across") +
                     (c.repeat ? "" : ", headers once") + (c.inSummary ? ", in the summary" : "") +
                     ", " + std::to_string(c.pageColumns) + " page columns" +
                     (c.nextCross ? ", a table beside" : "") +
                     (c.box > 0 ? ", in a box " + Num(c.box) + " tall" : ""));
        TearDown();
        SetUp();
        page = NewPage(c.width, c.height);
        page->SetColumns(c.pageColumns);
        Text(NewBand<TpgwPageFooter>(page, "Footer", 900, 20), "FooterMemo", "foot");
        Text(NewBand<TpgwColumnFooter>(page, "ColumnFooter", 800, 18), "ColumnFootMemo", "cf")
            ->SetHeight(18);
        Text(NewBand(page, "Before", 0, 30), "BeforeMemo", "before");
        const double below = c.box > 0 ? 20 + c.box + 5 : c.inSummary ? 45 : 0;
        auto* summary =
            NewBand<TpgwReportSummary>(page, "Summary", 600, c.inSummary ? below + 200 : 200);
        TpgwBand* holder = summary;
        if (!c.inSummary) {
            holder = NewBand(page, "Band1", 100, 20);
            auto* after = NewBand(page, "After", 200);
            after->SetRowCount(3);
            Text(after, "AfterMemo", "after");
        } else {
            Text(summary, "Caption", "caption");
        }
        Text(summary, "Total", "total")->SetTop(below);
        Text(summary, "Note", "note")->SetTop(below + 25);
        // Narrower, the summary's rest fits a later page column and moves on to it.
        Text(summary, "Chart", "chart")->SetBounds(0, below + 50, c.box > 0 ? 150 : 300, 150);
        std::vector<std::string> sql{"create table grid (r TEXT, c INTEGER, amount INTEGER)"};
        for (int r = 1; r <= c.rows; ++r)
            for (int k = 1; k <= c.columns; ++k)
                sql.push_back("insert into grid values ('row " + std::string(r < 10 ? "0" : "") +
                              std::to_string(r) + "', " + std::to_string(k) + ", " +
                              std::to_string(r * 100 + k) + ")");
        SqliteData(sql, "select * from grid");
        auto table = [&](const std::string& name, const char* columns) {
            auto* made = NewCross(holder, name, 10);
            made->SetTop(c.inSummary ? 20 : 0);
            made->SetDataSet(dataSet.get());
            made->RowFields()->SetText("r");
            made->ColumnFields()->SetText(columns);
            made->CellFields()->SetText("amount");
            made->SetShowColumnTotal(false);
            made->SetShowRowTotal(false);
            FixSizes(made);
            return made;
        };
        cross = table("Cross1", "c");
        cross->SetDownThenAcross(c.down);
        cross->SetRepeatHeaders(c.repeat);
        if (c.box > 0) cross->SetHeight(c.box);
        if (c.nextCross) {
            // The grand total alone, in a cell no taller than a row: the first table ends
            // later, on a page it ended already.
            auto* second = table("Cross2", "");
            second->RowFields()->SetText("");
            second->SetRowLevels(0);
            second->SetColumnLevels(0);
            cross->SetNextCross(second);
            cross->SetNextCrossGap(10);
        }
        ASSERT_TRUE(Prepare()) << report->Errors().Text();

        // The first table's cells on each page: its strip.
        struct Strip {
            int page, firstRow, firstColumn;
        };
        std::vector<Strip> strips;
        std::set<std::pair<int, int>> cells;
        std::vector<double> tableBottom(PageCount(), -HUGE_VAL), tableRight(PageCount(), -HUGE_VAL);
        for (int i = 0; i < PageCount(); ++i) {
            std::set<int> rows, columns;
            int count = 0;
            for (const Placed& p : PlacedOn(i)) {
                if (p.of != "table") continue;
                tableBottom[i] = std::max(tableBottom[i], p.bottom);
                tableRight[i] = std::max(tableRight[i], p.right);
                const int value = std::atoi(p.text.c_str());
                if (value < 100 || value % 100 < 1 || value % 100 > c.columns ||
                    value / 100 > c.rows)
                    continue;
                EXPECT_TRUE(cells.insert({value / 100, value % 100}).second) << value;
                rows.insert(value / 100);
                columns.insert(value % 100);
                ++count;
            }
            if (count == 0) continue;
            EXPECT_EQ(count, static_cast<int>(rows.size() * columns.size())) << "page " << i + 1;
            strips.push_back({i, *rows.begin(), *columns.begin()});
        }
        EXPECT_EQ(static_cast<int>(cells.size()), c.rows * c.columns);
        std::vector<int> rowStarts, columnStarts;
        for (const Strip& s : strips) {
            rowStarts.push_back(s.firstRow);
            columnStarts.push_back(s.firstColumn);
        }
        for (auto* starts : {&rowStarts, &columnStarts}) {
            std::sort(starts->begin(), starts->end());
            starts->erase(std::unique(starts->begin(), starts->end()), starts->end());
        }
        ASSERT_EQ(static_cast<int>(rowStarts.size()), c.rowStrips) << Dump();
        ASSERT_EQ(static_cast<int>(columnStarts.size()), c.columnStrips) << Dump();
        ASSERT_EQ(static_cast<int>(strips.size()), c.rowStrips * c.columnStrips) << Dump();
        for (std::size_t n = 0; n < strips.size(); ++n) {
            const int outer = static_cast<int>(n) / (c.down ? c.rowStrips : c.columnStrips);
            const int inner = static_cast<int>(n) % (c.down ? c.rowStrips : c.columnStrips);
            EXPECT_EQ(strips[n].firstRow, rowStarts[c.down ? inner : outer]) << "strip " << n;
            EXPECT_EQ(strips[n].firstColumn, columnStarts[c.down ? outer : inner])
                << "strip " << n;
        }
        const int last = strips.back().page;

        std::map<std::string, int> printed;
        for (int i = 0; i < PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            const std::vector<Placed> boxes = PlacedOn(i);
            ExpectNoneOver(boxes, false);
            for (const Placed& p : boxes) {
                ++printed[p.name];
                if (p.name == "AfterMemo" || p.name == "Total" || p.name == "Note" ||
                    p.name == "Chart") {
                    EXPECT_GE(i, last) << p.name << " before the table's last strip";
                    // Below it, or beside it in a later page column.
                    if (i == last)
                        EXPECT_TRUE(p.top >= tableBottom[i] - 0.01 ||
                                    p.left >= tableRight[i] - 0.01)
                            << p.name << " at " << p.left << "," << p.top;
                }
                if (p.name == "ColumnFootMemo")
                    for (const Placed& o : boxes)
                        if (o.name == "FooterMemo") EXPECT_LE(p.bottom, o.top + 0.01) << p.top;
                // The summary follows the column footer on the last page.
                if (p.name != "ColumnFootMemo" || c.inSummary) continue;
                for (const Placed& o : boxes)
                    if ((o.of == "table" || o.of == "After") && o.left < p.right - 0.01 &&
                        p.left < o.right - 0.01)
                        EXPECT_LE(o.bottom, p.top + 0.01) << o.of << " " << o.name << " at "
                                                          << o.left << "," << o.top;
            }
        }
        EXPECT_EQ(printed["AfterMemo"], c.inSummary ? 0 : 3);
        for (const char* name : {"Total", "Note", "Chart"})
            EXPECT_EQ(printed[name], 1) << name;
    }
}

TEST_F(CrossOutput, AStripInPagesOwnHeightsAndColumnsLiesUnderNothing) {
    // A table of 1 to 3 column strips and 1 or 2 row strips, across then down or down then
    // across, headers repeated or not, under a page header on every page or on all but the
    // first, or a title on the first page only; then 10 to 60 records on a page of two page
    // columns, and a page footer. No object lies over another band's, and nothing runs past
    // the page footer: the second page column begins below a strip as wide as the page, and
    // each strip begins below what its page prints above it.
    struct Case {
        double width, height;
        int rows, columns, records;
        bool down, repeat;
        enum { AllPages, NotFirst, Title } top;
    };
    // 160 mm across holds the row header and 11 columns (12 without it); 100 mm down holds
    // 14 rows below a 30-pixel header.
    const Case cases[] = {
        {160, 100, 6, 20, 40, false, true, Case::AllPages},
        {160, 100, 6, 20, 10, true, true, Case::AllPages},
        {160, 100, 6, 30, 60, false, false, Case::NotFirst},
        {160, 100, 6, 20, 40, true, true, Case::NotFirst},
        {160, 100, 20, 20, 30, true, false, Case::NotFirst},
        {160, 100, 20, 20, 25, true, true, Case::Title},
        {160, 100, 6, 30, 50, true, false, Case::Title},
        {160, 100, 20, 8, 40, false, true, Case::AllPages},
        {210, 148, 12, 40, 60, false, true, Case::NotFirst},
        {210, 148, 30, 20, 20, true, true, Case::Title},
        {210, 148, 30, 20, 20, true, true, Case::NotFirst},
        {120, 80, 8, 10, 35, false, false, Case::AllPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.width) + "x" + Num(c.height) + ", " + std::to_string(c.rows) + "x" +
                     std::to_string(c.columns) + ", " + std::to_string(c.records) + " records" +
                     (c.down ? ", down then across" : ", across") +
                     (c.repeat ? "" : ", headers once") +
                     (c.top == Case::AllPages  ? ", header on all pages"
                      : c.top == Case::NotFirst ? ", header not on the first"
                                                : ", title on the first"));
        TearDown();
        SetUp();
        page = NewPage(c.width, c.height);
        page->SetColumns(2);
        Text(NewBand<TpgwPageFooter>(page, "Footer", 900, 20), "FooterMemo", "foot");
        if (c.top == Case::Title) {
            Text(NewBand<TpgwReportTitle>(page, "Title", 0, 60), "TitleMemo", "title")
                ->SetHeight(60);
        } else {
            auto* header = NewBand<TpgwPageHeader>(page, "Header", 0, 30);
            header->SetPrintOnFirstPage(c.top == Case::AllPages);
            Text(header, "HeaderMemo", "header")->SetHeight(30);
        }
        auto* holder = NewBand(page, "Band1", 100, 20);
        auto* records = NewBand(page, "Records", 200);
        records->SetRowCount(c.records);
        Text(records, "RecordMemo", "record")->SetWidth(100);
        GridCross(holder, c.rows, c.columns);
        cross->SetDownThenAcross(c.down);
        cross->SetRepeatHeaders(c.repeat);
        FixSizes(cross);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();

        const double paperHeight = c.height * 96 / 25.4;
        int printed = 0;
        for (int i = 0; i < PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            const std::vector<Placed> boxes = PlacedOn(i);
            ExpectNoneOver(boxes, false);
            for (const Placed& p : boxes) {
                printed += p.name == "RecordMemo";
                EXPECT_LE(p.bottom, paperHeight + 0.01) << p.of << " " << p.name;
            }
        }
        EXPECT_EQ(printed, c.records);
    }
}

TEST_F(CrossOutput, AColumnBegunBelowATableWithoutRoomForItsHeaderGoesOnToTheNextPage) {
    // A table as wide as the page ending at every height near the foot of a page of two or
    // three page columns, with a column header, then rows that do not fit below it: the next
    // column begins below the table, and where that leaves no room for the column header the
    // rows go on on the next page. Nothing runs past the paper; every row prints once.
    for (int columns : {2, 3})
        for (double paper : {150.0, 200.0})
            for (double lead : {0.0, 15.0, 25.0, 35.0, 60.0, 100.0}) {
                SCOPED_TRACE(std::to_string(columns) + " columns, paper " + Num(paper) +
                             " high, lead " + Num(lead));
                TearDown();
                SetUp();
                page = NewPage(210, paper);
                page->SetColumns(columns);
                Text(NewBand<TpgwPageHeader>(page, "Header", 0, 30), "HeaderMemo", "header");
                auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 40, 19);
                Text(columnHeader, "Caption", "caption")->SetHeight(17);
                const double paperHeight = paper * 96 / 25.4;
                // The table (a header row and three rows of 20) ends lead above the room its
                // band leaves: 20 above the paper's foot, and less as lead grows.
                auto* holder = NewBand(page, "Band1", 100, 20);
                const double top = paperHeight - 30 - 19 - 80 - 20 - 40 + lead;
                auto* records = NewBand(page, "Records", 200);
                records->SetRowCount(6);
                Text(records, "RecordMemo", "record")->SetWidth(100);
                GridCross(holder, 3, 10);
                cross->SetTop(top);
                holder->SetHeight(top + 20);
                FixSizes(cross);
                ASSERT_TRUE(Prepare()) << report->Errors().Text();
                int printed = 0;
                for (int i = 0; i < PageCount(); ++i) {
                    SCOPED_TRACE("page " + std::to_string(i + 1));
                    for (const Placed& p : PlacedOn(i)) {
                        printed += p.name == "RecordMemo";
                        EXPECT_LE(p.bottom, paperHeight + 0.01) << p.of << " " << p.name;
                    }
                }
                EXPECT_EQ(printed, 6);
                if (HasFailure()) return;
            }
}
