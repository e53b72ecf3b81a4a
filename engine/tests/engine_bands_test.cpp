// Band output over fixture templates: row counts and footers, keep-together with the page
// footer's totals, group footers of single records, drill-down, band columns, split and
// oversized bands, subreports and vertical bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/outline.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/exception.h"

namespace {

class EngineBands : public EngineFixture {
protected:
    // Items of the groups given as (group, count), numbered within their group (A1, A2, B1...)
    // and worth 1 in group A, 10 in B and 100 in C.
    TTable* Items(const std::vector<std::pair<std::string, int>>& groups) {
        std::vector<TTable::Row> rows;
        for (const auto& [group, count] : groups) {
            const int value = group == "A" ? 1 : group == "B" ? 10 : 100;
            for (int i = 1; i <= count; ++i)
                rows.push_back({{"grp", group}, {"n", group + std::to_string(i)}, {"v", value}});
        }
        return Table("Items", rows);
    }
    // Every memo of page index with its place on the page: "Name@top x left text".
    Lines PageMemos(int index) {
        Lines lines;
        TpgwComponent* page = Store().GetPage(index);
        for (TpgwComponent* band : page ? page->Objects() : std::vector<TpgwComponent*>{})
            for (TpgwComponent* child : band->AllObjects())
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                    lines.push_back(At(memo->Name(), band->Top() + memo->Top(), MemoText(*memo),
                                       band->Left() + memo->Left()));
        return lines;
    }
    // The rows' memo texts on all pages in order, joined by '/', every band but the page footer
    // ending above footerTop; firstPage, where given, gets the page of the first.
    std::string ItemMemosAbove(double footerTop, int* firstPage = nullptr) {
        std::string printed;
        for (int i = 0; i < PageCount(); ++i)
            for (TpgwComponent* object : Store().GetPage(i)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band || band->Name() == "PageFooter") continue;
                EXPECT_LE(band->Top() + band->Height(), footerTop + 0.01)
                    << band->Name() << " on page " << i + 1;
                if (auto* part = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("ItemMemo"))) {
                    if (printed.empty() && firstPage) *firstPage = i + 1;
                    printed += (printed.empty() ? "" : "/") + MemoText(*part);
                }
            }
        return printed;
    }
    // What the pages of rows about as tall as the room below their headers show: the memos of rows
    // in order, and as faults the columns holding no band that content names (headers alone) and
    // rows (told by their last two letters) split over pages where whole says they fit, but for
    // what starts on the first page when its title leaves its columns less room.
    struct RowsOutcome {
        std::string printed;
        Lines faults;
    };
    RowsOutcome RowsAndHeaders(double footerTop, double columnWidth,
                               const std::function<bool(const std::string&, int)>& content, bool whole,
                               bool title) {
        RowsOutcome out;
        std::map<std::string, std::vector<int>> pieces; // each row's pages
        for (int p = 0; p < PageCount(); ++p) {
            // Each column's bands from the top: (top, name, memo texts).
            std::map<int, std::vector<std::tuple<double, std::string, Lines>>> columns;
            for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band || band->Name() == "PageFooter") continue;
                Lines texts;
                for (TpgwComponent* child : band->AllObjects())
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                        if (child->Name() == "ItemMemo" || child->Name() == "ItemFoot")
                            texts.push_back(MemoText(*memo));
                const int column = static_cast<int>(std::lround(band->Left() / columnWidth));
                columns[column].emplace_back(band->Top(), band->Name(), texts);
                if (band->Top() + band->Height() > footerTop + 0.01)
                    out.faults.push_back(band->Name() + " over the footer on page " +
                                         std::to_string(p + 1));
            }
            if (columns.empty()) out.faults.push_back("page " + std::to_string(p + 1) + " empty");
            for (auto& [column, bands] : columns) {
                std::sort(bands.begin(), bands.end());
                bool any = false;
                for (const auto& [top, name, texts] : bands) {
                    any = any || content(name, p);
                    for (const std::string& text : texts) {
                        out.printed += (out.printed.empty() ? "" : "/") + text;
                        pieces[text.substr(text.size() - 2)].push_back(p);
                    }
                }
                if (!any)
                    out.faults.push_back("headers alone on page " + std::to_string(p + 1) +
                                         " column " + std::to_string(column + 1));
            }
        }
        for (const auto& [row, pages] : pieces)
            if (whole && pages.front() != pages.back() && !(title && pages.front() == 0))
                out.faults.push_back(row + " split on page " + std::to_string(pages.front() + 1));
        return out;
    }
};

// ---- record loops and footers

