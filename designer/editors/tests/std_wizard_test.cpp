// The report wizards: the list-report layout as numbers, the report it builds, the dialog's
// lists, the empty-report wizards, the start-up module, and through the designer window Cancel
// (nothing changes) and the style sheet beside the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "designer/editors/std_wizard.h"
#include "designer/editors/std_wizard_generator.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/engine_module.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "testing/temp_dir.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report_data_sets.h"
#include "report/styles.h"

namespace {

constexpr double u = pg01cm;

// A database data set whose fields and display widths the test gives.
class TWizardTable : public TpgwCustomDBDataSet {
    LUMETRA_CLASS(TWizardTable, TpgwCustomDBDataSet)
public:
    explicit TWizardTable(TComponent* owner) : TpgwCustomDBDataSet(owner) {}
    void GetFieldList(TStrings& list) override {
        list.Clear();
        for (const auto& f : FieldOrder)
            list.Add(f);
    }
    int GetDisplayWidth(const std::string& field) override {
        auto it = Widths.find(field);
        return it == Widths.end() ? 10 : it->second;
    }
    std::vector<std::string> FieldOrder;
    std::map<std::string, int> Widths;
};

std::vector<TpgwWizardColumn> Columns(const std::vector<std::pair<double, double>>& widths) {
    std::vector<TpgwWizardColumn> cols;
    for (std::size_t i = 0; i < widths.size(); ++i)
        cols.push_back({"F" + std::to_string(i), widths[i].first, widths[i].second});
    return cols;
}

std::vector<std::string> Lines(TListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Items().Count(); ++i)
        out.push_back(list.Items().Strings(i));
    return out;
}

const TpgwWizardBand* BandOf(const std::vector<TpgwWizardBand>& bands, TpgwWizardBandKind kind,
                             int nth = 0) {
    for (const TpgwWizardBand& b : bands)
        if (b.Kind == kind && nth-- == 0) return &b;
    return nullptr;
}

// (left, top, width) of each memo bound to a field, or holding a header text.
struct Place {
    double Left, Top, Width;
};
std::vector<Place> Places(const TpgwWizardBand& band, const std::string& style) {
    std::vector<Place> out;
    for (const TpgwWizardMemo& m : band.Memos)
        if (m.Style == style) out.push_back({m.Left, m.Top, m.Width});
    return out;
}

// ---- the layout ----------------------------------------------------------------------------

TEST(StdWizardLayout, ColumnWidthsFitThePageAsTheirHeadersAllow) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> widths; // header, data
        double pw;
        bool fit;
        std::vector<double> expected; // empty: checked by rule below
    };
    // Ten columns of 40-unit headers, every other one with data 100 wide: 700 > 600.
    std::vector<std::pair<double, double>> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({40, i % 2 ? 100.0 : 30.0});
    const Case cases[] = {
        {"fits: header or data, whichever is wider", {{40, 30}, {40, 90}}, 600, true, {40, 90}},
        {"fit off keeps the widths", ten, 600, false, {}},
        {"data-wider columns shrink", ten, 600, true, {}},
        {"headers alone too wide: all scaled",
         {{300, 10}, {200, 400}, {300, 20}},
         400,
         true,
         {150, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwWizardLayoutInput in;
        in.PrintableWidth = c.pw;
        in.Columns = Columns(c.widths);
        in.FitToWidth = c.fit;
        const std::vector<double> w = FitWizardColumns(in);
        ASSERT_EQ(w.size(), c.widths.size());
        if (!c.expected.empty()) {
            for (std::size_t i = 0; i < w.size(); ++i)
                EXPECT_NEAR(w[i], c.expected[i], 1e-9);
            continue;
        }
        const double total = std::accumulate(w.begin(), w.end(), 0.0);
        if (!c.fit) {
            EXPECT_NEAR(total, 700, 1e-9);
            continue;
        }
        EXPECT_NEAR(total, 600, 1e-9);
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], i % 2 ? 80.0 : 40.0, 1e-9) << i; // 100 - 60/300 * 100
    }
}

