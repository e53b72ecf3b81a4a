// Subreports and overlays in every band they can stand in: one subreport or two side by side,
// short or running on over pages, under an overlay printed below or on top. Each case is
// checked for what must hold whatever the layout: one overlay a page at its place, every
// subreport row printed once for each print of its band, and no object over another band's.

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
#include "report/view.h"
#include "report/xml_document.h"
#include "report/xml_serializer.h"

namespace {

// Where a printed object lies on its page.
struct SidewaysPlaced {
    std::string Band, Object, Text;
    double BandLeft = 0;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Which of the page's printed bands holds it: each row of a band is one.
    int Print = -1;
};

class EngineSideways : public EngineFixture {
protected:
    // A band's box as the prepared report keeps it: a page read back realigns its bands to the
    // paper, a prepared file read elsewhere may not. An attribute left out is the band's own.
    struct StoredBand {
        std::string Name;
        double Left, Top, Width, Height;
        bool WidthStored;
    };
    std::vector<StoredBand> StoredBands(int p) {
        std::vector<StoredBand> bands;
        Store().GetPage(p);
        const TpgwXMLItem& stored = *Store().Root()->FindItem("previewpages")->Items(p);
        for (int i = 0; i < stored.Count(); ++i) {
            const TpgwXMLItem& item = *stored.Items(i);
            TpgwComponent* copy = Store().Dictionary().GetObject(item.Name());
            if (!dynamic_cast<TpgwBand*>(copy)) continue;
            auto attr = [&](const char* name, double fallback) {
                const std::string text = item.Prop(name);
                return text.empty() ? fallback : TemplateFloatValue(text);
            };
            bands.push_back({copy->Name(), attr("l", copy->Left()), attr("t", copy->Top()),
                             attr("w", copy->Width()), attr("h", copy->Height()),
                             !item.Prop("w").empty()});
        }
        return bands;
    }

    TpgwReportPage* NewPage(const std::string& name) {
        auto* page = new TpgwReportPage(report.get());
        page->SetParent(report.get());
        page->SetName(name);
        page->SetLeftMargin(10);
        page->SetRightMargin(10);
        page->SetTopMargin(10);
        page->SetBottomMargin(10);
        return page;
    }
    // A page of the paper's size in millimetres with 1 cm margins: its printable width and height
    // and a column's width, in report units.
    TpgwReportPage* NewPaperPage(double paperWidth, double paperHeight, int columns, double& width,
                                 double& height, double& column) {
        TpgwReportPage* page = NewPage("Page1");
        page->SetPaperWidth(paperWidth);
        page->SetPaperHeight(paperHeight);
        page->SetColumns(columns);
        width = (paperWidth - 20) * pg01cm;
        height = (paperHeight - 20) * pg01cm;
        column = columns > 1 ? page->ColumnWidth() * pg01cm : width;
        return page;
    }
    // A page header "PH" across the width, left off page 1 or not, with a child "PHC" or not.
    TpgwPageHeader* NewPageHeader(TpgwReportPage* page, double width, bool notOnFirst,
                                  bool withChild) {
        auto* pageHeader = NewBand<TpgwPageHeader>(page, "PageHeader", 0, 26);
        NewMemo(pageHeader, "PageHeaderMemo", "PH", 0, 0, width, 24);
        pageHeader->SetPrintOnFirstPage(!notOnFirst);
        if (withChild) {
            auto* child = NewBand<TpgwChild>(page, "HeaderChild", 300, 20);
            NewMemo(child, "HeaderChildMemo", "PHC", 0, 0, width, 20);
            pageHeader->SetChild(child);
            // Left off the first page, the header prints its child there.
            pageHeader->SetPrintChildIfInvisible(true);
        }
        return pageHeader;
    }
    template <class B>
    B* NewBand(TpgwReportPage* page, const std::string& name, double top, double height = 30) {
        auto* band = new B(page);
        band->SetParent(page);
        band->SetName(name);
        band->SetBounds(0, top, 718, height);
        return band;
    }
    TpgwMemoView* NewMemo(TpgwBand* band, const std::string& name, const std::string& text,
                          double left, double top, double width = 100, double height = 20) {
        auto* memo = new TpgwMemoView(band->Owner());
        memo->SetParent(band);
        memo->SetName(name);
        memo->SetBounds(left, top, width, height);
        memo->SetText(text);
        return memo;
    }
    // A page printed by a subreport: rows records of 20 named prefix1, prefix2...
    TpgwReportPage* RowsPage(const std::string& prefix, int rows) {
        TpgwReportPage* page = NewPage(prefix + "Page");
        auto* band = NewBand<TpgwMasterData>(page, prefix, 0, 20);
        band->SetWidth(300);
        band->SetRowCount(rows);
        NewMemo(band, prefix + "Memo", prefix + "[Line]", 0, 0);
        return page;
    }
    // A subreport side wide at left, top in master whose rows (and their memo) are as wide.
    void SideSubreport(TpgwBand* master, const std::string& prefix, int rows, double left,
                       double top, double side, double height) {
        auto* sub = new TpgwSubreport(report.get());
        sub->SetParent(master);
        sub->SetName(prefix + "Sub");
        sub->SetBounds(left, top, side, height);
        TpgwReportPage* rowsPage = RowsPage(prefix, rows);
        rowsPage->FindObject(prefix)->SetWidth(side);
        static_cast<TpgwMemoView*>(rowsPage->FindObject(prefix + "Memo"))->SetWidth(side);
        sub->SetPage(rowsPage);
    }
    // What the pages print in reading order (page, column, top), each object by its kind;
    // an empty kind is left out, and pieces of the split kind in a row read as one.
    static std::vector<std::string>
    ReadingOrder(const std::vector<std::vector<SidewaysPlaced>>& pages, double columnWidth,
                 const std::function<std::string(const std::string&)>& kind,
                 const std::string& split) {
        std::vector<std::tuple<std::size_t, int, double, std::string>> order;
        for (std::size_t n = 0; n < pages.size(); ++n)
            for (const SidewaysPlaced& p : pages[n]) {
                std::string what = kind(p.Object);
                if (!what.empty())
                    order.emplace_back(n, static_cast<int>(p.Left / columnWidth + 0.001), p.Top,
                                       what);
            }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
                   std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
        });
        std::vector<std::string> seen;
        for (const auto& o : order)
            if (seen.empty() || std::get<3>(o) != split || seen.back() != split)
                seen.push_back(std::get<3>(o));
        return seen;
    }
    // A title a column wide whose subreport prints notes rows named N1, N2...
    TpgwReportTitle* TitleWithNotes(TpgwReportPage* page, double top, double column, int notes) {
        auto* title = NewBand<TpgwReportTitle>(page, "Title", top, 60);
        title->SetWidth(column);
        NewMemo(title, "TitleMemo", "T", 0, 0);
        auto* sub = new TpgwSubreport(report.get());
        sub->SetParent(title);
        sub->SetName("NotesSub");
        sub->SetBounds(0, 30, 150, 20);
        TpgwReportPage* notesPage = RowsPage("N", notes);
        static_cast<TpgwBand*>(notesPage->FindObject("N"))->SetWidth(std::min(300.0, column));
        sub->SetPage(notesPage);
        return title;
    }

    // Every object of every page with its place on the page, the bands' own lines left out.
    std::vector<std::vector<SidewaysPlaced>> Placement() {
        std::vector<std::vector<SidewaysPlaced>> pages;
        for (int i = 0; i < PageCount(); ++i) {
            std::vector<SidewaysPlaced> objects;
            TpgwComponent* page = Store().GetPage(i);
            int print = 0;
            for (TpgwComponent* band : page ? page->Objects() : std::vector<TpgwComponent*>{}) {
                ++print;
                for (TpgwComponent* child : band->Objects()) {
                    SidewaysPlaced p{band->Name(),
                                     child->Name(),
                                     {},
                                     band->Left(),
                                     band->Left() + child->Left(),
                                     band->Top() + child->Top(),
                                     0,
                                     0};
                    p.Right = p.Left + child->Width();
                    p.Bottom = p.Top + child->Height();
                    p.Print = print;
                    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                        p.Text = MemoText(*memo);
                    objects.push_back(p);
                }
            }
            pages.push_back(objects);
        }
        return pages;
    }
};

// What must hold on every prepared page, whatever the bands: the overlay once, at the left
// edge; no object of one band over an object of another (the overlay lies under or over all);
// every object inside the printable area.
void ExpectSoundSidewaysPages(const std::vector<std::vector<SidewaysPlaced>>& pages, double width,
                              double height) {
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const std::vector<SidewaysPlaced>& page = pages[n];
        int overlays = 0;
        for (const SidewaysPlaced& p : page) {
            if (p.Band == "Over") {
                ++overlays;
                EXPECT_NEAR(p.BandLeft, 0, 0.01);
                continue;
            }
            EXPECT_GE(p.Left, -0.01) << p.Object << " " << p.Text;
            EXPECT_LE(p.Right, width + 0.01) << p.Object << " " << p.Text;
            EXPECT_GE(p.Top, -0.01) << p.Object << " " << p.Text;
            EXPECT_LE(p.Bottom, height + 0.01) << p.Object << " " << p.Text;
        }
        EXPECT_EQ(overlays, 1);
        for (std::size_t a = 0; a < page.size(); ++a)
            for (std::size_t b = a + 1; b < page.size(); ++b) {
                const SidewaysPlaced& x = page[a];
                const SidewaysPlaced& y = page[b];
                if (x.Band == "Over" || y.Band == "Over" || x.Print == y.Print) continue;
                const bool apart = x.Right <= y.Left + 0.01 || y.Right <= x.Left + 0.01 ||
                                   x.Bottom <= y.Top + 0.01 || y.Bottom <= x.Top + 0.01;
                EXPECT_TRUE(apart)
                    << x.Band << "." << x.Object << " " << x.Text << " over " << y.Band << "."
                    << y.Object << " " << y.Text << " at " << x.Top << " and " << y.Top;
            }
    }
}

// The same without an overlay on the pages: nothing outside the printable area, nothing over
// another band's objects.
void ExpectSoundSidewaysPagesWithoutOverlay(std::vector<std::vector<SidewaysPlaced>> pages,
                                            double width = 718, double height = kA4Height) {
    for (auto& page : pages)
        page.push_back({"Over", "OverMemo", "OV", 0, 600, 0, 700, 20});
    ExpectSoundSidewaysPages(pages, width, height);
}

// The texts that memos named name print, in page order.
std::vector<std::string> PrintedTexts(const std::vector<std::vector<SidewaysPlaced>>& pages,
                                      const std::string& name) {
    std::vector<std::string> texts;
    for (const auto& page : pages)
        for (const SidewaysPlaced& p : page)
            if (p.Object == name) texts.push_back(p.Text);
    return texts;
}

std::vector<std::string> RowTexts(const std::string& prefix, int count, int times) {
    std::vector<std::string> rows;
    for (int t = 0; t < times; ++t)
        for (int n = 1; n <= count; ++n)
            rows.push_back(prefix + std::to_string(n));
    return rows;
}

