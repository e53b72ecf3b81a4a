// Reports of many band kinds together on papers of several sizes, with few and many records,
// short and long memos, one or two page columns, kept groups and subreports: each is checked for
// what must hold whatever the layout (every record once, one page header, page footer and
// overlay a page, nothing past the printable area, no band over another, totals right).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/tests/engine_fixture.h"

namespace {

struct ComposedObject {
    std::string Band, Object, Text;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct Paper {
    const char* Name;
    double Width, Height;
};

struct Shape {
    Paper Sheet;
    int Masters = 1;
    int Details = 1;
    int MemoLines = 1;
    int Columns = 1;
    bool KeptGroups = false;
    bool Subreport = false;
};

std::string ShapeName(const Shape& s) {
    return std::string(s.Sheet.Name) + " masters " + std::to_string(s.Masters) + " details " +
           std::to_string(s.Details) + " lines " + std::to_string(s.MemoLines) + " columns " +
           std::to_string(s.Columns) + (s.KeptGroups ? " kept" : "") +
           (s.Subreport ? " subreport" : "");
}

class EngineCompose : public EngineFixture {
protected:
    TpgwReportPage* NewPage(const std::string& name, const Paper& paper) {
        auto* page = new TpgwReportPage(report.get());
        page->SetParent(report.get());
        page->SetName(name);
        page->SetPaperWidth(paper.Width);
        page->SetPaperHeight(paper.Height);
        page->SetLeftMargin(10);
        page->SetRightMargin(10);
        page->SetTopMargin(10);
        page->SetBottomMargin(10);
        return page;
    }
    template <class B>
    B* NewBand(TpgwReportPage* page, const std::string& name, double top, double width,
               double height = 20) {
        auto* band = new B(page);
        band->SetParent(page);
        band->SetName(name);
        band->SetBounds(0, top, width, height);
        return band;
    }
    TpgwMemoView* NewMemo(TpgwBand* band, const std::string& name, const std::string& text,
                          double left, double width = 120, double height = 18) {
        auto* memo = new TpgwMemoView(band->Owner());
        memo->SetParent(band);
        memo->SetName(name);
        memo->SetBounds(left, 0, width, height);
        memo->SetText(text);
        return memo;
    }