TEST(StdWizardLayout, FittedRowEndsAtThePrintableWidth) {
    TpgwWizardLayoutInput in;
    in.PrintableWidth = 600;
    for (int i = 0; i < 10; ++i)
        in.Columns.push_back({"F" + std::to_string(i), 40, i % 3 ? 37.0 + 13 * i : 20.0});
    const auto bands = LayoutStdReport(in);
    const TpgwWizardBand* data = BandOf(bands, wbMasterData);
    ASSERT_TRUE(data);
    const auto cells = Places(*data, "Data");
    ASSERT_EQ(cells.size(), 10u);
    for (const Place& p : cells)
        EXPECT_EQ(p.Top, 0); // one row
    EXPECT_NEAR(cells.back().Left + cells.back().Width, 600, 1e-9);
    EXPECT_NEAR(data->Height, 5 * u, 1e-9);
}

TEST(StdWizardLayout, TabularRowsWrapLowerInHeaderAndDataBand) {
    TpgwWizardLayoutInput in;
    in.PrintableWidth = 300;
    in.FitToWidth = false;
    in.Columns = Columns({{100, 50}, {100, 50}, {100, 50}, {100, 50}, {150, 50}});
    const auto bands = LayoutStdReport(in);
    const TpgwWizardBand* header = BandOf(bands, wbPageHeader);
    const TpgwWizardBand* data = BandOf(bands, wbMasterData);
    ASSERT_TRUE(header && data);
    // The third column ends at 300, inside PW + 1; the fourth starts a line; the fifth fits.
    const std::vector<std::pair<double, double>> at = {
        {0, 0}, {100, 0}, {200, 0}, {0, 1}, {100, 1}};
    const auto heads = Places(*header, "Header");
    const auto cells = Places(*data, "Data");
    ASSERT_EQ(heads.size(), 5u);
    ASSERT_EQ(cells.size(), 5u);
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(heads[i].Left, at[i].first) << i;
        EXPECT_NEAR(heads[i].Top, at[i].second * 6 * u, 1e-9) << i;
        EXPECT_EQ(cells[i].Left, at[i].first) << i;
        EXPECT_NEAR(cells[i].Top, at[i].second * 5 * u, 1e-9) << i;
    }
    EXPECT_NEAR(header->Height, 12 * u, 1e-9);
    EXPECT_NEAR(data->Height, 10 * u, 1e-9);
    // The rule spans the page and the band.
    const auto rule = Places(*header, "Header line");
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_EQ(rule[0].Width, 300);
    EXPECT_NEAR(header->Memos[0].Height, 12 * u, 1e-9);
}

TEST(StdWizardLayout, BandsStackFromTheTitleAndFootersSitAt1000Downwards) {
    struct Case {
        const char* what;
        bool columnar;
        bool dotMatrix;
        std::vector<std::string> groups;
        // kind and top of each band in order; -1 for the page header's height-dependent tops
        std::vector<std::pair<TpgwWizardBandKind, double>> bands;
    };
    const double h = 6 * u; // page header of one line
    const Case cases[] = {
        {"tabular, two groups",
         false,
         false,
         {"City", "Country"},
         {{wbReportTitle, 0},
          {wbPageHeader, 30},
          {wbGroupHeader, 30 + h},
          {wbGroupHeader, 60 + h},
          {wbMasterData, 90 + h},
          {wbGroupFooter, 1000},
          {wbGroupFooter, 970},
          {wbPageFooter, 1000}}},
        {"columnar: no page header",
         true,
         false,
         {},
         {{wbReportTitle, 0}, {wbMasterData, 30}, {wbPageFooter, 1000}}},
        {"no columns, no data set",
         false,
         false,
         {},
         {{wbReportTitle, 0}, {wbPageHeader, 30}, {wbMasterData, 30 + h}, {wbPageFooter, 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwWizardLayoutInput in;
        in.PrintableWidth = 700;
        in.Columnar = c.columnar;
        in.DotMatrix = c.dotMatrix;
        in.Groups = c.groups;
        in.DataSetName = "Customers";
        if (std::string(c.what) != "no columns, no data set")
            in.Columns = Columns({{50, 80}, {60, 40}});
        const auto bands = LayoutStdReport(in);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].Kind, c.bands[i].first) << i;
            EXPECT_NEAR(bands[i].Top, c.bands[i].second, 1e-9) << i;
        }
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const TpgwWizardBand* gh = BandOf(bands, wbGroupHeader, static_cast<int>(g));
            EXPECT_EQ(gh->Condition, "Customers.\"" + c.groups[g] + "\"");
            ASSERT_EQ(gh->Memos.size(), 1u);
            EXPECT_EQ(gh->Memos[0].DataField, c.groups[g]);
            EXPECT_EQ(gh->Memos[0].Style, "Group header");
        }
    }
}

