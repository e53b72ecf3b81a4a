// Chart views in a running report: values collected from bands, data sets and fixed lists
// travel with the prepared page, bad values are listed, and the preview, the printer and the
// exports all draw the chart.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chart/report/tests/chart_fixture.h"
#include "engine/printers.h"
#include "export/export_module.h"
#include "export/image_export.h"
#include "export/pdf_export.h"
#include "platform/core/numbers.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/print/recording_print_backend.h"
#include "report/tests/pdf_render.h"

namespace {

class ChartReport : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        RegisterExportModule();
        page = NewPage();
        rows = NewBand(page, "Rows", 0, 20, 4);
        summary = NewBand<TpgwReportSummary>(page, "Summary", 40, 800);
    }
    // The prepared copy of a view, found by name on the first page.
    TpgwChartView* Prepared(const std::string& name) {
        TpgwComponent* p = Store().GetPage(0);
        if (!p) return nullptr;
        for (TpgwComponent* band : p->Objects())
            for (TpgwComponent* object : band->Objects())
                if (object->Name() == name) return dynamic_cast<TpgwChartView*>(object);
        return nullptr;
    }
    // A page of charts: a band line, a data-set bar, a fixed pie and a fixed line chart, in
    // rectangles whose report units scale to whole pixels at 300 dpi (multiples of 32).
    void PageOfCharts() {
        TpgwChartView* band = NewChart(summary, "BandChart", csLine, 32, 0, 320, 224);
        Item(band).SetDataType(dtBandData);
        Item(band).SetDataBand(rows);
        Item(band).SetSource(1, "Line");
        Item(band).SetSource(2, "Line");

        TTable* exams = Table("Exams", {{{"doctor", Variant("Ames")}, {"n", Variant(3)}},
                                        {{"doctor", Variant("Byrd")}, {"n", Variant(5)}}});
        report->DataSets()->Add(exams);
        TpgwChartView* bars = NewChart(summary, "DataChart", csBar, 384, 0, 320, 224);
        Item(bars).SetDataSet(exams);
        Item(bars).SetSource(1, "Exams.\"doctor\"");
        Item(bars).SetSource(2, "Exams.\"n\"");

        TpgwChartView* pie = NewChart(summary, "PieChart", csPie, 32, 256, 320, 224);
        Fixed(pie, "x;y;z", "1;2;3");
        TpgwChartView* fixed = NewChart(summary, "FixedChart", csLine, 384, 256, 320, 224);
        Fixed(fixed, "a;b;c", "1;2;3");
        fixed->Frame()->SetTyp(ftAll);
    }

    TpgwReportPage* page = nullptr;
    TpgwMasterData* rows = nullptr;
    TpgwReportSummary* summary = nullptr;
    TempDir dir;
};

TEST_F(ChartReport, PreparedPagesKeepTheCollectedValues) {
    PageOfCharts();
    TTable* empty = Table("Nothing", {});
    report->DataSets()->Add(empty);
    TpgwChartView* none = NewChart(summary, "EmptyChart", csBar, 32, 512, 320, 224);
    Item(none).SetDataSet(empty);
    Item(none).SetSource(2, "1");

    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    TpgwChartView* band = Prepared("BandChart");
    TpgwChartView* data = Prepared("DataChart");
    TpgwChartView* fixed = Prepared("FixedChart");
    TpgwChartView* nothing = Prepared("EmptyChart");
    ASSERT_TRUE(band && data && fixed && nothing);
    EXPECT_EQ(Item(band).Values(1), ";1;2;3;4");
    EXPECT_EQ(Item(band).Values(2), ";1;2;3;4");
    EXPECT_EQ(Item(data).Values(1), ";Ames;Byrd");
    EXPECT_EQ(Item(data).Values(2), ";3;5");
    EXPECT_EQ(Item(fixed).Values(2), "1;2;3");
    EXPECT_EQ(Item(nothing).Values(2), "");

    TRasterCanvas canvas(794, 1123);
    Store().DrawPage(0, canvas, 1, 1, 0, 0);
    EXPECT_EQ(Series(band).Count(), 4);
    EXPECT_EQ(Series(data).Count(), 2);
    EXPECT_EQ(Series(data).LabelAt(1), "Byrd");
    EXPECT_EQ(Series(fixed).Count(), 3);
    EXPECT_EQ(Series(nothing).Count(), 0);
    EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();

    // A saved prepared report keeps them, and its page records the same drawing.
    TRecordingCanvas before(794, 1123);
    Store().DrawPage(0, before, 1, 1, 0, 0);
    TMemoryStream saved;
    Store().SaveToStream(saved);
    report = std::make_unique<TpgwReport>(nullptr);
    saved.SetPosition(0);
    Store().LoadFromStream(saved, false);
    ASSERT_EQ(PageCount(), 1);
    ASSERT_NE(Prepared("BandChart"), nullptr);
    EXPECT_EQ(Item(Prepared("BandChart")).Values(2), ";1;2;3;4");
    TRecordingCanvas after(794, 1123);
    Store().DrawPage(0, after, 1, 1, 0, 0);
    EXPECT_EQ(after.Recording().Describe(), before.Recording().Describe());
}