TEST_F(EngineBands, RowCountsAndFooters) {
    // Rows of 100 below a page header of 30; the footer is 100 high.
    struct Case {
        const char* name;
        int rows;
        bool footerAfterEach, keepFooter;
        std::vector<Lines> pages; // without the page headers and footers
    };
    auto rows = [](int first, int last) {
        Lines lines;
        for (int row = first; row <= last; ++row)
            lines.push_back(At("Row", 30 + 100 * (row - first), "Row " + std::to_string(row)));
        return lines;
    };
    Lines nine = rows(1, 9);
    Lines eight = rows(1, 8);
    const Case cases[] = {
        {"three rows without a data set",
         3,
         false,
         false,
         {{At("Row", 30, "Row 1"), At("Row", 130, "Row 2"), At("Row", 230, "Row 3"),
           At("Footer", 330, "Footer")}}},
        {"footer after each row, not again at the end",
         3,
         true,
         false,
         {{At("Row", 30, "Row 1"), At("Footer", 130, "Footer"), At("Row", 230, "Row 2"),
           At("Footer", 330, "Footer"), At("Row", 430, "Row 3"), At("Footer", 530, "Footer")}}},
        {"a footer that does not fit goes alone",
         9,
         false,
         false,
         {nine, {At("Footer", 30, "Footer")}}},
        {"KeepFooter carries the last row with it",
         9,
         false,
         true,
         {eight, {At("Row", 30, "Row 9"), At("Footer", 130, "Footer")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("rows.pg3");
        auto* band = Find<TpgwDataBand>("Row");
        band->SetRowCount(c.rows);
        band->SetFooterAfterEach(c.footerAfterEach);
        band->SetKeepFooter(c.keepFooter);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::vector<Lines> pages;
        for (Lines page : AllPages()) {
            ASSERT_GE(page.size(), 2u);
            EXPECT_EQ(page.front(),
                      At("PageHeader", 0, "Page " + std::to_string(pages.size() + 1)));
            EXPECT_EQ(page.back(),
                      At("PageFooter", kA4Height - 30, std::to_string(pages.size() + 1) + " / 0"));
            pages.emplace_back(page.begin() + 1, page.end() - 1);
        }
        EXPECT_EQ(pages, c.pages);
    }
}

// ---- groups

// Orders left out for want of lines, at a group's end or at the next one's start: the footer
// prints with the group's last printed order, never with a left-out one of the next group.
TEST_F(EngineBands, GroupFooterShowsItsOwnGroupPastOrdersLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> orders; // customer, has lines
        Lines footers;
    };
    const Case cases[] = {
        {"next group's first left out", {{"A", true}, {"A", true}, {"B", false}, {"B", true}},
         {"A: 2", "B: 1"}},
        {"next group's first two left out",
         {{"A", true}, {"B", false}, {"B", false}, {"B", true}, {"C", false}, {"C", true}},
         {"A: 1", "B: 1", "C: 1"}},
        {"group's own last left out", {{"A", true}, {"A", false}, {"B", true}}, {"A: 1", "B: 1"}},
        {"none left out", {{"A", true}, {"B", true}, {"B", true}}, {"A: 1", "B: 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        std::vector<TTable::Row> orders;
        std::map<std::string, std::vector<TTable::Row>> lines;
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            orders.push_back({{"id", static_cast<int>(i + 1)}, {"cust", c.orders[i].first}});
            if (c.orders[i].second) lines[id] = {{{"id", "L" + id}}};
        }
        TTable* master = Table("Orders", orders);
        Table("Lines", {})->SetMaster(master, "id", lines);
        Table("Parts", {});
        Load("bands.pg3");
        Find<TpgwMasterData>("Master")->SetPrintIfDetailEmpty(false);
        Find<TpgwDataBand>("Detail")->SetPrintIfDetailEmpty(true);
        Find<TpgwMemoView>("GroupFooterMemo")->SetText("[Orders.\"cust\"]: [COUNT(Master)]");
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        Lines footers;
        for (const Lines& page : AllPages())
            for (const std::string& line : page)
                if (line.rfind("GroupFooter@", 0) == 0) footers.push_back(line);
        Lines expected;
        for (const std::string& f : c.footers) expected.push_back(f);
        EXPECT_EQ(footers.size(), expected.size());
        for (std::size_t i = 0; i < footers.size() && i < expected.size(); ++i)
            EXPECT_NE(footers[i].find(" " + expected[i]), std::string::npos)
                << footers[i] << " for " << expected[i];
    }
}

TEST_F(EngineBands, GroupsAcrossAPageBreakWithThePageFooterSum) {
    // Items of 100 between group headers and footers of 50, above a page footer of 30 that
    // sums the items of its page.
    struct Case {
        const char* name;
        bool keep, footerOnFirstPage, reprint;
        std::vector<Lines> pages;
    };
    auto group = [](const std::string& name, double top, int count, int items = 0) {
        Lines lines{At("Group", top, "Group " + name)};
        for (int i = 1; i <= count; ++i)
            lines.push_back(At("Item", top + 50 + 100 * (i - 1), name + std::to_string(i)));
        if (items)
            lines.push_back(
                At("GroupFooter", top + 50 + 100 * count, std::to_string(items) + " items"));
        return lines;
    };
    auto join = [](std::vector<Lines> parts) {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    auto footer = [](int sum) {
        return Lines{At("PageFooter", kA4Height - 30, std::to_string(sum) + " on page")};
    };
    const Lines looseB = group("B", 400, 5);
    const Lines looseRest =
        join({{At("Item", 0, "B6"), At("GroupFooter", 100, "6 items")}, group("C", 150, 3, 3)});
    const Lines groupA = group("A", 0, 3, 3);
    const std::vector<Lines> runOn{join({groupA, looseB, footer(53)}),
                                   join({looseRest, footer(310)})};
    // A footer left off the first page carries its total to the second.
    const std::vector<Lines> firstWithoutFooter{join({groupA, looseB}),
                                                join({looseRest, footer(363)})};
    const Lines headerAgain{At("Group", 0, "Group B"), At("Item", 50, "B6"),
                            At("GroupFooter", 150, "6 items")};
    const std::vector<Lines> repeated{runOn[0],
                                      join({headerAgain, group("C", 200, 3, 3), footer(310)})};
    const std::vector<Lines> kept{join({groupA, footer(3)}),
                                  join({group("B", 0, 6, 6), footer(60)}),
                                  join({group("C", 0, 3, 3), footer(300)})};
    const Case cases[] = {
        {"groups run on", false, true, false, runOn},
        {"no footer on the first page", false, false, false, firstWithoutFooter},
        {"group header repeated on the new page", false, true, true, repeated},
        {"groups kept together", true, true, false, kept},
        // The moved block brings its header: no second one above it.
        {"groups kept together, headers repeated", true, true, true, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        Items({{"A", 3}, {"B", 6}, {"C", 3}});
        Load("groups.pg3");
        auto* header = Find<TpgwGroupHeader>("Group");
        header->SetKeepTogether(c.keep);
        header->SetReprintOnNewPage(c.reprint);
        Find<TpgwPageFooter>("PageFooter")->SetPrintOnFirstPage(c.footerOnFirstPage);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(AllPages(), c.pages);
    }
}

// Outline entries made inside a kept block go where the block lands, also the first entry at
// its level (nothing before it to count from).
TEST_F(EngineBands, KeptBlockTakesItsOutlineEntriesAlong) {
    // Rows of 100; a page holds ten. The last line's second part does not fit: the line moves
    // with its parts to the next page, or to the second column of the same one.
    struct Case {
        const char* name;
        std::vector<int> lineParts; // parts of each line: order 1 holds all but the last
        int columns;
        std::vector<std::string> outline; // "text page top", nested by indent
    };
    const Case cases[] = {
        {"first line of an order, next page",
         {5, 2},
         1,
         {"1 0 0", " L1 0 100", "2 0 700", " L2 1 0"}},
        {"first line of an order, next column",
         {5, 2},
         2,
         {"1 0 0", " L1 0 100", "2 0 700", " L2 0 0"}},
        {"second line of an order",
         {2, 6, 1},
         1,
         {"1 0 0", " L1 0 100", " L2 1 0", "2 1 700", " L3 1 800"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        const int count = static_cast<int>(c.lineParts.size());
        TTable* orders = Table("Orders", {{{"id", 1}}, {{"id", 2}}});
        std::vector<TTable::Row> firstLines;
        std::map<std::string, std::vector<TTable::Row>> partsOf;
        for (int i = 1; i <= count; ++i) {
            const std::string line = "L" + std::to_string(i);
            if (i < count) firstLines.push_back({{"id", line}});
            for (int n = 1; n <= c.lineParts[static_cast<std::size_t>(i - 1)]; ++n)
                partsOf[line].push_back({{"id", line + "." + std::to_string(n)}});
        }
        TTable* lines = Table("Lines", {});
        lines->SetMaster(orders, "id",
                         {{"1", firstLines}, {"2", {{{"id", "L" + std::to_string(count)}}}}});
        Table("Parts", {})->SetMaster(lines, "id", partsOf);
        Load("kept_outline.pg3");
        if (c.columns == 2) {
            auto* page = Find<TpgwReportPage>("Page1");
            page->SetColumns(2);
            page->ColumnPositions()->SetText("0\r\n95,5");
        }
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        TpgwOutline& outline = *Store().OutlineImpl();
        std::vector<std::string> got;
        std::function<void(const std::string&)> walk = [&](const std::string& indent) {
            for (int i = 0; i < outline.GetCount(); ++i) {
                std::string text;
                int page = -1, top = -1;
                outline.GetItem(i, text, page, top);
                got.push_back(indent + text + " " + std::to_string(page) + " " +
                              std::to_string(top));
                outline.LevelDown(i);
                walk(indent + " ");
                outline.LevelUp();
            }
        };
        outline.LevelRoot();
        walk("");
        EXPECT_EQ(got, c.outline);
    }
}

// A group header marked to reprint heads every column and page its group runs on, whether the
// group keeps together or not, whether its kept block moved, stayed or ended, at one level or
// two; and nothing is printed twice or lost.
TEST_F(EngineBands, ReprintedGroupHeadersHeadEveryColumnTheirGroupRunsOn) {
    struct Case {
        const char* name;
        int columns;
        double item; // the item band's height (a note of 10 follows)
        std::vector<std::pair<std::string, int>> sizes; // groups and their items
        bool keep, nested;
    };
    const Case cases[] = {
        {"one column, a kept group longer than a page",
         1,
         100,
         {{"A", 3}, {"B", 14}, {"C", 3}},
         true,
         false},
        {"one column, loose groups", 1, 100, {{"A", 3}, {"B", 14}, {"C", 3}}, false, false},
        {"two columns, kept groups of many sizes",
         2,
         60,
         {{"A", 4}, {"B", 30}, {"C", 9}, {"D", 2}, {"E", 25}},
         true,
         false},
        {"two columns, break just after a header",
         2,
         100,
         {{"A", 8}, {"B", 21}, {"C", 1}},
         true,
         false},
        {"three columns, short rows",
         3,
         40,
         {{"A", 5}, {"B", 60}, {"C", 12}, {"D", 40}},
         true,
         false},
        {"three columns, tall rows",
         3,
         130,
         {{"A", 2}, {"B", 11}, {"C", 6}, {"D", 9}},
         true,
         false},
        {"two columns, nested groups",
         2,
         60,
         {{"A", 4}, {"B", 30}, {"C", 9}, {"D", 26}},
         true,
         true},
        {"three columns, nested loose groups",
         3,
         50,
         {{"A", 7}, {"B", 44}, {"C", 18}},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        std::vector<TTable::Row> rows;
        for (std::size_t g = 0; g < c.sizes.size(); ++g)
            for (int i = 1; i <= c.sizes[g].second; ++i)
                rows.push_back({{"out", std::string(g < 2 ? "P" : "Q")},
                                {"grp", c.sizes[g].first},
                                {"n", c.sizes[g].first + std::to_string(i)}});
        Table("Items", rows);
        Load("kept_groups.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetColumns(c.columns);
        Find<TpgwGroupHeader>("Group")->SetKeepTogether(c.keep);
        auto* outer = Find<TpgwGroupHeader>("Outer");
        outer->SetReprintOnNewPage(c.nested);
        outer->SetKeepTogether(false);
        if (!c.nested) outer->SetCondition("1");
        Find<TpgwDataBand>("Item")->SetHeight(c.item);
        Find<TpgwBand>("Summary")->SetVisible(false);
        const double columnWidth = page->ColumnWidth() * pg01cm;
        ASSERT_TRUE(Prepare()) << report->Errors().Text();

        std::map<std::string, int> printed;
        Lines faults; // the first fault of each column
        for (int p = 0; p < PageCount(); ++p) {
            // Each column's bands from the top: (top, name, text).
            std::map<int, std::vector<std::tuple<double, std::string, std::string>>> columns;
            for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band || dynamic_cast<TpgwPageHeader*>(band)) continue;
                std::string text;
                for (TpgwComponent* child : band->AllObjects())
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                        text = MemoText(*memo);
                const int column = static_cast<int>(std::lround(band->Left() / columnWidth));
                columns[column].emplace_back(band->Top(), band->Name(), text);
                if (band->Top() + band->Height() > kA4Height + 0.01)
                    faults.push_back(text + " below page " + std::to_string(p + 1));
            }
            for (auto& [column, bands] : columns) {
                std::sort(bands.begin(), bands.end());
                std::map<std::string, int> headers;
                const std::size_t before = faults.size();
                for (const auto& [top, name, text] : bands) {
                    if (name == "Item") ++printed[text];
                    if (faults.size() > before) continue;
                    const std::string where = ", page " + std::to_string(p + 1) + " column " +
                                              std::to_string(column + 1) + " at " + Num(top);
                    if (name == "Group" || name == "Outer") {
                        if (++headers[text] > 1) faults.push_back(text + " twice" + where);
                    } else if (name == "Item") {
                        const std::string group = text.substr(0, 1);
                        const bool first = group == c.sizes[0].first || group == c.sizes[1].first;
                        if (!headers.count("Group " + group))
                            faults.push_back(text + " without its header" + where);
                        else if (c.nested && !headers.count(first ? "Outer P" : "Outer Q"))
                            faults.push_back(text + " without its outer header" + where);
                    }
                }
            }
        }
        EXPECT_EQ(faults, Lines{});
        EXPECT_EQ(printed.size(), rows.size());
        for (const auto& [item, count] : printed)
            EXPECT_EQ(count, 1) << item;
    }
}

// A summary that does not fit below the last band moves on as any band does: to the next
// column, and after the last column to a new page, which starts at its first column.
TEST_F(EngineBands, SummaryThatDoesNotFitMovesToTheNextColumnOrTheNextPagesFirst) {
    struct Case {
        const char* name;
        int columns, items;
        double summary;
        int page, column; // where the summary lands, from 1
    };
    // Items of 100 with their notes of 10 under a page header of 30 and a group header of 40
    // (repeated at each column): eight fill a column and leave less than the summary's 100.
    const Case cases[] = {
        {"one column, room below", 1, 3, 100, 1, 1},
        {"one column, no room", 1, 8, 100, 2, 1},
        {"two columns, room below the second", 2, 12, 100, 1, 2},
        {"two columns, no room in the first", 2, 8, 100, 1, 2},
        {"two columns, no room in the second", 2, 16, 100, 2, 1},
        {"three columns, no room in the second", 3, 16, 100, 1, 3},
        {"three columns, no room in the third", 3, 24, 100, 2, 1},
        {"three columns, a short summary below the third", 3, 24, 90, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        std::vector<TTable::Row> rows;
        for (int i = 1; i <= c.items; ++i)
            rows.push_back({{"out", "P"}, {"grp", "A"}, {"n", "A" + std::to_string(i)}});
        Table("Items", rows);
        Load("kept_groups.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetColumns(c.columns);
        Find<TpgwGroupHeader>("Outer")->SetVisible(false);
        Find<TpgwBand>("OuterFooter")->SetVisible(false);
        Find<TpgwBand>("GroupFooter")->SetVisible(false);
        Find<TpgwBand>("Summary")->SetHeight(c.summary);
        const double columnWidth = page->ColumnWidth() * pg01cm;
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        // Where the summary is: "page N x left", with its count of the items.
        Lines found;
        for (int p = 0; p < PageCount(); ++p)
            for (TpgwComponent* object : Store().GetPage(p)->Objects())
                if (auto* band = dynamic_cast<TpgwReportSummary*>(object))
                    found.push_back(
                        "page " + std::to_string(p + 1) + " x " + Num(band->Left()) + " " +
                        MemoText(*dynamic_cast<TpgwCustomMemoView*>(band->AllObjects().at(0))));
        EXPECT_EQ(found, Lines{"page " + std::to_string(c.page) + " x " +
                               Num((c.column - 1) * columnWidth) + " " + std::to_string(c.items) +
                               " in all"});
        EXPECT_EQ(PageCount(), c.page);
    }
}

// A summary that moves on to the next column leaves the footer of the column it left where
// that column's rows end, inside the page, once.
TEST_F(EngineBands, ColumnFooterStaysBelowItsRowsWhenTheSummaryMovesOn) {
    struct Case {
        int columns, items;
        double itemHeight, summary;
    };
    std::vector<Case> cases;
    // Rows of 110 end 7 short of the column's foot; rows of 100 leave room for the footer twice.
    for (int columns : {2, 3})
        for (double itemHeight : {100.0, 110.0})
            for (int filled : {1, 2})
                if (filled < columns) cases.push_back({columns, 9 * filled, itemHeight, 100});
    cases.push_back({2, 9, 110, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.items << " rows of "
                                        << c.itemHeight << ", summary " << c.summary);
        tables.clear();
        std::vector<TTable::Row> rows;
        for (int i = 1; i <= c.items; ++i)
            rows.push_back({{"n", "A" + std::to_string(i)}});
        Table("Items", rows);
        Load("summary_columns.pg3");
        Find<TpgwReportPage>("Page1")->SetColumns(c.columns);
        Find<TpgwBand>("Item")->SetHeight(c.itemHeight);
        Find<TpgwBand>("Summary")->SetHeight(c.summary);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        for (int p = 0; p < PageCount(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            std::map<long, double> rowsEnd, footerTop;
            for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band) continue;
                const long column = std::lround(band->Left());
                EXPECT_LE(band->Top() + band->Height(), kA4Height + 0.01) << band->Name();
                if (band->Name() == "Item")
                    rowsEnd[column] = std::max(rowsEnd[column], band->Top() + band->Height());
                if (band->Name() == "ColumnFooter") {
                    EXPECT_FALSE(footerTop.count(column)) << "two footers at " << column;
                    footerTop[column] = band->Top();
                }
            }
            for (const auto& [column, end] : rowsEnd) {
                ASSERT_TRUE(footerTop.count(column)) << "no footer at " << column;
                EXPECT_NEAR(footerTop[column], end, 0.01) << "column at " << column;
            }
        }
    }
}

// A summary split over columns and pages: a piece printed across the page from one column
// leaves the columns it covers to nothing else, and every piece stays on the paper.
TEST_F(EngineBands, SplitSummaryPiecesLieOverNothing) {
    struct Paper {
        const char* name;
        double width, height;
    };
    const Paper papers[] = {{"A4", 210, 297}, {"A5 across", 210, 148}, {"B5", 176, 250}};
    for (const Paper& paper : papers)
        for (int columns : {1, 2, 3})
            for (int items : {2, 12})
                for (int notes : {8, 30}) {
                    SCOPED_TRACE(testing::Message() << paper.name << ", " << columns << " columns, "
                                                    << items << " rows, " << notes << " notes");
                    tables.clear();
                    std::vector<TTable::Row> rows;
                    for (int i = 1; i <= items; ++i)
                        rows.push_back({{"n", "A" + std::to_string(i)}});
                    Table("Items", rows);
                    Load("summary_columns.pg3");
                    auto* page = Find<TpgwReportPage>("Page1");
                    page->SetPaperWidth(paper.width);
                    page->SetPaperHeight(paper.height);
                    page->SetColumns(columns);
                    const double pageWidth = (paper.width - 20) * pg01cm;
                    const double pageHeight = (paper.height - 20) * pg01cm;
                    // Within the narrowest column.
                    Find<TpgwMemoView>("ItemMemo")->SetWidth(100);
                    Find<TpgwMemoView>("ColumnFooterMemo")->SetWidth(100);
                    // Notes 50 apart below the count: the summary splits between them.
                    auto* summary = Find<TpgwBand>("Summary");
                    summary->SetAllowSplit(true);
                    summary->SetHeight(notes * 50 + 30);
                    for (int k = 1; k <= notes; ++k) {
                        auto* memo = new TpgwMemoView(report.get());
                        memo->SetParent(summary);
                        memo->SetName("Note" + std::to_string(k));
                        memo->SetBounds(0, k * 50 - 20, 150, 20);
                        memo->SetText("N" + std::to_string(k));
                    }
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();

                    struct Box {
                        std::string name;
                        double left, top, right, bottom;
                    };
                    auto over = [](const Box& a, const Box& b) {
                        return a.left < b.right - 0.01 && b.left < a.right - 0.01 &&
                               a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;
                    };
                    Lines faults;
                    std::map<std::string, int> printed;
                    for (int p = 0; p < PageCount(); ++p) {
                        const std::string where = " on page " + std::to_string(p + 1);
                        std::vector<Box> bands, memos;
                        for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                            auto* band = dynamic_cast<TpgwBand*>(object);
                            if (!band) continue;
                            const Box box{band->Name(), band->Left(), band->Top(),
                                          band->Left() + band->Width(),
                                          band->Top() + band->Height()};
                            if (box.right > pageWidth + 0.01 || box.bottom > pageHeight + 0.01)
                                faults.push_back(box.name + " past the paper" + where);
                            bands.push_back(box);
                            for (TpgwComponent* child : band->AllObjects())
                                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child)) {
                                    const std::string text = MemoText(*memo);
                                    if (text[0] == 'N') ++printed[text];
                                    memos.push_back({text, box.left + memo->Left(),
                                                     box.top + memo->Top(),
                                                     box.left + memo->Left() + memo->Width(),
                                                     box.top + memo->Top() + memo->Height()});
                                }
                        }
                        for (const std::vector<Box>* boxes : {&bands, &memos})
                            for (std::size_t i = 0; i < boxes->size(); ++i)
                                for (std::size_t j = i + 1; j < boxes->size(); ++j)
                                    if (over((*boxes)[i], (*boxes)[j]))
                                        faults.push_back((*boxes)[i].name + " over " +
                                                         (*boxes)[j].name + where);
                    }
                    EXPECT_EQ(faults, Lines{});
                    EXPECT_EQ(printed.size(), static_cast<std::size_t>(notes));
                    for (const auto& [note, count] : printed)
                        EXPECT_EQ(count, 1) << note;
                }
}

// A detail's header kept with its first record takes nothing from the group around it: where
// the pair moves on to a new column or page, the group's header is repeated above it.
TEST_F(EngineBands, HeaderKeptWithItsFirstRecordUnderARepeatedGroupHeader) {
    // Items of 100, each with a header of 30 and three parts of 100: the third item's header
    // is the last band that fits, its first part is not.
    for (int columns : {1, 2}) {
        SCOPED_TRACE(columns);
        tables.clear();
        TTable* items = Table("Items", {{{"grp", "A"}, {"n", "A1"}},
                                        {{"grp", "A"}, {"n", "A2"}},
                                        {{"grp", "A"}, {"n", "A3"}}});
        std::map<std::string, std::vector<TTable::Row>> parts;
        for (const char* n : {"A1", "A2", "A3"})
            for (int i = 1; i <= 3; ++i)
                parts[n].push_back({{"id", std::string(n) + "." + std::to_string(i)}});
        Table("Parts", {})->SetMaster(items, "n", parts);
        Load("detail_header.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetColumns(columns);
        const double left = columns == 2 ? page->ColumnWidth() * pg01cm : 0;
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        Lines moved{At("Group", 0, "Group A", left), At("PartsHeader", 40, "Parts of A3", left),
                    At("Part", 70, "A3.1", left), At("Part", 170, "A3.2", left),
                    At("Part", 270, "A3.3", left), At("GroupFooter", 370, "", left)};
        const Lines first = PageLines(0);
        ASSERT_EQ(first.size(), columns == 2 ? 18u : 12u);
        EXPECT_EQ(first[11], At("Item", 900, "A3"));
        EXPECT_EQ(columns == 2 ? Lines(first.begin() + 12, first.end()) : PageLines(1), moved);
    }
}

TEST_F(EngineBands, FooterHiddenForAGroupOfOneRecord) {
    Items({{"A", 1}, {"B", 2}});
    Load("groups.pg3");
    Find<TpgwGroupFooter>("GroupFooter")->SetHideIfSingleDataRecord(true);
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    EXPECT_EQ(AllPages(),
              (std::vector<Lines>{{At("Group", 0, "Group A"), At("Item", 50, "A1"),
                                   At("Group", 150, "Group B"), At("Item", 200, "B1"),
                                   At("Item", 300, "B2"), At("GroupFooter", 400, "2 items"),
                                   At("PageFooter", kA4Height - 30, "21 on page")}}));
}

TEST_F(EngineBands, CollapsedDrillDownShowsTheOuterHeadersOnly) {
    struct Case {
        const char* name;
        bool expand, showFooter;
        Lines page;
    };
    const Lines expanded{At("Outer", 0, "A"),    At("Inner", 40, "x"),   At("Item", 70, "A1"),
                         At("Item", 90, "A2"),   At("InnerFooter", 110), At("OuterFooter", 135),
                         At("Outer", 170, "B"),  At("Inner", 210, "y"),  At("Item", 240, "B1"),
                         At("InnerFooter", 260), At("OuterFooter", 285)};
    // What is hidden takes no room.
    const Lines collapsed{At("Outer", 0, "A"), At("Outer", 40, "B")};
    const Lines withFooter{At("Outer", 0, "A"), At("OuterFooter", 40), At("Outer", 75, "B"),
                           At("OuterFooter", 115)};
    const Case cases[] = {{"expanded", true, false, expanded},
                          {"collapsed", false, false, collapsed},
                          {"collapsed with its footer", false, true, withFooter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        Table("Items", {{{"grp", "A"}, {"sub", "x"}, {"n", "A1"}},
                        {{"grp", "A"}, {"sub", "x"}, {"n", "A2"}},
                        {{"grp", "B"}, {"sub", "y"}, {"n", "B1"}}});
        Load("drilldown.pg3");
        auto* outer = Find<TpgwGroupHeader>("Outer");
        outer->SetExpandDrillDown(c.expand);
        outer->SetShowFooterIfDrillDown(c.showFooter);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(AllPages(), std::vector<Lines>{c.page});
    }
}

// ---- band columns

TEST_F(EngineBands, BandColumnsFillRowsAndMoveAFullRowThatDoesNotFit) {
    // Columns of 200 with gaps of 10; rows of 100. Ten rows fit a page; the eleventh ends below
    // it and goes to the next page whole.
    auto cells = [](int first, int last, double top) {
        Lines lines;
        for (int n = first; n <= last; ++n) {
            const int i = n - first;
            lines.push_back(At("Cell", top + 100 * (i / 3), std::to_string(n), 210.0 * (i % 3)));
        }
        return lines;
    };
    struct Case {
        int records;
        std::vector<Lines> pages;
    };
    Lines seven = cells(1, 7, 0);
    seven.push_back(At("Footer", 300));
    Lines last = cells(31, 33, 0);
    last.push_back(At("Footer", 100));
    for (const Case& c : {Case{7, {seven}}, Case{33, {cells(1, 30, 0), last}}}) {
        SCOPED_TRACE(c.records);
        Load("band_columns.pg3");
        Find<TpgwDataBand>("Cell")->SetRowCount(c.records);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(AllPages(), c.pages);
    }
}

// ---- bands that do not fit

TEST_F(EngineBands, SplitMemoContinuesWithTheObjectBelowAtItsDistance) {
    Load("split.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ASSERT_EQ(PageCount(), 2);
    const Lines first = PageMemos(0);
    const Lines second = PageMemos(1);
    ASSERT_EQ(first.size(), 1u) << testing::PrintToString(first);
    ASSERT_EQ(second.size(), 2u) << testing::PrintToString(second);
    // Both parts together are the whole text, in order.
    auto text = [](const std::string& line) { return line.substr(line.find(' ') + 1); };
    std::string all;
    for (int i = 1; i <= 40; ++i)
        all += (i > 1 ? "/" : "") + std::string("line ") + std::to_string(i);
    EXPECT_EQ(text(first[0]) + "/" + text(second[0]), all);
    EXPECT_EQ(first[0].substr(0, first[0].find(' ')), At("LongMemo", 900));
    EXPECT_EQ(second[0].substr(0, second[0].find(' ')), At("LongMemo", 0));
    // The object below keeps its distance of 10 from the end of the memo's second part.
    TpgwComponent* page = Store().GetPage(1);
    ASSERT_EQ(page->Objects().size(), 1u);
    TpgwComponent* band = page->Objects()[0];
    auto* longMemo = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("LongMemo"));
    auto* below = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("Below"));
    ASSERT_TRUE(longMemo && below);
    EXPECT_NEAR(below->Top(), longMemo->Top() + longMemo->Height() + 10, 0.01);
    EXPECT_EQ(MemoText(*below), "Below");
}

// An exam whose findings run over pages, on papers of three heights: every page holds something
// besides its footer, and the findings' parts hold their text once, in order. The template's
// conclusion label and value stand side by side between the findings and a remark.
TEST_F(EngineBands, LongFindingsLeaveNoPageEmptyAndLoseNothing) {
    enum Kind { kShort, kWrapping };
    auto findings = [](int lines, Kind kind) {
        std::string text;
        for (int i = 1; i <= lines; ++i) {
            text += (i > 1 ? "\r\n" : "") + std::string("Line ") + std::to_string(i) + ":";
            const int sentences = kind == kShort ? 1 : 3;
            for (int s = 0; s < sentences; ++s)
                text += " the liver is of normal size with an even echo texture,";
        }
        return text;
    };
    // Prepares the template over one exam; false when it could not be prepared.
    auto prepare = [&](int paperSize, const std::string& text) {
        report = std::make_unique<TpgwReport>(nullptr);
        tables.clear();
        Table("Exams", {{{"findings", text}, {"conclusion", "No abnormality"}, {"doctor", "Liu"}}});
        Load("long_findings.pg3");
        Find<TpgwReportPage>("Page1")->SetPaperSize(paperSize);
        return Prepare() && report->Errors().Count() == 0;
    };
    auto isPageBand = [](TpgwComponent* band) {
        return dynamic_cast<TpgwPageFooter*>(band) || dynamic_cast<TpgwPageHeader*>(band);
    };
    auto squeezed = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != ' ' && c != '\r' && c != '\n') out += c;
        return out;
    };
    // The findings' parts in page order, and their line counts.
    auto parts = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < PageCount(); ++i)
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                for (TpgwComponent* object : band->Objects())
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                        memo && memo->Name() == "Findings")
                        texts.push_back(memo->Text());
        return texts;
    };
    auto lineCount = [](const std::string& text) {
        int n = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++n;
        return n;
    };

    struct Paper {
        const char* name;
        int size;
    };
    for (const Paper paper : {Paper{"A4", 9}, Paper{"B5", 13}, Paper{"Letter", 1}}) {
        SCOPED_TRACE(paper.name);
        // The lines of a long text that fit the first page and a following one: texts of
        // those lengths end right at a page's bottom.
        ASSERT_TRUE(prepare(paper.size, findings(250, kShort))) << report->Errors().Text();
        const std::vector<std::string> probe = parts();
        ASSERT_GE(probe.size(), 3u);
        const int first = lineCount(probe[0]), next = lineCount(probe[1]);
        struct Case {
            int lines;
            Kind kind;
        };
        std::vector<Case> cases;
        for (int lines : {20, 60, 90, 120, 200})
            cases.push_back({lines, kShort});
        for (int lines : {20, 60})
            cases.push_back({lines, kWrapping});
        for (int lines : {first - 1, first, first + 1, first + next, first + next + 1})
            cases.push_back({lines, kShort});

        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.lines << (c.kind == kShort ? " short" : " wrapping") << " lines");
            const std::string text = findings(c.lines, c.kind);
            ASSERT_TRUE(prepare(paper.size, text)) << report->Errors().Text();
            EXPECT_EQ(report->Engine()->TotalPages(), PageCount()) << "the two passes disagree";
            std::vector<int> conclusionAt, doctorAt;
            for (int i = 0; i < PageCount(); ++i) {
                int shown = 0;
                for (TpgwComponent* band : Store().GetPage(i)->Objects()) {
                    if (isPageBand(band)) continue;
                    auto* conclusion = dynamic_cast<TpgwView*>(band->FindObject("Conclusion"));
                    auto* remark = dynamic_cast<TpgwView*>(band->FindObject("Remark"));
                    if (conclusion && remark)
                        EXPECT_NEAR(remark->Top(), conclusion->Top() + conclusion->Height() + 6,
                                    0.01)
                            << "the remark keeps its distance below the conclusion";
                    for (TpgwComponent* object : band->Objects()) {
                        auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                        if (memo && squeezed(memo->Text()).empty()) continue;
                        ++shown;
                        if (object->Name() == "Conclusion") conclusionAt.push_back(i + 1);
                        if (object->Name() == "Doctor") doctorAt.push_back(i + 1);
                    }
                }
                EXPECT_GT(shown, 0) << "page " << i + 1 << " of " << PageCount() << " is empty";
            }
            EXPECT_EQ(conclusionAt.size(), 1u) << testing::PrintToString(conclusionAt);
            EXPECT_EQ(doctorAt, std::vector<int>{PageCount()});
            std::string joined;
            for (const std::string& part : parts()) {
                EXPECT_NE(squeezed(part), "") << "a part of the findings without text";
                joined += part;
            }
            EXPECT_EQ(squeezed(joined), squeezed(text));
        }
    }
}