TEST_F(EngineSideways, SubreportsAndOverlaysInEveryBand) {
    // Every band a subreport can stand in: whether it prints once a page rather than once.
    struct Host {
        const char* Name;
        bool EveryPage;
    };
    const std::vector<Host> hosts{
        {"Title", false},       {"PageHeader", true},   {"ColumnHeader", true},
        {"Header", false},      {"GroupHeader", false}, {"Master", false},
        {"Detail", false},      {"Subdetail", false},   {"Child", false},
        {"GroupFooter", false}, {"Footer", false},      {"Summary", false},
        {"PageFooter", true},   {"ColumnFooter", true}};
    struct Rows2 {
        int Left, Right;
    };
    // Short, both running on over pages (the left one further), the right one further.
    const std::vector<Rows2> lengths{{3, 2}, {70, 45}, {40, 110}};
    for (const Host& host : hosts)
        for (const Rows2& rows : lengths)
            for (bool onParent : {false, true})
                for (bool twoSides : {false, true})
                    for (bool onTop : {false, true}) {
                        // A band printed on every page cannot run on: its rows would start again on
                        // every page. Printed on their band, rows never run on.
                        const bool runsOn = rows.Left > 3;
                        if ((host.EveryPage || onParent) && runsOn) continue;
                        SCOPED_TRACE(std::string(host.Name) + " rows " + std::to_string(rows.Left) +
                                     "/" + std::to_string(rows.Right) +
                                     (onParent ? " on parent" : "") + (twoSides ? " two" : " one") +
                                     (onTop ? " on top" : " below"));
                        SetUp();
                        TpgwReportPage* page = NewPage("Page1");
                        auto* over = NewBand<TpgwOverlay>(page, "Over", 900, 40);
                        over->SetPrintOnTop(onTop);
                        NewMemo(over, "OverMemo", "OV", 600, 0);
                        std::map<std::string, TpgwBand*> bands;
                        bands["Title"] = NewBand<TpgwReportTitle>(page, "Title", 0);
                        bands["PageHeader"] = NewBand<TpgwPageHeader>(page, "PageHeader", 40);
                        bands["ColumnHeader"] = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 80);
                        bands["Header"] = NewBand<TpgwHeader>(page, "Header", 120);
                        auto* group = NewBand<TpgwGroupHeader>(page, "GroupHeader", 160);
                        group->SetCondition("1");
                        bands["GroupHeader"] = group;
                        auto* master = NewBand<TpgwMasterData>(page, "Master", 200);
                        master->SetRowCount(1);
                        bands["Master"] = master;
                        auto* detail = NewBand<TpgwDetailData>(page, "Detail", 240);
                        detail->SetRowCount(1);
                        bands["Detail"] = detail;
                        auto* subdetail = NewBand<TpgwSubdetailData>(page, "Subdetail", 280);
                        subdetail->SetRowCount(1);
                        bands["Subdetail"] = subdetail;
                        auto* child = NewBand<TpgwChild>(page, "Child", 320);
                        master->SetChild(child);
                        bands["Child"] = child;
                        bands["GroupFooter"] = NewBand<TpgwGroupFooter>(page, "GroupFooter", 360);
                        bands["Footer"] = NewBand<TpgwFooter>(page, "Footer", 400);
                        bands["Summary"] = NewBand<TpgwReportSummary>(page, "Summary", 440);
                        bands["PageFooter"] = NewBand<TpgwPageFooter>(page, "PageFooter", 480);
                        bands["ColumnFooter"] =
                            NewBand<TpgwColumnFooter>(page, "ColumnFooter", 520);
                        // Each band says it printed, beside where the subreports stand.
                        for (auto& [name, band] : bands)
                            NewMemo(band, name + "Memo", name, 610, 0);

                        TpgwBand* hostBand = bands[host.Name];
                        auto addSub = [&](const std::string& prefix, int count, double left) {
                            auto* sub = new TpgwSubreport(report.get());
                            sub->SetParent(hostBand);
                            sub->SetName(prefix + "Sub");
                            sub->SetBounds(left, 0, 250, 30);
                            sub->SetPage(RowsPage(prefix, count));
                            sub->SetPrintOnParent(onParent);
                        };
                        addSub("L", rows.Left, 0);
                        if (twoSides) addSub("R", rows.Right, 300);

                        Watchdog watchdog(60);
                        ASSERT_TRUE(Prepare()) << report->Errors().Text();
                        const auto pages = Placement();
                        ExpectSoundSidewaysPages(pages, 718, kA4Height);
                        // The host prints once, or once a page; its subreports' rows each time.
                        const int times = host.EveryPage ? PageCount() : 1;
                        EXPECT_EQ(PrintedTexts(pages, std::string(host.Name) + "Memo").size(),
                                  static_cast<std::size_t>(times));
                        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", rows.Left, times));
                        if (twoSides)
                            EXPECT_EQ(PrintedTexts(pages, "RMemo"),
                                      RowTexts("R", rows.Right, times));
                        // Every other band prints once, or once on every page.
                        for (const auto& entry : bands) {
                            const std::string& name = entry.first;
                            const bool everyPage = name == "PageHeader" || name == "ColumnHeader" ||
                                                   name == "PageFooter" || name == "ColumnFooter";
                            const std::size_t printed = PrintedTexts(pages, name + "Memo").size();
                            // A summary run on past its page has left the columns behind; a
                            // title's rows run on to later pages before the columns start.
                            const std::string hostName = host.Name;
                            if ((name == "ColumnFooter" && hostName == "Summary") ||
                                (runsOn && hostName == "Title" && name == "ColumnHeader")) {
                                EXPECT_GE(printed, 1u);
                                EXPECT_LE(printed, static_cast<std::size_t>(PageCount()));
                            } else if (everyPage) {
                                for (std::size_t n = 0; n < pages.size(); ++n)
                                    EXPECT_EQ(PrintedTexts({pages[n]}, name + "Memo").size(), 1u)
                                        << name << " on page " << n + 1;
                            } else {
                                EXPECT_EQ(printed, 1u) << name;
                            }
                        }
                        TearDown();
                    }
}

TEST_F(EngineSideways, SideBySideRunningOnCountEachPageOnce) {
    // Subreports side by side start on the same page: the second comes back to the pages the
    // first ran on. Each page's footer counts the rows on that page, whichever subreport
    // printed them, and each page has one outline entry.
    struct Case {
        int Left, Right, Masters;
    };
    for (const Case& c : std::vector<Case>{{70, 45, 1}, {40, 110, 1}, {60, 60, 2}, {3, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.Left) + "/" + std::to_string(c.Right) + " x" +
                     std::to_string(c.Masters));
        SetUp();
        TpgwReportPage* page = NewPage("Page1");
        page->SetOutlineText("'P'");
        auto* master = NewBand<TpgwMasterData>(page, "Master", 40);
        master->SetRowCount(c.Masters);
        NewMemo(master, "MasterMemo", "M[Line]", 610, 0);
        auto* footer = NewBand<TpgwPageFooter>(page, "PageFooter", 200);
        NewMemo(footer, "Counts", "[COUNT(L)]/[COUNT(R)]", 0, 0, 200);
        int left = 0;
        for (const auto& [prefix, rows] : {std::pair{"L", c.Left}, std::pair{"R", c.Right}}) {
            auto* sub = new TpgwSubreport(report.get());
            sub->SetParent(master);
            sub->SetName(std::string(prefix) + "Sub");
            sub->SetBounds(left, 0, 250, 30);
            sub->SetPage(RowsPage(prefix, rows));
            left += 300;
        }

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages);
        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            const std::vector<SidewaysPlaced> one{pages[n]};
            EXPECT_EQ(PrintedTexts({one}, "Counts"),
                      (std::vector<std::string>{std::to_string(PrintedTexts({one}, "LMemo").size()) +
                                                "/" +
                                                std::to_string(PrintedTexts({one}, "RMemo").size())}));
        }
        TpgwOutline& outline = *Store().OutlineImpl();
        outline.LevelRoot();
        std::vector<int> outlinePages;
        for (int i = 0; i < outline.GetCount(); ++i) {
            std::string text;
            int onPage = -1, top = -1;
            outline.GetItem(i, text, onPage, top);
            outlinePages.push_back(onPage);
        }
        std::vector<int> expected(pages.size());
        for (std::size_t n = 0; n < expected.size(); ++n)
            expected[n] = static_cast<int>(n);
        EXPECT_EQ(outlinePages, expected);
        TearDown();
    }
}

TEST_F(EngineSideways, SubreportsRunBelowWhatGrewAboveThem) {
    // A memo over the band's top grows by some lines; the subreports under it, one or two side
    // by side, short or running on, start below its last line, and the band after them below
    // their last rows.
    struct Rows2 {
        int Left, Right;
    };
    for (int lines : {1, 3, 12, 30})
        for (const Rows2 rows : {Rows2{2, 0}, Rows2{3, 5}, Rows2{70, 4}})
            for (bool onParent : {false, true}) {
                if (onParent && rows.Left > 3) continue;
                SCOPED_TRACE(std::to_string(lines) + " lines, rows " +
                             std::to_string(rows.Left) + "/" + std::to_string(rows.Right) +
                             (onParent ? " on parent" : ""));
                SetUp();
                TpgwReportPage* page = NewPage("Page1");
                auto* master = NewBand<TpgwMasterData>(page, "Master", 0, 50);
                master->SetRowCount(1);
                master->SetStretched(true);
                std::string text = "line 1";
                for (int n = 2; n <= lines; ++n) text += "\r\nline " + std::to_string(n);
                NewMemo(master, "Grows", text, 0, 0, 700, 20)->SetStretchMode(smActualHeight);
                auto addSub = [&](const std::string& prefix, int count, double left) {
                    auto* sub = new TpgwSubreport(report.get());
                    sub->SetParent(master);
                    sub->SetName(prefix + "Sub");
                    sub->SetBounds(left, 25, 250, 20);
                    sub->SetPage(RowsPage(prefix, count));
                    sub->SetPrintOnParent(onParent);
                };
                addSub("L", rows.Left, 0);
                if (rows.Right) addSub("R", rows.Right, 300);
                NewMemo(NewBand<TpgwReportSummary>(page, "After", 100, 20), "AfterMemo", "end",
                        0, 0);

                ASSERT_TRUE(Prepare()) << report->Errors().Text();
                const auto pages = Placement();
                EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", rows.Left, 1));
                EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", rows.Right, 1));
                const SidewaysPlaced* grown = nullptr;
                for (const SidewaysPlaced& p : pages.front())
                    if (p.Object == "Grows") grown = &p;
                ASSERT_TRUE(grown);
                if (lines > 1) EXPECT_GT(grown->Bottom, 21.0);
                double lowest = 0;
                for (const SidewaysPlaced& p : pages.front())
                    if (p.Object == "LMemo" || p.Object == "RMemo") {
                        EXPECT_GE(p.Top, grown->Bottom - 0.01) << p.Text;
                        if (pages.size() == 1) lowest = std::max(lowest, p.Bottom);
                    }
                for (const SidewaysPlaced& p : pages.back())
                    if (p.Object == "AfterMemo") EXPECT_GE(p.Top, lowest - 0.01);
                TearDown();
            }
}