TEST(StdWizardLayout, ColumnarPairsLabelsWithDataAtTheirDisplayWidth) {
    TpgwWizardLayoutInput in;
    in.PrintableWidth = 100; // no fitting or wrapping in this layout
    in.Columnar = true;
    in.Columns = Columns({{50, 300}, {70, 20}, {60, 40}});
    const auto bands = LayoutStdReport(in);
    const TpgwWizardBand* data = BandOf(bands, wbMasterData);
    ASSERT_TRUE(data);
    const auto labels = Places(*data, "Header");
    const auto values = Places(*data, "Data");
    ASSERT_EQ(labels.size(), 3u);
    ASSERT_EQ(values.size(), 3u);
    const double widths[] = {300, 20, 40};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i].Left, 0);
        EXPECT_EQ(labels[i].Width, 70); // the widest header
        EXPECT_NEAR(labels[i].Top, 5 * u * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(values[i].Left, 70 + 5 * u, 1e-9);
        EXPECT_EQ(values[i].Width, widths[i]);
        EXPECT_EQ(values[i].Top, labels[i].Top);
    }
    EXPECT_NEAR(data->Height, 20 * u, 1e-9);
}

// ---- the report it builds --------------------------------------------------------------------

class StdWizardReport : public ::testing::Test {
protected:
    // Memos measure their text through the engine's text drawing.
    static void SetUpTestSuite() {
        RegisterEngineModule();
        StartModules();
    }
    static void TearDownTestSuite() { StopModules(); }
    void SetUp() override {
        table.SetName("CustomersTable");
        table.SetUserName("Customers");
        table.FieldOrder = {"Name", "City", "Phone"};
        table.Widths = {{"Name", 30}, {"City", 15}, {"Phone", 12}};
        LoadDefaultWizardStyles(sheet);
    }
    TpgwReportPage* Fresh(bool dotMatrix) {
        report.Clear();
        Named<TpgwDataPage>(&report, "Data");
        TpgwReportPage* page = dotMatrix ? Named<TpgwDMPPage>(&report, "Page1")
                                         : Named<TpgwReportPage>(&report, "Page1");
        page->ApplyDefaults();
        return page;
    }
    template <class T> std::vector<T*> All() {
        std::vector<T*> out;
        for (TpgwComponent* c : report.AllObjects())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    double HeaderLineWidth() {
        for (auto* m : All<TpgwCustomMemoView>())
            if (m->Style() == "Header line") return m->Width();
        return -1;
    }
    TpgwReport report{nullptr};
    TWizardTable table{nullptr};
    TpgwStyleSheet sheet;
};

TEST_F(StdWizardReport, StandardReportBindsFieldsAndTakesTheStyleSet) {
    TpgwReportPage* page = Fresh(false);
    TpgwStdReportOptions o;
    o.DataSet = &table;
    o.Fields = {"Name", "Phone"};
    o.Groups = {"City"};
    o.Style = sheet.Find("Corporate");
    GenerateStdReport(report, o);
    ASSERT_EQ(report.DataSets()->Count(), 1);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), &table);
    EXPECT_FALSE(report.DotMatrixReport());
    ASSERT_EQ(report.Styles()->Count(), 6);
    EXPECT_TRUE(report.Styles()->Find("Header line"));
    EXPECT_NEAR(HeaderLineWidth(),
                (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4, 1e-6);
    auto data = All<TpgwMasterData>();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->DataSet(), &table);
    std::vector<std::string> fields;
    std::vector<double> widths;
    for (TpgwComponent* c : data[0]->Objects()) {
        auto* m = dynamic_cast<TpgwMemoView*>(c);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->DataSet(), &table);
        fields.push_back(m->DataField());
        widths.push_back(m->Width());
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"Name", "Phone"}));
    // Measured by display width: 30 characters against 12.
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[0], widths[1] * 2);
    auto groups = All<TpgwGroupHeader>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Condition(), "Customers.\"City\"");
    // Styles applied by name: the Corporate header is white on black.
    int headers = 0;
    for (auto* m : All<TpgwMemoView>()) {
        if (m->Style() != "Header") continue;
        ++headers;
        EXPECT_EQ(m->Color(), 0);
    }
    EXPECT_EQ(headers, 2);
    EXPECT_TRUE(All<TpgwDMPMemoView>().empty());
}