// Findings laid out taller than the bound on declared lengths (a million pixels, which a text
// of some 55,000 lines passes on A4) print whole, in order, and what follows them in the band
// and its child prints after them. Tall lines on tall paper reach the bound within a few pages;
// a page as tall as its content (endless) is as tall as a page may be, and goes on on the next.
TEST_F(EngineBands, FindingsPastTheLengthBoundPrintWholeAndInOrder) {
    struct Case {
        double paperMm;
        int points;
        // Of the findings' measured height.
        double height;
        bool endless;
    };
    const Case cases[] = {{50000, 100, 0.95e6, false},
                          {50000, 100, 1.05e6, false},
                          {20000, 60, 1.2e6, false},
                          {90000, 100, 3e6, false},
                          {297, 100, 1.5e6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paperMm << " mm, " << c.points << " pt, " << c.height
                                        << " px" << (c.endless ? ", endless" : ""));
        // A line's pitch: the font's em height in whole pixels and the line spacing.
        const double pitch = std::round(c.points * 96.0 / 72.0) + 1000;
        const int lines = static_cast<int>(std::ceil(c.height / pitch));
        std::string text, shown;
        for (int i = 1; i <= lines; ++i) {
            text += (i > 1 ? "\r\n" : "") + std::to_string(i);
            shown += (i > 1 ? "/" : "") + std::to_string(i);
        }
        report = std::make_unique<TpgwReport>(nullptr);
        tables.clear();
        Table("Exams", {{{"findings", text}, {"conclusion", "No abnormality"}, {"doctor", "Liu"}}});
        Load("long_findings.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetPaperSize(256);
        page->SetPaperHeight(c.paperMm);
        page->SetEndlessHeight(c.endless);
        auto* findings = Find<TpgwMemoView>("Findings");
        findings->Font()->SetSize(c.points);
        findings->SetLineSpacing(1000);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(report->Engine()->TotalPages(), PageCount()) << "the two passes disagree";

        // Down the pages: the findings' parts, then the conclusion and the remark below the
        // last part, then the doctor; nothing of them over another.
        std::string joined;
        double measured = 0;
        std::vector<std::string> order;
        for (int i = 0; i < PageCount(); ++i) {
            double findingsEnd = -1;
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                for (TpgwComponent* object : band->Objects()) {
                    const std::string name = object->Name();
                    const double top = band->Top() + object->Top();
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                        memo && name == "Findings") {
                        joined += (joined.empty() ? "" : "/") + MemoText(*memo);
                        measured += object->Height();
                        findingsEnd = top + object->Height();
                        if (order.empty() || order.back() != name) order.push_back(name);
                    } else if (name == "Conclusion" || name == "Remark" || name == "Doctor") {
                        EXPECT_GE(top, findingsEnd)
                            << name << " over the findings on page " << i + 1;
                        order.push_back(name);
                    }
                }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"Findings", "Conclusion", "Remark", "Doctor"}));
        EXPECT_EQ(joined, shown);
        EXPECT_GE(measured, c.height - pitch);
    }
}