TEST_F(EngineSideways, ShortSubreportsLeaveTheBandWhole) {
    // A line of the band under subreports with fewer rows than their boxes hold: the band after
    // starts below that line, whether the memo over the subreports grew or not.
    for (int rows : {0, 1})
        for (bool twoSides : {false, true})
            for (int lines : {1, 4}) {
                SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(lines) + " lines" +
                             (twoSides ? ", two" : ", one"));
                SetUp();
                TpgwReportPage* page = NewPage("Page1");
                auto* master = NewBand<TpgwMasterData>(page, "Master", 0, 80);
                master->SetRowCount(1);
                master->SetStretched(true);
                std::string text = "line 1";
                for (int n = 2; n <= lines; ++n) text += "\r\nline " + std::to_string(n);
                NewMemo(master, "Grows", text, 0, 0, 700, 20)->SetStretchMode(smActualHeight);
                for (const std::string prefix : {"L", "R"}) {
                    if (prefix == "R" && !twoSides) break;
                    auto* sub = new TpgwSubreport(report.get());
                    sub->SetParent(master);
                    sub->SetName(prefix + "Sub");
                    sub->SetBounds(prefix == "L" ? 0 : 300, 25, 250, 30);
                    sub->SetPage(RowsPage(prefix, rows));
                }
                NewMemo(master, "Under", "under", 0, 60, 700, 20);
                NewMemo(NewBand<TpgwReportSummary>(page, "After", 100, 20), "AfterMemo", "end",
                        0, 0);

                ASSERT_TRUE(Prepare()) << report->Errors().Text();
                const auto pages = Placement();
                ASSERT_EQ(pages.size(), 1u);
                double under = -1, after = -1;
                for (const SidewaysPlaced& p : pages.front()) {
                    if (p.Object == "Under") under = p.Bottom;
                    if (p.Object == "AfterMemo") after = p.Top;
                }
                EXPECT_GE(under, 80 - 0.01);
                EXPECT_GE(after, under - 0.01);
                TearDown();
            }
}

} // namespace

TEST_F(EngineSideways, SideBySideRunOnIntoTheSameColumns) {
    // On a page of one or two columns, subreports side by side that run on into the next column
    // or page: the second comes back to the column the band was in and runs on into the columns
    // the first began. Each column shows its column and group headers once, and each
    // subreport's rows keep their place in whichever column they land. A title high or low on
    // the first page; a kept group that the rows of the first (or the second) move on to the
    // next column or page with its row: the others start beside the row there, not where it
    // was, over that column's footer.
    struct Case {
        int Left, Right, Masters;
        double Title = 0;
        bool Kept = false;
        int Columns = 2;
        bool Landscape = false;
        // Subreports low in a tall row: the first row of one may be what breaks the block.
        double SubTop = 0, RowHeight = 30;
    };
    const std::vector<Case> cases{{40, 8, 1},
                                  {8, 40, 1},
                                  {45, 45, 1},
                                  {90, 60, 1},
                                  {30, 70, 2},
                                  {20, 6, 1, 700, true},
                                  {6, 20, 1, 700, true},
                                  {12, 12, 2, 600, true},
                                  {30, 20, 1, 900, true},
                                  {4, 3, 3, 850, true},
                                  {20, 6, 1, 700, true, 1},
                                  {6, 25, 2, 500, true, 1, true},
                                  {3, 14, 2, 400, true, 1, true},
                                  {15, 5, 1, 450, true, 2, true},
                                  {9, 2, 3, 300, true, 2, true},
                                  {3, 2, 2, 790, true, 1, false, 50, 60},
                                  {3, 2, 2, 420, true, 1, true, 50, 60},
                                  // The first runs on to a page whose columns begin higher
                                  // (no title there): the second, back on the first page,
                                  // begins the next column below that page's title.
                                  {90, 45, 1, 200},
                                  {60, 25, 1, 350, false, 2, true},
                                  {50, 20, 2, 120}};
    constexpr double kColumn = 95 * pg01cm;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Left) + "/" + std::to_string(c.Right) + " x" +
                     std::to_string(c.Masters) + " title " + std::to_string(int(c.Title)) +
                     (c.Kept ? " kept, " : ", ") + std::to_string(c.Columns) + " columns" +
                     (c.Landscape ? ", landscape" : "") +
                     (c.SubTop > 0 ? ", subreports at " + std::to_string(int(c.SubTop)) : ""));
        SetUp();
        TpgwReportPage* page = NewPage("Page1");
        if (c.Landscape) page->SetOrientation(poLandscape);
        const double width = (c.Landscape ? 277 : 190) * pg01cm;
        const double height = (c.Landscape ? 190 : 277) * pg01cm;
        page->SetColumns(c.Columns);
        page->SetColumnWidth(95);
        // The columns stand at even steps of the printable width.
        const double second =
            c.Columns > 1 ? std::stod(page->ColumnPositions()->Strings(1)) * pg01cm : width;
        if (c.Title > 0) NewBand<TpgwReportTitle>(page, "Title", 100, c.Title);
        auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 0, 20);
        columnHeader->SetWidth(kColumn);
        NewMemo(columnHeader, "ColumnHeaderMemo", "CH", 0, 0);
        auto* columnFooter = NewBand<TpgwColumnFooter>(page, "ColumnFooter", 300, 20);
        columnFooter->SetWidth(kColumn);
        NewMemo(columnFooter, "ColumnFooterMemo", "CF", 0, 0, kColumn);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 340, 20), "PageFooterMemo", "PF", 0,
                0, width);
        auto* group = NewBand<TpgwGroupHeader>(page, "GroupHeader", 40, 20);
        group->SetWidth(kColumn);
        group->SetCondition("1");
        group->SetKeepTogether(c.Kept);
        NewMemo(group, "GroupHeaderMemo", "GH", 0, 0);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 80, c.RowHeight);
        master->SetWidth(kColumn);
        master->SetRowCount(c.Masters);
        NewMemo(master, "MasterMemo", "M[Line]", 300, 0, 50);
        for (const auto& [prefix, rows, left] :
             {std::tuple{"L", c.Left, 0.0}, std::tuple{"R", c.Right, 180.0}}) {
            auto* sub = new TpgwSubreport(report.get());
            sub->SetParent(master);
            sub->SetName(std::string(prefix) + "Sub");
            sub->SetBounds(left, c.SubTop, 150, 30);
            sub->SetPage(RowsPage(prefix, rows));
        }

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));
        auto columnOf = [&](const SidewaysPlaced& p) {
            return p.Left >= second - 0.01 ? 2 : 1;
        };
        // Where each master row and the first row of each of its subreports printed.
        struct Start {
            std::size_t Page;
            SidewaysPlaced At;
        };
        std::map<std::string, std::vector<Start>> starts, rows;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            // Objects by column, and the place of each within its column.
            std::map<int, std::map<std::string, int>> counts;
            for (const SidewaysPlaced& p : pages[n]) {
                const int column = columnOf(p);
                ++counts[column][p.Object];
                const double within = p.Left - (column - 1) * second;
                if (p.Object == "RMemo") EXPECT_NEAR(within, 180, 0.01) << "page " << n + 1;
                if (p.Object == "LMemo") EXPECT_NEAR(within, 0, 0.01) << "page " << n + 1;
                if (p.Object == "MasterMemo" || p.Text == "L1" || p.Text == "R1")
                    starts[p.Object].push_back({n, p});
                if (p.Object == "LMemo" || p.Object == "RMemo") rows[p.Object].push_back({n, p});
            }
            // No row above its column's header.
            std::map<int, double> headerFoot;
            for (const SidewaysPlaced& p : pages[n])
                if (p.Object == "ColumnHeaderMemo") headerFoot[columnOf(p)] = p.Bottom;
            for (const SidewaysPlaced& p : pages[n])
                if ((p.Object == "LMemo" || p.Object == "RMemo") && headerFoot.count(columnOf(p)))
                    EXPECT_GE(p.Top, headerFoot[columnOf(p)] - 0.01)
                        << p.Text << " above the column header on page " << n + 1;
            for (const auto& [column, objects] : counts) {
                SCOPED_TRACE("page " + std::to_string(n + 1) + " column " +
                             std::to_string(column));
                EXPECT_EQ(objects.count("ColumnHeaderMemo") ? objects.at("ColumnHeaderMemo") : 0,
                          1);
                EXPECT_LE(objects.count("GroupHeaderMemo") ? objects.at("GroupHeaderMemo") : 0,
                          1);
            }
        }
        // Both subreports start beside their row, on its page, in its column, level with it.
        ASSERT_EQ(starts["MasterMemo"].size(), static_cast<std::size_t>(c.Masters));
        for (const std::string name : {"LMemo", "RMemo"}) {
            ASSERT_EQ(starts[name].size(), static_cast<std::size_t>(c.Masters)) << name;
            for (int m = 0; m < c.Masters; ++m) {
                const Start& row = starts["MasterMemo"][static_cast<std::size_t>(m)];
                const Start& first = starts[name][static_cast<std::size_t>(m)];
                SCOPED_TRACE(name + " of " + row.At.Text);
                EXPECT_EQ(first.Page, row.Page);
                EXPECT_EQ(columnOf(first.At), columnOf(row.At));
                EXPECT_NEAR(first.At.Top, row.At.Top + c.SubTop, 0.01);
            }
            // Within a column, each row follows the one before it with no gap and no overlap.
            const std::vector<Start>& printed = rows[name];
            for (std::size_t k = 1; k < printed.size(); ++k) {
                const Start& before = printed[k - 1];
                const Start& after = printed[k];
                if (after.At.Text == name.substr(0, 1) + "1" || after.Page != before.Page ||
                    columnOf(after.At) != columnOf(before.At))
                    continue;
                EXPECT_NEAR(after.At.Top, before.At.Bottom, 0.01)
                    << before.At.Text << " then " << after.At.Text << " on page "
                    << after.Page + 1;
            }
        }
        TearDown();
    }
}