    // The report of the shape; returns the printable width and height.
    std::pair<double, double> Compose(const Shape& s) {
        std::vector<TTable::Row> rows;
        for (int i = 1; i <= s.Masters; ++i)
            rows.push_back({{"k", "G" + std::to_string((i - 1) / 3 + 1)},
                            {"n", "M" + std::to_string(i)},
                            {"v", i}});
        TTable* masters = Table("Masters", rows);
        std::map<std::string, std::vector<TTable::Row>> detailRows;
        for (int i = 1; i <= s.Masters; ++i)
            for (int d = 1; d <= s.Details; ++d)
                detailRows["M" + std::to_string(i)].push_back(
                    {{"n", "M" + std::to_string(i) + "D" + std::to_string(d)}});
        Table("Details", {})->SetMaster(masters, "n", detailRows);

        TpgwReportPage* page = NewPage("Page1", s.Sheet);
        const double width = (s.Sheet.Width - 20) * pg01cm;
        const double height = (s.Sheet.Height - 20) * pg01cm;
        if (s.Columns > 1) page->SetColumns(s.Columns);
        const double bandWidth = width / s.Columns;
        auto* over = NewBand<TpgwOverlay>(page, "Over", 900, width);
        NewMemo(over, "OverMemo", "OV", 0);
        NewMemo(NewBand<TpgwReportTitle>(page, "Title", 0, width), "TitleMemo", "TITLE", 0);
        NewMemo(NewBand<TpgwPageHeader>(page, "PageHeader", 30, width), "PageHeaderMemo",
                "PH [Page#]", 0);
        NewMemo(NewBand<TpgwColumnHeader>(page, "ColumnHeader", 60, bandWidth), "ColumnHeaderMemo",
                "CH", 0);
        auto* group = NewBand<TpgwGroupHeader>(page, "Group", 90, bandWidth);
        group->SetCondition("Masters.\"k\"");
        group->SetKeepTogether(s.KeptGroups);
        group->SetReprintOnNewPage(true);
        NewMemo(group, "GroupMemo", "[Masters.\"k\"]", 0);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 120, bandWidth);
        master->SetDataSetName("Masters");
        NewMemo(master, "MasterMemo", "[Masters.\"n\"]", 0, 50);
        std::string memoText;
        for (int l = 1; l <= s.MemoLines; ++l)
            memoText += (l > 1 ? "\r\n" : "") + std::string("[Masters.\"n\"] L") + std::to_string(l);
        auto* note = NewMemo(master, "NoteMemo", memoText, 55, bandWidth * 0.6 - 55);
        note->SetStretchMode(smActualHeight);
        master->SetAllowSplit(true);
        if (s.Subreport) {
            TpgwReportPage* rowsPage = NewPage("RowsPage", s.Sheet);
            auto* rowsBand = NewBand<TpgwMasterData>(rowsPage, "Row", 0, bandWidth * 0.3);
            rowsBand->SetRowCount(2);
            NewMemo(rowsBand, "RowMemo", "[Masters.\"n\"]R[Line]", 0, bandWidth * 0.3);
            auto* sub = new TpgwSubreport(report.get());
            sub->SetParent(master);
            sub->SetName("Sub");
            sub->SetBounds(bandWidth * 0.62, 0, bandWidth * 0.3, 18);
            sub->SetPage(rowsPage);
        }
        auto* child = NewBand<TpgwChild>(page, "Child", 150, bandWidth);
        NewMemo(child, "ChildMemo", "C [Masters.\"n\"]", 0);
        master->SetChild(child);
        auto* detail = NewBand<TpgwDetailData>(page, "Detail", 180, bandWidth);
        detail->SetDataSetName("Details");
        NewMemo(detail, "DetailMemo", "[Details.\"n\"]", 20);
        auto* groupFooter = NewBand<TpgwGroupFooter>(page, "GroupFooter", 210, bandWidth);
        NewMemo(groupFooter, "GroupFooterMemo", "GF [COUNT(Master)]", 0);
        NewMemo(NewBand<TpgwReportSummary>(page, "Summary", 240, width), "SummaryMemo",
                "SUM [SUM(<Masters.\"v\">, Master)]", 0, 200);
        NewMemo(NewBand<TpgwColumnFooter>(page, "ColumnFooter", 270, bandWidth),
                "ColumnFooterMemo", "CF", 0);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 300, width), "PageFooterMemo",
                "[COUNT(Master)] of [TotalPages]", 0, 200);
        report->EngineOptions()->SetDoublePass(true);
        for (const auto& table : tables)
            report->DataSets()->Add(table.get());
        return {width, height};
    }

    std::vector<std::vector<ComposedObject>> Placement() {
        std::vector<std::vector<ComposedObject>> pages;
        for (int i = 0; i < PageCount(); ++i) {
            std::vector<ComposedObject> objects;
            TpgwComponent* page = Store().GetPage(i);
            for (TpgwComponent* band : page ? page->Objects() : std::vector<TpgwComponent*>{})
                for (TpgwComponent* child : band->Objects()) {
                    ComposedObject p{band->Name(), child->Name(), {},
                                     band->Left() + child->Left(), band->Top() + child->Top(),
                                     0, 0};
                    p.Right = p.Left + child->Width();
                    p.Bottom = p.Top + child->Height();
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                        p.Text = MemoText(*memo);
                    objects.push_back(p);
                }
            pages.push_back(objects);
        }
        return pages;
    }
};

std::vector<std::string> Texts(const std::vector<ComposedObject>& page, const std::string& name) {
    std::vector<std::string> texts;
    for (const ComposedObject& p : page)
        if (p.Object == name) texts.push_back(p.Text);
    return texts;
}