TEST_F(EngineBands, SplitBandLeavesNoEmptyPieceWhereNothingFits) {
    // The title leaves less room than the memo's first line, or none: the band starts on the
    // next page with nothing of it left at the foot of the first.
    for (double room : {12.0, 3.0, 0.0}) {
        SCOPED_TRACE("room " + std::to_string(room));
        Load("split.pg3");
        Find<TpgwReportTitle>("Title")->SetHeight(kA4Height - room);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::string text;
        int below = 0;
        for (int i = 0; i < PageCount(); ++i)
            for (TpgwComponent* band : Store().GetPage(i)->Objects()) {
                if (band->Name() != "Long") continue;
                EXPECT_GT(band->Height(), 0) << "page " << i + 1;
                EXPECT_LE(band->Top() + band->Height(), kA4Height + 0.01) << "page " << i + 1;
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("LongMemo")))
                    text += (text.empty() ? "" : "/") + MemoText(*memo);
                below += band->FindObject("Below") ? 1 : 0;
            }
        std::string all;
        for (int i = 1; i <= 40; ++i)
            all += (i > 1 ? "/" : "") + std::string("line ") + std::to_string(i);
        EXPECT_EQ(text, all);
        EXPECT_EQ(below, 1);
    }
}

TEST_F(EngineBands, SplitBandPrintsNoEmptyPageForAGapOrAnObjectThatFitsOnlyAtTheTop) {
    // A split band: "First" at its top, a box further down. The page holds 1046.93.
    struct Case {
        const char* name;
        double top, height;
        std::vector<std::string> pages; // where the box lands: "page@top"
    };
    const Case cases[] = {
        {"the gap goes on to the next page", 1100, 100, {"", "2@53.07"}},
        {"a gap of more than a page is closed up", 2500, 100, {"", "2@0"}},
        {"a box that fits only at the top of the next page", 1300, 900, {"", "2@0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("split_gap.pg3");
        Find<TpgwView>("Box")->SetBounds(0, c.top, 300, c.height);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        std::vector<std::string> pages;
        for (int i = 0; i < PageCount(); ++i) {
            std::string at;
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                if (TpgwComponent* box = band->FindObject("Box"))
                    at = std::to_string(i + 1) + "@" + Num(band->Top() + box->Top());
            pages.push_back(at);
        }
        EXPECT_EQ(pages, c.pages);
    }
}

TEST_F(EngineBands, BandTallerThanAPageSplitsWithoutAllowSplit) {
    // A band of 1200 with a memo at its top and one at 1100: each record takes two pages, the
    // second record starting on a fresh page.
    Load("tall.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    const double rest = 1100 - kA4Height;
    EXPECT_EQ(AllPages(), (std::vector<Lines>{{At("Tall", 0, "A1")},
                                              {At("Tall", 0, "B1")},
                                              {At("Tall", 0, "A2")},
                                              {At("Tall", 0, "B2")}}));
    for (int page : {1, 3})
        EXPECT_EQ(PageMemos(page), Lines{At("BottomMemo", rest, page == 1 ? "B1" : "B2")});
}

// A row that finds too little room even on a fresh page, a kept block having taken it or the
// page header: nothing may run over the page footer and every row prints whole, once.
TEST_F(EngineBands, RowWithoutRoomOnAFreshPageStaysAboveThePageFooter) {
    struct Case {
        const char* name;
        bool pageHeader, keep;
        double itemHeight;
        int items;
    };
    const Case cases[] = {
        {"kept block that fills the page before its last row", false, true, 100, 10},
        {"kept block and last row below a page header", true, true, 100, 10},
        {"kept row taller than the room below the page header", true, true, 990, 2},
        {"row taller than the room below the page header", true, false, 990, 2},
        {"row as tall as the room below the page header", true, false, 957, 2},
        {"rows without room on a page of their own", false, false, 1010, 3},
    };
    const double footerTop = kA4Height - 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.clear();
        Items({{"A", c.items}});
        Load("kept_tall.pg3");
        Find<TpgwPageHeader>("PageHeader")->SetVisible(c.pageHeader);
        Find<TpgwGroupHeader>("Group")->SetKeepTogether(c.keep);
        Find<TpgwMasterData>("Item")->SetHeight(c.itemHeight);
        Find<TpgwMemoView>("ItemFoot")->SetTop(c.itemHeight - 20);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        std::map<std::string, int> printed;
        for (int i = 0; i < PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            bool footer = false;
            for (TpgwComponent* object : Store().GetPage(i)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band) continue;
                if (band->Name() == "PageFooter") {
                    footer = true;
                    continue;
                }
                EXPECT_LE(band->Top() + band->Height(), footerTop + 0.01)
                    << band->Name() << " at " << band->Top();
                for (TpgwComponent* child : band->AllObjects())
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                        if (child->Name() == "ItemMemo" || child->Name() == "ItemFoot")
                            ++printed[MemoText(*memo)];
            }
            EXPECT_TRUE(footer);
        }
        std::map<std::string, int> expected;
        for (int i = 1; i <= c.items; ++i) {
            expected["A" + std::to_string(i)] = 1;
            expected["end A" + std::to_string(i)] = 1;
        }
        EXPECT_EQ(printed, expected);
    }
}

// Rows of group "A" whose text is `lines` numbered lines each ("r1 line 1"...); expected gets
// every line in order, joined by "/".
static std::vector<TTable::Row> NumberedLineRows(int count, int lines, std::string& expected) {
    std::vector<TTable::Row> rows;
    for (int r = 1; r <= count; ++r) {
        std::string text;
        for (int i = 1; i <= lines; ++i) {
            const std::string line = "r" + std::to_string(r) + " line " + std::to_string(i);
            text += (i > 1 ? "\r\n" : "") + line;
            expected += (expected.empty() ? "" : "/") + line;
        }
        rows.push_back({{"grp", "A"}, {"n", text}, {"v", 1}});
    }
    return rows;
}

// A kept group whose row stretches past a page: no page holds the block, so the row splits
// where it stands, with every line once, and without the error of a line taller than a page.
TEST_F(EngineBands, KeptGroupWithARowTallerThanAPageSplitsItWhole) {
    struct Case {
        double titleHeight;
        bool headerOnFirstPage;
        int lines, rows;
    };
    std::vector<Case> cases;
    // A title a little taller than the page header leaves a moved block's split row less room
    // than a line on the next page.
    for (double title : {40.0, 70.0, 300.0, 700.0})
        for (bool first : {false, true})
            for (int lines : {70, 130})
                cases.push_back({title, first, lines, lines == 70 ? 1 : 3});
    const double footerTop = kA4Height - 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.titleHeight
                                        << (c.headerOnFirstPage ? ", header on page 1" : "") << ", "
                                        << c.lines << " lines, " << c.rows << " rows");
        tables.clear();
        std::string expected;
        Table("Items", NumberedLineRows(c.rows, c.lines, expected));
        Load("kept_tall.pg3");
        Find<TpgwReportTitle>("Title")->SetHeight(c.titleHeight);
        Find<TpgwPageHeader>("PageHeader")->SetPrintOnFirstPage(c.headerOnFirstPage);
        auto* item = Find<TpgwMasterData>("Item");
        item->SetAllowSplit(true);
        item->SetStretched(true);
        item->SetHeight(30);
        Find<TpgwMemoView>("ItemMemo")->SetStretchMode(smActualHeight);
        Find<TpgwView>("ItemFoot")->SetVisible(false);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        int firstLineAt = 0;
        EXPECT_EQ(ItemMemosAbove(footerTop, &firstLineAt), expected);
        EXPECT_EQ(firstLineAt, 1) << "the block moved on leaving the title alone on page 1";
    }
}