TEST_F(EngineSideways, PageColumnsKeepTheSummaryAndKeptGroupsOnThePaper) {
    // Two page columns. The summary is as wide as the page: wherever the records end (first
    // column, second, at its foot) it prints once, within the paper, over nothing. A kept group
    // that with its next row would not fit an empty column either stays where it began.
    struct Case {
        int Rows;
        double RowHeight;
        double SummaryHeight;
        bool Kept, PageFooter;
        double PageHeader = 0;
    };
    for (const Case& c : std::vector<Case>{{10, 20, 30, false, false},
                                           {60, 20, 30, false, true},
                                           {60, 20, 400, false, false},
                                           {100, 20, 60, false, true},
                                           {4, 300, 30, true, false},
                                           {6, 200, 30, true, true},
                                           {7, 250, 100, true, true},
                                           // A row the column's headers leave too little room.
                                           {2, 980, 30, false, false, 100},
                                           {3, 900, 30, false, true, 150}}) {
        SCOPED_TRACE(std::to_string(c.Rows) + " rows of " + std::to_string(c.RowHeight) +
                     ", summary " + std::to_string(c.SummaryHeight) + (c.Kept ? " kept" : "") +
                     (c.PageFooter ? " footer" : ""));
        SetUp();
        TpgwReportPage* page = NewPage("Page1");
        page->SetColumns(2);
        page->SetColumnWidth(95);
        // Something printed before the group: a block at the report's very start is not kept.
        NewMemo(NewBand<TpgwReportTitle>(page, "Title", 10, 40), "TitleMemo", "T", 0, 0);
        auto* group = NewBand<TpgwGroupHeader>(page, "Group", 60, 25);
        group->SetWidth(359);
        group->SetCondition("1");
        group->SetKeepTogether(c.Kept);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 100, c.RowHeight);
        master->SetWidth(359);
        master->SetRowCount(c.Rows);
        // As tall as their bands: a band running past the foot shows as its memo does.
        NewMemo(master, "MasterMemo", "M[Line]", 0, 0, 100, c.RowHeight);
        auto* summary = NewBand<TpgwReportSummary>(page, "Summary", 1200, c.SummaryHeight);
        NewMemo(summary, "SummaryMemo", "S", 600, 0, 100, c.SummaryHeight);
        if (c.PageHeader > 0)
            NewMemo(NewBand<TpgwPageHeader>(page, "PageHeader", 0, c.PageHeader), "HeaderMemo",
                    "H", 0, 0);
        if (c.PageFooter) {
            auto* footer = NewBand<TpgwPageFooter>(page, "PageFooter", 200);
            NewMemo(footer, "FooterMemo", "F", 0, 0);
        }

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages);
        EXPECT_EQ(PrintedTexts(pages, "MasterMemo"), RowTexts("M", c.Rows, 1));
        EXPECT_EQ(PrintedTexts(pages, "SummaryMemo"), std::vector<std::string>{"S"});
        TearDown();
    }
}

TEST_F(EngineSideways, KeptGroupMovedOnLeavesItsColumnFooterUnderItsColumn) {
    // Kept groups in page columns: a group that does not fit the rest of a column moves on to
    // the next column, or from the last column to the next page. The column it left ends where
    // its last band ends: its footer right below it, never at the foot of a column beside it.
    struct Case {
        int Columns;
        double PaperWidth, PaperHeight, RowHeight;
        bool GroupFooter, ColumnFooter;
    };
    const std::vector<Case> cases{
        {2, 176, 250, 23, true, true},      // B5
        {2, 176, 250, 19, false, true},     // column 1 down to the page footer
        {3, 210, 297, 20, true, true},      // A4
        {3, 210, 297, 17, true, true},      // column 1 down to the page footer
        {2, 279.4, 215.9, 37, false, true}, // letter, landscape
        {3, 297, 210, 31, false, true},     // A4 landscape
        {4, 297, 420, 18, true, true},      // A3
        {2, 210, 297, 26, true, false},
        {3, 176, 250, 45, false, false},
    };
    const std::vector<int> sizes{3, 6, 2, 9, 4, 7, 1, 5, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Columns) + " columns on " + Num(c.PaperWidth) + "x" +
                     Num(c.PaperHeight) + ", rows of " + Num(c.RowHeight) +
                     (c.GroupFooter ? ", group footer" : "") +
                     (c.ColumnFooter ? ", column footer" : ""));
        SetUp();
        std::vector<TTable::Row> rows;
        for (int g = 0; rows.size() < 320; ++g)
            for (int i = 1; i <= sizes[static_cast<std::size_t>(g) % sizes.size()]; ++i)
                rows.push_back({{"grp", "G" + std::to_string(g)},
                                {"n", "G" + std::to_string(g) + "." + std::to_string(i)}});
        TTable* items = Table("Items", rows);
        report->DataSets()->Add(items);

        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        auto columnBand = [&](auto* band) {
            band->SetWidth(column);
            return band;
        };
        NewMemo(NewBand<TpgwReportTitle>(page, "Title", 0, 40), "TitleMemo", "T", 0, 0);
        NewMemo(columnBand(NewBand<TpgwColumnHeader>(page, "ColumnHeader", 50, 21)),
                "ColumnHeaderMemo", "CH", 0, 0, 60);
        auto* footer = NewBand<TpgwPageFooter>(page, "PageFooter", 80, 22);
        footer->SetWidth(width);
        NewMemo(footer, "PageFooterMemo", "F", 0, 2, width, 18);
        if (c.ColumnFooter)
            NewMemo(columnBand(NewBand<TpgwColumnFooter>(page, "ColumnFooter", 110, 18)),
                    "ColumnFooterMemo", "CF", 0, 0, 60, 16);
        auto* group = columnBand(NewBand<TpgwGroupHeader>(page, "Group", 140, 23));
        group->SetCondition("Items.\"grp\"");
        group->SetKeepTogether(true);
        group->SetReprintOnNewPage(true);
        NewMemo(group, "GroupMemo", "[Items.\"grp\"]", 0, 0, 60);
        auto* master = columnBand(NewBand<TpgwMasterData>(page, "Master", 170, c.RowHeight));
        master->SetDataSet(items);
        NewMemo(master, "MasterMemo", "[Items.\"n\"]", 0, 0, 60, c.RowHeight);
        if (c.GroupFooter)
            NewMemo(columnBand(NewBand<TpgwGroupFooter>(page, "GroupFooter", 230, 21)),
                    "GroupFooterMemo", "GF", 0, 2, 60, 17);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        auto pages = Placement();
        for (auto& placed : pages)
            placed.push_back({"Over", "OverMemo", "OV", 0, 0, 0, 0, 0});
        ExpectSoundSidewaysPages(pages, width, height);
        std::vector<std::string> names;
        for (const TTable::Row& row : rows)
            names.push_back(row.at("n").AsString());
        EXPECT_EQ(PrintedTexts(pages, "MasterMemo"), names);

        int footers = 0;
        Lines misplaced;
        for (int p = 0; p < PageCount(); ++p) {
            // The lowest foot of each column's bands, and where its footer stands.
            std::map<long, double> foot, footerTop;
            for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band || dynamic_cast<TpgwPageFooter*>(band)) continue;
                const long index = std::lround(std::floor((band->Left() + 0.01) / column));
                if (dynamic_cast<TpgwColumnFooter*>(band))
                    footerTop[index] = band->Top();
                else
                    foot[index] = std::max(foot[index], band->Top() + band->Height());
            }
            for (const auto& [index, top] : footerTop) {
                ++footers;
                if (std::fabs(top - foot[index]) > 0.01)
                    misplaced.push_back("page " + std::to_string(p + 1) + " column " +
                                        std::to_string(index + 1) + ": footer at " + Num(top) +
                                        " below a column ending at " + Num(foot[index]));
            }
        }
        EXPECT_EQ(misplaced, Lines{});
        if (c.ColumnFooter) EXPECT_GE(footers, PageCount() * c.Columns - c.Columns + 1);
        TearDown();
    }
}

TEST_F(EngineSideways, SummaryMovedOnToALaterColumnKeepsToThePaper) {
    // The records end near the foot of a column; the summary, as wide as the page, does not fit
    // below them and moves on to the next column, or after the last to the next page's first.
    // Wherever it lands, the band as stored keeps to the paper as its objects do.
    struct Case {
        int Columns;
        double PaperWidth, PaperHeight, RowHeight, SummaryHeight;
    };
    for (const Case& c : std::vector<Case>{{2, 210, 297, 20, 30},
                                           {2, 250, 176, 23, 120},
                                           {3, 297, 210, 19, 60},
                                           {3, 176, 250, 31, 45}}) {
        SCOPED_TRACE(std::to_string(c.Columns) + " columns on " + Num(c.PaperWidth) + "x" +
                     Num(c.PaperHeight) + ", summary of " + Num(c.SummaryHeight));
        for (int spanned = 1; spanned <= c.Columns; ++spanned) {
            SCOPED_TRACE("records over " + std::to_string(spanned) + " columns");
            SetUp();
            double width, height, column;
            TpgwReportPage* page =
                NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
            NewMemo(NewBand<TpgwReportTitle>(page, "Title", 0, 40), "TitleMemo", "T", 0, 0);
            NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 300, 22), "FooterMemo", "F", 0, 0);
            auto* master = NewBand<TpgwMasterData>(page, "Master", 60, c.RowHeight);
            master->SetWidth(page->ColumnWidth() * pg01cm);
            // Rows up to the foot of the last column the records reach, each below the title.
            const int perColumn = static_cast<int>(std::floor((height - 62) / c.RowHeight));
            master->SetRowCount(spanned * perColumn);
            NewMemo(master, "MasterMemo", "M[Line]", 0, 0, 60, c.RowHeight);
            auto* summary = NewBand<TpgwReportSummary>(page, "Summary", 200, c.SummaryHeight);
            NewMemo(summary, "SummaryMemo", "S", 0, 0, 100, c.SummaryHeight);

            Watchdog watchdog(60);
            ASSERT_TRUE(Prepare()) << report->Errors().Text();
            auto pages = Placement();
            for (auto& placed : pages)
                placed.push_back({"Over", "OverMemo", "OV", 0, 0, 0, 0, 0});
            ExpectSoundSidewaysPages(pages, width, height);
            EXPECT_EQ(PrintedTexts(pages, "SummaryMemo"), std::vector<std::string>{"S"});
            // The boxes as the prepared report keeps them: a page read back realigns its bands
            // to the paper, a prepared file read elsewhere may not.
            Lines past;
            for (int p = 0; p < PageCount(); ++p)
                for (const StoredBand& band : StoredBands(p))
                    if (band.Left + band.Width > width + 0.01)
                        past.push_back(band.Name + " on page " + std::to_string(p + 1) + " at " +
                                       Num(band.Left));
            EXPECT_EQ(past, Lines{});
            TearDown();
        }
    }
}