TEST_F(EngineCompose, ManyBandKindsOnEveryPaper) {
    const std::vector<Paper> papers{{"A4", 210, 297},
                                    {"A5", 148, 210},
                                    {"letter", 241.3, 279.4},
                                    {"A4 across", 297, 210}};
    // Page columns, kept groups, a subreport beside the master band.
    struct Layout {
        int Columns;
        bool Kept, Sub;
    };
    const std::vector<Layout> layouts{
        {1, false, false}, {1, false, true}, {1, true, true}, {2, false, true}, {2, true, true}};
    std::vector<Shape> shapes;
    for (const Paper& paper : papers)
        for (int masters : {1, 40})
            for (int lines : {1, 30})
                for (const Layout& l : layouts)
                    shapes.push_back({paper, masters, masters > 7 ? 1 : 3, lines, l.Columns,
                                      l.Kept, l.Sub});
    for (const Shape& s : shapes) {
        SCOPED_TRACE(ShapeName(s));
        SetUp();
        const auto [width, height] = Compose(s);
        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        std::vector<std::string> masters, details;
        int total = 0;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1) + " of " + std::to_string(pages.size()));
            const auto& page = pages[n];
            for (const char* once : {"OverMemo", "PageHeaderMemo", "PageFooterMemo"})
                EXPECT_EQ(Texts(page, once).size(), 1u) << once;
            const auto onPage = Texts(page, "MasterMemo");
            masters.insert(masters.end(), onPage.begin(), onPage.end());
            const auto detailsOnPage = Texts(page, "DetailMemo");
            details.insert(details.end(), detailsOnPage.begin(), detailsOnPage.end());
            // A record counts on the page its band ends on.
            std::size_t ended = 0;
            const std::string last = "L" + std::to_string(s.MemoLines);
            for (const std::string& text : Texts(page, "NoteMemo"))
                ended += text.size() >= last.size() &&
                         text.compare(text.size() - last.size(), last.size(), last) == 0;
            const auto footer = Texts(page, "PageFooterMemo");
            if (!footer.empty())
                EXPECT_EQ(footer[0],
                          std::to_string(ended) + " of " + std::to_string(pages.size()));
            for (const ComposedObject& p : page) {
                if (p.Band == "Over") continue;
                EXPECT_GE(p.Left, -0.01) << p.Object << " " << p.Text;
                EXPECT_LE(p.Right, width + 0.01) << p.Object << " " << p.Text;
                EXPECT_GE(p.Top, -0.01) << p.Object << " " << p.Text;
                EXPECT_LE(p.Bottom, height + 0.01) << p.Object << " " << p.Text;
            }
            for (std::size_t a = 0; a < page.size(); ++a)
                for (std::size_t b = a + 1; b < page.size(); ++b) {
                    const ComposedObject& x = page[a];
                    const ComposedObject& y = page[b];
                    if (x.Band == "Over" || y.Band == "Over" || x.Band == y.Band) continue;
                    const bool apart = x.Right <= y.Left + 0.01 || y.Right <= x.Left + 0.01 ||
                                       x.Bottom <= y.Top + 0.01 || y.Bottom <= x.Top + 0.01;
                    EXPECT_TRUE(apart) << x.Band << "." << x.Object << " " << x.Text << " over "
                                       << y.Band << "." << y.Object << " " << y.Text << " at "
                                       << x.Top << " and " << y.Top;
                }
        }
        std::vector<std::string> expected, expectedDetails;
        for (int i = 1; i <= s.Masters; ++i) {
            expected.push_back("M" + std::to_string(i));
            total += i;
            for (int d = 1; d <= s.Details; ++d)
                expectedDetails.push_back("M" + std::to_string(i) + "D" + std::to_string(d));
        }
        EXPECT_EQ(masters, expected);
        EXPECT_EQ(details, expectedDetails);
        std::vector<std::string> summary;
        for (const auto& page : pages)
            for (const std::string& text : Texts(page, "SummaryMemo"))
                summary.push_back(text);
        EXPECT_EQ(summary, std::vector<std::string>{"SUM " + std::to_string(total)});
        TearDown();
    }
}

} // namespace