// Page columns begun below a title that leaves them less than a line above the page footer:
// the rows go on in the next page's columns, whole and in order, without the error of a line
// taller than the page.
TEST_F(EngineBands, RowsGoOnFromColumnsBegunWithoutRoomForALine) {
    struct Case {
        int columns;
        double room; // what the title leaves above the page footer
        int lines, rows;
    };
    std::vector<Case> cases;
    for (int columns : {1, 2, 3})
        for (double room : {0.5, 7.0, 15.0, 60.0})
            for (int lines : {1, 90})
                cases.push_back({columns, room, lines, lines == 1 ? 40 : 2});
    const double footerTop = kA4Height - 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.room << " left, "
                                        << c.lines << " lines, " << c.rows << " rows");
        tables.clear();
        std::string expected;
        Table("Items", NumberedLineRows(c.rows, c.lines, expected));
        Load("kept_tall.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetColumns(c.columns);
        page->SetColumnWidth(190.0 / c.columns);
        // Below the page header of 60, the title leaves the columns c.room.
        Find<TpgwReportTitle>("Title")->SetHeight(footerTop - 60 - c.room);
        Find<TpgwGroupHeader>("Group")->SetVisible(false);
        auto* item = Find<TpgwMasterData>("Item");
        item->SetAllowSplit(true);
        item->SetStretched(true);
        item->SetWidth(300);
        item->SetHeight(20);
        Find<TpgwMemoView>("ItemMemo")->SetStretchMode(smActualHeight);
        Find<TpgwView>("ItemFoot")->SetVisible(false);
        EXPECT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(ItemMemosAbove(footerTop), expected);
    }
}