TEST_F(EngineSideways, SubreportsUnderASplitRowStartBelowItsLastPiece) {
    // A row whose memo grows over one page or more splits; the subreports side by side a gap
    // under the memo start that gap below its last line, on the page of its last piece, or
    // where their boxes do not fit there, in the next column or page. Nothing runs past the
    // page's foot, the column footers neither.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Lines, Left, Right, Masters;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 90, 3, 12, 1},    // A4
        {176, 250, 1, 150, 12, 3, 1},   // B5, over three pages
        {279.4, 215.9, 2, 70, 6, 6, 2}, // letter, landscape
        {210, 297, 2, 200, 0, 8, 1},    // one side empty
        {192, 135, 1, 40, 9, 2, 2},     // a small custom paper
        {297, 420, 3, 160, 20, 1, 3},   // A3
        {210, 297, 1, 126, 2, 2, 1},    // the memo ends near the page's foot
        {176, 250, 2, 104, 1, 4, 2},    // near the second column's foot
    };
    for (const Case& c : cases)
        for (double gap : {5.0, 60.0, 170.0}) {
            SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                         std::to_string(c.Columns) + " columns, " + std::to_string(c.Lines) +
                         " lines, rows " + std::to_string(c.Left) + "/" + std::to_string(c.Right) +
                         " x" + std::to_string(c.Masters) + ", gap " + Num(gap));
            SetUp();
            double width, height, column;
            TpgwReportPage* page =
                NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
            auto* columnFooter = NewBand<TpgwColumnFooter>(page, "ColumnFooter", 300, 20);
            columnFooter->SetWidth(column);
            NewMemo(columnFooter, "ColumnFooterMemo", "CF", 0, 0, std::min(column, 100.0));
            NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 340, 20), "PageFooterMemo", "PF", 0,
                    0, width);
            auto* master = NewBand<TpgwMasterData>(page, "Master", 80, 50);
            master->SetWidth(column);
            master->SetRowCount(c.Masters);
            master->SetStretched(true);
            master->SetAllowSplit(true);
            std::string text = "M[Line] line 1";
            for (int n = 2; n <= c.Lines; ++n)
                text += "\r\nline " + std::to_string(n);
            NewMemo(master, "Grows", text, 0, 0, column, 20)->SetStretchMode(smActualHeight);
            const double side = (column - 10) / 2;
            for (const auto& [prefix, rows, left] :
                 {std::tuple{"L", c.Left, 0.0}, std::tuple{"R", c.Right, side + 10}}) {
                auto* sub = new TpgwSubreport(report.get());
                sub->SetParent(master);
                sub->SetName(std::string(prefix) + "Sub");
                sub->SetBounds(left, 20 + gap, side, 20);
                TpgwReportPage* rowsPage = RowsPage(prefix, rows);
                rowsPage->FindObject(prefix)->SetWidth(side);
                sub->SetPage(rowsPage);
            }

            Watchdog watchdog(60);
            ASSERT_TRUE(Prepare()) << report->Errors().Text();
            const auto pages = Placement();
            ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
            EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
            EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));
            // The last piece of each row's memo, and the first row of each of its subreports,
            // by page and column.
            struct At {
                std::size_t Page;
                long Column;
                SidewaysPlaced Placed;
            };
            auto at = [&](std::size_t n, const SidewaysPlaced& p) {
                return At{n, std::lround(std::floor((p.Left + 0.01) / column)), p};
            };
            std::vector<At> last;
            std::map<std::string, std::vector<At>> first;
            for (std::size_t n = 0; n < pages.size(); ++n)
                for (const SidewaysPlaced& p : pages[n]) {
                    if (p.Object == "Grows") {
                        if (p.Text.rfind("M", 0) == 0) last.push_back(at(n, p));
                        ASSERT_FALSE(last.empty()) << p.Text;
                        last.back() = at(n, p);
                    }
                    if (p.Text == "L1" || p.Text == "R1") first[p.Text].push_back(at(n, p));
                }
            ASSERT_EQ(last.size(), static_cast<std::size_t>(c.Masters));
            EXPECT_GT(pages.size(), 1u);
            // Below the rows, the column footer and the page footer.
            const double foot = height - 40;
            for (const std::string name : {"L1", "R1"}) {
                if ((name == "L1" ? c.Left : c.Right) == 0) continue;
                ASSERT_EQ(first[name].size(), last.size()) << name;
                for (std::size_t m = 0; m < last.size(); ++m) {
                    SCOPED_TRACE(name + " of row " + std::to_string(m + 1));
                    const At& piece = last[m];
                    const At& row = first[name][m];
                    if (piece.Placed.Bottom + gap + 20 <= foot + 0.01) {
                        EXPECT_EQ(row.Page, piece.Page);
                        EXPECT_EQ(row.Column, piece.Column);
                        EXPECT_NEAR(row.Placed.Top, piece.Placed.Bottom + gap, 0.01);
                    } else {
                        EXPECT_TRUE(row.Page > piece.Page || row.Column > piece.Column)
                            << "at " << row.Placed.Top << " on page " << row.Page + 1;
                    }
                }
            }
            TearDown();
        }
}

TEST_F(EngineSideways, ColumnFootersEndBelowEverySubreportSideBySide) {
    // Subreports side by side of rows of different heights run on over columns and pages; the
    // first leaves a column higher or lower than the second does, or ends in it while the
    // second leaves it; a kept group cut from the column by their rows moves on. Each column's
    // footer stands right below the lowest band the column holds, never over a row.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Masters, Left, Right;
        double LeftHeight, RightHeight;
        bool Kept = false;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 3, 12, 30, 20, 27},     // A4, the second longer
        {210, 297, 1, 3, 30, 12, 27, 20},     // the first longer
        {176, 250, 2, 2, 25, 25, 20, 23},     // B5, both run on
        {279.4, 215.9, 3, 3, 9, 14, 31, 20},  // letter, landscape
        {297, 420, 4, 4, 40, 38, 20, 21},     // A3
        {192, 135, 1, 2, 5, 7, 20, 23},       // a small custom paper
        // The first ends low in the column the second leaves higher up, its row too tall.
        {210, 297, 1, 1, 44, 12, 20, 95},
        {176, 250, 2, 1, 36, 9, 20, 95},
        {210, 297, 1, 6, 6, 9, 20, 27, true}, // kept groups
        {176, 250, 2, 5, 9, 4, 27, 20, true},
        {250, 176, 2, 4, 3, 11, 44, 20, true}, // B5, landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, " + std::to_string(c.Masters) +
                     " rows with " + std::to_string(c.Left) + "x" + Num(c.LeftHeight) + " / " +
                     std::to_string(c.Right) + "x" + Num(c.RightHeight) + (c.Kept ? ", kept" : ""));
        SetUp();
        // Groups of two rows.
        std::vector<TTable::Row> rows;
        for (int m = 1; m <= c.Masters; ++m)
            rows.push_back({{"grp", "G" + std::to_string(m / 2)}, {"n", "M" + std::to_string(m)}});
        TTable* items = Table("Items", rows);
        report->DataSets()->Add(items);
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        auto columnBand = [&](auto* band) {
            band->SetWidth(column);
            return band;
        };
        NewMemo(NewBand<TpgwReportTitle>(page, "Title", 0, 40), "TitleMemo", "T", 0, 0);
        NewMemo(columnBand(NewBand<TpgwColumnHeader>(page, "ColumnHeader", 50, 21)),
                "ColumnHeaderMemo", "CH", 0, 0, 60);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 80, 22), "PageFooterMemo", "PF", 0, 2,
                width, 18);
        NewMemo(columnBand(NewBand<TpgwColumnFooter>(page, "ColumnFooter", 110, 18)),
                "ColumnFooterMemo", "CF", 0, 0, 60, 16);
        auto* group = columnBand(NewBand<TpgwGroupHeader>(page, "Group", 140, 23));
        group->SetCondition("Items.\"grp\"");
        group->SetKeepTogether(c.Kept);
        NewMemo(group, "GroupMemo", "G", 0, 0, 60);
        auto* master = columnBand(NewBand<TpgwMasterData>(page, "Master", 170, 50));
        master->SetDataSet(items);
        NewMemo(master, "MasterMemo", "[Items.\"n\"]", 0, 0, 60);
        const double side = (column - 10) / 2;
        for (const auto& [prefix, rows, rowHeight, left] :
             {std::tuple{"L", c.Left, c.LeftHeight, 0.0},
              std::tuple{"R", c.Right, c.RightHeight, side + 10}}) {
            auto* sub = new TpgwSubreport(report.get());
            sub->SetParent(master);
            sub->SetName(std::string(prefix) + "Sub");
            sub->SetBounds(left, 25, side, 20);
            TpgwReportPage* rowsPage = RowsPage(prefix, rows);
            auto* band = static_cast<TpgwBand*>(rowsPage->FindObject(prefix));
            band->SetWidth(side);
            band->SetHeight(rowHeight);
            sub->SetPage(rowsPage);
        }

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));

        int footers = 0;
        Lines misplaced;
        for (int p = 0; p < PageCount(); ++p) {
            // The lowest foot of each column's bands, and where its footer stands.
            std::map<long, double> foot, footerTop;
            for (TpgwComponent* object : Store().GetPage(p)->Objects()) {
                auto* band = dynamic_cast<TpgwBand*>(object);
                if (!band || dynamic_cast<TpgwPageFooter*>(band)) continue;
                const long index = std::lround(std::floor((band->Left() + 0.01) / column));
                if (dynamic_cast<TpgwColumnFooter*>(band))
                    footerTop[index] = band->Top();
                else if (!dynamic_cast<TpgwReportTitle*>(band))
                    foot[index] = std::max(foot[index], band->Top() + band->Height());
            }
            for (const auto& [index, top] : footerTop) {
                ++footers;
                if (std::fabs(top - foot[index]) > 0.01)
                    misplaced.push_back("page " + std::to_string(p + 1) + " column " +
                                        std::to_string(index + 1) + ": footer at " + Num(top) +
                                        ", the column ending at " + Num(foot[index]));
            }
        }
        EXPECT_EQ(misplaced, Lines{});
        EXPECT_GE(footers, PageCount() * c.Columns - c.Columns + 1);
        TearDown();
    }
}

TEST_F(EngineSideways, TitleSubreportRunningOnLeavesTheColumnsToFollowWhereItEnds) {
    // A title's subreport whose rows run on into the next page column or page: the column header
    // and the records after the title start in the column the rows end in, below them, never
    // back in the first column over the rows there. Papers, columns, a page header or none,
    // and records none, a few or running on themselves.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Notes, Masters;
        bool PageHeader;
    };
    const std::vector<Case> cases{
        {210, 297, 2, 60, 0, false},     // A4: into the second column
        {210, 297, 2, 60, 5, true},      // with a page header above the title
        {297, 210, 2, 40, 30, false},    // landscape, records running on
        {176, 250, 2, 110, 3, false},    // B5: into the second page's first column
        {176, 250, 2, 130, 40, true},    // and on into its second
        {297, 420, 3, 110, 10, false},   // A3, three columns, into the third
        {210, 297, 1, 60, 5, true},      // one column: into the next page
        {210, 297, 2, 12, 20, false},    // rows that end in the first column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, " + std::to_string(c.Notes) +
                     " notes, " + std::to_string(c.Masters) + " records" +
                     (c.PageHeader ? ", page header" : ""));
        SetUp();
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        TitleWithNotes(page, 0, column, c.Notes);
        if (c.PageHeader)
            NewMemo(NewBand<TpgwPageHeader>(page, "PageHeader", 70, 25), "PageHeaderMemo", "PH",
                    0, 0);
        auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 100, 24);
        columnHeader->SetWidth(column);
        NewMemo(columnHeader, "ColumnHeaderMemo", "CH", 0, 0, column, 24);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 130, 22), "PageFooterMemo", "PF", 0,
                2, width, 18);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 160, 22);
        master->SetWidth(column);
        master->SetRowCount(c.Masters);
        NewMemo(master, "MasterMemo", "M[Line]", 0, 0, column, 22);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "NMemo"), RowTexts("N", c.Notes, 1));
        EXPECT_EQ(PrintedTexts(pages, "MasterMemo"), RowTexts("M", c.Masters, 1));
        // The records follow the last note.
        const SidewaysPlaced* lastNote = nullptr;
        std::size_t lastNotePage = 0;
        for (std::size_t n = 0; n < pages.size(); ++n)
            for (const SidewaysPlaced& p : pages[n])
                if (p.Object == "NMemo") {
                    lastNote = &p;
                    lastNotePage = n;
                }
        ASSERT_NE(lastNote, nullptr);
        for (std::size_t n = 0; n < pages.size(); ++n)
            for (const SidewaysPlaced& p : pages[n])
                if (p.Object == "MasterMemo" && p.Text == "M1") {
                    const bool after = n > lastNotePage ||
                                       (n == lastNotePage && p.Left > lastNote->Left + 0.01) ||
                                       (n == lastNotePage && p.Left >= lastNote->Left - 0.01 &&
                                        p.Top >= lastNote->Bottom - 0.01);
                    EXPECT_TRUE(after) << "M1 at page " << n + 1 << " " << p.Left << ","
                                       << p.Top << ", the last note at page " << lastNotePage + 1
                                       << " " << lastNote->Left << "," << lastNote->Top;
                }
        TearDown();
    }
}