TEST_F(ChartReport, ABadPieValueIsListedAndTheOtherObjectsDraw) {
    TpgwChartView* pie = NewChart(summary, "BadPie", csPie, 32, 0, 320, 224);
    Fixed(pie, "x;y", "1;abc");
    TpgwChartView* bars = NewChart(summary, "Bars", csBar, 384, 0, 320, 224);
    Fixed(bars, "a;b", "4;2");
    bars->Chart().SetView3D(false);
    // The run completes with the error listed.
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(PageCount(), 1);

    TRasterCanvas canvas(794, 1123);
    Store().DrawPage(0, canvas, 1, 1, 0, 0);
    ASSERT_EQ(report->Errors().Count(), 1) << report->Errors().Text();
    EXPECT_EQ(report->Errors().Strings(0).rfind("BadPie: ", 0), 0u) << report->Errors().Strings(0);
    EXPECT_EQ(Series(Prepared("Bars")).Count(), 2);
    // The bars drew: some of their area is neither white nor the page.
    int coloured = 0;
    for (int y = 40; y < 40 + 224; ++y)
        for (int x = 384; x < 384 + 320; ++x)
            if (canvas.Pixel(x, y) != clWhite && canvas.Pixel(x, y) != clBlack) ++coloured;
    EXPECT_GT(coloured, 1000);
}

TEST_F(ChartReport, PdfExportMatchesTheScreenAndPrintersGetDrawingRecords) {
    ASSERT_TRUE(HaveTool("qpdf")) << "qpdf is not installed";
    ASSERT_TRUE(HaveTool("pdftoppm")) << "poppler-utils is not installed";
    PageOfCharts();
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    TRasterCanvas canvas(794, 1123);
    Store().DrawPage(0, canvas, 1, 1, 0, 0);
    const TRasterImage screen = canvas.ToImage();

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    pdf.SetShowDialog(false);
    const std::string file = dir / "charts.pdf";
    pdf.SetFileName(file);
    ASSERT_TRUE(report->ExportTo(&pdf)) << report->Errors().Text();
    int status = 0;
    const std::string check = RunTool("qpdf --check '" + file + "'", &status);
    EXPECT_EQ(status, 0) << check;
    const TRasterImage render = pdf_render::RenderPage(file, dir);
    ASSERT_FALSE(render.IsEmpty());
    const pdf_render::BlockDifference d =
        pdf_render::CompareBlocks(screen, render, TRect{0, 0, 794, 560}, 8, 40);
    EXPECT_LT(d.Mean, 3.0);
    EXPECT_LT(d.Outliers, 0.01) << d.Worst;

    TpgwScopedPrinters printers({"Office"});
    report->PrintOptions()->SetShowDialog(false);
    ASSERT_TRUE(Store().Print());
    ASSERT_EQ(printers.Recorder()->Documents().size(), 1u);
    const TRecordedDocument& doc = printers.Recorder()->Documents()[0];
    ASSERT_EQ(doc.Pages.size(), 1u);
    const std::vector<std::string> records = doc.Pages[0].Recording.Describe();
    int polygons = 0, texts = 0;
    for (const std::string& r : records) {
        // No picture of the chart, not even of a shadow's corner pixels.
        EXPECT_NE(r.rfind("image ", 0), 0u) << r;
        polygons += r.rfind("polygon", 0) == 0 || r.rfind("polyline", 0) == 0;
        texts += r.find("\"Byrd\"") != std::string::npos;
    }
    EXPECT_GT(polygons, 10);
    EXPECT_GE(texts, 1);
}

// The 24-bit pixels of a BMP file as 0x00RRGGBB, rows top to bottom.
TRasterImage ReadBmp(const std::string& bytes) {
    TRasterImage image;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
            static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
    };
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || bytes[28] != 24) return image;
    const std::size_t offset = static_cast<std::size_t>(u32(10));
    const int width = u32(18), rawHeight = u32(22);
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (bytes.size() < offset + stride * static_cast<std::size_t>(height)) return image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int row = rawHeight < 0 ? y : height - 1 - y;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset +
                        stride * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x, p += 3)
            image.Pixels[static_cast<std::size_t>(y) * width + x] =
                std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    return image;
}

TEST_F(ChartReport, A300DpiBitmapHoldsTheChartsRecordingReplayedAtThatSize) {
    TpgwChartView* view = NewChart(summary, "FixedChart", csBar, 32, 16, 320, 224);
    Fixed(view, "a;b;c", "1;3;2");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();

    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetShowDialog(false);
    bmp.SetResolution(300);
    bmp.SetFileName(dir / "page");
    ASSERT_TRUE(report->ExportTo(&bmp)) << report->Errors().Text();
    const TRasterImage image = ReadBmp(TempDir::ReadAll(dir / "page.1.bmp"));
    ASSERT_FALSE(image.IsEmpty());

    // The prepared chart at its own size, replayed into its 300 dpi rectangle (the summary
    // band follows the four rows, so the chart stands at 32 x 96).
    TpgwChartView* drawn = Prepared("FixedChart");
    ASSERT_NE(drawn, nullptr);
    const double chartTop = drawn->Parent()->Top() + drawn->Top();
    ASSERT_EQ(chartTop, 96);
    const int left = 100, top = 300;
    drawn->FillAllSeries();
    ASSERT_EQ(Series(drawn).Count(), 3);
    const std::unique_ptr<TMetafile> metafile =
        drawn->Chart().RenderChartToMetafile(false, TRect{0, 0, 320, 224});
    TRasterCanvas replay(1000, 700, 300);
    replay.StretchDraw(TRect{0, 0, 1000, 700}, *metafile);
    int differing = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            const TColor c = replay.Pixel(x, y);
            const std::uint32_t rgb =
                std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
            if ((image.Pixels[static_cast<std::size_t>(top + y) * image.Width + left + x] &
                 0xFFFFFF) != rgb)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

} // namespace