TEST_F(StdWizardReport, DotMatrixHasNoStyleNoRuleAndDotMatrixMemos) {
    Fresh(true);
    TpgwStdReportOptions o;
    o.DataSet = &table;
    o.Fields = {"Name", "City"};
    o.DotMatrix = true;
    o.Style = sheet.Items(0);
    GenerateStdReport(report, o);
    EXPECT_TRUE(report.DotMatrixReport());
    EXPECT_EQ(report.Styles()->Count(), 0);
    EXPECT_EQ(HeaderLineWidth(), -1);
    EXPECT_TRUE(All<TpgwMemoView>().empty());
    EXPECT_FALSE(All<TpgwDMPMemoView>().empty());
    EXPECT_TRUE(dynamic_cast<TpgwDMPPage*>(report.PageAt(1)));
}

TEST_F(StdWizardReport, LandscapeWidthIsTakenAfterTheTurn) {
    TpgwReportPage* page = Fresh(false);
    const double portraitWidth = page->PaperWidth();
    TpgwStdReportOptions o;
    o.DataSet = &table;
    o.Fields = {"Name"};
    o.Portrait = false;
    GenerateStdReport(report, o);
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_GT(page->PaperWidth(), portraitWidth);
    EXPECT_NEAR(HeaderLineWidth(),
                (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4, 1e-6);
}

TEST_F(StdWizardReport, NoDataSetStillBuildsTheFrame) {
    Fresh(false);
    TpgwStdReportOptions o;
    o.Style = sheet.Items(0);
    GenerateStdReport(report, o);
    EXPECT_EQ(report.DataSets()->Count(), 0);
    EXPECT_EQ(All<TpgwReportTitle>().size(), 1u);
    EXPECT_EQ(All<TpgwPageHeader>().size(), 1u);
    EXPECT_EQ(All<TpgwPageFooter>().size(), 1u);
    auto data = All<TpgwMasterData>();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->DataSet(), nullptr);
    EXPECT_TRUE(data[0]->Objects().empty());
}

