// Small templates with values no paper holds (lengths of ±1e10, a font of two billion points,
// character spacing of ±1e10, a shadow of 1e10, a bad colour in tagged text), prepared and sent
// in one process, as pgwprep sends them, through the preview and every export format: under the
// sanitizers each format writes a file of sane size, or fails with a clear error and leaves no
// file behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/report/pgw_chart_view.h"
#include "chart/report/pgw_series_helpers.h"
#include "engine/preview_pages.h"
#include "export/export_formats.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "testing/temp_dir.h"
#include "tools/data-options/data_options.h"

namespace {

struct Hostile {
    const char* name;
    std::string pageAttributes;
    // Made when the test runs: charts are written by the chart module.
    std::function<std::string()> objects;
    // Nothing here is beyond repair: every format but those that need a missing program
    // exports.
    bool exportsEverywhere = false;
};

std::string TemplateText(const Hostile& h) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<TpgwReport ScriptLanguage=\"PascalScript\" ReportOptions.Name=\"t\">\n"
           "<TpgwReportPage Name=\"Page1\" PaperSize=\"256\" " +
           h.pageAttributes +
           ">\n<TpgwMasterData Name=\"Row\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"300\" "
           "RowCount=\"2\">\n" +
           h.objects() + "\n</TpgwMasterData>\n</TpgwReportPage>\n</TpgwReport>\n";
}

std::string Memo(const std::string& name, const std::string& attributes,
                 const std::string& text = "Sono 12") {
    return "<TpgwMemoView Name=\"" + name + "\" " + attributes + " Text=\"" + text + "\"/>\n";
}

// A bar chart of three fixed values, with its legend, as the chart module writes it, then given
// the geometry's text.
std::string ChartWithLegend(const std::string& name, const std::string& geometry) {
    TpgwReport report(nullptr);
    auto* page = new TpgwReportPage(&report);
    auto* band = new TpgwMasterData(page);
    auto* view = new TpgwChartView(band);
    view->SetName(name);
    view->SetBounds(0, 0, 300, 200);
    view->AddSeries(csBar);
    TpgwSeriesItem& item = *view->SeriesData().Items(0);
    item.SetDataType(dtFixedData);
    item.SetSource1("肝;脾;胆");
    item.SetSource2("14;4;9");
    TStringStream out;
    report.SaveToStream(out);
    const std::string text = out.DataString();
    const std::size_t from = text.find("<TpgwChartView");
    const std::size_t to = text.find("/>", from);
    const std::string written = "Left=\"0\" Top=\"0\" Width=\"300\" Height=\"200\"";
    const std::size_t at = text.find(written, from);
    if (from == std::string::npos || to == std::string::npos || at > to) {
        ADD_FAILURE() << "no chart geometry in " << text;
        return {};
    }
    return text.substr(from, at - from) + geometry +
           text.substr(at + written.size(), to + 2 - at - written.size()) + "\n";
}

const std::string kA4 = "PaperWidth=\"210\" PaperHeight=\"297\"";
const std::string kPicture =
    "PropData=\"07506963747572650A46000000424D4600000000000000360000002800000002000000020000"
    "00010018000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF0000FFFFFFFFFFFF0000\"";