TEST_F(EngineSideways, BandsAfterARunningTitleSubreportKeepBelowThePageHeader) {
    // A title's subreport whose rows end on the first page, in its second column or on a later
    // page; after it a band of each kind that can start a page or column. Every page starts with
    // its page header (the title may stand above it on the first), and no band's objects lie
    // over another's.
    enum Follower {
        Records,
        Group,
        GroupNewPage,
        GroupReprint,
        GroupResetPages,
        ColumnFooter,
        Summary,
        RecordsNewPage
    };
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Notes, Masters;
        Follower After;
        bool TitleFirst = true;
        // The page header with a child band, or left off the first page.
        bool HeaderChild = false, NotOnFirst = false;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 12, 9, GroupNewPage},        // rows end on page 1
        {210, 297, 1, 60, 9, GroupNewPage},        // on page 2
        {210, 297, 1, 60, 9, GroupNewPage, false}, // header above the title
        {297, 210, 1, 90, 12, GroupResetPages},    // landscape, on page 3
        {176, 250, 1, 50, 7, GroupReprint},        // B5
        {210, 297, 1, 60, 40, Records},
        {216, 279, 1, 45, 9, Summary},      // letter
        {210, 297, 2, 12, 9, GroupNewPage}, // two columns: rows end in the first
        {210, 297, 2, 60, 9, GroupNewPage}, // in the second
        {210, 297, 2, 60, 9, Group},
        {210, 297, 2, 110, 30, Records},     // on page 2
        {297, 210, 2, 40, 30, ColumnFooter}, // landscape, in the second
        {176, 250, 2, 80, 20, GroupReprint},
        {210, 297, 2, 60, 9, GroupResetPages, false},
        {210, 297, 2, 60, 3, Summary},
        {210, 297, 2, 60, 9, GroupNewPage, true, true},
        {210, 297, 1, 60, 9, GroupNewPage, true, true},
        {210, 297, 2, 60, 9, GroupNewPage, true, false, true},
        {210, 297, 1, 60, 9, GroupReprint, true, true, true},
        {297, 210, 2, 12, 30, Records, true, true, true},
        {210, 297, 1, 60, 3, RecordsNewPage},
        {297, 210, 2, 40, 3, RecordsNewPage, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, " + std::to_string(c.Notes) +
                     " notes, " + std::to_string(c.Masters) + " records, follower " +
                     std::to_string(c.After) + (c.TitleFirst ? "" : ", header first") +
                     (c.HeaderChild ? ", header child" : "") +
                     (c.NotOnFirst ? ", no header on page 1" : ""));
        SetUp();
        std::vector<TTable::Row> rows;
        for (int i = 1; i <= c.Masters; ++i)
            rows.push_back(
                {{"k", "G" + std::to_string((i - 1) / 3 + 1)}, {"n", "M" + std::to_string(i)}});
        Table("Masters", rows);
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        page->SetTitleBeforeHeader(c.TitleFirst);
        NewPageHeader(page, width, c.NotOnFirst, c.HeaderChild);
        TitleWithNotes(page, 40, column, c.Notes);
        const bool twoColumns = c.Columns > 1;
        if (twoColumns || c.After == ColumnFooter) {
            auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 110, 24);
            columnHeader->SetWidth(column);
            NewMemo(columnHeader, "ColumnHeaderMemo", "CH", 0, 0, column, 24);
        }
        if (c.After == ColumnFooter) {
            auto* columnFooter = NewBand<TpgwColumnFooter>(page, "ColumnFooter", 140, 20);
            columnFooter->SetWidth(column);
            NewMemo(columnFooter, "ColumnFooterMemo", "CF", 0, 0, column, 20);
        }
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 170, 22), "PageFooterMemo",
                "PF [Page#]", 0, 2, width, 18);
        if (c.After >= Group && c.After <= GroupResetPages) {
            auto* group = NewBand<TpgwGroupHeader>(page, "Group", 200, 24);
            group->SetWidth(column);
            group->SetCondition("Masters.\"k\"");
            group->SetStartNewPage(c.After == GroupNewPage || c.After == GroupResetPages);
            group->SetReprintOnNewPage(c.After == GroupReprint);
            group->SetResetPageNumbers(c.After == GroupResetPages);
            NewMemo(group, "GroupMemo", "[Masters.\"k\"]", 0, 0, column, 24);
        }
        auto* master = NewBand<TpgwMasterData>(page, "Master", 240, 22);
        master->SetWidth(column);
        master->SetDataSetName("Masters");
        master->SetStartNewPage(c.After == RecordsNewPage);
        NewMemo(master, "MasterMemo", "[Masters.\"n\"]", 0, 0, column, 22);
        if (c.After == Summary)
            NewMemo(NewBand<TpgwReportSummary>(page, "Summary", 280, 30), "SummaryMemo", "S", 0, 0,
                    column, 30);
        for (const auto& table : tables)
            report->DataSets()->Add(table.get());

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "NMemo"), RowTexts("N", c.Notes, 1));
        EXPECT_EQ(PrintedTexts(pages, "MasterMemo"), RowTexts("M", c.Masters, 1));
        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            const SidewaysPlaced* header = nullptr;
            for (const SidewaysPlaced& p : pages[n])
                if (p.Object == (c.HeaderChild ? "HeaderChildMemo" : "PageHeaderMemo")) {
                    EXPECT_EQ(header, nullptr) << "a second page header";
                    header = &p;
                }
            if (n == 0 && c.NotOnFirst && !c.HeaderChild) {
                EXPECT_EQ(header, nullptr);
                continue;
            }
            ASSERT_NE(header, nullptr);
            for (const SidewaysPlaced& p : pages[n]) {
                const bool titleAbove = n == 0 && c.TitleFirst && p.Band == "Title";
                if (p.Band != "PageHeader" && p.Band != "HeaderChild" && !titleAbove)
                    EXPECT_GE(p.Top, header->Bottom - 0.01) << p.Object << " " << p.Text;
            }
        }
        TearDown();
    }
}

TEST_F(EngineSideways, ClosingLinesUnderSubreportsPrintBelowTheirRows) {
    // A record with one subreport or two side by side and a closing line under them (with a
    // signature under that line): rows within the boxes leave the line at its place; longer
    // ones push it below their last row, in the column or on the page where they end. A memo
    // beside the boxes stays with the record.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Left, Right, Masters;
        // Lines of the record's memo above the subreports: many split the record over pages.
        int Lines = 1;
        // Each record a group of its own, kept together: a closing line with no room left
        // under the rows moves the record on to the next column with it.
        bool Kept = false;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 1, 0, 2},     // within the box
        {210, 297, 1, 6, 0, 2},     // one subreport, past its box
        {210, 297, 1, 4, 9, 3},     // side by side, the right one longer
        {210, 297, 1, 70, 20, 1},   // running on to page 2
        {297, 210, 1, 30, 55, 2},   // landscape, the right one to page 2
        {176, 250, 1, 120, 3, 1},   // B5, to page 3
        {297, 210, 2, 25, 8, 3},    // two columns: into the second
        {297, 210, 2, 70, 40, 1},   // on to page 2
        {210, 297, 1, 4, 9, 2, 80}, // the record split over pages
        {210, 297, 1, 50, 3, 2, 60}, {297, 210, 2, 12, 8, 2, 40},
    };
    // Kept records of every length of the longer subreport: in some the rows end at a column's
    // foot with no room left for the closing line.
    std::vector<Case> all = cases;
    for (int right = 4; right <= 22; ++right) {
        all.push_back({297, 210, 2, 2, right, 4, 1, true});
        all.push_back({210, 297, 2, right / 2, right, 3, 1, true});
    }
    all.push_back({297, 210, 1, 3, 9, 6, 1, true});
    for (const Case& c : all) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, rows " + std::to_string(c.Left) + "/" +
                     std::to_string(c.Right) + " x" + std::to_string(c.Masters) + ", " +
                     std::to_string(c.Lines) + " lines" + (c.Kept ? ", kept" : ""));
        SetUp();
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        if (c.Kept) {
            auto* group = NewBand<TpgwGroupHeader>(page, "Group", 20, 10);
            group->SetWidth(column);
            group->SetCondition("Line#");
            group->SetKeepTogether(true);
        }
        auto* master = NewBand<TpgwMasterData>(page, "Master", 40, 110);
        master->SetWidth(column);
        master->SetRowCount(c.Masters);
        std::string text = "M[Line]";
        for (int n = 2; n <= c.Lines; ++n)
            text += "\r\nline " + std::to_string(n);
        NewMemo(master, "MasterMemo", text, 0, 0, column, 20)->SetStretchMode(smActualHeight);
        master->SetAllowSplit(c.Lines > 1);
        const double side = (column - 10) / 2;
        for (const auto& [prefix, rows] : {std::pair{"L", c.Left}, std::pair{"R", c.Right}}) {
            if (rows == 0) continue;
            SideSubreport(master, prefix, rows, prefix == std::string("L") ? 0 : side + 10, 24,
                          side, 40);
        }
        if (c.Right == 0) NewMemo(master, "Beside", "B[Line]", side + 10, 24, side, 40);
        // A group restarts Line: the record's number through the report is Line#.
        const std::string line = c.Kept ? "[Line#]" : "[Line]";
        NewMemo(master, "Closing", "C" + line, 0, 68, column, 16);
        NewMemo(master, "Signature", "S" + line, column / 2, 88, column / 2, 20);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 300, 22), "PageFooterMemo", "PF", 0, 2,
                width, 18);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "Closing"), RowTexts("C", c.Masters, 1));
        EXPECT_EQ(PrintedTexts(pages, "Signature"), RowTexts("S", c.Masters, 1));
        // Reading order (page, column, top): each record, its rows, its closing line and the
        // signature, then the next record.
        // A record's memo split over pages reads as one.
        const std::vector<std::string> seen = ReadingOrder(
            pages, c.Columns > 1 ? column : width + 1,
            [](const std::string& object) -> std::string {
                if (object == "PageFooterMemo" || object == "Beside") return "";
                return object == "LMemo" || object == "RMemo" ? "row" : object;
            },
            "MasterMemo");
        std::vector<std::string> expected;
        for (int m = 0; m < c.Masters; ++m) {
            expected.push_back("MasterMemo");
            expected.insert(expected.end(), static_cast<std::size_t>(c.Left + c.Right), "row");
            expected.push_back("Closing");
            expected.push_back("Signature");
        }
        EXPECT_EQ(seen, expected);
        TearDown();
    }
}