// Every memo the wizard saves has the size the designer shows it at, so that it can be seen
// and picked: the footer's date line its text's width rather than 0, the memos aligned to the
// band their aligned bounds; and it reads back so. Every style, both layouts, groups or none,
// dot-matrix, both orientations.
TEST_F(StdWizardReport, EveryMemoIsSavedWithTheWidthItShows) {
    struct Case {
        const char* what;
        const char* style;
        bool columnar, dotMatrix, portrait;
        std::vector<std::string> groups;
    } cases[] = {
        {"Pagewright tabular", "Pagewright", false, false, true, {}},
        {"Standard grouped landscape", "Standard", false, false, false, {"City"}},
        {"Soft gray columnar", "Soft gray", true, false, true, {}},
        {"Corporate columnar grouped landscape", "Corporate", true, false, false, {"City"}},
        {"dot-matrix", nullptr, false, true, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwReportPage* page = Fresh(c.dotMatrix);
        TpgwStdReportOptions o;
        o.DataSet = &table;
        o.Fields = {"Name", "Phone"};
        o.Groups = c.groups;
        o.Columnar = c.columnar;
        o.DotMatrix = c.dotMatrix;
        o.Portrait = c.portrait;
        if (c.style) o.Style = sheet.Find(c.style);
        GenerateStdReport(report, o);
        const double band = (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * u;
        std::map<std::string, std::vector<double>> made;
        int dates = 0;
        for (auto* m : All<TpgwCustomMemoView>()) {
            EXPECT_GT(m->Width(), 0) << m->Name() << " " << m->Text();
            if (m->Align() == baWidth) EXPECT_NEAR(m->Width(), band, 0.01) << m->Name();
            if (m->Align() == baRight) EXPECT_NEAR(m->Left() + m->Width(), band, 0.01);
            if (m->AutoWidth()) {
                ++dates;
                EXPECT_EQ(m->Width(), m->CalcWidth()) << m->Text();
            }
            made[m->Name()] = {m->Left(), m->Width()};
        }
        EXPECT_EQ(dates, 1);

        TMemoryStream saved;
        report.SaveToStream(saved);
        saved.Seek(0, TSeekOrigin::soBeginning);
        TpgwReport read(nullptr);
        read.LoadFromStream(saved);
        int memos = 0;
        for (TpgwComponent* o : read.AllObjects())
            if (auto* m = dynamic_cast<TpgwCustomMemoView*>(o)) {
                ++memos;
                ASSERT_TRUE(made.count(m->Name())) << m->Name();
                EXPECT_NEAR(m->Left(), made[m->Name()][0], 1e-3) << m->Name();
                EXPECT_NEAR(m->Width(), made[m->Name()][1], 1e-3) << m->Name();
            }
        EXPECT_EQ(memos, static_cast<int>(made.size()));
    }
}

// A template the wizard saved before, its footer's date line at width 0: read in, the line has
// its text's width, and one aligned right keeps its right edge where the print puts it.
TEST_F(StdWizardReport, ADateLineSavedAtNoWidthReadsInAtItsTextsWidth) {
    for (const char* align : {"haLeft", "haRight", "haCenter"}) {
        SCOPED_TRACE(align);
        TStringStream saved(
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<TpgwReport Version=\"4.8.5\"><TpgwDataPage Name=\"Data\"/>"
                        "<TpgwReportPage Name=\"Page1\">"
                        "<TpgwPageFooter Name=\"PageFooter1\" Left=\"0\" Top=\"1000\" "
                        "Width=\"0\" Height=\"26.45671\">"
                        "<TpgwMemoView Name=\"Memo14\" Left=\"300\" Top=\"1\" Width=\"0\" "
                        "Height=\"22.67718\" AutoWidth=\"True\" HAlign=\"") +
            align +
            "\" Text=\"[Date] [Time]\"/>"
            "<TpgwMemoView Name=\"Fixed\" Left=\"0\" Top=\"1\" Width=\"0\" "
            "Height=\"22.67718\" Text=\"no auto width\"/>"
            "</TpgwPageFooter></TpgwReportPage></TpgwReport>\n");
        TpgwReport read(nullptr);
        read.LoadFromStream(saved);
        TpgwCustomMemoView* date = nullptr;
        TpgwCustomMemoView* fixed = nullptr;
        for (TpgwComponent* o : read.AllObjects())
            if (auto* m = dynamic_cast<TpgwCustomMemoView*>(o))
                (m->Name() == "Fixed" ? fixed : date) = m;
        ASSERT_TRUE(date && fixed);
        const double w = date->CalcWidth();
        EXPECT_GT(w, 40);
        EXPECT_EQ(date->Width(), w);
        const double anchor = std::string(align) == "haRight"    ? date->Left() + w
                              : std::string(align) == "haCenter" ? date->Left() + w / 2
                                                                 : date->Left();
        EXPECT_NEAR(anchor, 300, 1e-6);
        EXPECT_EQ(fixed->Width(), 0); // a width the template gives stays
    }
}

TEST_F(StdWizardReport, AReportWithoutAPageToFillIsAnError) {
    report.Clear();
    TpgwStdReportOptions o;
    EXPECT_THROW(GenerateStdReport(report, o), Exception);
}

// ---- start-up and the empty wizards ----------------------------------------------------------

TEST(StdWizardModule, RegistersTheFourWizardsInOrderWithTheirImages) {
    const TpgwWizardCollection saved = GetWizards();
    RegisterStdWizards();
    StartModules();
    std::vector<std::pair<std::string, int>> ours;
    for (int i = 0; i < GetWizards().Count(); ++i) {
        const std::string& name = GetWizards().Items(i).WizardClass->ClassName();
        if (name == "TpgwStdWizard" || name == "TpgwStdEmptyWizard" ||
            name == "TpgwDotMatrixWizard" || name == "TpgwDMPEmptyWizard")
            ours.push_back({name, GetWizards().Items(i).Group});
    }
    EXPECT_EQ(ours, (std::vector<std::pair<std::string, int>>{{"TpgwStdWizard", 1},
                                                              {"TpgwStdEmptyWizard", 0},
                                                              {"TpgwDotMatrixWizard", 1},
                                                              {"TpgwDMPEmptyWizard", 0}}));
    StopModules();
    GetWizards() = saved;
}

// Stands in for the database table wizard: a table on the report's data page, entered in the
// report's data sets as that wizard does.
class TpgwDBTableWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDBTableWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    bool Execute() override {
        auto* table = new TWizardTable(Report());
        table->SetParent(Report()->PageAt(0));
        table->SetName("NewTable");
        table->SetUserName("NewPatients");
        table->FieldOrder = {"Id", "Ward"};
        Report()->DataSets()->Add(table);
        return true;
    }
};

// Stands in for the database query wizard when its user cancels it.
class TpgwDBQueryWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDBQueryWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    bool Execute() override { return false; }
};