// Groups that start a page each below a page header: a row that the next page or column gives
// no more room prints where it stands rather than leave a page or column of headers alone
// A title across the page columns that leaves them less room above the page footer than the
// column header takes: no page column begins there, the column header heads every column the
// rows go on in, at its top, never past the footer or alone.
TEST_F(EngineBands, ColumnsBegunBelowATitleWithoutRoomForTheirHeaderGoOnToTheNextPage) {
    struct Case {
        double paper; // mm
        int columns;
        double room; // what the title leaves above the page footer
        int rows;
    };
    std::vector<Case> cases;
    for (double paper : {297.0, 200.0})
        for (int columns : {1, 2, 3})
            for (double room : {0.5, 10.0, 18.5, 60.0})
                for (int rows : {3, 60})
                    cases.push_back({paper, columns, room, rows});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " mm, " << c.columns << " columns, " << c.room
                                        << " left, " << c.rows << " rows");
        tables.clear();
        std::string expected;
        Table("Items", NumberedLineRows(c.rows, 1, expected));
        Load("kept_tall.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetPaperHeight(c.paper);
        page->SetColumns(c.columns);
        page->SetColumnWidth(190.0 / c.columns);
        const double footerTop = (c.paper - 20) * pg01cm - 30;
        // Below the page header of 60, a title as wide as the page.
        Find<TpgwReportTitle>("Title")->SetHeight(footerTop - 60 - c.room);
        Find<TpgwMemoView>("TitleMemo")->SetWidth(700);
        auto* header = new TpgwColumnHeader(page);
        header->SetName("ColumnHeader");
        header->SetBounds(0, 170, 718, 19);
        auto* caption = new TpgwMemoView(header);
        caption->SetName("Caption");
        caption->SetBounds(0, 0, 300, 17);
        caption->SetText("caption");
        Find<TpgwGroupHeader>("Group")->SetVisible(false);
        auto* item = Find<TpgwMasterData>("Item");
        item->SetWidth(300);
        item->SetHeight(20);
        Find<TpgwView>("ItemFoot")->SetVisible(false);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto content = [](const std::string& name, int) {
            return name == "Item" || name == "Title";
        };
        const RowsOutcome out =
            RowsAndHeaders(footerTop, 190.0 / c.columns * pg01cm, content, false, true);
        EXPECT_EQ(out.faults, Lines{});
        EXPECT_EQ(out.printed, expected);
        // The caption heads each column with rows, right below the page header (or the title).
        for (int p = 0; p < PageCount(); ++p)
            for (TpgwComponent* object : Store().GetPage(p)->Objects())
                if (object->Name() == "ColumnHeader")
                    EXPECT_LE(object->Top(), (p == 0 ? footerTop - c.room : 60) + 0.01)
                        << "page " << p + 1 << " x " << object->Left();
    }
}

// behind; one that fits there moves on whole. Every row prints once, in order.
TEST_F(EngineBands, RowWithNoMoreRoomAheadLeavesNoPageOfHeadersAlone) {
    struct Case {
        double paper, pageHeader, groupHeader; // mm; the headers' heights (0: none)
        bool title, reprint, keep, stretched;
        int columns;
        double overRoom; // the row's height past the room below the headers
    };
    std::vector<Case> cases;
    for (double paper : {297.0, 200.0})
        for (auto [pageHeader, groupHeader, title] :
             {std::tuple{60.0, 50.0, false}, {0.0, 300.0, false}, {60.0, 50.0, true}})
            for (bool reprint : {true, false})
                for (bool keep : {false, true})
                    for (int columns : {1, 2})
                        for (double over : {-0.5, 0.5, 20.0})
                            cases.push_back({paper, pageHeader, groupHeader, title, reprint, keep,
                                             over == 0.5, columns, over});
    for (const Case& c : cases) {
        const double footerTop = (c.paper - 20) * pg01cm - 30;
        const double row = footerTop - c.pageHeader - c.groupHeader + c.overRoom;
        SCOPED_TRACE(testing::Message()
                     << "paper " << c.paper << ", headers " << c.pageHeader << "/" << c.groupHeader
                     << (c.title ? ", title" : "") << (c.reprint ? ", reprinted" : "")
                     << (c.keep ? ", kept" : "") << (c.stretched ? ", stretched" : "") << ", "
                     << c.columns << " columns, row " << c.overRoom << " past the room");
        tables.clear();
        Items({{"A", 2}, {"B", 1}, {"C", 3}});
        Load("kept_tall.pg3");
        auto* page = Find<TpgwReportPage>("Page1");
        page->SetPaperHeight(c.paper);
        page->SetColumns(c.columns);
        page->SetColumnWidth(190.0 / c.columns);
        Find<TpgwReportTitle>("Title")->SetVisible(c.title);
        auto* pageHeader = Find<TpgwPageHeader>("PageHeader");
        pageHeader->SetVisible(c.pageHeader > 0);
        pageHeader->SetHeight(c.pageHeader);
        auto* group = Find<TpgwGroupHeader>("Group");
        group->SetHeight(c.groupHeader);
        group->SetWidth(300);
        group->SetStartNewPage(true);
        group->SetResetPageNumbers(true);
        group->SetReprintOnNewPage(c.reprint);
        group->SetKeepTogether(c.keep);
        auto* item = Find<TpgwMasterData>("Item");
        item->SetWidth(300);
        // Stretched, the row grows from a short design to reach its last memo.
        item->SetStretched(c.stretched);
        item->SetHeight(c.stretched ? 30 : row);
        Find<TpgwView>("ItemFoot")->SetTop(row - 20);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        // A group header printed once stays behind when its row finds more room on the next
        // page (the page break ends the keep the header began).
        auto content = [&](const std::string& name, int) {
            return name == "Item" || name == "Title" || (name == "Group" && !c.reprint);
        };
        const bool whole =
            row <= footerTop - c.pageHeader - (c.reprint || c.keep ? c.groupHeader : 0);
        const RowsOutcome out =
            RowsAndHeaders(footerTop, 190.0 / c.columns * pg01cm, content, whole, c.title);
        EXPECT_EQ(out.faults, Lines{});
        EXPECT_EQ(out.printed, "A1/end A1/A2/end A2/B1/end B1/C1/end C1/C2/end C2/C3/end C3");
    }
}

// A kept inner group below an outer header that starts each page: the block moved on would meet
// the same room below the reprinted outer header, so its row prints where it stands.
TEST_F(EngineBands, KeptGroupWithNoMoreRoomAheadStaysBelowTheOuterHeader) {
    const double footerTop = kA4Height;
    for (bool reprint : {true, false})
        for (int columns : {1, 2})
            for (double over : {-0.5, 0.5, 20.0}) {
                SCOPED_TRACE(testing::Message() << (reprint ? "reprinted, " : "") << columns
                                                << " columns, row " << over << " past the room");
                tables.clear();
                std::vector<TTable::Row> rows;
                for (auto [outer, group, count] :
                     {std::tuple{"P", "A", 2}, {"Q", "B", 1}, {"R", "C", 2}})
                    for (int i = 1; i <= count; ++i)
                        rows.push_back({{"out", std::string(outer)},
                                        {"grp", std::string(group)},
                                        {"n", group + std::to_string(i)}});
                Table("Items", rows);
                Load("kept_groups.pg3");
                auto* page = Find<TpgwReportPage>("Page1");
                page->SetColumns(columns);
                page->SetColumnWidth(190.0 / columns);
                auto* outer = Find<TpgwGroupHeader>("Outer");
                outer->SetStartNewPage(true);
                outer->SetReprintOnNewPage(true);
                outer->SetWidth(300);
                auto* group = Find<TpgwGroupHeader>("Group");
                group->SetReprintOnNewPage(reprint);
                group->SetWidth(300);
                for (const char* name : {"Note", "GroupFooter", "OuterFooter", "Summary"})
                    Find<TpgwBand>(name)->SetVisible(false);
                // Below the page header, outer and group headers of 30, 30 and 40.
                const double row = footerTop - 100 + over;
                auto* item = Find<TpgwMasterData>("Item");
                item->SetHeight(row);
                item->SetWidth(300);
                ASSERT_TRUE(Prepare()) << report->Errors().Text();
                EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
                // Before anything printed no block is kept: the first group's header, printed
                // once, stays behind when its row finds more room on the next page.
                auto content = [&](const std::string& name, int page) {
                    return name == "Item" || (name == "Group" && !reprint && page == 0);
                };
                const RowsOutcome out = RowsAndHeaders(footerTop, 190.0 / columns * pg01cm,
                                                       content, false, false);
                EXPECT_EQ(out.faults, Lines{});
                EXPECT_EQ(out.printed, "A1/A2/B1/C1/C2");
            }
}

TEST_F(EngineBands, LineTallerThanAPageEndsWithAnError) {
    Load("huge_line.pg3");
    // Whatever the engine does, the prepare must end: a runaway one is stopped here.
    report->OnBeforePrint = [this](TpgwComponent*) {
        if (PageCount() > 200) throw Exception("stopped after 200 pages");
    };
    Watchdog watchdog(60);
    Prepare();
    EXPECT_LT(PageCount(), 10);
    EXPECT_GE(report->Errors().Count(), 1);
    EXPECT_FALSE(HasError("stopped after 200 pages")) << report->Errors().Text();
}

// ---- subreports

TEST_F(EngineBands, SideBySideSubreportsContinueAfterTheLongerOne) {
    Load("subreports.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    auto left = [](int first, int last) {
        Lines lines;
        for (int n = first; n <= last; ++n)
            lines.push_back(At("Left", 100 * (n - first), "L" + std::to_string(n)));
        return lines;
    };
    Lines first{At("Main", 0)};
    for (const std::string& line : left(1, 10))
        first.push_back(line);
    for (int n = 1; n <= 3; ++n)
        first.push_back(At("Right", 100 * (n - 1), "R" + std::to_string(n), 350));
    Lines third = left(21, 25);
    third.push_back(At("After", 500));
    EXPECT_EQ(AllPages(), (std::vector<Lines>{first, left(11, 20), third}));
}

TEST_F(EngineBands, SubreportOnItsParentGrowsTheBand) {
    Load("on_parent.pg3");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    // The subreport's rows of 40 start at its top of 10 and its left of 20.
    EXPECT_EQ(AllPages(), (std::vector<Lines>{{At("Main", 0, "Main|I1|I2|I3"), At("After", 130)}}));
    EXPECT_EQ(PageMemos(0), (Lines{At("MainMemo", 0, "Main"), At("InnerMemo", 10, "I1", 20),
                                   At("InnerMemo", 50, "I2", 20), At("InnerMemo", 90, "I3", 20)}));
}

TEST_F(EngineBands, SubreportInsideItsOwnPageIsAnError) {
    Load("recursive.pg3");
    Watchdog watchdog(60);
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(report->Errors().Count(), 1);
    EXPECT_TRUE(HasError("Again")) << report->Errors().Text(); // names the subreport
    EXPECT_LE(PageCount(), 1);
}

// ---- vertical bands