const Hostile kTemplates[] = {
    {"FontOfTwoBillionPoints", kA4,
     [] {
         return Memo("M1", "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" ParentFont=\"False\" "
                           "Font.Size=\"2000000000\"") +
                Memo("M2", "Left=\"0\" Top=\"30\" Width=\"100\" Height=\"20\" ParentFont=\"False\" "
                           "Font.Height=\"-2147483648\"");
     }},
    {"EveryKindOfObjectFarOut", kA4,
     [] {
         return Memo("M3", "Left=\"1e10\" Top=\"0\" Width=\"100\" Height=\"20\"") +
                "<TpgwLineView Name=\"L\" Left=\"0\" Top=\"-1e10\" Width=\"100\" Height=\"0\" "
                "Frame.Typ=\"8\"/>\n"
                "<TpgwPictureView Name=\"P\" Left=\"0\" Top=\"40\" Width=\"1e10\" Height=\"20\" " +
                kPicture +
                "/>\n"
                "<TpgwShapeView Name=\"S\" Left=\"0\" Top=\"60\" Width=\"40\" Height=\"-1e10\"/>\n"
                "<TpgwCrossView Name=\"X\" Left=\"-1e10\" Top=\"80\" Width=\"40\" Height=\"40\"/>\n"
                "<TpgwRichView Name=\"R\" Left=\"0\" Top=\"120\" Width=\"-1e10\" "
                "Height=\"1e10\"/>\n" +
                ChartWithLegend("C", "Left=\"0\" Top=\"1e10\" Width=\"40\" Height=\"40\"");
     }},
    {"PaperAndMarginFarOut", "PaperWidth=\"1e10\" PaperHeight=\"297\" LeftMargin=\"1e10\"",
     [] { return Memo("M4", "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\""); }},
    {"CharacterSpacingBothWays", kA4,
     [] {
         return Memo("M5", "Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" CharSpacing=\"1e10\"",
                     "hello world") +
                Memo("M6",
                     "Left=\"0\" Top=\"30\" Width=\"200\" Height=\"20\" CharSpacing=\"-1e10\" "
                     "LineSpacing=\"1e10\" ParagraphGap=\"-1e10\" GapX=\"1e10\"",
                     "hello&#13;&#10;world");
     }},
    {"MemoHigherThanAnyPaper", kA4,
     [] { return Memo("M7", "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"1e10\""); }},
    {"ShadowAndFrameFarOut", kA4,
     [] {
         return Memo("M8",
                     "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Frame.Typ=\"15\" "
                     "Frame.DropShadow=\"True\" Frame.ShadowWidth=\"1e10\" Frame.Width=\"1e10\"");
     }},
    {"ChartHighAndWide", kA4,
     [] {
         return ChartWithLegend("C1", "Left=\"0\" Top=\"0\" Width=\"300\" Height=\"1e9\"") +
                ChartWithLegend("C2", "Left=\"0\" Top=\"0\" Width=\"1e10\" Height=\"200\"");
     }},
    {"RichTextHighAndWide", kA4,
     [] {
         return std::string(
             "<TpgwRichView Name=\"R1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"1e9\"/>\n"
             "<TpgwRichView Name=\"R2\" Left=\"0\" Top=\"0\" Width=\"1e10\" Height=\"200\"/>\n");
     }},
    {"BadColourInTaggedText", kA4,
     [] {
         return Memo("M9",
                     "Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" AllowHTMLTags=\"True\"",
                     "a &lt;font color=&quot;#zzzzzzzzz&quot;&gt;b&lt;/font&gt; c");
     },
     true},
};

std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// Every module pgwprep registers, for the test's life.
class HostileTemplates : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override {
        RegisterReportModules();
        Application();
        StartModules();
    }
    void TearDown() override { StopModules(); }
};

TEST_P(HostileTemplates, EveryFormatWritesASaneFileOrFailsLeavingNone) {
    const Hostile& h = GetParam();
    TpgwReport report(nullptr);
    report.EngineOptions()->SetNewSilentMode(simSilent);
    TStringStream in(TemplateText(h));
    report.LoadFromStream(in);
    ASSERT_EQ(report.Errors().Count(), 0) << report.Errors().Text();
    ASSERT_TRUE(report.BuildPreparedPages()) << report.Errors().Text();
    // The preview sizes and draws the pages.
    auto& pages = static_cast<TpgwPreviewPages&>(*report.PreviewPages());
    ASSERT_GT(pages.GetCount(), 0);
    for (int i = 0; i < std::min(pages.GetCount(), 3); ++i) {
        int width = 0, height = 0;
        pages.GetPageSize(i, width, height);
        EXPECT_LE(std::abs(width), 1000000);
        EXPECT_LE(std::abs(height), 1000000);
        TRasterCanvas canvas(60, 80);
        pages.DrawPage(i, canvas, 0.05, 0.05, 0, 0);
    }

    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    for (const std::string& format : ExportFormatNames()) {
        SCOPED_TRACE(format);
        const std::string folder = dir / format;
        std::filesystem::create_directory(folder);
        std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter(format);
        ASSERT_TRUE(filter);
        filter->SetShowDialog(false);
        filter->SetShowProgress(false);
        filter->SetFileName(folder + "/out." + format);
        report.Errors().Clear();
        const bool exported = report.ExportTo(filter.get()) && report.Errors().Count() == 0;
        if (exported) {
            EXPECT_GT(FolderBytes(folder), 0u);
            EXPECT_LT(FolderBytes(folder), 64u << 20);
        } else {
            EXPECT_GT(report.Errors().Count(), 0);
            EXPECT_TRUE(std::filesystem::is_empty(folder))
                << "a failed export left files: " << report.Errors().Text();
            // Only the spreadsheet automation needs a program this system does not have.
            if (h.exportsEverywhere) EXPECT_EQ(format, "xls") << report.Errors().Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, HostileTemplates, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