class StdWizardWindow : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        Named<TpgwDataPage>(&report, "Data");
        auto* page = Named<TpgwReportPage>(&report, "Page1");
        Named<TpgwMemoView>(page, "Old", 10, 10);
        table.SetName("CustomersTable");
        table.SetUserName("Customers");
        table.FieldOrder = {"Name", "City", "Phone"};
        OpenWindow();
    }
    void TearDown() override {
        SetWizardStyleFolder(savedFolder);
        TDesignerWindowTest::TearDown();
    }
    TWizardTable table{nullptr};
    std::string savedFolder = SetWizardStyleFolder("");
};

TEST_F(StdWizardWindow, EmptyWizardsGiveAFreshReportOfTheirKind) {
    for (bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix);
        report.SetFileName("old.pgw");
        std::unique_ptr<TpgwCustomWizard> w;
        if (dotMatrix)
            w = std::make_unique<TpgwDMPEmptyWizard>(form);
        else
            w = std::make_unique<TpgwStdEmptyWizard>(form);
        EXPECT_EQ(w->WizardCaption(), Res(dotMatrix ? "wzDMPEmpty" : "wzStdEmpty"));
        EXPECT_TRUE(w->Execute());
        EXPECT_EQ(report.FileName(), "");
        EXPECT_EQ(report.DotMatrixReport(), dotMatrix);
        ASSERT_EQ(report.Objects().size(), 2u);
        EXPECT_EQ(report.PageAt(0)->Name(), "Data");
        EXPECT_EQ(report.PageAt(1)->Name(), "Page1");
        EXPECT_EQ(dynamic_cast<TpgwDMPPage*>(report.PageAt(1)) != nullptr, dotMatrix);
        EXPECT_FALSE(report.FindObject("Old"));
    }
}

TEST_F(StdWizardWindow, CancelLeavesTheReportAndItsUndoAsTheyWere) {
    form->NotifyChanged(true);
    report.FindObject("Old")->SetLeft(40);
    form->NotifyChanged(true);
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    ASSERT_GT(depth, 0);
    for (bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix);
        AnswerModal<TpgwStdWizardForm>(
            [](TpgwStdWizardForm& f) {
                f.AddAllFieldsBClick(nullptr);
                f.NextBClick(nullptr);
            },
            mrCancel);
        std::unique_ptr<TpgwCustomWizard> w;
        if (dotMatrix)
            w = std::make_unique<TpgwDotMatrixWizard>(form);
        else
            w = std::make_unique<TpgwStdWizard>(form);
        EXPECT_FALSE(w->Execute());
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
    }
}

TEST_F(StdWizardWindow, FinishBuildsFromTheChosenFieldsWithoutTheGroupedOnes) {
    std::vector<std::string> offered, tabs;
    AnswerModal<TpgwStdWizardForm>(
        [&](TpgwStdWizardForm& f) {
            for (int i = 0; i < f.DatasetsCB->Items().Count(); ++i)
                offered.push_back(f.DatasetsCB->Items().Strings(i));
            f.DatasetsCB->SetItemIndex(f.DatasetsCB->Items().IndexOf("Customers"));
            f.DatasetsCBClick(nullptr);
            f.AddAllFieldsBClick(nullptr);
            // Groups chosen, then the selection changed: the groups are gone.
            f.AvailableFieldsLB->SetItemIndex(0);
            f.AddGroupBClick(nullptr);
            f.SelectedFieldsLB->SetItemIndex(0);
            f.FieldDownBClick(nullptr);
            EXPECT_EQ(f.GroupsLB->Items().Count(), 0);
            f.AvailableFieldsLB->SetItemIndex(1); // City, Name, Phone after the move
            f.AddGroupBClick(nullptr);
            for (int i = 0; i < f.Pages->PageCount(); ++i)
                tabs.push_back(f.Pages->Pages(i)->Caption());
            f.FinishBClick(nullptr);
        },
        mrOk);
    TpgwStdWizard wizard(form);
    EXPECT_TRUE(wizard.Execute());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Customers"), offered.end());
    EXPECT_EQ(tabs.size(), 5u);
    EXPECT_FALSE(report.FindObject("Old"));
    std::vector<std::string> bound;
    for (TpgwComponent* c : report.AllObjects())
        if (auto* band = dynamic_cast<TpgwMasterData*>(c))
            for (TpgwComponent* m : band->Objects())
                bound.push_back(static_cast<TpgwView*>(m)->DataField());
    EXPECT_EQ(bound, (std::vector<std::string>{"City", "Phone"}));
    bool grouped = false;
    for (TpgwComponent* c : report.AllObjects())
        if (auto* g = dynamic_cast<TpgwGroupHeader*>(c))
            grouped = g->Condition() == "Customers.\"Name\"";
    EXPECT_TRUE(grouped);
    EXPECT_EQ(report.Styles()->Name(), "Pagewright");
}