TEST_F(EngineSideways, ClosingLinesUnderASplitRecordKeepToThePage) {
    // A record split over pages by a memo above one subreport only, with a closing line under
    // each subreport and one across both below them: the memo pushed the lines under its own
    // side down by all its height, the line under the other side not at all. Every line prints
    // once, below the rows, on the page and over no other: the split's pieces took the memo's
    // height. A box above the other subreport that the record's first page has no room for goes
    // on whole to the next, the subreports there end at different heights, and the line across
    // keeps below both lines above it.
    enum Side { kNone, kShape, kFixedMemo };
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Lines, Left, Right, Masters;
        Side Beside;
        // Room left for the first record below a title, or 0 for no title.
        double Room;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 80, 3, 4, 1, kNone, 0},      // A4, over two pages
        {176, 250, 2, 300, 2, 9, 2, kNone, 0},     // B5 in columns, over several pages
        {297, 210, 2, 120, 12, 1, 2, kNone, 0},    // landscape, the left rows longer
        {192, 135, 1, 60, 1, 1, 3, kNone, 0},      // a small custom paper
        {210, 297, 2, 20, 2, 2, 2, kNone, 0},      // a memo within its column: no split
        {210, 297, 1, 6, 2, 3, 1, kFixedMemo, 30}, // the fixed memo goes on, the memo ends below
        {176, 250, 2, 3, 1, 2, 2, kShape, 34},     // the shape goes on, the memo ends above
        {278, 307, 2, 9, 4, 1, 3, kFixedMemo, 32}, // a custom paper in columns
        {297, 210, 1, 90, 3, 3, 1, kShape, 30},    // the memo runs on past the shape's page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, " + std::to_string(c.Lines) +
                     " lines, rows " + std::to_string(c.Left) + "/" + std::to_string(c.Right) +
                     " x" + std::to_string(c.Masters) + ", beside " +
                     std::to_string(static_cast<int>(c.Beside)) + ", room " + Num(c.Room));
        SetUp();
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        const double footer = 22;
        if (c.Room > 0) {
            auto* title = NewBand<TpgwReportTitle>(page, "Title", 0, height - footer - c.Room);
            title->SetWidth(width);
            NewMemo(title, "TitleMemo", "T", 0, 0);
        }
        auto* master = NewBand<TpgwMasterData>(page, "Master", 40, 124);
        master->SetWidth(column);
        master->SetRowCount(c.Masters);
        master->SetStretched(true);
        master->SetAllowSplit(true);
        const double side = (column - 10) / 2;
        std::string text = "M[Line]";
        for (int n = 2; n <= c.Lines; ++n)
            text += "\r\nline " + std::to_string(n);
        NewMemo(master, "Grows", text, 0, 0, side / 2, 20)->SetStretchMode(smActualHeight);
        // Lower than a line below the room the title leaves: it goes on whole.
        if (c.Beside == kShape) {
            auto* shape = new TpgwShapeView(report.get());
            shape->SetParent(master);
            shape->SetName("Beside");
            shape->SetBounds(side + 10, 20, side / 2, 40);
        } else if (c.Beside == kFixedMemo) {
            NewMemo(master, "Beside", "F[Line]\r\nfixed", side + 10, 20, side / 2, 40);
        }
        for (const auto& [prefix, rows, left] :
             {std::tuple{"L", c.Left, 0.0}, std::tuple{"R", c.Right, side + 10}}) {
            SideSubreport(master, prefix, rows, left, 64, side, 20);
            NewMemo(master, std::string(prefix) + "Closing", std::string(prefix) + "C[Line]", left,
                    88, side, 16);
        }
        NewMemo(master, "Across", "AC[Line]", 0, 106, column, 16);
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 300, footer), "PageFooterMemo", "PF", 0,
                2, width, 18);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", c.Left, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", c.Right, c.Masters));
        EXPECT_EQ(PrintedTexts(pages, "LClosing"), RowTexts("LC", c.Masters, 1));
        EXPECT_EQ(PrintedTexts(pages, "RClosing"), RowTexts("RC", c.Masters, 1));
        EXPECT_EQ(PrintedTexts(pages, "Across"), RowTexts("AC", c.Masters, 1));
        // Nor over an object of its own piece: the band's objects stand apart.
        for (std::size_t n = 0; n < pages.size(); ++n)
            for (const SidewaysPlaced& x : pages[n])
                for (const SidewaysPlaced& y : pages[n])
                    if (&x < &y && x.Print == y.Print)
                        EXPECT_TRUE(x.Right <= y.Left + 0.01 || y.Right <= x.Left + 0.01 ||
                                    x.Bottom <= y.Top + 0.01 || y.Bottom <= x.Top + 0.01)
                            << "page " << n + 1 << ": " << x.Object << " " << x.Text << " at "
                            << x.Top << " over " << y.Object << " " << y.Text << " at " << y.Top;
        // Reading order (page, column, top): each record's memo, its rows, then its closing
        // lines, the line across last, then the next record.
        const std::vector<std::string> seen = ReadingOrder(
            pages, c.Columns > 1 ? column : width + 1,
            [](const std::string& object) -> std::string {
                if (object == "PageFooterMemo" || object == "TitleMemo") return "";
                return object == "LMemo" || object == "RMemo"    ? "row"
                       : object == "Grows" || object == "Beside" ? "memo"
                       : object == "Across"                      ? "across"
                                                                 : "closing";
            },
            "memo");
        std::vector<std::string> expected;
        for (int m = 0; m < c.Masters; ++m) {
            expected.push_back("memo");
            expected.insert(expected.end(), static_cast<std::size_t>(c.Left + c.Right), "row");
            expected.insert(expected.end(), 2, "closing");
            expected.push_back("across");
        }
        EXPECT_EQ(seen, expected);
        TearDown();
    }
}

TEST_F(EngineSideways, ClosingLinesOfAKeptGroupMovedOnKeepToThePage) {
    // A kept group of records, each with subreports side by side and a closing line (with a
    // signature) under them. A closing line with no room left under the rows moves the group on
    // to the next column or page, which holds its rows but not always the line too: the line
    // then goes on once more, never over the page footer. Without a kept group, or with
    // records that may split, the same pages must hold as well.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Lines;
        // A title, shorter than the closing line, before the group: a block that begins the
        // report is not kept.
        double Title;
        bool Kept, Split;
    };
    const std::vector<Case> cases{
        {210, 297, 1, 1, 2, true, false},     // A4
        {215.9, 279.4, 1, 3, 4, true, false}, // letter, a taller memo
        {176, 250, 1, 1, 3, true, true},      // B5, records that may split
        {297, 210, 1, 2, 2, true, false},     // A4 landscape
        {297, 210, 2, 1, 2, true, false},     // in columns
        {210, 297, 2, 2, 3, true, true},      // columns, records that may split
        {210, 297, 1, 1, 2, false, false},    // not kept
        {215.9, 279.4, 2, 3, 4, false, true},
    };
    for (const Case& c : cases)
        for (int rows = 3; rows <= 12; ++rows) {
            SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                         std::to_string(c.Columns) + " columns, " + std::to_string(c.Lines) +
                         " lines, title " + Num(c.Title) + ", rows " + std::to_string(rows) +
                         (c.Kept ? ", kept" : "") + (c.Split ? ", split" : ""));
            SetUp();
            double width, height, column;
            TpgwReportPage* page =
                NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
            NewMemo(NewBand<TpgwReportTitle>(page, "Title", 0, c.Title), "TitleMemo", "T", 0, 0,
                    100, c.Title);
            NewPageHeader(page, width, false, false);
            if (c.Kept) {
                // On a page one group of all records, as tall as the page holds; in columns
                // groups of three, which begin part way down a column and move on from the last
                // to the next page.
                auto* group = NewBand<TpgwGroupHeader>(page, "Group", 20, 24);
                group->SetWidth(column);
                group->SetCondition(c.Columns > 1 ? "<Line#> div 3" : "1");
                group->SetKeepTogether(true);
                NewMemo(group, "GroupMemo", "G", 0, 0, 100, 24);
            }
            const int masters = 8;
            auto* master = NewBand<TpgwMasterData>(page, "Master", 60, 126);
            master->SetWidth(column);
            master->SetRowCount(masters);
            master->SetAllowSplit(c.Split);
            std::string text = "M[Line]";
            for (int n = 2; n <= c.Lines; ++n)
                text += "\r\nline " + std::to_string(n);
            NewMemo(master, "MasterMemo", text, 0, 0, column, 20)->SetStretchMode(smActualHeight);
            const double side = (column - 10) / 2;
            SideSubreport(master, "L", rows, 0, 24, side, 40);
            SideSubreport(master, "R", rows / 2, side + 10, 24, side, 40);
            NewMemo(master, "Closing", "C[Line#]", 0, 68, column, 16);
            NewMemo(master, "Signature", "S[Line#]", column / 2, 88, column / 2, 36);
            auto* footer = NewBand<TpgwPageFooter>(page, "PageFooter", 300, 22);
            footer->SetWidth(width);
            NewMemo(footer, "PageFooterMemo", "PF", 0, 2, width, 18);

            Watchdog watchdog(60);
            ASSERT_TRUE(Prepare()) << report->Errors().Text();
            const auto pages = Placement();
            ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
            EXPECT_EQ(PrintedTexts(pages, "LMemo"), RowTexts("L", rows, masters));
            EXPECT_EQ(PrintedTexts(pages, "RMemo"), RowTexts("R", rows / 2, masters));
            EXPECT_EQ(PrintedTexts(pages, "Closing"), RowTexts("C", masters, 1));
            EXPECT_EQ(PrintedTexts(pages, "Signature"), RowTexts("S", masters, 1));
            // Reading order (page, column, top): each record's memo, its rows, its closing line
            // and signature, then the next record.
            const std::vector<std::string> seen = ReadingOrder(
                pages, c.Columns > 1 ? column : width + 1,
                [](const std::string& object) -> std::string {
                    if (object == "MasterMemo" || object == "Closing" || object == "Signature")
                        return object;
                    return object == "LMemo" || object == "RMemo" ? "row" : "";
                },
                "MasterMemo");
            std::vector<std::string> expected;
            for (int m = 0; m < masters; ++m) {
                expected.push_back("MasterMemo");
                expected.insert(expected.end(), static_cast<std::size_t>(rows + rows / 2), "row");
                expected.push_back("Closing");
                expected.push_back("Signature");
            }
            EXPECT_EQ(seen, expected);
            TearDown();
        }
}