TEST_F(EngineBands, VerticalBandsContinueOnTheNextPageOrWidenAnEndlessOne) {
    // A header column of 80 and ten columns of 100 across a printable width of 718: six
    // columns fit, the other four go to the next page behind the header repeated.
    auto row = [](int first, int last) {
        std::string text = "Head";
        for (int n = first; n <= last; ++n)
            text += "|C" + std::to_string(n);
        return Lines{At("Row", 0, text), At("Row", 30, text)};
    };
    auto memos = [](int first, int last, double top) {
        Lines lines{At("HeadCell", top, "Head")};
        for (int n = first; n <= last; ++n)
            lines.push_back(At("ColCell", top, "C" + std::to_string(n), 80 + 100 * (n - first)));
        return lines;
    };
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        Load("vertical.pg3");
        Find<TpgwReportPage>("Page1")->SetEndlessWidth(endless);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        int width = 0, height = 0;
        Store().GetPageSize(0, width, height);
        if (endless) {
            EXPECT_EQ(AllPages(), std::vector<Lines>{row(1, 10)});
            Lines expected = memos(1, 10, 0);
            const Lines second = memos(1, 10, 30);
            expected.insert(expected.end(), second.begin(), second.end());
            EXPECT_EQ(PageMemos(0), expected);
            // The width grew by four columns of 100 beyond 718.11, with the margins of 10 mm.
            EXPECT_EQ(width, 1194);
        } else {
            EXPECT_EQ(AllPages(), (std::vector<Lines>{row(1, 6), row(7, 10)}));
            for (int page : {0, 1}) {
                const int first = page == 0 ? 1 : 7, last = page == 0 ? 6 : 10;
                Lines expected = memos(first, last, 0);
                const Lines second = memos(first, last, 30);
                expected.insert(expected.end(), second.begin(), second.end());
                EXPECT_EQ(PageMemos(page), expected) << "page " << page;
            }
            EXPECT_EQ(width, 794);
        }
    }
}

} // namespace

// A fixed memo lying wholly in the first piece of a split row keeps its whole text, the lines
// its box hides included, as in a row that does not split: cut to its box, the CSV lost them
// and a sheet read a number's shown piece as its value (2497.1 of 2497.10). It prints once.
TEST_F(EngineBands, FixedMemoInASplitRowKeepsItsWholeText) {
    struct Case {
        double room;
        const char* text;
        double width, height;
        const char* face;
        int size;
    };
    const Case cases[] = {
        {200, "right 1\r\nright 2\r\nright 3\r\nright 4\r\nright 5", 190, 20, "Arial", 10},
        {120, "2497.10", 42, 20, "Courier New", 12},
        {60, "right 1\r\nright 2\r\nright 3", 190, 40, "Times New Roman", 12},
        {33, "第一行\r\n第二行", 190, 22, "宋体", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load("split_beside.pg3");
        Find<TpgwReportTitle>("Title")->SetHeight(kA4Height - c.room);
        std::string left;
        for (int i = 1; i <= 80; ++i)
            left += "left " + std::to_string(i) + "\r\n";
        Find<TpgwMemoView>("Left")->SetText(left);
        auto* right = Find<TpgwMemoView>("Right");
        right->SetStretchMode(smDontStretch);
        right->SetClipped(true);
        right->SetBounds(310, 0, c.width, c.height);
        right->Font()->SetName(c.face);
        right->Font()->SetSize(c.size);
        right->SetText(c.text);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_GT(PageCount(), 1) << "the row splits";
        std::vector<std::string> printed;
        for (int i = 0; i < PageCount(); ++i)
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("Right")))
                    printed.push_back(MemoText(*memo));
        std::string whole = c.text;
        for (std::size_t at; (at = whole.find("\r\n")) != std::string::npos;)
            whole.replace(at, 2, "/");
        EXPECT_EQ(printed, std::vector<std::string>{whole});
    }
}

// A framed memo of fixed height, with lines past its end, cut at the page's foot from a
// fraction of a pixel to a line above its end, on papers of three heights: every
// piece of it holds a line (none is a bare frame, however thin), each line its box shows
// prints once and in order, and a memo left in one piece keeps its whole text. A box that
// ends inside its last line, below its baseline, shows that line in its piece as far as the
// box does: never cut through its letters by the page's foot.
TEST_F(EngineBands, FixedMemoCutAtThePageFootPrintsNoPieceWithoutALine) {
    struct Case {
        const char* face;
        int pixels; // the font's height
        double spacing;
        int lines; // the lines its box shows
        double box; // 0: the height measured for those lines; below 0: less that many lines
    };
    const Case cases[] = {
        {"Times New Roman", 12, 2, 2, 28}, // lines that fill the box to its frame
        {"Times New Roman", 12, 2, 2, 0},
        {"Arial", 13, 0, 1, 0},
        {"Courier New", 16, 5, 3, 0},
        {"宋体", 15, 2, 4, 0},
        {"Times New Roman", 13, 0, 2, -0.2}, // its last line partly in the box
        {"宋体", 13, 4, 3, -0.3},
    };
    auto lines = [](const char* word, int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += (i > from ? "\r\n" : "") + std::string(word) + " " + std::to_string(i);
        return text;
    };
    auto slashed = [](std::string text) {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.replace(at, 2, "/");
        return text;
    };
    for (const Case& c : cases)
        for (double paper : {297.0, 150.0, 100.0})
            for (double shortBy : {0.28, 0.95, 2.5, 4.6, -1.0}) { // negative: that many lines
                // Cut a line above its end, a box ending inside a line splits by whole lines.
                if (c.box < 0 && shortBy < 0) continue;
                SCOPED_TRACE(testing::Message() << c.face << " " << c.pixels << "px, spacing "
                                                << c.spacing << ", " << c.lines << " lines, paper "
                                                << paper << ", short by " << shortBy);
                Load("split_beside.pg3");
                Find<TpgwReportPage>("Page1")->SetPaperHeight(paper);
                Find<TpgwMemoView>("Left")->SetText(lines("left", 1, 80));
                auto* right = Find<TpgwMemoView>("Right");
                right->Font()->SetName(c.face);
                right->Font()->SetHeight(-c.pixels);
                right->SetLineSpacing(c.spacing);
                right->Frame()->SetTyp(15);
                right->Frame()->SetStyle(fsAltDot);
                right->SetText(lines("right", 1, 2));
                const double two = right->CalcHeight();
                right->SetText(lines("right", 1, 1));
                const double pitch = two - right->CalcHeight();
                right->SetText(lines("right", 1, c.lines));
                const double box = c.box > 0 ? c.box : right->CalcHeight() + c.box * pitch;
                const std::string whole = lines("right", 1, c.lines) + "\r\n" + lines("past", 1, 3);
                right->SetText(whole);
                right->SetStretchMode(smDontStretch);
                right->SetHeight(box);
                Find<TpgwView>("Note")->SetTop(box + 10);
                Find<TpgwView>("Foot")->SetTop(box + 32);
                const double pageHeight = (paper - 20) * pg01cm;
                const double line = c.pixels + c.spacing;
                const double room = box - (shortBy < 0 ? -shortBy * line : shortBy);
                Find<TpgwReportTitle>("Title")->SetHeight(pageHeight - room);
                const double gap = right->GapY();
                ASSERT_TRUE(Prepare()) << report->Errors().Text();

                std::vector<std::string> pieces;
                std::vector<double> heights;
                std::string shown;
                for (int i = 0; i < PageCount(); ++i)
                    for (TpgwComponent* band : Store().GetPage(i)->Objects())
                        if (auto* memo =
                                dynamic_cast<TpgwCustomMemoView*>(band->FindObject("Right"))) {
                            const std::string text = MemoText(*memo);
                            pieces.push_back(text);
                            heights.push_back(memo->Height());
                            EXPECT_GE(memo->Height(), 1) << "page " << i + 1;
                            EXPECT_LE(band->Top() + memo->Top() + memo->Height(), pageHeight + 0.01)
                                << "page " << i + 1;
                            for (std::size_t at = 0; (at = text.find("right", at)) != text.npos;
                                 at += 5)
                                shown += (shown.empty() ? "" : "/") +
                                         text.substr(at, text.find('/', at) - at);
                        }
                for (const std::string& piece : pieces)
                    EXPECT_NE(piece.find("right"), std::string::npos)
                        << "a piece without a line: " << testing::PrintToString(pieces);
                // How far down the box, or a piece of it, its layout reaches into the k-th
                // line it holds (from 0).
                auto into = [&](double height, int k) {
                    return std::min(pitch, height - 2 * gap - k * pitch);
                };
                const double inBox = into(box, c.lines - 1);
                if (inBox >= pitch / 2 && inBox < pitch)
                    for (std::size_t p = 0; p < pieces.size(); ++p) {
                        const std::size_t at = pieces[p].find("right " + std::to_string(c.lines));
                        if (at == std::string::npos) continue;
                        const int k = static_cast<int>(
                            std::count(pieces[p].begin(), pieces[p].begin() + at, '/'));
                        EXPECT_GE(into(heights[p], k), inBox - 1)
                            << "its last line cut short in piece " << p + 1;
                    }
                EXPECT_EQ(shown, slashed(lines("right", 1, c.lines)));
                if (pieces.size() == 1) EXPECT_EQ(pieces[0], slashed(whole));
                // Cut a line above its end, its last line goes on in a piece of its own.
                if (shortBy < 0 && c.lines > 1) EXPECT_GE(pieces.size(), 2u);
            }
    // A mark in a box smaller than its line shows no whole line anywhere: cut, it goes on
    // whole to the next page rather than print cut off.
    for (double shortBy : {0.28, 3.0, 8.0}) {
        SCOPED_TRACE(testing::Message() << "mark short by " << shortBy);
        Load("split_beside.pg3");
        Find<TpgwMemoView>("Left")->SetText(lines("left", 1, 80));
        auto* right = Find<TpgwMemoView>("Right");
        right->SetStretchMode(smDontStretch);
        right->Font()->SetName("Arial");
        right->Font()->SetHeight(-11);
        right->SetVAlign(vaCenter);
        right->SetHeight(12);
        right->SetText("X");
        Find<TpgwReportTitle>("Title")->SetHeight(kA4Height - 12 + shortBy);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        Lines marks;
        for (int i = 0; i < PageCount(); ++i)
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(band->FindObject("Right")))
                    marks.push_back(std::to_string(i + 1) + " " + Num(memo->Height()) + " " +
                                    MemoText(*memo));
        EXPECT_EQ(marks, Lines{"2 12 X"});
    }
}