TEST_F(StdWizardWindow, AddAndRemoveMoveTheSelectedFieldsAndKeepACurrentOne) {
    table.FieldOrder = {"A", "B", "C", "D"};
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::vector<std::string> left, moved;
        int current;
    };
    const Case cases[] = {
        {"two in the middle", {1, 3}, {"A", "C"}, {"B", "D"}, 1},
        {"the last: the one before becomes current", {3}, {"A", "B", "C"}, {"D"}, 2},
        {"all", {0, 1, 2, 3}, {}, {"A", "B", "C", "D"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwStdWizardForm f(nullptr);
        f.Show();
        f.DatasetsCB->SetItemIndex(f.DatasetsCB->Items().IndexOf("Customers"));
        f.DatasetsCBClick(nullptr);
        f.FieldsLB->SetItemIndex(c.selected.front());
        for (int i = 0; i < 4; ++i)
            f.FieldsLB->SetSelected(i, false);
        for (int i : c.selected)
            f.FieldsLB->SetSelected(i, true);
        f.AddFieldBClick(nullptr);
        EXPECT_EQ(Lines(*f.FieldsLB), c.left);
        EXPECT_EQ(Lines(*f.SelectedFieldsLB), c.moved);
        EXPECT_EQ(Lines(*f.AvailableFieldsLB), c.moved);
        EXPECT_EQ(f.FieldsLB->ItemIndex(), c.current);
        // Removing them all puts the fields back in the data set's order.
        f.RemoveAllFieldsBClick(nullptr);
        EXPECT_EQ(Lines(*f.FieldsLB), (std::vector<std::string>{"A", "B", "C", "D"}));
        EXPECT_TRUE(Lines(*f.SelectedFieldsLB).empty());
        f.Hide();
    }
}

// The layout and style panes draw their sample reports, not only their frame: dark text
// pixels inside the frame, for each layout and for a style set with a coloured title.
TEST_F(StdWizardWindow, LayoutAndStylePanesShowTheirSamples) {
    // Pixels inside the frame that differ from the commonest colour there (the pane's own).
    auto inked = [](const TControl& box) {
        const TRasterImage image = box.GrabImage();
        std::map<std::uint32_t, int> counts;
        for (int y = 2; y + 2 < image.Height; ++y)
            for (int x = 2; x + 2 < image.Width; ++x)
                ++counts[image.Pixels[static_cast<std::size_t>(y * image.Width + x)] & 0xFFFFFF];
        int all = 0, most = 0;
        for (const auto& entry : counts) {
            all += entry.second;
            most = std::max(most, entry.second);
        }
        return all - most;
    };
    TpgwStdWizardForm f(nullptr);
    f.Show();
    f.Pages->SetActivePage(f.LayoutTab);
    Application()->ProcessMessages();
    for (bool tabular : {true, false}) {
        SCOPED_TRACE(tabular ? "tabular" : "columnar");
        (tabular ? f.TabularRB : f.ColumnarRB)->SetChecked(true);
        f.TabularRBClick(nullptr);
        EXPECT_GT(inked(*f.LayoutPB), 200);
    }
    f.Pages->SetActivePage(f.StyleTab);
    Application()->ProcessMessages();
    for (int i = 0; i < f.StyleLB->Items().Count(); ++i) {
        SCOPED_TRACE(f.StyleLB->Items().Strings(i));
        f.StyleLB->SetItemIndex(i);
        f.StyleLBClick(nullptr);
        EXPECT_GT(inked(*f.StylePB), 200);
    }
    f.Hide();
}

TEST_F(StdWizardWindow, ATableMadeByNewTableIsChosenAndOutlivesTheReplacedReport) {
    const TpgwWizardCollection saved = GetWizards();
    GetWizards().Register(TpgwDBTableWizard::StaticClass(), 3);
    std::string chosen;
    int fields = 0;
    AnswerModal<TpgwStdWizardForm>(
        [&](TpgwStdWizardForm& f) {
            f.NewTableBClick(nullptr);
            if (f.DatasetsCB->ItemIndex() >= 0)
                chosen = f.DatasetsCB->Items().Strings(f.DatasetsCB->ItemIndex());
            fields = f.FieldsLB->Items().Count();
            f.AddAllFieldsBClick(nullptr);
            f.FinishBClick(nullptr);
        },
        mrOk);
    TpgwStdWizard wizard(form);
    EXPECT_TRUE(wizard.Execute());
    GetWizards() = saved;
    EXPECT_EQ(chosen, "NewPatients");
    EXPECT_EQ(fields, 2);
    auto* table = dynamic_cast<TWizardTable*>(report.FindObject("NewTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Parent(), report.PageAt(0));
    ASSERT_EQ(report.DataSets()->Count(), 1);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), table);
    EXPECT_FALSE(report.FindObject("Old"));
}

TEST_F(StdWizardWindow, CancelAfterADatabaseWizardLeavesTheReportAndItsDataSets) {
    const TpgwWizardCollection saved = GetWizards();
    GetWizards().Register(TpgwDBTableWizard::StaticClass(), 3);
    GetWizards().Register(TpgwDBQueryWizard::StaticClass(), 4);
    report.DataSets()->Add(&table);
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    struct Case {
        const char* what;
        void (TpgwStdWizardForm::*click)(TObject*);
    };
    const Case cases[] = {
        {"a table made", &TpgwStdWizardForm::NewTableBClick},
        {"a query wizard cancelled", &TpgwStdWizardForm::NewQueryBClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerModal<TpgwStdWizardForm>([&](TpgwStdWizardForm& f) { (f.*c.click)(nullptr); },
                                       mrCancel);
        TpgwStdWizard wizard(form);
        EXPECT_FALSE(wizard.Execute());
        EXPECT_FALSE(report.FindObject("NewTable"));
        ASSERT_EQ(report.DataSets()->Count(), 1);
        EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), &table);
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
    }
    GetWizards() = saved;
}