TEST_F(EngineSideways, TitleRunningPastItsRoomLeavesThePageHeaderAtThePageTop) {
    // A title above the page header whose text runs past the first page column, past the page,
    // or fills the room the header needs: every page that asks for its header has it at the
    // top, above the title's pieces and the columns; nothing lies over anything, nothing past
    // the page footer, and the title's lines and the records print once, in reading order.
    // Papers, one to three columns, title lengths, the header with a child or left off the
    // first page, a subreport in the title, the header above the title.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns, Lines;
        // The least pieces the title is printed in: the case runs past where it begins.
        int Pieces;
        bool TitleFirst = true, HeaderChild = false, NotOnFirst = false;
        int Notes = 0;
        // A title band of fixed height that fills its first column less than that: it fits
        // alone, not with the header.
        double Fill = 0;
    };
    const std::vector<Case> cases{
        {210, 297, 2, 3, 1},                            // fits above the header
        {210, 297, 2, 120, 2},                          // into the second column
        {210, 297, 2, 300, 3},                          // past the first page
        {297, 210, 2, 80, 2},                           // landscape
        {176, 250, 2, 100, 2},                          // B5
        {297, 420, 3, 250, 3},                          // A3, three columns, into the third
        {210, 297, 1, 120, 2},                          // one column: into the next page
        {216, 279, 1, 300, 3},                          // letter, past two pages
        {210, 297, 2, 120, 2, true, true},              // the header with a child
        {210, 297, 2, 120, 2, true, false, true},       // no header on the first page
        {210, 297, 2, 120, 2, true, true, true},        // only its child there
        {210, 297, 2, 120, 2, false},                   // the header above the title
        {210, 297, 2, 120, 2, true, false, false, 6},   // notes below the title's text
        {297, 210, 1, 60, 2, true, false, false, 30},   // one column, the notes running on
        {210, 297, 2, 0, 1, true, false, false, 0, 10}, // all the room but the header's
        {210, 297, 1, 0, 1, true, false, false, 0, 10},
        {176, 250, 1, 0, 1, true, true, false, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, " + std::to_string(c.Lines) +
                     " lines, " + std::to_string(c.Notes) + " notes" +
                     (c.Fill > 0 ? ", filling" : "") + (c.TitleFirst ? "" : ", header first") +
                     (c.HeaderChild ? ", header child" : "") +
                     (c.NotOnFirst ? ", no header on page 1" : ""));
        SetUp();
        double width, height, column;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        page->SetTitleBeforeHeader(c.TitleFirst);
        NewPageHeader(page, width, c.NotOnFirst, c.HeaderChild);
        const double footerHeight = 22;
        NewMemo(NewBand<TpgwPageFooter>(page, "PageFooter", 170, footerHeight), "PageFooterMemo",
                "PF [Page#]", 0, 2, width, 18);
        TpgwReportTitle* title = c.Notes ? TitleWithNotes(page, 40, column, c.Notes)
                                         : NewBand<TpgwReportTitle>(page, "Title", 40, 20);
        title->SetWidth(column);
        std::string lines;
        for (int i = 1; i <= c.Lines; ++i)
            lines += (i > 1 ? "\r\n" : "") + std::string("L") + std::to_string(i);
        if (c.Fill > 0) {
            title->SetHeight(height - footerHeight - c.Fill);
            NewMemo(title, "TitleText", "Filling", 0, 0, column, title->Height());
        } else {
            // Below the notes' caption, above their subreport.
            auto* text = NewMemo(title, "TitleText", lines, 0, c.Notes ? 22 : 0, column, 20);
            text->SetStretchMode(smActualHeight);
            if (c.Notes) {
                title->FindObject("NotesSub")->SetTop(50);
                title->SetHeight(80);
            }
            title->SetStretched(true);
            title->SetAllowSplit(true);
        }
        auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 110, 24);
        columnHeader->SetWidth(column);
        NewMemo(columnHeader, "ColumnHeaderMemo", "CH", 0, 0, column, 24);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 240, 22);
        master->SetWidth(column);
        master->SetRowCount(12);
        NewMemo(master, "MasterMemo", "M[Line]", 0, 0, column, 22);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);

        // The memos of one name in reading order: page, column, top.
        auto reading = [&](const std::string& name) {
            std::vector<std::tuple<std::size_t, double, double, std::string>> seen;
            for (std::size_t n = 0; n < pages.size(); ++n)
                for (const SidewaysPlaced& p : pages[n])
                    if (p.Object == name) seen.emplace_back(n, p.BandLeft, p.Top, p.Text);
            std::sort(seen.begin(), seen.end());
            std::vector<std::string> texts;
            for (const auto& s : seen)
                texts.push_back(std::get<3>(s));
            return texts;
        };
        const std::vector<std::string> pieces = reading("TitleText");
        EXPECT_GE(static_cast<int>(pieces.size()), c.Pieces);
        if (c.Fill == 0) {
            std::string joined;
            for (const std::string& piece : pieces)
                if (!piece.empty()) joined += (joined.empty() ? "" : "/") + piece;
            std::string expected = lines;
            for (std::size_t at = expected.find("\r\n"); at != std::string::npos;
                 at = expected.find("\r\n", at))
                expected.replace(at, 2, "/");
            EXPECT_EQ(joined, expected);
        }
        EXPECT_EQ(reading("NMemo"), RowTexts("N", c.Notes, 1));
        EXPECT_EQ(reading("MasterMemo"), RowTexts("M", 12, 1));

        for (std::size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            const SidewaysPlaced *header = nullptr, *footer = nullptr;
            const std::string headerMemo = c.HeaderChild ? "HeaderChildMemo" : "PageHeaderMemo";
            bool content = false;
            for (const SidewaysPlaced& p : pages[n]) {
                if (p.Object == headerMemo) {
                    EXPECT_EQ(header, nullptr) << "a second page header";
                    header = &p;
                }
                if (p.Object == "PageFooterMemo") footer = &p;
                content = content || p.Band == "Title" || p.Band == "Master" || p.Band == "N";
            }
            EXPECT_TRUE(content) << "a page of headers and footers only";
            if (!footer) {
                ADD_FAILURE() << "no page footer";
                continue;
            }
            for (const SidewaysPlaced& p : pages[n])
                if (p.Band != "PageFooter")
                    EXPECT_LE(p.Bottom, footer->Top - 2 + 0.01) << p.Object << " " << p.Text;
            if (n == 0 && c.NotOnFirst && !c.HeaderChild) {
                EXPECT_EQ(header, nullptr);
                continue;
            }
            if (!header) {
                ADD_FAILURE() << "no page header";
                continue;
            }
            // The header with its child.
            double headerTop = header->Top, headerBottom = header->Bottom;
            for (const SidewaysPlaced& p : pages[n])
                if (p.Band == "PageHeader" || p.Band == "HeaderChild") {
                    headerTop = std::min(headerTop, p.Top);
                    headerBottom = std::max(headerBottom, p.Bottom);
                }
            // Only a whole title stands above its header, on the first page.
            bool titleAbove = n == 0 && c.TitleFirst;
            for (const SidewaysPlaced& p : pages[n])
                if (p.Band == "Title") titleAbove = titleAbove && p.Bottom <= headerTop + 0.01;
            if (!titleAbove) EXPECT_NEAR(headerTop, 0, 0.01);
            for (const SidewaysPlaced& p : pages[n]) {
                if (p.Band == "PageHeader" || p.Band == "HeaderChild") continue;
                if (titleAbove && p.Band == "Title") continue;
                EXPECT_GE(p.Top, headerBottom - 0.01) << p.Object << " " << p.Text;
            }
        }
        TearDown();
    }
}

TEST_F(EngineSideways, TallTitleWhoseSubreportRunsOnKeepsToTheColumnsItPrintsIn) {
    // A tall title whose notes run on into the next page column for a few rows only: the column
    // header and records begin there within the title's height. The title takes no room of
    // that column's bands but where its own objects reach across it: then the column begins
    // below it. Papers, columns, title heights, memos a column or a page wide, a page header.
    struct Case {
        double PaperWidth, PaperHeight;
        int Columns;
        double TitleHeight;
        int Notes;
        bool PageWide, PageHeader;
    };
    const std::vector<Case> cases{
        {205, 149, 2, 200, 18, false, false}, // the first column's rows, then a few more
        {205, 149, 2, 200, 18, true, false},  // a title memo across the page
        {210, 297, 2, 400, 35, false, true},  // A4 below a page header
        {210, 297, 2, 400, 35, true, true},
        {297, 210, 3, 250, 28, false, false}, // landscape, three columns
        {297, 210, 3, 250, 28, true, false},
        {176, 250, 2, 300, 31, false, false}, // B5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.PaperWidth) + "x" + Num(c.PaperHeight) + ", " +
                     std::to_string(c.Columns) + " columns, title " + Num(c.TitleHeight) + ", " +
                     std::to_string(c.Notes) + " notes" + (c.PageWide ? ", page wide" : "") +
                     (c.PageHeader ? ", page header" : ""));
        SetUp();
        double width = 0, height = 0, column = 0;
        TpgwReportPage* page =
            NewPaperPage(c.PaperWidth, c.PaperHeight, c.Columns, width, height, column);
        TpgwReportTitle* title = TitleWithNotes(page, 0, column, c.Notes);
        title->SetHeight(c.TitleHeight);
        static_cast<TpgwComponent*>(title->FindObject("NotesSub"))->SetTop(c.TitleHeight - 20);
        NewMemo(title, "TitleText", "TT", 0, 40, c.PageWide ? width : column - 8, 40);
        if (c.PageHeader) NewPageHeader(page, width, false, false);
        auto* columnHeader = NewBand<TpgwColumnHeader>(page, "ColumnHeader", 500, 24);
        columnHeader->SetWidth(column);
        NewMemo(columnHeader, "ColumnHeaderMemo", "CH", 0, 0, column - 8, 24);
        auto* master = NewBand<TpgwMasterData>(page, "Master", 560, 22);
        master->SetWidth(column);
        master->SetRowCount(4);
        NewMemo(master, "MasterMemo", "M[Line]", 0, 0, column - 8, 22);

        Watchdog watchdog(60);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        const auto pages = Placement();
        ExpectSoundSidewaysPagesWithoutOverlay(pages, width, height);
        EXPECT_EQ(PrintedTexts(pages, "NMemo"), RowTexts("N", c.Notes, 1));
        EXPECT_EQ(PrintedTexts(pages, "MasterMemo"), RowTexts("M", 4, 1));
        // The first page's bands as the prepared report keeps them (a page read back realigns
        // a title to the paper): none over another, the title's notes aside.
        struct Stored {
            std::string Name;
            double Left, Top, Right, Bottom;
        };
        std::vector<Stored> bands;
        for (const StoredBand& band : StoredBands(0)) {
            // A row of the notes is as wide as their subreport.
            const double wide = band.Name == "N" && !band.WidthStored ? 150 : band.Width;
            bands.push_back({band.Name, band.Left, band.Top, band.Left + wide,
                             band.Top + band.Height});
        }
        bool secondColumn = false;
        for (std::size_t a = 0; a < bands.size(); ++a) {
            secondColumn = secondColumn || (bands[a].Name == "N" && bands[a].Left > column / 2);
            for (std::size_t b = a + 1; b < bands.size(); ++b) {
                const Stored& x = bands[a];
                const Stored& y = bands[b];
                if ((x.Name == "Title" && y.Name == "N") || (x.Name == "N" && y.Name == "Title"))
                    continue;
                const bool apart = x.Right <= y.Left + 0.01 || y.Right <= x.Left + 0.01 ||
                                   x.Bottom <= y.Top + 0.01 || y.Bottom <= x.Top + 0.01;
                EXPECT_TRUE(apart) << x.Name << " at " << x.Left << "," << x.Top << " over "
                                   << y.Name << " at " << y.Left << "," << y.Top;
            }
        }
        EXPECT_TRUE(secondColumn) << "the notes end in the first column";
        TearDown();
    }
}