// A fixed memo whose box shows its last line down to the baseline, its descent cut, with more
// text past the box, cut at the page's foot in that line's letters (its whole lines all fit):
// shortened there, the line printed cut through, and a rest piece would show nothing of it.
// It goes on whole to the next page, at its height and with its whole text, on every paper.
TEST_F(EngineBands, FixedMemoCutInTheLettersOfItsLastShownLineGoesOnWhole) {
    struct Case {
        const char* face;
        int pixels;
        double spacing;
        int lines;
    };
    const Case cases[] = {
        {"Times New Roman", 12, 3, 2},
        {"Arial", 13, 1, 3},
        {"Courier New", 16, 5, 2},
    };
    for (const Case& c : cases)
        for (double paper : {297.0, 150.0, 100.0})
            for (double cutAt : {0.35, 0.6}) { // of the last line's em, below its top
                SCOPED_TRACE(testing::Message() << c.face << " " << c.pixels << "px, " << c.lines
                                                << " lines, paper " << paper << ", cut at "
                                                << cutAt);
                Load("split_beside.pg3");
                Find<TpgwReportPage>("Page1")->SetPaperHeight(paper);
                Find<TpgwMemoView>("Left")->SetText("left");
                auto* right = Find<TpgwMemoView>("Right");
                right->Font()->SetName(c.face);
                right->Font()->SetHeight(-c.pixels);
                right->SetLineSpacing(c.spacing);
                right->Frame()->SetTyp(15);
                std::string text;
                for (int i = 1; i <= c.lines + 2; ++i)
                    text += (i > 1 ? "\r\n" : "") + std::string("right ") + std::to_string(i);
                right->SetText(text);
                right->SetStretchMode(smDontStretch);
                // The last line's em all but half a unit within the box, its spacing cut off.
                const double pitch = c.pixels + c.spacing;
                const double box = right->GapY() * 2 + (c.lines - 1) * pitch + c.pixels - 0.5;
                right->SetHeight(box);
                Find<TpgwView>("Note")->SetTop(box + 10);
                Find<TpgwView>("Foot")->SetTop(box + 32);
                const double pageHeight = (paper - 20) * pg01cm;
                const double room = right->GapY() + (c.lines - 1) * pitch + cutAt * c.pixels;
                Find<TpgwReportTitle>("Title")->SetHeight(pageHeight - room);
                ASSERT_TRUE(Prepare()) << report->Errors().Text();

                Lines pieces;
                for (int i = 0; i < PageCount(); ++i)
                    for (TpgwComponent* band : Store().GetPage(i)->Objects())
                        if (auto* memo =
                                dynamic_cast<TpgwCustomMemoView*>(band->FindObject("Right")))
                            pieces.push_back(std::to_string(i + 1) + " " + Num(memo->Height()) +
                                             " " + MemoText(*memo));
                std::string whole = text;
                for (std::size_t at; (at = whole.find("\r\n")) != std::string::npos;)
                    whole.replace(at, 2, "/");
                EXPECT_EQ(pieces, Lines{"2 " + Num(box) + " " + whole});
            }
}

// Two memos side by side in faces of their own above a note and a line, all split over a page
// break: whatever is cut of each memo, the note stays right below the lower memo's end and
// nothing of the band prints over anything else of it, whichever memo ends first.
TEST_F(EngineBands, SplitBandKeepsWhatLiesBelowSeveralCutMemosUnderTheirEnds) {
    struct Case {
        const char* name;
        double room;
        int leftLines, rightLines;
        bool rightStretches;
        const char* face;
        int leftSize, rightSize;
    };
    const Case cases[] = {
        {"the right memo ends first", 120, 60, 8, true, "Arial", 10, 16},
        {"the left memo ends first", 120, 8, 60, true, "Arial", 16, 10},
        {"both run on", 300, 70, 50, true, "Times New Roman", 9, 12},
        {"a right memo of fixed height cut", 33, 40, 1, false, "Times New Roman", 12, 8},
        {"little room, long memos", 45, 90, 80, true, "Courier New", 14, 8},
        {"nearly a page of room", 1000, 100, 95, true, "Arial", 8, 11},
    };
    auto lines = [](const std::string& word, int count, const char* separator) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += word + " " + std::to_string(i) + (i < count ? separator : "");
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("split_beside.pg3");
        Find<TpgwReportTitle>("Title")->SetHeight(kA4Height - c.room);
        for (const char* name : {"Left", "Right", "Note", "Foot"})
            Find<TpgwMemoView>(name)->Font()->SetName(c.face);
        Find<TpgwMemoView>("Left")->Font()->SetSize(c.leftSize);
        Find<TpgwMemoView>("Left")->SetText(lines("left", c.leftLines, "\r\n"));
        auto* right = Find<TpgwMemoView>("Right");
        right->Font()->SetSize(c.rightSize);
        right->SetText(lines("right", c.rightLines, "\r\n"));
        if (!c.rightStretches) {
            right->SetStretchMode(smDontStretch);
            right->SetHeight(40);
            Find<TpgwView>("Note")->SetTop(50);
            Find<TpgwView>("Foot")->SetTop(72);
        }
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        int notes = 0;
        std::string left, rightText;
        for (int i = 0; i < PageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            std::vector<std::pair<TpgwComponent*, TpgwComponent*>> placed; // band, object
            for (TpgwComponent* band : Store().GetPage(i)->Objects())
                if (band->Name() == "Long")
                    for (TpgwComponent* object : band->Objects())
                        placed.emplace_back(band, object);
            double memoEnd = -1;
            for (auto [band, object] : placed) {
                const double top = band->Top() + object->Top();
                const double bottom = top + object->Height();
                EXPECT_LE(bottom, kA4Height + 0.01) << object->Name();
                for (auto [otherBand, other] : placed) {
                    if (other == object) continue;
                    const double otherTop = otherBand->Top() + other->Top();
                    const bool across =
                        top < otherTop + other->Height() - 0.01 && otherTop < bottom - 0.01;
                    const bool beside = object->Left() < other->Left() + other->Width() &&
                                        other->Left() < object->Left() + object->Width();
                    EXPECT_FALSE(across && beside) << object->Name() << " over " << other->Name();
                }
                auto* memo = dynamic_cast<TpgwCustomMemoView*>(object);
                if (object->Name() == "Left" || object->Name() == "Right") {
                    memoEnd = std::max(memoEnd, bottom);
                    (object->Name() == "Left" ? left : rightText) += MemoText(*memo) + "/";
                }
            }
            for (auto [band, object] : placed)
                if (object->Name() == "Note") {
                    ++notes;
                    // Below the lower end, by less than a line of the other memo's face that
                    // ended higher with more of its box unused.
                    if (memoEnd >= 0) {
                        const double below = band->Top() + object->Top() - memoEnd;
                        EXPECT_GE(below, -0.01);
                        EXPECT_LT(below, 2 * std::min(c.leftSize, c.rightSize));
                    }
                }
        }
        EXPECT_EQ(notes, 1);
        EXPECT_EQ(left, lines("left", c.leftLines, "/") + "/");
        if (c.rightStretches) EXPECT_EQ(rightText, lines("right", c.rightLines, "/") + "/");
    }
}

// A split band whose boxes do not fit where the page ends: a box moved on to the next piece
// takes along what lies below it, and that in turn what lies below it even where that is not
// under the box (a line across the band, then a half-width line under it). On papers of three
// heights, splits falling anywhere down the band and memos of several heights, over two to four
// pieces: every part of an object prints after every part of one above it that it meets
// across, and nothing prints over what the template keeps apart from it.
TEST_F(EngineBands, SplitBandKeepsItsObjectsInOrderBelowAPushedBox) {
    struct Box {
        std::string name;
        int page;
        double left, top, right, bottom;
    };
    auto across = [](const Box& a, const Box& b) {
        return a.left < b.right - 0.01 && b.left < a.right - 0.01;
    };
    auto lines = [](const char* word, int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += std::string(word) + std::to_string(i) + (i < count ? "\r\n" : "");
        return text;
    };
    // Papers tall enough for the whole band, for a box and a little, and for a box alone.
    for (double paper : {297.0, 80.0, 60.0})
        // Room left above the page's foot for the band's first piece, from none of it to
        // below the second box.
        for (double room : {5.0, 60.0, 135.0, 150.0, 185.0, 300.0})
            for (int sideLines : {1, 12})
                for (auto [wideLines, shift] :
                     {std::pair{1, smAlways}, {4, smAlways}, {4, smWhenOverlapped}}) {
                    const double pageHeight = (paper - 20) * pg01cm;
                    if (room >= pageHeight) continue;
                    SCOPED_TRACE(testing::Message()
                                 << "paper " << paper << ", room " << room << ", side " << sideLines
                                 << ", wide " << wideLines << ", shift " << int(shift));
                    Load("split_pushed.pg3");
                    Find<TpgwReportPage>("Page1")->SetPaperHeight(paper);
                    Find<TpgwReportTitle>("Title")->SetHeight(pageHeight - room);
                    Find<TpgwMemoView>("Side1")->SetText(lines("S", sideLines));
                    Find<TpgwMemoView>("Wide1")->SetText(lines("W", wideLines));
                    Find<TpgwView>("Beside1")->SetShiftMode(shift);
                    Find<TpgwView>("Wide2")->SetShiftMode(shift);
                    std::map<std::string, Box> design;
                    for (TpgwComponent* object : Find<TpgwBand>("Pushed")->Objects())
                        design[object->Name()] = {object->Name(),
                                                  0,
                                                  object->Left(),
                                                  object->Top(),
                                                  object->Left() + object->Width(),
                                                  object->Top() + object->Height()};
                    ASSERT_TRUE(Prepare()) << report->Errors().Text();

                    std::vector<Box> printed;
                    for (int p = 0; p < PageCount(); ++p)
                        for (TpgwComponent* band : Store().GetPage(p)->Objects())
                            if (band->Name() == "Pushed")
                                for (TpgwComponent* object : band->Objects()) {
                                    const double top = band->Top() + object->Top();
                                    printed.push_back({object->Name(), p, object->Left(), top,
                                                       object->Left() + object->Width(),
                                                       top + object->Height()});
                                }
                    Lines faults;
                    std::map<std::string, int> seen;
                    for (const Box& a : printed) {
                        ++seen[a.name];
                        EXPECT_LE(a.bottom, pageHeight + 0.01) << a.name;
                        for (const Box& b : printed) {
                            const Box& above = design[a.name];
                            const Box& below = design[b.name];
                            if (&a == &b || !across(above, below)) continue;
                            if (above.bottom <= below.top + 0.01 &&
                                (b.page < a.page || (b.page == a.page && b.top < a.bottom - 0.01)))
                                faults.push_back(b.name + " over or above " + a.name + " on page " +
                                                 std::to_string(b.page + 1));
                        }
                    }
                    EXPECT_EQ(faults, Lines{});
                    EXPECT_EQ(seen.size(), design.size());
                    if (paper < 100) EXPECT_GE(PageCount(), 3);
                }
}