TEST_F(StdWizardWindow, TheSheetBesideTheProgramReplacesTheBuiltInOneUnlessItIsUnusable) {
    TempDir dir;
    SetWizardStyleFolder(dir.Path());
    struct Case {
        const char* what;
        const char* file; // nullptr: no file
        std::vector<std::string> sets;
    };
    const std::vector<std::string> builtIn = {"Pagewright", "Standard", "Soft gray", "Corporate"};
    const Case cases[] = {
        {"no file", nullptr, builtIn},
        {"empty file", "", builtIn},
        {"not XML", "\x01garbage<<", builtIn},
        {"no style sets", "<?xml version=\"1.0\"?><stylesheet/>", builtIn},
        {"one set",
         "<?xml version=\"1.0\"?><stylesheet><style Name=\"Mine\"><item Name=\"Data\" "
         "Color=\"255\"/></style></stylesheet>",
         {"Mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir / "wizstyle.xml").c_str());
        if (c.file) TempDir::WriteAll(dir / "wizstyle.xml", c.file);
        std::vector<std::string> sets;
        bool styleTab = false;
        AnswerModal<TpgwStdWizardForm>(
            [&](TpgwStdWizardForm& f) {
                for (int i = 0; i < f.StyleLB->Items().Count(); ++i)
                    sets.push_back(f.StyleLB->Items().Strings(i));
                styleTab = f.StyleTab != nullptr;
            },
            mrCancel);
        TpgwStdWizard wizard(form);
        wizard.Execute();
        EXPECT_EQ(sets, c.sets);
        EXPECT_TRUE(styleTab);
    }
}

TEST_F(StdWizardWindow, DotMatrixDialogHasFourStepsAndNextStopsAtLayout) {
    std::vector<bool> next;
    int pages = 0;
    AnswerModal<TpgwStdWizardForm>(
        [&](TpgwStdWizardForm& f) {
            pages = f.Pages->PageCount();
            next.push_back(f.BackB->Enabled());
            for (int i = 0; i < 3; ++i)
                f.NextBClick(nullptr);
            next.push_back(f.NextB->Enabled());
            EXPECT_EQ(f.Pages->ActivePage(), f.LayoutTab);
        },
        mrCancel);
    TpgwDotMatrixWizard wizard(form);
    EXPECT_FALSE(wizard.Execute());
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(next, (std::vector<bool>{false, false}));

    // Shown again without its style step.
    TpgwStdWizardForm again(nullptr);
    again.SetDotMatrix(true);
    for (int i = 0; i < 2; ++i) {
        again.Show();
        again.Hide();
    }
    EXPECT_EQ(again.Pages->PageCount(), 4);
}

} // namespace
